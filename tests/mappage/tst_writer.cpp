// The page writer's services: the indenting writer and its cleaning rule,
// colours, named options, embedded images, number and string texts, the
// ordered JSON writer and the built-in marker images.

#include "mappage/color.h"
#include "mappage/errors.h"
#include "mappage/icons.h"
#include "mappage/json.h"
#include "mappage/utility.h"
#include "mappage/writer.h"
#include "pagecheck.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace pinora;
using namespace pinora::detail;

namespace {

// Checks exact output texts: the writer's pages, colours, options, images, numbers, escaped
// strings and JSON. A slot whose name ends in _data fills a table, and the slot of the same name
// without that ending then runs once per row, fetching its values by column name. The helper here
// serves the writer rows: it brings a fresh Writer to the wanted level, hands it to a callback and
// returns what reached the target. Tests build their own targets and folders, so they don't lean
// on one another's results. A warning fails a test unless the test has announced its text
// beforehand.
QString written(int level, const std::function<void(Writer&)>& f)
{
    StringTarget t;
    Writer w(t);
    // A new Writer stands at level 0, so `level` calls reach the wanted depth; level 2 then puts
    // eight spaces before a line.
    for (int i = 0; i < level; ++i)
        w.indent();
    f(w);
    return t.text();
}

} // namespace

