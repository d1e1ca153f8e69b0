/*
 * Edits the form's variables as a table of two columns, name and expression. The constructor fills
 * one row per variable, and addRow() and removeRow() change the rows. variables() reads the table
 * back in row order with both cells trimmed. accept() checks the rows from top to bottom, stops at
 * the first one that fails, makes that row current and leaves the dialog open.
 */
#include "reporting/designer/FormVariablesDialog.h"

#include "reporting/Expression.h"
#include "ui/ActionGuard.h"
#include "ui/MessageService.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavun::reporting::designer {

FormVariablesDialog::FormVariablesDialog(const std::vector<FormVariable>& variables,
                                         QWidget* parent)
    : QDialog(parent)
    , m_table(new QTableWidget(0, 2, this))
{
    setObjectName(QStringLiteral("FormVariablesDialog"));
    setWindowTitle(QStringLiteral("Переменные отчета"));
    m_table->setObjectName(QStringLiteral("variables"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Имя"), QStringLiteral("Выражение")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    const int w = fontMetrics().averageCharWidth();
    // The name column is 24 average characters wide, and the expression column stretches over the
    // rest.
    m_table->setColumnWidth(0, w * 24);
    for (const FormVariable& v : variables) {
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        m_table->setItem(row, 0, new QTableWidgetItem(v.name));
        m_table->setItem(row, 1, new QTableWidgetItem(v.expression));
    }

    auto* add = new QPushButton(QStringLiteral("Добавить"), this);
    add->setObjectName(QStringLiteral("add"));
    auto* remove = new QPushButton(QStringLiteral("Удалить"), this);
    remove->setObjectName(QStringLiteral("remove"));
    ui::connectGuarded(add, &QPushButton::clicked, this, [this] { addRow(); });
    ui::connectGuarded(remove, &QPushButton::clicked, this, [this] { removeRow(); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    ui::connectGuarded(buttons, &QDialogButtonBox::accepted, this, [this] { accept(); });
    ui::connectGuarded(buttons, &QDialogButtonBox::rejected, this, [this] { reject(); });

    auto* rowButtons = new QHBoxLayout;
    rowButtons->addWidget(add);
    rowButtons->addWidget(remove);
    rowButtons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addLayout(rowButtons);
    layout->addWidget(buttons);
    resize(w * 80, fontMetrics().height() * 20);
}

void FormVariablesDialog::addRow()
{
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    // Each cell gets an item at once, so editing can start on the name cell straight away.
    m_table->setItem(row, 0, new QTableWidgetItem);
    m_table->setItem(row, 1, new QTableWidgetItem);
    m_table->setCurrentCell(row, 0);
    m_table->editItem(m_table->item(row, 0));
}

void FormVariablesDialog::removeRow()
{
    // With no current row, currentRow() is -1 and nothing is removed.
    if (m_table->currentRow() >= 0)
        m_table->removeRow(m_table->currentRow());
}

std::vector<FormVariable> FormVariablesDialog::variables() const
{
    std::vector<FormVariable> out;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        auto text = [&](int column) {
            const QTableWidgetItem* item = m_table->item(row, column);
            // A cell without an item reads as empty.
            return item ? item->text().trimmed() : QString();
        };
        // Rows left blank are returned too; accept() refuses them by their empty name.
        out.push_back({text(0), text(1)});
    }
    return out;
}

void FormVariablesDialog::accept()
{
    QSet<QString> seen;
    const std::vector<FormVariable> list = variables();
    for (int row = 0; row < int(list.size()); ++row) {
        const FormVariable& v = list[size_t(row)];
        QString error;
        // The checks run in this order: empty name, repeated name, then the expression. Names are
        // compared case-insensitively, so a second row named "итог" after "Итог" is reported as
        // named twice.
        if (v.name.isEmpty())
            error = QStringLiteral("У переменной в строке %1 нет имени.").arg(row + 1);
        else if (seen.contains(v.name.toLower()))
            error = QStringLiteral("Переменная «%1» названа дважды.").arg(v.name);
        else {
            try {
                // The parsed result is discarded; this only tests whether parsing throws.
                Expression::parse(v.expression);
            } catch (const ExpressionError& e) {
                error = e.message();
            }
        }
        if (!error.isEmpty()) {
            // The failing row's name cell becomes current. The message counts rows from 1.
            m_table->setCurrentCell(row, 0);
            ui::showError(error, this);
            return;
        }
        // A name is recorded only once its row has passed every check.
        seen.insert(v.name.toLower());
    }
    QDialog::accept();
}

} // namespace tavun::reporting::designer
