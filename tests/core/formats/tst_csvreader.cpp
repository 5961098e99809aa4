#include "core/base/inputfile.h"
#include "core/formats/csvreader.h"
#include "testsupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include <cstdio>
#include <random>
#include <unistd.h>

using Rows = QList<QStringList>;
Q_DECLARE_METATYPE(qm::CsvDialect)

namespace {

QString fixture(const QString& name)
{
    return qmtest::testDataDir() + QStringLiteral("/csv/") + name;
}

// Collects what is written to standard output while it lives.
class StdoutCapture {
public:
    StdoutCapture()
    {
        std::fflush(stdout);
        m_file.open();
        m_saved = dup(STDOUT_FILENO);
        dup2(m_file.handle(), STDOUT_FILENO);
    }
    ~StdoutCapture() { restore(); }
    QByteArray text()
    {
        restore();
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stdout);
        dup2(m_saved, STDOUT_FILENO);
        close(m_saved);
        m_saved = -1;
    }
    QTemporaryFile m_file;
    int m_saved = -1;
};

const QByteArray NO_HEADERS_LINE = "The CSV file doesn't appear to contain headers\n";

} // namespace

class TestCsvReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void files_data();
    void files();
    void failures_data();
    void nulBeyondTheFirstPiece_data();
    void nulBeyondTheFirstPiece();
    void failures();
    void unreadableFile_data();
    void unreadableFile();
    void noHeaderLine();
    void numbers_data();
    void numbers();
    void dialect_data();
    void dialect();
    void oddRowsAreNamed_data();
    void oddRowsAreNamed();
    void rows_data();
    void rows();
    void headerVote_data();
    void headerVote();
    void decoding_data();
    void decoding();
    void sampleCountsCharacters();
    void roundTrip_data();
    void roundTrip();
    void piecesReadAsTheWhole_data();
    void piecesReadAsTheWhole();
    void memoryAgainstFileSize_data();
    void memoryAgainstFileSize();
    void judgedBeforeItIsRead_data();
    void judgedBeforeItIsRead();
    void largeFileUnderLimit_data();
    void largeFileUnderLimit();
    void largeFileInMemoryGroup_data();
    void largeFileInMemoryGroup();
};

void TestCsvReader::files_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("header");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<Rows>("data");
    const QStringList nne{"Name", "North", "East"};
    const Rows three{{"P1", "1520000.123", "670000.456"}, {"P2", "1520100.5", "670050.25"}};

    QTest::newRow("header, comma") << "header_comma.csv" << true << nne
                                   << Rows{three.at(0), three.at(1), {"P3", "1520050.75", "670120"}};
    QTest::newRow("no header") << "no_header_comma.csv" << false << QStringList{"Col1", "Col2", "Col3"}
                               << Rows{{"100.5", "13.7", "5"}, {"100.51", "13.71", "6"}, {"100.52", "13.72", "7"}};
    QTest::newRow("semicolon, CR LF") << "semicolon.csv" << true << nne << three;
    QTest::newRow("tab") << "tab.tsv" << true << QStringList{"Name", "Latitude", "Longitude"}
                         << Rows{{"BM1", "13.75", "100.5"}, {"BM2", "13.76", "100.51"}, {"BM3", "13.77", "100.52"}};
    QTest::newRow("quoted cells") << "quoted.csv" << true << nne
                                  << Rows{{"Pt 1, corner", "1520000.123", "670000.456"},
                                          {"Pin \"A\"", "1520100.5", "670050.25"},
                                          {"P3", "1520050.75", "670120"}};
    // The byte-order mark is not part of the first name or cell.
    QTest::newRow("byte-order mark") << "bom.csv" << true << nne << three;
    QTest::newRow("byte-order mark, no header") << "bom_no_header.csv" << false << QStringList{"Col1", "Col2"}
                                                << Rows{{"1520000.123", "670000.456"}, {"1520100.5", "670050.25"}};
    // Blank lines (LF, CR LF and CR) are left out, a row of empty cells is
    // data, and the last row needs no line end.
    QTest::newRow("blank lines") << "blank_lines.csv" << false << QStringList{"Col1", "Col2", "Col3"}
                                 << Rows{{"100.1", "13.1", "1"}, {"100.2", "13.2", "2"}, {"", "", ""},
                                         {"100.3", "13.3", "3"}};
    // Blank lines before the first row: the columns are still named.
    QTest::newRow("leading blank lines") << "leading_blank_lines.csv" << false << QStringList{"Col1", "Col2", "Col3"}
                                         << Rows{{"100.1", "13.1", "1"}, {"100.2", "13.2", "2"}};
    // Latin-1 degree signs keep their place, beside UTF-8 ones.
    QTest::newRow("latin-1") << "latin1.csv" << true << QStringList{"Name", "Lat", "Long"}
                             << Rows{{"P1", u"13°45'30.5\"N"_qs, u"100°30'15.25\"E"_qs},
                                     {"P2", u"13°46'00.0\"N"_qs, u"100°31'00.0\"E"_qs}};
    // An empty header cell is named after its column, so the names stay
    // above their columns.
    // Spreadsheets export a description such as 5" pipe with the quote
    // doubled; the blank after the pair is no delimiter.
    QTest::newRow("doubled quote and blank") << "doubled_quote_blank.csv" << true
                                             << QStringList{"Description", "North", "East"}
                                             << Rows{{"5\" pipe", "1.5", "2.5"}, {"3/4\" rod", "3.5", "4.5"}};
    QTest::newRow("trailing delimiter") << "header_trailing_delimiter.csv" << true
                                        << QStringList{"Name", "North", "East", "Col4"}
                                        << Rows{{"P1", "1520000.123", "670000.456", ""},
                                                {"P2", "1520100.5", "670050.25", ""}};
}

