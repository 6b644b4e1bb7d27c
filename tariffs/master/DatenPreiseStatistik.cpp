// The statistics price engine: working times of the lines and sums per tariff category.
#include "tariffs/master/DatenPreiseStatistik.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/data/ZPMemoryData.h"
#include "foundation/texts/DelimitedFields.h"
#include "foundation/texts/ScheduleDisplay.h"
#include "platform/data/Field.h"
#include "shell/core/OptionsRegistry.h"

#include <algorithm>
#include <cmath>

namespace {

// A missing field counts as 0 just like a null one, so callers can read fields that a data set may
// not have.
double statistikZahl(const data::DataSet& ds, const char* name)
{
    const data::Field* f = ds.FindField(QString::fromLatin1(name));
    return f && !f->IsNull() ? f->AsFloat() : 0;
}

QString statistikText(const data::DataSet& ds, const char* name)
{
    const data::Field* f = ds.FindField(QString::fromLatin1(name));
    return f && !f->IsNull() ? f->AsString() : QString();
}

// Sums are kept to four decimals.
Currency statistikVierStellen(double v)
{
    // Rounds to the nearest ten-thousandth, halves away from zero: 1.23456 becomes 12345.6, then
    // 12346, then 1.2346.
    return Currency::fromDouble(std::round(v * 10000) / 10000);
}

} // namespace

// Only creates the tables and their sources, all owned by this module; the fields follow in
// AfterConstruction. The helper takes the source pointer by reference, so it fills the SR member
// while it returns the table.
TDMPreiseStatistik::TDMPreiseStatistik(QObject* owner) : TDMPreise(owner)
{
    TAStatistik = new TZPMemTab(this);
    TAStatistik->setObjectName(QStringLiteral("TAStatistik"));
    SRStatistik = new TZPDataSource(this);
    SRStatistik->setObjectName(QStringLiteral("SRStatistik"));
    SRStatistik->SetDataSet(TAStatistik);
    const auto tabelle = [this](const char* name, const char* quelle, TZPDataSource*& source) {
        auto* t = new TZPMemoryData(this);
        t->setObjectName(QString::fromLatin1(name));
        source = new TZPDataSource(this);
        source->setObjectName(QString::fromLatin1(quelle));
        source->SetDataSet(t);
        return t;
    };
    TAGeplant = tabelle("TAGeplant", "SRGeplant", SRGeplant);
    TAErledigt = tabelle("TAErledigt", "SRErledigt", SRErledigt);
    TAMonatsleistung = tabelle("TAMonatsleistung", "SRMonatsLeistung", SRMonatsLeistung);
}

TDMPreiseStatistik::~TDMPreiseStatistik() = default;

// Defines the fields of the statistics tables, so it has to run before the first property is
// priced. TAStatistik is opened here, while the day and month tables are opened by ClearSummen
// when first needed.
void TDMPreiseStatistik::AfterConstruction()
{
    TDMPreise::AfterConstruction();
    auto& defs = TAStatistik->FieldDefs();
    defs.Clear();
    defs.Add(QStringLiteral("Kennung"), data::FieldType::String, 255);
    defs.Add(QStringLiteral("Jahr"), data::FieldType::Integer);
    for (const char* name : {"Stk", "Kehrungen", "Betrag", "Netto", "Brutto", "MulStk", "MulKehrungen",
                             "MulBetrag", "MulNetto", "MulBrutto"})
        defs.Add(QString::fromLatin1(name), data::FieldType::Currency);
    TAStatistik->Open();
    for (TZPMemoryData* t : {TAGeplant, TAErledigt, TAMonatsleistung}) {
        auto& d = t->FieldDefs();
        d.Clear();
        // The month table has one row per month and is looked up by Monat, so it carries no date.
        if (t != TAMonatsleistung) d.Add(QStringLiteral("Datum"), data::FieldType::Date);
        d.Add(QStringLiteral("Monat"), data::FieldType::Integer);
        d.Add(QStringLiteral("Planmitarbeiter"), data::FieldType::String, 1);
        d.Add(QStringLiteral("Mitarbeiter"), data::FieldType::String, 1);
        d.Add(QStringLiteral("Stk"), data::FieldType::Float);
        d.Add(QStringLiteral("Wegzeit"), data::FieldType::Currency);
        d.Add(QStringLiteral("ArbeitsZeit"), data::FieldType::Float);
        d.Add(QStringLiteral("Schmutzzeit"), data::FieldType::Float);
        d.Add(QStringLiteral("KehrgangZeit"), data::FieldType::Currency);
        d.Add(QStringLiteral("Betrag"), data::FieldType::Currency);
        // The E fields hold the completed figures beside the planned ones. TAErledigt has none, so
        // neither erledigtErfassen nor a call of tagErfassen with MitErledigt set may be used on
        // it.
        if (t != TAErledigt) {
            for (const char* name : {"EStk", "EWegzeit", "EArbeitszeit", "EKehrgangZeit", "EBetrag"})
                d.Add(QString::fromLatin1(name), data::FieldType::Currency);
            d.Add(QStringLiteral("ESchmutzzeit"), data::FieldType::Float);
        }
    }
    bool ok = false;
    const double zuschlag = GetOptionValue(59).toString().trimmed().toDouble(&ok);
    // An option text that is empty or no number means no allowance.
    WegzeitZuschlag = ok ? zuschlag : 0;
}

