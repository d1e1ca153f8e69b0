#pragma once

#include "data/ConnectionParams.h"

#include <QSqlDatabase>

namespace tavun::db {

// The reference data every new database starts with. Inserted with fixed keys; the identity
// counters are moved past them afterwards (see Schema.cpp).
void insertCodedBooks(QSqlDatabase& db);
void insertVaccinationBook(QSqlDatabase& db);
void insertAddressBook(QSqlDatabase& db);
void insertOrganizations(QSqlDatabase& db);
void insertMedications(QSqlDatabase& db);
void insertOtherBooks(QSqlDatabase& db);

// Whether an administrative district is one the program ships (such rows are never deleted;
// the user's own ones are, while nothing uses them).
bool isShippedDistrict(int key);

// The sample address book's region.
inline constexpr const char* sampleRegion = "74";

} // namespace tavun::db
