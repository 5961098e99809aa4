/*
 * Joins each tool or database member to the title of its map window and the function that builds
 * its dialog, and finds a row by member. The main window looks up the member of a double-clicked
 * tile and calls the row's function with a tool context. Rows that use the file or browser maker
 * have an empty title, since those makers pass none on.
 */
#include "app/dispatch.h"

#include "databases/geoprojcoorsdb.h"
#include "databases/ldpdb.h"
#include "tools/area/computeareadialog.h"
#include "tools/egm/egmdialog.h"
#include "tools/ftranscoors/filetransformcoorsdialog.h"
#include "tools/geodesic/geodesicdistdialog.h"
#include "tools/greatcircle/greatcircledistdialog.h"
#include "tools/ldpcheck/ldpcheckeddialog.h"
#include "tools/linescalefactor/linescalefactordialog.h"
#include "tools/pointscalefactor/pointscalefactordialog.h"
#include "tools/transcoors/transformcoorsdialog.h"
#include "tools/utm2geo/utm2geodialog.h"
// Each tool adds its header here when it wires its row below.

namespace qm {

const ToolTable& builtinToolTable()
{
    // Built once, on the first call, and kept until the program ends. The main window holds a
    // reference to the table instead of a copy, so it must not become a temporary.
    static const ToolTable table{
        {SubProgram::UTM2Geo, QStringLiteral("UTM - Geo Converter"), makeMapTool<UTM2GeoDialog>},
        {SubProgram::UTM2UTM, QStringLiteral("Transformation Coordinates"), makeMapTool<TransformCoorsDialog>},
        {SubProgram::FUTM2UTM, QString(), makeFileTool<FileTransformCoorsDialog>},
        {SubProgram::EGM, QStringLiteral("Geoid Height"), makeGeoidTool<EGMDialog>},
        {SubProgram::GSD, QStringLiteral("Geodesic Distance"), makeMapTool<GeodesicDistDialog>},
        {SubProgram::GCD, QStringLiteral("Great Circle Distance"), makeMapTool<GreatCircleDistDialog>},
        {SubProgram::PSF, QStringLiteral("Point Scale Factor"), makeMapTool<PointScaleFactorDialog>},
        {SubProgram::LSF, QStringLiteral("Line Scale Factor"), makeMapTool<LineScaleFactorDialog>},
        {SubProgram::AREA, QStringLiteral("Compute Area"), makeMapTool<ComputeAreaDialog>},
        {SubProgram::LDPDESIGN, QStringLiteral("Low Distortion Projection (LDP) Init Design"), {}},
        {SubProgram::LDPCHK, QStringLiteral("Create Low Distortion Projection (LDP)"), makeMapTool<LDPCheckedDialog>},
        {SubProgram::GEODB, QString(), makeBrowser<GeoProjCoordinatesDBDialog>},
        {SubProgram::LDPDB, QString(), makeBrowser<LDPDBDialog>},
    };
    return table;
}

const ToolEntry* findTool(const ToolTable& table, SubProgram member)
{
    // A linear search in which the first matching row wins. The pointer leads into the caller's
    // table and is good only while that table lives unchanged. A row that is found may still have
    // no maker, so callers test both.
    for (const ToolEntry& entry : table) {
        if (entry.member == member)
            return &entry;
    }
    return nullptr;
}

} // namespace qm