// The sums outlive a single property, because ClearSummen empties the day and month tables but not
// this one.
void TDMPreiseStatistik::ClearStatistik()
{
    TAStatistik->EmptyTable();
}

// The text is also the key of the rows in TAStatistik, so kinds with the same text, such as 3 and
// 6 or 8 and 11, are summed in one row. Changing a text starts a new row beside sums already
// gathered under the old one. Kind 1 with category "A" gives "Sonderpreis A", and with an empty
// category just "Sonderpreis", because of the trimming.
QString TDMPreiseStatistik::KategorieText(int Kennung, const QString& TarifKategorie)
{
    QString text;
    switch (Kennung) {
    case 1:
        text = (QStringLiteral("Sonderpreis ") + TarifKategorie).trimmed();
        break;
    case 2:
        text = QStringLiteral("Objektgebühr");
        break;
    case 3:
    case 6:
        text = QStringLiteral("Mindestkehrgebühr");
        break;
    case 4:
        text = QStringLiteral("Objektpauschale");
        break;
    case 5:
        text = QStringLiteral("Bereits verrechnet");
        break;
    case 7:
        text = QStringLiteral("Einzelkehrungeszuschlag");
        break;
    case 8:
    case 11:
        text = QStringLiteral("Jahresgrundgebühr");
        break;
    case 12:
        text = QStringLiteral("Hauptüberprüfung");
        break;
    case 13:
        text = (QStringLiteral("Blau ") + TarifKategorie).trimmed();
        break;
    case 14:
    case 15:
        text = QStringLiteral("Bearbeitungsgebühr");
        break;
    case 17:
        text = QStringLiteral("Runden");
        break;
    case 19:
        text = QStringLiteral("Kundenrabatt");
        break;
    default:
        text = TarifKategorie;
        break;
    }
    // Only the default case can arrive here empty, when the tariff has no category.
    return text.isEmpty() ? QStringLiteral("Keiner Kategorie zugeordnet") : text;
}

// A new allowance reaches Wegzeit only at the next ClearSummen; a property already being priced
// keeps its travel time.
void TDMPreiseStatistik::OptionChanged(int Nummer, const QVariant& Value)
{
    TDMPreise::OptionChanged(Nummer, Value);
    if (Nummer != 59) return;
    bool ok = false;
    const double zuschlag = Value.toString().trimmed().toDouble(&ok);
    WegzeitZuschlag = ok ? zuschlag : 0;
}

// Arbeitszeit is added to the lines only, since it is worked out per line from the times that
// CopyPreis puts into TAPreis.
void TDMPreiseStatistik::AddRechnungFields()
{
    TDMPreise::AddRechnungFields();
    TARechnung->FieldDefs().Add(QStringLiteral("Kategorie"), data::FieldType::String, 255);
    TAPreis->FieldDefs().Add(QStringLiteral("Kategorie"), data::FieldType::String, 255);
    for (const char* name : {"Hauptzeit", "Nebenzeit", "Sonderzeit", "Schmutzarbeit", "Arbeitszeit"})
        TARechnung->FieldDefs().Add(QString::fromLatin1(name), data::FieldType::Currency);
    for (const char* name : {"Hauptzeit", "Nebenzeit", "Schmutzarbeit", "Sonderzeit"})
        TAPreis->FieldDefs().Add(QString::fromLatin1(name), data::FieldType::Currency);
}

