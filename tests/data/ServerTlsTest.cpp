// How a PostgreSQL connection protects the password: the mode chosen by the server's place, the
// options handed to the client, and, against a fake server that records what it receives, no
// password sent to a server whose certificate the workstation's root did not sign or that
// offers no TLS.
#include "TlsFixtures.h"

#include "support/TestRegistry.h"

#include "data/Connection.h"
#include "data/Errors.h"
#include "data/ServerTls.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <future>
#include <thread>

using namespace tavun;

namespace {

// What the fake server offers to a client that asks for TLS.
enum class Offer {
    Plain, // no TLS: answers the request with 'N'
    Unsigned, // TLS with a certificate the workstation's root did not sign
    Signed, // TLS with a certificate the root signed
};

// Takes the accepted connection's descriptor for a TLS socket of the fake's own.
class DescriptorServer : public QTcpServer
{
public:
    qintptr accepted = -1;

protected:
    // Overriding this keeps QTcpServer from wrapping the connection in a QTcpSocket of its own, so
    // the raw descriptor can be handed to a QSslSocket that can start server-side encryption.
    void incomingConnection(qintptr descriptor) override { accepted = descriptor; }
};

// A PostgreSQL server in name only, on 127.0.0.1, for one connection: it answers the client's
// TLS request as told, asks for the password in clear and records whether it came.
class FakeServer
{
public:
    // Runs serve on its own thread and blocks on the future until serve has set the listener's
    // port, so port() is valid once construction returns.
    explicit FakeServer(Offer offer)
        : m_offer(offer)
    {
        std::promise<int> port;
        std::future<int> listening = port.get_future();
        m_thread = std::thread([this, &port] { serve(port); });
        m_port = listening.get();
    }
    // Joining here keeps the thread from outliving the members that serve writes.
    ~FakeServer() { finish(); }

    int port() const { return m_port; }
    // Waits for the connection to end.
    void finish()
    {
        // The joinable check lets finish run more than once, from the accessors and again from the
        // destructor.
        if (m_thread.joinable())
            m_thread.join();
    }
    // Whether the client's first message after the TLS request (its login name) arrived.
    bool startupReceived()
    {
        // Joining first means m_startup is read only after serve has stopped writing it.
        finish();
        return m_startup;
    }
    // The password message, empty when none came.
    QByteArray password()
    {
        finish();
        return m_password;
    }

private:
    // Gives the four bytes of value, most significant first; 8 becomes 00 00 00 08.
    static QByteArray int32(quint32 value)
    {
        QByteArray out(4, '\0');
        qToBigEndian(value, out.data());
        return out;
    }

