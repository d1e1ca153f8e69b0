#pragma once

#include "data/DataSource.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace tavun::ui {

// The memo dialog: a field's long text in a window of its own. OK writes the text into the
// record (starting an edit); Отмена or the close box after a change asks
// "Были сделаны изменения! Вы уверены, что хотите их отменить?" and keeps the window on Нет.
class MemoDialog : public QObject
{
    Q_OBJECT

public:
    explicit MemoDialog(QWidget* owner);

    void setDataSource(data::DataSource* source) { m_source = source; }
    void setDataField(const QString& name) { m_fieldName = name; }
    void setCaption(const QString& caption) { m_caption = caption; }

    // Shows the dialog; true when it closed with OK.
    bool execute();

Q_SIGNALS:
    void shown(QWidget* dialog);

private:
    QWidget* m_owner;
    QPointer<data::DataSource> m_source;
    QString m_fieldName;
    QString m_caption;
};

} // namespace tavun::ui
