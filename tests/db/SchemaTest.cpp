// The schema on both engines: the views' columns, the reference data, the rules the tables keep.
#include "DbFixture.h"

#include "support/TestRegistry.h"

#include "db/CodedBooks.h"
#include "db/SchemaText.h"

#include <QSqlError>
#include <QCoreApplication>
#include <QDateTime>
#include <QSqlRecord>

#include <atomic>
#include <thread>
#include <vector>

using namespace tavun;
using namespace tavun::test;

namespace {

// Upper-cases each name, because engines report column names in different cases; PostgreSQL folds
// unquoted names to lower case. The order is kept, since the test compares the names joined by
// single spaces.
QStringList columnsOf(QSqlQuery& q)
{
    QStringList names;
    for (int i = 0; i < q.record().count(); ++i)
        names << q.record().fieldName(i).toUpper();
    return names;
}

// The columns of PEOPLE in the order SELECT * returns them. PEOPLEV's expected list starts with
// these.
const char* const peopleColumns
    = "ID FIO SEX SER NUMBER COD_SMO SNILS DATAR CITY_CODE STREET_ID HOUSE IND_HOUSE ROOM IND_ROOM "
      "CODEOBL CODERN PHONE ORG_ID STATUS NSDOC SDOC NDOC NKART DPU DSU PRICHINA V_OBS GRZ RAB_ID "
      "UCH_ID PGR SERTSER SERTNUM PEREP";

// The columns of S_INF in order. S_INFV's expected list starts with these and adds three more.
const char* const sInfColumns
    = "INF_ID COD NAME PCOD PARENT N_SOCR D_KOD H_1 H_2 M_1 M_2 Y_1 Y_2 D_1 D_2 SOS_IN L_PRIV "
      "L_END MARK MIY MIM MID MAY MAM MAD INMIY INMIM INMID INMAY INMAM INMAD POL COD_GRUP COD_S "
      "COD_H COD_PL DOP_USL1 ID_NEXT DD MM YY";

} // namespace

// Slots with an addEngineRows or own _data slot run once per engine. caseOfEveryCyrillicLetter and
// sqliteConnectionSettings open SQLite only, and grantHoldsWhenDatabasesAreMadeAtOnce runs on
// PostgreSQL only.
class SchemaTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void viewsReturnTheirColumns_data();
    void viewsReturnTheirColumns();
    void referenceDataIsThere_data() { addEngineRows(); }
    void referenceDataIsThere();
    void newRowsGetKeysPastTheShippedOnes_data() { addEngineRows(); }
    void newRowsGetKeysPastTheShippedOnes();
    void deletingAPersonRemovesTheRecords_data() { addEngineRows(); }
    void deletingAPersonRemovesTheRecords();
    void ownerRecordIsWrittenThroughSetupv_data() { addEngineRows(); }
    void ownerRecordIsWrittenThroughSetupv();
    void computedColumns_data();
    void computedColumns();
    void namesCompareWithoutCase_data() { addEngineRows(); }
    void namesCompareWithoutCase();
    void likeOnNames_data();
    void likeOnNames();
    void caseOfEveryCyrillicLetter();
    void likeWithEscape_data();
    void likeWithEscape();
    void sqliteConnectionSettings();
    void grantHoldsWhenDatabasesAreMadeAtOnce();
};

