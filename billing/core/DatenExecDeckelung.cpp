/*
 * Decides whether a property's sweeping price for a year has to be capped against the previous
 * year, and keeps the matching service row. ApplyDeckelung lets the caller's price engine compute
 * the year, stores the sums through jahresSummen, compares them with the previous year's, writes
 * at most one cap row with schreibeDeckel and deletes the other cap rows. When rows changed, the
 * sums are computed once more so that they include the result. The engine is only borrowed: its
 * year, months, modes and filter are saved and put back. TAMaster carries the property and year
 * from step to step, so the year it stands on matters throughout.
 */
#include "billing/core/DatenExecDeckelung.h"

#include "foundation/data/NamedComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/prices/IPreisEngine.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"
#include "platform/firebird/FibDataSet.h"
#include "platform/firebird/SqlVar.h"
#include "tariffs/engine/DatenPreise.h"

#include <QScopeGuard>

namespace {

// One character for each month; F marks a month without a sweep, and any other character counts as
// a sweep.
const QString kKeineKehrung = QStringLiteral("FFFFFFFFFFFF");
// The select of TATarifDeckel spells this tariff out again, so a change has to be made in both
// places.
const QString kDeckelTarif = QStringLiteral("KDeckel");
// The key of the tariff of a cap kept by hand: a property with it is left alone.
constexpr int kDeckelManuellID = 50;

// Ambiguous names of the join are taken from the service item (L), the tariff type and VAT from the
// tariff and its account, as the view gives them too.
const QString kLeistungSelect = QStringLiteral(
    "SELECT L.KBId, L.ID as Planleistung, L.Objekt, L.Kunde, L.Tarif, T.ID as TarifID, L.Jahr, L.Stk, "
    "L.GM, L.Zuschlag, L.Pauschale, L.GebZuschlag, L.Kehrung, L.KehrungPlan, L.ParteiID, L.Aktiviert, "
    "L.Jahresmodus, L.JahrNext, L.Extra, L.LfdNr, L.Text, L.Bezeichnung, L.Gruppe, L.Rechnungstext, "
    "KN.Ust_Proz, T.Tariftyp, T.KatArt FROM VW_Leistung L JOIN Tarif T ON L.Tarif=T.TarifNr "
    "JOIN Kontoname KN ON T.Kontoname=KN.ID "
    "WHERE L.Objekt=:OBJEKT AND L.Jahr=:Jahr AND T.ID>=50 AND T.ID<=51 ORDER BY T.ID");

// The 38 values of the service procedures; only the cap's own ones come from the row.
QString deckelLeistungAufruf(const char* Prozedur)
{
    // Insert and update share one positional list, so values must not be moved or dropped. JAHR is
    // passed twice.
    return QStringLiteral(
               "EXECUTE PROCEDURE %1 :OBJEKT, NULL, NULL, :KUNDE, NULL, 'J', 0, :JAHR, :KEHRUNGPLAN, "
               ":KBID, :TARIF, :JAHR, 1, 0, NULL, NULL, :PAUSCHALE, :KEHRUNG, NULL, NULL, NULL, NULL, "
               "NULL, :LFDNR, NULL, NULL, :TEXT, :RECHNUNGSTEXT, :BEZEICHNUNG, 'N', NULL, NULL, NULL, "
               "NULL, NULL, NULL, NULL, 'N'")
        .arg(QString::fromLatin1(Prozedur));
}

// A missing field and a Null both count as 0; ApplyDeckelung relies on this when the previous year
// has no row.
Currency deckelBetrag(const data::DataSet* ds, const char* name)
{
    const data::Field* f = NamedField(ds, name);
    return f && !f->IsNull() ? f->AsCurrency() : Currency();
}

QString betragFeld(int n)
{
    return QStringLiteral("BETRAG%1").arg(n);
}

QString anzahlFeld(int n)
{
    return QStringLiteral("ANZ%1").arg(n);
}

} // namespace

