#pragma once
// What every tool window shares: the context it is built with, its own
// status bar fed from status tips, the reaction to accepted options, the
// "Error" box, the images and sizes chosen by the screen ratio, the decimals
// of the settings, reading angle texts in a format, the marker pin of the
// settings, handing a page to a map window and saving a KML file.
//
// A tool derives from ToolDialog, builds its form in setupUi (putting
// statusBar() at the bottom of its layout), and overrides settingsChanged()
// if it must react to new options at once. Results read the live settings
// when they are written, so an accepted change shows in the next result.
//
//   class MyToolDialog : public qm::ToolDialog {
//   public:
//       // What the main window calls (the order of its dispatch table).
//       MyToolDialog(QWidget* parent, OptionSettingsDialog* settingsdialog, double ratio,
//                    const QString& apikey, const QString& title, const QString& respath)
//           : MyToolDialog(qm::toolDialogContext(parent, settingsdialog, ratio, apikey, title, respath)) {}
//       // The same with a context of the tests' own (settings without an
//       // options dialog).
//       explicit MyToolDialog(const qm::ToolDialogContext& context) : ToolDialog(context) { setupUi(this, ratio()); }
//   };
//
// Slots catch every exception (design: none leaves a slot) and show it in
// the "Error" box; see UTM2GeoDialog for the whole pattern.

#include "core/angles.h"
#include "widgets/interaction.h"

#include <QDialog>
#include <QFont>
#include <QIcon>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringView>
#include <memory>
#include <optional>
#include <utility>

class QStatusBar;

namespace qm {

class KmlDocument;
class UserSettings;

// The context a tool window is built with.
struct ToolDialogContext {
    QWidget* parent = nullptr;
    // The live settings of the run, owned by the options dialog; never
    // copied. Without it the tool uses the built-in defaults.
    UserSettings* settings = nullptr;
    // The options dialog: its signal settingsChanged (whatever it carries)
    // reaches every open tool. May be null (then nothing is announced).
    QObject* settingsdialog = nullptr;
    double ratio = 1.0;
    QString apikey; // the map key of the installation: never print or log it
    QString title;
    QString respath; // the data directory
};

// The context from the options dialog itself (anything with getSettings()
// returning the live UserSettings by reference and a settingsChanged signal).
template <class OptionsDialog>
ToolDialogContext toolDialogContext(QWidget* parent, OptionsDialog* settingsdialog, double ratio, const QString& apikey,
                        const QString& title, const QString& respath)
{
    return ToolDialogContext{parent, settingsdialog ? &settingsdialog->getSettings() : nullptr, settingsdialog,
                       ratio, apikey, title, respath};
}

class ToolDialog : public QDialog {
    Q_OBJECT

public:
    explicit ToolDialog(const ToolDialogContext& context);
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
    QStatusBar* statusBar() const { return m_statusbar; }

    // The index (0, 1, 2) of the ratio step: STEPPPIRATIO, the largest
    // above 3.0.
    static int ratioStep(double ratio);
    // ":<base>-32.png", ":<base>-48.png" or ":<base>-64.png" by ratio step.
    static QString ratioImage(QStringView base, double ratio);
    // The icons of the arrow buttons: 64x32, 96x48 or 128x64 by step.
    static QSize arrowIconSize(double ratio);
    // The font of the tool windows on this system (Arial 11 on Linux).
    static QFont toolFont();

protected:
    // The tool's own status bar, fixed at 15 x ratio pixels; created by the
    // base (without parent, for the form's layout to take).
    QStatusBar* m_statusbar = nullptr;

    // Called after the user accepted new options; the live settings have
    // changed already.
    virtual void settingsChanged() {}

    // A status tip goes to the tool's status bar (an empty one clears it).
    bool event(QEvent* e) override;

    // A box on this window with one OK button (a warning unless the tool's
    // messages are information boxes); the focus stays where it is.
    void showError(const QString& text, const QString& title = QStringLiteral("Error"),
                   MessageIcon icon = MessageIcon::Warning);

private slots:
    void onSettingsChanged();

private:
    std::unique_ptr<UserSettings> m_ownSettings; // defaults when no live settings were given
    UserSettings* m_settings = nullptr;
    double m_ratio = 1.0;
    QString m_apikey;
    QString m_title;
    QString m_respath;
};

// [GeoAngleDegreeDecimal, GeoAngleDMSDecimal, GeoAngleDMDecimal].
AngleDecimals geoAngleDecimals(const UserSettings& settings);
// [ConvergenceAngleDegreeDecimal, ConvergenceAngleDMSDecimal, ConvergenceAngleDMDecimal].
AngleDecimals convergenceAngleDecimals(const UserSettings& settings);

// A plain number in the program's number syntax; no value for any other
// text and for "nan" or "inf".
std::optional<double> readFiniteNumber(QStringView text);

// An angle text in the AngleFormat `format`: 0 a number (finite), 1 degrees
// minutes and seconds, 2 degrees and decimal minutes. No value for a text
// that gives none, or for another format.
std::optional<double> readAngleText(QStringView text, int format);
// Latitude and longitude texts in one format; no value unless both read.
std::optional<std::pair<double, double>> readLatLongTexts(int format, QStringView lat, QStringView lng);

// The colour "#rrggbb" of the map pin chosen in the settings when the
// boolean `drawKey` is set, else the empty text (the map page's own pin).
// A pin index outside PinMarkerFiles gives the empty text too.
QString mapPinColour(const UserSettings& settings, const QString& drawKey, const QString& styleKey);
// The path of the marker image chosen in the settings for a KML icon when
// `drawKey` is set, else the empty text; likewise for an index outside the
// list.
QString kmlIconPath(const UserSettings& settings, const QString& drawKey, const QString& styleKey);

// Hands a map page to a new, non-modal map window owned by `parent`.
void showMapPage(QWidget* parent, double ratio, const QString& title, const QString& respath,
                 const QString& html);

// Asks for a file name (`caption`, KML filter, default suffix "kml"),
// writes the document and opens the file with the desktop's default handler
// when its name ends in ".kml". A write that fails is reported in an "Error"
// box on `parent`, and nothing is opened. Returns the path written, or no
// value when the user cancelled or the write failed.
std::optional<QString> saveKmlDocument(QWidget* parent, const KmlDocument& document,
                                       const QString& caption = QStringLiteral("Save to KML"));

} // namespace qm
