/*
 * Runs the export dialog: four tabs of widgets are built first, and then filled from the kept
 * options. Because setOptions and options() read and write those widgets through their member
 * pointers, the pages must exist before either is called. options() turns the widgets into an
 * ExportOptions value, and setOptions puts one back, whether it comes from a kept set or from a
 * loaded option-set file. The "Экспорт" button calls runExport. That checks the options, asks
 * before replacing an existing file, runs exportTable under a window-modal progress dialog, and
 * keeps the options only when the file was written.
 */
#include "reporting/export/ExportWizard.h"

#include "reporting/DatasetReportData.h"
#include "reporting/ReportError.h"
#include "reporting/export/TableExport.h"
#include "ui/ActionGuard.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavun::reporting {

namespace {

// The order of this list is the order of the radio buttons. Each format's int value is its button
// id, which options() and setOptions use to map between format and button. formatChanged uses the
// same list to decide which file suffixes belong to a format.
const std::pair<TableFormat, const char*> kFormatChoices[]
    = {{TableFormat::Xlsx, "Excel (.xlsx)"},
       {TableFormat::Csv, "CSV (.csv)"},
       {TableFormat::Text, "Текст с колонками постоянной ширины (.txt)"},
       {TableFormat::Html, "HTML (.html)"},
       {TableFormat::Rtf, "RTF (.rtf)"}};

// This filter is shared by the save and load dialogs for option sets. askSaveOptions adds ".exp"
// when the chosen name has no suffix.
const QString kOptionSetFilter = QStringLiteral("Параметры экспорта (*.exp);;Все файлы (*)");

// Auto-default is off, so a focused button does not take the Enter key. Only the button set as
// default with setDefault reacts to Enter.
QPushButton* button(const QString& text, const QString& name)
{
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// Sets the object name and returns the same pointer, so a widget can be created, named and stored
// in one expression. The names let the widgets be found with findChild.
template<typename W> W* named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

} // namespace

ExportWizard::ExportWizard(const ReportData& data, QWidget* parent)
    : QDialog(parent)
    , m_data(data)
{
    // The tabs are added in the order Формат, Поля, Параметры, Строки. Each build function also
    // stores its widgets in members that options() and setOptions rely on.
    setWindowTitle(caption());
    auto* layout = new QVBoxLayout(this);
    m_pages = new QTabWidget;
    m_pages->addTab(buildFormatPage(), QStringLiteral("Формат"));
    m_pages->addTab(buildFieldsPage(), QStringLiteral("Поля"));
    m_pages->addTab(buildOptionsPage(), QStringLiteral("Параметры"));
    m_pages->addTab(buildRowsPage(), QStringLiteral("Строки"));
    layout->addWidget(m_pages, 1);

    auto* buttons = new QHBoxLayout;
    QPushButton* save
        = button(QStringLiteral("Сохранить параметры..."), QStringLiteral("saveOptions"));
    QPushButton* load
        = button(QStringLiteral("Загрузить параметры..."), QStringLiteral("loadOptions"));
    QPushButton* run = button(QStringLiteral("Экспорт"), QStringLiteral("export"));
    QPushButton* cancel = button(QStringLiteral("Отмена"), QStringLiteral("cancel"));
    // Enter in any field starts the export, because the other buttons have auto-default turned
    // off.
    run->setDefault(true);
    buttons->addWidget(save);
    buttons->addWidget(load);
    buttons->addStretch(1);
    buttons->addWidget(run);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(save, &QPushButton::clicked, this,
            [this] { ui::runGuarded(this, [this] { askSaveOptions(); }); });
    connect(load, &QPushButton::clicked, this,
            [this] { ui::runGuarded(this, [this] { askLoadOptions(); }); });
    // The dialog closes only when runExport returns true. A failed check, a refused overwrite, a
    // cancel or an error leaves it open with the user's choices intact.
    connect(run, &QPushButton::clicked, this, [this] {
        ui::runGuarded(this, [this] {
            if (runExport())
                accept();
        });
    });
    // Cancel goes straight to reject, without passing through ui::runGuarded.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The kept options are applied only after all pages exist, because setOptions writes into
    // every page's widgets.
    ExportOptions kept = loadKeptOptions();
    kept.matchFields(m_data.fieldNames());
    setOptions(std::move(kept));
    // The starting size is about 96 average characters wide and 28 text lines high, so it scales
    // with the font.
    resize(fontMetrics().averageCharWidth() * 96, fontMetrics().height() * 28);
}

QWidget* ExportWizard::buildFormatPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* group = new QGroupBox(QStringLiteral("Формат файла"));
    auto* groupLayout = new QVBoxLayout(group);
    // A QButtonGroup is not a widget, so it is parented to the dialog for its lifetime. Each
    // button's id is int(format), so checkedId() yields the format directly.
    m_formats = new QButtonGroup(this);
    for (const auto& [format, text] : kFormatChoices) {
        // Object names follow the pattern "format_" plus the extension that formatExtension gives
        // for the format.
        auto* radio = named(new QRadioButton(QString::fromUtf8(text)),
                            QStringLiteral("format_") + formatExtension(format));
        m_formats->addButton(radio, int(format));
        groupLayout->addWidget(radio);
    }
    // idClicked fires only on user clicks, not on setChecked. Loading options therefore does not
    // rewrite the file name through formatChanged.
    connect(m_formats, &QButtonGroup::idClicked, this, [this] { formatChanged(); });
    layout->addWidget(group);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Имя файла:")));
    m_fileName = named(new QLineEdit, QStringLiteral("fileName"));
    fileRow->addWidget(m_fileName, 1);
    QPushButton* browse = button(QStringLiteral("Обзор..."), QStringLiteral("browse"));
    connect(browse, &QPushButton::clicked, this,
            [this] { ui::runGuarded(this, [this] { chooseFile(); }); });
    fileRow->addWidget(browse);
    layout->addLayout(fileRow);
    layout->addStretch(1);
    return page;
}

