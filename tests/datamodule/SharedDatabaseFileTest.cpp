// The local store's database file shared: with the file lists of the program (which must not
// open it behind SQLite's back: closing that descriptor would drop the program's locks) and with
// a second program writing the same file. Every committed row of each stays.
#include "Workstation.h"

#include "data/SqlErrors.h"
#include "editions/LocalStore.h"
#include "support/ChildProcess.h"
#include "support/TestRegistry.h"
#include "ui/FileTypesByName.h"

#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlError>
#include <QTemporaryDir>
#include <QTreeView>
#include <QUuid>

#include <memory>

using namespace tavun;
using namespace tavun::test;

namespace {

const QString kDatabaseName = QStringLiteral("x.dat");

// A Tavun database with its owner as folder/x.dat, the folder holding nothing else.
struct StoreFolder
{
    StoreFolder()
    {
        ScratchDatabase source(Engine::Sqlite, Contents::Tavun);
        addOwner(source);
        store.databaseFile = folder.filePath(kDatabaseName);
        source.exec(QStringLiteral("VACUUM INTO '%1'").arg(store.databaseFile));
    }

    QTemporaryDir folder;
    editions::LocalStore store;
};

// Writes one organization through the workstation's connection; the engine's error, if any.
QString addOrganization(app::TdmS& dm, const QString& name)
{
    QSqlQuery insert(dm.dbS.db());
    insert.prepare(QStringLiteral("INSERT INTO SPRORG (ORG_NAME) VALUES (?)"));
    insert.addBindValue(name);
    return insert.exec() ? QString() : insert.lastError().text();
}

// The names of the organizations in the file, read by a connection of its own.
QStringList organizations(const QString& file)
{
    const QString name = QUuid::createUuid().toString(QUuid::Id128);
    QStringList names;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlQuery rows(db);
        if (db.open() && rows.exec(QStringLiteral("SELECT ORG_NAME FROM SPRORG ORDER BY ORG_ID")))
            while (rows.next())
                names << rows.value(0).toString();
    }
    QSqlDatabase::removeDatabase(name);
    return names;
}

// The sqlite3 shell as the other program: one insert, then it closes the file as programs do
// (the last one out folds the log into the database and deletes it). What went wrong, if anything.
QString insertByOtherProgram(const QString& file, const QString& name)
{
    const ProcessResult shell = runProcess(
        QStringLiteral("sqlite3"),
        {QStringLiteral("-bail"), QStringLiteral("-cmd"), QStringLiteral(".timeout 10000"), file},
        QStringLiteral("INSERT INTO SPRORG (ORG_NAME) VALUES ('%1');\n").arg(name).toUtf8());
    return shell.finished && shell.exitCode == 0 ? QString() : shell.output + QLatin1Char('!');
}

// The widgets that list a folder: each asks every file's icon and type, as it paints them.
enum class Listing { FileDialog, DetailedFileDialog, FolderView, PathCompleter };

QFileSystemModel* modelOf(QWidget* widget)
{
    if (auto* view = qobject_cast<QTreeView*>(widget))
        return qobject_cast<QFileSystemModel*>(view->model());
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return qobject_cast<QFileSystemModel*>(edit->completer()->model());
    return widget->findChild<QFileSystemModel*>();
}

std::unique_ptr<QWidget> listingWidget(Listing listing, const QString& folder)
{
    switch (listing) {
    case Listing::FileDialog:
    case Listing::DetailedFileDialog: {
        // The filter hides the database: it is listed all the same.
        auto dialog = std::make_unique<QFileDialog>(nullptr, QStringLiteral("Файл"), folder,
                                                    QStringLiteral("*.sql"));
        dialog->setViewMode(listing == Listing::FileDialog ? QFileDialog::List
                                                           : QFileDialog::Detail);
        return dialog;
    }
    case Listing::FolderView: {
        auto view = std::make_unique<QTreeView>();
        auto* model = new QFileSystemModel(view.get());
        view->setModel(model);
        view->setRootIndex(model->setRootPath(folder));
        return view;
    }
    case Listing::PathCompleter: {
        auto edit = std::make_unique<QLineEdit>();
        auto* model = new QFileSystemModel(edit.get());
        model->setRootPath(folder);
        edit->setCompleter(new QCompleter(model, edit.get()));
        return edit;
    }
    }
    return nullptr;
}

