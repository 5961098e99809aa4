// The geocoding lookup: the one request the page writer itself sends.

#include "mappage/plotter.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace pinora {

namespace {

// Decides from the text alone, without a DNS lookup. A host name other than "localhost" doesn't
// parse as an address, gives a null QHostAddress and is refused.
bool isLoopbackHost(const QString& host)
{
    if (host == QLatin1String("localhost"))
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// HTTPS; plain HTTP only to this machine (a local test server or proxy).
QUrl checkedGeocodeEndpoint(const QString& endpoint)
{
    const QUrl url(endpoint, QUrl::StrictMode);
    const bool https = url.scheme() == QLatin1String("https");
    const bool localHttp = url.scheme() == QLatin1String("http") && isLoopbackHost(url.host());
    // Only the scheme, host and port may be chosen. geocode overwrites the path and query, so an
    // endpoint that brings its own is rejected rather than silently changed.
    const QString path = url.path();
    if (!url.isValid() || url.host().isEmpty() || !(https || localHttp)
        || !(path.isEmpty() || path == QLatin1String("/")) || url.hasQuery() || url.hasFragment())
        throw qm::Error(QStringLiteral("The geocoding address must be an HTTPS address: %1").arg(endpoint));
    return url;
}

// An error text of the HTTP client without the request's query, which holds
// the key.
QString withoutQuery(QString text, const QUrl& url, const QString& apikey)
{
    const QString bare = url.toString(QUrl::RemoveQuery);
    // The error text may quote the URL encoded or decoded, so each form is replaced. The key is
    // then blanked on its own, in case it appears outside the full URL.
    text.replace(url.toString(QUrl::FullyEncoded), bare);
    text.replace(url.toString(), bare);
    text.replace(url.toDisplayString(), bare);
    // Replacing an empty string would insert the mark between all characters of the text.
    if (!apikey.isEmpty()) {
        text.replace(apikey, QStringLiteral("…"));
        text.replace(QString::fromLatin1(QUrl::toPercentEncoding(apikey)), QStringLiteral("…"));
    }
    return text;
}

QJsonValue member(const QJsonValue& value, const QString& key)
{
    // value() alone would return Undefined for a missing key; throwing here lets the lookups be
    // nested and names the key that was absent.
    if (!value.isObject() || !value.toObject().contains(key))
        throw qm::LookupError(QStringLiteral("'%1'").arg(key));
    return value.toObject().value(key);
}

} // namespace

// Blocks the caller in a local event loop until the reply finishes or times out, then walks the
// JSON to the first result's coordinates. Transport failures throw qm::Error, an error message
// from the service GoogleAPIError, and an unexpected answer qm::LookupError.
std::pair<double, double> GoogleMapPlotter::geocode(const QString& location, const QString& apikey,
                                                     const GeocodeOptions& options)
{
    QUrl url = checkedGeocodeEndpoint(options.endpoint);
    url.setPath(QStringLiteral("/maps/api/geocode/json"));
    // Values encoded here, "+", "&", "#" and "=" included, so that no
    // location can add or cut a parameter.
    const QByteArray query = "address=" + QUrl::toPercentEncoding(u'"' + location + u'"') + "&key="
        + QUrl::toPercentEncoding(apikey);
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setTransferTimeout(options.timeoutMs);
    // Declared after the manager, so it is destroyed first; the manager is the reply's parent and
    // would otherwise delete it a second time.
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer timer;
    timer.setSingleShot(true);
    // The transfer timeout above counts idle time, so a slow trickle of bytes could outlast it.
    // This timer limits the whole request: with timeoutMs 5000 it aborts after 6000 ms. abort
    // emits finished, which ends the loop.
    QObject::connect(&timer, &QTimer::timeout, reply.get(), &QNetworkReply::abort);
    timer.start(options.timeoutMs + 1000);
    // A reply that has already finished won't emit the signal again, and the loop would never
    // quit. User input is held back, but other events still run during the wait.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    // The body is read whatever the HTTP status; only a missing answer is a
    // transport failure.
    if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        throw qm::Error(withoutQuery(reply->errorString(), url, apikey));
    const QByteArray body = reply->readAll();

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw qm::LookupError(parseError.errorString());
    if (!document.isObject())
        throw qm::LookupError(QStringLiteral("not an object"));
    const QJsonObject answer = document.object();

    // Checked before the results, so that the service's own explanation is reported and not just
    // an empty list.
    const QJsonValue errorMessage = answer.value(QStringLiteral("error_message"));
    if (errorMessage.isString() && !errorMessage.toString().isEmpty())
        throw GoogleAPIError(errorMessage.toString());

    const QJsonValue results = member(answer, QStringLiteral("results"));
    if (!results.isArray() || results.toArray().isEmpty())
        throw qm::LookupError(QStringLiteral("list index out of range"));
    // Only the first result counts; further matches are ignored.
    const QJsonValue place =
        member(member(results.toArray().at(0), QStringLiteral("geometry")), QStringLiteral("location"));
    const QJsonValue lat = member(place, QStringLiteral("lat"));
    const QJsonValue lng = member(place, QStringLiteral("lng"));
    if (!lat.isDouble() || !lng.isDouble())
        throw qm::LookupError(QStringLiteral("'lat'"));
    return {lat.toDouble(), lng.toDouble()};
}

GoogleMapPlotter GoogleMapPlotter::from_geocode(const QString& location, double zoom, const QString& apikey,
                                                const GeocodeOptions& options)
{
    // A failed lookup throws here, before a plotter exists. The same key is then used for the page
    // itself.
    const auto [lat, lng] = geocode(location, apikey, options);
    PlotterOptions plotterOptions;
    plotterOptions.apikey = apikey;
    return GoogleMapPlotter(lat, lng, zoom, plotterOptions);
}

} // namespace pinora
