#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;

namespace tavun::reporting::designer {

// "Редактор выражений": the text of a text object (expressions in square brackets) or an
// expression (a group's condition, a variable), with the names it may use: fields, variables,
// system values and functions. Double-click inserts a name at the cursor. OK refuses a text that
// does not parse, saying what is wrong, and keeps it for correcting.
class ExpressionEditor : public QDialog
{
    Q_OBJECT

public:
    enum class Mode { Text, Expression };

    ExpressionEditor(const QString& text, Mode mode, const QStringList& fields,
                     const QStringList& variables, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    // What a double-click on a name puts in the text.
    void insertName(const QString& list, const QString& name);
    // The error of the text as it stands; empty when it parses.
    QString check() const;

    void accept() override;

private:
    QListWidget* addList(const QString& title, const QStringList& names);
    void insertItem(QListWidgetItem* item);

    Mode m_mode;
    QPlainTextEdit* m_edit;
};

} // namespace tavun::reporting::designer
