/*
 * Exercises the reading, repair and saving of the options file through
 * qm::readWriteSETTINGSXMLFile, largely by comparing whole files byte for byte with a stored
 * golden file. A test usually writes or creates the file at m_path, runs createNewXMLFile,
 * checkAndRepair, loadFile or saveFile on it, then checks both the bytes on disk and the returned
 * text map. Changed values reach a save through a qm::UserSettings object, not through that map.
 * Expected files are derived from the golden text by small replacements, so a difference anywhere
 * else in the file fails the test too.
 */
#include "config/readwriteXMLFile.h"
#include "core/base/filelock.h"
#include "core/compute/usersettings.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using OptText = std::optional<QString>;
// Lets OptText pass through the data table columns, which hold values by meta type. The optional
// keeps two cases apart in a loaded map: no value means the element is there but empty, while an
// empty text means the file has no such element.
Q_DECLARE_METATYPE(OptText)

namespace {

// The expected bytes of a new file holding the default values. It is read again at each call, so
// callers can edit their copy freely.
QByteArray golden()
{
    return qmtest::readFile(qmtest::testDataDir() + QStringLiteral("/config/settings_new.xml"));
}

// Removes the whole line of one element, from its two-space indent through its line feed. The key
// must be present in just that layout, since a failed search is not handled; a self-closed element
// such as <Key/> does not match.
QByteArray without(const QByteArray& text, const QByteArray& key)
{
    QByteArray t = text;
    const qsizetype start = t.indexOf("  <" + key + ">");
    const qsizetype end = t.indexOf('\n', start) + 1;
    return t.remove(start, end - start);
}

} // namespace

class TestSettingsXml : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and, for tests with a data table, before each
    // row.
    void init();
    void newFileMatchesLayout();
    void repairAfterNewFile();
    void missingAndEmptyElements();
    void unknownElementsStay();
    void valueTextForms_data();
    void valueTextForms();
    void saveLiveSettings();
    void clearedColourReadsBackAsNoValue();
    void saveWithMissingElementLeavesFileUntouched();
    void savesOfNamedKeysKeepEachOther();
    void saveOfNamedKeysRefusesAnUnknownKey();
    void otherFileForms_data();
    void otherFileForms();
    void loadSaveRoundTripIsByteIdentical();
    void unparseableFileIsSetAsideAtStart();
    void unparseableFileLoadsDefaults();
    void returnedMapFollowsTheObject();
    void textsXmlCannotCarryReadBack();
    void lockHeldElsewhereFailsTheSaveInTime();

private:
    // Owns the directory of the current test; replacing it deletes the previous directory with the
    // files in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void TestSettingsXml::init()
{
    // A new directory each time keeps .bad and .lock files of one test from changing the names or
    // counts another one expects. No settings file exists yet; each test puts its own in place.
    m_dir = std::make_unique<QTemporaryDir>();
    // When this check fails, Qt Test does not run the test function that follows.
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("settings.xml"));
}

void TestSettingsXml::newFileMatchesLayout()
{
    // Guards the golden file itself: 32 keys with a line each leave three lines for the rest of
    // the document.
    QCOMPARE(golden().count('\n'), 35);
    qm::readWriteSETTINGSXMLFile xml;
    // The map holds nothing until a file is created or loaded.
    QVERIFY(xml.settings().isEmpty());
    const qm::SettingsTextMap& map = xml.createNewXMLFile(m_path);
    QCOMPARE(qmtest::readFile(m_path), golden());

    // Compares the order as well as the set of keys, because the order of the map decides where a
    // repair puts missing elements.
    QCOMPARE(map.keys(), qm::UserSettings().keys());
    // A fresh data directory starts on EGM96, the model whose grid ships.
    QCOMPARE(map.value(QStringLiteral("DefaultGeoidModel")), OptText(QStringLiteral("0")));
    QCOMPARE(map.value(QStringLiteral("GeoAngleDegreeDecimal")), OptText(QStringLiteral("10")));
    QCOMPARE(map.value(QStringLiteral("GMDrawPin")), OptText(QStringLiteral("True")));
    QCOMPARE(map.value(QStringLiteral("GEAreaColor")), OptText(QStringLiteral("#aa55ff")));
    // Straight after creation the empty default is an empty text. Once the file is read back, the
    // same element gives no value, as repairAfterNewFile checks.
    QCOMPARE(map.value(QStringLiteral("PinMarkerFiles")), OptText(QString()));
    QCOMPARE(map.value(QStringLiteral("UseDarkTheme")), OptText(QStringLiteral("False")));
}

