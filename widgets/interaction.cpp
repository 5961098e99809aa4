/*
 * Puts message boxes, file and colour dialogs, the map, URLs, processes and progress windows
 * behind one interface with two implementations: one opens the real Qt windows, the other records
 * each request and answers from queues without opening anything. Callers ask interaction() for the
 * current object, which setInteraction can replace. The short calls such as warning and question
 * fill a MessageBoxRequest and end in messageBox, and openLocalFile ends in openUrl, so an
 * implementation handles just those two. A test has to fill the recorder's answer queues before
 * the tested code asks.
 */
#include "widgets/interaction.h"

#include "widgets/gmapwebview.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QPixmap>
#include <QProcess>
#include <QProgressDialog>

#include <algorithm>
#include <climits>

namespace qm {

namespace {

// Built at its first use. Its address also serves setInteraction to recognise the default object.
QtInteraction& productionForm()
{
    static QtInteraction form;
    return form;
}

// Returns the pointer by reference so that setInteraction can write it. Null stands for the
// production form. The object is not owned here: whoever sets one must unset it before destroying
// it.
Interaction*& currentForm()
{
    static Interaction* form = nullptr;
    return form;
}

QMessageBox::Icon toQtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::NoIcon:
        return QMessageBox::NoIcon;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    }
    // Reached only by a value outside the enumerators; the switch has no default label, so a
    // compiler can warn when a new icon is not handled.
    return QMessageBox::NoIcon;
}

// What a user pressing Enter would get: the default button, else the only
// button there is.
QMessageBox::StandardButton defaultAnswer(const MessageBoxRequest& request)
{
    if (request.defaultButton != QMessageBox::NoButton)
        return request.defaultButton;
    const auto mask = static_cast<unsigned>(request.buttons.toInt());
    // True when exactly one bit is set, since mask & (mask - 1) clears the lowest one. Ok alone:
    // 0x400 & 0x3ff = 0, so Ok is the answer. Yes with No: 0x14000 & 0x13fff = 0x10000, so there
    // is no single button.
    if (mask != 0 && (mask & (mask - 1)) == 0)
        return static_cast<QMessageBox::StandardButton>(mask);
    // Several buttons and no default: Enter would settle nothing, so a test that needs a real
    // answer has to queue one.
    return QMessageBox::NoButton;
}

MessageBoxRequest makeRequest(QWidget* parent, MessageIcon icon, const QString& title,
    const QString& text)
{
    MessageBoxRequest request;
    request.parent = parent;
    request.icon = icon;
    request.title = title;
    request.text = text;
    return request;
}

} // namespace

Interaction::~Interaction() = default;

void Interaction::information(QWidget* parent, const QString& title, const QString& text)
{
    messageBox(makeRequest(parent, MessageIcon::Information, title, text));
}

void Interaction::warning(QWidget* parent, const QString& title, const QString& text)
{
    messageBox(makeRequest(parent, MessageIcon::Warning, title, text));
}

void Interaction::critical(QWidget* parent, const QString& title, const QString& text)
{
    messageBox(makeRequest(parent, MessageIcon::Critical, title, text));
}

QMessageBox::StandardButton Interaction::question(QWidget* parent, const QString& title,
    const QString& text, QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton, MessageIcon icon)
{
    MessageBoxRequest request = makeRequest(parent, icon, title, text);
    // makeRequest leaves the buttons at the request's own defaults; only a question sets them.
    request.buttons = buttons;
    request.defaultButton = defaultButton;
    return messageBox(request);
}

bool Interaction::openLocalFile(const QString& path)
{
    // fromLocalFile escapes what a URL would read differently: a # in a file name would otherwise
    // begin a fragment.
    return openUrl(QUrl::fromLocalFile(path));
}

// ---------------------------------------------------------------- production

