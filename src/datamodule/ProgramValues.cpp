/*
 * Keeps the program's one ProgramValues in a function-local static, created at the first call, and
 * sets the reporting period and the work day on it.
 */
#include "datamodule/ProgramValues.h"

namespace tavun::app {

ProgramValues& programValues()
{
    static ProgramValues values;
    return values;
}

void SetPeriod(const QDate& begin, const QDate& end)
{
    programValues().DateBeg = begin;
    programValues().DateEnd = end;
}

void startWorkDay(const QDate& today)
{
    programValues().CurDate = today;
    programValues().ProgCode = 1;
    SetPeriod(QDate(today.year(), today.month(), 1), today);
}

} // namespace tavun::app
