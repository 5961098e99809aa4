#pragma once
// What every tool window shares: the context it is built with, its own
// status bar fed from status tips, the reaction to accepted options, the
// "Error" box, the images and sizes chosen by the screen ratio, the decimals
// of the settings, reading angle texts in a format, the marker pin of the
// settings, handing a page to a map window and saving a KML file.
//
// A tool derives from ToolDialog, builds its form in setupUi from the
// builders of widgets/formbuilders.h (putting statusBar() at the bottom of
// its layout; the connections in one block after the form), and overrides
// settingsChanged() if it must react to new options at once. Results read the
// live settings when they are written, so an accepted change shows in the
// next result.
//
//   class MyToolDialog : public qm::ToolDialog {
//   public:
//       // What the main window calls (the order of its dispatch table).
//       MyToolDialog(QWidget* parent, OptionSettingsDialog* settingsdialog, double ratio,
//                    const QString& apikey, const QString& title, const QString& respath)
//           : MyToolDialog(qm::toolContext(parent, settingsdialog, ratio, apikey, title, respath)) {}
//       // The same with a context of the tests' own (settings without an
//       // options dialog).
//       explicit MyToolDialog(const qm::ToolContext& context) : ToolDialog(context) { setupUi(this, ratio()); }
//   };
//
// Every slot runs inside the slot guard (widgets/slotguard.h): the tool's
// connect() puts each slot it connects there. A slot has one shape: it
// (or a helper that it calls and tests call directly) runs inside guarded(),
// reads and trims the fields, refuses an empty field with the tool's own message, computes
// everything (a GUI-free function of core/), and only then writes the
// fields, so that a failure never leaves a panel half updated:
//
//   void MyToolDialog::computeScaleFactor()
//   {
//       guarded([&] {
//           const QString sn = lineEditN->text().trimmed();
//           const QString se = lineEditE->text().trimmed();
//           if (sn.isEmpty() || se.isEmpty())
//               return showError(QStringLiteral("Input Northing or Easting cannot be empty."));
//           const double n = readInputDecimal(lineEditN, QStringLiteral("Northing")); // throws InputDecimalError
//           const double e = readInputDecimal(lineEditE, QStringLiteral("Easting"));
//           const PointFactors f = pointScaleFactors(system, e, n); // throws ProjError, ComputationError
//           lineEditK->setText(formatFixed(f.k, settings().intValue(QStringLiteral("ScaleFactorDecimal"))));
//       });
//   }
//
// A slot whose results go to fields of the window runs inside
// computeInto(results, ...) instead, which empties them first: a refused
// input or a failed computation then leaves no earlier result beside it.
//
// See UTM2GeoDialog for the whole pattern.

#include "core/geodesy/angles.h"
#include "core/base/errors.h"
#include "widgets/inout.h"
#include "widgets/interaction.h"
#include "widgets/slotguard.h"
#include "widgets/toolcontext.h"

#include <QDialog>
#include <QFont>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringView>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QLineEdit;
class QShowEvent;
class QPushButton;
class QStatusBar;

namespace qm {

class KmlDocument;
class UserSettings;
class WindowWork;

class ToolDialog : public GuardedSlots<QDialog> {
    Q_OBJECT

public:
    explicit ToolDialog(const ToolContext& context);
    ~ToolDialog() override;

    // No button of a tool window is default or auto-default: Enter in a
    // field never presses OK (which would hide the window and lose what was
    // typed). Escape and the close button keep their meaning.
    void setVisible(bool visible) override;

