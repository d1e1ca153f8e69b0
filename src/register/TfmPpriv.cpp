#include "register/TfmPpriv.h"

#include "datamodule/TdmS.h"
#include "forms/WindowRegistry.h"
#include "register/SeriesStep.h"
#include "register/TfmPredit.h"
#include "ui/grid/GroupingGrid.h"

#include <QStringList>

namespace tavun::reg {

using app::dmS;

TfmPpriv* fmPpriv = nullptr;

namespace {

const QString kKindsOnly = QStringLiteral("WHERE PARENT>-1");

const bool tfmPprivRegistered = [] {
    app::registerModalWindow(app::windows::TfmPpriv, fmPpriv);
    return true;
}();

QList<ui::GridColumn> vaccinationColumns()
{
    using ui::GridColumn;
    GridColumn infection = GridColumn::text(QStringLiteral("NAMEINF"), QStringLiteral("Инфекция"));
    infection.visible = false;
    GridColumn dose = GridColumn::text(QStringLiteral("DOZA"), QStringLiteral("Доза"));
    dose.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return {
        GridColumn::text(QStringLiteral("PRI_DATE"), QStringLiteral("Дата")),
        GridColumn::text(QStringLiteral("NAME"), QStringLiteral("Прививка")),
        infection,
        dose,
        GridColumn::text(QStringLiteral("SERIA"), QStringLiteral("Серия")),
        GridColumn::text(QStringLiteral("GRNAME"), QStringLiteral("Вакцина")),
        GridColumn::check(QStringLiteral("EPID"), true, false, QStringLiteral("Эпид.")),
        GridColumn::check(QStringLiteral("NP"), true, false, QStringLiteral("Нац.проект")),
        GridColumn::check(QStringLiteral("EKSTR"), true, false, QStringLiteral("Экстр.")),
        GridColumn::text(QStringLiteral("DATENEXT"), QStringLiteral("Дата след.")),
        GridColumn::text(QStringLiteral("NAMENEXT"), QStringLiteral("След.")),
    };
}

// Shows the vaccination dialog on the record taPr is editing; `prepare` runs once the dialog
// exists and before it shows.
template<typename Prepare> void runVaccinationDialog(QWidget* parent, Prepare prepare)
{
    TfmPredit dialog(parent);
    fmPredit = &dialog;
    struct Clear
    {
        ~Clear() { fmPredit = nullptr; }
    } clear;
    prepare(dialog);
    dialog.exec();
}

} // namespace

TfmPpriv::TfmPpriv(QWidget* parent)
    : PersonRecordsWindow(dmS->taPr, &dmS->dsPr, parent)
    , quLastp(new data::Query(&dmS->dbS, this))
{
    setObjectName(QStringLiteral("fmPpriv"));
    setWindowTitle(QStringLiteral("Прививки"));
    quLastp->setObjectName(QStringLiteral("quLastp"));
    quLastp->sql().setLines(
        {QStringLiteral("select * from PRIVV"), QStringLiteral("where (ID=:ID) AND "),
         QStringLiteral("(CODINF=:CODINF)"), QStringLiteral("ORDER BY PRI_DATE")});
    quLastp->param(QStringLiteral("ID")).setInteger(0);
    quLastp->param(QStringLiteral("CODINF")).setInteger(0);

    // Date (with room for the group indent), kind, infection (hidden), dose, series, vaccine,
    // three flags, next date, next kind.
    setGridColumns(vaccinationColumns(), {16, 30, 0, 6, 10, 16, 7, 11, 7, 11, 26});
    DBGrid1->setGroupPanelVisible(true);
    DBGrid1->groupBy(QStringLiteral("NAMEINF"), Qt::AscendingOrder);
    fixSizeToColumns(1000, 560);
}

TfmPpriv::~TfmPpriv()
{
    if (fmPpriv == this)
        fmPpriv = nullptr;
}

void TfmPpriv::FormActivate()
{
    openPersonRecords();
    data::Query& kinds = dmS->taVinf;
    kinds.close();
    kinds.sql().setLine(1, kKindsOnly);
    kinds.open();
    DBGrid1->setFocus();
}

void TfmPpriv::FormClose(int)
{
    dmS->taPr.close();
    dmS->taVinf.close();
    dmS->taVinf.sql().setLine(1, QString());
}

void TfmPpriv::EditBtnClick()
{
    dmS->taPr.edit();
    runVaccinationDialog(this, [](TfmPredit&) {});
}

// The new record continues the series against the selected record's infection (of whatever
// kind): the next kind and date proposed with the latest such vaccination, its vaccine and its
// dose. A value that was empty there stays empty here; on an empty list nothing is carried.
void TfmPpriv::InsBtnClick()
{
    data::Query& pr = dmS->taPr;
    const bool onRecord = !pr.isEmpty();
    quLastp->close();
    quLastp->param(QStringLiteral("ID"))
        .setInteger(onRecord ? pr.field(QStringLiteral("ID")).asInteger() : 0);
    quLastp->param(QStringLiteral("CODINF"))
        .setInteger(onRecord ? pr.field(QStringLiteral("CODINF")).asInteger() : 0);
    quLastp->open();
    quLastp->last();

    const SeriesStep step = quLastp->isEmpty() ? SeriesStep {} : SeriesStep::after(*quLastp);
    pr.insert();
    step.writeInto(pr);
    runVaccinationDialog(this, [&pr](TfmPredit& dialog) {
        try {
            dialog.ApplyVaccinationKind();
        } catch (...) {
            pr.cancel();
            throw;
        }
    });
}

} // namespace tavun::reg
