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

// Prepares a form over its datasets into pages. The form's first master data band runs over its
// dataset; the other bands read that dataset's current row. The pages are laid out as the form
// says: the page header, then on the first page the report title, then the column header; a row of
// the master data band for each row of its dataset, with group headers and footers where a group's
// condition changes; the summary after the last row; the page footer at the foot of every page.
// A band that does not fit on the page starts a new one. Names in expressions are the band's
// fields first, then PAGE, TOTALPAGES and LINE (the row's number), the form's variables and the
// host's. Throws ReportError on a bad expression or a dataset the form names that is missing.
PreparedReport prepareReport(const ReportForm& form, const DataSources& sources,
                             const VariableHandler& variables = {}, const QString& title = {});

} // namespace tavun::reporting
