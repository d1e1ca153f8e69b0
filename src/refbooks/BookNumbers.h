#pragma once

// Which window edits a reference book of a given number.

#include "forms/WindowNames.h"

#include <optional>

namespace tavun::refbooks {

// The window of a book that has one of its own; none for the coded books and unknown numbers.
std::optional<app::WindowName> ownWindowOfBook(int number);
// True for the books of the code table that the coded-book editor edits.
bool isCodedBook(int number);

} // namespace tavun::refbooks