// The first repair of a new file changes its bytes but not its meaning, and a second one must
// change nothing.
void TestSettingsXml::repairAfterNewFile()
{
    qm::readWriteSETTINGSXMLFile xml;
    xml.createNewXMLFile(m_path);
    const qm::SettingsTextMap& map = xml.checkAndRepair(m_path);
    QByteArray expected = golden();
    // The repair writes an empty element in its short form, whereas a new file has the start and
    // end tag pair.
    expected.replace("  <PinMarkerFiles></PinMarkerFiles>\n", "  <PinMarkerFiles/>\n");
    QCOMPARE(qmtest::readFile(m_path), expected);
    // The key has to stay in the map although it has no value; contains() tells this apart from a
    // key that was dropped.
    QVERIFY(map.contains(QStringLiteral("PinMarkerFiles")));
    QCOMPARE(map.value(QStringLiteral("PinMarkerFiles")), OptText());
    QCOMPARE(map.size(), 32);

    xml.checkAndRepair(m_path);
    QCOMPARE(qmtest::readFile(m_path), expected);
}

void TestSettingsXml::missingAndEmptyElements()
{
    // Sets up two missing elements and both spellings of an empty one, the tag pair and the
    // self-closed tag, which must load alike.
    QByteArray text = without(golden(), "UseDarkTheme");
    text.replace("<GMAreaColor>#00ffff</GMAreaColor>", "<GMAreaColor></GMAreaColor>");
    text.replace("<GEAreaColor>#aa55ff</GEAreaColor>", "<GEAreaColor/>");
    text = without(text, "GMDrawLineColor");
    QVERIFY(qmtest::writeFile(m_path, text));

    qm::readWriteSETTINGSXMLFile xml;
    const qm::SettingsTextMap& loaded = xml.loadFile(m_path);
    // The map has an entry for each of the 32 keys, even though the file lacks two of the
    // elements.
    QCOMPARE(loaded.size(), 32);
    // A missing element loads as empty text and an empty element as no value. The repair depends
    // on that difference: it fills in a default for the former and leaves the latter alone.
    QCOMPARE(loaded.value(QStringLiteral("UseDarkTheme")), OptText(QString()));
    QCOMPARE(loaded.value(QStringLiteral("GMDrawLineColor")), OptText(QString()));
    QCOMPARE(loaded.value(QStringLiteral("GMAreaColor")), OptText());
    QCOMPARE(loaded.value(QStringLiteral("GEAreaColor")), OptText());
    // Loading never writes, so the gaps are still in the file for the repair below.
    QCOMPARE(qmtest::readFile(m_path), text);

    // The repair appends the missing elements, in key order, on the line of
    // the end tag of the root; the empty colours stay empty.
    const qm::SettingsTextMap& repaired = xml.checkAndRepair(m_path);
    QByteArray expected = text;
    expected.replace("<GMAreaColor></GMAreaColor>", "<GMAreaColor/>");
    expected.replace("<PinMarkerFiles></PinMarkerFiles>", "<PinMarkerFiles/>");
    // UseDarkTheme was removed first but comes second here, so the order follows the keys and not
    // the edits above. No indent or line feed is added between the appended elements.
    expected.replace("</root>\n",
                     "<GMDrawLineColor>#ffff7f</GMDrawLineColor><UseDarkTheme>False</UseDarkTheme></root>\n");
    QCOMPARE(qmtest::readFile(m_path), expected);
    QCOMPARE(repaired.value(QStringLiteral("UseDarkTheme")), OptText(QStringLiteral("False")));
    QCOMPARE(repaired.value(QStringLiteral("GMAreaColor")), OptText());
}