    // Reads one length-prefixed message (the length counts itself), type byte first when typed.
    static QByteArray readMessage(QSslSocket& socket, bool typed)
    {
        // An untyped message opens with its 4-byte length, while a typed one has one type byte
        // before it, so the header is 5 bytes.
        const qint64 head = typed ? 5 : 4;
        QByteArray bytes;
        // Appends to bytes until it holds size bytes. It waits up to 5 s whenever nothing is
        // buffered and gives false if no data comes.
        const auto readUpTo = [&](qint64 size) {
            while (bytes.size() < size) {
                if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(5000))
                    return false;
                // Reading only the bytes still missing leaves the next message in the socket.
                bytes += socket.read(size - bytes.size());
            }
            return true;
        };
        if (!readUpTo(head))
            return {};
        // The length sits in the last 4 header bytes. A typed message with length 16 is read to 5
        // - 4 + 16 = 21 bytes.
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + head - 4);
        // The length counts itself, so a value under 4 is malformed, and the upper bound limits
        // the read. Every failure gives an empty array, which callers take as no message.
        if (length < 4 || length > 100000 || !readUpTo(head - 4 + length))
            return {};
        // The header stays in the returned bytes.
        return bytes;
    }

    // This thread runs no event loop, so each write is waited out for up to 1 s before the next
    // step.
    void send(QSslSocket& socket, const QByteArray& bytes)
    {
        socket.write(bytes);
        socket.waitForBytesWritten(1000);
    }

    // Runs the whole exchange: listen, accept one client, answer the TLS request, read the startup
    // message, ask for a clear password, record it, reply with an error and disconnect.
    void serve(std::promise<int>& port)
    {
        DescriptorServer listener;
        listener.listen(QHostAddress::LocalHost);
        port.set_value(listener.serverPort());
        // If no client connects within 10 s, nothing is recorded.
        if (!listener.waitForNewConnection(10000) || listener.accepted < 0)
            return;
        QSslSocket socket;
        socket.setSocketDescriptor(listener.accepted);
        // The first message asks for TLS; one for GSSAPI encryption is refused first.
        QByteArray request = readMessage(socket, false);
        // While the client sends 8-byte requests whose code is not the TLS one, each gets 'N' and
        // the next message is read.
        while (request.size() == 8
               && qFromBigEndian<quint32>(request.constData() + 4) != 80877103) {
            send(socket, "N");
            request = readMessage(socket, false);
        }
        // Anything other than an 8-byte request here ends the exchange with nothing recorded.
        if (request.size() != 8)
            return;
        // After 'N' the client may go on in clear on the same socket.
        if (m_offer == Offer::Plain) {
            send(socket, "N");
        } else {
            send(socket, "S");
            const bool signedByRoot = m_offer == Offer::Signed;
            // Choosing between the two fixtures decides whether the client's root check can pass.
            // trimmed strips whitespace around the fixture text.
            socket.setLocalCertificate(
                QSslCertificate(QByteArray(signedByRoot ? test::tls::serverCertificate
                                                        : test::tls::rogueCertificate)
                                    .trimmed()));
            socket.setPrivateKey(QSslKey(
                QByteArray(signedByRoot ? test::tls::serverKey : test::tls::rogueKey).trimmed(),
                QSsl::Ec));
            socket.startServerEncryption();
            // If the client refuses the certificate, the handshake fails and serve returns before
            // any startup message, so m_startup stays false.
            if (!socket.waitForEncrypted(10000))
                return;
        }
        if (readMessage(socket, false).isEmpty())
            return;
        // Set only once the startup message has been read, inside TLS or in clear.
        m_startup = true;
        // AuthenticationCleartextPassword.
        send(socket, QByteArray("R") + int32(8) + int32(3));
        const QByteArray answer = readMessage(socket, true);
        // mid(5) drops the type byte and the length, leaving the password bytes with any
        // terminator, so the test checks with contains.
        if (answer.startsWith('p'))
            m_password = answer.mid(5);
        // Each error field is a letter, its text and a NUL, and a last NUL ends the list. The
        // message field's text "fake" is what the client's own default row expects to see.
        const QByteArray fields
            = QByteArray("SFATAL") + '\0' + "C28P01" + '\0' + "Mfake" + '\0' + '\0';
        // The length counts its own 4 bytes plus the fields.
        send(socket, QByteArray("E") + int32(4 + fields.size()) + fields);
        socket.disconnectFromHost();
        // Waits only while the socket is still connected.
        if (socket.state() != QAbstractSocket::UnconnectedState)
            socket.waitForDisconnected(1000);
    }

    Offer m_offer;
    int m_port = 0;
    std::thread m_thread;
    // m_startup and m_password are written on the server thread and read only after finish has
    // joined it.
    bool m_startup = false;
    QByteArray m_password;
};

} // namespace

// Registering Offer lets QTest::addColumn and QFETCH carry it.
Q_DECLARE_METATYPE(Offer)

class ServerTlsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Writes the root certificate into the temporary folder on the first call and gives its path.
    // Later calls find the file and reuse it.
    QString rootFile()
    {
        const QString path = m_dir.filePath(QStringLiteral("root.crt"));
        QFile file(path);
        if (!file.exists() && file.open(QIODevice::WriteOnly))
            file.write(QByteArray(test::tls::rootCertificate).trimmed() + '\n');
        return path;
    }