void TestCsvReader::files()
{
    QFETCH(QString, file);
    const qm::CsvContent content = qm::parseCSV(fixture(file));
    QTEST(content.header, "header");
    QTEST(content.headers, "headers");
    QTEST(content.data.toLists(), "data");
}

void TestCsvReader::failures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty file") << "empty.csv" << "Could not determine delimiter";
    // With no row to compare with, every column votes for a header.
    QTest::newRow("one row") << "single_row.csv" << "No records found";
    QTest::newRow("header and blank lines") << "header_only_blank_lines.csv" << "No records found";
}

void TestCsvReader::failures()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    try {
        qm::parseCSV(fixture(file));
        QFAIL("no error");
    } catch (const qm::CsvError& e) {
        QCOMPARE(e.message(), message);
    }
}

void TestCsvReader::nulBeyondTheFirstPiece_data()
{
    QTest::addColumn<qint64>("at");
    const qint64 piece = qm::INPUT_PIECE_BYTES;
    QTest::newRow("first byte of the second piece") << piece;
    QTest::newRow("inside a cell of the second piece") << piece + 1000;
    QTest::newRow("last byte of the file") << qint64(-1);
}

void TestCsvReader::nulBeyondTheFirstPiece()
{
    // Only the first piece was looked at for NUL bytes: one further on was
    // read into a cell, which the area tool then called "Non-numeric data"
    // without its row and the file transformation wrote into the workbook
    // as U+FFFD. Now it is refused wherever it is, as in the first piece.
    QFETCH(qint64, at);
    QByteArray bytes = "Name,Northing,Easting\n"
                       + QByteArray("P1,1520582.494,662176.290\n").repeated(3 * qm::INPUT_PIECE_BYTES / 26);
    bytes[at < 0 ? bytes.size() - 2 : at] = '\0';
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("nul.csv"));
    QVERIFY(qmtest::writeFile(path, bytes));
    try {
        qm::parseCSV(path);
        QFAIL("no error");
    } catch (const qm::CsvError& e) {
        QCOMPARE(e.message(), QStringLiteral("%1 is not a CSV text file: it holds NUL bytes.").arg(path));
    }
}

void TestCsvReader::unreadableFile_data()
{
    // Before, a pipe held the reader until something wrote into it, and a
    // link to /dev/zero was read until memory ran out.
    qmtest::addUnreadableFileRows();
}

void TestCsvReader::unreadableFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("points.csv"));
    QVERIFY(qmtest::makeNotRegularFile(path, kind));
    qmtest::HangGuard guard(QStringLiteral("parseCSV on a ") + QTest::currentDataTag());
    try {
        qm::parseCSV(path);
        QFAIL("no error");
    } catch (const qm::CsvError& e) {
        QCOMPARE(e.message(), message.arg(path));
    }
}

void TestCsvReader::noHeaderLine()
{
    {
        StdoutCapture out;
        qm::parseCSV(fixture(QStringLiteral("no_header_comma.csv")));
        QCOMPARE(out.text(), NO_HEADERS_LINE);
    }
    {
        StdoutCapture out;
        qm::parseCSV(fixture(QStringLiteral("header_comma.csv")));
        QCOMPARE(out.text(), QByteArray());
    }
    {
        // The delimiter fails before the header verdict is written.
        StdoutCapture out;
        QVERIFY_THROWS_EXCEPTION(qm::CsvError, qm::parseCSV(fixture(QStringLiteral("empty.csv"))));
        QCOMPARE(out.text(), QByteArray());
    }
}