    const UserSettings& settings() const { return *m_settings; }
    // The live settings for the few tools that write a key of their own
    // (the geoid tool remembers its model).
    UserSettings& mutableSettings() { return *m_settings; }
    double ratio() const { return m_ratio; }
    const QString& apiKey() const { return m_apikey; }
    const QString& title() const { return m_title; }
    const QString& respath() const { return m_respath; }
    // The databases of the data directory: the catalogue of coordinate
    // systems, the user's points and the user's LDPs.
    QString catalogueFile() const;
    QString pointsDatabaseFile() const;
    QString ldpDatabaseFile() const;
    // The file of the tools' coordinate-system choices, "crs.xml".
    QString crsChoiceFile() const;
    // For the result of saving the tool's choice into crsChoiceFile() (on
    // close or OK): a choice that was not saved (a full disk, a read-only or
    // deleted data directory) is said in an "Error" box that names the file
    // and the reason `why` ("the file is read-only."), as the options dialog
    // says it of its own file; one box for each failed save.
    void reportChoiceSaved(bool saved, const QString& why) const;
    QStatusBar* statusBar() const { return m_statusbar; }
    // True while runExport is writing.
    bool exportRunning() const { return m_export != nullptr; }

    // The index (0, 1, 2) of the ratio step: STEPPPIRATIO, the largest
    // above 3.0.
    static int ratioStep(double ratio);
    // ":<base>-32.png", ":<base>-48.png" or ":<base>-64.png" by ratio step.
    static QString ratioImage(QStringView base, double ratio);
    // The icons of the arrow buttons: 64x32, 96x48 or 128x64 by step.
    static QSize arrowIconSize(double ratio);
    // The font of the tool windows on this system (Arial 11 on Linux).
    static QFont toolFont();
    // What every tool's form starts with: the window named `objectName`
    // (an empty name leaves it unnamed), expanding, in a fixed-size dialog
    // frame, with the tool font; `sizeGrip` adds a size grip.
    static void prepareToolWindow(QDialog* dialog, QStringView objectName, bool sizeGrip = false);
    // A conversion arrow named `objectName`: the image ":<base>-NN.png" of
    // the ratio step at arrowIconSize, with `statusTip` for the status bar.
    static QPushButton* makeArrowButton(QWidget* parent, QStringView objectName, QStringView base, double ratio,
                                        const QString& statusTip);

protected:
    // The tool's own status bar, fixed at 15 x ratio pixels; created by the
    // base (without parent, for the form's layout to take).
    QStatusBar* m_statusbar = nullptr;

    // Called after the user accepted new options; the live settings have
    // changed already.
    virtual void settingsChanged() {}

    // A status tip goes to the tool's status bar (an empty one clears it).
    bool event(QEvent* e) override;

    // What the window sets up when it is first shown: the angle format it
    // opens on, the height reference, the buttons withdrawn until there is a
    // result, the saved system choice. It runs at the first show event only:
    // a later one (the window restored after being minimised, or hidden and
    // shown again) changes nothing on screen, so what the user chose, typed
    // and computed stays as it was. The base places the window over its
    // parent as a dialog does; a tool that overrides it calls the base where
    // it wants that placement.
    virtual void firstShow(QShowEvent* event);
    void showEvent(QShowEvent* event) final;

    // Called when the window is closed (its close button, Escape, OK or
    // Cancel; not when it is minimised). A closed tool window stays a hidden
    // child of the main window and is never shown again, so a window that
    // holds a file's rows, its results or its tables' contents lets go of
    // them here: nothing it holds stays in memory for the rest of the day
    // (the base then gives the freed memory back to the system). May be
    // called more than once.
    virtual void windowClosed() {}
    void done(int result) override;

    // A box on this window with one OK button, with the icon of the tool's
    // "Error" boxes unless `icon` is given; the focus stays where it is.
    void showError(const QString& text, const QString& title = QStringLiteral("Error"),
                   std::optional<MessageIcon> icon = std::nullopt);

    // The icon of the tool's "Error" boxes: a warning unless the tool sets
    // another (most Parts of the program ask for information boxes).
    MessageIcon errorIcon() const { return m_errorIcon; }
    void setErrorIcon(MessageIcon icon) { m_errorIcon = icon; }

    // What the slot guard (widgets/slotguard.h) shows: the input readers'
    // own errors (the types of widgets/inout.h: an unreadable angle or
    // number, a CSV column chosen twice, no file, ...) in an information box
    // titled "Error"; any other failure (PROJ, a database, a file, a
    // computation, memory that ran out) in the tool's "Error" box. Either way
    // with the error's own text.
    void showFailure(const QString& text, const Error* error) override;

