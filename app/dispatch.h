#pragma once
// What a double-click on a tool or database tile does: one row per tile with
// the title of the tool's map window and the function that builds the tool's
// dialog. A row without a function belongs to a tool that is not part of the
// program yet; its tile does nothing.
//
// A tool is wired by putting its maker into its row of builtinToolTable()
// (dispatch.cpp), e.g. for the geodesic tool
//     {SubProgram::GSD, QStringLiteral("Geodesic Distance"), makeMapTool<GeodesicDistDialog>},
// The makers pass the context (widgets/toolcontext.h) by position in the
// order each kind of dialog takes it.

#include "app/startup.h"
#include "config/settings.h"
#include "widgets/toolcontext.h"

#include <QList>
#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace qm {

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

// The options dialog of the context, as the tools' constructors take it.
inline OptionSettingsDialog* optionsDialogOf(const ToolContext& c)
{
    return qobject_cast<OptionSettingsDialog*>(c.settingsdialog);
}

// Tools that show map pages: (parent, settingsdialog, ratio, apikey, title, respath).
template <class Dialog>
QDialog* makeMapTool(const ToolContext& c)
{
    return new Dialog(c.parent, optionsDialogOf(c), c.ratio, c.apikey, c.title, c.respath);
}

// The file transformation tool: (parent, settingsdialog, ratio, respath).
template <class Dialog>
QDialog* makeFileTool(const ToolContext& c)
{
    return new Dialog(c.parent, optionsDialogOf(c), c.ratio, c.respath);
}

// The geoid tool: (parent, settingsdialog, settingsxml, ratio, apikey, title, respath).
template <class Dialog>
QDialog* makeGeoidTool(const ToolContext& c)
{
    return new Dialog(c.parent, optionsDialogOf(c), c.settingsxml, c.ratio, c.apikey, c.title,
                      c.respath);
}

// The database browsers: (parent, ratio, respath).
template <class Dialog>
QDialog* makeBrowser(const ToolContext& c)
{
    return new Dialog(c.parent, c.ratio, c.respath);
}

} // namespace qm
