#pragma once
// What a double-click on a tool or database tile does: one row per tile with
// the title of the tool's map window and the function that builds the tool's
// dialog. A row without a function belongs to a tool that is not part of the
// program yet; its tile does nothing.
//
// A tool is wired by putting its maker into its row of builtinToolTable()
// (dispatch.cpp), e.g. for the geodesic tool
//     {SubProgram::GSD, QStringLiteral("Geodesic Distance"), makeMapTool<GeodesicDistDialog>},
// The makers pass the context by position in the order each kind of dialog
// takes it.

#include "app/startup.h"

#include <QList>
#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace qm {

class OptionSettingsDialog;
class readWriteSETTINGSXMLFile;

// What the main window hands to a tool or database dialog.
struct ToolContext {
    QWidget* parent = nullptr;                        // the main window
    OptionSettingsDialog* settingsdialog = nullptr;   // the one options dialog
    readWriteSETTINGSXMLFile* settingsxml = nullptr;  // the settings-file object
    double ratio = 1.0;                               // the screen ratio
    QString apikey;                                   // the map key: never print it
    QString title;                                    // title of the tool's map window
    QString respath;                                  // the data directory
};

using ToolFactory = std::function<QDialog*(const ToolContext&)>;

struct ToolEntry {
    SubProgram member;
    QString title;      // empty for the tools without a map window
    ToolFactory create; // empty while the tool is not built
};

using ToolTable = QList<ToolEntry>;

// The thirteen tool and database tiles.
const ToolTable& builtinToolTable();

// The row of a member; nullptr when the table has none.
const ToolEntry* findTool(const ToolTable& table, SubProgram member);

// Tools that show map pages: (parent, settingsdialog, ratio, apikey, title, respath).
template <class Dialog>
QDialog* makeMapTool(const ToolContext& c)
{
    return new Dialog(c.parent, c.settingsdialog, c.ratio, c.apikey, c.title, c.respath);
}

// The file transformation tool: (parent, settingsdialog, ratio, respath).
template <class Dialog>
QDialog* makeFileTool(const ToolContext& c)
{
    return new Dialog(c.parent, c.settingsdialog, c.ratio, c.respath);
}

// The geoid tool: (parent, settingsdialog, settingsxml, ratio, apikey, title, respath).
template <class Dialog>
QDialog* makeGeoidTool(const ToolContext& c)
{
    return new Dialog(c.parent, c.settingsdialog, c.settingsxml, c.ratio, c.apikey, c.title,
                      c.respath);
}

// The database browsers: (parent, ratio, respath).
template <class Dialog>
QDialog* makeBrowser(const ToolContext& c)
{
    return new Dialog(c.parent, c.ratio, c.respath);
}

} // namespace qm
