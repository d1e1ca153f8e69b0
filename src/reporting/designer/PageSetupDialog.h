#pragma once

#include "reporting/ReportForm.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace tavun::reporting::designer {

// "Параметры страницы": the paper (A4, A3, A5, Letter, Legal or its own size), the orientation
// and the margins. OK refuses a value that is not a number, a size of zero or less, and margins
// that leave nothing to print on.
class PageSetupDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PageSetupDialog(const PageSetup& page, QWidget* parent = nullptr);

    // The set-up as typed; throws ReportError on a bad value.
    PageSetup pageSetup() const;
    void accept() override;

    QComboBox* paper() const { return m_paper; }

private:
    void paperChosen(int index);
    QLineEdit* lengthEdit(const char* name, double value);

    QComboBox* m_paper;
    QLineEdit* m_width;
    QLineEdit* m_height;
    QRadioButton* m_portrait;
    QRadioButton* m_landscape;
    QLineEdit* m_left;
    QLineEdit* m_top;
    QLineEdit* m_right;
    QLineEdit* m_bottom;
};

} // namespace tavun::reporting::designer
