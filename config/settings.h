#pragma once
// The options dialog: the one window in which the user edits the options of
// the whole program, and the owner of the one live UserSettings object of a
// run. The main window builds it once and shows it again and again; every
// tool takes the live settings with getSettings() and listens to
// settingsChanged. Nothing copies the live settings: every holder sees an
// accepted change at once.
//
// The stored texts of settings.xml are read once, in the constructor; they
// fill the widgets and tell OK which elements differ. Only accepted values
// reach the live settings: OK takes the widgets, getSettings() gives the
// values of the last OK (or of the start), and Cancel, Escape and the close
// button put the widgets back to those values. settings.xml is written only
// at OK and only when it exists, and then only the options the user changed
// in this opening of the dialog (even where an option ends at the value
// the dialog showed first: the user confirmed it), those of an earlier OK
// that could not be saved, and the marker list where it differs from what
// this dialog last read or wrote: the others stay as the latest writer left
// them.

#include "config/readwriteXMLFile.h"
#include "core/compute/usersettings.h"

#include "widgets/slotguard.h"

#include <QDialog>
#include <QFont>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QSpinBox;
class QTabWidget;
class QVBoxLayout;

namespace qm {

class ColorButton;

class OptionSettingsDialog : public GuardedSlots<QDialog> {
    Q_OBJECT

public:
    // `respath` is the data directory (on Windows the main window passes the
    // per-user folder, which the dialog derives again from APPDATA).
    OptionSettingsDialog(QWidget* parent, double ratio, const QString& respath);

    // Refills the live settings with the accepted values and returns them:
    // the same object on every call, never a copy. Edits not yet confirmed
    // with OK are not taken.
    UserSettings& getSettings();
    // The refill from the widgets, as OK does it: every key with a widget
    // takes the widget's value, PinMarkerFiles the marker list; GeoidModel
    // and UseDarkTheme are kept.
    UserSettings& readSettingValues();
    // Puts stored texts into the widgets. A flag whose element holds no text
    // is off. A text that does not convert (a whole number holding "" or
    // "3.0", a flag holding none of the texts parseFlag knows) and a key that
    // the file lacks fall back to the key's default; a stored colour is
    // handed on unchanged.
    void initValue(const SettingsTextMap& opts);

    void setupUi(QDialog* DialogSettings, double ratio);
    void initUIPage0(QWidget* tabparent, const QFont& font);
    void initUIPage1(QWidget* tabparent, const QFont& font);
    void initUIPage2(QWidget* tabparent, const QFont& font);
    void initUIPage3(QWidget* tabparent, const QFont& font);
    void initUIPage4(QWidget* tabparent, const QFont& font);
    void initUIPage5(QWidget* tabparent, const QFont& font);
    void retranslateUi(QDialog* Dialog);

    // The name of the running system as the dialogs know it: "Darwin",
    // "Windows", "Linux", or another name.
    static QString platformName();
    // The dialog font on the system of that name (anything else gives the
    // default font). The point size does not follow the screen ratio.
    static QFont fontForPlatform(const QString& platformName);
    // The folder that holds settings.xml and the markers: `respath`, except
    // on Windows, where it is the program's folder inside `appdata`.
    static QString settingsDirectory(const QString& platformName, const QString& respath,
                                     const QString& appdata);
    // The marker images "markers/*.png" of a data directory as full paths,
    // sorted by file name (letter case ignored), so that a pin style index
    // means the same image on every machine.
    static QStringList markerFiles(const QString& dataDir);
    // A whole number: decimal digits with an optional sign, blanks around
    // allowed. Values beyond the range of int saturate.
    static std::optional<int> parseWholeNumber(const QString& text);
    // A stored flag: "true", "1", "yes", "on" are on and "false", "0", "no",
    // "off" are off, in any letter case, blanks around allowed; no value for
    // any other text.
    static std::optional<bool> parseFlag(const QString& text);

    // Members set by the constructor.
    double ratio = 1.0;
    readWriteSETTINGSXMLFile settingsxml;
    QString xmlFile;
    QStringList fmarkers;
    // The stored texts: those read at the start, then those OK wrote.
    SettingsTextMap settings;

    // The frame.
    QTabWidget* tab_widget = nullptr;
    QWidget* tab0 = nullptr;
    QWidget* tab1 = nullptr;
    QWidget* tab2 = nullptr;
    QWidget* tab3 = nullptr;
    QWidget* tab4 = nullptr;
    QWidget* tab5 = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    // "Geoid Model" and "Unit".
    QLabel* labelDefaultGeoidModel = nullptr;
    QComboBox* comboBoxDefaultGeoidModel = nullptr;
    QLabel* labelLinearUnit = nullptr;
    QComboBox* comboBoxLinearUnit = nullptr;

    // "Linear Precision".
    QHBoxLayout* horizontalLayoutBig2 = nullptr;
    QGroupBox* groupBoxDecimal1 = nullptr;
    QGridLayout* gridLayoutDecimal1 = nullptr;
    QLabel* labelGridCoordinates = nullptr;
    QSpinBox* spinBoxGridCoordinates = nullptr;
    QLabel* labelScaleFactor = nullptr;
    QSpinBox* spinBoxScaleFactor = nullptr;
    QGroupBox* groupBoxDecimal2 = nullptr;
    QGridLayout* gridLayoutDecimal2 = nullptr;
    QLabel* labelDistance = nullptr;
    QSpinBox* spinBoxDistance = nullptr;
    QLabel* labelArea = nullptr;
    QSpinBox* spinBoxArea = nullptr;
    QLabel* labelHeight = nullptr;
    QSpinBox* spinBoxHeight = nullptr;

