#pragma once

#include "billing/core/DatenRechnungErstellen.h"
#include "customers/objects/ObjektLeistungSeams.h"
#include "billing/core/RechnungObjektDialoge.h"
#include "customers/objectwindow/ObjektAktionenSeams.h"
#include "platform/core/Currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

class QWidget;
class TDMAusbuchenBasis;
class TDMMahnung;
class TDMModuleVater;
class TDMObjekt;
class TDMRechnungObjekt;
class TZPDataSet;
class TZPDataSource;
class TZPFilter;
class TZPOrder;
class TZPQuery;
struct TZPMessage;

namespace data {
class DataSet;
}
namespace fb {
class Error;
}

// "TMSStorno", "Angaben zum Storno": the date and the reason of a cancellation. The invoice module makes it
// by that class name on first use and keeps it.
class IStornoDialog
{
public:
    virtual ~IStornoDialog() = default;
    // The date preset; the reason starts empty.
    virtual void Vorbereiten(const QDate& Datum) = 0;
    // True on OK.
    virtual bool Execute() = 0;
    virtual QDate Datum() const = 0;
    virtual QString Grund() const = 0;
};

// "TFORechnungSingle": the window of one invoice of the property, bound to the invoice module.
class IRechnungSingleFenster
{
public:
    virtual ~IRechnungSingleFenster() = default;
    virtual void BindModule(TDMRechnungObjekt* Module) = 0;
    virtual int ShowModal() = 0;
};

// The object window's template copy has the name of the invoice chain's own CreateFromVorlage with another
// result; this step gives it a name of its own so that one object offers both.
class TRechnungAktionenSeam : public IRechnungAktionen
{
public:
    void CreateFromVorlage(const QString& Kunde) final { RechnungAusVorlage(Kunde); }

protected:
    virtual void RechnungAusVorlage(const QString& Kunde) = 0;
};

// The invoices of one property with their bookings and dunnings, and every action on one of them that
// the object window offers: cancel, dun, post a payment, refresh the address, offset two invoices,
// recompute a customer's open amounts, switch e-mail invoicing. Made by the object-year module as its
// invoice sub-module (its owner, linked to the property list through SetMasterModule), on that module's
// transactions; nothing here commits. After every action the object window's caption is sent again
// (MSG_CAPTION with the property and the recipient of the current invoice).
class TDMRechnungObjekt : public TDMRechnungErstellen, public IRechnungObjekt, public TRechnungAktionenSeam
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMRechnungObjekt)

