#pragma once

#include "billing/core/DatenRechnungBasis.h"
#include "foundation/errors/ERuVexaError.h"
#include "platform/core/Currency.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

class TDMKontenBasis;
class TDMPreise;
class TZPQuery;
class TZPTransaction;
struct TZPMessage;

namespace data {
class DataSet;
class Field;
} // namespace data

// A header the database refused for a reason of its own (a closed month, say): the message is the error
// handler's as for every other database error; Grund keeps the database's own words for the logs of runs,
// which have no room for the exception's number and the place it was raised.
class ERechnungAbgewiesen : public EBuchungsException
{
public:
    ERechnungAbgewiesen(const QString& Message, const QString& Grund)
        : EBuchungsException(Message), m_grund(Grund)
    {
    }
    const QString& Grund() const { return m_grund; }

private:
    QString m_grund;
};

// The invoice module that writes invoices. From the price engine's result table of one property it makes
// one invoice per firm and customer (the number is drawn by Rechnung_Erstellen), writes the lines into
// LEISTUNGSABRECHNUNG, has the totals recomputed and marks the property's orders and billed sweeps; all of
// it under the savepoint "SPR" of the module's transaction, which its caller commits. It also makes single
// headers on demand, counts what an invoice run produced and checks the invoice date against the working
// year. The per-property creation and the invoice modules of a property derive from it.
class TDMRechnung : public TDMRechnungBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMRechnung)

public:
    // The header reads every invoice row of the property, also one whose invoice is gone; the lines are
    // those of LEISTUNGSABRECHNUNG. The accounts module offers revenue accounts (kind 1) as debit and
    // receipt accounts (kinds 6 and 7) as credit accounts.
    explicit TDMRechnung(QObject* owner = nullptr);
    ~TDMRechnung() override;

    // Owned; its default debit account (0: none) replaces the revenue account of every line written here.
    TDMKontenBasis* DMKonten = nullptr;
    // The insert of one line with its 29 columns.
    TZPQuery* SPAddLeistung = nullptr;

    // The keys (decimal text) of the invoices the last CreateFromPreise wrote.
    QStringList RechnungsListe;

    // --- module state
    // The group being billed.
    int AktFirma = 0;
    QString AktKunde;
    // The firm the creation dialog remembers (Null: none).
    QVariant DialogFirma;
    // The last invoice created (Null before) and the last header CreateRechnungKopf made.
    QVariant LastRechID;
    QVariant LastKopfID;
    // Invoices were created since the last save.
    bool RechnungenErstellt = false;
    // The user answered Yes to an invoice date outside the working year; held for the module's life.
    bool DatumBestaetigt = false;
    // The invoices to write are part invoices (extra kind "X").
    bool Teilrechnung = false;

    // --- operations in slot order
    // Inherited, then SPGetID and SPAddLeistung.
    void ApplyTransaction(TZPTransaction* Transaction) override;
    // Inherited, then the read transaction of the accounts module.
    void ApplyReadTransaction(TZPTransaction* Transaction) override;
    void GetDataSetLocation(data::DataSet* DataSet, QString& WindowKind, QString& PageName) override;
    // Opens the header and the lines only.
    void OpenDataSets() override;
    // Called whenever a default account of the accounts module changes; nothing here.
    virtual void KontenChanged();

    // One invoice header through Rechnung_Erstellen; RechID its key (0 when none). A negative circle
    // takes the default circle. A database error goes to the error handler and becomes
    // EBuchungsException with the message its SQL code gives.
    void CreateRechnungKopf(const QString& Objekt, const QString& Kunde, QVariant& RechID, int Rechnungskreis,
                            bool NewNumber, const QVariant& SammelNr, int ObjGebMonat, int Extra,
                            const QDateTime& Faellig, const QDateTime& Datum, int Firma, int AbrMonat,
                            int VonMonat, const QVariant& ObjektPerson);
    // Writes the invoices of one property from the engine's result table (see the class comment).
    // ObjektDS stands on the property and offers NUMMER, PID and SAMMELNR. False never returns: a
    // failure rolls back to the savepoint, restores the counters, the list and the last invoice to
    // their values at the start of the call, and raises again.
    bool CreateFromPreise(data::DataSet& ObjektDS, TDMPreise& Preise, const QDateTime& Datum,
                          const QDateTime& Faellig, bool MarkBilled, bool NewNumber, int Rechnungskreis);
    // Inserts one line built from the current row of the result table; any failure becomes
    // EBuchungsException "Rechnung kann nicht erstellt werden.".
    void AddLeistung(int RechID, const QString& Objekt, data::DataSet& Row);
    // True for a date of the working year or of January and February of the next; otherwise asks
    // (Yes, No, Cancel) and holds a Yes for the module's life.
    bool CheckRechnungsdatum(const QDate& Datum);

    void ResetLaufStatistik();
    // Turnover (gross), lines written, objects billed, invoices corrected (always 0), invoices created.
    void GetLaufStatistik(Currency& Umsatz, int& Leistungen, int& Objekte, int& Korrigiert,
                          int& Rechnungen) const;
    // The working year (option JAHR).
    int GetJahr() const;
    void ClearLastRechID();
    // Links the lines to the header and opens them when closed.
    void OpenLines();
    void CloseMasterDetail();
    // The accounts module's dialog of the default accounts.
    void EditKonten();

    // --- handlers (the lines' handlers run the base's first)
    void TALeistAbrAfterInsert(data::DataSet& DataSet);
    void TAMasterAfterInsert(data::DataSet& DataSet);
    void TALeistAbrAfterPost(data::DataSet& DataSet);
    void TALeistAbrAfterDelete(data::DataSet& DataSet);
    void ZPSoruceMessage(TZPMessage& Mess) override;
    // A row of the result table belongs to the group being billed.
    void FilterFirmaKunde(data::DataSet& DataSet, bool& Accept);
    // Display texts of invoice codes for the data sets that bind them.
    static void TARechnungBERICHTIGUNGARTGetText(data::Field& Sender, QString& Text, bool DisplayText);
    static void TARechnungGEDRUCKTGetText(data::Field& Sender, QString& Text, bool DisplayText);
    static void TARechnungSAMMELRECHNUNGGetText(data::Field& Sender, QString& Text, bool DisplayText);

protected:
    // The base's display, then the tags of SOLL and HABEN and the defaults of the header.
    void BindMasterFields() override;
    // The sweep-book rows that had lines in the engine's table before anyone took lines out of it (the
    // part-invoice preview); empty: the table as CreateFromPreise finds it. Set by the per-property
    // creation before its confirmation and cleared by CreateFromPreise.
    QSet<int> m_berechneteLeistungen;
    bool m_berechneteBekannt = false;
    // The sweep-book rows of the engine's table (filter off).
    static QSet<int> LeistungenIn(data::DataSet& Tabelle);

private:
    Currency m_umsatz;
    int m_objekte = 0;
    int m_leistungen = 0;
    int m_rechnungen = 0;
    int m_korrigiert = 0;
};
