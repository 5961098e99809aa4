#include "config/readwriteXMLFile.h"
#include "core/base/constants.h"
#include "core/base/filelock.h"
#include "diskfull.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <chrono>
#include <atomic>
#include <cstdio>
#include <grp.h>
#include <optional>
#include <thread>
#include <cstddef>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using qm::CrsComboSelection;

Q_DECLARE_METATYPE(CrsComboSelection)

namespace {

QByteArray golden()
{
    return qmtest::readFile(qmtest::testDataDir() + QStringLiteral("/config/crs_new.xml"));
}

// The golden file without the element of one single-choice tool (5 lines).
QByteArray withoutElement(const QByteArray& text, const QByteArray& name)
{
    const qsizetype start = text.indexOf("  <" + name + ">\n");
    const QByteArray endTag = "  </" + name + ">\n";
    const qsizetype end = text.indexOf(endTag, start) + endTag.size();
    return text.left(start) + text.mid(end);
}

QByteArray oneLineElement(const QByteArray& name, int group)
{
    return "<" + name + "><Group>" + QByteArray::number(group) + "</Group><System>0</System><Datum>374</Datum></"
        + name + ">";
}

} // namespace

class TestCrsXml : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void newFileMatchesLayout();
    void repairOfNewFileChangesNothing();
    void repair_data();
    void repair();
    void unparseableFileIsSetAsideAtStart();
    void loadSelections();
    void loadValues_data();
    void loadValues();
    void loadFailsSoftly_data();
    void loadFailsSoftly();
    void oneUnreadableChoiceTakesItsDefault_data();
    void oneUnreadableChoiceTakesItsDefault();
    void unparseableOrMissingFileAtToolStart();
    void saveChangesOnlyTheToolsTexts();
    void twoSelectionsByNumber_data();
    void twoSelectionsByNumber();
    void unnumberedChildrenAreNotReadButTheSaveNumbersItsOwn();
    void savesOfDifferentToolsKeepEachOther();
    void savesAtOnceFromTwoProgramsKeepEachOther_data();
    void savesAtOnceFromTwoProgramsKeepEachOther();
    void lockFileOfAnotherUserFailsTheSave();
    void lockHeldElsewhereFailsTheSaveInTime();
    void hardLinkInPlaceOfLockFileChangesNothing();
    void lockFileHasItsModeBeforeItsName();
    void saveEndedBetweenLinkAndUnlinkBlocksNoLaterSave();
    void leftTemporaryNameOfAnyModeIsRemoved_data();
    void leftTemporaryNameOfAnyModeIsRemoved();
    void twoNamesAreCountedPerLockFile();
    void temporaryNameLeftBeforeItsLinkIsRemovedWhenOld();
    void fileTooLargeForMemoryIsNamedSo();
    void saveRepairsOnlyTheToolsElement();
    void otherFileForms_data();
    void otherFileForms();
    void loadSaveRoundTripIsByteIdentical();
    void entitiesAreNotExpanded();
    void failedWriteIsReported();
    void fullDiskKeepsTheOldFile();
    void readOnlyFileIsKept();
    void pipeIsNeverWaitedOn();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    qm::readWriteCRSXMLFile m_xml;
};

void TestCrsXml::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("crs.xml"));
}

void TestCrsXml::newFileMatchesLayout()
{
    const QByteArray expected = golden();
    QCOMPARE(expected.count('\n'), 52);
    QVERIFY(m_xml.createNewXMLFile(m_path, qm::COORREFSYS));
    QCOMPARE(qmtest::readFile(m_path), expected);

    // Creating replaces any file of that name.
    QVERIFY(qmtest::writeFile(m_path, "<other/>"));
    QVERIFY(m_xml.createNewXMLFile(m_path, qm::COORREFSYS));
    QCOMPARE(qmtest::readFile(m_path), expected);
}

void TestCrsXml::repairOfNewFileChangesNothing()
{
    QVERIFY(m_xml.createNewXMLFile(m_path, qm::COORREFSYS));
    QVERIFY(m_xml.checkAndRepair(m_path, qm::COORREFSYS));
    QCOMPARE(qmtest::readFile(m_path), golden());
}

void TestCrsXml::repair_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray g = golden();
    const QByteArray rootEnd = "</root>\n";

    {
        const QByteArray in = withoutElement(g, "LDPChecked");
        QByteArray out = in;
        out.chop(rootEnd.size());
        out += oneLineElement("LDPChecked", 0) + rootEnd;
        QVERIFY(out.endsWith("  </LDPInit>\n<LDPChecked><Group>0</Group><System>0</System><Datum>374</Datum></LDPChecked></root>\n"));
        QTest::newRow("missing last element is appended on one line") << in << out;
    }
    {
        const QByteArray in = withoutElement(g, "ComputeArea");
        QByteArray out = in;
        out.chop(rootEnd.size());
        out += oneLineElement("ComputeArea", 1) + rootEnd;
        QTest::newRow("missing middle element goes to the end") << in << out;
    }
    {
        QByteArray in = g;
        in.replace("    <Datum>374</Datum>\n  </ComputeArea>", "  </ComputeArea>");
        QTest::newRow("missing child is not repaired") << in << in;
    }
    {
        QByteArray in = g;
        in.replace("</root>", "  <Foo a=\"b\">x</Foo>\n</root>");
        QTest::newRow("extra element stays") << in << in;
    }
    {
        QByteArray in = g;
        const QByteArray ldpInit = "  <LDPInit>\n    <Group>0</Group>\n    <System>0</System>\n    <Datum>374</Datum>\n  </LDPInit>\n";
        in.replace(ldpInit, "");
        in.replace("</root>", ldpInit + "</root>");
        QVERIFY(in.indexOf("<LDPChecked>") < in.indexOf("<LDPInit>"));
        QTest::newRow("wrong order stays") << in << in;
    }
    {
        QByteArray in = withoutElement(g, "ComputeArea");
        in.replace("  </LDPChecked>\n", "  </LDPChecked>\n  <Old>\n    <ComputeArea><Group>7</Group></ComputeArea>\n  </Old>\n");
        QTest::newRow("element nested anywhere counts as present") << in << in;
    }
    {
        QByteArray in = g;
        in.replace("<root version=\"1.0\">", "<settings a=\"b\">");
        in.replace("</root>", "</settings>");
        QByteArray out = g;
        out.replace("<root version=\"1.0\">", "<root a=\"b\">");
        QTest::newRow("root renamed, attributes kept, no version added") << in << out;
    }
    {
        const QByteArray in = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + g;
        QTest::newRow("declaration dropped") << in << g;
    }
    {
        QByteArray in = g;
        static const QRegularExpression between(QStringLiteral(">\\s+<"));
        in = QString::fromUtf8(in).replace(between, QStringLiteral("><")).toUtf8().trimmed();
        QVERIFY(!in.contains('\n'));
        QTest::newRow("file on one line gets the new layout") << in << g;
    }
    {
        QByteArray in = g;
        in.replace("<Group>1</Group>", "<Group>a &amp; &lt;b&gt;</Group>");
        QTest::newRow("escaped texts stay escaped") << in << in;
    }
    {
        QByteArray in = g;
        in.replace("<Datum>374</Datum>", "<Datum>Zürich ° 374</Datum>");
        QTest::newRow("non-ASCII text stays UTF-8") << in << in;
    }
}

void TestCrsXml::repair()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    QVERIFY(qmtest::writeFile(m_path, input));
    QVERIFY(m_xml.checkAndRepair(m_path, qm::COORREFSYS));
    QCOMPARE(qmtest::readFile(m_path), expected);
    // A second repair changes nothing more.
    QVERIFY(m_xml.checkAndRepair(m_path, qm::COORREFSYS));
    QCOMPARE(qmtest::readFile(m_path), expected);
    QVERIFY(!QFile::exists(m_path + QStringLiteral(".bad")));
}

