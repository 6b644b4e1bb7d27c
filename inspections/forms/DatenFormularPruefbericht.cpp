/*
 * Loads and stores a test report that spans an object, one of its appliances and a measurement of
 * that appliance. For each box GetFieldValue takes the value from the pen page, the current row or
 * the defaults of the fuel type. KesselFound and EmissionFound, set by the Locate methods, decide
 * between existing row and default on loading and between edit and insert on storing. A store runs
 * BeforeStore, which finds or creates the rows, then SetFieldValue for the boxes, then PostEdits.
 * Derived forms replace single steps through the virtual methods.
 */
#include "inspections/forms/DatenFormularPruefbericht.h"

#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPMemoryData.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/modules/TDMLoadDefault.h"
#include "foundation/texts/ArrayLists.h"
#include "inspections/forms/DatenAnlagePruefbericht.h"
#include "inspections/forms/DigmaPenData.h"
#include "inspections/forms/ZPControlList.h"
#include "platform/data/Field.h"

#include <QDate>
#include <QDateTime>

namespace {

// Text made of blanks alone is empty as well, so a stray space is not taken for a key or a date.
bool pfEmpty(const QVariant& v)
{
    return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty();
}

// Names reach this module in mixed case, such as "Kessel" and "KESSEL", and are therefore compared
// without regard to case.
bool pfIs(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Null counts as not editing, so callers may pass a data set that does not exist.
bool pfEditing(const data::DataSet* ds)
{
    return ds && (ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert);
}

void pfOpen(data::DataSet* ds)
{
    if (!ds->Active()) ds->Open();
}

// Leaves a row already being edited or inserted alone, so the boxes of one form add up to a single
// change of the row.
void pfEdit(data::DataSet* ds)
{
    if (!pfEditing(ds)) ds->Edit();
}

// A field the form may write: stored columns only, the joined and calculated ones are shown, not kept.
data::Field* pfWritable(data::DataSet* ds, const QString& name)
{
    data::Field* f = ds->FindField(name);
    if (!f || f->Calculated() || f->ReadOnly()) return nullptr;
    return f;
}

// How a page field of the pen maps onto a bound name.
enum class PenKind
{
    Text,   // the written value
    Choice, // the value of the first ticked box, else the fallback
    YesNo,  // "J" for the first box, "N" for the second, else empty
    Date    // day, month and year fields
};

struct PenEntry
{
    // Also the search key: pfPenEntry takes the first entry with this name, so a second entry of
    // the same name would never be reached.
    const char* name; // "DATASET.FIELD"
    PenKind kind;
    // Date expects day, month and year in this order, YesNo the yes box before the no box. The
    // list does not own its elements; they last as long as the static table does.
    std::initializer_list<const char*> fields;
    // Runs parallel to the fields of a Choice: the third box stands for the third value. It must
    // be as long as the field list, because GetPenValue uses the same index for both.
    std::initializer_list<const char*> values;
    // Read for Choice alone, which turns it into text; a Choice entry therefore needs a string
    // here, even an empty one.
    const char* fallback;
};

const PenEntry kPenEntries[] = {
    {"OBJEKT.NUMMER", PenKind::Text, {"objektnr"}, {}, nullptr},
    {"KESSEL.LFDNR", PenKind::Text, {"parteinr"}, {}, nullptr},
    {"KESSEL.ANLAGENNUMMER", PenKind::Text, {"anlagenr"}, {}, nullptr},
    {"KESSEL.BEZEICHNUNG", PenKind::Text, {"anlage_lfdNr"}, {}, nullptr},
    {"KESSEL.BRENNSTOFFART", PenKind::Choice, {"typ_oel", "typ_gas", "typ_fest"}, {"Ö", "G", "F"}, "?"},
    {"KESSEL.W_BAUJAHR", PenKind::Text, {"baujahr"}, {}, nullptr},
    {"KESSEL.NENNLEISTUNG_MIN", PenKind::Text, {"leistung_min"}, {}, nullptr},
    {"KESSEL.NENNLEISTUNG_MAX", PenKind::Text, {"leistung_max"}, {}, nullptr},
    {"KESSEL.NENNBELASTUNG_MIN", PenKind::Text, {"belastung_min"}, {}, nullptr},
    {"KESSEL.NENNBELASTUNG_MAX", PenKind::Text, {"belastung_max"}, {}, nullptr},
    {"KESSEL.BRENNERTYP",
     PenKind::Choice,
     {"fabrikat_geblaese", "fabrikat_atmo", "fabrikat_brennwert"},
     {"G", "A", "B"},
     "?"},
    {"KESSEL.BRENNSTOFFTYP", PenKind::Text, {"brennstoff"}, {}, nullptr},
    {"KESSEL.NAECHSTEPRUEFUNG",
     PenKind::Date,
     {"datum_naechste_pruefung_tag", "datum_naechste_pruefung_monat", "datum_naechste_pruefung_jahr"},
     {},
     nullptr},
    {"EMISSION.DATUM",
     PenKind::Date,
     {"datum_pruefung_tag", "datum_pruefung_monat", "datum_pruefung_jahr"},
     {},
     nullptr},
    {"EMISSION.ART", PenKind::Choice, {"pruefung_nach_bauordnung", "fav_gewerblich"}, {"NÖ-BO", "FAV"}, ""},
    {"EMISSION.ANLASS",
     PenKind::Choice,
     {"anlass_inbetriebnahme", "anlass_period_pruefung", "anlass_wieder_messung", "anlass_anordnung"},
     {"Inbetriebnahme", "periodische Überprüfung", "Wiederholungsmessung", "behördliche Anordnung"},
     ""},
    {"EMISSION.HEIZFLAECHE", PenKind::YesNo, {"heizflaechen_ja", "heizflaechen_Nein"}, {}, nullptr},
    {"EMISSION.KESSELDICHT", PenKind::YesNo, {"kessel_dicht_ja", "kessel_dicht_Nein"}, {}, nullptr},
    {"EMISSION.REGELUNG", PenKind::YesNo, {"regeleinrichtung_ja", "regeleinrichtung_Nein"}, {}, nullptr},
    {"EMISSION.RAUCHGASKLAPPE", PenKind::YesNo, {"abgasklappe_ja", "abgasklappe_Nein"}, {}, nullptr},
    {"EMISSION.VERBINDUNGSSTKOK", PenKind::YesNo, {"verbindung_ja", "verbindung_Nein"}, {}, nullptr},
    {"EMISSION.STROEMUNG", PenKind::YesNo, {"stroemung_ja", "stroemung_Nein"}, {}, nullptr},
    {"EMISSION.EXPLKLAPPE", PenKind::YesNo, {"zugregler_ja", "zugregler_Nein"}, {}, nullptr},
    {"EMISSION.ZUENDVORGANG", PenKind::YesNo, {"programm_ja", "programm_Nein"}, {}, nullptr},
    {"EMISSION.ZUSATZEINR", PenKind::YesNo, {"zusatz_ja", "zusatz_Nein"}, {}, nullptr},
    {"EMISSION.BELUEFTUNG", PenKind::YesNo, {"luftzufuhr_ja", "luftzufuhr_Nein"}, {}, nullptr},
    {"EMISSION.SCHIKANE", PenKind::YesNo, {"schikanen_ja", "schikanen_Nein"}, {}, nullptr},
    {"EMISSION.SICHERHEITOK", PenKind::YesNo, {"sicherheit_ja", "sicherheit_Nein"}, {}, nullptr},
    {"EMISSION.OK",
     PenKind::YesNo,
     {"anlage_nach_bestimmungen_ja", "anlage_nach_bestimmungen_Nein"},
     {},
     nullptr},
    // Oil derivatives found means the appliance is not oil-free.
    {"EMISSION.OELFREIHEIT", PenKind::Choice, {"oelderivate_ja", "oelderivate_Nein"}, {"N", "J"}, ""},
    {"EMISSION.RUSSBELAG", PenKind::Choice, {"russ_pech", "russ_hart", "russ_staub"}, {"P", "H", "S"}, ""},
    {"EMISSION.TL_HEIZRAUMTEMP", PenKind::Text, {"kesseltemp_tl"}, {}, nullptr},
    {"EMISSION.EM_HEIZRAUMTEMP", PenKind::Text, {"kesseltemp_vl"}, {}, nullptr},
    {"EMISSION.TL_ABGASTEMP", PenKind::Text, {"abgastemp_tl"}, {}, nullptr},
    {"EMISSION.EM_ABGASTEMP", PenKind::Text, {"abgastemp_vl"}, {}, nullptr},
    {"EMISSION.TL_CO2", PenKind::Text, {"co2_tl"}, {}, nullptr},
    {"EMISSION.EM_CO2", PenKind::Text, {"co2_vl"}, {}, nullptr},
    {"EMISSION.TL_COUNVERD", PenKind::Text, {"co_0p_tl"}, {}, nullptr},
    {"EMISSION.EM_COUNVERD", PenKind::Text, {"co_0p_vl"}, {}, nullptr},
    {"EMISSION.TL_COMG", PenKind::Text, {"co_3p_tl"}, {}, nullptr},
    {"EMISSION.COMG", PenKind::Text, {"co_3p_vl"}, {}, nullptr},
    {"EMISSION.TL_O2", PenKind::Text, {"o2_tl"}, {}, nullptr},
    {"EMISSION.EM_O2", PenKind::Text, {"o2_vl"}, {}, nullptr},
    {"EMISSION.TL_NOXMG", PenKind::Text, {"nox_tl"}, {}, nullptr},
    {"EMISSION.NOXMG", PenKind::Text, {"nox_vl"}, {}, nullptr},
    {"EMISSION.TL_VERLUST", PenKind::Text, {"abgasverluste_tl"}, {}, nullptr},
    {"EMISSION.VERLUST", PenKind::Text, {"abgasverluste_vl"}, {}, nullptr},
    {"EMISSION.TL_DRUCK", PenKind::Text, {"foerderdruck_tl"}, {}, nullptr},
    {"EMISSION.EM_DRUCK", PenKind::Text, {"foerderdruck_vl"}, {}, nullptr},
    {"EMISSION.RUSS1", PenKind::Text, {"rz_messung1"}, {}, nullptr},
    {"EMISSION.RUSS2", PenKind::Text, {"rz_messung2"}, {}, nullptr},
    {"EMISSION.RUSS3", PenKind::Text, {"rz_messung3"}, {}, nullptr},
    {"EMISSION.EM_RUSSZAHL", PenKind::Text, {"rz_mittelwert"}, {}, nullptr},
    {"EMISSION.FRIST",
     PenKind::Date,
     {"datum_maengelb_tag", "datum_maengelb_monat", "datum_maengelb_jahr"},
     {},
     nullptr},
};

const PenEntry* pfPenEntry(const QString& name)
{
    for (const PenEntry& e : kPenEntries)
        if (pfIs(name, e.name)) return &e;
    return nullptr;
}

// The page shows CO and NOx in mg/m³; a measurement in ppm keeps them converted.
struct TMgField
{
    // Matched as a part of the field name, so the order counts: "TL_COMG" contains "COMG" too and
    // has to be met first, or part-load values would land in EM_CO.
    const char* contains;
    const char* target;
    // Milligrams per ppm: 250 mg/m³ of CO divided by 1.25 are kept as 200 ppm.
    double factor;
};
const TMgField kMgFields[] = {{"TL_COMG", "TL_CO", 1.25},
                              {"COMG", "EM_CO", 1.25},
                              {"TL_NOXMG", "TL_NOX", 2.054},
                              {"NOXMG", "EM_NOX", 2.054}};

} // namespace

TDMFormularPruefbericht::TDMFormularPruefbericht(QObject* owner) : TDMFormularBasis(owner)
{
    setObjectName(QStringLiteral("DMFormularPruefbericht"));
    // Created with this module's transaction, so what the appliance module writes belongs to the
    // same unit of work as the form.
    Anlage = CreateDataModule<TDMAnlagePruefbericht>(this, Transaction);
    Anlage->MSMaster->SetDataSet(TAObjekt);
}

TDMFormularPruefbericht::~TDMFormularPruefbericht() = default;

// --- values of the page

QVariant TDMFormularPruefbericht::controlValue(const char* DataSetName, const char* FieldName) const
{
    TZPControlList* list = ControlList();
    // Without a control list, as when no form is attached, each page value is Null.
    return list ? list->GetValue(QString::fromLatin1(DataSetName), QString::fromLatin1(FieldName))
                : QVariant();
}

void TDMFormularPruefbericht::GetFieldValue(QWidget* Control, const QString& DataSetName,
                                            const QString& FieldName, QVariant& Value, bool& Done,
                                            bool& Again)
{
    TDMFormularBasis::GetFieldValue(Control, DataSetName, FieldName, Value, Done, Again);
    // On a pen page the mapping runs even when the base has already set Done; GetPenValue itself
    // decides whether a name it does not know may still be overwritten.
    if (PenMode && PenData())
        GetPenValue(Control, DataSetName, FieldName, Value, Done);
    else if (!Done)
        GetDBValue(Control, DataSetName, FieldName, Value);
}

void TDMFormularPruefbericht::GetDBValue(QWidget* Control, const QString& DataSetName,
                                         const QString& FieldName, QVariant& Value)
{
    data::DataSet* source = nullptr;
    if (pfIs(DataSetName, "OBJEKT")) {
        source = TAObjekt;
    } else if (pfIs(DataSetName, "KESSEL")) {
        // Without a found appliance the source stays null although TAFeuer may have a current row.
        // That row would belong to another appliance, so the defaults are shown instead.
        if (KesselFound) source = Anlage->TAFeuer;
    } else if (pfIs(DataSetName, "KESSELSTATUS")) {
        Value = KesselFound ? QString() : QStringLiteral("Neu");
        return;
    } else if (pfIs(DataSetName, "EMISSIONSTATUS")) {
        // Invalid is tested before found: LocateEmission sets it for an empty date and
        // LocateEmissionByID for an empty key, and then the report is not called new.
        Value = EmissionInvalid ? QStringLiteral("Ungültig")
                : EmissionFound ? QString()
                                : QStringLiteral("Neu");
        return;
    } else if (pfIs(DataSetName, "EMISSION")) {
        // The column holds the key of the measuring device, but the box shows its text, by name or
        // by number as the form wants it.
        if (EmissionFound && pfIs(FieldName, "MESSGERAET1")) {
            Value = Anlage->GetMessgeraetText(NamedValue(*Anlage->TAEmission, "MESSGERAET1"),
                                              MessgeraetByNumber());
            return;
        }
        if (EmissionFound) source = Anlage->TAEmission;
    } else if (pfIs(DataSetName, "MESSUNG")) {
        source = Anlage->TAMessung;
    } else if (pfIs(DataSetName, "WOHNUNG")) {
        source = Anlage->TAWohnung;
    } else if (pfIs(DataSetName, "MESSGERAET")) {
        source = Anlage->TAMessgeraet;
    } else if (pfIs(DataSetName, "PRUEFER")) {
        source = Anlage->TAPruefer;
    } else if (pfIs(DataSetName, "BETREIBER")) {
        // The operator is the party when the appliance belongs to one.
        const QVariant partei = KesselFound ? NamedValue(*Anlage->TAFeuer, "PARTEIID") : QVariant();
        if (!pfEmpty(partei) && Anlage->TAWohnung->Active() &&
            Anlage->TAWohnung->Locate(QStringLiteral("ID"), partei))
            source = Anlage->TAWohnung;
        else
            source = TAObjekt;
    }
    // A value from the row ends the search; a missing field or an empty data set goes on to the
    // defaults below.
    if (source && source->Active() && !source->IsEmpty() &&
        FieldToVariant(source->FindField(FieldName), Value))
        return;
    // Nobody types into what these show: without a row they show nothing, not their design text.
    if (pfIs(DataSetName, "MESSUNG") || pfIs(DataSetName, "WOHNUNG") || pfIs(DataSetName, "MESSGERAET") ||
        pfIs(DataSetName, "PRUEFER") || pfIs(DataSetName, "BETREIBER")) {
        Value = QVariant();
        return;
    }
    GetDefaultValue(Control, DataSetName, FieldName, Value);
}

void TDMFormularPruefbericht::GetDefaultValue(QWidget*, const QString& DataSetName, const QString& FieldName,
                                              QVariant& Value)
{
    TDMLoadDefault* loader = TDMLoadDefault::Global();
    // Defaults are kept by fuel type and field: for fuel type "G" and field W_Baujahr the key is
    // "G;W_BAUJAHR".
    const QString key = Brennstoffart + u';' + FieldName.toUpper();
    if (pfIs(DataSetName, "KESSEL")) {
        // What the user typed to name the appliance stays.
        if (pfIs(FieldName, "BEZEICHNUNG") || pfIs(FieldName, "ANLAGENNUMMER") || pfIs(FieldName, "LFDNR"))
            return;
        Value = !Brennstoffart.isEmpty() && loader ? loader->FeuerDefaults().GetValue(key) : QVariant();
        // A key without an entry yields an invalid value; it is replaced by a Null one, which
        // empties the box.
        if (!Value.isValid()) Value = QVariant();
        return;
    }
    if (!pfIs(DataSetName, "EMISSION")) return;
    if (pfIs(FieldName, "EINHEIT")) {
        // Set ahead of the fuel type's defaults and so not changed by them. With 1 storeEmission
        // keeps CO and NOx as typed; it converts them for 0.
        Value = 1;
        return;
    }
    // The day identifies the measurement, so what stands in the box is left alone.
    if (pfIs(FieldName, "DATUM")) return;
    if (!Brennstoffart.isEmpty() && loader) {
        Value = loader->EmissionDefaults().GetValue(key);
        if (!Value.isValid()) Value = QVariant();
    } else {
        // With no fuel type known the defaults of the table itself are used. The data set must be
        // open for its fields to be looked up.
        pfOpen(Anlage->TAEmission);
        const data::Field* f = Anlage->TAEmission->FindField(FieldName);
        const QString expression = f ? f->DefaultExpression() : QString();
        if (expression.isEmpty() || pfIs(expression, "NULL"))
            Value = QVariant();
        else
            Value = QString(expression).remove(u'\'');
    }
    // Defaults can hold the word NULL as text; it means an empty box, not these four letters.
    if (Value.typeId() == QMetaType::QString && Value.toString() == QLatin1String("NULL")) Value = QVariant();

    if (pfIs(FieldName, "PRUEFERNR")) {
        // The examiner of the last stored report goes before the fuel type's default, so a series
        // of reports by one person need not be filled in each time.
        QVariant pruefer = LastPruefer;
        if (pfEmpty(pruefer) && !Brennstoffart.isEmpty() && loader)
            pruefer = loader->EmissionDefaults().GetValue(Brennstoffart + QStringLiteral(";PRUEFER"));
        // LocatePrueferID moves TAPruefer to the examiner; the name is read from that row, and an
        // unknown key leaves the box empty.
        Value = Anlage->LocatePrueferID(pruefer) ? NamedValue(*Anlage->TAPruefer, "BEZEICHNUNG") : QVariant();
    } else if (pfIs(FieldName, "MESSGERAET1")) {
        // The device used last replaces the default just loaded, and both are keys that still have
        // to be turned into the text shown.
        const QVariant key1 = pfEmpty(LastMessgeraet) ? Value : LastMessgeraet;
        Value = Anlage->GetMessgeraetText(key1, MessgeraetByNumber());
    }
}

// --- the digital pen

QVariant TDMFormularPruefbericht::penValue(const QString& Name) const
{
    // No page, or a page without this field, gives Null instead of an invalid value.
    const QVariant v = PenData() ? PenData()->Values.GetValue(Name) : QVariant();
    return v.isValid() ? v : QVariant();
}

bool TDMFormularPruefbericht::penTicked(const QString& Name) const
{
    // A ticked box is the text "true" in any case; a missing field or other text counts as not
    // ticked.
    return penValue(Name).toString().trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

QVariant TDMFormularPruefbericht::PenDate(const QString& Tag, const QString& Monat, const QString& Jahr) const
{
    return PenDateOf(PenData(), Tag, Monat, Jahr);
}

QList<QStringList> TDMFormularPruefbericht::PenDateFields()
{
    QList<QStringList> dates;
    // Taken from the mapping table, so a date added there is listed here without a further change.
    // Each list holds the names of day, month and year in the order PenDateOf expects.
    for (const PenEntry& e : kPenEntries)
        if (e.kind == PenKind::Date) {
            QStringList fields;
            for (const char* f : e.fields)
                fields << QString::fromLatin1(f);
            dates << fields;
        }
    return dates;
}

QVariant TDMFormularPruefbericht::PenDateOf(const TDigmaPenData* Page, const QString& Tag,
                                            const QString& Monat, const QString& Jahr)
{
    int parts[3] = {0, 0, 0};
    const QString names[3] = {Tag, Monat, Jahr};
    for (int i = 0; i < 3; ++i) {
        const QVariant written = Page ? Page->Values.GetValue(names[i]) : QVariant();
        const QString text = written.isValid() ? written.toString().trimmed() : QString();
        // A blank part stays 0. The checks after the loop decide whether that means no date or a
        // wrong one.
        if (text.isEmpty()) continue;
        bool ok = false;
        parts[i] = text.toInt(&ok);
        if (!ok)
            throw ERuVexaError(
                QStringLiteral("'%1' ist keine gültige Zahl für ein Datum (Feld %2).").arg(text, names[i]));
    }
    // Without a day there is no date, even if month and year are written: blank, 5, 2016 gives
    // Null. A day with a blank month or year, in contrast, is an error.
    if (parts[0] == 0) return QVariant();
    const QDate date(parts[2], parts[1], parts[0]);
    // The pen writes years of our era only.
    if (!date.isValid() || parts[2] < 1) {
        // Names the part to correct, month first, then year, then day: 30.2.2016 has a usable
        // month and year, so the error points to the day field.
        const QString field = parts[1] < 1 || parts[1] > 12 ? Monat : parts[2] < 1 ? Jahr : Tag;
        throw ERuVexaError(QStringLiteral("'%1.%2.%3' ist kein gültiges Datum (Feld %4).")
                               .arg(parts[0])
                               .arg(parts[1])
                               .arg(parts[2])
                               .arg(field));
    }
    return date;
}

void TDMFormularPruefbericht::GetPenValue(QWidget* Control, const QString& DataSetName,
                                          const QString& FieldName, QVariant& Value, bool& Done)
{
    const QString name = DataSetName + u'.' + FieldName;
    // Examiner and device are numbers on the page and have to be translated into the text of the
    // box, which the table cannot express; they are handled before it.
    if (pfIs(name, "EMISSION.PRUEFERNR")) {
        Value = GetPrueferName(penValue(QStringLiteral("pruefnr")).toString(),
                               penValue(QStringLiteral("mitarbeiternr")).toString());
        // An examiner that cannot be named becomes Null, so the box is cleared instead of holding
        // an empty text.
        if (Value.toString().isEmpty()) Value = QVariant();
        Done = true;
        return;
    }
    if (pfIs(name, "EMISSION.MESSGERAET1")) {
        const QVariant nr = penValue(QStringLiteral("messgeraet_typ"));
        Value = pfEmpty(nr) ? QVariant()
                            : Anlage->GetMessgeraetByNr(nr.toString().trimmed(), MessgeraetByNumber());
        Done = true;
        return;
    }
    const PenEntry* entry = pfPenEntry(name);
    if (!entry) {
        // A name the page does not carry is answered from the database, unless the value was
        // already settled before.
        if (!Done) GetDBValue(Control, DataSetName, FieldName, Value);
        return;
    }
    // Copied because an initializer_list has no index access, which the cases below need.
    const std::vector<const char*> fields(entry->fields);
    const std::vector<const char*> values(entry->values);
    switch (entry->kind) {
    case PenKind::Text:
        Value = penValue(QString::fromUtf8(fields[0]));
        break;
    case PenKind::Date:
        Value =
            PenDate(QString::fromUtf8(fields[0]), QString::fromUtf8(fields[1]), QString::fromUtf8(fields[2]));
        break;
    case PenKind::YesNo:
        Value = penTicked(QString::fromUtf8(fields[0]))   ? QStringLiteral("J")
                : penTicked(QString::fromUtf8(fields[1])) ? QStringLiteral("N")
                                                          : QString();
        break;
    case PenKind::Choice: {
        // The fallback stands unless a box is ticked. The first ticked one wins, so with
        // "pruefung_nach_bauordnung" and "fav_gewerblich" both ticked the result is "NÖ-BO".
        Value = QString::fromUtf8(entry->fallback);
        for (size_t i = 0; i < fields.size(); ++i)
            if (penTicked(QString::fromUtf8(fields[i]))) {
                // Decoded as UTF-8 because the values contain umlauts, which a Latin-1 conversion
                // would turn into two wrong characters each.
                Value = QString::fromUtf8(values[i]);
                break;
            }
        break;
    }
    }
    Done = true;
    // The fuel type on the page selects the defaults of other boxes, so it takes effect as soon as
    // it is read.
    if (pfIs(name, "KESSEL.BRENNSTOFFART")) ChangeBrennstoffart(Value.toString());
}

// --- storing

void TDMFormularPruefbericht::SetFieldValue(QWidget* Control, const QString& DataSetName,
                                            const QString& FieldName, QVariant& Value, bool& Done,
                                            bool& Again)
{
    TDMFormularBasis::SetFieldValue(Control, DataSetName, FieldName, Value, Done, Again);
    // An unknown object stops the store: nothing is written into whatever rows happen to be current.
    if (!ErrorText.isEmpty()) return;
    TZPDataSet* feuer = Anlage->TAFeuer;
    TZPDataSet* emission = Anlage->TAEmission;
    if (pfIs(DataSetName, "OBJEKT")) {
        if (!pfIs(FieldName, "NUMMER")) return;
        // The object number goes into the rows being written, which ties a new appliance and
        // measurement to the object; rows not being edited stay as they are.
        for (TZPDataSet* ds : {feuer, emission})
            if (pfEditing(ds)) SetNamed(*ds, "OBJEKT", Value);
    } else if (pfIs(DataSetName, "KESSEL")) {
        if (pfIs(FieldName, "LFDNR")) {
            if (pfEmpty(Value)) return;
            // The box shows the party's running number, but the appliance keeps the party's key.
            // An unknown number leaves the party unchanged.
            const QVariant partei = Anlage->GetWohnungID(Value);
            if (!partei.isNull()) {
                pfEdit(feuer);
                SetNamed(*feuer, "PARTEIID", partei);
            }
            return;
        }
        // Null for a column that does not exist or is calculated or read-only; such boxes are
        // passed over without an error.
        data::Field* f = pfWritable(feuer, FieldName);
        if (!f) return;
        pfEdit(feuer);
        f->SetValue(Value);
        // The measurement points to its appliance by this name, and LocateEmissionByID follows it
        // back. Changing one without the other would cut the link.
        if (pfIs(FieldName, "BEZEICHNUNG") && emission->Active()) {
            pfEdit(emission);
            SetNamed(*emission, "FEUERSTAETTE", Value);
        }
    } else if (pfIs(DataSetName, "EMISSION")) {
        storeEmission(FieldName, Value);
    } else if (pfIs(DataSetName, "MESSUNG")) {
        data::DataSet* messung = Anlage->TAMessung;
        data::Field* f = messung->Active() ? messung->FindField(FieldName) : nullptr;
        if (!f) return;
        pfEdit(messung);
        f->SetValue(Value);
        // Posted at once for each field, unlike the appliance and measurement rows, which stay in
        // edit until PostEdits.
        messung->Post();
    }
}

void TDMFormularPruefbericht::storeEmission(const QString& FieldName, const QVariant& Value)
{
    TZPDataSet* emission = Anlage->TAEmission;
    pfOpen(emission);
    if (pfIs(FieldName, "MESSGERAET1")) {
        if (pfEmpty(Value)) return;
        pfOpen(Anlage->TAMessgeraet);
        // Must be the same choice the box was filled with: a form that shows device numbers looks
        // them up by NR, the others by NAME.
        const QString key = MessgeraetByNumber() ? QStringLiteral("NR") : QStringLiteral("NAME");
        // Just a device that is found replaces the stored one; a blank or unknown text leaves the
        // earlier device in place.
        if (Anlage->TAMessgeraet->Locate(key, Value)) {
            pfEdit(emission);
            SetNamed(*emission, "MESSGERAET1", NamedValue(*Anlage->TAMessgeraet, "ID"));
        }
        return;
    }
    if (pfIs(FieldName, "PRUEFERNR")) {
        // As with the device, the name in the box is replaced by the key of the row it finds, and
        // an unknown name changes nothing.
        if (Anlage->LocatePrueferBezeichnung(Value)) {
            pfEdit(emission);
            SetNamed(*emission, "PRUEFER", NamedValue(*Anlage->TAPruefer, "ID"));
        }
        return;
    }
    for (const TMgField& mg : kMgFields) {
        if (!FieldName.contains(QLatin1String(mg.contains), Qt::CaseInsensitive)) continue;
        pfEdit(emission);
        // The value goes into another column than the box is bound to: COMG is written to EM_CO.
        // The return below keeps it from being written to its own column as well.
        data::Field* target = emission->FieldByName(QString::fromLatin1(mg.target));
        if (pfEmpty(Value)) {
            target->Clear();
        } else {
            // The typed text goes through the field's own conversion first, so "12,5" reads as a number.
            target->SetValue(Value);
            const double typed = target->AsFloat();
            // Converted for unit 0, which an empty unit also reads as: 205.4 typed for NOXMG is
            // kept as 100. For other units the typed number stands.
            if (NamedValue(*emission, "EINHEIT").toInt() == 0) target->SetAsFloat(typed / mg.factor);
        }
        return;
    }
    data::Field* f = pfWritable(emission, FieldName);
    if (!f) return;
    pfEdit(emission);
    f->SetValue(Value);
}

void TDMFormularPruefbericht::BeforeStore()
{
    pfOpen(Anlage->TAFeuer);
    pfOpen(Anlage->TAEmission);
    // Also resets both found flags and clears the filters left from the last lookup, so it must
    // come before the appliance and measurement are looked for.
    if (!LocateObjekt(controlValue("Objekt", "Nummer").toString())) return;

    const QVariant bezeichnung = controlValue("Kessel", "Bezeichnung");
    LocateKessel(bezeichnung, controlValue("Kessel", "ANLAGENNUMMER"));
    const QVariant lfdnr = controlValue("Kessel", "LFDNR");
    const QVariant partei = pfEmpty(lfdnr) ? QVariant() : Anlage->GetWohnungID(lfdnr);
    QVariant datum = controlValue("Emission", "DATUM");
    // The box may hand over its date as text; "05.03.2015" becomes a date, and text that is none
    // becomes Null, which LocateEmission treats as invalid.
    if (datum.typeId() == QMetaType::QString) {
        const QDate day = QDate::fromString(datum.toString().trimmed(), QStringLiteral("dd.MM.yyyy"));
        datum = day.isValid() ? QVariant(day) : QVariant();
    }
    LocateEmission(bezeichnung, datum);
    // Remembered because the next lookup of the appliance narrows the measurements and can move
    // the current row.
    m_emissionID = EmissionFound ? NamedValue(*Anlage->TAEmission, "ID") : QVariant();

    TZPDataSet* feuer = Anlage->TAFeuer;
    KesselFound = Anlage->LocateFeuerstaette(bezeichnung);
    if (KesselFound) {
        pfEdit(feuer);
    } else {
        // The fuel type is passed on before the row is inserted, so it already applies while the
        // new appliance is created.
        Anlage->SetBrennstoffart(controlValue("Kessel", "BRENNSTOFFART"));
        // Calculated fields are held back while the new row is still incomplete. They are switched
        // on again on both ways out, also when the insert throws.
        feuer->SetAutoCalcFields(false);
        try {
            feuer->Insert();
            // Checked first, since a party can be set just when the insert has left the row open
            // for editing.
            if (pfEditing(feuer)) SetNamed(*feuer, "PARTEIID", partei);
        } catch (...) {
            feuer->SetAutoCalcFields(true);
            throw;
        }
        feuer->SetAutoCalcFields(true);
    }

    TZPDataSet* emission = Anlage->TAEmission;
    // Finding the appliance narrowed the measurements to it: the one of the page's day is edited, not
    // the appliance's first.
    if (EmissionFound) {
        // The filter is lifted so that the remembered key can be found even when the narrowed list
        // does not hold it. If it is gone altogether, a new measurement is appended.
        emission->SetFiltered(false);
        EmissionFound = emission->Locate(QStringLiteral("ID"), m_emissionID);
    }
    if (EmissionFound)
        pfEdit(emission);
    else
        emission->Append();
    // Links the measurement to the pen page it was read from, whether the row is new or already
    // existed.
    SetNamed(*emission, "PDFID", PenPdfID);
}

void TDMFormularPruefbericht::PostEdits()
{
    // A store stopped by an unknown object is rolled back; nothing of it is posted.
    if (!ErrorText.isEmpty()) return;
    TDMFormularBasis::PostEdits();
    Anlage->PostEdits();
    // The messages are sent while the flags still tell which rows were new, 3 for an appliance and
    // 4 for a measurement. Afterwards both are true, so a second call during the same store
    // announces nothing again.
    if (!KesselFound) SendProgramMessage(MSG_MANGEL_CHANGED, 3, this);
    if (!EmissionFound) SendProgramMessage(MSG_MANGEL_CHANGED, 4, this);
    KesselFound = true;
    EmissionFound = true;
    TZPDataSet* emission = Anlage->TAEmission;
    // Without a current measurement the last examiner and device are kept as they were.
    if (!emission->Active() || emission->IsEmpty()) return;
    // Remembered for GetDefaultValue, which offers them on the next new report; an empty column
    // does not erase the earlier choice.
    if (const QVariant p = NamedValue(*emission, "PRUEFER"); !pfEmpty(p)) LastPruefer = p;
    if (const QVariant m = NamedValue(*emission, "MESSGERAET1"); !pfEmpty(m)) LastMessgeraet = m;
}

void TDMFormularPruefbericht::CancelEdits()
{
    TDMFormularBasis::CancelEdits();
    // Cancels just rows in edit or insert, so the call also suits a store that stopped before it
    // reached one of them.
    for (TZPDataSet* ds : {Anlage->TAFeuer, Anlage->TAEmission})
        if (pfEditing(ds)) ds->Cancel();
}

void TDMFormularPruefbericht::AfterStore()
{
    // Without a receiver nothing is collected, and the data sets are not read.
    if (!OnStored) return;
    TDigiRec rec;
    rec.Nummer = NamedText(*TAObjekt, "NUMMER");
    rec.ID = NamedValue(*Anlage->TAEmission, "ID");
    rec.Status = 4;
    OnStored(rec);
}

// --- finding the records

bool TDMFormularPruefbericht::LocateObjekt(const QString& Nummer)
{
    // Reset before the search, so an unknown object also leaves neither appliance nor measurement
    // of the former one marked as found.
    KesselFound = false;
    EmissionFound = false;
    const bool found = TDMFormularBasis::LocateObjekt(Nummer);
    // Filters for the former appliance or party would hide rows of the new object; when none is
    // found they stay as they are.
    if (found) Anlage->ClearFilters();
    return found;
}

void TDMFormularPruefbericht::LocateKessel(const QVariant& Bezeichnung, const QVariant& Anlagennummer)
{
    KesselFound = Anlage->LocateFeuerstaette(Bezeichnung, Anlagennummer);
    if (!KesselFound) return;
    // An appliance found by its number alone has its name filled into the empty box, which is the
    // value later lookups go by.
    if (pfEmpty(Bezeichnung) && ControlList())
        ControlList()->SetValue(QStringLiteral("Kessel"), QStringLiteral("Bezeichnung"),
                                NamedValue(*Anlage->TAFeuer, "BEZEICHNUNG"), false);
    // On a pen page the fuel type ticked there counts, not the one stored with the appliance.
    if (!PenMode) ChangeBrennstoffart(NamedText(*Anlage->TAFeuer, "BRENNSTOFFART"));
}

void TDMFormularPruefbericht::LocateEmission(const QVariant& Feuerstaette, const QVariant& Datum)
{
    // An empty date is marked apart from a day without a measurement: the first shows "Ungültig",
    // the second "Neu".
    EmissionInvalid = pfEmpty(Datum);
    EmissionFound = Anlage->LocateEmission(Feuerstaette, Datum);
    // A measurement found implies its appliance. When none is found the flag keeps its value,
    // since the appliance may have been located before.
    if (EmissionFound) KesselFound = true;
}

void TDMFormularPruefbericht::LocateEmissionByID(const QVariant& ID)
{
    EmissionInvalid = pfEmpty(ID);
    TZPDataSet* emission = Anlage->TAEmission;
    pfOpen(emission);
    // An empty key is not searched for, so it cannot match a row by accident.
    EmissionFound = !EmissionInvalid && emission->Locate(QStringLiteral("ID"), ID);
    if (!EmissionFound) return;
    pfOpen(Anlage->TAFeuer);
    // The measurement names its appliance, so that name leads back to the appliance row; if it is
    // missing, the form shows an appliance still to be created.
    KesselFound =
        Anlage->TAFeuer->Locate(QStringLiteral("BEZEICHNUNG"), NamedValue(*emission, "FEUERSTAETTE"));
}

void TDMFormularPruefbericht::LocateWohnung(const QVariant& LfdNr)
{
    // A party without an appliance does not count as found, since the form would have no row to
    // show or edit.
    KesselFound = Anlage->LocateWohnung(LfdNr) && !Anlage->TAFeuer->IsEmpty();
}

bool TDMFormularPruefbericht::LocatePruefer(const QVariant& Bezeichnung)
{
    return Anlage->LocatePrueferBezeichnung(Bezeichnung);
}

void TDMFormularPruefbericht::ChangeBrennstoffart(const QString& Code)
{
    Brennstoffart = Code;
    Anlage->SetBrennstoffart(Code);
    // For a new appliance the boxes behind the given tab position are loaded again to show the
    // defaults of the new fuel type. An existing one keeps the values of its row. Derived forms
    // give their own position.
    if (!KesselFound && ControlList()) ControlList()->ReloadAfter(GetReloadTabOrder());
}

void TDMFormularPruefbericht::OpenData(const QVariant& Params)
{
    const QVariantList p = Params.toList();
    const int kind = p.value(0).toInt();
    pfOpen(TAObjekt);
    // Both lookups must succeed: the first moves the object data set to the number, the second
    // prepares the module for that object.
    if (!TAObjekt->Locate(QStringLiteral("NUMMER"), p.value(1)) || !LocateObjekt(p.value(1).toString()))
        return;
    // Kind 1 brings appliance name, party and day after the object number; kind 4 brings just the
    // key of a measurement. Other kinds open the object alone.
    if (kind == 1) {
        const QVariant bezeichnung = p.value(2);
        QVariant lfdnr = p.value(3);
        // The object window sends the party's running number, the appliance windows the party's key:
        // a running number that no party has is taken as a key.
        if (!pfEmpty(lfdnr)) {
            pfOpen(Anlage->TAWohnung);
            if (!Anlage->TAWohnung->Locate(QStringLiteral("LFDNR"), lfdnr) &&
                Anlage->TAWohnung->Locate(QStringLiteral("ID"), lfdnr))
                lfdnr = NamedValue(*Anlage->TAWohnung, "LFDNR");
            // From here on the running number is used in either case, because LocateWohnung
            // expects it and not the key.
            LocateWohnung(lfdnr);
        }
        // After the party, so that the named appliance stays the current one.
        if (!pfEmpty(bezeichnung)) LocateKessel(bezeichnung, controlValue("Kessel", "ANLAGENNUMMER"));
        if (!pfEmpty(p.value(4))) LocateEmission(bezeichnung, p.value(4));
    } else if (kind == 4) {
        if (!pfEmpty(p.value(2))) LocateEmissionByID(p.value(2));
    }
}

void TDMFormularPruefbericht::SelectRecord(const QVariant& Value)
{
    const QVariantList p = Value.toList();
    // The values are object number, party number, appliance name, appliance number and day. They
    // are applied from the widest to the narrowest, so that a later lookup refines the earlier
    // one.
    if (!LocateObjekt(p.value(0).toString())) return;
    if (!pfEmpty(p.value(1))) LocateWohnung(p.value(1));
    if (!pfEmpty(p.value(2)) || !pfEmpty(p.value(3))) LocateKessel(p.value(2), p.value(3));
    // Called even without a day, so that the report is marked invalid and not left with the state
    // of the previous one.
    LocateEmission(p.value(2), p.value(4));
}
