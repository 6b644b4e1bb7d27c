#pragma once

#include "shell/windows/FormBasisMain.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TDLGBeleg;
class TDMAusbuchenBank;
class TFOAusbuchenBasis;
class TFREdifact;

// "Ausbuchen mit EDIFACT Retourdaten": reads a bank return file (or a collection run this program wrote),
// lists its payments and posts them all, or one by hand in the hidden payment entry window on the same
// module. The voucher list of the booking account follows the postings.
class TFOAusbuchenBank : public TFOBasisMain
{
    Q_OBJECT

public:
    explicit TFOAusbuchenBank(QWidget* owner = nullptr);
    ~TFOAusbuchenBank() override;

    static const QString DateiFilter;

    TFREdifact* FREdifact = nullptr;
    TFOAusbuchenBasis* FOAusbuchen = nullptr;
    TDLGBeleg* DLGBeleg = nullptr;
    QRadioButton* RBRetourdaten = nullptr;
    QRadioButton* RBBankeinzug = nullptr;
    QLineEdit* EDDatei = nullptr;
    QToolButton* BtnDatei = nullptr;
    QComboBox* EDListeNr = nullptr;
    QPushButton* BtnEinlesen = nullptr;
    QPushButton* BtnAlleBuchen = nullptr;
    QPushButton* BtnAbbruch = nullptr;
    QPushButton* BtnRechnung = nullptr;
    QPushButton* BtnDruck = nullptr;
    QToolButton* BtnObjekt = nullptr;
    QToolButton* BtnPool = nullptr;

    TDMAusbuchenBank* Module() const;

    // "Einlesen": false after the load-failure message.
    bool Einlesen();
    void AlleBuchen();
    // "Rechnung": the current line in the entry window.
    void RechnungBuchen();
    void ObjektSuchen();
    void PoolSchreiben();
    void Druckansicht();
    // The file dialog; its filter index is remembered.
    void DateiWaehlen();
    // The filter the file dialog starts with (1-based, as stored).
    int FilterIndex() const { return m_filterIndex; }
    // The folder the file dialog starts in: the program ini's BANKDATEIEN.
    static QString StartOrdner();

    void InitControls() override;
    void AfterConstruction() override;
    void DataModuleChanged() override;
    void FormStorageAfterRestorePlacement() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void artGeaendert();
    void oeffneBankeinzuege();
    void zeigeBelege(bool Neuladen);

    int m_filterIndex = 4;
    bool m_abbruch = false;
    bool m_laeuft = false;
};

void RegisterAusbuchenBankWindow();