QWidget* ExportWizard::buildFieldsPage()
{
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    // Column 0 holds the field name with its export checkbox; column 1 holds the caption for the
    // column.
    m_fields = named(new QTableWidget(0, 2), QStringLiteral("fields"));
    m_fields->setHorizontalHeaderLabels({QStringLiteral("Поле"), QStringLiteral("Заголовок")});
    m_fields->horizontalHeader()->setStretchLastSection(true);
    m_fields->setColumnWidth(0, fontMetrics().averageCharWidth() * 24);
    m_fields->verticalHeader()->hide();
    // Selection is limited to one whole row, so currentRow() names exactly the row that moveField
    // moves.
    m_fields->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_fields->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_fields, 1);
    auto* side = new QVBoxLayout;
    QPushButton* up = button(QStringLiteral("Вверх"), QStringLiteral("up"));
    QPushButton* down = button(QStringLiteral("Вниз"), QStringLiteral("down"));
    connect(up, &QPushButton::clicked, this,
            [this] { ui::runGuarded(this, [this] { moveField(-1); }); });
    connect(down, &QPushButton::clicked, this,
            [this] { ui::runGuarded(this, [this] { moveField(1); }); });
    side->addWidget(up);
    side->addWidget(down);
    side->addStretch(1);
    layout->addLayout(side);
    return page;
}

QWidget* ExportWizard::buildOptionsPage()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    const int chars = fontMetrics().averageCharWidth();
    m_headerRow = named(new QCheckBox(QStringLiteral("Первая строка - заголовки столбцов")),
                        QStringLiteral("headerRow"));
    form->addRow(m_headerRow);
    m_datePattern = named(new QLineEdit, QStringLiteral("datePattern"));
    m_datePattern->setMaximumWidth(chars * 24);
    form->addRow(QStringLiteral("Формат даты:"), m_datePattern);
    m_decimalSeparator = named(new QComboBox, QStringLiteral("decimalSeparator"));
    // Each item's data equals its text; options() reads currentData, and setOptions finds the item
    // by that data.
    m_decimalSeparator->addItem(QStringLiteral(","), QStringLiteral(","));
    m_decimalSeparator->addItem(QStringLiteral("."), QStringLiteral("."));
    m_decimalSeparator->setMaximumWidth(chars * 10);
    form->addRow(QStringLiteral("Десятичный разделитель:"), m_decimalSeparator);
    m_csvSeparator = named(new QLineEdit, QStringLiteral("csvSeparator"));
    // Separator and quote are limited to one character here. checkOptions still checks the quote's
    // length, because values can also arrive from option files.
    m_csvSeparator->setMaxLength(1);
    m_csvSeparator->setMaximumWidth(chars * 6);
    form->addRow(QStringLiteral("Разделитель полей CSV:"), m_csvSeparator);
    m_csvQuote = named(new QLineEdit, QStringLiteral("csvQuote"));
    m_csvQuote->setMaxLength(1);
    m_csvQuote->setMaximumWidth(chars * 6);
    form->addRow(QStringLiteral("Кавычка CSV:"), m_csvQuote);
    m_encoding = named(new QComboBox, QStringLiteral("encoding"));
    // The item data is the TextEncoding value as an int, which options() casts back.
    m_encoding->addItem(QStringLiteral("UTF-8"), int(TextEncoding::Utf8));
    m_encoding->addItem(QStringLiteral("Windows-1251"), int(TextEncoding::Windows1251));
    m_encoding->setMaximumWidth(chars * 24);
    form->addRow(QStringLiteral("Кодировка CSV и текста:"), m_encoding);
    m_sheetTitle = named(new QLineEdit, QStringLiteral("sheetTitle"));
    form->addRow(QStringLiteral("Название листа Excel:"), m_sheetTitle);
    m_pageFooter = named(new QLineEdit, QStringLiteral("pageFooter"));
    form->addRow(QStringLiteral("Нижний колонтитул Excel:"), m_pageFooter);
    return page;
}

