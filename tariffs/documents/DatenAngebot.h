#pragma once

#include "billing/core/DatenBasisRechnung.h"
#include "customers/objectwindow/FormObjektAngebotSeams.h"
#include "foundation/modules/TDMWZBasis.h"

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

class QWidget;
class TDMExecRechnung;
class TDMSchema;
class TZPDataSet;
class TZPQuery;
class TZPTransaction;

namespace data {
class DataSet;
}

// The offers of a property (ANGEBOT, lines in ANGEBOTSZEILE): creation with a number per year, firm and
// invoice circle, the copy of the customer's address, variants of lines (a line without variant belongs to
// every variant; the sums count the favoured one), the print-status bits, ordering an offer (an appointment
// of type 6 and its work order) and invoicing it. Everything it writes goes into its creator's
// transaction; invoicing runs under a savepoint of it, so that a failure leaves no half invoice.
//
// The status ("1".."6") is the user's choice in the offer window: nothing here writes it.
class TDMAngebot : public TDMBasisRechnung
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMAngebot)

public:
    explicit TDMAngebot(QObject* owner = nullptr);
    ~TDMAngebot() override;

    // The firms with their person's name, and the active employees.
    TZPDataSet* TAFirma = nullptr;
    TZPDataSet* TAMitarbeiter = nullptr;

    TZPQuery* SPAngebotErstellen = nullptr;
    TZPQuery* SPAngebotAdrAktualisieren = nullptr;
    TZPQuery* SPAddLeistung = nullptr;
    TZPQuery* SPAuftrag = nullptr;
    TZPQuery* SPDruck = nullptr;
    TZPQuery* SPAuftragStornieren = nullptr;
    TZPQuery* SPAuftragAusAngebot = nullptr;
    TZPQuery* SPRechIDEintragen = nullptr;
    TZPQuery* SPZeilenKopieren = nullptr;

    // What a new offer starts with: the values chosen for the last one.
    QDate LastDatum;
    QVariant LastFirma;
    int LastKreis = 0;

    // --- slots
    void ApplyTransaction(TZPTransaction* Transaction) override;
    // The offer list is "angebot" on "TABAngebot", the lines "angebotszeile".
    void GetDataSetLocation(data::DataSet* DataSet, QString& WindowKind, QString& PageName) override;
    // Option 97: the line amount SUMME follows the prices between gross and net.
    void OptionChanged(int Number, const QVariant& Value) override;
    void OpenDataSets() override;
    int CreateFromVorlage(const QString& Kunde) override;
    // Called with the key of each invoice made from an offer; empty here.
    virtual void AfterCreateRechnung(const QVariant& RechID);

    // --- handlers
    void TALeistAbrAfterInsert(data::DataSet& DataSet);
    // Reads the current offer's header again (its sums over the lines) while it is not being edited.
    void KopfSummenLesen();
    void TALeistAbrCalcFields(data::DataSet& DataSet) override;
    void TAMasterBeforeDelete(data::DataSet& DataSet);

    // --- operations
    // Asks date, firm and circle ("Neues Angebot") and creates the offer; its key, 0 when none.
    int CreateAngebot(const QString& Objekt, const QString& Kunde, bool Show);
    int ExecAngebotErstellen(const QVariant& Firma, const QString& Objekt, int Rechnungskreis,
                             const QDate& Datum, const QString& Kunde);
    void ShowAngebot();
    void OpenZeilen();
    void RefreshAdresse();
    void ApplySchemaToAngebot(const QVariant& ID);
    void CreateAuftrag();
    void CreateTermin(const QString& Mitarbeiter, int Minuten, QVariant& TerminID, const QDateTime& Datum);
    void StornoAuftrag();
    void ExecAuftragStornieren(const QVariant& TerminID);
    bool CreateRechnung();
    void AddLeistungenVariante(const QVariant& RechID, const QString& Objekt, int Monat,
                               const QString& Variante);
    void AppendRechnungsposition(const QVariant& RechID, const QString& Objekt, int Monat);
    Q_INVOKABLE void SetDruckstatus(const QVariant& AngebotID, int Bits);
    // The template module, made on first use on this module's transactions.
    TDMSchema* GetSchema();
    TDMExecRechnung* ExecRechnung() const { return m_exec; }

    bool HatAngebot() const;

private:
    QVariant wert(const char* name) const;
    void listeNeu(const QVariant& ID);

    QPointer<QWidget> m_fenster;
    TDMExecRechnung* m_exec = nullptr;
    TDMSchema* m_schema = nullptr;
    bool m_ersteFirma = true;
};

// The offer of one appointment for the employee calendar: sums with every line priced as tariff type 5;
// OnAfterCreateRechnung hears of each invoice made.
class TDMAngebotKalender : public TDMAngebot
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMAngebotKalender)

public:
    explicit TDMAngebotKalender(QObject* owner = nullptr);

    std::function<void(const QVariant& RechID)> OnAfterCreateRechnung;
    void AfterCreateRechnung(const QVariant& RechID) override;
};

// The offers module as the property window's offers tab uses it ("TDMAngebot").
class TAngebotAktionenSeam : public IAngebotAktionen
{
public:
    void CreateAngebot(const QString& Objekt, const QString& Kunde) final { AngebotAnlegen(Objekt, Kunde); }
    void CreateRechnung() final { Verrechnen(); }
    void SaveSchemaTexte() final { TexteMerken(); }
    QVariant VorlageID() const final { return GemerkteVorlage(); }
    void CreateFromVorlage(const QString& Kunde) final { AusVorlage(Kunde); }

protected:
    virtual void AngebotAnlegen(const QString& Objekt, const QString& Kunde) = 0;
    virtual void Verrechnen() = 0;
    virtual void TexteMerken() = 0;
    virtual QVariant GemerkteVorlage() const = 0;
    virtual void AusVorlage(const QString& Kunde) = 0;
};

class TDMAngebotObjekt final : public TDMAngebot, public TAngebotAktionenSeam
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMAngebotObjekt)

public:
    explicit TDMAngebotObjekt(QObject* owner = nullptr) : TDMAngebot(owner) {}

    data::DataSet* AngebotListe() override;
    void ShowAngebot() override { TDMAngebot::ShowAngebot(); }
    void RefreshAdresse() override { TDMAngebot::RefreshAdresse(); }
    void CreateAuftrag() override { TDMAngebot::CreateAuftrag(); }
    void StornoAuftrag() override { TDMAngebot::StornoAuftrag(); }

protected:
    void AngebotAnlegen(const QString& Objekt, const QString& Kunde) override
    {
        TDMAngebot::CreateAngebot(Objekt, Kunde, true);
    }
    void Verrechnen() override { TDMAngebot::CreateRechnung(); }
    void TexteMerken() override { TDMBasisRechnung::SaveSchemaTexte(); }
    QVariant GemerkteVorlage() const override { return TDMBasisRechnung::VorlageID; }
    void AusVorlage(const QString& Kunde) override { TDMAngebot::CreateFromVorlage(Kunde); }
};

// The lookup module of the offer report wizards: the values its range edits offer for the chosen kind
// (1 one offer by year, firm and number; 2 properties; 3 names; 4 streets; 5 places) and the firms.
class TDMWZAngebot : public TDMWZBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMWZAngebot)

public:
    explicit TDMWZAngebot(QObject* owner = nullptr);
    ~TDMWZAngebot() override;

    TZPDataSet* TAFirma = nullptr;

    // Kinds 2 to 5 are opened, kind 1 waits for its parameters; another kind closes the list.
    void PrepareMaster(int Kind) override;
    void OpenMaster() override;
};
