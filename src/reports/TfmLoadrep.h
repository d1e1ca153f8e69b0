#pragma once

// "Загрузка описания отчета": the user chooses either file of a report's description pair and
// loads the pair as a new report with "Загрузить". The dialog stays open for further pairs; OK
// and Отмена only close it.

#include "ui/forms/TfmSingle.h"

#include <functional>

class QLineEdit;
class QToolButton;

namespace tavun::reports {

struct ReportDescription;

class TfmLoadrep : public ui::TfmSingle
{
    Q_OBJECT

public:
    using Store = std::function<void(const ReportDescription&)>;

    // The store adds the loaded description to the stored reports.
    TfmLoadrep(QWidget* parent, Store store);

    QLineEdit* FN; // the chosen file; chosen only through its button
    QToolButton* FNButton;
    QPushButton* BitBtn3; // "Загрузить"

    static QString placeholderText() { return QStringLiteral("Выберите имя файла"); }
    static QString fileFilter();

    // The file dialog's choice: shown in FN; its folder becomes the folder of the pairs.
    void chooseFile(const QString& path);

    virtual void FNButtonClick();
    virtual void BitBtn3Click();

private:
    Store m_store;
};

} // namespace tavun::reports