void TestCsvReader::numbers_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("number");
    QTest::newRow("integer") << "1" << true;
    QTest::newRow("spaces around") << " 2.5 \t" << true;
    QTest::newRow("leading point") << ".5" << true;
    QTest::newRow("trailing point") << "5." << true;
    QTest::newRow("exponent") << "-1.5E+05" << true;
    QTest::newRow("underscores") << "1_000" << true;
    QTest::newRow("infinity") << "-Infinity" << true;
    QTest::newRow("inf") << "inf" << true;
    QTest::newRow("nan") << "NaN" << true;
    QTest::newRow("complex") << "1+2j" << true;
    QTest::newRow("complex in parentheses") << " (1-2.5e3J) " << true;
    QTest::newRow("imaginary") << "-3j" << true;
    QTest::newRow("bare j") << "j" << true;
    QTest::newRow("real minus j") << "1-j" << true;
    QTest::newRow("thai digits") << u"๑๒.๕"_qs << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank") << "  " << false;
    QTest::newRow("point only") << "." << false;
    QTest::newRow("exponent without digits") << "1e" << false;
    QTest::newRow("decimal comma") << "1,5" << false;
    QTest::newRow("double underscore") << "1__0" << false;
    QTest::newRow("hexadecimal") << "0x10" << false;
    QTest::newRow("spaces inside") << "1 + 2j" << false;
    QTest::newRow("name") << "North" << false;
    QTest::newRow("dms") << u"13°45'30\""_qs << false;
}

void TestCsvReader::numbers()
{
    QFETCH(QString, cell);
    QTEST(qm::detail::readsAsNumber(cell), "number");
}

void TestCsvReader::dialect_data()
{
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QChar>("delimiter");
    QTest::addColumn<QChar>("quote");
    QTest::addColumn<bool>("doubleQuote");
    QTest::addColumn<bool>("skipInitialSpace");
    QTest::newRow("comma") << "a,b,c\n1,2,3\n" << QChar(',') << QChar('"') << false << false;
    QTest::newRow("semicolon") << "a;b;c\n1;2;3\n" << QChar(';') << QChar('"') << false << false;
    QTest::newRow("tab") << "a\tb\n1\t2\n" << QChar('\t') << QChar('"') << false << false;
    QTest::newRow("space") << "x y\n1 2\n" << QChar(' ') << QChar('"') << false << false;
    QTest::newRow("colon") << "x:y\n1:2\n" << QChar(':') << QChar('"') << false << false;
    // Comma and space are both regular: the comma comes first, and the
    // spaces after it are skipped.
    QTest::newRow("comma and space") << "a, b, c\n1, 2, 3\n" << QChar(',') << QChar('"') << false << true;
    QTest::newRow("pipe, no preference") << "a|b\n1|2\n3|4\n" << QChar('|') << QChar('"') << false << false;
    QTest::newRow("quoted, double") << "\"a,b\",c\n\"d,e\",f\n" << QChar(',') << QChar('"') << false << false;
    QTest::newRow("quoted, single") << "'a';'b'\n'c';'d'\n" << QChar(';') << QChar('\'') << false << false;
    QTest::newRow("quoted, space after delimiter") << "x, \"a\", \"b\"\n" << QChar(',') << QChar('"') << false
                                                   << true;
    QTest::newRow("doubled quotes") << "\"a \"\"b\"\"\",c\n\"d\",e\n" << QChar(',') << QChar('"') << true << false;
    // A quoted cell never ends at the first quote of a doubled pair, so
    // neither the blank nor the semicolon after one is taken for a delimiter.
    QTest::newRow("doubled quote then blank") << "\"5\"\" pipe\",1.5,2.5\n" << QChar(',') << QChar('"') << true
                                              << false;
    QTest::newRow("doubled quote then semicolon")
        << "N;E;D\n1;2;\"a\"\";b\"\n3;4;\"c\"\";\"\"d\"\n" << QChar(';') << QChar('"') << true << false;
    QTest::newRow("delimiters and line ends inside quotes")
        << "a\tb\n\"x,\ny; z\"\t1\n\"p, q\"\t2\n" << QChar('\t') << QChar('"') << false << false;
    // One row of names that start with a blank does not make the blank part
    // of the delimiter.
    QTest::newRow("blank-led names in the first row only")
        << "P, Q, R\nx,1,2\ny,3,4\n" << QChar(',') << QChar('"') << false << false;
    // Only the first ten lines decide when they agree.
    QTest::newRow("semicolon in later lines")
        << QString("a,b\n").repeated(10) + QString("a;b\n").repeated(30) << QChar(',') << QChar('"') << false
        << false;
}

void TestCsvReader::dialect()
{
    QFETCH(QString, sample);
    const qm::CsvDialect d = qm::detail::sniffDialect(sample);
    QTEST(d.delimiter, "delimiter");
    QTEST(d.quoteChar, "quote");
    QTEST(d.doubleQuote, "doubleQuote");
    QTEST(d.skipInitialSpace, "skipInitialSpace");

    // No regular character at all.
    QVERIFY_THROWS_EXCEPTION(qm::CsvError, qm::detail::sniffDialect(u"Name\nP1\n"));
    QVERIFY_THROWS_EXCEPTION(qm::CsvError, qm::detail::sniffDialect(u"\n\n"));
    // One line of ten that differs is too many (the count must hold on more
    // than nine lines in ten), and no other character is regular.
    QVERIFY_THROWS_EXCEPTION(qm::CsvError,
                             qm::detail::sniffDialect(QString("a,b\n").repeated(9) + QStringLiteral("c\n")));
}

