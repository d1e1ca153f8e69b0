/*
 * A dialog that edits one vaccination record of dmS->taPr, with every editor bound to dsPr.
 * Choosing a kind from taVinf runs ApplyVaccinationKind, which reopens the vaccine list quVv and
 * the next-kind list taVnext for that kind's PARENT infection, asks taN for the next vaccination
 * and its date, and picks the result list. m_proposal remembers the kind and date a next
 * vaccination was proposed for, so that renewStaleProposal recomputes it only when it has gone
 * stale and the user has not replaced it. The record must already be in insert or edit before the
 * dialog shows. On close, an accepted record is checked and posted; otherwise the edit is
 * cancelled and a refused change is dropped.
 */
#include "register/TfmPredit.h"

#include "data/Errors.h"
#include "data/Query.h"
#include "datamodule/TdmS.h"
#include "register/RecordChecks.h"
#include "register/SeriesStep.h"
#include "ui/ActionGuard.h"
#include "ui/CharWidths.h"
#include "ui/editors/DBCheckBox.h"
#include "ui/editors/DBEdit.h"
#include "ui/editors/DBLookupCombo.h"
#include "ui/editors/DBLookupComboDlg.h"
#include "ui/editors/DateEdit.h"
#include "ui/editors/FocusColor.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tavun::reg {

using app::dmS;

// Points at the dialog while it is shown. The destructor clears it only when it still points at
// this dialog.
TfmPredit* fmPredit = nullptr;

namespace {

// The infection keys that choose the result list. BcgInfection selects taBcg; both
// MantouxInfection and DiaskintestInfection select taMantu.
constexpr int BcgInfection = 1;
constexpr int MantouxInfection = 20;
constexpr int DiaskintestInfection = 21;

// Used for the three flag check boxes and for the two labels of the next vaccination.
const QString kRed = QStringLiteral("color: red;");

// Builds a lookup bound to a field of dsPr. It offers the rows of list, matches them on key and
// shows the given columns.
ui::DBLookupCombo* lookupCombo(const QString& name, const QString& field, data::Dataset* list,
                               const QString& key, const QList<ui::LookupColumn>& columns,
                               QWidget* parent)
{
    auto* combo = new ui::DBLookupCombo(parent);
    combo->setObjectName(name);
    combo->setDataSource(&dmS->dsPr);
    combo->setDataField(field);
    combo->setLookupDataset(list);
    combo->setKeyField(key);
    combo->setColumns(columns);
    return combo;
}

ui::DBEdit* edit(const QString& name, const QString& field, QWidget* parent)
{
    auto* e = new ui::DBEdit(parent);
    e->setObjectName(name);
    e->setDataSource(&dmS->dsPr);
    e->setDataField(field);
    return e;
}

ui::DateEdit* dateEdit(const QString& name, const QString& field, QWidget* parent)
{
    auto* e = new ui::DateEdit(parent);
    e->setObjectName(name);
    e->setDataSource(&dmS->dsPr);
    e->setDataField(field);
    return e;
}

ui::DBCheckBox* checkBox(const QString& name, const QString& caption, const QString& field,
                         QWidget* parent)
{
    auto* box = new ui::DBCheckBox(caption, parent);
    box->setObjectName(name);
    box->setDataSource(&dmS->dsPr);
    box->setDataField(field);
    box->setStyleSheet(kRed);
    return box;
}

// A read-only query on dbS that the dialog owns and deletes with itself.
data::Query* ownQuery(const QString& name, const QStringList& lines, QObject* parent)
{
    auto* query = new data::Query(&dmS->dbS, parent);
    query->setObjectName(name);
    query->sql().setLines(lines);
    query->setReadOnly(true);
    return query;
}

// Posts the record; when saving it fails the record is put back into editing with what the
// user entered, so the dialog stays as it was.
void postKeepingRecord(data::Dataset& record)
{
    // Outside insert or edit there is nothing to post, so a second call does nothing.
    if (!record.isEditing())
        return;
    try {
        record.post();
    } catch (const data::DataError&) {
        // A failed post may leave the record out of editing. It is put back into edit only when a
        // row exists, and the error is then rethrown to the caller.
        if (!record.isEditing() && !record.isEmpty())
            record.edit();
        throw;
    }
}

// A save the server refused leaves the record's change pending in the cache of taPr; when the
// user gives it up, the list is read again so that the change is not sent with the next save.
void dropRefusedChange(data::Dataset& record)
{
    if (!record.hasPendingUpdates())
        return;
    // The key is read before close, because closing loses the current row. On an empty list the
    // key stays null, and after reopening the cursor stays wherever open leaves it.
    const QVariant key = record.isEmpty() ? QVariant() : record.value(QStringLiteral("PRI_IDS"));
    record.close();
    record.open();
    if (!key.isNull())
        record.locate(QStringLiteral("PRI_IDS"), key);
}

} // namespace

