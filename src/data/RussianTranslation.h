#pragma once

namespace tavun::data {

// Makes Qt's own texts Russian whatever the workstation's locale (LANG=C.UTF-8 included): the
// default locale becomes Russian and Qt's Russian translation (the qttranslations catalogue
// "qtbase") is installed into the running application. Returns false when the catalogue is
// missing; Qt's texts then stay English.
// The C libraries' own messages (libpq's, the system's "No such file or directory") are asked
// for in Russian too: gettext takes the language from LANGUAGE, which it reads only when the
// messages locale is not plain C, so a C locale becomes C.UTF-8 for messages. Where the system
// has no Russian catalogue of a library, its texts stay English.
bool installRussianTranslation();

} // namespace tavun::data
