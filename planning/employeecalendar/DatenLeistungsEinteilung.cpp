/*
 * Plans due sweep services onto a day, a time and an employee, and writes the result back only
 * when the object is saved. Loading an object fills its row and one row per service, each with
 * twelve month flags and the month it is to be assigned in. EinteilenObjekt turns those into new
 * month strings and plan days in memory; SaveObjekt passes them to the work entry module and then
 * adjusts the object's appointments. The filter on the service table decides which rows a loop
 * meets, so assigning and saving open it through AlleLeistungen and close it again afterwards.
 */
#include "planning/employeecalendar/DatenLeistungsEinteilung.h"

#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPMemoryData.h"
#include "foundation/data/ZPStringContainer.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/BusyCursor.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/DelimitedFields.h"
#include "foundation/texts/ScheduleDisplay.h"
#include "planning/appointments/DatenTermine.h"
#include "planning/daywork/DatenArbeitEintragen.h"
#include "platform/data/Field.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/wizards/ReportSelection.h"

#include <cmath>

namespace {

// Matches the planned year and month columns, not DATUM, so an appointment whose day lies in
// another month still counts for the month it was planned for.
const QString kGetTerminSQL = QStringLiteral(
    "SELECT DATUM, MITARBEITER, TEXT, HK, VONZEIT, BISZEIT, ID FROM TERMIN WHERE Objekt=:Objekt "
    "AND Jahr=:Jahr AND Monat=:Monat AND Termintyp=1");

// Option 59: minutes added to every object's travel time when its work is planned.
constexpr int kEinteilungWegzeit = 59;

// Month fields count from 1 while flag arrays and month strings count from 0: March is KZ3 but
// index 2.
QString kzName(int Monat)
{
    return QStringLiteral("KZ%1").arg(Monat);
}

// A missing field and a null both count as false, so the result has twelve usable entries whatever
// the row contains.
std::array<bool, 12> monatsFlags(const data::DataSet& Leistung)
{
    std::array<bool, 12> flags{};
    for (int m = 1; m <= 12; ++m)
        if (const data::Field* f = Leistung.FindField(kzName(m)))
            flags[m - 1] = !f->IsNull() && f->AsBoolean();
    return flags;
}

// Twelve characters, missing months without a sweep.
QString zwoelf(const QString& Text)
{
    // The last argument also cuts longer text, so the result has exactly twelve characters and
    // indexes 0 to 11 are valid. "TF" becomes "TF" followed by ten "F".
    return Text.leftJustified(12, u'F', true);
}

// A null value converts to false, so a mark that was never set counts as not set.
bool wahr(const data::DataSet* DataSet, const char* Name)
{
    return NamedValue(DataSet, Name).toBool();
}

} // namespace

// Shown when LockLeistungen cannot get the object's rows; EinteilenObjekt then ends without a
// change and Stopped() reports it.
const QString TDMLeistungsEinteilung::kGesperrt =
    QStringLiteral("Objekt ist gerade in einem anderen Fenster in Bearbeitung\r\nAbhilfe: Im anderen Fenster "
                   "SPEICHERN");

// The base constructor has to run first: SQLStrings and MALeistung are used here but not created
// here.
TDMLeistungsEinteilung::TDMLeistungsEinteilung(QObject* owner) : TDMBasisEinteilung(owner)
{
    setObjectName(QStringLiteral("DMLeistungsEinteilung"));
    SPGetTermin = new TZPDataSet(this);
    SPGetTermin->setObjectName(QStringLiteral("SPGetTermin"));
    SPGetTermin->SetSelectSQL(kGetTerminSQL);
    // The appointment's time of day becomes the assignment's time.
    SPGetTermin->AfterOpen = [](data::DataSet& ds) {
        if (auto* datum = dynamic_cast<TZPDateField*>(ds.FindField(QStringLiteral("DATUM"))))
            datum->SetWithTime(true);
    };

    // Both master statements bring the appointment's text and main-sweep flag.
    QString tagesliste = SQLStrings->GetSection(QStringLiteral("Tagesliste"));
    // The search text has to match the base statement exactly, comma and blank included. If it
    // does not, replace() changes nothing and the day list comes without TerminHK.
    tagesliste.replace(QStringLiteral("TP.TERMINMITARBEITER, "),
                       QStringLiteral("TP.TERMINMITARBEITER, TX.HK TerminHK, "));
    QString kehrliste = SQLStrings->GetSection(QStringLiteral("Kehrliste"));
    // Position 7 is the length of "SELECT ", so both columns land at the head of the list. They
    // are typed nulls that give this list the same columns as the day list; LoadTermin fills them
    // in the object row once it finds an appointment.
    if (kehrliste.startsWith(QStringLiteral("SELECT ")))
        kehrliste.insert(
            7,
            QStringLiteral("CAST (NULL AS VARCHAR(1024)) TerminText, CAST (NULL AS VARCHAR(1)) TerminHK, "));
    // Adds the closing semicolon only where it is absent, so a section that already ends in one
    // does not get a second.
    const auto abschluss = [](QString Text) { return Text.endsWith(u';') ? Text : Text + u';'; };
    SQLStrings->SetStrings({QStringLiteral("[Tagesliste]"), abschluss(tagesliste),
                            QStringLiteral("[Kehrliste]"), abschluss(kehrliste)});

    // This takes the place of any handler set before. The method calls the base filter itself, so
    // the conditions of the base class still apply.
    MALeistung->OnFilterRecord = [this](data::DataSet& ds, bool& accept) {
        MALeistungFilterRecord(ds, accept);
    };
    m_termine = CreateDataModule<TDMTermine>(this);
}

