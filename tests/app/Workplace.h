#pragma once

// A workstation for the window tests: the data module on a scratch Tavun database, with the
// owner-settings dialog wired in as start-up wires it. The dialog made during a test is
// released with the workstation.

#include "datamodule/ProgramValues.h"
#include "datamodule/TdmS.h"
#include "app/dialogs/TfmSetup.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>

namespace tavun::test {

struct Workplace
{
    explicit Workplace(Engine engine)
        : db(engine, Contents::Tavun)
    {
        app::programValues() = app::ProgramValues();
        dm.dbS.setParams(db.params());
        app::installOwnerSettings(dm);
    }
    ~Workplace()
    {
        delete app::fmSetup;
        dm.dbS.close();
    }

    void addOwner(int orgId, const QString& city)
    {
        db.exec(QStringLiteral("INSERT INTO SETUP (ORG_ID, CODECITY) VALUES (%1, '%2')")
                    .arg(orgId)
                    .arg(city));
    }

    QVariant scalar(const QString& sql)
    {
        QSqlQuery q(db.db());
        if (!q.exec(sql) || !q.next())
            return QVariant();
        return q.value(0);
    }

    ScratchDatabase db;
    app::TdmS dm;
};

} // namespace tavun::test
