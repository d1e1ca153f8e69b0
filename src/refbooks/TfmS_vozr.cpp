/*
 * Shows the age groups as a flat list over dsS_vozr through BookListWindow. The constructor sets
 * the grid columns and the record-dialog fields. taS_vozr is opened each time the window activates
 * and closed when it closes.
 */
#include "refbooks/TfmS_vozr.h"

#include "datamodule/TdmS.h"
#include "forms/WindowRegistry.h"
#include "ui/dialogs/RecordViewDialog.h"
#include "ui/grid/GroupingGrid.h"

namespace tavun::refbooks {

using app::dmS;

TfmS_vozr* fmS_vozr = nullptr;

namespace {

const bool tfmS_vozrRegistered = [] {
    app::registerModalWindow(app::windows::TfmS_vozr, fmS_vozr);
    return true;
}();

} // namespace

TfmS_vozr::TfmS_vozr(QWidget* parent)
    : BookListWindow(&dmS->dsS_vozr, parent)
{
    setObjectName(QStringLiteral("fmS_vozr"));
    setWindowTitle(QStringLiteral("Возрастные группы"));

    QList<ui::GridColumn> columns;
    // Each tuple holds a field, its caption and its width in characters.
    for (const auto& [field, caption, chars] :
         {std::tuple {"COD_COD", "Код", 8}, {"NAME_COD", "Возрастная группа", 20},
          {"M_MIN", "Месяц мин.", 12}, {"M_MAX", "Месяц макс.", 12}, {"Y_MIN", "Год мин.", 12},
          {"Y_MAX", "Год макс.", 12}}) {
        // Field names are ASCII, so fromLatin1 suffices; the Cyrillic captions need fromUtf8.
        ui::GridColumn column
            = ui::GridColumn::text(QString::fromLatin1(field), QString::fromUtf8(caption));
        column.width = chars;
        // Every column except the group name holds a number, so those columns are right-aligned.
        if (column.fieldName != QLatin1String("NAME_COD"))
            column.alignment = Qt::AlignRight | Qt::AlignVCenter;
        columns << column;
    }
    DBGrid1->setColumns(columns);

    // The record dialog lists the code last, and it is the only field flagged true.
    RD->setFields({{QStringLiteral("NAME_COD"), 10, QStringLiteral("Возрастная группа"), false},
                   {QStringLiteral("M_MIN"), 10, QStringLiteral("Месяц мин."), false},
                   {QStringLiteral("M_MAX"), 10, QStringLiteral("Месяц макс."), false},
                   {QStringLiteral("Y_MIN"), 10, QStringLiteral("Год мин."), false},
                   {QStringLiteral("Y_MAX"), 10, QStringLiteral("Год макс."), false},
                   {QStringLiteral("COD_COD"), 10, QStringLiteral("Код"), true}});
    resizeToChars(100, 420);
}

TfmS_vozr::~TfmS_vozr()
{
    if (fmS_vozr == this)
        fmS_vozr = nullptr;
}

void TfmS_vozr::FormActivate()
{
    // Opened here and closed in FormClose, so the table is open only while the window is shown.
    dmS->taS_vozr.open();
}

void TfmS_vozr::FormClose(int)
{
    dmS->taS_vozr.close();
}

} // namespace tavun::refbooks
