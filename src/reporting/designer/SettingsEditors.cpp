/*
 * Builds the cross-tab and chart setting panels for a report object. Each panel lays out line
 * edits, combos and check boxes in a form layout. Every user edit becomes a call of the
 * ObjectChange callback m_change with a lambda that sets one field of the object's spec; text is
 * parsed and checked before m_change is called, so a refused value raises before any change.
 * showSpec fills the widgets from a spec without counting as an edit. ChartEditor also keeps a
 * copy of the last spec shown and the index of the current series, which its series list, series
 * editors and add, remove and colour buttons all share.
 */
#include "reporting/designer/SettingsEditors.h"

#include "reporting/Expression.h"
#include "reporting/ReportError.h"
#include "reporting/designer/ColourButton.h"
#include "reporting/designer/FormParts.h"
#include "reporting/designer/TypedValue.h"
#include "ui/ActionGuard.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

namespace tavun::reporting::designer {

namespace {

// The add helpers create a widget owned by the group box, give it an object name and add it as one
// form row. A check box carries its own text, so its row label stays empty.
QLineEdit* addEdit(QGroupBox* box, QFormLayout* form, const char* name, const QString& label)
{
    auto* edit = new QLineEdit(box);
    edit->setObjectName(QString::fromLatin1(name));
    form->addRow(label, edit);
    return edit;
}

QCheckBox* addCheck(QGroupBox* box, QFormLayout* form, const char* name, const QString& label)
{
    auto* check = new QCheckBox(label, box);
    check->setObjectName(QString::fromLatin1(name));
    form->addRow(QString(), check);
    return check;
}

QComboBox* addCombo(QGroupBox* box, QFormLayout* form, const char* name, const QString& label,
                    const QStringList& items)
{
    auto* combo = new QComboBox(box);
    combo->setObjectName(QString::fromLatin1(name));
    combo->addItems(items);
    form->addRow(label, combo);
    return combo;
}

// Edits are taken through takeTypedValue, which passes the text on to apply.
void onEdited(QWidget* owner, QLineEdit* edit, std::function<void(const QString&)> apply)
{
    takeTypedValue(owner, edit, std::move(apply));
}

void onChecked(QWidget* owner, QCheckBox* box, std::function<void(bool)> apply)
{
    // Reacts to clicked, which setChecked does not emit, so showSpec filling the boxes never
    // writes back to the object.
    ui::connectGuarded(box, &QCheckBox::clicked, owner, [apply](bool on) { apply(on); });
}

// Expressions divided by ";", each checked.
QStringList expressions(const QString& text)
{
    // Splits on semicolons and trims each part, dropping empty and blank parts; a; ;b; gives the
    // two expressions a and b.
    QStringList list;
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!part.trimmed().isEmpty())
            list << part.trimmed();
    }
    // Parsing runs only after the whole list is built, so one refused part fails the whole text
    // before anything is applied.
    for (const QString& e : list)
        Expression::parse(e);
    return list;
}

QString checkedExpression(const QString& text)
{
    // Blank text is allowed and yields an empty string without parsing; any other text is parsed
    // and returned trimmed.
    if (!text.trimmed().isEmpty())
        Expression::parse(text);
    return text.trimmed();
}

// A cross-tab needs its value: a form with a cross-tab without one cannot be read back.
QString valueExpression(const QString& text)
{
    // Whitespace alone counts as a missing value here.
    if (text.trimmed().isEmpty())
        throw ReportError(QStringLiteral("Укажите значение кросс-таблицы."));
    return checkedExpression(text);
}

// Accepts only values above zero, so 0 or -3 are refused with a ReportError, as is text that
// parseMm cannot read.
double positiveMm(const QString& text)
{
    const std::optional<double> value = parseMm(text);
    if (!value)
        throw ReportError(QStringLiteral("Значение должно быть числом."));
    if (*value <= 0)
        throw ReportError(QStringLiteral("Размер должен быть больше нуля."));
    return *value;
}

// Shows a value and resets the edit's modified flag, so the shown text is not taken as the user's
// own edit.
void setText(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
    edit->setModified(false);
}

} // namespace

