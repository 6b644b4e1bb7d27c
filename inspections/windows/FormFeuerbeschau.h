#pragma once

#include "inspections/windows/FormBasisFeuerbeschau.h"

class QCheckBox;
class TDMFeuerbeschau;
class TFOFBBefunde;

// "Feuerbeschau": the fire inspections and checks of the property the main window opened it for, on a
// module of its own; marks all defects remedied, shows the findings filed for an inspection, moves an
// inspection to another property and filters the list by type. It answers the paper forms' request for
// the current inspection.
class TFOFeuerbeschau : public TFOBasisFeuerbeschau
{
    Q_OBJECT

public:
    explicit TFOFeuerbeschau(QWidget* owner = nullptr);
    ~TFOFeuerbeschau() override;

    TDMFeuerbeschau* Feuerbeschau() const { return m_dm; }

    // Switches the frame's list, defect, party and employee sources.
    virtual void SetSourcesActive(bool Active);
    void RefreshData() override;
    // Sends [2, OBJEKT, LFDNR, AnzDatum] of the current inspection to the requester.
    void ProvideRecordData(int Kind, QObject* Requester) override;
    void ZPSourceMessage(TZPMessage& Mess) override;
    void FormClose(TCloseAction& Action) override;

    void TBBehobenClick();
    void TBBefundClick();
    void TBChangeObjektClick();
    void CBFilterClick();
    // Made on first use on the module's findings and its document store.
    TFOFBBefunde* Befunde();

    QAbstractButton* TBBehoben = nullptr;
    QAbstractButton* TBBefund = nullptr;
    QAbstractButton* TBChangeObjekt = nullptr;
    QCheckBox* CBFB = nullptr;
    QCheckBox* CBSP = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TDMFeuerbeschau* m_dm = nullptr;
    QPointer<TFOFBBefunde> m_befunde;
    // The document store of a window whose module no property window owns.
    QPointer<QObject> m_eigenerSpeicher;
};

// Puts "TFOFeuerbeschau" into the window factory.
void RegisterTFOFeuerbeschau();