TDMLeistungsEinteilung::~TDMLeistungsEinteilung() = default;

void TDMLeistungsEinteilung::AfterConstruction()
{
    TDMBasisEinteilung::AfterConstruction();
    LeistungsStatus = 0;
    // An option that cannot be read counts as no extra travel time and does not stop the module
    // from being built.
    try {
        WegzeitZuschlag = GetOptionInt(kEinteilungWegzeit);
    } catch (const std::exception&) {
        WegzeitZuschlag = 0;
    }
}

// Created on first use. Without a transaction at that moment the module stays without one until
// ApplyTransaction hands it over.
TDMArbeitEintragen* TDMLeistungsEinteilung::ArbeitEintragen()
{
    if (!m_eintragen) {
        m_eintragen = CreateDataModule<TDMArbeitEintragen>(this);
        if (Transaction()) m_eintragen->SetTransaction(Transaction());
    }
    return m_eintragen;
}

// Both helper modules write in the same transaction as this one, so the month strings and the
// appointments of a save are committed or rolled back together. They are created here if need be,
// so that neither misses the change.
void TDMLeistungsEinteilung::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMBasisEinteilung::ApplyTransaction(Transaction);
    if (!m_termine) m_termine = CreateDataModule<TDMTermine>(this);
    m_termine->SetTransaction(Transaction);
    if (!m_eintragen) m_eintragen = CreateDataModule<TDMArbeitEintragen>(this);
    m_eintragen->SetTransaction(Transaction);
}

void TDMLeistungsEinteilung::AddMemoryFields(TZPMemoryData* Table)
{
    TDMBasisEinteilung::AddMemoryFields(Table);
    // The extra columns belong to the services only. KehrungNeu and PlanKehrungNeu stand beside
    // the loaded KEHRUNG and KEHRUNGPLAN, which are not overwritten here, so assigning a second
    // time starts from the loaded strings again.
    if (Table != MALeistung) return;
    AddMemoryField(Table, "TarifExtra", data::FieldType::String, 1);
    AddMemoryField(Table, "KehrZeichen", data::FieldType::String, 1);
    AddMemoryField(Table, "KehrungNeu", data::FieldType::String, 12);
    AddMemoryField(Table, "PlanKehrungNeu", data::FieldType::String, 12);
    AddMemoryField(Table, "EinteilMonat", data::FieldType::Integer);
    AddMemoryField(Table, "Bearbeitet", data::FieldType::Boolean);
    for (int m = 1; m <= 12; ++m) {
        const QByteArray name = "KZ" + QByteArray::number(m);
        AddMemoryField(Table, name.constData(), data::FieldType::Boolean);
    }
}

// The empty body replaces the base behaviour, so this call loads nothing in this module.
void TDMLeistungsEinteilung::LoadEvidenzen() {}

// Month fields that do not exist are skipped, so a call made before the table has its columns
// hooks nothing.
void TDMLeistungsEinteilung::HookFieldEvents()
{
    for (int m = 1; m <= 12; ++m) {
        data::Field* f = MALeistung->FindField(kzName(m));
        if (!f) continue;
        f->OnChange = [this](data::Field& sender) { KZChange(sender); };
        f->OnValidate = [this](data::Field& sender) { KZValidate(sender); };
    }
}

