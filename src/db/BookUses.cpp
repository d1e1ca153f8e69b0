/*
 * Lists each place where another table names rows of a book, and derives three things from that
 * list. rowUse counts the naming rows of one book row and words a Russian refusal. hasUses tells
 * whether a table is named anywhere. The trigger builders make SQLite or PostgreSQL triggers that
 * refuse deleting a named row or changing its named column. joined and withRow put the statement's
 * alias (OLD in triggers) where a condition says "B.". makeRowUseGuards drops every guard before
 * creating them all, so it can run again on a database that already has them.
 */
#include "db/BookUses.h"

#include "db/CodedBooks.h"
#include "db/SqlExec.h"

namespace tavun::db {

namespace {

// A count with its noun: "1 пациента", "2 пациентов", "5 пациентов".
struct Noun
{
    const char* one;
    const char* few;
    const char* many;
};

// The Russian count form follows the last two digits. 1 and 21 take one; 11 and 111 take many; 2,
// 3, 4 and 22 take few; 12 to 14 and 112 take many; 5 and 20 take many.
QString counted(int n, const Noun& noun)
{
    const int tens = n % 100;
    const int units = n % 10;
    const char* form = noun.many;
    if (units == 1 && tens != 11)
        form = noun.one;
    else if (units >= 2 && units <= 4 && (tens < 12 || tens > 14))
        form = noun.few;
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(form));
}

// One column that names rows of a book. Conditions are SQL over the book's row (B.) and the
// naming row (U.).
struct Use
{
    const char* table; // the book
    const char* rowKey; // what tells its rows apart
    const char* column; // the book's column that the naming rows hold
    // A QString rather than a literal, because codedBook builds the condition for each coded book.
    QString rows; // which rows of the book are named this way; empty: all
    const char* user; // the naming table and column
    const char* userColumn;
    const char* userRows; // a further condition, or nullptr
    // When the clause has %1, it takes the count with its noun, or the bare number when the noun's
    // forms are empty; without %1, the clause is given back as it stands.
    const char* clause; // "участок указан у %1"
    Noun noun;
    // Such a use gets no guard against changing the column: the PostgreSQL trigger fires on DELETE
    // only, SQLite gets no _CHANGE trigger, and rowUse skips the use for an update.
    bool followsChange = false; // the naming rows follow a change of the value (ON UPDATE CASCADE)
};

const Noun patients {"пациента", "пациентов", "пациентов"};
const Noun organizations {"организации", "организаций", "организаций"};
const Noun workplaces {"места работы/учебы", "мест работы/учебы", "мест работы/учебы"};
const Noun vaccinationRecords {"записи о прививках", "записях о прививках",
                               "записях о прививках"};
const Noun exemptions {"медотводе", "медотводах", "медотводах"};
const Noun serologyRecords {"записи серологии", "записях серологии", "записях серологии"};
const Noun vaccinationsOf {"прививки", "прививок", "прививок"};
const Noun serologyTests {"серологического исследования", "серологических исследований",
                          "серологических исследований"};

// The rows of one book in CODER apart from its header row; for book 3 this is "B.SCOD_COD = 3 AND
// B.PARENT <> -1".
QString codedBook(int book)
{
    return QStringLiteral("B.SCOD_COD = %1 AND B.PARENT <> -1").arg(book);
}

const QList<Use>& uses()
{
    using namespace books;
    // Order matters: rowUse reports only the first use of a table that has naming rows. Where
    // column differs from rowKey, the book is named by its code (S_INF nosologies by COD, CODER
    // entries by COD_COD within their book), while the row is still found by its key.
    static const QList<Use> all = {
        {"UCH", "UCH_ID", "UCH_ID", {}, "PEOPLE", "UCH_ID", nullptr, "участок указан у %1",
         patients},
        {"UCH", "UCH_ID", "UCH_ID", {}, "UCH_ALL", "UCH_ID", nullptr,
         "к участку отнесены улицы и дома (записей: %1)", {"", "", ""}, true},
        {"SPRRN", "RN_ID", "RN_ID", {}, "SPRORG", "RN_ID", nullptr, "район указан у %1",
         organizations},
        {"SPRRN", "RN_ID", "RN_ID", {}, "SPRRN", "PARENT", "U.RN_ID <> B.RN_ID",
         "район содержит %1", {"подчиненный район", "подчиненных района", "подчиненных районов"}},
        {"SPRORG", "ORG_ID", "ORG_ID", {}, "PEOPLE", "ORG_ID", nullptr,
         "учреждение указано у %1", patients},
        {"SPRORG", "ORG_ID", "ORG_ID", {}, "SETUP", "ORG_ID", nullptr,
         "учреждение указано владельцем программы", {"", "", ""}},
        {"SPRRAB", "SPRRAB_ID", "SPRRAB_ID", {}, "PEOPLE", "RAB_ID", nullptr,
         "место работы/учебы указано у %1", patients},
        {"SPRRAB", "SPRRAB_ID", "SPRRAB_ID", {}, "SPRRAB", "PARENT",
         "U.SPRRAB_ID <> B.SPRRAB_ID", "учреждение содержит %1",
         {"подразделение", "подразделения", "подразделений"}},
        {"SPROTV", "OTV_CODE", "OTV_CODE", {}, "NEPRIV", "OTV_CODE", nullptr,
         "причина указана в %1", exemptions},
        {"SPROTV", "OTV_CODE", "OTV_CODE", {}, "SPROTV", "OTV_PARENT",
         "U.OTV_CODE <> B.OTV_CODE", "причина содержит %1",
         {"подчиненную причину", "подчиненные причины", "подчиненных причин"}},
        {"S_INF", "INF_ID", "INF_ID", {}, "S_INF", "PARENT", "U.INF_ID <> B.INF_ID",
         "нозология содержит %1", {"прививку", "прививки", "прививок"}},
        {"S_INF", "INF_ID", "INF_ID", {}, "PRI", "INF_ID", nullptr, "прививка указана в %1",
         vaccinationRecords},
        {"S_INF", "INF_ID", "INF_ID", {}, "PRI", "INF_IDNEXT", nullptr,
         "прививка указана следующей в %1", vaccinationRecords},
        {"S_INF", "INF_ID", "INF_ID", {}, "NEPRIV", "INF_ID", nullptr,
         "инфекция указана в %1", exemptions},
        {"S_INF", "INF_ID", "INF_ID", {}, "S_INF", "ID_NEXT", "U.INF_ID <> B.INF_ID",
         "прививка указана следующей у %1", vaccinationsOf},
        {"S_INF", "INF_ID", "COD", QStringLiteral("B.PARENT = -1"), "IN_SOV", "COD", nullptr,
         "нозология указана в %1", {"паре совместимых инфекций", "парах совместимых инфекций",
                                    "парах совместимых инфекций"}},
        {"S_INF", "INF_ID", "COD", QStringLiteral("B.PARENT = -1"), "IN_SOV", "COD_SOV",
         nullptr, "нозология указана совместимой в %1",
         {"паре инфекций", "парах инфекций", "парах инфекций"}},
        {"S_INF", "INF_ID", "COD", QStringLiteral("B.PARENT = -1"), "S_SER", "COD_INF", nullptr,
         "нозология указана у %1", serologyTests},
        {"S_SER", "SER_CODE", "SER_CODE", {}, "SEROL", "SER_CODE", nullptr,
         "исследование указано в %1", serologyRecords},
        {"SPRGR", "CODE", "CODE", {}, "PRI", "GRCODE", nullptr, "тип вакцины указан в %1",
         vaccinationRecords},
        {"CODER", "COD_ID", "COD_COD", codedBook(OrgType), "SPRORG", "ORGTYPE_ID", nullptr,
         "тип указан у %1", organizations},
        {"CODER", "COD_ID", "COD_COD", codedBook(OrgType), "SPRRAB", "ORGTYPE_ID", nullptr,
         "тип указан у %1", workplaces},
        {"CODER", "COD_ID", "COD_COD", codedBook(SocialStatus), "PEOPLE", "STATUS", nullptr,
         "статус указан у %1", patients},
        {"CODER", "COD_ID", "COD_COD", codedBook(SocialStatus), "S_INF", "COD_S", nullptr,
         "статус указан у %1", vaccinationsOf},
        {"CODER", "COD_ID", "COD_COD", codedBook(HealthGroup), "PEOPLE", "GRZ", nullptr,
         "группа здоровья указана у %1", patients},
        {"CODER", "COD_ID", "COD_COD", codedBook(HealthGroup), "S_INF", "COD_H", nullptr,
         "группа здоровья указана у %1", vaccinationsOf},
        {"CODER", "COD_ID", "COD_COD", codedBook(RiskGroup), "GRISK", "GRR_CODE", nullptr,
         "группа риска указана у %1", patients},
        {"CODER", "COD_ID", "COD_COD", codedBook(RiskGroup), "S_INF", "COD_GRUP", nullptr,
         "группа риска указана у %1", vaccinationsOf},
        {"CODER", "COD_ID", "COD_COD", codedBook(ServiceKind), "PEOPLE", "V_OBS", nullptr,
         "вид обслуживания указан у %1", patients},
        {"CODER", "COD_ID", "COD_COD", codedBook(RemovalReason), "PEOPLE", "PRICHINA", nullptr,
         "причина снятия с учета указана у %1", patients},
        {"CODER", "COD_ID", "COD_COD", codedBook(InstitutionGroup), "PEOPLE", "PGR", nullptr,
         "группа указана у %1", patients},
        {"CODER", "COD_ID", "COD_COD", codedBook(SerologyKind), "S_SER", "COD_ISS", nullptr,
         "вид исследования указан у %1", serologyTests},
        {"CODER", "COD_ID", "COD_COD", codedBook(ExemptionKind), "NEPRIV", "TOTV_CODE", nullptr,
         "вид медотвода указан в %1", exemptions},
        {"CODER", "COD_ID", "COD_COD", codedBook(VirusType), "SEROL", "VT_CODE", nullptr,
         "тип вируса указан в %1", serologyRecords},
        {"CODER", "COD_ID", "COD_COD", codedBook(GeneralReaction), "PRI", "RO", nullptr,
         "реакция указана в %1", vaccinationRecords},
        {"CODER", "COD_ID", "COD_COD", codedBook(LocalReaction), "PRI", "RM", nullptr,
         "реакция указана в %1", vaccinationRecords},
    };
    return all;
}

// For the SPRRN parent use with book "OLD", this gives "U.PARENT = OLD.RN_ID AND U.RN_ID <>
// OLD.RN_ID", so a row that names itself does not count as a use of itself.
QString joined(const Use& use, const QString& book)
{
    QString condition = QStringLiteral("U.%1 = %2.%3")
                            .arg(QLatin1String(use.userColumn), book, QLatin1String(use.column));
    if (use.userRows)
        condition += QStringLiteral(" AND ") + QString::fromUtf8(use.userRows);
    return condition.replace(QStringLiteral("B."), book + QLatin1Char('.'));
}

QString withRow(const QString& condition, const QString& book)
{
    return QString(condition).replace(QStringLiteral("B."), book + QLatin1Char('.'));
}

// Built from book, naming table and naming column, e.g. USE_UCH_PEOPLE_UCH_ID;
// dropRowUseTriggerStatements rebuilds the same names to find the triggers again.
QString triggerName(const Use& use)
{
    return QStringLiteral("USE_%1_%2_%3")
        .arg(QLatin1String(use.table), QLatin1String(use.user), QLatin1String(use.userColumn));
}

// RAISE(ABORT) in a BEFORE trigger aborts the statement with rowInUseRefusal as its message. In
// the change trigger, the WHEN with IS NOT lets through updates that leave the column as it was,
// NULL included. The use's rows condition is added to the WHEN, read against OLD.
QString sqliteTrigger(const Use& use, bool onChange)
{
    const QString old = QStringLiteral("OLD");
    QString when = onChange ? QStringLiteral("NEW.%1 IS NOT OLD.%1").arg(QLatin1String(use.column))
                            : QString();
    if (!use.rows.isEmpty())
        when += (when.isEmpty() ? QString() : QStringLiteral(" AND ")) + withRow(use.rows, old);
    return QStringLiteral("CREATE TRIGGER %1%2 BEFORE %3 ON %4 FOR EACH ROW%5 BEGIN "
                          "SELECT RAISE(ABORT, '%6') WHERE EXISTS (SELECT 1 FROM %7 U WHERE %8); "
                          "END")
        .arg(triggerName(use), onChange ? QStringLiteral("_CHANGE") : QString(),
             onChange ? QStringLiteral("UPDATE OF %1").arg(QLatin1String(use.column))
                      : QStringLiteral("DELETE"),
             QLatin1String(use.table),
             when.isEmpty() ? QString() : QStringLiteral(" WHEN ") + when, rowInUseRefusal(),
             QLatin1String(use.user), joined(use, old));
}

// The name is lowercased because PostgreSQL folds unquoted names; the drop statements lowercase it
// the same way. An update that leaves the column unchanged returns at once. For a followsChange
// use, the trigger fires on DELETE only, so that branch never runs. The function returns OLD on
// delete because a BEFORE row trigger that returns NULL skips the row.
QStringList postgresTrigger(const Use& use)
{
    const QString name = triggerName(use).toLower();
    const QString old = QStringLiteral("OLD");
    QString test = QStringLiteral("EXISTS (SELECT 1 FROM %1 U WHERE %2)")
                       .arg(QLatin1String(use.user), joined(use, old));
    if (!use.rows.isEmpty())
        test = withRow(use.rows, old) + QStringLiteral(" AND ") + test;
    return {
        QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "IF TG_OP = 'UPDATE' THEN IF NEW.%2 IS NOT DISTINCT FROM OLD.%2 THEN "
                       "RETURN NEW; END IF; END IF; "
                       "IF %3 THEN RAISE EXCEPTION '%4'; END IF; "
                       "IF TG_OP = 'DELETE' THEN RETURN OLD; END IF; RETURN NEW; END $$")
            .arg(name, QLatin1String(use.column), test, rowInUseRefusal()),
        QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1()")
            .arg(name,
                 use.followsChange ? QStringLiteral("DELETE")
                                   : QStringLiteral("DELETE OR UPDATE OF %1")
                                         .arg(QLatin1String(use.column)),
                 QLatin1String(use.table)),
    };
}

