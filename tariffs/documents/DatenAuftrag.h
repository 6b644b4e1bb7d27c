#pragma once

#include "customers/objects/ObjektEingabeSeams.h"
#include "customers/objectwindow/FormObjektAngebotSeams.h"
#include "platform/core/Currency.h"
#include "tariffs/documents/DatenBasisSchema.h"

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

class QWidget;
class TDMRechnungErstellen;
class TDMSchema;
class TZPDataSet;
class TZPQuery;
class TZPTransaction;
struct TZPMessage;

namespace data {
class DataSet;
}

// The work orders of a property (AUFTRAG, lines in ARBEIT): creation with a running number, the list with
// the appointment, the done record, the invoice and the occupant, the status changes the program makes,
// copying a template or an order, and billing an order. Everything it writes goes into the transaction its
// creator gave it; billing runs under a savepoint of it, so that a failure leaves no half invoice and the
// order as it was.
//
// Statuses: 0 created, 1 cancelled, 2 done, 3 paid in cash, 4 billed with the next sweep fee, 5 billed
// with an invoice of the property, 6 billed directly, 7 corrected, 8 not to be billed, 9 settled in cash.
// The database writes 0, 2, 3, 5, 6 and 9 (database/30-procedures/09-workorders.sql).
class TDMAuftrag : public TDMBasisSchema, public IAuftragModule
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMAuftrag)

public:
    explicit TDMAuftrag(QObject* owner = nullptr);
    ~TDMAuftrag() override;

    TZPQuery* SPRechnungAusAuftrag = nullptr;
    TZPQuery* SPAuftragAlsAbgerechnet = nullptr;
    TZPQuery* SPAuftragErstellen = nullptr;
    TZPQuery* SPGetOffeneRechnung = nullptr;
    TZPQuery* SPKehrungAlsExtra = nullptr;
    TZPQuery* SPAuftragBrutto = nullptr;
    TZPQuery* SPAuftragZurechnung = nullptr;
    // The lines of one order copied to another.
    TZPQuery* SPZeilenKopieren = nullptr;
    // The appointments of the property an order can be tied to: not sweeps, not done, without an order.
    TZPDataSet* TATermine = nullptr;

    // The invoice made by the last billing; Null after OpenAuftraege.
    QVariant LastRechnungID;
    // Called after an invoice was made for an order.
    std::function<void(TDMAuftrag*)> OnRechnungErstellt;

    // --- slots
    // Inherited, then the order queries and the appointment list.
    void ApplyTransaction(TZPTransaction* Transaction) override;
    void OpenDataSets() override;
    // The remembered order copied for that customer; its key, 0 when none.
    int CreateFromVorlage(const QString& Kunde) override;
    // The property's invoice module (a TDMRechnungErstellen with its engine); neither made nor freed here.
    void SetRechnungModule(IRechnungObjekt* Rechnung) override;
    // The invoice-creation module the order bills sweep orders with (the billing run's or the calendar's
    // own "TDMRechnungErstellen"); neither made nor freed here, forgotten when it goes.
    void SetRechnungErstellen(TDMRechnungErstellen* Rechnung);
    TDMRechnungErstellen* RechnungModule() const { return m_rechnungObjekt ? m_rechnung : nullptr; }

    // --- handlers
    void TAMasterCalcFields(data::DataSet& DataSet) override;
    void ZPSoruceMessage(TZPMessage& Mess) override;
    void TALeistAbrBeforePost(data::DataSet& DataSet);

    // --- orders
    // A new order of the property for the customer (empty: a message and 0), tied to the appointment
    // (Null: none); with Show a template is offered and the order shown. Its key.
    int CreateAuftrag(const QString& Objekt, const QString& Kunde, bool Show, const QVariant& TerminID);
    int ExecAuftragErstellen(int Firma, const QString& Objekt, const QVariant& ParteiID,
                             const QVariant& TerminID, const QString& Kunde);
    void ShowAuftrag(const QVariant& ID);
    void ShowAktuellenAuftrag();
    void OpenAuftraege();
    void SelectByID();
    void SelectByTerminID();
    void SelectByAuftragID();
    void ApplySchemaToAuftrag(const QVariant& ID);
    void SetStatusMitKehrung();
    void ToggleNichtVerrechnet();
    void StornoAuftrag();
    // The template module, made on first use on this module's transactions.
    TDMSchema* GetSchema();

    // --- billing
    // Bills the current order after "Neue Rechnung erstellen"; true when the dialog was confirmed and the
    // chosen date accepted. With SweepStatus4 a sweep order of any status may be billed.
    bool CreateRechnung(bool SweepStatus4);
    // Bills or settles the current order without a dialog; true when it was billed or settled.
    bool CreateRechnungDirekt(int Rechnungskreis, const QDateTime& Datum, const QDateTime& Faellig);
    void ExecRechnungAusAuftrag(int Rechnungskreis, const QVariant& Firma, const QDateTime& Datum,
                                const QDateTime& Faellig, QVariant& RechID);
    void CreateKehrungRechnung(int Rechnungskreis, QVariant& RechID, const QDateTime& Datum,
                               const QDateTime& Faellig);
    // A line of the cash difference (gross).
    void AddBarZeile(Currency Differenz);
    bool MarkBarAbgerechnet();
    void KehrungAlsExtra();
    // The invoice-date rule of billing: the invoice module's check when one was handed in; without one a
    // date of the working year or of January or February of the next passes, any other is refused silently.
    bool CheckRechnungsdatum(const QDate& Datum);

    // Status texts of the list.
    static QString StatusText(const QVariant& Status, const QVariant& StatusID);

