#pragma once

#include "shell/windows/FormBasisMain.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TDMMessdatenImport;
class TFRAuswahlGrid;
class TZPDataSource;
class TZPFilenameEdit;
class TZPLookupEdit;

// "Messdatenimport": the user chooses the interface, file or port, tester, occasion and measuring
// devices, runs the import, looks at the measurements written by the run and saves them.
class TFOMessdatenImport : public TFOBasisMain
{
    Q_OBJECT

public:
    explicit TFOMessdatenImport(QWidget* owner = nullptr);
    ~TFOMessdatenImport() override;

    // The interface entries: the ZIV file's entry (named after the configured ZIV file), the fixed
    // entries and the configured device programs.
    static QStringList Schnittstellen();
    // The description of an interface entry.
    static QString SchnittstellenText(int Entry);

    void DataModuleChanged() override;
    void UpdateControls() override;
    void SaveChanges() override;

    void CBSchnittstelleChange();
    void BtnImportClick();
    // The position of the box text among the entries; -1 when it is none of them.
    int SchnittstellenNr() const;

    TDMMessdatenImport* DM = nullptr;
    TZPDataSource* SRMaster = nullptr;
    TZPDataSource* SREingabe = nullptr;
    TZPDataSource* SRPruefer = nullptr;
    TZPDataSource* SRMessgeraet = nullptr;
    QGroupBox* GBPruefung = nullptr;
    TZPLookupEdit* EDPrueferNr = nullptr;
    TZPLookupEdit* EDPrueferName = nullptr;
    TZPLookupEdit* EDAnlass = nullptr;
    QGroupBox* GBGeraete = nullptr;
    TZPLookupEdit* EDGeraet1 = nullptr;
    TZPLookupEdit* EDGeraet2 = nullptr;
    TZPLookupEdit* EDGeraet3 = nullptr;
    QComboBox* CBSchnittstelle = nullptr;
    QLabel* LblPort = nullptr;
    QComboBox* CBPort = nullptr;
    QLabel* LblDatei = nullptr;
    TZPFilenameEdit* EDDatei = nullptr;
    QLabel* LblText = nullptr;
    TFRAuswahlGrid* FRGrid = nullptr;
    QPushButton* BtnImport = nullptr;
    QPushButton* BtnSpeichern = nullptr;
    QPushButton* BtnClose = nullptr;

protected:
    void FormStorageAfterRestorePlacement() override;
};

// Registers the window "TFOMessdatenImport" and makes the dialog "Feuerstätte auswählen" and the file
// readers the import's defaults.
void RegisterMessdatenImport();