// Builds one row for each engine and each of the 33 views. Every row carries the view name and its
// columns in the exact order SELECT * must return, upper case and separated by single spaces.
void SchemaTest::viewsReturnTheirColumns_data()
{
    addEngineColumn();
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("columns");
    const QString people = QString::fromLatin1(peopleColumns);
    const QString sInf = QString::fromLatin1(sInfColumns);
    const QList<std::pair<const char*, QString>> views {
        {"SETUPV",
         QStringLiteral("ORG_ID CODECITY CODERN RN_ID ORG_NAME ORG_FULLNAME FIO ADRESS "
                        "PHONE OKPO INN OKONX FAX OKATO OGRN OKVED OKOGU KPP")},
        {"ORGV",
         QStringLiteral("ORG_ID RN_ID ORG_NAME ORG_FULLNAME AGE FIO ADRESS PHONE OKPO INN "
                        "OKONX FAX OKATO OGRN OKVED OKOGU KPP ORGTYPE_ID ORG_ID1 "
                        "ORGTYPE_NAME RN_NAME")},
        {"PEOPLEV",
         people
             + QStringLiteral(
                 " SMO_NAME CITY_NAME CITY_SOCR STREET_NAME STREET_SOCR STREET_CODE RN_ID "
                 "ORG_NAME ORGTYPE_ID RN_NAME ORGTYPE_NAME STATUS_NAME SNAT_NAME ST_NAME "
                 "GRZ_NAME UCH_NAME SPRGRORG_NAME SPRRAB_NAME RAB_PARENT RAB_TYPE "
                 "RABTYPENAME RABPARENTNAME ADDRESS GRISK")},
        {"RABV",
         QStringLiteral("SPRRAB_ID SPRRAB_NAME PARENT ORGTYPE_ID ORGTYPE_NAME PARENT_NAME")},
        {"UCHALLV", QStringLiteral("UCH_ID UCH_NAME STREET_CODE STREET_ID NAME")},
        {"S_INFV", sInf + QStringLiteral(" NAMENEXT SNAMENEXT PR_NAME")},
        {"SPRINF", QStringLiteral("NAME N_SOCR COD PCOD D_KOD SOS_IN INF_ID")},
        {"VYBInfV", QStringLiteral("INF_ID INFNAME PARENT PARENTNAME COD NAME")},
        {"Sovminfv", QStringLiteral("COD NAME COD_SOV NAME1 IDS INF_ID INF_ID_1")},
        {"Grnozv1",
         QStringLiteral("CODE NAME NZNAME PARENT COD INF_NAME DOZA SPIRT SPRIC ROZLIV "
                        "PCENT ED")},
        {"VACPRV",
         QStringLiteral("ID_VACCIN PRIV_ID NAME NZNAME COD PR_NAME PCOD N_SOCR D_KOD H_1 "
                        "H_2 M_1 M_2 Y_1 Y_2 D_1 D_2 SOS_IN L_PRIV L_END MARK INF_NAME "
                        "CODE INF_ID")},
        {"VYBVACV", QStringLiteral("ID_VACCIN NAME DOZA PARENT")},
        {"VACMEDV", QStringLiteral("CODE DRUG_ID DRUG_NAME GENT_RFN INTER_RFN NAME CNTRY_RSN")},
        {"SSERV",
         QStringLiteral("SER_CODE SER_NAME COD_INF COD_ISS TITR ISSL_NAME INF_ID NAME "
                        "N_SOCR")},
        {"PRIVV",
         QStringLiteral("PRI_IDS INF_ID ID PRI_DATE GRCODE DOZA SERIA CONTRNUM EPID EKSTR "
                        "RO RM INF_IDNEXT DATENEXT RES NP NAME COD CODINF NAMEINF PARENT "
                        "INFNAME GRNAME NAMENEXT INF_ID_1 INF_ID_2 CODE INF_ID_3")},
        {"Neprivv",
         QStringLiteral("IDS ID INF_ID TOTV_CODE OTV_CODE OTVD1 OTVD2 INFNAME TOTV_NAME "
                        "OTV_NAME")},
        {"SEROLV",
         QStringLiteral("SEROL_IDS ID SER_CODE SEROL_DATE VT_CODE SER_NAME TITR "
                        "ISSL_NAME NAME VT_NAME")},
        {"ORGTYPE", QStringLiteral("ORGTYPE_ID ORGTYPE_NAME PRSCHOOL SCHOOL")},
        {"Status", QStringLiteral("STATUS_CODE STATUS_NAME")},
        {"SPRGRZ", QStringLiteral("GRZ_CODE GRZ_NAME")},
        {"SPRGRR", QStringLiteral("GRR_CODE GRR_NAME")},
        {"SPRST", QStringLiteral("ST_CODE ST_NAME")},
        {"SPRDT", QStringLiteral("DT_CODE DT_NAME")},
        {"SPRSNAT", QStringLiteral("SNAT_CODE SNAT_NAME")},
        {"SPRGRORG", QStringLiteral("SPRGRORG_ID SPRGRORG_NAME")},
        {"Sprissl", QStringLiteral("ISSL_CODE ISSL_NAME")},
        {"SPRTOTV", QStringLiteral("TOTV_CODE TOTV_NAME")},
        {"SPRVT", QStringLiteral("VT_CODE VT_NAME")},
        {"SPRRO", QStringLiteral("RO_CODE RO_NAME")},
        {"SPRRM", QStringLiteral("RM_CODE RM_NAME")},
        {"SPRBCG", QStringLiteral("RES_CODE RES_NAME")},
        {"SPRMANTU", QStringLiteral("RES_CODE RES_NAME")},
        {"F63V", QStringLiteral("ID NAMEINF COD CODINF NAME PRI_DATE GRNAME DOZA SERIA RO RM")},
    };
    for (Engine e : engines())
        for (const auto& [view, columns] : views)
            newEngineRow(e, view) << QString::fromLatin1(view) << columns;
}

