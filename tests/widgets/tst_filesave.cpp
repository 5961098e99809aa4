// The steps every export shares before it writes: where the save dialog
// starts, its request, and the one overwrite question.

#include "core/base/safefile.h"
#include "testsupport.h"
#include "widgets/filesave.h"
#include "widgets/interaction.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace qm;
using Call = RecordingInteraction::Call;

// Qt Test runs each private slot as a test; a slot whose name ends in _data only supplies the rows
// for the slot it is named after.
class TestFileSave : public QObject {
    Q_OBJECT
private slots:
    void startFolder_data();
    void startFolder();
    void requestNeverConfirmsOnItsOwn();
    void oneQuestionAboutTheNamesWritten_data();
    void oneQuestionAboutTheNamesWritten();
    void readOnlyNameRefusedBeforeAnyQuestion();
};

void TestFileSave::startFolder_data()
{
    QTest::addColumn<bool>("documents");
    QTest::newRow("with Documents") << true;
    // Before: the dialog got ~/Documents, which does not exist, and showed
    // "Documents" as the file name.
    QTest::newRow("without Documents") << false;
}

// Gives documentsFolder() a temporary home whose contents the row decides. With the folder made,
// the answer has to be Documents inside that home; without it, the home itself.
void TestFileSave::startFolder()
{
    QFETCH(bool, documents);
    QTemporaryDir home;
    if (documents)
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Documents")));
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    // On Linux a user-dirs.dirs file in the config folder can name another Documents folder.
    // Pointing this variable into the empty home keeps the settings of the real account out of the
    // result.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
    const QString folder = documentsFolder();
    // The old values go back before the first comparison. A failing QCOMPARE leaves the function
    // at once, so a restore placed after it would be skipped and later tests would run with a home
    // that has been deleted.
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
    QCOMPARE(folder, documents ? home.filePath(QStringLiteral("Documents")) : home.path());
    QVERIFY(QFileInfo(folder).isDir());
}

void TestFileSave::requestNeverConfirmsOnItsOwn()
{
    QWidget parent;
    const FileDialogRequest r = saveFileRequest(&parent, QStringLiteral("Save as..."), QStringLiteral("CSV (*.csv)"));
    QCOMPARE(r.parent, &parent);
    QCOMPARE(r.caption, QStringLiteral("Save as..."));
    QCOMPARE(r.filter, QStringLiteral("CSV (*.csv)"));
    // The dialog knows just the one name the user picks, while an export may write several files,
    // so its own question is switched off and confirmReplace asks instead.
    QVERIFY(r.options.testFlag(QFileDialog::DontConfirmOverwrite));
    QVERIFY(r.directory.isEmpty());
}

// The %1 in a question is the temporary directory, whose path is known only once the test runs.
void TestFileSave::oneQuestionAboutTheNamesWritten_data()
{
    QTest::addColumn<QStringList>("names");    // the export's final names
    QTest::addColumn<QStringList>("existing"); // of those, the files that exist
    QTest::addColumn<int>("answer");           // to the question, if one comes
    QTest::addColumn<QString>("question");     // empty: none asked
    QTest::addColumn<bool>("write");
    QTest::newRow("nothing there") << QStringList{"a.csv"} << QStringList{} << int(QMessageBox::No) << QString()
                                   << true;
    QTest::newRow("one there, Yes") << QStringList{"a.csv"} << QStringList{"a.csv"} << int(QMessageBox::Yes)
                                    << QStringLiteral("\"%1/a.csv\" already exists.\nDo you want to replace it?")
                                    << true;
    QTest::newRow("one there, No") << QStringList{"a.csv"} << QStringList{"a.csv"} << int(QMessageBox::No)
                                   << QStringLiteral("\"%1/a.csv\" already exists.\nDo you want to replace it?")
                                   << false;
    // Two of the four names exist, so the single text lists p.shx and p.prj, in the order of the
    // names, and leaves out p.shp and p.dbf.
    QTest::newRow("two of a set there: one question")
        << QStringList{"p.shp", "p.shx", "p.dbf", "p.prj"} << QStringList{"p.shx", "p.prj"} << int(QMessageBox::Yes)
        << QStringLiteral("These files already exist:\n%1/p.shx\n%1/p.prj\nDo you want to replace them?") << true;
}

void TestFileSave::oneQuestionAboutTheNamesWritten()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, existing);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(bool, write);
    QTemporaryDir dir;
    QStringList paths;
    for (const QString& n : names)
        paths.append(dir.filePath(n));
    for (const QString& e : existing)
        QVERIFY(qmtest::writeFile(dir.filePath(e), "old"));
    RecordingInteraction rec;
    ScopedInteraction use(rec);
    // An answer is queued even for the row that expects no question. There it is No, so a stray
    // question would make confirmReplace return false where true is expected.
    rec.messageAnswers.enqueue(QMessageBox::StandardButton(answer));
    QWidget parent;
    QCOMPARE(confirmReplace(&parent, QStringLiteral("Save as..."), paths), write);
    const auto boxes = rec.calls(Call::MessageBox);
    if (question.isEmpty()) {
        QVERIFY(boxes.isEmpty());
        return;
    }
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].message.title, QStringLiteral("Save as..."));
    // arg() replaces each %1 it finds, so one argument also fills both paths of the two-file text.
    QCOMPARE(boxes[0].message.text, question.arg(dir.path()));
    QCOMPARE(boxes[0].message.buttons, QMessageBox::Yes | QMessageBox::No);
    // No is the default, so a hasty Enter keeps the old files.
    QCOMPARE(boxes[0].message.defaultButton, QMessageBox::No);
    QCOMPARE(boxes[0].parent.data(), &parent);
}

void TestFileSave::readOnlyNameRefusedBeforeAnyQuestion()
{
    QTemporaryDir dir;
    const QString writable = dir.filePath(QStringLiteral("p.shp"));
    // The read-only file comes second in the list. Code that went through the names one by one and
    // asked about p.shp first would leave a recorded call behind and fail the last check.
    const QString readOnly = dir.filePath(QStringLiteral("p.dbf"));
    QVERIFY(qmtest::writeFile(writable, "old"));
    QVERIFY(qmtest::writeFile(readOnly, "old"));
    QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    RecordingInteraction rec;
    ScopedInteraction use(rec);
    try {
        confirmReplace(nullptr, QStringLiteral("Save as..."), {writable, readOnly});
        // Reached only when confirmReplace returns, whatever its answer; a refusal has to come as
        // an exception.
        QFAIL("not refused");
    } catch (const FileWriteError& e) {
        QCOMPARE(e.message(), QStringLiteral("Cannot write %1: the file is read-only.").arg(readOnly));
    }
    QVERIFY(rec.calls().isEmpty());
}

QTEST_MAIN(TestFileSave)
#include "tst_filesave.moc"
