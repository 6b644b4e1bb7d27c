#pragma once

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QSpinBox;
class TFOVater;
class TZPDataSource;
class TZPDateEdit;
class TZPLookupEdit;
class TZPMemo;

// The settings page "Druckeinstellungen" that the invoice list wizard and the customer invoice wizard
// share: corrected invoice and due dates, the sort by customer number, one bank account for every
// invoice, arrears and credit balances, the additional invoice text and the detail boxes. The wizard
// owns the bank list's data source; the page only shows it.
class TFRDruckeinstellungen : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TFRDruckeinstellungen)

public:
    TFRDruckeinstellungen(TZPDataSource* Bankkonten, QWidget* parent);
    ~TFRDruckeinstellungen() override;

    QGroupBox* GBDatum = nullptr;
    QCheckBox* CBDatumNeu = nullptr;
    QLabel* LblRechDat = nullptr;
    TZPDateEdit* EDRechDat = nullptr;
    QLabel* LblFaelligDat = nullptr;
    TZPDateEdit* EDFaelligDat = nullptr;
    QCheckBox* CBSortKunde = nullptr;
    QGroupBox* GBBank = nullptr;
    QCheckBox* CBBankFirma = nullptr;
    QLabel* LblBank = nullptr;
    TZPLookupEdit* EDBank = nullptr;
    QGroupBox* GBRueckstand = nullptr;
    QCheckBox* CBRestschuld = nullptr;
    QLabel* LblMonat = nullptr;
    QSpinBox* EDMonat = nullptr;
    QCheckBox* CBGuthaben = nullptr;
    QLabel* LblRechText = nullptr;
    TZPMemo* MERechText = nullptr;
    QGroupBox* GBDetail = nullptr;
    QCheckBox* CBAlle = nullptr;
    QCheckBox* CBKeine = nullptr;

    // Ticking shows both dates and moves the due date to the invoice date + option 92 days.
    void CBDatumNeuClick();
    // A due date before now is refused with "Fälligkeit falsch !"; the date stays as typed.
    void EDFaelligDatExit();
    // "Guthaben drucken" only while arrears are not printed; the month while either is.
    void CBRestschuldClick();
    void CBBankFirmaClick();
    // The two detail boxes exclude each other.
    void CBAlleDetailliertClick(QCheckBox* Sender);
    // 1 all invoices detailed, 2 none, 0 as set per customer.
    int Detailliert() const;

    // "J"/"N" as the run parameters take them; 1005 is "N" while its box is hidden.
    QString Rueckstand() const;
    QString Guthaben() const;

    // The same-bank box is ticked but names no bank account.
    bool BankFehlt() const;
    // Leaving the page: false, with the warning, while the same-bank box names no bank account.
    bool PruefeBank() const;
    // Text, detail mode and bank account (BankID, 0 when the box names none) into the invoice-print
    // parameters; the text is stored back as "Opt_RechText" through Fenster. False, with the warning and
    // the bank account left as it was, when the same-bank box is ticked without a bank.
    bool UebernehmeParameter(TFOVater* Fenster, int BankID) const;
    // The warning "Bankverbindung nicht vollständig angegeben".
    static void WarneBank();
    // The text block of the additional invoice text: its category and title.
    static QString TextKategorie() { return QStringLiteral("Rechnungstext"); }
    static QString TextTitel() { return QStringLiteral("Opt_RechText"); }
};