void TestCrsXml::unparseableFileIsSetAsideAtStart()
{
    // Each damaged file goes to a name of its own: no earlier copy is lost.
    const QByteArray truncated = golden().left(300);
    const QByteArray empty;
    const QByteArray other = "<root><unclosed>";
    const QString bad = m_path + QStringLiteral(".bad");
    const QStringList keptAs{bad, bad + QStringLiteral(".1"), bad + QStringLiteral(".2")};
    const QList<QByteArray> damaged{truncated, empty, other};
    for (qsizetype i = 0; i < damaged.size(); ++i) {
        QVERIFY(qmtest::writeFile(m_path, damaged[i]));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("crs\\.xml cannot be read .*set aside as %1 ")
                                                    .arg(QRegularExpression::escape(keptAs[i]))));
        std::optional<qm::SetAsideFile> setAside;
        QVERIFY(m_xml.checkAndRepair(m_path, qm::COORREFSYS, &setAside));
        QCOMPARE(qmtest::readFile(m_path), golden());
        QVERIFY(setAside);
        QCOMPARE(setAside->file, m_path);
        QCOMPARE(setAside->keptAs, keptAs[i]);
        QVERIFY(!setAside->reason.isEmpty());
        for (qsizetype j = 0; j <= i; ++j)
            QCOMPARE(qmtest::readFile(keptAs[j]), damaged[j]);
    }
    // A name freed meanwhile is taken again before the later ones.
    QVERIFY(QFile::remove(keptAs[1]));
    QVERIFY(qmtest::writeFile(m_path, other));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("set aside as .*\\.bad\\.1 ")));
    QVERIFY(m_xml.checkAndRepair(m_path, qm::COORREFSYS));
    QCOMPARE(qmtest::readFile(keptAs[0]), truncated);
    QCOMPARE(qmtest::readFile(keptAs[1]), other);

    // A missing file is simply created; a sound one is repaired in place.
    for (bool missing : {true, false}) {
        if (missing)
            QVERIFY(QFile::remove(m_path));
        std::optional<qm::SetAsideFile> setAside = qm::SetAsideFile{};
        QVERIFY(m_xml.checkAndRepair(m_path, qm::COORREFSYS, &setAside));
        QVERIFY(!setAside);
        QCOMPARE(qmtest::readFile(m_path), golden());
    }
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 4);

    // Something that is no file is not moved.
    const QString dirPath = m_dir->filePath(QStringLiteral("dir.xml"));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("dir.xml")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("dir\\.xml cannot be read .*left as it is")));
    QVERIFY(!m_xml.checkAndRepair(dirPath, qm::COORREFSYS));
    QVERIFY(QFileInfo(dirPath).isDir());
    QVERIFY(!QFile::exists(dirPath + QStringLiteral(".bad")));
}

void TestCrsXml::loadSelections()
{
    QVERIFY(m_xml.createNewXMLFile(m_path, qm::COORREFSYS));
    const auto two = m_xml.loadFile(m_path, QStringLiteral("TransformCoordinates"), QStringLiteral("CRS"));
    QVERIFY(two);
    QCOMPARE(*two, (QList<CrsComboSelection>{{1, 0, 374}, {0, 0, 374}}));
    const auto one = m_xml.loadFile(m_path, QStringLiteral("ComputeArea"), QString());
    QVERIFY(one);
    QCOMPARE(*one, (QList<CrsComboSelection>{{1, 0, 374}}));
    for (const auto& entry : qm::COORREFSYS) {
        const auto s = m_xml.loadFile(m_path, entry.Name, entry.Tag);
        QVERIFY(s);
        QCOMPARE(*s, entry.CRSDefaults);
    }
}

void TestCrsXml::loadValues_data()
{
    QTest::addColumn<QByteArray>("datumText");
    QTest::addColumn<int>("expected");
    QTest::newRow("blanks around") << QByteArray(" 12 ") << 12;
    QTest::newRow("plus sign") << QByteArray("+7") << 7;
    QTest::newRow("line breaks around") << QByteArray("\n  5\n") << 5;
}

void TestCrsXml::loadValues()
{
    QFETCH(QByteArray, datumText);
    QFETCH(int, expected);
    QByteArray text = golden();
    text.replace("<PointScaleFactor>\n    <Group>0</Group>\n    <System>0</System>\n    <Datum>374</Datum>",
                 "<PointScaleFactor>\n    <Group>0</Group>\n    <System>0</System>\n    <Datum>" + datumText + "</Datum>");
    QVERIFY(qmtest::writeFile(m_path, text));
    const auto s = m_xml.loadFile(m_path, QStringLiteral("PointScaleFactor"), QString());
    QVERIFY(s);
    QCOMPARE(s->size(), 1);
    QCOMPARE(s->at(0).Datum, expected);
}

void TestCrsXml::loadFailsSoftly_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("tag1");
    QTest::addColumn<QString>("tag2");
    const QByteArray g = golden();
    auto replaced = [&g](const char* from, const char* to) {
        QByteArray t = g;
        t.replace(from, to);
        return t;
    };
    QTest::newRow("text not a number") << replaced("<Datum>374</Datum>\n  </ComputeArea>", "<Datum>3.5</Datum>\n  </ComputeArea>")
                                       << "ComputeArea" << "";
    QTest::newRow("empty text") << replaced("<Datum>374</Datum>\n  </ComputeArea>", "<Datum></Datum>\n  </ComputeArea>")
                                << "ComputeArea" << "";
    QTest::newRow("number too large") << replaced("<Datum>374</Datum>\n  </ComputeArea>", "<Datum>99999999999</Datum>\n  </ComputeArea>")
                                      << "ComputeArea" << "";
    // An index is never negative.
    QTest::newRow("negative") << replaced("<Datum>374</Datum>\n  </ComputeArea>", "<Datum>-1</Datum>\n  </ComputeArea>")
                              << "ComputeArea" << "";
    QTest::newRow("missing child") << replaced("    <Datum>374</Datum>\n  </ComputeArea>", "  </ComputeArea>")
                                   << "ComputeArea" << "";
    QTest::newRow("missing child of second choice")
        << replaced("      <Group>0</Group>\n      <System>0</System>\n      <Datum>374</Datum>\n    </CRS>\n  </TransformCoordinates>",
                    "      <Group>0</Group>\n      <System>0</System>\n    </CRS>\n  </TransformCoordinates>")
        << "TransformCoordinates" << "CRS";
    QTest::newRow("missing element") << withoutElement(g, "ComputeArea") << "ComputeArea" << "";
    QTest::newRow("not well-formed") << g.left(200) << "ComputeArea" << "";
    QTest::newRow("empty file") << QByteArray() << "ComputeArea" << "";
}

void TestCrsXml::loadFailsSoftly()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, tag1);
    QFETCH(QString, tag2);
    QVERIFY(qmtest::writeFile(m_path, content));
    if (content.isEmpty() || !content.endsWith(">\n"))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("crs\\.xml cannot be read")));
    QVERIFY(!m_xml.loadFile(m_path, tag1, tag2));
    // Reading never changes the file.
    QCOMPARE(qmtest::readFile(m_path), content);
}

// The file transformation's element with the input (No="1") and output
// (No="2") choices of a user, or a single-choice tool's element.
QByteArray userChoices()
{
    QByteArray text = golden();
    const QByteArray fresh = "  <FileTransformCoordinates>\n    <CRS No=\"1\">\n      <Group>1</Group>\n      <System>0</System>\n"
                             "      <Datum>374</Datum>\n    </CRS>\n    <CRS No=\"2\">\n      <Group>0</Group>\n"
                             "      <System>0</System>\n      <Datum>374</Datum>\n    </CRS>\n  </FileTransformCoordinates>\n";
    const QByteArray user = "  <FileTransformCoordinates>\n    <CRS No=\"1\">\n      <Group>2</Group>\n      <System>3</System>\n"
                            "      <Datum>4</Datum>\n    </CRS>\n    <CRS No=\"2\">\n      <Group>0</Group>\n"
                            "      <System>5</System>\n      <Datum>17</Datum>\n    </CRS>\n  </FileTransformCoordinates>\n";
    text.replace(fresh, user);
    text.replace("<ComputeArea>\n    <Group>1</Group>\n    <System>0</System>\n    <Datum>374</Datum>",
                 "<ComputeArea>\n    <Group>2</Group>\n    <System>6</System>\n    <Datum>7</Datum>");
    return text;
}

