// The list printouts of the list windows: whatever the number of columns, every value is printed
// whole on paper, as the PDF of the printout shows when read back.
#include "data/Connection.h"
#include "data/DataSource.h"
#include "data/Query.h"
#include "forms/ListPrinting.h"
#include "reporting/ReportExport.h"
#include "support/TestDatabase.h"
#include "support/TestRegistry.h"
#include "ui/grid/GroupingGrid.h"
#include "ui/grid/PlainGrid.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tavun;
using namespace tavun::test;

namespace {

// Thirty rows are inserted, with IDs 1 to 30, so each printout has more than one screen's worth of
// values to place.
constexpr int kRows = 30;

// A list of people with long numbers: the name, the birth date, the policy and, as many as
// asked, further columns of account numbers; every value unique and as long as its column's.
struct LongNumbersList
{
    // The members are built in the order they are declared: the scratch database first, then a
    // connection to it, then the query over that connection, then the data source over the query.
    LongNumbersList(Engine engine, int columns)
        : scratch(engine)
        , connection(scratch.params())
        , list(&connection)
        , source(&list)
    {
        // SQLite gets DATETIME for the birth date; the other engines get TIMESTAMP.
        const QString date = engine == Engine::Sqlite ? QStringLiteral("DATETIME")
                                                      : QStringLiteral("TIMESTAMP");
        QStringList defs {QStringLiteral("ID INTEGER PRIMARY KEY"), QStringLiteral("FIO VARCHAR(60)"),
                          QStringLiteral("DATAR ") + date, QStringLiteral("POLIS VARCHAR(20)")};
        QList<data::FieldDef> fields {
            {QStringLiteral("ID"), data::FieldType::Integer, 0, QStringLiteral("Код")},
            {QStringLiteral("FIO"), data::FieldType::Text, 60, QStringLiteral("Фамилия Имя Отчество")},
            {QStringLiteral("DATAR"), data::FieldType::DateTime, 0, QStringLiteral("Дата рождения")},
            {QStringLiteral("POLIS"), data::FieldType::Text, 20, QStringLiteral("Номер полиса")}};
        // The four fixed columns take indexes 0 to 3, so the extra columns start at index 4. For
        // example, 6 columns adds ACC4 and ACC5, and 27 columns adds ACC4 through ACC26.
        for (int c = fields.size(); c < columns; ++c) {
            const QString name = QStringLiteral("ACC%1").arg(c);
            defs << name + QStringLiteral(" VARCHAR(20)");
            fields.append({name, data::FieldType::Text, 20, QStringLiteral("Счет %1").arg(c)});
        }
        scratch.exec(QStringLiteral("CREATE TABLE LIST_T (%1)").arg(defs.join(QStringLiteral(", "))));
        for (int row = 1; row <= kRows; ++row) {
            QStringList values {QString::number(row),
                                QStringLiteral("'КОНСТАНТИНОПОЛЬСКИЙ Александр %1'").arg(row),
                                QStringLiteral("'19%1-04-26'").arg(40 + row)};
            // From index 3 on (POLIS, then each ACC column), a value is the two-digit column index
            // followed by a 16-digit number. For column 3 and row 1 that is "03" +
            // "4081781000007919". The column prefix and the row times 7919 keep every value
            // distinct.
            for (int c = 3; c < columns; ++c)
                values << QStringLiteral("'%1%2'").arg(c, 2, 10, QLatin1Char('0'))
                                  .arg(row * 7919 + 4081781000000000LL, 16, 10, QLatin1Char('0'));
            scratch.exec(QStringLiteral("INSERT INTO LIST_T VALUES (%1)")
                             .arg(values.join(QStringLiteral(", "))));
        }
        // Ordering by ID returns the rows in the order they were inserted.
        list.sql().setLines({QStringLiteral("select * from LIST_T order by ID")});
        // declareFields receives the same names, types, lengths and captions that were used to
        // create the table's columns.
        list.declareFields(fields.mid(0, columns));
        list.setReadOnly(true);
        list.open();
        // The names are kept in field order, because values() and gridColumns() both use a field's
        // position to read it.
        for (const data::Field* field : list.fields())
            names << field->name();
    }