// Adds the category and the times of the loaded price to the TAPreis row that the base call leaves
// current. BuildLeistungZeilen reads them from there. The category is cut to the 255 characters of
// its field.
void TDMPreiseStatistik::CopyPreis()
{
    TDMPreise::CopyPreis();
    TAPreis->Edit();
    TAPreis->FieldByName(QStringLiteral("Kategorie"))
        ->SetAsString(statistikText(*TALadePreis, "KATEGORIE").left(255));
    for (const char* name : {"Hauptzeit", "Nebenzeit", "Sonderzeit", "Schmutzarbeit"})
        TAPreis->FieldByName(QString::fromLatin1(name))
            ->SetAsCurrency(Currency::fromDouble(statistikZahl(*TALadePreis, name)));
    TAPreis->Post();
}

// Completes the line the base has built with its category and working times. It calls neither Edit
// nor Post, so it relies on the line being open for editing. Kinds outside the first case group
// get a category but no times here.
void TDMPreiseStatistik::BuildLeistungZeilen(int Kennung)
{
    TDMPreise::BuildLeistungZeilen(Kennung);
    data::DataSet& R = *TARechnung;
    const QString tarifKategorie = TAPreis->Active() ? statistikText(*TAPreis, "Kategorie") : QString();
    R.FieldByName(QStringLiteral("Kategorie"))->SetAsString(KategorieText(Kennung, tarifKategorie).left(255));
    switch (Kennung) {
    case 0:
    case 1:
    case 9:
    case 13:
    case 14:
    case 18: {
        const double haupt = statistikZahl(*TAPreis, "Hauptzeit");
        const double neben = statistikZahl(*TAPreis, "Nebenzeit");
        const double sonder = statistikZahl(*TAPreis, "Sonderzeit");
        const auto geld = [&](const char* name, double v) {
            R.FieldByName(QString::fromLatin1(name))->SetAsCurrency(Currency::fromDouble(v));
        };
        geld("Hauptzeit", haupt);
        geld("Nebenzeit", neben);
        geld("Sonderzeit", sonder);
        geld("Schmutzarbeit", statistikZahl(*TAPreis, "Schmutzarbeit"));
        // The item's recorded pieces and storeys, not the billed storeys of the line.
        const double stk = statistikZahl(*TALeistung, "STK");
        const double gm = statistikZahl(*TALeistung, "GM");
        // Kind 1 counts the special time per piece, the others the main time plus the secondary
        // time per storey. With 2 pieces, 3 storeys, main time 10 and secondary time 2 that is 2 *
        // (10 + 3 * 2) = 32; kind 1 with special time 15 gives 30.
        geld("Arbeitszeit", Kennung == 1 ? stk * sonder : stk * (haupt + gm * neben));
        break;
    }
    case 3:
        // A line of kind 3 starts the running times afresh, so that BeforeLeistungAendern does not
        // add to those of an earlier regrouping.
        SummeHauptzeit = SummeNebenzeit = SummeSonderzeit = SummeArbeitszeit = MaxSchmutzarbeit = 0;
        break;
    default:
        break;
    }
}

// Adds the amounts to the row of the current line's category and of Jahr, and creates that row if
// there is none. The category is read from TARechnung, so the cursor must still be on the line the
// amounts belong to. The base does its own summing whether or not the statistics are on.
void TDMPreiseStatistik::AddKategorieSumme(bool NettoModus, double Menge, Currency Stueck, Currency Netto,
                                           Currency Brutto)
{
    TDMPreise::AddKategorieSumme(NettoModus, Menge, Stueck, Netto, Brutto);
    if (!StatistikAktiv) return;
    const QString kennung = statistikText(*TARechnung, "Kategorie");
    data::DataSet& S = *TAStatistik;
    if (!S.Locate(QStringLiteral("Kennung;Jahr"), QVariantList{kennung, Jahr})) {
        S.Append();
        S.FieldByName(QStringLiteral("Kennung"))->SetAsString(kennung);
        S.FieldByName(QStringLiteral("Jahr"))->SetAsInteger(Jahr);
    } else {
        S.Edit();
    }
    // A new row has null fields, which count as 0. Each addition is rounded, so the stored sum
    // never holds more than four decimals.
    const auto addiere = [&](const char* name, double wert) {
        data::Field* f = S.FieldByName(QString::fromLatin1(name));
        const double alt = f->IsNull() ? 0 : f->AsFloat();
        f->SetAsCurrency(statistikVierStellen(alt + wert));
    };
    const double betrag = (NettoModus ? Netto : Brutto).toDouble();
    const double werte[] = {Stueck.toDouble(), Menge, betrag, Netto.toDouble(), Brutto.toDouble()};
    const char* const namen[] = {"Stk", "Kehrungen", "Betrag", "Netto", "Brutto"};
    const char* const mulNamen[] = {"MulStk", "MulKehrungen", "MulBetrag", "MulNetto", "MulBrutto"};
    // The three arrays run in parallel, so their order must stay the same: the pieces go to Stk
    // and the quantity to Kehrungen. With a quantity of 3 and a Multiplikator of 2, Kehrungen
    // grows by 3 and MulKehrungen by 6.
    for (int i = 0; i < 5; ++i) {
        addiere(namen[i], werte[i]);
        addiere(mulNamen[i], werte[i] * Multiplikator);
    }
    S.Post();
}

