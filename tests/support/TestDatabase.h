#pragma once

#include "data/ConnectionParams.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QTest>

#include <memory>

namespace tavun::test {

using data::Engine;

// The engines the tests run on: SQLite always, PostgreSQL unless TAVUN_TEST_SQLITE_ONLY=1.
// Without that switch a missing test server is a failure, never a skip.
QList<Engine> engines();

// The test server's login with a password, and the login as the operating-system account.
data::ConnectionParams postgresPasswordLogin(const QString& databaseName
                                             = QStringLiteral("postgres"));
data::ConnectionParams postgresOsAccountLogin(const QString& databaseName
                                              = QStringLiteral("postgres"));

// What a fresh database holds.
enum class Contents {
    Empty, // nothing: the test makes its own tables
    Tavun, // the Tavun schema, its routines and reference data
};

// A fresh database of one engine for one test case, dropped when the object goes.
// SQLite: a file in a temporary folder. PostgreSQL: a new database copied from a template that
// each test program builds once.
class ScratchDatabase
{
public:
    explicit ScratchDatabase(Engine engine, Contents contents = Contents::Empty);
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    Engine engine() const { return m_params.engine; }
    // How to log in to this database (for the system's own connection classes).
    const data::ConnectionParams& params() const { return m_params; }
    // A Qt connection of the test's own to this database, opened on first use and set up like
    // the system's own connections.
    QSqlDatabase db();
    // Runs a statement on db(); fails the test's process loudly when it does not run.
    void exec(const QString& sql);

private:
    data::ConnectionParams m_params;
    QString m_connectionName;
    QString m_tempDir;
};

// Drops the PostgreSQL template databases this process made; the runner calls it at the end.
void dropTemplateDatabases();
// Drops the templates a CTest run shares between its programs (TAVUN_TEST_SHARED_TEMPLATES): the
// run's fixture calls it before the first program and after the last.
void dropSharedTemplates();

// Opens a Qt connection with these parameters under the given connection name and runs the
// connection initializers on it, as the system's own connections do.
QSqlDatabase openQtConnection(const data::ConnectionParams& params, const QString& connectionName);

// Fills a new database with the Tavun schema. The database layer's test support sets it; a test
// program that asks for a Tavun database without it fails.
using SchemaInstaller = void (*)(const data::ConnectionParams& params);
void setTavunSchemaInstaller(SchemaInstaller installer);

// For a _data() function: adds the column "engine" of type tavun::data::Engine.
void addEngineColumn();
// Adds a row named "<engine>: <name>" with the engine filled in; append the other columns.
QTestData& newEngineRow(Engine engine, const char* name);
// Adds the column "engine" and one row per engine, with no further columns.
void addEngineRows();

} // namespace tavun::test

Q_DECLARE_METATYPE(tavun::data::Engine)