// QtTest finds the tests through the meta-object: a function added here runs only if it is
// declared among the private slots.
class TestWriter : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function and each data row, since QtTest forgets the pattern when a
    // test ends. ".*" matches any warning text; messages announced with ignoreMessage() take
    // precedence and pass.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    // ------------------------------------------------------------ writer

    void cleaning_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("cleaned");
        // The margin is 8, so the inner line with 12 spaces keeps 4. The empty first line goes,
        // and so does the last one, which holds nothing but the margin.
        QTest::newRow("dropper removal template")
            << QStringLiteral("\n        dropped_marker.addListener('click', function() {\n            dropped_marker.setMap(null);\n        });\n        ")
            << QStringLiteral("dropped_marker.addListener('click', function() {\n    dropped_marker.setMap(null);\n});");
        // The first line loses its own indentation and has no say in the margin, which is 4 from
        // the other two lines. Had its 2 spaces counted, "second" would keep two.
        QTest::newRow("text on the first line")
            << QStringLiteral("  first\n    second\n        third")
            << QStringLiteral("first\nsecond\n    third");
        // The tab fills up to the next multiple of 8 instead of adding 8, so the lines measure 8,
        // 8 and 10 and the margin is 8. Counted as a flat 8, the tab would put "a" at 10 and leave
        // it two spaces.
        QTest::newRow("tab after two spaces reaches column 8")
            << QStringLiteral("x\n  \ta\n        b\n          c")
            << QStringLiteral("x\na\nb\n  c");
        // CR doesn't split lines here, but it does reset the column, so the tab after it is worth
        // a full 8 spaces. Counted on from "  a", it would give fewer.
        QTest::newRow("tab stops restart after CR")
            << QStringLiteral("x\n  a\r\tb")
            << QStringLiteral("x\na\r        b");
        // The spaces, the CR and the expanded tab form one run of leading white space, so the
        // margin reaches across the CR up to "b".
        QTest::newRow("CR is white space for the margin")
            << QStringLiteral("x\n    \r\tb")
            << QStringLiteral("x\nb");
        QTest::newRow("empty lines only") << QStringLiteral("\n\n\n") << QString();
        // Without a line of text there is no margin, so white lines stay.
        QTest::newRow("white lines without margin stay") << QStringLiteral("\n   \n\t\n") << QStringLiteral("   \n        ");
        QTest::newRow("inner blank line kept") << QStringLiteral("\n    a\n\n    b\n") << QStringLiteral("a\n\nb");
        // The margin is 4 from "a" and "b"; the white line has 6 spaces and keeps the 2 beyond it.
        QTest::newRow("white line longer than margin keeps excess")
            << QStringLiteral("\n    a\n      \n    b") << QStringLiteral("a\n  \nb");
        // The line of 2 spaces doesn't pull the margin down from 8; being shorter than the margin,
        // it ends up empty.
        QTest::newRow("margin from lines with text only")
            << QStringLiteral("\n        a\n  \n        b") << QStringLiteral("a\n\nb");
        // The no-break space goes with the first line's indentation. The ideographic space and the
        // plain one count as 2 columns, which equals the indentation of "c", so the margin is 2.
        QTest::newRow("unicode space counts as white space")
            << QStringLiteral("\u00a0a\n\u3000 b\n  c") << QStringLiteral("a\nb\nc");
        QTest::newRow("empty") << QString() << QString();
    }
    void cleaning()
    {
        QFETCH(QString, input);
        QFETCH(QString, cleaned);
        QCOMPARE(cleanTemplate(input), cleaned);
    }

    void splitting_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("parts");
        // CR LF counts as one break, otherwise an empty part would stand between "c" and "d". The
        // literal is cut before "e" and "f" because a C++ hex escape swallows every hex digit that
        // follows it.
        QTest::newRow("all boundaries") << QStringLiteral("a\nb\rc\r\nd\x0b" "e\x0c" "f\x1cg\x1dh\x1ei\u0085j\u2028k\u2029l")
            << QStringList{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"};
        // A break ends a line and doesn't open another, so there is no empty part after "a".
        QTest::newRow("break at end starts no line") << QStringLiteral("a\n") << QStringList{"a"};
        QTest::newRow("inner empty") << QStringLiteral("a\n\nb") << QStringList{"a", "", "b"};
        // 0x1f directly follows the last control character that does break, 0x1e, which makes this
        // the upper edge of that range.
        QTest::newRow("unit separator is no break") << QStringLiteral("a\x1f" "b") << QStringList{QStringLiteral("a\x1f" "b")};
        QTest::newRow("empty") << QString() << QStringList{};
    }
    void splitting()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, parts);
        QCOMPARE(splitLines(text), parts);
    }

    void writes_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("expected");
        // Picks the case of the switch in writes(); the numbers here and there must stay in step.
        QTest::addColumn<int>("which");
        // No indentation is written when there is no text, so the line carries no trailing spaces.
        QTest::newRow("empty write at level 2 is a bare line feed") << 2 << QStringLiteral("\n") << 0;
        // The blank line inside a text does get its eight spaces, unlike the empty write above.
        QTest::newRow("inner empty line gets the indentation") << 2 << QStringLiteral("        a\n        \n        b\n") << 1;
        // The first write passes false and leaves the line open; the second adds to it without
        // indentation and closes it.
        QTest::newRow("open line continues without indentation") << 1 << QStringLiteral("    var x = new y\n") << 2;
        // Cleaning leaves nothing of this template, so what remains is the closing line feed. The
        // next row turns that off with false and expects no output at all.
        QTest::newRow("blank template writes only the line feed") << 3 << QStringLiteral("\n") << 3;
        QTest::newRow("blank template left open writes nothing") << 3 << QString() << 4;
        // Even an empty text with false counts as a begun line, which is why "abc" comes out
        // without the indentation of level 1.
        QTest::newRow("empty open write marks the line open") << 1 << QStringLiteral("abc\n") << 5;
        QTest::newRow("multi-line template at level 3") << 3
            << QStringLiteral("            dropped_marker.addListener('click', function() {\n"
                              "                dropped_marker.setMap(null);\n"
                              "            });\n") << 6;
    }
    void writes()
    {
        QFETCH(int, level);
        QFETCH(QString, expected);
        QFETCH(int, which);
        // write() hands back the writer, which lets cases 2 and 5 chain a second write onto the
        // open line.
        const QString text = written(level, [which](Writer& w) {
            switch (which) {
            case 0: w.write(); break;
            case 1: w.write(u"\n    a\n\n    b\n"); break;
            case 2: w.write(u"var x = ", false).write(u"new y"); break;
            case 3: w.write(u"\n\n\n"); break;
            case 4: w.write(u"\n\n\n", false); break;
            case 5: w.write(u"", false).write(u"abc"); break;
            case 6:
                w.write(u"\n        dropped_marker.addListener('click', function() {\n"
                        u"            dropped_marker.setMap(null);\n        });\n        ");
                break;
            }
        });
        QCOMPARE(text, expected);
    }

    void dedentBelowZeroWarnsOnce()
    {
        StringTarget t;
        Writer w(t);
        // Covers exactly one warning: the test fails if it doesn't come, and a second one would
        // fail it through init().
        QTest::ignoreMessage(QtWarningMsg, "Can't dedent further!");
        // The refused step leaves no debt behind: the next indent() leads to level 1, not back to
        // 0.
        QCOMPARE(w.dedent().level(), 0);
        QCOMPARE(w.indent().level(), 1);
        w.write(u"x");
        QCOMPARE(t.text(), QStringLiteral("    x\n"));
    }

    void errorInScopeEmptiesTarget()
    {
        StringTarget t;
        Writer w(t);
        bool caught = false;
        try {
            w.scope([](Writer& w) {
                // Puts text into the target before the error; without it the target would be empty
                // anyway and the last check would prove nothing.
                w.write(u"partial page");
                throw InvalidSymbolError(QStringLiteral("Symbol q is not implemented"));
            });
        } catch (const InvalidSymbolError& e) {
            caught = e.message() == QStringLiteral("Symbol q is not implemented");
        }
        // The error must also get out of scope(); were it swallowed there, `caught` would stay
        // false.
        QVERIFY(caught);
        QCOMPARE(t.text(), QString());
    }

    // ------------------------------------------------------------ colours

    void colours_data()
    {
        // A QVariant column, because options may hold numbers, booleans or nothing where a colour
        // is expected.
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QString>("hex");
        // Empty means that no warning may come; init() turns an unexpected one into a failure.
        QTest::addColumn<QString>("warning");
        QTest::newRow("lower-case hex") << QVariant(QStringLiteral("#ffff7f")) << QStringLiteral("#FFFF7F") << QString();
        QTest::newRow("hex unchanged") << QVariant(QStringLiteral("#FF0000")) << QStringLiteral("#FF0000") << QString();
        QTest::newRow("r") << QVariant(QStringLiteral("r")) << QStringLiteral("#FF0000") << QString();
        QTest::newRow("g is green, not lime") << QVariant(QStringLiteral("g")) << QStringLiteral("#008000") << QString();
        QTest::newRow("w") << QVariant(QStringLiteral("w")) << QStringLiteral("#FFFFFF") << QString();
        QTest::newRow("k") << QVariant(QStringLiteral("k")) << QStringLiteral("#000000") << QString();
        QTest::newRow("lime") << QVariant(QStringLiteral("lime")) << QStringLiteral("#00FF00") << QString();
        QTest::newRow("grey") << QVariant(QStringLiteral("grey")) << QStringLiteral("#808080") << QString();
        QTest::newRow("gray") << QVariant(QStringLiteral("gray")) << QStringLiteral("#808080") << QString();
        QTest::newRow("rebeccapurple") << QVariant(QStringLiteral("rebeccapurple")) << QStringLiteral("#663399") << QString();
        // Names and letter codes are case-sensitive, while hex digits are accepted in either case.
        // Whatever isn't recognised gives black and a warning.
        QTest::newRow("capitalised name") << QVariant(QStringLiteral("Red")) << QStringLiteral("#000000") << QStringLiteral("Color 'Red' isn't supported.");
        QTest::newRow("capital letter code") << QVariant(QStringLiteral("R")) << QStringLiteral("#000000") << QStringLiteral("Color 'R' isn't supported.");
        QTest::newRow("empty") << QVariant(QString()) << QStringLiteral("#000000") << QStringLiteral("Color '' isn't supported.");
        QTest::newRow("three digits") << QVariant(QStringLiteral("#F00")) << QStringLiteral("#000000") << QStringLiteral("Color '#F00' isn't supported.");
        QTest::newRow("eight digits") << QVariant(QStringLiteral("#FF0000FF")) << QStringLiteral("#000000") << QStringLiteral("Color '#FF0000FF' isn't supported.");
        QTest::newRow("trailing space") << QVariant(QStringLiteral("#FF0000 ")) << QStringLiteral("#000000") << QStringLiteral("Color '#FF0000 ' isn't supported.");
        QTest::newRow("no hash") << QVariant(QStringLiteral("FF0000")) << QStringLiteral("#000000") << QStringLiteral("Color 'FF0000' isn't supported.");
        QTest::newRow("number") << QVariant(5) << QStringLiteral("#000000") << QStringLiteral("Color '5' isn't supported.");
        // The warning text follows the value's type: the integer 5 shows as 5, the double as 5.0.
        QTest::newRow("floating number keeps its point") << QVariant(5.0) << QStringLiteral("#000000") << QStringLiteral("Color '5.0' isn't supported.");
        QTest::newRow("boolean") << QVariant(true) << QStringLiteral("#000000") << QStringLiteral("Color 'True' isn't supported.");
        QTest::newRow("nothing") << QVariant() << QStringLiteral("#000000") << QStringLiteral("Color 'None' isn't supported.");
    }
    void colours()
    {
        QFETCH(QVariant, input);
        QFETCH(QString, hex);
        QFETCH(QString, warning);
        // Must stand before the call below, since a message can only be announced ahead of its
        // arrival.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        QCOMPARE(getHexColor(input), hex);
    }

    // The names and values against Qt's own table of SVG colour names, the
    // CSS 4 list without rebeccapurple.
    void colourTableMatchesCss()
    {
        const auto& table = HTML_COLOR_CODES();
        QCOMPARE(table.size(), 148);
        QStringList qtNames = QColor::colorNames();
        // Qt lists "transparent" among its names, but it has no #RRGGBB value.
        qtNames.removeAll(QStringLiteral("transparent"));
        qtNames.append(QStringLiteral("rebeccapurple"));
        // With both sides at 148 names, finding each of Qt's names in the table also shows that
        // the table holds no extra ones.
        QCOMPARE(qtNames.size(), 148);
        for (const QString& name : qtNames) {
            if (name == QLatin1String("rebeccapurple")) {
                QCOMPARE(table.value(name), QStringLiteral("#663399"));
                continue;
            }
            QVERIFY2(table.contains(name), qPrintable(name));
            // QColor::name() gives lower-case digits, the table upper-case ones.
            QCOMPARE(table.value(name), QColor::fromString(name).name().toUpper());
        }
        // The letter codes map to colour names, not to hex values, so each target has to be a key
        // of the table.
        for (auto it = MATPLOTLIB_COLOR_MAP().cbegin(); it != MATPLOTLIB_COLOR_MAP().cend(); ++it)
            QVERIFY(table.contains(it.value()));
    }

    // ------------------------------------------------------------ options and images

    void aliases()
    {
        const QStringList keys{QStringLiteral("color"), QStringLiteral("c"), QStringLiteral("edge_color"), QStringLiteral("ec")};
        QVariantMap o{{QStringLiteral("c"), QStringLiteral("r")}, {QStringLiteral("color"), QStringLiteral("#00FF00")}};
        // Both "c" and "color" are set; the order of `keys` decides, not that of the map, so
        // "color" wins.
        QCOMPARE(getValue(o, keys, QStringLiteral("#000000")), QVariant(QStringLiteral("#00FF00")));
        // An invalid QVariant counts as not given, and the search goes on to "c".
        o[QStringLiteral("color")] = QVariant();
        QCOMPARE(getValue(o, keys), QVariant(QStringLiteral("r")));
        // Empty text, 0 and false are given values and must not fall back to the default; testing
        // for truth instead of validity would break these three lines.
        QCOMPARE(getValue({{QStringLiteral("ec"), QString()}}, keys, QStringLiteral("#000000")), QVariant(QString()));
        QCOMPARE(getValue({{QStringLiteral("ew"), 0}}, {QStringLiteral("edge_width"), QStringLiteral("ew")}, 1), QVariant(0));
        QCOMPARE(getValue({{QStringLiteral("marker"), false}}, {QStringLiteral("marker")}, true), QVariant(false));
        QCOMPARE(getValue({{QStringLiteral("other"), 1}}, keys, QStringLiteral("#000000")), QVariant(QStringLiteral("#000000")));
        // An empty key tells the caller that the value is the default and not one found in the
        // options.
        const auto [key, value] = getValueWithKey({}, keys, QStringLiteral("#000000"));
        QVERIFY(key.isEmpty());
        QCOMPARE(value, QVariant(QStringLiteral("#000000")));
        QCOMPARE(getValueWithKey({{QStringLiteral("ec"), 1}}, keys).first, QStringLiteral("ec"));
        QCOMPARE(getValue(o, {}, 7), QVariant(7));
        QCOMPARE(safeIter(QVariantList{1, 2}), (QVariantList{1, 2}));
        QCOMPARE(safeIter(3), (QVariantList{3}));
    }

    void embeddedImages()
    {
        QTemporaryDir dir;
        const QString empty = dir.filePath(QStringLiteral("empty.png"));
        QFile f(empty);
        // Opening for writing creates the file with 0 bytes; it is readable, so the result below
        // is the bare prefix and no error.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QCOMPARE(getEmbeddableImage(empty), QStringLiteral("data:image/png;base64,"));
        QCOMPARE(getEmbeddableImage(pagecheck::iconFolder() + QStringLiteral("/FF0000.png")), pagecheck::RED_URL);
        const QString missing = dir.filePath(QStringLiteral("missing.png"));
        try {
            // Returning normally is a failure here; the error has to name the path that could not
            // be read.
            getEmbeddableImage(missing);
            QFAIL("no error");
        } catch (const qm::Error& e) {
            QVERIFY(e.message().contains(missing));
        }
    }

    void builtinIcons()
    {
        QVERIFY(hasBuiltinIcon(QStringLiteral("FF0000")));
        QVERIFY(hasBuiltinIcon(QStringLiteral("clear")));
        // Icon names are matched with their case, so the lower-case form of a known name is
        // unknown.
        QVERIFY(!hasBuiltinIcon(QStringLiteral("ff0000")));
        QVERIFY(!hasBuiltinIcon(QStringLiteral("../etc")));
        // Decodes the PNG rather than comparing bytes, so the checks rest on the picture and not
        // on how it was compressed.
        QImage pin = QImage::fromData(builtinIconPng(QStringLiteral("3366CC")), "PNG");
        QCOMPARE(pin.size(), QSize(ICON_WIDTH, ICON_HEIGHT));
        QCOMPARE(pin.pixelColor(10, 11), QColor(0x33, 0x66, 0xCC));   // the head, where labels sit
        QCOMPARE(pin.pixelColor(0, ICON_HEIGHT - 1).alpha(), 0);       // outside the pin
        QVERIFY(pin.pixelColor(10, 30).alpha() > 0);                    // the tip
        const QImage clear = QImage::fromData(builtinIconPng(QStringLiteral("clear")), "PNG");
        QCOMPARE(clear.size(), QSize(ICON_WIDTH, ICON_HEIGHT));
        for (int y = 0; y < clear.height(); ++y)
            for (int x = 0; x < clear.width(); ++x)
                QCOMPARE(clear.pixelColor(x, y).alpha(), 0);
        const QString url = builtinIconDataUrl(QStringLiteral("3366CC"));
        const QString prefix = QStringLiteral("data:image/png;base64,");
        QVERIFY(url.startsWith(prefix));
        // Undoes the data URL by cutting the prefix and decoding the base64 text, which shows that
        // the page gets the same pin.
        const QImage fromPage = QImage::fromData(QByteArray::fromBase64(url.mid(prefix.size()).toLatin1()), "PNG");
        QCOMPARE(fromPage.size(), QSize(ICON_WIDTH, ICON_HEIGHT));
        QCOMPARE(fromPage.pixelColor(10, 11), QColor(0x33, 0x66, 0xCC));
    }

    // ------------------------------------------------------------ numbers

    void reprTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 1.0 << QStringLiteral("1.0");
        QTest::newRow("0.3") << 0.3 << QStringLiteral("0.3");
        QTest::newRow("coordinate") << 37.776956 << QStringLiteral("37.776956");
        QTest::newRow("negative") << -122.448481 << QStringLiteral("-122.448481");
        // Exponent form starts below 0.0001 and pads the exponent to two digits; the next row
        // holds the lower edge of the fixed form.
        QTest::newRow("1e-05") << 0.00001 << QStringLiteral("1e-05");
        QTest::newRow("0.0001 stays fixed") << 0.0001 << QStringLiteral("0.0001");
        QTest::newRow("1.5e-07") << 1.5e-7 << QStringLiteral("1.5e-07");
        // Fixed form still holds at 1e15 and keeps its ".0"; 1e16 in the next row is already
        // written with an exponent.
        QTest::newRow("1e15 stays fixed") << 1e15 << QStringLiteral("1000000000000000.0");
        QTest::newRow("1e16") << 1e16 << QStringLiteral("1e+16");
        // 17 significant digits are the most a double needs, so the tail 678 is rounded to 68 in
        // the mantissa.
        QTest::newRow("long mantissa") << 123456789012345678.0 << QStringLiteral("1.2345678901234568e+17");
        QTest::newRow("three-digit exponent") << 1e-300 << QStringLiteral("1e-300");
        QTest::newRow("zero") << 0.0 << QStringLiteral("0.0");
        QTest::newRow("negative zero") << -0.0 << QStringLiteral("-0.0");
        // The sum is not the double nearest to 0.3, so the shortest text that reads back to the
        // same value needs all these digits.
        QTest::newRow("shortest round trip") << 0.1 + 0.2 << QStringLiteral("0.30000000000000004");
    }
    void reprTexts()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        // German writes a decimal comma; a conversion that followed the locale would give "0,3",
        // which a script reads as two values. The object must live until the comparison is done.
        qmtest::ScopedLocale locale("de_DE.UTF-8");
        QCOMPARE(reprText(value), text);
    }

    void integerTexts()
    {
        // Cuts toward zero instead of rounding: 2.7 gives 2, -1.5 gives -1, and -0.5 gives 0
        // without a sign.
        QCOMPARE(intText(2.7), QStringLiteral("2"));
        QCOMPARE(intText(-1.5), QStringLiteral("-1"));
        QCOMPARE(intText(-0.5), QStringLiteral("0"));
        QCOMPARE(intText(1e15), QStringLiteral("1000000000000000"));
        QVERIFY_THROWS_EXCEPTION(InvalidArgumentError, intText(qQNaN()));
        QVERIFY_THROWS_EXCEPTION(InvalidArgumentError, intText(-qInf()));
        // Finite, but beyond the 64-bit signed range, which ends near 9.22e18.
        QVERIFY_THROWS_EXCEPTION(InvalidArgumentError, intText(1e19));
        QVERIFY_THROWS_EXCEPTION(InvalidArgumentError, fixedText(qInf()));
        QCOMPARE(numberText(200), QStringLiteral("200"));
        // The type inside the QVariant decides the form: an integer 200 has no point, a double
        // 200.0 keeps it.
        QCOMPARE(numberText(200.0), QStringLiteral("200.0"));
        QCOMPARE(numberText(QVariant::fromValue<qint64>(-7)), QStringLiteral("-7"));
        // Text is refused instead of being copied into the script as a number. Booleans and empty
        // variants are refused too, though QVariant could convert true to 1.
        QVERIFY_THROWS_EXCEPTION(InvalidArgumentError, numberText(QStringLiteral("1); alert(1")));
        QVERIFY_THROWS_EXCEPTION(InvalidArgumentError, numberText(true));
        QVERIFY_THROWS_EXCEPTION(InvalidArgumentError, numberText(QVariant()));
    }

    // ------------------------------------------------------------ strings

    void jsStrings_data()
    {
        QTest::addColumn<QString>("text");
        // Only the quote character that encloses the literal needs a backslash; the other kind
        // passes unchanged.
        QTest::addColumn<QChar>("quote");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("plain unchanged") << QStringLiteral("P1 Point à 48°") << QChar(u'"') << QStringLiteral("P1 Point à 48°");
        QTest::newRow("double quote") << QStringLiteral("a\"b") << QChar(u'"') << QStringLiteral("a\\\"b");
        QTest::newRow("single quote kept in double") << QStringLiteral("it's") << QChar(u'"') << QStringLiteral("it's");
        QTest::newRow("single quote in single") << QStringLiteral("it's") << QChar(u'\'') << QStringLiteral("it\\'s");
        QTest::newRow("backslash") << QStringLiteral("a\\b") << QChar(u'"') << QStringLiteral("a\\\\b");
        QTest::newRow("LF and CR") << QStringLiteral("a\nb\rc") << QChar(u'"') << QStringLiteral("a\\nb\\rc");
        // splitLines() breaks at all of these, so left raw they would cut a string literal in two
        // when the page is written line by line.
        QTest::newRow("other breaks") << QStringLiteral("\u2028\u2029\x0b\x0c\x1c\u0085") << QChar(u'"')
            << QStringLiteral("\\u2028\\u2029\\u000b\\u000c\\u001c\\u0085");
        // An HTML parser ends the script element at this text even inside a string; "\/" means the
        // same as "/" to JavaScript.
        QTest::newRow("script end") << QStringLiteral("</script>") << QChar(u'"') << QStringLiteral("<\\/script>");
        // After "<!--", a following "<script>" changes how an HTML parser looks for the end of the
        // script. Writing the first "<" as an escape keeps the opener out of the page source.
        QTest::newRow("comment opener") << QStringLiteral("<!--<script>") << QChar(u'"') << QStringLiteral("\\u003c!--<script>");
        QTest::newRow("tab") << QStringLiteral("\tP\t1") << QChar(u'"') << QStringLiteral("\\tP\\t1");
        // The length 5 is given because the text holds a NUL, at which a length worked out from
        // the data would stop.
        QTest::newRow("NUL and controls") << QString::fromUtf16(u"a\u0000b\u0001\u001f", 5) << QChar(u'\'')
            << QStringLiteral("a\\u0000b\\u0001\\u001f");
        QTest::newRow("lone slash and less-than") << QStringLiteral("a/b < c") << QChar(u'"') << QStringLiteral("a/b < c");
    }
    void jsStrings()
    {
        QFETCH(QString, text);
        QFETCH(QChar, quote);
        QFETCH(QString, escaped);
        QCOMPARE(jsString(text, quote), escaped);
        const QString literal = quote + escaped + quote;
        QJSEngine engine;
        // Runs the literal in a real JavaScript engine: the escapes must not only look right but
        // also read back to the original text.
        const QJSValue value = engine.evaluate(literal);
        QVERIFY2(!value.isError(), qPrintable(value.toString()));
        QCOMPARE(value.toString(), text);
    }

    void syntaxCheckCatchesBrokenScripts()
    {
        // The C++ "\n" puts a real line feed inside the JavaScript string, which is an error;
        // "\\n" in the next line is an escape and valid. This proves that the checker can fail
        // before other results are built on it.
        QVERIFY(pagecheck::syntaxError(QStringLiteral("function initialize() { var t = \"a\nb\"; }")).size() > 0);
        QVERIFY(pagecheck::syntaxError(QStringLiteral("function initialize() { var t = \"a\\nb\"; }")).isEmpty());
    }

    // ------------------------------------------------------------ JSON

    void json()
    {
        // "z" comes before "a" to show that objects keep the order of insertion; a sorted map
        // would swap them. The integer 1 and the double 1.0 must also stay distinct in the output.
        const JsonValue v = JsonArray{JsonObject{
            {QStringLiteral("z"), 1}, {QStringLiteral("a"), JsonArray{1.0, "é</x\x7f", nullptr, true, false}},
            {QStringLiteral("empty"), JsonArray{}}, {QStringLiteral("obj"), JsonObject{}}}};
        QCOMPARE(v.dump(),
                 QStringLiteral("[{\"z\": 1, \"a\": [1.0, \"\\u00e9<\\/x\\u007f\", null, true, false], \"empty\": [], \"obj\": {}}]"));
        // Empty arrays and objects stay on one line even in the indented form.
        QCOMPARE(v.dumpIndented(4), QStringLiteral(
            "[\n"
            "    {\n"
            "        \"z\": 1,\n"
            "        \"a\": [\n"
            "            1.0,\n"
            "            \"\\u00e9<\\/x\\u007f\",\n"
            "            null,\n"
            "            true,\n"
            "            false\n"
            "        ],\n"
            "        \"empty\": [],\n"
            "        \"obj\": {}\n"
            "    }\n"
            "]"));
        QCOMPARE(JsonValue(QStringLiteral("tab\tq\"b\\s\n")).dump(), QStringLiteral("\"tab\\tq\\\"b\\\\s\\n\""));
        QCOMPARE(JsonValue(QStringLiteral("\U0001F600")).dump(), QStringLiteral("\"\\ud83d\\ude00\""));
        QCOMPARE(JsonValue(QStringLiteral("<!--<script>")).dump(), QStringLiteral("\"\\u003c!--<script>\""));
        // JSON has no form for NaN, so writing one is an error rather than a text that no parser
        // accepts.
        QVERIFY_THROWS_EXCEPTION(InvalidArgumentError, JsonValue(qQNaN()).dump());
    }
};

// Supplies main(). The moc output is included after it because the Q_OBJECT class is defined in
// this source file and not in a header.
QTEST_MAIN(TestWriter)
#include "tst_writer.moc"
