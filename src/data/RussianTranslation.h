#pragma once

namespace tavun::data {

// Makes Qt's own texts Russian whatever the workstation's locale (LANG=C.UTF-8 included): the
// default locale becomes Russian and Qt's Russian translation (the qttranslations catalogue
// "qtbase") is installed into the running application. Returns false when the catalogue is
// missing; Qt's texts then stay English.
bool installRussianTranslation();

} // namespace tavun::data