void SchemaTest::viewsReturnTheirColumns()
{
    QFETCH(Engine, engine);
    QFETCH(QString, view);
    QFETCH(QString, columns);
    TavunDb t(engine);
    // Read by name: a person with a vaccination makes every view of a person's records
    // return a row.
    const int id = t.addPerson(QStringLiteral("ПРОБНЫЙ ПЕТР"));
    // A vaccination row with INF_ID 301 that points on to 302. The flags are bound as booleans, so
    // each engine stores them in its own way.
    t.run(QStringLiteral("INSERT INTO PRI (INF_ID, ID, GRCODE, INF_IDNEXT, EPID, EKSTR, NP) "
                         "VALUES (301, ?, 5, 302, ?, ?, ?)"),
          {id, true, false, false});
    // The view name goes into the SQL as written, mixed case included; unquoted names match
    // without case on both engines.
    QSqlQuery q = t.run(QStringLiteral("SELECT * FROM %1").arg(view));
    QCOMPARE(columnsOf(q).join(u' '), columns);
}

void SchemaTest::referenceDataIsThere()
{
    QFETCH(Engine, engine);
    TavunDb t(engine);
    // Every book the reference-book list opens has its header.
    for (int book : {1,  2,  3,  5,  6,  7,  8,  9,  10, 11,  12,  13,  14,  15, 16,
                     17, 18, 20, 21, 22, 23, 25, 28, 33, 100, 101, 102, 103, 104}) {
        // A book's header is its row with COD_COD 0, PARENT -1 and LEVEL 1 or 2. Exactly one must
        // exist for each listed book number.
        QCOMPARE(t.scalar(QStringLiteral("SELECT COUNT(*) FROM CODER WHERE SCOD_COD = ? AND "
                                         "COD_COD = 0 AND PARENT = -1 AND LEVEL IN (1, 2)"),
                          {book})
                     .toInt(),
                 1);
    }
    // Each view over CODER has entries of its own book.
    for (const char* view :
         {"ORGTYPE", "Status", "SPRGRZ", "SPRGRR", "SPRST", "SPRDT", "SPRSNAT", "SPRGRORG",
          "Sprissl", "SPRTOTV", "SPRVT", "SPRRO", "SPRRM", "SPRBCG", "SPRMANTU"})
        QVERIFY2(
            t.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(view))).toInt()
                > 0,
            view);
    QCOMPARE(t.scalar(QStringLiteral("SELECT RES_NAME FROM SPRBCG WHERE RES_CODE = 1")).toString(),
             QStringLiteral("РУБЧИК ЕСТЬ"));

    // The nosologies the vaccination dialog tests by key, with their vaccinations.
    for (int nosology : {1, 20, 21})
        QVERIFY(t.scalar(QStringLiteral("SELECT COUNT(*) FROM S_INF WHERE PARENT = ?"), {nosology})
                    .toInt()
                > 0);
    QCOMPARE(t.scalar(QStringLiteral("SELECT NAME FROM S_INF WHERE INF_ID = 1")).toString(),
             QStringLiteral("Туберкулез"));
    // The view over S_INF must give exactly one row for key 0.
    QCOMPARE(t.scalar(QStringLiteral("SELECT COUNT(*) FROM S_INFV WHERE INF_ID = 0")).toInt(), 1);
    // Every link of the calendar leads to a row of the book.
    QCOMPARE(t.scalar(QStringLiteral("SELECT COUNT(*) FROM S_INF I WHERE I.ID_NEXT <> 0 AND NOT "
                                     "EXISTS (SELECT 1 FROM S_INF N WHERE N.INF_ID = I.ID_NEXT)"))
                 .toInt(),
             0);
    QVERIFY(t.scalar(QStringLiteral("SELECT COUNT(*) FROM VYBVACV WHERE PARENT = 3")).toInt() > 0);
    QVERIFY(t.scalar(QStringLiteral("SELECT COUNT(*) FROM VACMEDV")).toInt() > 0);

    // The protected rows.
    QCOMPARE(t.scalar(QStringLiteral("SELECT COUNT(*) FROM SPRORG WHERE ORG_ID = 0")).toInt(), 1);
    QCOMPARE(
        t.scalar(QStringLiteral("SELECT COUNT(*) FROM SPRGRORG WHERE SPRGRORG_ID = 0")).toInt(), 1);
    QVERIFY(t.scalar(QStringLiteral("SELECT COUNT(*) FROM SPRRN WHERE RN_ID <= 9999")).toInt() > 0);
    QVERIFY(t.scalar(QStringLiteral("SELECT MAX(SER_CODE) FROM S_SER")).toInt() < 200);

    // The address book: region 74 with districts, settlements, streets and a "ДОМ" row that
    // the street list leaves out.
    QCOMPARE(t.scalar(QStringLiteral("SELECT COUNT(*) FROM CITY where "
                                     "substring(CITY_CODE,3,9)='000000000'"))
                 .toInt(),
             1);
    // Codes of region 74 ending in 000, which must be more than two rows.
    QVERIFY(
        t.scalar(QStringLiteral("SELECT COUNT(*) FROM CITY where (substring(CITY_CODE,9,3)='000') "
                                "and (substring(CITY_CODE,1,2)=?)"),
                 {QStringLiteral("74")})
            .toInt()
        > 2);
    QVERIFY(
        t.scalar(QStringLiteral("SELECT COUNT(*) FROM STREET WHERE STREET_SOCR = 'ДОМ'")).toInt()
        > 0);
    // The street list's own query: the first 11 characters of STREET_CODE are the settlement's
    // code, and the 'ДОМ' rows are filtered out.
    QSqlQuery streets = t.run(QStringLiteral("select STREET_ID,STREET_NAME,STREET_SOCR,STREET_CODE "
                                             "FROM STREET WHERE (substring(STREET_CODE,1,11)=?) "
                                             "AND (STREET_SOCR<>'ДОМ') ORDER BY STREET_NAME"),
                              {QStringLiteral("74000001000")});
    int listed = 0;
    while (streets.next()) {
        QVERIFY(streets.value(2).toString() != QStringLiteral("ДОМ"));
        ++listed;
    }
    // The test settlement must list at least five streets, and the loop above has already checked
    // that none of them is a 'ДОМ' row.
    QVERIFY(listed >= 5);

    // No owner: the first start asks for the owner settings.
    QCOMPARE(t.scalar(QStringLiteral("SELECT COUNT(*) FROM SETUPV")).toInt(), 0);
}

