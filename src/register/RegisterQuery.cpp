#include "register/RegisterQuery.h"

#include "data/Connection.h"
#include "data/Query.h"
#include "db/NameSearch.h"
#include "db/SchemaText.h"

namespace tavun::reg {

namespace {

constexpr int kSearchLine = 2;
constexpr int kFirstFreeLine = 2;

const QString kFio = QStringLiteral("FIO");
const QString kFioFrom = QStringLiteral("FIO_FROM");
const QString kFioTo = QStringLiteral("FIO_TO");

data::Engine engineOf(const data::Query& quVk)
{
    return quVk.connection() ? quVk.connection()->engine() : data::Engine::Sqlite;
}

// The name condition of db::NameSearch with its three marks named: lower bound, upper bound
// and the pattern itself.
QString nameCondition(data::Engine engine)
{
    QString condition = db::NameSearch::condition(engine, kFio);
    for (const QString& name : {kFioFrom, kFioTo, kFio})
        condition.replace(condition.indexOf(u'?'), 1, QLatin1Char(':') + name);
    return condition;
}

// The persons a search lists, picked by key from PEOPLE itself through its name, policy and
// card indexes, before the lookups of the list's books: a union of the three arms' keys. The
// name arm reads the name index alone (it holds the name and the key) and checks the LIKE there.
// Combined as an OR,
// the engines would do worse: PostgreSQL as a bitmap reads every person of the name's prefix
// from the table before the LIKE drops most of them, and SQLite runs the name arm twice, once
// to gather the keys and once more to test each row. SQLite looks the union's keys up one by one.
// PostgreSQL is given them as an array, which it gathers first and then looks up by the primary
// key: as "ID IN (...)" it would join the union to the whole register, every person joined to the
// list's books before the match.
QString searchLine(const data::Query& quVk)
{
    const data::Engine engine = engineOf(quVk);
    const QString keys = QStringLiteral("SELECT ID FROM PEOPLE WHERE %1 UNION ALL SELECT ID FROM "
                                        "PEOPLE WHERE NUMBER=:NUMBER UNION ALL SELECT ID FROM "
                                        "PEOPLE WHERE NKART=:NKART")
                             .arg(nameCondition(engine));
    if (engine == data::Engine::Sqlite)
        return QStringLiteral("AND ID IN (%1)").arg(keys);
    return QStringLiteral("AND ID = ANY (ARRAY(%1))").arg(keys);
}

} // namespace

QString orderLine(const data::Query& quVk)
{
    return QStringLiteral("ORDER BY ") + db::nameListOrder(engineOf(quVk), kFio);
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
    sql.append(orderLine(quVk));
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
