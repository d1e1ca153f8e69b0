#pragma once

#include "support/TestDatabase.h"

#include "db/import/RegisterImport.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QTemporaryDir>

namespace tavun::test {

// A Tavun database with a register file folder beside it.
class ImportFixture
{
public:
    explicit ImportFixture(Engine engine)
        : m_scratch(engine, Contents::Tavun)
    {}

    Engine engine() const { return m_scratch.engine(); }
    QSqlDatabase db() { return m_scratch.db(); }
    ScratchDatabase& scratch() { return m_scratch; }
    QString path(const QString& fileName) const { return m_dir.filePath(fileName); }

    db::import::ImportOutcome import(const QString& path,
                                     const db::import::ProgressHandler& progress = {});
    // Loads a register of the given policy numbers (persons "РЕЕСТРОВ N"), checking it loaded.
    void loadRegister(const QList<qint64>& policies);

    QVariant scalar(const QString& sql);
    // The register's policy numbers in order.
    QList<qint64> policies();
    // The register's search indexes as the engine lists them, upper case, sorted.
    QStringList registerIndexes();
    // Names found by VYBREESTR for a name pattern.
    QStringList searchByName(const QString& pattern);

private:
    ScratchDatabase m_scratch;
    QTemporaryDir m_dir;
};

} // namespace tavun::test
