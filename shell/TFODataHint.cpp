/*
 * Builds a frameless tool-tip window of five labels and a list that can be found by object name
 * but get no content here, and keeps a pointer to the window built last.
 */
#include "shell/TFODataHint.h"

#include <QLabel>
#include <QListWidget>

namespace {
TFODataHint* g_dataHint = nullptr;
}

TFODataHint::TFODataHint(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint), m_lblBefund(new QLabel(this)),
      m_lblReport(new QLabel(this)), m_lblReportAlias(new QLabel(this)), m_lblWert(new QLabel(this)),
      m_lblLookup(new QLabel(this)), m_lbFieldNames(new QListWidget(this))
{
    setObjectName(QStringLiteral("FODataHint"));
    m_lblBefund->setObjectName(QStringLiteral("LblBefund"));
    m_lblReport->setObjectName(QStringLiteral("LblReport"));
    m_lblReportAlias->setObjectName(QStringLiteral("LblReportAlias"));
    m_lblWert->setObjectName(QStringLiteral("LblWert"));
    m_lblLookup->setObjectName(QStringLiteral("LblLookup"));
    m_lbFieldNames->setObjectName(QStringLiteral("LBFieldNames"));
    g_dataHint = this;
}

TFODataHint::~TFODataHint()
{
    // A window built later may have taken over the pointer; only the window it names clears it.
    if (g_dataHint == this) g_dataHint = nullptr;
}

TFODataHint* TFODataHint::instance()
{
    return g_dataHint;
}
