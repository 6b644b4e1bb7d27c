/*
 * Shell around the tariff tree: the constructor creates the window's own data module and hands it
 * to one frame that fills the window, and the frame's two callbacks pass tariff numbers on to the
 * base class. Showing and hiding the window switch the frame on and off.
 */
#include "tariffs/master/FormTarifExplorer.h"

#include "foundation/modules/TDMFIBVater.h"
#include "tariffs/master/DatenTarifExplorer.h"
#include "tariffs/master/FrameTarifExplorer.h"

#include <QVBoxLayout>

TFOTarifExplorer::TFOTarifExplorer(QWidget* owner) : TFOBasisTree(owner, QStringLiteral("FOTarifExplorer"))
{
    setWindowTitle(QStringLiteral("Artikel Explorer"));
    resize(360, 560);
    m_dm = ::CreateDataModule<TDMTarifExplorer>(this);
    m_frame = new TFRTarifExplorer(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    m_frame->SetDataModule(m_dm);
    // The frame starts switched off because the window isn't visible yet; showEvent turns it on.
    m_frame->SetEnabled(false);
    m_frame->OnTarifSelected = [this](const QString& TarifNr) { KeySelected(TarifNr); };
    m_frame->OnTarifChosen = [this](const QString& TarifNr) { KeyChosen(TarifNr); };
}

TFOTarifExplorer::~TFOTarifExplorer() = default;

void TFOTarifExplorer::showEvent(QShowEvent* event)
{
    TFOBasisTree::showEvent(event);
    m_frame->SetEnabled(true);
}

void TFOTarifExplorer::hideEvent(QHideEvent* event)
{
    m_frame->SetEnabled(false);
    TFOBasisTree::hideEvent(event);
}
