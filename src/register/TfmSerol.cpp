/*
 * Edits a person's serology records in dmS->taSerol through the record dialog RD, beside a grid of
 * those records. The test code is chosen in the serology-test book or typed by hand, and the virus
 * type comes from a lookup list over dmS->taVT. quTest reads one test of the SSERV book by its
 * code and serves two paths. When SER_CODE changes, showTest copies the test's columns into the
 * record's read-only view columns. The dialog's check runs checkSerology, which refuses a code the
 * book does not have.
 */
#include "register/TfmSerol.h"

#include "data/Query.h"
#include "datamodule/TdmS.h"
#include "forms/WindowRegistry.h"
#include "register/ViewColumn.h"
#include "ui/ActionGuard.h"
#include "ui/dialogs/RecordViewDialog.h"
#include "ui/editors/DBButtonEdit.h"
#include "ui/editors/DBLookupCombo.h"
#include "ui/forms/InputRefusal.h"
#include "ui/grid/GroupingGrid.h"

namespace tavun::reg {

using app::dmS;

TfmSerol* fmSerol = nullptr;

namespace {

// Runs once during static initialisation, so the window is known to the window registry under
// app::windows::TfmSerol before any code opens it.
const bool tfmSerolRegistered = [] {
    app::registerModalWindow(app::windows::TfmSerol, fmSerol);
    return true;
}();

// Used both as the record's field name and as quTest's parameter name; fieldChanged compares it
// case-insensitively.
const QString kCode = QStringLiteral("SER_CODE");
// The columns the view takes from the test, the same in the book's view.
const QStringList kTestColumns = {QStringLiteral("NAME"), QStringLiteral("ISSL_NAME"),
                                  QStringLiteral("SER_NAME"), QStringLiteral("TITR")};

} // namespace

TfmSerol::TfmSerol(QWidget* parent)
    : RecordDialogWindow(dmS->taSerol, &dmS->dsSerol, parent)
    , SERCODEEDIT(new ui::DBButtonEdit(this))
    , VTCODEEDIT(new ui::DBLookupCombo(this))
    , quTest(new data::Query(&dmS->dbS, this))
{
    setObjectName(QStringLiteral("fmSerol"));
    setWindowTitle(QStringLiteral("Серология"));

    SERCODEEDIT->setObjectName(QStringLiteral("SERCODEEDIT"));
    SERCODEEDIT->setDataSource(&dmS->dsSerol);
    SERCODEEDIT->setDataField(QStringLiteral("SER_CODE"));
    SERCODEEDIT->setButtonHint(QStringLiteral("Выбор исследования"));
    ui::connectGuarded(SERCODEEDIT, &ui::DBButtonEdit::buttonClicked, this,
                       [this] { SERCODEEDITCustomDlg(); });
    prepareHiddenEditor(SERCODEEDIT, 10);

    VTCODEEDIT->setObjectName(QStringLiteral("VTCODEEDIT"));
    VTCODEEDIT->setDataSource(&dmS->dsSerol);
    VTCODEEDIT->setDataField(QStringLiteral("VT_CODE"));
    VTCODEEDIT->setLookupDataset(&dmS->taVT);
    VTCODEEDIT->setKeyField(QStringLiteral("VT_CODE"));
    VTCODEEDIT->setColumns({{QStringLiteral("VT_NAME"), 50, QStringLiteral("Тип вируса")},
                            {QStringLiteral("VT_CODE"), 10, QStringLiteral("Код")}});
    VTCODEEDIT->setCompletion(true);
    prepareHiddenEditor(VTCODEEDIT, 30);

    // The widths in the second list match the columns by position: 12 for the date, 30 for the
    // infection, and so on.
    setGridColumns(
        {ui::GridColumn::text(QStringLiteral("SEROL_DATE"), QStringLiteral("Дата")),
         ui::GridColumn::text(QStringLiteral("NAME"), QStringLiteral("Инфекция")),
         ui::GridColumn::text(QStringLiteral("VT_NAME"), QStringLiteral("Тип вируса")),
         ui::GridColumn::text(QStringLiteral("ISSL_NAME"), QStringLiteral("Исследование")),
         ui::GridColumn::text(QStringLiteral("TITR"), QStringLiteral("Титр")),
         ui::GridColumn::text(QStringLiteral("SER_NAME"), QStringLiteral("Описание"))},
        {12, 30, 20, 30, 12, 30});
    DBGrid1->setGroupPanelVisible(true);
    DBGrid1->sortBy(QStringLiteral("SEROL_DATE"), Qt::AscendingOrder);

    // The last flag is set exactly on the four columns that showTest fills from the test, the ones
    // in kTestColumns.
    RD->setFields({
        {QStringLiteral("SEROL_DATE"), 18, QStringLiteral("Дата"), false},
        {QStringLiteral("SER_CODE"), 10, QStringLiteral("Код"), false},
        {QStringLiteral("NAME"), 40, QStringLiteral("Инфекция"), true},
        {QStringLiteral("VT_CODE"), 30, QStringLiteral("Тип вируса"), false},
        {QStringLiteral("ISSL_NAME"), 50, QStringLiteral("Исследование"), true},
        {QStringLiteral("SER_NAME"), 20, QStringLiteral("Описание"), true},
        {QStringLiteral("TITR"), 10, QStringLiteral("Титр"), true},
    });
    quTest->setObjectName(QStringLiteral("quTest"));
    quTest->setReadOnly(true);
    // Selects exactly the columns of kTestColumns, so showTest can read each of them by name.
    quTest->sql().setLines({QStringLiteral("select NAME, ISSL_NAME, SER_NAME, TITR from SSERV"),
                            QStringLiteral("where SER_CODE=:SER_CODE")});
    // Every field change of taSerol arrives here, but only SER_CODE is acted on. A code written by
    // the book picker and a code typed by hand both reach showTest this way.
    ui::connectGuarded(&dmS->taSerol, &data::Dataset::fieldChanged, this,
                       [this](data::Field* field) {
                           if (field->name().compare(kCode, Qt::CaseInsensitive) == 0)
                               showTest();
                       });
    // The dialog's check hook; checkSerology stops the save by refusing input.
    RD->setCheck([this](QWidget&) { checkSerology(); });
    fixSizeToColumns(1000, 520);
}

TfmSerol::~TfmSerol()
{
    // Clears the global only if it still refers to this window, so a newer instance is not
    // forgotten.
    if (fmSerol == this)
        fmSerol = nullptr;
}

// The book opens on the record's test (a record without one looks up 0); when no test has the
// code it opens where it stood. Its choice is written into the record; closing it otherwise
// leaves the code as it was.
void TfmSerol::SERCODEEDITCustomDlg()
{
    // Commits the editor first, so that a code still being typed is in the field before it is
    // read.
    SERCODEEDIT->commit();
    const int code = dmS->taSerol.field(QStringLiteral("SER_CODE")).asInteger();
    dmS->taSser.locate(QStringLiteral("SER_CODE"), QVariantList {code});
    const app::WindowChoice chosen = app::openWindow(app::windows::TfmSser, SERCODEEDIT->window(),
                                                     app::WindowRequest::pick(code));
    // A choice that is absent and a choice that is null both leave the record's code untouched.
    if (chosen && !chosen->isNull())
        dmS->taSerol.setValue(QStringLiteral("SER_CODE"), *chosen);
}

} // namespace tavun::reg

