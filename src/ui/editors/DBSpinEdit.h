#pragma once

#include "ui/editors/FieldLink.h"

#include <QSpinBox>

namespace tavun::ui {

// A data-aware spin editor for a whole number; an empty field shows blank.
class DBSpinEdit : public QSpinBox
{
    Q_OBJECT

public:
    explicit DBSpinEdit(QWidget* parent = nullptr);

    void setDataSource(data::DataSource* source) { m_link->setDataSource(source); }
    void setDataField(const QString& name) { m_link->setFieldName(name); }
    FieldLink* link() const { return m_link; }

protected:
    QString textFromValue(int value) const override;
    QValidator::State validate(QString& input, int& pos) const override;
    int valueFromText(const QString& text) const override;

private:
    void load();

    FieldLink* m_link;
    bool m_loading = false;
    bool m_null = true;
};

} // namespace tavun::ui