void TestCrsXml::oneUnreadableChoiceTakesItsDefault_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<CrsComboSelection>>("expected");
    const QByteArray u = userChoices();
    QVERIFY(u != golden());
    // Replaces a text of the file transformation's element only, or of the
    // area tool's.
    auto replacedIn = [&u](const QByteArray& element, const QByteArray& from, const QByteArray& to) {
        const qsizetype start = u.indexOf("<" + element + ">");
        const qsizetype end = u.indexOf("</" + element + ">", start);
        QByteArray inner = u.mid(start, end - start);
        [&] { QVERIFY2(inner.count(from) == 1, from.constData()); }();
        inner.replace(from, to);
        return u.left(start) + inner + u.mid(end);
    };
    auto replaced = [&](const QByteArray& from, const QByteArray& to) {
        return replacedIn("FileTransformCoordinates", from, to);
    };
    const QString ft = QStringLiteral("FileTransformCoordinates");
    const CrsComboSelection input{2, 3, 4};
    const CrsComboSelection output{0, 5, 17};
    const CrsComboSelection defaultInput{1, 0, 374};
    const CrsComboSelection defaultOutput{0, 0, 374};
    QTest::newRow("sound") << ft << u << QList<CrsComboSelection>{input, output};
    // The input side cannot be read; the output is kept.
    const QList<CrsComboSelection> badInput{defaultInput, output};
    for (const char* text : {"99999999999", "3.5", "-1", "", "x"}) {
        QTest::addRow("input Group \"%s\"", text)
            << ft << replaced("<Group>2</Group>", "<Group>" + QByteArray(text) + "</Group>") << badInput;
    }
    QTest::newRow("input without Datum") << ft << replaced("      <Datum>4</Datum>\n", "") << badInput;
    QTest::newRow("input without No") << ft << replaced("<CRS No=\"1\">", "<CRS>") << badInput;
    for (const char* no : {"-1", "999", "01", "3"}) {
        QTest::addRow("input No=\"%s\"", no)
            << ft << replaced("<CRS No=\"1\">", "<CRS No=\"" + QByteArray(no) + "\">") << badInput;
    }
    // The output side cannot be read; the input is kept.
    const QList<CrsComboSelection> badOutput{input, defaultOutput};
    QTest::newRow("output No duplicates the input's") << ft << replaced("<CRS No=\"2\">", "<CRS No=\"1\">") << badOutput;
    QTest::newRow("output Datum too large")
        << ft << replaced("<Datum>17</Datum>", "<Datum>99999999999</Datum>") << badOutput;
    {
        QByteArray both = replaced("<Datum>17</Datum>", "<Datum>-5</Datum>");
        both.replace("<FileTransformCoordinates>\n    <CRS No=\"1\">", "<FileTransformCoordinates>\n    <CRS No=\"-1\">");
        QTest::newRow("both sides") << ft << both << QList<CrsComboSelection>{defaultInput, defaultOutput};
    }
    // Of two children with the output's number the first is read, as the
    // save writes only that one.
    QTest::newRow("output number twice")
        << ft << replaced("<Datum>17</Datum>\n    </CRS>\n", "<Datum>17</Datum>\n    </CRS>\n    <CRS No=\"2\"><Group>1</Group><System>1</System><Datum>1</Datum></CRS>\n")
        << QList<CrsComboSelection>{input, output};
    QTest::newRow("element missing") << ft << withoutElement(u, "FileTransformCoordinates")
                                     << QList<CrsComboSelection>{defaultInput, defaultOutput};
    // A single-choice tool.
    const QString area = QStringLiteral("ComputeArea");
    QTest::newRow("area sound") << area << u << QList<CrsComboSelection>{{2, 6, 7}};
    QTest::newRow("area System too large")
        << area << replacedIn("ComputeArea", "<System>6</System>", "<System>99999999999</System>")
        << QList<CrsComboSelection>{{1, 0, 374}};
    QTest::newRow("area without Group")
        << area << replacedIn("ComputeArea", "    <Group>2</Group>\n", "") << QList<CrsComboSelection>{{1, 0, 374}};
}

// Each choice is read on its own: one that cannot be read takes the shipped
// default, its sibling keeps its value. The save that follows (the tool's
// close) succeeds, changes nothing outside the tool's element, and leaves
// an element that reads back and saves again without a change.
void TestCrsXml::oneUnreadableChoiceTakesItsDefault()
{
    QFETCH(QString, tool);
    QFETCH(QByteArray, content);
    QFETCH(QList<CrsComboSelection>, expected);
    QVERIFY(qmtest::writeFile(m_path, content));
    const qm::CoorRefSysEntry* entry = nullptr;
    for (const auto& e : qm::COORREFSYS) {
        if (e.Name == tool)
            entry = &e;
    }
    QVERIFY(entry);
    const QByteArray start = "  <" + tool.toUtf8() + ">";
    const QByteArray end = "</" + tool.toUtf8() + ">\n";
    const auto outside = [&](const QByteArray& text) {
        const qsizetype from = text.indexOf(start);
        const qsizetype to = text.indexOf(end, from);
        if (from < 0 || to < 0)
            return text; // the element is missing
        return text.left(from) + text.mid(to + end.size());
    };

    // The warnings name each choice that was not read.
    for (qsizetype i = 0; i < expected.size(); ++i) {
        if (expected[i] == entry->CRSDefaults[i] && content != golden())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot be read; the default")));
    }
    const auto loaded = m_xml.loadToolChoices(m_path, *entry);
    QCOMPARE(loaded, std::optional(expected));
    QCOMPARE(qmtest::readFile(m_path), content);

    QString why = QStringLiteral("unchanged");
    QVERIFY(m_xml.saveToolChoice(m_path, entry->Name, entry->Tag, expected, &why));
    QCOMPARE(why, QStringLiteral("unchanged"));
    const QByteArray saved = qmtest::readFile(m_path);
    if (content.contains(start))
        QCOMPARE(outside(saved), outside(content));
    else
        QCOMPARE(saved.left(content.size() - 8), content.left(content.size() - 8)); // appended before </root>
    // Children of other numbers may stay; the tool's ones read first.
    const auto strict = m_xml.loadFile(m_path, entry->Name, entry->Tag);
    QVERIFY(strict);
    QCOMPARE(strict->mid(0, expected.size()), expected);
    QCOMPARE(m_xml.loadToolChoices(m_path, *entry), std::optional(expected));
    // A repair at the next start and a second save change nothing.
    QVERIFY(m_xml.checkAndRepair(m_path, qm::COORREFSYS));
    QVERIFY(m_xml.saveToolChoice(m_path, entry->Name, entry->Tag, expected));
    QCOMPARE(qmtest::readFile(m_path), saved);
}

void TestCrsXml::unparseableOrMissingFileAtToolStart()
{
    const qm::CoorRefSysEntry& entry = qm::COORREFSYS[1];
    // No file: nothing to restore, and a save creates none.
    QCOMPARE(m_xml.loadToolChoices(m_path, entry), std::nullopt);
    QString why;
    QVERIFY(!m_xml.saveToolChoice(m_path, entry.Name, entry.Tag, entry.CRSDefaults, &why));
    QCOMPARE(why, QStringLiteral("No such file or directory"));
    QVERIFY(!QFile::exists(m_path));
    // A file damaged after the start: every default; the save is refused,
    // says why, and leaves the file for the next start to set aside.
    const QByteArray broken = golden().left(200);
    QVERIFY(qmtest::writeFile(m_path, broken));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("crs\\.xml cannot be read .*the default system choice is used")));
    QCOMPARE(m_xml.loadToolChoices(m_path, entry), std::optional(entry.CRSDefaults));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("crs\\.xml cannot be read .*nothing saved")));
    QVERIFY(!m_xml.saveToolChoice(m_path, entry.Name, entry.Tag, entry.CRSDefaults, &why));
    QVERIFY2(why.startsWith(QStringLiteral("the file cannot be read (")), qPrintable(why));
    QCOMPARE(qmtest::readFile(m_path), broken);
}

void TestCrsXml::saveChangesOnlyTheToolsTexts()
{
    QVERIFY(m_xml.createNewXMLFile(m_path, qm::COORREFSYS));
    QVERIFY(m_xml.saveFile(m_path, QStringLiteral("LDPInit"), QString(), {{0, 3, 5}}));
    QByteArray expected = golden();
    expected.replace("<LDPInit>\n    <Group>0</Group>\n    <System>0</System>\n    <Datum>374</Datum>",
                     "<LDPInit>\n    <Group>0</Group>\n    <System>3</System>\n    <Datum>5</Datum>");
    QVERIFY(expected != golden());
    QCOMPARE(qmtest::readFile(m_path), expected);
    QCOMPARE(*m_xml.loadFile(m_path, QStringLiteral("LDPInit"), QString()), (QList<CrsComboSelection>{{0, 3, 5}}));
}

void TestCrsXml::twoSelectionsByNumber_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<CrsComboSelection>>("loaded"); // before the save
    QTest::addColumn<QByteArray>("firstInFile");          // the text of the first CRS element after the save
    const QByteArray first = "    <CRS No=\"1\">\n      <Group>1</Group>\n      <System>0</System>\n      <Datum>374</Datum>\n    </CRS>\n";
    const QByteArray second = "    <CRS No=\"2\">\n      <Group>0</Group>\n      <System>0</System>\n      <Datum>374</Datum>\n    </CRS>\n";
    const QByteArray g = golden();
    QVERIFY(g.contains(first + second));
    QTest::newRow("in the order of their numbers")
        << g << QList<CrsComboSelection>{{1, 0, 374}, {0, 0, 374}}
        << QByteArray("<CRS No=\"1\">\n      <Group>1</Group>\n      <System>2</System>\n      <Datum>3</Datum>");
    // Hand-edited or written by another program: No="2" stands first.
    QByteArray swapped = g;
    swapped.replace(first + second, second + first);
    QTest::newRow("No=2 before No=1")
        << swapped << QList<CrsComboSelection>{{1, 0, 374}, {0, 0, 374}}
        << QByteArray("<CRS No=\"2\">\n      <Group>4</Group>\n      <System>5</System>\n      <Datum>6</Datum>");
}