TDMExecDeckelung::TDMExecDeckelung(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMExecDeckelung"));
    // The owner gives every parameter: nothing here opens with the owner's data sets.
    SetTag(1);

    // The LEFT JOIN keeps the property's row when there is none for the year before; its three
    // columns are then Null. BETRAGVORJAHR adds BETRAG4 to BETRAG1, so the comparison works on
    // last year's price with its cap already taken in.
    TAMaster->SetSelectSQL(
        QStringLiteral("SELECT O.Kunde, OJ.ID, OJ.OBJEKT, OJ.JAHR, O.Preisklasse, OJ.BETRAG0, OJ.BETRAG1, "
                       "OJ.BETRAG2, OJ.BETRAG3, "
                       "OJ.BETRAG4, OJ.BETRAG5, OJ.ANZ0, OJ.ANZ1, OJ.ANZ2, OJ.ANZ3, OJ.ANZ4, OJ.ANZ5, "
                       "OA.Betrag1+OA.Betrag4 BetragVorjahr, OA.Betrag4 DeckelungVorjahr, OA.Anz1 AnzVorjahr "
                       "FROM Objekt_Jahr O JOIN OBJEKT_JAHR_RECH OJ ON O.Objekt=OJ.Objekt AND O.Jahr=OJ.Jahr "
                       "LEFT JOIN Objekt_Jahr_Rech OA ON OJ.Objekt=OA.Objekt AND OA.Jahr=OJ.Jahr-1 "
                       "WHERE OJ.Objekt=:Objekt AND OJ.JAHR=:JAHR"));
    // Writes only the amounts and counts of the year's own row; the columns joined from the
    // property and the previous year are read-only.
    TAMaster->SetUpdateSQL(QStringLiteral(
        "UPDATE OBJEKT_JAHR_RECH SET BETRAG0=:BETRAG0, BETRAG1=:BETRAG1, BETRAG2=:BETRAG2, BETRAG3=:BETRAG3, "
        "BETRAG4=:BETRAG4, BETRAG5=:BETRAG5, ANZ0=:ANZ0, ANZ1=:ANZ1, ANZ2=:ANZ2, ANZ3=:ANZ3, ANZ4=:ANZ4, "
        "ANZ5=:ANZ5 WHERE ID=:OLD_ID"));
    TAMaster->SetTag(1);
    BindErrorEvents(TAMaster);

    TALeistung = NamedDataSet(this, "TALeistung", kLeistungSelect);
    TALeistung->SetInsertSQL(deckelLeistungAufruf("Insert_Leistung1"));
    TALeistung->SetUpdateSQL(deckelLeistungAufruf("Update_Leistung1"));
    TALeistung->SetDeleteSQL(QStringLiteral("DELETE FROM Kehrbuch WHERE KBID=:KBID"));
    // A new cap row gets its key this way; schreibeDeckel returns it, and the clean-up in
    // ApplyDeckelung recognises the row by it.
    TALeistung->KeyFromGenerator(QStringLiteral("KBID"));
    TALeistung->SetTag(1);
    BindErrorEvents(TALeistung);

    // The newest price dated up to today wins, whatever year is being capped.
    TATarifDeckel = NamedDataSet(
        this, "TATarifDeckel",
        QStringLiteral(
            "SELECT FIRST 1 TP.Tarif, TP.Grundgeschosse, TP.Hauptbetrag, TP.Preisklasse, T.Name, "
            "KN.Ust_Proz FROM TarifPreis TP JOIN Tarif T ON TP.Tarif=T.TarifNr JOIN Kontoname KN ON "
            "T.Kontoname=KN.ID WHERE Tarif='KDeckel' AND Datum<='now' AND Preisklasse=:Preisklasse "
            "ORDER BY DATUM DESC"));
    TATarifDeckel->SetTag(1);

    SPGetKehrung = NamedQuery(this, "SPGetKehrung",
                              QStringLiteral("SELECT * FROM Get_KehrungNachArt(:OBJEKT, :JAHR, :KATART)"));
}

TDMExecDeckelung::~TDMExecDeckelung() = default;

void TDMExecDeckelung::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMVaterMaster::ApplyTransaction(Transaction);
    TAMaster->SetTransaction(Transaction);
    TALeistung->SetTransaction(Transaction);
    TATarifDeckel->SetTransaction(Transaction);
    SPGetKehrung->SetTransaction(Transaction);
}

// Null, because there is no number to give: the cap row's key comes from the generator.
void TDMExecDeckelung::GetNewNummer(QVariant& Nummer)
{
    Nummer = QVariant();
}

// A null interface and an engine object of another class end in the same error. The reference is
// borrowed and must outlive the call.
TDMPreise& TDMExecDeckelung::preisEngine(IPreisEngine* Preise)
{
    auto* engine = Preise ? qobject_cast<TDMPreise*>(Preise->EngineObject()) : nullptr;
    if (!engine) throw ERuVexaError(QStringLiteral("Für die Kehrpreisdeckelung fehlt die Preisberechnung."));
    return *engine;
}