    // Every value as the list shows it.
    QStringList values() const
    {
        // Values are read row by row, then field by field. Dates are written as dd.MM.yyyy (for
        // example 1941-04-26 becomes "26.04.1941"), so they can be matched against the printed
        // text.
        QStringList out;
        for (int row = 0; row < list.recordCount(); ++row)
            for (int field = 0; field < names.size(); ++field) {
                const QVariant v = list.valueAt(row, field);
                out << (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate
                            ? v.toDate().toString(QStringLiteral("dd.MM.yyyy"))
                            : v.toString());
            }
        return out;
    }

    // Each field becomes one text column in the grid, in the same order as the list.
    QList<ui::GridColumn> gridColumns() const
    {
        QList<ui::GridColumn> out;
        for (const QString& name : names)
            out << ui::GridColumn::text(name);
        return out;
    }

    ScratchDatabase scratch;
    data::Connection connection;
    data::Query list;
    data::DataSource source;
    QStringList names;
};

// The report is exported to a PDF in a temporary folder, and pdftotext prints that PDF's text to
// standard output.
QString pdfText(const reporting::PreparedReport& report)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.pdf"));
    reporting::exportReport(report, reporting::ExportFormat::Pdf, path);
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    // If pdftotext takes longer than 30 seconds or fails, the function returns an empty string,
    // which makes the test's emptiness check fail.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class ListPrintingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each engine gets six rows: each of the three printouts with 6 columns and with 27 columns.
    void everyValueIsPrintedWhole_data()
    {
        addEngineColumn();
        QTest::addColumn<QString>("printout"); // plain, grouped or table
        QTest::addColumn<int>("columns");
        for (Engine e : engines())
            for (const char* printout : {"plain", "grouped", "table"})
                for (int columns : {6, 27})
                    newEngineRow(e, qPrintable(QStringLiteral("%1 list of %2 columns")
                                                   .arg(QLatin1String(printout))
                                                   .arg(columns)))
                        << QString::fromLatin1(printout) << columns;
    }

    void everyValueIsPrintedWhole()
    {
        QFETCH(Engine, engine);
        QFETCH(QString, printout);
        QFETCH(int, columns);
        // The test is skipped rather than failed when pdftotext cannot be found.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        LongNumbersList list(engine, columns);

        reporting::PreparedReport report;
        if (printout == QLatin1String("plain")) {
            ui::PlainGrid grid;
            grid.setDataSource(&list.source);
            grid.setColumns(list.gridColumns());
            report = app::prepareGridList(grid);
        } else if (printout == QLatin1String("grouped")) {
            ui::GroupingGrid grid;
            grid.setDataSource(&list.source);
            grid.setColumns(list.gridColumns());
            // Every ID is unique, so grouping by ID puts each row in its own group.
            grid.groupBy(QStringLiteral("ID"));
            report = app::prepareGridPrintout(grid);
        } else {
            // The table printout is built from the query directly, without a grid.
            report = app::prepareTablePrintout(QStringLiteral("Список"), list.list);
        }

        // Nothing stands beyond the paper's edge.
        for (const reporting::PreparedPage& page : report.pages)
            for (const reporting::PreparedItem& item : page.items)
                QVERIFY2(item.rectMm.right() <= page.widthMm + 0.01, qPrintable(item.text));
        // The page-width check above allows 0.01 mm for rounding in the item's right edge.
        const QString text = pdfText(report);
        QVERIFY(!text.isEmpty());
        // If a value was cut off or wrapped, it would not appear as one unbroken string in the
        // extracted text.
        for (const QString& value : list.values())
            QVERIFY2(text.contains(value), qPrintable(value));
    }
};

TAVUN_TEST(ListPrintingTest);
#include "ListPrintingTest.moc"
