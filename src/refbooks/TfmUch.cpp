/*
 * Edits the district book on the TfmDBsing base. The base's grid, navigator, record view, locate,
 * filter and search dialogs are all bound to dmS->dsUch. Districts are keyed by UCH_ID. The record
 * view edits name, kind and code, with the kind chosen in UCH_PRZEDIT from two coded items. Edit
 * and delete read the current code through currentDistrict and refuse any district coded 0 or
 * below. FormActivate positions the book on code 0.
 */
#include "refbooks/TfmUch.h"

#include "refbooks/BookLook.h"

#include "datamodule/TdmS.h"
#include "forms/ListActions.h"
#include "forms/WindowRegistry.h"
#include "ui/MessageService.h"
#include "ui/bars/Bar.h"
#include "ui/bars/BarItem.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/dialogs/FilterDialog.h"
#include "ui/dialogs/LocateDialog.h"
#include "ui/dialogs/RecordViewDialog.h"
#include "ui/dialogs/SearchDialog.h"
#include "ui/editors/DBComboBox.h"
#include "ui/grid/PlainGrid.h"
#include "ui/navigator/BarDBNavigator.h"

#include <QKeySequence>

namespace tavun::refbooks {

using app::dmS;

// The open instance, cleared by the destructor only while it still points here.
TfmUch* fmUch = nullptr;

namespace {

// The district code, shared by the record view, the locate dialog, the filter, the activation and
// currentDistrict.
const QString kCode = QStringLiteral("UCH_ID");

const bool tfmUchRegistered = [] {
    app::registerModalWindow(app::windows::TfmUch, fmUch);
    return true;
}();

// The code of the current district; an empty book reads 0.
int currentDistrict()
{
    // Because an empty book reads 0, edit and delete on an empty book are refused just like on
    // district 0.
    return carriedKey(dmS->taUch, kCode);
}

} // namespace

TfmUch::TfmUch(QWidget* parent)
    : TfmDBsing(parent)
    , UCH_PRZEDIT(new ui::DBComboBox(this))
{
    setObjectName(QStringLiteral("fmUch"));
    setWindowTitle(QStringLiteral("Справочник участков"));

    DBGrid1->setDataSource(&dmS->dsUch);
    QList<ui::GridColumn> columns;
    // Widths are in characters. Field names are read as Latin-1 and the Cyrillic captions as
    // UTF-8.
    for (const auto& [field, caption, chars] :
         {std::tuple {"UCH_ID", "Код участка", 12}, {"UCH_NAME", "Участок", 28},
          {"UCH_PRZNAME", "Тип участка", 20}}) {
        columns << ui::GridColumn::text(QString::fromLatin1(field), QString::fromUtf8(caption));
        columns.last().width = chars;
    }
    DBGrid1->setColumns(columns);
    dxBarDBNavigator1->setDataSource(&dmS->dsUch);

    UCH_PRZEDIT->setObjectName(QStringLiteral("UCH_PRZEDIT"));
    UCH_PRZEDIT->setDataSource(&dmS->dsUch);
    UCH_PRZEDIT->setDataField(QStringLiteral("UCH_PRZ"));
    UCH_PRZEDIT->addCodedItems({QStringLiteral("1 - Территориальный"), QStringLiteral("2 - Цеховой")});
    // The kind cannot be emptied through this combo.
    UCH_PRZEDIT->setClearable(false);
    UCH_PRZEDIT->hide();

    wwRecordViewDialog1->setDataSource(&dmS->dsUch);
    wwRecordViewDialog1->setFields({{QStringLiteral("UCH_NAME"), 25, QStringLiteral("Участок"), false},
                                    {QStringLiteral("UCH_PRZ"), 30, QStringLiteral("Признак"), false},
                                    {kCode, 10, QStringLiteral("Код участка"), false}});
    wwLocateDialog1->setDataSource(&dmS->dsUch);
    // The locate dialog searches by district code.
    wwLocateDialog1->fieldName = kCode;
    wwFilterDialog1->setDataSource(&dmS->dsUch);
    wwFilterDialog1->setOfferedFields({kCode, QStringLiteral("UCH_PRZ"), QStringLiteral("UCH_PRZNAME")},
                                      QStringLiteral("UCH_PRZNAME"));
    wwSearchDialog1->setDataSource(&dmS->dsUch);

    // The step-by-step search and the record view stand in no bar here; the filter is the
    // second search item.
    dxBarButton9->setCaption(QStringLiteral("&2 - Фильтр"));
    removeLinks(*barSearch, {dxBarButton7, BrowseBtn});
    removeLinks(*subSearch, {dxBarButton7, BrowseBtn});

    // Insert adds, Ctrl+Delete deletes, and Return edits.
    InsBtn->setShortcut(QKeySequence(Qt::Key_Insert));
    dxBarBDBNavDelete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    EditBtn->setShortcut(QKeySequence(Qt::Key_Return));
}

TfmUch::~TfmUch()
{
    if (fmUch == this)
        fmUch = nullptr;
}

void TfmUch::FormActivate()
{
    dmS->taUch.locate(kCode, 0);
}

void TfmUch::EditBtnClick()
{
    // A current code of 0, a negative code, or an empty book reading 0 only shows the message.
    if (currentDistrict() <= 0) {
        ui::inform(QStringLiteral("Участок не может быть изменен!!!"), this);
        return;
    }
    app::editInRecordView(dmS->taUch, *wwRecordViewDialog1);
}

void TfmUch::dxBarBDBNavDeleteClick()
{
    // The confirmation comes before the code check, so for a protected district the user confirms
    // and is then told it cannot be deleted.
    if (!ui::ConfirmDialog::deleteRecord().execute(this))
        return;
    if (currentDistrict() > 0)
        dmS->taUch.deleteRecord();
    else
        ui::inform(QStringLiteral("Участок не может быть удален!!!"), this);
}

} // namespace tavun::refbooks
