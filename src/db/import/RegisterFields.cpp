#include "db/import/RegisterFields.h"

namespace tavun::db::import {

using K = FieldKind;

const std::array<RegisterField, registerFieldCount> registerFields {{
    {"SERIES", K::Text, 2, "SERIES"},
    {"NUMBER", K::Integer, 0, "NUMBER"},
    {"FAMILY", K::Text, 25, "FAMILY"},
    {"NAME", K::Text, 25, "NAME"},
    {"FATHER", K::Text, 25, "FATHER"},
    {"DATE", K::Date, 0, "DATE"},
    {"SEX", K::Integer, 0, "SEX"},
    {"STATUS", K::Integer, 0, "STATUS"},
    {"OFFICE", K::Real, 0, "OFFICE"},
    {"INDEXPOST", K::Real, 0, "INDEXPOST"},
    {"ADDRESS", K::Text, 70, "ADDRESS"},
    {"CITYSTREET", K::Text, 15, "CITYSTREET"},
    {"HOUSE", K::Integer, 0, "HOUSE"},
    {"IND_HOUSE", K::Text, 1, "IND_HOUSE"},
    {"ROOM", K::Integer, 0, "ROOM"},
    {"IND_ROOM", K::Text, 1, "IND_ROOM"},
    {"TELEPHONE", K::Real, 0, "TELEPHONE"},
    {"NSDOC", K::Integer, 0, "NSDOC"},
    {"SDOC", K::Text, 2, "SDOC"},
    {"NDOC", K::Real, 0, "NDOC"},
    {"COD_SMO", K::Integer, 0, "COD_SMO"},
    {"PERS_NUM", K::Text, 14, "PERS_NUM"},
    // The fund's own key of the person; the register's ID is a key of its own.
    {"ID", K::Integer, 0, "FOMS_ID"},
    {"PENS", K::Text, 1, "PENS"},
    // An ordinary column of the file, not the dBASE deletion mark.
    {"DELETED", K::Integer, 0, "DELETED"},
    {"NREESTR", K::Text, 3, "NREESTR"},
    {"FIO", K::Text, 80, "FIO"},
    {"ID_STREET", K::Integer, 0, "ID_STREET"},
    {"CODEOBL", K::Text, 11, nullptr},
    {"CODERN", K::Text, 11, nullptr},
    {"CODECITY", K::Text, 11, nullptr},
    {"IDP", K::Real, 0, nullptr},
}};

} // namespace tavun::db::import
