// The routines the programs call, by their callers' contract, on both engines.
#include "DbFixture.h"

#include "support/TestRegistry.h"

#include "db/DbRoutines.h"

#include "data/Errors.h"

#include <QSqlError>
#include <QSqlRecord>

using namespace tavun;
using namespace tavun::test;

namespace {

// The persons every search case runs over: names in both cases, policy and card numbers.
void addSearchPersons(TavunDb& t)
{
    // Persons 1001 and 1005 share card 77, which the "card number" case relies on. Person 1003 is
    // the one name stored in lower case.
    t.addPerson(QStringLiteral("ИВАНОВ ИВАН ИВАНОВИЧ"), 1001, 77);
    t.addPerson(QStringLiteral("ИВАНОВА ИРИНА ПЕТРОВНА"), 1002, 78);
    t.addPerson(QStringLiteral("иванов пётр сергеевич"), 1003, 79);
    t.addPerson(QStringLiteral("ИВАНОВСКИЙ ИГОРЬ"), 1004, 80);
    t.addPerson(QStringLiteral("ПЕТРОВ ИВАН"), 1005, 77);
}

// Finds the named column's position and collects that cell from each row as text. Callers use
// names whose presence a preceding QCOMPARE on the column list has already checked.
QStringList column(const data::RoutineResult& r, const QString& name)
{
    const qsizetype at = r.columns.indexOf(name);
    QStringList out;
    for (const QVariantList& row : r.rows)
        out << row.at(at).toString();
    return out;
}

// Builds the input map for one REESTRIMPORT call. FIO is null, and the checks below expect the
// full name FAMILY NAME FATHER, such as "ИВАНОВ ИЛЬЯ ПЕТРОВИЧ". The numbers are passed as doubles,
// and insFomsMakesOrFindsThePerson reads several of these fields back from PEOPLE.
QVariantMap registerRow(const QString& family, const QString& name, int number, const QDate& birth)
{
    return {{QStringLiteral("SERIES"), QStringLiteral("ЗЛ")},
            {QStringLiteral("NUMBER"), double(number)},
            {QStringLiteral("FAMILY"), family},
            {QStringLiteral("NAME"), name},
            {QStringLiteral("FATHER"), QStringLiteral("ПЕТРОВИЧ")},
            {QStringLiteral("DATE"), birth},
            {QStringLiteral("SEX"), 1.0},
            {QStringLiteral("ADDRESS"), QStringLiteral("г СВЕТЛОГОРСК, ул ЛЕНИНА, д.1")},
            {QStringLiteral("CITYSTREET"), QStringLiteral("740000010000001")},
            {QStringLiteral("HOUSE"), 1.0},
            {QStringLiteral("TELEPHONE"), 5551234.0},
            {QStringLiteral("NDOC"), 123456.0},
            {QStringLiteral("PERS_NUM"), QStringLiteral("123-456-789 01")},
            {QStringLiteral("ID"), 9.0},
            {QStringLiteral("FIO"), QVariant()},
            {QStringLiteral("ID_STREET"), 1.0}};
}

// Keeps the first ten characters of the value's text. A date kept as text on SQLite and a
// date-time on Postgres then both compare as yyyy-MM-dd.
QString dateText(const QVariant& v)
{
    return v.toString().left(10);
}

} // namespace

class RoutinesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void personSearches_data();
    void personSearches();
    void routineRowsReadAsTheDriverReadsThem_data() { addEngineRows(); }
    void routineRowsReadAsTheDriverReadsThem();
    void registerImportAndSearch_data() { addEngineRows(); }
    void registerImportAndSearch();
    void insFomsMakesOrFindsThePerson_data() { addEngineRows(); }
    void insFomsMakesOrFindsThePerson();
    void vybDrugFindsByTypedText_data() { addEngineRows(); }
    void vybDrugFindsByTypedText();
    void houseLists_data();
    void houseLists();
    void houseListErrorsChangeNothing_data() { addEngineRows(); }
    void houseListErrorsChangeNothing();
    void routineJoinsTheCallersTransaction_data() { addEngineRows(); }
    void routineJoinsTheCallersTransaction();
    void retdatr_data();
    void retdatr();
    void nextVaccination_data();
    void nextVaccination();
};

