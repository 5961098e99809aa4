// The layering of core/: every file lives in a sub-folder, and includes only
// its own folder and the folders below it in the table; no folder above core
// is included. The table is the one the README's layout section gives. And
// in the whole program no two units (a header and its .cpp) include each
// other.

#include <QtTest>

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

// Folder -> the folders its files may include (besides its own).
const QMap<QString, QStringList>& allowedIncludes()
{
    // Permission is not inherited: layeringFaults() looks at a folder's own list alone, so compute
    // names base although its other folders already may include it. crs and formats stand side by
    // side, neither listing the other. A new folder needs a key of its own, or its files are
    // reported as outside the table and tableHasNoCycle() rejects its name in another list.
    static const QMap<QString, QStringList> table{
        {QStringLiteral("base"), {}},
        {QStringLiteral("geodesy"), {QStringLiteral("base")}},
        {QStringLiteral("crs"), {QStringLiteral("geodesy"), QStringLiteral("base")}},
        {QStringLiteral("formats"), {QStringLiteral("geodesy"), QStringLiteral("base")}},
        {QStringLiteral("stores"), {QStringLiteral("crs"), QStringLiteral("geodesy"), QStringLiteral("base")}},
        {QStringLiteral("compute"),
         {QStringLiteral("stores"), QStringLiteral("formats"), QStringLiteral("crs"), QStringLiteral("geodesy"),
          QStringLiteral("base")}},
    };
    return table;
}

// The folders above core that core must never include.
const QStringList& upperFolders()
{
    // Compared with the first part of an include path, so "widgets/interaction.h" is matched by
    // its folder, whatever follows.
    static const QStringList folders{QStringLiteral("widgets"),   QStringLiteral("config"),
                                     QStringLiteral("mappage"),   QStringLiteral("databases"),
                                     QStringLiteral("tools"),     QStringLiteral("app"),
                                     QStringLiteral("resources"), QStringLiteral("tests")};
    return folders;
}

struct Include {
    // Counted from 1, as editors do, because it goes into the fault text after the file name.
    int line = 0;
    QString path;
};

struct SourceFile {
    QString relative; // "core/crs/catalogue.cpp"
    QList<Include> includes; // the quoted ones
};

// The sources of one top folder ("core", "widgets", ...), paths relative to
// the source tree.
QList<SourceFile> sourcesOf(const QString& folder)
{
    // Matches an include in double quotes and captures the path between them. Includes in angle
    // brackets do not match, so library headers written that way are not checked, and neither is
    // an include behind //.
    static const QRegularExpression quoted(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"));
    QList<SourceFile> files;
    // QM_SOURCE_DIR must be a string literal set by the build: QStringLiteral needs one, and
    // layeringFaults() joins "/" to it at compile time.
    const QDir top(QStringLiteral(QM_SOURCE_DIR));
    QDirIterator it(top.filePath(folder), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // A file that cannot be opened is left out of the list, and a missing folder gives an
        // empty list. The callers' lower bounds on the number of files are what notices a tree
        // that was not found.
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        SourceFile source;
        source.relative = top.relativeFilePath(path);
        int number = 0;
        while (!file.atEnd()) {
            ++number;
            const QString line = QString::fromUtf8(file.readLine());
            const QRegularExpressionMatch m = quoted.match(line);
            if (m.hasMatch())
                source.includes.append({number, m.captured(1)});
        }
        files.append(source);
    }
    // QDirIterator promises no order. Sorting makes the list of faults come out the same on each
    // machine.
    std::sort(files.begin(), files.end(),
              [](const SourceFile& a, const SourceFile& b) { return a.relative < b.relative; });
    return files;
}

// "core/crs/catalogue.cpp" -> "crs"; empty for a file directly in core/.
QString folderOf(const QString& relative)
{
    // Three parts are needed for a folder: "core/numbers.cpp" has two and gives an empty name,
    // which is no key of the table. For a deeper path the folder directly below core counts.
    const QStringList parts = relative.split(QLatin1Char('/'));
    return parts.size() >= 3 ? parts.at(1) : QString();
}

// "core/crs/catalogue.cpp" -> "core/crs/catalogue".
QString unitOf(const QString& relative)
{
    // Cuts at the last dot, so the header and the .cpp give the same unit. A path without a dot
    // comes back whole, since left() returns the full string for a negative length.
    return relative.left(relative.lastIndexOf(QLatin1Char('.')));
}

// The checks of one file; every broken rule is one text in the result.
QStringList layeringFaults(const SourceFile& source, const QMap<QString, QStringList>& table)
{
    QStringList faults;
    const QString folder = folderOf(source.relative);
    if (!table.contains(folder)) {
        faults << QStringLiteral("%1: not in a folder of the table").arg(source.relative);
        return faults;
    }
    // The first part of the path picks the rule, and one include adds at most one fault.
    for (const Include& inc : source.includes) {
        const QString where = QStringLiteral("%1:%2 includes \"%3\"").arg(source.relative).arg(inc.line).arg(inc.path);
        const QStringList parts = inc.path.split(QLatin1Char('/'));
        if (parts.first() == QLatin1String("core")) {
            // "core/numbers.h" has no folder part and leaves the target empty, so it is reported
            // as naming no folder of core. A file's own folder is accepted without being in its
            // list.
            const QString target = parts.size() >= 3 ? parts.at(1) : QString();
            if (!table.contains(target))
                faults << where + QStringLiteral(": no such folder of core");
            else if (target != folder && !table.value(folder).contains(target))
                faults << where + QStringLiteral(": %1 may not include %2").arg(folder, target);
        } else if (upperFolders().contains(parts.first())) {
            faults << where + QStringLiteral(": core includes nothing above it");
        } else if (QFile::exists(QStringLiteral(QM_SOURCE_DIR "/") + source.relative.section(QLatin1Char('/'), 0, -2)
                                 + QLatin1Char('/') + inc.path)) {
            // Reached when the path exists relative to the including file: for
            // core/base/numbers.cpp, "numbers.h" is tried as core/base/numbers.h in the source
            // tree. A path not found that way is taken for a library header and gives no fault.
            faults << where + QStringLiteral(": project headers are included by their path from the top");
        }
    }
    return faults;
}

} // namespace