QMessageBox::StandardButton QtInteraction::messageBox(const MessageBoxRequest& request)
{
    QMessageBox box(toQtIcon(request.icon), request.title, request.text, request.buttons,
        request.parent);
    box.setTextFormat(request.textFormat);
    if (request.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(request.defaultButton);
    if (!request.iconPixmap.isEmpty()) {
        const QPixmap pixmap(request.iconPixmap);
        // A picture that cannot be loaded leaves the standard icon in place.
        if (!pixmap.isNull())
            box.setIconPixmap(pixmap);
    }
    const int answer = box.exec();
    return static_cast<QMessageBox::StandardButton>(answer);
}

FileDialogResult QtInteraction::getOpenFileName(const FileDialogRequest& request)
{
    FileDialogResult result;
    // Qt reads this variable as the filter to preselect and writes the user's choice back into it,
    // hence the preset before the call.
    result.selectedFilter = request.selectedFilter;
    result.path = QFileDialog::getOpenFileName(request.parent, request.caption, request.directory,
        request.filter, &result.selectedFilter, request.options);
    // After a cancel the preset filter would still be there; clearing it makes an empty path come
    // with an empty filter.
    if (result.path.isEmpty())
        result.selectedFilter.clear();
    return result;
}

FileDialogResult QtInteraction::getSaveFileName(const FileDialogRequest& request)
{
    FileDialogResult result;
    if (request.defaultSuffix.isEmpty()) {
        result.selectedFilter = request.selectedFilter;
        result.path = QFileDialog::getSaveFileName(request.parent, request.caption,
            request.directory, request.filter, &result.selectedFilter, request.options);
        if (result.path.isEmpty())
            result.selectedFilter.clear();
        return result;
    }
    // The static function has no default suffix, so build the dialog.
    QFileDialog dialog(request.parent, request.caption, request.directory, request.filter);
    dialog.setOptions(request.options);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Completes a name typed without an extension: "points" with the suffix "csv" becomes
    // "points.csv".
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.selectedFilter.isEmpty())
        dialog.selectNameFilter(request.selectedFilter);
    // The result is still empty here, so a cancel returns an empty path and filter, as the static
    // branch above does.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        result.path = dialog.selectedFiles().constFirst();
        result.selectedFilter = dialog.selectedNameFilter();
    }
    return result;
}

QString QtInteraction::getExistingDirectory(const FileDialogRequest& request)
{
    QFileDialog::Options options = request.options;
    // Options passed explicitly replace the default argument of the Qt function, which holds
    // ShowDirsOnly, so the flag is put back when the caller left it out.
    if (!(options & QFileDialog::ShowDirsOnly))
        options |= QFileDialog::ShowDirsOnly;
    return QFileDialog::getExistingDirectory(request.parent, request.caption, request.directory,
        options);
}

bool QtInteraction::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

bool QtInteraction::startDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

QDialog* QtInteraction::showMap(const MapRequest& request)
{
    auto* dialog = new GoogleMapsWebViewDialog(request.parent, request.ratio, request.title,
        request.respath);
    dialog->renderHtml(request.html, request.firstPinName);
    // show() does not block: the caller receives the dialog while it is open.
    dialog->show();
    return dialog;
}

std::optional<QColor> QtInteraction::getColor(const std::optional<QColor>& initial)
{
    QColorDialog dialog;
    if (initial)
        dialog.setCurrentColor(*initial);
    // A cancel gives no value, which a caller can tell from every colour, the initial one
    // included.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.currentColor();
}

ProgressWindow::~ProgressWindow() = default;