// The people and cards lists give the exact column order that VYBPEOPLE and VYBPEOPLE2 must
// return. Each case runs once per engine.
void RoutinesTest::personSearches_data()
{
    addEngineColumn();
    QTest::addColumn<QString>("routine");
    QTest::addColumn<QVariantMap>("inputs");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("numbers");
    const QStringList people {QStringLiteral("FIO"),     QStringLiteral("NUMBER"),
                              QStringLiteral("ID"),      QStringLiteral("DATAR"),
                              QStringLiteral("ADDRESS"), QStringLiteral("UCH_ID")};
    const QStringList cards {QStringLiteral("FIO"),       QStringLiteral("NKART"),
                             QStringLiteral("SP_NUMBER"), QStringLiteral("IDP"),
                             QStringLiteral("DATAR"),     QStringLiteral("ADDRESS")};
    auto byName = [](const QString& fio, qlonglong number) {
        return QVariantMap {{QStringLiteral("FIO"), fio}, {QStringLiteral("NUMBER"), number}};
    };
    for (Engine e : engines()) {
        // Trace: "ИВАНОВ% И%" matches 1001 ИВАНОВ ИВАН, 1002 ИВАНОВА ИРИНА and 1004 ИВАНОВСКИЙ
        // ИГОРЬ. It misses 1003, which has no word after the surname that starts with И, and 1005,
        // which starts with ПЕТРОВ.
        newEngineRow(e, "name and initial")
            << QStringLiteral("VYBPEOPLE") << byName(QStringLiteral("ИВАНОВ% И%"), -111) << people
            << QStringList {QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1004")};
        newEngineRow(e, "lower-case pattern")
            << QStringLiteral("VYBPEOPLE") << byName(QStringLiteral("иванов п%"), -111) << people
            << QStringList {QStringLiteral("1003")};
        // "111" matches no name, so NUMBER 1002 alone picks the row.
        newEngineRow(e, "policy number")
            << QStringLiteral("VYBPEOPLE") << byName(QStringLiteral("111"), 1002) << people
            << QStringList {QStringLiteral("1002")};
        // Name and number combine with OR: ПЕТРОВ% gives 1005 and NUMBER 1001 adds 1001.
        newEngineRow(e, "name and number both")
            << QStringLiteral("VYBPEOPLE") << byName(QStringLiteral("ПЕТРОВ%"), 1001) << people
            << QStringList {QStringLiteral("1001"), QStringLiteral("1005")};
        newEngineRow(e, "unused criteria")
            << QStringLiteral("VYBPEOPLE") << byName(QStringLiteral("111"), -111) << people
            << QStringList {};
        // 99999999999 is above 2147483647, the largest 32-bit int. Such a number must find nothing
        // rather than fail.
        newEngineRow(e, "number beyond the column")
            << QStringLiteral("VYBPEOPLE") << byName(QStringLiteral("111"), 99999999999LL) << people
            << QStringList {};
        newEngineRow(e, "card number")
            << QStringLiteral("VYBPEOPLE2") << QVariantMap {{QStringLiteral("NKART"), 77}} << cards
            << QStringList {QStringLiteral("1001"), QStringLiteral("1005")};
        newEngineRow(e, "unknown card")
            << QStringLiteral("VYBPEOPLE2") << QVariantMap {{QStringLiteral("NKART"), -111}}
            << cards << QStringList {};
    }
}

// The card routine names its number column SP_NUMBER. The expected address is the same in every
// case, so it does not matter which person comes first.
void RoutinesTest::personSearches()
{
    QFETCH(Engine, engine);
    QFETCH(QString, routine);
    QFETCH(QVariantMap, inputs);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, numbers);
    TavunDb t(engine);
    addSearchPersons(t);
    const data::RoutineResult r = t.call(routine, inputs);
    QCOMPARE(r.columns, columns);
    const QString numberColumn = routine == QLatin1String("VYBPEOPLE2")
        ? QStringLiteral("SP_NUMBER")
        : QStringLiteral("NUMBER");
    QCOMPARE(column(r, numberColumn), numbers);
    if (!r.rows.isEmpty())
        QCOMPARE(column(r, QStringLiteral("ADDRESS")).first(),
                 QStringLiteral("г СВЕТЛОГОРСК, ул ЛЕНИНА, д.5"));
}

