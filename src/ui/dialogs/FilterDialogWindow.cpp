/*
 * Edits one FilterCriterion per field over a private copy of the criteria. The field list, filled
 * by fillFields, sets m_current. loadEditors copies that field's criterion into the editors, and
 * each user change runs storeEditors, which writes the editors back into the matching entry of
 * m_criteria. m_loading keeps loadEditors' own widget changes from being stored. On OK, tryAccept
 * stores once more and hands the criteria to the accepting callback, which decides whether the
 * window closes.
 */
#include "ui/dialogs/FilterDialogWindow.h"

#include "data/Dataset.h"
#include "ui/ActionGuard.h"
#include "ui/CharWidths.h"
#include "ui/dialogs/DialogTexts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace tavun::ui {

namespace {

// Gives the widget an object name and, when a hint is given, a tooltip, then returns it, so
// creation, naming and tooltip fit in one expression.
template<typename W> W* named(W* widget, const char* name, const QString& hint = QString())
{
    widget->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty())
        widget->setToolTip(hint);
    return widget;
}

// Radio buttons that exclude each other whatever widgets they sit in.
void exclusive(QWidget* owner, std::initializer_list<QRadioButton*> buttons)
{
    // The group is needed because the buttons may sit in different parent widgets, where Qt's
    // sibling-only auto-exclusivity would not join them.
    auto* group = new QButtonGroup(owner);
    for (QRadioButton* button : buttons)
        group->addButton(button);
}

QString kindText(data::MatchKind kind)
{
    switch (kind) {
    case data::MatchKind::Exact:
        return texts::ExactMatch;
    case data::MatchKind::FromStart:
        return texts::MatchFromStart;
    case data::MatchKind::Anywhere:
        return texts::MatchAnywhere;
    }
    // Reached only for a value outside the three enumerators.
    return QString();
}

// A line edit with its "Очист." button.
// cleared runs after the button has emptied the edit, as typing would.
QWidget* withClear(QLineEdit* edit, const char* name, const QString& hint,
                   const std::function<void()>& cleared, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(edit, 1);
    auto* clear = named(new QPushButton(texts::Clear, box), name, hint);
    // Without this, Enter in the edit could press Clear instead of the dialog's default OK button.
    clear->setAutoDefault(false);
    // QLineEdit::clear does not emit textEdited, so without cleared the emptied value would never
    // be stored.
    connectGuarded(clear, &QPushButton::clicked, edit, [edit, cleared] {
        edit->clear();
        cleared();
    });
    row->addWidget(clear);
    return box;
}

} // namespace