// Closing first forces a fresh read, which ApplyDeckelung needs after the previous year's sums
// have been stored.
void TDMExecDeckelung::openMaster(const QString& Objekt, int Jahr)
{
    TAMaster->Close();
    TAMaster->ParamByName(QStringLiteral("OBJEKT")).SetValue(Objekt);
    TAMaster->ParamByName(QStringLiteral("JAHR")).SetValue(Jahr);
    TAMaster->Open();
}

// Reads one row at most. Without a row the pattern is empty and the count 0, so callers have to
// test for the empty pattern.
void TDMExecDeckelung::kehrungNachArt(const QString& Objekt, int Jahr, int Katart, QString& Kehrung,
                                      int& Anzahl)
{
    SPGetKehrung->Close();
    SPGetKehrung->ParamByName(QStringLiteral("OBJEKT")).SetValue(Objekt);
    SPGetKehrung->ParamByName(QStringLiteral("JAHR")).SetValue(Jahr);
    SPGetKehrung->ParamByName(QStringLiteral("KATART")).SetValue(Katart);
    SPGetKehrung->ExecQuery();
    Kehrung =
        SPGetKehrung->Eof() ? QString() : SPGetKehrung->FieldByName(QStringLiteral("KEHRUNG")).AsString();
    Anzahl = SPGetKehrung->Eof() ? 0 : SPGetKehrung->FieldByName(QStringLiteral("CNT")).AsInteger();
    SPGetKehrung->Close();
}

// Prices the property for the full year and stores the six category sums in the row of DataSet;
// false means that nothing was stored. If DataSet stands on another year it is reopened on Jahr
// and stays there, so the caller has to move it back.
bool TDMExecDeckelung::jahresSummen(TDMPreise& P, data::DataSet* DataSet, int Jahr)
{
    const int altJahr = P.Jahr;
    const bool altProbe = P.Probemodus;
    // Switched on before the months are read and, in the guard, switched back only after they are
    // written, so both happen in the same mode.
    P.Probemodus = true;
    const int altVon = P.GetVonMonat();
    const int altBis = P.GetBisMonat();
    const bool altOpt86 = P.Opt86J;
    const bool altAliquot = P.Aliquotmodus;
    const bool altFilter = P.TARechnung->Filtered();
    // The caller's engine is left as it was found, whatever happens.
    const auto zurueck = qScopeGuard([&] {
        P.SetJahr(altJahr);
        P.SetVonMonat(altVon);
        P.SetBisMonat(altBis);
        P.Probemodus = altProbe;
        P.Opt86J = altOpt86;
        P.Aliquotmodus = altAliquot;
        P.TARechnung->SetFiltered(altFilter);
    });
    // The whole year, billed months included and whatever the billing mode.
    P.SetVonMonat(1);
    P.SetBisMonat(12);
    P.Opt86J = false;
    P.Aliquotmodus = true;
    P.TARechnung->SetFiltered(false);
    P.SetJahr(Jahr);

    if (!DataSet->Active() || DataSet->IsEmpty()) return false;
    // Taken before a possible reopening below, which may leave the data set without a row.
    const QString objekt = NamedText(DataSet, "OBJEKT");
    Currency netto, ust, brutto;
    // The three totals are not used afterwards; what gets stored comes from GetKategorieSumme. A
    // failure is acted on only after the data set has moved to Jahr.
    const bool berechnet = P.CalcObjekt(objekt, netto, ust, brutto);

    // Only a FibDataSet has the JAHR parameter needed to change the year, so any other data set
    // must already stand on it. OBJEKT keeps its value.
    if (NamedValue(DataSet, "JAHR").toInt() != Jahr) {
        auto* fib = dynamic_cast<fb::FibDataSet*>(DataSet);
        if (!fib)
            throw ERuVexaError(
                QStringLiteral("Die Jahressummen können für dieses Jahr nicht gelesen werden."));
        fib->Close();
        fib->ParamByName(QStringLiteral("JAHR")).SetValue(Jahr);
        fib->Open();
    }
    if (DataSet->IsEmpty() || NamedIsNull(DataSet, "ID")) return false;
    // Sums of a failed computation are those of an earlier property: the stored ones are kept.
    if (!berechnet) return false;

    DataSet->Edit();
    for (int n = 0; n <= 5; ++n) {
        Currency anzahl, betrag;
        P.GetKategorieSumme(n, anzahl, betrag);
        DataSet->FieldByName(betragFeld(n))->SetAsCurrency(betrag);
        // Amounts are written even when 0, counts only for categories 1 to 5 with a positive
        // amount; otherwise the stored count stays. The count comes from the database's sweep
        // pattern, not from the engine's anzahl.
        if (n > 0 && betrag > Currency()) {
            QString kehrung;
            int kehrungen = 0;
            kehrungNachArt(objekt, Jahr, n, kehrung, kehrungen);
            DataSet->FieldByName(anzahlFeld(n))->SetAsInteger(kehrungen);
        }
    }
    DataSet->Post();
    return true;
}