// The routines read their rows past the Qt driver on both engines: every kind of value, nulls
// and bound values must come out as written, and of the types the driver gives.
void RoutinesTest::routineRowsReadAsTheDriverReadsThem()
{
    QFETCH(Engine, engine);
    TavunDb t(engine);
    // Picks each engine's name for the date-time and binary column types.
    const bool pg = engine == Engine::Postgres;
    QSqlDatabase db = t.db();
    QSqlQuery create(db);
    QVERIFY2(create.exec(QStringLiteral("CREATE TABLE ROW_KINDS (I INTEGER, R DOUBLE PRECISION, "
                                        "S VARCHAR(20), D %1, B %2, L BOOLEAN)")
                             .arg(pg ? QStringLiteral("TIMESTAMP") : QStringLiteral("DATETIME"),
                                  pg ? QStringLiteral("BYTEA") : QStringLiteral("BLOB"))),
             qPrintable(create.lastError().text()));
    // The date is bound in the form each engine gives back, so the same QVariant can be compared
    // after reading.
    const QVariant date = pg ? QVariant(QDateTime(QDate(2000, 1, 2), QTime(3, 4, 5)))
                             : QVariant(QStringLiteral("2000-01-02 03:04:05"));
    t.run(QStringLiteral("INSERT INTO ROW_KINDS VALUES (?, ?, ?, ?, ?, ?)"),
          {1, 2.5, QStringLiteral("Ёлка ёж"), date, QByteArray("\x01\x00\xff", 3), true});
    t.run(QStringLiteral("INSERT INTO ROW_KINDS VALUES (2, NULL, NULL, NULL, NULL, NULL)"));
    t.run(QStringLiteral("INSERT INTO ROW_KINDS VALUES (3, -1, 'другое', NULL, NULL, FALSE)"));

    const QString sql = QStringLiteral("SELECT I, R, S, D, B, L, I * 10 FROM ROW_KINDS WHERE I < ? "
                                       "AND (S = ? OR S IS NULL OR R > ?) ORDER BY I");
    const QVariantList values {qlonglong(3), QStringLiteral("Ёлка ёж"), 0.5};
    const QStringList columns {QStringLiteral("I"), QStringLiteral("R"), QStringLiteral("S"),
                               QStringLiteral("D"), QStringLiteral("B"), QStringLiteral("L")};
    const data::RoutineResult r = db::selectRows(db, sql, values, columns);
    QCOMPARE(r.columns, columns);

    // What was written, as the engine gives it back: SQLite keeps the date as text and the
    // boolean as a number.
    const QVariant null;
    const QList<QVariantList> written {
        {1, 2.5, QStringLiteral("Ёлка ёж"), date, QByteArray("\x01\x00\xff", 3),
         pg ? QVariant(true) : QVariant(1)},
        {2, null, null, null, null, null},
    };
    QCOMPARE(r.rows.size(), written.size());
    for (qsizetype row = 0; row < written.size(); ++row) {
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const QVariant& want = written[row][i];
            const QVariant& got = r.rows[row][i];
            // A null expected value needs a null result, and any other expected value needs a
            // non-null equal one. The message names the row, the column and the value read, so a
            // failure points at the cell.
            QVERIFY2(
                want.isNull() ? got.isNull() : !got.isNull() && got == want,
                qPrintable(
                    QStringLiteral("row %1, %2: %3").arg(row + 1).arg(columns[i], got.toString())));
        }
    }

    // Reads the same statement with the same values through a plain QSqlQuery. Every cell the
    // routine reader gives must match the driver's in type, nullness and value.
    QSqlQuery expected = t.run(sql, values);
    int row = 0;
    while (expected.next()) {
        QVERIFY(row < r.rows.size());
        QCOMPARE(r.rows.at(row).size(), columns.size()); // the extra column is left out
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant want = expected.value(i);
            const QVariant got = r.rows.at(row).at(i);
            QCOMPARE(got.metaType(), want.metaType());
            QCOMPARE(got.isNull(), want.isNull());
            QCOMPARE(got, want);
        }
        ++row;
    }
    // Exactly rows 1 and 2 pass the filter traced above.
    QCOMPARE(row, 2);
    QCOMPARE(r.rows.size(), row);

    // A statement naming a column that does not exist must throw DataError, not return an empty
    // result.
    QVERIFY_THROWS_EXCEPTION(
        data::DataError,
        db::selectRows(db, QStringLiteral("SELECT NO_SUCH FROM ROW_KINDS"), {}, columns));
}

