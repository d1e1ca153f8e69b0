#pragma once

// The values that live for the whole run and that windows of every subsystem read: the login,
// the owner institution, the reporting period, the work date and the program code. One set for
// the program, existing before the data module is created.

#include "data/Variants.h"

#include <QDate>
#include <QString>

namespace tavun::app {

struct ProgramValues
{
    // The day an unset date holds.
    static QDate zeroDate() { return data::dayZero(); }

    QString UserName; // login name without a server prefix
    QString UserLang; // language of the connection

    // The owner institution (the one row of SETUPV).
    QString CodeCity; // settlement code, 11 characters
    QString CodeRn;
    int OrgId = 0;
    int RnId = 0;
    QString OrgName;
    QString OrgAdress;
    QString OrgOgrn;
    QString OrgFio;
    QString OrgOkved;
    QString OrgOkogu;
    QString OrgOkato;
    QString OrgOkpo;
    double OrgKpp = 0;
    double OrgInn = 0;

    QDate DateBeg = zeroDate(); // reporting period
    QDate DateEnd = zeroDate();
    QDate CurDate = zeroDate(); // work date: the day the program started
    int ProgCode = 0; // selects this program's stored reports
    int SprLevel = 0; // level of the reference-book list last opened
};

// The program's one set of values.
ProgramValues& programValues();

// Sets the reporting period; the order of the two dates is not checked.
void SetPeriod(const QDate& begin, const QDate& end);

// What the main window's creation sets: the work date, the program code 1 and the period from
// the first day of the month through today.
void startWorkDay(const QDate& today);

} // namespace tavun::app
