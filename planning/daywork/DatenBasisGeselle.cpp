/*
 * Adds to the loaded day list what recording the work needs: further conditions on top of the
 * loading module's filters, extra columns, and start values that depend on the day of the list.
 * While an object is loaded, AddObjekt resets LoadState, AddLeistung and AddEvidenz raise it, and
 * AfterLoadObjekt turns the result into the object's state, so they have to run in that order. The
 * filter setters store a value and then refilter the object table. SaveExtern puts a fourth file
 * with the day-takings settings beside the exchange files.
 */
#include "planning/daywork/DatenBasisGeselle.h"

#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPMemoryData.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/texts/ScheduleDisplay.h"
#include "platform/data/Field.h"
#include "platform/core/CodePage.h"
#include "shell/interfaces/ITageslosung.h"
#include "shell/wizards/ReportSelection.h"

#include <QSaveFile>

namespace {

// Compares the date part alone, so 14:30 on that day matches. A null value matches no day, not
// even an invalid one.
bool gleicherTag(const QVariant& a, const QDate& b)
{
    return !a.isNull() && a.toDateTime().date() == b;
}

} // namespace

TDMBasisGeselle::TDMBasisGeselle(QObject* owner) : TDMBasisLoadObjekte(owner)
{
    setObjectName(QStringLiteral("DMBasisGeselle"));
    TATarif = new TZPDataSet(this);
    TATarif->setObjectName(QStringLiteral("TATarif"));
    TATarif->SetSelectSQL(
        QStringLiteral("SELECT TarifNr, Gruppentext, Name, Extra FROM Tarif WHERE Aktiviert='J' ORDER BY TarifNr"));
    // The loading module's filters consult the recording filters from here on.
    auto objektFilter = MAObjekt->OnFilterRecord;
    MAObjekt->OnFilterRecord = [this, objektFilter](data::DataSet& ds, bool& accept) {
        accept = true;
        if (objektFilter) objektFilter(ds, accept);
        // While SaveMode is set the loading module's answer is final. The day, employee and number
        // filters would otherwise hide recorded rows from the save.
        if (!accept || SaveMode) return;
        if (KehrdatumFilterAktiv())
            accept = gleicherTag(NamedValue(ds, "KEHRDATUM"), KehrdatumFilter.date());
        if (accept && !KehrMitarbeiterFilter.isEmpty())
            accept = NamedText(ds, "KEHRMITARBEITER") == KehrMitarbeiterFilter;
        // The null test comes first because a null number converts to 0 and would pass for list
        // number 0.
        if (accept && EintragNrFilter >= 0)
            accept = !NamedIsNull(&ds, "EINTRAGNR") && NamedValue(ds, "EINTRAGNR").toInt() == EintragNrFilter;
    };
    auto leistungFilter = MALeistung->OnFilterRecord;
    MALeistung->OnFilterRecord = [this, leistungFilter](data::DataSet& ds, bool& accept) {
        accept = true;
        if (leistungFilter) leistungFilter(ds, accept);
        if (!accept || NichtFaellig || InArbeit) return;
        // A service is shown when it is due or already done; the object match was settled by the
        // chained filter before.
        accept = NamedValue(ds, "KEHRUNGDURCHFUEHREN").toBool() || NamedValue(ds, "KEHRUNGERLEDIGT").toBool();
    };
    auto evidenzFilter = MAEvidenz->OnFilterRecord;
    MAEvidenz->OnFilterRecord = [this, evidenzFilter](data::DataSet& ds, bool& accept) {
        accept = true;
        if (evidenzFilter) evidenzFilter(ds, accept);
        // A recording or save walks every task of the object: a task ticked while the tasks not due were
        // shown is still written when the user hid them again.
        if (!accept || NichtFaellig || InArbeit) return;
        accept = gleicherTag(NamedValue(ds, "DATUM"), Datum.date());
    };
}

TDMBasisGeselle::~TDMBasisGeselle() = default;

void TDMBasisGeselle::OpenAll()
{
    TDMBasisLoadObjekte::OpenAll();
    if (TATarif->Transaction() && !TATarif->Active()) TATarif->Open();
}

