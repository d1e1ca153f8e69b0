#pragma once

#include "reporting/PreparedReport.h"
#include "reporting/ReportExport.h"
#include "reporting/ReportForm.h"
#include "reporting/ReportPreparer.h"

#include <QByteArray>
#include <QString>

class QWidget;

namespace tavun::reporting {

// A report as a window uses it: a form, the datasets its bands name, the host's variables and a
// title; it prepares pages and shows them in the preview, from which the user prints and saves.
class Report
{
public:
    const ReportForm& form() const { return m_form; }
    void setForm(ReportForm form) { m_form = std::move(form); }

    // Reads a form from the bytes of a form file or from a .frf file. Throws ReportError and
    // keeps the form held when the bytes are not a form.
    void loadForm(const QByteArray& bytes);
    void loadFormFile(const QString& path);
    QByteArray formBytes() const;
    void saveFormFile(const QString& path) const;

    void setDataset(const QString& name, const ReportData* data);
    void setVariableHandler(VariableHandler handler) { m_variables = std::move(handler); }
    const QString& title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    // The preview window's caption; "Предварительный просмотр" unless set.
    void setPreviewCaption(const QString& caption) { m_caption = caption; }
    // The spread of the preview's RTF export.
    void setRtfScale(RtfScale scale) { m_rtfScale = scale; }

    // Throws ReportError.
    PreparedReport prepare() const;
    // Prepares the report and shows it in a modal preview. A failure is shown in the standard
    // error box and gives false.
    bool showPreview(QWidget* parent = nullptr) const;

private:
    ReportForm m_form;
    DataSources m_sources;
    VariableHandler m_variables;
    QString m_title;
    QString m_caption;
    RtfScale m_rtfScale;
};

} // namespace tavun::reporting