// Maps an infection key to its result list. A null key gives None; for example, 21 gives Mantoux
// and any key without a case gives None.
ResultList resultListOf(const QVariant& infectionKey)
{
    if (infectionKey.isNull())
        return ResultList::None;
    switch (infectionKey.toInt()) {
    case BcgInfection:
        return ResultList::Bcg;
    case MantouxInfection:
    case DiaskintestInfection:
        return ResultList::Mantoux;
    default:
        return ResultList::None;
    }
}

TfmPredit::TfmPredit(QWidget* parent)
    : TfmSingle(parent)
    , quVv(ownQuery(QStringLiteral("quVv"),
                    {QStringLiteral("select distinct ID_VACCIN,NAME,DOZA FROM VYBVACV"),
                     QStringLiteral("where PARENT=:PARENT")},
                    this))
    , taVnext(ownQuery(QStringLiteral("taVnext"),
                       {QStringLiteral("select * from VYBInfV"), QStringLiteral("WHERE PARENT=:PARENT"),
                        QStringLiteral("ORDER BY PARENTNAME,COD")},
                       this))
    , taN(ownQuery(QStringLiteral("taN"),
                   {QStringLiteral("select * from RETNEXTPRIV(&INF_ID,&ID,&DATE)")}, this))
{
    // quVv and taVnext start with PARENT set to BcgInfection, and taN starts with fixed macro
    // values, so each statement is complete before it is first opened.
    setObjectName(QStringLiteral("fmPredit"));
    setWindowTitle(QStringLiteral("Ввод/корректировка прививки"));
    quVv->param(QStringLiteral("PARENT")).setInteger(BcgInfection);
    taVnext->param(QStringLiteral("PARENT")).setInteger(BcgInfection);
    taN->macro(QStringLiteral("INF_ID")).setInteger(1);
    taN->macro(QStringLiteral("ID")).setInteger(1);
    taN->macro(QStringLiteral("DATE")).setDate(QDate(2006, 1, 1));

    buildEditors();
    layOutEditors();

    // The button goes in at index 2 of Panel2's row. With autoDefault off, it does not become the
    // default button when it has focus.
    BitBtn3 = new QPushButton(QStringLiteral("Следующая прививка"), Panel2);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setAutoDefault(false);
    static_cast<QHBoxLayout*>(Panel2->layout())->insertWidget(2, BitBtn3);
    ui::connectGuarded(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    // The closeUp handlers act only when modified is true, that is, when the user actually picked
    // a different row.
    ui::connectGuarded(INF_IDEDIT, &ui::LookupEdit::closeUp, this,
                       [this](bool modified) { INF_IDEDITCloseUp(modified); });
    ui::connectGuarded(GRCODEEDIT, &ui::LookupEdit::closeUp, this,
                       [this](bool modified) { GRCODEEDITCloseUp(modified); });
    // A changed vaccination date may make the proposed next vaccination stale.
    ui::connectGuarded(PRIDATEEDIT, &ui::DateEdit::dateChanged, this,
                       [this] { renewStaleProposal(); });

    taVnext->open();
    taN->open();
    taN->close();
}

TfmPredit::~TfmPredit()
{
    if (fmPredit == this)
        fmPredit = nullptr;
}

void TfmPredit::buildEditors()
{
    QWidget* p = Panel1;
    PRIDATEEDIT = dateEdit(QStringLiteral("PRIDATEEDIT"), QStringLiteral("PRI_DATE"), p);
    EPIDEDIT = checkBox(QStringLiteral("EPIDEDIT"), QStringLiteral("Эпидпоказания"),
                        QStringLiteral("EPID"), p);
    NPEDIT = checkBox(QStringLiteral("NPEDIT"), QStringLiteral("Нац.проект"), QStringLiteral("NP"), p);
    ECSTREDIT = checkBox(QStringLiteral("ECSTREDIT"), QStringLiteral("Экстренно"),
                         QStringLiteral("EKSTR"), p);

    INF_IDEDIT = new ui::DBLookupComboDlg(p);
    INF_IDEDIT->setObjectName(QStringLiteral("INF_IDEDIT"));
    INF_IDEDIT->setDataSource(&dmS->dsPr);
    INF_IDEDIT->setDataField(QStringLiteral("INF_ID"));
    INF_IDEDIT->setLookupDataset(&dmS->taVinf);
    INF_IDEDIT->setKeyField(QStringLiteral("INF_ID"));
    INF_IDEDIT->setColumns({{QStringLiteral("INFNAME"), 50, QStringLiteral("Инфекция/прививка")}});
    INF_IDEDIT->setDialogCaption(QStringLiteral("Выбор инфекции/прививки"));

    GRCODEEDIT = lookupCombo(QStringLiteral("GRCODEEDIT"), QStringLiteral("GRCODE"), quVv,
                             QStringLiteral("ID_VACCIN"),
                             {{QStringLiteral("NAME"), 35, QStringLiteral("Наименование")},
                              {QStringLiteral("DOZA"), 10, QStringLiteral("Доза")},
                              {QStringLiteral("ID_VACCIN"), 10, QStringLiteral("Код")}},
                             p);
    DOZAEDIT = edit(QStringLiteral("DOZAEDIT"), QStringLiteral("DOZA"), p);
    SEREDIT = edit(QStringLiteral("SEREDIT"), QStringLiteral("SERIA"), p);
    CONTRNUMEDIT = edit(QStringLiteral("CONTRNUMEDIT"), QStringLiteral("CONTRNUM"), p);
    ROEDIT = lookupCombo(QStringLiteral("ROEDIT"), QStringLiteral("RO"), &dmS->taRo,
                         QStringLiteral("RO_CODE"),
                         {{QStringLiteral("RO_NAME"), 30, QStringLiteral("Реакция")},
                          {QStringLiteral("RO_CODE"), 10, QStringLiteral("Код")}},
                         p);
    RMEDIT = lookupCombo(QStringLiteral("RMEDIT"), QStringLiteral("RM"), &dmS->taRm,
                         QStringLiteral("RM_CODE"),
                         {{QStringLiteral("RM_NAME"), 30, QStringLiteral("Реакция")},
                          {QStringLiteral("RM_CODE"), 10, QStringLiteral("Код")}},
                         p);
    IDNEXTEDIT = lookupCombo(QStringLiteral("IDNEXTEDIT"), QStringLiteral("INF_IDNEXT"), taVnext,
                             QStringLiteral("INF_ID"),
                             {{QStringLiteral("NAME"), 40, QStringLiteral("Прививка")},
                              {QStringLiteral("INF_ID"), 10, QStringLiteral("Код")}},
                             p);
    DNEXTEDIT = dateEdit(QStringLiteral("DNEXTEDIT"), QStringLiteral("DATENEXT"), p);
    RESEDIT = lookupCombo(QStringLiteral("RESEDIT"), QStringLiteral("RES"), &dmS->taBcg,
                          QStringLiteral("RES_CODE"),
                          {{QStringLiteral("RES_NAME"), 30, QStringLiteral("Результат")},
                           {QStringLiteral("RES_CODE"), 10, QStringLiteral("Код")}},
                          p);
    // Stays disabled until setResultList picks a list.
    RESEDIT->setEnabled(false);

    const QList<QWidget*> order = {PRIDATEEDIT, EPIDEDIT,   NPEDIT,       ECSTREDIT, INF_IDEDIT,
                                   GRCODEEDIT,  DOZAEDIT,   SEREDIT,      CONTRNUMEDIT, ROEDIT,
                                   RMEDIT,      IDNEXTEDIT, DNEXTEDIT,    RESEDIT};
    // Tab order follows the list, each editor coming after the one before it.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    ui::paintFocusAqua({PRIDATEEDIT, INF_IDEDIT, GRCODEEDIT, DOZAEDIT, SEREDIT, CONTRNUMEDIT, ROEDIT,
                        RMEDIT, IDNEXTEDIT, DNEXTEDIT, RESEDIT});
}

