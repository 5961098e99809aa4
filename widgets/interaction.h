#pragma once
// Every modal or outward-reaching action of the program goes through this
// one interface: message boxes, file dialogs, opening a file or URL with the
// desktop's default handler, starting an external program, showing a map
// window, choosing a colour and the progress window of a long step. The production form calls Qt directly; the recording form, used by
// the tests, writes every call down and answers from queues, so that no test
// ever waits on a modal dialog or starts a real program.
//
//   qm::interaction().information(this, tr("Error"), e.message());
//
//   // in a test
//   qm::RecordingInteraction rec;
//   qm::ScopedInteraction use(rec);
//   rec.fileAnswers.enqueue({path});
//   ... drive the dialog ...
//   QCOMPARE(rec.calls(qm::RecordingInteraction::Call::OpenFile).size(), 1);

#include <QColor>
#include <QFileDialog>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QDialog;

namespace qm {

// The look of a message box. NoIcon is a box without an icon of its kind
// (the questions before storing a point are such boxes).
enum class MessageIcon { NoIcon, Information, Warning, Critical, Question };

struct MessageBoxRequest {
    QWidget* parent = nullptr;
    MessageIcon icon = MessageIcon::Information;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // Message texts often carry file names and other outside text, so they
    // are shown as plain text unless a caller asks for rich text on purpose.
    Qt::TextFormat textFormat = Qt::PlainText;
    // A picture in place of the standard icon (a built-in image name such as
    // ":64x64.png"); empty for the icon of `icon`.
    QString iconPixmap;
};

struct FileDialogRequest {
    QWidget* parent = nullptr;
    QString caption;
    QString directory;      // start folder; empty for the platform's default
    QString filter;         // "Excel (*.xlsx);;CSV (*.csv)"
    QString selectedFilter; // filter chosen at the start; empty for the first
    // Save dialogs only: appended to a name typed without a suffix ("kml").
    QString defaultSuffix;
    QFileDialog::Options options = {};
};

// The answer of a file dialog. An empty path means the user cancelled.
struct FileDialogResult {
    QString path;
    QString selectedFilter; // the filter that was active when the user chose
    bool cancelled() const { return path.isEmpty(); }
};

// A map page to show in a new, non-modal map window. `html` holds the map key
// of the installation: never print or log it.
struct MapRequest {
    QWidget* parent = nullptr;
    double ratio = 1.0;
    QString title;
    QString respath;
    QString html;
    // What the page's first pin is ("the centroid"), for the line the map
    // window shows when the map service cannot be reached; empty: "the
    // point" or "the first point".
    QString firstPinName;
};

// The CSV file chooser (CSVImportOptionsDialog), run modally.
struct CsvChooserRequest {
    QWidget* parent = nullptr;
    double ratio = 1.0;
    QString caption; // window title
    QString oktitle; // text of the OK button
};

// The progress window of a long step of a window (an Import, a Compute, a
// run over a file's rows): window-modal over `parent` once it is shown,
// with `label` above its bar and a Cancel button.
struct ProgressRequest {
    QWidget* parent = nullptr;
    QString title;
    QString label;
};

// Milliseconds a step runs before its progress window is shown.
inline constexpr int PROGRESS_DELAY_MS = 1000;

// An open progress window (see ProgressRequest); it goes when destroyed.
// Shown once the step is foreseen to run longer than PROGRESS_DELAY_MS
// (from its progress so far), at the latest when it has, while the events
// are processed.
class ProgressWindow {
public:
    virtual ~ProgressWindow();
    // Shows `done` of `total`; a `total` of 0 shows only that work goes on.
    virtual void setProgress(qint64 done, qint64 total) = 0;
    // Whether the window is on screen (and takes the user's input in place
    // of its parent).
    virtual bool shown() const = 0;
    // Whether the user pressed Cancel (or the window went with its step's
    // window).
    virtual bool cancelled() const = 0;
};

class Interaction {
public:
    virtual ~Interaction();

    // Shows a modal message box and returns the button the user pressed
    // (the escape button, or NoButton, when the box was closed otherwise).
    virtual QMessageBox::StandardButton messageBox(const MessageBoxRequest& request) = 0;

    // Modal file dialogs; see FileDialogResult for the answer.
    virtual FileDialogResult getOpenFileName(const FileDialogRequest& request) = 0;
    virtual FileDialogResult getSaveFileName(const FileDialogRequest& request) = 0;
    // Returns the chosen folder, empty when cancelled (caption, directory and
    // options of the request apply).
    virtual QString getExistingDirectory(const FileDialogRequest& request) = 0;

    // Opens a URL with the desktop's default handler; false when nothing
    // could be started. Use openLocalFile for files.
    virtual bool openUrl(const QUrl& url) = 0;

    // Starts an external program with an argument list, without waiting and
    // never through a shell; false when it could not be started.
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;

    // Builds a new map window (owned by request.parent, deleted when closed),
    // hands it the page and shows it. Returns the window in the production
    // form and nullptr in the recording form; callers keep no handle.
    virtual QDialog* showMap(const MapRequest& request) = 0;

    // Runs the modal colour dialog, without a parent window, starting from
    // `initial` when there is one (else the dialog's own default colour).
    // Returns the colour the user accepted, no value when cancelled.
    virtual std::optional<QColor> getColor(const std::optional<QColor>& initial) = 0;

    // Runs the CSV file chooser. Returns the chosen file when the user
    // accepted with a file chosen; no value when cancelled or accepted
    // without one.
    virtual std::optional<QString> chooseCsvFile(const CsvChooserRequest& request) = 0;

