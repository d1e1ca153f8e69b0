#pragma once

// How a grid shows one field: caption, width, alignment, visibility, band, check-box values and
// whether group rows count it. The grids, the worksheet export and the list printout read it.

#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>

namespace tavun::ui {

struct GridColumn
{
    QString fieldName;
    // The column's own caption; empty: the field's display label.
    QString caption;
    bool visible = true;
    // Characters of the grid's font (never narrower than the heading); 0: from the field's size.
    int width = 0;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // Index into the grid's bands; -1: no band.
    int band = -1;
    // A check-box column shows the value checkedValue as checked, anything else as unchecked,
    // and writes one of the two values when the user toggles it.
    bool checkBox = false;
    QVariant checkedValue = true;
    QVariant uncheckedValue = false;
    // Group rows made by grouping on this column show the group's row count.
    bool groupCount = false;
    bool readOnly = false;

    static GridColumn text(QString field, QString caption = {})
    {
        GridColumn c;
        c.fieldName = std::move(field);
        c.caption = std::move(caption);
        return c;
    }
    static GridColumn check(QString field, QVariant checked, QVariant unchecked,
                            QString caption = {})
    {
        GridColumn c = text(std::move(field), std::move(caption));
        c.checkBox = true;
        c.checkedValue = std::move(checked);
        c.uncheckedValue = std::move(unchecked);
        c.alignment = Qt::AlignCenter;
        return c;
    }
};

// A caption over several columns of a grid's header.
struct GridBand
{
    QString caption;
    QColor background;
    QColor text;
};

// What a printout of a grid needs of one visible column, in the grid's column order.
struct PrintColumn
{
    QString caption;
    QString fieldName;
    int width = 0; // pixels on screen
    Qt::Alignment alignment;
};

// A count as a summary shows it: the first run of digit placeholders ("0", "#", with one ".")
// in the format takes the number ("(Всего: 0.## чел.)" shows 12 as "(Всего: 12 чел.)"); the rest
// is literal text. An empty format shows the bare number.
QString formatSummary(const QString& format, double value);

} // namespace tavun::ui
