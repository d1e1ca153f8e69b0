#pragma once

// What kind of failure a login attempt met, read from the error the connection reported. The
// PostgreSQL client reports a failed login without a code of its own, so the kind is recognised
// by the client's and the server's message (in English or Russian), and the code shown to the
// user is the SQLSTATE that stands for that kind.

#include <QString>

namespace tavun::data {
class DataError;
}

namespace tavun::app {

struct LoginFailure
{
    enum class Kind {
        MissingPassword, // the server asked for a password and none was given
        WrongLogin, // wrong password, unknown login, or the login refused by the server
        UnknownServer, // the server's name does not resolve
        UnreachableServer, // nothing answers at that address
        NoRights, // the login may not connect to the database
        Other,
    };
    Kind kind = Kind::Other;
    // The code shown to the user: 28P01 invalid password, 28000 login refused, 08001 no
    // connection, 3D000 no such database, 42501 no rights on it, else the error's own code.
    QString code;
};

LoginFailure classifyLoginFailure(const data::DataError& error);

} // namespace tavun::app
