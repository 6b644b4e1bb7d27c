// The price engine's loading of service items, its price-row cache, texts, accounts and month rules.
#include "tariffs/engine/DatenPreise.h"
#include "tariffs/engine/PreisFelder.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/modules/TDMLoadDefault.h"
#include "foundation/prices/Leistungsfilter.h"
#include "foundation/texts/DelimitedFields.h"
#include "foundation/texts/ScheduleDisplay.h"
#include "platform/data/Field.h"
#include "platform/firebird/SqlVar.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"

#include <algorithm>

namespace {

// Process-wide date source shared by SetPreiseUhr and PreiseHeute. While it is empty, PreiseHeute
// falls back to the system date.
TPreiseUhr g_uhr;

// A pair, not a joined text: the key is made for every month of every item.
std::pair<QString, int> preisSchluessel(const QString& tarif, int preisklasse)
{
    return {tarif, preisklasse};
}

// The price mask of a federal-state code; the engine switches to it when a price row changes the state.
int preismaskeVon(int land)
{
    // States 2 and 5 share mask 132. An unknown code gives 0, a mask with no bit set, so a bit
    // test such as the one in GetErschwernis takes its other branch.
    switch (land) {
    case 0:
        return 165;
    case 1:
        return 164;
    case 2:
    case 5:
        return 132;
    case 3:
        return 260;
    case 4:
        return 544;
    case 6:
        return 10;
    case 7:
        return 17;
    case 8:
        return 72;
    case 9:
        return 123;
    case 10:
        return 420;
    default:
        return 0;
    }
}

// Delphi's day numbers: days since 30 December 1899.
QDate tagesnummerDatum(double tage)
{
    // The cast drops the time of day held in the fraction: 45292.75 becomes day 45292, which is 1
    // January 2024.
    return QDate(1899, 12, 30).addDays(qint64(tage));
}

// Reads without failing: a null or closed data set, an unknown field and a null value all come
// back as an empty text, so callers cannot tell these cases apart. This overload looks the field
// up by name in the data set; the const char* overload goes through PreisFeld.
QString feldText(const data::DataSet* ds, const QString& name)
{
    const data::Field* f = ds && ds->Active() ? ds->FindField(name) : nullptr;
    return f && !f->IsNull() ? f->AsString() : QString();
}

// The same tolerance as feldText, with 0 as the fallback. Where 0 is itself a code, as with
// RechTextTyp in SetZeilentext, a missing value takes that code's branch.
int feldZahl(const data::DataSet* ds, const QString& name)
{
    const data::Field* f = ds && ds->Active() ? ds->FindField(name) : nullptr;
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

QString feldText(const data::DataSet* ds, const char* name)
{
    const data::Field* f = ds && ds->Active() ? PreisFeld(ds, name) : nullptr;
    return f && !f->IsNull() ? f->AsString() : QString();
}

int feldZahl(const data::DataSet* ds, const char* name)
{
    const data::Field* f = ds && ds->Active() ? PreisFeld(ds, name) : nullptr;
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

// Strict yes-test: a lower-case letter, an empty text and a null read through feldText all count
// as no.
bool istJ(const QString& text)
{
    return text.trimmed() == u"J";
}

} // namespace

// Passing an empty clock puts the system date back in force.
void SetPreiseUhr(TPreiseUhr Uhr)
{
    g_uhr = std::move(Uhr);
}

QDate PreiseHeute()
{
    return g_uhr ? g_uhr() : QDate::currentDate();
}

// The property's year is the driving side and the items are outer-joined, with Aktiviert='J' in
// the join and not in the WHERE. A property without active items therefore still yields a row
// whose KBID is null, and its own columns stay readable through ObjektWert. Loops over items have
// to skip that row, as GetMonateZumTag does. The customer is the item's own where set, else the
// property's.
QString LeistungSQL()
{
    return QStringLiteral(
        "SELECT K.KBID, K.Objekt, K.Kunde, K.Tarif, K.Jahr, K.Stk, K.GM, K.Zuschlag, K.GebZuschlag, "
        "K.Pauschale, K.Kehrung, K.Kehrtag, K.Plantag, O.AbrMonat, K.AbrStatus, K.AbrExtra, O.ObjGebMonat, "
        "K.LfdNr, K.Rauchfang, K.Erschwernis, K.Brennstoff, K.ParteiID, O.Kunde ObjektKunde, O.Aliquot, "
        "O.Jahresabschluss, O.Firma, O.Modus, O.Pauschalbetrag, O.Abrechnen, O.Wegzeit, O.Preisklasse, "
        "O.ObjGeb, CASE WHEN O.Quittierung='J' AND (T.KatArt IS NULL OR T.KatArt<>4) THEN 'J' ELSE 'N' END "
        "Quittierung, O.SammelNr, KN.Ust_Proz, K.Bezeichnung, K.Rechnungstext, K.Text, KD.Rabatt, "
        "KD.Verrechnungsart, K.Extra, K.Planmitarbeiter, K.Mitarbeiter, W.Wgsnr, W.Stiege, W.Geschoss, "
        "u_Str2Name(WP.Titel, WP.Vorname, WP.NAME1) ParteiTitelName "
        "FROM VW_ObjektJahr O "
        "LEFT JOIN VW_Leistung K ON K.Objekt=O.Objekt AND K.Jahr=O.Jahr AND K.Aktiviert='J' "
        "LEFT JOIN Kunde KD ON KD.Nummer=COALESCE(K.Kunde, O.Kunde) "
        "LEFT JOIN Partei W ON W.ID=K.ParteiID "
        "LEFT JOIN Person WP ON WP.ID=W.Person "
        "LEFT JOIN Tarif T ON T.TarifNr=K.Tarif "
        "LEFT JOIN Kontoname KN ON KN.ID=T.Kontoname "
        "WHERE O.Objekt=:Nummer "
        "ORDER BY K.LfdNr, K.KBID");
}

// Newest price first: LocatePreis takes the first row that is not later than its date and so
// depends on this order. The linked tariff's prices (P1) join on the same class and the very same
// date; without such a row the Obj amounts are null and CopyPreis stores them as zero. The account
// is an inner join, so a tariff without one returns no price at all.
QString LadePreisSQL()
{
    return QStringLiteral(
        "SELECT T.TarifNr, T.Name, T.NameRech, T.Name2, T.Firma, T.RechDruck, T.RechTextTyp, T.Kategorie, "
        "T.Aliquot, T.Quittierung, T.StatusID, T.EinheitHL, T.EinheitNL, T.VonRechts, T.Hauptzeit, "
        "T.Nebenzeit, T.Sonderzeit, T.Schmutzarbeit, T.Verbundtarif, T.KatArt, T.GRUPPENTEXT, T.Kontoname, "
        "P.Hauptbetrag, P.Nebenbetrag, P.Mindestbetrag, P.Zusatzbetrag, P.ObjektBetrag, P.Preis1, P.Preis2, "
        "P.Preis3, P.Preis4, P.Einzelzuschlag, P.Grundgeschosse, P.Tariftyp, P.SortNr, P.Datum, "
        "P.Preisklasse, P.ID, P.Gesetzestext, P.GesetzesZusatz, "
        "P1.Hauptbetrag ObjHauptbetrag, P1.Nebenbetrag ObjNebenbetrag, P1.Mindestbetrag ObjMindestbetrag, "
        "P1.Zusatzbetrag ObjZusatzbetrag, P1.ObjektBetrag ObjObjektbetrag, P1.Preis1 ObjPreis1, "
        "P1.Preis2 ObjPreis2, P1.Preis3 ObjPreis3, P1.Preis4 ObjPreis4, P1.Einzelzuschlag ObjEinzelzuschlag, "
        "P1.Grundgeschosse ObjGrundgeschosse, P1.Tariftyp ObjTariftyp, P1.Gesetzestext ObjGesetzestext, "
        "T1.Name ObjName, T1.Name2 ObjName2, T1.NameRech ObjNameRech, T1.EinheitHL ObjEinheitHL, "
        "T1.EinheitNL ObjEinheitNL, T1.Aliquot ObjAliquot, T1.RechTextTyp ObjRechTextTyp, "
        "T1.Kontoname ObjKonto, "
        "KN.Nummer KONTONR, KN.Bezeichnung KONTOBEZEICHNUNG, KN.UST_PROZ, "
        "CASE WHEN T.MobilePflicht='I' AND T.Kehrbuchdruck='N' AND T.Kehrlistendruck='N' THEN 'J' ELSE 'N' "
        "END QuittierungIgnorieren "
        "FROM Tarif T "
        "JOIN TarifPreis P ON T.Tarifnr=P.Tarif "
        "LEFT JOIN Tarif T1 ON T.Verbundtarif=T1.tarifnr "
        "LEFT JOIN TarifPreis P1 ON T.Verbundtarif=P1.Tarif AND P1.Preisklasse=P.Preisklasse AND "
        "P1.Datum=P.Datum "
        "JOIN Kontoname KN ON T.Kontoname=KN.ID "
        "WHERE T.TarifNr=:Tarif AND P.Preisklasse=:Preisklasse "
        "ORDER BY P.Datum DESC");
}

// --- loading -------------------------------------------------------------------------------------------

void TDMPreise::setzeLeistungsfilter()
{
    // Conditions left from the previous run would still narrow the result, so the set is rebuilt
    // from nothing.
    FLTLeistung->ClearConditions();
    FLTLeistung->SetCondition(QStringLiteral("O.JAHR"), QStringLiteral("(O.JAHR=%1)").arg(Jahr), true);
    // In a normal run a property settled up to month 12 drops out unless it has a year-end
    // closing. The IS NULL part is needed because NULL<>12 is not true in SQL, and a property
    // never settled would vanish as well.
    if (!Probemodus && !Rechnungsmodus)
        FLTLeistung->SetCondition(QStringLiteral("ABRMONAT"),
                                  QStringLiteral("(O.AbrMonat<>12 OR O.AbrMonat IS NULL OR "
                                                 "O.Jahresabschluss='J')"),
                                  true);
    if (!MitLeistungsfilter) return;
    const TLeistungsfilter& filter = Leistungsfilter();
    const QString art = filter.Art.trimmed().toUpper();
    // Values go into quoted literals (apostrophes doubled) or bound parameters, never into the text.
    if (art == u"PARTEI")
        FLTLeistung->SetCondition(QStringLiteral("PARTEIID"),
                                  TZPFilter::EqualConditionText(QStringLiteral("PARTEIID"), filter.Wert, false),
                                  true);
    else if (art == u"KUNDE")
        FLTLeistung->SetCondition(QStringLiteral("K.KUNDE"),
                                  TZPFilter::EqualConditionText(QStringLiteral("K.KUNDE"), filter.Wert, false),
                                  true);
    else if (art == u"RAUCHFANG")
        FLTLeistung->SetCondition(QStringLiteral("RAUCHFANG"),
                                  TZPFilter::EqualConditionText(QStringLiteral("RAUCHFANG"), filter.Wert, false),
                                  true);
    else if (art == u"OBJEKT")
        FLTLeistung->SetCondition(QStringLiteral("OBJEKT"), QStringLiteral("PARTEIID IS NULL"), true);
    else if (art == u"TEXT")
        FLTLeistung->SetCondition(QStringLiteral("TEXT"),
                                  QStringLiteral("(K.Bezeichnung CONTAINING :LFTEXT1 OR K.Tarif CONTAINING "
                                                 ":LFTEXT2)"),
                                  true);
}

// Starts a new property: resets the state that the month and price methods share, brings the
// filter up to date and opens the item set. It returns false with the set closed when there is no
// statement or opening fails; a lost connection is thrown on to the caller. LocatePreis and the
// month rules read the current item row, so this has to succeed first.
bool TDMPreise::LoadLeistungen(const QString& ObjektNummer)
{
    m_objektNummer = ObjektNummer;
    MindestSplit = false;
    LeistungAbgerechnet = false;
    MonatAbgerechnet = false;
    Minus100Objekt = false;
    TARechnung->SetFiltered(false);
    // The configuration once per property: the mask follows from the state as the configuration maps it,
    // and a state without a mask has no regional rules.
    Land = GetConfiguredLand();
    // Kept beside Land because LocatePreis may change Land for a price row; comparing the two
    // tells it when the mask has to follow.
    m_konfiguriertesLand = Land;
    Preismaske = preismaskeVon(Land);
    AbrMonate.clear();
    ErrorLog->Clear();
    if (TALeistung->SelectSQL().isEmpty()) return false;
    try {
        TALeistung->Close();
        // A run over many properties keeps its statement: the conditions are rewritten only when what
        // they depend on changed.
        const QString filterSchluessel = QStringLiteral("%1|%2|%3|%4|%5|%6")
                                             .arg(Jahr)
                                             .arg(int(Probemodus))
                                             .arg(int(Rechnungsmodus))
                                             .arg(int(MitLeistungsfilter))
                                             .arg(MitLeistungsfilter ? Leistungsfilter().Art : QString(),
                                                  MitLeistungsfilter ? Leistungsfilter().Wert : QString());
        if (filterSchluessel != m_filterSchluessel) {
            FLTLeistung->BeginUpdate();
            setzeLeistungsfilter();
            FLTLeistung->SetActive(true);
            FLTLeistung->EndUpdate();
            ORDLeistung->EndUpdate();
            // Stored after the update has gone through, so a failure on the way leaves the old key
            // and the next call builds the conditions again.
            m_filterSchluessel = filterSchluessel;
        }
        if (Probemodus) TARechnung->SetFiltered(true);
        // These two parameters belong to the text condition, so they can be bound once that
        // condition is part of the statement, and they are set for each property even if the
        // filter did not change.
        if (MitLeistungsfilter && Leistungsfilter().Art.trimmed().toUpper() == u"TEXT") {
            TALeistung->ParamByName(QStringLiteral("LFTEXT1")).SetAsString(Leistungsfilter().Wert);
            TALeistung->ParamByName(QStringLiteral("LFTEXT2")).SetAsString(Leistungsfilter().Wert);
        }
        TALeistung->ParamByName(QStringLiteral("NUMMER")).SetAsString(ObjektNummer);
        TALeistung->Open();
    } catch (const fb::Error& e) {
        // A statement the server refuses fails already while its parameters are looked up, before the
        // open-error event could see it; a lost connection is the main window's to handle.
        if (e.isConnectionLost()) throw;
        // Hands the error to the same handler an error in Open would reach, so a refused statement
        // is reported in one way wherever it fails.
        data::DataAction action = data::DataAction::Fail;
        TALeistungOpenError(*TALeistung, e, action);
        TALeistung->Close();
        return false;
    } catch (const std::exception&) {
        TALeistung->Close();
        return false;
    }
    if (!TALeistung->Active()) return false;
    m_objektModus = ObjektWert("MODUS").toInt();
    return true;
}

// --- price rows ----------------------------------------------------------------------------------------

void TDMPreise::TAPreisFilterRecord(data::DataSet& DataSet, bool& Accept)
{
    // Matches against the tariff and class that LocatePreis stored last, so what the filter
    // accepts changes with each lookup.
    Accept =
        feldText(&DataSet, "Tarif") == m_preisTarif && feldZahl(&DataSet, "Preisklasse") == m_preisKlasse;
}

// Appends all price rows of m_preisTarif and m_preisKlasse to the cache and indexes their record
// numbers. LocatePreis sets both members first. A tariff without prices leaves an empty list,
// which LocatePreis treats as not loaded, so it is queried again on each lookup.
void TDMPreise::LadePreise()
{
    TALadePreis->Close();
    TALadePreis->ParamByName(QStringLiteral("TARIF")).SetAsString(m_preisTarif);
    TALadePreis->ParamByName(QStringLiteral("PREISKLASSE")).SetAsInteger(m_preisKlasse);
    TALadePreis->Open();
    const int vorher = TAPreis->RecordCount();
    for (TALadePreis->First(); !TALadePreis->Eof(); TALadePreis->Next())
        CopyPreis();
    TALadePreis->Close();
    // Whatever CopyPreis appended belongs to this tariff and class, in load order; the lookups by month
    // compare the price dates, which are read here once.
    QList<TPreisZeile>& zeilen = m_preisIndex[preisSchluessel(m_preisTarif, m_preisKlasse)];
    zeilen.clear();
    const int nachher = TAPreis->RecordCount();
    // Record numbers count from 1, so new rows start one past the old count: with 40 rows before
    // and 43 after, rows 41 to 43 are indexed.
    for (int r = vorher + 1; r <= nachher; ++r) {
        TAPreis->SetRecNo(r);
        zeilen.append({r, PreisFeldTag(PreisFeldByName(TAPreis, "Datum"))});
    }
    // The highest record number the index refers to. LocatePreis compares it with the row count:
    // if it is 43 and the table holds fewer rows, the index is dropped.
    m_preisIndexHoechste = std::max(m_preisIndexHoechste, nachher);
}

// Copies the current row of TALadePreis into a new cache row. Amounts go through geld, where null
// becomes zero; the other fields go through setze, where null stays null. Flags are turned from
// letters into booleans here, so later code can read them with AsBoolean.
void TDMPreise::CopyPreis()
{
    data::DataSet& q = *TALadePreis;
    const auto text = [&](const char* name) { return feldText(&q, name); };
    const auto wert = [&](const char* name) {
        const data::Field* f = q.FindField(QString::fromLatin1(name));
        return f ? f->Value() : QVariant();
    };
    TAPreis->Append();
    // A field the cache table does not have is skipped silently. Texts are cut to the field's
    // size; a size of 0 means no limit.
    const auto setze = [&](const char* feld, const QVariant& v) {
        data::Field* f = TAPreis->FindField(QString::fromLatin1(feld));
        if (!f) return;
        if (v.isNull() || !v.isValid())
            f->Clear();
        else if (f->DataType() == data::FieldType::String)
            f->SetAsString(v.toString().left(f->Size() > 0 ? f->Size() : v.toString().size()));
        else
            f->SetValue(v);
    };
    // A missing or null source becomes zero and not null, so calculations can use the amount
    // without a test.
    const auto geld = [&](const char* feld, const char* quelle) {
        const data::Field* f = q.FindField(QString::fromLatin1(quelle));
        data::Field* z = TAPreis->FindField(QString::fromLatin1(feld));
        if (!z) return;
        if (!f || f->IsNull())
            z->SetAsCurrency(Currency());
        else
            z->SetAsCurrency(f->AsCurrency());
    };
    setze("ID", wert("ID"));
    setze("Tarif", wert("TARIFNR"));
    setze("VerbundTarif", wert("VERBUNDTARIF"));
    setze("Preisklasse", wert("PREISKLASSE"));
    setze("Datum", wert("DATUM"));
    setze("Tariftyp", wert("TARIFTYP"));
    setze("Grundgeschosse", wert("GRUNDGESCHOSSE"));
    setze("Name2", wert("NAME2"));
    setze("Kontoname", wert("KONTONAME"));
    setze("UST_PROZ", wert("UST_PROZ"));
    setze("SortNr", wert("SORTNR"));
    setze("StatusID", wert("STATUSID"));
    setze("KatArt", wert("KATART"));
    // Each amount is copied twice, the tariff's own and the linked tariff's: Preis1 is read from
    // PREIS1, ObjPreis1 from OBJPREIS1. The query's aliases must keep to this naming, or the Obj
    // amount is stored as zero.
    for (const char* betrag : {"Hauptbetrag", "Nebenbetrag", "Mindestbetrag", "Zusatzbetrag", "Objektbetrag",
                               "Preis1", "Preis2", "Preis3", "Preis4", "Einzelzuschlag"}) {
        const QByteArray obj = QByteArray("Obj") + betrag;
        geld(betrag, QByteArray(betrag).toUpper().constData());
        geld(obj.constData(), obj.toUpper().constData());
    }
    setze("ObjKonto", wert("OBJKONTO"));
    setze("ObjTariftyp", wert("OBJTARIFTYP"));
    setze("ObjGrundgeschosse", wert("OBJGRUNDGESCHOSSE"));
    setze("ObjName", wert("OBJNAME"));
    setze("ObjName2", wert("OBJNAME2"));
    setze("ObjNameRech", wert("OBJNAMERECH"));
    setze("ObjEinheitHL", wert("OBJEINHEITHL"));
    setze("ObjEinheitNL", wert("OBJEINHEITNL"));
    setze("ObjAliquot", istJ(text("OBJALIQUOT")));
    setze("Aliquot", istJ(text("ALIQUOT")));
    setze("Quittierung", istJ(text("QUITTIERUNG")));
    setze("QuittierungIgnorieren", istJ(text("QUITTIERUNGIGNORIEREN")));
    // The reverse default of the flags above: anything but N counts as yes, a null included.
    setze("VonRechts", text("VONRECHTS").trimmed() != u"N");
    // -10 marks a tariff without a company, so an empty entry stays distinct from company number
    // 0.
    setze("Firma", text("FIRMA").trimmed().isEmpty() ? QVariant(-10) : wert("FIRMA"));
    const int typ = feldZahl(&q, "TARIFTYP");
    const data::Field* mindest = q.FindField(QStringLiteral("MINDESTBETRAG"));
    // The minimum applies for tariff types 9 and 10 and an amount above zero: type 9 with 12.50
    // sets the flag, type 8 with 12.50 or type 9 with 0 does not.
    setze("VerwendeMindest", mindest && !mindest->IsNull() && mindest->AsFloat() > 0 && (typ == 9 || typ == 10));
    setze("EinheitHL", wert("EINHEITHL"));
    setze("EinheitNL", wert("EINHEITNL"));
    setze("Gruppentext", wert("GRUPPENTEXT"));
    setze("Gesetzestext", wert("GESETZESTEXT"));
    setze("GesetzesZusatz", wert("GESETZESZUSATZ"));
    setze("NameRech", wert("NAMERECH"));
    setze("Name", wert("NAME"));
    setze("RechTextTyp", wert("RECHTEXTTYP"));
    setze("ObjRechTextTyp", wert("OBJRECHTEXTTYP"));
    setze("ObjGesetzestext", wert("OBJGESETZESTEXT"));
    TAPreis->Post();
}

// Puts TAPreis on the price in force at the given time for the tariff and the item's price class,
// loading the rows on first use. ZeichenAbrechenbar, SetZeilentext and GetGesetzestext read that
// current row, so this call comes before them. It can also change Land, Preismaske and the monthly
// minimums. An undeterminable date returns false and leaves the cache position alone.
bool TDMPreise::LocatePreis(const QString& Tarif, const QVariant& Zeitpunkt)
{
    QDate datum;
    switch (Zeitpunkt.metaType().id()) {
    case QMetaType::QDate:
        datum = Zeitpunkt.toDate();
        break;
    case QMetaType::QDateTime:
        datum = Zeitpunkt.toDateTime().date();
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        // A floating-point value is taken as a day number whatever its size, so a month has to be
        // passed as an integer.
        datum = tagesnummerDatum(Zeitpunkt.toDouble());
        break;
    default: {
        const int zahl = Zeitpunkt.toInt();
        // Integers carry two meanings: 45292 is a day number, 1 January 2024, while 5 is the first
        // of May in Jahr. Values between these ranges, zero and negative ones leave the date
        // invalid, and the lookup fails.
        if (zahl > 30000)
            datum = tagesnummerDatum(zahl);
        else if (zahl >= 1 && zahl <= 12)
            datum = QDate(Jahr, zahl, 1);
        break;
    }
    }
    if (!datum.isValid()) return false;

    m_preisTarif = Tarif;
    m_preisKlasse = ObjektWert("PREISKLASSE").toInt();
    const std::pair<QString, int> schluessel = preisSchluessel(Tarif, m_preisKlasse);
    // Another emptied the cache (option 77): the record numbers no longer hold.
    if (m_preisIndexHoechste > TAPreis->RecordCount()) {
        m_preisIndex.clear();
        m_preisIndexHoechste = 0;
    }
    auto zeilen = m_preisIndex.constFind(schluessel);
    if (zeilen == m_preisIndex.constEnd() || zeilen->isEmpty()) {
        LadePreise();
        zeilen = m_preisIndex.constFind(schluessel);
    }

    // Prices dated after the year being priced do not count, even if the date asked for is later.
    // With Jahr 2023, a date of 10 January 2024 and rows from 1 January 2024 and 1 January 2023,
    // the second row is chosen.
    const QDate jahresende(Jahr, 12, 31);
    const TPreisZeile* gefunden = nullptr;
    // The rows are sorted by date descending, so the first match is the latest price that already
    // applies.
    for (const TPreisZeile& z : *zeilen)
        if (z.Datum <= datum && z.Datum <= jahresende) {
            gefunden = &z;
            break;
        }
    if (!gefunden) {
        // The walk through the rows ends on the oldest one.
        if (!zeilen->isEmpty()) TAPreis->SetRecNo(zeilen->last().Rec);
        return false;
    }
    TAPreis->SetRecNo(gefunden->Rec);
    const QDate ab = gefunden->Datum;

    // Tariff type 21 moves the calculation to state 6, whose mask is 10. Nothing here takes this
    // back for the next price row; LoadLeistungen restores the configured state with the next
    // property.
    if (feldZahl(TAPreis, "Tariftyp") == 21) Land = 6;
    if (Land != m_konfiguriertesLand) Preismaske = preismaskeVon(Land);

    // In state 7, a price already valid in January or before gives its minimum to the whole year
    // and not just from a later month on. The minimum and sort number are raised in each month
    // whose sign is neither F nor G: a scheme of FSFFG is padded with F and touches February
    // alone.
    if (Land == 7 && MindestAbMonat > 1 && (ab.year() < Jahr || (ab.year() == Jahr && ab.month() == 1))) {
        const QString kehrung = ObjektWert("KEHRUNG").toString().leftJustified(12, u'F');
        const Currency mindest = PreisFeldByName(TAPreis, "Mindestbetrag")->AsCurrency();
        // The sort number leads and the counter separates rows of the same tariff position: SortNr
        // 12 with counter 3 gives 1203. The order holds as long as the counter stays below 100.
        const int sort = feldZahl(TAPreis, "SortNr") * 100 + m_builtCounter;
        for (int m = 0; m < 12; ++m) {
            const QChar c = kehrung.at(m);
            if (c == u'F' || c == u'G') continue;
            MonatsMindest[size_t(m)] = std::max(MonatsMindest[size_t(m)], mindest);
            MonatsSortNr[size_t(m)] = std::max(MonatsSortNr[size_t(m)], sort);
        }
        // Closes the condition above, so the spreading does not run again until MindestAbMonat is
        // raised.
        MindestAbMonat = 1;
    }
    return true;
}

// --- difficulty, account, texts ------------------------------------------------------------------------

double TDMPreise::GetErschwernis(const QString& Kennung)
{
    const auto suche = [&] {
        return TAErschwernis->RecordCount() > 0 &&
               TAErschwernis->Locate(QStringLiteral("Kennung"), Kennung.trimmed());
    };
    bool gefunden = suche();
    if (!gefunden) {
        TAErschwernis->EmptyTable();
        TALoadErschwernis->Close();
        TALoadErschwernis->Open();
        for (TALoadErschwernis->First(); !TALoadErschwernis->Eof(); TALoadErschwernis->Next()) {
            TAErschwernis->Append();
            PreisFeldByName(TAErschwernis, "Kennung")
                ->SetAsString(feldText(TALoadErschwernis, "KENNUNG").trimmed());
            PreisFeldByName(TAErschwernis, "Text")->SetAsString(feldText(TALoadErschwernis, "TEXT").left(40));
            for (const char* f : {"Betrag", "Zuschlag"}) {
                const data::Field* q = TALoadErschwernis->FindField(QString::fromLatin1(f).toUpper());
                TAErschwernis->FieldByName(QString::fromLatin1(f))
                    ->SetAsCurrency(q && !q->IsNull() ? q->AsCurrency() : Currency());
            }
            TAErschwernis->Post();
        }
        TALoadErschwernis->Close();
        gefunden = suche();
    }
    if (!gefunden) {
        ErschwernisWert2 = 0;
        return 0;
    }
    const double betrag = PreisFeldByName(TAErschwernis, "Betrag")->AsFloat();
    const double zuschlag = PreisFeldByName(TAErschwernis, "Zuschlag")->AsFloat();
    ErschwernisText = feldText(TAErschwernis, "Text");
    // This bit decides which value is the main one. It is set in masks 72 and 123, states 8 and 9:
    // there the amount is returned and the surcharge goes to ErschwernisWert2. For the other masks
    // of preismaskeVon it is the reverse.
    if (Preismaske & (1 << 6)) {
        ErschwernisWert2 = zuschlag;
        return betrag;
    }
    ErschwernisWert2 = betrag;
    return zuschlag;
}

// Writes the account of the current invoice row. A settlement type above 0 with an account of its
// own wins and brings its VAT rate along. Otherwise the given account is stored, or the field
// cleared for a null, and UST_PROZ keeps what it had.
void TDMPreise::SetKontoUst(const QVariant& Konto, int Verrechnungsart)
{
    data::Field* konto = PreisFeldByName(TARechnung, "Konto");
    if (Verrechnungsart > 0) {
        if (TDMLoadDefault* loader = TDMLoadDefault::Global()) {
            const TDMLoadDefault::Konto k = loader->GetVerrechnungskonto(Verrechnungsart);
            if (!k.ID.isNull() && k.ID.isValid()) {
                konto->SetValue(k.ID);
                PreisFeldByName(TARechnung, "UST_PROZ")->SetAsCurrency(k.UstProz);
                return;
            }
        }
    }
    if (Konto.isNull() || !Konto.isValid())
        konto->Clear();
    else
        konto->SetValue(Konto);
}

// Looks for the rate in the same order as SetKontoUst, so both agree on the settlement account's
// VAT; DefaultUstProz applies when there is no such account.
Currency TDMPreise::GetStandardUst(int Verrechnungsart) const
{
    if (Verrechnungsart > 0)
        if (TDMLoadDefault* loader = TDMLoadDefault::Global()) {
            const TDMLoadDefault::Konto k = loader->GetVerrechnungskonto(Verrechnungsart);
            if (!k.ID.isNull() && k.ID.isValid()) return k.UstProz;
        }
    return Currency::fromDouble(DefaultUstProz);
}

// Types 5, 6 and 7 stand for the addition alone, before and after the given text. Trimming removes
// the joining blank when one part is empty.
QString TDMPreise::GetGesetzestext(const QString& Text) const
{
    const QString zusatz = feldText(TAPreis, "GesetzesZusatz");
    switch (feldZahl(TAPreis, "RechTextTyp")) {
    case 5:
        return zusatz;
    case 6:
        return (zusatz + u' ' + Text).trimmed();
    case 7:
        return (Text + u' ' + zusatz).trimmed();
    default:
        return Text;
    }
}

// Chooses the invoice row's text by the price row's text type. It needs the item row, the price
// row found by LocatePreis and an invoice row open for editing. With the prefix Obj, the type and
// the names come from the linked tariff.
void TDMPreise::SetZeilentext(bool Zusatz, const QString& Praefix)
{
    // The linked tariff's field where the cache has one, else the tariff's own.
    const auto preisFeld = [&](const QString& name) {
        if (!Praefix.isEmpty() && TAPreis->FindField(Praefix + name))
            return feldText(TAPreis, Praefix + name);
        return feldText(TAPreis, name);
    };
    const QString bezeichnung = feldText(TALeistung, "BEZEICHNUNG");
    const QString rechnungstext = feldText(TALeistung, "RECHNUNGSTEXT");
    const QString gesetz = preisFeld(Zusatz ? QStringLiteral("GesetzesZusatz") : QStringLiteral("Gesetzestext"));
    // Unlike the texts, the type has no fallback to the tariff's own field: if the prefixed field
    // is missing or null, it reads as 0 and option 54 decides.
    const int typ = feldZahl(TAPreis, Praefix + QStringLiteral("RechTextTyp"));
    QString text;
    switch (typ) {
    case 0:
        switch (GetOptionInt(54)) {
        case 1:
            text = !feldText(TAPreis, "NameRech").isEmpty() ? preisFeld(QStringLiteral("NameRech"))
                                                            : bezeichnung;
            break;
        case 2:
            text = rechnungstext.trimmed().isEmpty() ? bezeichnung : rechnungstext.trimmed();
            break;
        default:
            text = bezeichnung;
            break;
        }
        break;
    case 1:
        text = bezeichnung;
        break;
    case 2:
        text = rechnungstext;
        break;
    case 3:
        text = preisFeld(QStringLiteral("Name"));
        break;
    case 4:
        text = preisFeld(QStringLiteral("NameRech"));
        break;
    case 5:
        text = gesetz;
        break;
    case 6:
        text = (gesetz + u' ' + bezeichnung).trimmed();
        break;
    case 7:
        text = (bezeichnung + u' ' + gesetz).trimmed();
        break;
    case 8:
        text = (bezeichnung + u' ' + preisFeld(QStringLiteral("NameRech"))).trimmed();
        break;
    case 9:
        text = (bezeichnung + u' ' + feldText(TALeistung, "TEXT")).trimmed();
        break;
    default:
        text = bezeichnung;
        break;
    }
    // An empty source, such as a tariff without an invoice name, falls back to the item's
    // description.
    if (text.isEmpty()) text = bezeichnung;
    PreisFeldByName(TARechnung, "TarifBez")->SetAsString(text.left(80));
}

// --- month rules ---------------------------------------------------------------------------------------

void TDMPreise::SetMonat(const QString& Kehrtag, int AbrStatus, int Monat, int AbrMonat)
{
    this->Monat = Monat;
    MonatKehrtag = GetField(Kehrtag, u'+', Monat).trimmed();
    // The bare month number is the default; LocatePreis turns it into the first of that month. A
    // valid day replaces it with the exact date.
    MonatDatum = Monat;
    if (!MonatKehrtag.isEmpty()) {
        try {
            const QDate d = TagMonatToDate(MonatKehrtag, Monat, Jahr);
            if (d.isValid()) MonatDatum = d;
        } catch (const std::exception&) {
            // An invalid day prices the month by its first day.
        }
    }
    // AbrStatus holds one bit per month, January lowest: 5 stands for January and March. The bit
    // counts up to AbrMonat, so with AbrMonat 2 March is still open even though its bit is set.
    MonatAbgerechnet = AbrMonat >= Monat && Monat >= 1 && ((AbrStatus >> (Monat - 1)) & 1) != 0;
}

bool TDMPreise::HatKehrtag() const
{
    return !MonatKehrtag.isEmpty();
}

// Tells whether the month may be priced without a recorded day. A plain trial run needs none.
// Otherwise a tariff that demands a receipt answers false before the property's own setting is
// looked at, and callers then accept HatKehrtag in its place.
bool TDMPreise::QuittierungErfuellt() const
{
    if (Probemodus && !Rechnungsmodus) return true;
    if (TAPreis->Active() && TAPreis->RecordCount() > 0 &&
        PreisFeldByName(TAPreis, "Quittierung")->AsBoolean())
        return false;
    const bool ignoriert = TAPreis->Active() && TAPreis->RecordCount() > 0 &&
                           PreisFeldByName(TAPreis, "QuittierungIgnorieren")->AsBoolean();
    return ObjektWert("QUITTIERUNG").toString().trimmed() == u"N" || ignoriert;
}

// Option 100 treats a refusal like a completed sweeping; it takes precedence over option 25 in
// NurObjektgebuehr.
bool TDMPreise::VerweigerungWieKehrung(QChar Zeichen) const
{
    return Zeichen == u'V' && GetOptionBool(100);
}

bool TDMPreise::NurObjektgebuehr(QChar Zeichen) const
{
    if (Zeichen == u'O' && feldZahl(TAPreis, "Tariftyp") == 26) return QuittierungErfuellt() || HatKehrtag();
    return Zeichen == u'O' || (Zeichen == u'V' && GetOptionBool(25) && !GetOptionBool(100));
}

// Decides by sign, tariff type and receipt whether a month counts. For V with option 25 on and
// option 100 off, type 20 passes and the others do not; with option 100 on, all types pass. Signs
// not listed, F among them, are not charged.
bool TDMPreise::ZeichenAbrechenbar(QChar Zeichen) const
{
    const int typ = feldZahl(TAPreis, "Tariftyp");
    const bool quittiert = QuittierungErfuellt() || HatKehrtag();
    switch (Zeichen.unicode()) {
    case 'S':
        return true;
    case 'T':
        return quittiert;
    case '2':
        return typ == 15 || typ == 16 || quittiert;
    case 'O':
        // Type 26 passes here once receipted. Without a receipt it is judged like the rest: a
        // linked tariff is needed, type 24 is excluded, and type 20 passes without one.
        if (typ == 26 && quittiert) return true;
        return (!feldText(TAPreis, "VerbundTarif").trimmed().isEmpty() && typ != 24) || typ == 20;
    case 'V':
        return (typ == 20 && NurObjektgebuehr(Zeichen)) || VerweigerungWieKehrung(Zeichen);
    default:
        return false;
    }
}

// One bit per month as in AbrStatus: AbrExtra 4 marks March. Whole-year pricing ignores the marks,
// and so does a trial run unless Opt86J is set.
bool TDMPreise::IstExtraAbgerechnet(int Monat, int AbrExtra) const
{
    if (Ganzjahr || AbrExtra == 0 || (Probemodus && !Opt86J) || Monat < 1) return false;
    return ((AbrExtra >> (Monat - 1)) & 1) != 0;
}

// A settled month passes in a trial run outside invoice mode, or when aliquot or whole-year
// pricing applies. DatumModus then splits by day: 1 keeps the months whose day equals
// RechnungsTagMonat, 2 keeps the others, including months without a day if an invoice day is set.
bool TDMPreise::Monatsfilter() const
{
    const bool aliquot = ObjektAliquot();
    const bool offen = !MonatAbgerechnet || aliquot || Ganzjahr;
    if (Rechnungsmodus && !offen) return false;
    if (!Probemodus && !offen) return false;
    if (DatumModus == 1) return MonatKehrtag == RechnungsTagMonat;
    if (DatumModus == 2) return MonatKehrtag != RechnungsTagMonat;
    return true;
}

// Joins the three tests for one month. The Monat parameter picks the sign and the extra bit, while
// the settled state and the day come from the last SetMonat and the tariff type from the last
// LocatePreis, so both must have run for the same month.
bool TDMPreise::IstAbrechenbar(const QString& Kehrung, int Monat, int AbrExtra) const
{
    if (Monat < 1 || Monat > 12) return false;
    const QString schema = Kehrung.leftJustified(12, u'F');
    return Monatsfilter() && !IstExtraAbgerechnet(Monat, AbrExtra) && ZeichenAbrechenbar(schema.at(Monat - 1));
}

bool TDMPreise::KehrungVorDatum(const QString& Kehrtag, int Monat, const QDate& Datum) const
{
    const QString tag = GetField(Kehrtag, u'+', Monat).trimmed();
    if (!tag.isEmpty()) {
        try {
            const QDate d = TagMonatToDate(tag, Monat, Jahr);
            if (d.isValid()) return d < Datum;
        } catch (const std::exception&) {
            // An invalid day counts as none.
        }
    }
    // Without a usable day the month decides. For 1 May the months up to April lie before the
    // date; for 15 May, May itself counts as well.
    if (Datum.day() == 1) return Monat < Datum.month();
    return Monat <= Datum.month();
}

// Finds, for one property and one day, the first and last month with work on that day, a month
// with work on another day, and whether anything is open up to the last one. It loads the property
// through LoadLeistungen, so the item set and month state of an earlier load are lost. If loading
// fails, the results stay 0 and false.
void TDMPreise::GetMonateZumTag(const QString& ObjektNummer, const QDate& Datum, int& AndererMonat,
                                bool& FruehereOffen, int& ErsterMonat, int& LetzterMonat)
{
    AndererMonat = 0;
    FruehereOffen = false;
    ErsterMonat = 0;
    LetzterMonat = 0;
    if (!LoadLeistungen(ObjektNummer)) return;
    // Compared as text, so the entries in the day list must have the same form: 5 March is 0503.
    const QString tag = Datum.toString(QStringLiteral("ddMM"));
    QString offen(12, u'F');
    QString tagMarke(12, u'F');
    int ersterOffen = 1;
    for (TALeistung->First(); !TALeistung->Eof(); TALeistung->Next()) {
        if (PreisFeldByName(TALeistung, "KBID")->IsNull()) continue;
        const QVariant abrMonat = ObjektWert("ABRMONAT");
        // Settled months are left out of the search, and the item settled furthest decides: with
        // AbrMonat 2 and 4 it starts at month 5.
        ersterOffen = std::max(ersterOffen, abrMonat.isNull() ? 1 : abrMonat.toInt() + 1);
        const QString kehrung = ObjektWert("KEHRUNG").toString();
        if (kehrung.trimmed().isEmpty()) continue;
        const QString kehrtag = ObjektWert("KEHRTAG").toString();
        const QString schema = kehrung.leftJustified(12, u'F');
        for (int m = 1; m <= 12; ++m) {
            const QChar c = schema.at(m - 1);
            if (c == u'F') continue;
            const QString tagM = GetField(kehrtag, u'+', m).trimmed();
            // A month is open if some item has no day yet or carries the sign T, even where a day
            // is given.
            if (tagM.isEmpty() || c == u'T') offen[m - 1] = u'T';
            if (tagM.isEmpty()) continue;
            // Merges all items into one mark per month: S when each dated item falls on the day, T
            // when each falls on another, X when both occur.
            const QChar neu = tagM == tag ? u'S' : u'T';
            const QChar alt = tagMarke.at(m - 1);
            if (alt == u'F')
                tagMarke[m - 1] = neu;
            else if (alt != neu)
                tagMarke[m - 1] = u'X';
        }
    }
    bool getroffen = false;
    // Runs backwards, so the first hit is the last month, and later months with other days are
    // passed over. With S in 3, T in 5, S in 7 and T in 9, LetzterMonat is 7, AndererMonat 5 and
    // ErsterMonat 3. An X in month 7 would make AndererMonat 7.
    for (int m = 12; m >= std::max(1, ersterOffen); --m) {
        const QChar c = tagMarke.at(m - 1);
        const bool amTag = c == u'S' || c == u'X';
        if (!getroffen && amTag) {
            getroffen = true;
            LetzterMonat = m;
        }
        if (!getroffen) continue;
        if (!AndererMonat && (c == u'T' || c == u'X')) AndererMonat = m;
        if (amTag) ErsterMonat = m;
    }
    // The last month itself is included; without a hit LetzterMonat is 0 and the flag stays false.
    for (int m = 1; m <= LetzterMonat; ++m)
        if (offen.at(m - 1) == u'T') FruehereOffen = true;
}
