#pragma once

#include "shell/windows/FormBasisMain.h"

#include <QStringList>
#include <functional>

class QCheckBox;
class TDMPool;
class TOrderStringList;
class TZPBitBtn;
class TZPDataSource;
class TZPDBCheckBox;
class TZPDBEdit;
class TZPDBGrid;
class TZPLookupEdit;

// The grid titles of the entry order: every column titled by its field name, the first column of each
// ordered field with "(Auf)" or "(Ab)" behind it.
QStringList OrderMarkTitles(const QStringList& Fields, const TOrderStringList& Order);

// "Pool": shows and maintains the object pools. It is the program's list window while open, so that the
// record windows' F3 and F4 step through the pool while "Objekt immer positionieren" is ticked.
class TFOPool : public TFOBasisMain
{
    Q_OBJECT

public:
    explicit TFOPool(QWidget* owner = nullptr);
    ~TFOPool() override;

    // The file dialogs: title, file types, start folder and proposed name; the chosen file or empty.
    using TFileDialog = std::function<QString(const QString& Title, const QString& Filter, const QString& Folder,
                                              const QString& Proposed)>;
    TFileDialog OpenDialog;
    TFileDialog SaveDialog;

    TDMPool* DM = nullptr;
    TZPDataSource* SRPool = nullptr;
    TZPDataSource* SRObjekte = nullptr;
    TZPDBEdit* DBJahr = nullptr;
    TZPDBCheckBox* DBMobile = nullptr;
    TZPLookupEdit* EDAuswahl = nullptr;
    QCheckBox* CBAktiviert = nullptr;
    TZPDBGrid* Grid = nullptr;
    TZPBitBtn* SBPrior = nullptr;
    TZPBitBtn* SBNext = nullptr;
    TZPBitBtn* SBDelete = nullptr;
    TZPBitBtn* SBAuswahl = nullptr;
    TZPBitBtn* BtnOrderClear = nullptr;
    TZPBitBtn* BtnOpen = nullptr;
    TZPBitBtn* BtnSave = nullptr;
    TZPBitBtn* BtnDel = nullptr;
    TZPBitBtn* BtnSort = nullptr;

    static const QStringList& GridFields();

    void RefreshData() override;
    void UpdateControls() override;
    void PriorRecord() override;
    void NextRecord() override;
    void FormKeyDown(int Key, Qt::KeyboardModifiers Shift) override;

    void ShowOrderMarks(const TOrderStringList& Order);
    // MSG_LOCATE with ("OBJEKT", the entry's number) and, when the entries have a customer, ("KUNDENR", it).
    void LocateCurrentObject();

    void SBDeleteClick();
    void SBAuswahlClick();
    void BtnOrderClearClick();
    void BtnOpenClick();
    void BtnSaveClick();
    void BtnDelClick();
    void BtnSortClick();
    void CBAktiviertClick();

private:
    void guarded(const std::function<void()>& Step);
};
