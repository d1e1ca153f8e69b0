#pragma once

#include "reporting/PreparedReport.h"

#include <QWidget>

namespace tavun::reporting {

// Shows one page of a prepared report on a white sheet at a zoom factor (1.0: real size).
class PageView : public QWidget
{
    Q_OBJECT

public:
    explicit PageView(QWidget* parent = nullptr);

    void setReport(const PreparedReport* report);
    void setPage(int page);
    void setZoom(double zoom);
    void setHighlighted(int item);

    int page() const { return m_page; }
    double zoom() const { return m_zoom; }
    // Screen pixels to the millimetre at zoom 1.
    double pxPerMm() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSizeF pageSizeMm() const;

    const PreparedReport* m_report = nullptr;
    int m_page = 0;
    double m_zoom = 1.0;
    int m_highlighted = -1;
};

} // namespace tavun::reporting