// An element that is no option stays out of the map, yet survives both a repair and a full save in
// its place.
void TestSettingsXml::unknownElementsStay()
{
    QByteArray text = golden();
    text.replace("</root>", "  <OldKey>7</OldKey>\n</root>");
    QVERIFY(qmtest::writeFile(m_path, text));
    qm::readWriteSETTINGSXMLFile xml;
    QVERIFY(!xml.loadFile(m_path).contains(QStringLiteral("OldKey")));
    xml.checkAndRepair(m_path);
    QByteArray repaired = text;
    repaired.replace("<PinMarkerFiles></PinMarkerFiles>", "<PinMarkerFiles/>");
    QCOMPARE(qmtest::readFile(m_path), repaired);
    // Default values equal the golden ones, so the save brings back the starting text, including
    // the tag pair that the repair had shortened. A full save writes empty text as a pair and no
    // value as a self-closed tag.
    qm::UserSettings live;
    QVERIFY(xml.saveFile(m_path, live));
    QCOMPARE(qmtest::readFile(m_path), text);
}

void TestSettingsXml::valueTextForms_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<OptText>("expected");
    QTest::newRow("whole number") << QVariant(3) << OptText(QStringLiteral("3"));
    QTest::newRow("negative pin style") << QVariant(-1) << OptText(QStringLiteral("-1"));
    // A bool also converts to a number, so these rows make sure that it is written as True or
    // False and not as 1 or 0.
    QTest::newRow("true") << QVariant(true) << OptText(QStringLiteral("True"));
    QTest::newRow("false") << QVariant(false) << OptText(QStringLiteral("False"));
    QTest::newRow("colour") << QVariant(QStringLiteral("#ffff7f")) << OptText(QStringLiteral("#ffff7f"));
    // A null QString inside a QVariant still counts as text and gives an empty text; only the
    // invalid QVariant of the next row gives no value.
    QTest::newRow("empty text") << QVariant(QString()) << OptText(QString());
    QTest::newRow("no value") << QVariant() << OptText();
    // An empty list is written as two brackets, which differs from the empty text that
    // PinMarkerFiles has by default.
    QTest::newRow("empty list") << QVariant(QStringList()) << OptText(QStringLiteral("[]"));
    // Each backslash of a path is doubled inside the single quotes. The C++ literals double them
    // once more, so C:\Users appears in the file as C:\\Users.
    QTest::newRow("windows paths")
        << QVariant(QStringList{QStringLiteral("C:\\Users\\a\\markers\\00ff00.png"),
                                QStringLiteral("C:\\Users\\a\\markers\\ff0000.png")})
        << OptText(QStringLiteral("['C:\\\\Users\\\\a\\\\markers\\\\00ff00.png', 'C:\\\\Users\\\\a\\\\markers\\\\ff0000.png']"));
    QTest::newRow("unix path") << QVariant(QStringList{QStringLiteral("/opt/q/Resources/markers/00ff00.png")})
                               << OptText(QStringLiteral("['/opt/q/Resources/markers/00ff00.png']"));
    // The quote and the tab get short escapes, and the character with code 1 becomes \x01, so no
    // raw control character reaches the XML.
    QTest::newRow("quote and control characters")
        << QVariant(QStringList{QStringLiteral("a'b\tc\x01")}) << OptText(QStringLiteral("['a\\'b\\tc\\x01']"));
    // Before: written as it was, and the next start found the file
    // unreadable and reset every option.
    QTest::newRow("a path XML cannot carry is left out")
        << QVariant(QStringList{QStringLiteral("/m/00ff00.png"), QStringLiteral("/m/a") + QChar(0xFFFE) + QStringLiteral(".png"),
                                QStringLiteral("/m/b") + QChar(0xD800) + QStringLiteral(".png"), QStringLiteral("/m/ff0000.png")})
        << OptText(QStringLiteral("['/m/00ff00.png', '/m/ff0000.png']"));
}

