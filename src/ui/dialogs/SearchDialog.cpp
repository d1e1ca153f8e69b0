/*
 * Runs a modal incremental search over the source dataset. findRow scans the rows from the top for
 * the first one whose shown text of the chosen field starts with the typed text, ignoring case.
 * execute builds the dialog and wires typing, field changes and grid clicks to move the dataset's
 * current record. When the dialog is not accepted, it restores the record the dataset started on.
 * fieldName is state shared between calls: it picks the combo's first item and is rewritten
 * whenever the user picks another field.
 */
#include "ui/dialogs/SearchDialog.h"

#include "ui/ActionGuard.h"
#include "ui/dialogs/DialogTexts.h"
#include "ui/dialogs/TextMatch.h"
#include "ui/models/DatasetRowsModel.h"

#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace tavun::ui {

namespace {

// Caps the grid's height, in pixels.
constexpr int MaxGridHeight = 209;

} // namespace

SearchDialog::SearchDialog(QWidget* owner)
    : DataSourceDialog(owner, texts::SearchCaption)
{
}

int SearchDialog::findRow(const QString& text) const
{
    const data::Dataset* set = sourceDataset();
    // A closed or missing dataset, an unknown field or an empty text gives -1 without a scan, so
    // clearing the edit leaves the current row alone.
    const data::Field* field = set && set->isOpen() ? set->findField(fieldName) : nullptr;
    if (!field || text.isEmpty())
        return -1;
    // This is a linear scan with FromStart matching and case ignored. With rows "Abc" and "abd"
    // and the text "AB", row 0 is returned.
    for (int row = 0; row < set->recordCount(); ++row)
        if (matchesText(*set, row, *field, text, data::MatchKind::FromStart, false))
            return row;
    return -1;
}

bool SearchDialog::execute()
{
    data::Dataset* set = sourceDataset();
    if (!set || !set->isOpen())
        return false;
    // Remembered so that Cancel can return the dataset to this row.
    const int startRow = set->recNo();

    QDialog dialog(m_owner);
    dialog.setObjectName(QStringLiteral("wwSearchDialog"));
    dialog.setWindowTitle(m_caption);
    auto* fields = new QComboBox(&dialog);
    fields->setObjectName(QStringLiteral("field"));
    fields->setToolTip(texts::SearchFieldHint);
    for (const data::Field* field : set->fields())
        if (!field->isHidden())
            fields->addItem(field->displayLabel(), field->name());
    // MatchFixedString compares names without regard to case. An unknown or empty name falls back
    // to the first item, and fieldName is then set to the item actually chosen.
    const int current = fields->findData(fieldName, Qt::UserRole, Qt::MatchFixedString);
    fields->setCurrentIndex(current >= 0 ? current : 0);
    fieldName = fields->currentData().toString();

    auto* text = new QLineEdit(&dialog);
    text->setObjectName(QStringLiteral("text"));
    text->setToolTip(texts::SearchCharactersHint);
    auto* model = new DatasetRowsModel(&dialog);
    model->setDataset(set);
    auto* grid = new QTableView(&dialog);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setStyleSheet(QStringLiteral("QTableView { background: white; }"));
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->setMaximumHeight(MaxGridHeight);
    auto* status = new QLabel(&dialog);
    status->setObjectName(QStringLiteral("status"));

    auto* ok = new QPushButton(dialog.style()->standardIcon(QStyle::SP_DialogOkButton), texts::Ok,
                               &dialog);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(dialog.style()->standardIcon(QStyle::SP_DialogCancelButton),
                                   texts::Cancel, &dialog);
    cancel->setObjectName(QStringLiteral("cancel"));
    auto* form = new QFormLayout;
    form->addRow(texts::SearchField, fields);
    form->addRow(texts::SearchCharacters, text);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(status, 1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);

    // Selects the dataset's current row and shows a 1-based "n of total" status. A recNo of -1
    // selects nothing and shows 0.
    auto showRow = [&] {
        const int row = set->recNo();
        if (row >= 0)
            grid->selectRow(row);
        status->setText(texts::RecordNumber + QString::number(row + 1) + QLatin1Char(' ')
                        + texts::Of + QLatin1Char(' ') + QString::number(set->recordCount()));
    };
    auto follow = [&] {
        const int row = findRow(text->text());
        // Without a match the dataset stays where it is, but the status is still refreshed.
        if (row >= 0)
            runGuarded(&dialog, [&] { set->setRecNo(row); });
        showRow();
    };
    connectGuarded(text, &QLineEdit::textEdited, &dialog, follow);
    // Choosing another field runs the search again with the text already typed.
    connectGuarded(fields, &QComboBox::currentIndexChanged, &dialog, [&] {
        fieldName = fields->currentData().toString();
        follow();
    });
    // A click moves the dataset straight to the clicked row, whatever text has been typed.
    connectGuarded(grid, &QTableView::clicked, &dialog, [&](const QModelIndex& index) {
        runGuarded(&dialog, [&] { set->setRecNo(index.row()); });
        showRow();
    });
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    showRow();

    // Gives listeners the built dialog before it runs modally.
    Q_EMIT shown(&dialog);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // On Cancel or close, the start row is restored only while the dataset is still open and that
    // row index still exists.
    if (!accepted && set->isOpen() && startRow >= 0 && startRow < set->recordCount())
        runGuarded(m_owner, [&] { set->setRecNo(startRow); });
    return accepted;
}

} // namespace tavun::ui