// The uses the database guards. A book's rows naming each other (a tree's children) are left to
// the windows: a guard there would refuse clearing a whole book in one statement, as the rows
// go one by one.
QList<Use> databaseGuarded()
{
    // This drops the five uses where a book names its own rows (SPRRN, SPRRAB and SPROTV parents,
    // S_INF PARENT and ID_NEXT). rowUse still checks them, so the windows can refuse.
    QList<Use> out;
    for (const Use& use : uses()) {
        if (qstrcmp(use.table, use.user) != 0)
            out << use;
    }
    return out;
}

} // namespace

// An empty column list stands for a delete, and every use of the table is checked. Otherwise it
// stands for an update of those columns, and only uses whose named column is among them, and which
// do not follow changes, count. For example, a UCH row named by 3 PEOPLE rows gives "участок
// указан у 3 пациентов". With no naming rows at all, the result is an empty string.
QString rowUse(QSqlDatabase& db, const QString& table, const QVariant& rowKey,
               const QStringList& columns)
{
    for (const Use& use : uses()) {
        if (table.compare(QLatin1String(use.table), Qt::CaseInsensitive) != 0)
            continue;
        if (!columns.isEmpty()
            && (use.followsChange
                || !columns.contains(QLatin1String(use.column), Qt::CaseInsensitive)))
            continue;
        // Joins the naming rows to the one book row with the given key; use.rows is written over
        // B, so it fits here unchanged.
        QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 U JOIN %2 B ON %3 WHERE B.%4 = ?")
                          .arg(QLatin1String(use.user), QLatin1String(use.table),
                               joined(use, QStringLiteral("B")), QLatin1String(use.rowKey));
        if (!use.rows.isEmpty())
            sql += QStringLiteral(" AND ") + use.rows;
        QSqlQuery count = execBound(db, sql, {rowKey});
        const int n = count.next() ? count.value(0).toInt() : 0;
        if (n == 0)
            continue;
        const QString clause = QString::fromUtf8(use.clause);
        if (!clause.contains(QLatin1String("%1")))
            return clause;
        // Uses with empty noun forms, such as the UCH_ALL one, get the bare number: "(записей:
        // 12)".
        return clause.arg(*use.noun.one ? counted(n, use.noun) : QString::number(n));
    }
    return QString();
}

