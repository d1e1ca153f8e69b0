#pragma once

#include <QByteArray>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>

// Reads an Excel 4.0 worksheet back for the tests, independently of the writer: records are
// walked by their headers, text is decoded with iconv from the code page the file declares.
struct ReadCell
{
    enum Kind { Text, Number, Date, Boolean };
    Kind kind = Text;
    QVariant value; // QString, double, QDateTime or bool
    bool bold = false;
};

struct ReadSheet
{
    QString error; // empty when the file is well formed
    int codePage = 0;
    int dimensionRows = 0;
    int dimensionColumns = 0;
    QMap<QPair<int, int>, ReadCell> cells; // by (row, column)
    QMap<int, int> columnWidths; // characters, by column

    const ReadCell* cell(int row, int column) const
    {
        auto it = cells.constFind({row, column});
        return it == cells.cend() ? nullptr : &*it;
    }
};

ReadSheet readWorksheet(const QByteArray& bytes);