QWidget* ExportWizard::buildRowsPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    // The count in the label is the data's row count at the time the dialog was built.
    m_allRows = named(new QRadioButton(QStringLiteral("Все строки (%1)").arg(m_data.rowCount())),
                      QStringLiteral("allRows"));
    m_someRows = named(new QRadioButton(QStringLiteral("Строки с")), QStringLiteral("someRows"));
    m_firstRow = named(new QSpinBox, QStringLiteral("firstRow"));
    m_lastRow = named(new QSpinBox, QStringLiteral("lastRow"));
    // Both spin boxes start at 1, matching the first-row check in checkOptions. Any change of
    // either value selects "Строки с", so editing a bound implies a range export.
    for (QSpinBox* box : {m_firstRow, m_lastRow}) {
        box->setRange(1, std::numeric_limits<int>::max());
        box->setMinimumWidth(fontMetrics().averageCharWidth() * 12);
        // The connection uses m_someRows as its context object, so it ends when that radio button
        // is destroyed.
        connect(box, &QSpinBox::valueChanged, m_someRows, [this] { m_someRows->setChecked(true); });
    }
    layout->addWidget(m_allRows);
    auto* range = new QHBoxLayout;
    range->addWidget(m_someRows);
    range->addWidget(m_firstRow);
    range->addWidget(new QLabel(QStringLiteral("по")));
    range->addWidget(m_lastRow);
    range->addStretch(1);
    layout->addLayout(range);
    layout->addStretch(1);
    return page;
}

ExportOptions ExportWizard::options() const
{
    ExportOptions o;
    // checkedId() returns -1 when no button is checked, and this clamps it to the format whose
    // value is 0.
    o.format = TableFormat(std::max(0, m_formats->checkedId()));
    o.fileName = m_fileName->text().trimmed();
    // Fields are read in table order, so the order set with Вверх/Вниз is the export's column
    // order.
    for (int row = 0; row < m_fields->rowCount(); ++row) {
        const QTableWidgetItem* field = m_fields->item(row, 0);
        const QTableWidgetItem* caption = m_fields->item(row, 1);
        // A row with no caption item exports under the field's own name.
        o.fields.push_back({field->text(), field->checkState() == Qt::Checked,
                            caption ? caption->text() : field->text()});
    }
    o.headerRow = m_headerRow->isChecked();
    o.datePattern = m_datePattern->text();
    o.decimalSeparator = m_decimalSeparator->currentData().toString();
    o.csvSeparator = m_csvSeparator->text();
    o.csvQuote = m_csvQuote->text();
    o.encoding = TextEncoding(m_encoding->currentData().toInt());
    o.sheetTitle = m_sheetTitle->text();
    o.pageFooter = m_pageFooter->text();
    o.allRows = m_allRows->isChecked();
    o.firstRow = m_firstRow->value();
    o.lastRow = m_lastRow->value();
    return o;
}

