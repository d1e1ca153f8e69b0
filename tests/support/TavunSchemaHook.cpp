#include "support/TestDatabase.h"

namespace tavun::test {

// Until the database layer builds the schema, a "Tavun" database is an empty one.
void installTavunSchema(const data::ConnectionParams&) { }

} // namespace tavun::test