void SchemaTest::newRowsGetKeysPastTheShippedOnes()
{
    QFETCH(Engine, engine);
    TavunDb t(engine);
    t.run(QStringLiteral("INSERT INTO S_SER (SER_NAME, COD_INF) VALUES ('НОВЫЙ', 7)"));
    // The first row added after the shipped ones gets code 200.
    QCOMPARE(t.scalar(QStringLiteral("SELECT MAX(SER_CODE) FROM S_SER")).toInt(), 200);
    const int before = t.scalar(QStringLiteral("SELECT MAX(ORG_ID) FROM SPRORG")).toInt();
    t.run(QStringLiteral("INSERT INTO SPRORG (ORG_NAME) VALUES ('НОВАЯ')"));
    // A new organization takes the key one past the largest present, whatever that largest is.
    QCOMPARE(t.scalar(QStringLiteral("SELECT MAX(ORG_ID) FROM SPRORG")).toInt(), before + 1);
    // The first entry of a book that has only its header gets the code 1.
    QCOMPARE(t.scalar(QStringLiteral("select MAX(COD_COD)+1 FROM Coder where SCOD_COD=?"),
                      {int(db::books::NonVaccinationReasons)})
                 .toInt(),
             1);
    t.run(QStringLiteral("INSERT INTO CODER (SCOD_COD, COD_COD, NAME_COD, LEVEL, PARENT) VALUES "
                         "(22, 1, 'ПРОБА', 0, 1)"));
}

