// The price engine's row builder: one TARechnung row of a kind from the current item and price row.
#include "tariffs/engine/DatenPreise.h"
#include "tariffs/engine/PreisFelder.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/texts/DelimitedFields.h"
#include "platform/data/Field.h"
#include "shell/core/OptionsRegistry.h"

#include <algorithm>
#include <cmath>

namespace {

// PreisFeld looks the column up by name and PreisFeldZahl turns the result into a number; the
// builders read their numbers from all three tables through here.
double zeilenZahl(const data::DataSet* ds, const char* name)
{
    const data::Field* f = PreisFeld(ds, name);
    return PreisFeldZahl(f);
}

// A column that is not found and a NULL value both come back as an empty string, so callers can't
// tell the two apart.
QString zeilenText(const data::DataSet* ds, const char* name)
{
    const data::Field* f = PreisFeld(ds, name);
    return f && !f->IsNull() ? f->AsString() : QString();
}

// Storeys beyond the included base: G - GG above it, 0 within it, G otherwise.
double geschosseUeberBasis(double g, double gg)
{
    if (g > gg) return g - gg;
    if (g > 0) return 0;
    return g;
}

bool istKind(int kennung, std::initializer_list<int> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kennung) != kinds.end();
}

} // namespace

// Writes the billed GM; the number on the item itself stays visible in GMtat. It needs the row
// already appended and runs before the switch over the kinds, several of which put 0 or 1 into GM
// afterwards.
void TDMPreise::setzeGeschosse(int Tariftyp, int Grundgeschosse, double Einzelzuschlag)
{
    const double g = zeilenZahl(TALeistung, "GM");
    const double gg = Grundgeschosse;
    double gm = g;
    switch (Tariftyp) {
    case 10:
        gm = geschosseUeberBasis(g, gg);
        // Base 121 counts one unit plus one for each full ten above it: G 140 leaves 19, which
        // gives 2, and G within the base still gives 1. Other bases above 29 count started tens
        // and can give 0: with base 30, G 40 gives 1 and G 45 gives 2. The 0.1 keeps an exact ten
        // from opening the next unit. Smaller bases keep the plain difference.
        if (Grundgeschosse == 121)
            gm = std::trunc(gm / 10) + 1;
        else if (Grundgeschosse > 29)
            gm = gm > 0.1 ? std::trunc((gm - 0.1) / 10) + 1 : 0;
        break;
    case 22:
        // Einzelzuschlag works as a multiplier here, but not below 1. The base is then a floor and
        // not a deduction: G 3 with 1.5 gives 4.5, and a base of 5 lifts that to 5.
        gm = Einzelzuschlag >= 1 ? g * Einzelzuschlag : g;
        gm = std::max(gm, gg);
        break;
    // GM passes through unchanged. The default branch of BuildLeistungZeilen sets the same two
    // fields again, because it first writes the raw tariff type over this 4.
    case 23:
        PreisFeldByName(TARechnung, "Kennzahl")->SetAsInteger(109);
        PreisFeldByName(TARechnung, "TarifTyp")->SetAsInteger(4);
        break;
    default:
        gm = geschosseUeberBasis(g, gg);
        break;
    }
    PreisFeldByName(TARechnung, "GM")->SetAsFloat(gm);
}