void TestSettingsXml::valueTextForms()
{
    QFETCH(QVariant, value);
    QFETCH(OptText, expected);
    QCOMPARE(qm::settingValueText(value), expected);
}

void TestSettingsXml::saveLiveSettings()
{
    qm::readWriteSETTINGSXMLFile xml;
    xml.createNewXMLFile(m_path);
    // Takes a copy of the text, True, before the save. The call to value() on the optional would
    // throw if the entry had no value.
    const QString before = xml.settings().value(QStringLiteral("GMDrawPin")).value();

    qm::UserSettings live;
    live.setValue(QStringLiteral("GMDrawPin"), false);
    live.setValue(QStringLiteral("DistanceDecimal"), 4);
    live.setValue(QStringLiteral("GMPin2Style"), -1);
    live.setValue(QStringLiteral("GEAreaColor"), QStringLiteral("#123abc"));
    // The second path goes through two escapings: the list text doubles its backslashes, then XML
    // turns & and the angle brackets into entities.
    live.setValue(QStringLiteral("PinMarkerFiles"),
                  QStringList{QStringLiteral("C:\\m\\a.png"), QStringLiteral("C:\\m\\b & <c>.png")});
    QVERIFY(xml.saveFile(m_path, live));

    QByteArray expected = golden();
    expected.replace("<GMDrawPin>True</GMDrawPin>", "<GMDrawPin>False</GMDrawPin>");
    expected.replace("<DistanceDecimal>3</DistanceDecimal>", "<DistanceDecimal>4</DistanceDecimal>");
    expected.replace("<GMPin2Style>10</GMPin2Style>", "<GMPin2Style>-1</GMPin2Style>");
    expected.replace("<GEAreaColor>#aa55ff</GEAreaColor>", "<GEAreaColor>#123abc</GEAreaColor>");
    expected.replace("<PinMarkerFiles></PinMarkerFiles>",
                     "<PinMarkerFiles>['C:\\\\m\\\\a.png', 'C:\\\\m\\\\b &amp; &lt;c&gt;.png']</PinMarkerFiles>");
    QCOMPARE(qmtest::readFile(m_path), expected);

    // The save leaves the object's map alone; a load sees the new texts.
    QCOMPARE(xml.settings().value(QStringLiteral("GMDrawPin")), OptText(before));
    const auto& loaded = xml.loadFile(m_path);
    QCOMPARE(loaded.value(QStringLiteral("GMDrawPin")), OptText(QStringLiteral("False")));
    // Reading undoes the XML entities only. The map keeps the list as text, with its quotes and
    // doubled backslashes.
    QCOMPARE(loaded.value(QStringLiteral("PinMarkerFiles")),
             OptText(QStringLiteral("['C:\\\\m\\\\a.png', 'C:\\\\m\\\\b & <c>.png']")));
}

void TestSettingsXml::clearedColourReadsBackAsNoValue()
{
    qm::readWriteSETTINGSXMLFile xml;
    xml.createNewXMLFile(m_path);
    qm::UserSettings live;
    // An invalid QVariant stands for a cleared colour. It must come back as no value and not as
    // the default #ffff7f.
    live.setValue(QStringLiteral("GMDrawLineColor"), QVariant());
    QVERIFY(xml.saveFile(m_path, live));
    QVERIFY(qmtest::readFile(m_path).contains("\n  <GMDrawLineColor/>\n"));
    QCOMPARE(xml.loadFile(m_path).value(QStringLiteral("GMDrawLineColor")), OptText());
}

void TestSettingsXml::saveWithMissingElementLeavesFileUntouched()
{
    // GEDrawArea is taken out without a repair, so the save finds no element to put its value in.
    const QByteArray text = without(golden(), "GEDrawArea");
    QVERIFY(qmtest::writeFile(m_path, text));
    qm::readWriteSETTINGSXMLFile xml;
    qm::UserSettings live;
    live.setValue(QStringLiteral("DefaultGeoidModel"), 1); // a key before the missing one
    // The expected warning is also a check: Qt Test fails the test if the message does not arrive.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no element GEDrawArea")));
    QVERIFY(!xml.saveFile(m_path, live));
    // DefaultGeoidModel could have been set to 1 before the gap was met. Unchanged bytes show that
    // a failed save leaves no partial result on disk.
    QCOMPARE(qmtest::readFile(m_path), text);
}