// Without a data set nothing happens, not even the check for the engine. Whether sums were stored
// is not reported.
void TDMExecDeckelung::UpdateJahresSummen(IPreisEngine* Preise, data::DataSet* DataSet, int Jahr)
{
    if (DataSet) jahresSummen(preisEngine(Preise), DataSet, Jahr);
}

// True only when a cap row was written. False covers several outcomes: no usable sums, a cap kept
// by hand, no cap needed, or old cap rows merely removed.
bool TDMExecDeckelung::ApplyDeckelung(IPreisEngine* Preise, const QString& Objekt, int Jahr)
{
    TDMPreise& P = preisEngine(Preise);
    // TATarifDeckel is left open on purpose of step 3, which reuses it while the price class stays
    // the same.
    const auto schliessen = qScopeGuard([this] {
        TALeistung->Close();
        TAMaster->Close();
    });
    const auto summen = [this, &P](int J) { return jahresSummen(P, TAMaster, J); };

    // 1. A property without its year, or one the engine cannot price, gets no cap from unknown sums.
    openMaster(Objekt, Jahr);
    if (TAMaster->IsEmpty() || !summen(Jahr)) return false;

    // 2.
    if (deckelBetrag(TAMaster, "ANZVORJAHR").isZero()) {
        summen(Jahr - 1);
        openMaster(Objekt, Jahr);
    }

    // 3.
    const QVariant preisklasse = NamedValue(TAMaster, "PREISKLASSE");
    fb::SqlVar& klasse = TATarifDeckel->ParamByName(QStringLiteral("PREISKLASSE"));
    if (!TATarifDeckel->Active() || klasse.AsVariant() != preisklasse) {
        TATarifDeckel->Close();
        klasse.SetValue(preisklasse);
        TATarifDeckel->Open();
    }
    // With GRUNDGESCHOSSE 1 the cap is divided among the sweep months; otherwise it goes on one
    // month in full.
    const bool proKehrung =
        !TATarifDeckel->IsEmpty() && NamedValue(TATarifDeckel, "GRUNDGESCHOSSE").toInt() == 1;

    // 4.
    Currency diff;
    // With diff 0 and differs false no cap is written, and step 7 removes existing ones. That is
    // also the result when the year has no sweeps in category 1.
    bool differs = false;
    const Currency anz1 = deckelBetrag(TAMaster, "ANZ1");
    const Currency anzVorjahr = deckelBetrag(TAMaster, "ANZVORJAHR");
    const data::Field* deckelungVorjahr = NamedField(TAMaster, "DECKELUNGVORJAHR");
    if (Jahr >= 2024 && (!deckelungVorjahr || deckelungVorjahr->AsInteger() == 0)) {
        // The previous year carried no cap: none is begun.
    } else if (anz1 == anzVorjahr && anz1 > Currency()) {
        // HAUPTBETRAG is the rise allowed. With 5 allowed, a price going from 50 to 60 gives 5 -
        // 10 = -5, a reduction of 5; going from 50 to 53 gives 2, and no cap is written.
        diff = deckelBetrag(TATarifDeckel, "HAUPTBETRAG") -
               (deckelBetrag(TAMaster, "BETRAG1") - deckelBetrag(TAMaster, "BETRAGVORJAHR"));
    } else if (anz1 > Currency()) {
        // Different sweep counts make the two prices incomparable, so a row with amount 0 and an
        // explaining text is written instead.
        differs = true;
    }

    // 5.
    TALeistung->Close();
    TALeistung->ParamByName(QStringLiteral("OBJEKT")).SetValue(Objekt);
    TALeistung->ParamByName(QStringLiteral("JAHR")).SetValue(Jahr);
    TALeistung->Open();
    TALeistung->First();
    // Looking at the first row is enough because the select sorts by T.ID and 50 is the lowest it
    // admits. The sums stored above remain.
    if (!TALeistung->IsEmpty() && NamedValue(TALeistung, "TARIFID").toInt() == kDeckelManuellID) return false;

    // 6.
    QVariant geschrieben;
    if (diff < Currency() || differs) {
        QString kehrung = kKeineKehrung;
        if (diff < Currency()) {
            int anzahl = 0;
            kehrungNachArt(Objekt, Jahr, 1, kehrung, anzahl);
            // Without a sweep month there is nowhere to put the cap. This leaves before step 7, so
            // existing cap rows stay.
            if (kehrung.isEmpty() || kehrung == kKeineKehrung) return false;
            // The cap goes on the last sweep month, or spread over all of them.
            int monate = 0;
            // Runs from December backwards, so the first sweep found is the last of the year. With
            // sweeps in March and October, October stays and March becomes F, unless proKehrung
            // keeps both.
            for (qsizetype m = kehrung.size() - 1; m >= 0; --m) {
                if (kehrung.at(m) == u'F') continue;
                if (++monate > 1 && !proKehrung) kehrung[m] = u'F';
            }
            // Two sweep months turn -5 into -2.50 for each. The test for the empty pattern above
            // keeps a twelve-month pattern from reaching this with 0 months.
            if (proKehrung) diff = diff / monate;
        }
        geschrieben = schreibeDeckel(diff, differs, kehrung);
    }

    // 7.
    bool geaendert = geschrieben.isValid();
    TALeistung->First();
    // Next is called only for the row just written; after Delete the loop relies on the following
    // row having moved up. If nothing was written, every row goes.
    while (!TALeistung->Eof()) {
        if (geschrieben.isValid() && NamedValue(TALeistung, "KBID") == geschrieben) {
            TALeistung->Next();
            continue;
        }
        TALeistung->Delete();
        geaendert = true;
    }

    // 8.
    if (geaendert) summen(Jahr);
    return geschrieben.isValid();
}

