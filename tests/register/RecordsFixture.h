#pragma once

// A person's records for the window tests: a workstation on a Tavun database with the shipped
// calendar, one person born on 02.01.2020 open in quPeople, and ways to add and read back the
// person's rows.

#include "datamodule/Workstation.h"
#include "support/ui/ModalDialogs.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QVariant>

namespace tavun::test {

struct RecordsDesk
{
    explicit RecordsDesk(Engine engine)
        : station(engine)
    {
        station.db.exec(QStringLiteral(
            "INSERT INTO PEOPLE (FIO, SEX, DATAR) VALUES ('ПРИВИВАЕМЫЙ ИВАН', 1, '2020-01-02')"));
        person = scalar(station.db, QStringLiteral("SELECT MAX(ID) FROM PEOPLE")).toInt();
        station.connect();
        dm.quPeople.param(QStringLiteral("IDP")).setInteger(person);
        dm.quPeople.open();
    }

    // A vaccination of the person; an empty text or QVariant() leaves the column empty.
    void addVaccination(int kind, const QString& date, const QVariant& nextKind = {},
                        const QString& nextDate = {}, const QVariant& vaccine = {},
                        const QVariant& dose = {}, const QVariant& result = {})
    {
        const auto sql = [](const QVariant& v) {
            return v.isNull() ? QStringLiteral("NULL") : v.toString();
        };
        const auto day = [](const QString& d) {
            return d.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("'%1'").arg(d);
        };
        station.db.exec(QStringLiteral("INSERT INTO PRI (INF_ID, ID, PRI_DATE, INF_IDNEXT, "
                                       "DATENEXT, GRCODE, DOZA, RES) VALUES (%1, %2, %3, %4, %5, "
                                       "%6, %7, %8)")
                            .arg(kind)
                            .arg(person)
                            .arg(day(date), sql(nextKind), day(nextDate), sql(vaccine), sql(dose),
                                 sql(result)));
    }

    QVariant value(const QString& sql) { return scalar(station.db, sql); }
    int count(const QString& table, const QString& where = QStringLiteral("1=1"))
    {
        return value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID = %2 AND %3")
                         .arg(table)
                         .arg(person)
                         .arg(where))
            .toInt();
    }

    OwnedStation station;
    app::TdmS& dm = station.dm;
    int person = 0;
};

// A date as the tests write it.
inline QString day(const QVariant& value)
{
    return value.isNull() ? QString() : value.toDateTime().date().toString(Qt::ISODate);
}

} // namespace tavun::test