void RoutinesTest::registerImportAndSearch()
{
    QFETCH(Engine, engine);
    TavunDb t(engine);
    // An import runs as DROPREESTR, one REESTRIMPORT per row, then CRINREESTR. Rows loaded in
    // between are not counted in REESTR until CRINREESTR, as the counts at the end show.
    t.call(QStringLiteral("DROPREESTR"));
    t.call(QStringLiteral("REESTRIMPORT"),
           registerRow(QStringLiteral("ИВАНОВ"), QStringLiteral("ИЛЬЯ"), 501, QDate(1980, 5, 6)));
    t.call(QStringLiteral("REESTRIMPORT"),
           registerRow(QStringLiteral("СИДОРОВ"), QStringLiteral("ИВАН"), 502, QDate(1990, 1, 2)));
    t.call(QStringLiteral("CRINREESTR"));

    // "ИВАНОВ% И%" matches ИВАНОВ ИЛЬЯ but not СИДОРОВ ИВАН, and -11111 matches neither number,
    // 501 or 502.
    data::RoutineResult r = t.call(QStringLiteral("VYBREESTR"),
                                   {{QStringLiteral("FIO"), QStringLiteral("ИВАНОВ% И%")},
                                    {QStringLiteral("NUMBER"), qlonglong(-11111)}});
    QCOMPARE(r.columns,
             (QStringList {QStringLiteral("FIO"), QStringLiteral("DATE"), QStringLiteral("NUMBER"),
                           QStringLiteral("ADDRESS"), QStringLiteral("ID")}));
    QCOMPARE(column(r, QStringLiteral("FIO")),
             QStringList {QStringLiteral("ИВАНОВ ИЛЬЯ ПЕТРОВИЧ")});
    // Column 1 is DATE, going by the column list above.
    QCOMPARE(dateText(r.rows.first().at(1)), QStringLiteral("1980-05-06"));
    // "111" matches no name, so number 502 alone finds СИДОРОВ.
    r = t.call(QStringLiteral("VYBREESTR"),
               {{QStringLiteral("FIO"), QStringLiteral("111")},
                {QStringLiteral("NUMBER"), qlonglong(502)}});
    QCOMPARE(column(r, QStringLiteral("FIO")),
             QStringList {QStringLiteral("СИДОРОВ ИВАН ПЕТРОВИЧ")});

    // A bad value fails that row alone; the next import starts from an empty register.
    QVariantMap bad
        = registerRow(QStringLiteral("ОШИБКИН"), QStringLiteral("ОЛЕГ"), 503, QDate(1990, 1, 2));
    // February has no 31st, so this DATE cannot be read and the import of this row must throw.
    bad[QStringLiteral("DATE")] = QStringLiteral("31.02.1990");
    QVERIFY_THROWS_EXCEPTION(data::DataError, t.call(QStringLiteral("REESTRIMPORT"), bad));
    QCOMPARE(t.scalar(QStringLiteral("SELECT COUNT(*) FROM REESTR")).toInt(), 2);
    // The next import loads beside the live register, which it replaces only at its end.
    t.call(QStringLiteral("DROPREESTR"));
    QCOMPARE(t.scalar(QStringLiteral("SELECT COUNT(*) FROM REESTR")).toInt(), 2);
    t.call(QStringLiteral("CRINREESTR"));
    // Nothing was loaded after this DROPREESTR, so the register CRINREESTR puts in place is empty.
    QCOMPARE(t.scalar(QStringLiteral("SELECT COUNT(*) FROM REESTR")).toInt(), 0);
}