void TDMBasisGeselle::AddMemoryFields(TZPMemoryData* Table)
{
    // The loading module's columns come first. AddMemoryField skips a name that is already
    // defined, so a column the statement delivers keeps its own definition.
    TDMBasisLoadObjekte::AddMemoryFields(Table);
    if (Table == MAObjekt) {
        AddMemoryField(Table, "Plantag", data::FieldType::String, 5);
        AddMemoryField(Table, "Kehrtag", data::FieldType::String, 5);
        AddMemoryField(Table, "Nachtermin", data::FieldType::String, 5);
        AddMemoryField(Table, "Kehrdatum", data::FieldType::DateTime);
        AddMemoryField(Table, "Uhrzeit", data::FieldType::Time);
        AddMemoryField(Table, "Extrafahrt", data::FieldType::Boolean);
        AddMemoryField(Table, "BetragKASSA", data::FieldType::Currency);
        AddMemoryField(Table, "BetragREST", data::FieldType::Currency);
        AddMemoryField(Table, "BetragRECH", data::FieldType::Currency);
        AddMemoryField(Table, "Kassiert", data::FieldType::Boolean);
        AddMemoryField(Table, "Verrechnen", data::FieldType::Boolean);
        AddMemoryField(Table, "BelegNr", data::FieldType::String, 30);
    } else if (Table == MAEvidenz) {
        // The task list brings no done flag of its own; the recording keeps it here until the save.
        AddMemoryField(Table, "Durchgefuehrt", data::FieldType::String, 1);
    } else if (Table == MALeistung) {
        AddMemoryField(Table, "TarifExtra", data::FieldType::String, 1);
        AddMemoryField(Table, "KehrZeichen", data::FieldType::String, 1);
        AddMemoryField(Table, "KehrungNeu", data::FieldType::String, 12);
        AddMemoryField(Table, "Status", data::FieldType::Integer);
        AddMemoryField(Table, "Bearbeitet", data::FieldType::Boolean);
        // the count typed into the list, written at the save whether the row was done or not
        AddMemoryField(Table, "StkGeaendert", data::FieldType::Boolean);
        // One flag per month, KZ1 to KZ12. KZChange and KZValidate read the month from the digits
        // behind "KZ", so the names have to keep this form.
        for (int m = 1; m <= 12; ++m) {
            const QByteArray name = "KZ" + QByteArray::number(m);
            AddMemoryField(Table, name.constData(), data::FieldType::Boolean);
        }
    }
}

// Rebuilding the memory tables removes their fields and the handlers with them, so
// restoreAfterLoad calls this after a load. Setting the handlers again on fields that stayed
// replaces them and does no harm.
void TDMBasisGeselle::HookFieldEvents()
{
    // Until a time is entered for the object, the list shows the time of its appointment, as the
    // calendar does; the time of the work stays the entered one (or the window's).
    if (data::Field* uhrzeit = MAObjekt->FindField(QStringLiteral("Uhrzeit")))
        uhrzeit->OnGetText = [this](data::Field& sender, QString& text, bool displayText) {
            // An editor asks with displayText false and gets the stored time or nothing, so the
            // appointment's time is not taken over as an entered one.
            if (!sender.IsNull() || !displayText) {
                text = sender.IsNull() ? QString() : sender.AsDateTime().time().toString(QStringLiteral("hh:mm"));
                return;
            }
            // Midnight stands for an appointment without a time: 08:30 shows as "08:30", 00:00 as
            // an empty cell.
            const QDateTime termin = NamedValue(MAObjekt, "DATUM").toDateTime();
            text = termin.isValid() && termin.time() != QTime(0, 0) ? termin.time().toString(QStringLiteral("hh:mm"))
                                                                    : QString();
        };
    if (auto* stk = dynamic_cast<data::FloatField*>(MALeistung->FindField(QStringLiteral("STK")))) {
        // a count of pieces, not money
        stk->SetCurrency(false);
        stk->OnChange = [this](data::Field&) {
            // Counts set while a row is appended do not mark it; a change to an existing row does.
            if (MALeistung->State() == data::DataSetState::Edit) SetNamed(MALeistung, "StkGeaendert", true);
        };
    }
    for (int m = 1; m <= 12; ++m) {
        data::Field* f = MALeistung->FindField(QStringLiteral("KZ%1").arg(m));
        if (!f) continue;
        f->OnChange = [this](data::Field& sender) { KZChange(sender); };
        f->OnValidate = [this](data::Field& sender) { KZValidate(sender); };
    }
}