private:
    bool hatAuftrag() const;
    QVariant wert(const char* name) const;
    int arbeitsjahr() const;
    // Writes the status (and the invoice, when given) of the current order and posts it.
    void setzeStatus(int Status, const QVariant& RechnungID = QVariant());
    // Reads the current order again (sums and what the database changed).
    void zeileAuffrischen();
    // Runs the step under a savepoint of the module's transaction: a failure rolls back what it wrote and
    // reads the order again.
    void unterSicherung(const std::function<void()>& Step);
    void selectBy(const QString& Where);
    data::DataSet* firmen() const;
    // Gives the order the gross flag of a line about to be posted.
    void auftragBrutto(data::DataSet& Zeile);

    QPointer<QObject> m_rechnungObjekt;
    QPointer<QWidget> m_fenster;
    TDMRechnungErstellen* m_rechnung = nullptr;
    TDMSchema* m_schema = nullptr;
    QString m_selectSQL;
};

// The order module as the property window's orders tab uses it ("TDMAuftrag"): its calls mapped onto the
// module's operations, billing with the sweep-order permission on.
class TDMAuftragObjekt;

class TAuftragAktionenSeam : public IAuftragAktionen
{
public:
    void CreateAuftrag(const QString& Objekt, const QString& Kunde, bool Show, const QVariant& TerminID) final
    {
        AuftragAnlegen(Objekt, Kunde, Show, TerminID);
    }
    void SaveSchemaTexte() final { TexteMerken(); }
    QVariant VorlageID() const final { return GemerkterAuftrag(); }
    void CreateFromVorlage(const QString& Kunde) final { AusVorlage(Kunde); }

protected:
    virtual void AuftragAnlegen(const QString& Objekt, const QString& Kunde, bool Show,
                                const QVariant& TerminID) = 0;
    virtual void TexteMerken() = 0;
    virtual QVariant GemerkterAuftrag() const = 0;
    virtual void AusVorlage(const QString& Kunde) = 0;
};

class TDMAuftragObjekt final : public TDMAuftrag, public TAuftragAktionenSeam
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMAuftragObjekt)

public:
    explicit TDMAuftragObjekt(QObject* owner = nullptr) : TDMAuftrag(owner) {}

    data::DataSet* AuftragListe() override;
    void ShowAuftrag(const QVariant& ID) override { TDMAuftrag::ShowAuftrag(ID); }
    void CreateRechnung() override { TDMAuftrag::CreateRechnung(true); }
    void SetStatusMitKehrung() override { TDMAuftrag::SetStatusMitKehrung(); }
    void ToggleNichtVerrechnet() override { TDMAuftrag::ToggleNichtVerrechnet(); }

protected:
    void AuftragAnlegen(const QString& Objekt, const QString& Kunde, bool Show,
                        const QVariant& TerminID) override
    {
        TDMAuftrag::CreateAuftrag(Objekt, Kunde, Show, TerminID);
    }
    void TexteMerken() override { TDMBasisRechnung::SaveSchemaTexte(); }
    QVariant GemerkterAuftrag() const override { return TDMBasisRechnung::VorlageID; }
    void AusVorlage(const QString& Kunde) override { TDMAuftrag::CreateFromVorlage(Kunde); }
};
