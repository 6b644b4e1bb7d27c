/*
 * Puts one more button on the selection grid's tool bar, with a default caption but no click
 * handler of its own, so the user of the frame connects it through BtnDoAktion().
 */
#include "shell/search/FrameButtonGrid.h"

#include "components/controls/ZPButton.h"

#include <QBoxLayout>
#include <QFrame>

TFRButtonGrid::TFRButtonGrid(QWidget* parent) : TFRAuswahlGrid(parent)
{
    setObjectName(QStringLiteral("FRButtonGrid"));
    auto* tools = findChild<QFrame*>(QStringLiteral("PanelTools"));
    m_btnDoAktion = new TZPBitBtn(tools ? static_cast<QWidget*>(tools) : this);
    m_btnDoAktion->setObjectName(QStringLiteral("BtnDoAktion"));
    m_btnDoAktion->setText(QStringLiteral("Fällig setzen"));
    m_btnDoAktion->setToolTip(QStringLiteral("Setzt die markierten Datensätze für das aktuelle Jahr fällig"));
    m_btnDoAktion->setVisible(false);
    // Without a tool panel or a box layout in it, the button stays unplaced.
    if (auto* bar = tools ? qobject_cast<QBoxLayout*>(tools->layout()) : nullptr)
        bar->addWidget(m_btnDoAktion);
}

TFRButtonGrid::~TFRButtonGrid() = default;