// Two programs, each with its own copy of the options read at its start:
// each save changes its own elements of the latest file. Before: the later
// save wrote back every key from its copy, and the other program's reported
// save was lost.
void TestSettingsXml::savesOfNamedKeysKeepEachOther()
{
    qm::readWriteSETTINGSXMLFile xml;
    xml.createNewXMLFile(m_path);
    qm::UserSettings first;  // started first, its geoid tool open
    qm::UserSettings second; // its options dialog changes a precision

    second.setValue(QStringLiteral("ElevationDecimal"), 5);
    second.setValue(QStringLiteral("GEDrawLineColor"), QVariant()); // cleared
    // The temporary object has loaded nothing, so the save has to take the current elements from
    // the file itself.
    QVERIFY(qm::readWriteSETTINGSXMLFile().saveFile(
        m_path, second, {QStringLiteral("ElevationDecimal"), QStringLiteral("GEDrawLineColor")}));
    // This copy still holds the old ElevationDecimal of 3. Because only GeoidModel is named, the 5
    // saved above must stay.
    first.setValue(QStringLiteral("GeoidModel"), 3);
    QVERIFY(qm::readWriteSETTINGSXMLFile().saveFile(m_path, first, {QStringLiteral("GeoidModel")}));

    QByteArray expected = golden();
    expected.replace("<ElevationDecimal>3</ElevationDecimal>", "<ElevationDecimal>5</ElevationDecimal>");
    expected.replace("<GEDrawLineColor>#ffff7f</GEDrawLineColor>", "<GEDrawLineColor/>");
    expected.replace("<GeoidModel>0</GeoidModel>", "<GeoidModel>3</GeoidModel>");
    // PinMarkerFiles is not among the named keys, so its element is not given a value and comes
    // out in the short form, as after a repair. A save of all keys would write the pair.
    expected.replace("<PinMarkerFiles></PinMarkerFiles>", "<PinMarkerFiles/>");
    QCOMPARE(qmtest::readFile(m_path), expected);

    // No key leaves the file as it is, even one that cannot be read.
    QVERIFY(qmtest::writeFile(m_path, "<root"));
    // An empty list of keys means nothing to save and succeeds, unlike leaving the argument out,
    // which saves all keys.
    QVERIFY(xml.saveFile(m_path, first, QStringList()));
    QCOMPARE(qmtest::readFile(m_path), QByteArray("<root"));
}

void TestSettingsXml::saveOfNamedKeysRefusesAnUnknownKey()
{
    // An element the file holds that is no option is never written over.
    QByteArray text = golden();
    text.replace("</root>", "  <OldKey>7</OldKey>\n</root>");
    QVERIFY(qmtest::writeFile(m_path, text));
    qm::UserSettings live;
    // GeoidModel is a valid key with a changed value. One bad name in the list refuses the whole
    // save, so this change must not reach the file either.
    live.setValue(QStringLiteral("GeoidModel"), 2);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("invalid key OldKey; settings not saved")));
    QVERIFY(!qm::readWriteSETTINGSXMLFile().saveFile(m_path, live,
                                                     {QStringLiteral("GeoidModel"), QStringLiteral("OldKey")}));
    QCOMPARE(qmtest::readFile(m_path), text);
}

