#pragma once
// What the main window hands a tool or database window when it opens one.
// The dispatch table (app/dispatch.h) passes these fields to each dialog's
// constructor in the order the dialog takes them; a tool window derived from
// ToolDialog is also built from the whole context at once (the tests build
// one of their own, with settings and no options dialog).

#include <QObject>
#include <QString>

class QWidget;

namespace qm {

class UserSettings;
class readWriteSETTINGSXMLFile;

struct ToolContext {
    QWidget* parent = nullptr; // the main window
    // The options dialog (or a stand-in): its signal settingsChanged,
    // whatever it carries, reaches every open tool. May be null; then
    // nothing is announced.
    QObject* settingsdialog = nullptr;
    // The live settings of the run, owned by the options dialog; never
    // copied. Without them a tool uses the built-in defaults.
    UserSettings* settings = nullptr;
    readWriteSETTINGSXMLFile* settingsxml = nullptr; // the settings-file object (geoid tool)
    double ratio = 1.0;                               // the screen ratio
    QString apikey;                                   // the map key of the installation: never print or log it
    QString title;                                    // title of the tool's map window
    QString respath;                                  // the data directory
};

// The context from the options dialog itself (anything with getSettings()
// returning the live UserSettings by reference and a settingsChanged signal).
template <class OptionsDialog>
ToolContext toolContext(QWidget* parent, OptionsDialog* settingsdialog, double ratio, const QString& apikey,
                        const QString& title, const QString& respath,
                        readWriteSETTINGSXMLFile* settingsxml = nullptr)
{
    return ToolContext{parent,
                       settingsdialog,
                       settingsdialog ? &settingsdialog->getSettings() : nullptr,
                       settingsxml,
                       ratio,
                       apikey,
                       title,
                       respath};
}

} // namespace qm
