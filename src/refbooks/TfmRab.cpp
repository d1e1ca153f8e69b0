/*
 * Builds the workplaces and institutions tree over dsMestorab, with PARENT linking a subdivision
 * to its organisation. A choose item is placed just before the exit item and is kept disabled. A
 * hidden name editor and a hidden organisation-type lookup bind SPRRAB_NAME and ORGTYPE_ID.
 * carriedIntoSubgroup copies the current row's ORGTYPE_ID into a new subgroup. The window id and
 * fmRab are registered during static initialisation.
 */
#include "refbooks/TfmRab.h"

#include "datamodule/TdmS.h"
#include "forms/WindowRegistry.h"
#include "ui/bars/BarItem.h"
#include "ui/editors/DBEdit.h"
#include "ui/editors/DBLookupCombo.h"

namespace tavun::refbooks {

using app::dmS;

TfmRab* fmRab = nullptr;

namespace {

const bool tfmRabRegistered = [] {
    app::registerModalWindow(app::windows::TfmRab, fmRab);
    return true;
}();

TreeBookDesign rabDesign()
{
    TreeBookDesign d;
    d.objectName = QStringLiteral("fmRab");
    d.caption = QStringLiteral("Учреждения/организации");
    d.source = &dmS->dsMestorab;
    d.keyField = QStringLiteral("SPRRAB_ID");
    d.parentField = QStringLiteral("PARENT");
    // The grid shows ORGTYPE_NAME as the type's text, while the record dialog edits ORGTYPE_ID.
    d.columns = {{ui::GridColumn::text(QStringLiteral("SPRRAB_NAME"),
                                       QStringLiteral("Наименование/подразделение")),
                  50},
                 {ui::GridColumn::text(QStringLiteral("ORGTYPE_NAME"), QStringLiteral("Тип")), 30},
                 {ui::GridColumn::text(QStringLiteral("SPRRAB_ID"), QStringLiteral("Код")), 10}};
    d.fields = {{QStringLiteral("SPRRAB_ID"), 10, QStringLiteral("Код"), true},
                {QStringLiteral("SPRRAB_NAME"), 50, QStringLiteral("Наименование"), false},
                {QStringLiteral("ORGTYPE_ID"), 50, QStringLiteral("Тип организации"), false}};
    // The choose item is inserted in front of the exit item with this name.
    d.exitName = QStringLiteral("dxBarButton1");
    return d;
}

} // namespace

// Members are initialised in declaration order: VybBtn, RABEDIT, then ORGTYPE_IDEDIT. The base
// window is already built when addItemBeforeExit runs.
TfmRab::TfmRab(QWidget* parent)
    : TreeBookWindow(rabDesign(), parent)
    , VybBtn(addItemBeforeExit(QStringLiteral("VybBtn"), QStringLiteral("Выбор из справочника")))
    , RABEDIT(new ui::DBEdit(this))
    , ORGTYPE_IDEDIT(new ui::DBLookupCombo(this))
{
    // The callers read nothing back: the choose item is never enabled.
    VybBtn->setEnabled(false);

    RABEDIT->setObjectName(QStringLiteral("RABEDIT"));
    RABEDIT->setDataSource(&dmS->dsMestorab);
    RABEDIT->setDataField(QStringLiteral("SPRRAB_NAME"));
    RABEDIT->hide();

    // The lookup needs the types list open to show names. It is opened only when closed, and
    // nothing here closes it again.
    if (!dmS->taOrgtype.isOpen())
        dmS->taOrgtype.open();
    ORGTYPE_IDEDIT->setObjectName(QStringLiteral("ORGTYPE_IDEDIT"));
    ORGTYPE_IDEDIT->setDataSource(&dmS->dsMestorab);
    ORGTYPE_IDEDIT->setDataField(QStringLiteral("ORGTYPE_ID"));
    // The lookup stores ORGTYPE_ID in dsMestorab and shows ORGTYPE_NAME from taOrgtype.
    ORGTYPE_IDEDIT->setLookupDataset(&dmS->taOrgtype);
    ORGTYPE_IDEDIT->setKeyField(QStringLiteral("ORGTYPE_ID"));
    ORGTYPE_IDEDIT->setColumns({{QStringLiteral("ORGTYPE_NAME"), 50,
                                 QStringLiteral("Тип учреждения")},
                                {QStringLiteral("ORGTYPE_ID"), 10, QStringLiteral("Код")}});
    ORGTYPE_IDEDIT->setDisplayField(QStringLiteral("ORGTYPE_NAME"));
    ORGTYPE_IDEDIT->setAutoDropDown(true);
    // The type cannot be cleared to empty.
    ORGTYPE_IDEDIT->setClearable(false);
    ORGTYPE_IDEDIT->hide();
}

TfmRab::~TfmRab()
{
    // Clears the global only while it still refers to this instance.
    if (fmRab == this)
        fmRab = nullptr;
}

// A subdivision starts with its parent's organisation type.
QList<QPair<QString, QVariant>> TfmRab::carriedIntoSubgroup() const
{
    // The type is read from the book's current row. For example, with a row of type 3 focused, the
    // new subgroup starts with ORGTYPE_ID 3.
    const QString type = QStringLiteral("ORGTYPE_ID");
    return {{type, book().field(type).asInteger()}};
}

} // namespace tavun::refbooks
