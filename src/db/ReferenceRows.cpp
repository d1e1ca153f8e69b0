/*
 * Fills a new database's general reference tables with fixed keys: the coded books in CODER and a
 * sample address book of cities, streets, districts and their streets. It also writes
 * administrative districts with organizations, workplaces and insurers, medications with their
 * name tables, and books of serology tests, exemption reasons and age groups. Each insert function
 * builds its rows from literal lists and hands them to insertRows table by table. The keys written
 * in one table (a street's STREET_ID, a district's RN_ID, a drug's id) are the ones other rows
 * here refer to.
 */
#include "db/CodedBooks.h"
#include "db/ReferenceData.h"
#include "db/SqlExec.h"

namespace tavun::db {

namespace {

// Every literal here is UTF-8 text; QString::fromUtf8 turns it into the QString the rows carry.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// One book of CODER: its header row and, in order, its entries.
struct CodedBook
{
    // The book's number, written into SCOD_COD of its header and of each of its entries.
    int number;
    int level; // 1 general books, 2 planning books
    const char* name;
    QList<const char*> entries; // codes 1, 2, ... in this order
};

// The books in the order their rows are made. That order fixes every COD_ID, so a book put in the
// middle moves the keys of all books after it.
QList<CodedBook> codedBooks()
{
    using namespace books;
    return {
        {AdministrativeDistricts, 1, "Административно-территориальное деление", {}},
        {OrgType,
         1,
         "Типы организаций",
         {"ДОШКОЛЬНОЕ УЧРЕЖДЕНИЕ", "ШКОЛА", "ПРЕДПРИЯТИЕ", "ЛЕЧЕБНОЕ УЧРЕЖДЕНИЕ",
          "СРЕДНЕЕ И ВЫСШЕЕ УЧЕБНОЕ ЗАВЕДЕНИЕ"}},
        {Organizations, 1, "Организации/Учреждения", {}},
        {SocialStatus,
         1,
         "Социальный статус",
         {"РАБОТАЮЩИЙ", "НЕРАБОТАЮЩИЙ", "ПЕНСИОНЕР", "УЧАЩИЙСЯ", "СТУДЕНТ",
          "ДОШКОЛЬНИК ОРГАНИЗОВАННЫЙ", "ДОШКОЛЬНИК НЕОРГАНИЗОВАННЫЙ"}},
        {HealthGroup,
         1,
         "Группы здоровья",
         {"I ГРУППА", "II ГРУППА", "III ГРУППА", "IV ГРУППА", "V ГРУППА"}},
        {RiskGroup,
         1,
         "Группы риска",
         {"МЕДИЦИНСКИЕ РАБОТНИКИ", "РАБОТНИКИ ОБРАЗОВАНИЯ", "ХРОНИЧЕСКИЕ ЗАБОЛЕВАНИЯ",
          "КОНТАКТНЫЕ В ОЧАГЕ", "ПРИЗЫВНИКИ"}},
        {ServiceKind, 1, "Виды обслуживания", {"ДИСПАНСЕРНОЕ", "КОНСУЛЬТАТИВНОЕ", "ПАТРОНАЖ"}},
        {DocumentKind,
         1,
         "Виды документов",
         {"ПАСПОРТ", "СВИДЕТЕЛЬСТВО О РОЖДЕНИИ", "ВОЕННЫЙ БИЛЕТ", "ВИД НА ЖИТЕЛЬСТВО"}},
        {RemovalReason, 1, "Причины снятия с учета", {"ВЫБЫЛ", "УМЕР", "ПРИКРЕПЛЕН К ДРУГОМУ ЛПУ"}},
        {InstitutionGroup, 1, "Группы внутри учреждения", {"ДЕТИ", "ПОДРОСТКИ", "ВЗРОСЛЫЕ"}},
        {AgeGroups, 2, "Возрастные группы", {}},
        {SerologyKind, 1, "Виды серологических исследований", {"РПГА", "ИФА", "РН", "ПЦР"}},
        {ExemptionKind, 1, "Виды медотводов", {"ВРЕМЕННЫЙ", "ДЛИТЕЛЬНЫЙ", "ПОСТОЯННЫЙ", "ОТКАЗ"}},
        {VirusType, 1, "Типы вирусов", {"ДИКИЙ", "ВАКЦИННЫЙ", "НЕ ОПРЕДЕЛЕН"}},
        {GeneralReaction, 1, "Общие реакции на прививку", {"НЕТ", "СЛАБАЯ", "СРЕДНЯЯ", "СИЛЬНАЯ"}},
        {LocalReaction, 1, "Местные реакции на прививку", {"НЕТ", "СЛАБАЯ", "СРЕДНЯЯ", "СИЛЬНАЯ"}},
        {VaccinationBook, 1, "Справочник прививок", {}},
        {BcgResult, 1, "Результаты прививки БЦЖ", {"РУБЧИК ЕСТЬ", "РУБЧИКА НЕТ", "ОСЛОЖНЕНИЕ"}},
        {MantouxResult,
         1,
         "Результаты пробы Манту",
         {"ОТРИЦАТЕЛЬНАЯ", "СОМНИТЕЛЬНАЯ", "ПОЛОЖИТЕЛЬНАЯ", "ГИПЕРЕРГИЧЕСКАЯ"}},
        {NonVaccinationReasons, 1, "Причины непривитости", {}},
        {SerologyTests, 1, "Серологические исследования", {}},
        {CompatibleInfections, 2, "Совместимые инфекции", {}},
        {VaccinationPlanning, 2, "Справочник прививок (планирование)", {}},
        {Positions,
         2,
         "Должности медработников",
         {"ВРАЧ-ПЕДИАТР", "ВРАЧ-ТЕРАПЕВТ", "ФЕЛЬДШЕР", "МЕДИЦИНСКАЯ СЕСТРА"}},
        {Units, 2, "Единицы измерения", {"МЛ", "МГ", "ДОЗА", "КАПЛЯ"}},
        {Medications, 1, "Справочник медикаментов", {}},
        {Districts, 1, "Справочник участков", {}},
        {DistrictStreets, 1, "Улицы, дома территориальных участков", {}},
        {Workplaces, 1, "Учреждения/организации", {}},
    };
}

} // namespace

// Rows get COD_ID from one counter over all books. A header has COD_COD 0, the book's level and
// PARENT -1; its entries have codes from 1, level 0 and the header's COD_ID as parent. Example:
// the first book has no entries and takes COD_ID 1; OrgType's header takes 2 and its five entries
// 3 to 7, with codes 1 to 5; Organizations' header then takes 8.
void insertCodedBooks(QSqlDatabase& db)
{
    QList<QVariantList> rows;
    int id = 0;
    for (const CodedBook& book : codedBooks()) {
        const int header = ++id;
        rows << QVariantList {header, book.number, 0, u(book.name), book.level, -1};
        // The institution group with code 0 is the protected default group; the coded-book
        // editor lists codes above 0 only, so it never offers it for deletion.
        if (book.number == books::InstitutionGroup)
            rows << QVariantList {++id, book.number, 0, u("БЕЗ ГРУППЫ"), 0, header};
        // Codes restart at 1 in each book, whatever COD_ID has reached; the InstitutionGroup's
        // code-0 row is not counted.
        int code = 0;
        for (const char* entry : book.entries)
            rows << QVariantList {++id, book.number, ++code, u(entry), 0, header};
    }
    insertRows(db, QStringLiteral("CODER"),
               {QStringLiteral("COD_ID"), QStringLiteral("SCOD_COD"), QStringLiteral("COD_COD"),
                QStringLiteral("NAME_COD"), QStringLiteral("LEVEL"), QStringLiteral("PARENT")},
               rows);
}

// A sample address book with fictional places: the region "74", two districts with villages,
// two towns with streets, and a "ДОМ" row (a house listed without a street).
void insertAddressBook(QSqlDatabase& db)
{
    // Each CITY_CODE is eleven characters and starts with the sample region "74". The street codes
    // below are built on these codes, so a changed city code changes its streets' codes too.
    const QList<QVariantList> cities {
        {u("74000000000"), u("ЮЖНОУРАЛЬСКАЯ"), u("обл"), QVariant()},
        {u("74001000000"), u("СЕВЕРНЫЙ"), u("р-н"), QVariant()},
        {u("74002000000"), u("ОЗЕРНЫЙ"), u("р-н"), QVariant()},
        {u("74000001000"), u("СВЕТЛОГОРСК"), u("г"), u("456100")},
        {u("74001001000"), u("ЗАРЕЧНЫЙ"), u("г"), u("456220")},
        {u("74001000001"), u("БЕРЕЗОВКА"), u("с"), u("456210")},
        {u("74001000002"), u("СОСНОВКА"), u("п"), u("456211")},
        {u("74002000001"), u("КЛЮЧИ"), u("с"), u("456301")},
        {u("74002000002"), u("ОЗЕРКИ"), u("д"), u("456302")},
    };
    insertRows(db, QStringLiteral("CITY"),
               {QStringLiteral("CITY_CODE"), QStringLiteral("CITY_NAME"),
                QStringLiteral("CITY_SOCR"), QStringLiteral("CITY_INDEX")},
               cities);

    // A street row before its keys are given: the CITY_CODE it lies in, STREET_NAME, STREET_SOCR
    // and STREET_INDEX.
    struct Street
    {
        const char* city;
        const char* name;
        const char* socr;
        const char* index;
    };
    // The order matters: STREET_ID is the position in this list counted from 1, and UCH_ALL below
    // refers to streets by that key.
    const QList<Street> streets {
        {"74000001000", "ЛЕНИНА", "ул", "456100"},
        {"74000001000", "ЛЕСНАЯ", "ул", "456100"},
        {"74000001000", "МИРА", "пр-кт", "456101"},
        {"74000001000", "САДОВАЯ", "ул", "456101"},
        {"74000001000", "ШКОЛЬНАЯ", "ул", "456102"},
        {"74000001000", "ОЗЕРНЫЙ", "пер", "456102"},
        {"74000001000", "ЗАВОДСКАЯ", "ул", "456103"},
        {"74000001000", "МОЛОДЕЖНАЯ", "ул", "456103"},
        {"74000001000", "15", "ДОМ", "456100"},
        {"74001001000", "ГАГАРИНА", "ул", "456220"},
        {"74001001000", "НАБЕРЕЖНАЯ", "ул", "456220"},
        {"74001000001", "ЦЕНТРАЛЬНАЯ", "ул", "456210"},
        {"74001000001", "РЕЧНАЯ", "ул", "456210"},
        {"74001000002", "ПОЛЕВАЯ", "ул", "456211"},
        {"74002000001", "НОВАЯ", "ул", "456301"},
        {"74002000002", "ЛУГОВАЯ", "ул", "456302"},
    };
    QList<QVariantList> rows;
    // Counts streets per city, so each city's street codes start again at 0001 while STREET_ID
    // keeps counting over all streets.
    QHash<QString, int> perCity;
    int id = 0;
    for (const Street& s : streets) {
        const QString city = u(s.city);
        const int n = ++perCity[city];
        // STREET_CODE is the city code followed by the four-digit count. ЛЕНИНА, first in
        // 74000001000, gets STREET_ID 1 and 740000010000001; ГАГАРИНА, first in 74001001000, gets
        // STREET_ID 10 and 740010010000001.
        rows << QVariantList {++id, u(s.name), u(s.socr),
                              QString(city + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'))),
                              u(s.index)};
    }
    insertRows(db, QStringLiteral("STREET"),
               {QStringLiteral("STREET_ID"), QStringLiteral("STREET_NAME"),
                QStringLiteral("STREET_SOCR"), QStringLiteral("STREET_CODE"),
                QStringLiteral("STREET_INDEX")},
               rows);

    // UCH_ALL below refers to these districts by key, and to streets by the STREET_CODE and
    // STREET_ID built above. For example, ЗАВОДСКАЯ, the seventh street of 74000001000, is
    // 740000010000007 with key 7. A row holding only a city's code and no STREET_ID takes in the
    // whole settlement.
    insertRows(db, QStringLiteral("UCH"),
               {QStringLiteral("UCH_ID"), QStringLiteral("UCH_NAME"), QStringLiteral("UCH_PRZ")},
               {{1, u("УЧАСТОК №1"), 1},
                {2, u("УЧАСТОК №2"), 1},
                {3, u("УЧАСТОК №3"), 1},
                {10, u("ЦЕХОВОЙ УЧАСТОК №1"), 2}});
    // District streets: a street with its houses, a street without a house list, a whole
    // settlement.
    insertRows(db, QStringLiteral("UCH_ALL"),
               {QStringLiteral("UCH_ID"), QStringLiteral("STREET_CODE"),
                QStringLiteral("STREET_ID"), QStringLiteral("DOM")},
               {{1, u("740000010000001"), 1, u("1")},
                {1, u("740000010000001"), 1, u("3")},
                {1, u("740000010000001"), 1, u("5")},
                {1, u("740000010000002"), 2, QVariant()},
                {2, u("740000010000003"), 3, QVariant()},
                {2, u("740000010000004"), 4, QVariant()},
                {3, u("74001000001"), QVariant(), QVariant()},
                {10, u("740000010000007"), 7, QVariant()}});
}

namespace {

// An administrative district shipped in SPRRN: RN_ID, RN_NAME and the key of its parent district,
// -1 for the top.
struct ShippedDistrict
{
    int key;
    const char* name;
    int parent;
};

// The one list that both insertOrganizations and isShippedDistrict read, so the rows written and
// the keys reported as shipped are the same set; parents refer to keys of this list.
const ShippedDistrict shippedDistricts[] = {
    {1, "ЮЖНОУРАЛЬСКАЯ ОБЛАСТЬ", -1}, {2, "СЕВЕРНЫЙ РАЙОН", 1}, {3, "ОЗЕРНЫЙ РАЙОН", 1},
    {4, "Г. СВЕТЛОГОРСК", 1},         {5, "Г. ЗАРЕЧНЫЙ", 2},
};

} // namespace

// A linear scan of the five shipped keys, 1 to 5; any other key, 0 or a negative one included,
// gives false.
bool isShippedDistrict(int key)
{
    for (const ShippedDistrict& d : shippedDistricts) {
        if (d.key == key)
            return true;
    }
    return false;
}

// The organizations name shipped districts by RN_ID: 4 is Г. СВЕТЛОГОРСК and 2 is СЕВЕРНЫЙ РАЙОН.
// ORGTYPE_ID 3 and 4 are codes of the OrgType book, whose entries are numbered by their position
// in codedBooks: 3 is ПРЕДПРИЯТИЕ and 4 is ЛЕЧЕБНОЕ УЧРЕЖДЕНИЕ.
void insertOrganizations(QSqlDatabase& db)
{
    QList<QVariantList> districts;
    for (const ShippedDistrict& d : shippedDistricts)
        districts << QVariantList {d.key, u(d.name), d.parent};
    insertRows(db, QStringLiteral("SPRRN"),
               {QStringLiteral("RN_ID"), QStringLiteral("RN_NAME"), QStringLiteral("PARENT")},
               districts);
    // Key 0 is the protected "no organization" row.
    insertRows(db, QStringLiteral("SPRORG"),
               {QStringLiteral("ORG_ID"), QStringLiteral("RN_ID"), QStringLiteral("ORG_NAME"),
                QStringLiteral("ORG_FULLNAME"), QStringLiteral("AGE"), QStringLiteral("ADRESS"),
                QStringLiteral("ORGTYPE_ID")},
               {{0, QVariant(), u("НЕ УКАЗАНА"), u("ОРГАНИЗАЦИЯ НЕ УКАЗАНА"), false, QVariant(),
                 QVariant()},
                {1, 4, u("ГП №1 Г.СВЕТЛОГОРСКА"), u("ГОРОДСКАЯ ПОЛИКЛИНИКА №1 Г.СВЕТЛОГОРСКА"),
                 false, u("Г.СВЕТЛОГОРСК, УЛ.ЛЕНИНА, 10"), 4},
                {2, 4, u("ДЕТСКИЙ САД №5"), u("МДОУ ДЕТСКИЙ САД №5"), true,
                 u("Г.СВЕТЛОГОРСК, УЛ.САДОВАЯ, 2"), books::OrgTypePreschool},
                {3, 4, u("СОШ №3"), u("МОУ СРЕДНЯЯ ОБЩЕОБРАЗОВАТЕЛЬНАЯ ШКОЛА №3"), true,
                 u("Г.СВЕТЛОГОРСК, УЛ.ШКОЛЬНАЯ, 1"), books::OrgTypeSchool},
                {4, 4, u("ЗАВОД «СВЕТЛОГОРСКМАШ»"), u("АО ЗАВОД «СВЕТЛОГОРСКМАШ»"), false,
                 u("Г.СВЕТЛОГОРСК, УЛ.ЗАВОДСКАЯ, 1"), 3},
                {5, 2, u("БЕРЕЗОВСКАЯ ВА"), u("БЕРЕЗОВСКАЯ ВРАЧЕБНАЯ АМБУЛАТОРИЯ"), false,
                 u("С.БЕРЕЗОВКА, УЛ.ЦЕНТРАЛЬНАЯ, 4"), 4}});
    // Workplaces form a tree by PARENT. Top rows have -1; each group, class or shop names its
    // institution's SPRRAB_ID (1, 10 or 20) and carries that institution's ORGTYPE_ID.
    insertRows(db, QStringLiteral("SPRRAB"),
               {QStringLiteral("SPRRAB_ID"), QStringLiteral("SPRRAB_NAME"),
                QStringLiteral("PARENT"), QStringLiteral("ORGTYPE_ID")},
               {{1, u("ДЕТСКИЙ САД №5"), -1, books::OrgTypePreschool},
                {2, u("МЛАДШАЯ ГРУППА"), 1, books::OrgTypePreschool},
                {3, u("СТАРШАЯ ГРУППА"), 1, books::OrgTypePreschool},
                {10, u("СОШ №3"), -1, books::OrgTypeSchool},
                {11, u("1А КЛАСС"), 10, books::OrgTypeSchool},
                {12, u("5Б КЛАСС"), 10, books::OrgTypeSchool},
                {20, u("ЗАВОД «СВЕТЛОГОРСКМАШ»"), -1, 3},
                {21, u("ЦЕХ №1"), 20, 3}});
    insertRows(db, QStringLiteral("SMO"), {QStringLiteral("SMO_ID"), QStringLiteral("SMO_NAME")},
               {{1, u("СК «ЗДОРОВЬЕ-МЕД»")}, {2, u("СК «УРАЛМЕДСТРАХ»")}});
}

// Each drug's id is the key of its row in DRUGREM, GENTRADE, INTER, TRADE and DRUGS, and DRUGS
// points to the first four by that same id, so drug 6 has REM_ID, GENT_ID, INTER_ID and TRADE_ID
// 6. FIRM_ID and CNTRY_ID point to the FIRM and COUNTRY rows written first.
void insertMedications(QSqlDatabase& db)
{
    insertRows(
        db, QStringLiteral("COUNTRY"),
        {QStringLiteral("CNTRY_ID"), QStringLiteral("CNTRY_RFN"), QStringLiteral("CNTRY_RSN")},
        {{1, u("Россия"), u("RUS")},
         {2, u("Бельгия"), u("BEL")},
         {3, u("США"), u("USA")},
         {4, u("Франция"), u("FRA")}});
    insertRows(db, QStringLiteral("FIRM"), {QStringLiteral("FIRM_ID"), QStringLiteral("FIRM_RFN")},
               {{1, u("Микроген")},
                {2, u("ГлаксоСмитКляйн")},
                {3, u("Пфайзер")},
                {4, u("Санофи Пастер")},
                {5, u("Фармстандарт")}});
    // A drug with what its name tables and its DRUGS row are made of; invalid goes into
    // DRUGS.INVALID.
    struct Drug
    {
        int id;
        const char* name;
        const char* international;
        const char* internationalRu;
        int firm, country;
        const char* shortName;
        bool invalid;
    };
    // Only drug 10 is marked invalid, and it still gets rows in every table. These keys are also
    // the DRUG_ID of TVAC_MED below, which pairs vaccine type codes with them: type 14 Пентаксим
    // with drug 6, type 3 Энджерикс В with drug 2.
    const QList<Drug> drugs {
        {1, "БЦЖ вакцина туберкулезная", "Vaccinum tuberculosis BCG", "Вакцина БЦЖ", 1, 1, "БЦЖ",
         false},
        {2, "Энджерикс В", "Vaccinum hepatitidis B", "Вакцина против гепатита В", 2, 2, "ЭНДЖЕРИКС",
         false},
        {3, "АКДС-вакцина", "Vaccinum DTP", "Вакцина АКДС", 1, 1, "АКДС", false},
        {4, "Превенар 13", "Vaccinum pneumococcale", "Вакцина пневмококковая", 3, 3, "ПРЕВЕНАР",
         false},
        {5, "Совигрипп", "Vaccinum influenzae", "Вакцина гриппозная", 1, 1, "СОВИГРИПП", false},
        {6, "Пентаксим", "Vaccinum DTaP-IPV-Hib", "Вакцина комбинированная", 4, 4, "ПЕНТАКСИМ",
         false},
        {7, "Туберкулин ППД-Л", "Tuberculinum PPD-L", "Туберкулин", 1, 1, "ППД-Л", false},
        {8, "Диаскинтест", "Allergenum tuberculosis recombinans", "Аллерген туберкулезный", 1, 1,
         "ДСТ", false},
        {9, "Адреналин раствор 0,1%", "Epinephrinum", "Эпинефрин", 5, 1, "АДРЕНАЛИН", false},
        {10, "Вакцина АДС старого образца", "Vaccinum DT", "Вакцина АДС", 1, 1, "АДС", true},
    };
    QList<QVariantList> shortNames, gent, inter, trade, rows;
    for (const Drug& d : drugs) {
        shortNames << QVariantList {d.id, u(d.shortName)};
        // GENTRADE keeps the name in upper case, TRADE as written.
        gent << QVariantList {d.id, u(d.name).toUpper()};
        inter << QVariantList {d.id, u(d.international), u(d.internationalRu)};
        trade << QVariantList {d.id, u(d.name)};
        rows << QVariantList {d.id, u(d.name), d.invalid, d.id,     d.id,
                              d.id, d.id,      d.firm,    d.country};
    }
    insertRows(db, QStringLiteral("DRUGREM"), {QStringLiteral("REM_ID"), QStringLiteral("NAME")},
               shortNames);
    insertRows(db, QStringLiteral("GENTRADE"),
               {QStringLiteral("GENT_ID"), QStringLiteral("GENT_RFN")}, gent);
    insertRows(
        db, QStringLiteral("INTER"),
        {QStringLiteral("INTER_ID"), QStringLiteral("INTER_IFN"), QStringLiteral("INTER_RFN")},
        inter);
    insertRows(db, QStringLiteral("TRADE"),
               {QStringLiteral("TRADE_ID"), QStringLiteral("TRADE_RFN")}, trade);
    // DRUGS goes in after the five tables its keys refer to.
    insertRows(db, QStringLiteral("DRUGS"),
               {QStringLiteral("DRUG_ID"), QStringLiteral("DRUG_NAME"), QStringLiteral("INVALID"),
                QStringLiteral("REM_ID"), QStringLiteral("GENT_ID"), QStringLiteral("INTER_ID"),
                QStringLiteral("TRADE_ID"), QStringLiteral("FIRM_ID"), QStringLiteral("CNTRY_ID")},
               rows);
    // Vaccine types and their medications.
    insertRows(db, QStringLiteral("TVAC_MED"), {QStringLiteral("CODE"), QStringLiteral("DRUG_ID")},
               {{1, 1}, {3, 2}, {5, 3}, {16, 4}, {17, 5}, {14, 6}, {18, 7}, {19, 8}});
}

// COD_INF of each serology test is a nosology number of the vaccination book: 7 Корь, 3 Дифтерия,
// 5 Столбняк, 2 Гепатит В, 9 Краснуха, 8 Паротит, 6 Полиомиелит.
void insertOtherBooks(QSqlDatabase& db)
{
    // Serology tests: keys below 200 are the protected ones shipped here.
    insertRows(db, QStringLiteral("S_SER"),
               {QStringLiteral("SER_CODE"), QStringLiteral("SER_NAME"), QStringLiteral("COD_INF"),
                QStringLiteral("COD_ISS"), QStringLiteral("TITR")},
               {{1, u("АТ К КОРИ"), 7, 1, u("1:10")},
                {2, u("АТ К ДИФТЕРИИ"), 3, 1, u("1:20")},
                {3, u("АТ К СТОЛБНЯКУ"), 5, 1, u("1:20")},
                {4, u("HBSAG"), 2, 2, QVariant()},
                {5, u("АНТИ-HBS"), 2, 2, u("10 МЕ/Л")},
                {6, u("АТ К КРАСНУХЕ"), 9, 2, u("1:20")},
                {7, u("АТ К ПАРОТИТУ"), 8, 2, u("1:20")},
                {8, u("АТ К ПОЛИОВИРУСУ"), 6, 3, u("1:8")}});
    // Exemption reasons form a two-level tree. OTV_PARENT -1 marks a group and the rest name their
    // group's OTV_CODE; ИММУНОДЕФИЦИТ is a group with no children.
    insertRows(
        db, QStringLiteral("SPROTV"),
        {QStringLiteral("OTV_CODE"), QStringLiteral("OTV_NAME"), QStringLiteral("OTV_PARENT")},
        {{1, u("ОСТРЫЕ ЗАБОЛЕВАНИЯ"), -1},
         {2, u("ОРВИ"), 1},
         {3, u("ПНЕВМОНИЯ"), 1},
         {10, u("ХРОНИЧЕСКИЕ ЗАБОЛЕВАНИЯ"), -1},
         {11, u("БРОНХИАЛЬНАЯ АСТМА"), 10},
         {12, u("ЭПИЛЕПСИЯ"), 10},
         {20, u("АЛЛЕРГИЧЕСКИЕ РЕАКЦИИ"), -1},
         {21, u("РЕАКЦИЯ НА ПРЕДЫДУЩУЮ ПРИВИВКУ"), 20},
         {30, u("ИММУНОДЕФИЦИТ"), -1}});
    // Only the first age group, under one year, is bounded in months (0 to 11) with years at 0.
    // The rest give bounds in whole years, the last running up to 150.
    insertRows(db, QStringLiteral("S_VOZR"),
               {QStringLiteral("COD_COD"), QStringLiteral("NAME_COD"), QStringLiteral("M_MIN"),
                QStringLiteral("M_MAX"), QStringLiteral("Y_MIN"), QStringLiteral("Y_MAX")},
               {{1, u("ДО 1 ГОДА"), 0, 11, 0, 0},
                {2, u("1-2 ГОДА"), 0, 0, 1, 2},
                {3, u("3-6 ЛЕТ"), 0, 0, 3, 6},
                {4, u("7-14 ЛЕТ"), 0, 0, 7, 14},
                {5, u("15-17 ЛЕТ"), 0, 0, 15, 17},
                {6, u("18-59 ЛЕТ"), 0, 0, 18, 59},
                {7, u("60 И СТАР."), 0, 0, 60, 150}});
}

} // namespace tavun::db