// Raises the months' minimum, appends the row, fills the fields common to the kinds, lets the
// switch overwrite them per kind and ends in setzeAbschluss. The order matters: a value from the
// common part is a default that the kind's branch may replace, and some branches read such
// defaults back from the row.
void TDMPreise::BuildLeistungZeilen(int Kennung)
{
    data::DataSet* L = TALeistung;
    data::DataSet* P = TAPreis;
    data::DataSet* R = TARechnung;
    const auto p = [&](const char* name) { return zeilenZahl(P, name); };
    // An invalid variant clears the field, so setz(name, QVariant()) yields NULL where 0 would
    // yield a number. Text is cut to the column's size; a size of 0 means no cut.
    const auto setz = [&](const char* name, const QVariant& v) {
        data::Field* f = PreisFeldByName(R, name);
        if (v.isNull() || !v.isValid()) {
            f->Clear();
        } else if (f->DataType() == data::FieldType::String) {
            QString text = v.toString();
            if (f->Size() > 0 && text.size() > f->Size()) text.truncate(f->Size());
            f->SetAsString(text);
        } else {
            f->SetValue(v);
        }
    };
    const auto zahl = [&](const char* name) { return zeilenZahl(R, name); };
    // Rounding to 1/120 instead of cents, so that an amount typed gross keeps its cents once taxed.
    const auto grossCents = [&] {
        // 0 becomes 1 and 2 becomes 3, while 1 and 3 stay as they are, so a second call changes
        // nothing.
        const int isBrutto = int(zahl("IsBrutto"));
        if (isBrutto == 0 || isBrutto == 2) setz("IsBrutto", isBrutto + 1);
    };
    const int tariftyp = int(p("Tariftyp"));
    const int verrechnungsart = int(zeilenZahl(L, "VERRECHNUNGSART"));
    const double d = Erschwernis;
    const double d2 = ErschwernisWert2;
    const bool objektAliquot = ObjektAliquot();
    // One character per month. Padding with F to twelve keeps at(m - 1) valid for months 1 to 12
    // even when the item's plan is short or empty.
    const QString kehrung = zeilenText(L, "KEHRUNG").leftJustified(12, u'F');
    const QDate preisDatum = PreisFeldTag(PreisFeldByName(P, "Datum"));
    // What counts is whether the field is filled, not its amount: a PAUSCHALE of 0 is still a
    // fixed price.
    const bool pauschal = !PreisFeldByName(L, "PAUSCHALE")->IsNull();

    // Before the row exists: the months' minimum and sort key from the price row's month on.
    ++m_builtCounter;
    // A price row from an earlier year applies from January, otherwise from its own month: dated
    // April of the billed year gives 4, dated October of the year before gives 1. A missing date
    // has year 0 and so also gives 1.
    const int preisMonat = preisDatum.year() < Jahr ? 1 : std::max(1, preisDatum.month());
    // Kind 24 stays out because it uses Mindestbetrag as the price for four inspections, not as a
    // minimum.
    if (Kennung != 24) {
        const Currency mindest = PreisFeldByName(P, "Mindestbetrag")->AsCurrency();
        // SortNr 12 as the third row built gives 1203. The same formula fills LfdNr below, so the
        // counter must not move in between. Rows of one SortNr keep their build order as long as
        // the counter stays below 100.
        const int sort = int(p("SortNr")) * 100 + m_builtCounter;
        for (int m = preisMonat; m <= 12; ++m) {
            const QChar c = kehrung.at(m - 1);
            if (c == u'F' || c == u'G') continue;
            // The month arrays are members shared by the rows built so far, so a row may raise a
            // month's value but not lower it.
            MonatsMindest[size_t(m - 1)] = std::max(MonatsMindest[size_t(m - 1)], mindest);
            MonatsSortNr[size_t(m - 1)] = std::max(MonatsSortNr[size_t(m - 1)], sort);
        }
        MindestAbMonat = preisMonat;
    }

    // From here on zahl reads the row being filled, so a field has to be set before it is read
    // back.
    R->Append();

    if (!istKind(Kennung, {5, 6, 11, 12, 16, 17, 19})) {
        QString kehrtage, plantage, mitarbeiter;
        const QString lKehrtag = zeilenText(L, "KEHRTAG");
        const QString lPlantag = zeilenText(L, "PLANTAG");
        const QString lMitarbeiter = zeilenText(L, "MITARBEITER");
        const QString planMitarbeiter = zeilenText(L, "PLANMITARBEITER");
        // The months' fields are written in order, so each goes behind the ones before it, as SetField
        // would put it, without walking the lists again: the months before the first stay empty. The
        // item's lists are split once instead of being searched from their start for every month, and the
        // staff characters follow the blanks of the months before the first, as SetMonatsZeichen pads.
        const int erster = std::max(1, AbrVonMonat);
        const int letzter = std::min(12, AbrBisMonat);
        // With an empty month range the three lists stay empty strings.
        if (erster <= letzter) {
            const QList<QStringView> tage = QStringView(lKehrtag).split(u'+');
            const QList<QStringView> plaene = QStringView(lPlantag).split(u'+');
            // Months beyond the end of a list count as empty. The results are views into lKehrtag
            // and lPlantag, so both strings must stay unchanged until the loop is done.
            const auto feld = [](const QList<QStringView>& felder, int m) {
                return m <= felder.size() ? felder.at(m - 1).trimmed() : QStringView();
            };
            // For months 3 to 4 and an item list of "1+2+15+20+" this starts with "++" and ends as
            // "++15+20+", so an entry's position still tells its month.
            kehrtage = QString(erster - 1, u'+');
            plantage = kehrtage;
            mitarbeiter = QString(erster - 1, u' ');
            for (int m = erster; m <= letzter; ++m) {
                const QStringView tag = feld(tage, m);
                kehrtage += tag;
                kehrtage += u'+';
                plantage += feld(plaene, m);
                plantage += u'+';
                QChar ma = u' ';
                // A month without a sweep day keeps a blank. Otherwise the item's character for
                // that month is used, and if that is blank or beyond the end, the first character
                // of PLANMITARBEITER.
                if (!tag.isEmpty()) {
                    ma = m <= lMitarbeiter.size() ? lMitarbeiter.at(m - 1) : u' ';
                    if (ma == u' ' && !planMitarbeiter.isEmpty()) ma = planMitarbeiter.at(0);
                }
                mitarbeiter += ma;
            }
        }
        setz("Kehrtag", kehrtage);
        setz("Plantag", plantage);
        setz("Mitarbeiter", mitarbeiter);
    }

    // Common fields.
    setz("PreisID", PreisFeldByName(P, "ID")->Value());
    setz("MindestPreisNetto", 0);
    setz("TarifHLPreis", p("Hauptbetrag"));
    setz("TarifNLPreis", p("Nebenbetrag"));
    setz("KatArt", PreisFeldByName(P, "KatArt")->Value());
    // With KundenrabattInZeile the discount is added to Zuschlag in setzeAbschluss, so it must be
    // 0 here or it would appear in the row twice.
    setz("Kundenrabatt", KundenrabattInZeile ? 0.0 : zeilenZahl(L, "RABATT"));
    setz("PlanMitarbeiter", zeilenText(L, "PLANMITARBEITER"));
    setz("SammelNr", zeilenText(L, "SAMMELNR"));
    setz("LeistungNr", PreisFeldByName(L, "KBID")->Value());
    // A default by tariff type; several kinds below set the flag outright.
    setz("VerwendeMindest", p("Mindestbetrag") > 0 && istKind(tariftyp, {0, 9, 10, 22}));
    setz("LfdNr", int(p("SortNr")) * 100 + m_builtCounter);
    setz("Kennung", Kennung);
    // A valid weighted date takes precedence over the date of the price row.
    setz("TarifDatum", GewichteterTarifDatum.isValid() ? GewichteterTarifDatum : preisDatum);
    setz("TarifNr", zeilenText(P, "Tarif"));
    setz("VonMonat", AbrVonMonat);
    setz("BisMonat", AbrBisMonat);
    setz("ZweitPreis", p("Objektbetrag"));
    setz("STK", zeilenZahl(L, "STK"));
    setz("GMtat", zeilenZahl(L, "GM"));
    setz("UST_PROZ", p("UST_PROZ"));
    SetKontoUst(PreisFeldByName(P, "Kontoname")->Value(), verrechnungsart);
    // Both sides must agree: the item carries "J" and the price row allows it.
    setz("QuittierungIgnoriert", zeilenText(L, "QUITTIERUNG").trimmed() == u"J" &&
                                     PreisFeldByName(P, "QuittierungIgnorieren")->AsBoolean());

    if (Land == 1) {
        double arbeit = p("Hauptbetrag"), grund = 0;
        // Type 1 spreads its two amounts over two rows: kind 0 carries Nebenbetrag as
        // NOE_Arbeitsgebuehr and kind 11 carries Hauptbetrag as NOE_Grundgebuehr. Types 8, 12 and
        // 14 show both amounts in one row, and other combinations put Hauptbetrag into
        // NOE_Arbeitsgebuehr.
        if (tariftyp == 1 && Kennung == 0) {
            arbeit = p("Nebenbetrag");
        } else if (tariftyp == 1 && Kennung == 11) {
            arbeit = 0;
            grund = p("Hauptbetrag");
        } else if (istKind(tariftyp, {8, 12, 14})) {
            arbeit = p("Nebenbetrag");
            grund = p("Hauptbetrag");
        }
        setz("NOE_Arbeitsgebuehr", arbeit);
        setz("NOE_Grundgebuehr", grund);
    }

    if (istKind(Kennung, {0, 1, 9, 13, 14, 15, 18, 20, 24})) {
        QString rechnungstext = GetOptionInt(54) == 2 ? QString() : zeilenText(L, "RECHNUNGSTEXT");
        setz("KLtext", zeilenText(L, "TEXT"));
        // The fallback also applies when option 54 has just suppressed the item's own text, since
        // both cases leave the string empty.
        if (rechnungstext.isEmpty() && GetOptionBool(154)) rechnungstext = zeilenText(L, "PARTEITITELNAME");
        setz("Rechnungstext", rechnungstext);
    }
    setz("EinheitHL", zeilenText(P, "EinheitHL"));
    setz("EinheitNL", zeilenText(P, "EinheitNL"));
    setz("Gruppentext", zeilenText(P, "Gruppentext"));
    setz("Gesetzestext", zeilenText(P, "Gesetzestext"));
    setz("NameRech", zeilenText(P, "NameRech"));
    setz("Name", zeilenText(P, "Name"));
    setz("Probe", ProbeDurchgang ? QStringLiteral("J") : QString());

    setzeGeschosse(tariftyp, int(p("Grundgeschosse")), p("Einzelzuschlag"));

    setz("Zuschlag", zeilenZahl(L, "ZUSCHLAG"));
    setz("Rauchfang", zeilenText(L, "RAUCHFANG"));
    setz("ParteiID", PreisFeldByName(L, "PARTEIID")->Value());
    setz("Erschwernis", zeilenText(L, "ERSCHWERNIS"));
    setz("Brennstoff", zeilenText(L, "BRENNSTOFF"));
    setz("Kehrung", QStringLiteral("FFFFFFFFFFFF"));
    setz("Korrektur", QStringLiteral("000000000000"));
    setz("Kunde", zeilenText(L, "KUNDE"));
    // Needs the flag of the property and that of the price row. Some kinds replace the value, and
    // setzeAbschluss reads the final one from the row.
    setz("Aliquot", objektAliquot && PreisFeldByName(P, "Aliquot")->AsBoolean());
    // Both ends count: months 3 to 8 give 6.
    setz("AbrMonate", int(zahl("BisMonat")) - int(zahl("VonMonat")) + 1);
    setz("Firma", RechnungsFirma);

    // Replaces the tax rate and account taken from the price row with the standard ones for the
    // item's VERRECHNUNGSART. It has to run after the common fields, which would overwrite it.
    const auto standard = [&] {
        setz("UST_PROZ", GetStandardUst(verrechnungsart).toDouble());
        SetKontoUst(150, verrechnungsart);
    };
    const auto ohneEinheiten = [&] {
        setz("EinheitHL", QString());
        setz("EinheitNL", QString());
    };
    const QString objektKunde = zeilenText(L, "OBJEKTKUNDE");
    // The clock is read once per line, whatever its kind: the invoice run's tests step in through the
    // clock (SetPreiseUhr) to press "Abbruch" while a property is priced.
    const QDate heute = PreiseHeute();

    switch (Kennung) {
    case 1:
    case 13:
    case 14:
        // Mindestbetrag is used when both values are set, otherwise d: 20 with d 15 gives 20, 0
        // with d 15 gives 15, and 20 with d 0 gives 0.
        setz("MindestPreis", p("Mindestbetrag") != 0 && d != 0 ? p("Mindestbetrag") : d);
        setz("TarifTyp", tariftyp);
        if (Kennung == 13) {
            const QString bez = GetOptionStr(124);
            setz("TarifBez", !bez.isEmpty() ? bez : GetGesetzestext(zeilenText(P, "Name2")));
            // For type 1 the amount goes into NLPreis, because setzeAbschluss sets HLPreis of such
            // rows to 0. The branch for kinds 1 and 14 does the same with Zusatzbetrag.
            setz("HLPreis", tariftyp == 1 ? 0.0 : p("Objektbetrag"));
            setz("NLPreis", tariftyp == 1 ? p("Objektbetrag") : 0.0);
        } else {
            setz("TarifBez", GetGesetzestext(zeilenText(P, "Name2")));
            if (tariftyp == 1) {
                setz("HLPreis", 0);
                setz("NLPreis", p("Zusatzbetrag"));
            } else if (tariftyp == 10) {
                setz("HLPreis", p("Zusatzbetrag"));
                // Scales Nebenbetrag in the ratio of Zusatzbetrag to Hauptbetrag: 10 with 40 to 50
                // gives 8. Without a Hauptbetrag the fixed factor 0.8 avoids a division by zero.
                setz("NLPreis", p("Hauptbetrag") != 0 ? p("Nebenbetrag") * p("Zusatzbetrag") / p("Hauptbetrag")
                                                      : p("Nebenbetrag") * 0.8);
            } else {
                setz("HLPreis", p("Zusatzbetrag"));
                setz("NLPreis", 0);
            }
        }
        break;
    // This branch sets NLPreis and MindestPreis to 0 but leaves HLPreis untouched.
    case 2:
        setz("KatArt", 2);
        setz("LeistungNr", 0);
        setz("Kennzahl", 1);
        setz("TarifNr", QString());
        setz("VerwendeMindest", true);
        setz("STK", 1);
        setz("GM", 0);
        setz("TarifTyp", 0);
        setz("ParteiID", 0);
        setz("MindestPreis", 0);
        standard();
        setz("TarifBez", GetOptionStr(124));
        setz("NLPreis", 0);
        setz("Erschwernis", QString());
        setz("Brennstoff", QString());
        setz("Rauchfang", QString());
        setz("Kunde", objektKunde);
        setz("Gesetzestext", zeilenText(P, "GesetzesZusatz"));
        ohneEinheiten();
        setz("Zuschlag", Land == 7 ? 0.0 : zeilenZahl(L, "OBJGEB"));
        // Tested on the row's value, so the 0 written for Land 7 can't set the flag. The customer
        // discount is added later, in setzeAbschluss, and does not count here.
        if (zahl("Zuschlag") == -100) Minus100Objekt = true;
        break;
    case 3:
        ohneEinheiten();
        setz("LeistungNr", 0);
        setz("GMtat", 0);
        setz("Kennzahl", 2);
        setz("VerwendeMindest", false);
        setz("STK", 1);
        setz("TarifTyp", 0);
        setz("Zuschlag", 0);
        setz("MindestPreis", 0);
        setz("TarifBez", GetOptionStr(122));
        standard();
        setz("HLPreis", p("Mindestbetrag"));
        setz("NLPreis", 0);
        setz("Gesetzestext", QString());
        setz("NameRech", zeilenText(P, "Name"));
        break;
    case 4: {
        setz("KatArt", 0);
        grossCents();
        ohneEinheiten();
        setz("LeistungNr", 0);
        setz("Kennzahl", 103);
        setz("VerwendeMindest", false);
        setz("TarifDatum", heute);
        setz("TarifNr", QString());
        setz("TarifBez", GetOptionStr(125));
        setz("TarifTyp", 3);
        setz("NLPreis", 0);
        setz("MindestPreis", 0);
        setz("STK", 1);
        setz("GM", 0);
        setz("Zuschlag", 0);
        standard();
        setz("Gesetzestext", QString());
        setz("Kunde", objektKunde);
        // Unlike the common default, this ignores the price row's own Aliquot flag.
        setz("Aliquot", objektAliquot);
        break;
    }
    case 5:
        ohneEinheiten();
        setz("LeistungNr", 0);
        setz("Kennzahl", 104);
        setz("TarifDatum", heute);
        setz("TarifNr", QString());
        setz("TarifBez", GetOptionStr(120));
        setz("TarifTyp", 5);
        setz("VonMonat", 1);
        setz("BisMonat", 12);
        setz("HLPreis", 0);
        setz("NLPreis", 0);
        setz("MindestPreis", 0);
        setz("STK", 1);
        setz("GM", 0);
        standard();
        setz("Kunde", objektKunde);
        // The offset places the row behind the regular ones while their SortNr is below 100: the
        // seventh row built gets 10007, whereas SortNr 42 gives 4207.
        setz("LfdNr", m_builtCounter + 10000);
        setz("Rauchfang", QString());
        setz("ParteiID", QVariant());
        setz("Erschwernis", QString());
        setz("Brennstoff", QString());
        break;
    case 6:
        setz("Kennzahl", 105);
        setz("STK", 1);
        setz("TarifTyp", 3);
        setz("TarifBez", GetOptionStr(123));
        setz("HLPreis", p("Mindestbetrag"));
        setz("Gesetzestext", zeilenText(P, "GesetzesZusatz"));
        standard();
        break;
    case 7:
        setz("LeistungNr", 0);
        setz("Kennzahl", 3);
        setz("VerwendeMindest", true);
        setz("STK", 1);
        setz("TarifTyp", 0);
        setz("TarifBez", GetOptionStr(127));
        setz("Gesetzestext", zeilenText(P, "GesetzesZusatz"));
        standard();
        break;
    case 8:
    case 11: {
        setz("TarifDatum", heute);
        setz("TarifBez", GetOptionStr(126));
        setz("TarifTyp", Kennung == 8 ? 8 : 12);
        if (Kennung == 11) setz("Kennzahl", 101);
        setz("NLPreis", 0);
        setz("MindestPreis", 0);
        const double gebZuschlag = zeilenZahl(L, "GEBZUSCHLAG");
        const double objGeb = zeilenZahl(L, "OBJGEB");
        // With bit 5 set, a nonzero GEBZUSCHLAG replaces the item's surcharge and kind 11 adds
        // OBJGEB on top: 5, 10 and 20 give 10 for kind 8 and 30 for kind 11. Without the bit, kind
        // 8 takes OBJGEB alone and kind 11 keeps the item's surcharge.
        if (Preismaske & (1 << 5)) {
            if (gebZuschlag != 0) setz("Zuschlag", gebZuschlag);
            if (Kennung == 11 && objGeb != 0) setz("Zuschlag", zahl("Zuschlag") + objGeb);
        } else if (Kennung == 8) {
            setz("Zuschlag", Land == 7 ? 0.0 : objGeb);
        }
        if (Kennung == 8 && zahl("Zuschlag") == -100) Minus100Objekt = true;
        const bool geplant = zeilenText(L, "KEHRUNG") != u"FFFFFFFFFFFF" && !zeilenText(L, "KEHRUNG").isEmpty();
        // GM acts as a switch here: 0 when a planned item is already billed or its receipt
        // condition is met, otherwise 1. A plan that is empty or all F counts as not planned and
        // gives 1.
        setz("GM", geplant && (LeistungAbgerechnet || QuittierungErfuellt()) ? 0 : 1);
        break;
    }
    case 10:
        ohneEinheiten();
        setz("LeistungNr", 0);
        setz("Kennzahl", 4);
        setz("TarifNr", QString());
        setz("VerwendeMindest", true);
        setz("STK", 1);
        setz("GM", 0);
        standard();
        setz("TarifTyp", 0);
        setz("Zuschlag", 0);
        setz("MindestPreis", 0);
        setz("TarifBez", ZweitpreisText);
        setz("NLPreis", 0);
        setz("Erschwernis", QString());
        setz("Brennstoff", QString());
        setz("Gesetzestext", QString());
        setz("Rauchfang", QString());
        setz("Kunde", objektKunde);
        break;
    case 12:
        setz("LeistungNr", 0);
        setz("Kennzahl", 106);
        setz("STK", 1);
        setz("TarifNr", QString());
        setz("TarifTyp", 13);
        setz("TarifBez", GetOptionStr(132));
        standard();
        setz("Gesetzestext", zeilenText(P, "GesetzesZusatz"));
        setz("Kunde", objektKunde);
        break;
    case 16:
    case 17:
    case 19:
        ohneEinheiten();
        setz("LeistungNr", QVariant());
        setz("Kennzahl", Kennung == 19 ? 110 : 107);
        setz("VerwendeMindest", false);
        setz("TarifNr", QString());
        setz("ZweitPreis", QVariant());
        setz("Gesetzestext", QString());
        setz("STK", 1);
        setz("GM", 0);
        setz("GMtat", 0);
        setz("Zuschlag", 0);
        setz("TarifDatum", heute);
        // Type 100 and the Aliquot flag set below belong together: without the flag the last step
        // of setzeAbschluss would take the 100 off again.
        setz("TarifTyp", Kennung == 16 ? 100 : 0);
        setz("Aliquot", Kennung == 16);
        setz("NLPreis", 0);
        setz("MindestPreis", 0);
        standard();
        setz("Rauchfang", QString());
        setz("ParteiID", QVariant());
        setz("Kunde", objektKunde);
        // Marks January alone, in place of the all-F default.
        setz("Kehrung", QStringLiteral("TFFFFFFFFFFF"));
        setz("TarifBez", GetOptionStr(243));
        setz("LfdNr", m_builtCounter + 10000);
        break;
    // Both kinds are priced from the Obj columns of the same price row: 98 with ObjZusatzbetrag
    // alone, 99 with ObjHauptbetrag and ObjNebenbetrag.
    case 98:
    case 99:
        setz("VerwendeMindest", false);
        setz("ZweitPreis", 0);
        setz("Gesetzestext", zeilenText(P, "Gesetzestext"));
        setz("NLPreis", Kennung == 98 ? 0.0 : p("ObjNebenbetrag"));
        setz("HLPreis", Kennung == 98 ? p("ObjZusatzbetrag") : p("ObjHauptbetrag"));
        setz("MindestPreis", 0);
        standard();
        setz("TarifNr", zeilenText(P, "VerbundTarif"));
        setz("TarifBez", Kennung == 98 ? GetGesetzestext(zeilenText(P, "ObjName2")) : zeilenText(P, "ObjNameRech"));
        setz("Aliquot", objektAliquot && PreisFeldByName(P, "ObjAliquot")->AsBoolean());
        setz("EinheitHL", zeilenText(P, "ObjEinheitHL"));
        setz("EinheitNL", zeilenText(P, "ObjEinheitNL"));
        // Computed again from the item's GM, because setzeGeschosse has already deducted the base
        // of the main tariff and here ObjGrundgeschosse applies.
        setz("GM", geschosseUeberBasis(zeilenZahl(L, "GM"), p("ObjGrundgeschosse")));
        setz("TarifTyp", int(p("ObjTariftyp")));
        if (Kennung == 99) SetZeilentext(false, QStringLiteral("OBJ"));
        break;
    default: {
        if (!pauschal) {
            setz("TarifTyp", tariftyp);
            // A weighted price counts only when it is above zero; otherwise the price row's amount
            // is used, separately for HLPreis and NLPreis.
            setz("HLPreis", GewichteterHLPreis > Currency() ? GewichteterHLPreis.toDouble() : p("Hauptbetrag"));
            setz("NLPreis", GewichteterNLPreis > Currency() ? GewichteterNLPreis.toDouble() : p("Nebenbetrag"));
        } else {
            setz("TarifTyp", 4);
            setz("HLPreis", zeilenZahl(L, "PAUSCHALE"));
            setz("NLPreis", 0);
            // a fixed price typed gross is billed as typed: its net share is not cut to cents first
            if (PauschaleBrutto) grossCents();
        }
        if (tariftyp == 23) {
            setz("Kennzahl", 109);
            setz("TarifTyp", 4);
        } else if (tariftyp == 21) {
            ZuschlagZeichen = QStringLiteral("+");
            setz("MindestPreis", p("Mindestbetrag") * d2);
            // Takes the tax out of the gross minimum: 120 at 20 percent gives 100. UST_PROZ is
            // read from the row, so it must be set by then.
            if (m_preiseBrutto) setz("MindestPreisNetto", zahl("MindestPreis") / (1 + zahl("UST_PROZ") / 100));
        } else if (tariftyp != 11) {
            if (Land == 6) ZuschlagZeichen = QStringLiteral("%");
            // With d 10, a Mindestbetrag of 25 gives 25 and one of 0 gives 10, except for Land 8,
            // which takes the 0. For Land 2 the field is left alone when this condition fails.
            if (d != 0 && (p("Mindestbetrag") != 0 || Land == 8))
                setz("MindestPreis", p("Mindestbetrag"));
            else if (Land != 2)
                setz("MindestPreis", d);
            if (tariftyp == 26) {
                setz("TarifTyp", 11);
                if (zahl("MindestPreis") != 0) {
                    const bool vonRechts = PreisFeldByName(P, "VonRechts")->AsBoolean();
                    // Either the minimum is split or, with VonRechts, its text is put in front of
                    // the invoice text.
                    MindestSplit = !vonRechts;
                    QString text = GetOptionStr(280);
                    text.replace(QStringLiteral("[%]"), QString::number(d)).append(ErschwernisText);
                    setz("Erschwernistext", text);
                    if (vonRechts)
                        setz("Rechnungstext", text + QStringLiteral("\r\n") + zeilenText(R, "Rechnungstext"));
                }
            }
        }
        // Must come before the kinds below: 18 writes its own TarifBez, and 20 reads TarifBez back
        // from the row to wrap it in the option's text.
        SetZeilentext(false, QString());
        if (Kennung == 18) {
            setz("Zuschlag", p("Einzelzuschlag"));
            setz("TarifBez", GetGesetzestext(zeilenText(P, "Name2")));
            setz("Erschwernis", QString());
            setz("MindestPreis", QVariant());
        } else if (Kennung == 20) {
            if (p("Preis1") == 0) setz("HLPreis", 0);
            // Preis1 is a percentage of the full price: 130 gives a surcharge of 30 and 80 gives
            // -20. At 0 the price is cleared as well.
            setz("Zuschlag", p("Preis1") - 100);
            const QString text = GetOptionStr(284);
            if (!text.isEmpty()) {
                QString bez = text;
                setz("TarifBez", bez.replace(QStringLiteral("[%]"), zeilenText(R, "TarifBez")));
            }
            setz("Erschwernis", QString());
        } else if (Kennung == 24 && !pauschal) {
            setz("TarifTyp", 0);
            // The number of inspections selects the price column, with shared steps for 6 to 7 and
            // 8 to 11. A count of 0 or above 12 matches no step and leaves hl at 0.
            const int c = Pruefanzahl;
            double hl = 0;
            if (c == 1)
                hl = p("Hauptbetrag");
            else if (c == 2)
                hl = p("Nebenbetrag");
            else if (c == 3)
                hl = p("Objektbetrag");
            else if (c == 4)
                hl = p("Mindestbetrag");
            else if (c == 5)
                hl = p("Preis1");
            else if (c == 6 || c == 7)
                hl = p("Preis2");
            else if (c >= 8 && c <= 11)
                hl = p("Preis3");
            else if (c == 12)
                hl = p("Preis4");
            // With two inspections, Nebenbetrag 60, Zusatzbetrag 5 and d 4, hl becomes 60 + 20 / 2
            // = 70. The check on c prevents a division by zero.
            if (c > 0) hl += p("Zusatzbetrag") * d / c;
            // Taken before the ObjZusatzbetrag share is added, so that share does not enter the
            // percentage: 10 percent of 70 gives 7, even if hl then rises to 76.
            setz("NLPreis", p("Einzelzuschlag") * hl / 100);
            if (d2 != 0) hl += p("ObjZusatzbetrag") * d2;
            setz("HLPreis", hl);
            setz("Erschwernis", QString());
        }
        break;
    }
    }
    setzeAbschluss(Kennung);
}