// Each line edit writes one field of the object's CrossTabSpec through m_change; the combo and the
// check boxes write theirs directly.
CrossTabEditor::CrossTabEditor(ObjectChange change, QWidget* parent)
    : QGroupBox(QStringLiteral("Кросс-таблица"), parent)
    , m_change(std::move(change))
{
    setObjectName(QStringLiteral("crossTab"));
    auto* form = new QFormLayout(this);
    m_rows = addEdit(this, form, "crossRows", QStringLiteral("Строки"));
    m_columns = addEdit(this, form, "crossColumns", QStringLiteral("Столбцы"));
    for (QLineEdit* list : {m_rows, m_columns})
        list->setToolTip(QStringLiteral("Несколько выражений пишутся через «;»"));
    m_value = addEdit(this, form, "crossValue", QStringLiteral("Значение"));
    m_aggregate = addCombo(this, form, "crossAggregate", QStringLiteral("Итог"),
                           {QStringLiteral("Сумма"), QStringLiteral("Количество"),
                            QStringLiteral("Среднее"), QStringLiteral("Минимум"),
                            QStringLiteral("Максимум")});
    m_pattern = addEdit(this, form, "crossPattern", QStringLiteral("Формат"));
    m_rowTotals = addCheck(this, form, "crossRowTotals", QStringLiteral("Итоги строк"));
    m_columnTotals = addCheck(this, form, "crossColumnTotals", QStringLiteral("Итоги столбцов"));
    m_grandTotal = addCheck(this, form, "crossGrandTotal", QStringLiteral("Общий итог"));
    m_rowHeaderWidth
        = addEdit(this, form, "crossRowHeaderWidth", QStringLiteral("Ширина заголовка, мм"));
    m_cellWidth = addEdit(this, form, "crossCellWidth", QStringLiteral("Ширина ячейки, мм"));
    m_cellHeight = addEdit(this, form, "crossCellHeight", QStringLiteral("Высота ячейки, мм"));

    // edit wraps a setter so that it runs twice: first on a scratch spec as a test, then inside
    // m_change on the object's own cross-tab.
    auto edit = [this](QLineEdit* e, std::function<void(CrossTabSpec&, const QString&)> set) {
        onEdited(
            this, e,
            [this, set](const QString& text) {
                CrossTabSpec probe;
                set(probe, text); // a refused value throws before anything changes
                m_change([&](ReportObject& o) { set(o.crossTab, text); });
            });
    };
    edit(m_rows, [](CrossTabSpec& s, const QString& t) { s.rowExpressions = expressions(t); });
    edit(m_columns,
         [](CrossTabSpec& s, const QString& t) { s.columnExpressions = expressions(t); });
    edit(m_value,
         [](CrossTabSpec& s, const QString& t) { s.valueExpression = valueExpression(t); });
    edit(m_pattern, [](CrossTabSpec& s, const QString& t) { s.pattern = t.trimmed(); });
    edit(m_rowHeaderWidth,
         [](CrossTabSpec& s, const QString& t) { s.rowHeaderWidthMm = positiveMm(t); });
    edit(m_cellWidth, [](CrossTabSpec& s, const QString& t) { s.cellWidthMm = positiveMm(t); });
    edit(m_cellHeight, [](CrossTabSpec& s, const QString& t) { s.cellHeightMm = positiveMm(t); });
    // The combo's row number becomes the Aggregate value directly, so the items must stay in the
    // enum's order.
    ui::connectGuarded(m_aggregate, &QComboBox::activated, this, [this](int index) {
        m_change([&](ReportObject& o) { o.crossTab.aggregate = Aggregate(index); });
    });
    onChecked(this, m_rowTotals,
              [this](bool on) { m_change([&](ReportObject& o) { o.crossTab.rowTotals = on; }); });
    onChecked(this, m_columnTotals, [this](bool on) {
        m_change([&](ReportObject& o) { o.crossTab.columnTotals = on; });
    });
    onChecked(this, m_grandTotal,
              [this](bool on) { m_change([&](ReportObject& o) { o.crossTab.grandTotal = on; }); });
}

void CrossTabEditor::showSpec(const CrossTabSpec& spec)
{
    // Expression lists are shown joined with a semicolon and a space, which expressions splits and
    // trims again.
    setText(m_rows, spec.rowExpressions.join(QStringLiteral("; ")));
    setText(m_columns, spec.columnExpressions.join(QStringLiteral("; ")));
    setText(m_value, spec.valueExpression);
    // The enum value is used as the combo row, the reverse of the activated handler.
    m_aggregate->setCurrentIndex(int(spec.aggregate));
    setText(m_pattern, spec.pattern);
    m_rowTotals->setChecked(spec.rowTotals);
    m_columnTotals->setChecked(spec.columnTotals);
    m_grandTotal->setChecked(spec.grandTotal);
    setText(m_rowHeaderWidth, formatMm(spec.rowHeaderWidthMm));
    setText(m_cellWidth, formatMm(spec.cellWidthMm));
    setText(m_cellHeight, formatMm(spec.cellHeightMm));
}