void ExportWizard::setOptions(ExportOptions o)
{
    // The options are matched to the data's field names before the table is filled. This applies
    // to kept sets, loaded sets and any other caller alike.
    o.matchFields(m_data.fieldNames());
    m_formats->button(int(o.format))->setChecked(true);
    m_fileName->setText(o.fileName);
    // The row count is set first, so rows left over from a longer earlier list are dropped. Each
    // row then gets fresh items.
    m_fields->setRowCount(int(o.fields.size()));
    for (int row = 0; row < int(o.fields.size()); ++row) {
        const ExportField& f = o.fields[size_t(row)];
        auto* field = new QTableWidgetItem(f.name);
        // The name item is not editable; only its check state changes. The caption item keeps the
        // default flags and can be edited.
        field->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        field->setCheckState(f.checked ? Qt::Checked : Qt::Unchecked);
        m_fields->setItem(row, 0, field);
        m_fields->setItem(row, 1, new QTableWidgetItem(f.caption));
    }
    m_headerRow->setChecked(o.headerRow);
    m_datePattern->setText(o.datePattern);
    // If the separator is not among the items, findData gives -1, and max turns that into index 0,
    // which is ",".
    m_decimalSeparator->setCurrentIndex(
        std::max(0, m_decimalSeparator->findData(o.decimalSeparator)));
    m_csvSeparator->setText(o.csvSeparator);
    m_csvQuote->setText(o.csvQuote);
    m_encoding->setCurrentIndex(m_encoding->findData(int(o.encoding)));
    m_sheetTitle->setText(o.sheetTitle);
    m_pageFooter->setText(o.pageFooter);
    {
        // The blockers keep valueChanged from checking "Строки с" while values are loaded. The
        // chosen radio button is set after this scope, once the blockers are gone.
        const QSignalBlocker first(m_firstRow);
        const QSignalBlocker last(m_lastRow);
        m_firstRow->setValue(o.firstRow);
        // With "all rows", the upper box shows the data's row count: 250 rows give 250. Zero rows
        // give 1, the spin box's minimum.
        m_lastRow->setValue(o.allRows ? std::max(1, m_data.rowCount()) : o.lastRow);
    }
    (o.allRows ? m_allRows : m_someRows)->setChecked(true);
}

void ExportWizard::formatChanged()
{
    // The file name follows the format while it carries one of the formats' extensions or none.
    const QString extension = formatExtension(TableFormat(m_formats->checkedId()));
    // An empty name becomes "export", so choosing Excel on an empty field gives "export.xlsx".
    QString name = m_fileName->text().trimmed();
    if (name.isEmpty())
        name = QStringLiteral("export");
    const QFileInfo info(name);
    // The suffix is taken after the last dot and compared in lower case. "Report.CSV" counts as
    // known and becomes "Report.xlsx", while "data.dat" is left as typed.
    const QString suffix = info.suffix().toLower();
    bool known = suffix.isEmpty();
    for (const auto& choice : kFormatChoices)
        known = known || suffix == formatExtension(choice.first);
    if (!known)
        return;
    // Only the suffix and its dot are cut off, so "a.b.csv" keeps "a.b" and becomes "a.b.xlsx".
    const QString base = suffix.isEmpty() ? name : name.left(name.size() - suffix.size() - 1);
    m_fileName->setText(base + QLatin1Char('.') + extension);
}

// Overwrite confirmation is turned off here because runExport asks before replacing a file. A name
// with no suffix gets the current format's extension, so "C:/out/report" becomes
// "C:/out/report.csv" while CSV is chosen.
void ExportWizard::chooseFile()
{
    const QString extension = formatExtension(TableFormat(m_formats->checkedId()));
    const QString path
        = QFileDialog::getSaveFileName(this, QStringLiteral("Имя файла"), m_fileName->text(),
                                       QStringLiteral("*.%1;;Все файлы (*)").arg(extension),
                                       nullptr, QFileDialog::DontConfirmOverwrite);
    if (!path.isEmpty())
        m_fileName->setText(QFileInfo(path).suffix().isEmpty() ? path + QLatin1Char('.') + extension
                                                               : path);
}