void TestSettingsXml::lockHeldElsewhereFailsTheSaveInTime()
{
    // The options are saved under the file's lock, as the tools' choices
    // are: a program that holds it and does not let go fails the save after
    // a few seconds, with the reason the box shows, and the file stays.
    QVERIFY(qmtest::writeFile(m_path, golden()));
    // Holds the lock until the end of the test. It conflicts with the save although both run in
    // the same process.
    const qm::FileLock elsewhere(m_path);
    QVERIFY(elsewhere.held());
    qm::readWriteSETTINGSXMLFile xml;
    qm::UserSettings live;
    live.setValue(QStringLiteral("DefaultGeoidModel"), 1);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot lock .*settings\\.xml: its lock \\(.* was busy")));
    QString why;
    // The reason goes into why, and optionsNotSavedText turns it into the sentence for the user.
    QVERIFY(!xml.saveFile(m_path, live, &why));
    QCOMPARE(qmtest::readFile(m_path), golden());
    // arg() replaces both %1 markers with the path, so the expected text names the settings file
    // and then its lock file, which has .lock added.
    QCOMPARE(qm::optionsNotSavedText(m_path, why),
             QStringLiteral("The options could not be saved to %1: its lock (%1.lock) was busy for more than 5 "
                            "seconds.")
                 .arg(m_path));
}

// Files that users or other programs wrote in other forms: a root that
// declares a namespace (its children then are in it too), a prefixed root
// with prefixed or plain children, a namespaced root of another name, and a
// key that stands below another element. One start leaves a file that holds
// every key and the user's values; later starts change no byte; a save
// reaches the user's elements.
void TestSettingsXml::otherFileForms_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("declaration"); // kept through repair and save
    // A file of the user's: Unit set to 2, GMAreaColor missing.
    QByteArray user = without(golden(), "GMAreaColor");
    // The value 2 differs from the default 0, so a form whose elements are not recognised shows up
    // as a lost value.
    user.replace("<Unit>0</Unit>", "<Unit>2</Unit>");
    for (const auto& form : qmtest::configFileForms(user))
        QTest::newRow(form.name) << form.text << form.kept;
    // The only GEDrawArea now stands inside Old and says False, the opposite of the default.
    // Reading True would mean that the nested element was missed.
    QByteArray t = without(user, "GEDrawArea");
    t.replace("</root>", "  <Old>\n    <GEDrawArea>False</GEDrawArea>\n  </Old>\n</root>");
    QTest::newRow("key below another element") << t << QByteArray("<Old>");
    // Builds on the row above, which already has its own copy of the text, and puts the same
    // nested key into a default namespace.
    t.replace("<root version", "<root xmlns=\"urn:x\" version");
    QTest::newRow("nested key, default namespace") << t << QByteArray("xmlns=\"urn:x\"");
}

void TestSettingsXml::otherFileForms()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, declaration);
    QVERIFY(qmtest::writeFile(m_path, input));
    qm::readWriteSETTINGSXMLFile xml;

    // Copies the map instead of keeping a reference, because the later repairs and loads use the
    // same object and would change it.
    const qm::SettingsTextMap map = xml.checkAndRepair(m_path);
    const QByteArray repaired = qmtest::readFile(m_path);
    QVERIFY2(repaired.contains(declaration), repaired.constData());
    // These forms are well-formed XML and must be repaired in place, not set aside as damaged.
    QVERIFY(!QFile::exists(m_path + QStringLiteral(".bad")));
    QCOMPARE(map.value(QStringLiteral("Unit")), OptText(QStringLiteral("2")));
    const bool nested = input.contains("<Old>");
    QCOMPARE(map.value(QStringLiteral("GEDrawArea")), OptText(nested ? "False" : "True"));
    // The missing key was appended once, with its default.
    QCOMPARE(map.value(QStringLiteral("GMAreaColor")), OptText(QStringLiteral("#00ffff")));
    // The search text ends both the start and the end tag, with or without a prefix, so two hits
    // mean exactly one element.
    QCOMPARE(repaired.count("GMAreaColor>"), 2);
    // Empty text is the mark of a missing element. No value is accepted, as the empty
    // PinMarkerFiles has it.
    for (const auto& entry : map.entries())
        QVERIFY2(entry.text != OptText(QString()), qPrintable(entry.key)); // every key has an element
    for (int start = 0; start < 2; ++start) {
        xml.checkAndRepair(m_path);
        QCOMPARE(qmtest::readFile(m_path), repaired);
    }
    QCOMPARE(xml.loadFile(m_path).value(QStringLiteral("Unit")), OptText(QStringLiteral("2")));

    qm::UserSettings live;
    // 1 is neither the user's 2 nor the default 0, so reading it back proves that the save reached
    // the element that is read.
    live.setValue(QStringLiteral("Unit"), 1);
    live.setValue(QStringLiteral("GEDrawArea"), true);
    // A list that is not empty also keeps the last comparison exact: an empty PinMarkerFiles would
    // be saved as a tag pair, and the following repair would shorten it.
    live.setValue(QStringLiteral("PinMarkerFiles"), QStringList{QStringLiteral("/m/ff0000.png")});
    QVERIFY(xml.saveFile(m_path, live));
    const auto& saved = xml.loadFile(m_path);
    QCOMPARE(saved.value(QStringLiteral("Unit")), OptText(QStringLiteral("1")));
    QCOMPARE(saved.value(QStringLiteral("GEDrawArea")), OptText(QStringLiteral("True")));
    const QByteArray afterSave = qmtest::readFile(m_path);
    QVERIFY(afterSave.contains(declaration));
    // Counts the plain and the prefixed spelling together. A sum of 2 would mean that the save
    // added a second element beside the user's.
    QCOMPARE(afterSave.count("<Unit>") + afterSave.count("<q:Unit>"), 1);
    xml.checkAndRepair(m_path);
    QCOMPARE(qmtest::readFile(m_path), afterSave);
}