// The base has already posted the row, so it is opened again for the recording's own columns.
// LoadState starts at 0 here, before the object's services and tasks are read.
bool TDMBasisGeselle::AddObjekt(data::DataSet& Source)
{
    if (!TDMBasisLoadObjekte::AddObjekt(Source)) return false;
    LoadState = 0;
    MAObjekt->Edit();
    // A null or zero month takes the month of the report selection. AddLeistung needs it
    // afterwards to pick the sweep sign.
    if (NamedValue(MAObjekt, "MONAT").toInt() == 0) SetNamed(MAObjekt, "MONAT", ReportSelection().Monat);
    const QString tag = DateToTagMonat(Datum.date());
    SetNamed(MAObjekt, "PLANTAG", tag);
    SetNamed(MAObjekt, "KEHRTAG", tag);
    MAObjekt->Post();
    return true;
}

void TDMBasisGeselle::AddLeistung()
{
    TDMBasisLoadObjekte::AddLeistung();
    MALeistung->Edit();
    const QString kehrung = NamedText(MALeistung, "KEHRUNG");
    const int monat = NamedValue(MAObjekt, "MONAT").toInt();
    SetNamed(MALeistung, "TARIFEXTRA", QStringLiteral("N"));
    SetNamed(MALeistung, "BEARBEITET", false);
    SetNamed(MALeistung, "KEHRUNGNEU", kehrung);
    // KEHRUNG holds one character per month: month 3 takes the character at index 2. Without a
    // month, or with a text too short, the sign stays empty.
    SetNamed(MALeistung, "KEHRZEICHEN", monat >= 1 ? kehrung.mid(monat - 1, 1) : QString());
    SetNamed(MALeistung, "STATUS", 0);
    SetMonatsKZ(*MALeistung, kehrung);
    bool ok = NamedValue(MALeistung, "KEHRUNGDURCHFUEHREN").toBool();
    if (!ok && OhneTermin && NamedText(MALeistung, "KEHRZEICHEN") != QLatin1String("F")) ok = true;
    SetNamed(MALeistung, "OK", ok);
    MALeistung->Post();
    // A due service sets 1 whatever was found before. A done one sets 2 only while nothing else
    // was found, so an object with both ends at 1.
    if (NamedValue(MALeistung, "KEHRUNGDURCHFUEHREN").toBool()) LoadState = 1;
    if (NamedValue(MALeistung, "KEHRUNGERLEDIGT").toBool() && LoadState == 0) LoadState = 2;
}

// A task is preselected when its next date is the day of the list, and marked for billing only if
// it also has a tariff.
void TDMBasisGeselle::AddEvidenz()
{
    TDMBasisLoadObjekte::AddEvidenz();
    MAEvidenz->Edit();
    const bool ok = gleicherTag(NamedValue(MAEvidenz, "NAECHSTESDATUM"), Datum.date());
    SetNamed(MAEvidenz, "OK", ok);
    SetNamed(MAEvidenz, "VERR", ok && !NamedText(MAEvidenz, "TARIF").isEmpty());
    SetNamed(MAEvidenz, "STATUSID", 0);
    MAEvidenz->Post();
    const QVariant zuletzt = NamedValue(MAEvidenz, "DATUMDURCHFUEHRUNG");
    // Counts the days from the last execution until now: 31 days still count as done, 32 do not. A
    // state set by the services is kept.
    if (!zuletzt.isNull() && zuletzt.toDateTime().daysTo(QDateTime::currentDateTime()) <= 31 && LoadState == 0)
        LoadState = 2;
}

// State 2 means something is done and no service is due; such an object starts with GEKEHRT 1, the
// others keep the 0 from AddObjekt. This relies on the object's row still being the current one.
void TDMBasisGeselle::AfterLoadObjekt()
{
    if (LoadState != 2) return;
    MAObjekt->Edit();
    SetNamed(MAObjekt, "GEKEHRT", 1);
    MAObjekt->Post();
}