// The day and month tables are filled by the computation itself, so they report an empty window
// and page; other data sets are left to the base.
void TDMPreiseStatistik::GetDataSetLocation(data::DataSet* DataSet, QString& WindowKind, QString& PageName)
{
    if (DataSet == TAErledigt || DataSet == TAMonatsleistung || DataSet == TAGeplant) {
        WindowKind.clear();
        PageName.clear();
        return;
    }
    TDMPreise::GetDataSetLocation(DataSet, WindowKind, PageName);
}

// Rows are appended in the order in which the lines bring up their days and months, so they are
// sorted here.
void TDMPreiseStatistik::PrepareTabellen()
{
    TDMPreise::PrepareTabellen();
    TAGeplant->SortOnFields(QStringLiteral("Datum"));
    TAErledigt->SortOnFields(QStringLiteral("Datum"));
    TAMonatsleistung->SortOnFields(QStringLiteral("Monat"));
}

// Adds the figures of the current TARechnung line to a row. The caller must have put the row into
// edit or append state and posts it afterwards. The planned employee is overwritten by each line,
// not gathered.
void TDMPreiseStatistik::figurenErfassen(data::DataSet& Zeile, Currency Betrag)
{
    const data::DataSet& R = *TARechnung;
    const double arbeit = statistikZahl(R, "Arbeitszeit");
    const auto plus = [&](const char* name, double v) {
        data::Field* f = Zeile.FieldByName(QString::fromLatin1(name));
        f->SetAsFloat((f->IsNull() ? 0 : f->AsFloat()) + v);
    };
    Zeile.FieldByName(QStringLiteral("Planmitarbeiter"))->SetAsString(statistikText(R, "PlanMitarbeiter").left(1));
    plus("Betrag", Betrag.toDouble());
    plus("Stk", statistikZahl(R, "STK"));
    plus("ArbeitsZeit", arbeit);
    // Schmutzarbeit is a percentage of the working time: 25 on a time of 40 adds 10.
    plus("Schmutzzeit", statistikZahl(R, "Schmutzarbeit") * arbeit / 100);
    // Computed anew from the summed working time, after the line has been added, so travel counts
    // once per row. Lines of 30 and 20 with a travel time of 10 give 60, not 70.
    Zeile.FieldByName(QStringLiteral("KehrgangZeit"))
        ->SetAsCurrency(Currency::fromDouble(Zeile.FieldByName(QStringLiteral("ArbeitsZeit"))->AsFloat() + Wegzeit));
}

