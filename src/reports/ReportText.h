#pragma once

// The stored text of a report turned into statements ready for the engine. The text may hold
// several statements separated by ";" (a report often creates, fills and reads a table of the
// user's own). Each statement then gets the report's values by exact name, letter case
// included: "&Name" is a text macro, ":Name" a bound parameter.
//
//   name    macro text                     parameter value
//   Oborot  Obt + the login, as a name     (none)
//   D1      'YYYY-MM-DD' of DateBeg        DateBeg
//   D2      'YYYY-MM-DD' of DateEnd        DateEnd
//   D       'YYYY-MM-DD' of CurDate        CurDate
//   D0      'YYYY-MM-DD' of CurDate - 1    CurDate - 1
//
// Any other macro becomes empty text and any other parameter NULL.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace tavun::reports {

// The values a report's text may name.
struct ReportValues
{
    QString userName;
    QDate dateBeg;
    QDate dateEnd;
    QDate curDate;
};

// The values of the running program (login, reporting period, work date).
ReportValues currentReportValues();

// A statement as the engine runs it: "?" for each parameter, the values in order.
struct ReportStatement
{
    QString text;
    QVariantList values;
};

// The end (one past) of a quoted part ('…', "…", […], `…`, $tag$…$tag$) or a comment opening
// at i; i itself when nothing quoted or commented starts there.
qsizetype skipQuotedOrComment(const QString& s, qsizetype i);

// Splits a text at ";" outside quoted texts ('…', "…", […], `…`, $tag$…$tag$) and comments;
// the body of a CREATE TRIGGER (BEGIN … END) stays whole. Statements holding nothing but blanks
// and comments are dropped.
QStringList splitStatements(const QString& text);

// The name the macro Oborot gives: "Obt" and the login, in which letters of any alphabet,
// digits and "_" stay and every other character becomes "_", so that the login can never add
// SQL of its own.
QString oborotTableName(const QString& userName);

// The statements of a stored text with their macros replaced and parameters bound.
QList<ReportStatement> prepareReportText(const QString& text, const ReportValues& values);

} // namespace tavun::reports