void RoutinesTest::insFomsMakesOrFindsThePerson()
{
    QFETCH(Engine, engine);
    TavunDb t(engine);
    t.call(QStringLiteral("DROPREESTR"));
    t.call(QStringLiteral("REESTRIMPORT"),
           registerRow(QStringLiteral("НОВИКОВ"), QStringLiteral("ОЛЕГ"), 601, QDate(1975, 3, 4)));
    t.call(QStringLiteral("CRINREESTR"));
    // The register holds just the one imported row, so MAX(ID) is its key.
    const int reestrId = t.scalar(QStringLiteral("SELECT MAX(ID) FROM REESTR")).toInt();

    // INSFOMS returns the key of the PEOPLE row it made or found, and a positive value here means
    // a person was made.
    const int made
        = t.call(QStringLiteral("INSFOMS"), {{QStringLiteral("ID"), reestrId}}).returnValue.toInt();
    QVERIFY(made > 0);
    {
        // Its statement ends with the block: SQLite drops no table while a read is under way.
        QSqlQuery p = t.run(QStringLiteral("SELECT FIO, NUMBER, SER, CITY_CODE, STREET_ID, SNILS, "
                                           "PHONE, DATAR, NDOC FROM PEOPLE WHERE ID = ?"),
                            {made});
        QVERIFY(p.next());
        QCOMPARE(p.value(0).toString(), QStringLiteral("НОВИКОВ ОЛЕГ ПЕТРОВИЧ"));
        QCOMPARE(p.value(1).toInt(), 601);
        QCOMPARE(p.value(2).toString(), QStringLiteral("ЗЛ"));
        // CITY_CODE is the first 11 characters of CITYSTREET "740000010000001".
        QCOMPARE(p.value(3).toString(), QStringLiteral("74000001000"));
        QCOMPARE(p.value(4).toInt(), 1);
        QCOMPARE(p.value(5).toString(), QStringLiteral("123-456-789 01"));
        // TELEPHONE and NDOC were passed as doubles, 5551234.0 and 123456.0, and come back without
        // a fraction.
        QCOMPARE(p.value(6).toString(), QStringLiteral("5551234"));
        QCOMPARE(dateText(p.value(7)), QStringLiteral("1975-03-04"));
        QCOMPARE(p.value(8).toInt(), 123456);
    }

    // The same register row again finds the person made before.
    QCOMPARE(
        t.call(QStringLiteral("INSFOMS"), {{QStringLiteral("ID"), reestrId}}).returnValue.toInt(),
        made);
    // Still one person: the second call found the row rather than making a new one.
    QCOMPARE(t.scalar(QStringLiteral("SELECT COUNT(*) FROM PEOPLE")).toInt(), 1);
    // A person entered by hand with the same name (other case) and policy is found too.
    const int byHand = t.addPerson(QStringLiteral("сидоров иван петрович"), 602);
    t.call(QStringLiteral("DROPREESTR"));
    t.call(QStringLiteral("REESTRIMPORT"),
           registerRow(QStringLiteral("СИДОРОВ"), QStringLiteral("ИВАН"), 602, QDate(1960, 1, 1)));
    t.call(QStringLiteral("CRINREESTR"));
    QCOMPARE(
        t.call(QStringLiteral("INSFOMS"),
               {{QStringLiteral("ID"), t.scalar(QStringLiteral("SELECT MAX(ID) FROM REESTR"))}})
            .returnValue.toInt(),
        byHand);
    // A key the register lacks is a failure: 0, and nothing made.
    QCOMPARE(
        t.call(QStringLiteral("INSFOMS"), {{QStringLiteral("ID"), 987654}}).returnValue.toInt(), 0);
    // The count stays at two, the first person and the hand-entered one. Neither the match nor the
    // failed call added a row.
    QCOMPARE(t.scalar(QStringLiteral("SELECT COUNT(*) FROM PEOPLE")).toInt(), 2);
}

void RoutinesTest::vybDrugFindsByTypedText()
{
    QFETCH(Engine, engine);
    TavunDb t(engine);
    data::RoutineResult r
        = t.call(QStringLiteral("VYBDRUG"), {{QStringLiteral("NAME"), QStringLiteral("энджер")}});
    QCOMPARE(r.columns,
             (QStringList {QStringLiteral("DRUG_ID"), QStringLiteral("DRUG_NAME"),
                           QStringLiteral("NAME"), QStringLiteral("GENT_RFN"),
                           QStringLiteral("INTER_IFN"), QStringLiteral("INTER_RFN"),
                           QStringLiteral("TRADE_RFN"), QStringLiteral("FIRM_RFN"),
                           QStringLiteral("CNTRY_RFN"), QStringLiteral("INVALID")}));
    QCOMPARE(column(r, QStringLiteral("DRUG_NAME")), QStringList {QStringLiteral("Энджерикс В")});
    QCOMPARE(column(r, QStringLiteral("CNTRY_RFN")), QStringList {QStringLiteral("Бельгия")});
    r = t.call(QStringLiteral("VYBDRUG"), {{QStringLiteral("NAME"), QStringLiteral("%ВАКЦИНА%")}});
    QCOMPARE(r.rows.size(), 3); // БЦЖ вакцина..., АКДС-вакцина, Вакцина АДС (withdrawn)
    // Text that matches no drug gives an empty result, not an error.
    r = t.call(QStringLiteral("VYBDRUG"), {{QStringLiteral("NAME"), QStringLiteral("ЯЯЯ")}});
    QVERIFY(r.rows.isEmpty());
}

