#pragma once

#include "shell/tree/FormBasisTree.h"

class TDMTarifExplorer;
class TFRTarifExplorer;

// "Artikel Explorer": a window of its own over its own explorer module. It reports the tariff number
// of the node selected (KeySelected) and double-clicked (KeyChosen); the tree is drawn only while the
// window is shown.
class TFOTarifExplorer : public TFOBasisTree
{
    Q_OBJECT

public:
    explicit TFOTarifExplorer(QWidget* owner = nullptr);
    ~TFOTarifExplorer() override;

    TDMTarifExplorer* DMTarifExplorer() const { return m_dm; }
    TFRTarifExplorer* FRTarifExplorer() const { return m_frame; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    TDMTarifExplorer* m_dm = nullptr;
    TFRTarifExplorer* m_frame = nullptr;
};
