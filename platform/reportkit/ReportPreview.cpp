#include "platform/reportkit/ReportPreview.h"

#include "platform/reportkit/Report.h"
#include "platform/reportkit/ReportPageView.h"

#include <QDialog>
#include <algorithm>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace reportkit {

namespace {

const QString kPreparedFilter = QStringLiteral("Gespeicherte Voransicht (*.rvp);;Alle Dateien (*)");
constexpr int kPageGap = 10; // pixels between and around the pages

} // namespace

ReportPreview::ReportPreview(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_searchPanel = new QWidget(this);
    m_searchPanel->setObjectName(QStringLiteral("SearchPanel"));
    auto* searchLayout = new QHBoxLayout(m_searchPanel);
    searchLayout->setContentsMargins(4, 2, 4, 2);
    searchLayout->addWidget(new QLabel(QStringLiteral("Suchen:"), m_searchPanel));
    m_searchEdit = new QLineEdit(m_searchPanel);
    m_searchEdit->setObjectName(QStringLiteral("EDSuchen"));
    searchLayout->addWidget(m_searchEdit, 1);
    auto* findButton = new QPushButton(QStringLiteral("Weitersuchen"), m_searchPanel);
    findButton->setObjectName(QStringLiteral("BtnWeitersuchen"));
    searchLayout->addWidget(findButton);
    auto* closeSearch = new QPushButton(QStringLiteral("Schließen"), m_searchPanel);
    searchLayout->addWidget(closeSearch);
    connect(m_searchEdit, &QLineEdit::returnPressed, this, [this] { find(m_searchEdit->text()); });
    connect(findButton, &QPushButton::clicked, this, [this] {
        if (m_searchEdit->text() != m_searchText)
            find(m_searchEdit->text());
        else
            findNext();
    });
    connect(closeSearch, &QPushButton::clicked, this, [this] { setSearchPanelVisible(false); });
    m_searchPanel->hide();
    layout->addWidget(m_searchPanel);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(m_splitter, 1);

    m_outline = new QTreeWidget(m_splitter);
    m_outline->setObjectName(QStringLiteral("Outline"));
    m_outline->setHeaderHidden(true);
    m_outline->hide();
    connect(m_outline, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        setPageNo(item->data(0, Qt::UserRole).toInt());
        const double top = item->data(0, Qt::UserRole + 1).toDouble();
        m_scroll->verticalScrollBar()->setValue(int(top * m_views[0]->logicalDpiY() / 25.4 * zoom()));
    });

    m_thumbs = new QListWidget(m_splitter);
    m_thumbs->setObjectName(QStringLiteral("Thumbnails"));
    m_thumbs->setViewMode(QListView::IconMode);
    m_thumbs->setFlow(QListView::TopToBottom);
    m_thumbs->setIconSize(QSize(90, 128));
    m_thumbs->setMovement(QListView::Static);
    m_thumbs->hide();
    connect(m_thumbs, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) setPageNo(row + 1);
    });

    m_scroll = new QScrollArea(m_splitter);
    m_scroll->setObjectName(QStringLiteral("Pages"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* pages = new QWidget;
    auto* pagesLayout = new QHBoxLayout(pages);
    pagesLayout->setContentsMargins(kPageGap, kPageGap, kPageGap, kPageGap);
    pagesLayout->setSpacing(kPageGap);
    pagesLayout->setSizeConstraint(QLayout::SetFixedSize);
    for (auto& view : m_views) {
        view = new ReportPageView(pages);
        view->installEventFilter(this);
        pagesLayout->addWidget(view);
    }
    m_views[1]->hide();
    m_scroll->setWidget(pages);
    m_splitter->setStretchFactor(2, 1);
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::setReport(Report* report)
{
    if (m_report) disconnect(m_report, nullptr, this, nullptr);
    m_report = report;
    // A report prepared page by page while the preview is up hands over its pages one by one.
    if (report) {
        connect(report, &Report::pagePrepared, this, [this] { refresh(); });
        connect(report, &Report::preparationFinished, this, [this] { refresh(); });
        connect(report, &QObject::destroyed, this, [this] { setReport(nullptr); });
    }
    for (auto* view : m_views)
        view->setReport(report);
    m_page = 0;
    m_hit = {};
    refresh();
}

void ReportPreview::refresh()
{
    const int count = pageCount();
    if (m_page >= count) m_page = std::max(0, count - 1);
    if (m_thumbs->isVisible() || m_thumbs->count() > 0) fillThumbnails();
    if (m_outline->isVisible() || m_outline->topLevelItemCount() > 0) fillOutline();
    // pages that arrive while the user reads keep the place he scrolled to
    showPage(false);
}

int ReportPreview::pageCount() const
{
    return m_report ? m_report->prepared().pageCount() : 0;
}

// --- zoom

double ReportPreview::zoom() const
{
    return m_views[0]->zoom();
}

void ReportPreview::setZoom(double zoom)
{
    m_zoomMode = ZoomMode::Percent;
    m_zoom = std::clamp(zoom, 0.1, 5.0);
    applyZoom();
}

void ReportPreview::setZoomMode(ZoomMode mode)
{
    m_zoomMode = mode;
    applyZoom();
}

void ReportPreview::applyZoom()
{
    double z = m_zoom;
    if (m_zoomMode != ZoomMode::Percent && m_page < pageCount()) {
        const PreparedPage& p = m_report->prepared().pages[size_t(m_page)];
        const double pxPerMm = m_views[0]->logicalDpiX() / 25.4;
        QSize room = m_scroll->viewport()->size() - QSize(2 * kPageGap, 2 * kPageGap);
        // a page taller than the view brings the vertical scroll bar, which takes its width from the view
        QScrollBar* bar = m_scroll->verticalScrollBar();
        if (m_zoomMode == ZoomMode::PageWidth && !bar->isVisible() &&
            m_scroll->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
            p.height * room.width() / p.width > room.height())
            room.rwidth() -= bar->sizeHint().width();
        // the view rounds the page's pixels up: half a pixel less keeps it within the room
        const double byWidth = (room.width() - 0.5) / (p.width * pxPerMm);
        const double byHeight = room.height() / (p.height * pxPerMm);
        switch (m_zoomMode) {
        case ZoomMode::WholePage: z = std::min(byWidth, byHeight); break;
        case ZoomMode::PageWidth: z = byWidth; break;
        case ZoomMode::TwoPages:
            z = std::min((room.width() - kPageGap) / (2 * p.width * pxPerMm), byHeight);
            break;
        case ZoomMode::Percent: break;
        }
    }
    z = std::clamp(z, 0.1, 5.0);
    for (auto* view : m_views)
        view->setZoom(z);
    m_views[1]->setVisible(m_zoomMode == ZoomMode::TwoPages && m_page + 1 < pageCount());
    QWidget* pages = m_scroll->widget();
    if (pages->layout()) pages->layout()->activate();
    pages->adjustSize();
}

void ReportPreview::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Pages prepared while the preview was hidden sized their view with the layout asleep: the page
    // takes its size at the zoom of the box once the preview is up.
    applyZoom();
}

void ReportPreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_zoomMode != ZoomMode::Percent) applyZoom();
}

