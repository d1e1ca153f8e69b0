// The register list reads PEOPLEV's rows through a narrower select: for each search and filter,
// on both engines, it lists the same persons in the same order with the same values as the view
// itself gives for the same conditions, over persons whose codes are found in the books, missing
// from them, or empty.
#include "PeopleFixture.h"

#include "data/Query.h"
#include "register/RegisterFilter.h"
#include "register/RegisterQuery.h"
#include "register/SearchText.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace tavun;
using namespace tavun::test;

namespace {

// The first code of a book, as the persons below take it.
QString firstCode(PeopleDesk& desk, const char* table, const char* column)
{
    return desk
        .scalar(QStringLiteral("SELECT min(%1) FROM %2")
                    .arg(QLatin1String(column), QLatin1String(table)))
        .toString();
}

QString firstCoded(PeopleDesk& desk, int book)
{
    return desk
        .scalar(QStringLiteral("SELECT min(COD_COD) FROM CODER WHERE SCOD_COD = %1 AND PARENT <> -1")
                    .arg(book))
        .toString();
}

// Persons with every code the list looks up set, with codes no book has, and with none.
void addPersons(PeopleDesk& desk)
{
    const QString columns = QStringLiteral(
        "FIO, SEX, NUMBER, NKART, DATAR, COD_SMO, CITY_CODE, STREET_ID, HOUSE, IND_HOUSE, ROOM, "
        "IND_ROOM, ORG_ID, STATUS, PRICHINA, V_OBS, GRZ, UCH_ID, PGR, RAB_ID, DPU, DSU, PEREP");
    const QString no = desk.engine() == Engine::Postgres ? QStringLiteral("false")
                                                         : QStringLiteral("0");
    const QString yes = desk.engine() == Engine::Postgres ? QStringLiteral("true")
                                                          : QStringLiteral("1");
    const QString city = QLatin1Char('\'') + firstCode(desk, "CITY", "CITY_CODE")
        + QLatin1Char('\'');
    // The workplace with the highest key: a department with a parent and a type, when the
    // book has one.
    const QString workplace
        = desk.scalar(QStringLiteral("SELECT max(SPRRAB_ID) FROM SPRRAB")).toString();
    const QStringList full {
        QStringLiteral("1"),
        QString(),
        QString(),
        QStringLiteral("'1980-05-17'"),
        firstCode(desk, "SMO", "SMO_ID"),
        city,
        firstCode(desk, "STREET", "STREET_ID"),
        QStringLiteral("12"),
        QStringLiteral("'А'"),
        QStringLiteral("7"),
        QStringLiteral("'Б'"),
        firstCode(desk, "SPRORG", "ORG_ID"),
        firstCoded(desk, 5),
        firstCoded(desk, 10),
        firstCoded(desk, 8),
        firstCoded(desk, 6),
        firstCode(desk, "UCH", "UCH_ID"),
        firstCoded(desk, 11),
        workplace.isEmpty() ? QStringLiteral("NULL") : workplace,
        QStringLiteral("'2001-02-03'"),
        QStringLiteral("'2020-01-02'"),
        yes,
    };
    struct Person
    {
        const char* fio;
        int number;
        int card;
        enum { Full, Unknown, Empty } codes;
    };
    const Person persons[] = {
        {"ИВАНОВ ИВАН", 111111, 1, Person::Full},
        {"Иванов Илья", 222222, 2, Person::Unknown},
        {"ИВАНОВА ИРИНА", 333333, 3, Person::Empty},
        {"иванов игорь", 444444, 4, Person::Full},
        {"ИВАНОВСКИЙ ПЁТР", 555555, 5, Person::Unknown},
        {"ПЕТРОВ ИВАН", 666666, 6, Person::Full},
        {"ИВАНОВ ИВАН", 777777, 7, Person::Empty},
    };
    for (const Person& p : persons) {
        QStringList values = full;
        values[1] = QString::number(p.number);
        values[2] = QString::number(p.card);
        if (p.codes == Person::Unknown) {
            // Codes the books do not hold: the names come out empty, the address from the house.
            for (int i : {4, 6, 11, 12, 13, 14, 15, 16, 17, 18})
                values[i] = QStringLiteral("9999");
            values[5] = QStringLiteral("'99999999999'");
        } else if (p.codes == Person::Empty) {
            for (int i = 3; i < values.size() - 1; ++i)
                values[i] = QStringLiteral("NULL");
            values.last() = no;
        }
        desk.db.exec(QStringLiteral("INSERT INTO PEOPLE (%1) VALUES ('%2', %3)")
                         .arg(columns, QString::fromUtf8(p.fio), values.join(u',')));
    }
    // A person with no name yet: found by the numbers, never by a name.
    desk.db.exec(QStringLiteral("INSERT INTO PEOPLE (FIO, NUMBER, NKART) VALUES (NULL, 888888, 8)"));
    // A person whose name is the window's placeholder for "no name typed": never found by a
    // search by number, nor listed before anything is typed.
    desk.db.exec(QStringLiteral("INSERT INTO PEOPLE (FIO, NUMBER, NKART) VALUES ('111', 777777, 7)"));
    // A person in a risk group.
    const QString riskGroup = firstCoded(desk, 7);
    desk.db.exec(QStringLiteral("INSERT INTO GRISK (ID, GRR_CODE) SELECT min(ID), %1 FROM PEOPLE")
                     .arg(riskGroup));
}

// The rows of an open dataset, every field's value.
QList<QVariantList> rowsOf(const data::Dataset& list)
{
    QList<QVariantList> rows;
    for (int row = 0; row < list.recordCount(); ++row) {
        QVariantList values;
        for (int f = 0; f < list.fieldCount(); ++f)
            values << list.valueAt(row, f);
        rows << values;
    }
    return rows;
}

// The list's text, values and fields run against PEOPLEV itself.
QList<QVariantList> viewRows(data::Query& list)
{
    data::Query view(list.connection());
    QStringList lines;
    for (int i = 0; i < list.sql().count(); ++i)
        lines << list.sql().line(i);
    QStringList names;
    for (const data::Field* f : list.fields()) {
        names << f->name();
        view.declareField(f->definition());
    }
    lines[0] = QStringLiteral("select %1 from PEOPLEV").arg(names.join(QStringLiteral(", ")));
    view.sql().setLines(lines);
    for (const QString& name : list.params().names())
        view.param(name).setValue(list.param(name).value());
    view.open();
    return rowsOf(view);
}

} // namespace

class RegisterListTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsTheViewsRowsInItsOrder_data()
    {
        QTest::addColumn<Engine>("engine");
        // 0 no criterion (the window as it opens), 1 name, 2 policy, 3 card, 4 the filter's lines
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("rows");
        struct Row
        {
            const char* name;
            int mode;
            const char* typed;
            int rows;
        };
        const QList<Row> rows = {
            {"name and initial", 1, "ИВАНОВ И", 5},
            {"surname only, any case", 1, "иванов", 6},
            {"whole name twice", 1, "ИВАНОВ ИВАН", 2},
            {"leading wildcard", 1, "%ИВАН", 7},
            {"one letter left open", 1, "ИВАН_В И", 5},
            {"name nobody has", 1, "ЯКОВЛЕВ", 0},
            {"policy of a person with unknown codes", 2, "222222", 1},
            {"policy of a person with no name", 2, "888888", 1},
            {"card of a person with no codes", 3, "3", 1},
            {"card of a person with no name", 3, "8", 1},
            {"card nobody has", 3, "99", 0},
            {"no criterion", 0, "", 0},
            {"filter by district", 4, "AND (UCH_ID < 9999)", 3},
            {"filter by the workplace's type", 4, "AND (RAB_TYPE IS NULL)", 6},
            {"filter by rewritten and sex", 4, "AND (PEREP=0) AND (SEX=1)", 2},
        };
        for (Engine engine : engines())
            for (const Row& row : rows)
                newEngineRow(engine, row.name)
                    << row.mode << QString::fromUtf8(row.typed) << row.rows;
    }
    void listsTheViewsRowsInItsOrder()
    {
        QFETCH(Engine, engine);
        QFETCH(int, mode);
        QFETCH(QString, typed);
        QFETCH(int, rows);
        PeopleDesk desk(engine);
        addPersons(desk);
        desk.dm.dbS.open();
        data::Query& list = desk.dm.quVk;
        list.close();
        if (mode == 4) {
            reg::FilterLines filter;
            filter.lines << typed;
            reg::applyFilter(list, filter);
        } else {
            reg::restoreSearchLines(list);
            const QString noName = QString::fromLatin1(reg::kNoName);
            if (mode == 0)
                reg::setSearchCriteria(list, noName, reg::kNoNumber, reg::kNoNumber);
            else if (mode == 1)
                reg::setSearchCriteria(list, reg::namePattern(typed), reg::kNoNumber,
                                       reg::kNoNumber);
            else if (mode == 2)
                reg::setSearchCriteria(list, noName, typed.toInt(), reg::kNoNumber);
            else
                reg::setSearchCriteria(list, noName, reg::kNoNumber, typed.toInt());
            list.open();
        }
        const QList<QVariantList> listed = rowsOf(list);
        QCOMPARE(listed.size(), rows);
        const QList<QVariantList> expected = viewRows(list);
        QCOMPARE(listed.size(), expected.size());
        for (qsizetype row = 0; row < listed.size(); ++row)
            for (qsizetype f = 0; f < listed.at(row).size(); ++f)
                QVERIFY2(listed.at(row).at(f) == expected.at(row).at(f),
                         qPrintable(QStringLiteral("row %1, %2: %3 instead of %4")
                                        .arg(row)
                                        .arg(list.fieldAt(int(f))->name(),
                                             listed.at(row).at(f).toString(),
                                             expected.at(row).at(f).toString())));
    }
};

TAVUN_TEST(RegisterListTest);
#include "RegisterListTest.moc"
