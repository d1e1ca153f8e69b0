#pragma once

#include "reporting/PreparedReport.h"
#include "reporting/ReportExport.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;

namespace tavun::reporting {

class PageView;

// The preview window of a prepared report: zoom, page navigation, find, print, save (as a
// prepared report or through the PDF, HTML, CSV and RTF exports), opening a saved prepared
// report, help and close. Its caption is given by the caller.
class ReportPreview : public QDialog
{
    Q_OBJECT

public:
    explicit ReportPreview(PreparedReport report, QWidget* parent = nullptr);

    static QString defaultCaption() { return QStringLiteral("Предварительный просмотр"); }

    const PreparedReport& report() const { return m_report; }
    void setReport(PreparedReport report);

    int pageCount() const { return int(m_report.pages.size()); }
    int currentPage() const; // from 0
    void goToPage(int page);
    double zoom() const;
    void setZoom(double zoom);
    void fitWidth();
    void fitPage();

    // Finds the text (any letter case) after the last match, or from the top of the page shown
    // when the user has moved to another page; goes to its page and marks it. Tells the user
    // and returns false when there is no further match.
    bool find(const QString& text);
    // The page and item of the last match, -1 when none.
    int foundPage() const { return m_foundPage; }
    int foundItem() const { return m_foundItem; }

    // Saves by the file's extension: .frp a prepared report, .pdf, .html or .htm, .csv, .rtf the
    // exports. Throws ReportError.
    void saveTo(const QString& path) const;
    // Opens a saved prepared report in place of the one shown. Throws ReportError.
    void openFrom(const QString& path);

    // The spread of the RTF export's tab stops and lines; 1 and 1 unless set.
    void setRtfScale(RtfScale scale) { m_rtfScale = scale; }
    RtfScale rtfScale() const { return m_rtfScale; }

    // The text of "Справка": the window's keys and buttons.
    static QString helpText();

public Q_SLOTS:
    void print();
    void save();
    void open();
    void showHelp();

private:
    void buildToolBar();
    void updatePageControls();
    void applyZoomChoice(int index);

    PreparedReport m_report;
    PageView* m_view = nullptr;
    QScrollArea* m_scroll = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pageTotal = nullptr;
    QLineEdit* m_findEdit = nullptr;
    int m_foundPage = -1;
    int m_foundItem = -1;
    RtfScale m_rtfScale;
};

} // namespace tavun::reporting
