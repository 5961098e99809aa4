#include "core/base/inputfile.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace qm;

class TestInputFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void notRegularIsRefusedAtOnce_data();
    void notRegularIsRefusedAtOnce();
    void linksAreFollowed_data();
    void linksAreFollowed();
    void readsNoFurtherThanTheSizeAtOpening();
    void piecesAndRewind();

private:
    QTemporaryDir m_dir;
};

void TestInputFile::notRegularIsRefusedAtOnce_data()
{
    QTest::addColumn<QString>("kind");
    for (const QString& kind : qmtest::notRegularFileKinds())
        QTest::newRow(qPrintable(kind)) << kind;
}

void TestInputFile::notRegularIsRefusedAtOnce()
{
    QFETCH(QString, kind);
    const QString path = m_dir.filePath(kind + QStringLiteral(".csv"));
    QVERIFY(qmtest::makeNotRegularFile(path, kind));
    const QString message = path + QStringLiteral(" is not a regular file.");
    qmtest::HangGuard guard(QStringLiteral("opening a ") + kind);
    try {
        InputFile file(path);
        QFAIL("opened");
    } catch (const FileReadError& e) {
        QCOMPARE(e.message(), message);
        QCOMPARE(e.reason(), QStringLiteral("not a regular file"));
    }
    QCOMPARE(notRegularFile(path), std::optional<QString>(message));
}

void TestInputFile::linksAreFollowed_data()
{
    QTest::addColumn<QString>("target"); // empty: the link points nowhere
    QTest::addColumn<QString>("message"); // empty: read; %1 the link's path
    QTest::newRow("link to a file") << "file.csv" << "";
    QTest::newRow("link to a missing file") << "" << "Cannot read %1: No such file or directory";
    QTest::newRow("link to a pipe") << "pipe.csv" << "%1 is not a regular file.";
}

void TestInputFile::linksAreFollowed()
{
    QFETCH(QString, target);
    QFETCH(QString, message);
    const QString file = m_dir.filePath(QStringLiteral("file.csv"));
    QVERIFY(qmtest::writeFile(file, "A,1,2\n"));
    const QString pipe = m_dir.filePath(QStringLiteral("pipe.csv"));
    if (!QFileInfo::exists(pipe))
        QVERIFY(qmtest::makeNotRegularFile(pipe, QStringLiteral("named pipe")));
    const QString link = m_dir.filePath(QStringLiteral("link-%1.csv").arg(QTest::currentDataTag()));
    QVERIFY(QFile::link(target.isEmpty() ? m_dir.filePath(QStringLiteral("gone.csv")) : m_dir.filePath(target), link));

    qmtest::HangGuard guard(QStringLiteral("opening a link"));
    if (message.isEmpty()) {
        QCOMPARE(readInputFile(link), QByteArray("A,1,2\n"));
        QVERIFY(!notRegularFile(link));
        return;
    }
    try {
        readInputFile(link);
        QFAIL("read");
    } catch (const FileReadError& e) {
        QCOMPARE(e.message(), message.arg(link));
    }
    // A missing file is not "not a regular file": its opener says so.
    QCOMPARE(notRegularFile(link).has_value(), target == QLatin1String("pipe.csv"));
}

void TestInputFile::readsNoFurtherThanTheSizeAtOpening()
{
    const QString path = m_dir.filePath(QStringLiteral("growing.csv"));
    QVERIFY(qmtest::writeFile(path, "0123456789"));
    {
        InputFile in(path);
        QFile other(path);
        QVERIFY(other.open(QIODevice::Append));
        other.write("appended");
        other.close();
        QCOMPARE(in.size(), 10);
        QCOMPARE(in.readAll(), QByteArray("0123456789"));
        QCOMPARE(in.read(100), QByteArray());
    }
    {
        // One that becomes shorter ends where it ends.
        InputFile in(path);
        QVERIFY(QFile::resize(path, 4));
        QCOMPARE(in.readAll(), QByteArray("0123"));
        QCOMPARE(in.read(100), QByteArray());
    }
}

void TestInputFile::piecesAndRewind()
{
    const QString path = m_dir.filePath(QStringLiteral("pieces.csv"));
    QVERIFY(qmtest::writeFile(path, "0123456789"));
    InputFile in(path);
    QCOMPARE(in.read(4), QByteArray("0123"));
    QCOMPARE(in.read(4), QByteArray("4567"));
    QCOMPARE(in.read(4), QByteArray("89"));
    QCOMPARE(in.read(4), QByteArray());
    in.rewind();
    QCOMPARE(in.readAll(), QByteArray("0123456789"));
}

QTEST_GUILESS_MAIN(TestInputFile)
#include "tst_inputfile.moc"
