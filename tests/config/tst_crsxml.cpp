#include "config/readwriteXMLFile.h"
#include "core/base/constants.h"
#include "diskfull.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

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
    void saveChangesOnlyTheToolsTexts();
    void twoSelectionsByNumber_data();
    void twoSelectionsByNumber();
    void unnumberedChildrenAreNeitherReadNorSaved();
    void savesOfDifferentToolsKeepEachOther();
    void saveWithMissingElementLeavesFileUntouched();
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
    const QByteArray truncated = golden().left(300);
    QVERIFY(qmtest::writeFile(m_path, truncated));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("crs\\.xml cannot be read .*set aside as .*crs\\.xml\\.bad")));
    QVERIFY(m_xml.checkAndRepair(m_path, qm::COORREFSYS));
    QCOMPARE(qmtest::readFile(m_path), golden());
    QCOMPARE(qmtest::readFile(m_path + QStringLiteral(".bad")), truncated);

    // An empty file too; the older set-aside file is replaced.
    QVERIFY(qmtest::writeFile(m_path, QByteArray()));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("set aside")));
    QVERIFY(m_xml.checkAndRepair(m_path, qm::COORREFSYS));
    QCOMPARE(qmtest::readFile(m_path), golden());
    QCOMPARE(qmtest::readFile(m_path + QStringLiteral(".bad")), QByteArray());

    // A missing file is simply created.
    QVERIFY(QFile::remove(m_path));
    QVERIFY(m_xml.checkAndRepair(m_path, qm::COORREFSYS));
    QCOMPARE(qmtest::readFile(m_path), golden());
    QCOMPARE(qmtest::readFile(m_path + QStringLiteral(".bad")), QByteArray());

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
    QTest::newRow("negative") << QByteArray("-1") << -1;
    QTest::newRow("blanks around") << QByteArray(" 12 ") << 12;
    QTest::newRow("plus sign") << QByteArray("+7") << 7;
    QTest::newRow("line breaks around") << QByteArray("\n  5\n") << 5;
}

void TestCrsXml::loadValues()
{
    QFETCH(QByteArray, datumText);
    QFETCH(int, expected);
    QByteArray text = golden();
    text.replace("<PointScaleFactor>\n    <Group>1</Group>\n    <System>0</System>\n    <Datum>374</Datum>",
                 "<PointScaleFactor>\n    <Group>1</Group>\n    <System>0</System>\n    <Datum>" + datumText + "</Datum>");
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
    QCOMPARE(m_xml.loadToolPair(m_path, tool, crs), std::optional(loaded));
    const QList<CrsComboSelection> saved{{1, 2, 3}, {4, 5, 6}};
    for (int save = 0; save < 2; ++save) {
        QVERIFY(m_xml.saveToolChoice(m_path, tool, crs, saved));
        QCOMPARE(m_xml.loadToolPair(m_path, tool, crs), std::optional(saved));
    }
    const QByteArray text = qmtest::readFile(m_path);
    QCOMPARE(text.mid(text.indexOf("<CRS "), firstInFile.size()), firstInFile);
    // The file transformation's element is untouched.
    QCOMPARE(*m_xml.loadFile(m_path, QStringLiteral("FileTransformCoordinates"), crs),
             (QList<CrsComboSelection>{{1, 0, 374}, {0, 0, 374}}));
}

void TestCrsXml::unnumberedChildrenAreNeitherReadNorSaved()
{
    // Children without a number: a save finds no child to address, so a load
    // takes none either (the tool keeps its own choice).
    QByteArray text = golden();
    text.replace("<CRS No=\"1\">", "<CRS>");
    text.replace("<CRS No=\"2\">", "<CRS>");
    QVERIFY(qmtest::writeFile(m_path, text));
    QVERIFY(!m_xml.loadToolPair(m_path, QStringLiteral("TransformCoordinates"), QStringLiteral("CRS")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no element TransformCoordinates/CRS\\[@No=\"1\"\\]")));
    QVERIFY(!m_xml.saveToolChoice(m_path, QStringLiteral("TransformCoordinates"), QStringLiteral("CRS"),
                                  {{1, 2, 3}, {4, 5, 6}}));
    QCOMPARE(qmtest::readFile(m_path), text);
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

void TestCrsXml::saveWithMissingElementLeavesFileUntouched()
{
    // The tool's element is gone (the file was edited after the start).
    const QByteArray text = withoutElement(golden(), "ComputeArea");
    QVERIFY(qmtest::writeFile(m_path, text));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no element ComputeArea;")));
    QVERIFY(!m_xml.saveFile(m_path, QStringLiteral("ComputeArea"), QString(), {{0, 1, 2}}));
    QCOMPARE(qmtest::readFile(m_path), text);

    // A missing later text also leaves the earlier ones unwritten.
    QByteArray noDatum = golden();
    noDatum.replace("    <Datum>374</Datum>\n    </CRS>\n  </TransformCoordinates>", "    </CRS>\n  </TransformCoordinates>");
    QVERIFY(qmtest::writeFile(m_path, noDatum));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("CRS\\[@No=\"2\"\\]/Datum")));
    QVERIFY(!m_xml.saveFile(m_path, QStringLiteral("TransformCoordinates"), QStringLiteral("CRS"),
                            {{5, 5, 5}, {6, 6, 6}}));
    QCOMPARE(qmtest::readFile(m_path), noDatum);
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
    {
        qmtest::FileSizeLimit full(64);
        QVERIFY(!m_xml.saveFile(m_path, QStringLiteral("ComputeArea"), QString(), {{0, 1, 2}}));
    }
    QCOMPARE(qmtest::folderSnapshot(m_dir->path()), before);
}

void TestCrsXml::readOnlyFileIsKept()
{
    QVERIFY(m_xml.createNewXMLFile(m_path, qm::COORREFSYS));
    QVERIFY(QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const auto before = qmtest::folderSnapshot(m_dir->path());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("crs\\.xml: the file is read-only")));
    QVERIFY(!m_xml.saveFile(m_path, QStringLiteral("ComputeArea"), QString(), {{0, 1, 2}}));
    QCOMPARE(qmtest::folderSnapshot(m_dir->path()), before);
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

QTEST_GUILESS_MAIN(TestCrsXml)
#include "tst_crsxml.moc"
