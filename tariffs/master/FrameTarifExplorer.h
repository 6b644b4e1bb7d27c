#pragma once

#include "shell/tree/FrameBasisTree.h"

#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTreeWidgetItem;
class TDMTarifExplorer;
class TZPBitBtn;

// The article explorer's frame: grouping, search text, "F9", the depth toggle, the tree and the three
// text pages of the selected node. The tree is redrawn on "F9", a change of grouping and a search text
// of more than two characters; shorter texts wait for "F9".
class TFRTarifExplorer : public TFRBasisTree
{
    Q_OBJECT

public:
    explicit TFRTarifExplorer(QWidget* owner = nullptr);

    QComboBox* CBGruppierung = nullptr;
    QLineEdit* EDSuche = nullptr;
    TZPBitBtn* BtnF9 = nullptr;
    TZPBitBtn* BtnAufZu = nullptr;
    QTabWidget* PCTexte = nullptr;
    QPlainTextEdit* METext = nullptr;
    QPlainTextEdit* MEIntern = nullptr;
    QPlainTextEdit* MEArtikel = nullptr;

    // The tariff number of a selected node (a group node carries that of the article that started it)
    // and of a double-clicked node with data.
    std::function<void(const QString& TarifNr)> OnTarifSelected;
    std::function<void(const QString& TarifNr)> OnTarifChosen;

    TDMTarifExplorer* Explorer() const;
    // Enables the frame and switches the module's tree on or off with it.
    void SetEnabled(bool Value);
    void BindDataSources() override;

    // Hands grouping and search text to the module and redraws.
    void Aktualisieren();
    // Steps the depth 1, 2, 3, 4, 0, 1, ... and folds the tree to it.
    void AufZuklappen();
    int Tiefe() const { return m_tiefe; }

private:
    void knotenGewaehlt(QTreeWidgetItem* Node);
    void knotenDoppelklick(QTreeWidgetItem* Node);

    int m_tiefe = 0;
};