    // A computation slot whose results go to the fields `results`: the
    // results of an earlier run go first, so that a refused input (an empty
    // field, a value out of range) or a failed computation never leaves them
    // beside the new input; then `body` runs guarded and writes the new ones.
    // A drop that replaces the input clears the same fields (clearFields).
    template <class F>
    void computeInto(const QList<QLineEdit*>& results, F&& body)
    {
        clearFields(results);
        guarded(std::forward<F>(body));
    }
    // Empties the fields and paints them at once.
    static void clearFields(const QList<QLineEdit*>& fields);

    // A long export (a workbook of many rows): runs `body` under the wait
    // cursor as a piece of the window's work (widgets/windowwork.h), as a
    // long step runs: a close request made meanwhile is held and asked
    // again from the event loop once `body` has ended, whether it finished,
    // failed or was cancelled; an export that the event loop starts while
    // the window works (a timer during a step) does not run. The row loop
    // calls exportProgress() now and then, which lets the window repaint
    // and take a close request (no clicks or keys).
    void runExport(const std::function<void()>& body);
    // The row loop's callback during runExport (done and total rows).
    std::function<void(qsizetype, qsizetype)> exportProgress();

private slots:
    void onSettingsChanged();

private:
    // windowClosed(), then the memory it let go of goes back to the system.
    void letGo();

    std::unique_ptr<UserSettings> m_ownSettings; // defaults when no live settings were given
    UserSettings* m_settings = nullptr;
    double m_ratio = 1.0;
    QString m_apikey;
    QString m_title;
    QString m_respath;
    MessageIcon m_errorIcon = MessageIcon::Warning;
    WindowWork* m_export = nullptr; // the work of runExport while it runs
    bool m_shown = false;
};

// Where the tools that turn orthometric heights into ellipsoidal ones let
// the user choose another geoid model: "Settings → Geoid Model" (for
// GeoidError::withRemedy).
QString settingsGeoidRemedy();

// [GeoAngleDegreeDecimal, GeoAngleDMSDecimal, GeoAngleDMDecimal].
AngleDecimals geoAngleDecimals(const UserSettings& settings);
// [ConvergenceAngleDegreeDecimal, ConvergenceAngleDMSDecimal, ConvergenceAngleDMDecimal].
AngleDecimals convergenceAngleDecimals(const UserSettings& settings);

// The colour "#rrggbb" of the map pin chosen in the settings when the
// boolean `drawKey` is set, else the empty text (the map page's own pin).
// A pin index outside PinMarkerFiles gives the empty text too.
QString mapPinColour(const UserSettings& settings, const QString& drawKey, const QString& styleKey);
// The path of the marker image chosen in the settings for a KML icon when
// `drawKey` is set, else the empty text; likewise for an index outside the
// list.
QString kmlIconPath(const UserSettings& settings, const QString& drawKey, const QString& styleKey);

// Hands a map page to a new, non-modal map window owned by `parent`;
// `firstPinName` as MapRequest has it.
void showMapPage(QWidget* parent, double ratio, const QString& title, const QString& respath,
                 const QString& html, const QString& firstPinName = {});

// Asks for a file name (`caption`, KML filter, default suffix "kml"; a name
// without a suffix gets ".kml"; the dialog starts in documentsFolder() as
// every save dialog does), asks once before replacing an existing file
// (confirmReplace of widgets/filesave.h: "No" writes nothing), writes the
// document and opens the file with the desktop's default handler when its
// name ends in ".kml". A refused target or a write that fails is reported
// in an "Error" box on `parent`, and nothing is opened. Returns the path written, or no
// value when the user cancelled or the write failed.
std::optional<QString> saveKmlDocument(QWidget* parent, const KmlDocument& document,
                                       const QString& caption = QStringLiteral("Save to KML"));
// The same for a document written by `write` to the path it is given (a
// document written as it is made): false from `write` means it was
// cancelled, and then nothing is opened and no value returned.
std::optional<QString> saveKmlFile(QWidget* parent, const std::function<bool(const QString& path)>& write,
                                   const QString& caption = QStringLiteral("Save to KML"));

} // namespace qm