void TfmPredit::layOutEditors()
{
    // The lookups' and date editors' buttons stand inside the editor.
    const auto chars = [](QWidget* w, int count) {
        // The 16 extra pixels make room for the button drawn inside the editor.
        w->setFixedWidth(ui::editorPixels(w, count) + 16);
    };
    chars(PRIDATEEDIT, 12);
    chars(DNEXTEDIT, 12);
    chars(INF_IDEDIT, 50);
    chars(GRCODEEDIT, 35);
    chars(DOZAEDIT, 10);
    chars(SEREDIT, 20);
    chars(CONTRNUMEDIT, 10);
    chars(ROEDIT, 30);
    chars(RMEDIT, 30);
    chars(IDNEXTEDIT, 40);
    chars(RESEDIT, 30);

    auto* grid = new QGridLayout(Panel1);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setHorizontalSpacing(8);
    const auto label = [this](const QString& text, QWidget* buddy, bool red = false) {
        auto* l = new QLabel(text, Panel1);
        l->setBuddy(buddy);
        if (red)
            l->setStyleSheet(kRed);
        return l;
    };
    // Puts the label in column 0 and the editor in column 1, spanning span columns and kept to the
    // left.
    const auto row = [grid](int r, QLabel* l, QWidget* w, int span = 1) {
        grid->addWidget(l, r, 0);
        grid->addWidget(w, r, 1, 1, span, Qt::AlignLeft);
    };

    row(0, label(QStringLiteral("Дата:"), PRIDATEEDIT), PRIDATEEDIT);
    auto* flags = new QHBoxLayout;
    flags->addWidget(EPIDEDIT);
    flags->addWidget(NPEDIT);
    flags->addWidget(ECSTREDIT);
    flags->addStretch(1);
    grid->addLayout(flags, 0, 2, 1, 2);
    // The kind lookup is the widest editor, so it spans columns 1 to 3.
    row(1, label(QStringLiteral("Наименование прививки:"), INF_IDEDIT), INF_IDEDIT, 3);
    row(2, label(QStringLiteral("Наименование вакцины:"), GRCODEEDIT), GRCODEEDIT);
    grid->addWidget(label(QStringLiteral("Доза:"), DOZAEDIT), 2, 2, Qt::AlignRight);
    grid->addWidget(DOZAEDIT, 2, 3, Qt::AlignLeft);
    row(3, label(QStringLiteral("Серия:"), SEREDIT), SEREDIT);
    grid->addWidget(label(QStringLiteral("Контрольный номер:"), CONTRNUMEDIT), 3, 2, Qt::AlignRight);
    grid->addWidget(CONTRNUMEDIT, 3, 3, Qt::AlignLeft);
    row(4, label(QStringLiteral("Реакция общая:"), ROEDIT), ROEDIT);
    grid->addWidget(label(QStringLiteral("местная:"), RMEDIT), 4, 2, Qt::AlignRight);
    grid->addWidget(RMEDIT, 4, 3, Qt::AlignLeft);
    row(5, label(QStringLiteral("Следующая прививка:"), IDNEXTEDIT, true), IDNEXTEDIT);
    grid->addWidget(label(QStringLiteral("Дата:"), DNEXTEDIT, true), 5, 2, Qt::AlignRight);
    grid->addWidget(DNEXTEDIT, 5, 3, Qt::AlignLeft);
    row(6, label(QStringLiteral("Результат:"), RESEDIT), RESEDIT);
    // Column 4 and row 7 take up spare space, which keeps the editors packed at the top left.
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(7, 1);
}