void TestCrsXml::twoSelectionsByNumber()
{
    // The numbered children are read and saved by their number, not by their
    // place in the file: a save and a load never swap source and target.
    QFETCH(QByteArray, content);
    QFETCH(QList<CrsComboSelection>, loaded);
    QFETCH(QByteArray, firstInFile);
    const QString tool = QStringLiteral("TransformCoordinates");
    const QString crs = QStringLiteral("CRS");
    QVERIFY(qmtest::writeFile(m_path, content));
    QCOMPARE(m_xml.loadFile(m_path, tool, crs), std::optional(loaded));
    const QList<CrsComboSelection> saved{{1, 2, 3}, {4, 5, 6}};
    for (int save = 0; save < 2; ++save) {
        QVERIFY(m_xml.saveToolChoice(m_path, tool, crs, saved));
        QCOMPARE(m_xml.loadFile(m_path, tool, crs), std::optional(saved));
    }
    const QByteArray text = qmtest::readFile(m_path);
    QCOMPARE(text.mid(text.indexOf("<CRS "), firstInFile.size()), firstInFile);
    // The file transformation's element is untouched.
    QCOMPARE(*m_xml.loadFile(m_path, QStringLiteral("FileTransformCoordinates"), crs),
             (QList<CrsComboSelection>{{1, 0, 374}, {0, 0, 374}}));
}

void TestCrsXml::unnumberedChildrenAreNotReadButTheSaveNumbersItsOwn()
{
    // Children without a number are not read: both choices take their
    // defaults. The save appends numbered children, so the choice reads back,
    // and leaves the unnumbered ones as they were.
    // The point transformation's element comes first in the file.
    QByteArray text = golden();
    text.replace(text.indexOf("<CRS No=\"1\">\n      <Group>1</Group>"), 35, "<CRS>\n      <Group>2</Group>");
    text.replace(text.indexOf("<CRS No=\"2\">"), 12, "<CRS>");
    QVERIFY(qmtest::writeFile(m_path, text));
    const qm::CoorRefSysEntry& entry = qm::COORREFSYS[0];
    QCOMPARE(entry.Name, QStringLiteral("TransformCoordinates"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("TransformCoordinates/CRS\\[@No=\"1\"\\] cannot be read")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("TransformCoordinates/CRS\\[@No=\"2\"\\] cannot be read")));
    QCOMPARE(m_xml.loadToolChoices(m_path, entry), std::optional(entry.CRSDefaults));
    const QList<CrsComboSelection> saved{{1, 2, 3}, {4, 5, 6}};
    QVERIFY(m_xml.saveToolChoice(m_path, entry.Name, entry.Tag, saved));
    QCOMPARE(m_xml.loadToolChoices(m_path, entry), std::optional(saved));
    const QByteArray after = qmtest::readFile(m_path);
    QCOMPARE(after.count("<CRS>"), 2);
    QCOMPARE(after.count("<CRS No="), 4); // two new ones, and the file transformation's
    QCOMPARE(after.left(after.indexOf("<TransformCoordinates>")), text.left(text.indexOf("<TransformCoordinates>")));
    QCOMPARE(after.mid(after.indexOf("</TransformCoordinates>")), text.mid(text.indexOf("</TransformCoordinates>")));
}

void TestCrsXml::savesOfDifferentToolsKeepEachOther()
{
    QVERIFY(m_xml.createNewXMLFile(m_path, qm::COORREFSYS));
    qm::readWriteCRSXMLFile other;
    QVERIFY(m_xml.saveFile(m_path, QStringLiteral("PointScaleFactor"), QString(), {{2, 17, 100}}));
    QVERIFY(other.saveFile(m_path, QStringLiteral("FileTransformCoordinates"), QStringLiteral("CRS"),
                           {{0, 1, 2}, {3, 4, 5}}));
    QCOMPARE(*other.loadFile(m_path, QStringLiteral("PointScaleFactor"), QString()),
             (QList<CrsComboSelection>{{2, 17, 100}}));
    QCOMPARE(*m_xml.loadFile(m_path, QStringLiteral("FileTransformCoordinates"), QStringLiteral("CRS")),
             (QList<CrsComboSelection>{{0, 1, 2}, {3, 4, 5}}));
    // Any other count of selections changes nothing.
    const QByteArray before = qmtest::readFile(m_path);
    QVERIFY(m_xml.saveFile(m_path, QStringLiteral("ComputeArea"), QString(), {}));
    QCOMPARE(qmtest::readFile(m_path), before);
}

namespace {

constexpr int SAVES_PER_PROGRAM = 300;

// Run as a child process by the tests below: saves the choice of the tool
// QM_CRS_SAVER_TOOL to QM_CRS_SAVER_FILE QM_CRS_SAVER_COUNT times (300 when
// unset), System being the save's number. Before each save the file must
// still hold the last choice this program saved: only this program writes
// that element. Prints the saves that failed and those found lost, and the
// reason of the first failure.
int saveRepeatedly(const QString& path, const QString& tool, int count)
{
    const qm::readWriteCRSXMLFile xml;
    int lost = 0;
    int failed = 0;
    QString firstWhy;
    for (int i = 1; i <= count; ++i) {
        if (i > 1) {
            const auto read = xml.loadFile(path, tool, QString());
            if (!read || read->size() != 1 || read->first().System != i - 1)
                ++lost;
        }
        QString why;
        if (!xml.saveFile(path, tool, QString(), {{0, i, 374}}, &why)) {
            if (failed++ == 0)
                firstWhy = why;
        }
    }
    std::printf("\nfailed %d lost %d\nwhy %s\n", failed, lost, qPrintable(firstWhy));
    return 0;
}

// A saving child process of this executable (saveRepeatedly), started; as
// qmtest::OTHER_USER when `otherUser`; under a umask of 077 when `privateUmask`,
// which makes every new file of the program readable by its user alone.
void startSaver(QProcess& program, const QString& path, const QString& tool, int count, bool otherUser,
                bool privateUmask)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QM_CRS_SAVER_FILE"), path);
    env.insert(QStringLiteral("QM_CRS_SAVER_TOOL"), tool);
    env.insert(QStringLiteral("QM_CRS_SAVER_COUNT"), QString::number(count));
    program.setProcessEnvironment(env);
    program.setChildProcessModifier([otherUser, privateUmask] {
        if (privateUmask)
            ::umask(077);
        // 77: the user cannot be changed here.
        if (otherUser && (::setgroups(0, nullptr) != 0 || ::setgid(qmtest::OTHER_USER) != 0
                          || ::setuid(qmtest::OTHER_USER) != 0))
            ::_exit(77);
    });
    program.start(QCoreApplication::applicationFilePath(), {});
}

// What a saving child printed, once it ended.
QByteArray saverOutput(QProcess& program)
{
    if (!program.waitForFinished(120000))
        return "did not end";
    const QByteArray output = program.readAllStandardOutput();
    if (program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0)
        return "ended with " + QByteArray::number(program.exitCode()) + ": " + output;
    return output;
}

// A folder and crs.xml that qmtest::OTHER_USER may write as well, as a data folder
// that two users share.
bool shareWithOtherUser(const QString& folder, const QString& file)
{
    return ::chmod(QFile::encodeName(folder).constData(), 0777) == 0
        && ::chmod(QFile::encodeName(file).constData(), 0666) == 0;
}

} // namespace

void TestCrsXml::savesAtOnceFromTwoProgramsKeepEachOther_data()
{
    QTest::addColumn<bool>("twoUsers");
    QTest::newRow("one user") << false;
    // Before, the lock file that one user's program made under a umask of
    // 077 could not be opened by the other user's, which then saved without
    // the lock: saves reported done were lost (6 and 2 of 300 each).
    QTest::newRow("two users, umask 077") << true;
}