bool hasUses(const QString& table)
{
    for (const Use& use : uses()) {
        if (table.compare(QLatin1String(use.table), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString rowInUseRefusal()
{
    return QStringLiteral("Запись справочника используется в других данных: удалить ее или "
                          "изменить ее код нельзя");
}

// SQLite gets a delete trigger for each guarded use, plus a change trigger unless the use follows
// changes. PostgreSQL gets a function and one trigger per use that covers both.
QStringList rowUseTriggerStatements(Engine engine)
{
    QStringList out;
    for (const Use& use : databaseGuarded()) {
        if (engine == Engine::Postgres) {
            out << postgresTrigger(use);
            continue;
        }
        out << sqliteTrigger(use, false);
        if (!use.followsChange)
            out << sqliteTrigger(use, true);
    }
    return out;
}

// Both SQLite names are dropped even where no _CHANGE trigger was made; IF EXISTS makes that a
// no-op. On PostgreSQL the trigger goes before the function it depends on.
QStringList dropRowUseTriggerStatements(Engine engine)
{
    QStringList out;
    for (const Use& use : databaseGuarded()) {
        const QString name = triggerName(use);
        if (engine == Engine::Postgres) {
            out << QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2")
                       .arg(name.toLower(), QLatin1String(use.table))
                << QStringLiteral("DROP FUNCTION IF EXISTS %1()").arg(name.toLower());
            continue;
        }
        out << QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(name)
            << QStringLiteral("DROP TRIGGER IF EXISTS %1_CHANGE").arg(name);
    }
    return out;
}

// Always returns an empty string; there is no duplicate check to report here, unlike
// makeCodesUnique.
QString makeRowUseGuards(QSqlDatabase& db, Engine engine)
{
    for (const QString& statement :
         dropRowUseTriggerStatements(engine) + rowUseTriggerStatements(engine))
        execSql(db, statement);
    return QString();
}

} // namespace tavun::db
