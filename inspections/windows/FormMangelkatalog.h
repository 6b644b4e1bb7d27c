#pragma once

#include "shell/windows/FormBasisMain.h"

class QFileDialog;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDMMangelkatalog;
class TZPDataSource;
class TZPDBCheckBox;
class TZPDBEdit;
class TZPDBEingabeCombo;
class TZPDBLookupCombo;
class TZPDBLookupEdit;
class TZPDBMemo;
class TZPDBText;
class TZPLookupEdit;
class TZPXDBGrid;

// "Mangelkatalog verwalten": the entries of one defect catalogue with their texts, deadlines and
// flags, the catalogue's own switches, the import of a new edition and the control file for the word
// processor. Everything is kept in the module's own transaction until the window saves.
class TFOMangelkatalog : public TFOBasisMain
{
    Q_OBJECT

public:
    explicit TFOMangelkatalog(QWidget* owner = nullptr);
    ~TFOMangelkatalog() override;

    TWindowModule* CreateDataModule() override;
    void InitControls() override;
    void DataModuleChanged() override;
    void UpdateControls() override;
    void NewRecord() override;

    TDMMangelkatalog* Module() const { return m_dm; }

    TZPDataSource* SRMaster = nullptr;
    TZPDataSource* SRKatalog = nullptr;
    TZPDataSource* SRMangelgruppe = nullptr;
    TZPDataSource* SREingabe = nullptr;

    TZPLookupEdit* EDKatalog = nullptr;
    TZPDBText* DBDatum = nullptr;
    TZPDBCheckBox* CBKatalogAktiv = nullptr;
    TZPDBCheckBox* CBInVerwendung = nullptr;
    QPushButton* BtnImport = nullptr;
    QToolButton* TBNeuAnlage = nullptr;
    QToolButton* BtnMove = nullptr;
    QToolButton* TBDeleteAnlage = nullptr;
    QToolButton* TBReload = nullptr;
    QToolButton* BtnPrint = nullptr;
    QToolButton* TBExport = nullptr;
    QToolButton* TBClose = nullptr;
    QLineEdit* EDSuche = nullptr;
    TZPXDBGrid* GridMaster = nullptr;
    TZPDBLookupEdit* DBNummer = nullptr;
    TZPDBEdit* DBTitel = nullptr;
    TZPDBMemo* DBInhalt = nullptr;
    TZPDBMemo* DBVorschlag = nullptr;
    TZPDBEdit* DBFrist = nullptr;
    TZPDBEdit* DBSortNr = nullptr;
    TZPDBLookupCombo* DBGruppe = nullptr;
    TZPDBMemo* DBGesetz = nullptr;
    TZPDBCheckBox* CBFeuerbeschau = nullptr;
    TZPDBCheckBox* CBMobile = nullptr;
    TZPDBCheckBox* CBBefund = nullptr;
    TZPDBCheckBox* CBHinweis = nullptr;
    TZPDBCheckBox* CBAktiv = nullptr;
    TZPDBEingabeCombo* DBKategorie = nullptr;
    TZPDBEdit* DBTextChkListe = nullptr;
    TZPDBEdit* DBFilterChkListe = nullptr;
    TZPDBEdit* DBSortierung = nullptr;
    // The dialog that asks for the control file's name.
    QFileDialog* SaveDialog = nullptr;

    void BtnMoveClick();
    void BtnPrintClick();
    void TBExportClick();

private:
    TDMMangelkatalog* m_dm = nullptr;
};

void RegisterTFOMangelkatalog();
