/*
 * Defines the administrative-district tree window from a design record: admDesign fills the
 * source, key and parent fields, the columns and the single editable name field, and
 * TreeBookWindow builds the rest. The window registers as modal during static initialisation
 * through fmAdm. The destructor resets fmAdm only while it still points at this window.
 */
#include "refbooks/TfmAdm.h"

#include "datamodule/TdmS.h"
#include "forms/WindowRegistry.h"

namespace tavun::refbooks {

TfmAdm* fmAdm = nullptr;

namespace {

const bool tfmAdmRegistered = [] {
    // Runs once at static initialisation; the bool only gives the call a place to run.
    app::registerModalWindow(app::windows::TfmAdm, fmAdm);
    return true;
}();

TreeBookDesign admDesign()
{
    TreeBookDesign d;
    d.objectName = QStringLiteral("fmAdm");
    d.caption = QStringLiteral("Административно-территориальное деление");
    d.source = &app::dmS->dsAdm;
    d.keyField = QStringLiteral("RN_ID");
    d.parentField = QStringLiteral("PARENT");
    d.columns = {{ui::GridColumn::text(QStringLiteral("RN_NAME"), QStringLiteral("Район")), 50},
                 {ui::GridColumn::text(QStringLiteral("RN_ID"), QStringLiteral("Код")), 10}};
    d.sortColumn = 0;
    d.fields = {{QStringLiteral("RN_NAME"), 50, QStringLiteral("Район"), false}};
    d.exitName = QStringLiteral("dxBarButton1");
    return d;
}

} // namespace

TfmAdm::TfmAdm(QWidget* parent)
    : TreeBookWindow(admDesign(), parent)
{
}

TfmAdm::~TfmAdm()
{
    // The check leaves fmAdm alone when it already names another window.
    if (fmAdm == this)
        fmAdm = nullptr;
}

} // namespace tavun::refbooks