void TestSettingsXml::loadSaveRoundTripIsByteIdentical()
{
    qm::readWriteSETTINGSXMLFile xml;
    xml.createNewXMLFile(m_path);
    // Loading in between must not affect the save, whose values come from the defaults object
    // alone.
    xml.loadFile(m_path);
    qm::UserSettings defaults;
    QVERIFY(xml.saveFile(m_path, defaults));
    QCOMPARE(qmtest::readFile(m_path), golden());
}

void TestSettingsXml::unparseableFileIsSetAsideAtStart()
{
    // Two damaged files in a row: each is kept under a name of its own.
    const QByteArray truncated = golden().left(400);
    // Well-formed except for the missing end tag of the root, which is enough to make the file
    // unreadable.
    const QByteArray other = "<root version=\"1.0\"><Unit>1</Unit>";
    const QString first = m_path + QStringLiteral(".bad");
    const QString second = m_path + QStringLiteral(".bad.1");
    qm::readWriteSETTINGSXMLFile xml;
    // Both passes use the same path. The second one finds .bad taken, so it has to choose .bad.1.
    for (const auto& [damaged, keptAs] : {std::pair{truncated, first}, std::pair{other, second}}) {
        QVERIFY(qmtest::writeFile(m_path, damaged));
        // The path is escaped because its dots, and on some platforms its backslashes, have a
        // meaning in a pattern. The space after %1 keeps .bad from matching the start of .bad.1.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("settings\\.xml cannot be read .*set aside as %1 ")
                                                    .arg(QRegularExpression::escape(keptAs))));
        std::optional<qm::SetAsideFile> setAside;
        const auto& map = xml.checkAndRepair(m_path, &setAside);
        QVERIFY(xml.written());
        // After the damaged file is moved away, a complete default file stands in its place, and
        // written() reports that it was stored.
        QCOMPARE(qmtest::readFile(m_path), golden());
        QCOMPARE(qmtest::readFile(keptAs), damaged);
        QVERIFY(setAside);
        QCOMPARE(setAside->file, m_path);
        QCOMPARE(setAside->keptAs, keptAs);
        QCOMPARE(map.size(), 32);
        QCOMPARE(map.value(QStringLiteral("GMAreaColor")), OptText(QStringLiteral("#00ffff")));
    }
    // Checked again after the loop, since the second pass must not overwrite what the first one
    // kept.
    QCOMPARE(qmtest::readFile(first), truncated);
    // A sound file sets nothing aside.
    std::optional<qm::SetAsideFile> setAside = qm::SetAsideFile{};
    // setAside starts out filled, so the check below proves that the call clears it rather than
    // leaving it alone.
    xml.checkAndRepair(m_path, &setAside);
    QVERIFY(!setAside);
    // The three files are settings.xml, .bad and .bad.1; no lock or temporary file may stay
    // behind.
    QCOMPARE(QDir(QFileInfo(m_path).path()).entryList(QDir::Files).size(), 3);
}

