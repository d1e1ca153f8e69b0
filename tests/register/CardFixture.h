#pragma once

// The fixture of the card tests: a workstation connected to a scratch database whose owner
// lives in the town 74000001000, with a few persons, and a switch that makes the writes into a
// table fail the way a server refuses them.

#include "app/Workplace.h"

#include <QDate>

namespace tavun::test {

struct CardStation : Workplace
{
    explicit CardStation(Engine engine)
        : Workplace(engine)
    {
        addOwner(1, QStringLiteral("74000001000"));
        dm.dbS.open();
    }

    // A person in the village 74001000001 on its street 12, with the risk groups given.
    int addPerson(const QString& name, int policy, int card, const QList<int>& riskGroups = {})
    {
        db.exec(QStringLiteral("INSERT INTO PEOPLE (FIO, SEX, SER, NUMBER, DATAR, CITY_CODE, "
                               "STREET_ID, HOUSE, NKART, ORG_ID, PEREP) VALUES ('%1', 1, 'ЗЛ', %2, "
                               "'1980-05-17', '74001000001', 12, 7, %3, 1, %4)")
                    .arg(name)
                    .arg(policy)
                    .arg(card)
                    .arg(db.engine() == Engine::Sqlite ? QStringLiteral("1")
                                                       : QStringLiteral("TRUE")));
        const int id = scalar(QStringLiteral("SELECT MAX(ID) FROM PEOPLE")).toInt();
        for (int code : riskGroups)
            db.exec(QStringLiteral("INSERT INTO GRISK (ID, GRR_CODE) VALUES (%1, %2)")
                        .arg(id)
                        .arg(code));
        return id;
    }

    // A row of the insurance fund's register.
    int addFundEntry(const QString& name, int policy)
    {
        db.exec(QStringLiteral("INSERT INTO REESTR (FIO, NUMBER, DATE, SEX, ADDRESS) VALUES "
                               "('%1', %2, '1990-02-03', 0, 'С.БЕРЕЗОВКА')")
                    .arg(name)
                    .arg(policy));
        return scalar(QStringLiteral("SELECT MAX(ID) FROM REESTR")).toInt();
    }

    // Opens the card of the person in edit state, as the register does before the dialog.
    void editPerson(int id)
    {
        dm.quPeople.close();
        dm.quPeople.param(QStringLiteral("IDP")).setInteger(id);
        dm.quPeople.open();
        dm.quPeople.edit();
    }

    // Makes every write of the event (INSERT or UPDATE) into the table fail while the table
    // BLOCKER holds a row whose X equals the written row's column (or any row when column is
    // empty).
    void blockWrites(const QString& table, const QString& event, const QString& column = {})
    {
        if (!blockerMade) {
            db.exec(QStringLiteral("CREATE TABLE BLOCKER (X INTEGER)"));
            blockerMade = true;
        }
        const QString when = column.isEmpty()
            ? QStringLiteral("EXISTS (SELECT 1 FROM BLOCKER)")
            : QStringLiteral("EXISTS (SELECT 1 FROM BLOCKER WHERE X = NEW.%1)").arg(column);
        const QString name = table + QStringLiteral("_") + event + QStringLiteral("_BLOCK");
        if (db.engine() == Engine::Sqlite) {
            db.exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 WHEN %4 BEGIN SELECT "
                                   "RAISE(ABORT, 'запись заблокирована'); END")
                        .arg(name, event, table, when));
            return;
        }
        db.exec(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ "
                               "BEGIN IF %2 THEN RAISE EXCEPTION 'запись заблокирована'; END IF; "
                               "RETURN NEW; END $$")
                    .arg(name, when));
        db.exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION "
                               "%1()")
                    .arg(name, event, table));
    }
    void block(int x = 0) { db.exec(QStringLiteral("INSERT INTO BLOCKER VALUES (%1)").arg(x)); }
    void unblock() { db.exec(QStringLiteral("DELETE FROM BLOCKER")); }

    QList<int> riskGroups(int id)
    {
        QList<int> codes;
        QSqlQuery q(db.db());
        q.exec(QStringLiteral("SELECT GRR_CODE FROM GRISK WHERE ID = %1 ORDER BY GRR_CODE")
                   .arg(id));
        while (q.next())
            codes << q.value(0).toInt();
        return codes;
    }

    bool blockerMade = false;
};

} // namespace tavun::test
