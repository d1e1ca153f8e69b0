/*
 * Builds the property-panel groups for a cross-tab and a chart, and turns each user edit into one
 * call of the shared change function, which edits every selected object as one undoable step. Text
 * fields go through onEdited, which applies only text the user changed; when the new value is
 * refused by an exception, it calls the restore function and then rethrows to the guarded
 * connection. Check boxes and combo boxes react only to the user's clicks and choices, so showSpec
 * can fill every widget from a spec without starting a change. Values are checked before the
 * change function runs, so a refused value alters no object.
 */
#include "reporting/designer/SpecEditors.h"

#include "reporting/Expression.h"
#include "reporting/ReportError.h"
#include "reporting/designer/FormParts.h"
#include "ui/ActionGuard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSignalBlocker>

namespace tavun::reporting::designer {

namespace {

// Each helper makes the widget a child of the group box, gives it an object name for lookup and
// adds it to the form as one row.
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
    // A check box carries its own label, so it goes in the field column with an empty row label.
    form->addRow(QString(), check);
    return check;
}

QComboBox* addCombo(QGroupBox* box, QFormLayout* form, const char* name, const QString& label,
                    const QStringList& items)
{
    auto* combo = new QComboBox(box);
    combo->setObjectName(QString::fromLatin1(name));
    // The items are added in order, so an item's index is the value that the handlers below cast
    // to the matching enum.
    combo->addItems(items);
    form->addRow(label, combo);
    return combo;
}

// An edit whose confirmed change goes through `apply`; a refused value brings the old one back.
void onEdited(QWidget* owner, QLineEdit* edit, std::function<void(const QString&)> apply,
              std::function<void()> restore)
{
    ui::connectGuarded(edit, &QLineEdit::editingFinished, owner, [edit, apply, restore] {
        // editingFinished fires on Enter and on leaving the field even when nothing was typed, so
        // the modified flag is what separates a real edit from a plain focus change.
        if (!edit->isModified())
            return;
        // Clearing the flag before apply keeps a second signal, such as Enter followed by focus
        // loss, from applying the same text twice.
        edit->setModified(false);
        try {
            apply(edit->text());
        } catch (...) {
            // The old value comes back in the field before the error is rethrown, so the guarded
            // connection still gets the error and the field does not keep a value that no object
            // has.
            restore();
            throw;
        }
    });
}

void onChecked(QWidget* owner, QCheckBox* box, std::function<void(bool)> apply)
{
    // clicked is emitted only for the user's clicks, not for setChecked, so showSpec does not
    // trigger a change.
    ui::connectGuarded(box, &QCheckBox::clicked, owner, [apply](bool on) { apply(on); });
}

// Expressions divided by ";", each checked.
QStringList expressions(const QString& text)
{
    QStringList list;
    // Example: " a ; ; b " splits into " a ", " " and " b "; the blank part is dropped, and the
    // result is ["a", "b"].
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!part.trimmed().isEmpty())
            list << part.trimmed();
    }
    // Every part is parsed only after the list is built, and a parse error propagates out, so a
    // list with one bad expression is never returned.
    for (const QString& e : list)
        Expression::parse(e);
    return list;
}

QString checkedExpression(const QString& text)
{
    // A blank text means no expression and comes back as an empty string without parsing; any
    // other text must parse, and its trimmed form is kept.
    if (!text.trimmed().isEmpty())
        Expression::parse(text);
    return text.trimmed();
}

double positiveMm(const QString& text)
{
    // A text that is not a number and a size of zero or less are both refused with a ReportError,
    // so a size such as 0 or -5 mm is never set.
    const std::optional<double> value = parseMm(text);
    if (!value)
        throw ReportError(QStringLiteral("Значение должно быть числом."));
    if (*value <= 0)
        throw ReportError(QStringLiteral("Размер должен быть больше нуля."));
    return *value;
}

