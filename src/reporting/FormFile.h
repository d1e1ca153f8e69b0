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

constexpr int kFormFileVersion = 1;

QByteArray writeForm(const ReportForm& form);
// Throws ReportError when the bytes are not a form of a version this program reads.
ReportForm readForm(const QByteArray& bytes);

void saveFormFile(const ReportForm& form, const QString& path);
ReportForm loadFormFile(const QString& path);

} // namespace tavun::reporting
