#pragma once

#include "ui/editors/FieldLink.h"

#include <QCheckBox>

namespace tavun::ui {

// A data-aware check box: checked when the field holds the checked value; a click writes the
// checked or the unchecked value. Read-only, it never toggles (a press is still reported).
class DBCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit DBCheckBox(QWidget* parent = nullptr);
    DBCheckBox(const QString& text, QWidget* parent = nullptr);

    void setDataSource(data::DataSource* source) { m_link->setDataSource(source); }
    void setDataField(const QString& name) { m_link->setFieldName(name); }
    FieldLink* link() const { return m_link; }
    void setValues(const QVariant& checked, const QVariant& unchecked);
    void setReadOnly(bool on) { m_readOnly = on; }

Q_SIGNALS:
    // A mouse press, also on a read-only box.
    void mousePressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void nextCheckState() override;

private:
    void load();

    FieldLink* m_link;
    QVariant m_checked = true;
    QVariant m_unchecked = false;
    bool m_readOnly = false;
};

} // namespace tavun::ui