void TfmPredit::reopenForInfection(data::Query& query, const QVariant& infectionKey)
{
    query.close();
    // The infection key goes in as it is, so a null key gives PARENT a null value.
    query.param(QStringLiteral("PARENT")).setValue(infectionKey);
    query.open();
}

void TfmPredit::setResultList(ResultList list, bool keepResult)
{
    data::Dataset& record = dmS->taPr;
    // RES is cleared only when the list actually changes, keepResult is false, the record is being
    // edited and RES holds a value. For example, switching a BCG record to Mantoux clears its BCG
    // result, because that code belongs to the other list.
    if (list != m_resultList && !keepResult && record.isEditing()
        && !record.field(QStringLiteral("RES")).isNull())
        record.field(QStringLiteral("RES")).clear();
    m_resultList = list;
    // None leaves the previous list attached but disables the editor.
    if (list == ResultList::Bcg)
        RESEDIT->setLookupDataset(&dmS->taBcg);
    else if (list == ResultList::Mantoux)
        RESEDIT->setLookupDataset(&dmS->taMantu);
    RESEDIT->setEnabled(list != ResultList::None);
}

void TfmPredit::ApplyVaccinationKind()
{
    data::Dataset& kinds = dmS->taVinf;
    // With no kind to read, the dependent lists are closed, the result editor is disabled and a
    // result from the old list is cleared.
    if (!kinds.isOpen() || kinds.isEmpty()) {
        quVv->close();
        taVnext->close();
        setResultList(ResultList::None, false);
        return;
    }
    // The lists follow the kind's parent infection, while the proposal uses the kind's own INF_ID.
    const QVariant infection = kinds.value(QStringLiteral("PARENT"));
    reopenForInfection(*quVv, infection);
    reopenForInfection(*taVnext, infection);

    proposeNext(kinds.field(QStringLiteral("INF_ID")).asInteger());
    setResultList(resultListOf(infection), false);
}

