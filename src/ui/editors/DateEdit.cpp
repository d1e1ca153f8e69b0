/*
 * Edits a date as text with a calendar popup, and can be bound to a field. Typing only marks
 * m_dirty; editingFinished then commits by parsing the text and passing the date to accept. accept
 * writes it to the field (at midnight, or null for no date), updates m_date and raises
 * dateChanged. The calendar button and Alt+Down open a popup whose pick goes through the same
 * accept.
 */
#include "ui/editors/DateEdit.h"

#include "data/DataSource.h"
#include "data/DateText.h"
#include "ui/ActionGuard.h"
#include "ui/MessageService.h"
#include "ui/dialogs/DialogTexts.h"
#include "ui/editors/DateText.h"

#include <QAction>
#include <QCalendarWidget>
#include <QInputDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace tavun::ui {

namespace {

// The calendar's year prompt: a year typed with two digits is read as the pickers read it.
std::optional<int> askYear(QWidget* parent, int current)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent, texts::ChangeYear, texts::ChangeYear,
                                               QLineEdit::Normal, QString::number(current), &ok);
    // Cancelling the prompt gives no year and shows no message.
    if (!ok)
        return std::nullopt;
    bool number = false;
    int year = text.trimmed().toInt(&number);
    // Only one or two digits count as a short year: "49" goes to expandTwoDigitYear, while "0049"
    // stays 49 and is then refused by the 1753..9999 check.
    if (number && text.trimmed().size() <= 2)
        year = data::expandTwoDigitYear(year);
    if (!number || year < 1753 || year > 9999) {
        inform(texts::EnterValidYear, parent);
        return std::nullopt;
    }
    return year;
}

} // namespace

DateEdit::DateEdit(QWidget* parent)
    : QLineEdit(parent)
    , m_link(new FieldLink(this))
{
    m_button = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    m_button->setObjectName(QStringLiteral("calendarButton"));
    connectGuarded(m_button, &QAction::triggered, this, [this] { showCalendar(); });
    m_link->onDataChange = [this] {
        if (!m_link->isWriting())
            load();
    };
    connect(this, &QLineEdit::textEdited, this, [this] { m_dirty = true; });
    connectGuarded(this, &QLineEdit::editingFinished, this, [this] {
        if (m_dirty)
            commit();
    });
}

void DateEdit::setDate(const QDate& date)
{
    m_date = date;
    setText(formatDateText(date));
    setCursorPosition(0); // a date too long for the edit shows from its first character
    m_dirty = false;
}

QSize DateEdit::sizeHint() const
{
    // A line edit asks for 17 'x' besides its margins and the button; a date needs its own
    // digits and a character of room.
    QSize hint = QLineEdit::sizeHint();
    const QFontMetrics metrics = fontMetrics();
    // The sample has one digit more than dd.MM.yyyy shows, which gives the character of room.
    hint.rwidth() += metrics.horizontalAdvance(QStringLiteral("00.00.00000"))
        - 17 * metrics.horizontalAdvance(QLatin1Char('x'));
    return hint;
}

void DateEdit::load()
{
    if (!m_link->dataSource())
        return;
    data::Field* field = m_link->field();
    // A missing or null field shows as no date, that is, empty text.
    setDate(field && !field->isNull() ? field->asDate() : QDate());
    setReadOnly(!m_link->canModify());
}

bool DateEdit::accept(const QDate& date)
{
    if (m_link->field() && !runGuarded(this, [&] {
            m_link->write(date.isValid() ? QVariant(QDateTime(date, QTime(0, 0))) : QVariant());
        })) {
        // A refused write reloads the field, so the shown date stays the record's.
        load();
        return false;
    }
    // Compared before setDate overwrites m_date, so dateChanged is raised only for a real change.
    const bool changed = date != m_date;
    setDate(date);
    if (changed)
        Q_EMIT dateChanged(date);
    return true;
}

bool DateEdit::commit()
{
    // Blank text means no date and is stored as null.
    if (text().trimmed().isEmpty())
        return accept(QDate());
    const std::optional<QDate> date = data::parseTypedDate(text());
    if (!date) {
        showError(QStringLiteral("«%1» не является правильной датой").arg(text().trimmed()), this);
        // Bound, the field's value comes back; unbound, the last accepted date is shown again.
        if (m_link->dataSource())
            load();
        else
            setDate(m_date);
        return false;
    }
    return accept(*date);
}

void DateEdit::showCalendar()
{
    if (isReadOnly())
        return;
    // exec() blocks until the popup closes. m_calendar points at the calendar only for that time
    // and is reset before the popup and its calendar are destroyed.
    QDialog popup(this, Qt::Popup);
    m_calendar = new QCalendarWidget(&popup);
    m_calendar->setObjectName(QStringLiteral("calendar"));
    m_calendar->setGridVisible(true);
    const std::optional<QDate> typed = data::parseTypedDate(text());
    // Starts from the typed text when it parses, else the shown date, else today.
    m_calendar->setSelectedDate(typed ? *typed
                                      : (m_date.isValid() ? m_date : QDate::currentDate()));
    auto* year = new QPushButton(texts::ChangeYear, &popup);
    year->setObjectName(QStringLiteral("changeYear"));
    year->setAutoDefault(false);
    connectGuarded(year, &QPushButton::clicked, &popup, [&] {
        const QDate shown = m_calendar->selectedDate();
        if (const std::optional<int> y = askYear(&popup, shown.year())) {
            // Keeps the month and clamps the day to that month's length in the new year: 29 Feb
            // 2024 moved to 2023 becomes 28 Feb.
            const QDate moved(*y, shown.month(),
                              qMin(shown.day(), QDate(*y, shown.month(), 1).daysInMonth()));
            m_calendar->setSelectedDate(moved);
        }
    });
    connect(m_calendar, &QCalendarWidget::activated, &popup, &QDialog::accept);
    connect(m_calendar, &QCalendarWidget::clicked, &popup, &QDialog::accept);
    auto* layout = new QVBoxLayout(&popup);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_calendar);
    layout->addWidget(year);
    popup.move(mapToGlobal(QPoint(0, height())));
    const bool picked = popup.exec() == QDialog::Accepted;
    // Read before m_calendar is cleared. A popup closed without a pick leaves the date and field
    // untouched.
    const QDate chosen = m_calendar->selectedDate();
    m_calendar = nullptr;
    if (picked)
        accept(chosen);
}

void DateEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) {
        runGuarded(this, [this] { showCalendar(); });
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace tavun::ui
