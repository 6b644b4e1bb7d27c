/*
 * Lays out the frame that derived message forms fill: a content column that takes the spare
 * height, and below it a row with OK and Abbruch. The column starts empty, since descendants add
 * to it after this constructor has run.
 */
#include "shell/windows/MessageDialog.h"

#include "components/controls/ZPButton.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TMSDialog::TMSDialog(QWidget* parent) : TMSVater(parent)
{
    setObjectName(QStringLiteral("MSDialog"));
    setWindowTitle(QStringLiteral("Rechnung ausbuchen"));
    m_btnOK = AddButton("BtnOK", QStringLiteral("OK"), TZPBitBtnKind::bkOK);
    m_btnCancel = AddButton("BtnCancel", QStringLiteral("Abbruch"), TZPBitBtnKind::bkCancel);
    auto* outer = new QVBoxLayout(this);
    m_content = new QVBoxLayout;
    outer->addLayout(m_content, 1);
    m_buttons = new QHBoxLayout;
    m_buttons->addWidget(m_btnOK);
    m_buttons->addWidget(m_btnCancel);
    m_buttons->addStretch(1);
    outer->addLayout(m_buttons);
}

TMSDialog::~TMSDialog() = default;
