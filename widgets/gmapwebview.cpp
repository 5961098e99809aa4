#include "widgets/gmapwebview.h"

#include "core/constants.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QHash>
#include <QIcon>
#include <QSysInfo>
#include <QUuid>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

namespace qm {

namespace {

// Chromium refuses URLs longer than this, and setHtml() hands the page over
// as a "data:" URL.
constexpr qsizetype MAX_URL_CHARS = 2 * 1024 * 1024;

QString platformName()
{
#if defined(Q_OS_MACOS)
    return QStringLiteral("Darwin");
#elif defined(Q_OS_WIN)
    return QStringLiteral("Windows");
#elif defined(Q_OS_LINUX)
    return QStringLiteral("Linux");
#else
    return QSysInfo::kernelType();
#endif
}

// Serves the pages of open map windows from memory. One handler serves every
// window of the profile; a window adds its page under a random key and takes
// it away when it goes.
class MapPageSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void addPage(const QString& id, const QByteArray& utf8) { m_pages.insert(id, utf8); }
    void removePage(const QString& id) { m_pages.remove(id); }

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        if (job->requestMethod() != QByteArrayLiteral("GET")) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        const auto page = m_pages.constFind(job->requestUrl().path());
        if (page == m_pages.constEnd()) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        // The buffer shares the page's bytes and goes with the job.
        auto* buffer = new QBuffer(job);
        buffer->setData(page.value());
        buffer->open(QIODevice::ReadOnly);
        job->reply(QByteArrayLiteral("text/html;charset=UTF-8"), buffer);
    }

private:
    QHash<QString, QByteArray> m_pages;
};

// The handler installed on a profile, installing it on first use. It is a
// child of the profile, so it lives exactly as long as the profile.
MapPageSchemeHandler* schemeHandlerFor(QWebEngineProfile* profile)
{
    const QByteArray scheme(MAP_PAGE_SCHEME);
    if (auto* installed =
            dynamic_cast<MapPageSchemeHandler*>(const_cast<QWebEngineUrlSchemeHandler*>(
                profile->urlSchemeHandler(scheme))))
        return installed;
    auto* handler = new MapPageSchemeHandler(profile);
    profile->installUrlSchemeHandler(scheme, handler);
    return handler;
}

QWebEngineProfile* profileOf(QWebEngineView* view)
{
    return view->page()->profile();
}

} // namespace

void registerMapPageScheme()
{
    const QByteArray name(MAP_PAGE_SCHEME);
    if (QWebEngineUrlScheme::schemeByName(name).name() == name)
        return;
    QWebEngineUrlScheme scheme(name);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // A secure scheme, like https: the page may load the map script over the
    // network. It is not a local scheme, whose pages may not reach remote URLs.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

// The scheme must be known before the web engine starts; doing it when the
// application object is built covers every program and test that links this.
static void registerMapPageSchemeAtStartUp()
{
    registerMapPageScheme();
}
Q_COREAPP_STARTUP_FUNCTION(registerMapPageSchemeAtStartUp)

GoogleMapsWebViewDialog::GoogleMapsWebViewDialog(QWidget* parent, double ratio,
    const QString& title, const QString& respath)
    : QDialog(parent)
{
    Q_UNUSED(respath);
    setupUi(this, ratio, title);
    // Nothing else keeps a handle on a map window: closing it frees its view.
    setAttribute(Qt::WA_DeleteOnClose);
}

GoogleMapsWebViewDialog::~GoogleMapsWebViewDialog()
{
    if (auto* handler = static_cast<MapPageSchemeHandler*>(m_pageServer.data()))
        handler->removePage(m_pageId);
}

void GoogleMapsWebViewDialog::setupUi(QDialog* DialogWebView, double ratio, const QString& title)
{
    DialogWebView->setFont(fontForPlatform(platformName()));
    if (const auto icon = iconPathForRatio(ratio))
        DialogWebView->setWindowIcon(QIcon(*icon));
    DialogWebView->setObjectName(QStringLiteral("DialogWebView"));
    DialogWebView->resize(qRound(800 * ratio), qRound(600 * ratio));
    webview = new QWebEngineView(DialogWebView);
    webview->setObjectName(QStringLiteral("webview"));
    auto* layout = new QVBoxLayout(DialogWebView);
    layout->addWidget(webview);
    retranslateUi(DialogWebView, title);
}

void GoogleMapsWebViewDialog::retranslateUi(QDialog* Dialog, const QString& title)
{
    Dialog->setWindowTitle(QCoreApplication::translate("DialogWebView", "Google Maps - ") + title);
}

void GoogleMapsWebViewDialog::renderHtml(const QString& html)
{
    if (fitsSetHtml(html)) {
        if (auto* handler = static_cast<MapPageSchemeHandler*>(m_pageServer.data()))
            handler->removePage(m_pageId);
        webview->setHtml(html);
        return;
    }
    // Too big for a data URL: serve the same text from memory.
    auto* handler = schemeHandlerFor(profileOf(webview));
    m_pageServer = handler;
    if (m_pageId.isEmpty())
        m_pageId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    handler->addPage(m_pageId, html.toUtf8());
    QUrl url;
    url.setScheme(QString::fromLatin1(MAP_PAGE_SCHEME));
    url.setPath(m_pageId);
    webview->load(url);
}

std::optional<QString> GoogleMapsWebViewDialog::iconPathForRatio(double ratio)
{
    static const QString icons[] = {
        QStringLiteral(":icons8-map-marker-32.png"),
        QStringLiteral(":icons8-map-marker-64.png"),
        QStringLiteral(":icons8-map-marker-128.png"),
    };
    if (const auto variant = ratioVariant(ratio))
        return icons[*variant];
    return std::nullopt;
}

QFont GoogleMapsWebViewDialog::fontForPlatform(const QString& platformName)
{
    QFont font;
    if (platformName == QLatin1String("Darwin")) {
        font.setFamily(QStringLiteral("Arial"));
        font.setPointSize(8);
    } else if (platformName == QLatin1String("Windows")) {
        font.setFamily(QStringLiteral("Tahoma"));
        font.setPointSize(8);
    } else if (platformName == QLatin1String("Linux")) {
        font.setFamily(QStringLiteral("Arial"));
        font.setPointSize(11);
    }
    return font;
}

bool GoogleMapsWebViewDialog::fitsSetHtml(const QString& html)
{
    // setHtml builds "data:text/html;charset=UTF-8," + percent-encoded UTF-8.
    // Most pages are far below the limit, so count exactly only near it.
    const QByteArray utf8 = html.toUtf8();
    constexpr qsizetype prefix = 64;
    if (3 * utf8.size() + prefix <= MAX_URL_CHARS)
        return true;
    if (utf8.size() + prefix > MAX_URL_CHARS)
        return false;
    return utf8.toPercentEncoding().size() + prefix <= MAX_URL_CHARS;
}

} // namespace qm
