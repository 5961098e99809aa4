#include "core/crs/operationreview.h"

#include "core/base/numbers.h"
#include "core/crs/geoid.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>

namespace qm {

namespace {

using Owned = std::unique_ptr<PJ, decltype(&proj_destroy)>;

Owned owned(PJ* p)
{
    return Owned(p, &proj_destroy);
}

QString nameOf(const PJ* object)
{
    const char* name = object ? proj_get_name(object) : nullptr;
    return name ? QString::fromUtf8(name) : QString();
}

// The datum of a system, through a bound system's base and a projected
// system's geographic one; the system's own name where PROJ finds none.
QString datumName(PJ* crs)
{
    PJ_CONTEXT* ctx = PJ_DEFAULT_CTX;
    Owned base = owned(proj_get_type(crs) == PJ_TYPE_BOUND_CRS ? proj_get_source_crs(ctx, crs) : nullptr);
    PJ* system = base ? base.get() : crs;
    Owned geodetic = owned(proj_crs_get_geodetic_crs(ctx, system));
    Owned datum = owned(geodetic ? proj_crs_get_datum_forced(ctx, geodetic.get()) : nullptr);
    const QString name = nameOf(datum.get());
    return name.isEmpty() ? nameOf(system) : name;
}

// True when the operation changes the datum: a transformation, or a
// concatenation holding one. A conversion (a projection, a change of unit
// or axis order) has no accuracy of its own and needs none.
bool changesDatum(PJ* op)
{
    PJ_CONTEXT* ctx = PJ_DEFAULT_CTX;
    switch (proj_get_type(op)) {
    case PJ_TYPE_CONVERSION:
        return false;
    case PJ_TYPE_CONCATENATED_OPERATION: {
        const int steps = proj_concatoperation_get_step_count(ctx, op);
        for (int i = 0; i < steps; ++i) {
            Owned step = owned(proj_concatoperation_get_step(ctx, op, i));
            if (step && changesDatum(step.get()))
                return true;
        }
        return false;
    }
    default:
        return true;
    }
}

// The name of an operation without its conversions: a concatenation from a
// grid ("Inverse of 3-degree Gauss-Kruger zone 3 + DHDN to ETRS89 (2) + UTM
// zone 32N") is named by its datum steps ("DHDN to ETRS89 (2)").
QString datumStepsName(PJ* op)
{
    PJ_CONTEXT* ctx = PJ_DEFAULT_CTX;
    if (proj_get_type(op) != PJ_TYPE_CONCATENATED_OPERATION)
        return nameOf(op);
    QStringList names;
    const int steps = proj_concatoperation_get_step_count(ctx, op);
    for (int i = 0; i < steps; ++i) {
        Owned step = owned(proj_concatoperation_get_step(ctx, op, i));
        if (step && changesDatum(step.get()))
            names.append(datumStepsName(step.get()));
    }
    return names.isEmpty() ? nameOf(op) : names.join(QStringLiteral(" + "));
}

// An area of use named short: its country and, where it is one, its region
// ("United States (USA) - CONUS including EEZ", "Germany - Hessen"), without
// the lists of states and bounds that follow ("Canada - onshore - Alberta;
// British Columbia; ..." is "Canada - onshore").
QString shortAreaName(const QString& name)
{
    const QStringList parts = name.split(QStringLiteral(" - "));
    const auto clean = [](QString part) {
        for (const QChar stop : {QLatin1Char(';'), QLatin1Char('.')}) {
            const qsizetype at = part.indexOf(stop);
            if (at >= 0)
                part.truncate(at);
        }
        return part.trimmed();
    };
    QString text = clean(parts.value(0));
    if (parts.size() > 1) {
        const QString region = parts[1].trimmed();
        if (!region.contains(QLatin1Char(';')) && !region.contains(QLatin1Char(',')) && region.size() <= 40)
            text += QStringLiteral(" - ") + clean(region);
    }
    return text;
}

// The country of an area of use ("Canada" of "Canada - onshore - ...").
QString countryOf(const QString& areaName)
{
    return areaName.section(QStringLiteral(" - "), 0, 0).trimmed();
}

struct Area {
    bool known = false;
    double west = 0.0, south = 0.0, east = 0.0, north = 0.0;
    QString name; // as PROJ gives it ("Germany - Hessen"), without a closing full stop
    QString shortName; // shortAreaName(name)

