#pragma once

#include "reporting/export/ExportOptions.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;

namespace tavun::data {
class Dataset;
}

namespace tavun::reporting {

class ReportData;

// The export wizard "Экспорт данных" over the rows of a dataset: the pages "Формат" (format and
// file), "Поля" (which fields, in which order, under which captions), "Параметры" (header row,
// patterns, CSV and text options, the Excel sheet) and "Строки" (all, or from N to M); buttons
// to save and load option sets, "Экспорт" and "Отмена". It opens with the options kept for the
// OS user and keeps them after each export.
class ExportWizard : public QDialog
{
    Q_OBJECT

public:
    explicit ExportWizard(const ReportData& data, QWidget* parent = nullptr);

    static QString caption() { return QStringLiteral("Экспорт данных"); }

    // The options as the pages show them, and the pages set from options.
    ExportOptions options() const;
    void setOptions(ExportOptions options);

    // The option-set file: a bad file is told to the user and changes nothing. Throws nothing.
    bool saveOptionsTo(const QString& path);
    bool loadOptionsFrom(const QString& path);

    // Writes the file with a progress window that offers "Отмена"; tells the user the outcome.
    // True when the file was written.
    bool runExport();

    QTabWidget* pages() const { return m_pages; }

private:
    QWidget* buildFormatPage();
    QWidget* buildFieldsPage();
    QWidget* buildOptionsPage();
    QWidget* buildRowsPage();
    void chooseFile();
    void formatChanged();
    void moveField(int by);
    void askSaveOptions();
    void askLoadOptions();

    const ReportData& m_data;
    QTabWidget* m_pages = nullptr;
    QButtonGroup* m_formats = nullptr;
    QLineEdit* m_fileName = nullptr;
    QTableWidget* m_fields = nullptr;
    QCheckBox* m_headerRow = nullptr;
    QLineEdit* m_datePattern = nullptr;
    QComboBox* m_decimalSeparator = nullptr;
    QLineEdit* m_csvSeparator = nullptr;
    QLineEdit* m_csvQuote = nullptr;
    QComboBox* m_encoding = nullptr;
    QLineEdit* m_sheetTitle = nullptr;
    QLineEdit* m_pageFooter = nullptr;
    QRadioButton* m_allRows = nullptr;
    QRadioButton* m_someRows = nullptr;
    QSpinBox* m_firstRow = nullptr;
    QSpinBox* m_lastRow = nullptr;
};

// Opens the export wizard over a dataset's rows, modal; the report window's "Экспорт".
void runExportWizard(const data::Dataset& dataset, QWidget* parent = nullptr);

} // namespace tavun::reporting
