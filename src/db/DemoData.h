#pragma once

#include "data/ConnectionParams.h"

#include <QSqlDatabase>

#include <functional>

namespace tavun::db {

struct DemoOptions
{
    int persons = 1000;
    // Rows of the insurance fund's register to make (persons of the same kind, not the same
    // people).
    int registerRows = 0;
    quint32 seed = 1;
    // Called now and then with the persons written so far.
    std::function<void(int)> progress;
};

// Adds generated demo data to a Tavun database: persons with addresses from the address book,
// districts, vaccinations that follow the vaccination book's calendar, exemptions, serology and
// risk groups, and rows of the fund's register. The same seed on the same database gives the
// same data. Runs in one transaction on an open, prepared connection.
void generateDemoData(QSqlDatabase& db, data::Engine engine, const DemoOptions& options);

} // namespace tavun::db
