/*
 * A lookup edit with a popup table of the lookup rows under it. dropDown sizes and shows the
 * popup, and follow selects the first row starting with the typed text, completing the edit when
 * completion is on. closeList hides the popup, then either picks the current row or shows the
 * value again, and emits closeUp. Event filters on the popup and the view route keys: Enter,
 * Return and Tab pick, Esc cancels, arrows and paging move in the list, and other keys go to the
 * edit. m_closing keeps the popup's Hide event from entering the close path a second time.
 */
#include "ui/editors/DBLookupCombo.h"

#include "data/Dataset.h"
#include "ui/ActionGuard.h"
#include "ui/CharWidths.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace tavun::ui {

namespace {

// Caps the popup's height, in pixels.
constexpr int MaxListHeight = 209;

} // namespace

DBLookupCombo::DBLookupCombo(QWidget* parent)
    : LookupEdit(parent)
    , m_popup(new QFrame(this, Qt::Popup))
    , m_view(new QTableView(m_popup))
{
    m_popup->setObjectName(QStringLiteral("lookupList"));
    m_popup->setFrameStyle(QFrame::Box | QFrame::Plain);
    auto* layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setModel(rowsModel());
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->verticalHeader()->hide();
    // The row height follows the edit's font, and dropDown multiplies it by the row count to size
    // the popup.
    m_view->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    m_view->installEventFilter(this);
    m_popup->installEventFilter(this);
    connectGuarded(m_view, &QTableView::clicked, this, [this] { closeList(true); });
    connectGuarded(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Typing moves in the list only while the list is shown, or always when completion is on.
        if (isListShown() || m_completion)
            follow(text);
    });
}

DBLookupCombo::~DBLookupCombo() = default;

bool DBLookupCombo::isListShown() const
{
    return m_popup->isVisible();
}

void DBLookupCombo::dropDown(const QString& typed)
{
    // Does nothing when the edit is read-only, the list is already shown, or the lookup dataset is
    // missing or closed.
    if (isReadOnly() || isListShown() || !lookupDataset() || !lookupDataset()->isOpen())
        return;
    int width = 0;
    for (int c = 0; c < rowsModel()->columnCount(); ++c) {
        const LookupColumn column = columns().value(c);
        const int w = columnPixels(m_view, column.width,
                                   m_view->horizontalHeader()->isHidden() ? QString() : column.title);
        m_view->setColumnWidth(c, w);
        width += w;
    }
    const int rows = rowsModel()->rowCount();
    // The height is the header plus all rows, capped at MaxListHeight; beyond that the view
    // scrolls.
    const int height = qMin(MaxListHeight,
                            m_view->horizontalHeader()->sizeHint().height()
                                + rows * m_view->verticalHeader()->defaultSectionSize() + 4);
    // The popup is at least as wide as the edit and wide enough for all columns plus a margin. It
    // is placed just below the edit in screen coordinates.
    m_popup->resize(qMax(width + 20, this->width()), height);
    m_popup->move(mapToGlobal(QPoint(0, this->height())));
    const int current = rowOfKey(value());
    // Starts on the row of the current value, or on the first row when that value is not in the
    // list.
    m_view->selectRow(current >= 0 ? current : 0);
    m_popup->show();
    if (!typed.isEmpty())
        follow(typed);
}

void DBLookupCombo::follow(const QString& typed)
{
    if (typed.isEmpty())
        return;
    const int row = rowStartingWith(typed);
    if (row < 0)
        return;
    if (isListShown())
        m_view->selectRow(row);
    if (m_completion) {
        const QString full = rowsModel()->text(row, displayField());
        // Completes only when the row's text is longer than the typed text, and leaves the added
        // part selected so the next key replaces it. Typing "Mo" with a row text of "Moscow" sets
        // "Moscow" with "scow" selected.
        if (full.size() > typed.size()) {
            setText(full);
            setSelection(int(typed.size()), int(full.size() - typed.size()));
        }
    }
}

void DBLookupCombo::closeList(bool pick)
{
    if (!isListShown() || m_closing)
        return;
    bool modified = false;
    {
        // Back to false also when what the window does on the change throws.
        const QScopedValueRollback<bool> closing(m_closing, true);
        const int row = m_view->currentIndex().isValid() ? m_view->currentIndex().row() : -1;
        m_popup->hide();
        if (pick && row >= 0)
            modified = pickRow(row);
        else
            showValue();
        m_typed = false;
    }
    // Emitted outside the scope, so m_closing is false again by the time handlers run.
    Q_EMIT closeUp(modified);
}

bool DBLookupCombo::eventFilter(QObject* watched, QEvent* event)
{
    // A click outside or a key in the list reaches what the window does on closeUp.
    bool handled = false;
    runGuarded(this, [&] { handled = filterListEvent(watched, event); });
    return handled || LookupEdit::eventFilter(watched, event);
}

bool DBLookupCombo::filterListEvent(QObject* watched, QEvent* event)
{
    // A hide not started by closeList, such as a click outside the popup, shows the value again
    // and reports no choice.
    if (watched == m_popup && event->type() == QEvent::Hide && !m_closing) {
        // Closed by a click outside: no choice.
        m_closing = true;
        showValue();
        m_typed = false;
        m_closing = false;
        Q_EMIT closeUp(false);
        return false;
    }
    if ((watched == m_view || watched == m_popup) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
            closeList(true);
            return true;
        case Qt::Key_Escape:
            closeList(false);
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // Navigation keys stay with the view, so the current row moves.
            return false;
        default:
            // Typing goes on in the edit while the list is open.
            QApplication::sendEvent(this, event);
            return true;
        }
    }
    return false;
}

} // namespace tavun::ui
