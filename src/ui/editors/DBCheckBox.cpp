/*
 * A check box bound to a field through FieldLink. load checks the box when the field equals the
 * checked value. nextCheckState writes the checked or unchecked value first and toggles the box
 * only after that write succeeds.
 */
#include "ui/editors/DBCheckBox.h"

#include "ui/ActionGuard.h"
#include "ui/editors/ValueText.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace tavun::ui {

DBCheckBox::DBCheckBox(QWidget* parent)
    : DBCheckBox(QString(), parent)
{
}

DBCheckBox::DBCheckBox(const QString& text, QWidget* parent)
    : QCheckBox(text, parent)
    , m_link(new FieldLink(this))
{
    m_link->onDataChange = [this] { load(); };
}

void DBCheckBox::setValues(const QVariant& checked, const QVariant& unchecked)
{
    m_checked = checked;
    m_unchecked = unchecked;
    load();
}

void DBCheckBox::load()
{
    if (!m_link->dataSource())
        return;
    // Signals are blocked so that showing the record's value does not emit toggled or stateChanged
    // as if the user had clicked.
    const QSignalBlocker block(this);
    setChecked(valuesEqual(m_link->value(), m_checked));
}

void DBCheckBox::mousePressEvent(QMouseEvent* event)
{
    Q_EMIT mousePressed();
    // A read-only box reports the press and then swallows it, so the base class never toggles.
    if (m_readOnly) {
        event->accept();
        return;
    }
    QCheckBox::mousePressEvent(event);
}

void DBCheckBox::keyPressEvent(QKeyEvent* event)
{
    if (m_readOnly && event->key() == Qt::Key_Space) {
        event->accept();
        return;
    }
    QCheckBox::keyPressEvent(event);
}

void DBCheckBox::nextCheckState()
{
    if (m_readOnly)
        return;
    // An unbound box toggles freely. A bound box stays as it was when the field cannot be modified
    // or the write fails.
    const bool willCheck = !isChecked();
    if (m_link->dataSource()) {
        if (!m_link->canModify())
            return;
        if (!runGuarded(this, [&] { m_link->write(willCheck ? m_checked : m_unchecked); }))
            return;
    }
    setChecked(willCheck);
}

} // namespace tavun::ui
