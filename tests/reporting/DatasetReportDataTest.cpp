// A dataset of the dataset layer read by the report engine: its rows, its visible fields with
// their labels as the columns of a table printout, on both engines.
#include "reporting/DatasetReportData.h"
#include "data/Connection.h"
#include "data/Query.h"
#include "reporting/ListReports.h"
#include "reporting/ReportPreparer.h"
#include "support/TestDatabase.h"
#include "support/TestRegistry.h"

#include "ReportFixtures.h"

#include <QTest>

using namespace tavun;
using namespace tavun::reporting;
using tavun::test::ScratchDatabase;

// Runs the one test once for each engine row, against a scratch database made for that engine.
class DatasetReportDataTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tablePrintoutOfAQuery_data() { tavun::test::addEngineRows(); }
    void tablePrintoutOfAQuery()
    {
        QFETCH(tavun::test::Engine, engine);
        ScratchDatabase scratch(engine);
        // SP6 is declared hidden below, so only three of the four columns reach the printout.
        scratch.exec(QStringLiteral("CREATE TABLE S_VOZR (COD_COD INTEGER, NAME_COD VARCHAR(10), "
                                    "M_MIN FLOAT, SP6 VARCHAR(1))"));
        scratch.exec(QStringLiteral("INSERT INTO S_VOZR VALUES (1, 'до года', 0, 'x')"));
        scratch.exec(QStringLiteral("INSERT INTO S_VOZR VALUES (2, '1-2', 12.5, 'y')"));
        data::Connection connection(scratch.params());
        data::Query query(&connection);
        query.sql().setText(QStringLiteral("select * from S_VOZR order by COD_COD"));
        // Each entry gives the name, type, size and caption. SP6 gets no caption and the Hidden
        // flag, which is why visibleColumns returns three columns.
        query.declareFields(
            {{QStringLiteral("COD_COD"), data::FieldType::Integer, 0, QStringLiteral("Код")},
             {QStringLiteral("NAME_COD"), data::FieldType::Text, 10,
              QStringLiteral("Возрастная группа")},
             {QStringLiteral("M_MIN"), data::FieldType::Float, 0, QStringLiteral("Месяц мин.")},
             {QStringLiteral("SP6"), data::FieldType::Text, 1, QString(),
              data::FieldFlag::Hidden}});
        const DatasetReportData rows(query);
        // While the query is closed the data reports no rows.
        QCOMPARE(rows.rowCount(), 0); // closed
        query.open();
        query.last();
        QCOMPARE(rows.rowCount(), 2);
        // The lookup ignores case: "name_cod" finds NAME_COD at index 1, after COD_COD at 0.
        QCOMPARE(rows.fieldIndex(QStringLiteral("name_cod")), 1);

        const std::vector<ListColumn> columns = visibleColumns(query);
        QCOMPARE(int(columns.size()), 3);
        QCOMPARE(columns[0].caption, QStringLiteral("Код"));
        // Index 2 is M_MIN, the float column, aligned right. The hidden SP6 is not counted among
        // the columns.
        QCOMPARE(columns[2].align, HAlign::Right);

        DataSources sources;
        // The name under which the rows are registered is the one tableForm's band names as its
        // dataset.
        sources.add(QStringLiteral("taS_vozr"), &rows);
        const PreparedReport report
            = prepareReport(tableForm(QStringLiteral("Возрастные группы"), columns, rows,
                                      QStringLiteral("taS_vozr")),
                            sources);
        QStringList texts;
        for (const PreparedItem& item : report.pages[0].items)
            texts << item.text;
        // The order is the title, the three captions, then each row cell by cell. The float 12.5
        // prints as "12,5" and 0 as "0".
        QCOMPARE(texts,
                 (QStringList {"Возрастные группы", "Код", "Возрастная группа", "Месяц мин.", "1",
                               "до года", "0", "2", "1-2", "12,5"}));
        QCOMPARE(query.recNo(), 1); // reading the rows leaves the current row where it was
    }
};

TAVUN_TEST(DatasetReportDataTest);
#include "DatasetReportDataTest.moc"