ChartEditor::ChartEditor(ObjectChange change, QWidget* parent)
    : QGroupBox(QStringLiteral("Диаграмма"), parent)
    , m_change(std::move(change))
{
    setObjectName(QStringLiteral("chart"));
    auto* form = new QFormLayout(this);
    m_kind = addCombo(this, form, "chartKind", QStringLiteral("Вид"),
                      {QStringLiteral("Столбцы"), QStringLiteral("Полосы"), QStringLiteral("Линия"),
                       QStringLiteral("Области"), QStringLiteral("Круговая"),
                       QStringLiteral("Точки")});
    m_category = addEdit(this, form, "chartCategory", QStringLiteral("Подписи точек"));

    m_series = new QListWidget(this);
    m_series->setObjectName(QStringLiteral("chartSeries"));
    // The series list is capped at five text lines high.
    m_series->setMaximumHeight(m_series->fontMetrics().height() * 5);
    form->addRow(QStringLiteral("Ряды"), m_series);
    m_addSeries = new QPushButton(QStringLiteral("Добавить ряд"), this);
    m_addSeries->setObjectName(QStringLiteral("chartAddSeries"));
    m_removeSeries = new QPushButton(QStringLiteral("Удалить ряд"), this);
    m_removeSeries->setObjectName(QStringLiteral("chartRemoveSeries"));
    auto* seriesButtons = new QHBoxLayout;
    seriesButtons->addWidget(m_addSeries);
    seriesButtons->addWidget(m_removeSeries);
    form->addRow(QString(), seriesButtons);
    m_value = addEdit(this, form, "chartValue", QStringLiteral("Значения ряда"));
    m_caption = addEdit(this, form, "chartCaption", QStringLiteral("Название ряда"));
    m_colour = new QPushButton(this);
    m_colour->setObjectName(QStringLiteral("chartSeriesColor"));
    m_autoColour = new QPushButton(QStringLiteral("Сбросить"), this);
    m_autoColour->setObjectName(QStringLiteral("chartSeriesAutoColor"));
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(m_colour, 1);
    colourRow->addWidget(m_autoColour);
    form->addRow(QStringLiteral("Цвет ряда"), colourRow);

    m_title = addEdit(this, form, "chartTitle", QStringLiteral("Заголовок"));
    m_legend = addCheck(this, form, "chartLegend", QStringLiteral("Легенда"));
    m_legendSide = addCombo(this, form, "chartLegendSide", QStringLiteral("Место легенды"),
                            {QStringLiteral("справа"), QStringLiteral("снизу"),
                             QStringLiteral("слева"), QStringLiteral("сверху")});
    m_valueLabels = addCheck(this, form, "chartValueLabels", QStringLiteral("Значения у точек"));
    m_gridlines = addCheck(this, form, "chartGridlines", QStringLiteral("Линии сетки"));

    onEdited(
        this, m_category,
        [this](const QString& t) {
            const QString e = checkedExpression(t);
            m_change([&](ReportObject& o) { o.chart.categoryExpression = e; });
        });
    onEdited(
        this, m_title,
        [this](const QString& t) { m_change([&](ReportObject& o) { o.chart.title = t; }); });
    // Chart kind and legend side are also cast straight from the combo row, so their item orders
    // must match their enums.
    ui::connectGuarded(m_kind, &QComboBox::activated, this, [this](int index) {
        m_change([&](ReportObject& o) { o.chart.kind = ChartKind(index); });
    });
    ui::connectGuarded(m_legendSide, &QComboBox::activated, this, [this](int index) {
        m_change([&](ReportObject& o) { o.chart.legendSide = LegendSide(index); });
    });
    onChecked(this, m_legend,
              [this](bool on) { m_change([&](ReportObject& o) { o.chart.legend = on; }); });
    onChecked(this, m_valueLabels,
              [this](bool on) { m_change([&](ReportObject& o) { o.chart.valueLabels = on; }); });
    onChecked(this, m_gridlines,
              [this](bool on) { m_change([&](ReportObject& o) { o.chart.gridlines = on; }); });

    // The series chosen in the list is the one its editors show and change.
    ui::connectGuarded(m_series, &QListWidget::currentRowChanged, this, [this](int row) {
        // A row of -1, sent when the list has no current row, leaves m_current unchanged.
        if (row < 0)
            return;
        m_current = row;
        showSeries();
    });
    ui::connectGuarded(m_addSeries, &QPushButton::clicked, this, [this] {
        // The new series will sit at the current count, so m_current points at it in advance and
        // it becomes the current one once the list is rebuilt from the changed spec.
        m_current = int(m_shown.series.size());
        m_change([](ReportObject& o) { o.chart.series.push_back(ChartSeries {}); });
    });
    ui::connectGuarded(m_removeSeries, &QPushButton::clicked, this, [this] {
        // The index is captured before m_change and checked against the object's own list, so an
        // out-of-range index removes nothing.
        const int at = m_current;
        m_change([at](ReportObject& o) {
            auto& series = o.chart.series;
            if (at >= 0 && at < int(series.size()))
                series.erase(series.begin() + at);
        });
    });
    onEdited(
        this, m_value,
        [this](const QString& t) {
            const QString e = checkedExpression(t);
            changeSeries([&](ChartSeries& s) { s.valueExpression = e; });
        });
    onEdited(
        this, m_caption,
        [this](const QString& t) { changeSeries([&](ChartSeries& s) { s.caption = t; }); });
    ui::connectGuarded(m_colour, &QPushButton::clicked, this, [this] { chooseColour(); });
    // Resetting stores an invalid QColor, which showSeries shows as the automatic colour.
    ui::connectGuarded(m_autoColour, &QPushButton::clicked, this,
                       [this] { changeSeries([](ChartSeries& s) { s.color = QColor(); }); });
}

