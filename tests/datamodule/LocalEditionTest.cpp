// The local edition's store: the shipped database file becomes the user's own database on the
// first start, without connecting; later starts connect at once and keep what was written.
#include "Workstation.h"

#include "data/Errors.h"
#include "datamodule/LoginQueries.h"
#include "editions/LocalStore.h"
#include "support/TestRegistry.h"
#include "support/db/DamagedFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace tavun;
using namespace tavun::test;
using editions::LocalStore;

namespace {

// A program folder with "Data/Tavun.dat" made from a Tavun database with its owner, installed
// read-only as a package would install it.
void shipDatabase(const QString& programFolder)
{
    ScratchDatabase source(Engine::Sqlite, Contents::Tavun);
    addOwner(source);
    QDir(programFolder).mkpath(QStringLiteral("Data"));
    const QString shipped = editions::shippedDatabasePath(programFolder);
    source.exec(QStringLiteral("VACUUM INTO '%1'").arg(shipped));
    QFile::setPermissions(shipped, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
}

} // namespace

class LocalEditionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstStartInstallsTheDatabaseAndLaterStartsKeepIt()
    {
        QTemporaryDir program;
        QTemporaryDir home;
        shipDatabase(program.path());
        const LocalStore store
            = editions::localStore(program.path(), home.filePath(QStringLiteral("share/Tavun")));
        MessageRecorder recorder;
        {
            Workstation first(data::ConnectionParams {});
            editions::localDataModuleCreate(first.dm, store);
            QVERIFY2(recorder.messages().isEmpty(), qPrintable(recorder.texts().join(' ')));
            QVERIFY(!first.dm.dbS.isOpen());
            QVERIFY(QFileInfo(store.databaseFile).isWritable());
            QVERIFY(app::programValues().UserName.isEmpty());

            // The first dataset opened connects and runs the after-connect steps.
            first.dm.taOrg.open();
            QVERIFY(first.dm.dbS.isOpen());
            QCOMPARE(app::programValues().UserName, app::osAccountName());
            QCOMPARE(app::programValues().UserLang, app::kRussian);
            QCOMPARE(app::programValues().OrgId, 1);
            QVERIFY(first.dm.taSMO.isOpen());

            first.dm.taOrg.insert();
            first.dm.taOrg.setValue(QStringLiteral("ORG_NAME"), QStringLiteral("ФАП №9"));
            first.dm.taOrg.post();
        }
        {
            Workstation later(data::ConnectionParams {});
            editions::localDataModuleCreate(later.dm, store);
            QVERIFY(recorder.messages().isEmpty());
            QVERIFY(later.dm.dbS.isOpen());
            QVERIFY(later.dm.taUch.isOpen());
            QVERIFY(later.dm.taOrg.locate(QStringLiteral("ORG_NAME"), QStringLiteral("ФАП №9")));
        }
    }

    // Without the shipped file the start shows the error and goes on unconnected; later opens
    // fail too, and no empty database is left in its place.
    void missingShippedFileLeavesNoDatabase()
    {
        QTemporaryDir program;
        QTemporaryDir home;
        const LocalStore store = editions::localStore(program.path(), home.path());
        MessageRecorder recorder;
        Workstation ws(data::ConnectionParams {});
        editions::localDataModuleCreate(ws.dm, store);
        QCOMPARE(recorder.messages().size(), 1);
        QVERIFY(recorder.texts().first().contains(store.shippedFile));
        QVERIFY(!ws.dm.dbS.isOpen());

        QVERIFY_THROWS_EXCEPTION(data::DataError, ws.dm.taOrg.open());
        QVERIFY(!QFileInfo::exists(store.databaseFile));
    }

