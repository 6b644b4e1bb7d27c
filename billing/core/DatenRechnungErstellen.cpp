#include "billing/core/DatenRechnungErstellen.h"

#include "billing/core/DatenExecRechnung.h"
#include "billing/core/DatenKontenBasis.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/TZPErrorLog.h"
#include "platform/data/Field.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"
#include "tariffs/engine/DatenPreise.h"

#include <QScopeGuard>

namespace {

// Tariffs entered gross: the minimum is compared as it is.
constexpr int kOptionBrutto = 77;
// The account of an advance line when the module has no default revenue account.
constexpr int kKontoAkonto = 150;
// Kennzahl of an advance line.
constexpr int kKennzahlAkonto = 5;
// Price-mask bit: minimum prices are amounts.
constexpr int kMaskeMindestBetrag = 0x40;
// Account whose VAT percent is the installation's rate (the rate gross minimums are entered at).
constexpr int kKontoStandardUst = 150;

data::Field* erFeld(data::DataSet& ds, const char* name)
{
    return ds.FieldByName(QString::fromLatin1(name));
}

} // namespace

TDMRechnungErstellen::TDMRechnungErstellen(QObject* owner) : TDMRechnung(owner)
{
    setObjectName(QStringLiteral("DMRechnungErstellen"));
    Preise = CreateDataModule<TDMPreise>(this);
    Preise->setObjectName(QStringLiteral("DMPreise"));
    // A new header or line holds the defaults the writer gives its fields, never those the database
    // declares for the columns.
    for (TZPDataSet* ds : {TAMaster, TALeistAbr}) {
        ds->SetUseBooleanFields(true);
        ds->SetImportDefaultValues(false);
    }
    ApplyTransaction(Transaction());
    if (ReadTransaction()) ApplyReadTransaction(ReadTransaction());
}

TDMRechnungErstellen::~TDMRechnungErstellen()
{
    delete Preise;
    Preise = nullptr;
}

void TDMRechnungErstellen::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMRechnung::ApplyTransaction(Transaction);
    if (Preise) Preise->SetTransaction(Transaction);
}

void TDMRechnungErstellen::ApplyReadTransaction(TZPTransaction* Transaction)
{
    TDMRechnung::ApplyReadTransaction(Transaction);
    if (Preise) Preise->SetReadTransaction(Transaction);
}

int TDMRechnungErstellen::ConfirmRechnung()
{
    return 1;
}

int TDMRechnungErstellen::berechne(const QString& Objekt, bool Nachverrechnung, Currency& Betrag)
{
    Preise->TARechnung->SetFiltered(false);
    Currency ust, brutto;
    if (Nachverrechnung)
        Preise->CalcObjektRechnungslauf(Objekt, true, Betrag, ust, brutto);
    else
        Preise->CalcObjekt(Objekt, Betrag, ust, brutto);
    if (Preise->ErrorLog->HasError()) {
        Betrag = Currency();
        return 2;
    }
    return 1;
}

bool TDMRechnungErstellen::CreateRechnung(data::DataSet& ObjektDS, int BisMonat, Currency MinBetrag,
                                          const QDateTime& Datum, const QDateTime& Faellig, bool RespectMode,
                                          int Rechnungskreis)
{
    if (!CheckRechnungsdatum(Datum.date())) return false;
    LastRechID = QVariant();
    Preise->SetBisMonat(BisMonat);
    // An invoice bills a property pro rata only where the property says so, and the billing interval
    // holds the property back only where the caller respects it: otherwise the engine would find
    // nothing due and the property would be marked billed without an invoice.
    Preise->Aliquotmodus = false;
    Preise->Opt86J = RespectMode;
    Currency betrag;
    int status = berechne(erFeld(ObjektDS, "NUMMER")->AsString(), false, betrag);
    if (status == 1 && RespectMode && Preise->GetAbrVonMonat(true) == 0) {
        betrag = Currency();
        status = 2;
    }
    const Currency mindest = GetOptionBool(kOptionBrutto)
                                 ? MinBetrag
                                 : Currency::fromDouble(MinBetrag.toDouble() /
                                                        (1 + Preise->UstProzKonto(kKontoStandardUst) / 100));
    const bool unterMindest = mindest > betrag && !mindest.isZero() && betrag >= Currency();
    return abrechnen(ObjektDS, status, !unterMindest, Datum, Faellig, true, Rechnungskreis);
}

bool TDMRechnungErstellen::CreateRechnungNachverrechnung(data::DataSet& ObjektDS, int BisMonat, Currency,
                                                         const QDateTime& Datum, const QDateTime& Faellig,
                                                         bool, int Rechnungskreis)
{
    if (!CheckRechnungsdatum(Datum.date())) return false;
    LastRechID = QVariant();
    Preise->SetBisMonat(BisMonat);
    // The catch-up may switch the engine's trial mode on, which leaves months already billed in; the next
    // ordinary invoice of this writer would otherwise inherit it and bill them a second time.
    const auto probemodus =
        qScopeGuard([preise = Preise, vorher = Preise->Probemodus] { preise->SetProbemodus(vorher); });
    // The month walk sets the flag anew for every month; a catch-up starts from a cleared one.
    Preise->MonatAbgerechnet = false;
    Currency betrag;
    const int status = berechne(erFeld(ObjektDS, "NUMMER")->AsString(), true, betrag);
    return abrechnen(ObjektDS, status, !betrag.isZero(), Datum, Faellig, false, Rechnungskreis);
}