    // "Angular Precision".
    QHBoxLayout* horizontalLayoutBig3 = nullptr;
    QGroupBox* groupBoxGeodetic = nullptr;
    QGridLayout* gridLayoutGeodetic = nullptr;
    QLabel* labelGeoAngDMS = nullptr;
    QSpinBox* spinBoxGeoAngDMS = nullptr;
    QLabel* labelGeoAngDM = nullptr;
    QSpinBox* spinBoxGeoAngDM = nullptr;
    QLabel* labelGeoAngDeg = nullptr;
    QSpinBox* spinBoxGeoAngDeg = nullptr;
    QGroupBox* groupBoxConvergence = nullptr;
    QGridLayout* gridLayoutConvergence = nullptr;
    QLabel* labelConvAngDMS = nullptr;
    QSpinBox* spinBoxConvAngDMS = nullptr;
    QLabel* labelConvAngDM = nullptr;
    QSpinBox* spinBoxConvAngDM = nullptr;
    QLabel* labelConvAngDeg = nullptr;
    QSpinBox* spinBoxConvAngDeg = nullptr;

    // "Google Maps".
    QHBoxLayout* horizontalLayoutBig4 = nullptr;
    QGroupBox* groupBoxPointGM = nullptr;
    QGridLayout* gridLayoutPointGM = nullptr;
    QLabel* labelDrawPinGM = nullptr;
    QCheckBox* chkDrawPinGM = nullptr;
    QLabel* labelPin1StyleGM = nullptr;
    QComboBox* comboBoxPin1StyleGM = nullptr;
    QLabel* labelPin2StyleGM = nullptr;
    QComboBox* comboBoxPin2StyleGM = nullptr;
    QLabel* labelPin3StyleGM = nullptr;
    QComboBox* comboBoxPin3StyleGM = nullptr;
    QGroupBox* groupBoxLineGM = nullptr;
    QGridLayout* gridLayoutLineGM = nullptr;
    QLabel* labelDrawLineGM = nullptr;
    QCheckBox* chkDrawLineGM = nullptr;
    QLabel* labelLineColorGM = nullptr;
    ColorButton* colorBtnLineColorGM = nullptr;
    QGroupBox* groupBoxAreaGM = nullptr;
    QGridLayout* gridLayoutAreaGM = nullptr;
    QLabel* labelAreaDrawPinGM = nullptr;
    QCheckBox* chkDrawAreaGM = nullptr;
    QLabel* labelAreaColorGM = nullptr;
    ColorButton* colorBtnAreaColorGM = nullptr;

    // "Google Earth".
    QHBoxLayout* horizontalLayoutBig5 = nullptr;
    QGroupBox* groupBoxPointGE = nullptr;
    QGridLayout* gridLayoutPointGE = nullptr;
    QLabel* labelDrawPinGE = nullptr;
    QCheckBox* chkDrawPinGE = nullptr;
    QLabel* labelPin1StyleGE = nullptr;
    QComboBox* comboBoxPin1StyleGE = nullptr;
    QLabel* labelPin2StyleGE = nullptr;
    QComboBox* comboBoxPin2StyleGE = nullptr;
    QLabel* labelPin3StyleGE = nullptr;
    QComboBox* comboBoxPin3StyleGE = nullptr;
    QGroupBox* groupBoxLineGE = nullptr;
    QGridLayout* gridLayoutLineGE = nullptr;
    QLabel* labelDrawLineGE = nullptr;
    QCheckBox* chkDrawLineGE = nullptr;
    QLabel* labelLineColorGE = nullptr;
    ColorButton* colorBtnLineColorGE = nullptr;
    QGroupBox* groupBoxAreaGE = nullptr;
    QGridLayout* gridLayoutAreaGE = nullptr;
    QLabel* labelDrawAreaGE = nullptr;
    QCheckBox* chkDrawAreaGE = nullptr;
    QLabel* labelAreaColorGE = nullptr;
    ColorButton* colorBtnAreaColorGE = nullptr;

signals:
    // Emitted at OK only, with the live settings themselves (connect
    // directly; the object cannot be copied into a queued call).
    void settingsChanged(qm::UserSettings& settings);

public slots:
    // Cancel, Escape and the close button: the widgets go back to the
    // accepted values, then the dialog hides.
    void reject() override;

private slots:
    void onAccepted();
    void onRejected();

private:
    // The widget that edits each key, in key order (29 of the 32 keys).
    struct KeyWidget {
        QString key;
        QWidget* widget;
    };
    QList<KeyWidget> keyWidgets() const;
    // What the widgets hold, key by key (their value in the live settings).
    QList<QVariant> widgetValues() const;
    void setWidgetValues(const QList<QVariant>& values);
    void applyToSettings(const QList<QVariant>& values);

    // One pin combo box with its own model of the marker list.
    QComboBox* makePinComboBox(QWidget* parent, const QString& objectName, const QFont& font);

    // Marks the key of each widget as changed by the user at each change
    // that setWidgetValues and initValue do not make.
    void watchEdits();

    UserSettings userSettings; // the one live settings object of the run
    QList<QVariant> acceptedValues; // widgetValues() at the start and at each OK
    QSet<QString> editedKeys;       // changed by the user since the last OK or Cancel
    QSet<QString> unsavedKeys;      // accepted, not yet written to the file
    bool fillingWidgets = false;    // the widgets are being set by the dialog
};

} // namespace qm
