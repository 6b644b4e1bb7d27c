/*
 * Keeps the keyword frame and the SELEKTION field of the current object in step in both
 * directions. A change in the data runs through m_dbSelektion into the frame, and a click on the
 * frame's add or delete button runs from the frame back into the field. The object source is
 * switched on when the window is shown and off when it is hidden.
 */
#include "shell/wizards/FormSelektion.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPDBComponent.h"
#include "foundation/data/ZPDataSource.h"
#include "shell/wizards/FrameSelektion.h"

#include <QRadioButton>
#include <QVBoxLayout>

TFOSelektion::TFOSelektion(QWidget* owner) : TFOVater(owner, QStringLiteral("FOSelektion"))
{
    setWindowTitle(QStringLiteral("Selektionskriterien"));
    SetFormStorageActive(true);
    m_srObjekt = new TZPDataSource(this);
    m_srObjekt->setObjectName(QStringLiteral("SRObjekt"));
    m_srEingabe = new TZPDataSource(this);
    m_srEingabe->setObjectName(QStringLiteral("SREingabe"));
    m_frame = new TFRSelektion(this);
    m_frame->RBUnd()->setVisible(false);
    m_frame->RBOder()->setVisible(false);
    m_frame->SetEingabeSource(m_srEingabe);
    m_dbSelektion = new TDBField(this);
    m_dbSelektion->setObjectName(QStringLiteral("DBSelektion"));
    m_dbSelektion->SetDelay(0);
    m_dbSelektion->SetDataSource(m_srObjekt);
    m_dbSelektion->SetDataField(QStringLiteral("SELEKTION"));
    m_dbSelektion->OnDataChange = [this](QObject*, data::DataSet*, const QVariant&) {
        DBSelektionDataChange();
    };
    m_dbSelektion->OnFieldChanged = [this](QObject*, data::DataSet*, const QVariant&) {
        DBSelektionDataChange();
    };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    // The frame's own step runs first (connected before), then the object takes the new value.
    connect(m_frame->BtnAdd(), &QAbstractButton::clicked, this, [this] { WriteSelection(); });
    connect(m_frame->BtnDel(), &QAbstractButton::clicked, this, [this] { WriteSelection(); });
    resize(260, 320);
}

void TFOSelektion::DBSelektionDataChange()
{
    const QVariant value = m_dbSelektion->GetValue();
    // Ends the round trip: when WriteSelection causes a change report, the frame already holds
    // that value and is not set again.
    if (value == m_frame->GetSelection()) return;
    m_frame->SetSelection(value);
}

void TFOSelektion::WriteSelection()
{
    m_dbSelektion->SetValue(m_frame->GetSelection());
}

void TFOSelektion::showEvent(QShowEvent* event)
{
    TFOVater::showEvent(event);
    // The source goes on before the refresh, so that the field is read through an enabled source.
    // The explicit refresh picks up what changed while the window was hidden.
    m_srObjekt->SetEnabled(true);
    DBSelektionDataChange();
}

void TFOSelektion::hideEvent(QHideEvent* event)
{
    m_srObjekt->SetEnabled(false);
    TFOVater::hideEvent(event);
}