class TestLayering : public QObject {
    Q_OBJECT

private slots:
    // The table itself runs one way: no folder reaches itself again.
    void tableHasNoCycle()
    {
        // Follows the lists from each folder in turn. If base listed crs, the walk from base would
        // take crs, add geodesy and base, and meet base again. The comparison with the start comes
        // before the look at seen, and seen lets a folder be expanded once, which ends the walk
        // even on a ring that leaves the start out.
        const auto& table = allowedIncludes();
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            QSet<QString> seen;
            QStringList pending = it.value();
            while (!pending.isEmpty()) {
                const QString next = pending.takeLast();
                QVERIFY2(table.contains(next), qPrintable(QStringLiteral("%1 names unknown %2").arg(it.key(), next)));
                QVERIFY2(next != it.key(), qPrintable(QStringLiteral("%1 reaches itself").arg(it.key())));
                if (!seen.contains(next)) {
                    seen.insert(next);
                    pending += table.value(next);
                }
            }
        }
    }

    // The checker itself: each rule catches what it is meant to catch.
    void checkerFindsFaults_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("include");
        QTest::addColumn<bool>("fault");
        QTest::newRow("own folder") << "core/crs/units.cpp" << "core/crs/catalogue.h" << false;
        QTest::newRow("a folder below") << "core/compute/gridscale.h" << "core/stores/pointsstore.h" << false;
        // The table allows the opposite direction, crs including geodesy, so this row shows that a
        // permission does not work both ways.
        QTest::newRow("upward") << "core/geodesy/scalefactors.h" << "core/crs/catalogue.h" << true;
        // compute may include both folders, but that gives them no right to include each other.
        QTest::newRow("sideways") << "core/formats/kmlwriter.h" << "core/stores/pointsstore.h" << true;
        QTest::newRow("flat core path") << "core/base/numbers.cpp" << "core/numbers.h" << true;
        QTest::newRow("unknown folder") << "core/base/numbers.cpp" << "core/misc/numbers.h" << true;
        QTest::newRow("above core") << "core/base/numbers.cpp" << "widgets/interaction.h" << true;
        QTest::newRow("file outside the folders") << "core/numbers.cpp" << "core/base/numbers.h" << true;
        // The one rule that looks at the disk: it needs core/base/numbers.h in the source tree.
        // The other paths are judged by their text and need not exist.
        QTest::newRow("relative project header") << "core/base/numbers.cpp" << "numbers.h" << true;
        QTest::newRow("library header") << "core/geodesy/geodesic.h" << "GeographicLib/Geodesic.hpp" << false;
    }
    void checkerFindsFaults()
    {
        QFETCH(QString, file);
        QFETCH(QString, include);
        QFETCH(bool, fault);
        const SourceFile source{file, {{1, include}}};
        // The row says whether there is a fault, not which one; the text is not compared.
        QCOMPARE(!layeringFaults(source, allowedIncludes()).isEmpty(), fault);
    }

    void everyIncludeFollowsTheTable()
    {
        const QList<SourceFile> files = sourcesOf(QStringLiteral("core"));
        // With a wrong source folder the list would be empty, no fault would be found and the test
        // would pass, hence the lower bound.
        QVERIFY2(files.size() > 40, "the core sources were not found");
        QStringList faults;
        for (const SourceFile& source : files)
            faults += layeringFaults(source, allowedIncludes());
        // The faults of the whole tree are gathered first, so one run shows them together.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // No unit (a header and its .cpp) includes a unit that includes it back.
    void noTwoUnitsIncludeEachOther()
    {
        QList<SourceFile> files;
        for (const QString& folder : {QStringLiteral("core"), QStringLiteral("widgets"), QStringLiteral("config"),
                                      QStringLiteral("mappage"), QStringLiteral("databases"), QStringLiteral("tools"),
                                      QStringLiteral("app")})
            files += sourcesOf(folder);
        QVERIFY2(files.size() > 150, "the sources were not found");
        QMap<QString, QSet<QString>> uses;
        for (const SourceFile& source : files) {
            const QString unit = unitOf(source.relative);
            for (const Include& inc : source.includes) {
                // A name without a folder cannot be matched to a unit, since units are named by
                // their path from the top. A .cpp that includes its own header stays within one
                // unit and is left out. Library paths such as GeographicLib/Geodesic.hpp do enter
                // the set, but none of the scanned files gives them a key, so they form no pair.
                if (inc.path.contains(QLatin1Char('/')) && unitOf(inc.path) != unit)
                    uses[unit].insert(unitOf(inc.path));
            }
        }
        QStringList pairs;
        for (auto it = uses.cbegin(); it != uses.cend(); ++it) {
            for (const QString& other : it.value()) {
                // Asking for key < other reports a pair once instead of from both ends. value()
                // returns an empty set for an unknown unit and adds nothing to the map being
                // walked, which operator[] would do. Direct pairs are what is looked for; a ring
                // of three units is not one.
                if (it.key() < other && uses.value(other).contains(it.key()))
                    pairs << it.key() + QStringLiteral(" <-> ") + other;
            }
        }
        QVERIFY2(pairs.isEmpty(), qPrintable(pairs.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestLayering)
#include "tst_layering.moc"
