/*
 * Returns PGPASSWORD when it is set. Otherwise, and only when stdin is a terminal, it prompts on
 * stderr, reads one line with echo switched off, then restores the saved terminal settings.
 * Without a terminal it returns an empty string.
 */
#include "PasswordPrompt.h"

#include <QTextStream>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

QString postgresPassword(const QString& userName)
{
    if (qEnvironmentVariableIsSet("PGPASSWORD"))
        return qEnvironmentVariable("PGPASSWORD");
    if (!isatty(STDIN_FILENO))
        return QString();
    std::fprintf(stderr, "Пароль пользователя %s: ", userName.toUtf8().constData());
    std::fflush(stderr);
    termios saved {};
    tcgetattr(STDIN_FILENO, &saved);
    termios silent = saved;
    silent.c_lflag &= ~tcflag_t(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    QTextStream in(stdin);
    const QString password = in.readLine();
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    std::fprintf(stderr, "\n");
    return password;
}
