// The geocoding lookup against a small HTTP server of the test's own on
// 127.0.0.1 that answers every request with one canned reply.

#include "mappage/plotter.h"
#include "pagecheck.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace pinora;

namespace {

// Runs the geocoding lookup against a server in the test's own thread and checks three things: the
// coordinates returned, the exact request target sent, and the kind of exception thrown. A case
// builds a CannedServer with a status and body, passes its options() to geocode or from_geocode,
// then reads back what onData recorded. The server has no thread of its own, so its handlers run
// only while the lookup's wait processes this thread's events. Failures fall into three kinds:
// GoogleAPIError for a message from the service, qm::LookupError for an unusable answer, and
// another qm::Error when no answer arrives.
const QString KEY = QStringLiteral("SECRET-key_123");

class CannedServer : public QObject {
public:
    // The handlers are connected before listen(), and the inner loop drains the queue because one
    // newConnection signal may stand for several waiting sockets. Sockets are reparented from
    // m_server to this object, which then owns them.
    explicit CannedServer(int status = 200, QByteArray body = {}, bool answer = true)
        : m_status(status), m_body(std::move(body)), m_answer(answer)
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
            }
        });
        // No port is given, so the system picks a free one, and options() reads it back with
        // serverPort(). Test programs running side by side therefore don't collide.
        m_server.listen(QHostAddress::LocalHost);
    }

    GeocodeOptions options(int timeoutMs = 5000) const
    {
        GeocodeOptions o;
        o.endpoint = QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
        o.timeoutMs = timeoutMs;
        return o;
    }
    const QByteArray& requestTarget() const { return m_target; }
    int requests() const { return m_requests; }

private:
    // TCP may deliver a request in pieces, so bytes are gathered per socket until the blank line
    // that ends the headers. Until then nothing is counted or answered. No request body is
    // expected.
    void onData(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        ++m_requests;
        // A request line such as "GET /x?y=1 HTTP/1.1" splits into three parts, and the middle one
        // is kept with its percent-encoding untouched. A line without a space gives an empty
        // target.
        const QList<QByteArray> first = buffer.left(buffer.indexOf("\r\n")).split(' ');
        m_target = first.size() > 1 ? first.at(1) : QByteArray();
        if (!m_answer)
            return; // never answers: the client's time-out must end the wait
        const QByteArray reason = m_status == 200 ? "OK" : "Error";
        // Content-Length is taken from the body itself, so malformed and empty bodies still arrive
        // as complete HTTP replies, and the client's parser has to judge them.
        socket->write("HTTP/1.1 " + QByteArray::number(m_status) + ' ' + reason + "\r\n"
                      "Content-Type: application/json\r\n"
                      "Content-Length: " + QByteArray::number(m_body.size()) + "\r\n"
                      "Connection: close\r\n\r\n" + m_body);
        // disconnectFromHost() waits until the pending bytes are written before it closes, whereas
        // abort() would drop them.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    int m_status;
    QByteArray m_body;
    bool m_answer;
    QByteArray m_target;
    int m_requests = 0;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

const QByteArray RESULT = R"({"results": [{"geometry": {"location": {"lat": 48.1374, "lng": 11.5755}}}], "status": "OK"})";

} // namespace

class TestGeocode : public QObject {
    Q_OBJECT

private slots:
    void defaults()
    {
        QCOMPARE(GeocodeOptions().endpoint, QStringLiteral("https://maps.googleapis.com"));
    }

    void result()
    {
        CannedServer server(200, RESULT);
        const auto [lat, lng] = GoogleMapPlotter::geocode(QStringLiteral("Marienplatz, München"), KEY, server.options());
        QCOMPARE(lat, 48.1374);
        QCOMPARE(lng, 11.5755);
        // One lookup must cost exactly one request, so a silent retry would show up here.
        QCOMPARE(server.requests(), 1);
        // The address is sent inside double quotes, which become %22. The space becomes %20 rather
        // than a plus sign, and ü becomes its two UTF-8 bytes, %C3%BC.
        QCOMPARE(server.requestTarget(),
                 QByteArray("/maps/api/geocode/json?address=%22Marienplatz%2C%20M%C3%BCnchen%22&key=SECRET-key_123"));
    }