void setText(QLineEdit* edit, const QString& text)
{
    // Clearing the modified flag keeps a later editingFinished, with nothing typed, from writing
    // the shown value back to the objects.
    edit->setText(text);
    edit->setModified(false);
}

} // namespace

CrossTabEditor::CrossTabEditor(ObjectChange change, std::function<void()> restore,
                               QWidget* parent)
    : QGroupBox(QStringLiteral("Кросс-таблица"), parent)
    , m_change(std::move(change))
    , m_restore(std::move(restore))
{
    setObjectName(QStringLiteral("crossTab"));
    auto* form = new QFormLayout(this);
    m_rows = addEdit(this, form, "crossRows", QStringLiteral("Строки"));
    m_columns = addEdit(this, form, "crossColumns", QStringLiteral("Столбцы"));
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

    // Each text field is tried first on a throwaway spec, where the setter's parsing and checks
    // run; only if they pass does the same setter run on every selected object inside one change.
    // Example: "0" typed as a cell width makes positiveMm throw on the probe, the restore function
    // runs, and no object's width changes.
    auto edit = [this](QLineEdit* e, std::function<void(CrossTabSpec&, const QString&)> set) {
        onEdited(
            this, e,
            [this, set](const QString& text) {
                CrossTabSpec probe;
                set(probe, text); // a refused value throws before anything changes
                m_change([&](ReportObject& o) { set(o.crossTab, text); });
            },
            m_restore);
    };
    // Rows and columns take several expressions divided by ";"; showSpec joins them back with ";
    // ", so a shown list splits into the same list again.
    edit(m_rows, [](CrossTabSpec& s, const QString& t) { s.rowExpressions = expressions(t); });
    edit(m_columns, [](CrossTabSpec& s, const QString& t) { s.columnExpressions = expressions(t); });
    edit(m_value, [](CrossTabSpec& s, const QString& t) { s.valueExpression = checkedExpression(t); });
    // The pattern is only trimmed and never checked, so any text is taken.
    edit(m_pattern, [](CrossTabSpec& s, const QString& t) { s.pattern = t.trimmed(); });
    edit(m_rowHeaderWidth, [](CrossTabSpec& s, const QString& t) { s.rowHeaderWidthMm = positiveMm(t); });
    edit(m_cellWidth, [](CrossTabSpec& s, const QString& t) { s.cellWidthMm = positiveMm(t); });
    edit(m_cellHeight, [](CrossTabSpec& s, const QString& t) { s.cellHeightMm = positiveMm(t); });
    // activated is emitted only for the user's choice, not for setCurrentIndex in showSpec; the
    // index is cast straight to Aggregate, so the combo items must stay in the order of that
    // enum's values.
    ui::connectGuarded(m_aggregate, &QComboBox::activated, this, [this](int index) {
        m_change([&](ReportObject& o) { o.crossTab.aggregate = Aggregate(index); });
    });
    onChecked(this, m_rowTotals,
              [this](bool on) { m_change([&](ReportObject& o) { o.crossTab.rowTotals = on; }); });
    onChecked(this, m_columnTotals,
              [this](bool on) { m_change([&](ReportObject& o) { o.crossTab.columnTotals = on; }); });
    onChecked(this, m_grandTotal,
              [this](bool on) { m_change([&](ReportObject& o) { o.crossTab.grandTotal = on; }); });
}

void CrossTabEditor::showSpec(const CrossTabSpec& spec)
{
    // Text fields are filled through setText, and check boxes and combo boxes through setters that
    // emit neither clicked nor activated, so showing a spec changes no object.
    setText(m_rows, spec.rowExpressions.join(QStringLiteral("; ")));
    setText(m_columns, spec.columnExpressions.join(QStringLiteral("; ")));
    setText(m_value, spec.valueExpression);
    m_aggregate->setCurrentIndex(int(spec.aggregate));
    setText(m_pattern, spec.pattern);
    m_rowTotals->setChecked(spec.rowTotals);
    m_columnTotals->setChecked(spec.columnTotals);
    m_grandTotal->setChecked(spec.grandTotal);
    // Sizes are shown with formatMm and read back with positiveMm when the user changes them.
    setText(m_rowHeaderWidth, formatMm(spec.rowHeaderWidthMm));
    setText(m_cellWidth, formatMm(spec.cellWidthMm));
    setText(m_cellHeight, formatMm(spec.cellHeightMm));
}