    // A west bound east of the east bound crosses the antimeridian.
    bool containsLongitude(double lon) const
    {
        return west <= east ? lon >= west && lon <= east : lon >= west || lon <= east;
    }
    bool contains(double lon, double lat) const
    {
        return known && lat >= south && lat <= north && containsLongitude(lon);
    }
    bool intersects(const Area& o) const
    {
        if (!known || !o.known)
            return true; // nothing says they are apart
        if (o.north < south || o.south > north)
            return false;
        const auto span = [](const Area& a) {
            return a.west <= a.east ? std::pair{a.west, a.east} : std::pair{a.west, a.east + 360.0};
        };
        const auto [w1, e1] = span(*this);
        const auto [w2, e2] = span(o);
        for (double shift : {-360.0, 0.0, 360.0}) {
            if (w2 + shift <= e1 && e2 + shift >= w1)
                return true;
        }
        return false;
    }
};

Area areaOf(PJ* op)
{
    Area a;
    const char* name = nullptr;
    a.known = proj_get_area_of_use(PJ_DEFAULT_CTX, op, &a.west, &a.south, &a.east, &a.north, &name)
        && a.west > -1000.0; // PROJ gives -1000 for an unknown bound
    a.name = name ? QString::fromUtf8(name).trimmed() : QString();
    if (a.name.endsWith(QLatin1Char('.')))
        a.name.chop(1);
    a.shortName = shortAreaName(a.name);
    return a;
}

// The operations between two systems as `availability` lets PROJ weigh the
// grids; the rest as proj_create_crs_to_crs chooses them (any part of an
// operation's area of use may hold the points, ballpark offsets allowed).
using OwnedList = std::unique_ptr<PJ_OBJ_LIST, decltype(&proj_list_destroy)>;

OwnedList operationList(PJ_CONTEXT* ctx, PJ* source, PJ* target, PROJ_GRID_AVAILABILITY_USE availability)
{
    PJ_OPERATION_FACTORY_CONTEXT* factory = proj_create_operation_factory_context(ctx, nullptr);
    if (!factory)
        return OwnedList(nullptr, &proj_list_destroy);
    proj_operation_factory_context_set_spatial_criterion(ctx, factory, PROJ_SPATIAL_CRITERION_PARTIAL_INTERSECTION);
    proj_operation_factory_context_set_grid_availability_use(ctx, factory, availability);
    PJ_OBJ_LIST* list = proj_create_operations(ctx, source, target, factory);
    proj_operation_factory_context_destroy(factory);
    return OwnedList(list, &proj_list_destroy);
}

QString accuracyText(double accuracy)
{
    return accuracy >= 0.0 ? QStringLiteral("%1 m").arg(shortestText(accuracy)) : QStringLiteral("unknown");
}

} // namespace

// An operation that needs a grid file PROJ's data folder lacks, with a
// known accuracy.
struct OperationReview::Missing {
    QString name;
    double accuracy = 0.0;
    Area area;
    QString country; // of its area ("Canada")
    QStringList files;
};

// One of the operations PROJ weighs for the points.
struct OperationReview::Candidate {
    Owned op = owned(nullptr); // normalised as `used` is
    QString name;
    double accuracy = -1.0;
    bool ballpark = false;
    QString pipeline; // its PROJ text
    // The operations lacking a grid that are more accurate than this one
    // (any known accuracy is, where this one's is unknown) and whose area
    // of use meets its own, the most accurate first.
    std::vector<const Missing*> better;
    // The words, made once for each set of better operations at a point.
    mutable std::map<std::vector<const Missing*>, QString> words;
    bool needsWords() const { return ballpark || !better.empty(); }
    // The grid files it uses (all in the data folder), its area named
    // short, and the box of that area in the source's coordinates, where
    // PROJ tries it (none when unknown or across the antimeridian).
    QStringList grids;
    QString areaName;
    std::optional<std::array<double, 4>> sourceBox; // xmin, ymin, xmax, ymax
};

OperationReview::OperationReview(PJ* source, PJ* target, std::shared_ptr<PJ> used)
    : m_used(std::move(used)), m_sourceDatum(datumName(source)), m_targetDatum(datumName(target))
{
    PJ_CONTEXT* ctx = PJ_DEFAULT_CTX;
    const PROJ_GRID_AVAILABILITY_USE picked = proj_context_is_network_enabled(ctx)
        ? PROJ_GRID_AVAILABILITY_KNOWN_AVAILABLE
        : PROJ_GRID_AVAILABILITY_DISCARD_OPERATION_IF_MISSING_GRID;

    // Every operation with a missing grid, whatever PROJ could use. They
    // are made in a context of their own that logs nothing: PROJ would
    // report each missing grid on standard error.
    const std::unique_ptr<PJ_CONTEXT, decltype(&proj_context_destroy)> quiet(proj_context_clone(ctx),
                                                                             &proj_context_destroy);
    PJ_CONTEXT* weigh = quiet ? quiet.get() : ctx;
    if (quiet)
        proj_log_level(weigh, PJ_LOG_NONE);
    const OwnedList all = operationList(weigh, source, target, PROJ_GRID_AVAILABILITY_IGNORED);
    const int allCount = all ? proj_list_get_count(all.get()) : 0;
    for (int i = 0; i < allCount; ++i) {
        Owned op = owned(proj_list_get(weigh, all.get(), i));
        if (!op)
            continue;
        Missing m;
        m.accuracy = proj_coordoperation_get_accuracy(weigh, op.get());
        const int grids = proj_coordoperation_get_grid_used_count(weigh, op.get());
        for (int g = 0; g < grids; ++g) {
            const char* shortName = nullptr;
            int available = 1;
            if (proj_coordoperation_get_grid_used(weigh, op.get(), g, &shortName, nullptr, nullptr, nullptr, nullptr,
                                                  nullptr, &available)
                && !available && shortName && *shortName)
                m.files.append(QString::fromUtf8(shortName));
        }
        if (m.files.isEmpty() || !(m.accuracy >= 0.0))
            continue;
        m.files.removeDuplicates();
        m.name = datumStepsName(op.get());
        m.area = areaOf(op.get());
        m.country = countryOf(m.area.name);
        m_missing.push_back(std::move(m));
    }
    std::stable_sort(m_missing.begin(), m_missing.end(),
                     [](const Missing& a, const Missing& b) { return a.accuracy < b.accuracy; });

    const OwnedList list = operationList(ctx, source, target, picked);
    const int count = list ? proj_list_get_count(list.get()) : 0;
    for (int i = 0; i < count; ++i) {
        Owned op = owned(proj_list_get(ctx, list.get(), i));
        if (!op)
            continue;
        auto c = std::make_unique<Candidate>();
        c->op = owned(proj_normalize_for_visualization(ctx, op.get()));
        if (!c->op)
            continue;
        classify(*c, op.get());
        const char* pipeline = proj_as_proj_string(ctx, c->op.get(), PJ_PROJ_5, nullptr);
        c->pipeline = pipeline ? QString::fromUtf8(pipeline) : QString();
        m_candidates.push_back(std::move(c));
    }
    // The grid candidates, and where PROJ tries each: the box of its area
    // in the source's coordinates.
    {
        Owned crs84 = owned(proj_create(ctx, "OGC:CRS84"));
        Owned raw = owned(crs84 ? proj_create_crs_to_crs_from_pj(ctx, crs84.get(), source, nullptr, nullptr) : nullptr);
        Owned toSource = owned(raw ? proj_normalize_for_visualization(ctx, raw.get()) : nullptr);
        for (auto& c : m_candidates) {
            const int grids = proj_coordoperation_get_grid_used_count(ctx, c->op.get());
            for (int g = 0; g < grids; ++g) {
                // The file PROJ opens (BETA2007.gsb), else the name it knows
                // the grid by (de_adv_BETA2007.tif).
                const char* shortName = nullptr;
                const char* fullName = nullptr;
                if (!proj_coordoperation_get_grid_used(ctx, c->op.get(), g, &shortName, &fullName, nullptr, nullptr,
                                                       nullptr, nullptr, nullptr))
                    continue;
                const QString file = fullName && *fullName ? QFileInfo(QString::fromUtf8(fullName)).fileName()
                                                           : QString::fromUtf8(shortName ? shortName : "");
                if (!file.isEmpty())
                    c->grids.append(file);
            }
            c->grids.removeDuplicates();
            const Area area = areaOf(c->op.get());
            c->areaName = area.shortName;
            std::array<double, 4> box{};
            if (!c->grids.isEmpty() && toSource && area.known && area.west <= area.east
                && proj_trans_bounds(ctx, toSource.get(), PJ_FWD, area.west, area.south, area.east, area.north,
                                     &box[0], &box[1], &box[2], &box[3], 21))
                c->sourceBox = box;
        }
    }
    for (const auto& c : m_candidates) {
        for (const auto& other : m_candidates) {
            if (c->sourceBox && c->accuracy >= 0.0 && (other->accuracy < 0.0 || c->accuracy < other->accuracy))
                m_watchGrids = true;
        }
    }
    // Two candidates of one pipeline give the same numbers everywhere: one
    // that needs no words settles it for both.
    for (auto& c : m_candidates) {
        for (const auto& other : m_candidates) {
            if (c->needsWords() && !other->needsWords() && !c->pipeline.isEmpty() && c->pipeline == other->pipeline) {
                c->ballpark = false;
                c->better.clear();
            }
        }
        m_active = m_active || c->needsWords();
    }
    if (!m_missing.empty()) {
        Owned crs84 = owned(proj_create(ctx, "OGC:CRS84"));
        Owned op = owned(crs84 ? proj_create_crs_to_crs_from_pj(ctx, source, crs84.get(), nullptr, nullptr) : nullptr);
        m_toLonLat = op ? proj_normalize_for_visualization(ctx, op.get()) : nullptr;
    }
}

void OperationReview::classify(Candidate& c, PJ* op) const
{
    PJ_CONTEXT* ctx = PJ_DEFAULT_CTX;
    c.name = datumStepsName(op);
    c.accuracy = proj_coordoperation_get_accuracy(ctx, op);
    c.ballpark = proj_coordoperation_has_ballpark_transformation(ctx, op) != 0;
    if (!changesDatum(op))
        return;
    const bool known = c.accuracy >= 0.0;
    const Area area = areaOf(op);
    for (const Missing& m : m_missing) {
        if ((!known || m.accuracy < c.accuracy) && m.area.intersects(area))
            c.better.push_back(&m);
    }
}

OperationReview::~OperationReview()
{
    if (m_toLonLat)
        proj_destroy(m_toLonLat);
}

std::vector<const OperationReview::Missing*> OperationReview::betterAt(const Candidate& c, const PJ_COORD& in) const
{
    std::vector<const Missing*> found;
    if (c.better.empty() || !m_toLonLat)
        return found;
    const PJ_COORD lonlat = proj_trans(m_toLonLat, PJ_FWD, in);
    if (!std::isfinite(lonlat.lp.lam) || !std::isfinite(lonlat.lp.phi))
        return found;
    // The most accurate of each country whose box holds the point: PROJ
    // knows the areas by their bounding boxes only, and boxes of
    // neighbouring countries overlap (Toronto, Windsor and Vancouver lie in
    // the box of the conterminous United States as well as in Canada's).
    for (const Missing* m : c.better) {
        if (!m->area.contains(lonlat.lp.lam, lonlat.lp.phi))
            continue;
        if (std::none_of(found.begin(), found.end(), [&](const Missing* f) { return f->country == m->country; }))
            found.push_back(m);
    }
    return found;
}

QString OperationReview::noteOf(const Candidate& c, const PJ_COORD& in) const
{
    if (!c.needsWords())
        return QString();
    const std::vector<const Missing*> better = betterAt(c, in);
    auto at = c.words.find(better);
    if (at == c.words.end())
        at = c.words.emplace(better, wordsOf(c, better)).first;
    return at->second;
}

QString OperationReview::wordsOf(const Candidate& c, const std::vector<const Missing*>& better) const
{
    // Each operation with its area, named short: PROJ offers it wherever
    // the point lies in the area's bounding box, so the words name the
    // area and a surveyor outside it can tell that it is not theirs ("DHDN
    // to ETRS89 (11), for Germany - Hessen, accuracy 0.1 m, needs
    // HeTa2010.gsb, which is not in ...").
    const auto missingText = [&](const Missing* m) {
        const QString area = m->area.shortName.isEmpty() ? QString() : QStringLiteral(", for %1").arg(m->area.shortName);
        return QStringLiteral("%1%2, accuracy %3, needs %4")
            .arg(m->name, area, accuracyText(m->accuracy), m->files.join(QStringLiteral(", ")));
    };
    QString missing;
    if (better.size() == 1) {
        missing = QStringLiteral("%1, which is not in %2")
                      .arg(missingText(better.front()), QDir::toNativeSeparators(projDataFolder()));
    } else if (!better.empty()) {
        // Each named shorter: "DHDN to ETRS89 (11) for Germany - Hessen (0.1
        // m, HeTa2010.gsb)".
        QStringList each;
        for (const Missing* m : better) {
            const QString area = m->area.shortName.isEmpty() ? QString() : QStringLiteral(" for %1").arg(m->area.shortName);
            each.append(QStringLiteral("%1%2 (%3, %4)")
                            .arg(m->name, area, accuracyText(m->accuracy), m->files.join(QStringLiteral(", "))));
        }
        missing = QStringLiteral("%1, whichever area holds the point; %2 in %3")
                      .arg(each.join(QStringLiteral(" or ")),
                           better.size() == 2 ? QStringLiteral("neither grid is") : QStringLiteral("none of the grids is"),
                           QDir::toNativeSeparators(projDataFolder()));
    }
    if (c.ballpark) {
        // No size is claimed: between frames on one ellipsoid (ITRF
        // realisations, NAD83(CSRS) and WGS 84) a relabelling is
        // centimetres to a few metres off, between others it may be
        // hundreds of metres.
        QString text = QStringLiteral("PROJ knows no transformation from %1 to %2 for this point: the coordinates are "
                                      "only relabelled (a ballpark offset), accuracy unknown; the shift between the "
                                      "two datums is left out.")
                           .arg(m_sourceDatum, m_targetDatum);
        if (!better.empty())
            text += QStringLiteral(" The transformation %1.").arg(missing);
        return text;
    }
    if (better.empty())
        return QString();
    // The operation taken names both datums ("NAD27 to WGS 84 (6) + Inverse
    // of NAD83 to WGS 84 (1)"), as the one passed over does.
    const QString accuracy = c.accuracy >= 0.0 ? QStringLiteral("an accuracy of %1").arg(accuracyText(c.accuracy))
                                               : QStringLiteral("an unknown accuracy");
    return QStringLiteral("The datum change by %1 has %2: the more accurate %3.").arg(c.name, accuracy, missing);
}

QString OperationReview::gridMissedAt(const Candidate& used, const PJ_COORD& in) const
{
    for (const auto& other : m_candidates) {
        const Candidate& c = *other;
        if (&c == &used || !c.sourceBox || !(c.accuracy >= 0.0) || (used.accuracy >= 0.0 && c.accuracy >= used.accuracy))
            continue;
        const auto& b = *c.sourceBox;
        if (!(in.xy.x >= b[0] && in.xy.x <= b[2] && in.xy.y >= b[1] && in.xy.y <= b[3]))
            continue;
        const PJ_COORD r = proj_trans(c.op.get(), PJ_FWD, in);
        if (std::isfinite(r.xy.x) && std::isfinite(r.xy.y) && r.xy.x != HUGE_VAL)
            continue;
        // PROJ tried it here and its grid does not cover the point.
        const QString accuracy = used.accuracy >= 0.0 ? QStringLiteral("an accuracy of %1").arg(accuracyText(used.accuracy))
                                                      : QStringLiteral("an unknown accuracy");
        const QString area = c.areaName.isEmpty() ? QString() : QStringLiteral(", for %1").arg(c.areaName);
        return QStringLiteral("The datum change by %1 has %2: the more accurate %3%4, accuracy %5, does not reach "
                              "the point (it lies outside %6).")
            .arg(used.name, accuracy, c.name, area, accuracyText(c.accuracy), c.grids.join(QStringLiteral(", ")));
    }
    return QString();
}

QString OperationReview::note(const PJ_COORD& in, const PJ_COORD& out) const
{
    if (!m_active && !m_watchGrids)
        return QString();
    // The candidate whose own result is PROJ's, the one of the previous
    // point tried first.
    const std::size_t n = m_candidates.size();
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = (m_last + k) % n;
        const Candidate& c = *m_candidates[i];
        const PJ_COORD r = proj_trans(c.op.get(), PJ_FWD, in);
        if (r.xy.x == out.xy.x && r.xy.y == out.xy.y) {
            m_last = i;
            const QString missed = m_watchGrids ? gridMissedAt(c, in) : QString();
            return missed.isEmpty() ? noteOf(c, in) : missed;
        }
    }
    // None gave the same numbers: ask PROJ which operation it took (slow, a
    // new object each time).
    Owned last = owned(proj_trans_get_last_used_operation(m_used.get()));
    if (!last)
        return QString();
    Candidate c;
    classify(c, last.get());
    return noteOf(c, in);
}

void OperationNotes::add(const QString& text, qsizetype row)
{
    if (text.isEmpty())
        return;
    qsizetype at = m_last >= 0 && m_notes[m_last].text == text ? m_last : -1;
    for (qsizetype i = 0; at < 0 && i < m_notes.size(); ++i) {
        if (m_notes[i].text == text)
            at = i;
    }
    if (at < 0) {
        m_notes.append(Note{text, 0, row});
        at = m_notes.size() - 1;
    }
    ++m_notes[at].rows;
    m_last = at;
}

QString OperationNotes::message() const
{
    QStringList parts;
    for (const Note& n : m_notes) {
        const QString rows = n.rows == 1 ? QStringLiteral("Row %1").arg(n.firstRow)
                                         : QStringLiteral("%1 rows, the first row %2").arg(n.rows).arg(n.firstRow);
        parts.append(rows + QStringLiteral(": ") + n.text);
    }
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace qm