// Switching the filter off and on makes the table test its rows again. This is needed after every
// change of AlleLeistungen or NichtFaellig, because the filter reads these members and the table
// cannot notice that they changed.
void TDMLeistungsEinteilung::refreshLeistung()
{
    if (!MALeistung->Active()) return;
    MALeistung->SetFiltered(false);
    MALeistung->SetFiltered(true);
}

// Can only narrow what the base class accepts. With both switches off a row needs to be due or
// done: due false and done true is shown, both false is hidden. Either switch lets through all
// that the base class accepted.
void TDMLeistungsEinteilung::MALeistungFilterRecord(data::DataSet& DataSet, bool& Accept)
{
    TDMBasisEinteilung::MALeistungFilterRecord(DataSet, Accept);
    if (!Accept || NichtFaellig || AlleLeistungen) return;
    Accept = wahr(&DataSet, "KEHRUNGDURCHFUEHREN") || wahr(&DataSet, "KEHRUNGERLEDIGT");
}

// The message value is a list: the first entry picks the switch, the second turns it on with 1 and
// off with anything else. {6, 1} sets EinzelKehrung, {1, 0} clears NaechsterMonat, and lists with
// fewer than two entries are ignored. AddLeistung reads both, so services already loaded keep
// their month.
void TDMLeistungsEinteilung::ZPSoruceMessage(TZPMessage& Mess)
{
    TDMBasisEinteilung::ZPSoruceMessage(Mess);
    if (Mess.Msg != MSG_OBJEKT_SELECTION) return;
    const QVariantList werte = Mess.Value.toList();
    if (werte.size() < 2) return;
    const int art = werte.at(0).toInt();
    const bool an = werte.at(1).toInt() == 1;
    if (art == 1)
        NaechsterMonat = an;
    else if (art == 6)
        EinzelKehrung = an;
}

// If the base class refuses, switches and rows stay as they were. Otherwise the month switches go
// back to off and the old services are removed, so that the new list does not add to them.
bool TDMLeistungsEinteilung::PrepareTagesliste(bool MitTerminen)
{
    if (!TDMBasisEinteilung::PrepareTagesliste(MitTerminen)) return false;
    EinzelKehrung = false;
    NaechsterMonat = false;
    if (MALeistung->Active()) MALeistung->EmptyTable();
    return true;
}

// ---------------------------------------------------------------------------------------- loading

bool TDMLeistungsEinteilung::AddObjekt(data::DataSet& Source)
{
    if (!TDMBasisEinteilung::AddObjekt(Source)) return false;
    // Counts afresh for each object. AddLeistung raises it per service and AfterLoadObjekt reads
    // it, so a value left over from the previous object would mark this one as swept.
    LeistungsStatus = 0;
    MAObjekt->Edit();
    // A row without a month takes the one from the report selection, since LoadTermin returns at
    // once for month 0.
    if (data::Field* monat = MAObjekt->FindField(QStringLiteral("MONAT")); monat && monat->AsInteger() == 0)
        monat->SetValue(ReportSelection().Monat);
    // The day from the list is only the starting value; LoadTermin replaces it when the month has
    // an appointment.
    if (MAObjekt->FindField(QStringLiteral("DATUM")))
        SetNamed(MAObjekt, "TERMIN", NamedValue(MAObjekt, "DATUM"));
    MAObjekt->Post();
    // Comes after the Post, because LoadTermin reads MONAT from the row and opens and posts an
    // edit of its own.
    LoadTermin();
    return true;
}