public:
    explicit TDMRechnungObjekt(QObject* owner = nullptr);
    // The dunning, template and payment modules and the windows go first.
    ~TDMRechnungObjekt() override;

    // The bookings of the current invoice (journal view), detail through SMBuchung.
    TZPDataSet* TABuchung = nullptr;
    TZPDataSource* SMBuchung = nullptr;
    // Its debits and credits on the customer account 159, details through SMSollHaben.
    TZPDataSet* TASollbuchung = nullptr;
    TZPDataSet* TAHabenbuchung = nullptr;
    TZPDataSource* SMSollHaben = nullptr;
    // Its dunnings, detail through SRMahnung.
    TZPDataSet* TAMahnung = nullptr;
    TZPDataSource* SRMahnung = nullptr;
    // The customer's due balance (Get_FaelligesSaldo) and the order references of an invoice row.
    TZPQuery* SPGetSchuld = nullptr;
    TZPQuery* SPBestellung = nullptr;
    // The discount of a customer, for the new lines of the object module's invoices.
    TZPQuery* SPKundenRabatt = nullptr;
    // The cash discount a manual invoice takes from its customer.
    TZPQuery* SPSkonto = nullptr;
    TZPFilter* FLTRechnung = nullptr;
    TZPOrder* ORDRechnung = nullptr;

    // --- module state
    QDate ErstellDatum;
    int ErstellBisMonat = 0;
    QDate ManuellDatum;
    int ManuellFirma = 0;
    int ManuellRechnungskreis = 0;
    QString BarObjekt;
    Currency BarOffen;
    // Set by the object module around its extra invoice: the creation dialog then starts with "Teilrechnung
    // erstellen" off. The invoices themselves are not changed by it.
    bool ExtraRechnung = false;

    // --- operations in slot order
    // Inherited, then the template module, SPGetSchuld, SPBestellung and the booking and dunning lists.
    void ApplyTransaction(TZPTransaction* Transaction) override;
    // Inherited; option 37 RECHSORT orders the list by date when "J".
    void OptionChanged(int Number, const QVariant& Value) override;
    // Inherited, then the lines and the header.
    void PostEdits() override;
    // The account labels of the cash and the creation dialog follow the accounts module's defaults.
    void KontenChanged() override;
    // The part-invoice preview ("TDlgBerechnung") over the engine's result table; its modal result.
    int ConfirmRechnung() override;
    // ByDate: DATUM descending, then ID descending; else ID descending. When the order cannot be applied
    // it is switched off and the list keeps its own order (ID descending).
    virtual void SetRechnungOrder(bool ByDate);

    // --- operations of the object window
    // Opens the current invoice in its window ("TFORechnungSingle"); without it the "not available" text.
    void ShowRechnung() override;
    // True when the invoice was cancelled. The database's refusals (no cancellation account, a credit
    // booking, a closed month) are shown as the clerk's message and leave the invoice as it was.
    bool StornoRechnung();
    // The message of a refused cancellation; empty for an error that is no refusal.
    static QString StornoAbgewiesenText(const fb::Error& E);
    void CreateMahnungEinzeln();
    void AusbuchenRechnung();
    void RefreshRechAdr();
    void AusgleichenRechnungen(int VonID, int NachID, int NachFirma, int VonFirma);
    void ResetOffen(const QString& Kunde) override;
    void SwitchEmailRechnung();
    // The template module ("TDMSchema"), made on first use on this module's transactions; nullptr (after
    // the "not available" text) when it is not there.
    TDMModuleVater* GetSchema();
    void SetZahlungsart(int RechID, int Zahlungsart);
    // MSG_CAPTION with OBJEKT and TITELNAME of the current invoice row.
    void SendCaption();

    // --- creating invoices
    // The invoice of the property in the row after "Rechnungserstellung"; true when one was written. With
    // PartDefault false the dialog starts with "Teilrechnung erstellen" ticked.
    bool CreateRechnungEinzeln(data::DataSet& Objekt, bool PartDefault);
    // An empty extra invoice for the customer after "Neue Rechnung erstellen" (with FromTemplate filled
    // from a chosen template); NeueRechnungID gives its key, Null when none was made.
    void CreateRechnungManuell(const QString& Kunde, const QVariant& PID, bool FromTemplate) override;
    // Copies a template the user picks into the invoice; the line automatics are on again afterwards
    // however it ends, and the invoice is recomputed.
    void CopySchemaToRechnung(int RechID, const QString& Objekt, Currency Rabatt);

    // --- cash invoices and manual bookings
    // The cash invoice of the property in the row with the cash received spread over what it wrote; true
    // when it ran to the end. The firm of sweep invoices is as before afterwards, whatever happens.
    bool CreateBarRechnung(data::DataSet& Objekt);
    // The cash dialog's month changed: the amount is computed again up to it.
    void BarMonatChanged();
    // "Buchung durchführen" on the current invoice.
    void BucheRechnung();
    // The bookings whose IDs are given, or without any the current booking.
    void DeleteBuchungen(const QVariantList& Ausgewaehlt);
    // The customer's due balance for the firm and collective number (Get_FaelligesSaldo).
    Currency GetFaelligesSaldo(const QString& Kunde, int Firma, const QVariant& SammelNr);
    // The short text of a manual booking: "BelNr " Beleg " " Text trimmed, or the trimmed text, at most
    // 40 characters.
    static QString BuchungText(const QString& Beleg, const QString& Text);
    // The share of the cash left (Rest) that pays an invoice of the amount: the amount when it is not the
    // last invoice and the rest covers it, else the whole rest. Rest goes down by the share.
    static Currency BarZahlung(Currency& Rest, Currency Rechnungsbetrag, bool Letzte);

    // --- IRechnungObjekt
    IPreisEngine* GetPreise() override;
    // The part-invoice default is false while the object module makes an extra invoice.
    bool CreateRechnungEinzeln(data::DataSet* Listenzeile, int Art) override;
    // On the object module's current property.
    bool CreateBarRechnung() override;
    bool RechnungenErstellt() const override;
    QVariant AktuelleRechnungID() override;
    QVariantList MahnungIDs() override;
    void SetExtraRechnung(bool Ein) override;
    void RechnungUebernehmen() override;
    void RechnungAusbuchen() override;
    bool RechnungStornieren() override;
    void RechnungMahnen() override;
    void DeleteRechnung() override;
    void RechnungsadresseAktualisieren() override;
    void EmailPapierUmschalten() override;
    void OffenVerrechnen(const QVariant& VonID, const QVariant& NachID, const QVariant& NachFirma,
                         const QVariant& VonFirma) override;
    QVariant VorlageID() const override;

    // --- IRechnungAktionen
    QVariant NeueRechnungID() const override;
    void SaveSchemaTexte() override;

    // --- handlers
    void TAMasterCalcFields(data::DataSet& DataSet) override;
    void TAMasterBeforePost(data::DataSet& DataSet);
    void TALeistAbrAfterInsert(data::DataSet& DataSet);
    void TASollbuchungCalcFields(data::DataSet& DataSet);
    void TAMahnungCalcFields(data::DataSet& DataSet);
    // Cancels the failing data set, then the error translation: nothing half-posted stays.
    void OnPostError(data::DataSet& DataSet, const std::exception& E, data::DataAction& Action);
    void ZPSoruceMessage(TZPMessage& Mess) override;

    // The texts of the list's calculated fields, by the row's values.
    static QString ArtText(const QString& Extrarechnung, const QString& Sammelrechnung,
                           const QString& SammelNr);
    static QString MahnungText(const QString& Rechnungsart);
    static void BankeinzugTexte(const QVariant& EZID, int Zahlungsart, const QVariant& LfdNr,
                                const QVariant& Jahr, const QDate& Datum, QString& Kurz, QString& Lang);

