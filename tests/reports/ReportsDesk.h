#pragma once

// A workstation for the report window's tests: the data module connected to a scratch Tavun
// database holding a small tree of stored reports, the program values of a known day, and a
// second connection of the test's own (another workstation).
//
//   10 "Группа А"            (top)
//     11 "Отчет 1"
//       12 "Подотчет"
//   20 "Группа Б"            (top)
//   50 "Чужой"   program code 2, the greatest key of the table

#include "datamodule/ProgramValues.h"
#include "datamodule/TdmS.h"
#include "reports/TfmRep1.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <QStringList>
#include <QTest>

namespace tavun::test {

struct ReportsDesk
{
    explicit ReportsDesk(Engine engine, const QStringList& before = {})
        : db(engine, Contents::Tavun)
    {
        app::programValues() = app::ProgramValues();
        db.exec(QStringLiteral("INSERT INTO SETUP (ORG_ID, CODECITY) VALUES (0, '74000001000')"));
        for (const char* row : {"10, 'Группа А', '', 1, -1", "11, 'Отчет 1', 'select 1 AS N', 1, 10",
                                "12, 'Подотчет', '', 1, 11", "20, 'Группа Б', '', 1, -1",
                                "50, 'Чужой', '', 2, -1"})
            db.exec(QStringLiteral("INSERT INTO Reports (Id, Name, SQL, Codepr, PARENT) VALUES (")
                    + QString::fromUtf8(row) + QLatin1Char(')'));
        for (const QString& sql : before)
            db.exec(sql);
        dm.dbS.setParams(db.params());
        dm.dbS.open();
        app::startWorkDay(QDate(2024, 3, 1));
        app::programValues().UserName = QStringLiteral("user1");
    }
    ~ReportsDesk() { dm.dbS.close(); }

    // A value read by the other workstation.
    QVariant scalar(const QString& sql)
    {
        QSqlQuery q(db.db());
        if (!q.exec(sql) || !q.next())
            return QVariant();
        return q.value(0);
    }
    int count(const QString& sql) { return scalar(sql).toInt(); }
    // Id and parent of every row of a program code, "Id:PARENT" in key order.
    QStringList tree(int code = 1)
    {
        QSqlQuery q(db.db());
        q.exec(QStringLiteral("SELECT Id, PARENT FROM Reports WHERE Codepr = %1 ORDER BY Id")
                   .arg(code));
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1:%2").arg(q.value(0).toInt()).arg(q.value(1).toInt());
        return rows;
    }

    ScratchDatabase db;
    app::TdmS dm;
};

// Stores a report's text and form into a row through the report window's dataset.
inline void storeReport(reports::TfmRep1& window, int id, const QString& sql,
                        const QByteArray& form)
{
    data::Dataset& D = window.taRep;
    QVERIFY(D.locate(QStringLiteral("Id"), id));
    D.edit();
    D.setValue(QStringLiteral("SQL"), sql);
    D.setValue(QStringLiteral("Report"), QString::fromUtf8(form));
    D.post();
}

} // namespace tavun::test
