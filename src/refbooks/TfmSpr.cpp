/*
 * Shows the entries of one coded book from dmS->dsSpr as a name column and a code column. The
 * window is captioned with the book name passed in at construction. BookListWindow supplies the
 * grid and the record dialog RD, and RD is given the same two fields. The dataset is not opened
 * here.
 */
#include "refbooks/TfmSpr.h"

#include "datamodule/TdmS.h"
#include "forms/WindowRegistry.h"
#include "ui/dialogs/RecordViewDialog.h"
#include "ui/editors/DBEdit.h"
#include "ui/grid/GroupingGrid.h"

namespace tavun::refbooks {

using app::dmS;

// The open instance, cleared by the destructor only while it still points here.
TfmSpr* fmSpr = nullptr;

namespace {

// The reference-book list hands the book's name over in the request.
const bool tfmSprRegistered = [] {
    // The window is registered with its own factory rather than registerModalWindow because the
    // constructor needs the book name, which arrives as the request key. A key that does not
    // convert to text gives an empty caption.
    app::registerWindow(app::windows::TfmSpr,
                        [](QWidget* parent, const app::WindowRequest& request) {
                            return app::showModalInto(fmSpr, parent, request,
                                                      request.key.toString());
                        });
    return true;
}();

} // namespace

TfmSpr::TfmSpr(QWidget* parent, const QString& bookName)
    : BookListWindow(&dmS->dsSpr, parent)
    , NAME_CODEDIT(new ui::DBEdit(this))
{
    setObjectName(QStringLiteral("fmSpr"));
    setWindowTitle(bookName);

    // The name column's heading is the book name itself; nameColumnHeading reads it back from
    // here.
    ui::GridColumn name = ui::GridColumn::text(QStringLiteral("NAME_COD"), bookName);
    name.width = 50;
    ui::GridColumn code = ui::GridColumn::text(QStringLiteral("COD_COD"), QStringLiteral("Код"));
    code.width = 10;
    code.alignment = Qt::AlignRight | Qt::AlignVCenter;
    DBGrid1->setColumns({name, code});

    NAME_CODEDIT->setObjectName(QStringLiteral("NAME_CODEDIT"));
    NAME_CODEDIT->setDataSource(&dmS->dsSpr);
    NAME_CODEDIT->setDataField(QStringLiteral("NAME_COD"));
    NAME_CODEDIT->setUpperCase(true);
    NAME_CODEDIT->hide();

    RD->setFields({{QStringLiteral("NAME_COD"), 50, QStringLiteral("Наименование"), false},
                   {QStringLiteral("COD_COD"), 10, QStringLiteral("Код"), false}});
    resizeToChars(80, 480);
}

TfmSpr::~TfmSpr()
{
    if (fmSpr == this)
        fmSpr = nullptr;
}

QString TfmSpr::nameColumnHeading() const
{
    // This relies on the name column being column 0, as set in the constructor.
    return DBGrid1->columnCaption(0);
}

} // namespace tavun::refbooks