void TDMLeistungsEinteilung::LoadTermin()
{
    const int monat = NamedValue(MAObjekt, "MONAT").toInt();
    if (monat <= 0) return;
    SPGetTermin->Close();
    // The transaction is chosen once, with the reading one preferred, and kept for later calls.
    if (!SPGetTermin->Transaction())
        SPGetTermin->SetTransaction(ReadTransaction() ? ReadTransaction() : Transaction());
    SPGetTermin->ParamByName(QStringLiteral("OBJEKT")).SetValue(NamedValue(MAObjekt, "OBJEKT"));
    SPGetTermin->ParamByName(QStringLiteral("JAHR")).SetValue(GetOptionInt(1));
    SPGetTermin->ParamByName(QStringLiteral("MONAT")).SetValue(monat);
    SPGetTermin->Open();
    // Without a matching appointment the object row is left alone, including a day that is already
    // in TERMIN.
    if (!SPGetTermin->IsEmpty() && !NamedIsNull(SPGetTermin, "DATUM")) {
        MAObjekt->Edit();
        SetNamed(MAObjekt, "TERMIN", NamedValue(SPGetTermin, "DATUM"));
        // EinteilenObjekt writes 2 here for an object it has assigned. On its next run it takes 1
        // and 2 alike as a reason to call OnChange first.
        SetNamed(MAObjekt, "GEKEHRT", 1);
        SetNamed(MAObjekt, "KEHRMITARBEITER", NamedValue(SPGetTermin, "MITARBEITER"));
        SetNamed(MAObjekt, "TERMINTEXT", NamedValue(SPGetTermin, "TEXT"));
        SetNamed(MAObjekt, "TERMINHK", NamedValue(SPGetTermin, "HK"));
        SetNamed(MAObjekt, "VONZEIT", NamedValue(SPGetTermin, "VONZEIT"));
        SetNamed(MAObjekt, "BISZEIT", NamedValue(SPGetTermin, "BISZEIT"));
        MAObjekt->Post();
    }
    SPGetTermin->Close();
}

// Picks the month by one of three rules and falls back to the month of the day when the rule
// yields nothing. With sweeps in May and September and a day in July, Naechster finds distance 2
// twice and returns 5; Einzel gives no month for two sweeps and so returns 7.
int TDMLeistungsEinteilung::EinteilMonatFuer(const std::array<bool, 12>& Flags, int AnzahlKehrungen,
                                             int TagMonat, bool Naechster, bool Einzel, int ObjektMonat)
{
    const auto ersterMonat = [&] {
        for (int m = 1; m <= 12; ++m)
            if (Flags[m - 1]) return m;
        return 0;
    };
    int monat = 0;
    if (Naechster) {
        if (AnzahlKehrungen == 1) {
            monat = ersterMonat();
        } else {
            // Months are counted within the year: December is eleven months from January. Walking from
            // January keeps the earlier month on equal distance.
            int abstand = 13;
            // The starting distance of 13 exceeds the largest possible one, 11, so the first
            // flagged month is always accepted.
            for (int m = 1; m <= 12; ++m)
                if (Flags[m - 1] && std::abs(m - TagMonat) < abstand) {
                    abstand = std::abs(m - TagMonat);
                    monat = m;
                }
        }
    } else if (Einzel) {
        // With more than one sweep there is no single month to choose, so 0 remains and the month
        // of the day is used below.
        if (AnzahlKehrungen == 1) monat = ersterMonat();
    } else {
        monat = ObjektMonat;
    }
    // The result is 0 only if TagMonat is 0 as well, which happens for an invalid day; AddLeistung
    // therefore checks the range before it uses the month as an index.
    return monat == 0 ? TagMonat : monat;
}

void TDMLeistungsEinteilung::AddLeistung()
{
    TDMBasisEinteilung::AddLeistung();
    MALeistung->Edit();
    const QString kehrung = NamedText(MALeistung, "KEHRUNG");
    const int objektMonat = NamedValue(MAObjekt, "MONAT").toInt();
    SetNamed(MALeistung, "TARIFEXTRA", QStringLiteral("N"));
    SetNamed(MALeistung, "BEARBEITET", false);
    // The new strings start as copies of the loaded ones, so a ticked service that is never
    // assigned is saved with unchanged months.
    SetNamed(MALeistung, "KEHRUNGNEU", NamedValue(MALeistung, "KEHRUNG"));
    SetNamed(MALeistung, "PLANKEHRUNGNEU", NamedValue(MALeistung, "KEHRUNGPLAN"));
    // Month 4 of "FFFT" takes the character at index 3, "T". A month of 0 or one past the end of
    // the string gives null.
    SetNamed(MALeistung, "KEHRZEICHEN",
             objektMonat >= 1 && objektMonat <= kehrung.size() ? QVariant(kehrung.mid(objektMonat - 1, 1))
                                                               : QVariant());
    // The month flags have to be on the row before the next step reads them to choose the month.
    SetMonatsKZ(*MALeistung, kehrung);
    const int monat =
        EinteilMonatFuer(monatsFlags(*MALeistung), NamedValue(MALeistung, "ANZAHLKEHRUNGEN").toInt(),
                         Datum.date().month(), NaechsterMonat, EinzelKehrung, objektMonat);
    SetNamed(MALeistung, "EINTEILMONAT", monat);
    // Ticks the service in advance when its month is flagged. Outside 1 to 12 the tick stays as
    // the base class left it.
    if (monat >= 1 && monat <= 12) SetNamed(MALeistung, "OK", monatsFlags(*MALeistung)[monat - 1]);
    MALeistung->Post();
    // 1 means at least one service is due, 2 means some are done and none is due. Due wins in any
    // order: done, due, done gives 2, 1, 1.
    if (wahr(MALeistung, "KEHRUNGDURCHFUEHREN"))
        LeistungsStatus = 1;
    else if (wahr(MALeistung, "KEHRUNGERLEDIGT") && LeistungsStatus == 0)
        LeistungsStatus = 2;
}

