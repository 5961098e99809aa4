#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace qmtest {

bool makeSparseFile(const QString& path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

qint64 processStatusKb(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(std::strlen(key))).simplified().split(' ').first().toLongLong();
    return -1;
}

bool startMemoryMeasure(qint64 megabytes)
{
    if (megabytes > 0) {
        const qint64 used = processStatusKb("VmSize:") * 1024;
        struct rlimit limit {};
        limit.rlim_cur = limit.rlim_max = rlim_t(used + megabytes * 1024 * 1024);
        if (used <= 0 || ::setrlimit(RLIMIT_AS, &limit) != 0)
            return false;
    }
    // "5" sets the peak (VmHWM) back to the resident memory.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    return true;
}

QByteArray runSelfAsChild(const QList<QPair<QString, QString>>& env)
{
    QProcess child;
    QProcessEnvironment vars = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : env)
        vars.insert(name, value);
    // Under AddressSanitizer freed memory is held back for a while.
    vars.insert(QStringLiteral("ASAN_OPTIONS"),
                vars.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":quarantine_size_mb=0"));
    child.setProcessEnvironment(vars);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished(5000);
        QTest::qFail("the child process did not end", __FILE__, __LINE__);
        return {};
    }
    const QByteArray output = child.readAllStandardOutput();
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        QTest::qFail(("the child process failed: " + output).constData(), __FILE__, __LINE__);
    return output;
}

QString resourcesDir() { return QStringLiteral(QM_RESOURCES_DIR); }
QString testDataDir() { return QStringLiteral(QM_TEST_DATA_DIR); }
QString sourceDir() { return QStringLiteral(QM_SOURCE_DIR); }

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

bool makeNotRegularFile(const QString& path, const QString& kind)
{
    const QByteArray name = QFile::encodeName(path);
    if (kind.isEmpty())
        return true;
    if (kind == QLatin1String("named pipe"))
        return ::mkfifo(name.constData(), 0644) == 0;
    if (kind == QLatin1String("link to a device"))
        return QFile::link(QStringLiteral("/dev/zero"), path);
    if (kind == QLatin1String("folder"))
        return QDir().mkdir(path);
    if (kind == QLatin1String("socket")) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (name.size() >= qsizetype(sizeof(address.sun_path)))
            return false;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0)
            return false;
        // The socket file stays after the socket is closed.
        const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
        ::close(fd);
        return bound;
    }
    return false;
}

QStringList notRegularFileKinds()
{
    return {QStringLiteral("named pipe"), QStringLiteral("link to a device"), QStringLiteral("socket"),
            QStringLiteral("folder")};
}

void addUnreadableFileRows()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << QString() << QStringLiteral("Cannot read %1: No such file or directory");
    for (const char* kind : {"named pipe", "link to a device", "folder"})
        QTest::newRow(kind) << QString::fromLatin1(kind) << QStringLiteral("%1 is not a regular file.");
}

struct HangGuard::State {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::thread watcher;
};

HangGuard::HangGuard(const QString& what, int seconds) : m_state(new State)
{
    const QByteArray text = what.toUtf8();
    m_state->watcher = std::thread([state = m_state, text, seconds] {
        std::unique_lock<std::mutex> lock(state->mutex);
        if (state->ended.wait_for(lock, std::chrono::seconds(seconds), [state] { return state->done; }))
            return;
        std::fprintf(stderr, "FAIL!  : %s did not end within %d s: it blocks\n", text.constData(), seconds);
        std::fflush(stderr);
        std::_Exit(1);
    });
}

HangGuard::~HangGuard()
{
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->done = true;
    }
    m_state->ended.notify_one();
    m_state->watcher.join();
    delete m_state;
}

QList<ConfigFileForm> configFileForms(const QByteArray& text)
{
    const QByteArray root = "<root version=\"1.0\">";
    QList<ConfigFileForm> forms;
    QByteArray t = text;
    t.replace(root, "<root xmlns=\"urn:x\" version=\"1.0\">");
    forms.append({"default namespace", t, "xmlns=\"urn:x\""});

    static const QRegularExpression tag(QStringLiteral("<(/?)([A-Za-z])"));
    t = QString::fromUtf8(text).replace(tag, QStringLiteral("<\\1q:\\2")).toUtf8();
    t.replace("<q:root version", "<q:root xmlns:q=\"urn:q\" version");
    t.replace(" No=", " q:No=");
    forms.append({"prefixed root, children and attributes", t, "xmlns:q=\"urn:q\""});

    t = text;
    t.replace(root, "<q:root xmlns:q=\"urn:q\" version=\"1.0\">");
    t.replace("</root>", "</q:root>");
    forms.append({"prefixed root, plain children", t, "xmlns:q=\"urn:q\""});

    t = text;
    t.replace(root, "<config xmlns=\"urn:x\">");
    t.replace("</root>", "</config>");
    forms.append({"namespaced root of another name", t, "<root xmlns=\"urn:x\">"});
    return forms;
}

QList<QStringList> referenceRows(const QString& file)
{
    QFile f(testDataDir() + QLatin1Char('/') + file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("missing reference table %s", qPrintable(file));
    QList<QStringList> rows;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        rows << text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    return rows;
}

ScopedLocale::ScopedLocale(const char* name)
{
    const char* old = std::setlocale(LC_ALL, nullptr);
    m_oldC = QString::fromLatin1(old ? old : "C");
    m_oldQt = QLocale().name();
    std::setlocale(LC_ALL, name);
    QLocale::setDefault(QLocale(QString::fromLatin1(name).section(QLatin1Char('.'), 0, 0)));
}

ScopedLocale::~ScopedLocale()
{
    std::setlocale(LC_ALL, m_oldC.toLatin1().constData());
    QLocale::setDefault(QLocale(m_oldQt));
}

} // namespace qmtest