// Before, a file with a few short rows gave "Could not determine delimiter"
// and no hint which rows to correct.
void TestCsvReader::oddRowsAreNamed_data()
{
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QString>("message");
    QTest::newRow("one short row") << "Name,N,E\nA,1,2\nB,3,4\nC,5\nD,7,8\n"
                                   << "Could not determine delimiter: row 4 does not hold 3 \",\"-separated cells as "
                                      "the other rows do; correct or remove it.";
    QTest::newRow("two long rows, semicolon")
        << "N;E\n1;2\n3;4;5\n6;7\n8;9\n10;11;12\n13;14\n"
        << "Could not determine delimiter: rows 3, 6 do not hold 2 \";\"-separated cells as the other rows do; "
           "correct or remove them.";
    QTest::newRow("tab, blank line counted") << "a\tb\tc\n\n1\t2\t3\n4\t5\n6\t7\t8\n"
                                             << "Could not determine delimiter: row 4 does not hold 3 tab-separated "
                                                "cells as the other rows do; correct or remove it.";
    QTest::newRow("nothing regular") << "Name\nP1\n" << "Could not determine delimiter";
}

void TestCsvReader::oddRowsAreNamed()
{
    QFETCH(QString, sample);
    QFETCH(QString, message);
    try {
        qm::detail::sniffDialect(sample);
        QFAIL("a delimiter was found");
    } catch (const qm::CsvError& e) {
        QCOMPARE(e.message(), message);
    }
}

void TestCsvReader::rows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qm::CsvDialect>("dialect");
    QTest::addColumn<Rows>("rows");
    const qm::CsvDialect plain{QChar(','), QChar('"'), false, false};
    const qm::CsvDialect doubled{QChar(','), QChar('"'), true, false};
    const qm::CsvDialect spaced{QChar(','), QChar('"'), false, true};
    QTest::newRow("blank line is a row without cells") << "a,b\n\nc\n" << plain << Rows{{"a", "b"}, {}, {"c"}};
    QTest::newRow("empty cells kept") << ",a,,\n" << plain << Rows{{"", "a", "", ""}};
    QTest::newRow("trailing delimiter at the end") << "a," << plain << Rows{{"a", ""}};
    QTest::newRow("line end inside quotes") << "\"a\nb\",c\n" << plain << Rows{{"a\nb", "c"}};
    QTest::newRow("doubled quote") << "\"say \"\"hi\"\"\",x\n" << doubled << Rows{{"say \"hi\"", "x"}};
    QTest::newRow("quote inside a cell is kept") << "13°45'30\"N,x\n" << plain << Rows{{u"13°45'30\"N"_qs, "x"}};
    QTest::newRow("text after a closing quote") << "\"ab\"cd,e\n" << doubled << Rows{{"abcd", "e"}};
    QTest::newRow("doubled quote, dialect without") << "\"5\"\" pipe\",1\n" << plain << Rows{{"5\" pipe", "1"}};
    QTest::newRow("only a doubled quote") << "\"\"\"\",\"\"\n" << plain << Rows{{"\"", ""}};
    QTest::newRow("unterminated quote") << "a,\"bc\nd" << plain << Rows{{"a", "bc\nd"}};
    QTest::newRow("spaces skipped after delimiter") << "a,  b, \"c\"\n" << spaced << Rows{{"a", "b", "c"}};
    QTest::newRow("spaces kept") << "a, b\n" << plain << Rows{{"a", " b"}};
    // Delimiters beyond ASCII; the section sign shares the broken bar's
    // first UTF-8 byte and stays in its cell.
    const qm::CsvDialect bar{QChar(u'¦'), QChar('"'), false, false};
    const qm::CsvDialect arrow{QChar(u'→'), QChar('"'), false, false};
    QTest::newRow("two-byte delimiter") << u"a§¦b¦\"c¦d\"\n§\n"_qs << bar << Rows{{u"a§"_qs, "b", u"c¦d"_qs}, {u"§"_qs}};
    QTest::newRow("three-byte delimiter") << u"x→y→\n→\n"_qs << arrow << Rows{{"x", "y", ""}, {"", ""}};
    // Half of a character beyond the basic plane separates nothing: the
    // character stays whole.
    const qm::CsvDialect half{QChar(0xD83D), QChar('"'), false, false};
    QTest::newRow("half a character") << u"\"a\"📍\"b\"\n"_qs << half << Rows{{u"a📍\"b\""_qs}};
}

void TestCsvReader::rows()
{
    QFETCH(QString, text);
    QFETCH(qm::CsvDialect, dialect);
    QTEST(qm::detail::readCsvRows(text, dialect), "rows");
}