void TfmPredit::proposeNext(int kind)
{
    data::Dataset& record = dmS->taPr;
    // taN must be closed before its macros change. The statement is rebuilt from the kind, the
    // person ID and the vaccination date.
    taN->close();
    taN->macro(QStringLiteral("INF_ID")).setInteger(kind);
    taN->macro(QStringLiteral("ID")).setInteger(record.field(QStringLiteral("ID")).asInteger());
    const data::Field& date = record.field(QStringLiteral("PRI_DATE"));
    // A missing vaccination date is passed to the statement as a literal NULL.
    if (date.isNull())
        taN->macro(QStringLiteral("DATE")).setRawText(QStringLiteral("NULL"));
    else
        taN->macro(QStringLiteral("DATE")).setDateTime(date.asDateTime());
    taN->open();
    // No row, or no next vaccination in the book: nothing is proposed.
    QVariant nextKind;
    QVariant nextDate;
    if (!taN->isEmpty() && taN->field(QStringLiteral("I")).asInteger() != 0) {
        nextKind = taN->value(QStringLiteral("I"));
        nextDate = taN->value(QStringLiteral("D"));
    }
    taN->close();
    record.setValue(QStringLiteral("INF_IDNEXT"), nextKind);
    record.setValue(QStringLiteral("DATENEXT"), nextDate);
    // Records which kind and date this proposal was made for, together with the values actually
    // written, so renewStaleProposal can tell whether the proposal is stale or has been changed by
    // the user.
    m_proposal = Proposal {record.value(QStringLiteral("INF_ID")), date.value(),
                           record.value(QStringLiteral("INF_IDNEXT")),
                           record.value(QStringLiteral("DATENEXT"))};
}

void TfmPredit::renewStaleProposal()
{
    data::Dataset& record = dmS->taPr;
    if (!record.isEditing())
        return;
    const QVariant kind = record.value(QStringLiteral("INF_ID"));
    const QVariant date = record.value(QStringLiteral("PRI_DATE"));
    const QVariant nextKind = record.value(QStringLiteral("INF_IDNEXT"));
    const QVariant nextDate = record.value(QStringLiteral("DATENEXT"));
    // For example, a proposal made for kind 3 on 1 March: if the user moves the date to 5 March
    // and leaves both next fields as proposed, it is recomputed. If the user has changed either
    // next field, it is kept.
    if (m_proposal) {
        if (m_proposal->kind == kind && m_proposal->date == date)
            return;
        if (m_proposal->nextKind != nextKind || m_proposal->nextDate != nextDate)
            return; // the user's own next vaccination
    } else if (!nextKind.isNull() || !nextDate.isNull()) {
        return;
    }
    // A record with no kind chosen gets no proposal.
    if (record.field(QStringLiteral("INF_ID")).asInteger() == 0)
        return;
    proposeNext(record.field(QStringLiteral("INF_ID")).asInteger());
}

