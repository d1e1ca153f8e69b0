#pragma once

#include <QString>

// The PostgreSQL password: the environment variable PGPASSWORD, or else asked on the terminal
// without echo. Never taken from the command line.
QString postgresPassword(const QString& userName);
