#pragma once

#include "platform/core/Currency.h"
#include "reports/modules/DatenFRObjekt.h"

#include <QDateTime>
#include <QVariant>

class TDMRechnungErstellen;
class TZPErrorLog;
class TZPQuery;
class TZPTransaction;

// What an invoice run produced, in the order the wizard shows it.
struct TRechnungslaufSummen
{
    int Erstellt = 0;
    int Korrigiert = 0;
    int Objekte = 0;
    int Leistungen = 0;
    Currency Umsatz;
};

// The invoice run: the objects of the working year that are to be billed, each billed in its own
// transaction by the owned invoice writer. An object that fails becomes a line of the error log and the
// run goes on; the log is written to "ErrorLog.txt" in the temp folder when it has lines.
class TDMFRObjektAbrechnung : public TDMFRObjekt
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRObjektAbrechnung)

public:
    explicit TDMFRObjektAbrechnung(QObject* owner = nullptr);
    ~TDMFRObjektAbrechnung() override;

    // The run's own transaction (component "Transaction"); ReadTrans reads the master.
    TZPTransaction* Trans = nullptr;
    // The unconfirmed billing notes of the objects to bill; the wizard's notes page shows them.
    TZPDataSet* TANotizen = nullptr;
    TZPDataSource* SRNotizen = nullptr;
    // The run's error lines: unsorted, a line repeated is kept once.
    TZPErrorLog* ErrorLog = nullptr;

    void AfterConstruction() override;
    void ApplyReadTransaction(TZPTransaction* Transaction) override;
    // Only the master opens: the notes are the wizard's to open.
    void OpenAll() override;
    // Option 165 sorts the master: 0 object, 1 sweep sheet, 2 customer, 3 address.
    void ReportOptionChanged(int Nummer, const QVariant& Value) override;

    // Bills every listed object up to BisMonat; AbrModus lets each object's billing mode decide. The
    // totals come from the invoice writer's run counters.
    virtual void CreateRechnungen(int BisMonat, bool AbrModus, int Rechnungskreis,
                                  TRechnungslaufSummen& Totals, bool Nachverrechnung, Currency Mindestbetrag,
                                  const QDateTime& Faelligkeit, const QDateTime& Rechnungsdatum);

    TDMRechnungErstellen* RechnungErstellen() const { return m_rechnung; }
    // "ErrorLog.txt" in the temp folder.
    static QString ErrorLogDatei();
    // The master statement: the objects of the year :JAHR, with the condition on ABRECHNEN when asked.
    static QString MasterSQL(bool NurAbrechnen);

protected:
    // The object number and the message as the run logs them.
    QString ObjektZeile(const QString& Text) const;
    // The text of an exception of one object; database errors through the global error handler.
    QString FehlerText(const std::exception& E);
    // Writes the log when it has lines, to a temporary name renamed over the old file.
    void SchreibeErrorLog();
    // The working year (option 1).
    static int Arbeitsjahr();

    TDMRechnungErstellen* m_rechnung = nullptr;
};

// A catch-up service line per listed object through INSERT_NACHVERRECHNUNG: the object's amount for the
// whole year as the price engine computes it now, when it lies beyond the limit.
class TDMFRObjektNachverrechnung : public TDMFRObjektAbrechnung
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRObjektNachverrechnung)

public:
    explicit TDMFRObjektNachverrechnung(QObject* owner = nullptr);

    // Commits after each execution.
    TZPQuery* SPInsertNV = nullptr;

    void ApplyTransaction(TZPTransaction* Transaction) override;

    // Grenze is the gross limit; with MitGuthaben credits beyond it are inserted too. Betrag and Anzahl
    // grow by the procedure's BETRAG and NEU.
    void CreateNachverrechnung(const QString& Tarif, const QString& Bezeichnung, Currency& Betrag,
                               int& Anzahl, bool MitGuthaben, Currency Grenze);
};
