#include "testsupport.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>

namespace qmtest {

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