void SchemaTest::deletingAPersonRemovesTheRecords()
{
    QFETCH(Engine, engine);
    TavunDb t(engine);
    const int id = t.addPerson(QStringLiteral("УДАЛЯЕМЫЙ УДАЛ"));
    const int other = t.addPerson(QStringLiteral("ОСТАЮЩИЙСЯ ОСТАП"));
    for (int person : {id, other}) {
        // Each person gets one row in each of the four record tables, so after the delete the
        // other person must still have exactly one in each.
        t.run(QStringLiteral("INSERT INTO PRI (INF_ID, ID) VALUES (101, ?)"), {person});
        t.run(QStringLiteral("INSERT INTO NEPRIV (ID, INF_ID) VALUES (?, 1)"), {person});
        t.run(QStringLiteral("INSERT INTO SEROL (ID, SER_CODE) VALUES (?, 1)"), {person});
        t.run(QStringLiteral("INSERT INTO GRISK (ID, GRR_CODE) VALUES (?, 1)"), {person});
    }
    t.run(QStringLiteral("DELETE FROM PEOPLE WHERE ID = ?"), {id});
    for (const char* table : {"PRI", "NEPRIV", "SEROL", "GRISK"}) {
        QCOMPARE(
            t.scalar(
                 QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID = ?").arg(QLatin1String(table)),
                 {id})
                .toInt(),
            0);
        QCOMPARE(
            t.scalar(
                 QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID = ?").arg(QLatin1String(table)),
                 {other})
                .toInt(),
            1);
    }
    // A record of a person who does not exist, or of a vaccination the book lacks, is refused.
    QSqlQuery q(t.db());
    // The deleted person's ID no longer exists, so a foreign key must refuse the row.
    QVERIFY(!q.exec(QStringLiteral("INSERT INTO PRI (INF_ID, ID) VALUES (101, %1)").arg(id)));
    // INF_ID 99999 is not in the vaccination book, so this row must be refused too.
    QVERIFY(!q.exec(QStringLiteral("INSERT INTO PRI (INF_ID, ID) VALUES (99999, %1)").arg(other)));
}

void SchemaTest::ownerRecordIsWrittenThroughSetupv()
{
    QFETCH(Engine, engine);
    TavunDb t(engine);
    // Written through the view. CODERN is not given and must come out derived: for CODECITY
    // '74001000001' the row shows '74001000000'.
    t.run(QStringLiteral("INSERT INTO SETUPV (ORG_ID, CODECITY, RN_ID, ORG_NAME, FIO, INN) VALUES "
                         "(1, '74001000001', 2, 'ПОЛИКЛИНИКА', 'ГЛАВНЫЙ В.В.', 7401000001)"));
    QSqlQuery row
        = t.run(QStringLiteral("SELECT ORG_ID, CODECITY, CODERN, RN_ID, ORG_NAME, FIO, INN "
                               "FROM SETUPV"));
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toInt(), 1);
    QCOMPARE(row.value(1).toString(), QStringLiteral("74001000001"));
    QCOMPARE(row.value(2).toString(), QStringLiteral("74001000000"));
    QCOMPARE(row.value(3).toInt(), 2);
    QCOMPARE(row.value(4).toString(), QStringLiteral("ПОЛИКЛИНИКА"));
    QCOMPARE(row.value(5).toString(), QStringLiteral("ГЛАВНЫЙ В.В."));
    // Read as a double because 7401000001 is larger than the largest 32-bit int and would not fit
    // toInt.
    QCOMPARE(row.value(6).toDouble(), 7401000001.0);
    QVERIFY(!row.next());

    // The UPDATE has no WHERE, yet the view must stay at one row, recompute CODERN ('74000001000'
    // gives '74000000000') and write the new name into SPRORG row 1.
    t.run(QStringLiteral("UPDATE SETUPV SET CODECITY = '74000001000', ORG_NAME = 'ГП №1'"));
    QCOMPARE(t.scalar(QStringLiteral("SELECT COUNT(*) FROM SETUPV")).toInt(), 1);
    QCOMPARE(t.scalar(QStringLiteral("SELECT CODERN FROM SETUPV")).toString(),
             QStringLiteral("74000000000"));
    QCOMPARE(t.scalar(QStringLiteral("SELECT ORG_NAME FROM SPRORG WHERE ORG_ID = 1")).toString(),
             QStringLiteral("ГП №1"));

    // An organization the book lacks is refused with a message, and the owner stays.
    QSqlQuery bad(t.db());
    // ORG_ID 777 is not in SPRORG. The failed insert must carry the shown message and leave the
    // earlier owner in place.
    QVERIFY(!bad.exec(QStringLiteral("INSERT INTO SETUPV (ORG_ID, CODECITY) VALUES (777, "
                                     "'74000001000')")));
    QVERIFY(bad.lastError().text().contains(QStringLiteral("Выберите организацию")));
    QCOMPARE(t.scalar(QStringLiteral("SELECT ORG_NAME FROM SETUPV")).toString(),
             QStringLiteral("ГП №1"));
}