void TfmPredit::checkRecord()
{
    const data::Dataset& record = dmS->taPr;
    // Checks that the date and kind are filled, and asks for confirmation when the date lies in
    // the future.
    requireFilled(record.field(QStringLiteral("PRI_DATE")), PRIDATEEDIT,
                  QStringLiteral("Укажите дату прививки."));
    requireKey(record.field(QStringLiteral("INF_ID")), INF_IDEDIT,
               QStringLiteral("Выберите прививку."));
    confirmFutureDate(record.field(QStringLiteral("PRI_DATE")), PRIDATEEDIT,
                      QStringLiteral("Дата прививки позже сегодняшней. Сохранить прививку?"));
}

void TfmPredit::postChecked()
{
    data::Dataset& record = dmS->taPr;
    if (!record.isEditing())
        return;
    // Checks come first. The proposal is then renewed against the final kind and date, so the
    // stored next vaccination matches what is saved.
    checkRecord();
    renewStaleProposal();
    postKeepingRecord(record);
}

void TfmPredit::FormActivate()
{
    for (data::Query* list : {&dmS->taRo, &dmS->taRm, &dmS->taBcg, &dmS->taMantu})
        list->open();
    data::Dataset& record = dmS->taPr;
    // Only an existing record being edited gets its lists here. A new record in insert gets them
    // from ApplyVaccinationKind, as InsBtnClick and BitBtn3Click run it.
    if (record.state() != data::DatasetState::Edit)
        return;
    // An existing record's lists follow its infection, as a new record's follow its kind's.
    const QVariant infection = record.value(QStringLiteral("PARENT"));
    reopenForInfection(*quVv, infection);
    reopenForInfection(*taVnext, infection);
    // keepResult is true, so the result stored with the record is not cleared when its list is
    // first attached.
    setResultList(resultListOf(infection), true);
    // The stored next vaccination stands for the stored kind and date.
    m_proposal = Proposal {
        record.value(QStringLiteral("INF_ID")), record.value(QStringLiteral("PRI_DATE")),
        record.value(QStringLiteral("INF_IDNEXT")), record.value(QStringLiteral("DATENEXT"))};
}

void TfmPredit::FormClose(int modalResult)
{
    data::Dataset& record = dmS->taPr;
    // An error from postChecked leaves FormClose at this point, so the lists below are not closed.
    if (modalResult == QDialog::Accepted)
        postChecked();
    else {
        if (record.isEditing())
            record.cancel();
        dropRefusedChange(record);
    }
    // Closes the reaction and result lists that FormActivate opened, along with the vaccine list.
    // taVnext stays open.
    for (data::Query* list : {&dmS->taRo, &dmS->taRm, &dmS->taBcg, &dmS->taMantu, quVv})
        list->close();
}

void TfmPredit::GRCODEEDITCloseUp(bool modified)
{
    if (!modified)
        return;
    // The vaccine's usual dose; a vaccine without one leaves the dose empty.
    dmS->taPr.setValue(QStringLiteral("DOZA"), quVv->value(QStringLiteral("DOZA")));
}

void TfmPredit::INF_IDEDITCloseUp(bool modified)
{
    // A cancelled or unchanged pick keeps the current lists and proposal.
    if (modified)
        ApplyVaccinationKind();
}

void TfmPredit::BitBtn3Click()
{
    data::Dataset& record = dmS->taPr;
    // When the post fails, the exception leaves the method before any new record is inserted. The
    // series step is then read from the record just posted.
    postChecked();
    const SeriesStep next = SeriesStep::after(record);
    record.insert();
    next.writeInto(record);
    // Sets up the vaccine, next-kind and result lists and the proposal for the new record, reading
    // the kind from taVinf's current row.
    ApplyVaccinationKind();
    GRCODEEDIT->setFocus();
}

} // namespace tavun::reg