void TestCrsXml::savesAtOnceFromTwoProgramsKeepEachOther()
{
    // Before, a save read the file, changed its tool's element and wrote
    // the file back with no lock: of two programs saving at once, one wrote
    // back an older copy of the other's element, and a save that had been
    // reported was lost (the last save of one program, every time in a loop
    // of 300 saves each).
    QFETCH(bool, twoUsers);
    if (twoUsers && ::geteuid() != 0)
        QSKIP("another user's program needs the test to run as root");
    QVERIFY(m_xml.createNewXMLFile(m_path, qm::COORREFSYS));
    if (twoUsers)
        QVERIFY(shareWithOtherUser(m_dir->path(), m_path));
    const QStringList tools{QStringLiteral("PointScaleFactor"), QStringLiteral("LineScaleFactor")};
    std::array<QProcess, 2> programs;
    for (int k = 0; k < 2; ++k)
        startSaver(programs[k], m_path, tools[k], SAVES_PER_PROGRAM, twoUsers && k == 1, twoUsers);
    for (int k = 0; k < 2; ++k) {
        const QByteArray output = saverOutput(programs[k]);
        QVERIFY2(output.contains("\nfailed 0 lost 0\n"), qPrintable(tools[k] + QLatin1Char(':') + output));
    }
    for (const QString& tool : tools)
        QCOMPARE(*m_xml.loadFile(m_path, tool, QString()),
                 (QList<CrsComboSelection>{{0, SAVES_PER_PROGRAM, 374}}));
}

void TestCrsXml::lockFileOfAnotherUserFailsTheSave()
{
    // A lock file that another user's program made readable by its user
    // alone (mode 0600, as an older build under a umask of 077 left it):
    // this user cannot open it, so its maker may be saving. Before, the save
    // went ahead without the lock; now it waits as for a held lock, then
    // fails with the reason and leaves the file as it was.
    if (::geteuid() != 0)
        QSKIP("another user's program needs the test to run as root");
    QVERIFY(m_xml.createNewXMLFile(m_path, qm::COORREFSYS));
    QVERIFY(shareWithOtherUser(m_dir->path(), m_path));
    const QByteArray before = qmtest::readFile(m_path);
    const QString lockFile = qm::FileLock::lockPath(m_path);
    QVERIFY(qmtest::writeFile(lockFile, QByteArray()));
    QVERIFY(::chmod(QFile::encodeName(lockFile).constData(), 0600) == 0);
    QProcess program;
    startSaver(program, m_path, QStringLiteral("ComputeArea"), 1, true, false);
    const QByteArray output = saverOutput(program);
    QVERIFY2(output.contains("\nfailed 1 lost 0\n"), output.constData());
    QVERIFY2(output.contains(QStringLiteral("\nwhy its lock file %1 cannot be opened (Permission denied)\n")
                                 .arg(lockFile)
                                 .toUtf8()),
             output.constData());
    QCOMPARE(qmtest::readFile(m_path), before);

    // A lock file this program makes under a umask of 077 can be locked by
    // the other user: while it is held, the other user's save waits for it
    // and says so; once it is let go, the save is done.
    QVERIFY(QFile::remove(lockFile));
    const mode_t umask = ::umask(077);
    std::optional<qm::FileLock> held(std::in_place, m_path);
    ::umask(umask);
    QVERIFY(held->held());
    startSaver(program, m_path, QStringLiteral("ComputeArea"), 1, true, false);
    const QByteArray waited = saverOutput(program);
    QVERIFY2(waited.contains(" was busy for more than 5 seconds\n"), waited.constData());
    QCOMPARE(qmtest::readFile(m_path), before);
    held.reset();
    startSaver(program, m_path, QStringLiteral("ComputeArea"), 1, true, false);
    const QByteArray saved = saverOutput(program);
    QVERIFY2(saved.contains("\nfailed 0 lost 0\n"), saved.constData());
    QCOMPARE(*m_xml.loadFile(m_path, QStringLiteral("ComputeArea"), QString()), (QList<CrsComboSelection>{{0, 1, 374}}));
}

void TestCrsXml::lockHeldElsewhereFailsTheSaveInTime()
{
    // A program that holds the lock and does not let go: the save gives up
    // after a few seconds, says why and leaves the file as it was.
    QVERIFY(m_xml.createNewXMLFile(m_path, qm::COORREFSYS));
    const QByteArray before = qmtest::readFile(m_path);
    QString why;
    {
        const qm::FileLock elsewhere(m_path);
        QVERIFY(elsewhere.held());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot lock .*crs\\.xml: its lock \\(.* was busy")));
        QVERIFY(!m_xml.saveFile(m_path, QStringLiteral("ComputeArea"), QString(), {{0, 1, 2}}, &why));
        QCOMPARE(why, QStringLiteral("its lock (%1.lock) was busy for more than 5 seconds").arg(m_path));
        QCOMPARE(qmtest::readFile(m_path), before);
    }
    // Let go, the lock file is gone.
    QVERIFY(!QFileInfo::exists(qm::FileLock::lockPath(m_path)));

    // Something other than a regular file in the lock file's place is
    // neither waited on nor followed.
    for (const char* kind : {"named pipe", "folder"}) {
        const QString lockFile = qm::FileLock::lockPath(m_path);
        QVERIFY(qmtest::makeNotRegularFile(lockFile, QString::fromLatin1(kind)));
        qmtest::HangGuard guard(QStringLiteral("a lock file that is a ") + QString::fromLatin1(kind));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot lock .*not a regular file")));
        QVERIFY(!m_xml.saveFile(m_path, QStringLiteral("ComputeArea"), QString(), {{0, 1, 2}}, &why));
        QCOMPARE(why, QStringLiteral("its lock file %1 is not a regular file").arg(lockFile));
        QCOMPARE(qmtest::readFile(m_path), before);
        QVERIFY(QFileInfo(lockFile).isDir() ? QDir(lockFile).removeRecursively() : QFile::remove(lockFile));
    }
}

void TestCrsXml::hardLinkInPlaceOfLockFileChangesNothing()
{
    // Another user who may write the data folder can put a hard link named
    // like the lock file to a file elsewhere: the save gave that file mode
    // 0644 (a root:nogroup 0660 file became readable by every user), and
    // settings.xml.lock linked to crs.xml made crs.xml 0644. Now a lock file
    // with another name is never changed, and the save says why.
    QVERIFY(m_xml.createNewXMLFile(m_path, qm::COORREFSYS));
    const QByteArray before = qmtest::readFile(m_path);
    const QString lockFile = qm::FileLock::lockPath(m_path);
    const QString secret = m_dir->filePath(QStringLiteral("elsewhere/secret"));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("elsewhere")));
    QVERIFY(qmtest::writeFile(secret, "for the group alone"));
    QVERIFY(::chmod(QFile::encodeName(secret).constData(), 0660) == 0);
    const auto modeOf = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    QVERIFY(::link(QFile::encodeName(secret).constData(), QFile::encodeName(lockFile).constData()) == 0);
    QString why;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot lock .*crs\\.xml: its lock file")));
    QVERIFY(!m_xml.saveFile(m_path, QStringLiteral("ComputeArea"), QString(), {{0, 1, 2}}, &why));
    QCOMPARE(why, QStringLiteral("its lock file %1 is a hard link to another file").arg(lockFile));
    QCOMPARE(modeOf(secret), 0600 | 0060);
    QCOMPARE(qmtest::readFile(secret), QByteArray("for the group alone"));
    QCOMPARE(qmtest::readFile(m_path), before);
    QVERIFY(QFile::remove(lockFile));

    // The lock of another file linked to this one: this file keeps its mode.
    QVERIFY(::chmod(QFile::encodeName(m_path).constData(), 0600) == 0);
    const QString settings = m_dir->filePath(QStringLiteral("settings.xml"));
    QVERIFY(::link(QFile::encodeName(m_path).constData(),
                   QFile::encodeName(qm::FileLock::lockPath(settings)).constData()) == 0);
    try {
        const qm::FileLock lock(settings);
        QFAIL("the lock was taken");
    } catch (const qm::FileLockError& e) {
        QCOMPARE(e.reason(),
                 QStringLiteral("its lock file %1 is a hard link to another file").arg(qm::FileLock::lockPath(settings)));
    }
    QCOMPARE(modeOf(m_path), 0600);
    QCOMPARE(qmtest::readFile(m_path), before);
}

