// The attach dialog against the test server: a Tavun file is loaded into a new database, a
// foreign file is refused, an existing database is left alone and an unfinished one refused; the
// dialog closes every time.
#include "app/dialogs/TfmPodkl.h"
#include "db/Admin.h"
#include "support/TestDatabase.h"
#include "support/TestRegistry.h"
#include "support/ui/MessageRecorder.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace tavun;
using namespace tavun::test;

namespace {

// The whole text that the success box must show; tavunFileIsLoaded compares it exactly.
const QString kAttached = QStringLiteral(
    "База подключена успешно! Необходимо перезапустить программу, чтобы изменения вступили в "
    "силу.");

// A database name of this test run, dropped again when the object goes.
struct TargetDatabase
{
    // The process id in the name keeps parallel runs on one server apart; the drop clears whatever
    // an earlier run left under that name.
    TargetDatabase()
        : name(QStringLiteral("tavun_attach_%1").arg(QCoreApplication::applicationPid()))
    {
        drop();
    }
    ~TargetDatabase() { drop(); }

    // WITH (FORCE) ends other sessions on the database, so connections left open by the dialog do
    // not block the drop.
    void drop() { admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name)); }
    void create() { admin(QStringLiteral("CREATE DATABASE %1").arg(name)); }
    bool exists()
    {
        // True when pg_database lists the name, i.e. the query returned a row.
        return admin(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = '%1'").arg(name));
    }
    // Runs a statement on the server's maintenance database; true when it gave a row.
    bool admin(const QString& sql)
    {
        bool row = false;
        {
            // The connection and query live in an inner block so both are destroyed before
            // removeDatabase, which Qt needs to remove the connection cleanly.
            QSqlDatabase db
                = openQtConnection(postgresPasswordLogin(), QStringLiteral("attach_admin"));
            QSqlQuery q(db);
            if (!q.exec(sql))
                qWarning("%s", qPrintable(sql));
            row = q.next();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("attach_admin"));
        return row;
    }

    QString name;
};

struct Outcome
{
    QStringList informs;
    QStringList errors;
    bool closed = false;
};

Outcome runAttach(const QString& file, const QString& database)
{
    // The recorder exists before the dialog, so every message box of the click is captured.
    MessageRecorder recorder;
    app::TfmPodkl dialog;
    dialog.dbServ = postgresOsAccountLogin();
    dialog.databaseName = database;
    dialog.FE->setText(file);
    dialog.show();
    dialog.BitBtn1->click();
    Outcome out;
    for (const MessageRecorder::Message& m : recorder.messages())
        (m.kind == MessageRecorder::Kind::Error ? out.errors : out.informs) << m.text;
    // Closed means both hidden and accepted; a rejected dialog counts as not closed.
    out.closed = !dialog.isVisible() && dialog.result() == QDialog::Accepted;
    return out;
}

} // namespace

class AttachTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void tavunFileIsLoaded()
    {
        if (!engines().contains(Engine::Postgres))
            QSKIP("no test server");
        const QString file = m_dir.filePath(QStringLiteral("Tavun.dat"));
        // A real Tavun file built locally, which the dialog then loads into the new database.
        db::buildLocalDatabase(file);
        TargetDatabase target;
        const Outcome out = runAttach(file, target.name);
        QCOMPARE(out.informs, QStringList {kAttached});
        QVERIFY(out.errors.isEmpty());
        QVERIFY(out.closed);
        QVERIFY(target.exists());
    }

    // Two file texts that name no loadable file; with the database already present, the test
    // expects the "already attached" notice and no error either way.
    void existingDatabaseIsLeftAlone_data()
    {
        QTest::addColumn<QString>("fileText");
        QTest::newRow("the prompt text") << "Укажите путь к файлу базы данных";
        QTest::newRow("no such file") << "/nowhere/Tavun.dat";
    }

    void existingDatabaseIsLeftAlone()
    {
        if (!engines().contains(Engine::Postgres))
            QSKIP("no test server");
        QFETCH(QString, fileText);
        TargetDatabase target;
        // This builds a complete database, unlike target.create() in unfinishedDatabaseIsRefused,
        // which leaves an empty one.
        db::createPostgresDatabase(postgresPasswordLogin(target.name));
        const Outcome out = runAttach(fileText, target.name);
        QCOMPARE(out.informs, QStringList {QStringLiteral("База уже подключена!")});
        QVERIFY(out.errors.isEmpty());
        QVERIFY(out.closed);
    }

    // A database under the name whose building was broken off (here: no tables at all) is
    // refused with the reason and left as it is.
    void unfinishedDatabaseIsRefused()
    {
        if (!engines().contains(Engine::Postgres))
            QSKIP("no test server");
        const QString file = m_dir.filePath(QStringLiteral("Tavun.dat"));
        db::buildLocalDatabase(file);
        TargetDatabase target;
        // An empty database under the target name: it exists but has none of the tables.
        target.create();
        const Outcome out = runAttach(file, target.name);
        QVERIFY(out.informs.isEmpty());
        QCOMPARE(out.errors.size(), 1);
        QVERIFY2(out.errors.constFirst().contains(QStringLiteral("недостроена")),
                 qPrintable(out.errors.constFirst()));
        QVERIFY(out.closed);
        // The dialog must neither drop nor replace the unfinished database.
        QVERIFY(target.exists());
    }

    void foreignFileIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("another SQLite database") << "sqlite";
        QTest::newRow("not a database") << "text";
        // The missing kind writes no file at all, so the path points at nothing.
        QTest::newRow("missing") << "missing";
    }

    void foreignFileIsRefused()
    {
        if (!engines().contains(Engine::Postgres))
            QSKIP("no test server");
        QFETCH(QString, kind);
        const QString file = m_dir.filePath(QStringLiteral("foreign-%1.dat").arg(kind));
        if (kind == QLatin1String("sqlite")) {
            data::ConnectionParams p;
            p.databaseName = file;
            {
                // Parameters carrying only a database file name; the inner block ends the
                // connection before removeDatabase.
                QSqlDatabase db = openQtConnection(p, QStringLiteral("foreign"));
                QSqlQuery(db).exec(QStringLiteral("CREATE TABLE NOTES (ID INTEGER)"));
            }
            QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
        } else if (kind == QLatin1String("text")) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a database at all");
        }
        TargetDatabase target;
        const Outcome out = runAttach(file, target.name);
        QVERIFY(out.informs.isEmpty());
        QCOMPARE(out.errors.size(), 1);
        // Case-insensitive, so a message that begins with "Файл" matches as well.
        QVERIFY2(out.errors.constFirst().contains(QStringLiteral("файл"), Qt::CaseInsensitive),
                 qPrintable(out.errors.constFirst()));
        QVERIFY(out.closed);
        // A refused file must not leave a database created under the target name.
        QVERIFY(!target.exists());
    }
};

TAVUN_TEST(AttachTest);

#include "AttachTest.moc"