namespace {

// The production progress window: a QProgressDialog that shows itself
// after PROGRESS_DELAY_MS (its own timer, run by the step's processing of
// events). The dialog is a child of the step's window and goes with it: the
// window may be deleted during the step (the step then reads as
// cancelled), or the dialog before the window.
class QtProgressWindow : public ProgressWindow {
public:
    explicit QtProgressWindow(const ProgressRequest& request)
        : m_dialog(new QProgressDialog(request.label, QStringLiteral("Cancel"), 0, 0, request.parent))
    {
        m_dialog->setWindowTitle(request.title);
        m_dialog->setWindowModality(Qt::WindowModal);
        // By default the dialog resets and hides itself when the value reaches the maximum; with
        // both switched off it stays until this object is destroyed.
        m_dialog->setAutoReset(false);
        m_dialog->setAutoClose(false);
        m_dialog->setMinimumDuration(PROGRESS_DELAY_MS);
    }
    // If the parent has already deleted the dialog, the QPointer is null and the delete does
    // nothing.
    ~QtProgressWindow() override { delete m_dialog.data(); }
    QtProgressWindow(const QtProgressWindow&) = delete;
    QtProgressWindow& operator=(const QtProgressWindow&) = delete;
    void setProgress(qint64 done, qint64 total) override
    {
        if (!m_dialog)
            return;
        // The bar counts in int: large totals are scaled down.
        const qint64 scale = total > INT_MAX ? total / INT_MAX + 1 : 1;
        // The + 1 in the scale keeps the quotient within int: a total of 5000000000 gives 2 + 1 =
        // 3 and a maximum of 1666666666, while a scale of 2 would still overflow. A total of zero
        // or less gives 0, which Qt shows as a busy bar.
        const int maximum = int(std::max<qint64>(total, 0) / scale);
        if (m_dialog->maximum() != maximum)
            m_dialog->setMaximum(maximum);
        // The clamp holds a count beyond the total at the maximum. For a modal dialog setValue
        // processes events, so the dialog may be gone when it returns: test m_dialog again before
        // using it after this call.
        m_dialog->setValue(int(std::clamp<qint64>(done / scale, 0, maximum)));
    }
    bool shown() const override { return m_dialog && m_dialog->isVisible(); }
    bool cancelled() const override { return !m_dialog || m_dialog->wasCanceled(); }

private:
    QPointer<QProgressDialog> m_dialog;
};

// The recording form's progress window: never shown, cancelled after the
// number of updates the test gave.
class RecordedProgressWindow : public ProgressWindow {
public:
    // Keeps a reference to the recording form, which must therefore outlive the window. A negative
    // cancelAfter means never cancelled.
    RecordedProgressWindow(RecordingInteraction& form, int cancelAfter) : m_form(form), m_cancelAfter(cancelAfter) {}
    void setProgress(qint64 done, qint64 total) override
    {
        // The window's own count decides its cancellation, the form's count runs on across
        // windows. Both are raised before the callback, which thus sees the current update
        // included.
        ++m_updates;
        ++m_form.progressUpdates;
        if (m_form.onProgress)
            m_form.onProgress(done, total);
    }
    bool shown() const override { return false; }
    // With 0 the window is cancelled before any update, with 3 from the third update on.
    bool cancelled() const override { return m_cancelAfter >= 0 && m_updates >= m_cancelAfter; }

private:
    RecordingInteraction& m_form;
    int m_cancelAfter;
    int m_updates = 0;
};

} // namespace

std::unique_ptr<ProgressWindow> QtInteraction::openProgress(const ProgressRequest& request)
{
    return std::make_unique<QtProgressWindow>(request);
}

// ----------------------------------------------------------------- recording

QList<RecordingInteraction::Call> RecordingInteraction::calls(Call::Kind kind) const
{
    // A copy in recording order; calls made later do not appear in it.
    QList<Call> selected;
    for (const Call& call : m_calls) {
        if (call.kind == kind)
            selected.append(call);
    }
    return selected;
}

void RecordingInteraction::recordFileDialog(Call::Kind kind, const FileDialogRequest& request)
{
    Call call;
    call.kind = kind;
    call.parent = request.parent;
    call.file = request;
    // The parent is kept in call.parent alone; the copied request must not hold a pointer to a
    // window that may be deleted before the test reads the call.
    call.file.parent = nullptr;
    m_calls.append(call);
}

QMessageBox::StandardButton RecordingInteraction::messageBox(const MessageBoxRequest& request)
{
    Call call;
    call.kind = Call::MessageBox;
    call.parent = request.parent;
    call.message = request;
    call.message.parent = nullptr;
    m_calls.append(call);
    // Queued answers go out one per box, in order, and are not checked against the buttons the box
    // offers.
    return messageAnswers.isEmpty() ? defaultAnswer(request) : messageAnswers.dequeue();
}

