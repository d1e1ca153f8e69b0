#pragma once

#include <array>
#include <cstddef>

namespace tavun::db::import {

// How a field of the register file reaches the register.
enum class FieldKind {
    Text, // character field
    Integer, // numeric field, whole part kept
    Real, // numeric field
    Date, // date field
};

struct RegisterField
{
    const char* name; // in the file, and the routine's input of that name
    FieldKind kind;
    int maxWidth; // the widest character field accepted; 0 for other kinds
    const char* column; // the REESTR column it fills; nullptr when only required
};

// The 32 fields the register file must hold. The first registerValueCount are stored, in the
// order of REESTRIMPORT's inputs; the rest must be present but are not stored.
constexpr std::size_t registerFieldCount = 32;
constexpr std::size_t registerValueCount = 28;
extern const std::array<RegisterField, registerFieldCount> registerFields;

// Positions of the fields the conversions look at.
enum RegisterFieldIndex : std::size_t {
    FamilyField = 2,
    NameField = 3,
    FatherField = 4,
    FioField = 26,
};

} // namespace tavun::db::import
