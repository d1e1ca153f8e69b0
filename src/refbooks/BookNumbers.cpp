/*
 * Maps reference-book numbers to the windows that edit them. A switch picks a dedicated window,
 * with 18 and 28 sharing one, and a fixed list marks the numbers the coded-book editor handles. No
 * number appears in both, and any other number gets neither.
 */
#include "refbooks/BookNumbers.h"

#include <algorithm>
#include <array>

namespace tavun::refbooks {

namespace w = app::windows;

std::optional<app::WindowName> ownWindowOfBook(int number)
{
    switch (number) {
    case 1:
        return w::TfmAdm;
    case 3:
        return w::TfmOrg;
    case 12:
        return w::TfmS_vozr;
    case 18:
    case 28:
        return w::TfmSinf;
    case 22:
        return w::TfmOtv;
    case 23:
        return w::TfmSser;
    case 25:
        return w::TfmSovmin;
    case 101:
        return w::TfmDrug;
    case 102:
        return w::TfmUch;
    case 103:
        return w::TfmUchs;
    case 104:
        return w::TfmRab;
    default:
        return std::nullopt;
    }
}

bool isCodedBook(int number)
{
    // A linear search is enough for these 17 entries.
    static constexpr std::array codedBooks {2, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 20, 21,
                                            33, 100};
    return std::find(codedBooks.begin(), codedBooks.end(), number) != codedBooks.end();
}

} // namespace tavun::refbooks
