#include "reports/engine/PreviewWindowBasis.h"

#include "components/controls/IconTheme.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/reportkit/Report.h"
#include "platform/reportkit/ReportPreview.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

TPreviewWindowBasis::TPreviewWindowBasis(QWidget* owner, const QString& name, const QString& previewName,
                                         bool generation4)
    : TFOVater(owner, name), m_generation4(generation4)
{
    UseIconTheme();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolBar = new QFrame(this);
    m_toolBar->setObjectName(QStringLiteral("PAToolbar"));
    m_toolBar->setFrameShape(QFrame::StyledPanel);
    m_toolRow = new QHBoxLayout(m_toolBar);
    m_toolRow->setContentsMargins(2, 2, 2, 2);
    m_toolRow->setSpacing(1);
    layout->addWidget(m_toolBar);
    m_preview = new reportkit::ReportPreview(this);
    m_preview->setObjectName(previewName);
    layout->addWidget(m_preview, 1);

    QHBoxLayout* row = m_toolRow;
    if (generation4) {
        AddTool(row, QStringLiteral("TBOutline"), QStringLiteral("Inhaltsübersicht anzeigen"),
                QStringLiteral("view-list-tree"))
            ->setCheckable(true);
        AddTool(row, QStringLiteral("TBThumb"), QStringLiteral("Miniansicht anzeigen"),
                QStringLiteral("view-preview"))
            ->setCheckable(true);
    }
    AddTool(row, QStringLiteral("TBZoom100"), QStringLiteral("Zoom auf 100%"), QStringLiteral("zoom-original"));
    AddTool(row, QStringLiteral("TBZoomFit"), QStringLiteral("Zoom auf ganze Seite"), QStringLiteral("zoom-fit-best"));
    AddTool(row, QStringLiteral("TBZoomWidth"), QStringLiteral("Zoom auf volle Breite"),
            QStringLiteral("zoom-fit-width"));
    m_cbZoom = new QComboBox(m_toolBar);
    m_cbZoom->setObjectName(QStringLiteral("CBZoom"));
    m_cbZoom->setEditable(true);
    m_cbZoom->setInsertPolicy(QComboBox::NoInsert);
    m_cbZoom->addItems({QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("50"), QStringLiteral("75"),
                        QStringLiteral("100"), QStringLiteral("125"), QStringLiteral("150"), QStringLiteral("175"),
                        QStringLiteral("200"), QStringLiteral("300"), QStringLiteral("500")});
    m_cbZoom->setCurrentText(QStringLiteral("100"));
    m_cbZoom->setMinimumWidth(70);
    // wide enough for the longest text the box takes, which a report may start it with
    if (generation4) {
        QStyleOptionComboBox option;
        option.initFrom(m_cbZoom);
        option.editable = true;
        const QSize text(m_cbZoom->fontMetrics().horizontalAdvance(QStringLiteral("Ganze Breite")) + 8,
                         m_cbZoom->fontMetrics().height());
        m_cbZoom->setMinimumWidth(
            std::max(70, m_cbZoom->style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, m_cbZoom).width()));
    }
    row->addWidget(m_cbZoom);
    AddTool(row, QStringLiteral("TBFirstPage"), QStringLiteral("Erste Seite"), QStringLiteral("go-first"));
    AddTool(row, QStringLiteral("TBPrevPage"), QStringLiteral("Vorherige Seite"), QStringLiteral("go-previous"));
    AddTool(row, QStringLiteral("TBNextPage"), QStringLiteral("Nächste Seite"), QStringLiteral("go-next"));
    AddTool(row, QStringLiteral("TBLastPage"), QStringLiteral("Letzte Seite"), QStringLiteral("go-last"));
    row->addWidget(new QLabel(QStringLiteral(" Seite:  "), m_toolBar));
    m_lblSeite = new QLabel(QStringLiteral("1"), m_toolBar);
    m_lblSeite->setObjectName(QStringLiteral("LblSeite"));
    m_lblSeite->setMinimumWidth(30);
    row->addWidget(m_lblSeite);
    AddTool(row, QStringLiteral("TBFind"), QStringLiteral("Text suchen"), QStringLiteral("edit-find"));
    AddTool(row, QStringLiteral("TBEdit"), QStringLiteral("Ausdruck (Inhalte) verändern"),
            QStringLiteral("document-edit"));
    AddTool(row, QStringLiteral("TBOpen"), QStringLiteral("Gespeicherte Voransicht laden"),
            QStringLiteral("document-open"));
    AddTool(row, QStringLiteral("TBSave"), QStringLiteral("Voransicht als Datei speichern"),
            QStringLiteral("document-save"));
    if (generation4)
        AddTool(row, QStringLiteral("TBExport"), QStringLiteral("Voransicht in anderes Format exportieren"),
                QStringLiteral("document-export"));
    AddTool(row, QStringLiteral("TBPrintSetting"), QStringLiteral("Druckereinstellungen (Papiergröße, Druckerschacht)"),
            QStringLiteral("preferences-devices-printer"));
    AddTool(row, QStringLiteral("TBOptionen"), QStringLiteral("Druckoptionen ändern"), QStringLiteral("configure"),
            QStringLiteral("Optionen"));
    QHBoxLayout* buttons = row;
    if (generation4) {
        m_paButtons = new QFrame(m_toolBar);
        m_paButtons->setObjectName(QStringLiteral("PAButtons"));
        m_paButtons->setAutoFillBackground(true);
        buttons = new QHBoxLayout(m_paButtons);
        buttons->setContentsMargins(2, 0, 2, 0);
        buttons->setSpacing(1);
        row->addWidget(m_paButtons);
        AddTool(buttons, QStringLiteral("TBPdf"), QStringLiteral("PDF erstellen"), QStringLiteral("application-pdf"));
        AddTool(buttons, QStringLiteral("TBEmail"), QStringLiteral("Für Email-Versand vorbereiten"),
                QStringLiteral("mail-send"));
    }
    AddTool(buttons, QStringLiteral("TBPrintDirekt"), QStringLiteral("Direkt Drucken (mit voreingestelltem Drucker)"),
            QStringLiteral("document-print-direct"));
    AddTool(buttons, QStringLiteral("TBPrint"), QStringLiteral("Drucker auswählen, dann drucken"),
            QStringLiteral("document-print"), QStringLiteral("Drucken"));
    if (generation4) {
        QToolButton* dms = AddTool(buttons, QStringLiteral("BtnDMS"), QStringLiteral("Ferndruck per DMS vorbereiten"),
                                   QStringLiteral("folder-cloud"));
        dms->setEnabled(false);
    }
    row->addStretch(1);
    m_btnClose = AddTool(row, QStringLiteral("BtnClose"), QStringLiteral("Voransicht schließen"),
                         QStringLiteral("window-close"), QStringLiteral("Schließen"));

    connect(Tool(QStringLiteral("TBZoom100")), &QToolButton::clicked, this, [this] {
        m_cbZoom->setCurrentText(QStringLiteral("100"));
        m_preview->setZoom(1.0);
    });
    connect(Tool(QStringLiteral("TBZoomFit")), &QToolButton::clicked, this,
            [this] { m_preview->setZoomMode(reportkit::ZoomMode::WholePage); });
    connect(Tool(QStringLiteral("TBZoomWidth")), &QToolButton::clicked, this,
            [this] { m_preview->setZoomMode(reportkit::ZoomMode::PageWidth); });
    connect(m_cbZoom, &QComboBox::currentTextChanged, this, &TPreviewWindowBasis::CBZoomChange);
    connect(Tool(QStringLiteral("TBFirstPage")), &QToolButton::clicked, m_preview, &reportkit::ReportPreview::first);
    connect(Tool(QStringLiteral("TBPrevPage")), &QToolButton::clicked, m_preview, &reportkit::ReportPreview::prior);
    connect(Tool(QStringLiteral("TBNextPage")), &QToolButton::clicked, m_preview, &reportkit::ReportPreview::next);
    connect(Tool(QStringLiteral("TBLastPage")), &QToolButton::clicked, m_preview, &reportkit::ReportPreview::last);
    connect(Tool(QStringLiteral("TBFind")), &QToolButton::clicked, this, [this] { m_preview->find(); });
    connect(Tool(QStringLiteral("TBEdit")), &QToolButton::clicked, this, &TPreviewWindowBasis::TBEditClick);
    connect(Tool(QStringLiteral("TBOpen")), &QToolButton::clicked, this, &TPreviewWindowBasis::TBOpenClick);
    connect(Tool(QStringLiteral("TBSave")), &QToolButton::clicked, this, &TPreviewWindowBasis::TBSaveClick);
    connect(Tool(QStringLiteral("TBPrintSetting")), &QToolButton::clicked, this, [this] { m_preview->pageSetup(); });
    connect(Tool(QStringLiteral("TBOptionen")), &QToolButton::clicked, this, &TPreviewWindowBasis::TBOptionenClick);
    connect(Tool(QStringLiteral("TBPrintDirekt")), &QToolButton::clicked, this,
            &TPreviewWindowBasis::TBPrintDirektClick);
    connect(Tool(QStringLiteral("TBPrint")), &QToolButton::clicked, this, &TPreviewWindowBasis::TBPrintClick);
    connect(m_btnClose, &QToolButton::clicked, this, &TPreviewWindowBasis::BtnCloseClick);
    connect(m_preview, &reportkit::ReportPreview::pageChanged, this, [this] { UpdatePageLabel(); });
    connect(m_preview, &reportkit::ReportPreview::reportLoaded, this, [this] { UpdatePageLabel(); });
    resize(900, 700);
}