void TDMLeistungsEinteilung::AfterLoadObjekt()
{
    TDMBasisEinteilung::AfterLoadObjekt();
    // Only an object with done services and no due one is marked here; one without either keeps
    // its state.
    if (LeistungsStatus != 2) return;
    MAObjekt->Edit();
    SetNamed(MAObjekt, "GEKEHRT", 1);
    MAObjekt->Post();
}

// LoadTermin works on the current object, so the cursor visits every row with the display switched
// off. It is put back on success and on failure alike, and the base class is called last, when the
// rows are up to date.
void TDMLeistungsEinteilung::DoChanged()
{
    if (MAObjekt->Active() && !MAObjekt->IsEmpty()) {
        TBusyCursor busy;
        const data::Bookmark position = MAObjekt->GetBookmark();
        MAObjekt->DisableControls();
        try {
            for (MAObjekt->First(); !MAObjekt->Eof(); MAObjekt->Next())
                LoadTermin();
        } catch (...) {
            if (MAObjekt->BookmarkValid(position)) MAObjekt->GotoBookmark(position);
            MAObjekt->EnableControls();
            throw;
        }
        if (MAObjekt->BookmarkValid(position)) MAObjekt->GotoBookmark(position);
        MAObjekt->EnableControls();
    }
    TDMBasisEinteilung::DoChanged();
}

// ------------------------------------------------------------------------------------- assigning

bool TDMLeistungsEinteilung::KehrungNeu(const QString& Kehrung, const QString& Plan,
                                        const std::array<bool, 12>& Flags, QString& KehrungNeu,
                                        QString& PlanNeu)
{
    // A single walk from January to December carries the characters forward. "XFFFFFFFFFFF" with
    // only March flagged becomes "FFXFFFFFFFFF". The opposite move, from March to January, gives
    // January a "T", because nothing had been picked up when January was reached.
    QString kehrung = zwoelf(Kehrung);
    QString plan = zwoelf(Plan);
    QChar kehrZeichen = u'T';
    QChar planZeichen = u'T';
    bool geaendert = false;
    for (int m = 0; m < 12; ++m) {
        const bool hatKehrung = kehrung.at(m) != u'F';
        // The plan character travels with the sweep character even if it is "F"; the new month
        // then has no plan entry either.
        if (!Flags[m] && hatKehrung) {
            kehrZeichen = kehrung.at(m);
            planZeichen = plan.at(m);
            kehrung[m] = u'F';
            plan[m] = u'F';
            geaendert = true;
        } else if (Flags[m] && !hatKehrung) {
            kehrung[m] = kehrZeichen;
            plan[m] = planZeichen;
            // A picked-up pair is used once. A second month switched on gets "T" again unless
            // another month was switched off in between; of two months switched off in a row, the
            // later one is passed on.
            kehrZeichen = u'T';
            planZeichen = u'T';
            geaendert = true;
        }
    }
    KehrungNeu = kehrung;
    PlanNeu = plan;
    return geaendert;
}

// On false nothing is written, which EinteilenObjekt takes as the sign that it may exchange the
// months itself. The plan string follows only while PlanVerschieben is on.
bool TDMLeistungsEinteilung::SetKehrungNeu()
{
    QString kehrung;
    QString plan;
    if (!KehrungNeu(NamedText(MALeistung, "KEHRUNG"), NamedText(MALeistung, "KEHRUNGPLAN"),
                    monatsFlags(*MALeistung), kehrung, plan))
        return false;
    SetNamed(MALeistung, "KEHRUNGNEU", kehrung);
    if (PlanVerschieben) SetNamed(MALeistung, "PLANKEHRUNGNEU", plan);
    return true;
}

