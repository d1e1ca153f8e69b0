#include "register/RegisterQuery.h"

#include "data/Connection.h"
#include "data/Query.h"
#include "db/NameSearch.h"

namespace tavun::reg {

namespace {

constexpr int kSearchLine = 2;
constexpr int kFirstFreeLine = 2;

const QString kFio = QStringLiteral("FIO");
const QString kFioFrom = QStringLiteral("FIO_FROM");
const QString kFioTo = QStringLiteral("FIO_TO");

// The name condition of db::NameSearch with its three marks named: lower bound, upper bound
// and the pattern itself. SQLite keeps the name's key in a column of PEOPLE that the view does
// not show, so there the condition picks the keys from PEOPLE itself (still through the index).
QString nameCondition(data::Engine engine)
{
    QString condition = db::NameSearch::condition(engine, kFio);
    for (const QString& name : {kFioFrom, kFioTo, kFio})
        condition.replace(condition.indexOf(u'?'), 1, QLatin1Char(':') + name);
    if (engine == data::Engine::Sqlite)
        return QStringLiteral("ID IN (SELECT ID FROM PEOPLE WHERE %1)").arg(condition);
    return condition;
}

QString searchLine(const data::Query& quVk)
{
    const data::Engine engine
        = quVk.connection() ? quVk.connection()->engine() : data::Engine::Sqlite;
    return QStringLiteral("AND ((%1) OR (NUMBER=:NUMBER) OR (NKART=:NKART))")
        .arg(nameCondition(engine));
}

} // namespace

QString orderLine()
{
    return QStringLiteral("ORDER BY FIO");
}

void keepBaseLines(data::Query& quVk)
{
    data::SqlLines& sql = quVk.sql();
    while (sql.count() > kFirstFreeLine)
        sql.deleteLine(sql.count() - 1);
}

void restoreSearchLines(data::Query& quVk)
{
    keepBaseLines(quVk);
    data::SqlLines& sql = quVk.sql();
    sql.append(searchLine(quVk));
    sql.append(orderLine());
    Q_ASSERT(sql.count() == kSearchLine + 2);
}

void setSearchCriteria(data::Query& quVk, const QString& namePattern, int number, int card)
{
    const QVariantList bounds = db::NameSearch::bounds(namePattern);
    quVk.param(kFio).setText(bounds.at(2).toString());
    quVk.param(kFioFrom).setText(bounds.at(0).toString());
    quVk.param(kFioTo).setText(bounds.at(1).toString());
    quVk.param(QStringLiteral("NUMBER")).setInteger(number);
    quVk.param(QStringLiteral("NKART")).setInteger(card);
}

} // namespace tavun::reg
