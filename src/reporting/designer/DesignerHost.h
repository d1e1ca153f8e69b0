#pragma once

#include "reporting/ReportForm.h"

#include <QString>
#include <QStringList>

class QWidget;

#include <functional>
#include <vector>

namespace tavun::reporting::designer {

// A dataset the form's data bands may run over, with its fields.
struct DesignerDataset
{
    QString name;
    QStringList fields;
};

// What the window that opens the designer hands it: the datasets, the names of its own
// variables, and what previewing and storing a form mean there. Both functions throw on failure
// (the designer shows the error and keeps the form).
struct DesignerHost
{
    std::vector<DesignerDataset> datasets;
    QStringList variables;
    std::function<void(const ReportForm&, QWidget* parent)> preview;
    std::function<void(const ReportForm&)> store;
};

} // namespace tavun::reporting::designer