void TestCrsXml::lockFileHasItsModeBeforeItsName()
{
    // Under a umask of 077 the lock file was made 0600 and given 0644 a
    // moment later: a save killed in between (2 of 60 kill -9 at random
    // moments) left a lock file that every other user's save waited 5 s for
    // and failed on. Now the file has its mode before it has its name: a
    // watcher that looks at the name all the while locks are taken and let
    // go never sees another mode, and no file of the making is left.
    const QByteArray name = QFile::encodeName(qm::FileLock::lockPath(m_path));
    std::atomic<bool> done{false};
    std::atomic<int> seen{0};
    std::atomic<int> otherMode{0};
    std::thread watcher([&] {
        struct stat st {};
        while (!done) {
            if (::lstat(name.constData(), &st) == 0) {
                ++seen;
                if ((st.st_mode & 07777) != 0644)
                    otherMode = int(st.st_mode & 07777);
            }
        }
    });
    const mode_t umask = ::umask(077);
    int held = 0;
    for (int i = 0; i < 3000; ++i)
        held += qm::FileLock(m_path).held();
    ::umask(umask);
    done = true;
    watcher.join();
    QCOMPARE(held, 3000);
    QVERIFY(seen > 0);
    QVERIFY2(otherMode == 0, qPrintable(QString::number(otherMode, 8)));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

namespace {

// In a child process: takes the lock of `path` where the file system
// cannot rename without replacing (renameat2 fails with EINVAL, as on
// network file systems) and is ended by the kernel at its first unlink,
// which is the one after the link that put its lock file in place. Gives
// how the child ended: "ended" (by SIGSYS, as the test wants), "no filter"
// where the system lets no such filter be set, or what else happened.
QString lockEndedBetweenLinkAndUnlink(const QString& path)
{
#if defined(__x86_64__)
    constexpr __u32 arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr __u32 arch = AUDIT_ARCH_AARCH64;
#else
    return QStringLiteral("no filter");
#endif
    const pid_t child = ::fork();
    if (child < 0)
        return QStringLiteral("no child");
    if (child == 0) {
        struct sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat2, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EINVAL),
#ifdef __NR_unlink
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_unlink, 1, 0),
#else
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_unlinkat, 1, 0),
#endif
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_unlinkat, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        struct sock_fprog program {};
        program.len = static_cast<unsigned short>(std::size(filter));
        program.filter = filter;
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
            ::_exit(3);
        try {
            const qm::FileLock lock(path);
            ::_exit(lock.held() ? 0 : 1);
        } catch (...) {
            ::_exit(2);
        }
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status))
        return WTERMSIG(status) == SIGSYS ? QStringLiteral("ended") : QStringLiteral("signal %1").arg(WTERMSIG(status));
    return WEXITSTATUS(status) == 3 ? QStringLiteral("no filter") : QStringLiteral("exit %1").arg(WEXITSTATUS(status));
}

} // namespace

void TestCrsXml::saveEndedBetweenLinkAndUnlinkBlocksNoLaterSave()
{
    // Where the file system cannot rename without replacing, the lock file
    // is put in place by a link and its temporary name then removed. A save
    // ended between the two left crs.xml.lock with a second name
    // crs.xml.lock.XXXXXX, and every later save of every user was refused
    // as a hard link to another file. Now that second name is removed and
    // the save goes on; any other second name is still refused.
    QVERIFY(m_xml.createNewXMLFile(m_path, qm::COORREFSYS));
    const QString lockFile = qm::FileLock::lockPath(m_path);
    const QString ended = lockEndedBetweenLinkAndUnlink(m_path);
    if (ended == QStringLiteral("no filter"))
        QSKIP("no system call filter (seccomp) can be set here to stand in for a file system without RENAME_NOREPLACE");
    QCOMPARE(ended, QStringLiteral("ended"));
    const QDir dir(m_dir->path());
    const QStringList left = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QCOMPARE(left.size(), 3);
    QCOMPARE(left.mid(0, 2), (QStringList{QStringLiteral("crs.xml"), QStringLiteral("crs.xml.lock")}));
    QVERIFY2(QRegularExpression(QStringLiteral("^crs\\.xml\\.lock\\.[A-Za-z0-9]{6}$")).match(left[2]).hasMatch(),
             qPrintable(left[2]));
    const auto linksOf = [](const QString& path) {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_nlink) : -1;
    };
    QCOMPARE(linksOf(lockFile), 2);

    QString why;
    QVERIFY2(m_xml.saveFile(m_path, QStringLiteral("ComputeArea"), QString(), {{0, 1, 2}}, &why), qPrintable(why));
    QCOMPARE(*m_xml.loadFile(m_path, QStringLiteral("ComputeArea"), QString()), (QList<CrsComboSelection>{{0, 1, 2}}));
    QCOMPARE(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("crs.xml")});

    // Second names that are not this program's: a name of another pattern,
    // one of the pattern in another folder, one of the pattern to a file
    // with content, and the program's temporary name beside another name.
    // Each is refused with the lock file's path, and nothing is removed.
    const QByteArray before = qmtest::readFile(m_path);
    QVERIFY(dir.mkpath(QStringLiteral("elsewhere")));
    const struct {
        const char* what;
        QStringList names;
        QByteArray content;
    } foreign[] = {
        {"another pattern", {QStringLiteral("crs.xml.lock.keep")}, QByteArray()},
        {"longer pattern", {QStringLiteral("crs.xml.lock.Ab12Cd7")}, QByteArray()},
        {"another folder", {QStringLiteral("elsewhere/crs.xml.lock.Ab12Cd")}, QByteArray()},
        {"with content", {QStringLiteral("crs.xml.lock.Ab12Cd")}, QByteArray("kept")},
        {"and another name", {QStringLiteral("crs.xml.lock.Ab12Cd"), QStringLiteral("kept")}, QByteArray()},
    };
    for (const auto& row : foreign) {
        const QString first = dir.filePath(row.names.first());
        QVERIFY(qmtest::writeFile(first, row.content));
        QVERIFY(::chmod(QFile::encodeName(first).constData(), 0644) == 0);
        for (const QString& name : row.names.mid(1))
            QVERIFY(::link(QFile::encodeName(first).constData(), QFile::encodeName(dir.filePath(name)).constData()) == 0);
        QVERIFY(::link(QFile::encodeName(first).constData(), QFile::encodeName(lockFile).constData()) == 0);
        const auto files = qmtest::folderSnapshot(dir.path());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot lock .*crs\\.xml: its lock file")));
        QVERIFY2(!m_xml.saveFile(m_path, QStringLiteral("ComputeArea"), QString(), {{0, 3, 4}}, &why), row.what);
        QCOMPARE(why, QStringLiteral("its lock file %1 is a hard link to another file").arg(lockFile));
        QCOMPARE(qmtest::folderSnapshot(dir.path()), files);
        QCOMPARE(qmtest::readFile(m_path), before);
        QVERIFY(QFile::remove(lockFile));
        for (const QString& name : row.names)
            QVERIFY(QFile::remove(dir.filePath(name)));
    }
}

namespace {

// Run as a child process by fileTooLargeForMemoryIsNamedSo: repairs the
// file with no more than 256 MiB beyond the address space at the start,
// and prints the reason it was set aside for.
int repairUnderLimit(const QString& path)
{
    if (!qmtest::startMemoryMeasure(256)) {
        std::printf("\nno memory limit\n");
        return 1;
    }
    std::optional<qm::SetAsideFile> setAside;
    qm::readWriteCRSXMLFile().checkAndRepair(path, qm::COORREFSYS, &setAside);
    std::printf("\nreason %s\n", setAside ? setAside->reason.toUtf8().constData() : "none");
    return 0;
}

} // namespace

void TestCrsXml::fileTooLargeForMemoryIsNamedSo()
{
    // A well-formed file of millions of empty elements that the parser
    // cannot build in the memory the program has was called damaged, with
    // the last of the parser's errors ("Extra content at the end of the
    // document"). Now the box at start says it is too large to be read.
    if (qmtest::processStatusKb("VmSize:") > 4 * 1024 * 1024)
        QSKIP("The address space is larger than the limit already (AddressSanitizer).");
    QVERIFY(qmtest::writeFile(m_path, "<root>" + QByteArray("<a/>").repeated(4000000) + "</root>\n"));
    const QByteArray output = qmtest::runSelfAsChild({{QStringLiteral("QM_CRS_REPAIR_FILE"), m_path}});
    QVERIFY2(output.contains("\nreason too large to be read into memory\n"), output.constData());
}

