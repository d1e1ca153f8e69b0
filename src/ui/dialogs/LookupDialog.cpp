/*
 * Implements a modal row picker over a dataset. The constructor puts a DatasetRowsModel into a
 * read-only, single-row-selection table sized from the column widths, with a search line above it
 * and a button row below. Each typed edit of the search line, upper-cased when upperCaseSearch()
 * says so, goes to search(), which selects the first row whose searched column starts with the
 * text under startsWithRussian. choose() preselects the dataset's current record, runs the dialog,
 * and on acceptance moves the dataset to the selected row.
 */
#include "ui/dialogs/LookupDialog.h"

#include "data/Dataset.h"
#include "data/RussianOrder.h"
#include "ui/ActionGuard.h"
#include "ui/CharWidths.h"
#include "ui/dialogs/DialogTexts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace tavun::ui {

LookupDialog::LookupDialog(data::Dataset* dataset, const QList<LookupColumn>& columns,
                           const QString& caption, QWidget* parent)
    : QDialog(parent)
    , m_dataset(dataset)
    , m_model(new DatasetRowsModel(this))
    , m_search(new QLineEdit(this))
    , m_grid(new QTableView(this))
    , m_buttons(new QWidget(this))
{
    setWindowTitle(caption);
    m_model->setColumns(columns);
    m_model->setDataset(dataset);
    m_search->setObjectName(QStringLiteral("search"));
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are the font's line height plus 4 pixels tall.
    m_grid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    int width = 0;
    for (int c = 0; c < columns.size(); ++c) {
        const int pixels = columnPixels(m_grid, columns[c].width, columns[c].title);
        m_grid->setColumnWidth(c, pixels);
        width += pixels;
    }
    // The width is the summed column pixels plus 60, never under 300, and the height is always
    // 360. For example, columns of 120 and 90 pixels sum to 270, giving 330 wide.
    resize(qMax(width + 60, 300), 360);

    auto* ok
        = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), texts::Ok, m_buttons);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                                   texts::Cancel, m_buttons);
    cancel->setObjectName(QStringLiteral("cancel"));
    auto* row = new QHBoxLayout(m_buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_search);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_buttons);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double click on a row accepts like OK, leaving that row current for choose().
    connect(m_grid, &QTableView::doubleClicked, this, &QDialog::accept);
    connectGuarded(m_search, &QLineEdit::textEdited, this, [this](const QString& text) {
        // textEdited fires only for the user's edits, not for setText, so the upper-casing below
        // does not call back into this slot. The cursor is put back because setText moves it to
        // the end.
        if (upperCaseSearch() && text != text.toUpper()) {
            const int cursor = m_search->cursorPosition();
            m_search->setText(text.toUpper());
            m_search->setCursorPosition(cursor);
        }
        search(m_search->text());
    });
}

QPushButton* LookupDialog::addUserButton(const QString& caption)
{
    auto* button = new QPushButton(caption, m_buttons);
    button->setAutoDefault(false);
    // Each caller button is inserted at index 0, before the stretch, so it lands leftmost while OK
    // and Отмена stay at the right. The cast relies on m_buttons' layout being the QHBoxLayout
    // made in the constructor.
    static_cast<QHBoxLayout*>(m_buttons->layout())->insertWidget(0, button);
    return button;
}

int LookupDialog::currentRow() const
{
    const QModelIndex index = m_grid->currentIndex();
    return index.isValid() ? index.row() : -1;
}

void LookupDialog::setCurrentRow(int row)
{
    // A row outside the model is ignored, leaving the selection as it was.
    if (row >= 0 && row < m_model->rowCount())
        m_grid->selectRow(row);
}

QString LookupDialog::searchedField() const
{
    // An empty result is returned when no search field was set and there are no columns.
    return m_searchField.isEmpty() && !m_model->columns().isEmpty()
        ? m_model->columns().first().field
        : m_searchField;
}

bool LookupDialog::upperCaseSearch() const
{
    if (m_upperCase)
        return true;
    if (!m_upperCaseList) {
        // A list in capitals: a text with a lower-case letter in it would never match as shown.
        const QString field = searchedField();
        // letters notes whether any text had a cased letter at all. The scan stops at the first
        // text with a lower-case letter. For example, rows "ABC" and "123" give letters true and
        // lower false, so searching is upper-cased; a list of only digits leaves it off.
        bool letters = false;
        bool lower = false;
        for (int row = 0; row < m_model->rowCount() && !lower; ++row) {
            const QString text = m_model->text(row, field);
            letters = letters || text != text.toLower();
            lower = text != text.toUpper();
        }
        m_upperCaseList = letters && !lower;
    }
    return *m_upperCaseList;
}

void LookupDialog::search(const QString& text)
{
    // An empty search leaves the selection where it is.
    if (text.isEmpty())
        return;
    const QString field = searchedField();
    // A linear scan where the first match wins. With no match the selection stays unchanged.
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (data::startsWithRussian(m_model->text(row, field), text)) {
            setCurrentRow(row);
            return;
        }
}

void LookupDialog::startSearch(const QString& typed)
{
    if (typed.isEmpty())
        return;
    // Upper-cased the same way a typed edit would be, so the text shown is the text searched.
    const QString text = upperCaseSearch() ? typed.toUpper() : typed;
    m_search->setText(text);
    search(text);
}

bool LookupDialog::choose()
{
    if (!m_dataset || !m_dataset->isOpen())
        return false;
    // The dataset's record is preselected only when the grid has no current row yet. A negative
    // recNo falls back to row 0.
    if (currentRow() < 0)
        setCurrentRow(qMax(0, m_dataset->recNo()));
    if (exec() != QDialog::Accepted)
        return false;
    // Cancel, or acceptance with no current row, leaves the dataset where it was.
    const int row = currentRow();
    if (row < 0)
        return false;
    // The result is whatever runGuarded reports for moving the dataset to the chosen row.
    return runGuarded(this, [&] { m_dataset->setRecNo(row); });
}

} // namespace tavun::ui