// The counterpart of figurenErfassen for the E fields, under the same condition that the row is
// open for editing. It suits rows of TAGeplant and TAMonatsleistung only, as TAErledigt lacks
// these fields.
void TDMPreiseStatistik::erledigtErfassen(data::DataSet& Zeile, const QString& Mitarbeiter, Currency Betrag)
{
    const data::DataSet& R = *TARechnung;
    const double arbeit = statistikZahl(R, "Arbeitszeit");
    const auto plus = [&](const char* name, double v) {
        data::Field* f = Zeile.FieldByName(QString::fromLatin1(name));
        f->SetAsFloat((f->IsNull() ? 0 : f->AsFloat()) + v);
    };
    Zeile.FieldByName(QStringLiteral("Mitarbeiter"))->SetAsString(Mitarbeiter);
    plus("EBetrag", Betrag.toDouble());
    plus("EStk", statistikZahl(R, "STK"));
    plus("EArbeitszeit", arbeit);
    plus("ESchmutzzeit", statistikZahl(R, "Schmutzarbeit") * arbeit / 100);
    // Set and not added, since a further line on the same row causes no second journey.
    Zeile.FieldByName(QStringLiteral("EWegzeit"))->SetAsCurrency(Currency::fromDouble(Wegzeit));
    Zeile.FieldByName(QStringLiteral("EKehrgangZeit"))
        ->SetAsCurrency(Currency::fromDouble(Zeile.FieldByName(QStringLiteral("EArbeitszeit"))->AsFloat() + Wegzeit));
}

// Finds or creates the row for a day and employee, adds the current line to it and posts it. The
// employee is the character of the Mitarbeiter text that belongs to the month.
bool TDMPreiseStatistik::tagErfassen(TZPMemoryData* Tabelle, const QString& Tag, int Monat, Currency Betrag,
                                     bool MitErledigt)
{
    const QString e = GetCharAt(statistikText(*TARechnung, "Mitarbeiter"), Monat).trimmed();
    QDate datum;
    // A day text that cannot be converted must not stop the pricing; the line is then simply not
    // recorded for that day.
    try {
        datum = TagMonatToDate(Tag, Monat, Jahr);
    } catch (const std::exception&) {
        return false;
    }
    if (!datum.isValid()) return false;
    data::DataSet& T = *Tabelle;
    // The first search goes by date alone, so a line or a row without an employee shares the first
    // row found for that date. Only two different, non-empty employees lead to the second search
    // and, if that fails, to a new row.
    bool gefunden = T.Locate(QStringLiteral("Datum"), datum);
    if (gefunden) {
        const QString ma = T.FieldByName(QStringLiteral("Mitarbeiter"))->AsString().trimmed();
        // Two employees on one day are two rows.
        if (!ma.isEmpty() && !e.isEmpty() && ma != e)
            gefunden = T.Locate(QStringLiteral("Datum;Mitarbeiter"), QVariantList{datum, e});
    }
    if (gefunden) {
        T.Edit();
    } else {
        T.Append();
        T.FieldByName(QStringLiteral("Datum"))->SetValue(datum);
        T.FieldByName(QStringLiteral("Monat"))->SetAsInteger(Monat);
        for (const char* name : {"Betrag", "Stk", "ArbeitsZeit", "Schmutzzeit", "KehrgangZeit"})
            T.FieldByName(QString::fromLatin1(name))->SetAsFloat(0);
        // Written when the row is created, so several lines on one day share one travel time.
        T.FieldByName(QStringLiteral("Wegzeit"))->SetAsCurrency(Currency::fromDouble(Wegzeit));
        if (MitErledigt) {
            for (const char* name : {"EStk", "EArbeitszeit", "EKehrgangZeit", "EBetrag", "ESchmutzzeit"})
                T.FieldByName(QString::fromLatin1(name))->SetAsFloat(0);
            T.FieldByName(QStringLiteral("EWegzeit"))->SetAsCurrency(Currency::fromDouble(Wegzeit));
        }
    }
    T.FieldByName(QStringLiteral("Mitarbeiter"))->SetAsString(e);
    figurenErfassen(T, Betrag);
    // The posted row stays current, and AddMonatsBetrag relies on that when it adds the completed
    // figures.
    T.Post();
    return true;
}

