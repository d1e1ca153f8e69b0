#pragma once

// The register import window: loads the insurance fund's population register from a dBASE
// file into REESTR. While a run goes on, the file, the check box and "Импорт" are disabled;
// "Выход" and the close box offer to stop it, and a stopped run leaves the register as it was.

#include "ui/forms/ModalForm.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace tavun::db::import {
struct ImportProgress;
}

namespace tavun::refbooks {

class TfmImport : public ui::ModalForm
{
    Q_OBJECT

public:
    explicit TfmImport(QWidget* parent = nullptr);

    // The system books' folder and check box, and their red gauge: shown, without effect.
    QLineEdit* DirectoryEdit1;
    QCheckBox* CB2;
    QProgressBar* Gauge1;

    QLineEdit* FE;
    QCheckBox* CB1;
    QLabel* L;
    QLabel* L1;
    QLabel* Label3;
    QLabel* L2;
    QProgressBar* G;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    // The running program's folder, ending in the separator; set on each activation.
    QString ProgramFolder;
    // The folder FE's dialog opens in.
    QString fileDialogFolder() const { return m_dialogFolder; }
    bool importRunning() const { return m_running; }

    virtual void BitBtn1Click();
    virtual void BitBtn2Click();
    // Opens FE's file dialog.
    void browseFile();

    // The gauge's value for a record of the count: the percentage rounded to the nearest whole
    // number, halves to the even one.
    static int gaugePercent(qint64 record, qint64 count);

protected:
    void FormActivate() override;
    void FormClose(int modalResult) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool showProgress(const db::import::ImportProgress& progress);
    void setRunning(bool running);

    QString m_dialogFolder;
    bool m_running = false;
    bool m_stopRequested = false;
};

// The window while it is open.
extern TfmImport* fmImport;

} // namespace tavun::refbooks