    // Opens the progress window of a long step (widgets/longstep.h runs it).
    virtual std::unique_ptr<ProgressWindow> openProgress(const ProgressRequest& request) = 0;

    // Shorthands for the common boxes (one OK button).
    void information(QWidget* parent, const QString& title, const QString& text);
    void warning(QWidget* parent, const QString& title, const QString& text);
    void critical(QWidget* parent, const QString& title, const QString& text);
    // A question box; returns the button pressed (Yes or No for the defaults).
    QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
        QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
        QMessageBox::StandardButton defaultButton = QMessageBox::No,
        MessageIcon icon = MessageIcon::Question);

    // Opens a local file with its default handler: openUrl(QUrl::fromLocalFile(path)).
    bool openLocalFile(const QString& path);
};

// The production form: plain Qt calls.
class QtInteraction : public Interaction {
public:
    QMessageBox::StandardButton messageBox(const MessageBoxRequest& request) override;
    FileDialogResult getOpenFileName(const FileDialogRequest& request) override;
    FileDialogResult getSaveFileName(const FileDialogRequest& request) override;
    QString getExistingDirectory(const FileDialogRequest& request) override;
    bool openUrl(const QUrl& url) override;
    bool startDetached(const QString& program, const QStringList& arguments) override;
    QDialog* showMap(const MapRequest& request) override;
    std::optional<QColor> getColor(const std::optional<QColor>& initial) override;
    std::optional<QString> chooseCsvFile(const CsvChooserRequest& request) override;
    std::unique_ptr<ProgressWindow> openProgress(const ProgressRequest& request) override;
};

// The test form: records every call and answers from the queues. An empty
// queue gives the default answer: a message box answers its default button
// (else its only button, else NoButton), a file dialog, the colour dialog
// and the CSV chooser are cancelled, opening a URL and starting a program succeed, a map window is
// not built, a progress window is never shown and never cancelled.
class RecordingInteraction : public Interaction {
public:
    struct Call {
        enum Kind {
            MessageBox,
            OpenFile,
            SaveFile,
            Directory,
            OpenUrl,
            StartProcess,
            ShowMap,
            ColorDialog,
            CsvChooser,
            Progress
        };
        Kind kind = MessageBox;
        QPointer<QWidget> parent; // the parent passed in (null if none or gone)
        MessageBoxRequest message; // MessageBox (its `parent` is not kept)
        FileDialogRequest file;    // OpenFile, SaveFile, Directory (likewise)
        QUrl url;                  // OpenUrl
        QString program;           // StartProcess
        QStringList arguments;     // StartProcess
        MapRequest map;            // ShowMap (its `parent` is not kept)
        std::optional<QColor> initialColor; // ColorDialog: the colour it started from
        CsvChooserRequest csv;              // CsvChooser (its `parent` is not kept)
        ProgressRequest progress;           // Progress (its `parent` is not kept)
    };

    QQueue<QMessageBox::StandardButton> messageAnswers;
    QQueue<FileDialogResult> fileAnswers; // open and save dialogs
    QQueue<QString> directoryAnswers;
    QQueue<bool> openUrlAnswers;
    QQueue<bool> processAnswers;
    QQueue<std::optional<QColor>> colorAnswers; // no value: the user cancelled
    QQueue<std::optional<QString>> csvAnswers;   // no value: cancelled or no file chosen
    // For each progress window opened, in turn: the number of updates after
    // which the user presses its Cancel (none: never).
    QQueue<int> progressCancelAfter;
    // The updates of all progress windows so far.
    int progressUpdates = 0;
    // Called with each update of a progress window (the test's look at the
    // window while the step runs), when set.
    std::function<void(qint64 done, qint64 total)> onProgress;

    // Every call in order, and those of one kind.
    const QList<Call>& calls() const { return m_calls; }
    QList<Call> calls(Call::Kind kind) const;
    void clear() { m_calls.clear(); }

    QMessageBox::StandardButton messageBox(const MessageBoxRequest& request) override;
    FileDialogResult getOpenFileName(const FileDialogRequest& request) override;
    FileDialogResult getSaveFileName(const FileDialogRequest& request) override;
    QString getExistingDirectory(const FileDialogRequest& request) override;
    bool openUrl(const QUrl& url) override;
    bool startDetached(const QString& program, const QStringList& arguments) override;
    QDialog* showMap(const MapRequest& request) override;
    std::optional<QColor> getColor(const std::optional<QColor>& initial) override;
    std::optional<QString> chooseCsvFile(const CsvChooserRequest& request) override;
    std::unique_ptr<ProgressWindow> openProgress(const ProgressRequest& request) override;

private:
    void recordFileDialog(Call::Kind kind, const FileDialogRequest& request);
    // Records a call of `kind` with its request (without its parent) in
    // `member`.
    template <class Request>
    void recordRequest(Call::Kind kind, Request Call::*member, const Request& request);

    QList<Call> m_calls;
};

// The form in use: the production form unless another was installed.
Interaction& interaction();
// Installs a form (not owned); nullptr goes back to the production form.
// Returns the form that was installed before.
Interaction* setInteraction(Interaction* form);

// Installs a form for the lifetime of the object and then puts back the one
// that was there before.
class ScopedInteraction {
public:
    explicit ScopedInteraction(Interaction& form) : m_previous(setInteraction(&form)) {}
    ~ScopedInteraction() { setInteraction(m_previous); }
    ScopedInteraction(const ScopedInteraction&) = delete;
    ScopedInteraction& operator=(const ScopedInteraction&) = delete;

private:
    Interaction* m_previous;
};

} // namespace qm
