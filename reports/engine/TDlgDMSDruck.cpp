#include "reports/engine/TDlgDMSDruck.h"

#include "components/controls/IconTheme.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

TDlgDMSDruck::TDlgDMSDruck(QWidget* owner) : TDLGBasis(owner, QStringLiteral("DlgDMSDruck"))
{
    setWindowTitle(QStringLiteral("DMS-Ferndruck"));
    setWindowModality(Qt::ApplicationModal);
    UseIconTheme();
    auto* layout = new QVBoxLayout(PAOben());
    auto* row = new QHBoxLayout;
    auto* picture = new QLabel(PAOben());
    picture->setObjectName(QStringLiteral("ImgDMS"));
    picture->setPixmap(QIcon::fromTheme(QStringLiteral("network-server")).pixmap(96, 96));
    row->addWidget(picture, 0, Qt::AlignTop);
    row->addStretch(1);
    layout->addLayout(row);
    m_check = new QCheckBox(QStringLiteral("Dieses Fenster nicht mehr anzeigen"), PAOben());
    m_check->setObjectName(QStringLiteral("CBNichtMehrAnzeigen"));
    m_check->setToolTip(QStringLiteral("Zeigt dieses Fenster zukünfigt nicht mehr extra an."));
    layout->addWidget(m_check);
    resize(460, 200);
}
