#pragma once

#include "reporting/ReportForm.h"

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QVariantList>

#include <vector>

class QIODevice;

namespace tavun::reporting {

// The points of a chart as it was prepared, with its look: values[series][point], a null value
// leaves a gap.
struct PreparedChart
{
    ChartSpec look;
    QStringList categories;
    std::vector<QVariantList> values;
    bool operator==(const PreparedChart&) const = default;
};

// One thing printed on a page: a text, a line, a rectangle, a picture or a check mark, placed in
// millimetres from the page's top left corner.
struct PreparedItem
{
    ObjectKind kind = ObjectKind::Text;
    QRectF rectMm;
    int style = 0; // index into PreparedReport::styles
    QString text; // a check mark: "1" when checked
    int picture = -1; // index into PreparedReport::pictures
    int chart = -1; // index into PreparedReport::charts
    bool operator==(const PreparedItem&) const = default;
};

struct PreparedPage
{
    double widthMm = 210.0;
    double heightMm = 297.0;
    std::vector<PreparedItem> items;
    bool operator==(const PreparedPage&) const = default;
};

// A report prepared into pages: what the preview shows, the printer prints and the exports
// write. Styles and pictures are kept once and shared by the items that use them.
struct PreparedReport
{
    QString title;
    std::vector<Style> styles;
    std::vector<QByteArray> pictures;
    std::vector<PreparedChart> charts;
    std::vector<PreparedPage> pages;
    bool operator==(const PreparedReport&) const = default;

    // The index of a style, added when new.
    int addStyle(const Style& style);
    // Adds another report's pages after these pages.
    void append(const PreparedReport& other);

    // A prepared report file: the line "TAVUNPREP 1" ("TAVUNPREP 2" when it holds charts) and a
    // Qt data stream of the report. load() reads both versions and throws ReportError on a file
    // that is not such a report.
    void save(QIODevice& device) const;
    static PreparedReport load(QIODevice& device);
    void saveFile(const QString& path) const;
    static PreparedReport loadFile(const QString& path);
};

} // namespace tavun::reporting