// Separators may be commas, semicolons or line breaks, and spaces around items are dropped. Trace:
// "1, 3,5-9 ;12А" is stored as "1,3,5-9,12А" in 4 UCH_ALL rows, so the range 5-9 is one row.
// "2\r\n4\n" gives "2,4" in 2 rows. Blank input leaves an empty list but one row for the street.
void RoutinesTest::houseLists_data()
{
    addEngineColumn();
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("rows");
    for (Engine e : engines()) {
        newEngineRow(e, "list") << QStringLiteral("1, 3,5-9 ;12А") << QStringLiteral("1,3,5-9,12А")
                                << 4;
        newEngineRow(e, "one per line") << QStringLiteral("2\r\n4\n") << QStringLiteral("2,4") << 2;
        newEngineRow(e, "empty keeps the street") << QStringLiteral(" ") << QString() << 1;
    }
}

void RoutinesTest::houseLists()
{
    QFETCH(Engine, engine);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(int, rows);
    TavunDb t(engine);
    // spHOUSES replaces district 1's house list for this street with the typed text. RETHOUSES
    // then rebuilds the stored text from the UCH_ALL rows.
    t.call(QStringLiteral("spHOUSES"),
           {{QStringLiteral("UCH_ID"), 1},
            {QStringLiteral("STREET_CODE"), QStringLiteral("740000010000001")},
            {QStringLiteral("STREET_ID"), 1},
            {QStringLiteral("HOUSES"), typed}});
    QCOMPARE(t.scalar(QStringLiteral("SELECT RETHOUSES(1, '740000010000001')")).toString(), stored);
    QCOMPARE(t.scalar(QStringLiteral("SELECT COUNT(*) FROM UCH_ALL WHERE UCH_ID = 1 AND "
                                     "STREET_CODE = '740000010000001'"))
                 .toInt(),
             rows);
    // The district streets' query as the window runs it.
    QSqlQuery q = t.run(QStringLiteral("SELECT DISTINCT UCH_ID, UCH_NAME, STREET_CODE, STREET_ID, "
                                       "NAME,RETHOUSES(UCH_ID,STREET_CODE) AS HOUSES FROM UCHALLV "
                                       "WHERE UCH_ID = 1 ORDER BY UCH_NAME,NAME"));
    QVERIFY(q.next());
    QCOMPARE(q.value(4).toString(), QStringLiteral("ЛЕНИНА ул"));
    // Column 5 is the HOUSES alias, the same RETHOUSES text as checked above.
    QCOMPARE(q.value(5).toString(), stored);
}

void RoutinesTest::houseListErrorsChangeNothing()
{
    QFETCH(Engine, engine);
    TavunDb t(engine);
    const QString before
        = t.scalar(QStringLiteral("SELECT RETHOUSES(1, '740000010000001')")).toString();
    // The fixture starts district 1 on this street with "1,3,5".
    QCOMPARE(before, QStringLiteral("1,3,5"));
    auto store = [&](int district, const QString& houses) {
        t.call(QStringLiteral("spHOUSES"),
               {{QStringLiteral("UCH_ID"), district},
                {QStringLiteral("STREET_CODE"), QStringLiteral("740000010000001")},
                {QStringLiteral("STREET_ID"), 1},
                {QStringLiteral("HOUSES"), houses}});
    };
    // The valid "2" before the 11-digit number must not be stored either, because the check after
    // these calls expects the list unchanged.
    QVERIFY_THROWS_EXCEPTION(data::DataError, store(1, QStringLiteral("2, 12345678901")));
    // This is "1," 130 times, 260 characters of input, which must also fail.
    QVERIFY_THROWS_EXCEPTION(data::DataError, store(1, QStringLiteral("1,").repeated(130)));
    // District 999 is unknown to the fixture, and the count below shows that no UCH_ALL row was
    // made for it.
    QVERIFY_THROWS_EXCEPTION(data::DataError, store(999, QStringLiteral("2")));
    QCOMPARE(t.scalar(QStringLiteral("SELECT RETHOUSES(1, '740000010000001')")).toString(), before);
    QCOMPARE(t.scalar(QStringLiteral("SELECT COUNT(*) FROM UCH_ALL WHERE UCH_ID = 999")).toInt(),
             0);
}

