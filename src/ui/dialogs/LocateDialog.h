#pragma once

#include "data/DataSource.h"

#include "data/Filter.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace tavun::ui {

// The locate dialog: the user picks a field (all fields, sorted by name), types a value, chooses
// how it must match and whether case counts, then finds the first matching row ("Искать") or
// the next one after the current row ("Дальше", the default button). It says so when nothing,
// or nothing more, matches. The dataset moves to the row found.
class LocateDialog : public QObject
{
    Q_OBJECT

public:
    explicit LocateDialog(QWidget* owner);

    void setDataSource(data::DataSource* source) { m_source = source; }
    data::DataSource* dataSource() const { return m_source; }
    void setCaption(const QString& caption) { m_caption = caption; }
    const QString& caption() const { return m_caption; }

    // What the dialog searches with; the dialog shows and keeps these.
    QString fieldName;
    QString value;
    data::MatchKind matchKind = data::MatchKind::FromStart;
    bool caseSensitive = false;

    // Searches from the first row, or from the row after the current one; true when found.
    // Nothing found is told to the user.
    bool findFirst();
    bool findNext();

    // Shows the dialog; true when a row was found and the dialog closed on it.
    bool execute();

Q_SIGNALS:
    void shown(QWidget* dialog);

private:
    bool findFrom(int startRow, const QString& notFound);

    QWidget* m_owner;
    QPointer<data::DataSource> m_source;
    QString m_caption;
};

} // namespace tavun::ui