// Works on its own copy of the criteria; the caller sees changes only through accepting.
FilterDialogWindow::FilterDialogWindow(const data::Dataset& dataset,
                                       QList<FilterCriterion> criteria, bool nonMatching,
                                       bool alphabetic, QWidget* parent)
    : QDialog(parent)
    , m_dataset(dataset)
    , m_criteria(std::move(criteria))
{
    setObjectName(QStringLiteral("wwFilterDialog"));
    m_fields = named(new QListWidget(this), "fields");

    auto* listBox = new QGroupBox(texts::Fields, this);
    m_showAll = named(new QRadioButton(texts::AllFields, listBox), "showAll",
                      texts::AllOrWithCriteriaHint);
    auto* showSet = named(new QRadioButton(texts::FieldsWithCriteria, listBox), "showWithCriteria",
                          texts::AllOrWithCriteriaHint);
    auto* orderBox = new QGroupBox(texts::FieldOrder, this);
    orderBox->setToolTip(texts::FieldOrderHint);
    m_alphabetic = named(new QRadioButton(texts::Alphabetic, orderBox), "alphabetic");
    auto* logical = named(new QRadioButton(texts::Logical, orderBox), "logical");
    auto* orderRow = new QHBoxLayout(orderBox);
    orderRow->addWidget(m_alphabetic);
    orderRow->addWidget(logical);
    auto* listLayout = new QVBoxLayout(listBox);
    auto* showRow = new QHBoxLayout;
    showRow->addWidget(m_showAll);
    showRow->addWidget(showSet);
    listLayout->addLayout(showRow);
    listLayout->addWidget(m_fields, 1);
    listLayout->addWidget(orderBox);

    // The criterion of the selected field.
    m_byValue = named(new QRadioButton(texts::ByValue, this), "byValue", texts::ValueOrRangeHint);
    m_byRange = named(new QRadioButton(texts::ByRange, this), "byRange", texts::ValueOrRangeHint);
    exclusive(this, {m_showAll, showSet});
    exclusive(this, {m_alphabetic, logical});
    exclusive(this, {m_byValue, m_byRange});
    // Defaults are checked before any toggled connection exists below, so they store nothing.
    m_showAll->setChecked(true);
    (alphabetic ? m_alphabetic : logical)->setChecked(true);
    m_byValue->setChecked(true);
    // Page 0 is the value page and page 1 the range page; loadEditors and storeEditors rely on
    // this order.
    m_pages = new QStackedWidget(this);

    auto* valuePage = new QWidget(m_pages);
    const auto storeAfterClear = [this] { storeEditors(); };
    m_value = named(new QLineEdit(valuePage), "value", texts::FieldValueHint);
    m_value->setMaxLength(texts::MaxFilterTextLength);
    auto* kindBox = new QGroupBox(texts::SearchType, valuePage);
    kindBox->setToolTip(texts::SearchTypeHint);
    m_exact = named(new QRadioButton(texts::ExactMatch, kindBox), "exact");
    m_fromStart = named(new QRadioButton(texts::MatchFromStart, kindBox), "fromStart");
    m_anywhere = named(new QRadioButton(texts::MatchAnywhere, kindBox), "anywhere");
    auto* kindLayout = new QVBoxLayout(kindBox);
    for (QRadioButton* r : {m_exact, m_fromStart, m_anywhere})
        kindLayout->addWidget(r);
    exclusive(this, {m_exact, m_fromStart, m_anywhere});
    m_case = named(new QCheckBox(texts::CaseSensitive, valuePage), "caseSensitive",
                   texts::CaseSensitiveHint);
    auto* valueLayout = new QFormLayout(valuePage);
    valueLayout->addRow(texts::FieldValue,
                        withClear(m_value, "clearValue", texts::ClearValueHint, storeAfterClear, valuePage));
    valueLayout->addRow(kindBox);
    valueLayout->addRow(m_case);
    m_pages->addWidget(valuePage);

    auto* rangePage = new QWidget(m_pages);
    m_from = named(new QLineEdit(rangePage), "rangeFrom", texts::RangeStartHint);
    m_to = named(new QLineEdit(rangePage), "rangeTo", texts::RangeEndHint);
    auto* rangeLayout = new QFormLayout(rangePage);
    rangeLayout->addRow(texts::RangeStart,
                        withClear(m_from, "clearFrom", texts::ClearStartHint, storeAfterClear, rangePage));
    rangeLayout->addRow(texts::RangeEnd,
                        withClear(m_to, "clearTo", texts::ClearEndHint, storeAfterClear, rangePage));
    m_pages->addWidget(rangePage);

    m_nonMatching
        = named(new QCheckBox(texts::NonMatching, this), "nonMatching", texts::NonMatchingHint);
    m_nonMatching->setChecked(nonMatching);

    auto* summary = named(new QPushButton(texts::Criteria, this), "criteria", texts::CriteriaHint);
    auto* fresh = named(new QPushButton(texts::NewSearch, this), "newSearch", texts::NewSearchHint);
    auto* ok = named(
        new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), texts::Ok, this), "ok");
    auto* cancel = named(
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), texts::Cancel, this),
        "cancel");
    // Only OK stays a default button, so Enter anywhere accepts.
    for (QPushButton* b : {summary, fresh, cancel})
        b->setAutoDefault(false);
    ok->setDefault(true);

    auto* right = new QVBoxLayout;
    auto* modeRow = new QHBoxLayout;
    modeRow->addWidget(m_byValue);
    modeRow->addWidget(m_byRange);
    right->addLayout(modeRow);
    right->addWidget(m_pages);
    right->addWidget(m_nonMatching);
    right->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(listBox, 1);
    top->addLayout(right, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(summary);
    buttons->addWidget(fresh);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    // Each item carries the field name in Qt::UserRole; the shown label may differ from it.
    connectGuarded(m_fields, &QListWidget::currentRowChanged, this, [this] {
        const QListWidgetItem* item = m_fields->currentItem();
        m_current = item ? item->data(Qt::UserRole).toString() : QString();
        loadEditors();
    });
    // toggled fires for the button that goes off as well, so connecting one button of each pair
    // catches both choices.
    for (QRadioButton* r : {m_showAll, m_alphabetic})
        connectGuarded(r, &QRadioButton::toggled, this, [this] { fillFields(); });
    // These also fire while loadEditors sets the buttons; m_loading then limits storeEditors to
    // switching the page.
    for (QRadioButton* r : {m_byValue, m_byRange, m_exact, m_fromStart, m_anywhere})
        connectGuarded(r, &QRadioButton::toggled, this, [this] { storeEditors(); });
    connectGuarded(m_case, &QCheckBox::toggled, this, [this] { storeEditors(); });
    // textEdited, not textChanged, so the setText calls in loadEditors do not store.
    for (QLineEdit* e : {m_value, m_from, m_to})
        connectGuarded(e, &QLineEdit::textEdited, this, [this] { storeEditors(); });
    connectGuarded(summary, &QPushButton::clicked, this, [this] { showSummary(); });
    connectGuarded(fresh, &QPushButton::clicked, this, [this] { newSearch(); });
    connectGuarded(ok, &QPushButton::clicked, this, [this] { tryAccept(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    fillFields();
}

// Matches names ignoring case and appends a fresh criterion when there is none. The returned
// reference is valid only until m_criteria changes again.
FilterCriterion& FilterDialogWindow::criterion(const QString& field)
{
    for (FilterCriterion& c : m_criteria)
        if (c.field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    FilterCriterion fresh;
    fresh.field = field;
    m_criteria.append(fresh);
    return m_criteria.last();
}

// Like criterion but never adds anything; an unknown field yields a default criterion.
FilterCriterion FilterDialogWindow::found(const QString& field) const
{
    for (const FilterCriterion& c : m_criteria)
        if (c.field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    FilterCriterion fresh;
    fresh.field = field;
    return fresh;
}

void FilterDialogWindow::fillFields()
{
    const QString keep = m_current;
    QList<const data::Field*> fields;
    // Without an offered list, hidden fields are left out. An offered list may include hidden
    // fields, and names the dataset lacks are skipped.
    if (m_offered.isEmpty()) {
        for (const data::Field* field : m_dataset.fields())
            if (!field->isHidden())
                fields << field;
    } else {
        for (const QString& name : std::as_const(m_offered))
            if (const data::Field* field = m_dataset.findField(name))
                fields << field;
    }
    if (m_alphabetic->isChecked())
        std::sort(fields.begin(), fields.end(), [](const data::Field* a, const data::Field* b) {
            return a->displayLabel().compare(b->displayLabel(), Qt::CaseInsensitive) < 0;
        });
    // Blocks currentRowChanged while the list is rebuilt; m_current is set explicitly afterwards
    // instead.
    const QSignalBlocker block(m_fields);
    m_fields->clear();
    QStringList labels;
    for (const data::Field* field : std::as_const(fields))
        labels << field->displayLabel();
    // Every field's name whole, whichever are listed.
    m_fields->setMinimumWidth(std::max(m_fields->minimumWidth(), listPixels(m_fields, labels)));
    for (const data::Field* field : std::as_const(fields)) {
        if (!m_showAll->isChecked() && !found(field->name()).isSet())
            continue;
        auto* item = new QListWidgetItem(field->displayLabel(), m_fields);
        item->setData(Qt::UserRole, field->name());
        if (field->name() == keep)
            m_fields->setCurrentItem(item);
    }
    // With no kept field, the first row is selected; an empty list leaves m_current empty and the
    // editors disabled.
    if (!m_fields->currentItem() && m_fields->count() > 0)
        m_fields->setCurrentRow(0);
    const QListWidgetItem* item = m_fields->currentItem();
    m_current = item ? item->data(Qt::UserRole).toString() : QString();
    loadEditors();
}

void FilterDialogWindow::selectField(const QString& name)
{
    // Signals are not blocked here, so a match loads that field's editors. If several names match
    // ignoring case, the last one ends up selected, and no match leaves the selection as it was.
    for (int row = 0; row < m_fields->count(); ++row)
        if (m_fields->item(row)->data(Qt::UserRole).toString().compare(name, Qt::CaseInsensitive)
            == 0)
            m_fields->setCurrentRow(row);
}

void FilterDialogWindow::offerFields(const QStringList& fields, const QString& startField)
{
    m_offered = fields;
    fillFields();
    selectField(startField);
}

void FilterDialogWindow::loadEditors()
{
    m_loading = true;
    // No current field, as when the with-criteria list is empty, disables both pages.
    const bool any = !m_current.isEmpty();
    m_pages->setEnabled(any);
    const FilterCriterion c = found(m_current);
    (c.byRange ? m_byRange : m_byValue)->setChecked(true);
    m_pages->setCurrentIndex(c.byRange ? 1 : 0);
    m_value->setText(c.value);
    (c.kind == data::MatchKind::Exact           ? m_exact
         : c.kind == data::MatchKind::FromStart ? m_fromStart
                                                : m_anywhere)
        ->setChecked(true);
    m_case->setChecked(c.caseSensitive);
    m_from->setText(c.rangeFrom);
    m_to->setText(c.rangeTo);
    m_loading = false;
}

void FilterDialogWindow::storeEditors()
{
    // Switching the page first keeps the visible page in step with the mode buttons, even while
    // loading or with no field.
    m_pages->setCurrentIndex(m_byRange->isChecked() ? 1 : 0);
    if (m_loading || m_current.isEmpty())
        return;
    // The first edit of a field adds its criterion even if the result is empty; isSet filters such
    // entries out later.
    FilterCriterion& c = criterion(m_current);
    c.byRange = m_byRange->isChecked();
    c.value = m_value->text();
    c.kind = m_exact->isChecked()  ? data::MatchKind::Exact
        : m_fromStart->isChecked() ? data::MatchKind::FromStart
                                   : data::MatchKind::Anywhere;
    c.caseSensitive = m_case->isChecked();
    c.rangeFrom = m_from->text();
    c.rangeTo = m_to->text();
}

void FilterDialogWindow::newSearch()
{
    m_criteria.clear();
    m_nonMatching->setChecked(false);
    // Refilling reloads the editors with default criteria; with only fields with criteria shown,
    // the list becomes empty.
    fillFields();
}

QStringList FilterDialogWindow::summary() const
{
    QStringList lines;
    for (const FilterCriterion& c : m_criteria) {
        if (!c.isSet())
            continue;
        const data::Field* field = m_dataset.findField(c.field);
        const QString label = field ? field->displayLabel() : c.field;
        if (c.byRange)
            lines << label + QLatin1Char('\t') + texts::ByRange + QLatin1Char('\t') + c.rangeFrom
                    + QStringLiteral(" - ") + c.rangeTo;
        else
            lines << label + QLatin1Char('\t') + kindText(c.kind) + QLatin1Char('\t') + c.value;
    }
    // Keeps the table from being empty; this row has only one cell.
    if (lines.isEmpty())
        lines << texts::None;
    return lines;
}

void FilterDialogWindow::showSummary()
{
    QDialog box(this);
    box.setObjectName(QStringLiteral("criteriaSummary"));
    box.setWindowTitle(texts::SummaryCaption);
    auto* table = new QTableWidget(&box);
    table->setColumnCount(3);
    table->setHorizontalHeaderLabels(
        {texts::SummaryField, texts::SummarySearchType, texts::SummaryValue});
    const QStringList lines = summary();
    table->setRowCount(int(lines.size()));
    for (int row = 0; row < lines.size(); ++row) {
        // The tabs written by summary become the three table columns.
        const QStringList cells = lines[row].split(QLatin1Char('\t'));
        for (int col = 0; col < cells.size(); ++col)
            table->setItem(row, col, new QTableWidgetItem(cells[col]));
    }
    table->horizontalHeader()->setStretchLastSection(true);
    auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    connect(ok, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(table);
    layout->addWidget(ok);
    box.exec();
}

void FilterDialogWindow::tryAccept()
{
    // Stores the editors once more so the criteria handed on match what the editors show; with no
    // accepting callback the window simply accepts.
    storeEditors();
    if (!accepting || accepting(m_criteria, m_nonMatching->isChecked()))
        accept();
}

} // namespace tavun::ui