protected:
    // Spreads the cash received over the invoices of RechnungsListe in their order (BarZahlung), each taken
    // into the bookkeeping first, and posts every share above 0 on the chosen cash account (153 when none)
    // with the voucher as booking text; false when a share could not be posted (after the error box).
    bool KassaVerteilen(Currency Kassiert, const QString& Beleg, const QDate& Datum);
    // The columns of the invoice list and its refresh statement, the account columns from the alias
    // Konto ("R" the view, "RK" the account table).
    static QString ListenSpalten(const QString& Konto);
    void RechnungAusVorlage(const QString& Kunde) override;
    // Manual invoice for the customer, then the remembered source's lines and header texts.
    int KopieAusVorlage(const QString& Kunde) override;

private:
    void refreshRow();
    void reopenList();
    bool listeLeer() const;
    // The sub-modules and windows, made on first use.
    TDMMahnung* mahnung();
    TDMAusbuchenBasis* ausbuchen();
    IStornoDialog* stornoDialog();
    // The property module that owns this one; nullptr for the subclasses' owners.
    TDMObjekt* objektModul() const;
    // Makes the window of the class on first use and keeps it; nullptr (after the "not available" text)
    // when it is not there.
    template <class I> I* dialog(const char* Klasse, std::unique_ptr<QWidget>& Fenster);
    void kontenTexte();
    // Invoice header texts and the discount of a customer.
    void kundeLesen(const QString& Kunde, double& Rabatt, QVariant& Skonto);

    std::unique_ptr<QWidget> m_barWindow;
    std::unique_ptr<QWidget> m_erstellWindow;
    std::unique_ptr<QWidget> m_berechnungWindow;
    std::unique_ptr<QWidget> m_neuWindow;
    data::DataSet* m_barZeile = nullptr;
    QVariant m_neueRechnungID;

    TDMModuleVater* m_schema = nullptr;
    TDMMahnung* m_mahnung = nullptr;
    TDMAusbuchenBasis* m_ausbuchen = nullptr;
    std::unique_ptr<QWidget> m_rechnungWindow;
    IRechnungSingleFenster* m_rechnungFenster = nullptr;
    std::unique_ptr<QWidget> m_stornoWindow;
    IStornoDialog* m_storno = nullptr;
};