// Shows the widget on the folder and waits until it has listed the folder's files with their
// icons and types, then closes it. False when the files did not come.
bool listFolder(Listing listing, const QString& folder)
{
    std::unique_ptr<QWidget> widget = listingWidget(listing, folder);
    QFileSystemModel* model = modelOf(widget.get());
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    widget->show();
    if (listing == Listing::PathCompleter) {
        // As the user types the folder's path: the completer lists what is in it.
        auto* edit = static_cast<QLineEdit*>(widget.get());
        edit->setText(folder + QStringLiteral("/x"));
        edit->completer()->setCompletionPrefix(edit->text());
        edit->completer()->complete();
    }
    // The database's files are gathered even where a name filter hides them.
    if (!QTest::qWaitFor([&] { return !loaded.isEmpty(); }))
        return false;
    const QModelIndex root = model->index(folder);
    // As a view paints its rows: every file's icon and type.
    for (int row = 0; row < model->rowCount(root); ++row) {
        model->index(row, 0, root).data(Qt::DecorationRole);
        model->index(row, 2, root).data();
    }
    QTest::qWait(200);
    widget->close();
    return true;
}

// The second program's part: the local edition on the named file, listing its folder as the
// first does, then writing one organization.
int writeAsSecondWorkstation(const QStringList& arguments)
{
    const QString file = arguments.value(0);
    ui::installFileTypesByName();
    MessageRecorder recorder;
    resetProgramValues();
    app::TdmS dm;
    dm.showOwnerSettings = [] {};
    editions::LocalStore store;
    store.databaseFile = file;
    editions::localDataModuleCreate(dm, store);
    if (!dm.dbS.isOpen()) {
        std::fprintf(stderr, "not connected: %s\n", qPrintable(recorder.texts().join('\n')));
        return 1;
    }
    if (!listFolder(Listing::FileDialog, QFileInfo(file).absolutePath())) {
        std::fprintf(stderr, "the folder was not listed\n");
        return 1;
    }
    const QString error = addOrganization(dm, arguments.value(1));
    std::fprintf(stderr, "%s", qPrintable(error));
    return error.isEmpty() ? 0 : 1;
}
TAVUN_CHILD_STEP(writeAsSecondWorkstation);

} // namespace

Q_DECLARE_METATYPE(Listing)

class SharedDatabaseFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ui::installFileTypesByName(); }

    // The program lists the database's folder while it works in the database; another program
    // writes the file before and after the program's own next write. The other program never
    // folds the log into the database while the program still writes into it, so no write of
    // one overwrites a row of the other.
    void listingTheFolderKeepsEveryCommittedRow_data()
    {
        QTest::addColumn<Listing>("listing");
        QTest::newRow("file dialog") << Listing::FileDialog;
        QTest::newRow("file dialog, details") << Listing::DetailedFileDialog;
        QTest::newRow("view of the folder") << Listing::FolderView;
        QTest::newRow("path completer") << Listing::PathCompleter;
    }
    void listingTheFolderKeepsEveryCommittedRow()
    {
        QFETCH(Listing, listing);
        StoreFolder store;
        const QString file = store.store.databaseFile;
        const QStringList before = organizations(file);
        {
            MessageRecorder recorder;
            Workstation ws(data::ConnectionParams {});
            editions::localDataModuleCreate(ws.dm, store.store);
            QVERIFY(ws.dm.dbS.isOpen());
            QCOMPARE(addOrganization(ws.dm, QStringLiteral("Тавун, до списка")), QString());

            QVERIFY(listFolder(listing, store.folder.path()));
            QVERIFY(QFileInfo::exists(file + QStringLiteral("-wal")));
            QCOMPARE(insertByOtherProgram(file, QStringLiteral("Другая программа, первая")),
                     QString());
            QCOMPARE(addOrganization(ws.dm, QStringLiteral("Тавун, после списка")), QString());
            QCOMPARE(insertByOtherProgram(file, QStringLiteral("Другая программа, вторая")),
                     QString());
            QVERIFY(recorder.messages().isEmpty());
        }
        const QStringList expected = before
            + QStringList {
                QStringLiteral("Тавун, до списка"), QStringLiteral("Другая программа, первая"),
                QStringLiteral("Тавун, после списка"), QStringLiteral("Другая программа, вторая")};
        QCOMPARE(organizations(file), expected);
    }

    // Two workstations of the local edition on one file work side by side through SQLite's own
    // locks: the second starts while the first works, waits while the first holds a write open,
    // and each one's rows stay, whichever closes first.
    void twoWorkstationsOnOneFileKeepEveryRow()
    {
        StoreFolder store;
        const QString file = store.store.databaseFile;
        const QStringList before = organizations(file);
        {
            MessageRecorder recorder;
            Workstation ws(data::ConnectionParams {});
            editions::localDataModuleCreate(ws.dm, store.store);
            QVERIFY(ws.dm.dbS.isOpen());
            QCOMPARE(addOrganization(ws.dm, QStringLiteral("Первая, до второй")), QString());

            // The second's write waits for the first's open one.
            ws.dm.dbS.startTransaction();
            QCOMPARE(addOrganization(ws.dm, QStringLiteral("Первая, пока вторая ждет")), QString());
            std::unique_ptr<QProcess> second = startChildStep(
                QStringLiteral("writeAsSecondWorkstation"), {file, QStringLiteral("Вторая")});
            QTest::qWait(500);
            QCOMPARE(second->state(), QProcess::Running);
            ws.dm.dbS.commit();
            const ProcessResult result = waitForEnd(*second);
            QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.output));

            QCOMPARE(addOrganization(ws.dm, QStringLiteral("Первая, после второй")), QString());
            QVERIFY(recorder.messages().isEmpty());
        }
        const QStringList expected = before
            + QStringList {QStringLiteral("Первая, до второй"),
                           QStringLiteral("Первая, пока вторая ждет"), QStringLiteral("Вторая"),
                           QStringLiteral("Первая, после второй")};
        QCOMPARE(organizations(file), expected);
    }

    // A write that waited for another program's open one past the wait is refused in the user's
    // words, naming the file, and changes nothing; the other program's write goes on.
    void writeKeptWaitingIsRefusedInRussian()
    {
        StoreFolder store;
        const QString file = store.store.databaseFile;
        const QStringList before = organizations(file);
        MessageRecorder recorder;
        Workstation ws(data::ConnectionParams {});
        editions::localDataModuleCreate(ws.dm, store.store);
        ws.dm.dbS.startTransaction();
        QCOMPARE(addOrganization(ws.dm, QStringLiteral("Первая")), QString());

        const QString name = QUuid::createUuid().toString(QUuid::Id128);
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            other.setDatabaseName(file);
            other.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=50"));
            QVERIFY(other.open());
            QSqlQuery insert(other);
            QVERIFY(
                !insert.exec(QStringLiteral("INSERT INTO SPRORG (ORG_NAME) VALUES ('Вторая')")));
            const QString message
                = data::toDataError(insert.lastError(), other, QStringLiteral("сохранить"))
                      .message();
            QVERIFY2(message.contains(QStringLiteral("занят другой программой"))
                         && message.contains(QDir::toNativeSeparators(file)),
                     qPrintable(message));
        }
        QSqlDatabase::removeDatabase(name);
        ws.dm.dbS.commit();
        QCOMPARE(organizations(file), before + QStringList {QStringLiteral("Первая")});
        QVERIFY(recorder.messages().isEmpty());
    }
};

TAVUN_TEST(SharedDatabaseFileTest);
#include "SharedDatabaseFileTest.moc"
