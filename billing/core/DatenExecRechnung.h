#pragma once

#include "foundation/modules/TDMVater.h"
#include "shell/interfaces/IExecRechnung.h"

#include <QStringList>

class TZPQuery;
class TZPTransaction;

// Every call of the invoicing procedures and every single-row change of invoices outside the editing of
// an invoice window. The rules of numbering, totals, cancelling and booking are the database's; this
// module fixes which value goes into which parameter, which result is read and whether the owner is
// marked modified afterwards. It has no data sets; its owner gives it its transaction. Nothing here
// commits or catches: database errors reach the caller with their SQL code.
class TDMExecRechnung : public TDMVater, public IExecRechnung
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMExecRechnung)

public:
    explicit TDMExecRechnung(QObject* owner = nullptr);
    ~TDMExecRechnung() override;

    // The statements, by the names the owners' code refers to. All but SPRechnungStornieren and SPDelete
    // start the transaction when it is not active; those two run only inside an active one.
    TZPQuery* SPRechnungErstellen = nullptr;
    TZPQuery* SPRechnungAktualisieren = nullptr;
    TZPQuery* SPRechAdrAktualisieren = nullptr;
    TZPQuery* SPUebernehmen = nullptr;
    TZPQuery* SPRechnungStornieren = nullptr;
    TZPQuery* SPAusgleichen = nullptr;
    TZPQuery* SPFirmaAusgleichen = nullptr;
    TZPQuery* SPResetOffen = nullptr;
    TZPQuery* SPAuftragAlsVerrechnet = nullptr;
    TZPQuery* SPBarauftragVerbuchen = nullptr;
    TZPQuery* SPZahlungsart = nullptr;
    TZPQuery* SPDelete = nullptr;
    TZPQuery* SPParameter = nullptr;
    TZPQuery* SPObjektAlsAbgerechnet = nullptr;
    TZPQuery* SPAbrMonat = nullptr;

    // The inherited assignment, then the transaction on each of the fifteen statements.
    void ApplyTransaction(TZPTransaction* Transaction) override;

    QObject* ExecModule() override { return this; }

    // Does not mark modified: that is the creating module's step once it has the key.
    void ExecRechnungErstellen(const QString& Objekt, const QString& Kunde, const QVariant& ObjektPerson,
                               int Jahr, int VonMonat, int AbrMonat, int Firma, const QDateTime& Datum,
                               const QDateTime& Faellig, int Extra, int ObjGebMonat, const QVariant& SammelNr,
                               int Rechnungskreis, bool NewNumber, QVariant& RechID) override;
    // Does not mark modified.
    void ExecRechnungAktualisieren(int ID, const QString& Objekt, bool Rundung) override;
    void ExecRechAdrAktualisieren(int ID) override;
    double ExecRechnungUebernehmen(int RechID) override;
    // Stornokonto 0 (the own cancellation account) when option BUCHUNG_AUF_STORNO is "J", else -1.
    void ExecRechnungStornieren(int RechID, const QString& Text, const QDateTime& Datum) override;
    void ExecRechnungenAusgleichen(int VonID, int BisID, int VonFirma, int BisFirma) override;
    void ExecResetOffen(const QString& Kunde) override;
    void ExecAuftragAlsVerrechnet(const QString& Objekt, int AbrMonat, int RechID, int Jahr,
                                  QVariant& Result) override;
    void ExecBarauftragVerbuchen(int RechID) override;
    // A key that is no number or bits that are none refuse the whole list before any row changes.
    void SetKehrbuchAbrStatus(const TFieldArrayList& Pairs) override;
    // Only where the stored billing month is lower; a month outside 1 to 12 is refused.
    void SetObjektAbgerechnet(const QString& Objekt, int AbrMonat, int Jahr) override;
    void DeleteRechnung(int RechID) override;
    void SetRechnungTexte(int RechID, const QString& Text, const QVariant& Skonto,
                          const QVariant& Ertragsgruppe, const QVariant& Lieferdatum, const QString& Beitext,
                          const QString& Fusstext) override;
    // The codes 0 "Erlagschein", 1 "Bankeinzug", 2 "Bar", 3 "EZ Bezahlt"; others are refused.
    void SetZahlungsart(int ID, int Zahlungsart) override;

private:
    TZPQuery* query(const char* name, const QString& sql, bool startsTransaction);
};

// Registers the module under its class name for CreateExecRechnung.
void RegisterTDMExecRechnung();

// "Rechnung kann nicht erstellt werden." with the reason the database gave for refusing a line, when one is
// known, on the same line so that the invoice run's error log keeps one line per property.
QString RechnungNichtErstellt(const QString& Grund);

// The names of the payment type codes, in code order: 0 "Erlagschein", 1 "Bankeinzug", 2 "Bar",
// 3 "EZ Bezahlt".
const QStringList& ZahlungsartTexte();
