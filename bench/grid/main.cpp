// Grouping grid over a million person rows: time from opening the dataset (rows read in
// portions) to the first paint, time until the event loop has read every row, time to group by
// a column and to expand every group, and the peak memory of the process.
// Usage: bench_grid [rows]   (offscreen unless QT_QPA_PLATFORM says otherwise)

#include "common/Bench.h"

#include "data/FreedMemory.h"
#include "data/LocalTimeZone.h"
#include "data/Connection.h"
#include "data/DataSource.h"
#include "data/Query.h"
#include "ui/grid/GroupingGrid.h"
#include "ui/grid/GroupingView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

using namespace tavun;

namespace {

// The 22 text columns, used three times in this order: for the table's VARCHAR(60) columns, for
// the bound insert values and for the grid's text columns with a group count.
const char* const textColumns[] = {
    "FIO",         "NKART",       "ADDRESS",   "UCH_NAME", "RABPARENTNAME", "SPRGRORG_NAME",
    "SPRRAB_NAME", "ST_NAME",     "ORG_NAME",  "RN_NAME",  "CITY_NAME",     "STREET_NAME",
    "HOUSE",       "IND_HOUSE",   "ROOM",      "IND_ROOM", "NUMBER",        "SMO_NAME",
    "STATUS_NAME", "RABTYPENAME", "SNAT_NAME", "GRZ_NAME",
};

// Asks bench::statusKb for the VmHWM: entry, the resident high-water mark. It only grows, so a
// reading covers everything since the process started.
long peakKilobytes()
{
    return bench::statusKb("VmHWM:");
}

// Builds PEOPLEV in a fresh SQLite file under the connection name "fill" and returns false if
// opening, creating or any insert fails. The caller removes "fill" afterwards.
bool fillDatabase(const QString& path, int rows)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
    db.setDatabaseName(path);
    if (!db.open())
        return false;
    QSqlQuery q(db);
    QString create = QStringLiteral("CREATE TABLE PEOPLEV (ID INTEGER PRIMARY KEY, DATAR DATE, "
                                    "DPU DATE, DSU DATE, PEREP VARCHAR(5), GRISK VARCHAR(5)");
    for (const char* c : textColumns)
        create += QStringLiteral(", %1 VARCHAR(60)").arg(QLatin1String(c));
    if (!q.exec(create + QLatin1Char(')')))
        return false;
    // Every insert goes into one transaction, committed once at the end.
    db.transaction();
    QStringList names = {QStringLiteral("ID"),  QStringLiteral("DATAR"), QStringLiteral("DPU"),
                         QStringLiteral("DSU"), QStringLiteral("PEREP"), QStringLiteral("GRISK")};
    for (const char* c : textColumns)
        names << QLatin1String(c);
    // One placeholder for each name: 6 fixed columns plus 22 text columns gives 28.
    QStringList marks;
    for (int i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    q.prepare(QStringLiteral("INSERT INTO PEOPLEV (%1) VALUES (%2)")
                  .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    static const QStringList surnames
        = {QStringLiteral("Иванов"),   QStringLiteral("Петров"),  QStringLiteral("Сидоров"),
           QStringLiteral("Кузнецов"), QStringLiteral("Смирнов"), QStringLiteral("Попов")};
    // Values follow from i. For i = 7, 7 % 3 = 1 gives PEREP "True" and 7 % 7 = 0 gives GRISK
    // "True". DSU is always null, and DATAR repeats every 30000 rows.
    for (int i = 1; i <= rows; ++i) {
        q.addBindValue(i);
        q.addBindValue(QDate(1930, 1, 1).addDays(i % 30000));
        q.addBindValue(QDate(2000, 1, 1).addDays(i % 7000));
        q.addBindValue(QVariant());
        q.addBindValue(i % 3 ? QStringLiteral("True") : QStringLiteral("False"));
        q.addBindValue(i % 7 ? QStringLiteral("False") : QStringLiteral("True"));
        for (const char* c : textColumns) {
            const QString column = QLatin1String(c);
            // FIO is unique because it ends in i. UCH_NAME has 40 values and STREET_NAME 900.
            // Every other column has 250: HOUSE at i = 251 becomes "house 1".
            if (column == QLatin1String("FIO"))
                q.addBindValue(QStringLiteral("%1 Пётр Сергеевич %2").arg(surnames[i % 6]).arg(i));
            else if (column == QLatin1String("UCH_NAME"))
                q.addBindValue(QStringLiteral("Участок %1").arg(i % 40 + 1));
            else if (column == QLatin1String("STREET_NAME"))
                q.addBindValue(QStringLiteral("ул. Улица %1").arg(i % 900));
            else
                q.addBindValue(QStringLiteral("%1 %2").arg(column.toLower()).arg(i % 250));
        }
        if (!q.exec()) {
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
            return false;
        }
    }
    db.commit();
    db.close();
    return true;
}

double ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    tavun::data::readLocalTimeZoneOnce(); // as the programs do at start
    // The peak is the program's only with the program's way of keeping freed memory: it keeps
    // the buffers a growing list leaves behind.
    tavun::data::keepFreedMemoryForReuse();
    // A non-numeric argument gives 0 from toInt and is rejected just below.
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 1000000;
    if (rows <= 0) {
        std::fprintf(stderr, "nothing to measure: bench_grid [rows > 0]\n");
        return 2;
    }
    // Sets offscreen only when the variable is unset or empty. It must run before QApplication is
    // built, which picks the platform.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.db"));
    if (!fillDatabase(path, rows)) {
        std::fprintf(stderr, "could not build the database\n");
        return 1;
    }
    // fillDatabase's QSqlDatabase handle went out of scope on return, so the "fill" connection can
    // be dropped here.
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    // This baseline already includes the memory the fill left behind.
    const long baseline = peakKilobytes();

    data::ConnectionParams params;
    params.engine = data::Engine::Sqlite;
    params.databaseName = path;
    data::Connection connection(params);
    data::Query query(&connection);
    query.sql().setText(QStringLiteral("SELECT * FROM PEOPLEV ORDER BY ID"));
    query.setReadOnly(true);
    // With portions, open returns after the first portion, and the event loop reads the rest.
    query.setReadInPortions(true);
    data::DataSource source(&query);

    ui::GroupingGrid grid;
    QList<ui::GridColumn> columns;
    for (const char* c : textColumns) {
        ui::GridColumn column = ui::GridColumn::text(QLatin1String(c));
        column.groupCount = true;
        columns << column;
    }
    // Inserting at 1 and then 2 puts PEREP and DATAR right after FIO. The grid ends up with 26
    // columns, and ID is not among them.
    columns.insert(1,
                   ui::GridColumn::check(QStringLiteral("PEREP"), QStringLiteral("True"),
                                         QStringLiteral("False")));
    columns.insert(2, ui::GridColumn::text(QStringLiteral("DATAR")));
    columns << ui::GridColumn::text(QStringLiteral("DPU"))
            << ui::GridColumn::text(QStringLiteral("DSU"))
            << ui::GridColumn::check(QStringLiteral("GRISK"), QStringLiteral("True"),
                                     QStringLiteral("False"));
    grid.setColumns(columns);
    grid.setFooterCount(QStringLiteral("FIO"), QStringLiteral("(Всего: 0.## чел.)"));
    grid.setGroupSummaryFormat(QStringLiteral("(Всего: 0.## чел.)"));
    grid.resize(1200, 800);

    QElapsedTimer t;
    t.start();
    query.open();
    const double openMs = ms(t);
    grid.setDataSource(&source);
    grid.show();
    // repaint paints at once instead of scheduling a paint, so the paint's cost lands inside the
    // timed span.
    grid.view()->viewport()->repaint();
    const double firstPaintMs = ms(t);
    // How many rows the first portion had brought in when the grid first painted.
    const int rowsAtFirstPaint = query.rowsRead();

    t.restart();
    // Hands the event loop slices of at most 50 ms until the query reports it has finished
    // reading.
    while (query.isReading())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    grid.view()->viewport()->repaint();
    const double readRestMs = ms(t);

    t.restart();
    // UCH_NAME has 40 distinct values, so from 40 rows up the model's top-level row count printed
    // below should be 40.
    grid.groupBy(QStringLiteral("UCH_NAME"));
    grid.view()->viewport()->repaint();
    const double groupMs = ms(t);

    t.restart();
    grid.expandAll();
    grid.view()->viewport()->repaint();
    const double expandMs = ms(t);

    t.restart();
    // Timed together with expand all, and reported with no goal.
    grid.groupBy(QStringLiteral("STREET_NAME"));
    grid.expandAll();
    grid.view()->viewport()->repaint();
    const double secondLevelMs = ms(t);

    // Each timed step should stay under a second and the whole process under 300 MB. The
    // background read is reported with noGoal.
    constexpr bench::Goal stepGoal = bench::underMs(1000);
    constexpr bench::Goal memoryGoal = bench::under(300, "MB");
    // The peak for the whole run, fill included, converted from kilobytes.
    const double peakMb = peakKilobytes() / 1024.0;
    std::printf("rows: %d, columns: %d\n", query.recordCount(), grid.columnCount());
    std::printf("open of the dataset (first portion):    %8.1f ms\n", openMs);
    std::printf("open to first paint (%d rows in):  %8.1f ms   (%s)\n", rowsAtFirstPaint,
                firstPaintMs, qPrintable(stepGoal.verdict(firstPaintMs)));
    std::printf("the rest read by the event loop:        %8.1f ms   (%s)\n", readRestMs,
                qPrintable(bench::noGoal().verdict(readRestMs)));
    std::printf("group by a column (%d groups):          %8.1f ms   (%s)\n",
                grid.model()->rowCount(), groupMs, qPrintable(stepGoal.verdict(groupMs)));
    std::printf("expand all:                             %8.1f ms   (%s)\n", expandMs,
                qPrintable(stepGoal.verdict(expandMs)));
    std::printf("second grouping level and expand all:   %8.1f ms\n", secondLevelMs);
    std::printf("peak memory: %.1f MB (%.1f MB before the dataset opened)   (%s)\n", peakMb,
                baseline / 1024.0, qPrintable(memoryGoal.verdict(peakMb)));
    return 0;
}