// Edits the first cap row if there is one, which keeps its KBID, and inserts otherwise. TALeistung
// must be open and TAMaster must stand on the year to be capped, since property, customer and year
// are copied from it.
QVariant TDMExecDeckelung::schreibeDeckel(Currency Diff, bool Differs, const QString& Kehrung)
{
    data::DataSet* L = TALeistung;
    L->First();
    if (L->IsEmpty())
        L->Insert();
    else
        L->Edit();
    SetNamed(L, "OBJEKT", NamedValue(TAMaster, "OBJEKT"));
    SetNamed(L, "KUNDE", NamedValue(TAMaster, "KUNDE"));
    SetNamed(L, "JAHR", NamedValue(TAMaster, "JAHR"));
    SetNamed(L, "KEHRUNGPLAN", kKeineKehrung);
    SetNamed(L, "TARIF", kDeckelTarif);
    SetNamed(L, "KEHRUNG", Differs ? kKeineKehrung : Kehrung);
    SetNamed(L, "LFDNR", 99);
    // Both texts are cleared first because an edited row may still carry those of an earlier run.
    SetNamed(L, "TEXT", QVariant());
    L->FieldByName(QStringLiteral("PAUSCHALE"))->SetAsCurrency(Diff);
    SetNamed(L, "RECHNUNGSTEXT", QVariant());
    if (Differs) {
        const QString text = QStringLiteral("Unterschiedliche Anzahl Kehrleistungen");
        SetNamed(L, "RECHNUNGSTEXT", text);
        SetNamed(L, "TEXT", text);
        L->FieldByName(QStringLiteral("PAUSCHALE"))->SetAsCurrency(Currency());
    } else if (ReadOptionText(281).trimmed() == u"J") {
        Currency vorjahr = deckelBetrag(TAMaster, "BETRAGVORJAHR");
        // BETRAGVORJAHR is raised by the VAT rate of the cap tariff's account: 50.00 at 19 percent
        // is shown as 59.50. This affects the text only, not the amount of the cap.
        if (ReadOptionText(77).trimmed() == u"J")
            vorjahr = vorjahr * (1 + NamedValue(TATarifDeckel, "UST_PROZ").toDouble() / 100);
        SetNamed(L, "RECHNUNGSTEXT", QStringLiteral("Kehrpreis Vorjahr: ") + vorjahr.format(2));
    }
    SetNamed(L, "BEZEICHNUNG", NamedValue(TATarifDeckel, "NAME"));
    L->Post();
    // Read after Post, when a new row has its generated key as well.
    return NamedValue(L, "KBID");
}

// Has to run before the module is requested from the registry by this name.
void RegisterTDMExecDeckelung()
{
    RegisterModuleClass(QStringLiteral("TDMExecDeckelung"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TDMExecDeckelung>(owner);
    });
}