// Works on the current object and on all its services, then moves on to the next object. Minutes
// are added up only if Termin has a time of day; otherwise the result is 0.
int TDMLeistungsEinteilung::EinteilenObjekt(int Kind, const QDateTime& Termin)
{
    Abbruch = false;
    if (!MAObjekt->Active() || MAObjekt->IsEmpty()) return 0;
    const bool austragen = Kind != 0;
    const QString tagText = austragen ? QString() : DateToTagMonat(Termin.date());
    const int gewaehlt = Termin.date().month();
    if (Transaction() && !Transaction()->Active()) Transaction()->StartTransaction();

    QDateTime datumZeit = Termin;
    // Midnight stands for a day without a time. The object then keeps its earlier time: a new day
    // at 00:00 with TERMIN at 14:30 becomes the new day at 14:30.
    const bool mitZeit = Termin.time() != QTime(0, 0);
    double minuten = 0;
    if (mitZeit) {
        minuten = NamedValue(MAObjekt, "WEGZEIT").toDouble() + WegzeitZuschlag;
    } else if (!NamedIsNull(MAObjekt, "TERMIN")) {
        datumZeit.setTime(NamedValue(MAObjekt, "TERMIN").toDateTime().time());
    }

    MALeistung->DisableControls();
    // Opens the filter so that the loop also reaches services the window is hiding.
    AlleLeistungen = true;
    refreshLeistung();
    const data::Bookmark position = MAObjekt->GetBookmark();
    const auto zurueck = [this] {
        AlleLeistungen = false;
        refreshLeistung();
        MALeistung->EnableControls();
    };

    // The lock comes before any change to the rows, so a refusal leaves the object as it was.
    // Abbruch lets the caller tell this 0 from an assignment without minutes.
    if (!LockLeistungen()) {
        zurueck();
        MessageDlg(kGesperrt, TMsgDlgType::Error, mbOK);
        Abbruch = true;
        return 0;
    }

    int eingeteilt = 0;
    try {
        const int gekehrt = NamedValue(MAObjekt, "GEKEHRT").toInt();
        if ((gekehrt == 1 || gekehrt == 2) && OnChange) OnChange(this);
        SetModified(true);
        for (MALeistung->First(); !MALeistung->Eof(); MALeistung->Next()) {
            const int monat = NamedValue(MALeistung, "EINTEILMONAT").toInt();
            // The range test has to stand before the array access, since month 0 would index -1.
            const bool passt = wahr(MALeistung, "OK") &&
                               (wahr(MALeistung, "KEHRUNGDURCHFUEHREN") || NichtFaellig) && monat >= 1 &&
                               monat <= 12 && monatsFlags(*MALeistung)[monat - 1];
            if (!passt) continue;
            ++eingeteilt;
            MALeistung->Edit();
            if (!austragen) {
                // Flags changed by the user win, and then no months are exchanged. Only if flags
                // and KEHRUNG still agree does the sweep move: month 3 and a day in May turn
                // "FFTFFFFFFFFF" into "FFFFTFFFFFFF".
                if (!SetKehrungNeu() && KehrungVerschieben) {
                    QString kehrung = zwoelf(NamedText(MALeistung, "KEHRUNG"));
                    std::swap(kehrung[monat - 1], kehrung[gewaehlt - 1]);
                    SetNamed(MALeistung, "KEHRUNGNEU", kehrung);
                    QString plan = zwoelf(NamedText(MALeistung, "KEHRUNGPLAN"));
                    // Without a plan entry in the old month an exchange would pull the entry of
                    // the chosen month back into the old one.
                    if (PlanVerschieben && plan.at(monat - 1) != u'F') {
                        std::swap(plan[monat - 1], plan[gewaehlt - 1]);
                        SetNamed(MALeistung, "PLANKEHRUNGNEU", plan);
                    }
                    // Flags follow the exchanged string. If the chosen month already had a sweep,
                    // that one now sits in the old month, whose flag stays on.
                    SetNamed(MALeistung, kzName(monat).toLatin1().constData(), kehrung.at(monat - 1) != u'F');
                    SetNamed(MALeistung, kzName(gewaehlt).toLatin1().constData(),
                             kehrung.at(gewaehlt - 1) != u'F');
                    // The plan day below is written at this month, so the change has to come
                    // first.
                    SetNamed(MALeistung, "EINTEILMONAT", gewaehlt);
                }
                MALeistung->Post();
                // Travel counts once per object, working time per service. Travel 5 plus surcharge
                // 3, then NEBENZEIT 2, GM 4, HAUPTZEIT 10 and STK 1, gives 8 + 18 = 26 minutes.
                if (mitZeit)
                    minuten += (NamedValue(MALeistung, "NEBENZEIT").toDouble() *
                                    NamedValue(MALeistung, "GM").toDouble() +
                                NamedValue(MALeistung, "HAUPTZEIT").toDouble()) *
                               NamedValue(MALeistung, "STK").toDouble();
                MALeistung->Edit();
            }
            SetNamed(MALeistung, "BEARBEITET", true);
            // PLANTAG holds parts separated by "+"; only the part of the assigned month is
            // replaced, with an empty text when unassigning.
            SetNamed(MALeistung, "PLANTAG",
                     SetField(NamedText(MALeistung, "PLANTAG"), tagText, u'+',
                              NamedValue(MALeistung, "EINTEILMONAT").toInt()));
            MALeistung->Post();
        }
        // If no service matched, the object row keeps its day, employee and state.
        if (eingeteilt > 0) {
            MAObjekt->Edit();
            SetNamed(MAObjekt, "INBEARBEITUNG", true);
            SetNamed(MAObjekt, "GEKEHRT", 2);
            SetNamed(MAObjekt, "TERMIN", austragen ? QVariant() : QVariant(datumZeit));
            SetNamed(MAObjekt, "KEHRMITARBEITER", Mitarbeiter.isEmpty() ? QVariant() : QVariant(Mitarbeiter));
            SetNamed(MAObjekt, "EINTRAGAMSERVER", false);
            SetNamed(MAObjekt, "EINTRAGAMCLIENT", false);
            MAObjekt->Post();
        }
    } catch (...) {
        // Drops only the service being edited; services posted earlier in the loop keep their
        // changes.
        if (MALeistung->State() != data::DataSetState::Browse) MALeistung->Cancel();
        zurueck();
        throw;
    }

    AlleLeistungen = false;
    // On the last object Next() leaves the cursor where it is, so the scroll handler is called by
    // hand. The same goes for a cursor that had already left the object.
    if (!MAObjekt->IsEmpty() && MAObjekt->GetBookmark() == position) {
        MAObjekt->Next();
        if (MAObjekt->GetBookmark() == position) MAObjektAfterScroll();
    } else {
        MAObjektAfterScroll();
    }
    refreshLeistung();
    MALeistung->EnableControls();
    return static_cast<int>(std::lround(minuten));
}

