#pragma once

#include "platform/core/Currency.h"
#include "shell/windows/FormBasis.h"

#include <QDate>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;
class TDLGBeleg;
class TDMAusbuchenBasis;
class TFOSucheRechnung;

// "Ausbuchen von Rechnungen": incoming payments posted one after another from the keyboard. Year, firm
// and running number (or a customer number) find the invoice, the amount received is typed and Enter
// posts it through the bound posting module. The module's transaction collects the postings until the
// user saves or undoes. The bank return file window embeds it hidden on its own module.
class TFOAusbuchenBasis : public TFOBasis
{
    Q_OBJECT

public:
    explicit TFOAusbuchenBasis(QWidget* owner = nullptr, const QString& name = QStringLiteral("FOAusbuchenBasis"));
    ~TFOAusbuchenBasis() override;

    // Today for every date rule of the window; tests fix it.
    static std::function<QDate()> Heute;

    // Where the cursor returns after a posting.
    enum TRuecksprung
    {
        rsJahr = 0,
        rsFirma = 1,
        rsRechNr = 2,
        rsKundeNr = 3
    };

    // entry panel
    QLineEdit* EDKundeNr = nullptr;
    QLineEdit* EDJahr = nullptr;
    QLineEdit* EDFirma = nullptr;
    QLineEdit* EDRechNr = nullptr;
    // posting panel
    QDateEdit* EDDatum = nullptr;
    QLineEdit* EDBeleg = nullptr;
    QLineEdit* EDText = nullptr;
    QRadioButton* RBBank = nullptr;
    QRadioButton* RBKassa = nullptr;
    QComboBox* EDBank = nullptr;
    QCheckBox* EDRechBetrag = nullptr;
    // invoice panel
    QFrame* PARechnung = nullptr;
    QLabel* LblKunde = nullptr;
    QLabel* LblEmpfaenger = nullptr;
    QLabel* LblRechnungsbetrag = nullptr;
    QLabel* LblRENR = nullptr;
    QLabel* LblRechDatum = nullptr;
    QLabel* LblRueckstand = nullptr;
    QLabel* LblMahnspesenText = nullptr;
    QLabel* LblMahnspesen = nullptr;
    QLabel* LblVerzugszinsen = nullptr;
    QLabel* LblOffen = nullptr;
    QLabel* LblFaelligTxt = nullptr;
    QLabel* LblFaelligEingang = nullptr;
    QLineEdit* EDBetrag = nullptr;
    QPushButton* BtnBuchen = nullptr;
    QPushButton* BtnAbbruch = nullptr;
    QToolButton* BtnNaechste = nullptr;
    QToolButton* BtnAeltere = nullptr;
    QToolButton* BtnObjekt = nullptr;
    QFrame* PANotFound = nullptr;
    // the pop-up menu of the entry fields
    QMenu* PMRuecksprung = nullptr;
    QAction* MIJahr = nullptr;
    QAction* MIFirma = nullptr;
    QAction* MIRechNr = nullptr;
    QAction* MIKundeNr = nullptr;

    TFOSucheRechnung* Suche() const { return m_suche; }
    TDMAusbuchenBasis* Module() const;

    bool SucheRechnung(int Jahr, int Firma, int RechNr);
    bool SucheKunde(const QString& KundeNr);
    void ShowRechnung();
    // Posts the amount on the shown invoice; false when nothing was posted.
    bool Buche(Currency Betrag, const QDate& Datum);
    // 153 for "Kassa", the chosen bank account, or 0 after the message that none is given.
    int GetGegenkonto();
    void SucheNachBetrag();
    // The amount the next shown invoice proposes instead of its balance (0: none).
    void SetPresetBetrag(Currency Betrag);
    Currency PresetBetrag() const { return m_preset; }
    virtual void ResetEntry();
    void RefreshBankkonten();
    // "Buchen" or Enter in the amount.
    void BuchenClick();

    TRuecksprung Ruecksprung() const { return m_ruecksprung; }
    void SetRuecksprung(TRuecksprung Feld);
    // The booking text as the module gets it: "BelNr " + voucher + " " + text, or the text.
    QString ZusammengesetzterText() const;

    void DataModuleChanged() override;
    void RefreshData() override;
    void FormKeyDown(int Key, Qt::KeyboardModifiers Shift) override;
    void ZPSourceMessage(TZPMessage& Mess) override;
    void FormStorageAfterRestorePlacement() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // After the posting date changed (or its field was left).
    virtual void DatumGeaendert() {}

private:
    // Shows the invoice the selection found, else the panel "Rechnung nicht gefunden !".
    bool zeigeGefunden(const std::function<bool(TDMAusbuchenBasis*, bool)>& Auswahl);
    void rechnungBetrag();
    void feldVerlassen(QLineEdit* Feld);
    void naechsteRechnung(bool Vor);
    void objektSuchen();
    void ruecksprungFokus();

    TFOSucheRechnung* m_suche = nullptr;
    Currency m_preset;
    TRuecksprung m_ruecksprung = rsRechNr;
    bool m_sucht = false;
};

// The payment entry window of the menu, with spin buttons for year and firm and the voucher list of the
// booking account under it; it makes its own posting module.
class TFOAusbuchen : public TFOAusbuchenBasis
{
    Q_OBJECT

public:
    explicit TFOAusbuchen(QWidget* owner = nullptr);
    ~TFOAusbuchen() override;

    TDLGBeleg* DLGBeleg = nullptr;
    QToolButton* SBJahrAuf = nullptr;
    QToolButton* SBJahrAb = nullptr;
    QToolButton* SBFirmaAuf = nullptr;
    QToolButton* SBFirmaAb = nullptr;

    // The first working day before today: yesterday, Friday on a Monday (and on a Sunday).
    static QDate StartDatum(const QDate& Heute);

    void AfterConstruction() override;
    void InitControls() override;
    void ResetEntry() override;
    void FormCloseQuery(bool& CanClose) override;
    void FormClose(TCloseAction& Action) override;

protected:
    void DatumGeaendert() override;

private:
    void zeigeBelege(bool Neuladen);
};

void RegisterAusbuchenWindows();
