/*
 * Turns the failures SQLite, PostgreSQL and Qt's SQL layer report into EngineError messages that
 * name the failed action, the database and the engine's text. An EngineError is built once from
 * its action, place, text and code. withAction and withReason rebuild it with one part changed, so
 * the message string always matches the fields. refusal() classifies the error by SQLSTATE first
 * and by SQLite's English text second. refusedColumns, lastQuotedName and the registered reference
 * reasons help callers word a reason, and genericReason supplies one that needs no field.
 * toDataError is the path for a QSqlError: it picks the text, builds the place from the connection
 * and attaches the generic reason.
 */
#include "data/SqlErrors.h"

#include "data/PostgresLibpq.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>

#include <sqlite3.h>

namespace tavun::data {

namespace {

QString fileDatabase(const QString& path)
{
    return QStringLiteral("файл базы данных «%1»").arg(QDir::toNativeSeparators(path));
}

QString serverDatabase(const QString& name, QString host, const QString& port)
{
    // A host that is empty or starts with '/' (a libpq socket directory) is a server on this
    // machine, so it is shown as localhost.
    if (host.isEmpty() || host.startsWith(QLatin1Char('/')))
        host = QStringLiteral("localhost");
    return QStringLiteral("база данных «%1», сервер %2:%3").arg(name, host, port);
}

// SQLite's codes are numbers (PostgreSQL's are five characters): a file another program writes
// in past the wait for it is said in the user's words, the engine's text is English.
QString userText(QString engineText, const QString& code)
{
    bool numeric = false;
    const int value = code.toInt(&numeric);
    // The size check keeps out PostgreSQL's five-character SQLSTATEs, even those that are all
    // digits, such as "40001". SQLite's extended codes carry the primary code in their low eight
    // bits: "517" gives 517 & 0xff = 5, which is SQLITE_BUSY, so every busy variant gets the same
    // wording.
    if (numeric && code.size() < 5 && (value & 0xff) == SQLITE_BUSY)
        return QStringLiteral("файл занят другой программой, которая сейчас записывает в него; "
                              "повторите позже");
    return engineText;
}

} // namespace

// The short form is used when reason is empty, the long one otherwise. The stored engine text is
// the same replaced text as in the message, so refusal() and refusedColumns read what the user
// sees.
EngineError::EngineError(QString action, QString place, QString engineText, QString code,
                         QString reason)
    : DataError(reason.isEmpty()
                    ? QStringLiteral("Не удалось %1 (%2): %3")
                          .arg(action, place, userText(engineText, code))
                    : QStringLiteral("Не удалось %1: %2. Ответ базы данных (%3): %4")
                          .arg(action, reason, place, userText(engineText, code)),
                code)
    , m_action(std::move(action))
    , m_place(std::move(place))
    , m_engineText(userText(std::move(engineText), code))
    , m_reason(std::move(reason))
{
}

EngineError EngineError::withAction(const QString& action) const
{
    // Rebuilding rather than editing forms the base DataError message again from the new action.
    return EngineError(action, m_place, m_engineText, code(), m_reason);
}

EngineError EngineError::withReason(const QString& reason) const
{
    return EngineError(m_action, m_place, m_engineText, code(), reason);
}

Refusal EngineError::refusal() const
{
    // PostgreSQL's class 23 codes and SQLSTATEs of rights and read-only transactions.
    static const QHash<QString, Refusal> states {
        {QStringLiteral("23503"), Refusal::Reference}, {QStringLiteral("23505"), Refusal::Unique},
        {QStringLiteral("23502"), Refusal::NotNull},   {QStringLiteral("23514"), Refusal::Check},
        {QStringLiteral("42501"), Refusal::Rights},    {QStringLiteral("25006"), Refusal::ReadOnly},
    };
    // The SQLSTATE decides first; the engine text is searched only when the code is not one of
    // these six.
    if (const auto it = states.constFind(code()); it != states.cend())
        return *it;
    // SQLite's texts are English whatever the locale.
    static const QList<std::pair<QLatin1String, Refusal>> texts {
        {QLatin1String("FOREIGN KEY constraint failed"), Refusal::Reference},
        {QLatin1String("UNIQUE constraint failed"), Refusal::Unique},
        {QLatin1String("NOT NULL constraint failed"), Refusal::NotNull},
        {QLatin1String("CHECK constraint failed"), Refusal::Check},
        {QLatin1String("attempt to write a readonly database"), Refusal::ReadOnly},
        {QLatin1String("not authorized"), Refusal::Rights},
    };
    // The first listed phrase found in the text wins; a text with none of them, including the
    // replaced busy wording, gives Refusal::None.
    for (const auto& [text, refusal] : texts)
        if (m_engineText.contains(text))
            return refusal;
    return Refusal::None;
}

QStringList refusedColumns(const EngineError& error)
{
    const QString& text = error.engineText();
    QStringList columns;
    static const QRegularExpression sqlite(
        QStringLiteral("constraint failed: ([A-Za-z0-9_]+\\.[A-Za-z0-9_]+(?:, "
                       "[A-Za-z0-9_]+\\.[A-Za-z0-9_]+)*)"));
    // SQLite form: "UNIQUE constraint failed: t.a, t.b" yields ["a", "b"], each name cut after its
    // first dot. Only unquoted ASCII names match.
    if (const auto match = sqlite.match(text); match.hasMatch()) {
        for (const QString& qualified : match.captured(1).split(QStringLiteral(", ")))
            columns << qualified.section(QLatin1Char('.'), 1);
        return columns;
    }
    // PostgreSQL key detail: "Key (a, b)=(1, 2) already exists" captures "a, b" and yields ["a",
    // "b"] after trimming.
    static const QRegularExpression key(QStringLiteral("\\(([A-Za-z0-9_, ]+)\\)=\\("));
    if (const auto match = key.match(text); match.hasMatch()) {
        for (const QString& column : match.captured(1).split(QLatin1Char(',')))
            columns << column.trimmed();
        return columns;
    }
    // The first quoted name is taken only for a not-null refusal, as in 'null value in column
    // "a"'; other refusals without a key detail give an empty list.
    if (error.refusal() == Refusal::NotNull) {
        static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
        if (const auto match = quoted.match(text); match.hasMatch())
            columns << match.captured(1);
    }
    return columns;
}

QString lastQuotedName(const EngineError& error)
{
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
    QString last;
    // Each quoted name overwrites the one before, so the result is the final one, or empty when
    // the text quotes none.
    for (auto it = quoted.globalMatch(error.engineText()); it.hasNext();)
        last = it.next().captured(1);
    return last;
}

namespace {

QHash<QString, QString>& referenceReasons()
{
    // A single table for the whole program, filled by registerReferenceReason and read by
    // referenceReason.
    static QHash<QString, QString> reasons;
    return reasons;
}

QString referenceKey(const QString& parent, const QString& child)
{
    // Both names are upper-cased and joined by '<', so ("orgs", "Settings") and ("ORGS",
    // "settings") share the key "ORGS<SETTINGS".
    return parent.toUpper() + QLatin1Char('<') + child.toUpper();
}

} // namespace

void registerReferenceReason(const QString& parent, const QString& child, const QString& reason)
{
    // Registering the same pair again replaces the earlier reason.
    referenceReasons().insert(referenceKey(parent, child), reason);
}

QString referenceReason(const QString& parent, const QString& child)
{
    // An unregistered pair gives an empty string.
    return referenceReasons().value(referenceKey(parent, child));
}

QString genericReason(Refusal refusal)
{
    switch (refusal) {
    case Refusal::Reference:
        return QStringLiteral("запись связана с другими данными");
    case Refusal::Unique:
        return QStringLiteral("такая запись уже есть");
    case Refusal::NotNull:
        return QStringLiteral("не заполнено обязательное поле");
    case Refusal::Check:
        return QStringLiteral("значение не прошло проверку базы данных");
    case Refusal::Rights:
        return QStringLiteral("у пользователя нет прав на это действие");
    case Refusal::ReadOnly:
        return QStringLiteral("база данных открыта только для чтения: нет права записи в файл "
                              "базы данных или в его папку");
    case Refusal::None:
        break;
    }
    // Refusal::None gives an empty reason, which EngineError takes as no reason, so the message
    // keeps its short form.
    return QString();
}

QString databasePlace(const QSqlDatabase& db)
{
    if (db.driverName() == QLatin1String("QSQLITE"))
        return fileDatabase(db.databaseName());
    // A port of zero or less, as QSqlDatabase reports when none was set, is shown as 5432,
    // PostgreSQL's default.
    const int port = db.port() > 0 ? db.port() : 5432;
    return serverDatabase(db.databaseName(), db.hostName(), QString::number(port));
}

QString databasePlace(sqlite3* db)
{
    const char* path = db ? sqlite3_db_filename(db, "main") : nullptr;
    // A null handle and a null file name both give an empty path inside the quotes.
    return fileDatabase(QString::fromUtf8(path ? path : ""));
}

QString databasePlace(pg_conn* conn)
{
    if (!conn)
        return serverDatabase(QString(), QString(), QStringLiteral("5432"));
    return serverDatabase(QString::fromUtf8(PQdb(conn)), QString::fromUtf8(PQhost(conn)),
                          QString::fromUtf8(PQport(conn)));
}

EngineError toDataError(const QSqlError& error, const QSqlDatabase& db, const QString& action)
{
    // The server's text is preferred, then the driver's, then a fixed wording, so the message
    // never ends in an empty text.
    QString message = error.databaseText().trimmed();
    if (message.isEmpty())
        message = error.driverText().trimmed();
    if (message.isEmpty())
        message = QStringLiteral("Ошибка базы данных");
    const EngineError told(action, databasePlace(db), message, error.nativeErrorCode());
    // The error is built twice: the first one only to learn its refusal, whose generic reason then
    // goes into the returned copy.
    return told.withReason(genericReason(told.refusal()));
}

} // namespace tavun::data
