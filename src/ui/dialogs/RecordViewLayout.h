#pragma once

// How a record view lays out a record: one labelled editor per field in a form. The record-view
// dialog and the record-view panel both use it.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QFormLayout;

namespace tavun::data {
class DataSource;
class Dataset;
} // namespace tavun::data

namespace tavun::ui {

// One line of the record view: the field, its editor's width in characters, its label (the
// field's display label when empty), and whether it is only shown.
struct RecordViewField
{
    QString field;
    int width = 0;
    QString label;
    bool readOnly = false;
};

// A control of the window put into the record view, with where it came from.
struct BorrowedControl
{
    QPointer<QWidget> control;
    QPointer<QWidget> parent;
    bool hidden;
    QSize minimumSize;
    QSize maximumSize;
};

// Every field of the dataset that is not hidden.
QList<RecordViewField> allRecordViewFields(const data::Dataset& dataset);

// Adds one row per field to the form, editors made on `page`. A field for which the dataset names
// a control is edited with that control (found by `finder`, and listed in the result), or with a
// check box of the given values; other fields get a plain edit (a date picker for dates, a memo
// for long texts).
QList<BorrowedControl> addRecordViewEditors(QFormLayout& form, QWidget& page,
                                            data::DataSource& source,
                                            const QList<RecordViewField>& fields,
                                            const std::function<QWidget*(const QString&)>& finder);

} // namespace tavun::ui