bool TDMRechnungErstellen::abrechnen(data::DataSet& ObjektDS, int Status, bool BetragReicht,
                                     const QDateTime& Datum, const QDateTime& Faellig, bool NewNumber,
                                     int Rechnungskreis)
{
    if (Status == 2) return true;
    if (!Preise->HatRechnungszeilen()) {
        if (!Preise->WartetAufQuittierung())
            DMExecRechnung->SetObjektAbgerechnet(erFeld(ObjektDS, "NUMMER")->AsString(),
                                                 Preise->GetBisMonat(), GetJahr());
        return true;
    }
    if (!BetragReicht) return false;
    if (Teilrechnung) {
        // What the preview may take out must stay unbilled in the sweep book.
        m_berechneteLeistungen = LeistungenIn(*Preise->TARechnung);
        m_berechneteBekannt = true;
        Status = ConfirmRechnung();
    }
    if (Status != 1) {
        m_berechneteBekannt = false;
        m_berechneteLeistungen.clear();
        return true;
    }
    return CreateFromPreise(ObjektDS, *Preise, Datum, Faellig, true, NewNumber, Rechnungskreis);
}

bool TDMRechnungErstellen::CreateAkontoRechnung(data::DataSet& ObjektDS, int Monat, Currency Betrag,
                                                const QDateTime& Datum, const QDateTime& Faellig, int Firma,
                                                int Rechnungskreis)
{
    // The database taxes the line at its account's rate as it is now: the net share must be taken at it.
    const int konto = DMKonten->SollKontoID != 0 ? DMKonten->SollKontoID : kKontoAkonto;
    const double ustProz = Preise->UstProzKonto(konto);
    const Currency netto = Currency::fromDouble(Betrag.toDouble() / (1 + ustProz / 100));
    if (!CheckRechnungsdatum(Datum.date())) return false;
    Preise->SetBisMonat(Monat);
    Preise->Aliquotmodus = false;
    TZPMemTab& R = *Preise->TARechnung;
    R.SetFiltered(false);
    R.EmptyTable();
    R.Append();
    const auto setze = [&R](const char* name, const QVariant& wert) { erFeld(R, name)->SetValue(wert); };
    setze("SammelNr", ObjektDS.FieldByName(QStringLiteral("SAMMELNR"))->Value());
    setze("UST_PROZ", ustProz);
    setze("IsBrutto", 1);
    setze("TarifBez", QStringLiteral("Akontozahlung"));
    setze("LeistungNr", QVariant());
    setze("VerwendeMindest", false);
    setze("Kennung", 0);
    setze("VonMonat", Preise->GetBisMonat());
    setze("BisMonat", Preise->GetBisMonat());
    setze("ZweitPreis", 0);
    setze("Zuschlag", 0);
    setze("STK", 1);
    setze("GM", 0);
    setze("Aliquot", false);
    setze("TarifTyp", 0);
    setze("Kennzahl", kKennzahlAkonto);
    data::Field* hl = erFeld(R, "HLPreis");
    const auto* geld = dynamic_cast<const TZPCurrencyField*>(hl);
    if (geld && geld->Brutto())
        SetValueNettoRounded(hl, Betrag);
    else
        hl->SetValue(netto.toDouble());
    setze("MindestPreis", 0);
    setze("Konto", konto);
    setze("FIRMA", Firma);
    setze("KUNDE", ObjektDS.FieldByName(QStringLiteral("KUNDE"))->Value());
    // Cut to the field's twelve months: one sweep, so the line counts once.
    setze("KEHRUNG", QStringLiteral("TFFFFFFFFFFFF").left(erFeld(R, "KEHRUNG")->Size()));
    R.Post();
    if (Betrag.isZero()) return false;
    return CreateFromPreise(ObjektDS, *Preise, Datum, Faellig, false, true, Rechnungskreis);
}

int TDMRechnungErstellen::CreateFromVorlage(const QString& Kunde)
{
    return KopieAusVorlage(Kunde);
}

int TDMRechnungErstellen::KopieAusVorlage(const QString&)
{
    return 0;
}

void TDMRechnungErstellen::DeleteRechnung()
{
    if (!TAMaster->Active() || TAMaster->IsEmpty()) return;
    if (TAMaster->FieldByName(QStringLiteral("UEBERNOMMEN"))->AsString() != u"N")
        throw ERVRechError(
            QStringLiteral("Rechnung ist bereits übernommen und kann nicht mehr verändert werden"));
    if (MessageDlg(QStringLiteral("Wollen Sie diese Rechnung löschen ?"), TMsgDlgType::Warning,
                   mbYes | mbNo) != mrYes)
        return;
    TAMaster->Delete();
}

void TDMRechnungErstellen::BindLeistAbrFields()
{
    TDMRechnung::BindLeistAbrFields();
    int maske = 0;
    try {
        maske = GetConfiguredPreisMask();
    } catch (const ERuVexaError&) {
        // A region without a price mask shows minimum prices as numbers.
    }
    if (auto* mindest =
            dynamic_cast<data::FloatField*>(TALeistAbr->FindField(QStringLiteral("MINDESTPREIS"))))
        mindest->SetCurrency((maske & kMaskeMindestBetrag) != 0);
}
