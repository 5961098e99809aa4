/*
 * Computes geoid undulations by sending points of height zero through a PROJ pipeline that adds
 * the grid's value. A GeoidUndulation checks that the grid file exists, creates its own context
 * with the grid folder first in the search path, builds the pipeline and tries one point, so an
 * unusable grid fails at construction. After that each point costs one transformation, and the
 * batch form stops at the first failure. GeoidCache keeps the last model built, while the free
 * function builds one for a single point.
 */
#include "core/crs/geoid.h"

#include "core/base/numbers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <cmath>
#include <proj.h>

namespace qm {

namespace {

// The position in this table is the model number that settings store, so reordering rows would
// change what saved values mean. A new row also needs GEOID_MODEL_COUNT raised and the range in
// geoidModelInfo's message changed.
const std::array<GeoidModelInfo, GEOID_MODEL_COUNT>& models()
{
    static const std::array<GeoidModelInfo, GEOID_MODEL_COUNT> table{{
        {QStringLiteral("EGM96"), QStringLiteral("egm96_15.gtx"), QStringLiteral("+ellps=WGS84")},
        {QStringLiteral("EGM2008"), QStringLiteral("egm08_25.gtx"), QStringLiteral("+ellps=WGS84")},
        {QStringLiteral("TGM2017"), QStringLiteral("tgm2017.gtx"), QStringLiteral("+ellps=WGS84")},
        {QStringLiteral("Conterminous US 2012b"), QStringLiteral("g2012bu0.gtx"),
         QStringLiteral("+ellps=GRS80 +datum=NAD83")},
        {QStringLiteral("Alaska 2012b"), QStringLiteral("g2012ba0.gtx"), QStringLiteral("+ellps=GRS80 +datum=NAD83")},
        {QStringLiteral("Hawaii 2012b"), QStringLiteral("g2012bh0.gtx"), QStringLiteral("+ellps=GRS80 +datum=NAD83")},
    }};
    return table;
}

QString errorText(PJ_CONTEXT* ctx, int err)
{
    const char* text = err ? proj_context_errno_string(ctx, err) : nullptr;
    return text && *text ? QString::fromUtf8(text) : QStringLiteral("unknown PROJ error");
}

GeoidError unusableGrid(const GeoidModelInfo& info, const QString& folder, int err)
{
    return GeoidError(QStringLiteral("%1 in %2 cannot be used for %3: %4")
                          .arg(info.gridFile, QDir::toNativeSeparators(folder), info.name, errorText(nullptr, err)));
}

QString pointText(double lat, double lon)
{
    return QStringLiteral("latitude %1, longitude %2").arg(shortestFloatText(lat), shortestFloatText(lon));
}

} // namespace

const GeoidModelInfo& geoidModelInfo(int model)
{
    if (model < 0 || model >= GEOID_MODEL_COUNT)
        throw LookupError(QStringLiteral("There is no geoid model %1; the models are 0 to 5.").arg(model));
    return models()[static_cast<size_t>(model)];
}

int geoidModelIndex(const QVariant& value)
{
    bool ok = false;
    // Going through text lets numbers and strings share one path: " 3 " gives 3, while 2.5, 6, -1
    // and a null value all fall back to the default.
    const int index = value.toString().trimmed().toInt(&ok);
    if (ok && index >= 0 && index < GEOID_MODEL_COUNT)
        return index;
    return DEFAULT_GEOID_MODEL;
}

QString geoidPipelineDefinition(int model)
{
    const GeoidModelInfo& info = geoidModelInfo(model);
    const QString indent(34, QLatin1Char(' '));
    // PROJ's vertical grid shift subtracts the grid value in its forward direction; +inv turns
    // that into an addition, so an input height of 0 comes out as N.
    return QStringLiteral("+proj=pipeline\n") + indent
        + QStringLiteral("+step +proj=unitconvert +xy_in=deg +xy_out=rad\n") + indent
        + QStringLiteral("+step +proj=longlat %1 +step +proj=vgridshift +grids=%2 +inv").arg(info.datum, info.gridFile);
}

QString projDataFolder()
{
    // A variable that is set but empty counts as unset, and the search goes on to the next one.
    for (const char* name : {"PROJ_DATA", "PROJ_LIB"}) {
        const QString folder = qEnvironmentVariable(name);
        if (!folder.isEmpty())
            return folder;
    }
    const char* paths = proj_info().searchpath;
    const QString first = paths ? QString::fromLocal8Bit(paths).section(QDir::listSeparator(), 0, 0) : QString();
    return first;
}

struct GeoidUndulation::Handles {
    PJ_CONTEXT* ctx = nullptr;
    PJ* op = nullptr;
    ~Handles()
    {
        // The operation refers to its context, so it must be destroyed first. This also runs when
        // the GeoidUndulation constructor throws, because the member holding the handles is
        // complete by then.
        if (op)
            proj_destroy(op);
        if (ctx)
            proj_context_destroy(ctx);
    }
};

GeoidError GeoidError::withRemedy(const QString& remedy) const
{
    // Without the shipped grid itself, another model is no remedy.
    if (!m_gridMissing || remedy.isEmpty() || message().startsWith(geoidModelInfo(0).gridFile))
        return *this;
    // The missing-grid message ends without a full stop so that this clause can follow it. The
    // index and the missing-grid flag are carried over to the new error.
    return GeoidError(QStringLiteral("%1, or choose %2 (whose grid ships with the program) in %3.")
                          .arg(message(), geoidModelInfo(0).name, remedy),
                      m_index, true);
}

GeoidUndulation::GeoidUndulation(int model, const QString& gridFolder)
    : m_model(model), m_folder(gridFolder), m_handles(std::make_unique<Handles>())
{
    const GeoidModelInfo& info = geoidModelInfo(model);
    const QString gridPath = QDir(gridFolder).filePath(info.gridFile);
    // PROJ only says "File not found or invalid", which tells the user
    // neither which file nor where it belongs.
    if (gridFolder.isEmpty() || !QFileInfo(gridPath).isFile())
        throw GeoidError(QStringLiteral("%1 is not in %2; put the grid file there to use this model")
                             .arg(info.gridFile, QDir::toNativeSeparators(gridFolder)),
                         -1, true);

    m_handles->ctx = proj_context_create();
    if (!m_handles->ctx)
        throw GeoidError(QStringLiteral("PROJ cannot start a context for the geoid model %1.").arg(info.name));
    // The grid folder first; PROJ's own folder after it, for proj.db.
    QList<QByteArray> folders{QFile::encodeName(QDir::toNativeSeparators(gridFolder))};
    const QString projFolder = projDataFolder();
    // Setting search paths replaces PROJ's default list, so its data folder has to be added
    // explicitly; it is left out when it is the grid folder itself.
    if (!projFolder.isEmpty() && QDir(projFolder) != QDir(gridFolder))
        folders.append(QFile::encodeName(QDir::toNativeSeparators(projFolder)));
    std::vector<const char*> paths;
    // These pointers refer to the bytes held in folders, which must stay alive and unchanged until
    // PROJ has been given the paths.
    for (const QByteArray& f : folders)
        paths.push_back(f.constData());
    proj_context_set_search_paths(m_handles->ctx, int(paths.size()), paths.data());

    const QByteArray definition = geoidPipelineDefinition(model).toUtf8();
    m_handles->op = proj_create(m_handles->ctx, definition.constData());
    if (!m_handles->op)
        throw unusableGrid(info, gridFolder, proj_context_errno(m_handles->ctx));

    // PROJ opens the grid at the first point: one point now, so that a
    // broken file is reported before any row is read. A point outside the
    // grid says nothing against the file.
    proj_trans(m_handles->op, PJ_FWD, proj_coord(0.0, 0.0, 0.0, 0.0));
    const int err = proj_errno(m_handles->op);
    // Latitude 0, longitude 0 lies outside the regional grids, so for those models the
    // outside-grid error is the expected answer and the file counts as readable.
    if (err != 0 && err != PROJ_ERR_COORD_TRANSFM_OUTSIDE_GRID)
        throw unusableGrid(info, gridFolder, err);
    proj_errno_reset(m_handles->op);
}

// These members are defined here because destroying the handles needs their full type, which the
// header only declares. An object that has been moved from holds no handles and must not be asked
// for a height.
GeoidUndulation::~GeoidUndulation() = default;
GeoidUndulation::GeoidUndulation(GeoidUndulation&&) noexcept = default;
GeoidUndulation& GeoidUndulation::operator=(GeoidUndulation&&) noexcept = default;

double GeoidUndulation::at(double lat, double lon) const
{
    const GeoidModelInfo& info = geoidModelInfo(m_model);
    if (!std::isfinite(lat) || !std::isfinite(lon))
        throw GeoidError(QStringLiteral("No %1 geoid height at %2: the coordinates are not finite numbers.")
                             .arg(info.name, pointText(lat, lon)));
    PJ* op = m_handles->op;
    proj_errno_reset(op);
    // The pipeline takes longitude first, the reverse of this method's own parameters.
    const PJ_COORD out = proj_trans(op, PJ_FWD, proj_coord(lon, lat, 0.0, 0.0));
    const int err = proj_errno(op);
    if (err == 0 && std::isfinite(out.xyz.z) && out.xyz.z != HUGE_VAL)
        return out.xyz.z;
    if (err == PROJ_ERR_INVALID_OP_FILE_NOT_FOUND_OR_INVALID)
        throw unusableGrid(info, m_folder, err);
    // A result that is not finite but carries no error number is reported as a point outside the
    // grid too.
    const QString cause = err == 0 || err == PROJ_ERR_COORD_TRANSFM_OUTSIDE_GRID
        ? QStringLiteral("the point is outside the grid %1").arg(info.gridFile)
        : errorText(m_handles->ctx, err);
    throw GeoidError(QStringLiteral("No %1 geoid height at %2: %3.").arg(info.name, pointText(lat, lon), cause));
}

std::vector<double> GeoidUndulation::at(std::span<const GeoidPoint> points) const
{
    std::vector<double> out;
    out.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        try {
            out.push_back(at(points[i].lat, points[i].lon));
        } catch (const GeoidError& e) {
            // The message counts from 1 and the index from 0: a failure at the third point reads
            // "Point 3" with index 2. The heights already found are discarded.
            throw GeoidError(QStringLiteral("Point %1: %2").arg(i + 1).arg(e.message()), qsizetype(i));
        }
    }
    return out;
}

const GeoidUndulation& GeoidCache::model(int model, const QString& gridFolder)
{
    if (!m_geoid || m_geoid->model() != model || m_geoid->gridFolder() != gridFolder) {
        // Emptying the cache first means that a failed build leaves nothing behind, so the next
        // call tries again. A returned reference is valid only until a call with another model or
        // folder.
        m_geoid.reset();
        m_geoid = std::make_unique<GeoidUndulation>(model, gridFolder);
    }
    return *m_geoid;
}

double geoidUndulation(int model, double lat, double lon, const QString& gridFolder)
{
    // Each call creates a context and opens the grid again, so repeated lookups belong with a kept
    // GeoidUndulation or a GeoidCache.
    return GeoidUndulation(model, gridFolder).at(lat, lon);
}

} // namespace qm