void TestCrsXml::saveRepairsOnlyTheToolsElement()
{
    // The tool's element is gone (the file was edited after the start): the
    // save appends it, after everything else.
    const QByteArray text = withoutElement(golden(), "ComputeArea");
    QVERIFY(qmtest::writeFile(m_path, text));
    QVERIFY(m_xml.saveFile(m_path, QStringLiteral("ComputeArea"), QString(), {{0, 1, 2}}));
    QByteArray expected = text;
    expected.replace("</root>\n", "<ComputeArea><Group>0</Group><System>1</System><Datum>2</Datum></ComputeArea></root>\n");
    QCOMPARE(qmtest::readFile(m_path), expected);

    // A missing text of a numbered child is added to it.
    QByteArray noDatum = golden();
    const QByteArray tail = "    </CRS>\n  </TransformCoordinates>";
    noDatum.replace("      <Datum>374</Datum>\n" + tail, tail);
    QVERIFY(noDatum != golden());
    QVERIFY(qmtest::writeFile(m_path, noDatum));
    QVERIFY(m_xml.saveFile(m_path, QStringLiteral("TransformCoordinates"), QStringLiteral("CRS"),
                           {{5, 5, 5}, {6, 6, 6}}));
    // Only the point transformation's element changes.
    const qsizetype cut = noDatum.indexOf("  </TransformCoordinates>");
    QByteArray element = noDatum.left(cut);
    element.replace("<CRS No=\"1\">\n      <Group>1</Group>\n      <System>0</System>\n      <Datum>374</Datum>",
                    "<CRS No=\"1\">\n      <Group>5</Group>\n      <System>5</System>\n      <Datum>5</Datum>");
    element.replace("<CRS No=\"2\">\n      <Group>0</Group>\n      <System>0</System>\n    </CRS>\n",
                    "<CRS No=\"2\">\n      <Group>6</Group>\n      <System>6</System>\n    <Datum>6</Datum></CRS>\n");
    const QByteArray withDatum = element + noDatum.mid(cut);
    QCOMPARE(qmtest::readFile(m_path), withDatum);
}

// Files in other forms: a root that declares a namespace (its children then
// are in it too), a prefixed root with prefixed or plain children, a
// namespaced root of another name, and a tool's element below another
// element. One start leaves a file that holds every tool's element and the
// user's choices; later starts change no byte; loads and saves reach the
// user's elements.
void TestCrsXml::otherFileForms_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("declaration"); // kept through repair and save
    // A file of the user's: ComputeArea and the point transformation's
    // target changed, LDPChecked missing.
    QByteArray user = withoutElement(golden(), "LDPChecked");
    user.replace("<ComputeArea>\n    <Group>1</Group>\n    <System>0</System>\n    <Datum>374</Datum>",
                 "<ComputeArea>\n    <Group>2</Group>\n    <System>4</System>\n    <Datum>7</Datum>");
    user.replace("<CRS No=\"2\">\n      <Group>0</Group>", "<CRS No=\"2\">\n      <Group>3</Group>");
    for (const auto& form : qmtest::configFileForms(user))
        QTest::newRow(form.name) << form.text << form.kept;
    const QByteArray computeArea =
        "  <ComputeArea>\n    <Group>2</Group>\n    <System>4</System>\n    <Datum>7</Datum>\n  </ComputeArea>\n";
    QVERIFY(user.contains(computeArea));
    QByteArray t = user;
    t.replace(computeArea, "");
    t.replace("</root>", "  <Old>\n" + computeArea + "  </Old>\n</root>");
    QTest::newRow("element below another element") << t << QByteArray("<Old>");
    t.replace("<root version", "<root xmlns=\"urn:x\" version");
    QTest::newRow("nested element, default namespace") << t << QByteArray("xmlns=\"urn:x\"");
}

void TestCrsXml::otherFileForms()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, declaration);
    const QString computeArea = QStringLiteral("ComputeArea");
    const QString transform = QStringLiteral("TransformCoordinates");
    const QString crs = QStringLiteral("CRS");
    QVERIFY(qmtest::writeFile(m_path, input));

    QVERIFY(m_xml.checkAndRepair(m_path, qm::COORREFSYS));
    const QByteArray repaired = qmtest::readFile(m_path);
    QVERIFY2(repaired.contains(declaration), repaired.constData());
    QVERIFY(!QFile::exists(m_path + QStringLiteral(".bad")));
    // Every tool's element is there once: the missing one appended.
    for (const auto& entry : qm::COORREFSYS) {
        QVERIFY2(m_xml.loadFile(m_path, entry.Name, entry.Tag), qPrintable(entry.Name));
        const QByteArray name = entry.Name.toUtf8();
        QCOMPARE(repaired.count("<" + name + ">") + repaired.count("<q:" + name + ">"), 1);
    }
    QCOMPARE(*m_xml.loadFile(m_path, QStringLiteral("LDPChecked"), QString()), (QList<CrsComboSelection>{{0, 0, 374}}));
    QCOMPARE(*m_xml.loadFile(m_path, computeArea, QString()), (QList<CrsComboSelection>{{2, 4, 7}}));
    QCOMPARE(*m_xml.loadFile(m_path, transform, crs), (QList<CrsComboSelection>{{1, 0, 374}, {3, 0, 374}}));
    for (int start = 0; start < 2; ++start) {
        QVERIFY(m_xml.checkAndRepair(m_path, qm::COORREFSYS));
        QCOMPARE(qmtest::readFile(m_path), repaired);
    }

    QVERIFY(m_xml.saveFile(m_path, computeArea, QString(), {{1, 5, 9}}));
    QVERIFY(m_xml.saveFile(m_path, transform, crs, {{0, 1, 2}, {3, 4, 5}}));
    QCOMPARE(*m_xml.loadFile(m_path, computeArea, QString()), (QList<CrsComboSelection>{{1, 5, 9}}));
    QCOMPARE(*m_xml.loadFile(m_path, transform, crs), (QList<CrsComboSelection>{{0, 1, 2}, {3, 4, 5}}));
    const QByteArray afterSave = qmtest::readFile(m_path);
    QVERIFY(afterSave.contains(declaration));
    QVERIFY(m_xml.checkAndRepair(m_path, qm::COORREFSYS));
    QCOMPARE(qmtest::readFile(m_path), afterSave);
}

void TestCrsXml::loadSaveRoundTripIsByteIdentical()
{
    QVERIFY(m_xml.createNewXMLFile(m_path, qm::COORREFSYS));
    for (const auto& entry : qm::COORREFSYS) {
        const auto s = m_xml.loadFile(m_path, entry.Name, entry.Tag);
        QVERIFY(s);
        QVERIFY(m_xml.saveFile(m_path, entry.Name, entry.Tag, *s));
    }
    QCOMPARE(qmtest::readFile(m_path), golden());
}

void TestCrsXml::entitiesAreNotExpanded()
{
    QByteArray text = golden();
    text.prepend("<!DOCTYPE root [\n<!ENTITY n \"7\">\n<!ENTITY ext SYSTEM \"file:///etc/hostname\">\n]>\n");
    text.replace("<Datum>374</Datum>\n  </ComputeArea>", "<Datum>&n;</Datum>\n  </ComputeArea>");
    text.replace("<Datum>374</Datum>\n  </LineScaleFactor>", "<Datum>&ext;</Datum>\n  </LineScaleFactor>");
    QVERIFY(qmtest::writeFile(m_path, text));
    // Neither the internal nor the external entity gives a value.
    QVERIFY(!m_xml.loadFile(m_path, QStringLiteral("ComputeArea"), QString()));
    QVERIFY(!m_xml.loadFile(m_path, QStringLiteral("LineScaleFactor"), QString()));
    // And a write-back keeps the references as they were.
    QVERIFY(m_xml.checkAndRepair(m_path, qm::COORREFSYS));
    const QByteArray after = qmtest::readFile(m_path);
    QVERIFY(after.contains("<Datum>&n;</Datum>"));
    QVERIFY(after.contains("<Datum>&ext;</Datum>"));
}

