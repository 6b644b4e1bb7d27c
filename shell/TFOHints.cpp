/*
 * Builds a separate window whose read-only text area fills it to the edges; the text itself is not
 * set here.
 */
#include "shell/TFOHints.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

TFOHints::TFOHints(QWidget* owner)
    : TFOVater(owner, QStringLiteral("FOHints")), m_memo(new QPlainTextEdit(this))
{
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("Hilfe & Tipps"));
    m_memo->setObjectName(QStringLiteral("Memo"));
    m_memo->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_memo);
}