// Shifts only the rows the filter shows and stops at January and December without wrapping. The
// tick is worked out anew, so a service that lands on a month without a sweep loses it.
void TDMLeistungsEinteilung::ShiftEinteilMonat(bool Zurueck)
{
    if (!MALeistung->Active()) return;
    MALeistung->DisableControls();
    for (MALeistung->First(); !MALeistung->Eof(); MALeistung->Next()) {
        int monat = NamedValue(MALeistung, "EINTEILMONAT").toInt();
        if (Zurueck && monat > 1)
            --monat;
        else if (!Zurueck && monat < 12)
            ++monat;
        MALeistung->Edit();
        SetNamed(MALeistung, "EINTEILMONAT", monat);
        if (monat >= 1 && monat <= 12) SetNamed(MALeistung, "OK", monatsFlags(*MALeistung)[monat - 1]);
        MALeistung->Post();
    }
    MALeistung->First();
    MALeistung->EnableControls();
}

void TDMLeistungsEinteilung::SetNichtFaellig(bool On)
{
    NichtFaellig = On;
    refreshLeistung();
    if (MAEvidenz->Active()) {
        MAEvidenz->SetFiltered(false);
        MAEvidenz->SetFiltered(true);
    }
}

// Takes effect at the next assignment; strings already worked out are not redone.
void TDMLeistungsEinteilung::SetVerschieben(bool Kehrung, bool Planleistung)
{
    KehrungVerschieben = Kehrung;
    PlanVerschieben = Planleistung;
}

// ------------------------------------------------------------------------------------------ saving