void SchemaTest::computedColumns_data()
{
    addEngineColumn();
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("district");
    for (Engine e : engines()) {
        // Each row gives a CITY_CODE with the CODEOBL and CODERN expected from it. The last row
        // has no code, and both results must be null.
        newEngineRow(e, "settlement")
            << QStringLiteral("74001000002") << QStringLiteral("74000000000")
            << QStringLiteral("74001000000");
        newEngineRow(e, "town") << QStringLiteral("74000001000") << QStringLiteral("74000000000")
                                << QStringLiteral("74000000000");
        newEngineRow(e, "no settlement") << QString() << QString() << QString();
    }
}

void SchemaTest::computedColumns()
{
    QFETCH(Engine, engine);
    QFETCH(QString, city);
    QFETCH(QString, region);
    QFETCH(QString, district);
    TavunDb t(engine);
    // An empty city is bound as a null string, not an empty one, so the computed columns come out
    // null.
    t.run(QStringLiteral("INSERT INTO PEOPLE (FIO, CITY_CODE) VALUES ('АДРЕСОВ', ?)"),
          {city.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(city)});
    QSqlQuery q = t.run(QStringLiteral("SELECT CODEOBL, CODERN FROM PEOPLE"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), region);
    QCOMPARE(q.value(1).toString(), district);

    // The district kind's name comes with the kind.
    t.run(QStringLiteral("INSERT INTO UCH (UCH_ID, UCH_NAME, UCH_PRZ) VALUES (50, 'ЦЕХ', 2)"));
    QCOMPARE(t.scalar(QStringLiteral("SELECT UCH_PRZNAME FROM UCH WHERE UCH_ID = 50")).toString(),
             QStringLiteral("Цеховой"));
    t.run(QStringLiteral("UPDATE UCH SET UCH_PRZ = 1 WHERE UCH_ID = 50"));
    QCOMPARE(t.scalar(QStringLiteral("SELECT UCH_PRZNAME FROM UCH WHERE UCH_ID = 50")).toString(),
             QStringLiteral("Территориальный"));
}

void SchemaTest::namesCompareWithoutCase()
{
    QFETCH(Engine, engine);
    TavunDb t(engine);
    // Stored in mixed case with Ё. The second person is written with Е, which is a different
    // letter here, so the pattern below finds only the first.
    const int id = t.addPerson(QStringLiteral("ёлкин Пётр"));
    t.addPerson(QStringLiteral("ЕЛКИН ПАВЕЛ"));
    QCOMPARE(t.scalar(QStringLiteral("SELECT ID FROM PEOPLEV WHERE FIO LIKE ?"),
                      {QStringLiteral("ЁЛКИН П%")})
                 .toInt(),
             id);
    QCOMPARE(t.scalar(QStringLiteral("SELECT COUNT(*) FROM PEOPLE WHERE FIO LIKE ?"),
                      {QStringLiteral("%пётр")})
                 .toInt(),
             1);
    QCOMPARE(
        t.scalar(QStringLiteral("SELECT upper(FIO) FROM PEOPLE WHERE ID = ?"), {id}).toString(),
        QStringLiteral("ЁЛКИН ПЁТР"));
    // Flags compare with 1 on both engines, as the windows' filters write them.
    t.run(QStringLiteral("INSERT INTO PRI (INF_ID, ID, EPID) VALUES (101, ?, ?)"), {id, true});
    QCOMPARE(t.scalar(QStringLiteral("SELECT COUNT(*) FROM PRIVV WHERE (EPID=1)")).toInt(), 1);
    QCOMPARE(t.scalar(QStringLiteral("SELECT COUNT(*) FROM PRIVV WHERE (EPID<>1)")).toInt(), 0);
}