void TestCsvReader::headerVote_data()
{
    QTest::addColumn<QString>("sample");
    QTest::addColumn<bool>("header");
    QTest::newRow("names over numbers") << "Name,N,E\nP1,1.5,2.5\nP2,3.5,4.5\n" << true;
    QTest::newRow("numbers only") << "1.5,2.5\n3.5,4.5\n" << false;
    QTest::newRow("one row") << "a,b\n" << true;
    // Cells of one length under a header cell of that length vote against.
    QTest::newRow("equal lengths") << "ab,cd\nxy,zw\nuv,st\n" << false;
    QTest::newRow("numeric names vote against") << "1,2,E\n3,4,x\n5,6,y\n" << false;
    // A column whose cells change type or length drops out of the vote.
    QTest::newRow("mixed column drops out") << "Name,E\n1,2\nP,3\n" << true;
    QTest::newRow("doubled quote and blank") << "Description,North,East\n\"5\"\" pipe\",1.5,2.5\n"
                                                "\"3/4\"\" rod\",3.5,4.5\n"
                                             << true;
    // Rows of another length are skipped; the columns stay untyped and vote
    // for a header (29 regular lines of 30 settle the comma).
    QTest::newRow("other lengths skipped") << QString("1,2\n") + QString("3,4,5\n").repeated(29) << true;
    // Only 21 rows after the first are compared.
    QTest::newRow("22nd row not compared") << QString("ab,cd\n") + QString("xyz,uvw\n").repeated(21) + "Q,1\n"
                                           << true;
    // DMS and DM cells count as coordinates whatever their length: names as
    // long as the point names no longer decide alone.
    QTest::newRow("names over DMS of varying length")
        << u"Name,Latitude,Longitude\nBM01,13°45'22.68\"N,100°30'6.48\"E\nBM02,13°46'1.2\"N,100°31'10\"E\n"
           u"BM03,13°44'11\"N,100°29'59.1\"E\n"_qs
        << true;
    QTest::newRow("DMS rows only") << u"BM01,13°45'22.68\"N,100°30'6.48\"E\nBM02,13°46'1.2\"N,100°31'10\"E\n"_qs
                                   << false;
    QTest::newRow("names over DM") << u"Name;Lat;Long\nBM01;13°45.378'N;100°30.108'E\nBM02;13°46.02'N;100°31.1667'E\n"_qs
                                   << true;
    QTest::newRow("DM rows only") << u"BM01;13°45.378'N;100°30.108'E\nBM02;13°46.02'N;100°31.1667'E\n"_qs << false;
    // A minus as documents write it signs a number or an angle as "-" does:
    // taken for text, a first row shorter than the rest was voted a header
    // and its point dropped.
    QTest::newRow("numbers with the minus sign")
        << u"\u221270.65,\u221233.45\n\u221270.651,\u221233.451\n\u221270.652,\u221233.452\n"_qs << false;
    QTest::newRow("DMS with en dashes")
        << u"\u201333°26'00\",\u201370°39'00\"\n\u201333°27'10.5\",\u201370°40'00.25\"\n"_qs << false;
}

void TestCsvReader::headerVote()
{
    QFETCH(QString, sample);
    QTEST(qm::detail::sniffHasHeader(sample), "header");
}

void TestCsvReader::decoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("byte-order mark dropped") << QByteArray("\xEF\xBB\xBFx,y") << "x,y";
    QTest::newRow("mark only at the start") << QByteArray("a\xEF\xBB\xBF") << u"a\uFEFF"_qs;
    QTest::newRow("line ends") << QByteArray("a\r\nb\rc\nd\r\r\n") << "a\nb\nc\nd\n\n";
    QTest::newRow("utf-8") << QByteArray("13\xC2\xB0 \xE0\xB9\x91 \xF0\x9F\x93\x8D") << u"13° ๑ 📍"_qs;
    QTest::newRow("latin-1 byte") << QByteArray("13\xB0" "45'") << u"13°45'"_qs;
    QTest::newRow("latin-1 after line ends") << QByteArray("a\r\n\xB0" "b\r\xE9") << u"a\n°b\né"_qs;
    QTest::newRow("overlong form is not utf-8") << QByteArray("\xC0\xAF") << u"\u00C0\u00AF"_qs;
    QTest::newRow("surrogate is not utf-8") << QByteArray("\xED\xA0\x80") << u"\u00ED\u00A0\u0080"_qs;
    QTest::newRow("cut sequence at the end") << QByteArray("a\xE2\x82") << u"a\u00E2\u0082"_qs;
    QTest::newRow("cut sequence before ascii") << QByteArray("\xE2\x82,1") << u"\u00E2\u0082,1"_qs;
}

void TestCsvReader::decoding()
{
    QFETCH(QByteArray, bytes);
    QTEST(qm::detail::decodeCsvText(bytes), "text");
}

void TestCsvReader::sampleCountsCharacters()
{
    const QString text = QString(1023, QChar('a')) + u"📍bc"_qs;
    // 1024 characters: the pin (two UTF-16 units) is the last one.
    QCOMPARE(qm::detail::csvSample(text), QStringView(text).first(1025));
    QCOMPARE(qm::detail::csvSample(u"short"), QStringView(u"short"));

    // Only the first 1024 characters decide the dialect: a later row with
    // semicolons is one cell; rows keep their own lengths.
    const qm::CsvContent content = qm::parseCSV(fixture(QStringLiteral("ragged.csv")));
    QVERIFY(content.header);
    QCOMPARE(content.data.size(), 48);
    QCOMPARE(content.data.row(45), (QStringList{"P46", "1520046.125"}));
    QCOMPARE(content.data.row(46), (QStringList{"P47", "1520047.125", "670047.5", "extra"}));
    QCOMPARE(content.data.row(47), (QStringList{"P48;1520048.125;670048.5"}));
}

