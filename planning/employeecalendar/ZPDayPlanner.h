#pragma once

#include "components/planners/SPPlanners.h"

#include <QPixmap>

// The employee calendar's four views on the planner pack. They add the employees' vacation days and
// the public holidays to the cells, the employee colour as column or row background, the holiday name
// in the month cells, a scrollable all-day band in the day view, double-click events per area and a
// selection event that fires only when the selected cells or the selected item really changed.

// Where the last press of a day or month view fell.
enum TZPClickArea
{
    caHeader = 0,
    caTimeColumn = 1,
    caAllDayBand = 2,
    caContent = 3
};

class TZPDayPlanner : public TSPDayPlanner
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPDayPlanner)

public:
    explicit TZPDayPlanner(QWidget* parent = nullptr);

    int ClickArea() const { return m_clickArea; }
    // The first band row shown.
    int AllDayTopRow() const { return m_allDayTopRow; }
    // Band items above or below the shown rows, as the last painting found them.
    bool MoreAbove() const { return m_moreAbove; }
    bool MoreBelow() const { return m_moreBelow; }
    // What the view last drew; it is drawn again only after a change of view, data or size.
    const QPixmap& PaintPixmap() const { return m_pixmap; }

    TPlannerEvent OnContentDblClick;
    TPlannerEvent OnDayContentDblClick;
    TPlannerEvent OnHeaderDblClick;

protected:
    void SetAllDayRowCount(int Value) override;
    void PaintAllDayBand(QPainter& Painter, int Column, const QRect& Rect) override;
    void PaintTimeColumnBand(QPainter& Painter, const QRect& Rect) override;
    void PaintGrid(QPainter& Painter, int Column, const QRect& Rect) override;
    QRect BandItemRect(int Row, const QRect& ColumnBand) override;
    TSPHit HitTest(const QPoint& Point) override;
    void MousePress(QMouseEvent* Event) override;
    void DblClick(QMouseEvent* Event) override;

    void Layout() override;
    void DoSelectionChanged() override;
    void paintEvent(QPaintEvent* Event) override;

private:
    bool BandItemShown(const TSPDisplayItem& Item);
    // The column's day counts as a day off of its employee (vacation) or of everyone.
    bool DayOff(int Column);

    int m_clickArea = caContent;
    int m_allDayTopRow = 0;
    bool m_moreAbove = false;
    bool m_moreBelow = false;
    QPixmap m_pixmap;
    bool m_pixmapValid = false;
};

class TZPMonthPlanner : public TSPMonthPlanner
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPMonthPlanner)

public:
    explicit TZPMonthPlanner(QWidget* parent = nullptr);

    int ClickArea() const { return m_clickArea; }
    // A point in the header selects the day of the first week under it.
    void SelectCellAt(const QPoint& Point) override;
    // The text lines of a day cell: its number and the name of its holiday (empty on other days).
    static QStringList CellLines(const QDate& Day);

    TPlannerEvent OnContentDblClick;
    TPlannerEvent OnDayContentDblClick;
    TPlannerEvent OnHeaderDblClick;

protected:
    void PaintCell(QPainter& Painter, const TSPMonthCell& Cell) override;
    int CellTextLines() const override { return 2; }
    void MousePress(QMouseEvent* Event) override;
    void DblClick(QMouseEvent* Event) override;

private:
    int m_clickArea = caContent;
};

class TZPYearPlanner : public TSPYearPlanner
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPYearPlanner)

public:
    using TSPYearPlanner::TSPYearPlanner;

protected:
    void MousePress(QMouseEvent* Event) override;
};

class TZPTimelinePlanner : public TSPTimelinePlanner
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPTimelinePlanner)

public:
    using TSPTimelinePlanner::TSPTimelinePlanner;

protected:
    void MousePress(QMouseEvent* Event) override;
    void PaintGrid(QPainter& Painter) override;
};