namespace tavun::reg {

bool TfmSerol::findTest(int code)
{
    // Closes the query before the parameter changes, so that open runs the lookup again with the
    // new code.
    quTest->close();
    quTest->param(kCode).setInteger(code);
    quTest->open();
    // Leaves quTest open on the found row so that the caller can read its columns; the caller
    // closes it.
    return !quTest->isEmpty();
}

void TfmSerol::showTest()
{
    data::Dataset& record = dmS->taSerol;
    const bool found = findTest(record.field(kCode).asInteger());
    // When the code is unknown, each column gets null, so the text of a previously shown test is
    // cleared rather than kept.
    for (const QString& column : kTestColumns)
        showViewColumn(record, column, found ? quTest->value(column) : QVariant());
    // Closed after the values are copied, so quTest holds no row between lookups.
    quTest->close();
}

void TfmSerol::checkSerology()
{
    const data::Field& code = dmS->taSerol.field(kCode);
    // An empty code passes this check; only a code that is present is looked up.
    if (code.isNull())
        return;
    const bool known = findTest(code.asInteger());
    // Only the existence of the test matters here, so the row is dropped at once.
    quTest->close();
    if (!known)
        ui::refuseInput(
            SERCODEEDIT,
            QStringLiteral("Нет серологического исследования с кодом %1").arg(code.asInteger()));
}

} // namespace tavun::reg