// Files written with standard quoting (a cell that holds the delimiter, a
// quote or a line break is quoted, quotes doubled) read back with the same
// header, names and cells. The names are drawn from letters (none that could
// spell a number such as "inf", "nan" or "j"), blanks, comma, semicolon, tab,
// line break and quote; the files have LF or CR LF line ends and are long
// enough that many are cut by the sample.
void TestCsvReader::roundTrip_data()
{
    QTest::addColumn<QChar>("delimiter");
    QTest::addColumn<unsigned>("seed");
    QTest::newRow("comma") << QChar(',') << 1u;
    QTest::newRow("semicolon") << QChar(';') << 2u;
    QTest::newRow("tab") << QChar('\t') << 3u;
}

void TestCsvReader::roundTrip()
{
    QFETCH(QChar, delimiter);
    QFETCH(unsigned, seed);
    std::mt19937 random(seed);
    const auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    const QString letters = QStringLiteral("bcdghkmopqrstuvwxyzBCDGHKMOPQRSTUVWXYZ");
    const QString others = QStringLiteral(",;\t\n\"");
    const auto name = [&] {
        QString text;
        const int length = pick(1, 12);
        for (int i = 0; i < length; ++i) {
            const int kind = pick(0, 9);
            text += kind < 6 ? letters[pick(0, int(letters.size()) - 1)]
                             : kind < 8 ? QChar(' ') : others[pick(0, int(others.size()) - 1)];
        }
        return text;
    };
    const auto number = [&] {
        return QStringLiteral("%1.%2").arg(pick(-99999, 9999999)).arg(pick(0, 999), 3, 10, QChar('0'));
    };
    const auto quoted = [&](const QString& cell) {
        if (!cell.contains(delimiter) && !cell.contains(QChar('"')) && !cell.contains(QChar('\n')))
            return cell;
        QString q = cell;
        q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        return QChar('"') + q + QChar('"');
    };

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (int fileNo = 0; fileNo < 100; ++fileNo) {
        const QString lineEnd = pick(0, 1) ? QStringLiteral("\r\n") : QStringLiteral("\n");
        const QStringList header{name(), name(), name(), name()};
        Rows rows;
        const int count = pick(3, 40);
        for (int r = 0; r < count; ++r)
            rows.append({name(), number(), number(), name()});
        QString text;
        for (const QStringList& row : QList<QStringList>{header} + rows) {
            QStringList cells;
            for (const QString& cell : row)
                cells.append(quoted(cell));
            text += cells.join(delimiter) + lineEnd;
        }
        const QString path = dir.filePath(QStringLiteral("f%1.csv").arg(fileNo));
        QVERIFY(qmtest::writeFile(path, text.toUtf8()));

        const QByteArray where = QStringLiteral("file %1:\n%2").arg(fileNo).arg(text.left(300)).toUtf8();
        qm::CsvContent content;
        try {
            content = qm::parseCSV(path);
        } catch (const qm::CsvError& e) {
            QFAIL((where + "\nfailed: " + e.message().toUtf8()).constData());
        }
        QVERIFY2(content.header, where.constData());
        QVERIFY2(content.headers == header, where.constData());
        QVERIFY2(content.data.toLists() == rows, where.constData());
    }
}

void TestCsvReader::piecesReadAsTheWhole_data()
{
    // A row that stands across the end of the first piece of the file:
    // its bytes, how many of them are in the first piece, and its middle
    // cell as read.
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<int>("before");
    QTest::addColumn<QString>("cell");
    QTest::newRow("CR LF cut after its CR") << QByteArray("\r\n") << QByteArray("X,\"a\r\nb\",1.5\r\n") << 5
                                            << "a\nb";
    QTest::newRow("CR line end at the cut") << QByteArray("\r") << QByteArray("X,a,1.5\r") << 8 << "a";
    QTest::newRow("two-byte character cut") << QByteArray("\n") << QByteArray("X,Z\xC3\xBCrich,1.5\n") << 4
                                            << u"Zürich"_qs;
    QTest::newRow("three-byte character cut") << QByteArray("\n") << QByteArray("X,1\xE2\x82\xAC,1.5\n") << 5
                                              << u"1€"_qs;
    QTest::newRow("four-byte character cut") << QByteArray("\n") << QByteArray("X,\xF0\x9D\x94\xB8,1.5\n") << 3
                                             << u"𝔸"_qs;
    QTest::newRow("Latin-1 byte last in the piece") << QByteArray("\r\n") << QByteArray("X,13\xB0,1.5\r\n") << 5
                                                    << u"13°"_qs;
    QTest::newRow("quoted cell with a line end") << QByteArray("\n") << QByteArray("X,\"a\nb, \"\"c\"\"\",1.5\n") << 5
                                                 << "a\nb, \"c\"";
    // A byte-order mark counts at the start of the file only.
    QTest::newRow("byte-order mark at the piece's start") << QByteArray("\n") << QByteArray("X,a\xEF\xBB\xBF b,1.5\n")
                                                          << 3 << u"a\uFEFF b"_qs;
}

