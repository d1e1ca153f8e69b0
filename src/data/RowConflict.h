#pragma once

#include "data/Errors.h"

namespace tavun::data {

// A change refused because the row is no longer as it was read: another user changed or deleted
// it since.
class RowConflict : public DataError
{
public:
    using DataError::DataError;
};

} // namespace tavun::data
