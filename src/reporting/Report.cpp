/*
 * Holds a form, named datasets, a variable handler and a title, and hands them to the preparer on
 * demand. Reading and writing the form go to the form file functions. showPreview catches only
 * ReportError from preparation and shows it in the error box; otherwise it moves the pages into a
 * modal preview.
 */
#include "reporting/Report.h"

#include "reporting/FormFile.h"
#include "reporting/ReportError.h"
#include "reporting/ReportPreview.h"
#include "ui/MessageService.h"

namespace tavun::reporting {

void Report::loadForm(const QByteArray& bytes)
{
    m_form = readForm(bytes);
}

void Report::loadFormFile(const QString& path)
{
    m_form = reporting::loadFormFile(path);
}

QByteArray Report::formBytes() const
{
    return writeForm(m_form);
}

void Report::saveFormFile(const QString& path) const
{
    reporting::saveFormFile(m_form, path);
}

void Report::setDataset(const QString& name, const ReportData* data)
{
    m_sources.add(name, data);
}

PreparedReport Report::prepare() const
{
    return prepareReport(m_form, m_sources, m_variables, m_title);
}

bool Report::showPreview(QWidget* parent) const
{
    PreparedReport prepared;
    try {
        prepared = prepare();
    } catch (const ReportError& e) {
        ui::showError(e.message(), parent);
        return false;
    }
    ReportPreview preview(std::move(prepared), parent);
    // An empty caption, whether set or not, falls back to the preview's default.
    preview.setWindowTitle(m_caption.isEmpty() ? ReportPreview::defaultCaption() : m_caption);
    preview.setRtfScale(m_rtfScale);
    preview.exec();
    return true;
}

} // namespace tavun::reporting
