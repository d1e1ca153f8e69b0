// The client-side filter: predicate objects and the values typed into a filter dialog.
#include "PeopleTable.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace tavun;
using namespace tavun::data;
using namespace tavun::test;

// Lets PredicatePtr serve as a QTest data column.
Q_DECLARE_METATYPE(tavun::data::PredicatePtr)

namespace {

// Builds a FieldMatch from UTF-8 literals; by default it matches from the start and ignores case.
PredicatePtr match(const char* field, const char* text, MatchKind kind = MatchKind::FromStart,
                   bool caseSensitive = false)
{
    return std::make_shared<FieldMatch>(QString::fromUtf8(field), QString::fromUtf8(text), kind,
                                        caseSensitive);
}

} // namespace

class FilterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void predicatesSelectRows_data()
    {
        QTest::addColumn<PredicatePtr>("filter");
        QTest::addColumn<QList<int>>("codes");
        // On PeopleTable's rows, "ив" ignoring case matches Иванов (CODE 1) and иванов (CODE 3).
        QTest::newRow("from start, any case") << match("NAME", "ив") << QList<int> {1, 3};
        // With case-sensitive matching, only Иванов begins with "Ив".
        QTest::newRow("from start, case-sensitive")
            << match("NAME", "Ив", MatchKind::FromStart, true) << QList<int> {1};
        QTest::newRow("exact") << match("NAME", "иванов", MatchKind::Exact, true) << QList<int> {3};
        QTest::newRow("anywhere") << match("NAME", "ро", MatchKind::Anywhere) << QList<int> {2};
        // % is a wildcard even in Exact mode: "%ан%в" matches both Ивановs but not Петров.
        QTest::newRow("wildcard") << match("NAME", "%ан%в", MatchKind::Exact) << QList<int> {1, 3};
        // Regular-expression characters are taken literally, so no name begins with "ив.*".
        QTest::newRow("pattern characters are plain")
            << match("NAME", "ив.*", MatchKind::FromStart) << QList<int> {};
        // SCORE 20.25 lies within epsilon of 20,25004 (a difference of 0.00004) but not of 20.2502
        // (a difference of 0.0002).
        QTest::newRow("number within epsilon")
            << match("SCORE", "20,25004", MatchKind::Exact) << QList<int> {2};
        QTest::newRow("number outside epsilon")
            << match("SCORE", "20.2502", MatchKind::Exact) << QList<int> {};
        // Row 2 was born 1990-06-01 10:30, and an exact date still matches it, so the time of day
        // is not compared.
        QTest::newRow("date") << match("BORN", "01.06.1990", MatchKind::Exact) << QList<int> {2};
        // The lower bound is inclusive (row 1's 10.5), 20.25 lies above 20, and row 3's null lies
        // outside.
        QTest::newRow("range") << PredicatePtr(
            std::make_shared<FieldRange>(QStringLiteral("SCORE"), 10.5, 20))
                               << QList<int> {1};
        // An invalid upper bound leaves the range open, giving CODE 2 and 3.
        QTest::newRow("open range")
            << PredicatePtr(std::make_shared<FieldRange>(QStringLiteral("CODE"), 2, QVariant()))
            << QList<int> {2, 3};
        QTest::newRow("date range") << PredicatePtr(std::make_shared<FieldRange>(
            QStringLiteral("BORN"), QDate(1985, 1, 1), QDate(1995, 1, 1)))
                                    << QList<int> {2};
        // The text "null" selects rows whose BORN is null.
        QTest::newRow("null") << parseFilterValue(QStringLiteral("BORN"), QStringLiteral("null"))
                              << QList<int> {3};
        // "or" splits the value into alternatives, here two exact, case-sensitive names.
        QTest::newRow("or") << parseFilterValue(
            QStringLiteral("NAME"), QStringLiteral("Петров or иванов"), MatchKind::Exact, true)
                            << QList<int> {2, 3};
        // "and" requires both parts: a start of и, ignoring case, and an end of в, which leaves
        // out Петров.
        QTest::newRow("and") << parseFilterValue(QStringLiteral("NAME"),
                                                 QStringLiteral("и% and %в"), MatchKind::Exact)
                             << QList<int> {1, 3};
        QTest::newRow("not matching")
            << PredicatePtr(std::make_shared<Not>(match("NAME", "ив"))) << QList<int> {2};
        // Row 1 begins with "ив" but has PARENT -1, so only row 3 passes both predicates.
        QTest::newRow("all of") << PredicatePtr(std::make_shared<AllOf>(
            QList<PredicatePtr> {match("NAME", "ив"), match("PARENT", "1", MatchKind::Exact)}))
                                << QList<int> {3};
    }
    void predicatesSelectRows()
    {
        QFETCH(PredicatePtr, filter);
        QFETCH(QList<int>, codes);
        PeopleTable people(Engine::Sqlite);
        auto q = people.query();
        q->open();
        // The dataset moves off row 0 first, so the next check shows that setFilter sets the
        // current row to the first visible one, or to -1 when none is visible.
        q->next();
        q->setFilter(filter);
        QCOMPARE(q->recNo(), codes.isEmpty() ? -1 : 0);
        QList<int> seen;
        for (q->first(); !q->eof(); q->next())
            seen << q->field(QStringLiteral("CODE")).asInteger();
        QCOMPARE(seen, codes);
        // recordCount counts only the rows the filter lets through, and clearFilter brings back
        // all three.
        QCOMPARE(q->recordCount(), codes.size());
        q->clearFilter();
        QCOMPARE(q->recordCount(), 3);
    }

    void filterHoldsAcrossAReopen()
    {
        PeopleTable people(Engine::Sqlite);
        auto q = people.query();
        // A filter set before open applies to the rows the open reads; only Петров begins with
        // "П".
        q->setFilter(match("NAME", "П"));
        q->open();
        QCOMPARE(q->recordCount(), 1);
        QVERIFY(!q->locate(QStringLiteral("CODE"), 1)); // hidden rows are not found
    }
};

TAVUN_TEST(FilterTest);
#include "FilterTest.moc"
