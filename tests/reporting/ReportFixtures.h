#pragma once

#include "reporting/PreparedReport.h"
#include "reporting/ReportData.h"
#include "reporting/ReportForm.h"
#include "reporting/ReportPreparer.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>

// Small building blocks for the forms the report tests prepare, and a text dump of prepared
// pages to compare with what a test expects.
namespace tavun::reporting::test {

inline ReportObject textAt(double x, double y, double w, double h, const QString& content)
{
    ReportObject o;
    o.rectMm = QRectF(x, y, w, h);
    o.text = content;
    return o;
}

inline Band bandOf(BandKind kind, double height, std::vector<ReportObject> objects = {},
                   const QString& dataset = {})
{
    Band b;
    b.kind = kind;
    b.heightMm = height;
    b.objects = std::move(objects);
    b.dataset = dataset;
    return b;
}

// A page 100 mm by 60 mm with margins of 10 mm: 40 mm of height for bands.
inline ReportForm smallPageForm()
{
    ReportForm form;
    form.page = PageSetup {100.0, 60.0, Orientation::Portrait, 10.0, 10.0, 10.0, 10.0};
    return form;
}

// The header of a list of people's names and sums, in two columns of 40 mm.
inline Band nameAndSumHeader()
{
    return bandOf(BandKind::ColumnHeader, 5,
                  {textAt(0, 0, 40, 5, QStringLiteral("ФИО")),
                   textAt(40, 0, 40, 5, QStringLiteral("Сумма"))});
}

// A row per person of the dataset under nameAndSumHeader(): the name and the sum.
inline Band nameAndSumRows(double height, const QString& dataset)
{
    return bandOf(BandKind::MasterData, height,
                  {textAt(0, 0, 40, height, QStringLiteral("[FIO]")),
                   textAt(40, 0, 40, height, QStringLiteral("[SUMMA]"))},
                  dataset);
}

// People: surname, birth date, district, sum, vaccinated.
inline MemoryReportData people()
{
    MemoryReportData data({QStringLiteral("FIO"), QStringLiteral("DATR"), QStringLiteral("UCH"),
                           QStringLiteral("SUMMA"), QStringLiteral("PRIV")});
    data.addRow({QStringLiteral("Иванов"), QDate(1980, 1, 15), 1, 10, true});
    data.addRow({QStringLiteral("Петров"), QDate(1975, 6, 1), 1, 20, true});
    data.addRow({QStringLiteral("Сидоров"), QDate(2001, 12, 31), 2, 5, false});
    data.addRow({QStringLiteral("Кузнецов"), QVariant(), 2, 7, true});
    data.addRow({QStringLiteral("Орлов"), QDate(1990, 3, 8), 3, 1, QVariant()});
    return data;
}

// Each text item of each page as "page: x y text", top to bottom, left to right; empty texts
// are left out. Positions in millimetres with one decimal.
inline QStringList dumpPages(const PreparedReport& report)
{
    QStringList lines;
    for (size_t p = 0; p < report.pages.size(); ++p) {
        for (const PreparedItem& item : report.pages[p].items) {
            if (item.kind == ObjectKind::Text && item.text.isEmpty())
                continue;
            const QString what = item.kind == ObjectKind::CheckMark
                ? QStringLiteral("check:") + item.text
                : item.text;
            lines << QStringLiteral("%1: %2 %3 %4")
                         .arg(p + 1)
                         .arg(item.rectMm.x(), 0, 'f', 1)
                         .arg(item.rectMm.y(), 0, 'f', 1)
                         .arg(what);
        }
    }
    return lines;
}

// Prepares the form over one dataset, under the name its data bands use.
inline PreparedReport prepareOver(const QString& source, const ReportForm& form,
                                  const ReportData& data, const VariableHandler& variables = {})
{
    DataSources sources;
    sources.add(source, &data);
    return prepareReport(form, sources, variables);
}

// A file's bytes; none when it cannot be read.
inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace tavun::reporting::test

namespace tavun::reporting::test {

// The text items of each page as lines of a table: "page: text|text|text" for the items that
// share a top edge, left to right; empty texts included, so that empty cells show.
inline QStringList tableLines(const PreparedReport& report)
{
    QStringList lines;
    for (size_t p = 0; p < report.pages.size(); ++p) {
        std::vector<const PreparedItem*> texts;
        for (const PreparedItem& item : report.pages[p].items) {
            if (item.kind == ObjectKind::Text)
                texts.push_back(&item);
        }
        std::stable_sort(texts.begin(), texts.end(),
                         [](const PreparedItem* a, const PreparedItem* b) {
                             return qRound(a->rectMm.y() * 10) != qRound(b->rectMm.y() * 10)
                                 ? a->rectMm.y() < b->rectMm.y()
                                 : a->rectMm.x() < b->rectMm.x();
                         });
        QStringList cells;
        int top = -1;
        for (const PreparedItem* item : texts) {
            const int y = qRound(item->rectMm.y() * 10);
            if (y != top && !cells.isEmpty()) {
                lines << QStringLiteral("%1: %2").arg(p + 1).arg(cells.join(QLatin1Char('|')));
                cells.clear();
            }
            top = y;
            cells << item->text;
        }
        if (!cells.isEmpty())
            lines << QStringLiteral("%1: %2").arg(p + 1).arg(cells.join(QLatin1Char('|')));
    }
    return lines;
}

// A band holding one cross-tab at its top left corner.
inline Band crossTabBand(BandKind kind, const CrossTabSpec& spec)
{
    ReportObject object;
    object.kind = ObjectKind::CrossTab;
    object.name = QStringLiteral("Cross1");
    object.rectMm = QRectF(0, 0, 80, 5);
    object.crossTab = spec;
    return bandOf(kind, 5, {object});
}

} // namespace tavun::reporting::test
