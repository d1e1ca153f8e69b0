/*
 * Builds a dialog for writing a text template or an expression, with a plain-text edit above four
 * lists of names: fields, variables, system values and functions, each in a titled group box. A
 * double-click on a list item reaches insertName() through insertItem(), which tells the lists
 * apart by the object name each list got from its title. check() parses the text with the parser
 * that matches the mode. Both the check button and accept() call it, and accept() closes the
 * dialog only when check() finds no error.
 */
#include "reporting/designer/ExpressionEditor.h"

#include "reporting/Expression.h"
#include "reporting/designer/FormParts.h"
#include "ui/ActionGuard.h"
#include "ui/MessageService.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavun::reporting::designer {

namespace {

// insertName() recognises the functions list by this title, because addList() makes each title the
// list's object name. The list's title and this comparison must therefore stay the same string.
const QString kFunctions = QStringLiteral("Функции");

} // namespace

ExpressionEditor::ExpressionEditor(const QString& text, Mode mode, const QStringList& fields,
                                   const QStringList& variables, QWidget* parent)
    : QDialog(parent)
    , m_mode(mode)
    , m_edit(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("ExpressionEditor"));
    setWindowTitle(QStringLiteral("Редактор выражений"));
    m_edit->setObjectName(QStringLiteral("text"));
    m_edit->setPlainText(text);
    // Tab moves the focus on instead of typing a tab character into the text.
    m_edit->setTabChangesFocus(true);

    auto* lists = new QHBoxLayout;
    // addList() returns the list itself. Its parent is the group box that carries the title, and
    // that box is what goes into the row of lists.
    lists->addWidget(addList(QStringLiteral("Поля"), fields)->parentWidget());
    lists->addWidget(addList(QStringLiteral("Переменные"), variables)->parentWidget());
    lists->addWidget(addList(QStringLiteral("Системные"),
                             {QStringLiteral("PAGE"), QStringLiteral("TOTALPAGES"),
                              QStringLiteral("LINE")})
                         ->parentWidget());
    lists->addWidget(addList(kFunctions,
                             {QStringLiteral("IIF"), QStringLiteral("SUM"),
                              QStringLiteral("COUNT"), QStringLiteral("AVG"),
                              QStringLiteral("MIN"), QStringLiteral("MAX"),
                              QStringLiteral("FORMATNUMBER"), QStringLiteral("FORMATDATE")})
                         ->parentWidget());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    QPushButton* checkButton
        = buttons->addButton(QStringLiteral("Проверить"), QDialogButtonBox::ActionRole);
    checkButton->setObjectName(QStringLiteral("check"));
    // Shows the parse error, or a no-errors message, without closing the dialog.
    ui::connectGuarded(checkButton, &QPushButton::clicked, this, [this] {
        const QString error = check();
        ui::inform(error.isEmpty() ? QStringLiteral("Ошибок нет.") : error, this);
    });
    ui::connectGuarded(buttons, &QDialogButtonBox::accepted, this, [this] { accept(); });
    ui::connectGuarded(buttons, &QDialogButtonBox::rejected, this, [this] { reject(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_edit, 1);
    layout->addLayout(lists, 2);
    layout->addWidget(buttons);
    // The size follows the font: about 100 average characters wide and 28 lines tall. The edit
    // gets a stretch of 1 and the lists get 2.
    const int w = fontMetrics().averageCharWidth();
    resize(w * 100, fontMetrics().height() * 28);
}

QListWidget* ExpressionEditor::addList(const QString& title, const QStringList& names)
{
    auto* box = new QGroupBox(title, this);
    auto* list = new QListWidget(box);
    // The title doubles as the list's identity, which insertItem() passes on to insertName().
    list->setObjectName(title);
    list->addItems(names);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(list);
    ui::connectGuarded(list, &QListWidget::itemDoubleClicked, this,
                       [this](QListWidgetItem* item) { insertItem(item); });
    return list;
}

void ExpressionEditor::insertItem(QListWidgetItem* item)
{
    // Does nothing for a null item.
    if (item)
        insertName(item->listWidget()->objectName(), item->text());
}

void ExpressionEditor::insertName(const QString& list, const QString& name)
{
    // A function is inserted with empty brackets, and the cursor steps back one place to sit
    // between them. Any other name goes through quotedName(), so a name with a blank arrives in
    // double quotes.
    QString inserted = list == kFunctions ? name + QStringLiteral("()") : quotedName(name);
    int back = list == kFunctions ? 1 : 0; // the cursor goes between a function's brackets
    // In text mode an expression must sit in square brackets, so the name is wrapped and a
    // function steps back one more place. SUM becomes "[SUM()]" with the cursor 2 places from its
    // end, between the brackets. The field FIO becomes "[FIO]" with the cursor after it.
    if (m_mode == Mode::Text) {
        inserted = QLatin1Char('[') + inserted + QLatin1Char(']');
        back += list == kFunctions ? 1 : 0;
    }
    QTextCursor cursor = m_edit->textCursor();
    // insertText() replaces any text selected in the edit.
    cursor.insertText(inserted);
    cursor.movePosition(QTextCursor::Left, QTextCursor::MoveAnchor, back);
    m_edit->setTextCursor(cursor);
    // Focus goes back to the edit so the user can type on at once.
    m_edit->setFocus();
}

QString ExpressionEditor::text() const
{
    return m_edit->toPlainText();
}

void ExpressionEditor::setText(const QString& text)
{
    m_edit->setPlainText(text);
}

QString ExpressionEditor::check() const
{
    try {
        // In text mode the whole text is parsed as a template. In expression mode a blank text is
        // accepted without parsing.
        if (m_mode == Mode::Text)
            TextTemplate::parse(text());
        else if (!text().trimmed().isEmpty()) // no condition is a choice too
            Expression::parse(text());
    } catch (const ExpressionError& e) {
        // Only ExpressionError is turned into a message here; its text is the error reported.
        return e.message();
    }
    return {};
}

void ExpressionEditor::accept()
{
    const QString error = check();
    // On an error the dialog stays open with the text as typed and the focus in the edit.
    if (!error.isEmpty()) {
        ui::showError(error, this);
        m_edit->setFocus();
        return;
    }
    QDialog::accept();
}

} // namespace tavun::reporting::designer
