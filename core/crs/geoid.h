#pragma once
// Geoid undulations N of the six geoid models of the program.
//
// N is the height of the geoid above the model's ellipsoid, in metres,
// positive where the geoid lies above it. PROJ interpolates it bilinearly in
// the model's grid file (GTX: a 40-byte big-endian header, then 32-bit
// floats row by row from the south-west corner), found in the PROJ data
// directory. The pipeline of every model is
//     +proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad
//     +step +proj=longlat <ellipsoid> +step +proj=vgridshift +grids=<grid> +inv
// with WGS 84 for EGM96, EGM2008 and TGM2017 and GRS80/NAD83 for the three
// 2012 models; the coordinates pass unchanged into it (no datum shift), so
// N is the grid's own value at the typed latitude and longitude. Grids whose
// longitudes run from 0 to 360 degrees (the NOAA grids) take western
// longitudes as negative degrees as well.
//
// Every failure is a GeoidError, never an infinite or NaN value:
// - the grid file is not in the folder: "<grid> is not in <folder>; put the
//   grid file there to use this model" (gridMissing(); the caller adds where
//   another model is chosen with withRemedy);
// - PROJ cannot read the grid or refuses the pipeline: its own text, with
//   the grid file named;
// - the point lies outside the grid (a latitude beyond 90 degrees, a point
//   outside a regional model) or is not finite: the message names the point.
//
// Threads: a GeoidUndulation holds its own PROJ context, so objects on
// different threads are independent; one object is used by one thread at a
// time.
//
//   const qm::GeoidUndulation geoid(qm::geoidModelIndex(settings.value("GeoidModel")));  // once per run
//   for (...) n = geoid.at(lat, lon);                                                   // per point

#include "core/base/errors.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <span>
#include <vector>

namespace qm {

class GeoidError : public Error {
public:
    explicit GeoidError(QString message, qsizetype index = -1, bool gridMissing = false)
        : Error(std::move(message)), m_index(index), m_gridMissing(gridMissing) {}
    // For many points: the position of the point that failed; -1 otherwise.
    qsizetype index() const noexcept { return m_index; }
    // True when the model's grid file is not in the grid folder.
    bool gridMissing() const noexcept { return m_gridMissing; }
    // The same error with `remedy` (where the user chooses another model:
    // "Settings → Geoid Model", the tool's own model box) added to the
    // message of a missing grid other than EGM96's; any other error
    // unchanged.
    GeoidError withRemedy(const QString& remedy) const;

private:
    qsizetype m_index;
    bool m_gridMissing;
};

struct GeoidModelInfo {
    QString name;     // the text of the model box ("EGM96")
    QString gridFile; // the grid file in the PROJ data directory ("egm96_15.gtx")
    QString datum;    // the parameters of the pipeline's longlat step
};

// The models in the order of the model box and of the GeoidModel setting:
// 0 EGM96, 1 EGM2008, 2 TGM2017, 3 Conterminous US 2012b, 4 Alaska 2012b,
// 5 Hawaii 2012b.
inline constexpr int GEOID_MODEL_COUNT = 6;
// The model of a fresh installation (the GeoidModel and DefaultGeoidModel
// options start with it): EGM96, whose grid comes with the program.
inline constexpr int DEFAULT_GEOID_MODEL = 0;
const GeoidModelInfo& geoidModelInfo(int model); // throws LookupError outside 0..5

// The model index of a GeoidModel setting value (a number or its text); a
// value that is no whole number in 0..5 gives DEFAULT_GEOID_MODEL.
int geoidModelIndex(const QVariant& value);

// The PROJ definition of a model, three lines as the tools have always
// handed it to PROJ. Throws LookupError outside 0..5.
QString geoidPipelineDefinition(int model);

// The folder in which PROJ looks for grid files in this run: PROJ_DATA (set
// by the program at its start), else PROJ_LIB, else PROJ's own first search
// path.
QString projDataFolder();

// One point: latitude and longitude in decimal degrees, south and west
// negative.
struct GeoidPoint {
    double lat = 0.0;
    double lon = 0.0;
};

// The pipeline of one model with its grid, built once and used for any
// number of points.
class GeoidUndulation {
public:
    // Throws GeoidError when the grid file is missing or PROJ refuses the
    // pipeline, LookupError for a model outside 0..5.
    explicit GeoidUndulation(int model, const QString& gridFolder = projDataFolder());
    ~GeoidUndulation();
    GeoidUndulation(GeoidUndulation&&) noexcept;
    GeoidUndulation& operator=(GeoidUndulation&&) noexcept;

    int model() const { return m_model; }
    const QString& gridFolder() const { return m_folder; }

    // N in metres at the point. Throws GeoidError for a point outside the
    // grid or a coordinate that is not finite.
    double at(double lat, double lon) const;
    // N of every point, in order. Throws GeoidError for the first point
    // without one; its index() is that point's position.
    std::vector<double> at(std::span<const GeoidPoint> points) const;

private:
    struct Handles;
    int m_model = 0;
    QString m_folder;
    std::unique_ptr<Handles> m_handles;
};

// The geoid of the model a tool reads at each click: built at the first
// use of a model (and grid folder) and kept while the model stays the same.
// A model whose grid cannot be used throws as GeoidUndulation does and is
// tried again at the next use (the grid may have been put in place since).
class GeoidCache {
public:
    const GeoidUndulation& model(int model, const QString& gridFolder = projDataFolder());

private:
    std::unique_ptr<GeoidUndulation> m_geoid;
};

// N of one point with a pipeline built for it alone.
double geoidUndulation(int model, double lat, double lon, const QString& gridFolder = projDataFolder());

} // namespace qm
