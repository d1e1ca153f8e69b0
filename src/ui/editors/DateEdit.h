#pragma once

#include "ui/editors/FieldLink.h"

#include <QDate>
#include <QLineEdit>

class QAction;
class QCalendarWidget;

namespace tavun::ui {

// A date picker: the date typed as day.month.year (a two-digit year read as 1950-2049) or
// chosen in a drop-down calendar. Empty text is no date. Bound to a field, the date goes into
// the record once it is typed whole; a text that is no date is refused with a message and the
// field keeps its value.
class DateEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit DateEdit(QWidget* parent = nullptr);

    void setDataSource(data::DataSource* source) { m_link->setDataSource(source); }
    void setDataField(const QString& name) { m_link->setFieldName(name); }
    FieldLink* link() const { return m_link; }

    // The date shown; invalid when there is none.
    QDate date() const { return m_date; }
    void setDate(const QDate& date);

    // Reads the typed text; false (after telling the user) when it is not a date.
    bool commit();
    // Opens the calendar (modal popup) and takes the date the user clicks.
    void showCalendar();
    QCalendarWidget* calendar() const { return m_calendar; }

    // Wide enough for a whole date beside the calendar button.
    QSize sizeHint() const override;

Q_SIGNALS:
    // The user changed the date (typed or picked).
    void dateChanged(const QDate& date);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void load();
    bool accept(const QDate& date);

    FieldLink* m_link;
    QAction* m_button;
    QCalendarWidget* m_calendar = nullptr;
    QDate m_date;
    bool m_dirty = false;
};

} // namespace tavun::ui