void TestCrsXml::failedWriteIsReported()
{
    const QString path = m_dir->filePath(QStringLiteral("missing/crs.xml"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot write .*missing/crs\\.xml")));
    QVERIFY(!m_xml.createNewXMLFile(path, qm::COORREFSYS));
    QVERIFY(!QFile::exists(path));

    // A directory in place of the file: the save fails and the directory stays.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("crs.xml")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot be read")));
    QVERIFY(!m_xml.saveFile(m_path, QStringLiteral("ComputeArea"), QString(), {{0, 1, 2}}));
    QVERIFY(QFileInfo(m_path).isDir());
}

// Before: a full disk left a 0-byte crs.xml and the save said it was
// stored.
void TestCrsXml::fullDiskKeepsTheOldFile()
{
    QVERIFY(m_xml.createNewXMLFile(m_path, qm::COORREFSYS));
    const auto before = qmtest::folderSnapshot(m_dir->path());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot write .*crs\\.xml")));
    QString why;
    {
        qmtest::FileSizeLimit full(64);
        QVERIFY(!m_xml.saveFile(m_path, QStringLiteral("ComputeArea"), QString(), {{0, 1, 2}}, &why));
    }
    QCOMPARE(qmtest::folderSnapshot(m_dir->path()), before);
    // The system's reason, without the file's name (the box names it).
    QCOMPARE(why, QStringLiteral("File too large"));
}

void TestCrsXml::readOnlyFileIsKept()
{
    QVERIFY(m_xml.createNewXMLFile(m_path, qm::COORREFSYS));
    QVERIFY(QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const auto before = qmtest::folderSnapshot(m_dir->path());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("crs\\.xml: the file is read-only")));
    QString why;
    QVERIFY(!m_xml.saveFile(m_path, QStringLiteral("ComputeArea"), QString(), {{0, 1, 2}}, &why));
    QCOMPARE(qmtest::folderSnapshot(m_dir->path()), before);
    QCOMPARE(why, QStringLiteral("the file is read-only."));
}

// Before, a crs.xml that was a named pipe held the start until something
// wrote into it.
void TestCrsXml::pipeIsNeverWaitedOn()
{
    QVERIFY(qmtest::makeNotRegularFile(m_path, QStringLiteral("named pipe")));
    qmtest::HangGuard guard(QStringLiteral("reading crs.xml as a pipe"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("crs\\.xml cannot be read \\(not a regular file\\)")));
    QVERIFY(!m_xml.loadFile(m_path, QStringLiteral("ComputeArea"), QString()));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("crs\\.xml cannot be read \\(not a regular file\\).*left as it is")));
    QVERIFY(!m_xml.checkAndRepair(m_path, qm::COORREFSYS));
    QVERIFY(!QFileInfo(m_path).isFile() && QFileInfo::exists(m_path));
}

namespace {

// Makes `temporary` an empty file of `mode` and gives it the second name
// `lockFile`, as a save ended between the link and the unlink leaves them.
bool makeLinkedTemporary(const QString& temporary, const QString& lockFile, mode_t mode)
{
    return qmtest::writeFile(temporary, QByteArray()) && ::chmod(QFile::encodeName(temporary).constData(), mode) == 0
        && ::link(QFile::encodeName(temporary).constData(), QFile::encodeName(lockFile).constData()) == 0;
}

} // namespace

void TestCrsXml::leftTemporaryNameOfAnyModeIsRemoved_data()
{
    QTest::addColumn<int>("mode");
    // Mounts that fix file modes (network shares with file_mode=0600 or
    // 0666) show the left name with that mode: before, it was taken for
    // another program's hard link and every later save failed.
    QTest::newRow("0600") << 0600;
    QTest::newRow("0666") << 0666;
    QTest::newRow("0644") << 0644;
}

void TestCrsXml::leftTemporaryNameOfAnyModeIsRemoved()
{
    QFETCH(int, mode);
    QVERIFY(m_xml.createNewXMLFile(m_path, qm::COORREFSYS));
    const QString lockFile = qm::FileLock::lockPath(m_path);
    QVERIFY(makeLinkedTemporary(lockFile + QStringLiteral(".Qx7k2P"), lockFile, mode_t(mode)));
    QString why;
    QVERIFY2(m_xml.saveFile(m_path, QStringLiteral("ComputeArea"), QString(), {{0, 1, 2}}, &why), qPrintable(why));
    QCOMPARE(*m_xml.loadFile(m_path, QStringLiteral("ComputeArea"), QString()), (QList<CrsComboSelection>{{0, 1, 2}}));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("crs.xml")});
}

void TestCrsXml::twoNamesAreCountedPerLockFile()
{
    // A waiter counted every moment it saw the lock file with two names over
    // its whole wait: after it had removed the name a save left behind, the
    // next saver's new lock file, seen once in its own moment with two names
    // as it is put in place, was refused at once as a hard link to another
    // file. Now each lock file is counted on its own.
    const QString lockFile = qm::FileLock::lockPath(m_path);
    const QByteArray lockName = QFile::encodeName(lockFile);
    // A lock file with the name a save left behind, held by another program
    // (this thread), so that the waiter removes the name and then waits.
    QVERIFY(makeLinkedTemporary(lockFile + QStringLiteral(".Left01"), lockFile, 0644));
    const int held = ::open(lockName.constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(held >= 0);
    QVERIFY(::flock(held, LOCK_EX) == 0);

    qmtest::HangGuard guard(QStringLiteral("a waiter for a lock file that came with two names"));
    std::atomic<bool> finished{false};
    QString outcome;
    std::thread waiter([&] {
        try {
            outcome = qm::FileLock(m_path).held() ? QStringLiteral("held") : QStringLiteral("not held");
        } catch (const qm::FileLockError& e) {
            outcome = e.reason();
        }
        finished = true;
    });
    // On a failed check the waiter gives up by itself within its wait.
    const struct Joiner {
        std::thread& thread;
        ~Joiner()
        {
            if (thread.joinable())
                thread.join();
        }
    } joiner{waiter};
    // The waiter removes the left name, then waits for the lock.
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(lockFile + QStringLiteral(".Left01")), 3000);
    QVERIFY(!finished);
    // The holder lets go as the program does, and the next saver puts its
    // new lock file in place by a link, its temporary name still beside it
    // for a moment that the waiter sees.
    QVERIFY(::unlink(lockName.constData()) == 0);
    QVERIFY(makeLinkedTemporary(lockFile + QStringLiteral(".Next02"), lockFile, 0644));
    ::close(held);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Removed here, or already by the waiter as a name left behind.
    QVERIFY(::unlink(QFile::encodeName(lockFile + QStringLiteral(".Next02")).constData()) == 0 || errno == ENOENT);
    waiter.join();
    QCOMPARE(outcome, QStringLiteral("held"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

void TestCrsXml::temporaryNameLeftBeforeItsLinkIsRemovedWhenOld()
{
    // A save ended between making its temporary file and putting it in
    // place left crs.xml.lock.XXXXXX alone, and nothing ever removed it.
    // Now the next lock taken removes such a name once it is older than
    // the lock's wait; a younger one may be another save's at work, and
    // names that are not the program's own stay.
    QVERIFY(m_xml.createNewXMLFile(m_path, qm::COORREFSYS));
    const QDir dir(m_dir->path());
    const QString lockFile = qm::FileLock::lockPath(m_path);
    const auto makeAged = [](const QString& path, const QByteArray& content, int ageSeconds) {
        if (!qmtest::writeFile(path, content) || ::chmod(QFile::encodeName(path).constData(), 0600) != 0)
            return false;
        struct timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        const struct timespec times[2] = {{now.tv_sec - ageSeconds, 0}, {now.tv_sec - ageSeconds, 0}};
        return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
    };
    QVERIFY(makeAged(lockFile + QStringLiteral(".Old001"), QByteArray(), 3600));
    QVERIFY(makeAged(lockFile + QStringLiteral(".Old002"), QByteArray(), 6));
    QVERIFY(makeAged(lockFile + QStringLiteral(".New003"), QByteArray(), 0));
    QVERIFY(makeAged(lockFile + QStringLiteral(".Full04"), QByteArray("kept"), 3600));
    QVERIFY(makeAged(lockFile + QStringLiteral(".keep"), QByteArray(), 3600));
    QVERIFY(makeAged(lockFile + QStringLiteral(".Linked"), QByteArray(), 3600));
    QVERIFY(::link(QFile::encodeName(lockFile + QStringLiteral(".Linked")).constData(),
                   QFile::encodeName(dir.filePath(QStringLiteral("kept"))).constData())
            == 0);
    QString why;
    QVERIFY2(m_xml.saveFile(m_path, QStringLiteral("ComputeArea"), QString(), {{0, 1, 2}}, &why), qPrintable(why));
    QCOMPARE(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{QStringLiteral("crs.xml"), QStringLiteral("crs.xml.lock.Full04"),
                          QStringLiteral("crs.xml.lock.Linked"), QStringLiteral("crs.xml.lock.New003"),
                          QStringLiteral("crs.xml.lock.keep"), QStringLiteral("kept")}));
}

int main(int argc, char* argv[])
{
    if (const QString file = qEnvironmentVariable("QM_CRS_SAVER_FILE"); !file.isEmpty())
        return saveRepeatedly(file, qEnvironmentVariable("QM_CRS_SAVER_TOOL"),
                              qEnvironmentVariableIsSet("QM_CRS_SAVER_COUNT")
                                  ? qEnvironmentVariableIntValue("QM_CRS_SAVER_COUNT")
                                  : SAVES_PER_PROGRAM);
    if (const QString file = qEnvironmentVariable("QM_CRS_REPAIR_FILE"); !file.isEmpty())
        return repairUnderLimit(file);
    QCoreApplication app(argc, argv);
    TestCrsXml test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_crsxml.moc"
