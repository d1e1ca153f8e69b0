/*
 * Writes the vaccination book from a literal national calendar. S_INF gets a row 0, one row per
 * nosology and one per vaccination under it; SPRGR gets the vaccine types, TVAC_PR one row for
 * each vaccination a type covers, and IN_SOV the pairs of nosologies whose vaccinations may share
 * a day. calendar() and vaccineTypes() hold the data and insertVaccinationBook turns them into
 * rows, so the vaccination keys a type covers must be keys the calendar makes.
 */
#include "db/ReferenceData.h"

#include "db/SqlExec.h"

namespace tavun::db {

namespace {

// One vaccination of the national calendar: its key, code within the nosology, names, the
// youngest age (years, months, days) and the next vaccination with the interval to it.
struct Vaccination
{
    // S_INF's INF_ID, nosology * 100 + n, e.g. 302 for diphtheria's second vaccination.
    int id;
    // COD: the n in the key, 1 for the nosology's first vaccination.
    int cod;
    const char* name;
    const char* shortName;
    // Y_1, M_1, D_1: the youngest age, counted from birth.
    int minYears, minMonths, minDays;
    // ID_NEXT: the key that follows, 0 at the chain's end, or the vaccination's own key for a
    // repeated one.
    int next;
    // YY, MM, DD: the interval from this vaccination to the next.
    int yy, mm, dd;
};

struct Nosology
{
    int id; // also its code (COD), below 99
    const char* name;
    const char* shortName;
    // In the chain's order; each entry's next names a later entry of the same list, itself, or 0.
    QList<Vaccination> vaccinations;
};

// The national immunization calendar. Keys: a nosology's own number; its vaccinations
// nosology * 100 + n. A vaccination given again and again (adult boosters, influenza, the
// yearly Mantoux test) names itself as the next one.
QList<Nosology> calendar()
{
    // Example: diphtheria's 301 is given from 3 months of age. 302 follows 45 days later and is
    // given from 4 months 15 days; 303 comes 45 days after that. 304 comes twelve months after
    // 303, and 307 repeats every ten years from age 18.
    return {
        {1,
         "Туберкулез",
         "ТУБ",
         {{101, 1, "Вакцинация БЦЖ", "V БЦЖ", 0, 0, 3, 102, 7, 0, 0},
          {102, 2, "Ревакцинация БЦЖ", "RV БЦЖ", 6, 0, 0, 0, 0, 0, 0}}},
        {2,
         "Гепатит В",
         "ГЕП.В",
         {{201, 1, "Вакцинация 1", "V1", 0, 0, 0, 202, 0, 1, 0},
          {202, 2, "Вакцинация 2", "V2", 0, 1, 0, 203, 0, 5, 0},
          {203, 3, "Вакцинация 3", "V3", 0, 6, 0, 0, 0, 0, 0}}},
        {3,
         "Дифтерия",
         "ДИФ",
         {{301, 1, "Вакцинация 1", "V1", 0, 3, 0, 302, 0, 0, 45},
          {302, 2, "Вакцинация 2", "V2", 0, 4, 15, 303, 0, 0, 45},
          {303, 3, "Вакцинация 3", "V3", 0, 6, 0, 304, 0, 12, 0},
          {304, 4, "Ревакцинация 1", "RV1", 0, 18, 0, 305, 5, 0, 0},
          {305, 5, "Ревакцинация 2", "RV2", 6, 0, 0, 306, 8, 0, 0},
          {306, 6, "Ревакцинация 3", "RV3", 14, 0, 0, 307, 4, 0, 0},
          {307, 7, "Ревакцинация взрослых", "RV взр.", 18, 0, 0, 307, 10, 0, 0}}},
        {4,
         "Коклюш",
         "КОК",
         {{401, 1, "Вакцинация 1", "V1", 0, 3, 0, 402, 0, 0, 45},
          {402, 2, "Вакцинация 2", "V2", 0, 4, 15, 403, 0, 0, 45},
          {403, 3, "Вакцинация 3", "V3", 0, 6, 0, 404, 0, 12, 0},
          {404, 4, "Ревакцинация", "RV", 0, 18, 0, 0, 0, 0, 0}}},
        {5,
         "Столбняк",
         "СТОЛБ",
         {{501, 1, "Вакцинация 1", "V1", 0, 3, 0, 502, 0, 0, 45},
          {502, 2, "Вакцинация 2", "V2", 0, 4, 15, 503, 0, 0, 45},
          {503, 3, "Вакцинация 3", "V3", 0, 6, 0, 504, 0, 12, 0},
          {504, 4, "Ревакцинация 1", "RV1", 0, 18, 0, 505, 5, 0, 0},
          {505, 5, "Ревакцинация 2", "RV2", 6, 0, 0, 506, 8, 0, 0},
          {506, 6, "Ревакцинация 3", "RV3", 14, 0, 0, 507, 4, 0, 0},
          {507, 7, "Ревакцинация взрослых", "RV взр.", 18, 0, 0, 507, 10, 0, 0}}},
        {6,
         "Полиомиелит",
         "ПОЛИО",
         {{601, 1, "Вакцинация 1", "V1", 0, 3, 0, 602, 0, 0, 45},
          {602, 2, "Вакцинация 2", "V2", 0, 4, 15, 603, 0, 0, 45},
          {603, 3, "Вакцинация 3", "V3", 0, 6, 0, 604, 0, 12, 0},
          {604, 4, "Ревакцинация 1", "RV1", 0, 18, 0, 605, 0, 2, 0},
          {605, 5, "Ревакцинация 2", "RV2", 0, 20, 0, 606, 4, 4, 0},
          {606, 6, "Ревакцинация 3", "RV3", 6, 0, 0, 0, 0, 0, 0}}},
        {7,
         "Корь",
         "КОРЬ",
         {{701, 1, "Вакцинация", "V", 1, 0, 0, 702, 5, 0, 0},
          {702, 2, "Ревакцинация", "RV", 6, 0, 0, 0, 0, 0, 0}}},
        {8,
         "Эпидемический паротит",
         "ПАРОТ",
         {{801, 1, "Вакцинация", "V", 1, 0, 0, 802, 5, 0, 0},
          {802, 2, "Ревакцинация", "RV", 6, 0, 0, 0, 0, 0, 0}}},
        {9,
         "Краснуха",
         "КРАСН",
         {{901, 1, "Вакцинация", "V", 1, 0, 0, 902, 5, 0, 0},
          {902, 2, "Ревакцинация", "RV", 6, 0, 0, 0, 0, 0, 0}}},
        {10,
         "Гемофильная инфекция",
         "ХИБ",
         {{1001, 1, "Вакцинация 1", "V1", 0, 3, 0, 1002, 0, 0, 45},
          {1002, 2, "Вакцинация 2", "V2", 0, 4, 15, 1003, 0, 0, 45},
          {1003, 3, "Вакцинация 3", "V3", 0, 6, 0, 1004, 0, 12, 0},
          {1004, 4, "Ревакцинация", "RV", 0, 18, 0, 0, 0, 0, 0}}},
        {11,
         "Пневмококковая инфекция",
         "ПНЕВМ",
         {{1101, 1, "Вакцинация 1", "V1", 0, 2, 0, 1102, 0, 2, 0},
          {1102, 2, "Вакцинация 2", "V2", 0, 4, 15, 1103, 0, 11, 0},
          {1103, 3, "Ревакцинация", "RV", 0, 15, 0, 0, 0, 0, 0}}},
        {12, "Грипп", "ГРИПП", {{1201, 1, "Вакцинация", "V", 0, 6, 0, 1201, 1, 0, 0}}},
        {20,
         "Туберкулинодиагностика (проба Манту)",
         "МАНТУ",
         {{2001, 1, "Проба Манту", "Манту", 1, 0, 0, 2001, 1, 0, 0}}},
        {21, "Диаскинтест", "ДСТ", {{2101, 1, "Диаскинтест", "ДСТ", 8, 0, 0, 2101, 1, 0, 0}}},
    };
}

// Vaccine types, with the vaccinations each covers.
struct VaccineType
{
    // SPRGR's CODE, also ID_VACCIN in TVAC_PR and CODE in TVAC_MED.
    int code;
    const char* name;
    const char* infection;
    // DOZA, in the unit ED.
    double dose;
    const char* unit;
    // Keys of calendar() vaccinations, one TVAC_PR row each.
    QList<int> covers;
};

// Keys from first to last, both included; empty when first exceeds last.
QList<int> range(int first, int last)
{
    QList<int> out;
    for (int i = first; i <= last; ++i)
        out << i;
    return out;
}

// Example: АКДС covers 301–304, 401–404 and 501–504, twelve vaccinations and so twelve TVAC_PR
// rows; АДС-М takes over the diphtheria and tetanus boosters from 305 and 505.
QList<VaccineType> vaccineTypes()
{
    return {
        {1, "БЦЖ", "Туберкулез", 0.05, "мг", {101, 102}},
        {2, "БЦЖ-М", "Туберкулез", 0.025, "мг", {101}},
        {3, "Энджерикс В", "Гепатит В", 0.5, "мл", range(201, 203)},
        {4, "Регевак В", "Гепатит В", 0.5, "мл", range(201, 203)},
        {5, "АКДС", "Дифтерия, коклюш, столбняк", 0.5, "мл",
         range(301, 304) + range(401, 404) + range(501, 504)},
        {6, "АДС", "Дифтерия, столбняк", 0.5, "мл", range(301, 304) + range(501, 504)},
        {7, "АДС-М", "Дифтерия, столбняк", 0.5, "мл", range(305, 307) + range(505, 507)},
        {8, "ОПВ", "Полиомиелит", 0.2, "мл", range(604, 606)},
        {9, "ИПВ", "Полиомиелит", 0.5, "мл", range(601, 603)},
        {10,
         "Вакцина корь-паротит-краснуха",
         "Корь, паротит, краснуха",
         0.5,
         "мл",
         {701, 702, 801, 802, 901, 902}},
        {11, "ЖКВ", "Корь", 0.5, "мл", {701, 702}},
        {12, "ЖПВ", "Эпидемический паротит", 0.5, "мл", {801, 802}},
        {13, "Вакцина краснушная", "Краснуха", 0.5, "мл", {901, 902}},
        {14, "Пентаксим", "Дифтерия, коклюш, столбняк, полиомиелит, ХИБ", 0.5, "мл",
         range(301, 304) + range(401, 404) + range(501, 504) + range(601, 603) + range(1001, 1004)},
        {15, "Акт-ХИБ", "Гемофильная инфекция", 0.5, "мл", range(1001, 1004)},
        {16, "Превенар 13", "Пневмококковая инфекция", 0.5, "мл", range(1101, 1103)},
        {17, "Совигрипп", "Грипп", 0.5, "мл", {1201}},
        {18, "Туберкулин ППД-Л", "Туберкулинодиагностика", 0.1, "мл", {2001}},
        {19, "Диаскинтест", "Диаскинтест", 0.1, "мл", {2101}},
    };
}

// Gives the int back as a QVariant; a zero stays the number 0 and does not become a null.
QVariant nz(int value)
{
    return value;
}

} // namespace

// S_INF's rows go in first, then the types with their links, then the compatible pairs; each table
// is written once with all its rows.
void insertVaccinationBook(QSqlDatabase& db)
{
    // The order of these names is the order of every row below. DD, MM, YY come last, so the
    // interval is written in the reverse order of Vaccination's yy, mm, dd.
    const QStringList columns {
        QStringLiteral("INF_ID"), QStringLiteral("COD"),     QStringLiteral("NAME"),
        QStringLiteral("PCOD"),   QStringLiteral("PARENT"),  QStringLiteral("N_SOCR"),
        QStringLiteral("H_1"),    QStringLiteral("Y_1"),     QStringLiteral("M_1"),
        QStringLiteral("D_1"),    QStringLiteral("L_PRIV"),  QStringLiteral("L_END"),
        QStringLiteral("POL"),    QStringLiteral("ID_NEXT"), QStringLiteral("DD"),
        QStringLiteral("MM"),     QStringLiteral("YY")};
    QList<QVariantList> rows;
    // The book's row 0: "no next vaccination", offered in the next-vaccination lists. It is
    // neither a nosology nor a vaccination, so its parent is -2.
    rows << QVariantList {0, 0,     QStringLiteral("НЕТ"),
                          0, -2,    QStringLiteral("НЕТ"),
                          0, 0,     0,
                          0, false, false,
                          2, 0,     0,
                          0, 0};
    // A nosology's row has INF_ID and COD equal to its number, PCOD 0 and PARENT -1, with the age,
    // interval and next columns at 0 and L_PRIV false.
    for (const Nosology& n : calendar()) {
        rows << QVariantList {n.id, n.id,  QString::fromUtf8(n.name),
                              0,    -1,    QString::fromUtf8(n.shortName),
                              0,    0,     0,
                              0,    false, false,
                              2,    0,     0,
                              0,    0};
        for (const Vaccination& v : n.vaccinations) {
            // L_END marks only the end of a chain: a repeated vaccination such as 307, whose next
            // is itself, keeps L_END false.
            const bool last = v.next == 0;
            // A vaccination row has PCOD and PARENT set to its nosology's number and L_PRIV true;
            // H_1 is 0 and POL 2 in every row written here.
            rows << QVariantList {v.id,
                                  v.cod,
                                  QString::fromUtf8(v.name),
                                  n.id,
                                  n.id,
                                  QString::fromUtf8(v.shortName),
                                  0,
                                  nz(v.minYears),
                                  nz(v.minMonths),
                                  nz(v.minDays),
                                  true,
                                  last,
                                  2,
                                  v.next,
                                  v.dd,
                                  v.mm,
                                  v.yy};
        }
    }
    insertRows(db, QStringLiteral("S_INF"), columns, rows);

    QList<QVariantList> types;
    QList<QVariantList> links;
    // One SPRGR row per type and one TVAC_PR row per covered key.
    for (const VaccineType& t : vaccineTypes()) {
        types << QVariantList {t.code, QString::fromUtf8(t.name), QString::fromUtf8(t.infection),
                               t.dose, QString::fromUtf8(t.unit)};
        for (int vaccination : t.covers)
            links << QVariantList {t.code, vaccination};
    }
    insertRows(db, QStringLiteral("SPRGR"),
               {QStringLiteral("CODE"), QStringLiteral("NAME"), QStringLiteral("NZNAME"),
                QStringLiteral("DOZA"), QStringLiteral("ED")},
               types);
    insertRows(db, QStringLiteral("TVAC_PR"),
               {QStringLiteral("ID_VACCIN"), QStringLiteral("PRIV_ID")}, links);

    // Infections whose vaccinations may be given on the same day.
    QList<QVariantList> pairs;
    // The pairs hold nosology numbers, each listed once in one direction, e.g. (3, 4) for Дифтерия
    // and Коклюш; no reverse pair such as (4, 3) is added.
    for (const auto& [a, b] : QList<std::pair<int, int>> {
             {3, 4}, {3, 5}, {4, 5}, {3, 6}, {5, 6}, {7, 8}, {7, 9}, {8, 9}, {2, 3}, {10, 3}})
        pairs << QVariantList {a, b};
    insertRows(db, QStringLiteral("IN_SOV"), {QStringLiteral("COD"), QStringLiteral("COD_SOV")},
               pairs);
}

} // namespace tavun::db
