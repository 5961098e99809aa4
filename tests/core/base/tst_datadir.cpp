/*
 * Checks where loadMapKey takes the map key from: the environment variable first, otherwise the
 * first line of the file "mapkey" in the given directory. Qt Test calls init before and cleanup
 * after each data row, so every row starts with the variable unset and the caller's own value is
 * put back. Each row also gets a fresh temporary directory, so no key file carries over.
 */
#include "core/base/datadir.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace qm;

class TestDataDir : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void mapKeyFile_data();
    void mapKeyFile();
    void mapKeyThatIsNotAFile_data();
    void mapKeyThatIsNotAFile();

private:
    QByteArray m_oldKey;
    // Kept apart from the value because qgetenv returns an empty array both for an unset variable
    // and for one set to nothing.
    bool m_hadKey = false;
};

void TestDataDir::init()
{
    m_hadKey = qEnvironmentVariableIsSet("QUILLMERE_MAPS_KEY");
    m_oldKey = qgetenv("QUILLMERE_MAPS_KEY");
    qunsetenv("QUILLMERE_MAPS_KEY");
}

// Runs after a failed row too, so the value that mapKeyFile sets cannot leak into the next one.
void TestDataDir::cleanup()
{
    if (m_hadKey)
        qputenv("QUILLMERE_MAPS_KEY", m_oldKey);
    else
        qunsetenv("QUILLMERE_MAPS_KEY");
}

void TestDataDir::mapKeyFile_data()
{
    QTest::addColumn<QByteArray>("content"); // the file "mapkey"; null: no file
    QTest::addColumn<QString>("key");
    QTest::newRow("no file") << QByteArray() << QString();
    QTest::newRow("one line") << QByteArray("abc-123\n") << QStringLiteral("abc-123");
    QTest::newRow("first line only, blanks and CR trimmed") << QByteArray("  abc-123 \r\nsecond\n")
                                                             << QStringLiteral("abc-123");
    QTest::newRow("no line end") << QByteArray("abc-123") << QStringLiteral("abc-123");
    // QByteArray("") is empty but not null, so this row does create a file, unlike "no file".
    QTest::newRow("empty file") << QByteArray("") << QString();
}

void TestDataDir::mapKeyFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, key);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (!content.isNull())
        QVERIFY(qmtest::writeFile(dir.filePath(QStringLiteral("mapkey")), content));
    QCOMPARE(loadMapKey(dir.path()), key);

    // The environment holds over the file.
    qputenv("QUILLMERE_MAPS_KEY", " from-env ");
    QCOMPARE(loadMapKey(dir.path()), QStringLiteral("from-env"));
}

void TestDataDir::mapKeyThatIsNotAFile_data()
{
    QTest::addColumn<QString>("kind");
    // The rows come from the shared list, so a kind added there is tested here as well.
    for (const QString& kind : qmtest::notRegularFileKinds())
        QTest::newRow(qPrintable(kind)) << kind;
}

// Before, a pipe named "mapkey" held the start until something wrote into it,
// and a link to /dev/zero was read as one endless line.
void TestDataDir::mapKeyThatIsNotAFile()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(qmtest::makeNotRegularFile(dir.filePath(QStringLiteral("mapkey")), kind));
    // Has to stand before the load: a read that blocks would never reach a later line.
    qmtest::HangGuard guard(QStringLiteral("the map key read from a ") + kind);
    QCOMPARE(loadMapKey(dir.path()), QString());
}

QTEST_GUILESS_MAIN(TestDataDir)
#include "tst_datadir.moc"