// --- pages

void ReportPreview::setPageNo(int number)
{
    const int count = pageCount();
    const int page = std::clamp(number - 1, 0, std::max(0, count - 1));
    const bool changed = page != m_page;
    m_page = page;
    showPage();
    if (changed) emit pageChanged(pageNo());
}

void ReportPreview::first() { setPageNo(1); }
void ReportPreview::prior() { setPageNo(pageNo() - 1); }
void ReportPreview::next() { setPageNo(pageNo() + 1); }
void ReportPreview::last() { setPageNo(pageCount()); }

void ReportPreview::showPage(bool toTop)
{
    m_views[0]->setPage(m_page);
    m_views[1]->setPage(m_page + 1);
    applyZoom();
    if (m_thumbs->count() > m_page && m_thumbs->currentRow() != m_page) {
        const QSignalBlocker block(m_thumbs);
        m_thumbs->setCurrentRow(m_page);
    }
    if (toTop) m_scroll->verticalScrollBar()->setValue(0);
}

void ReportPreview::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageDown: next(); break;
    case Qt::Key_PageUp: prior(); break;
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier) first();
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) last();
        break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

bool ReportPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && (watched == m_views[0] || watched == m_views[1])) {
        setPageNo(watched == m_views[0] ? pageNo() : pageNo() + 1);
        emit pageDoubleClicked(pageNo());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// --- search

QWidget* ReportPreview::searchPanel() const { return m_searchPanel; }

void ReportPreview::setSearchPanelVisible(bool on)
{
    m_searchPanel->setVisible(on);
}

void ReportPreview::find()
{
    setSearchPanelVisible(true);
    m_searchEdit->setFocus();
    m_searchEdit->selectAll();
}

bool ReportPreview::find(const QString& text)
{
    m_searchText = text;
    m_hit = {};
    return findNext();
}

bool ReportPreview::findNext()
{
    if (!m_report || m_searchText.isEmpty()) return false;
    const SearchHit hit = m_report->prepared().find(m_searchText, m_hit);
    if (!hit.found()) return false;
    m_hit = hit;
    setPageNo(hit.page + 1);
    const PreparedObject& o = m_report->prepared().pages[size_t(hit.page)].objects[size_t(hit.object)];
    m_scroll->ensureVisible(int(o.rect.center().x() * m_views[0]->logicalDpiX() / 25.4 * zoom()) + kPageGap,
                            int(o.rect.center().y() * m_views[0]->logicalDpiY() / 25.4 * zoom()) + kPageGap);
    return true;
}

// --- side panels

void ReportPreview::setThumbnailsVisible(bool on)
{
    if (on) fillThumbnails();
    m_thumbs->setVisible(on);
}

bool ReportPreview::thumbnailsVisible() const { return !m_thumbs->isHidden(); }

void ReportPreview::setOutlineVisible(bool on)
{
    if (on) fillOutline();
    m_outline->setVisible(on);
}

bool ReportPreview::outlineVisible() const { return !m_outline->isHidden(); }

void ReportPreview::setOutlineWidth(int width)
{
    m_outline->resize(width, m_outline->height());
    QList<int> sizes = m_splitter->sizes();
    if (sizes.size() == 3) {
        sizes[0] = width;
        m_splitter->setSizes(sizes);
    }
}

void ReportPreview::fillThumbnails()
{
    const QSignalBlocker block(m_thumbs);
    const int count = pageCount();
    // pages prepared one by one only add; a new report or a loaded file starts again
    if (m_thumbs->count() > count) m_thumbs->clear();
    for (int i = m_thumbs->count(); i < count; ++i) {
        const QImage image = RenderPageImage(m_report->prepared().pages[size_t(i)], 14);
        auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(image)), QString::number(i + 1), m_thumbs);
        item->setTextAlignment(Qt::AlignHCenter);
    }
    if (m_page < count) m_thumbs->setCurrentRow(m_page);
}

