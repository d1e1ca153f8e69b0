#pragma once

namespace tavun::data {

// Makes Qt's idea of the workstation's locale Russian; call it before the QApplication (or
// QCoreApplication) is made. Qt reads QLocale::system() from the environment (LC_ALL, LC_TIME,
// LANG ...) once, while the application object is being made, and its own widgets take dates,
// day and month names from it: the file dialog's "Дата изменения" column, for one, read
// "13 Dec ..." under LANG=C.UTF-8. So LC_ALL becomes ru_RU.UTF-8 for Qt to read.
// The C library is not moved by it: its locale is taken from the workstation's environment here,
// before the change; Qt's own setlocale() afterwards changes nothing where the system has no
// Russian locale, and where it has one installRussianTranslation() puts the numbers back (below).
void prepareRussianLocale();

// Makes Qt's own texts Russian whatever the workstation's locale (LANG=C.UTF-8 included): the
// default locale becomes Russian and Qt's Russian translation (the qttranslations catalogue
// "qtbase") is installed into the running application. Returns false when the catalogue is
// missing; Qt's texts then stay English.
// The C libraries' own messages (libpq's, the system's "No such file or directory") are asked
// for in Russian too: gettext takes the language from LANGUAGE, which it reads only when the
// messages locale is not plain C, so a C locale becomes C.UTF-8 for messages. Where the system
// has no Russian catalogue of a library, its texts stay English.
// The C library reads and writes numbers with a point whatever the locale (LC_NUMERIC "C"):
// the dBASE reader's strtod relies on it, and so may the worksheet writer (libxlsxwriter prints
// numbers with printf unless it was built with its own conversion).
bool installRussianTranslation();

} // namespace tavun::data