void TestCsvReader::piecesReadAsTheWhole()
{
    // A file is read a piece at a time; what stands across the end of a
    // piece reads as it does in the whole text.
    QFETCH(QByteArray, lineEnd);
    QFETCH(QByteArray, row);
    QFETCH(int, before);
    QFETCH(QString, cell);
    const qint64 piece = qm::INPUT_PIECE_BYTES;
    QByteArray bytes = "Name,North,East" + lineEnd;
    Rows rows;
    const auto addRow = [&](const QStringList& cells) {
        bytes += cells.join(QLatin1Char(',')).toUtf8() + lineEnd;
        rows.append(cells);
    };
    const QByteArray filler = "P0000000,1520000.123,670000.456" + lineEnd;
    while (piece - before - bytes.size() > 2 * filler.size())
        addRow({QStringLiteral("P%1").arg(rows.size(), 7, 10, QLatin1Char('0')), "1520000.123", "670000.456"});
    // One row of the length that puts the row under test where it belongs.
    const qsizetype pad = piece - before - bytes.size() - qsizetype(qstrlen("P,1.5,2.5")) - lineEnd.size();
    QVERIFY(pad >= 0);
    addRow({QStringLiteral("P") + QString(pad, QLatin1Char('x')), "1.5", "2.5"});
    QCOMPARE(bytes.size() + before, piece);
    bytes += row;
    rows.append({"X", cell, "1.5"});
    while (bytes.size() < 2 * piece + piece / 3)
        addRow({QStringLiteral("P%1").arg(rows.size(), 7, 10, QLatin1Char('0')), "1520000.123", "670000.456"});

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("pieces.csv"));
    QVERIFY(qmtest::writeFile(path, bytes));
    const qm::CsvContent content = qm::parseCSV(path);
    QVERIFY(content.header);
    QCOMPARE(content.headers, (QStringList{"Name", "North", "East"}));
    QCOMPARE(content.data.rowCount(), rows.size());
    const Rows read = content.data.toLists();
    for (qsizetype r = 0; r < rows.size(); ++r)
        QVERIFY2(read[r] == rows[r], qPrintable(QStringLiteral("row %1: %2").arg(r).arg(read[r].join(u'|'))));
}

namespace {

// AddressSanitizer's shadow memory and allocator add about a third to what
// the reader itself holds.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 memoryFactor = 4;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr qint64 memoryFactor = 4;
#else
constexpr qint64 memoryFactor = 3;
#endif
#else
constexpr qint64 memoryFactor = 3;
#endif

// Run as a child process by memoryAgainstFileSize and judgedBeforeItIsRead:
// reads the file named by QM_CSV_MEMORY_FILE and prints the resident memory
// before and its peak after, so that the earlier tests' memory does not
// count. With QM_CSV_MEMORY_LIMIT_MB the process may have no more than that
// beyond its address space at the start (RLIMIT_AS).
int readAndReportMemory(const QString& path)
{
    if (!qmtest::startMemoryMeasure(qEnvironmentVariableIntValue("QM_CSV_MEMORY_LIMIT_MB"))) {
        std::printf("\nno memory limit\n");
        return 1;
    }
    const qint64 before = qmtest::processStatusKb("VmRSS:");
    QByteArray outcome = "read";
    try {
        const qm::CsvContent content = qm::parseCSV(path);
        outcome += " " + QByteArray::number(content.data.rowCount());
    } catch (const qm::Error& e) {
        outcome = e.message().toUtf8();
    }
    std::printf("\nmemory %lld %lld %s\n", static_cast<long long>(before),
                static_cast<long long>(qmtest::processStatusKb("VmHWM:")), outcome.constData());
    return 0;
}

} // namespace

namespace {

// Reads `path` in a process of its own (readAndReportMemory), under a memory
// limit of `limitMb` when it is not 0; compares the outcome and gives the
// peak of the resident memory the reading added.
void readInAChild(const QString& path, int limitMb, const QByteArray& outcome, qint64* peakKb)
{
    QList<QPair<QString, QString>> env{{QStringLiteral("QM_CSV_MEMORY_FILE"), path}};
    if (limitMb > 0)
        env.append({QStringLiteral("QM_CSV_MEMORY_LIMIT_MB"), QString::number(limitMb)});
    const QByteArray output = qmtest::runSelfAsChild(env);
    if (QTest::currentTestFailed())
        return;
    const qsizetype at = output.lastIndexOf("\nmemory ");
    QVERIFY2(at >= 0, output.constData());
    const QList<QByteArray> fields = output.mid(at + 8).trimmed().split(' ');
    QVERIFY(fields.size() >= 3);
    QCOMPARE(fields.mid(2).join(' '), outcome);
    *peakKb = fields[1].toLongLong() - fields[0].toLongLong();
}

} // namespace

