#include "widgets/gmapwebview.h"

#include "widgets/platform.h"

#include "core/base/constants.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUuid>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <functional>

namespace qm {

namespace {

// Chromium refuses URLs longer than this, and setHtml() hands the page over
// as a "data:" URL.
constexpr qsizetype MAX_URL_CHARS = 2 * 1024 * 1024;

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

// Hears what the map script says on the console. The map service reports a
// refused key (or project) as a console error in this form.
class MapPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;
    std::function<void(const QString&)> serviceRefused;

protected:
    // Nothing of the page is logged: its texts and addresses carry the key.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int,
                                  const QString&) override
    {
        static const QRegularExpression refusal(
            QStringLiteral("^Google Maps JavaScript API error: (\\w+)"));
        if (level != ErrorMessageLevel || !serviceRefused)
            return;
        const QRegularExpressionMatch m = refusal.match(message);
        if (m.hasMatch())
            serviceRefused(m.captured(1));
    }
};

// Whether the map script came up: "none" for a page that loads no map
// script, "ok" when the script defined the google.maps namespace, "missing"
// when it did not.
const char MAP_SCRIPT_CHECK[] = R"((function() {
    if (!document.querySelector('script[src*="/maps/api/js"]'))
        return 'none';
    return (typeof google === 'object' && google !== null && typeof google.maps === 'object')
        ? 'ok' : 'missing';
})())";

// Entries of the web view's context menu that do nothing in this window: it
// opens no other windows, saves nothing and has no developer tools.
constexpr QWebEnginePage::WebAction IDLE_MENU_ACTIONS[] = {
    QWebEnginePage::ViewSource,         QWebEnginePage::SavePage,
    QWebEnginePage::OpenLinkInNewWindow, QWebEnginePage::OpenLinkInNewTab,
    QWebEnginePage::OpenLinkInNewBackgroundTab, QWebEnginePage::DownloadLinkToDisk,
    QWebEnginePage::DownloadImageToDisk, QWebEnginePage::DownloadMediaToDisk,
    QWebEnginePage::InspectElement,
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
    labelMapService = new QLabel(DialogWebView);
    labelMapService->setObjectName(QStringLiteral("labelMapService"));
    labelMapService->setWordWrap(true);
    labelMapService->setTextInteractionFlags(Qt::TextSelectableByMouse);
    labelMapService->setStyleSheet(QStringLiteral("QLabel { background: #fff3cd; color: #5c4400; padding: 4px; }"));
    labelMapService->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    labelMapService->hide();
    webview = new QWebEngineView(DialogWebView);
    webview->setObjectName(QStringLiteral("webview"));
    auto* page = new MapPage(webview);
    webview->setPage(page);
    for (const QWebEnginePage::WebAction action : IDLE_MENU_ACTIONS)
        webview->pageAction(action)->setVisible(false);
    auto* layout = new QVBoxLayout(DialogWebView);
    layout->addWidget(labelMapService);
    layout->addWidget(webview, 1);
    retranslateUi(DialogWebView, title);

    if (DialogWebView == this) {
        page->serviceRefused = [this](const QString& reason) {
            showMapServiceProblem(QStringLiteral("The map service refused the map key (%1)").arg(reason));
        };
        connect(webview, &QWebEngineView::loadFinished, this, &GoogleMapsWebViewDialog::checkMapService);
    }
}

void GoogleMapsWebViewDialog::checkMapService(bool loaded)
{
    if (!loaded) {
        showMapServiceProblem(QStringLiteral("The map page could not be loaded"));
        return;
    }
    QPointer<GoogleMapsWebViewDialog> self(this);
    webview->page()->runJavaScript(QString::fromLatin1(MAP_SCRIPT_CHECK), [self](const QVariant& result) {
        if (self && result.toString() == QLatin1String("missing"))
            self->showMapServiceProblem(QStringLiteral("The map service could not be reached"));
    });
}

void GoogleMapsWebViewDialog::showMapServiceProblem(const QString& what)
{
    QString text = what;
    if (!m_pointText.isEmpty()) {
        if (m_pointIsPin && !m_firstPinName.isEmpty())
            text += QStringLiteral("; ") + m_firstPinName + QStringLiteral(" is ") + m_pointText;
        else
            text += (m_pointCount > 1 ? QStringLiteral("; the first point is ") : QStringLiteral("; the point is "))
                + m_pointText;
    }
    labelMapService->setText(text + QLatin1Char('.'));
    labelMapService->show();
}

QString GoogleMapsWebViewDialog::pagePointText(const QString& html)
{
    static const QRegularExpression latLng(
        QStringLiteral("(position: )?new google\\.maps\\.LatLng\\((-?[0-9.]+), (-?[0-9.]+)\\)"));
    QRegularExpressionMatchIterator it = latLng.globalMatch(html);
    QRegularExpressionMatch centre, second, marker;
    for (int i = 0; it.hasNext(); ++i) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(1).isEmpty()) {
            marker = m;
            break;
        }
        if (i == 0)
            centre = m;
        else if (i == 1)
            second = m;
    }
    const QRegularExpressionMatch& chosen = marker.hasMatch() ? marker : second.hasMatch() ? second : centre;
    if (!chosen.hasMatch())
        return {};
    const auto part = [](const QString& number, QChar positive, QChar negative) {
        return number.startsWith(QLatin1Char('-')) ? negative + QLatin1Char(' ') + number.mid(1)
                                                   : positive + QLatin1Char(' ') + number;
    };
    return part(chosen.captured(2), u'N', u'S') + QLatin1Char(' ') + part(chosen.captured(3), u'E', u'W');
}

void GoogleMapsWebViewDialog::retranslateUi(QDialog* Dialog, const QString& title)
{
    Dialog->setWindowTitle(QCoreApplication::translate("DialogWebView", "Google Maps - ") + title);
}

void GoogleMapsWebViewDialog::renderHtml(const QString& html, const QString& firstPinName)
{
    m_pointText = pagePointText(html);
    m_pointIsPin = html.contains(QStringLiteral("position: new google.maps.LatLng("));
    m_firstPinName = firstPinName;
    // Positions besides the map's centre.
    m_pointCount = int(html.count(QStringLiteral("new google.maps.LatLng("))) - 1;
    labelMapService->hide();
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
    // As the other dialogs, but smaller on macOS.
    QFont font = dialogFontForPlatform(platformName);
    if (platformName == QLatin1String("Darwin"))
        font.setPointSize(8);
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
