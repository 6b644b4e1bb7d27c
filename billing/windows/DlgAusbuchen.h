#pragma once

#include "billing/core/DatenAusbuchen.h"
#include "shell/windows/DialogBasis.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TFRKontoname;
class TFRRechnungsanschrift;
class TFRRechnungsbetrag;
class TFRRechnungsparameter;
class TFRSkonto;
class TFRZinsen;
class TZPBitBtn;
class TZPDateEdit;
class TZPLookupEdit;
class TZPDataSource;

// "Rechnung ausbuchen": date, bank or cash counter account, voucher, text and amount of one posting.
// Ctrl+Up and Ctrl+Down move the date by a day.
class TDLGAusbuchen : public TDLGBasis, public IAusbuchenDialog
{
    Q_OBJECT

public:
    explicit TDLGAusbuchen(QWidget* owner = nullptr);

    TZPDateEdit* EDDatum = nullptr;
    QRadioButton* RBBank = nullptr;
    QRadioButton* RBKassa = nullptr;
    // The bank look-up (StrBankkonto) and the cash-account look-up (NUMMER, BEZEICHNUNG) over the
    // module's lists; the account chosen is the list's current row.
    TZPLookupEdit* CBBank = nullptr;
    TZPLookupEdit* CBKassa = nullptr;
    TZPDataSource* SRBankkonto = nullptr;
    TZPDataSource* SRKassakonto = nullptr;
    QLineEdit* EDBeleg = nullptr;
    QLineEdit* EDText = nullptr;
    QLineEdit* EDBetrag = nullptr;

    void BindModule(TDMAusbuchenBasis* Module) override;
    void Vorbereiten(const QDate& Datum, Currency Betrag, bool BankMoeglich, const QVariant& BankID,
                     int KassaID) override;
    int ShowModal() override;
    bool Bank() const override;
    QVariant BankID() const override;
    QVariant KassaID() const override;
    QDate Datum() const override;
    QString BetragText() const override;
    QString Beleg() const override;
    QString Text() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void gegenkonto();

    TDMAusbuchenBasis* m_module = nullptr;
    int m_kassa = 153;
};

// "Buchung - Fehlbetrag": the invoice, the payment, the balance and the proposed difference with its
// basis and account. "Buchen" books difference and payment, "Nur Zahlungseingang verbuchen" (the default)
// the payment only, "Abbruch" nothing.
class TFODlgBuchungFehlbetrag : public TDLGBasis, public IFehlbetragDialog
{
    Q_OBJECT

public:
    explicit TFODlgBuchungFehlbetrag(QWidget* owner = nullptr);

    TFRRechnungsanschrift* FRAnschrift = nullptr;
    TFRRechnungsparameter* FRParameter = nullptr;
    TFRRechnungsbetrag* FRBetrag = nullptr;
    TFRZinsen* FRZinsen = nullptr;
    TFRSkonto* FRSkonto = nullptr;
    QLabel* LblEinzahlung = nullptr;
    QLabel* LblSaldo = nullptr;
    QGroupBox* RGBasis = nullptr;
    QButtonGroup* Basis = nullptr;
    QRadioButton* RBMahnung = nullptr;
    TFRKontoname* FRKonto = nullptr;
    QLineEdit* EDDifferenz = nullptr;
    QLabel* LblMeldung = nullptr;
    TZPBitBtn* BtnNurZahlung = nullptr;

    void BindModule(TDMAusbuchenBasis* Module) override;
    void Zeige(const TFehlbetragVorschlag& Vorschlag) override;
    int ShowModal() override;
    int Konto() const override;
    Currency Differenz() const override;

    // The difference of the basis chosen, its colours and the lock of a small difference.
    void UpdateDifferenz();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void zeigeDifferenz(Currency Differenz);

    TDMAusbuchenBasis* m_module = nullptr;
};
