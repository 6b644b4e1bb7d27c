#pragma once

#include <QWidget>

// One prepared page on the screen: drawn by the same renderer as printer and PDF, zoomed, and
// clickable; a click goes to the report's object-click event with the point in millimetres, and the
// mouse resting on an object asks the report's mouse-over event whether to show the hand cursor. The preview
// windows put it into a scroll area.
namespace reportkit {

class Report;

class ReportPageView : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(ReportPageView)

public:
    explicit ReportPageView(QWidget* parent = nullptr);

    void setReport(Report* report);
    Report* report() const { return m_report; }
    // 0-based; the view shows nothing for a page the prepared report lacks
    void setPage(int page);
    int page() const { return m_page; }
    // 1.0 shows the page at its real size on the screen
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }

    QSize sizeHint() const override;
    // The point of the page, in millimetres, under a point of the widget.
    QPointF toPage(const QPointF& widgetPoint) const;

signals:
    // a click that the report's module accepted (the object may have changed: repainted)
    void objectClicked(int page, int object);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    double pixelsPerMm() const;

    Report* m_report = nullptr;
    int m_page = 0;
    double m_zoom = 1.0;
};

} // namespace reportkit