void ChartEditor::showSpec(const ChartSpec& spec)
{
    // The copy kept here is what showSeries and chooseColour read the current series from.
    m_shown = spec;
    m_kind->setCurrentIndex(int(spec.kind));
    setText(m_category, spec.categoryExpression);
    setText(m_title, spec.title);
    m_legend->setChecked(spec.legend);
    m_legendSide->setCurrentIndex(int(spec.legendSide));
    m_valueLabels->setChecked(spec.valueLabels);
    m_gridlines->setChecked(spec.gridlines);

    const int count = int(spec.series.size());
    // Keeps the current index within the new list. For example, 3 series with current index 3
    // after a removal give 2; with no series it becomes 0.
    m_current = std::clamp(m_current, 0, std::max(0, count - 1));
    {
        // Signals are blocked while the list is rebuilt, so clear and setCurrentRow do not run the
        // row handler.
        const QSignalBlocker block(m_series);
        m_series->clear();
        for (int i = 0; i < count; ++i)
            m_series->addItem(seriesTitle(spec.series[size_t(i)], i));
        // With no series, no row is current.
        m_series->setCurrentRow(count ? m_current : -1);
    }
    m_removeSeries->setEnabled(count > 0);
    showSeries();
}

// The list names a series by its caption, else by its value expression.
QString ChartEditor::seriesTitle(const ChartSeries& series, int index)
{
    // The fallback numbers from 1, so the third series, with neither caption nor expression, is
    // listed with number 3.
    if (!series.caption.trimmed().isEmpty())
        return series.caption;
    if (!series.valueExpression.trimmed().isEmpty())
        return series.valueExpression;
    return QStringLiteral("Ряд %1").arg(index + 1);
}

void ChartEditor::showSeries()
{
    // With no series, or with m_current past the end, the editors show an empty default series.
    const bool any = m_current < int(m_shown.series.size());
    const ChartSeries series = any ? m_shown.series[size_t(m_current)] : ChartSeries {};
    setText(m_value, series.valueExpression);
    setText(m_caption, series.caption);
    showColour(m_colour, series.color, QStringLiteral("авто"));
}

// Changes the series shown; a chart without a series gets its first one.
void ChartEditor::changeSeries(const std::function<void(ChartSeries&)>& edit)
{
    // The series index is taken now and clamped against the object's list inside the change; for
    // example, index 4 on a chart of 2 series edits the second.
    const int at = m_current;
    m_change([&](ReportObject& o) {
        auto& series = o.chart.series;
        if (series.empty())
            series.push_back(ChartSeries {});
        edit(series[size_t(std::clamp(at, 0, int(series.size()) - 1))]);
    });
}

void ChartEditor::chooseColour()
{
    const bool any = m_current < int(m_shown.series.size());
    const QColor start = any ? m_shown.series[size_t(m_current)].color : QColor();
    // The dialog starts from the series colour, or from blue when the series uses the automatic
    // colour. Cancelling returns an invalid colour, and nothing changes.
    const QColor chosen = QColorDialog::getColor(start.isValid() ? start : QColor(Qt::blue), this,
                                                 QStringLiteral("Цвет ряда"));
    if (chosen.isValid())
        changeSeries([&](ChartSeries& s) { s.color = chosen; });
}

} // namespace tavun::reporting::designer
