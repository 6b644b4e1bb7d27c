/*
 * Builds a frameless tooltip-type window with pairs of caption and value labels above a sorted
 * list of names. The code here sets up the widgets and leaves the values empty; they are reached
 * through the accessors. The constructor registers the window as the one instance() returns, and
 * the destructor takes it out again.
 */
#include "shell/windows/TFODataHint.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>

namespace {

TFODataHint* g_dataHint = nullptr;

constexpr int kWidth = 212;

QLabel* caption(const char* name, const char* text, QWidget* parent)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    // An empty name leaves the label without an object name, as for the "Wert:" caption.
    if (*name) label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

TFODataHint::TFODataHint(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint), m_lblBefund(new QLabel(this)),
      m_lblReport(new QLabel(this)), m_lblReportAlias(new QLabel(this)),
      m_lbAlias(caption("LbAlias", "Alias:", this)), m_lblWert(new QLabel(this)),
      m_lblLookup(new QLabel(this)), m_txLookup(caption("TxLookup", "Lookup:", this)),
      m_lbFieldNames(new QListWidget(this))
{
    setObjectName(QStringLiteral("FODataHint"));
    setWindowTitle(QStringLiteral("FODataHint"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);

    m_lblBefund->setObjectName(QStringLiteral("LblBefund"));
    m_lblReport->setObjectName(QStringLiteral("LblReport"));
    m_lblReportAlias->setObjectName(QStringLiteral("LblReportAlias"));
    m_lblWert->setObjectName(QStringLiteral("LblWert"));
    m_lblLookup->setObjectName(QStringLiteral("LblLookup"));
    m_lbFieldNames->setObjectName(QStringLiteral("LBFieldNames"));
    m_lbFieldNames->setSortingEnabled(true);
    // Two columns: the names run down the first column and go on in the second.
    m_lbFieldNames->setFlow(QListView::TopToBottom);
    m_lbFieldNames->setWrapping(true);
    m_lbFieldNames->setResizeMode(QListView::Adjust);
    // A cell is 212 / 2 - 4 = 102 pixels wide, so that two fit side by side with some room for the
    // frame; the height follows the font.
    m_lbFieldNames->setGridSize(QSize(kWidth / 2 - 4, m_lbFieldNames->fontMetrics().height() + 2));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setVerticalSpacing(1);
    const std::pair<QLabel*, QLabel*> rows[] = {
        {caption("LbBefund", "Befund:", this), m_lblBefund},
        {caption("LbReport", "Report:", this), m_lblReport},
        {m_lbAlias, m_lblReportAlias},
        {caption("", "Wert:", this), m_lblWert},
        {m_txLookup, m_lblLookup},
    };
    int row = 0;
    for (const auto& [left, right] : rows) {
        grid->addWidget(left, row, 0);
        grid->addWidget(right, row, 1);
        ++row;
    }
    // row is 5 here, the first one below the pairs; the list spans both columns.
    grid->addWidget(m_lbFieldNames, row, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    resize(kWidth, 90);
    if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->geometry().topLeft());
    g_dataHint = this;
}

TFODataHint::~TFODataHint()
{
    // Cleared only while it still points here, so that destroying an older window does not
    // unregister one created later.
    if (g_dataHint == this) g_dataHint = nullptr;
}

TFODataHint* TFODataHint::instance()
{
    return g_dataHint;
}
