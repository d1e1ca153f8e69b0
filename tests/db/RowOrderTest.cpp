// The row order of the schema on both engines: names in Russian alphabetical order, empty
// values first, in a dataset's ORDER BY and in the name search.
#include "DbFixture.h"
#include "support/RussianNames.h"
#include "support/TestRegistry.h"

#include "data/Connection.h"
#include "data/Query.h"

#include <QTest>

using namespace tavun;
using namespace tavun::test;

namespace {

constexpr int firstId = 1000;

// Every name of the table as a person whose key follows the expected order, added in a mixed
// order; an empty name is no name.
void addNames(TavunDb& t)
{
    const QStringList ordered = namesInRussianOrder();
    for (const QString& name : namesMixed()) {
        const QVariant fio = name.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : name;
        t.run(QStringLiteral("INSERT INTO PEOPLE (ID, FIO) VALUES (?, ?)"),
              {firstId + int(ordered.indexOf(name)), fio});
    }
}

// The first column of a dataset's rows, an empty value as "".
QStringList datasetColumn(TavunDb& t, const QString& sql)
{
    data::Connection connection(t.scratch().params());
    data::Query query(&connection);
    query.sql().setText(sql);
    query.open();
    QStringList values;
    for (query.first(); !query.eof(); query.next())
        values << query.fieldAt(0)->asString();
    return values;
}

} // namespace

class RowOrderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Names that differ only in case are one name to the schema: the key orders them.
    void datasetOrdersNames_data() { addEngineRows(); }
    void datasetOrdersNames()
    {
        QFETCH(Engine, engine);
        TavunDb t(engine);
        addNames(t);
        const QString sql
            = QStringLiteral("SELECT FIO FROM PEOPLE WHERE ID >= %1 ORDER BY FIO %2, ID %2");
        QCOMPARE(datasetColumn(t, sql.arg(firstId).arg(QString())), namesInRussianOrder());
        // Descending, the empty name comes last.
        QStringList reversed = datasetColumn(t, sql.arg(firstId).arg(QStringLiteral("DESC")));
        std::reverse(reversed.begin(), reversed.end());
        QCOMPARE(reversed, namesInRussianOrder());
    }

    void emptyValuesComeFirst_data()
    {
        addEngineColumn();
        QTest::addColumn<QString>("ordering");
        QTest::addColumn<QStringList>("ids");
        for (Engine engine : engines()) {
            newEngineRow(engine, "text") << "SER, ID" << QStringList {"3", "1", "2"};
            newEngineRow(engine, "text descending")
                << "SER DESC, ID" << QStringList {"2", "1", "3"};
            newEngineRow(engine, "number, then text")
                << "NUMBER, SER" << QStringList {"2", "3", "1"};
            newEngineRow(engine, "date descending")
                << "DATAR DESC, ID" << QStringList {"1", "3", "2"};
        }
    }
    void emptyValuesComeFirst()
    {
        QFETCH(Engine, engine);
        QFETCH(QString, ordering);
        QFETCH(QStringList, ids);
        TavunDb t(engine);
        const bool pg = engine == Engine::Postgres;
        const auto date = [pg](int year) {
            return pg ? QVariant(QDateTime(QDate(year, 1, 1), QTime(0, 0)))
                      : QVariant(QDate(year, 1, 1).toString(Qt::ISODate));
        };
        const QString insert = QStringLiteral(
            "INSERT INTO PEOPLE (ID, FIO, SER, NUMBER, DATAR) VALUES (?, ?, ?, ?, ?)");
        const QVariant noText(QMetaType(QMetaType::QString));
        const QVariant noNumber(QMetaType(QMetaType::Int));
        t.run(insert, {firstId + 1, QStringLiteral("А"), QStringLiteral("аб"), 5, date(2001)});
        t.run(insert,
              {firstId + 2, QStringLiteral("Б"), QStringLiteral("ЯЯ"), noNumber,
               QVariant(pg ? QMetaType(QMetaType::QDateTime) : QMetaType(QMetaType::QString))});
        t.run(insert, {firstId + 3, QStringLiteral("В"), noText, 5, date(1990)});
        QStringList found;
        for (const QString& id :
             datasetColumn(t,
                           QStringLiteral("SELECT ID - %1 FROM PEOPLE WHERE ID >= %1 ORDER BY %2")
                               .arg(firstId)
                               .arg(ordering)))
            found << id;
        QCOMPARE(found, ids);
    }

    // The search takes the range of the upper-case key and LIKE together: no name the pattern
    // matches is lost, Ё and Е are told apart, and what it finds comes in the Russian order.
    void nameSearchFindsEveryMatch_data()
    {
        addEngineColumn();
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("names");
        for (Engine engine : engines()) {
            newEngineRow(engine, "Ё") << "Ё%" << QStringList {"ЁА", "ёлкин", "ЁЛКИН"};
            newEngineRow(engine, "ЕЛ") << "ЕЛ%" << QStringList {"елкин", "ЕЛКИН"};
            newEngineRow(engine, "lower case е")
                << "е%" << QStringList {"ЕГОРОВ", "Ежов", "ЕЖОВ", "елкин", "ЕЛКИН"};
            newEngineRow(engine, "И and Й")
                << "И%" << QStringList {"ивлев", "Ивлев", "ИВЛЕВ", "ИОНОВ", "ИЯ"};
            newEngineRow(engine, "hyphen")
                << "ПЕТРОВ%" << QStringList {"ПЕТРОВ", "ПЕТРОВ ИВАН", "ПЕТРОВ-ВОДКИН", "ПЕТРОВА"};
            QStringList named = namesInRussianOrder();
            named.removeAll(QString());
            newEngineRow(engine, "every name") << "%" << named;
        }
    }
    void nameSearchFindsEveryMatch()
    {
        QFETCH(Engine, engine);
        QFETCH(QString, pattern);
        QFETCH(QStringList, names);
        TavunDb t(engine);
        addNames(t);
        const data::RoutineResult found
            = t.call(QStringLiteral("VYBPEOPLE"),
                     {{QStringLiteral("FIO"), pattern}, {QStringLiteral("NUMBER"), -111}});
        QStringList fio;
        for (const QVariantList& row : found.rows)
            fio << row.at(0).toString();
        QCOMPARE(fio, names);
    }
};

TAVUN_TEST(RowOrderTest);
#include "RowOrderTest.moc"
