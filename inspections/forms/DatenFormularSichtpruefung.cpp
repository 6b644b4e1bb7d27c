/*
 * Moves the values of a visual inspection form between its controls, the current property, one
 * appliance and the inspection kept by the defect form it extends. Loading runs through
 * SelectRecord, which finds the property and appliance, and then GetDataValue for the bound names;
 * GetPenValue answers the same kind of names from a digital-pen page. A store runs BeforeStore,
 * which finds or inserts the appliance, then SetFieldValue for the bound values, then PostEdits or
 * CancelEdits. These steps share m_kesselID, the appliance being written, m_kesselNeu, whether
 * this store inserted it, and KesselFound.
 */
#include "inspections/forms/DatenFormularSichtpruefung.h"

#include "components/controls/ZPDBStringFields.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/texts/DocumentTexts.h"
#include "inspections/forms/DatenAnlagePruefbericht.h"
#include "inspections/forms/DigmaPenData.h"
#include "inspections/forms/ZPControlList.h"
#include "platform/data/Field.h"

#include <QDate>
#include <QDateTime>

namespace {

// Text made of spaces counts as empty, while a zero does not, because its text is "0".
bool spEmpty(const QVariant& v)
{
    return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty();
}

// Case is ignored, so a control bound to "Kessel" matches "KESSEL".
bool spIs(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

bool spEditing(const data::DataSet* ds)
{
    return ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert;
}

// How a page field group of the pen maps onto a bound name: the value of the first ticked box.
struct SpChoice
{
    const char* name; // "DATASET.FIELD"
    // Box i yields values[i], so both lists must keep the same length and order.
    std::initializer_list<const char*> fields;
    std::initializer_list<const char*> values;
    const char* none; // nullptr: no value
};

// The order of the boxes decides when several are ticked: with both risikoklasse_mittel and
// risikoklasse_hoch ticked the result is "M". Only OBJEKT.OBJEKTART has a value for no tick at
// all; the other groups then give null.
const SpChoice kChoices[] = {
    {"OBJEKT.OBJEKTART",
     {"risikoklasse_gering", "risikoklasse_mittel", "risikoklasse_hoch"},
     {"G", "M", "H"},
     "?"},
    {"KESSEL.W_BAUART", {"art_feuerstaette_ef", "art_feuerstaette_zh"}, {"EO", "ZH"}, nullptr},
    {"KESSEL.BRENNSTOFFART",
     {"art_brennstoff_fest", "art_brennstoff_pellets", "art_brennstoff_fluessig", "art_brennstoff_gas"},
     {"F", "P", "Ö", "G"},
     nullptr},
    {"KESSEL.B08", {"brennstofflager_ok", "brennstofflager_n_ok"}, {"J", "N"}, nullptr},
    {"KESSEL.#VBOK", {"verbindungsstueck_ok", "verbindungsstueck_n_ok"}, {"J", "N"}, nullptr},
    {"KESSEL.B14", {"techn_doku_ja", "techn_doku_nein"}, {"J", "N"}, nullptr},
    // The Carinthian page shows the technical documentation as item 10.
    {"KESSEL.B11", {"techn_doku_ja", "techn_doku_nein"}, {"J", "N"}, nullptr},
    {"KESSELSTATUS.MESSUNGVORH", {"abgasmessung_ja", "abgasmessung_nein"}, {"J", "N"}, nullptr},
    {"KESSELSTATUS.INSPEKTION", {"inspektion_ja", "inspektion_nein"}, {"J", "N"}, nullptr},
};

// Bound names whose page field is passed on just as PenText returns it. Two names may share one
// page field.
const struct
{
    const char* name;
    const char* field;
} kTexts[] = {
    {"KESSEL.BEZEICHNUNG", "feuerstaettennr"},
    {"KESSEL.NENNLEISTUNG_MAX", "nennleistung"},
    {"KESSEL.W_BAUJAHR", "baujahr"},
    {"KESSEL.#ANZAHL ABGASANLAGEN", "anzahl_abgasanlagen"},
    {"KESSEL.#ANZAHL FEUERSTÄTTEN", "anzahl_feuerstaetten"},
    {"OBJEKT.FBJAHR", "letzte_beschau_jahr"},
    {"KESSEL.#SP JAHR", "letzte_sichtpruefung_jahr"},
    // The same years, for the boxes the Carinthian page shows them in as items 13 and 14.
    {"KESSEL.#LETZTE FEUERBESCHAU", "letzte_beschau_jahr"},
    {"KESSEL.#LETZTE SICHTPRÜFUNG", "letzte_sichtpruefung_jahr"},
};

// The prefix gets "_tag", "_monat" and "_jahr" appended, so "inspektion" reads inspektion_tag,
// inspektion_monat and inspektion_jahr.
const struct
{
    const char* name;
    const char* prefix;
} kDates[] = {{"KESSEL.LETZTEPRUEFUNG", "abgasmessung"}, {"KESSEL.FREI16", "inspektion"}};

} // namespace

TDMFormularSichtpruefung::TDMFormularSichtpruefung(QObject* owner) : TDMFormularMaengel(owner)
{
    setObjectName(QStringLiteral("DMFormularSichtpruefung"));
    Anlage = CreateDataModule<TDMAnlagePruefbericht>(this, TDMFIBVater::Transaction());
    // With the property as master, the appliance module works on the appliances of whatever record
    // TAObjekt stands on, so LocateObjekt has to come before an appliance lookup.
    Anlage->MSMaster->SetDataSet(TAObjekt);
    // Called from a constructor, this reaches the version of this class even if a derived class
    // has its own.
    InitFormularRec(FormularRec);
}

TDMFormularSichtpruefung::~TDMFormularSichtpruefung() = default;

void TDMFormularSichtpruefung::InitFormularRec(TRecFormular& Rec)
{
    Rec.Termintyp = 2;
    Rec.Bezeichnung = QStringLiteral("Sichtprüfung");
    Rec.Periode = 36;
    Rec.Tabelle = 100012;
}

// A found appliance keeps the values already loaded. Only for a new one are the controls after the
// fuel box loaded again, since their values may depend on the fuel kind.
void TDMFormularSichtpruefung::ApplyBrennstoffart(const QString& Art)
{
    Brennstoffart = Art;
    Anlage->SetBrennstoffart(Art);
    if (!KesselFound && ControlList()) ControlList()->ReloadAfter(GetFuelReloadTabOrder());
}

// --- the records

void TDMFormularSichtpruefung::SelectRecord(const QVariant& Value)
{
    // Takes two shapes of list. With four or more values, item 2 names the appliance and items 0,
    // 1 and 3 go to the defect form; with fewer, item 1 names the appliance and the defect form is
    // not called. An item beyond the end reads as an invalid value, so a short or empty list
    // simply ends with KesselFound false.
    const QVariantList p = Value.toList();
    QVariant bezeichnung;
    const bool objekt = !spEmpty(p.value(0)) && LocateObjekt(p.value(0).toString().trimmed());
    // The appliances are those of the property now current.
    if (objekt) Anlage->ClearFilters();
    if (p.size() >= 4) {
        TDMFormularMaengel::SelectRecord(QVariantList{p.value(0), p.value(1), p.value(3)});
        if (objekt) Anlage->LocateWohnung(p.value(1));
        bezeichnung = p.value(2);
    } else {
        bezeichnung = p.value(1);
    }
    // Without a property or a designation no appliance is looked up, and ParteiID keeps what it
    // had.
    if (!objekt || spEmpty(bezeichnung)) {
        KesselFound = false;
        return;
    }
    KesselFound = Anlage->LocateFeuerstaette(bezeichnung.toString().trimmed());
    if (KesselFound) setKesselReferenz();
    // The party follows the appliance and is cleared when the designation is not found.
    ParteiID = KesselFound ? NamedValue(*Anlage->TAFeuer, "PARTEIID") : QVariant();
}

bool TDMFormularSichtpruefung::FindInspection(const QVariant& Objekt, const QVariant& ParteiID_,
                                              const QVariant& Datum_, const QVariant& ReferenzID_)
{
    const bool found = TDMFormularMaengel::FindInspection(Objekt, ParteiID_, Datum_, ReferenzID_);
    // The appliance's party replaces whatever the search left in ParteiID. The check can also move
    // TAFeuer and open it for editing.
    ParteiID = kesselBereit() ? NamedValue(*Anlage->TAFeuer, "PARTEIID") : QVariant();
    return found;
}

// More than a question: when it returns true, TAFeuer stands on the appliance of m_kesselID and is
// in Edit or Insert, so callers may write fields at once. It returns false while no appliance has
// been fixed by BeforeStore, when the dataset is closed, or when the row can't be found again.
bool TDMFormularSichtpruefung::kesselBereit()
{
    TZPDataSet* feuer = Anlage->TAFeuer;
    if (m_kesselID.isNull() || !feuer->Active()) return false;
    if (NamedValue(*feuer, "ID") != m_kesselID) {
        // Something reopened the appliances meanwhile: back to the one this store writes.
        if (spEditing(feuer)) feuer->Post();
        // A filter could hide the wanted row from Locate.
        feuer->SetFiltered(false);
        if (!feuer->Locate(QStringLiteral("ID"), m_kesselID)) return false;
    }
    if (!spEditing(feuer)) feuer->Edit();
    return true;
}

// Uses whichever row TAFeuer stands on, so it has to be positioned first, by a lookup, by the
// insert in BeforeStore or by kesselBereit.
void TDMFormularSichtpruefung::setKesselReferenz()
{
    SetReferenz(NamedValue(*Anlage->TAFeuer, "ID"), NamedValue(*Anlage->TAFeuer, "BEZEICHNUNG"));
}

void TDMFormularSichtpruefung::BeforeStore()
{
    TDMFormularMaengel::BeforeStore();
    m_kesselNeu = false;
    // Cleared before the first early return: if the store stops below, kesselBereit answers false
    // and SetFieldValue does not write into the appliance of an earlier store.
    m_kesselID = QVariant();
    if (!ErrorText.isEmpty()) return;
    if (!LocateObjekt(ControlValue("Objekt", "Nummer").toString().trimmed())) return;
    const QString bezeichnung = ControlValue("Kessel", "Bezeichnung").toString().trimmed();
    if (bezeichnung.isEmpty()) {
        ErrorText = QStringLiteral("Keine Feuerstätte angegeben!");
        return;
    }
    // Filters go first, so that an existing appliance hidden by one is not taken for new and
    // inserted a second time.
    Anlage->ClearFilters();
    TZPDataSet* feuer = Anlage->TAFeuer;
    KesselFound = Anlage->LocateFeuerstaette(bezeichnung);
    if (KesselFound) {
        feuer->Edit();
        ParteiID = NamedValue(*feuer, "PARTEIID");
    } else {
        QString art = ControlValue("Kessel", "Brennstoffart").toString().trimmed();
        // Pellets are a solid fuel; the appliance keeps them as its fuel type.
        if (art == QLatin1String("P")) art = QStringLiteral("F");
        // An empty fuel box hands on a null kind. For pellets only "F" is passed here; the type
        // "PL" is written when SetFieldValue gets the fuel box.
        Anlage->SetBrennstoffart(art.isEmpty() ? QVariant() : QVariant(art));
        feuer->Insert();
        SetNamed(*feuer, "BEZEICHNUNG", bezeichnung);
        // Posted at once, so that the row exists before its ID becomes the reference of the
        // defects, and opened again for the field values that follow.
        feuer->Post();
        feuer->Edit();
        // KesselFound stays false for the inserted appliance until PostEdits; SetFieldValue relies
        // on that when it decides about the party.
        m_kesselNeu = true;
    }
    m_kesselID = NamedValue(*feuer, "ID");
    setKesselReferenz();
}

// A missing Prop is treated like group 0. For other groups the result of the defect form stands.
void TDMFormularSichtpruefung::BeginGroup(TZPControlProp* Prop)
{
    TDMFormularMaengel::BeginGroup(Prop);
    // The defect form starts the inspection's group afresh; the appliance stays what the defects point to.
    if ((!Prop || Prop->Group == 0) && kesselBereit()) {
        setKesselReferenz();
        ParteiID = NamedValue(*Anlage->TAFeuer, "PARTEIID");
    }
}

void TDMFormularSichtpruefung::SetFieldValue(QWidget* Control, const QString& DataSetName,
                                             const QString& FieldName, QVariant& Value, bool& Done,
                                             bool& Again)
{
    // The defect form goes first because it may change the reference and the party, which the
    // branches below put back, and because an error it reports must keep the appliance untouched.
    TDMFormularMaengel::SetFieldValue(Control, DataSetName, FieldName, Value, Done, Again);
    if (!ErrorText.isEmpty()) return;
    if (spIs(DataSetName, "TERMIN") && spIs(FieldName, "LFDNR")) {
        // The party box names the inspection's party; the defects stay the appliance's.
        if (kesselBereit()) {
            setKesselReferenz();
            // With a newly inserted appliance ParteiID stays as the defect form left it.
            if (KesselFound) ParteiID = NamedValue(*Anlage->TAFeuer, "PARTEIID");
        }
    } else if (spIs(DataSetName, "KESSELSTATUS")) {
        if (spIs(FieldName, "NEU") && Value.toString() == QLatin1String("Neu") && kesselBereit())
            setKesselReferenz();
    } else if (spIs(DataSetName, "KESSEL")) {
        if (!kesselBereit()) return;
        TZPDataSet* feuer = Anlage->TAFeuer;
        if (FieldName.startsWith(u'#')) {
            // Names with a leading # are not columns but entries of the one text column
            // STRINGFELD: "#SP JAHR" is the entry "SP JAHR". The whole text is read, one entry
            // changed and the text written back, so the other entries survive.
            TStringFields felder;
            felder.SetText(NamedText(*feuer, "STRINGFELD"));
            // An empty box adds no empty entry; it clears one that is there.
            if (spEmpty(Value) && felder.GetValue(FieldName.mid(1)).isNull()) return;
            felder.SetValue(FieldName.mid(1), Value);
            SetNamed(*feuer, "STRINGFELD", felder.GetText());
        } else if (spIs(FieldName, "BRENNSTOFFART")) {
            // One box fills two columns: "P" becomes "F" with the type "PL", and GetDataValue
            // joins that pair back into "P".
            if (Value.toString() == QLatin1String("P")) {
                SetNamed(*feuer, "BRENNSTOFFART", QStringLiteral("F"));
                SetNamed(*feuer, "BRENNSTOFFTYP", QStringLiteral("PL"));
            } else {
                SetNamed(*feuer, "BRENNSTOFFART", Value);
            }
        } else if (spIs(FieldName, "W_TYPE")) {
            // The box holds manufacturer and type together. A part that comes out empty is stored
            // as null, not as empty text.
            QString hersteller, typ;
            SplitHersteller(Value.toString(), hersteller, typ);
            SetNamed(*feuer, "KESSELHERSTELLER",
                     hersteller.trimmed().isEmpty() ? QVariant() : QVariant(hersteller.trimmed()));
            SetNamed(*feuer, "W_TYPE", typ.isEmpty() ? QVariant() : QVariant(typ));
        } else if (data::Field* f = feuer->FindField(FieldName); f && !f->Calculated() && !f->ReadOnly()) {
            // Names without a column, and calculated or read-only columns, are passed over
            // silently. For a text column the date 5 March 2024 is written as "05.03.2024".
            const bool datum = Value.typeId() == QMetaType::QDate || Value.typeId() == QMetaType::QDateTime;
            // A date kept in a text column is written as the clerk reads it.
            if (datum && f->DataType() == data::FieldType::String)
                f->SetValue(Value.toDate().toString(QStringLiteral("dd.MM.yyyy")));
            else
                f->SetValue(Value);
        }
    } else if (spIs(DataSetName, "OBJEKT") && spIs(FieldName, "OBJEKTART")) {
        if (!TAObjekt->Active() || TAObjekt->IsEmpty()) return;
        // Posted right away, unlike the appliance, which stays open for editing until PostEdits.
        TAObjekt->Edit();
        SetNamed(*TAObjekt, "OBJEKTART", spEmpty(Value) ? QVariant() : Value);
        TAObjekt->Post();
    }
}

void TDMFormularSichtpruefung::PostEdits()
{
    TDMFormularMaengel::PostEdits();
    // A store stopped by an error is rolled back; nothing of it is posted.
    if (!ErrorText.isEmpty()) return;
    Anlage->PostEdits();
    // Sent only when this store inserted an appliance, and after the posts, so that receivers
    // which read again find the row.
    if (m_kesselNeu) SendProgramMessage(MSG_MANGEL_CHANGED, 3, this);
    m_kesselNeu = false;
    // An inserted appliance counts as found from here on, so status NEU no longer reads "Neu".
    KesselFound = !m_kesselID.isNull();
}

void TDMFormularSichtpruefung::CancelEdits()
{
    TDMFormularMaengel::CancelEdits();
    // Cancel is called only on an open dataset in Edit or Insert. A new appliance was already
    // posted in BeforeStore, so this drops just the field values set since then.
    for (TZPDataSet* ds : {Anlage->TAFeuer, Anlage->TAEmission})
        if (ds->Active() && spEditing(ds)) ds->Cancel();
    m_kesselNeu = false;
}

// --- loading

void TDMFormularSichtpruefung::GetDataValue(QWidget* Control, const QString& DataSetName,
                                            const QString& FieldName, QVariant& Value, bool& Done,
                                            bool& Again)
{
    TZPDataSet* feuer = Anlage->TAFeuer;
    // KesselFound alone is not enough to read from: the dataset may have been closed or emptied
    // since the lookup.
    const bool kessel = KesselFound && feuer->Active() && !feuer->IsEmpty();
    if (spIs(DataSetName, "KESSEL")) {
        if (!kessel) {
            GetDefaultValue(Control, DataSetName, FieldName, Value);
        } else if (FieldName.startsWith(u'#')) {
            TStringFields felder;
            felder.SetText(NamedText(*feuer, "STRINGFELD"));
            // An entry that is missing or empty falls back to the default value, as for a new
            // appliance.
            const QString text = felder.GetValueText(FieldName.mid(1));
            if (text.isEmpty())
                GetDefaultValue(Control, DataSetName, FieldName, Value);
            else
                Value = text;
        } else if (spIs(FieldName, "BRENNSTOFFART")) {
            Value = NamedValue(*feuer, "BRENNSTOFFART");
            if (Value.toString() == QLatin1String("F") &&
                NamedText(*feuer, "BRENNSTOFFTYP") == QLatin1String("PL"))
                Value = QStringLiteral("P");
        } else if (!FieldToVariant(feuer->FindField(FieldName), Value)) {
            GetDefaultValue(Control, DataSetName, FieldName, Value);
        }
    } else if (spIs(DataSetName, "KESSELSTATUS")) {
        // These names have no column of their own; their values are derived from the appliance.
        // Without a readable appliance both yes/no fields give "N".
        if (spIs(FieldName, "NEU"))
            Value = KesselFound ? QString() : QStringLiteral("Neu");
        else if (spIs(FieldName, "MESSUNGVORH"))
            Value = kessel && !spEmpty(NamedValue(*feuer, "LETZTEPRUEFUNG")) ? QStringLiteral("J")
                                                                             : QStringLiteral("N");
        else if (spIs(FieldName, "INSPEKTION"))
            Value =
                kessel && !spEmpty(NamedValue(*feuer, "FREI3")) ? QStringLiteral("J") : QStringLiteral("N");
    } else {
        TDMFormularMaengel::GetDataValue(Control, DataSetName, FieldName, Value, Done, Again);
    }
}

// Builds a date from three page fields. A blank part stays 0, so a blank day means no date, and a
// blank month or year gives none either. With TodayForUnreadable, a part that is written but is no
// number is taken from today: day "x", month 3, year 2024 read on the 15th gives 15 March 2024.
// Without it, such a part makes the whole date null.
QVariant TDMFormularSichtpruefung::PenDateParts(const QString& Tag, const QString& Monat, const QString& Jahr,
                                                bool TodayForUnreadable) const
{
    const QDate heute = QDate::currentDate();
    const int heuteTeil[3] = {heute.day(), heute.month(), heute.year()};
    const QString names[3] = {Tag, Monat, Jahr};
    int parts[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const QVariant written = PenData() ? PenData()->Values.GetValue(names[i]) : QVariant();
        const QString text = written.isValid() ? written.toString().trimmed() : QString();
        if (text.isEmpty()) continue;
        bool ok = false;
        parts[i] = text.toInt(&ok);
        if (ok) continue;
        if (!TodayForUnreadable) return QVariant();
        parts[i] = heuteTeil[i];
    }
    if (parts[0] == 0) return QVariant();
    // A date that does not exist stays empty for the clerk to fill, rather than becoming a wrong one.
    const QDate date(parts[2], parts[1], parts[0]);
    // Day 31, month 2 is not valid and gives null. QDate also accepts negative years, hence the
    // lower limit.
    return date.isValid() && parts[2] >= 1 ? QVariant(date) : QVariant();
}

void TDMFormularSichtpruefung::GetPenValue(QWidget* Control, const QString& DataSetName,
                                           const QString& FieldName, QVariant& Value, bool& Done, bool& Again)
{
    // The tables are searched by the joined name, and the first match ends the search. Done is set
    // even when the value is null, which marks an unwritten field as answered; names not matched
    // here go to the defect form.
    const QString name = DataSetName + u'.' + FieldName;
    // Only the text "true", in any case, is a tick; a blank or missing field is not.
    const auto ticked = [this](const char* feld) {
        const QVariant v = PenText(QString::fromLatin1(feld));
        return v.toString().trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    };
    for (const SpChoice& c : kChoices) {
        if (!spIs(name, c.name)) continue;
        Value = c.none ? QVariant(QString::fromLatin1(c.none)) : QVariant();
        const std::vector<const char*> values(c.values);
        int i = 0;
        for (const char* feld : c.fields) {
            if (ticked(feld)) {
                // Read as UTF-8 because one of the values is "Ö".
                Value = QString::fromUtf8(values[i]);
                break;
            }
            ++i;
        }
        Done = true;
        return;
    }
    for (const auto& t : kTexts)
        if (spIs(name, t.name)) {
            Value = PenText(QString::fromLatin1(t.field));
            Done = true;
            return;
        }
    for (const auto& d : kDates)
        if (spIs(name, d.name)) {
            const QString p = QString::fromLatin1(d.prefix);
            Value = PenDateParts(p + QStringLiteral("_tag"), p + QStringLiteral("_monat"),
                                 p + QStringLiteral("_jahr"), false);
            Done = true;
            return;
        }
    if (spIs(name, "KESSEL.W_TYPE") || spIs(name, "KESSEL.W_LAGE")) {
        // Type and location are not taken from the page: they are answered with null, and the
        // defect form is not asked.
        Value = QVariant();
        Done = true;
    } else if (spIs(name, "KESSELSTATUS.NEU")) {
        Value = KesselFound ? QString() : QStringLiteral("Neu");
        Done = true;
    } else if (spIs(name, "TERMIN.ANZDATUM")) {
        // Only the inspection's own date fills unreadable parts from today; the dates in kDates
        // stay empty instead.
        Value = PenDateParts(QStringLiteral("datum_tag"), QStringLiteral("datum_monat"),
                             QStringLiteral("datum_jahr"), true);
        Done = true;
    } else {
        TDMFormularMaengel::GetPenValue(Control, DataSetName, FieldName, Value, Done, Again);
    }
}
