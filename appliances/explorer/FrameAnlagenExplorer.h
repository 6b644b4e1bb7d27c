#pragma once

#include "shell/tree/FrameBasisTree.h"

#include <QPointer>
#include <functional>

class QCheckBox;
class QFrame;
class QTreeWidgetItem;
class TAnlNodeData;
class TDBField;
class TDMAnlagenexplorer;
class TFOPDF;
class TZPBitBtn;
class TZPDataSource;
class TZPDBText;

// The appliance explorer's frame: the property's name and address, the show switches, the choice of the
// appliance input masks, the tool bar (expand, copy, delete, copy tool, the six new records, product
// database, digital-pen PDF) and the tree, whose nodes are moved by drag and drop. Enabling the frame
// draws the tree; while disabled nothing is redrawn.
class TFRAnlagenexplorer : public TFRBasisTree
{
    Q_OBJECT

public:
    explicit TFRAnlagenexplorer(QWidget* owner = nullptr);

    QCheckBox* CBPartei = nullptr;
    QCheckBox* CBEmission = nullptr;
    QCheckBox* CBAlt = nullptr;
    QCheckBox* CBErledigt = nullptr;
    QCheckBox* CBMangel = nullptr;
    QCheckBox* CBMangelErledigt = nullptr;
    QCheckBox* CBMangelBehoben = nullptr;
    QFrame* PAMasken = nullptr;
    QCheckBox* CBMask2 = nullptr;
    QCheckBox* CBMask3 = nullptr;
    QCheckBox* CBMask4 = nullptr;
    TZPBitBtn* BtnKlappen = nullptr;
    TZPBitBtn* BtnCopy = nullptr;
    TZPBitBtn* BtnDelete = nullptr;
    TZPBitBtn* BtnCopyTool = nullptr;
    TZPBitBtn* TBFang = nullptr;
    TZPBitBtn* TBVerbStk = nullptr;
    TZPBitBtn* TBFeuer = nullptr;
    TZPBitBtn* TBEmission = nullptr;
    TZPBitBtn* TBMangel = nullptr;
    TZPBitBtn* TBSonderarb = nullptr;
    TZPBitBtn* BtnAladin = nullptr;
    TZPBitBtn* TBPdf = nullptr;
    TZPDataSource* SRMaster = nullptr;
    TDBField* DBObjekt = nullptr;

    // The level and data of every node selected.
    std::function<void(int Ebene, TAnlNodeData* Data)> OnNodeSelected;

    TDMAnlagenexplorer* Explorer() const;
    int LastLevel() const { return m_lastLevel; }
    int ExpandStep() const { return m_expandStep; }

    void BindDataSources() override;
    // Enables the frame and switches the module's tree on or off with it.
    void SetEnabled(bool Value);
    void ApplyFilter();
    // 2 when the mask panel is hidden or no box is ticked, else 2, 4 and 8 for the ticked boxes; stored
    // as the program's MaskenAuswahl.
    int GetMaskenAuswahl();
    // Whether a node of the dragged level may be dropped on a node of the target level.
    static bool CanDrop(int DraggedLevel, int TargetLevel);
    // Asks by the node's level and deletes on OK (Delete and F8 in the tree).
    void ConfirmDelete(QTreeWidgetItem* Node);
    void TBAnlageNeuClick(int Kind);
    void BtnDeleteClick();
    void BtnCopyClick();
    void BtnAladinClick();
    void BtnKlappenClick();
    void TBPdfClick();
    void TreeViewDblClick();
    void TreeViewChange(QTreeWidgetItem* Node);
    void UpdateButtons(const TAnlNodeData* Data);
    void AfterBuild();
    // The PDF window of the digital-pen records, made on first use.
    TFOPDF* GetPdfWindow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void checkBoxColour(QCheckBox* Box);
    void mangelClick(QCheckBox* Box);
    template <class Step> void guarded(Step step);

    int m_lastLevel = 1;
    int m_expandStep = 6;
    QPointer<TFOPDF> m_pdf;
    QList<TZPDBText*> m_header;
};