ChartEditor::ChartEditor(ObjectChange change, std::function<void()> restore, QWidget* parent)
    : QGroupBox(QStringLiteral("Диаграмма"), parent)
    , m_change(std::move(change))
    , m_restore(std::move(restore))
{
    setObjectName(QStringLiteral("chart"));
    auto* form = new QFormLayout(this);
    m_kind = addCombo(this, form, "chartKind", QStringLiteral("Вид"),
                      {QStringLiteral("Столбцы"), QStringLiteral("Полосы"),
                       QStringLiteral("Линия"), QStringLiteral("Области"),
                       QStringLiteral("Круговая"), QStringLiteral("Точки")});
    m_category = addEdit(this, form, "chartCategory", QStringLiteral("Подписи точек"));
    m_value = addEdit(this, form, "chartValue", QStringLiteral("Значения"));
    m_caption = addEdit(this, form, "chartCaption", QStringLiteral("Название ряда"));
    m_title = addEdit(this, form, "chartTitle", QStringLiteral("Заголовок"));
    m_legend = addCheck(this, form, "chartLegend", QStringLiteral("Легенда"));
    m_legendSide = addCombo(this, form, "chartLegendSide", QStringLiteral("Легенда"),
                            {QStringLiteral("справа"), QStringLiteral("снизу"),
                             QStringLiteral("слева"), QStringLiteral("сверху")});
    m_valueLabels = addCheck(this, form, "chartValueLabels", QStringLiteral("Значения у точек"));
    m_gridlines = addCheck(this, form, "chartGridlines", QStringLiteral("Линии сетки"));

    // The first series is edited here; a chart without one gets it.
    auto series = [](ReportObject& o) -> ChartSeries& {
        // The series is added inside the change, so creating it is part of the same undoable step
        // as the edit that needed it.
        if (o.chart.series.empty())
            o.chart.series.push_back(ChartSeries {});
        return o.chart.series.front();
    };
    onEdited(this, m_category, [this](const QString& t) {
        // The category and value expressions are parsed before the change runs, so a bad
        // expression throws and leaves every object as it was; the caption and title are taken as
        // typed.
        const QString e = checkedExpression(t);
        m_change([&](ReportObject& o) { o.chart.categoryExpression = e; });
    }, m_restore);
    onEdited(this, m_value, [this, series](const QString& t) {
        const QString e = checkedExpression(t);
        m_change([&](ReportObject& o) { series(o).valueExpression = e; });
    }, m_restore);
    onEdited(this, m_caption, [this, series](const QString& t) {
        m_change([&](ReportObject& o) { series(o).caption = t; });
    }, m_restore);
    onEdited(this, m_title, [this](const QString& t) {
        m_change([&](ReportObject& o) { o.chart.title = t; });
    }, m_restore);
    // The kind and legend-side indices are cast straight to ChartKind and LegendSide, so their
    // combo items must follow the order of those enums.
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
}

void ChartEditor::showSpec(const ChartSpec& spec)
{
    m_kind->setCurrentIndex(int(spec.kind));
    setText(m_category, spec.categoryExpression);
    // A chart without series shows empty value and caption fields; typing into them creates the
    // first series through the helper above.
    setText(m_value, spec.series.empty() ? QString() : spec.series.front().valueExpression);
    setText(m_caption, spec.series.empty() ? QString() : spec.series.front().caption);
    setText(m_title, spec.title);
    m_legend->setChecked(spec.legend);
    m_legendSide->setCurrentIndex(int(spec.legendSide));
    m_valueLabels->setChecked(spec.valueLabels);
    m_gridlines->setChecked(spec.gridlines);
}

} // namespace tavun::reporting::designer
