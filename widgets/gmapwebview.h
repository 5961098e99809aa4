#pragma once
// The window in which a tool shows a map page: one embedded web view and
// nothing else. Each map click opens a new, non-modal window; it is deleted
// when the user closes it, so long sessions don't pile up web views.
//
// The page loads the map script over the network. When that script does
// not come up (no network, a blocked address) or the service refuses the
// key, a line above the page says so and names the point, so the user is not
// left with a blank page; the page itself is left as the writer made it. The
// context menu offers only what works in this window.
//
// Map pages carry the installation's map key. A page small enough for
// QWebEngineView::setHtml is handed over that way; a larger one (big polygons)
// is served from memory through the program's own URL scheme, never through a
// file on disk.

#include <QDialog>
#include <QFont>
#include <QPointer>
#include <QString>
#include <optional>

class QLabel;
class QWebEngineView;

namespace qm {

// The URL scheme of map pages served from memory.
inline constexpr char MAP_PAGE_SCHEME[] = "qmpage";

// Registers the map page scheme with the web engine. It must run before the
// first web engine object is created; the widgets library does it itself at
// application start-up, and calling it again does no harm.
void registerMapPageScheme();

class GoogleMapsWebViewDialog : public QDialog {
    Q_OBJECT

public:
    GoogleMapsWebViewDialog(QWidget* parent, double ratio, const QString& title,
        const QString& respath);
    ~GoogleMapsWebViewDialog() override;

    // Gives the page text to the web view; the view loads it on its own.
    // `firstPinName` names the page's first pin ("the centroid") in the
    // line shown when the map service cannot be reached; without it the
    // line says "the point" or "the first point".
    void renderHtml(const QString& html, const QString& firstPinName = {});

    void setupUi(QDialog* DialogWebView, double ratio, const QString& title);
    void retranslateUi(QDialog* Dialog, const QString& title);

    // The built-in window icon for a screen ratio; no value above 3.0.
    static std::optional<QString> iconPathForRatio(double ratio);
    // The window font on the system of the given platform name ("Darwin",
    // "Windows", "Linux"; anything else gives the default font).
    static QFont fontForPlatform(const QString& platformName);
    // True when setHtml can show the page: Qt hands it to the engine as a
    // percent-encoded data URL, which may not exceed 2 MB.
    static bool fitsSetHtml(const QString& html);
    // The position a map page is about, as the user reads it ("N 48.500000
    // W 3.250000"): its first marker, else the first position after the
    // map's centre, else the centre. Empty when the page has none.
    static QString pagePointText(const QString& html);

    // The line above the page; hidden while the map service answers.
    QLabel* labelMapService = nullptr;
    QWebEngineView* webview = nullptr;

private:
    void checkMapService(bool loaded);
    void showMapServiceProblem(const QString& what);

    QString m_pointText; // pagePointText() of the page shown
    int m_pointCount = 0; // positions of the page shown, besides its centre
    bool m_pointIsPin = false; // m_pointText is that of the page's first pin
    QString m_firstPinName;
    QString m_pageId; // key of the page served through the map page scheme
    QPointer<QObject> m_pageServer; // the handler serving it; goes with its profile
};

} // namespace qm
