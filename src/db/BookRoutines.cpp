#include "db/DbRoutines.h"

#include "db/NameSearch.h"
#include "db/SchemaText.h"
#include "db/SqlExec.h"
#include "db/import/RegisterRow.h"
#include "db/import/RegisterStaging.h"

#include "data/Errors.h"

#include <QRegularExpression>

namespace tavun::db {

using data::DataError;
using data::RoutineInputs;
using data::RoutineResult;

namespace {

constexpr int maxHouseListLength = 255; // what RETHOUSES can give back
constexpr int maxHouseLength = 10; // UCH_ALL.DOM

} // namespace

// Medications whose full name matches the typed text, a LIKE pattern; the text matches at the
// start of the name unless it begins with '%'.
RoutineResult vybDrug(QSqlDatabase& db, Engine engine, const RoutineInputs& inputs)
{
    const QString typed = inputs.value(QStringLiteral("NAME")).toString();
    QString pattern = typed;
    if (!pattern.endsWith(u'%'))
        pattern += u'%';
    return selectRows(
        db,
        QStringLiteral(
            "SELECT D.DRUG_ID, D.DRUG_NAME, R.NAME, G.GENT_RFN, I.INTER_IFN, I.INTER_RFN, "
            "T.TRADE_RFN, F.FIRM_RFN, C.CNTRY_RFN, D.INVALID FROM DRUGS D "
            "LEFT JOIN DRUGREM R ON R.REM_ID = D.REM_ID LEFT JOIN GENTRADE G ON G.GENT_ID = "
            "D.GENT_ID LEFT JOIN INTER I ON I.INTER_ID = D.INTER_ID LEFT JOIN TRADE T ON "
            "T.TRADE_ID = D.TRADE_ID LEFT JOIN FIRM F ON F.FIRM_ID = D.FIRM_ID "
            "LEFT JOIN COUNTRY C ON C.CNTRY_ID = D.CNTRY_ID WHERE %1 ORDER BY %2, D.DRUG_ID")
            .arg(NameSearch::condition(engine, QStringLiteral("D.DRUG_NAME")),
                 nameOrder(engine, QStringLiteral("D.DRUG_NAME"))),
        NameSearch::bounds(pattern),
        {QStringLiteral("DRUG_ID"), QStringLiteral("DRUG_NAME"), QStringLiteral("NAME"),
         QStringLiteral("GENT_RFN"), QStringLiteral("INTER_IFN"), QStringLiteral("INTER_RFN"),
         QStringLiteral("TRADE_RFN"), QStringLiteral("FIRM_RFN"), QStringLiteral("CNTRY_RFN"),
         QStringLiteral("INVALID")});
}

// Stores one district street's house list. The list is the house numbers separated by commas
// or semicolons ("1, 3, 5-9, 12А"); each becomes a row of UCH_ALL, in order, and RETHOUSES
// gives them back joined by commas. An empty list keeps the street in the district without
// houses.
RoutineResult spHouses(QSqlDatabase& db, Engine, const RoutineInputs& inputs)
{
    bool ok = false;
    const int district = inputs.value(QStringLiteral("UCH_ID")).toInt(&ok);
    if (!ok)
        throw DataError(QStringLiteral("Не указан участок"));
    const QString street = inputs.value(QStringLiteral("STREET_CODE")).toString().trimmed();
    if (street.isEmpty())
        throw DataError(QStringLiteral("Не указан код улицы"));
    const int streetId = inputs.value(QStringLiteral("STREET_ID")).toInt();

    static const QRegularExpression separators(QStringLiteral("[,;\\r\\n]+"));
    QStringList houses;
    for (const QString& part :
         inputs.value(QStringLiteral("HOUSES")).toString().split(separators)) {
        const QString house = part.trimmed();
        if (house.isEmpty())
            continue;
        if (house.size() > maxHouseLength)
            throw DataError(
                QStringLiteral("Номер дома «%1» длиннее %2 знаков").arg(house).arg(maxHouseLength));
        houses << house;
    }
    if (houses.join(u',').size() > maxHouseListLength)
        throw DataError(QStringLiteral("Список домов длиннее %1 знаков").arg(maxHouseListLength));

    Transaction transaction(db);
    QSqlQuery exists
        = execBound(db, QStringLiteral("SELECT 1 FROM UCH WHERE UCH_ID = ?"), {district});
    if (!exists.next())
        throw DataError(QStringLiteral("Участок %1 не найден").arg(district));
    execBound(db, QStringLiteral("DELETE FROM UCH_ALL WHERE UCH_ID = ? AND STREET_CODE = ?"),
              {district, street});
    const QVariant streetKey
        = streetId > 0 ? QVariant(streetId) : QVariant(QMetaType(QMetaType::Int));
    QList<QVariantList> rows;
    if (houses.isEmpty())
        rows << QVariantList {district, street, streetKey, QVariant(QMetaType(QMetaType::QString))};
    for (const QString& house : houses)
        rows << QVariantList {district, street, streetKey, house};
    insertRows(db, QStringLiteral("UCH_ALL"),
               {QStringLiteral("UCH_ID"), QStringLiteral("STREET_CODE"),
                QStringLiteral("STREET_ID"), QStringLiteral("DOM")},
               rows);
    transaction.commit();
    return {};
}

// The register import's three steps, also callable one by one. Before an import: a fresh
// staging table for the new register (one left by an unfinished import goes).
RoutineResult dropReestr(QSqlDatabase& db, Engine engine, const RoutineInputs&)
{
    Transaction transaction(db);
    import::openStaging(db, engine);
    transaction.commit();
    return {};
}

// After the last row: the staging table, indexed, takes the register's place.
RoutineResult crInReestr(QSqlDatabase& db, Engine engine, const RoutineInputs&)
{
    Transaction transaction(db);
    import::swapInStaging(db, engine);
    transaction.commit();
    // Fresh statistics come with the swap; on PostgreSQL a vacuum also lets the searches read
    // the index alone.
    if (engine == Engine::Postgres && !data::inTransaction(db))
        execSql(db, QStringLiteral("VACUUM REESTR"));
    return {};
}

// Stores one row of the fund's register file into the staging table, converted as a row read
// from the file is.
RoutineResult reestrImport(QSqlDatabase& db, Engine engine, const RoutineInputs& inputs)
{
    const import::RegisterRow row = import::rowFromInputs(inputs, engine);
    const QStringList columns = import::registerColumns();
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    Transaction transaction(db);
    execBound(db,
              QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(import::stagingTable(), columns.join(QStringLiteral(", ")),
                       marks.join(QStringLiteral(", "))),
              import::boundValues(row, engine));
    transaction.commit();
    return {};
}

} // namespace tavun::db
