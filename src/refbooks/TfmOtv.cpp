/*
 * Builds the reasons-for-non-vaccination book as a tree window over dsOtv. A design value names
 * the caption, the key and parent fields, the grid columns and the record-dialog fields, and
 * TreeBookWindow is built from it. The window id and the fmOtv pointer go to the window registry
 * during static initialisation. A hidden editor binds OTV_NAME with upper-case input.
 */
#include "refbooks/TfmOtv.h"

#include "datamodule/TdmS.h"
#include "forms/WindowRegistry.h"
#include "ui/editors/DBEdit.h"

namespace tavun::refbooks {

TfmOtv* fmOtv = nullptr;

namespace {

// The lambda runs during static initialisation, so registration happens before any code can ask
// for the window; the bool exists only to hold that call.
const bool tfmOtvRegistered = [] {
    app::registerModalWindow(app::windows::TfmOtv, fmOtv);
    return true;
}();

TreeBookDesign otvDesign()
{
    TreeBookDesign d;
    d.objectName = QStringLiteral("fmOtv");
    d.caption = QStringLiteral("Причины непривитости");
    d.source = &app::dmS->dsOtv;
    d.keyField = QStringLiteral("OTV_CODE");
    // OTV_PARENT links each reason to the node it sits under in the tree.
    d.parentField = QStringLiteral("OTV_PARENT");
    d.columns = {{ui::GridColumn::text(QStringLiteral("OTV_NAME"),
                                       QStringLiteral("Причина непривитости (заболевание)")),
                  40},
                 {ui::GridColumn::text(QStringLiteral("OTV_CODE"), QStringLiteral("Код")), 10}};
    d.sortColumn = 0;
    d.fields = {{QStringLiteral("OTV_CODE"), 10, QStringLiteral("Код"), true},
                {QStringLiteral("OTV_NAME"), 40, QStringLiteral("Причина непривитости"), false}};
    d.subgroupCaption = QStringLiteral("Новая подгруппа или отчет");
    d.exitName = QStringLiteral("ExitBtn");
    return d;
}

} // namespace

TfmOtv::TfmOtv(QWidget* parent)
    : TreeBookWindow(otvDesign(), parent)
    , OTVNAMEEDIT(new ui::DBEdit(this))
{
    // The editor is never shown; it only binds OTV_NAME to dsOtv with upper-case input.
    OTVNAMEEDIT->setObjectName(QStringLiteral("OTVNAMEEDIT"));
    OTVNAMEEDIT->setDataSource(&app::dmS->dsOtv);
    OTVNAMEEDIT->setDataField(QStringLiteral("OTV_NAME"));
    OTVNAMEEDIT->setUpperCase(true);
    OTVNAMEEDIT->hide();
}

TfmOtv::~TfmOtv()
{
    // Clears the global only while it still points here, so destroying an older instance leaves a
    // newer one registered.
    if (fmOtv == this)
        fmOtv = nullptr;
}

} // namespace tavun::refbooks