void RoutinesTest::routineJoinsTheCallersTransaction()
{
    QFETCH(Engine, engine);
    TavunDb t(engine);
    QSqlDatabase db = t.db();
    // The transaction is opened on the same database the routine runs on.
    QVERIFY(db.transaction());
    t.call(QStringLiteral("spHOUSES"),
           {{QStringLiteral("UCH_ID"), 1},
            {QStringLiteral("STREET_CODE"), QStringLiteral("740000010000001")},
            {QStringLiteral("STREET_ID"), 1},
            {QStringLiteral("HOUSES"), QStringLiteral("99")}});
    // The change is visible inside the open transaction.
    QCOMPARE(t.scalar(QStringLiteral("SELECT RETHOUSES(1, '740000010000001')")).toString(),
             QStringLiteral("99"));
    // Because the rollback restores "1,3,5", spHOUSES did not commit on its own.
    QVERIFY(db.rollback());
    QCOMPARE(t.scalar(QStringLiteral("SELECT RETHOUSES(1, '740000010000001')")).toString(),
             QStringLiteral("1,3,5"));
}

void RoutinesTest::retdatr_data()
{
    addEngineColumn();
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("expected");
    for (Engine e : engines()) {
        // The arguments are a date, then years, months and days to go back. 2024-06-15 minus 2
        // years is 2022-06-15.
        newEngineRow(e, "years") << QStringLiteral("retdatr('2024-06-15','2','0','0')")
                                 << QStringLiteral("2022-06-15");
        // 2023 has no February 29, so the result falls back to the 28th.
        newEngineRow(e, "leap day back a year")
            << QStringLiteral("retdatr('2024-02-29','1','0','0')") << QStringLiteral("2023-02-28");
        // 1 year and 1 month make 13 months back from 2024-03-31. February 2023 has no 31st, so
        // the result is 2023-02-28.
        newEngineRow(e, "years and months counted together")
            << QStringLiteral("retdatr('2024-03-31','1','1','0')") << QStringLiteral("2023-02-28");
        // One month back from 2024-03-31 is 2024-02-29 in the leap year, and then one day back is
        // 2024-02-28.
        newEngineRow(e, "days after months")
            << QStringLiteral("retdatr('2024-03-31','0','1','1')") << QStringLiteral("2024-02-28");
        // The date is day.month.year, ' 1' with a leading blank counts as 1 year and '' as 0
        // months.
        newEngineRow(e, "short date and blanks")
            << QStringLiteral("retdatr('15.06.2024',' 1','','0')") << QStringLiteral("2023-06-15");
        // The counts may be numbers instead of text: 2024-06-15 minus 15 days is 2024-05-31.
        newEngineRow(e, "numbers")
            << QStringLiteral("retdatr('2024-06-15',0,0,15)") << QStringLiteral("2024-05-31");
    }
}

void RoutinesTest::retdatr()
{
    QFETCH(Engine, engine);
    QFETCH(QString, call);
    QFETCH(QString, expected);
    TavunDb t(engine);
    // The call is placed straight into the SELECT text, as the register filter writes it.
    QCOMPARE(dateText(t.scalar(QStringLiteral("SELECT ") + call)), expected);
    // The age filter as the register filter writes it.
    t.addPerson(QStringLiteral("ВОЗРАСТНОЙ"), 0, 0, expected);
    // The same call as both bounds must find the person born on the expected date, so the result
    // compares equal to a stored DATAR on each engine.
    QCOMPARE(t.scalar(QStringLiteral("SELECT COUNT(*) FROM PEOPLEV WHERE (DATAR>=%1) AND "
                                     "(DATAR<=%1)")
                          .arg(call))
                 .toInt(),
             1);
}

