#pragma once

#include "reporting/PreparedReport.h"
#include "reporting/ReportForm.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <optional>

namespace tavun::reporting {

class ReportData;

// The host's variables: asked by exact name while a report is prepared; nullopt when the host
// has no value for the name.
using VariableHandler = std::function<std::optional<QVariant>(const QString& name)>;

// The datasets a form's bands name, by name (matched without regard to case). The datasets are
// not owned: each must live while reports are prepared over it.
class DataSources
{
public:
    void add(const QString& name, const ReportData* data);
    // The dataset of a name; nullptr when none. An empty name stands for the only dataset.
    const ReportData* find(const QString& name) const;
    bool isEmpty() const { return m_sources.empty(); }

private:
    std::map<QString, const ReportData*> m_sources; // by lower-case name
};

// Prepares a form over its datasets into pages. Each master data band runs over its dataset in
// form order, with the group headers above it, the group footers below it and the column headers
// before it (a form with one data band gives it all of them); the other bands read the current
// row of the data band being printed, the title and the summary the first data band's rows. The
// pages are laid out as the form says: the page header, then on the first page the report title;
// for each data band its column headers (repeated at the top of its further pages) and a row for
// each row of its dataset, with group headers and footers where a group's condition changes; the
// summary after the last row; the page footer at the foot of every page. A band that does not fit
// on the page starts a new one. Cross-tab objects grow down and right over further pages; chart
// objects keep their points. Names in expressions are the band's fields first, then PAGE,
// TOTALPAGES and LINE (the row's number), the form's variables and the host's. Throws ReportError
// on a bad expression or object, or a dataset the form names that is missing.
PreparedReport prepareReport(const ReportForm& form, const DataSources& sources,
                             const VariableHandler& variables = {}, const QString& title = {});

} // namespace tavun::reporting
