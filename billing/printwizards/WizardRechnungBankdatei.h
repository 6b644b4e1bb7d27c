#pragma once

#include "billing/printwizards/WizardRechnungsListe.h"

#include <functional>

class QCheckBox;
class QLabel;
class TDMExecFRBankdatei;
class TDMFRRechnungBasis;
class TZPRadioBox;

// What the SEPA direct-debit and the EDIFACT collection wizard do differently.
struct TBankdateiArt
{
    const char* Caption;
    const char* Endung;
    const char* ErstellenHint;
    // The firm column that must be filled, and the message when it is not.
    const char* FirmaFeld;
    const char* FirmaFehlt;
    // IBAN and SWIFT go to the writer, the file name to the clipboard, and the repeat modes send the
    // print options of the invoice list wizard.
    bool Sepa;
    // "Alle"/"Keine" shown; without them every invoice is as set per customer (detail mode 2).
    bool DetailBoxen;
    const char* KundennrText;
    // The customer-number flag goes over whatever the detail boxes say (else only with "Keine").
    bool KundennrImmer;
    // "Rechnungen automatisch übernehmen" goes over on every page entry, else on entering the date page.
    bool UebernehmenJedeSeite;
};

// The bank file wizards: the invoices paid by bank collection of the invoice list wizard, a date page
// with the execution date and the creditor's bank account, and "Erstellen", which has the report
// module's writer build the numbered run and its file. A new run, a created run printed again or an old
// run built anew.
class TWIZRechnungBankdatei : public TWIZRechnungsListe
{
    Q_OBJECT
    Q_DISABLE_COPY(TWIZRechnungBankdatei)

public:
    TWIZRechnungBankdatei(const TBankdateiArt& Art, QWidget* owner, const QString& name);
    ~TWIZRechnungBankdatei() override;

    const TBankdateiArt& Art;
    TZPRadioBox* RGWiederholung = nullptr;
    QLabel* LblDurchfuehrung = nullptr;
    QCheckBox* CBUebernehmen = nullptr;
    QCheckBox* CBBelegKundennr = nullptr;
    // The run number as text; empty at first.
    QString LfdNr;

    // The save dialog: (window, title, proposed path, filter) to the chosen path, empty when cancelled.
    // Tests put in their own.
    static std::function<QString(QWidget*, const QString&, const QString&, const QString&)> DateiDialog;

    void AfterConstruction() override;
    void BuildFilter() override;
    void PMCheckNextPage(QWidget* Page, bool& Accept) override;
    void PMPageEnter(QWidget* Page) override;
    void FormCloseQuery(bool& CanClose) override;
    void FormClose(TCloseAction& Action) override;
    void RGWiederholungClick();
    void BtnErstellenClick() override;
    void CBAlleDetailliertClick();

    // 0 new run, 1 print a created run again, 2 build an old run anew.
    int Bearbeitung() const;
    // The chosen run's row values (ID, LFDNR); null without a chosen run.
    QVariant GewaehlterLauf(const QString& Feld) const;
    TDMExecFRBankdatei* Exec() const;

protected:
    virtual void Erstelle(const QString& FileName, int Nr) = 0;
    // The bank account's data for the writer.
    virtual void UebergibBank(int ID, const QString& BLZ, const QString& KtoNr, const QString& IBAN,
                              const QString& SWIFT) = 0;
    // The detail mode, alternative text and customer-number flag for the writer.
    virtual void UebergibDetails(int Detailliert, const QString& Text, bool Kundennr) = 0;

private:
    // The first missing firm value's message; empty when the firm is complete.
    QString fehlendeFirmendaten();
    void kopiereDatei(const QString& FileName);
};

// "SEPA Lastschriften erstellen": the ISO 20022 direct-debit XML file.
class TWIZRechnungLastschrift : public TWIZRechnungBankdatei
{
    Q_OBJECT
    Q_DISABLE_COPY(TWIZRechnungLastschrift)

public:
    explicit TWIZRechnungLastschrift(QWidget* owner = nullptr,
                                     const QString& name = QStringLiteral("WIZRechnungLastschrift"));
    ~TWIZRechnungLastschrift() override;

    static const TBankdateiArt Sepa;

protected:
    void Erstelle(const QString& FileName, int Nr) override;
    void UebergibBank(int ID, const QString& BLZ, const QString& KtoNr, const QString& IBAN,
                      const QString& SWIFT) override;
    void UebergibDetails(int Detailliert, const QString& Text, bool Kundennr) override;
};

// "Bankeinzüge erstellen": the EDIFACT collection file ".bez".
class TWIZRechnungBankeinzug : public TWIZRechnungBankdatei
{
    Q_OBJECT
    Q_DISABLE_COPY(TWIZRechnungBankeinzug)

public:
    explicit TWIZRechnungBankeinzug(QWidget* owner = nullptr,
                                    const QString& name = QStringLiteral("WIZRechnungBankeinzug"));
    ~TWIZRechnungBankeinzug() override;

    static const TBankdateiArt Edifact;

protected:
    void Erstelle(const QString& FileName, int Nr) override;
    void UebergibBank(int ID, const QString& BLZ, const QString& KtoNr, const QString& IBAN,
                      const QString& SWIFT) override;
    void UebergibDetails(int Detailliert, const QString& Text, bool Kundennr) override;
};
