/*
 * Finishes the grouping-grid list window: the standard read-only list setup, a save dialog that
 * starts in the program folder, the grid's printout preview and its export to an Excel 4.0
 * worksheet. ExportGrid reuses the one SaveDialog, setting its suffix, filters and file name again
 * before each run, and passes the chosen path to the export routine.
 */
#include "forms/TfmDB.h"

#include "data/DataSource.h"
#include "forms/ListPrinting.h"
#include "ui/export/GridExport.h"
#include "ui/grid/GroupingGrid.h"

#include <QFileDialog>

namespace tavun::app {

TfmDB::TfmDB(QWidget* parent)
    : ListCommands(parent)
    , SaveDialog(new QFileDialog(this))
{
    setObjectName(QStringLiteral("fmDB"));
    setWindowTitle(QStringLiteral("fmDB"));
    useStandardListSetup();
    SaveDialog->setObjectName(QStringLiteral("SaveDialog"));
    SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog->setOption(QFileDialog::DontUseNativeDialog);
    SaveDialog->setOption(QFileDialog::ReadOnly, false);
    SaveDialog->selectFile(QStringLiteral("ExpGrid"));

    dxBarButton3->setHandler([this] { dxBarButton3Click(); });

    FormCreate();
}

void TfmDB::FormCreate()
{
    SaveDialog->setDirectory(programFolder());
}

data::Dataset* TfmDB::gridDataset() const
{
    return datasetOf(DBGrid1->dataSource());
}

bool TfmDB::onDataRow() const
{
    // True only with a focused row that is not a group row, so a focused group header counts as no
    // data row.
    return DBGrid1->hasFocusedRow() && !DBGrid1->isFocusedRowGroup();
}

void TfmDB::dxBarButton4Click()
{
    previewGridPrintout(*DBGrid1, this);
}

void TfmDB::dxBarButton3Click()
{
    ExportGrid(QStringLiteral("xls"), QStringLiteral("Microsoft Excel 4.0 Worksheet (*.xls)|*.xls"),
               &ui::exportGridToExcel4, *DBGrid1, QStringLiteral("ExpGrid.xls"));
}

void TfmDB::ExportGrid(const QString& defaultExt, const QString& filter,
                       const ExportRoutine& routine, const ui::GroupingGrid& grid,
                       const QString& defaultName)
{
    SaveDialog->setDefaultSuffix(defaultExt);
    SaveDialog->setNameFilters(fileDialogFilters(filter));
    SaveDialog->selectFile(defaultName);
    // Cancelling, or accepting with no file selected, exports nothing; otherwise only the first
    // selected path is used.
    if (SaveDialog->exec() != QDialog::Accepted || SaveDialog->selectedFiles().isEmpty())
        return;
    routine(grid, SaveDialog->selectedFiles().constFirst());
}

QStringList fileDialogFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Walks the parts in pairs, and a last description without a pattern is dropped; for example
    // "Text|*.txt;*.csv" gives "Text (*.txt *.csv)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString description = parts[i];
        // A description that already names its patterns in parentheses is kept as written, so
        // "Microsoft Excel 4.0 Worksheet (*.xls)|*.xls" does not gain a second "(*.xls)".
        out << (description.contains(QLatin1Char('(') + patterns + QLatin1Char(')'))
                    ? description
                    : description + QStringLiteral(" (") + patterns + QStringLiteral(")"));
    }
    return out;
}

} // namespace tavun::app