QToolButton* TPreviewWindowBasis::AddTool(QHBoxLayout* row, const QString& name, const QString& hint,
                                          const QString& icon, const QString& caption)
{
    auto* button = new QToolButton(row->parentWidget() ? row->parentWidget() : m_toolBar);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(QIcon::fromTheme(icon));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    if (!caption.isEmpty()) {
        button->setText(caption);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    row->addWidget(button);
    return button;
}

QToolButton* TPreviewWindowBasis::Tool(const QString& name) const
{
    return findChild<QToolButton*>(name);
}

void TPreviewWindowBasis::SetReport(reportkit::Report* report)
{
    m_preview->setReport(report);
    UpdatePageLabel();
}

reportkit::Report* TPreviewWindowBasis::Report() const
{
    return m_preview->report();
}

void TPreviewWindowBasis::UpdatePageLabel()
{
    m_lblSeite->setText(QString::number(m_preview->pageNo()));
}

void TPreviewWindowBasis::FireAction(int actionType, const QVariant& value)
{
    if (OnAction) OnAction(this, actionType, value);
}

void TPreviewWindowBasis::ShowFailure(const QString& text)
{
    MessageDlg(text, TMsgDlgType::Warning, mbOK);
}

void TPreviewWindowBasis::ApplyReportZoom()
{
    const reportkit::Report* report = Report();
    const QString zoom = report ? report->reportTemplate().previewZoom : QString();
    QString text = QStringLiteral("100");
    if (zoom == QLatin1String("wholePage") || zoom == QLatin1String("pageWidth") ||
        zoom == QLatin1String("twoPages")) {
        // the box of generation 2 knows percentages only
        if (m_generation4)
            text = zoom == QLatin1String("wholePage")   ? QStringLiteral("Ganze Seite")
                   : zoom == QLatin1String("pageWidth") ? QStringLiteral("Ganze Breite")
                                                        : QStringLiteral("Zwei Seiten");
    } else if (reportkit::IsPreviewZoom(zoom)) {
        text = zoom;
    }
    // applied also when the box shows that text already: the buttons may have zoomed since
    {
        const QSignalBlocker quiet(m_cbZoom);
        m_cbZoom->setCurrentText(text);
    }
    CBZoomChange(text);
}

void TPreviewWindowBasis::CBZoomChange(const QString& text)
{
    if (!m_preview) return;
    if (m_generation4) {
        if (text == QLatin1String("Ganze Seite")) return m_preview->setZoomMode(reportkit::ZoomMode::WholePage);
        if (text == QLatin1String("Ganze Breite")) return m_preview->setZoomMode(reportkit::ZoomMode::PageWidth);
        if (text == QLatin1String("Zwei Seiten")) return m_preview->setZoomMode(reportkit::ZoomMode::TwoPages);
    }
    bool ok = false;
    const int percent = text.trimmed().toInt(&ok);
    if (!ok) {
        // the box's own change brings the zoom back to 100 %
        m_cbZoom->setCurrentText(QStringLiteral("100"));
        return;
    }
    m_preview->setZoom(percent / 100.0);
}

void TPreviewWindowBasis::TBPrintClick()
{
    reportkit::Report* report = Report();
    if (!report) return;
    report->printOptions().showDialog = true;
    if (!m_preview->print() && !m_preview->printError().isEmpty())
        ShowFailure(QStringLiteral("Der Bericht konnte nicht gedruckt werden: %1").arg(m_preview->printError()));
}

void TPreviewWindowBasis::TBPrintDirektClick()
{
    reportkit::Report* report = Report();
    if (!report) return;
    report->printOptions().showDialog = false;
    bool printed = false;
    try {
        printed = m_preview->print();
    } catch (...) {
        report->printOptions().showDialog = true;
        throw;
    }
    report->printOptions().showDialog = true;
    if (!printed && !m_preview->printError().isEmpty())
        ShowFailure(QStringLiteral("Der Bericht konnte nicht gedruckt werden: %1").arg(m_preview->printError()));
}

void TPreviewWindowBasis::TBOptionenClick()
{
    FireAction(1, QVariant());
}

void TPreviewWindowBasis::TBEditClick()
{
    m_preview->editPage();
}

void TPreviewWindowBasis::TBOpenClick()
{
    try {
        m_preview->loadFromFile();
    } catch (const std::exception& e) {
        ShowFailure(QStringLiteral("Die Voransicht kann nicht geladen werden: %1").arg(QString::fromUtf8(e.what())));
    }
}

void TPreviewWindowBasis::TBSaveClick()
{
    QString error;
    // a cancelled file dialog leaves no error
    if (!m_preview->saveToFile({}, &error) && !error.isEmpty())
        ShowFailure(QStringLiteral("Die Voransicht kann nicht gespeichert werden: %1").arg(error));
}

void TPreviewWindowBasis::BtnCloseClick()
{
    close();
}

void TPreviewWindowBasis::closeEvent(QCloseEvent* event)
{
    // the engine keeps its window for the next preview
    hide();
    event->ignore();
}
