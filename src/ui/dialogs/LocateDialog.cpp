/*
 * Implements the locate dialog. execute() builds a modal window whose two search buttons copy the
 * widgets' state into the public search settings and then call findFirst() or findNext(). Both of
 * those go through findFrom(), which scans rows forward with matchesText and moves the dataset to
 * the first match under runGuarded. The window closes only when a search succeeds; a miss informs
 * the user and leaves it open so the settings can be changed.
 */
#include "ui/dialogs/LocateDialog.h"

#include "data/DataSource.h"
#include "ui/ActionGuard.h"
#include "ui/MessageService.h"
#include "ui/dialogs/DialogTexts.h"
#include "ui/dialogs/TextMatch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tavun::ui {

LocateDialog::LocateDialog(QWidget* owner)
    : DataSourceDialog(owner, texts::LocateCaption)
{
}

// The scan only goes forward and never wraps to the top. A negative start is clamped to 0, and a
// start at or past recordCount() reads no row, so the not-found message is shown. No open dataset,
// or a field name matching no field, returns false without any message.
bool LocateDialog::findFrom(int startRow, const QString& notFound)
{
    data::Dataset* set = sourceDataset();
    if (!set || !set->isOpen())
        return false;
    const data::Field* field = set->findField(fieldName);
    if (!field)
        return false;
    const int count = set->recordCount();
    for (int row = qMax(0, startRow); row < count; ++row) {
        // The first match ends the scan. The result is whatever runGuarded reports for moving the
        // dataset to that row.
        if (matchesText(*set, row, *field, value, matchKind, caseSensitive))
            return runGuarded(m_owner, [&] { set->setRecNo(row); });
    }
    inform(notFound, m_owner);
    return false;
}

bool LocateDialog::findFirst()
{
    return findFrom(0, texts::NoMatch);
}

bool LocateDialog::findNext()
{
    data::Dataset* set = sourceDataset();
    // Starts one past the current record: on record 4 the scan begins at 5. With no dataset it
    // passes 0, and findFrom then returns false at once without a message.
    return findFrom(set ? set->recNo() + 1 : 0, texts::NoMoreMatches);
}

bool LocateDialog::execute()
{
    // Nothing is shown when there is no open dataset.
    data::Dataset* set = sourceDataset();
    if (!set || !set->isOpen())
        return false;

    QDialog dialog(m_owner);
    dialog.setObjectName(QStringLiteral("wwLocateDialog"));
    dialog.setWindowTitle(m_caption);

    auto* valueEdit = new QLineEdit(value, &dialog);
    valueEdit->setObjectName(QStringLiteral("value"));
    valueEdit->setToolTip(texts::FieldValueHint);
    auto* fields = new QComboBox(&dialog);
    fields->setObjectName(QStringLiteral("field"));
    fields->setToolTip(texts::FieldHint);
    QStringList names;
    for (const data::Field* field : set->fields())
        names << field->name();
    // Field names are sorted case-insensitively, and the stored fieldName is preselected. An empty
    // or unknown name falls back to the first entry.
    names.sort(Qt::CaseInsensitive);
    fields->addItems(names);
    const int current = names.indexOf(fieldName);
    fields->setCurrentIndex(current >= 0 ? current : 0);

    auto* kindBox = new QGroupBox(texts::SearchType, &dialog);
    auto* exact = new QRadioButton(texts::ExactMatch, kindBox);
    exact->setObjectName(QStringLiteral("exact"));
    auto* start = new QRadioButton(texts::MatchFromStart, kindBox);
    start->setObjectName(QStringLiteral("fromStart"));
    auto* anywhere = new QRadioButton(texts::MatchAnywhere, kindBox);
    anywhere->setObjectName(QStringLiteral("anywhere"));
    // All three match-kind buttons share one hint. Below, the button for the current matchKind is
    // checked, and any kind other than Exact or FromStart shows as the anywhere button.
    for (QRadioButton* r : {exact, start, anywhere})
        r->setToolTip(texts::SearchTypeHint);
    (matchKind == data::MatchKind::Exact           ? exact
         : matchKind == data::MatchKind::FromStart ? start
                                                   : anywhere)
        ->setChecked(true);
    auto* kindLayout = new QVBoxLayout(kindBox);
    for (QRadioButton* r : {exact, start, anywhere})
        kindLayout->addWidget(r);
    auto* caseBox = new QCheckBox(texts::CaseSensitive, &dialog);
    caseBox->setObjectName(QStringLiteral("caseSensitive"));
    caseBox->setToolTip(texts::CaseSensitiveHint);
    caseBox->setChecked(caseSensitive);

    auto* first = new QPushButton(texts::FindFirst, &dialog);
    first->setObjectName(QStringLiteral("findFirst"));
    first->setToolTip(texts::FindFirstHint);
    auto* next = new QPushButton(texts::FindNext, &dialog);
    next->setObjectName(QStringLiteral("findNext"));
    next->setToolTip(texts::FindNextHint);
    // As the default button, next is what Enter in the value field triggers, so Enter searches on
    // from the current row.
    next->setDefault(true);
    auto* cancel = new QPushButton(texts::Cancel, &dialog);
    cancel->setObjectName(QStringLiteral("cancel"));

    auto* form = new QFormLayout;
    form->addRow(texts::FieldValue, valueEdit);
    form->addRow(texts::FieldLabel, fields);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {first, next, cancel})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(kindBox);
    layout->addWidget(caseBox);
    layout->addLayout(buttons);

    // Runs before every search so the settings outlive the dialog. Later findNext() calls made
    // without the dialog then reuse them.
    auto takeSettings = [&] {
        value = valueEdit->text();
        fieldName = fields->currentText();
        matchKind = exact->isChecked() ? data::MatchKind::Exact
            : start->isChecked()       ? data::MatchKind::FromStart
                                       : data::MatchKind::Anywhere;
        caseSensitive = caseBox->isChecked();
    };
    // A found row accepts the dialog. A miss leaves it open, since findFrom has already told the
    // user.
    connectGuarded(first, &QPushButton::clicked, &dialog, [&] {
        takeSettings();
        if (findFirst())
            dialog.accept();
    });
    connectGuarded(next, &QPushButton::clicked, &dialog, [&] {
        takeSettings();
        if (findNext())
            dialog.accept();
    });
    // Cancel only rejects; the settings keep whatever the last search stored.
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);

    // Listeners get the fully built dialog just before it runs modally.
    Q_EMIT shown(&dialog);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace tavun::ui
