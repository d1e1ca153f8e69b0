/*
 * Chooses the risk groups of the person on dmS->quPeople. FormActivate reads the person's GRISK
 * rows into quGrr, then fills the check list from the book dmS->taGrr and checks the groups the
 * person already has. VT records the group code of each list item at the same position.
 * BitBtn1Click deletes all of the person's rows with D and inserts one row through quGrr for each
 * checked item, inside a single transaction. FormClose closes quGrr and empties VT.
 */
#include "register/TfmVybgrr.h"

#include "datamodule/TdmS.h"
#include "forms/WindowRegistry.h"
#include "ui/editors/CheckListBox.h"

#include <QSet>
#include <QVBoxLayout>

namespace tavun::reg {

using app::dmS;

TfmVybgrr* fmVybgrr = nullptr;

namespace {

const QString kCode = QStringLiteral("GRR_CODE");
const QString kId = QStringLiteral("ID");

const bool tfmVybgrrRegistered = [] {
    app::registerModalWindow(app::windows::TfmVybgrr, fmVybgrr);
    return true;
}();

} // namespace

TfmVybgrr::TfmVybgrr(QWidget* parent)
    : TfmSingle(parent)
    , CLB(new ui::CheckListBox(Panel1))
    , quGrr(&dmS->dbS)
    , D(&dmS->dbS)
{
    setObjectName(QStringLiteral("fmVybgrr"));
    setWindowTitle(QStringLiteral("Выбор групп риска"));
    CLB->setObjectName(QStringLiteral("CLB"));
    auto* layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(CLB);
    CLB->setMinimumWidth(CLB->fontMetrics().averageCharWidth() * 50 + 40);
    resize(sizeHint().width(), 360);

    quGrr.setObjectName(QStringLiteral("quGrr"));
    quGrr.sql().setLines({QStringLiteral("select * FROM GRISK"), QStringLiteral("WHERE ID=:ID")});
    // GRR_CODE and ID are declared as integers, and the key is the pair ID;GRR_CODE, which gives
    // one row per person and group.
    quGrr.declareFields({{kCode, data::FieldType::Integer}, {kId, data::FieldType::Integer}});
    quGrr.setUpdateTable(QStringLiteral("GRISK"));
    quGrr.setKeyFields(QStringLiteral("ID;GRR_CODE"));
    D.sql().setLines({QStringLiteral("DELETE FROM GRISK"), QStringLiteral("WHERE ID=:ID")});
}

int TfmVybgrr::personId() const
{
    return dmS->quPeople.field(kId).asInteger();
}

void TfmVybgrr::FormActivate()
{
    CLB->clear();
    // The list and VT are cleared together, so positions stay matched when they are refilled.
    VT.clear();
    quGrr.close();
    quGrr.param(kId).setInteger(personId());
    quGrr.open();
    QSet<int> present;
    for (int row = 0; row < quGrr.recordCount(); ++row)
        present.insert(quGrr.valueAt(row, quGrr.field(kCode).index()).toInt());

    // The groups in the book's order; codes of 0 or less are not offered.
    data::Dataset& book = dmS->taGrr;
    const int codeIndex = book.field(kCode).index();
    const int nameIndex = book.field(QStringLiteral("GRR_NAME")).index();
    for (int row = 0; row < book.recordCount(); ++row) {
        const int code = book.valueAt(row, codeIndex).toInt();
        if (code <= 0)
            continue;
        // The item and its code are appended in the same step, and a skipped code adds to neither,
        // so item k always pairs with VT[k].
        CLB->addCheckItem(book.valueAt(row, nameIndex).toString(), present.contains(code));
        VT << code;
    }
}

// All or nothing: a failure rolls the delete back with the inserts before it, so the person
// keeps the groups as they were.
void TfmVybgrr::BitBtn1Click()
{
    const int person = personId();
    data::Connection& connection = dmS->dbS;
    connection.startTransaction();
    try {
        D.param(kId).setInteger(person);
        D.execute();
        for (int item = 0; item < CLB->count(); ++item) {
            // Unchecked items get no row, so with nothing checked the person ends with no risk
            // groups.
            if (!CLB->isChecked(item))
                continue;
            quGrr.insert();
            quGrr.setValue(kCode, VT.at(item));
            quGrr.setValue(kId, person);
            quGrr.post();
        }
        connection.commit();
    } catch (...) {
        // Cancels an insert that failed partway, so that quGrr is not left in insert mode.
        if (quGrr.isEditing())
            quGrr.cancel();
        try {
            connection.rollback();
        } catch (const data::DataError&) {
            // the error that made the save fail is the one to report
        }
        // Rethrows the original exception after the rollback.
        throw;
    }
}

void TfmVybgrr::FormClose(int)
{
    quGrr.close();
    VT.clear();
}

} // namespace tavun::reg
