#pragma once

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

namespace tavun::reporting {

// A report form: the page, the bands printed on it and the objects in each band. Lengths are in
// millimetres; an object's position is relative to the top left corner of its band.

enum class Orientation { Portrait, Landscape };

struct PageSetup
{
    double widthMm = 210.0; // the paper as it lies in portrait orientation
    double heightMm = 297.0;
    Orientation orientation = Orientation::Portrait;
    double leftMm = 10.0;
    double topMm = 10.0;
    double rightMm = 10.0;
    double bottomMm = 10.0;

    // The paper as printed: width and height swapped in landscape.
    double pageWidthMm() const;
    double pageHeightMm() const;
    bool operator==(const PageSetup&) const = default;
};

struct ReportFont
{
    QString family = QStringLiteral("Arial");
    double sizePt = 10.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const ReportFont&) const = default;
};

// Which sides of an object carry a frame line.
enum FrameSide : unsigned {
    FrameNone = 0,
    FrameLeft = 1,
    FrameTop = 2,
    FrameRight = 4,
    FrameBottom = 8,
    FrameAll = 15
};

struct Frame
{
    unsigned sides = FrameNone;
    QColor color = Qt::black;
    double widthMm = 0.2;
    bool operator==(const Frame&) const = default;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

// The look shared by every object kind; a prepared report keeps it for each item it prints.
struct Style
{
    ReportFont font;
    QColor textColor = Qt::black;
    QColor fillColor; // invalid: transparent
    Frame frame;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = false;
    bool operator==(const Style&) const = default;
};

enum class ObjectKind { Text, Line, Rectangle, Picture, CheckMark, CrossTab, Chart };

enum class Aggregate { Sum, Count, Avg, Min, Max };

// A cross-tab: the rows it reads grouped by the row and the column expressions, each cell the
// aggregate of the value expression over its rows. It is printed as framed texts in the object's
// style (the headers bold) and grows down and right from the object's top left corner.
struct CrossTabSpec
{
    QStringList rowExpressions;
    QStringList columnExpressions;
    QString valueExpression;
    Aggregate aggregate = Aggregate::Sum;
    QString pattern; // "0.00" for numbers, "dd.MM.yyyy" for dates; empty: the value's own text
    bool rowTotals = true; // a column "Итого" with each row's total
    bool columnTotals = true; // a row "Итого" with each column's total
    bool grandTotal = true; // the cell where they meet
    double rowHeaderWidthMm = 30.0; // each row header column
    double cellWidthMm = 20.0;
    double cellHeightMm = 5.0;
    bool operator==(const CrossTabSpec&) const = default;
};

enum class ChartKind { Column, Bar, Line, Area, Pie, Point };
enum class LegendSide { Right, Bottom, Left, Top };

struct ChartSeries
{
    QString valueExpression;
    QString caption; // in the legend
    QColor color;
    bool operator==(const ChartSeries&) const = default;
};

// A chart: one point per row it reads, in row order; the category expression names the point.
struct ChartSpec
{
    ChartKind kind = ChartKind::Column;
    QString categoryExpression;
    std::vector<ChartSeries> series;
    QString title;
    bool legend = true;
    LegendSide legendSide = LegendSide::Right;
    bool valueLabels = false;
    bool gridlines = true;
    bool operator==(const ChartSpec&) const = default;
};

// One object of a band. `text` is the text of a text object, with expressions in square
// brackets ("Итого: [SUM(SUMMA)]"), and the condition expression of a check mark.
struct ReportObject
{
    ObjectKind kind = ObjectKind::Text;
    QString name;
    QRectF rectMm;
    QString text;
    Style style;
    QByteArray picture; // the image file's bytes (PNG, JPEG ...) of a picture
    bool stretch = false; // a text object grows with its word-wrapped text
    CrossTabSpec crossTab; // of a cross-tab
    ChartSpec chart; // of a chart
    bool operator==(const ReportObject&) const = default;
};

enum class BandKind {
    ReportTitle,
    PageHeader,
    ColumnHeader,
    GroupHeader,
    MasterData,
    GroupFooter,
    ReportSummary,
    PageFooter
};

struct Band
{
    BandKind kind = BandKind::MasterData;
    QString name;
    double heightMm = 5.0;
    QString dataset; // master data: the name of the dataset it runs over
    QString condition; // group header: the expression whose change starts a new group
    bool stretch = false; // grows to hold its stretching objects
    std::vector<ReportObject> objects;
    bool operator==(const Band&) const = default;
};

// A variable of the form: a name and the expression that gives its value.
struct FormVariable
{
    QString name;
    QString expression;
    bool operator==(const FormVariable&) const = default;
};

struct ReportForm
{
    PageSetup page;
    std::vector<Band> bands;
    std::vector<FormVariable> variables;
    bool operator==(const ReportForm&) const = default;

    // The first band of a kind, or nullptr.
    const Band* band(BandKind kind) const;
    // The bands of a kind in form order. Group headers come outermost first, and the n-th group
    // footer closes the group of the n-th group header.
    std::vector<const Band*> bandsOf(BandKind kind) const;
};

} // namespace tavun::reporting
