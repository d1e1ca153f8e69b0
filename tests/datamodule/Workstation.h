#pragma once

// A workstation of the system for one test: a data module on a scratch database, with its
// message boxes recorded.

#include "datamodule/ProgramValues.h"
#include "datamodule/TdmS.h"
#include "support/TestDatabase.h"
#include "support/ui/MessageRecorder.h"

#include <QSqlQuery>
#include <QTest>

namespace tavun::test {

// The owner institution most tests start with: the organization 1 in Светлогорск.
inline const QString kOwnerCity = QStringLiteral("74000001000");

inline void addOwner(ScratchDatabase& db, int orgId = 1, const QString& city = kOwnerCity)
{
    db.exec(QStringLiteral("INSERT INTO SETUP (ORG_ID, CODECITY) VALUES (%1, '%2')")
                .arg(orgId)
                .arg(city));
}

// One value of a query on the test's own connection.
inline QVariant scalar(ScratchDatabase& db, const QString& sql)
{
    QSqlQuery q(db.db());
    if (!q.exec(sql) || !q.next())
        qFatal("query failed: %s", qPrintable(sql));
    return q.value(0);
}

inline void resetProgramValues()
{
    app::programValues() = app::ProgramValues();
}

struct Workstation
{
    explicit Workstation(const data::ConnectionParams& params)
    {
        resetProgramValues();
        dm.dbS.setParams(params);
        dm.showOwnerSettings = [this] { ++ownerDialogShown; };
    }

    // Connects; the after-connect steps run.
    void connect() { dm.dbS.open(); }

    app::TdmS dm;
    int ownerDialogShown = 0;
};

// The usual start of a test: a Tavun scratch database with the owner institution in it and a
// workstation on it. Rows a test needs before the connection go into db before connect().
struct OwnedStation
{
    explicit OwnedStation(Engine engine)
        : db(engine, Contents::Tavun)
        , ws(db.params())
    {
        addOwner(db);
    }

    void connect() { ws.connect(); }

    ScratchDatabase db;
    Workstation ws;
    app::TdmS& dm = ws.dm;
};

} // namespace tavun::test
