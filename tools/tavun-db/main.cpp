// tavun-db: builds and fills Tavun databases for administrators.
#include "PasswordPrompt.h"

#include "db/Admin.h"
#include "db/Database.h"
#include "db/DatabaseFile.h"
#include "db/DemoData.h"
#include "db/SchemaSteps.h"

#include "data/Errors.h"
#include "data/RussianTranslation.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>

#include <cstdio>

using namespace tavun;

namespace {

// Shown for an empty or unrecognised command, where main exits with 2. It is also the --help
// description.
const char* const usage
    = "Команды:\n"
      "  build-local ФАЙЛ     создать файл локальной базы (Data/Tavun.dat)\n"
      "  create-pg            создать базу данных на сервере PostgreSQL\n"
      "  copy-to-pg ФАЙЛ      перенести данные файла .dat в новую базу на сервере\n"
      "  upgrade              обновить базу на сервере (--database) или файл (--file)\n"
      "                       до этой версии программы\n"
      "  demo                 добавить демонстрационные данные (--file ФАЙЛ или --database ИМЯ)\n"
      "Пароль PostgreSQL берется из переменной окружения PGPASSWORD или запрашивается.";

// Every message, including progress and errors, goes to stderr as UTF-8 with a trailing newline.
void say(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

// Builds PostgreSQL connection settings from the options and their defaults. The port must parse
// as an integer from 1 to 65535, so "abc" or "70000" throws DataError, which main reports with
// exit code 1.
data::ConnectionParams serverParams(const QCommandLineParser& args)
{
    data::ConnectionParams p;
    p.engine = data::Engine::Postgres;
    p.host = args.value(QStringLiteral("host"));
    bool ok = false;
    p.port = args.value(QStringLiteral("port")).toInt(&ok);
    if (!ok || p.port <= 0 || p.port > 65535)
        throw data::DataError(
            QStringLiteral("Неверный номер порта: %1").arg(args.value(QStringLiteral("port"))));
    p.userName = args.value(QStringLiteral("user"));
    p.tlsMode = args.value(QStringLiteral("sslmode"));
    p.rootCertificate = args.value(QStringLiteral("sslrootcert"));
    p.databaseName = args.value(QStringLiteral("database"));
    // The password is asked only when osAccountLogin() is false. This comes after the port check,
    // so a bad port fails before any prompt.
    if (!p.osAccountLogin())
        p.password = postgresPassword(p.userName);
    return p;
}

// Zero is accepted despite the name. For example, the default "--register 0" passes, while "-3" or
// "x" throws DataError naming the option.
int positiveCount(const QCommandLineParser& args, const QString& name)
{
    bool ok = false;
    const int n = args.value(name).toInt(&ok);
    if (!ok || n < 0)
        throw data::DataError(
            QStringLiteral("Неверное число в --%1: %2").arg(name, args.value(name)));
    return n;
}

// The database a command works on: the file of --file, or the server's database.
data::ConnectionParams targetParams(const QCommandLineParser& args)
{
    // Without --file the command goes to the server, which may prompt for a password through
    // serverParams.
    if (!args.isSet(QStringLiteral("file")))
        return serverParams(args);
    data::ConnectionParams params;
    params.engine = data::Engine::Sqlite;
    params.databaseName = args.value(QStringLiteral("file"));
    // Opening a missing or foreign file would make or change it.
    db::checkDatabaseFile(params.databaseName, db::FileUse::Write);
    return params;
}

// The connection gets its own name and lives in an inner scope. This lets the QSqlDatabase handle
// be destroyed before removeDatabase, which Qt expects to be called with no handle to that
// connection still alive.
void runUpgrade(const QCommandLineParser& args)
{
    const data::ConnectionParams params = targetParams(args);
    const QString name = QStringLiteral("tavun_db_upgrade");
    {
        QSqlDatabase db = db::openDatabase(params, name);
        // This check runs before any schema step touches the database.
        db::requireCompleteDatabase(db, params.databaseName);
        // Each returned string is a warning. A non-empty list only changes the final message to
        // "not fully updated"; the exit code stays 0.
        const QStringList waiting = db::upgradeSchema(db, params.engine, params.databaseName);
        for (const QString& warning : waiting)
            say(warning);
        say(waiting.isEmpty() ? QStringLiteral("База данных «%1» обновлена").arg(params.databaseName)
                              : QStringLiteral("База данных «%1» обновлена не полностью")
                                    .arg(params.databaseName));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void runDemo(const QCommandLineParser& args)
{
    const data::ConnectionParams params = targetParams(args);
    db::DemoOptions options;
    // The persons count defaults to 1000 and the register rows to 0, both checked by
    // positiveCount.
    options.persons = positiveCount(args, QStringLiteral("persons"));
    options.registerRows = positiveCount(args, QStringLiteral("register"));
    bool ok = false;
    // toUInt rejects negative or non-numeric seeds. The default seed is 1.
    options.seed = args.value(QStringLiteral("seed")).toUInt(&ok);
    if (!ok)
        throw data::DataError(
            QStringLiteral("Неверное число в --seed: %1").arg(args.value(QStringLiteral("seed"))));
    // Called by the generator with the number of persons written so far.
    options.progress = [](int done) { say(QStringLiteral("  записано людей: %1").arg(done)); };
    const QString name = QStringLiteral("tavun_db_demo");
    {
        QSqlDatabase db = db::openDatabase(params, name);
        db::requireCompleteDatabase(db, params.databaseName);
        QElapsedTimer timer;
        timer.start();
        db::generateDemoData(db, params.engine, options);
        // Elapsed milliseconds become seconds with one decimal, for example 2340 ms gives "2.3".
        say(QStringLiteral("Демонстрационные данные записаны за %1 с")
                .arg(double(timer.elapsed()) / 1000.0, 0, 'f', 1));
        // The same scope rule as in runUpgrade applies: close here, and remove the named
        // connection only after the handle is gone.
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

int main(int argc, char* argv[])
{
    data::prepareRussianLocale();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavun-db"));
    data::installRussianTranslation(); // "--help" in Russian
    QCommandLineParser args;
    args.setApplicationDescription(QString::fromUtf8(usage));
    args.addHelpOption();
    args.addPositionalArgument(QStringLiteral("команда"), QStringLiteral("что сделать"));
    args.addOptions({
        {QStringLiteral("host"), QStringLiteral("сервер PostgreSQL (или папка сокета)"),
         QStringLiteral("host"), QStringLiteral("localhost")},
        {QStringLiteral("port"), QStringLiteral("порт сервера"), QStringLiteral("port"),
         QStringLiteral("5432")},
        {QStringLiteral("user"),
         QStringLiteral("пользователь; без него вход под учетной записью системы"),
         QStringLiteral("user")},
        {QStringLiteral("database"), QStringLiteral("имя базы на сервере"), QStringLiteral("name"),
         QStringLiteral("tavun")},
        {QStringLiteral("sslmode"),
         QStringLiteral("защита соединения (disable, prefer, require, verify-ca, verify-full); "
                        "по умолчанию verify-full для сервера на другом компьютере"),
         QStringLiteral("mode")},
        {QStringLiteral("sslrootcert"),
         QStringLiteral("файл корневого сертификата, которым подписан сертификат сервера"),
         QStringLiteral("file")},
        {QStringLiteral("file"), QStringLiteral("файл базы SQLite (для demo и upgrade)"),
         QStringLiteral("file")},
        {QStringLiteral("persons"), QStringLiteral("число людей (для demo)"), QStringLiteral("n"),
         QStringLiteral("1000")},
        {QStringLiteral("register"), QStringLiteral("число строк регистра ФОМС (для demo)"),
         QStringLiteral("n"), QStringLiteral("0")},
        {QStringLiteral("seed"), QStringLiteral("начальное число генератора (для demo)"),
         QStringLiteral("n"), QStringLiteral("1")},
    });
    // process() handles --help itself and stops the program on an unknown option before any
    // command runs.
    args.process(app);
    const QStringList positional = args.positionalArguments();
    if (positional.isEmpty()) {
        say(QString::fromUtf8(usage));
        return 2;
    }
    const QString command = positional.first();
    // Runs only after the options are parsed and a command is present, and before any database
    // work.
    db::registerWithDataLayer();
    try {
        // Each command needs an exact number of positional arguments. For example, "upgrade extra"
        // or "build-local" without a file falls through to the usage text with exit code 2.
        if (command == QLatin1String("build-local") && positional.size() == 2) {
            db::buildLocalDatabase(positional.at(1));
        } else if (command == QLatin1String("create-pg") && positional.size() == 1) {
            db::createPostgresDatabase(serverParams(args));
            // The message repeats the --database value, which defaults to "tavun".
            say(QStringLiteral("База данных «%1» создана")
                    .arg(args.value(QStringLiteral("database"))));
        } else if (command == QLatin1String("copy-to-pg") && positional.size() == 2) {
            db::copyToPostgres(positional.at(1), serverParams(args));
            say(QStringLiteral("Данные перенесены в базу «%1»")
                    .arg(args.value(QStringLiteral("database"))));
        } else if (command == QLatin1String("upgrade") && positional.size() == 1) {
            runUpgrade(args);
        } else if (command == QLatin1String("demo") && positional.size() == 1) {
            runDemo(args);
        } else {
            say(QString::fromUtf8(usage));
            return 2;
        }
    } catch (const data::DataError& e) {
        say(QStringLiteral("Ошибка: %1").arg(e.message()));
        return 1;
    }
    return 0;
}