private Q_SLOTS:
    void modeFollowsTheServersPlace_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("mode");
        QTest::newRow("socket folder") << "/var/run/postgresql"
                                       << "prefer";
        QTest::newRow("no host") << ""
                                 << "prefer";
        QTest::newRow("localhost") << "LocalHost"
                                   << "prefer";
        QTest::newRow("IPv4 loopback") << "127.0.0.1"
                                       << "prefer";
        QTest::newRow("another loopback") << "127.1.2.3"
                                          << "prefer";
        QTest::newRow("IPv6 loopback") << "::1"
                                       << "prefer";
        QTest::newRow("server by name") << "db.polyclinic.local"
                                        << "verify-full";
        QTest::newRow("server by address") << "10.0.0.5"
                                           << "verify-full";
        QTest::newRow("a name that starts like loopback") << "127.0.0.1.example.org"
                                                          << "verify-full";
    }

    void modeFollowsTheServersPlace()
    {
        QFETCH(QString, host);
        QFETCH(QString, mode);
        data::ConnectionParams params;
        params.engine = data::Engine::Postgres;
        params.host = host;
        QCOMPARE(data::effectiveTlsMode(params), mode);
    }

    // With an empty mode, the mode comes from the host. channel_binding=require is added only when
    // a user name is set and the mode is neither prefer nor disable. The root path is put in
    // single quotes, with its inner quote escaped by a backslash.
    void optionsForTheClient_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("options");
        QTest::newRow("remote password login") << "db.local"
                                               << ""
                                               << "nurse"
                                               << ""
                                               << "sslmode=verify-full;channel_binding=require";
        QTest::newRow("remote, root set") << "db.local"
                                          << ""
                                          << "nurse"
                                          << "/etc/tavun/it's root.crt"
                                          << "sslmode=verify-full;sslrootcert='/etc/tavun/it\\'s "
                                             "root.crt';channel_binding=require";
        QTest::newRow("remote OS account") << "db.local"
                                           << ""
                                           << ""
                                           << ""
                                           << "sslmode=verify-full";
        QTest::newRow("local password login") << "localhost"
                                              << ""
                                              << "nurse"
                                              << ""
                                              << "sslmode=prefer";
        QTest::newRow("TLS required, not verified") << "localhost"
                                                    << "require"
                                                    << "nurse"
                                                    << ""
                                                    << "sslmode=require;channel_binding=require";
        QTest::newRow("turned off") << "db.local"
                                    << "disable"
                                    << "nurse"
                                    << ""
                                    << "sslmode=disable";
    }

    void optionsForTheClient()
    {
        QFETCH(QString, host);
        QFETCH(QString, mode);
        QFETCH(QString, user);
        QFETCH(QString, root);
        QFETCH(QString, options);
        data::ConnectionParams params;
        params.engine = data::Engine::Postgres;
        params.host = host;
        params.tlsMode = mode;
        params.userName = user;
        params.rootCertificate = root;
        QCOMPARE(data::postgresConnectOptions(params), options);
    }

    // "verify_full", with an underscore, is no known mode. open must throw a DataError naming it
    // and leave the connection closed.
    void unknownModeIsRefused()
    {
        data::ConnectionParams params;
        params.engine = data::Engine::Postgres;
        params.tlsMode = QStringLiteral("verify_full");
        data::Connection connection(params);
        try {
            connection.open();
            QFAIL("connected with an unknown mode");
        } catch (const data::DataError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("verify_full")), qPrintable(e.message()));
        }
        QVERIFY(!connection.isOpen());
    }

    // The client meets the fake server: whether the password leaves the workstation, and what
    // the user is told.
    void passwordGoesOnlyToAVerifiedServer_data()
    {
        QTest::addColumn<Offer>("offer");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("passwordSent");
        QTest::addColumn<QString>("told"); // part of the message
        // Every row but the last expects no password to reach the fake, whatever it offers, and a
        // message containing the given part.
        QTest::newRow("certificate not signed by the root")
            << Offer::Unsigned << "verify-full" << false << "не подписан";
        QTest::newRow("certificate not signed, only the root checked")
            << Offer::Unsigned << "verify-ca" << false << "не подписан";
        QTest::newRow("no TLS offered")
            << Offer::Plain << "verify-full" << false << "не принимает защищенных";
        // TLS succeeds here, but the fake asks for the password in clear, and the client must
        // still refuse and tell the user so.
        QTest::newRow("signed certificate, password asked in clear")
            << Offer::Signed << "verify-full" << false << "SCRAM";
        // What the client does when told nothing: the fake does record a password.
        QTest::newRow("client's own default, no TLS offered")
            << Offer::Plain << "prefer" << true << "fake";
    }

    void passwordGoesOnlyToAVerifiedServer()
    {
        QFETCH(Offer, offer);
        QFETCH(QString, mode);
        QFETCH(bool, passwordSent);
        QFETCH(QString, told);
        // The server is built first so its port is known before the parameters are filled.
        FakeServer server(offer);
        data::ConnectionParams params;
        params.engine = data::Engine::Postgres;
        params.databaseName = QStringLiteral("tavun");
        params.host = QStringLiteral("127.0.0.1");
        params.port = server.port();
        params.userName = QStringLiteral("nurse");
        params.password = QStringLiteral("secret-word");
        params.tlsMode = mode;
        params.rootCertificate = rootFile();
        data::Connection connection(params);
        QString message;
        // Every row expects open to throw. If it did not, message stays empty and the contains
        // check below fails.
        try {
            connection.open();
        } catch (const data::DataError& e) {
            message = e.message();
        }
        QVERIFY(!connection.isOpen());
        QVERIFY2(message.contains(told), qPrintable(message));
        // password() joins the server thread before reading what it recorded.
        QCOMPARE(server.password().contains("secret-word"), passwordSent);
        // With an unsigned certificate the handshake must fail before the startup message, so not
        // even the login name leaves the workstation.
        if (offer == Offer::Unsigned)
            QVERIFY(!server.startupReceived());
    }
};

TAVUN_TEST(ServerTlsTest);
#include "ServerTlsTest.moc"
