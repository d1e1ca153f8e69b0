#pragma once

// A private PostgreSQL server for a benchmark, started with scripts/pg-server.sh in a temporary
// folder and stopped when the object goes, and the engine's own client run against it.

#include "common/Bench.h"
#include "data/ConnectionParams.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

class BenchPgServer
{
public:
    // Starts the server; check params().port > 0.
    BenchPgServer()
    {
        m_dir.setAutoRemove(false);
        QProcess start;
        start.start(script(), {QStringLiteral("start"), m_dir.path()});
        start.waitForFinished(-1);
        const QString out = QString::fromLocal8Bit(start.readAllStandardOutput());
        for (const QString& word : out.split(QRegularExpression(QStringLiteral("\\s+")))) {
            const QString key = word.section(u'=', 0, 0);
            const QString value = word.section(u'=', 1);
            if (key == QLatin1String("TAVUN_TEST_PG_PORT"))
                m_params.port = value.toInt();
            else if (key == QLatin1String("TAVUN_TEST_PG_USER"))
                m_params.userName = value;
            else if (key == QLatin1String("TAVUN_TEST_PG_PASSWORD"))
                m_params.password = value;
        }
        m_params.engine = tavun::data::Engine::Postgres;
        m_params.host = QStringLiteral("127.0.0.1");
        m_params.databaseName = QStringLiteral("postgres");
        if (m_params.port <= 0)
            std::fprintf(stderr, "PostgreSQL did not start: %s\n",
                         start.readAllStandardError().constData());
    }
    ~BenchPgServer()
    {
        QProcess::execute(script(), {QStringLiteral("stop"), m_dir.path()});
    }

    const tavun::data::ConnectionParams& params() const { return m_params; }
    // The server's log, as scripts/pg-server.sh names it (statements are logged for connections
    // made with logStatements()).
    QString logPath() const { return m_dir.path() + QStringLiteral("/data.log"); }
    // Makes the server log every statement of the connections this process opens from now on.
    static void logStatements()
    {
        qputenv("PGOPTIONS", "-c log_min_duration_statement=0");
    }

    // Seconds psql takes to run the statements of a script (unaligned output, thrown away),
    // process start and login included; the median of `runs`.
    double psqlSeconds(const QString& database, const QString& script, int runs = 3) const
    {
        QList<double> times;
        for (int run = 0; run < runs; ++run) {
            QProcess psql;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("PGPASSWORD"), m_params.password);
            psql.setProcessEnvironment(env);
            psql.setStandardOutputFile(QProcess::nullDevice());
            QElapsedTimer timer;
            timer.start();
            psql.start(QStringLiteral("psql"),
                       {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"),
                        QStringLiteral("-t"), QStringLiteral("-h"), m_params.host,
                        QStringLiteral("-p"), QString::number(m_params.port),
                        QStringLiteral("-U"), m_params.userName, QStringLiteral("-d"), database,
                        QStringLiteral("-c"), script});
            if (!psql.waitForFinished(-1) || psql.exitCode() != 0) {
                std::fprintf(stderr, "psql failed: %s\n", psql.readAllStandardError().constData());
                return -1;
            }
            times << timer.nsecsElapsed() / 1e9;
        }
        return tavun::bench::median(times);
    }

private:
    static QString script()
    {
        return QStringLiteral(TAVUN_SOURCE_DIR "/scripts/pg-server.sh");
    }

    QTemporaryDir m_dir {QDir::tempPath() + QStringLiteral("/tavun-bench-pg.XXXXXX")};
    tavun::data::ConnectionParams m_params;
};