FileDialogResult RecordingInteraction::getOpenFileName(const FileDialogRequest& request)
{
    recordFileDialog(Call::OpenFile, request);
    // Open and save dialogs draw on the same queue, so a test queues their answers in the order in
    // which the dialogs come. An empty queue acts as a cancel.
    return fileAnswers.isEmpty() ? FileDialogResult{} : fileAnswers.dequeue();
}

FileDialogResult RecordingInteraction::getSaveFileName(const FileDialogRequest& request)
{
    recordFileDialog(Call::SaveFile, request);
    return fileAnswers.isEmpty() ? FileDialogResult{} : fileAnswers.dequeue();
}

QString RecordingInteraction::getExistingDirectory(const FileDialogRequest& request)
{
    recordFileDialog(Call::Directory, request);
    return directoryAnswers.isEmpty() ? QString() : directoryAnswers.dequeue();
}

bool RecordingInteraction::openUrl(const QUrl& url)
{
    Call call;
    call.kind = Call::OpenUrl;
    call.url = url;
    m_calls.append(call);
    // Without a queued answer the opening succeeds; a failure has to be queued.
    return openUrlAnswers.isEmpty() ? true : openUrlAnswers.dequeue();
}

bool RecordingInteraction::startDetached(const QString& program, const QStringList& arguments)
{
    Call call;
    call.kind = Call::StartProcess;
    call.program = program;
    call.arguments = arguments;
    m_calls.append(call);
    return processAnswers.isEmpty() ? true : processAnswers.dequeue();
}

// The member pointer names the field of Call that takes the request: showMap passes &Call::map, so
// call.map is filled and the other request fields stay as constructed.
template <class Request>
void RecordingInteraction::recordRequest(Call::Kind kind, Request Call::*member, const Request& request)
{
    Call call;
    call.kind = kind;
    call.parent = request.parent;
    call.*member = request;
    (call.*member).parent = nullptr;
    m_calls.append(call);
}

QDialog* RecordingInteraction::showMap(const MapRequest& request)
{
    recordRequest(Call::ShowMap, &Call::map, request);
    // No window exists here, so callers have to cope with a null dialog.
    return nullptr;
}

std::optional<QColor> RecordingInteraction::getColor(const std::optional<QColor>& initial)
{
    Call call;
    call.kind = Call::ColorDialog;
    call.initialColor = initial;
    m_calls.append(call);
    // The queue holds optionals: a queued empty one plays a cancel between two chosen colours.
    return colorAnswers.isEmpty() ? std::nullopt : colorAnswers.dequeue();
}

std::optional<QString> RecordingInteraction::chooseCsvFile(const CsvChooserRequest& request)
{
    recordRequest(Call::CsvChooser, &Call::csv, request);
    return csvAnswers.isEmpty() ? std::nullopt : csvAnswers.dequeue();
}

std::unique_ptr<ProgressWindow> RecordingInteraction::openProgress(const ProgressRequest& request)
{
    recordRequest(Call::Progress, &Call::progress, request);
    return std::make_unique<RecordedProgressWindow>(*this,
                                                    progressCancelAfter.isEmpty() ? -1 : progressCancelAfter.dequeue());
}

// -------------------------------------------------------------- the one form

Interaction& interaction()
{
    // Looked up at each call, so a reference kept across setInteraction may name the replaced
    // object.
    Interaction* form = currentForm();
    return form ? *form : productionForm();
}

Interaction* setInteraction(Interaction* form)
{
    Interaction* previous = currentForm();
    // The production form is stored as null, so passing it or null has the same effect.
    currentForm() = (form == &productionForm()) ? nullptr : form;
    // Never null, so a test can hand the result back to setInteraction to restore what was there
    // before.
    return previous ? previous : &productionForm();
}

} // namespace qm
