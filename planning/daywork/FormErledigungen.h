#pragma once

#include "shell/windows/FormBasis.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class TDMErledigung;
class TFRAuswahlGrid;
class TFRTermintyp;

// "Durchgeführte Arbeiten": the completed special work with its five processing steps, filtered by the
// steps, the current object, the working year and appointment types; the steps are ticked in the grid
// row by row, or for the whole list through the pop-up menu of a step's column title.
class TFOErledigungen : public TFOBasis
{
    Q_OBJECT

public:
    explicit TFOErledigungen(QWidget* owner = nullptr,
                             const QString& name = QStringLiteral("FOErledigungen"));
    ~TFOErledigungen() override;

    void DataModuleChanged() override;
    void RefreshData() override;
    void OptionChanged(int Number, const QVariant& Value) override;
    void ZPSourceMessage(TZPMessage& Mess) override;
    void FormClose(TCloseAction& Action) override;
    // 116: the main window put the module on the asking window's transaction and master, which closed
    // the list; a window whose filter is on shows it again.
    void DoWindowEvent(int Code) override;

    TDMErledigung* Module() const { return m_module; }

    // The seven filter boxes.
    void CBQuittiertClick();
    void FormResize();
    void FormStorageSavePlacement();
    void FormStorageRestorePlacement();
    // "Alle anhaken" and "Alle Haken entfernen": the letter is the third character of the item's name.
    void MIE1Click(QObject* Sender);
    void MIE2Click(QObject* Sender);
    void PABottomMouseMove();
    void FRGridGridMasterMouseMove(int X);
    // A click on a step's cell ticks or unticks the step of that row.
    void GridCellClick(int Column);
    // The appointment types of the frame go to the module.
    void TermintypenChanged();

    bool FilterBereit() const { return m_filterBereit; }
    // The pop-up menu of a step's column (by its letter), nullptr for other letters.
    QMenu* StatusMenu(const QString& Letter) const;

    QLabel* Label1 = nullptr;
    QCheckBox* CBE = nullptr;
    QCheckBox* CBD = nullptr;
    QCheckBox* CBK = nullptr;
    QCheckBox* CBB = nullptr;
    QCheckBox* CBR = nullptr;
    QCheckBox* CBZuObjekt = nullptr;
    QCheckBox* CBJahr = nullptr;
    QWidget* PABottom = nullptr;
    TFRTermintyp* FRTermintyp = nullptr;
    TFRAuswahlGrid* FRGrid = nullptr;
    QMenu* PUE = nullptr;
    QMenu* PUD = nullptr;
    QMenu* PUK = nullptr;
    QMenu* POB = nullptr;
    QMenu* PUR = nullptr;

protected:
    void FormStorageAfterRestorePlacement() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void ShowStatusMenu(const QPoint& Pos);

    TDMErledigung* m_module = nullptr;
    bool m_filterBereit = false;
    bool m_hintFilterGezeigt = false;
    bool m_hintGridGezeigt = false;
};

// Registers the window with the main window's factory ("MIErledigung").
void RegisterErledigungenWindow();
