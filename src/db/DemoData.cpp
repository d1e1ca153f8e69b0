/*
 * Fills an existing database with generated persons and their records that can be produced again
 * from the same seed. readBooks first reads the reference tables: streets with their cities,
 * districts, each nosology's chain of vaccination steps, exemption reasons, serology tests and
 * risk groups. generateDemoData then draws every value from those books and one seeded
 * std::mt19937. Persons go through BulkWriter with keys assigned here; their records are held per
 * batch until the persons are flushed, and register rows follow. Everything, including dropping
 * and rebuilding the name indexes and foreign keys, happens in one transaction.
 */
#include "db/DemoData.h"

#include "db/BulkWriter.h"
#include "db/DateText.h"
#include "db/IndexesAfterLoad.h"
#include "db/SqlExec.h"
#include "db/SqliteCacheSize.h"

#include "data/Errors.h"

#include <QHash>

#include <random>

namespace tavun::db {

namespace {

// Name parts are stored in one form only; personName builds the other sex's surname and patronymic
// endings from them.
const char* const maleSurnames[]
    = {"ИВАНОВ",   "ПЕТРОВ",      "СИДОРОВ",   "СМИРНОВ",    "КУЗНЕЦОВ", "ПОПОВ",    "ВАСИЛЬЕВ",
       "СОКОЛОВ",  "МИХАЙЛОВ",    "НОВИКОВ",   "ФЕДОРОВ",    "МОРОЗОВ",  "ВОЛКОВ",   "АЛЕКСЕЕВ",
       "ЛЕБЕДЕВ",  "СЕМЕНОВ",     "ЕГОРОВ",    "ПАВЛОВ",     "КОЗЛОВ",   "СТЕПАНОВ", "НИКОЛАЕВ",
       "ОРЛОВ",    "АНДРЕЕВ",     "МАКАРОВ",   "НИКИТИН",    "ЗАХАРОВ",  "ЗАЙЦЕВ",   "СОЛОВЬЕВ",
       "БОРИСОВ",  "ЯКОВЛЕВ",     "ГРИГОРЬЕВ", "РОМАНОВ",    "ВОРОБЬЕВ", "СЕРГЕЕВ",  "КУЗЬМИН",
       "ФРОЛОВ",   "АЛЕКСАНДРОВ", "ДМИТРИЕВ",  "КОРОЛЕВ",    "ГУСЕВ",    "КИСЕЛЕВ",  "ИЛЬИН",
       "МАКСИМОВ", "ПОЛЯКОВ",     "СОРОКИН",   "ВИНОГРАДОВ", "КОВАЛЕВ",  "БЕЛОВ",    "МЕДВЕДЕВ",
       "АНТОНОВ"};
const char* const maleNames[]
    = {"АЛЕКСАНДР", "АЛЕКСЕЙ", "АНДРЕЙ", "АНТОН", "ВИКТОР", "ВЛАДИМИР", "ДМИТРИЙ",
       "ЕВГЕНИЙ",   "ИВАН",    "ИГОРЬ",  "ИЛЬЯ",  "КИРИЛЛ", "МАКСИМ",   "МИХАИЛ",
       "НИКОЛАЙ",   "ОЛЕГ",    "ПАВЕЛ",  "ПЕТР",  "РОМАН",  "СЕРГЕЙ",   "ЮРИЙ"};
const char* const femaleNames[]
    = {"АННА",  "ВАЛЕНТИНА", "ВЕРА",     "ГАЛИНА",  "ДАРЬЯ", "ЕКАТЕРИНА", "ЕЛЕНА",
       "ИННА",  "ИРИНА",     "КСЕНИЯ",   "ЛЮДМИЛА", "МАРИЯ", "НАТАЛЬЯ",   "НИНА",
       "ОЛЬГА", "ПОЛИНА",    "СВЕТЛАНА", "ТАТЬЯНА", "ЮЛИЯ"};
const char* const fatherNames[]
    = {"АЛЕКСАНДРОВ", "АЛЕКСЕЕВ", "АНДРЕЕВ",  "ВИКТОРОВ", "ВЛАДИМИРОВ", "ДМИТРИЕВ", "ИВАНОВ",
       "ИГОРЕВ",      "МИХАЙЛОВ", "НИКОЛАЕВ", "ПАВЛОВ",   "ПЕТРОВ",     "СЕРГЕЕВ",  "ЮРЬЕВ"};

// Returns one entry of a fixed array, chosen uniformly over indexes 0 to N-1 and decoded from
// UTF-8; each call advances the generator once.
template<std::size_t N> QString pick(std::mt19937& random, const char* const (&list)[N])
{
    return QString::fromUtf8(list[std::uniform_int_distribution<std::size_t>(0, N - 1)(random)]);
}

// Draws the surname, then the patronymic stem, then the first name, so the number and order of
// draws are the same for either sex. The female form adds a letter to the surname and a different
// ending to the patronymic.
QString personName(std::mt19937& random, bool male)
{
    QString surname = pick(random, maleSurnames);
    const QString father = pick(random, fatherNames);
    if (male)
        return surname + u' ' + pick(random, maleNames) + u' ' + father + QStringLiteral("ИЧ");
    return surname + u'А' + u' ' + pick(random, femaleNames) + u' ' + father + QStringLiteral("НА");
}

// A street usable in an address. id is STREET_ID, and city is the first 11 characters of
// STREET_CODE, which is also the CITY_CODE it was joined on. name and place each join an
// abbreviation to a name with one space.
struct Street
{
    int id;
    QString city;
    QString name; // "ул ЛЕНИНА"
    QString place; // "г СВЕТЛОГОРСК"
};

// One step of a nosology's series from S_INF, with NULLs read as 0. next is the following step's
// INF_ID, and 0 ends the series. yy/mm/dd is the interval to that next step, and
// minYears/minMonths/minDays is the offset from birth used when this step starts a series.
struct Step
{
    int id;
    int next;
    int yy, mm, dd;
    int minYears, minMonths, minDays;
};

// The facts the generator draws from: the database's own books.
struct Books
{
    QList<Street> streets;
    QList<int> districts;
    QList<QList<int>> chains; // each nosology's vaccinations from the first, following ID_NEXT
    QHash<int, Step> steps;
    QList<int> nosologies; // a chain's nosology, by chain index
    QList<int> exemptionReasons;
    QList<int> serologyTests;
    QList<int> riskGroups;
};

// Reads the first column of every row as an int; an empty result gives an empty list.
QList<int> intColumn(QSqlDatabase& db, const QString& sql)
{
    QList<int> out;
    QSqlQuery q = execBound(db, sql);
    while (q.next())
        out << q.value(0).toInt();
    return out;
}

// Every query has an ORDER BY, so the lists always come in the same order and the same seed picks
// the same values.
Books readBooks(QSqlDatabase& db)
{
    Books b;
    QSqlQuery streets = execBound(
        db,
        QStringLiteral("SELECT S.STREET_ID, substr(S.STREET_CODE, 1, 11), S.STREET_SOCR, "
                       "S.STREET_NAME, C.CITY_SOCR, C.CITY_NAME FROM STREET S JOIN CITY C ON "
                       "C.CITY_CODE = substr(S.STREET_CODE, 1, 11) WHERE S.STREET_SOCR <> "
                       "'ДОМ' ORDER BY S.STREET_ID"));
    while (streets.next())
        b.streets << Street {streets.value(0).toInt(), streets.value(1).toString(),
                             streets.value(2).toString() + u' ' + streets.value(3).toString(),
                             streets.value(4).toString() + u' ' + streets.value(5).toString()};
    // Every person needs a street and pickFrom needs a non-empty list, so an empty address book
    // stops generation here.
    if (b.streets.isEmpty())
        throw data::DataError(QStringLiteral("В адресном справочнике нет улиц"));
    // The district list may be empty; persons then get a NULL UCH_ID.
    b.districts = intColumn(db,
                            QStringLiteral("SELECT UCH_ID FROM UCH WHERE UCH_PRZ = 1 AND "
                                           "UCH_ID > 0 ORDER BY UCH_ID"));

    QSqlQuery steps = execBound(
        db,
        QStringLiteral("SELECT INF_ID, COALESCE(ID_NEXT, 0), COALESCE(YY, 0), "
                       "COALESCE(MM, 0), COALESCE(DD, 0), COALESCE(Y_1, 0), COALESCE(M_1, 0), "
                       "COALESCE(D_1, 0), PARENT, COD FROM S_INF WHERE PARENT > 0 "
                       "ORDER BY PARENT, COD"));
    // Rows come ordered by PARENT, then COD. The first INF_ID seen for a PARENT is therefore its
    // lowest-COD step, and it becomes the head of that nosology's chain.
    QHash<int, int> firstOfNosology;
    while (steps.next()) {
        const Step s {steps.value(0).toInt(), steps.value(1).toInt(), steps.value(2).toInt(),
                      steps.value(3).toInt(), steps.value(4).toInt(), steps.value(5).toInt(),
                      steps.value(6).toInt(), steps.value(7).toInt()};
        b.steps.insert(s.id, s);
        const int nosology = steps.value(8).toInt();
        if (!firstOfNosology.contains(nosology))
            firstOfNosology.insert(nosology, s.id);
    }
    // QHash keys come in no fixed order, so they are sorted to keep chain indexes the same for a
    // given seed.
    QList<int> nosologies = firstOfNosology.keys();
    std::sort(nosologies.begin(), nosologies.end());
    for (int nosology : nosologies) {
        QList<int> chain;
        int id = firstOfNosology.value(nosology);
        // Follows the next links from the head. It stops at 0, at an id not in S_INF, at an id
        // already in the chain, or after 12 steps. Example: 10 → 11 → 12 → 0 gives the chain [10,
        // 11, 12].
        while (id != 0 && b.steps.contains(id) && !chain.contains(id) && chain.size() < 12) {
            chain << id;
            id = b.steps.value(id).next;
        }
        b.chains << chain;
        b.nosologies << nosology;
    }
    b.exemptionReasons = intColumn(db,
                                   QStringLiteral("SELECT OTV_CODE FROM SPROTV WHERE "
                                                  "OTV_PARENT <> -1 ORDER BY OTV_CODE"));
    b.serologyTests = intColumn(db, QStringLiteral("SELECT SER_CODE FROM S_SER ORDER BY SER_CODE"));
    b.riskGroups = intColumn(db,
                             QStringLiteral("SELECT GRR_CODE FROM SPRGRR WHERE GRR_CODE > 0 "
                                            "ORDER BY GRR_CODE"));
    return b;
}

// Picks a uniform element of a QList. The list must not be empty, since the distribution's upper
// bound would then be -1.
template<typename T> const T& pickFrom(std::mt19937& random, const QList<T>& list)
{
    return list.at(std::uniform_int_distribution<qsizetype>(0, list.size() - 1)(random));
}

// A null QVariant that still carries the Int type, so the bound parameter is a typed NULL.
QVariant nullInt()
{
    return QVariant(QMetaType(QMetaType::Int));
}

} // namespace

void generateDemoData(QSqlDatabase& db, data::Engine engine, const DemoOptions& options)
{
    // Negative counts are refused before the cache size, the transaction or any index is touched.
    if (options.persons < 0 || options.registerRows < 0)
        throw data::DataError(QStringLiteral("Число людей и строк регистра не может быть "
                                             "отрицательным"));
    std::mt19937 random(options.seed);
    // A large page cache keeps the indexes in memory while millions of rows go in; the
    // connection gets its own size back afterwards.
    SqliteCacheSize cache(db, engine, 524288);
    Transaction transaction(db);
    const Books books = readBooks(db);
    // The name indexes are made again and the foreign keys checked once the rows are in (the
    // other indexes get their keys in order).
    IndexesAfterLoad indexes(
        db, engine, {QStringLiteral("PEOPLE_BY_NAME"), QStringLiteral("REESTR_BY_NAME")},
        {QStringLiteral("PEOPLE"), QStringLiteral("PRI"), QStringLiteral("NEPRIV"),
         QStringLiteral("SEROL"), QStringLiteral("GRISK")});
    // New IDs and card numbers continue after the largest existing ones, so another run appends
    // persons. On an empty table both start from 0, and the first person gets ID 1 and NKART 1.
    QSqlQuery maxKey = execBound(db,
                                 QStringLiteral("SELECT COALESCE(MAX(ID), 0), "
                                                "COALESCE(MAX(NKART), 0) FROM PEOPLE"));
    maxKey.next();
    int key = maxKey.value(0).toInt();
    int card = maxKey.value(1).toInt();

    // Keys are given here so that a person's records can refer to the person at once; the
    // identity counters are moved past them at the end.
    auto people = BulkWriter::create(
        db, engine, QStringLiteral("PEOPLE"),
        {QStringLiteral("ID"), QStringLiteral("FIO"), QStringLiteral("SEX"), QStringLiteral("SER"),
         QStringLiteral("NUMBER"), QStringLiteral("COD_SMO"), QStringLiteral("DATAR"),
         QStringLiteral("CITY_CODE"), QStringLiteral("STREET_ID"), QStringLiteral("HOUSE"),
         QStringLiteral("ROOM"), QStringLiteral("ORG_ID"), QStringLiteral("STATUS"),
         QStringLiteral("NKART"), QStringLiteral("DPU"), QStringLiteral("GRZ"),
         QStringLiteral("UCH_ID"), QStringLiteral("PEREP")});
    auto vaccinations = BulkWriter::create(
        db, engine, QStringLiteral("PRI"),
        {QStringLiteral("INF_ID"), QStringLiteral("ID"), QStringLiteral("PRI_DATE"),
         QStringLiteral("DOZA"), QStringLiteral("EPID"), QStringLiteral("EKSTR"),
         QStringLiteral("RO"), QStringLiteral("RM"), QStringLiteral("INF_IDNEXT"),
         QStringLiteral("DATENEXT"), QStringLiteral("NP")});
    auto exemptions = BulkWriter::create(db, engine, QStringLiteral("NEPRIV"),
                                         {QStringLiteral("ID"), QStringLiteral("INF_ID"),
                                          QStringLiteral("TOTV_CODE"), QStringLiteral("OTV_CODE"),
                                          QStringLiteral("OTVD1"), QStringLiteral("OTVD2")});
    auto serology = BulkWriter::create(db, engine, QStringLiteral("SEROL"),
                                       {QStringLiteral("ID"), QStringLiteral("SER_CODE"),
                                        QStringLiteral("SEROL_DATE"), QStringLiteral("VT_CODE")});
    auto risks = BulkWriter::create(db, engine, QStringLiteral("GRISK"),
                                    {QStringLiteral("ID"), QStringLiteral("GRR_CODE")});

    const QDate today(2026, 1, 1); // fixed, so that a seed always gives the same data
    const qint64 oldest = QDate(1930, 1, 1).toJulianDay();
    const qint64 youngest = QDate(2025, 12, 1).toJulianDay();
    std::uniform_int_distribution<qint64> birthDay(oldest, youngest);
    std::uniform_int_distribution<int> percent(0, 99);

    // records[w] and pending[w] are paired by index: 0 is vaccinations, 1 exemptions, 2 serology
    // and 3 risk groups.
    BulkWriter* records[] = {vaccinations.get(), exemptions.get(), serology.get(), risks.get()};
    QList<QVariantList> pending[4];
    // Batch size in persons. At the end of each batch the person writer is flushed, and only then
    // are the held records handed to their writers.
    constexpr int chunk = 1000;
    for (int i = 0; i < options.persons; ++i) {
        const int id = ++key;
        // percent yields 0 to 99, so "percent(random) < 48" holds for 48 of the 100 values, making
        // about 48% of persons male.
        const bool male = percent(random) < 48;
        const QDate birth = QDate::fromJulianDay(birthDay(random));
        const Street& street = pickFrom(random, books.streets);
        const int district = books.districts.isEmpty() ? 0 : pickFrom(random, books.districts);
        // About 60% of persons get a room, which is an odd number from 1 to 199 (1 + 2 × 0..99).
        // The others get a NULL ROOM.
        const int room = percent(random) < 60 ? 1 + percent(random) * 2 : 0;
        // Values must follow the PEOPLE column list above, in order. NUMBER is 10000000 + ID, and
        // DPU falls 0 to 99 days after birth.
        people->add({id, personName(random, male), male ? 1 : 0, QStringLiteral("ЗЛ"),
                     10000000 + id, 1 + percent(random) % 2, birth, street.city, street.id,
                     1 + percent(random), room > 0 ? QVariant(room) : nullInt(), 1,
                     1 + percent(random) % 7, ++card, birth.addDays(percent(random)),
                     1 + percent(random) % 5, district > 0 ? QVariant(district) : nullInt(),
                     false});

        // One or two nosologies, each followed along the calendar from its first vaccination
        // for as long as the dates lie in the past.
        const int count = 1 + percent(random) % 2;
        // Remembers the chain drawn last. If the second draw repeats it, that draw is skipped, and
        // a person meant to get two nosologies gets one.
        int previousChain = -1;
        for (int n = 0; n < count && !books.chains.isEmpty(); ++n) {
            const int chainIndex
                = std::uniform_int_distribution<int>(0, int(books.chains.size()) - 1)(random);
            if (chainIndex == previousChain)
                continue; // one series per infection
            previousChain = chainIndex;
            const QList<int>& chain = books.chains.at(chainIndex);
            const Step& first = books.steps.value(chain.first());
            // The first dose falls at the head step's offset from birth plus 0 to 9 days. For
            // example, 0 years, 3 months and 0 days puts it 3 months plus up to 9 days after
            // birth.
            QDate date = birth.addMonths(first.minYears * 12 + first.minMonths)
                             .addDays(first.minDays + percent(random) % 10);
            // Ends the series after 1 to chain-length steps. For a chain of 3 and a draw of 7,
            // stopAfter = 1 + 7 % 3 = 2.
            const int stopAfter = 1 + percent(random) % chain.size();
            // Also stops once a dose date reaches the fixed today, so no vaccination is dated on
            // or after it.
            for (int k = 0; k < chain.size() && k < stopAfter && date < today; ++k) {
                const Step& step = books.steps.value(chain.at(k));
                // The planned next date adds yy years and mm months, then dd days. A step with
                // next 0 gets a NULL DATENEXT and ends the loop after its row.
                const QDate next = step.next == 0
                    ? QDate()
                    : date.addMonths(step.yy * 12 + step.mm).addDays(step.dd);
                pending[0] << QVariantList(
                    {step.id, id, date, 0.5, false, false, 1, 1, step.next,
                     next.isValid() ? QVariant(next) : QVariant(QMetaType(QMetaType::QDate)),
                     false});
                if (!next.isValid())
                    break;
                // The next dose is given 0 to 19 days after its planned date.
                date = next.addDays(percent(random) % 20);
            }
        }
        if (percent(random) < 5 && !books.exemptionReasons.isEmpty()) {
            // Exemptions start up to 693 days (7 × 99) before today and last 1 to 12 months. Their
            // INF_ID is the head step of a randomly chosen chain.
            const QDate start = today.addDays(-percent(random) * 7);
            pending[1] << QVariantList({id, pickFrom(random, books.chains).first(),
                                        1 + percent(random) % 4,
                                        pickFrom(random, books.exemptionReasons), start,
                                        start.addMonths(1 + percent(random) % 12)});
        }
        // Serology dates lie up to 1089 days (11 × 99) before today.
        if (percent(random) < 3 && !books.serologyTests.isEmpty())
            pending[2] << QVariantList({id, pickFrom(random, books.serologyTests),
                                        today.addDays(-percent(random) * 11),
                                        1 + percent(random) % 3});
        if (percent(random) < 5 && !books.riskGroups.isEmpty())
            pending[3] << QVariantList({id, pickFrom(random, books.riskGroups)});
        // The last person also closes a batch, so no held records remain once the loop ends.
        if ((i + 1) % chunk == 0 || i + 1 == options.persons) {
            // A person's records follow the person: the persons go in first.
            people->flush();
            for (int w = 0; w < 4; ++w) {
                for (const QVariantList& row : std::as_const(pending[w]))
                    records[w]->add(row);
                pending[w].clear();
            }
        }
        // progress, when set, is called every 100000 persons; a run with fewer persons never calls
        // it.
        if (options.progress && (i + 1) % 100000 == 0)
            options.progress(i + 1);
    }
    // Writes whatever each writer still buffers, with persons first.
    people->flush();
    vaccinations->flush();
    exemptions->flush();
    serology->flush();
    risks->flush();

    auto fund = BulkWriter::create(
        db, engine, QStringLiteral("REESTR"),
        {QStringLiteral("SERIES"), QStringLiteral("NUMBER"), QStringLiteral("FAMILY"),
         QStringLiteral("NAME"), QStringLiteral("FATHER"), QStringLiteral("DATE"),
         QStringLiteral("SEX"), QStringLiteral("ADDRESS"), QStringLiteral("CITYSTREET"),
         QStringLiteral("HOUSE"), QStringLiteral("COD_SMO"), QStringLiteral("FOMS_ID"),
         QStringLiteral("FIO"), QStringLiteral("ID_STREET")});
    // Register rows are not tied to PEOPLE. They use the same name, street and birth-date draws;
    // NUMBER is 50000000 + i and FOMS_ID counts from 1.
    for (int i = 0; i < options.registerRows; ++i) {
        const bool male = percent(random) < 48;
        const QString fio = personName(random, male);
        // personName always gives three words with no spaces inside them, so parts holds FAMILY,
        // NAME and FATHER at indexes 0 to 2.
        const QStringList parts = fio.split(u' ');
        const Street& street = pickFrom(random, books.streets);
        const int house = 1 + percent(random);
        // CITYSTREET is the 11-character city code followed by four zeros, and ADDRESS joins the
        // place, the street and the house number.
        fund->add({QStringLiteral("ЗЛ"), 50000000 + i, parts.at(0), parts.at(1), parts.at(2),
                   QDate::fromJulianDay(birthDay(random)), male ? 1 : 0,
                   QStringLiteral("%1, %2, д.%3").arg(street.place, street.name).arg(house),
                   QString(street.city + QStringLiteral("0000")), house, 1 + percent(random) % 2,
                   i + 1, fio, street.id});
    }
    fund->flush();
    // Runs only after every writer is flushed, so each dropped index is built once over all the
    // new rows.
    indexes.rebuild();

    // The keys were given explicitly, so the people ID sequence is set to the largest ID. GREATEST
    // skips a NULL MAX and keeps the value at least 1.
    if (engine == data::Engine::Postgres)
        execSql(db,
                QStringLiteral("SELECT setval(pg_get_serial_sequence('people', 'id'), "
                               "GREATEST((SELECT MAX(id) FROM people), 1))"));
    // When ownsTransaction() is false, the VACUUM after commit is not run, so statistics come from
    // a plain ANALYZE inside the transaction. SQLite always gets ANALYZE here.
    const bool own = transaction.ownsTransaction();
    if (!own || engine == data::Engine::Sqlite)
        execSql(db, QStringLiteral("ANALYZE"));
    transaction.commit();
    // On PostgreSQL a vacuum (outside any transaction) also lets the searches read the name
    // indexes alone.
    if (own && engine == data::Engine::Postgres)
        execSql(db, QStringLiteral("VACUUM ANALYZE"));
}

} // namespace tavun::db
