#pragma once
// The main window: sixteen tiles that open the tools, the options dialog,
// the About box and the example folder. Building it makes sure that crs.xml
// and settings.xml exist in the data directory and are complete.

#include "app/dispatch.h"
#include "app/startup.h"
#include "config/readwriteXMLFile.h"
#include "core/base/errors.h"
#include "core/compute/usersettings.h"

#include "widgets/slotguard.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <array>

class QDialog;
class QListWidget;
class QListWidgetItem;

namespace qm {

class QCustomQWidget;

// One row of the tile list.
struct TileRow {
    SubProgram member;
    QString title;
    QString description;
    QString icon; // built-in image name
};

// The sixteen rows in list order for a size set (0, 1, 2).
QList<TileRow> tileTable(int sizeSet);

// Window size, grid cell and icon edge of the main window for a ratio.
struct MainWindowSizes {
    QSize window;
    QSize gridCell;
    int iconEdge;
};
MainWindowSizes mainWindowSizes(double ratio);

// crs.xml or settings.xml could not be created or repaired: the data
// directory is not writable (a system-wide installation, for example), and
// every option the user changed would be lost at exit.
class DataDirectoryError : public Error {
public:
    // `files` (crs.xml, settings.xml) could not be written in `folder`;
    // `reasons`, one per file where known (a lock another program holds, a
    // full disk), are named with them.
    DataDirectoryError(const QString& folder, const QStringList& files, const QStringList& reasons = {});
    // Something other than a regular file (a folder, a named pipe, a
    // device) stands where the configuration files `paths` belong.
    static DataDirectoryError notRegularFiles(const QString& folder, const QStringList& paths);
    const QString& folder() const { return m_folder; }
    // What the user is told in a box.
    QString boxText() const { return m_boxText; }

private:
    DataDirectoryError(const QString& message, const QString& folder, const QString& boxText);
    QString m_folder;
    QString m_boxText;
};

// Says on standard error, and in a box through the interaction interface,
// why the data directory cannot keep the settings (boxText()).
void reportDataDirectoryError(const DataDirectoryError& error);

struct MyAppOptions {
    Platform platform = currentPlatform();
    // The installation's map key, handed to the tools; never printed.
    QString apikey;
    // The tool and browser tiles; nullptr for builtinToolTable().
    const ToolTable* tools = nullptr;
};

class MyApp : public GuardedSlots<QMainWindow> {
    Q_OBJECT
public:
    MyApp(double ratio, const QString& respath, const MyAppOptions& options = {});
    ~MyApp() override;

    // The settings as the main window last received them.
    const UserSettings& getSettings() const;

    // Shows the modal About box; returns its result code.
    int about();
    // Opens the example folder in the platform's file manager.
    void openExamplesFolder();
    // Tells the user, in one box on the window, which configuration files
    // the start set aside because they could not be read: for each, the
    // file, why, where its content is now, and that the defaults are used;
    // nothing when there were none. Start-up calls it once the window is
    // shown; later calls show nothing.
    void reportSetAsideFiles();

    // A theme change, delivered on the GUI thread: writes the theme and, on
    // Windows, restyles every tile.
    void listener(const QString& theme);

    // The dialog that the last double-click on a tool or browser tile of
    // this member created (null before the first, or once it was closed).
    QDialog* lastDialog(SubProgram member) const;

    double screenRatio() const { return ratio; }
    const QString& dataDirectory() const { return respath; }
    OptionSettingsDialog* settingsDialog() const { return settingsdialog; }
    readWriteSETTINGSXMLFile& settingsFile() { return settingsxml; }

    // The settings map that settings.xml held after the start-up repair.
    const SettingsTextMap& fileSettings() const { return settingsxml.settings(); }

    QListWidget* programListWidget = nullptr;

public Q_SLOTS:
    // An accepted change of options: keeps the settings, restyles nothing.
    void updateStyleListWidgets(const qm::UserSettings& settings);

protected:
    void closeEvent(QCloseEvent* event) override;

private Q_SLOTS:
    void listDoubleClicked(QListWidgetItem* item);

private:
    void InitGUI(double ratio);
    void centerOnScreen();
    void openTool(SubProgram member);

    const double ratio;
    const QString respath;
    const Platform platform;
    const QString apikey;
    const ToolTable& tools;

    OptionSettingsDialog* settingsdialog = nullptr;
    // The live settings of the options dialog, as last received.
    const UserSettings* settings = nullptr;
    readWriteSETTINGSXMLFile settingsxml;
    QList<SetAsideFile> setAsideFiles; // not yet told
    std::array<QPointer<QDialog>, SUBPROGRAM_COUNT> dialogs;
};

} // namespace qm
