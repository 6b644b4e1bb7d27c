/*
 * Shows one prepared page of a report in a widget and passes mouse positions on it back to the
 * report in millimetres. Painting, size hint and mouse handling share one zoomed scale, so a click
 * lands on what is drawn there. Page contents are read from the report at each use, not copied.
 */
#include "platform/reportkit/ReportPageView.h"

#include "platform/reportkit/Report.h"

#include <QMouseEvent>
#include <QPainter>

namespace reportkit {

ReportPageView::ReportPageView(QWidget* parent) : QWidget(parent)
{
    // Qt then skips erasing the background, so paintEvent must fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The cursor follows the object under the mouse without a button held.
    setMouseTracking(true);
}

void ReportPageView::setReport(Report* report)
{
    m_report = report;
    updateGeometry();
    update();
}

void ReportPageView::setPage(int page)
{
    // Stored unchecked; sizeHint, paintEvent and mousePressEvent test it against the current page
    // count.
    m_page = page;
    updateGeometry();
    update();
}

void ReportPageView::setZoom(double zoom)
{
    m_zoom = qBound(0.1, zoom, 5.0);
    updateGeometry();
    update();
}

double ReportPageView::pixelsPerMm() const
{
    // At 96 dpi and zoom 1.0 this is about 3.78, so a 210 mm wide page takes 794 pixels after
    // rounding up.
    return logicalDpiX() / 25.4 * m_zoom;
}

QSize ReportPageView::sizeHint() const
{
    if (!m_report || m_page < 0 || m_page >= m_report->prepared().pageCount()) return QSize(100, 100);
    const PreparedPage& p = m_report->prepared().pages[size_t(m_page)];
    return QSize(int(std::ceil(p.width * pixelsPerMm())), int(std::ceil(p.height * pixelsPerMm())));
}

QPointF ReportPageView::toPage(const QPointF& widgetPoint) const
{
    return widgetPoint / pixelsPerMm();
}

void ReportPageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    if (!m_report || m_page < 0 || m_page >= m_report->prepared().pageCount()) return;
    const PreparedPage& p = m_report->prepared().pages[size_t(m_page)];
    // Drawn before the scale call because pixelsPerMm already contains the zoom; afterwards it
    // would count twice.
    painter.fillRect(QRectF(0, 0, p.width * pixelsPerMm(), p.height * pixelsPerMm()), Qt::white);
    // the renderer measures in the device's resolution; the zoom is the painter's scale
    painter.scale(m_zoom, m_zoom);
    RenderPage(painter, p);
}

void ReportPageView::mousePressEvent(QMouseEvent* event)
{
    if (!m_report) return;
    const QPointF mm = toPage(event->position());
    // Looked up before clickAt, whose handler could change the prepared pages; -1 when the page is
    // out of range.
    const int object = m_report->prepared().pageCount() > m_page && m_page >= 0
                           ? m_report->prepared().pages[size_t(m_page)].hitTest(mm)
                           : -1;
    if (m_report->clickAt(m_page, mm, event->button(), event->modifiers())) {
        update();
        emit objectClicked(m_page, object);
    }
}

void ReportPageView::mouseMoveEvent(QMouseEvent* event)
{
    const bool hand = m_report && m_report->mouseOverAt(m_page, toPage(event->position()), event->modifiers());
    if (hand)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    QWidget::mouseMoveEvent(event);
}

} // namespace reportkit
