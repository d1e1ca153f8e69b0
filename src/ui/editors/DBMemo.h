#pragma once

#include "ui/editors/FieldLink.h"

#include <QPlainTextEdit>

namespace tavun::ui {

// A data-aware multi-line text editor; the text goes into the record as it is typed.
class DBMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit DBMemo(QWidget* parent = nullptr);

    void setDataSource(data::DataSource* source) { m_link->setDataSource(source); }
    void setDataField(const QString& name) { m_link->setFieldName(name); }
    FieldLink* link() const { return m_link; }

private:
    void load();

    FieldLink* m_link;
    bool m_loading = false;
};

} // namespace tavun::ui
