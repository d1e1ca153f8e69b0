/*
 * Builds the organisations book over dmS->taOrg and handles inserting, editing and picking. The
 * grid lists organisations grouped by type and district. InsBtn and EditBtn put taOrg into insert
 * or edit state and pass the row to the record dialog RD. beginPick enables VybBtn and moves to a
 * given organisation, and VybBtnClick passes the current ORG_ID to setChosenKey and closes the
 * window.
 */
#include "refbooks/TfmOrg.h"

#include "refbooks/BookLook.h"

#include "datamodule/TdmS.h"
#include "ui/bars/Bar.h"
#include "ui/bars/BarItem.h"
#include "ui/bars/BarManager.h"
#include "ui/dialogs/RecordViewDialog.h"
#include "ui/editors/DBEdit.h"
#include "ui/editors/DBLookupCombo.h"
#include "ui/grid/GroupingGrid.h"
#include "ui/navigator/BarDBNavigator.h"

#include <QKeyEvent>


namespace tavun::refbooks {

using app::dmS;

TfmOrg* fmOrg = nullptr;

namespace {

// Builds a combo bound to the same key field in dsOrg and in the lookup dataset. Its list shows
// the display field at 50 characters and the key at 10, and it does not drop down on its own.
ui::DBLookupCombo* lookupEditor(const QString& name, data::Dataset& lookup, const QString& key,
                                const QString& display, const QString& displayTitle,
                                QWidget* parent)
{
    ui::DBLookupCombo* combo = lookupCombo(name, dmS->dsOrg, key, lookup, key,
                                           {{display, 50, displayTitle}, {key, 10, QStringLiteral("Код")}},
                                           parent);
    combo->setAutoDropDown(false);
    return combo;
}

// Registers the window under its identifier together with fmOrg during static initialisation.
const bool tfmOrgRegistered = [] {
    app::registerModalWindow(app::windows::TfmOrg, fmOrg);
    return true;
}();

} // namespace

TfmOrg::TfmOrg(QWidget* parent)
    : TfmDBsingleDev(parent)
    , VybBtn(dxBarManager1->addButton(QStringLiteral("VybBtn"), QStringLiteral("Выбор организации"),
                                      QStringLiteral("Файл")))
    , RD(new ui::RecordViewDialog(this))
    , ORGTYPE_IDEDIT(lookupEditor(QStringLiteral("ORGTYPE_IDEDIT"), dmS->taOrgtype,
                                  QStringLiteral("ORGTYPE_ID"), QStringLiteral("ORGTYPE_NAME"),
                                  QStringLiteral("Тип учреждения"), this))
    , RN_IDEDIT(lookupEditor(QStringLiteral("RN_IDEDIT"), dmS->taAdm, QStringLiteral("RN_ID"),
                             QStringLiteral("RN_NAME"), QStringLiteral("Район"), this))
    , ORGNAMEEDIT(new ui::DBEdit(this))
{
    setObjectName(QStringLiteral("fmOrg"));
    setWindowTitle(QStringLiteral("Организации/Учреждения"));
    // The book and the lookups of its record dialog, also when the owner settings open it while
    // the connection's steps have not opened the shared datasets yet.
    for (data::Dataset* dataset :
         {static_cast<data::Dataset*>(&dmS->taOrg), static_cast<data::Dataset*>(&dmS->taOrgtype),
          static_cast<data::Dataset*>(&dmS->taAdm)})
        dataset->open();
    setKeyPreview(true);

    DBGrid1->setDataSource(&dmS->dsOrg);
    ui::GridColumn name
        = ui::GridColumn::text(QStringLiteral("ORG_NAME"), QStringLiteral("Краткое наименование"));
    ui::GridColumn fullName = ui::GridColumn::text(QStringLiteral("ORG_FULLNAME"),
                                                   QStringLiteral("Полное наименование"));
    ui::GridColumn type
        = ui::GridColumn::text(QStringLiteral("ORGTYPE_NAME"), QStringLiteral("Тип организации"));
    type.visible = false;
    ui::GridColumn district
        = ui::GridColumn::text(QStringLiteral("RN_NAME"), QStringLiteral("Район"));
    district.visible = false;
    // Type and district are hidden columns that serve only as the two grouping levels set below.
    DBGrid1->setColumns({name, fullName, type, district});
    // Full names are longer than a column's usual width.
    DBGrid1->setLastColumnFillsWidth(true);
    useStandardListSetup();
    DBGrid1->groupBy(QStringLiteral("ORGTYPE_NAME"));
    DBGrid1->groupBy(QStringLiteral("RN_NAME"));
    DBGrid1->sortBy(QStringLiteral("ORG_NAME"), Qt::AscendingOrder);

    dxBarDBNavigator1->setDataSource(&dmS->dsOrg);
    dxBarDBNavigator1->setConfirmDelete(true);
    barStatus->setVisible(false);

    // VybBtn stays disabled unless beginPick has run, so a plain opening of the book offers no
    // choice.
    VybBtn->setEnabled(false);
    VybBtn->setHandler([this] { VybBtnClick(); });
    // The choice button is placed before Exit in both the File menu and the File toolbar, starting
    // a group in each.
    subFile->insertLinkBefore(ExitBtn, VybBtn, true);
    barFile->insertLinkBefore(ExitBtn, VybBtn, true);

    dxBarButton10->setShortcut(QKeySequence(Qt::Key_F7));
    dxBarButton11->setShortcut(QKeySequence(Qt::Key_F8));
    InsBtn->setHandler([this] { InsBtnClick(); });
    EditBtn->setHandler([this] { EditBtnClick(); });

    ORGNAMEEDIT->setObjectName(QStringLiteral("ORGNAMEEDIT"));
    ORGNAMEEDIT->setDataSource(&dmS->dsOrg);
    ORGNAMEEDIT->setDataField(QStringLiteral("ORG_NAME"));
    ORGNAMEEDIT->setUpperCase(true);
    ORGNAMEEDIT->hide();

    RD->setObjectName(QStringLiteral("RD"));
    RD->setDataSource(&dmS->dsOrg);
    RD->setCaption(QStringLiteral("Ввод/кооректировка организации"));
    RD->setFields({
        {QStringLiteral("ORG_ID"), 10, QStringLiteral("Код"), true},
        {QStringLiteral("ORGTYPE_ID"), 40, QStringLiteral("Код типа организации"), false},
        {QStringLiteral("RN_ID"), 40, QStringLiteral("Код района"), false},
        {QStringLiteral("ORG_NAME"), 35, QStringLiteral("Краткое наименование"), false},
        {QStringLiteral("ORG_FULLNAME"), 50, QStringLiteral("Полное наименование"), false},
        {QStringLiteral("AGE"), 5, QStringLiteral("Детск."), false},
        {QStringLiteral("FIO"), 40, QStringLiteral("Ф.И.О. руководителя"), false},
        {QStringLiteral("ADRESS"), 50, QStringLiteral("Адрес"), false},
        {QStringLiteral("PHONE"), 15, QStringLiteral("Телефон"), false},
        {QStringLiteral("FAX"), 15, QStringLiteral("Факс"), false},
        {QStringLiteral("INN"), 10, QStringLiteral("ИНН"), false},
        {QStringLiteral("OGRN"), 15, QStringLiteral("ОГРН"), false},
        {QStringLiteral("KPP"), 10, QStringLiteral("КПП"), false},
        {QStringLiteral("OKVED"), 8, QStringLiteral("Код по ОКВЭД"), false},
        {QStringLiteral("OKPO"), 8, QStringLiteral("Код по ОКПО"), false},
        {QStringLiteral("OKONX"), 10, QStringLiteral("Код по ОКОНХ"), false},
        {QStringLiteral("OKATO"), 11, QStringLiteral("Код по ОКАТО"), false},
        {QStringLiteral("OKOGU"), 5, QStringLiteral("Код по ОКОГУ"), false},
    });
}

TfmOrg::~TfmOrg()
{
    if (fmOrg == this)
        fmOrg = nullptr;
}

// The district and type keys are read through carriedKey before insert changes the row, then
// written into the new row, so the new organisation starts with those values.
void TfmOrg::InsBtnClick()
{
    data::Dataset& org = dmS->taOrg;
    const int district = carriedKey(org, QStringLiteral("RN_ID"));
    const int type = carriedKey(org, QStringLiteral("ORGTYPE_ID"));
    org.insert();
    org.field(QStringLiteral("RN_ID")).setInteger(district);
    org.field(QStringLiteral("ORGTYPE_ID")).setInteger(type);
    RD->execute();
}

void TfmOrg::EditBtnClick()
{
    dmS->taOrg.edit();
    RD->execute();
}

void TfmOrg::beginPick(const QVariant& orgId)
{
    VybBtn->setEnabled(true);
    // A call without a matching ORG_ID still enables VybBtn.
    dmS->taOrg.locate(QStringLiteral("ORG_ID"), orgId);
}

void TfmOrg::VybBtnClick()
{
    setChosenKey(dmS->taOrg.field(QStringLiteral("ORG_ID")).value());
    close();
}

bool TfmOrg::FormKeyDown(QKeyEvent* key)
{
    if (key->key() == Qt::Key_Escape)
        ExitBtn->click();
    return false;
}

} // namespace tavun::refbooks