void SchemaTest::likeOnNames_data()
{
    addEngineColumn();
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matches");
    // Each case is a row name, the stored name, a LIKE pattern and whether it matches. '_' stands
    // for exactly one letter, so 'И_Н' (three letters) cannot match 'ИВАН' (four), and 'ИВАНОВ_'
    // needs a seventh letter.
    const QList<std::tuple<const char*, const char*, const char*, bool>> cases {
        {"yo", "ёлкин пётр", "ЁЛК%", true},
        {"latin", "Smith John", "sMITH%", true},
        {"greek", "Ωμέγα", "ωΜ%", true},
        {"underscore is one letter", "ИВАН", "и_ан", true},
        {"underscore is not two", "ИВАН", "И_Н", false},
        {"inner percent", "ИВАНОВ ИВАН", "%ов и%", true},
        {"longer pattern", "ИВАНОВ", "ИВАНОВ_", false},
        {"other name", "ПЕТРОВ", "ИВАН%", false},
    };
    for (Engine e : engines())
        for (const auto& [row, name, pattern, matches] : cases)
            newEngineRow(e, row) << QString::fromUtf8(name) << QString::fromUtf8(pattern)
                                 << matches;
}

void SchemaTest::likeOnNames()
{
    QFETCH(Engine, engine);
    QFETCH(QString, name);
    QFETCH(QString, pattern);
    QFETCH(bool, matches);
    TavunDb t(engine);
    t.addPerson(name);
    QCOMPARE(
        t.scalar(QStringLiteral("SELECT COUNT(*) FROM PEOPLE WHERE FIO LIKE ?"), {pattern}).toInt(),
        matches ? 1 : 0);
    // The searches find the same.
    const data::RoutineResult r
        = t.call(QStringLiteral("VYBPEOPLE"),
                 {{QStringLiteral("FIO"), pattern}, {QStringLiteral("NUMBER"), qlonglong(-111)}});
    QCOMPARE(r.rows.size(), matches ? 1 : 0);
}

// SQLite works out the case of ASCII and of U+0400..U+045F on the UTF-8 bytes: it must be
// Unicode's for every one of them, in upper(), lower(), the name key and LIKE.
void SchemaTest::caseOfEveryCyrillicLetter()
{
    TavunDb t(Engine::Sqlite);
    QString letters;
    // The 95 printable ASCII characters 0x20..0x7E followed by the 96 code points 0x400..0x45F.
    // Qt's toUpper and toLower give the expected case.
    for (char16_t c = 0x20; c < 0x7F; ++c)
        letters += QChar(c);
    for (char16_t c = 0x400; c <= 0x45F; ++c)
        letters += QChar(c);
    QCOMPARE(t.scalar(QStringLiteral("SELECT upper(?)"), {letters}).toString(), letters.toUpper());
    QCOMPARE(t.scalar(QStringLiteral("SELECT tavun_upper(?)"), {letters}).toString(),
             letters.toUpper());
    QCOMPARE(t.scalar(QStringLiteral("SELECT lower(?)"), {letters}).toString(), letters.toLower());
    // The upper-case pattern holds '%' and '_' from the ASCII range, which act as wildcards here,
    // so this check is loose. The per-letter checks below are strict.
    QCOMPARE(
        t.scalar(QStringLiteral("SELECT ? LIKE ?"), {letters.toLower(), letters.toUpper()}).toInt(),
        1);
    // Each letter matches itself in the other case and not its neighbour.
    for (char16_t c = 0x400; c <= 0x45F; ++c) {
        const QString letter(QChar {c});
        const QString next(QChar(char16_t(c + 1)));
        QVERIFY2(t.scalar(QStringLiteral("SELECT ? LIKE ?"), {letter.toLower(), letter.toUpper()})
                         .toInt()
                     == 1,
                 qPrintable(letter));
        // A letter and its neighbour are skipped when they share an upper case, because LIKE would
        // then rightly match them.
        if (letter.toUpper() != next.toUpper())
            QVERIFY2(t.scalar(QStringLiteral("SELECT ? LIKE ?"), {letter, next}).toInt() == 0,
                     qPrintable(letter));
    }
}

