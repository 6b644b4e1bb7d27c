#pragma once

#include "billing/core/RechnungObjektDialoge.h"
#include "shell/windows/DialogBasis.h"

#include <QVariant>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TUpDown;
class TZPDataSource;
class TZPDateEdit;
class TZPLookupEdit;

// Runs Aktion when the focus leaves the widget and everything inside it.
void droBeiVerlassen(QWidget* Widget, std::function<void()> Aktion);

// The firm choice the cash and the creation dialog share: a look-up over the caller's firms that is
// enabled by "Firma auswählen".
class TFirmaAuswahl
{
public:
    TZPDataSource* SRFirma = nullptr;
    TZPLookupEdit* CBFirma = nullptr;
    QCheckBox* CBAuswaehlen = nullptr;

    void Bauen(QWidget* Parent, class QFormLayout* Felder);
    void SetFirmen(data::DataSet* Firmen);
    void SetFirma(const QVariant& Firma, bool Auswaehlen);
    QVariant Firma() const { return m_firma; }

private:
    void gewaehlt();
    QVariant m_firma;
};

// "Kassaeingang verbuchen": the cash invoice of a property and the cash received.
class TDLGBarRechnung : public TDLGBasis, public IBarRechnungDialog
{
    Q_OBJECT

public:
    explicit TDLGBarRechnung(QWidget* owner = nullptr);

    TZPDateEdit* EDDatum = nullptr;
    QCheckBox* CBNachholung = nullptr;
    QLineEdit* EDMonat = nullptr;
    TUpDown* UDMonat = nullptr;
    QLineEdit* EDBetrag = nullptr;
    QCheckBox* CBAkonto = nullptr;
    QLineEdit* EDKassiert = nullptr;
    QLabel* LblRueckstand = nullptr;
    QLineEdit* EDBeleg = nullptr;
    TFirmaAuswahl Firmen;
    QLabel* LblErloese = nullptr;
    QLabel* LblEingaenge = nullptr;
    QPushButton* BtnKonten = nullptr;

    // --- IBarRechnungDialog
    void Init(const QDate& Datum, int Monat, std::function<void()> MonatGeaendert,
              std::function<void()> Konten) override;
    void SetKontenTexte(const QString& Erloese, const QString& Eingaenge) override;
    void SetFirmen(data::DataSet* Liste) override { Firmen.SetFirmen(Liste); }
    void SetFirma(const QVariant& Firma, bool Auswaehlen) override { Firmen.SetFirma(Firma, Auswaehlen); }
    void SetBetrag(Currency Betrag) override;
    void SetRueckstand(Currency Rueckstand) override;
    int ShowModal() override;
    QDate Datum() const override;
    int Monat() const override;
    bool Akonto() const override;
    Currency Betrag() const override;
    Currency Kassiert() const override;
    QString Beleg() const override;
    QVariant Firma() const override { return Firmen.Firma(); }
    bool FirmaAuswaehlen() const override;

    // Leaving the date: its month unless "Nachholkehrung für Monat" is ticked.
    void DatumVerlassen();
    void SetzeMonat(int Monat);

protected:
    void showEvent(QShowEvent* event) override;
    // An unreadable amount keeps the dialog open.
    void BtnSpeichernClick() override;

private:
    void sperren();
    void kassiertNeu();
    std::function<void()> m_monatGeaendert;
    std::function<void()> m_konten;
    Currency m_rueckstand;
};

// "Buchung durchführen": a manual debit or credit on an invoice. "Buchen" is enabled only with an amount
// other than 0, an account and a kind.
class TMSBuchung : public TDLGBasis, public IBuchungDialog
{
    Q_OBJECT

public:
    explicit TMSBuchung(QWidget* owner = nullptr);

    TZPDateEdit* EDDatum = nullptr;
    QLineEdit* EDBeleg = nullptr;
    QLineEdit* EDText = nullptr;
    QLineEdit* EDBetrag = nullptr;
    class QComboBox* CBUst = nullptr;
    class TFRKontoname* FRKonto = nullptr;
    class QRadioButton* RBSoll = nullptr;
    class QRadioButton* RBHaben = nullptr;
    // ID, Bezeichnung, Nummer and Ust_PROZ of every account.
    class TZPDataSet* TAKonto = nullptr;

    void BindTransaction(TZPTransaction* Transaction) override;
    // The state of "Buchen".
    void UpdateButtons();

    int ShowModal() override;
    QDate Datum() const override;
    QString Beleg() const override;
    QString Text() const override;
    Currency Betrag() const override;
    double UstProz() const override;
    int Konto() const override;
    bool Sollbuchung() const override;
};

// "Rechnungserstellung": the invoice of a property on demand.
class TDLGErstelleRechnung : public TDLGBasis, public IErstelleRechnungDialog
{
    Q_OBJECT

public:
    explicit TDLGErstelleRechnung(QWidget* owner = nullptr);

    TZPDateEdit* EDDatum = nullptr;
    QLineEdit* EDMonat = nullptr;
    TUpDown* UDMonat = nullptr;
    QLabel* LblJahr = nullptr;
    TZPDateEdit* EDFaellig = nullptr;
    QLabel* LblModus = nullptr;
    QLabel* LblDeaktiviert = nullptr;
    QCheckBox* CBTeilrechnung = nullptr;
    QCheckBox* CBNachverrechnung = nullptr;
    TFirmaAuswahl Firmen;
    QLabel* LblErloese = nullptr;
    QPushButton* BtnKonten = nullptr;

    // Today and its due date by the payment term.
    void AfterConstruction() override;
    // The label of a billing mode; empty for a mode without one.
    static QString ModusText(int Modus);
    void OptionChanged(int Number, const QVariant& Value) override;
    // Leaving the invoice date: the due date follows by the payment term.
    void DatumVerlassen();

    void SetKontenAktion(std::function<void()> Konten) override { m_konten = std::move(Konten); }
    void SetErloesText(const QString& Text) override;
    void SetTeilrechnung(bool Ein) override;
    void SetFirmen(data::DataSet* Liste) override { Firmen.SetFirmen(Liste); }
    void SetFirma(const QVariant& Firma, bool Auswaehlen) override { Firmen.SetFirma(Firma, Auswaehlen); }
    void SetAbrechnungDeaktiviert(bool Deaktiviert) override;
    void SetModus(int Modus) override;
    void SetDatum(const QDate& Datum) override;
    void SetMonat(int Monat) override;
    int ShowModal() override;
    QDate Datum() const override;
    QDate Faellig() const override;
    int Monat() const override;
    bool Teilrechnung() const override;
    bool Nachverrechnung() const override;
    QVariant Firma() const override { return Firmen.Firma(); }
    bool FirmaAuswaehlen() const override;

private:
    std::function<void()> m_konten;
};

// "Voransicht der zu erstellenden Rechnung": the rows a part invoice will bill; F8, Delete or "Leistung
// entfernen (F8)" take the current row out of the engine's table.
class TDlgBerechnung : public TDLGBasis, public IBerechnungDialog
{
    Q_OBJECT

public:
    explicit TDlgBerechnung(QWidget* owner = nullptr);

    QTableWidget* Grid = nullptr;
    QPushButton* BtnEntfernen = nullptr;

    int Zeige(data::DataSet* Rechnung) override;
    void LeistungEntfernen();
    // (height - 20) div 20, at least 12.
    static int Zeilen(int Hoehe);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fuellen();
    data::DataSet* m_rechnung = nullptr;
};

// The dialogs of the invoices of a property, by class name.
void RegisterRechnungObjektDialoge();
