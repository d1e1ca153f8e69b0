#pragma once

#include "data/DataSource.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace tavun::ui {

// The incremental-search dialog: the user picks a field and types characters; the grid of rows
// and the dataset follow the first row whose value of that field begins with them (without
// regard to case; what is typed is kept as typed). OK stays on that row; Отмена goes back to
// the row the dataset was on.
class SearchDialog : public QObject
{
    Q_OBJECT

public:
    explicit SearchDialog(QWidget* owner);

    void setDataSource(data::DataSource* source) { m_source = source; }
    data::DataSource* dataSource() const { return m_source; }
    void setCaption(const QString& caption) { m_caption = caption; }
    const QString& caption() const { return m_caption; }
    // The field searched first; the first field unless set.
    QString fieldName;

    // The first row from the top whose field begins with the text; -1.
    int findRow(const QString& text) const;

    // Shows the dialog; true when it closed with OK.
    bool execute();

Q_SIGNALS:
    void shown(QWidget* dialog);

private:
    QWidget* m_owner;
    QPointer<data::DataSource> m_source;
    QString m_caption;
};

} // namespace tavun::ui