void ReportPreview::fillOutline()
{
    m_outline->clear();
    for (int i = 0; i < pageCount(); ++i)
        for (const OutlineEntry& e : m_report->prepared().pages[size_t(i)].outline) {
            auto* item = new QTreeWidgetItem(m_outline, QStringList{e.text});
            item->setData(0, Qt::UserRole, i + 1);
            item->setData(0, Qt::UserRole + 1, e.top);
        }
}

// --- printing

QPrinter& ReportPreview::printer()
{
    if (!m_printer) m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

bool ReportPreview::pageSetup()
{
    QPageSetupDialog dialog(&printer(), this);
    return dialog.exec() == QDialog::Accepted;
}

bool ReportPreview::print()
{
    m_printError.clear();
    if (!m_report) return false;
    QPrinter& p = printer();
    const PrintOptions& options = m_report->printOptions();
    if (options.showDialog) {
        QPrintDialog dialog(&p, this);
        dialog.setMinMax(1, std::max(1, pageCount()));
        if (dialog.exec() != QDialog::Accepted) return false;
        if (m_report->print(p)) return true;
        m_printError = m_report->lastError();
        return false;
    }
    const QString name = options.printerName.isEmpty() ? QPrinterInfo::defaultPrinterName() : options.printerName;
    if (name.isEmpty() || QPrinterInfo::printerInfo(name).isNull()) {
        // without a printer, Qt would print into a file nobody asked for
        m_printError = name.isEmpty() ? QStringLiteral("Es ist kein Drucker eingerichtet")
                                      : QStringLiteral("Den Drucker \"%1\" gibt es nicht").arg(name);
        return false;
    }
    p.setPrinterName(name);
    p.setPrintRange(QPrinter::AllPages);
    if (m_report->print(p)) return true;
    m_printError = m_report->lastError();
    return false;
}

// --- editing and files

bool ReportPreview::editPage()
{
    if (!m_report || m_page >= pageCount()) return false;
    PreparedPage& page = m_report->prepared().pages[size_t(m_page)];
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("DlgSeiteBearbeiten"));
    dialog.setWindowTitle(QStringLiteral("Seite %1 bearbeiten").arg(pageNo()));
    auto* layout = new QVBoxLayout(&dialog);
    auto* table = new QTableWidget(&dialog);
    table->setObjectName(QStringLiteral("Texte"));
    table->setColumnCount(2);
    table->setHorizontalHeaderLabels({QStringLiteral("Objekt"), QStringLiteral("Text")});
    table->horizontalHeader()->setStretchLastSection(true);
    std::vector<int> memos;
    for (int i = 0; i < int(page.objects.size()); ++i)
        if (page.objects[size_t(i)].kind == ObjectKind::Memo && page.objects[size_t(i)].visible) memos.push_back(i);
    table->setRowCount(int(memos.size()));
    for (int row = 0; row < int(memos.size()); ++row) {
        const PreparedObject& o = page.objects[size_t(memos[size_t(row)])];
        auto* nameItem = new QTableWidgetItem(o.name);
        nameItem->setFlags(nameItem->flags() & ~Qt::ItemIsEditable);
        table->setItem(row, 0, nameItem);
        table->setItem(row, 1, new QTableWidgetItem(o.text));
    }
    layout->addWidget(table);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(600, 400);
    if (dialog.exec() != QDialog::Accepted) return false;
    bool changed = false;
    for (int row = 0; row < int(memos.size()); ++row) {
        PreparedObject& o = page.objects[size_t(memos[size_t(row)])];
        const QString text = table->item(row, 1)->text();
        if (text != o.text) {
            o.text = text;
            changed = true;
        }
    }
    if (changed) {
        for (auto* view : m_views)
            view->update();
        if (m_thumbs->count() > m_page) {
            m_thumbs->clear();
            if (thumbnailsVisible()) fillThumbnails();
        }
    }
    return changed;
}

bool ReportPreview::loadFromFile(const QString& fileName)
{
    if (!m_report) return false;
    const QString name = fileName.isEmpty()
                             ? QFileDialog::getOpenFileName(this, QStringLiteral("Voransicht laden"), {}, kPreparedFilter)
                             : fileName;
    if (name.isEmpty()) return false;
    m_report->setPrepared(PreparedReport::fromFile(name));
    m_page = 0;
    m_hit = {};
    m_thumbs->clear();
    refresh();
    emit pageChanged(pageNo());
    emit reportLoaded();
    return true;
}

bool ReportPreview::saveToFile(const QString& fileName, QString* error)
{
    if (!m_report) return false;
    QString name = fileName;
    if (name.isEmpty()) {
        name = QFileDialog::getSaveFileName(this, QStringLiteral("Voransicht speichern"), {}, kPreparedFilter);
        if (name.isEmpty()) return false;
        if (!name.contains(u'.')) name += QStringLiteral(".rvp");
    }
    return m_report->prepared().saveToFile(name, error);
}

} // namespace reportkit