void RoutinesTest::nextVaccination_data()
{
    addEngineColumn();
    QTest::addColumn<QString>("birth");
    QTest::addColumn<QStringList>("history"); // "INF_ID date" of the person's vaccinations
    QTest::addColumn<int>("given");
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("next");
    QTest::addColumn<QString>("nextDate");
    for (Engine e : engines()) {
        // BCG 101 given on 2020-01-05 leads to 102 seven years later, 2027-01-05.
        newEngineRow(e, "BCG then revaccination at 7 years")
            << QStringLiteral("2020-01-02") << QStringList {} << 101 << QStringLiteral("2020-01-05")
            << 102 << QStringLiteral("2027-01-05");
        newEngineRow(e, "hepatitis B after a month")
            << QStringLiteral("2020-01-02") << QStringList {} << 201 << QStringLiteral("2020-01-02")
            << 202 << QStringLiteral("2020-02-02");
        // 2020-04-02 plus 45 days is 2020-05-17: 28 days take it to April 30 and 17 more to May
        // 17.
        newEngineRow(e, "diphtheria after 45 days")
            << QStringLiteral("2020-01-02") << QStringList {} << 301 << QStringLiteral("2020-04-02")
            << 302 << QStringLiteral("2020-05-17");
        // 302 is already in the history, so after 301 the next is 303. Its date, 2020-07-04, is 45
        // days after the 302 given on 2020-05-20.
        newEngineRow(e, "a vaccination had already is skipped")
            << QStringLiteral("2020-01-02") << QStringList {QStringLiteral("302 2020-05-20")} << 301
            << QStringLiteral("2020-04-02") << 303 << QStringLiteral("2020-07-04");
        // 2026-01-01 is six years after the birth date rather than any date counted from
        // 2020-06-01.
        newEngineRow(e, "not before the youngest age")
            << QStringLiteral("2020-01-01") << QStringList {} << 304 << QStringLiteral("2020-06-01")
            << 305 << QStringLiteral("2026-01-01");
        newEngineRow(e, "repeating booster")
            << QStringLiteral("1990-01-01") << QStringList {QStringLiteral("307 2020-01-01")} << 307
            << QStringLiteral("2020-01-01") << 307 << QStringLiteral("2030-01-01");
        newEngineRow(e, "yearly Mantoux test")
            << QStringLiteral("2018-01-01") << QStringList {} << 2001
            << QStringLiteral("2021-03-10") << 2001 << QStringLiteral("2022-03-10");
        // After the last dose of a series, the result is 0 with no date.
        newEngineRow(e, "last of the series")
            << QStringLiteral("2020-01-02") << QStringList {} << 203 << QStringLiteral("2020-07-02")
            << 0 << QString();
        // With no birth date no person is added and person 1 is passed. The short-form date and
        // INF_ID 1 give 0 and no date.
        newEngineRow(e, "a nosology, short date, unknown person")
            << QString() << QStringList {} << 1 << QStringLiteral("01.01.2006") << 0 << QString();
    }
}

void RoutinesTest::nextVaccination()
{
    QFETCH(Engine, engine);
    QFETCH(QString, birth);
    QFETCH(QStringList, history);
    QFETCH(int, given);
    QFETCH(QString, date);
    QFETCH(int, next);
    QFETCH(QString, nextDate);
    TavunDb t(engine);
    // Person 1 is used only when no birth date is given.
    int person = 1;
    if (!birth.isEmpty()) {
        person = t.addPerson(QStringLiteral("ПРИВИВАЕМЫЙ"), 0, 0, birth);
        for (const QString& entry : history) {
            // Each entry is "INF_ID date", such as "302 2020-05-20", split at the space.
            const QStringList parts = entry.split(u' ');
            t.run(QStringLiteral("INSERT INTO PRI (INF_ID, ID, PRI_DATE) VALUES (?, ?, ?)"),
                  {parts.at(0).toInt(), person,
                   engine == Engine::Postgres ? QVariant(
                       QDateTime(QDate::fromString(parts.at(1), Qt::ISODate), QTime(0, 0)))
                                              : QVariant(parts.at(1))});
        }
    }
    // As the vaccination dialog sends it: the macros' values in the text.
    QSqlQuery q = t.run(
        QStringLiteral("select * from RETNEXTPRIV(%1,%2,'%3')").arg(given).arg(person).arg(date));
    // The names are upper-cased because Postgres gives unquoted names back in lower case.
    QCOMPARE(q.record().fieldName(0).toUpper(), QStringLiteral("I"));
    QCOMPARE(q.record().fieldName(1).toUpper(), QStringLiteral("D"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), next);
    QCOMPARE(dateText(q.value(1)), nextDate);
    // RETNEXTPRIV must return exactly one row.
    QVERIFY(!q.next());
}

TAVUN_TEST(RoutinesTest);
#include "RoutinesTest.moc"