// Adjusts the filled row in numbered steps that build on each other: later steps overwrite or
// multiply the HLPreis left by earlier ones, so their order must stay. It relies on TarifTyp,
// Aliquot and UST-independent price fields already being set by the kind's branch.
void TDMPreise::setzeAbschluss(int Kennung)
{
    data::DataSet* L = TALeistung;
    data::DataSet* P = TAPreis;
    data::DataSet* R = TARechnung;
    const auto p = [&](const char* name) { return zeilenZahl(P, name); };
    const auto zahl = [&](const char* name) { return zeilenZahl(R, name); };
    // Does no length cut, which suffices here because the only text written in this method is
    // empty.
    const auto setz = [&](const char* name, const QVariant& v) {
        data::Field* f = PreisFeldByName(R, name);
        if (v.isNull() || !v.isValid())
            f->Clear();
        else
            f->SetValue(v);
    };
    const bool pauschal = !PreisFeldByName(L, "PAUSCHALE")->IsNull();

    // 1. The customer discount as part of the surcharge.
    if (!istKind(Kennung, {5, 17, 19}) && KundenrabattInZeile)
        setz("Zuschlag", zahl("Zuschlag") + zeilenZahl(L, "RABATT"));
    // Steps 2 to 7 test this copy, not the field. Step 3 or 5 may set the field to 0 without
    // changing which of the following steps apply; step 8 then reads the field afresh.
    int typ = int(zahl("TarifTyp"));
    // 2.
    if (typ == 10) setz("HLPreis", Kennung == 1 ? p("Zusatzbetrag") : p("Hauptbetrag"));
    if (Kennung == 9 && !pauschal) {
        // Comes after the type 10 rule and so wins over it for kind 9.
        setz("HLPreis", p("Objektbetrag"));
        SetZeilentext(true, QString());
    }
    // 3. The base fee of type 1 is billed by its own row.
    if (typ == 1) {
        setz("HLPreis", 0);
        setz("TarifTyp", 0);
    }
    // 4.
    if (typ == 15) {
        if (Kennung == 14) {
            setz("HLPreis", p("Zusatzbetrag"));
            setz("NLPreis", 0);
        } else if (Kennung == 15) {
            setz("HLPreis", p("Objektbetrag"));
            setz("NLPreis", 0);
        } else {
            setz("HLPreis", p("Objektbetrag"));
            // The storeys are already priced in here: 30 + 4 * 5 gives 50. GM is therefore set to
            // 0 below.
            setz("NLPreis", p("Hauptbetrag") + zeilenZahl(L, "GM") * p("Nebenbetrag"));
        }
        setz("GM", 0);
    }
    // 5.
    if (typ == 16) {
        if (Kennung == 14) {
            setz("Erschwernis", QString());
            setz("MindestPreis", QVariant());
        }
        setz("TarifTyp", 0);
    } else if (typ == 13 && Kennung != 14) {
        setz("TarifTyp", 0);
    }
    const bool aliquot = PreisFeldByName(R, "Aliquot")->AsBoolean();
    // 6. Type 20 priced by the number of sweeps in the year.
    if (typ == 20 && Kennung != 1) {
        const QString kehrung = zeilenText(L, "KEHRUNG").leftJustified(12, u'F');
        const QString kehrtag = zeilenText(L, "KEHRTAG");
        const bool tirol = GetOptionBool(131);
        // The loop moves the current month with SetMonat, and the receipt and sweep-day checks
        // refer to it. These four members are put back afterwards, so leaving the loop early must
        // not skip the restore.
        const int monat = Monat;
        const QString monatKehrtag = MonatKehrtag;
        const QVariant monatDatum = MonatDatum;
        const bool monatAbgerechnet = MonatAbgerechnet;
        int c1 = 0, c2 = 0;
        for (int m = 1; m <= 12; ++m) {
            const QChar c = kehrung.at(m - 1);
            SetMonat(kehrtag, 0, m, 0);
            const bool zaehlt = c == u'T' || c == u'S' || NurObjektgebuehr(c) || VerweigerungWieKehrung(c);
            // With option 131, c2 collects the months marked 2 and the T months up to m_bisMonat
            // that have neither a fulfilled receipt nor a sweep day. Other counting months go to
            // c1; no month enters both.
            if (tirol && (c == u'2' || (c == u'T' && m <= m_bisMonat && !(QuittierungErfuellt() || HatKehrtag()))))
                ++c2;
            else if (zaehlt)
                ++c1;
        }
        Monat = monat;
        MonatKehrtag = monatKehrtag;
        MonatDatum = monatDatum;
        MonatAbgerechnet = monatAbgerechnet;
        if (c2 > 0) {
            // MindestPreis holds a percentage here, and the missed share is chained onto it. With
            // c1 3 and c2 1, pr is 25; a value of 10 becomes (10 - 25) - 2.5 = -17.5, the same as
            // 1.10 * 0.75 = 0.825. Both counts are capped at 4, and n is at least 1 because c2 is
            // above 0.
            const double k = std::min(4, c2);
            const double n = std::min(4, c1 + c2);
            const double pr = k / n * 100;
            const double mindest = zahl("MindestPreis");
            setz("MindestPreis", (mindest - pr) - mindest * pr / 100);
        }
        if (aliquot) {
            setz("Kennzahl", 108);
            if (Rundungsmodus == 2) setz("IsBrutto", int(zahl("IsBrutto")) - 2);
        }
        const int c = c1 + c2;
        // The price step follows all counted months, c2 included; three or more share the last
        // step.
        double hl = c <= 1 ? p("Preis1") : c == 2 ? p("Preis2") : p("Preis3");
        double nl = c <= 1 ? p("Hauptbetrag") : c == 2 ? p("Nebenbetrag") : p("Objektbetrag");
        // Without pro rata the yearly price is spread over the c1 months alone: 90 with c1 3 and
        // c2 1 gives 30 each. With c1 at 0 it stays whole.
        if (!aliquot && c1 > 0) {
            hl /= c1;
            nl /= c1;
        }
        setz("HLPreis", hl);
        setz("NLPreis", nl);
    }
    // 7. Inspection fees with the building or property surcharge, split over the inspections.
    if (typ == 14 || typ == 15) {
        const double gebZuschlag = zeilenZahl(L, "GEBZUSCHLAG");
        const double objGeb = zeilenZahl(L, "OBJGEB");
        // The building surcharge takes precedence and the property's applies only when it is 0;
        // they are not added up. 200 with 10 percent gives 220.
        if (gebZuschlag != 0)
            setz("HLPreis", zahl("HLPreis") * (1 + gebZuschlag / 100));
        else if (objGeb != 0)
            setz("HLPreis", zahl("HLPreis") * (1 + objGeb / 100));
        if (!aliquot && Pruefanzahl > 0) {
            int c = Pruefanzahl;
            if (Jahr == 2002) {
                const QString kehrung = zeilenText(L, "KEHRUNG").leftJustified(12, u'F');
                // The ten days push a tariff date late in a month into the next one, so its own
                // month is then counted too. Each month before bis that is not F takes one
                // inspection off the divisor: 3 inspections with one such month leave 2.
                const int bis = PreisFeldTag(PreisFeldByName(R, "TarifDatum")).addDays(10).month();
                for (int m = 1; m < bis; ++m)
                    if (kehrung.at(m - 1) != u'F') --c;
            }
            // The deduction can bring c to 0 or below; the price then stays undivided.
            if (c > 0) setz("HLPreis", zahl("HLPreis") / c);
        }
    }
    // 8. Pro rata.
    typ = int(zahl("TarifTyp"));
    // Pro rata types are the plain type plus 100. The range checks keep a type already above 99
    // from being raised twice and bring it back when the row is not pro rata.
    if (aliquot && typ < 100)
        typ += 100;
    else if (!aliquot && typ > 99)
        typ -= 100;
    setz("TarifTyp", typ);
    // Type 2 billed pro rata is turned into 100, the pro rata form of type 0, and loses its
    // NLPreis.
    if (typ == 102) {
        setz("TarifTyp", 100);
        setz("NLPreis", 0);
    }
}
