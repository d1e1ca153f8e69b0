/*
 * Binds a spin box to a whole-number field and lets it show and store null. m_null decides whether
 * textFromValue prints the number or a blank. Clearing the text writes null, while any numeric
 * change writes the number and clears m_null.
 */
#include "ui/editors/DBSpinEdit.h"

#include "ui/ActionGuard.h"

#include <QLineEdit>

namespace tavun::ui {

DBSpinEdit::DBSpinEdit(QWidget* parent)
    : QSpinBox(parent)
    , m_link(new FieldLink(this))
{
    // Wide enough that field values are not clamped to QSpinBox's default 0..99.
    setRange(-999999999, 999999999);
    m_link->onDataChange = [this] {
        if (!m_link->isWriting())
            load();
    };
    connectGuarded(this, &QSpinBox::valueChanged, this, [this](int value) {
        if (m_loading)
            return;
        m_null = false;
        if (m_link->field() && !runGuarded(this, [&] { m_link->write(value); }))
            load();
    });
    connectGuarded(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!text.trimmed().isEmpty() || m_loading || !m_link->field())
            return;
        m_null = true;
        if (!runGuarded(this, [&] { m_link->write(QVariant()); }))
            load();
    });
}

QString DBSpinEdit::textFromValue(int value) const
{
    return m_null ? QString() : QString::number(value);
}

QValidator::State DBSpinEdit::validate(QString& input, int& pos) const
{
    // Blank must be acceptable, or the validator would stop the user from clearing the field.
    if (input.trimmed().isEmpty())
        return QValidator::Acceptable;
    return QSpinBox::validate(input, pos);
}

int DBSpinEdit::valueFromText(const QString& text) const
{
    return text.trimmed().isEmpty() ? value() : QSpinBox::valueFromText(text);
}

void DBSpinEdit::load()
{
    if (!m_link->dataSource())
        return;
    m_loading = true;
    const QVariant v = m_link->value();
    m_null = v.isNull();
    setValue(v.toInt());
    // A null reads as 0 through toInt(). The text is then set from textFromValue, so it shows a
    // blank instead.
    lineEdit()->setText(textFromValue(value()));
    setReadOnly(!m_link->canModify());
    m_loading = false;
}

} // namespace tavun::ui
