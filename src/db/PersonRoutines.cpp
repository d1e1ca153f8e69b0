#include "db/DbRoutines.h"

#include "db/NameSearch.h"
#include "db/SchemaText.h"
#include "db/SqlExec.h"

#include "data/Errors.h"

#include <limits>

namespace tavun::db {

using data::RoutineInputs;
using data::RoutineResult;

namespace {

// A policy number the NUMBER column can hold, or nothing (then no row can have it).
std::optional<int> policyNumber(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    const qlonglong n = value.toLongLong(&ok);
    if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(n);
}

// The rows of `table` (a table, or PEOPLE P with its address tables) whose name matches the
// pattern FIO or whose policy number is NUMBER, with the given columns and what the names are
// ordered by, SORT_KEY, last. The policy-number part leaves out the
// rows the name part found, so the two parts join without a search for duplicates. A
// criterion that cannot match is left out.
QString matchingRows(Engine engine, const QString& table, const QString& columns,
                     const RoutineInputs& inputs, QVariantList& values)
{
    const QString select = QStringLiteral("SELECT %1, %2 AS SORT_KEY FROM %3 WHERE ID > 0 AND ")
                               .arg(columns, nameOrder(engine, QStringLiteral("FIO")), table);
    const QString nameCondition = NameSearch::condition(engine, QStringLiteral("FIO"));
    QStringList parts;
    QVariantList nameValues;
    const QVariant pattern = inputs.value(QStringLiteral("FIO"));
    if (!pattern.isNull() && !pattern.toString().isEmpty()) {
        parts << select + nameCondition;
        nameValues = NameSearch::bounds(pattern.toString());
        values << nameValues;
    }
    if (const std::optional<int> number = policyNumber(inputs.value(QStringLiteral("NUMBER")))) {
        if (nameValues.isEmpty()) {
            parts << select + QStringLiteral("NUMBER = ?");
            values << *number;
        } else {
            parts << select + QStringLiteral("NUMBER = ? AND NOT (%1)").arg(nameCondition);
            values << *number << nameValues;
        }
    }
    if (parts.isEmpty())
        parts << select + QStringLiteral("1 = 0");
    return parts.join(QStringLiteral(" UNION ALL "));
}

// Persons (a table or a subquery with PEOPLE's columns) as P, with what their address line is
// made of.
QString personsWithAddress(const QString& persons)
{
    return QStringLiteral("%1 P LEFT JOIN CITY C ON C.CITY_CODE = P.CITY_CODE LEFT JOIN STREET S "
                          "ON S.STREET_ID = P.STREET_ID")
        .arg(persons);
}

} // namespace

// Persons whose name matches the LIKE pattern FIO or whose policy number is NUMBER.
RoutineResult vybPeople(QSqlDatabase& db, Engine engine, const RoutineInputs& inputs)
{
    QVariantList values;
    QString sql;
    if (engine == Engine::Sqlite) {
        // SQLite orders a UNION ALL by merging its parts, each sorted by itself; the address
        // joins stay inside the parts.
        sql = matchingRows(engine, personsWithAddress(QStringLiteral("PEOPLE")),
                           QStringLiteral("P.FIO, P.NUMBER, P.ID, P.DATAR, %1, P.UCH_ID")
                               .arg(personAddressExpression()),
                           inputs, values)
            + QStringLiteral(" ORDER BY 7, 3");
    } else {
        // PostgreSQL joins the addresses best once, over the union of the parts.
        const QString found
            = matchingRows(engine, QStringLiteral("PEOPLE"),
                           QStringLiteral("ID, FIO, NUMBER, DATAR, UCH_ID, CITY_CODE, "
                                          "STREET_ID, HOUSE, IND_HOUSE, ROOM, IND_ROOM"),
                           inputs, values);
        sql = QStringLiteral("SELECT P.FIO, P.NUMBER, P.ID, P.DATAR, %1, P.UCH_ID FROM %2 "
                             "ORDER BY P.SORT_KEY, P.ID")
                  .arg(personAddressExpression(),
                       personsWithAddress(QStringLiteral("(%1)").arg(found)));
    }
    return selectRows(db, sql, values,
                      {QStringLiteral("FIO"), QStringLiteral("NUMBER"), QStringLiteral("ID"),
                       QStringLiteral("DATAR"), QStringLiteral("ADDRESS"),
                       QStringLiteral("UCH_ID")});
}

// Persons with the card number NKART.
RoutineResult vybPeople2(QSqlDatabase& db, Engine engine, const RoutineInputs& inputs)
{
    const std::optional<int> card = policyNumber(inputs.value(QStringLiteral("NKART")));
    return selectRows(db,
                      QStringLiteral("SELECT P.FIO, P.NKART, P.NUMBER, P.ID, P.DATAR, %1 FROM %2 "
                                     "WHERE P.ID > 0 AND P.NKART = ? ORDER BY %3, P.ID")
                          .arg(personAddressExpression(),
                               personsWithAddress(QStringLiteral("PEOPLE")),
                               nameOrder(engine, QStringLiteral("P.FIO"))),
                      {card ? QVariant(*card) : QVariant(QMetaType(QMetaType::Int))},
                      {QStringLiteral("FIO"), QStringLiteral("NKART"), QStringLiteral("SP_NUMBER"),
                       QStringLiteral("IDP"), QStringLiteral("DATAR"), QStringLiteral("ADDRESS")});
}

// Rows of the fund register whose name matches FIO or whose policy number is NUMBER.
RoutineResult vybReestr(QSqlDatabase& db, Engine engine, const RoutineInputs& inputs)
{
    QVariantList values;
    const QString found
        = matchingRows(engine, QStringLiteral("REESTR"),
                       QStringLiteral("FIO, DATE, NUMBER, ADDRESS, ID"), inputs, values);
    return selectRows(db, found + QStringLiteral(" ORDER BY 6, 5"), values,
                      {QStringLiteral("FIO"), QStringLiteral("DATE"), QStringLiteral("NUMBER"),
                       QStringLiteral("ADDRESS"), QStringLiteral("ID")});
}

// The person of a fund-register row: found in PEOPLE by the same name and either the same
// policy number or the same date of birth, else made from the row. Returns the person's key,
// or 0 when the register has no such row.
RoutineResult insFoms(QSqlDatabase& db, Engine engine, const RoutineInputs& inputs)
{
    RoutineResult result;
    result.returnValue = 0;
    bool ok = false;
    const int reestrId = inputs.value(QStringLiteral("ID")).toInt(&ok);
    if (!ok)
        return result;

    Transaction transaction(db);
    QSqlQuery row = execBound(db, QStringLiteral("SELECT ID FROM REESTR WHERE ID = ?"), {reestrId});
    if (!row.next())
        return result;

    const QString personKey = nameKey(engine, QStringLiteral("P.FIO"));
    const QString registerKey = nameKey(engine, QStringLiteral("R.FIO"));
    QSqlQuery found = execBound(
        db,
        QStringLiteral("SELECT P.ID FROM REESTR R JOIN PEOPLE P ON %1 = %2 WHERE R.ID = ? AND "
                       "P.ID > 0 AND ((R.NUMBER > 0 AND P.NUMBER = R.NUMBER) OR P.DATAR = R.DATE) "
                       "ORDER BY P.ID LIMIT 1")
            .arg(personKey, registerKey),
        {reestrId});
    if (found.next()) {
        result.returnValue = found.value(0).toInt();
        transaction.commit();
        return result;
    }

    const QString insert = QStringLiteral(
        "INSERT INTO PEOPLE (FIO, SEX, SER, NUMBER, COD_SMO, SNILS, DATAR, CITY_CODE, STREET_ID, "
        "HOUSE, IND_HOUSE, ROOM, IND_ROOM, PHONE, STATUS, NSDOC, SDOC, NDOC, DPU, PEREP) "
        "SELECT FIO, SEX, SERIES, NUMBER, COD_SMO, PERS_NUM, DATE, substr(CITYSTREET, 1, 11), "
        "ID_STREET, HOUSE, IND_HOUSE, ROOM, IND_ROOM, "
        "CAST(CAST(TELEPHONE AS BIGINT) AS VARCHAR(10)), STATUS, NSDOC, SDOC, "
        "CAST(NDOC AS INTEGER), CURRENT_DATE, ? FROM REESTR WHERE ID = ?");
    if (engine == Engine::Postgres) {
        QSqlQuery made = execBound(db, insert + QStringLiteral(" RETURNING ID"), {false, reestrId});
        if (made.next())
            result.returnValue = made.value(0).toInt();
    } else {
        QSqlQuery made = execBound(db, insert, {false, reestrId});
        result.returnValue = made.lastInsertId().toInt();
    }
    transaction.commit();
    return result;
}

} // namespace tavun::db