// Spreads a month's amount over the completed day, the planned day and the month row. Kehrtag and
// Plantag hold one day per month, separated by plus signs. A month outside 1 to 12 is handled by
// the base alone.
void TDMPreiseStatistik::AddMonatsBetrag(int Monat, Currency Betrag)
{
    TDMPreise::AddMonatsBetrag(Monat, Betrag);
    if (Monat < 1 || Monat > 12) return;
    const data::DataSet& R = *TARechnung;
    const QString kehrtag = GetField(statistikText(R, "Kehrtag"), u'+', Monat).trimmed();
    const QString plantag = GetField(statistikText(R, "Plantag"), u'+', Monat).trimmed();
    const QString e = GetCharAt(statistikText(R, "Mitarbeiter"), Monat).trimmed();
    const bool erledigt = !kehrtag.isEmpty() && tagErfassen(TAErledigt, kehrtag, Monat, Betrag, false);
    const bool geplant = !plantag.isEmpty() && tagErfassen(TAGeplant, plantag, Monat, Betrag, true);
    // A completed day goes to the planned row of its own month only; without a planned day the month
    // row alone takes it.
    if (erledigt && geplant) {
        // tagErfassen has already posted this row, so it has to be opened again. Nothing between
        // the two steps may move the cursor of TAGeplant, or the figures would land on another
        // day.
        TAGeplant->Edit();
        erledigtErfassen(*TAGeplant, e, Betrag);
        TAGeplant->Post();
    }

    data::DataSet& M = *TAMonatsleistung;
    if (M.Locate(QStringLiteral("Monat"), Monat)) {
        M.Edit();
    } else {
        // Schmutzzeit is not among the fields set to 0; it starts as null, which figurenErfassen
        // counts as 0.
        M.Append();
        M.FieldByName(QStringLiteral("Monat"))->SetAsInteger(Monat);
        for (const char* name : {"Betrag", "Stk", "ArbeitsZeit", "KehrgangZeit", "EStk", "EArbeitszeit",
                                 "EKehrgangZeit", "EBetrag", "ESchmutzzeit"})
            M.FieldByName(QString::fromLatin1(name))->SetAsFloat(0);
        M.FieldByName(QStringLiteral("Wegzeit"))->SetAsCurrency(Currency::fromDouble(Wegzeit));
        M.FieldByName(QStringLiteral("EWegzeit"))->SetAsCurrency(Currency::fromDouble(Wegzeit));
    }
    // The month takes these figures even when no day could be recorded; the completed ones follow
    // only after a valid completed day.
    figurenErfassen(M, Betrag);
    if (erledigt) erledigtErfassen(M, e, Betrag);
    M.Post();
}

// Prepares the tables and running times for the next property. Wegzeit is fixed here and used for
// every row of that property, so TALeistung should already stand on its data.
void TDMPreiseStatistik::ClearSummen()
{
    TDMPreise::ClearSummen();
    for (TZPMemoryData* t : {TAGeplant, TAErledigt, TAMonatsleistung}) {
        if (!t->Active()) t->Open();
        t->EmptyTable();
    }
    // A recorded 12 with an allowance of 3 gives 15; while TALeistung is closed, the allowance
    // alone counts.
    Wegzeit = (TALeistung->Active() ? statistikZahl(*TALeistung, "WEGZEIT") : 0) + WegzeitZuschlag;
    SummeHauptzeit = SummeNebenzeit = SummeSonderzeit = SummeArbeitszeit = MaxSchmutzarbeit = 0;
}

// Collects the times of the current line before it is changed. AfterLeistungAendern writes the
// totals back, so the line must still hold its own times here.
void TDMPreiseStatistik::BeforeLeistungAendern()
{
    TDMPreise::BeforeLeistungAendern();
    const data::DataSet& R = *TARechnung;
    SummeHauptzeit += statistikZahl(R, "Hauptzeit");
    SummeNebenzeit += statistikZahl(R, "Nebenzeit");
    SummeSonderzeit += statistikZahl(R, "Sonderzeit");
    SummeArbeitszeit += statistikZahl(R, "Arbeitszeit");
    // A percentage cannot be added up, so the highest one wins: 10 and 25 give 25, not 35.
    MaxSchmutzarbeit = std::max(MaxSchmutzarbeit, statistikZahl(R, "Schmutzarbeit"));
}

// Writes the collected times into the line that is current now, which must be open for editing.
// The totals are not reset here; that happens at the next line of kind 3 or in ClearSummen.
void TDMPreiseStatistik::AfterLeistungAendern()
{
    TDMPreise::AfterLeistungAendern();
    data::DataSet& R = *TARechnung;
    const auto geld = [&](const char* name, double v) {
        R.FieldByName(QString::fromLatin1(name))->SetAsCurrency(Currency::fromDouble(v));
    };
    geld("Hauptzeit", SummeHauptzeit);
    geld("Nebenzeit", SummeNebenzeit);
    geld("Sonderzeit", SummeSonderzeit);
    geld("Schmutzarbeit", MaxSchmutzarbeit);
    geld("Arbeitszeit", SummeArbeitszeit);
}
