#pragma once

#include "platform/reportkit/PreparedReport.h"

#include <QWidget>
#include <memory>

class QLineEdit;
class QListWidget;
class QPrinter;
class QScrollArea;
class QSplitter;
class QTreeWidget;

// The preview control of the report kit, which the preview windows of both engine generations put
// around their tool bars: the prepared pages zoomed (10 to 500 %, whole page, page width, two pages),
// page navigation, text search with its search panel, thumbnails, an outline of the bands a template
// marks with an outline text, page setup and printing, editing the texts of the current page, and
// loading and saving a prepared report. The report is the caller's; pages may grow while it prepares
// page by page (call refresh()).
namespace reportkit {

class Report;
class ReportPageView;

enum class ZoomMode
{
    Percent,
    WholePage,
    PageWidth,
    TwoPages
};

class ReportPreview : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(ReportPreview)

public:
    explicit ReportPreview(QWidget* parent = nullptr);
    ~ReportPreview() override;

    void setReport(Report* report);
    Report* report() const { return m_report; }
    // The prepared pages changed (a preparation added pages, a file was loaded): keeps the page.
    void refresh();

    // --- zoom; 1.0 is the page's real size on the screen
    void setZoom(double zoom); // switches to ZoomMode::Percent
    double zoom() const;
    void setZoomMode(ZoomMode mode);
    ZoomMode zoomMode() const { return m_zoomMode; }

    // --- pages, 1-based
    int pageCount() const;
    int pageNo() const { return m_page + 1; }
    void setPageNo(int pageNo);
    void first();
    void prior();
    void next();
    void last();

    // --- search
    // Shows the search panel with its edit focused.
    void find();
    // From the start of the report; goes to the page of the hit. False when the text is not there.
    bool find(const QString& text);
    // The next hit after the last one, from the start when there was none.
    bool findNext();
    SearchHit lastHit() const { return m_hit; }
    QWidget* searchPanel() const;
    void setSearchPanelVisible(bool on);

    // --- side panels
    void setThumbnailsVisible(bool on);
    bool thumbnailsVisible() const;
    void setOutlineVisible(bool on);
    bool outlineVisible() const;
    void setOutlineWidth(int width);
    QListWidget* thumbnails() const { return m_thumbs; }
    QTreeWidget* outline() const { return m_outline; }

    // --- printing
    QPrinter& printer();
    // The page setup dialog for the printer; true with OK.
    bool pageSetup();
    // Prints the prepared report: with the report's print dialog switched on through QPrintDialog,
    // else at once on its printer. False when cancelled or when printing failed (printError() says
    // why; empty after a cancel).
    bool print();
    QString printError() const { return m_printError; }

    // --- editing and files
    // Lets the user change the texts of the memos on the current page (a dialog); true when changed.
    bool editPage();
    // Without a file name the file dialog asks. A file that is not a prepared report raises
    // TemplateError and leaves the pages as they were.
    bool loadFromFile(const QString& fileName = {});
    bool saveToFile(const QString& fileName = {}, QString* error = nullptr);

    // The page view of the current page (hit tests, clicks) and the scroll area around it.
    ReportPageView* pageView() const { return m_views[0]; }
    QScrollArea* scrollArea() const { return m_scroll; }

signals:
    void pageChanged(int pageNo);
    // A double click on a page (the generation-4 window edits the page).
    void pageDoubleClicked(int pageNo);
    // A prepared report was loaded from a file.
    void reportLoaded();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPage(bool toTop = true);
    void applyZoom();
    void fillThumbnails();
    void fillOutline();

    Report* m_report = nullptr;
    int m_page = 0;
    double m_zoom = 1.0;
    ZoomMode m_zoomMode = ZoomMode::Percent;
    SearchHit m_hit;
    QString m_searchText;
    QString m_printError;
    QSplitter* m_splitter;
    QScrollArea* m_scroll;
    ReportPageView* m_views[2];
    QListWidget* m_thumbs;
    QTreeWidget* m_outline;
    QWidget* m_searchPanel;
    QLineEdit* m_searchEdit;
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace reportkit