void TestCsvReader::memoryAgainstFileSize_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("repeated");
    QTest::addColumn<QByteArray>("outcome");
    // One line of short cells: taken for a row of names, with no data row
    // after it (the reader once made a list of all its names first).
    QTest::newRow("one line of short cells") << QByteArray() << QByteArray("1.5,") << QByteArray("No records found");
    QTest::newRow("rows of points") << QByteArray("Name,Northing,Easting\n")
                                    << QByteArray("P1,1234567.123,7654321.123\n") << QByteArray("read 310688");
}

void TestCsvReader::memoryAgainstFileSize()
{
    // The reader's peak stays within three times the file's size (the
    // file's bytes and four bytes per cell beside them; the reader once
    // needed sixteen times), measured in a process of its own.
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, repeated);
    QFETCH(QByteArray, outcome);
    const qint64 size = 8 * 1024 * 1024;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("big.csv"));
    QVERIFY(qmtest::writeFile(path, head + repeated.repeated((size - head.size()) / repeated.size())));
    qint64 peakKb = 0;
    readInAChild(path, 0, outcome, &peakKb);
    if (QTest::currentTestFailed())
        return;
    const qint64 fileKb = QFileInfo(path).size() / 1024;
    qDebug("peak %lld kB for a file of %lld kB", static_cast<long long>(peakKb), static_cast<long long>(fileKb));
    QVERIFY2(peakKb <= memoryFactor * fileKb, qPrintable(QStringLiteral("%1 kB").arg(peakKb)));
}

void TestCsvReader::judgedBeforeItIsRead_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("limitMb");
    QTest::addColumn<QString>("outcome");
    // Before, the whole size was allocated at the opening and read: a
    // 2 GiB file took 2.16 GB and 9 to 17 s before "Could not determine
    // delimiter", and ended a program with less memory than that.
    QTest::newRow("2 GiB, 1 GiB of memory") << (qint64(2) << 30) << 1024
                                           << "The file is too large to be read into memory: %1.";
    QTest::newRow("2 GiB of NUL bytes") << (qint64(2) << 30) << 0
                                       << "%1 is not a CSV text file: it holds NUL bytes.";
}

void TestCsvReader::judgedBeforeItIsRead()
{
    // A large empty file (truncate -s 2G) is refused from its size, or from
    // its first piece, with memory far below its size, in a process of its
    // own.
    QFETCH(qint64, size);
    QFETCH(int, limitMb);
    QFETCH(QString, outcome);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("sparse.csv"));
    QVERIFY(qmtest::makeSparseFile(path, size));
    qint64 peakKb = 0;
    readInAChild(path, limitMb, outcome.arg(path).toUtf8(), &peakKb);
    if (QTest::currentTestFailed())
        return;
    qDebug("peak %lld kB for a file of %lld kB", static_cast<long long>(peakKb), static_cast<long long>(size / 1024));
    QVERIFY2(peakKb <= 16 * 1024 * memoryFactor, qPrintable(QStringLiteral("%1 kB").arg(peakKb)));
}

namespace {

// Run as a child process by largeFileUnderLimit (through
// qmtest::runLargeFileUnderLimit): reads the file under the address-space
// limit and says what it holds.
int readUnderLimit(const QString& path)
{
    if (!qmtest::limitAddressSpace())
        return 1;
    try {
        const qm::CsvContent content = qm::parseCSV(path);
        qmtest::printImportOutcome(QString(), path, content.data.rowCount());
    } catch (const qm::Error& e) {
        qmtest::printImportOutcome(e.message(), QString(), 0);
    }
    return 0;
}

} // namespace

void TestCsvReader::largeFileUnderLimit_data()
{
    if (!qmtest::addLargeFileRows())
        QSKIP("The address space is larger than the limits already (AddressSanitizer).");
}

void TestCsvReader::largeFileUnderLimit()
{
    // The cells' room was reserved from the first piece unchecked: Qt's
    // reserve wrote through a null pointer where memory could not give it,
    // and the cell-dense file ended the reader with signal 11 under 450 and
    // 600 MB. Now every file is read or refused with the message.
    qmtest::runLargeFileUnderLimit();
}

void TestCsvReader::largeFileInMemoryGroup_data()
{
    qmtest::addGroupLimitRows();
}

void TestCsvReader::largeFileInMemoryGroup()
{
    // The reader admitted a file smaller than the memory left and then held
    // about three times its size: in a memory group the kernel ended the
    // process. Now what the reader will hold is judged before it reads on.
    qmtest::runLargeFileInGroup();
}

int main(int argc, char* argv[])
{
    if (const QString file = qEnvironmentVariable("QM_CSV_MEMORY_FILE"); !file.isEmpty())
        return readAndReportMemory(file);
    if (const QString file = qmtest::limitedFile(); !file.isEmpty())
        return readUnderLimit(file);
    QCoreApplication app(argc, argv);
    TestCsvReader test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_csvreader.moc"