    void queryValuesAreEncoded()
    {
        CannedServer server(200, RESULT);
        // Left unencoded, the # would cut off the rest of the query, the & would start a new
        // parameter, and the + could be read as a space. The key gets the same treatment as the
        // address.
        GoogleMapPlotter::geocode(QStringLiteral("A&B#C=D+E"), QStringLiteral("k+y&z=1"), server.options());
        QCOMPARE(server.requestTarget(),
                 QByteArray("/maps/api/geocode/json?address=%22A%26B%23C%3DD%2BE%22&key=k%2By%26z%3D1"));
        // An empty key still leaves "key=" in the query rather than dropping the parameter.
        CannedServer noKey(200, RESULT);
        GoogleMapPlotter::geocode(QStringLiteral("x"), QString(), noKey.options());
        QCOMPARE(noKey.requestTarget(), QByteArray("/maps/api/geocode/json?address=%22x%22&key="));
    }

    void outcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome"); // "ok", "api:<message>" or "lookup"
        // An error_message that is present but empty doesn't count as a refusal, so the result
        // beside it is used. The next row has a text there and fails despite the same result.
        QTest::newRow("empty error message with a result") << 200
            << QByteArray(R"({"error_message": "", "results": [{"geometry": {"location": {"lat": 1.5, "lng": -2}}}]})") << QStringLiteral("ok");
        QTest::newRow("error message beats results") << 200
            << QByteArray(R"({"error_message": "Over quota.", "results": [{"geometry": {"location": {"lat": 1.5, "lng": -2}}}]})")
            << QStringLiteral("api:Over quota.");
        QTest::newRow("ZERO_RESULTS") << 200 << QByteArray(R"({"results": [], "status": "ZERO_RESULTS"})") << QStringLiteral("lookup");
        QTest::newRow("no results field") << 200 << QByteArray(R"({"status": "OK"})") << QStringLiteral("lookup");
        QTest::newRow("result without location") << 200 << QByteArray(R"({"results": [{"geometry": {}}]})") << QStringLiteral("lookup");
        QTest::newRow("lat not a number") << 200
            << QByteArray(R"({"results": [{"geometry": {"location": {"lat": "x", "lng": 2}}}]})") << QStringLiteral("lookup");
        QTest::newRow("non-200 with the service's refusal") << 403
            << QByteArray(R"({"error_message": "The provided API key is invalid.", "results": [], "status": "REQUEST_DENIED"})")
            << QStringLiteral("api:The provided API key is invalid.");
        // The body decides, not the HTTP status: this 500 yields coordinates, while the 502 below
        // fails because its HTML isn't JSON.
        QTest::newRow("non-200 with a result is read all the same") << 500 << RESULT << QStringLiteral("ok");
        QTest::newRow("non-200 with an HTML body") << 502 << QByteArray("<html>Bad gateway</html>") << QStringLiteral("lookup");
        QTest::newRow("malformed body") << 200 << QByteArray(R"({"results": [)") << QStringLiteral("lookup");
        QTest::newRow("not an object") << 200 << QByteArray("[1, 2]") << QStringLiteral("lookup");
        QTest::newRow("empty body") << 200 << QByteArray() << QStringLiteral("lookup");
    }
    void outcomes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        CannedServer server(status, body);
        try {
            const auto where = GoogleMapPlotter::geocode(QStringLiteral("somewhere"), KEY, server.options());
            // Reaching this line means that geocode returned, so a row that expects an exception
            // fails here. The two latitudes below are the one in the table's own bodies and the
            // one in RESULT.
            QCOMPARE(outcome, QStringLiteral("ok"));
            QVERIFY(where.first == 1.5 || where.first == 48.1374);
        } catch (const GoogleAPIError& e) {
            QCOMPARE(QStringLiteral("api:") + e.message(), outcome);
        } catch (const qm::LookupError& e) {
            QCOMPARE(outcome, QStringLiteral("lookup"));
            // The request URL carries the key, so a message quoting that URL would expose it. KEY
            // consists of characters that URL encoding leaves alone, so a plain search finds it in
            // an encoded URL too.
            QVERIFY(!e.message().contains(KEY));
        }
    }

    void transportFailuresHideTheKey()
    {
        // Listening once and letting the server go out of scope yields a port that was free a
        // moment ago and has no listener now, so the connection is refused.
        GeocodeOptions closed;
        {
            QTcpServer s;
            QVERIFY(s.listen(QHostAddress::LocalHost));
            closed.endpoint = QStringLiteral("http://127.0.0.1:%1").arg(s.serverPort());
        }
        try {
            GoogleMapPlotter::geocode(QStringLiteral("x"), KEY, closed);
            QFAIL("no error");
        } catch (const GoogleAPIError&) {
            // Handlers are tried in order, so the two specific types stand before qm::Error.
            // Otherwise the general handler could take them and these checks would not be reached.
            QFAIL("a refused connection is not the service's refusal");
        } catch (const qm::LookupError&) {
            QFAIL("a refused connection is not an unusable answer");
        } catch (const qm::Error& e) {
            QVERIFY(!e.message().isEmpty());
            QVERIFY2(!e.message().contains(KEY), qPrintable(e.message()));
            qInfo().noquote() << "refused:" << e.message();
        }

        // This server accepts the connection and reads the request but sends nothing, so the 300
        // ms limit has to end the wait.
        CannedServer silent(200, RESULT, false);
        try {
            GoogleMapPlotter::geocode(QStringLiteral("x"), KEY, silent.options(300));
            QFAIL("no error");
        } catch (const qm::LookupError&) {
            QFAIL("a time-out is a transport failure");
        } catch (const qm::Error& e) {
            QVERIFY2(!e.message().contains(KEY), qPrintable(e.message()));
            qInfo().noquote() << "time-out:" << e.message();
        }
    }

    void onlyHttpsLeavesThisMachine_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::newRow("plain http elsewhere") << QStringLiteral("http://maps.example.test");
        QTest::newRow("path") << QStringLiteral("https://maps.example.test/other");
        QTest::newRow("query") << QStringLiteral("https://maps.example.test?x=1");
        QTest::newRow("other scheme") << QStringLiteral("ftp://127.0.0.1");
    }
    void onlyHttpsLeavesThisMachine()
    {
        QFETCH(QString, endpoint);
        GeocodeOptions o;
        o.endpoint = endpoint;
        try {
            GoogleMapPlotter::geocode(QStringLiteral("x"), KEY, o);
            QFAIL("no error");
        } catch (const qm::Error& e) {
            QVERIFY(!e.message().contains(KEY));
        }
    }

    void plotterFromPlace()
    {
        CannedServer server(200, RESULT);
        GoogleMapPlotter p = GoogleMapPlotter::from_geocode(QStringLiteral("Munich"), 13, KEY, server.options());
        QCOMPARE(p.zoom(), 13);
        QCOMPARE(p.center(), std::make_pair(48.1374, 11.5755));
        QCOMPARE(p.apikey(), KEY);
        const QString page = p.get();
        QVERIFY(page.contains(QStringLiteral("&key=SECRET-key_123&loading=async")));
        QVERIFY(page.contains(QStringLiteral("zoom: 13,\n")));
        // RESULT's 48.1374 and 11.5755 reach the page with six decimals, which shows that the
        // looked-up position became the map's centre.
        QVERIFY(page.contains(QStringLiteral("center: new google.maps.LatLng(48.137400, 11.575500)")));

        // The status is 200 here, yet the message in the body makes the lookup fail, and
        // from_geocode lets that exception through instead of returning a plotter.
        CannedServer refused(200, R"({"error_message": "denied"})");
        QVERIFY_THROWS_EXCEPTION(GoogleAPIError,
                                 GoogleMapPlotter::from_geocode(QStringLiteral("Munich"), 13, KEY, refused.options()));
    }
};

QTEST_MAIN(TestGeocode)
#include "tst_geocode.moc"