    // A file that is not a complete Tavun database: the start says in Russian what is wrong with
    // which file, stays unconnected, and leaves the file and its folder as they were (no journal,
    // no database made of it).
    void damagedOrForeignFileIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        for (const DamagedFile& file : damagedFileKinds()) {
            // A missing file is made from the shipped one.
            if (qstrcmp(file.kind, "missing") != 0)
                QTest::newRow(file.kind)
                    << QString::fromLatin1(file.kind) << QString::fromUtf8(file.message);
        }
    }
    void damagedOrForeignFileIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QTemporaryDir program;
        QTemporaryDir folder;
        shipDatabase(program.path());
        const QString file = folder.filePath(QStringLiteral("Tavun.dat"));
        makeDamagedFile(kind, file);
        const QString before = folderSnapshot(folder.path());
        const LocalStore store = editions::localStore(program.path(), folder.path(), file);
        MessageRecorder recorder;
        Workstation ws(data::ConnectionParams {});
        editions::localDataModuleCreate(ws.dm, store);
        QCOMPARE(recorder.messages().size(), 1);
        const QString shown = recorder.texts().constFirst();
        QVERIFY2(shown.contains(message) && shown.contains(QDir::toNativeSeparators(file)),
                 qPrintable(shown));
        QVERIFY(!ws.dm.dbS.isOpen());
        // Every later connect is refused the same way.
        QVERIFY_THROWS_EXCEPTION(data::DataError, ws.dm.taOrg.open());
        QCOMPARE(folderSnapshot(folder.path()), before);
    }

    // A database whose building was broken off is refused at connect on either engine (the
    // network edition's server database too), and the connection is left closed.
    void unfinishedDatabaseIsNeverWorkedIn_data() { addEngineRows(); }
    void unfinishedDatabaseIsNeverWorkedIn()
    {
        QFETCH(Engine, engine);
        ScratchDatabase db(engine, Contents::Tavun);
        addOwner(db);
        db.exec(QStringLiteral("DELETE FROM TAVUN_DATABASE"));
        Workstation ws(db.params());
        QString message;
        try {
            ws.connect();
        } catch (const data::DataError& e) {
            message = e.message();
        }
        QVERIFY2(message.contains(QStringLiteral("недостроена")), qPrintable(message));
        QVERIFY(!ws.dm.dbS.isOpen());
        QVERIFY(app::programValues().UserName.isEmpty());
    }

    void storePaths_data()
    {
        QTest::addColumn<QString>("programFolder");
        QTest::addColumn<QString>("shipped");
        QTest::newRow("root folder") << "/"
                                     << "/Data/Tavun.dat";
        QTest::newRow("folder") << "/opt/tavun"
                                << "/opt/tavun/Data/Tavun.dat";
        QTest::newRow("folder with slash") << "/opt/tavun/"
                                           << "/opt/tavun/Data/Tavun.dat";
    }
    void storePaths()
    {
        QFETCH(QString, programFolder);
        QFETCH(QString, shipped);
        const LocalStore store
            = editions::localStore(programFolder, QStringLiteral("/home/u/data"));
        QCOMPARE(store.shippedFile, shipped);
        QCOMPARE(store.databaseFile, QStringLiteral("/home/u/data/Tavun.dat"));
    }

    void databaseOption_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("file");
        QTest::newRow("none") << QStringList {"Tavun"} << QString();
        QTest::newRow("separate") << QStringList {"Tavun", "--database", "/srv/a.dat"}
                                  << "/srv/a.dat";
        QTest::newRow("joined") << QStringList {"Tavun", "--database=/srv/b.dat"} << "/srv/b.dat";
        QTest::newRow("no value") << QStringList {"Tavun", "--database"} << QString();
    }
    void databaseOption()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, file);
        QCOMPARE(editions::databaseOption(arguments), file);
    }

    // A database named on the command line is used in place of the user's own; a relative name
    // is taken from the current folder.
    void namedDatabaseReplacesTheUsersOwn()
    {
        const LocalStore store
            = editions::localStore(QStringLiteral("/opt/tavun"), QStringLiteral("/home/u/data"),
                                   QStringLiteral("other.dat"));
        QCOMPARE(store.databaseFile, QDir::current().absoluteFilePath(QStringLiteral("other.dat")));
    }
};

TAVUN_TEST(LocalEditionTest);
#include "LocalEditionTest.moc"
