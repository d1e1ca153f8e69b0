#pragma once

// The texts of the login queries on each engine, and the operating-system account.
//
// The login's language. PostgreSQL has no per-login default language that a plain login may set
// for itself (lc_messages is for superusers only), so the language is the custom setting
// tavun.language, stored per login with ALTER ROLE CURRENT_USER SET: each new session of the
// login starts with it, and the session reads it with current_setting(). A plain login may write
// a custom setting for its own role only when the server allows it once for everyone:
//     GRANT SET ON PARAMETER tavun.language TO PUBLIC;   (PostgreSQL 15, run by a superuser)
// SQLite has no logins: the login is the operating-system account and the language is always
// Russian, so the switch never runs there.

#include "data/ConnectionParams.h"

#include <QStringList>

namespace tavun::app {

// The language the after-connect steps switch the login to.
inline const QString kRussian = QStringLiteral("русский");

// quLang: three comment lines, then the select of U (the login name), L (the language) and U1
// (the full login name). On SQLite the select reads the macro OSUSER.
QStringList loginQueryLines(data::Engine engine);
// quChangeLang: the switch of the login's default language to Russian, three lines.
QStringList changeLanguageLines(data::Engine engine);

// The operating-system account that runs the program.
QString osAccountName();

} // namespace tavun::app
