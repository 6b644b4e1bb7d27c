/*
 * Builds a small window whose whole area is one read-only memo in tooltip colours, with a greeting
 * text that stays until other code writes into the memo.
 */
#include "shell/windows/TFOHints.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

TFOHints::TFOHints(QWidget* owner)
    : TFOVater(owner, QStringLiteral("FOHints")), m_memo(new QPlainTextEdit(this))
{
    // With this flag the form is a window of its own even when it has an owner widget; a plain
    // child would be drawn inside the owner.
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("Hilfe & Tipps"));
    resize(322, 107);
    m_memo->setObjectName(QStringLiteral("Memo"));
    m_memo->setReadOnly(true);
    // The memo shows through in the hint colour the whole window has.
    QPalette pal = m_memo->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::ToolTipBase));
    pal.setColor(QPalette::Text, pal.color(QPalette::ToolTipText));
    m_memo->setPalette(pal);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    m_memo->setPlainText(QStringLiteral("Hier erhalten Sie Informationen und Hinweise über die Bedienung \n"
                                        "von Ruvexa"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_memo);
}
