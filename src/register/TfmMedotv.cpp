/*
 * Edits a person's medical exemptions, working over dmS->taNepr through dsNepr by way of
 * RecordDialogWindow. Three lookup editors are bound to dsNepr fields: infection or kind,
 * exemption type, and cause. A five-column grid shows the list, and checkExemption vets each
 * record before it is saved. Activation reopens dmS->taVinf with one line of its SQL emptied, and
 * closing the window closes it again.
 */
#include "register/TfmMedotv.h"

#include "datamodule/TdmS.h"
#include "forms/WindowRegistry.h"
#include "register/RecordChecks.h"
#include "ui/dialogs/RecordViewDialog.h"
#include "ui/editors/DBLookupCombo.h"
#include "ui/editors/DBLookupComboDlg.h"
#include "ui/grid/GroupingGrid.h"

namespace tavun::reg {

using app::dmS;

TfmMedotv* fmMedotv = nullptr;

namespace {

// Registers the window during static initialisation, like the other record windows.
const bool tfmMedotvRegistered = [] {
    app::registerModalWindow(app::windows::TfmMedotv, fmMedotv);
    return true;
}();

// Serves both lookup types. The bound field and the lookup's key field share one name, so the
// stored value is the picked row's key.
template<typename Lookup>
Lookup* exemptionLookup(const QString& name, const QString& field, data::Dataset& list,
                        const QList<ui::LookupColumn>& columns, QWidget* parent)
{
    auto* lookup = new Lookup(parent);
    lookup->setObjectName(name);
    lookup->setDataSource(&dmS->dsNepr);
    lookup->setDataField(field);
    lookup->setLookupDataset(&list);
    lookup->setKeyField(field);
    lookup->setColumns(columns);
    return lookup;
}

} // namespace

TfmMedotv::TfmMedotv(QWidget* parent)
    : RecordDialogWindow(dmS->taNepr, &dmS->dsNepr, parent)
    , INF_IDEDIT(exemptionLookup<ui::DBLookupComboDlg>(
          QStringLiteral("INF_IDEDIT"), QStringLiteral("INF_ID"), dmS->taVinf,
          {{QStringLiteral("INFNAME"), 50, QStringLiteral("Инфекция/прививка")}}, this))
    , TOTVEDIT(exemptionLookup<ui::DBLookupCombo>(
          QStringLiteral("TOTVEDIT"), QStringLiteral("TOTV_CODE"), dmS->taTotv,
          {{QStringLiteral("TOTV_NAME"), 50, QStringLiteral("Тип медотвода")},
           {QStringLiteral("TOTV_CODE"), 10, QStringLiteral("Код")}},
          this))
    , OTVEDIT(exemptionLookup<ui::DBLookupComboDlg>(
          QStringLiteral("OTVEDIT"), QStringLiteral("OTV_CODE"), dmS->taOtv,
          {{QStringLiteral("OTV_NAME"), 40, QStringLiteral("Причина непривитости (заболевание)")},
           {QStringLiteral("OTV_CODE"), 10, QStringLiteral("Код")}},
          this))
{
    setObjectName(QStringLiteral("fmMedotv"));
    setWindowTitle(QStringLiteral("Медотводы"));
    INF_IDEDIT->setDialogCaption(QStringLiteral("Выбор инфекции/прививки"));
    OTVEDIT->setDialogCaption(QStringLiteral("Выбор заболевания"));
    // The type is picked by typing with completion instead of a list that drops open.
    TOTVEDIT->setAutoDropDown(false);
    TOTVEDIT->setCompletion(true);
    for (QWidget* editor : {static_cast<QWidget*>(INF_IDEDIT), static_cast<QWidget*>(TOTVEDIT),
                            static_cast<QWidget*>(OTVEDIT)})
        prepareHiddenEditor(editor, 50);

    // The widths are given in the same order as the five columns: two dates, infection, type and
    // cause.
    setGridColumns({ui::GridColumn::text(QStringLiteral("OTVD1")),
                    ui::GridColumn::text(QStringLiteral("OTVD2")),
                    ui::GridColumn::text(QStringLiteral("INFNAME")),
                    ui::GridColumn::text(QStringLiteral("TOTV_NAME")),
                    ui::GridColumn::text(QStringLiteral("OTV_NAME"))},
                   {12, 12, 40, 20, 45});
    DBGrid1->setGroupPanelVisible(false);

    RD->setFields({
        {QStringLiteral("INF_ID"), 50, QStringLiteral("Инфекция/прививка"), false},
        {QStringLiteral("TOTV_CODE"), 50, QStringLiteral("Тип медотвода"), false},
        {QStringLiteral("OTV_CODE"), 50, QStringLiteral("Структура медотвода/Диагноз"), false},
        {QStringLiteral("OTVD1"), 18, QStringLiteral("Дата начала"), false},
        {QStringLiteral("OTVD2"), 18, QStringLiteral("Дата окончания"), false},
    });
    RD->setCheck([this](QWidget& dialog) { checkExemption(dialog); });
    fixSizeToColumns(1000, 520);
}

TfmMedotv::~TfmMedotv()
{
    // The global is cleared only while it still points at this window.
    if (fmMedotv == this)
        fmMedotv = nullptr;
}

void TfmMedotv::checkExemption(QWidget& dialog)
{
    // The checks run in order and report the first missing value: infection or kind, then type,
    // then start date, then an end date before the start.
    const data::Dataset& record = dmS->taNepr;
    const auto field = [&record](const char* name) -> const data::Field& {
        return record.field(QString::fromLatin1(name));
    };
    // The date editors are looked up by object name inside the record dialog, because only the
    // lookups are members of this window. findChild gives null when the dialog has no child of
    // that name.
    const auto editor = [&dialog](const char* name) {
        return dialog.findChild<QWidget*>(QString::fromLatin1(name));
    };
    requireKey(field("INF_ID"), INF_IDEDIT, QStringLiteral("Выберите инфекцию или прививку."));
    requireFilled(field("TOTV_CODE"), TOTVEDIT, QStringLiteral("Выберите тип медотвода."));
    requireFilled(field("OTVD1"), editor("OTVD1"),
                  QStringLiteral("Укажите дату начала медотвода."));
    refuseEndBeforeStart(field("OTVD1"), field("OTVD2"), editor("OTVD2"),
                         QStringLiteral("Дата окончания медотвода раньше даты начала."));
}

// The lookup of infections and kinds lists both: an exemption may name either.
void TfmMedotv::FormActivate()
{
    RecordDialogWindow::FormActivate();
    dmS->taVinf.close();
    dmS->taVinf.sql().setLine(1, QString());
    dmS->taVinf.open();
}

void TfmMedotv::FormClose(int modalResult)
{
    RecordDialogWindow::FormClose(modalResult);
    // Closed after the base close so that nothing keeps the widened list open.
    dmS->taVinf.close();
}

} // namespace tavun::reg
