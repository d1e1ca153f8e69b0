#pragma once

#include "reporting/ReportForm.h"

#include <QByteArray>
#include <QString>

namespace tavun::reporting {

// The form file (.frf, and the bytes kept in a database column):
//
//   TAVUNFORM 1\n              magic word and format version, one line
//   { JSON object }            UTF-8
//
// The object: "page" {widthMm, heightMm, orientation "portrait"|"landscape", leftMm, topMm,
// rightMm, bottomMm}; "bands" [ {kind, name, heightMm, dataset, condition, stretch, objects} ];
// "variables" [ {name, expression} ]. Band kinds: "reportTitle", "pageHeader", "columnHeader",
// "groupHeader", "masterData", "groupFooter", "reportSummary", "pageFooter". An object:
// {kind "text"|"line"|"rectangle"|"picture"|"checkMark", name, x, y, width, height (mm), text,
// stretch, picture (base64 of the image file), style}; a style: {font {family, sizePt, bold,
// italic, underline}, textColor, fillColor ("#rrggbb", "#aarrggbb", "" for none), frame {sides
// ("ltrb" letters), color, widthMm}, hAlign "left"|"center"|"right", vAlign "top"|"center"|
// "bottom", wordWrap}. Keys left out take their defaults. A file of a newer version is refused.
//
// Version 2 adds cross-tab and chart objects and forms of several master data bands. A
// cross-tab: "crossTab" {rows [], columns [] (expressions), value, aggregate "sum"|"count"|"avg"|
// "min"|"max", pattern, rowTotals, columnTotals, grandTotal, rowHeaderWidthMm, cellWidthMm,
// cellHeightMm}; a chart: "chart" {kind "column"|"bar"|"line"|"area"|"pie"|"point", category,
// series [{value, caption, color}], title, legend, legendSide "right"|"bottom"|"left"|"top",
// valueLabels, gridlines}. A form is written in the lowest version that holds it, so that
// programs that read only version 1 still read the forms without the new objects.

constexpr int kFormFileVersion = 2; // the newest version this program reads

// The version a form is written in: 1, or 2 when it has the objects or bands of version 2.
int formVersion(const ReportForm& form);

QByteArray writeForm(const ReportForm& form);
// Throws ReportError when the bytes are not a form of a version this program reads.
ReportForm readForm(const QByteArray& bytes);

void saveFormFile(const ReportForm& form, const QString& path);
ReportForm loadFormFile(const QString& path);

} // namespace tavun::reporting
