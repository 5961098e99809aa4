#pragma once
// The window in which a tool shows a map page: one embedded web view and
// nothing else. Each map click opens a new, non-modal window; it is deleted
// when the user closes it, so long sessions don't pile up web views.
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
    void renderHtml(const QString& html);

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

    QWebEngineView* webview = nullptr;

private:
    QString m_pageId; // key of the page served through the map page scheme
    QPointer<QObject> m_pageServer; // the handler serving it; goes with its profile
};

} // namespace qm