void SchemaTest::likeWithEscape_data()
{
    addEngineColumn();
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matches");
    // '!' is the escape character in every pattern. In '%!!Б', '!!' stands for one literal '!'. In
    // '_!_%ИВАН', 'Ф' fills the '_', '!_' matches the literal '_', and '%' takes '12 '.
    const QList<std::tuple<const char*, const char*, const char*, bool>> cases {
        {"escaped underscore", "ИВАН_ИЧ", "ИВАН!_ИЧ", true},
        {"escaped underscore is no wildcard", "ИВАНОИЧ", "ИВАН!_ИЧ", false},
        {"escaped percent", "100%", "100!%", true},
        {"escaped percent is no wildcard", "1000", "100!%", false},
        {"escaped escape", "А!Б", "%!!Б", true},
        {"wildcards beside escapes", "Ф_12 ИВАН", "_!_%ИВАН", true},
    };
    for (Engine e : engines())
        for (const auto& [row, text, pattern, matches] : cases)
            newEngineRow(e, row) << QString::fromUtf8(text) << QString::fromUtf8(pattern)
                                 << matches;
}

void SchemaTest::likeWithEscape()
{
    QFETCH(Engine, engine);
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(bool, matches);
    TavunDb t(engine);
    // Both parameters are cast to VARCHAR(20) so each engine compares them as text. Every case is
    // shorter than 20 characters.
    QCOMPARE(t.scalar(QStringLiteral("SELECT CASE WHEN CAST(? AS VARCHAR(20)) LIKE "
                                     "CAST(? AS VARCHAR(20)) ESCAPE '!' THEN 1 ELSE 0 END"),
                      {text, pattern})
                 .toInt(),
             matches ? 1 : 0);
}

void SchemaTest::sqliteConnectionSettings()
{
    TavunDb t(Engine::Sqlite);
    // Foreign keys must be on for SQLite connections, since the refused inserts and the record
    // removal in deletingAPersonRemovesTheRecords depend on them. The journal must be in WAL mode.
    QCOMPARE(t.scalar(QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);
    QCOMPARE(t.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
}

// Test programs, and administrators, make databases on one server at the same moment; each makes
// the same server-wide grant, and a grant that met another used to fail the whole build.
void SchemaTest::grantHoldsWhenDatabasesAreMadeAtOnce()
{
    if (!engines().contains(Engine::Postgres))
        QSKIP("PostgreSQL is not configured");
    TavunDb t(Engine::Postgres);
    // A parameter of this run's own, never granted before, so that every session grants it.
    const QString parameter = QStringLiteral("tavun_test.p%1_%2")
                                  .arg(QCoreApplication::applicationPid())
                                  .arg(QDateTime::currentMSecsSinceEpoch());
    // The statement under test, grant SET on the parameter to PUBLIC. It is built once and run by
    // every session.
    const QString grant = db::grantSetStatement(parameter, QStringLiteral("PUBLIC"));
    constexpr int sessions = 8;
    // Each thread opens its connection, counts itself in and spins until all eight have, so the
    // grants reach the server as close together as possible.
    std::atomic<int> ready {0};
    // Each thread writes only its own slot, so the vector needs no lock.
    std::vector<QString> errors(sessions);
    std::vector<std::thread> threads;
    for (int i = 0; i < sessions; ++i) {
        threads.emplace_back([&, i] {
            const QString name = QStringLiteral("grant-%1").arg(i);
            {
                // Each thread opens and uses its own named connection, because a Qt connection is
                // to be used only in the thread that made it.
                QSqlDatabase db = openQtConnection(t.scratch().params(), name);
                ++ready;
                while (ready.load() < sessions)
                    std::this_thread::yield();
                QSqlQuery q(db);
                if (!q.exec(grant))
                    errors[i] = q.lastError().text();
            }
            QSqlDatabase::removeDatabase(name);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (const QString& error : errors)
        QVERIFY2(error.isEmpty(), qPrintable(error));
    // In aclexplode, grantee 0 is PUBLIC. Eight sessions granted, but exactly one SET entry must
    // result.
    QCOMPARE(t.scalar(QStringLiteral("SELECT count(*) FROM pg_parameter_acl p, "
                                     "aclexplode(p.paracl) a WHERE p.parname = ? "
                                     "AND a.grantee = 0 AND a.privilege_type = 'SET'"),
                      {parameter})
                 .toInt(),
             1);
    // The grant is server-wide, so it is revoked rather than left on the server after the scratch
    // database.
    t.scratch().exec(QStringLiteral("REVOKE SET ON PARAMETER %1 FROM PUBLIC").arg(parameter));
}

TAVUN_TEST(SchemaTest);
#include "SchemaTest.moc"