void TestSettingsXml::unparseableFileLoadsDefaults()
{
    // The Unit of 1 can still be made out in the damaged text, but the load must give the default
    // 0: nothing is salvaged from a file that fails to parse.
    const QByteArray broken = "<root version=\"1.0\"><Unit>1</Unit>";
    QVERIFY(qmtest::writeFile(m_path, broken));
    qm::readWriteSETTINGSXMLFile xml;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("settings\\.xml cannot be read .*default settings")));
    const auto& map = xml.loadFile(m_path);
    QCOMPARE(map.size(), 32);
    QCOMPARE(map.value(QStringLiteral("Unit")), OptText(QStringLiteral("0")));
    QCOMPARE(map.value(QStringLiteral("GEDrawArea")), OptText(QStringLiteral("True")));
    // Unlike checkAndRepair, a load neither sets the damaged file aside nor replaces it.
    QCOMPARE(qmtest::readFile(m_path), broken);

    qm::UserSettings live;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not saved")));
    // A save needs readable elements to change, so it fails here and keeps the damaged bytes for
    // the next start to set aside.
    QVERIFY(!xml.saveFile(m_path, live));
    QCOMPARE(qmtest::readFile(m_path), broken);
}

void TestSettingsXml::returnedMapFollowsTheObject()
{
    qm::readWriteSETTINGSXMLFile xml;
    // The returned reference belongs to xml and must not be used after that object is gone.
    const qm::SettingsTextMap& held = xml.createNewXMLFile(m_path);
    QByteArray text = golden();
    text.replace("<Unit>0</Unit>", "<Unit>2</Unit>");
    QVERIFY(qmtest::writeFile(m_path, text));
    const qm::SettingsTextMap& again = xml.loadFile(m_path);
    // Equal addresses show that the load refills the one map in place, so a caller holding the
    // earlier reference sees Unit change from 0 to 2.
    QCOMPARE(&held, &again);
    QCOMPARE(held.value(QStringLiteral("Unit")), OptText(QStringLiteral("2")));
    QCOMPARE(held.keys(), qm::UserSettings().keys());
}

// A text XML cannot carry is stored with U+FFFD in its place, so that the
// file always reads back.
void TestSettingsXml::textsXmlCannotCarryReadBack()
{
    qm::readWriteSETTINGSXMLFile xml;
    xml.createNewXMLFile(m_path);
    qm::UserSettings live;
    // Neither U+FFFF nor U+0000 is allowed in XML. Each is replaced by one U+FFFD, so the length
    // of the text stays the same; in a list, by contrast, a path with such a character is left
    // out.
    live.setValue(QStringLiteral("GEAreaColor"), QStringLiteral("#aa") + QChar(0xFFFF) + QChar(0) + QStringLiteral("ff"));
    // An ordinary change in the same save shows that the bad text does not cost the other options
    // their values.
    live.setValue(QStringLiteral("DistanceDecimal"), 5);
    QVERIFY(xml.saveFile(m_path, live));
    // The repair stands for the next start, which would set the file aside and reset all options
    // if it could not be parsed.
    const auto& loaded = xml.checkAndRepair(m_path);
    QVERIFY(!QFile::exists(m_path + QStringLiteral(".bad")));
    QCOMPARE(loaded.value(QStringLiteral("GEAreaColor")),
             OptText(QStringLiteral("#aa") + QChar(0xFFFD) + QChar(0xFFFD) + QStringLiteral("ff")));
    QCOMPARE(loaded.value(QStringLiteral("DistanceDecimal")), OptText(QStringLiteral("5")));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSettingsXml)
#include "tst_settingsxml.moc"
