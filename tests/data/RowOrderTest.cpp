// The system's one row order: Russian alphabetical order of texts, and empty values first, as
// the comparison gives it, as the ordering of a statement is rewritten for each engine, and as
// a dataset reads rows back.
#include "data/RowOrder.h"
#include "PeopleTable.h"
#include "data/RussianOrder.h"
#include "support/RussianNames.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <algorithm>

using namespace tavun;
using namespace tavun::data;
using namespace tavun::test;

// Checks the one order in four places: compareRussian on QString, compareRussianUtf8 on bytes, the
// rewriting of ORDER BY by withRowOrder, and rows as a dataset reads them.
class RowOrderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void namesSortInRussianOrder()
    {
        QStringList names = namesMixed();
        std::sort(names.begin(), names.end(),
                  [](const QString& a, const QString& b) { return compareRussian(a, b) < 0; });
        QCOMPARE(names, namesInRussianOrder());

        QList<QByteArray> utf8;
        // namesMixed() is called again for an unsorted copy, since names has been sorted in place.
        for (const QString& name : namesMixed())
            utf8 << name.toUtf8();
        std::sort(utf8.begin(), utf8.end(), [](const QByteArray& a, const QByteArray& b) {
            return compareRussianUtf8(a.constData(), int(a.size()), b.constData(), int(b.size()))
                < 0;
        });
        QStringList fromUtf8;
        for (const QByteArray& name : utf8)
            fromUtf8 << QString::fromUtf8(name);
        // Both comparisons must give exactly the same sequence, so the UTF-8 comparison must agree
        // with the text comparison on every pair the sort compares.
        QCOMPARE(fromUtf8, namesInRussianOrder());
    }

    // Texts ICU takes for equal (a letter and the same letter with a combining mark it ignores)
    // still differ, so that a sort gives them one order on every run.
    void onlyIdenticalTextsAreEqual()
    {
        const QString plain = QStringLiteral("ИВАНОВ");
        // The zero width space is ignorable, so the comparison must still separate the two texts
        // and give opposite signs when they are swapped.
        const QString marked = plain + QChar(0x200B); // zero width space, ignorable
        QCOMPARE(compareRussian(plain, plain), 0);
        QCOMPARE_NE(compareRussian(plain, marked), 0);
        QCOMPARE(compareRussian(plain, marked), -compareRussian(marked, plain));
        const QByteArray a = plain.toUtf8();
        const QByteArray b = marked.toUtf8();
        // The UTF-8 result must equal the text result as a value, not just in sign.
        QCOMPARE(compareRussianUtf8(a.constData(), int(a.size()), b.constData(), int(b.size())),
                 compareRussian(plain, marked));
        // Above U+FFFF the order is that of code points on both comparisons.
        const QString high = QString::fromUcs4(U"\U0001F600", 1);
        const QString private_ = QString(QChar(0xE000));
        QVERIFY(compareRussian(private_, high) != 0);
        const QByteArray h = high.toUtf8();
        const QByteArray p = private_.toUtf8();
        QCOMPARE(compareRussian(private_, high),
                 compareRussianUtf8(p.constData(), int(p.size()), h.constData(), int(h.size())));
    }

    // The comparison of UTF-8 texts (the one SQLite sorts with) gives the order of the text
    // comparison, whether the texts are the capitals, spaces and hyphens most names are made of
    // or hold other letters, case, Ё, digits, punctuation and combining marks, before or after
    // a beginning they share.
    void utf8ComparisonAgreesWithTextComparison()
    {
        // plain holds capitals, a space and a hyphen. other adds Ё, lower case, a Latin A, a
        // digit, a dot and a combining breve. The fixed pairs cover a prefix, a hyphen against a
        // letter, a combining sequence against its precomposed letter, and a trailing mark, each
        // compared in both directions.
        const QString plain = QStringLiteral("АБВЕЖИЙКОПРЯ -");
        const QString other = QStringLiteral("ЁёеаяA1.\u0306");
        const QList<std::pair<QString, QString>> pairs {
            {QStringLiteral("ИВАНОВ"), QStringLiteral("ИВАНОВ ИВАН")},
            {QStringLiteral("ПЕТРОВ-ВОДКИН"), QStringLiteral("ПЕТРОВА")},
            {QStringLiteral("И\u0306Б"), QStringLiteral("ЙА")}, // И with a breve is Й
            {QStringLiteral("ЕЖ"), QStringLiteral("Е\u0308А")}, // Е with a diaeresis is Ё
            {QStringLiteral("АБ"), QStringLiteral("АБ\u0306")},
        };
        for (const auto& [a, b] : pairs) {
            const QByteArray a8 = a.toUtf8();
            const QByteArray b8 = b.toUtf8();
            QCOMPARE(
                compareRussianUtf8(a8.constData(), int(a8.size()), b8.constData(), int(b8.size())),
                compareRussian(a, b));
            QCOMPARE(
                compareRussianUtf8(b8.constData(), int(b8.size()), a8.constData(), int(a8.size())),
                compareRussian(b, a));
        }
        // The fixed seed gives the same texts on every run, so a failure repeats.
        std::mt19937 random(16);
        const auto makeText = [&](bool plainOnly) {
            QString text;
            // The length is 0 to 6, so empty texts occur.
            const int length = int(random() % 7);
            for (int i = 0; i < length; ++i) {
                // About one letter in four comes from other, unless only plain letters are asked
                // for.
                const bool fromOther = !plainOnly && random() % 4 == 0;
                const QString& alphabet = fromOther ? other : plain;
                text += alphabet.at(qsizetype(random() % quint32(alphabet.size())));
            }
            return text;
        };
        for (int i = 0; i < 30000; ++i) {
            // i % 3 picks the case: 0 builds plain-only texts, 1 builds mixed texts with nothing
            // shared, and 2 starts b with up to 6 leading letters of a, as left() stops at a's
            // length.
            const QString a = makeText(i % 3 == 0);
            const QString shared = i % 3 == 2 ? a.left(qsizetype(random() % 7)) : QString();
            const QString b = shared + makeText(i % 3 == 0);
            const QByteArray a8 = a.toUtf8();
            const QByteArray b8 = b.toUtf8();
            const int expected = compareRussian(a, b);
            const int got = compareRussianUtf8(a8.constData(), int(a8.size()), b8.constData(),
                                               int(b8.size()));
            // Only the signs must agree here, unlike the exact values required for the fixed
            // pairs.
            if ((got > 0) != (expected > 0) || (got < 0) != (expected < 0))
                QFAIL(qPrintable(QStringLiteral("«%1» and «%2»: %3, expected %4")
                                     .arg(a, b)
                                     .arg(got)
                                     .arg(expected)));
        }
    }

    void orderingIsRewrittenForEachEngine_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("sqlite");
        QTest::addColumn<QString>("postgres");
        // On SQLite each term gets COLLATE TAVUN_RU, since SQLite already puts NULL lowest. On
        // PostgreSQL an ascending term gets NULLS FIRST and a DESC term NULLS LAST, so empty
        // values count as lowest in both directions.
        QTest::newRow("one column") << "select * from T order by FIO"
                                    << "select * from T order by FIO COLLATE TAVUN_RU"
                                    << "select * from T order by FIO NULLS FIRST";
        QTest::newRow("two columns")
            << "SELECT * FROM M ORDER BY PARENT_NAME,PARENT"
            << "SELECT * FROM M ORDER BY PARENT_NAME COLLATE TAVUN_RU, PARENT COLLATE TAVUN_RU"
            << "SELECT * FROM M ORDER BY PARENT_NAME NULLS FIRST, PARENT NULLS FIRST";
        QTest::newRow("descending, limit")
            << "SELECT D FROM P WHERE X = ? ORDER BY P.PRI_DATE DESC LIMIT 1"
            << "SELECT D FROM P WHERE X = ? ORDER BY P.PRI_DATE COLLATE TAVUN_RU DESC LIMIT 1"
            << "SELECT D FROM P WHERE X = ? ORDER BY P.PRI_DATE DESC NULLS LAST LIMIT 1";
        // ORDER and BY may be split over lines. The collation goes before asc, whereas NULLS FIRST
        // goes after it.
        QTest::newRow("column numbers, line breaks")
            << "SELECT A, B FROM T\nORDER\nBY 2,\n 1 asc"
            << "SELECT A, B FROM T\nORDER\nBY 2 COLLATE TAVUN_RU, 1 COLLATE TAVUN_RU asc"
            << "SELECT A, B FROM T\nORDER\nBY 2 NULLS FIRST, 1 asc NULLS FIRST";
        // SQLite's COLLATE binds tighter than || and other operators, so an expression is wrapped
        // in parentheses before it.
        QTest::newRow("expression")
            << "select * from T order by coalesce(A, B) desc, A || ', ' || B"
            << "select * from T order by (coalesce(A, B)) COLLATE TAVUN_RU desc, (A || ', ' || B) "
               "COLLATE TAVUN_RU"
            << "select * from T order by coalesce(A, B) desc NULLS LAST, A || ', ' || B NULLS "
               "FIRST";
        // A term that already names its collation and where its empty values go is left as
        // written.
        QTest::newRow("own collation and place of empty values")
            << "select * from T order by upper(A) collate \"C\" nulls last"
            << "select * from T order by upper(A) collate \"C\" nulls last"
            << "select * from T order by upper(A) collate \"C\" nulls last";
        // Orderings inside subqueries and inside an aggregate's arguments stay untouched; only the
        // outer statement's ordering changes.
        QTest::newRow("outermost statement only")
            << "select (select max(x) from u order by x) from (select x from t order by x) s, "
               "string_agg(a, ',' order by a) order by 1"
            << "select (select max(x) from u order by x) from (select x from t order by x) s, "
               "string_agg(a, ',' order by a) order by 1 COLLATE TAVUN_RU"
            << "select (select max(x) from u order by x) from (select x from t order by x) s, "
               "string_agg(a, ',' order by a) order by 1 NULLS FIRST";
        QTest::newRow("union") << "select a from t union all select b from u order by 1"
                               << "select a from t union all select b from u order by 1 "
                                  "COLLATE TAVUN_RU"
                               << "select a from t union all select b from u order by 1 NULLS "
                                  "FIRST";
        // The addition goes before the comment, and the commas inside the comment do not count as
        // term separators.
        QTest::newRow("comment after the ordering")
            << "select * from T order by FIO -- by name, then, ID\n"
            << "select * from T order by FIO COLLATE TAVUN_RU -- by name, then, ID\n"
            << "select * from T order by FIO NULLS FIRST -- by name, then, ID\n";
        // ORDER BY inside a string literal or a quoted name is not an ordering, and the text stays
        // as it was.
        QTest::newRow("no ordering") << "select 'order by x', \"order\" from T where A = ','"
                                     << "select 'order by x', \"order\" from T where A = ','"
                                     << "select 'order by x', \"order\" from T where A = ','";
        // The addition goes before FOR UPDATE, which ends the ordering.
        QTest::newRow("row lock") << "select * from T order by ID for update"
                                  << "select * from T order by ID COLLATE TAVUN_RU for update"
                                  << "select * from T order by ID NULLS FIRST for update";
    }
    void orderingIsRewrittenForEachEngine()
    {
        QFETCH(QString, sql);
        QFETCH(QString, sqlite);
        QFETCH(QString, postgres);
        QCOMPARE(withRowOrder(sql, Engine::Sqlite), sqlite);
        QCOMPARE(withRowOrder(sql, Engine::Postgres), postgres);
    }

    // A dataset reads empty values first, ascending and descending, on both engines; texts,
    // numbers and dates each in their own order.
    void datasetPutsEmptyValuesFirst_data() { addEngineRows(); }
    void datasetPutsEmptyValuesFirst()
    {
        QFETCH(Engine, engine);
        PeopleTable people(engine);
        // This row has an empty NAME and BORN, SCORE 3 and CODE 4. The lambda writes "-" for an
        // empty value.
        people.scratch.exec(QStringLiteral("INSERT INTO PEOPLE_T (NAME, SCORE, CODE) "
                                           "VALUES (NULL, 3, 4)"));
        const auto column = [&](const QString& sql, const QString& name) {
            auto q = people.query(sql);
            q->open();
            QStringList values;
            for (q->first(); !q->eof(); q->next())
                values << (q->field(name).isNull() ? QStringLiteral("-")
                                                   : q->field(name).asString());
            return values;
        };
        // The scratch table's texts have no collation on PostgreSQL; the schema's do.
        const QStringList names = column(QStringLiteral("SELECT * FROM PEOPLE_T ORDER BY NAME"),
                                         QStringLiteral("NAME"));
        QCOMPARE(names.first(), QStringLiteral("-"));
        if (engine == Engine::Sqlite)
            QCOMPARE(names, (QStringList {"-", "иванов", "Иванов", "Петров"}));
        // Ascending by SCORE, CODE 3 with its empty score comes first, then 4 with score 3, then 1
        // with 10.5, then 2.
        QCOMPARE(column(QStringLiteral("SELECT * FROM PEOPLE_T ORDER BY SCORE, CODE"),
                        QStringLiteral("CODE")),
                 (QStringList {"3", "4", "1", "2"}));
        // Descending gives the exact reverse, so the empty score of CODE 3 comes last.
        QCOMPARE(column(QStringLiteral("SELECT * FROM PEOPLE_T ORDER BY SCORE DESC, CODE DESC"),
                        QStringLiteral("CODE")),
                 (QStringList {"2", "1", "4", "3"}));
        // By column number, BORN is empty for CODE 3 and CODE 4, so CODE breaks the tie with 3
        // before 4. The 1980 date then comes before the 1990 date-time.
        QCOMPARE(column(QStringLiteral("SELECT CODE, BORN FROM PEOPLE_T ORDER BY 2, 1"),
                        QStringLiteral("CODE")),
                 (QStringList {"3", "4", "1", "2"}));
    }
};

TAVUN_TEST(RowOrderTest);
#include "RowOrderTest.moc"