void TDMLeistungsEinteilung::SaveObjekt()
{
    MALeistung->DisableControls();
    // Ticked services are saved even when the filter would hide them, and whether or not they were
    // assigned.
    AlleLeistungen = true;
    refreshLeistung();
    try {
        bool geschrieben = false;
        for (MALeistung->First(); !MALeistung->Eof(); MALeistung->Next()) {
            if (!wahr(MALeistung, "OK")) continue;
            ArbeitEintragen()->UpdateLeistungPlan(
                NamedValue(MALeistung, "PLANLEISTUNG"), NamedValue(MALeistung, "KBID"),
                NamedValue(MALeistung, "GM"), NamedValue(MALeistung, "VERSUCHE"),
                NamedValue(MALeistung, "MITARBEITER"), NamedValue(MALeistung, "KEHRTAG"),
                NamedValue(MALeistung, "PLANTAG"), NamedValue(MALeistung, "KEHRUNGNEU"),
                NamedValue(MALeistung, "PLANKEHRUNGNEU"));
            geschrieben = true;
        }
        // An unassigned object has no day whose appointments could take a time.
        if (geschrieben && !NamedIsNull(MAObjekt, "TERMIN")) {
            const QString objekt = NamedText(MAObjekt, "OBJEKT");
            const QDateTime termin = NamedValue(MAObjekt, "TERMIN").toDateTime();
            // Comes after the loop, because the service updates move the appointments to the new
            // day and both calls address them by object and day.
            m_termine->SetTerminZeit(objekt, termin);
            m_termine->SetTerminMitarbeiter(objekt, NamedText(MAObjekt, "KEHRMITARBEITER"), termin,
                                            NamedText(MAObjekt, "TERMINTEXT"),
                                            NamedValue(MAObjekt, "TERMINHK"), NamedValue(MAObjekt, "VONZEIT"),
                                            NamedValue(MAObjekt, "BISZEIT"));
        }
    } catch (...) {
        // Restores the display and passes the error on. Nothing is rolled back here; that is left
        // to whoever controls the transaction.
        AlleLeistungen = false;
        refreshLeistung();
        MALeistung->EnableControls();
        throw;
    }
    AlleLeistungen = false;
    refreshLeistung();
    MALeistung->EnableControls();
}

// ------------------------------------------------------------------------------ the window's view

void TDMLeistungsEinteilung::LoadTagesTermine(QStringList& Lines, const QDate& Tag)
{
    // The interface declares this method too and would not take the one of the sibling base class
    // by itself, so the call is forwarded.
    TDMBasisEinteilung::LoadTagesTermine(Lines, Tag);
}

QStringList TDMLeistungsEinteilung::MitarbeiterListe() const
{
    QStringList codes;
    if (!TAMitarbeiter->Active()) return codes;
    // An empty table has no position to remember; 0 then skips the return at the end.
    const data::Bookmark position = TAMitarbeiter->IsEmpty() ? 0 : TAMitarbeiter->GetBookmark();
    for (TAMitarbeiter->First(); !TAMitarbeiter->Eof(); TAMitarbeiter->Next())
        codes << NamedText(TAMitarbeiter, "BEZEICHNUNG");
    if (position && TAMitarbeiter->BookmarkValid(position)) TAMitarbeiter->GotoBookmark(position);
    return codes;
}

void TDMLeistungsEinteilung::SetMitarbeiter(const QString& Code)
{
    TDMBasisEinteilung::SetMitarbeiter(Code);
    // MitarbeiterText and MitarbeiterKalender read the current row, so the cursor has to follow
    // the chosen employee.
    if (TAMitarbeiter->Active()) TAMitarbeiter->Locate(QStringLiteral("BEZEICHNUNG"), Code);
}

// Locate may not have found the code, so the row is compared with the chosen employee. Otherwise
// the name or calendar of somebody else would be returned.
bool TDMLeistungsEinteilung::mitarbeiterSteht() const
{
    return TAMitarbeiter->Active() && !TAMitarbeiter->IsEmpty() &&
           NamedText(TAMitarbeiter, "BEZEICHNUNG") == Mitarbeiter && !Mitarbeiter.isEmpty();
}

QString TDMLeistungsEinteilung::MitarbeiterText() const
{
    if (!mitarbeiterSteht()) return QString();
    return (NamedText(TAMitarbeiter, "VORNAME") + u' ' + NamedText(TAMitarbeiter, "NAME1")).trimmed();
}

QByteArray TDMLeistungsEinteilung::MitarbeiterKalender() const
{
    if (!mitarbeiterSteht()) return {};
    return NamedValue(TAMitarbeiter, "DATEN").toByteArray();
}

// Hands out the working table itself, with its filter and cursor; the loops above move that same
// cursor.
data::DataSet* TDMLeistungsEinteilung::Leistungen()
{
    return MALeistung;
}

void RegisterTDMLeistungsEinteilung()
{
    RegisterModuleClass(QStringLiteral("TDMLeistungsEinteilung"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TDMLeistungsEinteilung>(owner);
    });
}
