#include "register/RegisterQuery.h"

#include "data/Connection.h"
#include "data/Params.h"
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

enum class Criterion { Name, Policy, Card };

QString criterionCondition(data::Engine engine, Criterion criterion)
{
    switch (criterion) {
    case Criterion::Name:
        return nameCondition(engine);
    case Criterion::Policy:
        return QStringLiteral("NUMBER=:NUMBER");
    case Criterion::Card:
        return QStringLiteral("NKART=:NKART");
    }
    return {};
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
//
// A search by one criterion, the window's own, is on PostgreSQL that criterion alone on the
// list: its index then gives the persons in place of the key lookups, the name index with every
// column of PEOPLE the list reads.
QString searchLine(const data::Query& quVk, const QList<Criterion>& given)
{
    const data::Engine engine = engineOf(quVk);
    // Only the criteria given are searched, so that a placeholder value (the name "111", the
    // number -111) never lists a person who happens to have it; with none, nobody is listed.
    if (given.isEmpty())
        return QStringLiteral("AND 1=0");
    if (engine == data::Engine::Postgres && given.size() == 1)
        return QStringLiteral("AND ") + criterionCondition(engine, given.first());
    QStringList selects;
    for (Criterion criterion : given)
        selects << QStringLiteral("SELECT ID FROM PEOPLE WHERE ")
                + criterionCondition(engine, criterion);
    const QString keys = selects.join(QStringLiteral(" UNION ALL "));
    if (engine == data::Engine::Sqlite)
        return QStringLiteral("AND ID IN (%1)").arg(keys);
    return QStringLiteral("AND ID = ANY (ARRAY(%1))").arg(keys);
}

// The text's parameters are those of the criteria it names.
void setText(data::Query& quVk, const QString& name, const QString& value)
{
    if (data::Param* param = quVk.params().find(name))
        param->setText(value);
}

void setInteger(data::Query& quVk, const QString& name, int value)
{
    if (data::Param* param = quVk.params().find(name))
        param->setInteger(value);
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
    sql.append(searchLine(quVk, {Criterion::Name, Criterion::Policy, Criterion::Card}));
    sql.append(orderLine(quVk));
    Q_ASSERT(sql.count() == kSearchLine + 2);
}

void setSearchCriteria(data::Query& quVk, const QString& namePattern, int number, int card)
{
    QList<Criterion> given;
    if (namePattern != QLatin1String(kNoName))
        given << Criterion::Name;
    if (number != kNoNumber)
        given << Criterion::Policy;
    if (card != kNoNumber)
        given << Criterion::Card;
    quVk.sql().setLine(kSearchLine, searchLine(quVk, given));
    const QVariantList bounds = db::NameSearch::bounds(namePattern);
    setText(quVk, kFio, bounds.at(2).toString());
    setText(quVk, kFioFrom, bounds.at(0).toString());
    setText(quVk, kFioTo, bounds.at(1).toString());
    setInteger(quVk, QStringLiteral("NUMBER"), number);
    setInteger(quVk, QStringLiteral("NKART"), card);
}

} // namespace tavun::reg
