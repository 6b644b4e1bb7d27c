#pragma once

#include "shell/tree/FormBasisTree.h"

class TAnlNodeData;
class TDMAnlagenexplorer;
class TFRAnlagenexplorer;

// "Anlagenexplorer": the appliance tree of the property the object or appliance window works on, beside
// those windows. Every selection goes out on the bus (the appliance window and the services follow it);
// the window answers the questions of other windows about the selected node and keeps the show switches
// per user. Hidden, it is inert.
class TFOAnlagenExplorer : public TFOBasisTree
{
    Q_OBJECT

public:
    explicit TFOAnlagenExplorer(QWidget* owner = nullptr);
    ~TFOAnlagenExplorer() override;

    TDMAnlagenexplorer* DMAnlagenexplorer() const { return m_dm; }
    TFRAnlagenexplorer* FRAnlagenexplorer() const { return m_frame; }

    void DoWindowEvent(int Code) override;
    void ProvideRecordData(int Kind, QObject* Requester) override;
    void ZPSourceMessage(TZPMessage& Mess) override;
    void NodeSelected(int Ebene, TAnlNodeData* Data);

    // The switches under "FOAnlagenExplorer\" of the window storage; a damaged value resets all of them.
    void FormStorageSavePlacement();
    void FormStorageRestorePlacement();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    TDMAnlagenexplorer* m_dm = nullptr;
    TFRAnlagenexplorer* m_frame = nullptr;
    bool m_switchesRestored = false;
};
