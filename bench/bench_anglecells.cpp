// The angle readers on long texts: a pasted or malformed cell of 100,000
// characters (a run of digits or of blanks that fails at its end) read by
// the file transformation's DMS, DM and decimal-degree cell readers, the CSV
// reader's angle test (readsAsAngle), the free-form readers dms2deg and
// dm2deg, and the DMS and DM field validators. Each is timed against the
// same reader on a text a tenth as long, per character: a reader whose
// time grows with the text's length shows a ratio near 1, one that tries
// every split of a run (quadratic) a ratio near 10.
//
//   build/bench/bench_anglecells [characters]   (default 100000)
//
// Five alternating pairs; printed per reader: the time of the long text, the
// per-character ratio long / short as median [min-max].

#include "core/base/validators.h"
#include "core/compute/filetransform.h"
#include "core/formats/csvreader.h"
#include "core/geodesy/angles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Reader = std::function<void(const QString&)>;

// One reading's wall time in seconds, repeated until it takes at least a
// millisecond in all (short texts), per reading.
double timeOf(const Reader& read, const QString& text)
{
    QElapsedTimer timer;
    int runs = 0;
    timer.start();
    do {
        read(text);
        ++runs;
    } while (timer.nsecsElapsed() < 1000000);
    return timer.nsecsElapsed() / 1e9 / runs;
}

struct Spread {
    double median, min, max;
};

Spread spread(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}

// A text of `n` characters: `head`, then `fill` repeated, then `tail`.
QString cell(const QString& head, QChar fill, const QString& tail, qsizetype n)
{
    return head + QString(std::max<qsizetype>(0, n - head.size() - tail.size()), fill) + tail;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qsizetype size = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 100000;
    const QString deg = QStringLiteral(u"\u00B0");
    volatile double sink = 0.0;
    const auto keep = [&sink](const std::optional<double>& v) { sink = sink + v.value_or(0.0); };
    qm::AngleFieldValidator dmsField(qm::RXLATLIMIT90NS_DDMMSS, nullptr);
    qm::AngleFieldValidator dmField(qm::RXLATLIMIT90NS_DDMMMM, nullptr);

    struct Case {
        const char* name;
        QString head;
        QChar fill;
        QString tail;
        Reader read;
    };
    const std::vector<Case> cases{
        {"file cell DMS, digits", "1" + deg + "1'", u'5', "x",
         [&](const QString& t) { keep(qm::readLatitudeCell(t, qm::AngleDMS)); }},
        {"file cell DMS, seconds digits", "1" + deg + "1'1.", u'5', "x",
         [&](const QString& t) { keep(qm::readLatitudeCell(t, qm::AngleDMS)); }},
        {"file cell DM, digits", "1" + deg, u'5', "x",
         [&](const QString& t) { keep(qm::readLatitudeCell(t, qm::AngleDM)); }},
        {"file cell degrees, digits", "", u'5', QStringLiteral(u"\u0661"),
         [&](const QString& t) { keep(qm::readLatitudeCell(t, qm::AngleDegree)); }},
        {"readsAsAngle, digits", "1 ", u'5', "''x", [&](const QString& t) { sink = sink + qm::detail::readsAsAngle(t); }},
        {"readsAsAngle, blanks", "1", u' ', "x", [&](const QString& t) { sink = sink + qm::detail::readsAsAngle(t); }},
        {"dms2deg, digits", "S", u'5', "N", [&](const QString& t) { keep(qm::dms2deg(t)); }},
        {"dm2deg, letters", "1 ", u'n', "", [&](const QString& t) { keep(qm::dm2deg(t)); }},
        {"DMS field, digits", "1 1 ", u'5', "x",
         [&](const QString& t) {
             QString copy = t;
             int pos = int(copy.size());
             sink = sink + dmsField.validate(copy, pos);
         }},
        {"DM field, blanks", "S1", u' ', "x",
         [&](const QString& t) {
             QString copy = t;
             int pos = int(copy.size());
             sink = sink + dmField.validate(copy, pos);
         }},
    };

    std::printf("%lld characters against %lld, 5 alternating pairs; per-character ratio long/short\n",
                static_cast<long long>(size), static_cast<long long>(size / 10));
    for (const Case& c : cases) {
        const QString longText = cell(c.head, c.fill, c.tail, size);
        const QString shortText = cell(c.head, c.fill, c.tail, size / 10);
        std::vector<double> longTimes;
        std::vector<double> ratios;
        for (int pair = 0; pair < 5; ++pair) {
            const double shortTime = timeOf(c.read, shortText);
            const double longTime = timeOf(c.read, longText);
            longTimes.push_back(longTime);
            ratios.push_back((longTime / double(longText.size())) / (shortTime / double(shortText.size())));
        }
        const Spread t = spread(longTimes);
        const Spread r = spread(ratios);
        std::printf("%-32s %9.3f ms [%.3f-%.3f]  ratio %.2f [%.2f-%.2f]\n", c.name, t.median * 1e3, t.min * 1e3,
                    t.max * 1e3, r.median, r.min, r.max);
    }
    return 0;
}
