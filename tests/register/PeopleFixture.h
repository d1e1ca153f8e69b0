#pragma once

// A workstation with a few people in the register, for the register window's tests.

#include "app/Workplace.h"
#include "forms/WindowRegistry.h"

#include <QDate>

namespace tavun::test {

struct PeopleDesk : Workplace
{
    explicit PeopleDesk(Engine engine)
        : Workplace(engine)
    {
        addOwner(1, QStringLiteral("74000001000"));
        // The reporting period the filter's dates start from.
        app::SetPeriod(QDate(2026, 1, 1), QDate(2026, 12, 31));
    }

    // Adds a person and returns the key.
    int addPerson(const QString& fio, int number = 0, int card = 0, int sex = 1,
                  const QDate& born = QDate(1980, 1, 1), int district = 0)
    {
        db.exec(
            QStringLiteral("INSERT INTO PEOPLE (FIO, SEX, NUMBER, NKART, DATAR, UCH_ID, PEREP) "
                           "VALUES ('%1', %2, %3, %4, '%5', %6, %7)")
                .arg(fio)
                .arg(sex)
                .arg(number)
                .arg(card)
                .arg(born.toString(Qt::ISODate))
                .arg(district)
                .arg(engine() == Engine::Postgres ? QStringLiteral("false") : QStringLiteral("0")));
        return scalar(QStringLiteral("SELECT max(ID) FROM PEOPLE")).toInt();
    }

    Engine engine() const { return db.engine(); }

    int people() { return scalar(QStringLiteral("SELECT count(*) FROM PEOPLE")).toInt(); }
};

// The names the list shows, in order; none when it is closed.
inline QStringList listed(data::Dataset& list)
{
    QStringList names;
    if (!list.isOpen())
        return names;
    for (int row = 0; row < list.recordCount(); ++row)
        names << list.valueAt(row, list.field(QStringLiteral("FIO")).index()).toString();
    return names;
}

// Registers a stand-in for a window of another issue while it lives: it records the person
// loaded when it opened, and runs an action of the test.
struct StandIn
{
    StandIn(app::WindowName name, std::function<void()> action = {})
        : m_name(name)
        , m_previous(app::registeredOpener(name))
    {
        app::registerWindow(name, [this, action](QWidget*, const app::WindowRequest&) {
            ++opened;
            if (action)
                action();
            return app::WindowChoice();
        });
    }
    ~StandIn() { app::registerWindow(m_name, m_previous); }

    int opened = 0;

private:
    app::WindowName m_name;
    app::WindowOpener m_previous;
};

// Takes a window out of the registry while it lives, as if its issue had not landed yet.
struct Absent
{
    explicit Absent(app::WindowName name)
        : m_name(name)
        , m_previous(app::registeredOpener(name))
    {
        app::registerWindow(name, {});
    }
    ~Absent() { app::registerWindow(m_name, m_previous); }

private:
    app::WindowName m_name;
    app::WindowOpener m_previous;
};

} // namespace tavun::test