bool TDMBasisGeselle::KehrdatumFilterAktiv() const
{
    // Dates up to and including 1 January 2000 count as no filter, as an invalid date does.
    return KehrdatumFilter.isValid() && KehrdatumFilter.date() > QDate(2000, 1, 1);
}

bool TDMBasisGeselle::ObjektFilterAktiv() const
{
    // Zero is a real value for the state and the list number, so "no filter" is a negative number
    // there.
    return GekehrtFilter >= 0 || KehrdatumFilterAktiv() || !KehrMitarbeiterFilter.isEmpty() || EintragNrFilter >= 0;
}

void TDMBasisGeselle::ApplyObjektFilter()
{
    // The criteria change while the table may already be filtered, so the filter is switched off
    // first to have the rows tested again.
    MAObjekt->SetFiltered(false);
    MAObjekt->SetFiltered(ObjektFilterAktiv());
}

void TDMBasisGeselle::SetNichtFaellig(bool Flag)
{
    NichtFaellig = Flag;
    for (TZPMemoryData* t : {MALeistung, MAEvidenz}) {
        t->SetFiltered(false);
        // The detail filter stays on whatever the flag says, because it also ties the rows to the
        // current object.
        t->SetFiltered(true);
    }
}

void TDMBasisGeselle::SetKehrdatumFilter(const QDateTime& Value)
{
    if (Value == KehrdatumFilter) return;
    KehrdatumFilter = Value;
    ApplyObjektFilter();
}

void TDMBasisGeselle::SetKehrMitarbeiterFilter(const QString& Value)
{
    const QString wert = Value.trimmed();
    if (wert == KehrMitarbeiterFilter) return;
    KehrMitarbeiterFilter = wert;
    ApplyObjektFilter();
}

void TDMBasisGeselle::SetEintragNrFilter(int Value)
{
    if (Value == EintragNrFilter) return;
    EintragNrFilter = Value;
    ApplyObjektFilter();
    // Choosing a list number also puts the client's entries into work, so that the server station
    // can save them; elsewhere the call returns at once.
    if (EintragNrFilter >= 0) MarkClientEintraege();
}

void TDMBasisGeselle::SetTarif(const QString& TarifNr, bool Verweigert)
{
    if (!TATarif->Active()) TATarif->Open();
    // The choice starts empty: an unknown tariff number clears the earlier choice instead of
    // leaving it in place.
    TTarifWahl wahl;
    if (TATarif->Locate(QStringLiteral("TARIFNR"), TarifNr)) {
        wahl.TarifNr = NamedText(TATarif, "TARIFNR");
        wahl.Extra = NamedText(TATarif, "EXTRA");
        wahl.Name = NamedText(TATarif, "NAME");
    }
    (Verweigert ? TarifVerweigert : TarifNichtErledigt) = wahl;
}

QString TDMBasisGeselle::TageslosungDatei(const QString& FileName)
{
    return ExternBasis(FileName) + QStringLiteral(".vx4");
}

QStringList TDMBasisGeselle::DefaultTageslosungListe()
{
    std::unique_ptr<ITageslosung> fenster = CreateTageslosung(this);
    return fenster ? fenster->SaveSettings() : QStringList();
}

void TDMBasisGeselle::WriteTageslosungListe(const QString& FileName) const
{
    const QString name = TageslosungDatei(FileName);
    QSaveFile datei(name);
    if (!datei.open(QIODevice::WriteOnly))
        throw ERuVexaError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(name));
    QByteArray text;
    for (const QString& zeile : TageslosungListe) text += CodePage::toWindows1252(zeile) + "\r\n";
    datei.write(text);
    // QSaveFile replaces the target only on commit, and a failed write makes the commit fail. The
    // earlier settings file therefore survives an error.
    if (!datei.commit())
        throw ERuVexaError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(name));
}

void TDMBasisGeselle::SaveExtern(const QString& FileName)
{
    TDMBasisLoadObjekte::SaveExtern(FileName);
    if (FileName.isEmpty()) return;
    // The defaults are fetched only while no settings exist, and they stay in the list for the
    // next save.
    if (TageslosungListe.isEmpty()) TageslosungListe = DefaultTageslosungListe();
    WriteTageslosungListe(FileName);
}
