#include "db/DbRoutines.h"

#include "db/DateText.h"
#include "db/NameSearch.h"
#include "db/SchemaText.h"
#include "db/SqlExec.h"

#include "data/Errors.h"

#include <QRegularExpression>

namespace tavun::db {

using data::DataError;
using data::RoutineInputs;
using data::RoutineResult;

namespace {

constexpr int maxHouseListLength = 255; // what RETHOUSES can give back
constexpr int maxHouseLength = 10; // UCH_ALL.DOM

// A date for a statement: SQLite keeps dates as "YYYY-MM-DD" texts, PostgreSQL as timestamps.
QVariant dateValue(Engine engine, const QVariant& value)
{
    if (value.isNull())
        return QVariant(QMetaType(QMetaType::QString));
    QDateTime date;
    if (value.typeId() == QMetaType::QDate)
        date = QDateTime(value.toDate(), QTime(0, 0), Qt::UTC);
    else if (value.typeId() == QMetaType::QDateTime)
        date = QDateTime(value.toDateTime().date(), value.toDateTime().time(), Qt::UTC);
    else {
        bool ok = false;
        const std::optional<QDateTime> parsed = parseDateText(value.toString(), &ok);
        if (!ok)
            throw DataError(QStringLiteral("Неверная дата: «%1»").arg(value.toString()));
        if (!parsed)
            return QVariant(QMetaType(QMetaType::QString));
        date = *parsed;
    }
    if (engine == Engine::Sqlite)
        return sqliteDateText(date);
    return date;
}

// A whole number for an integer column; a fraction is cut off, like the register's own
// numbers which arrive as floating-point values.
QVariant intValue(const QVariant& value, const QString& name)
{
    if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
        return QVariant(QMetaType(QMetaType::Int));
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || number < -2147483648.0 || number > 2147483647.0)
        throw DataError(
            QStringLiteral("Неверное значение поля %1: «%2»").arg(name, value.toString()));
    return int(number);
}

QVariant textValue(const QVariant& value)
{
    if (value.isNull())
        return QVariant(QMetaType(QMetaType::QString));
    return value.toString().trimmed();
}

QVariant floatValue(const QVariant& value)
{
    if (value.isNull())
        return QVariant(QMetaType(QMetaType::Double));
    return value.toDouble();
}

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
                 nameKey(engine, QStringLiteral("D.DRUG_NAME"))),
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

// Before an import: empties the fund register and drops its search indexes, so that loading
// a large register is quick.
RoutineResult dropReestr(QSqlDatabase& db, Engine, const RoutineInputs&)
{
    Transaction transaction(db);
    for (const QString& index : registerIndexNames())
        execSql(db, QStringLiteral("DROP INDEX IF EXISTS %1").arg(index));
    execSql(db, QStringLiteral("DELETE FROM REESTR"));
    transaction.commit();
    return {};
}

// After an import: makes the register's search indexes again.
RoutineResult crInReestr(QSqlDatabase& db, Engine engine, const RoutineInputs&)
{
    Transaction transaction(db);
    for (QString statement : registerIndexStatements()) {
        statement.replace(QStringLiteral("CREATE INDEX "),
                          QStringLiteral("CREATE INDEX IF NOT EXISTS "));
        execSql(db, renderForEngine(statement, engine));
    }
    transaction.commit();
    // Fresh statistics; on PostgreSQL a vacuum also lets the searches read the index alone.
    if (engine == Engine::Postgres && !data::inTransaction(db))
        execSql(db, QStringLiteral("VACUUM ANALYZE REESTR"));
    else
        execSql(db, QStringLiteral("ANALYZE REESTR"));
    return {};
}

// Stores one row of the fund's register file. FIO, when empty, is made from the family name,
// name and patronymic.
RoutineResult reestrImport(QSqlDatabase& db, Engine engine, const RoutineInputs& in)
{
    auto v = [&](const char* name) { return in.value(QLatin1String(name)); };
    QString fio = v("FIO").toString().trimmed();
    if (fio.isEmpty()) {
        QStringList parts;
        for (const char* name : {"FAMILY", "NAME", "FATHER"}) {
            const QString part = v(name).toString().trimmed();
            if (!part.isEmpty())
                parts << part;
        }
        fio = parts.join(u' ');
    }
    const QVariantList values {
        textValue(v("SERIES")),
        intValue(v("NUMBER"), QStringLiteral("NUMBER")),
        textValue(v("FAMILY")),
        textValue(v("NAME")),
        textValue(v("FATHER")),
        dateValue(engine, v("DATE")),
        intValue(v("SEX"), QStringLiteral("SEX")),
        intValue(v("STATUS"), QStringLiteral("STATUS")),
        floatValue(v("OFFICE")),
        floatValue(v("INDEXPOST")),
        textValue(v("ADDRESS")),
        textValue(v("CITYSTREET")),
        intValue(v("HOUSE"), QStringLiteral("HOUSE")),
        textValue(v("IND_HOUSE")),
        intValue(v("ROOM"), QStringLiteral("ROOM")),
        textValue(v("IND_ROOM")),
        floatValue(v("TELEPHONE")),
        intValue(v("NSDOC"), QStringLiteral("NSDOC")),
        textValue(v("SDOC")),
        floatValue(v("NDOC")),
        intValue(v("COD_SMO"), QStringLiteral("COD_SMO")),
        textValue(v("PERS_NUM")),
        intValue(v("ID"), QStringLiteral("ID")),
        textValue(v("PENS")),
        intValue(v("DELETED"), QStringLiteral("DELETED")),
        textValue(v("NREESTR")),
        fio.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : fio,
        intValue(v("ID_STREET"), QStringLiteral("ID_STREET")),
    };
    Transaction transaction(db);
    execBound(db,
              QStringLiteral(
                  "INSERT INTO REESTR (SERIES, NUMBER, FAMILY, NAME, FATHER, DATE, SEX, STATUS, "
                  "OFFICE, INDEXPOST, ADDRESS, CITYSTREET, HOUSE, IND_HOUSE, ROOM, IND_ROOM, "
                  "TELEPHONE, NSDOC, SDOC, NDOC, COD_SMO, PERS_NUM, FOMS_ID, PENS, DELETED, "
                  "NREESTR, FIO, ID_STREET) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                  "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              values);
    transaction.commit();
    return {};
}

} // namespace tavun::db