void ExportWizard::moveField(int by)
{
    // With no current row, or when the target would fall outside the table, nothing changes. For
    // example, Вверх on row 0 gives to = -1 and returns.
    const int row = m_fields->currentRow();
    const int to = row + by;
    if (row < 0 || to < 0 || to >= m_fields->rowCount())
        return;
    // Both columns are swapped. takeItem hands each item out of the table and setItem gives it
    // back at the other row, so the check state and the caption travel with the field.
    for (int column = 0; column < 2; ++column) {
        QTableWidgetItem* a = m_fields->takeItem(row, column);
        QTableWidgetItem* b = m_fields->takeItem(to, column);
        m_fields->setItem(row, column, b);
        m_fields->setItem(to, column, a);
    }
    // The selection follows the moved row, so repeated clicks keep moving the same field.
    m_fields->setCurrentCell(to, 0);
}

bool ExportWizard::saveOptionsTo(const QString& path)
{
    // QSaveFile writes to a temporary and replaces the file only on commit, so a failed write
    // leaves an earlier option file as it was. The checks short-circuit in order: open, write,
    // commit. The error text comes from whichever step failed.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(options().toFile()) < 0 || !file.commit()) {
        ui::showError(
            QStringLiteral("Невозможно записать файл «%1»: %2").arg(path, file.errorString()),
            this);
        return false;
    }
    return true;
}

bool ExportWizard::loadOptionsFrom(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ui::showError(
            QStringLiteral("Невозможно открыть файл «%1»: %2").arg(path, file.errorString()), this);
        return false;
    }
    try {
        // setOptions runs only if fromFile parsed the whole file. When fromFile throws
        // ReportError, the pages keep their current values and its message is shown.
        setOptions(ExportOptions::fromFile(file.readAll()));
    } catch (const ReportError& e) {
        ui::showError(e.message(), this);
        return false;
    }
    return true;
}

void ExportWizard::askSaveOptions()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить параметры"),
                                                      QString(), kOptionSetFilter);
    // A name without a suffix gets ".exp", so "myset" is saved as "myset.exp".
    if (!path.isEmpty())
        saveOptionsTo(QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".exp") : path);
}

void ExportWizard::askLoadOptions()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Загрузить параметры"),
                                                      QString(), kOptionSetFilter);
    if (!path.isEmpty())
        loadOptionsFrom(path);
}

bool ExportWizard::runExport()
{
    const ExportOptions chosen = options();
    // The options are checked here first, so the user sees the problem before any file or progress
    // window appears.
    const QString problem = checkOptions(m_data, chosen);
    if (!problem.isEmpty()) {
        ui::showError(problem, this);
        return false;
    }
    // An existing target is replaced only after the user confirms. Refusing returns false, and the
    // dialog stays open.
    if (QFileInfo::exists(chosen.fileName)
        && !ui::ask(QStringLiteral("Файл «%1» уже есть. Заменить его?")
                        .arg(QDir::toNativeSeparators(chosen.fileName)),
                    this))
        return false;
    QProgressDialog progress(QStringLiteral("Экспорт данных..."), QStringLiteral("Отмена"), 0, 100,
                             this);
    progress.setWindowTitle(caption());
    progress.setWindowModality(Qt::WindowModal);
    // The progress window appears only if the export runs for more than half a second. Window
    // modality blocks the wizard but keeps the window's Отмена usable.
    progress.setMinimumDuration(500);
    std::optional<int> written;
    try {
        written = exportTable(m_data, chosen, [&](int done, int total) {
            // The maximum is at least 1, so an export of zero rows still gets a valid range.
            progress.setMaximum(std::max(1, total));
            progress.setValue(done);
            // Processing events here repaints the dialog and lets a click on Отмена register.
            // Returning false makes exportTable stop and return nullopt.
            QApplication::processEvents();
            return !progress.wasCanceled();
        });
    } catch (const ReportError& e) {
        progress.close();
        ui::showError(e.message(), this);
        return false;
    }
    progress.close();
    // A cancelled export returns false without a message, and the options are not kept.
    if (!written)
        return false;
    // Options are kept only after a successful export, so the next wizard opens with this set.
    keepOptions(chosen);
    ui::inform(QStringLiteral("Экспорт завершен: %1 строк.").arg(*written), this);
    return true;
}

void runExportWizard(const data::Dataset& dataset, QWidget* parent)
{
    // The adapter lives on the stack for the whole of exec(), which the wizard needs because it
    // keeps only a reference to the data.
    const DatasetReportData rows(dataset);
    ExportWizard wizard(rows, parent);
    wizard.exec();
}

} // namespace tavun::reporting
