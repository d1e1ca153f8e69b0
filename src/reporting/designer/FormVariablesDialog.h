#pragma once

#include "reporting/ReportForm.h"

#include <QDialog>

#include <vector>

class QTableWidget;

namespace tavun::reporting::designer {

// "Переменные отчета": the form's variables, a name and an expression each. OK refuses an
// empty or repeated name and an expression that does not parse, and keeps the table.
class FormVariablesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit FormVariablesDialog(const std::vector<FormVariable>& variables,
                                 QWidget* parent = nullptr);

    std::vector<FormVariable> variables() const;
    QTableWidget* table() const { return m_table; }
    void addRow();
    void removeRow();
    void accept() override;

private:
    QTableWidget* m_table;
};

} // namespace tavun::reporting::designer
