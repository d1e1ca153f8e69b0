#include "support/TestDatabase.h"

namespace {

// Until the database layer builds the schema, a "Tavun" database is an empty one.
void installSchema(const tavun::data::ConnectionParams&) {}

const bool registered = [] {
    tavun::test::setTavunSchemaInstaller(&installSchema);
    return true;
}();

} // namespace
