/*
 * Loads and stores an inspection with its defects for a paper form, from the database or from a
 * pen page. During a store SetFieldValue collects values in members and EndGroup writes them:
 * group 0 finds or inserts the inspection, groups 2 to 6 write one defect row each. The defect
 * groups depend on group 0, because it sets TerminVorhanden. Loading runs through GetFieldValue,
 * which picks GetPenValue or GetDataValue. The nested Feuerbeschau module holds the inspection,
 * defect, party and catalogue datasets and works in this module's transaction.
 */
#include "inspections/forms/DatenFormularMaengel.h"

#include "foundation/data/NamedComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "inspections/forms/DatenFormularPB2015.h"
#include "inspections/forms/DatenFormularPruefbericht.h"
#include "inspections/forms/DigmaPenData.h"
#include "inspections/forms/ZPControlList.h"
#include "inspections/records/DatenBasisFeuerbeschau.h"
#include "inspections/records/DatenMangelFB.h"
#include "platform/data/Field.h"
#include "platform/data/GermanFormat.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QWidget>

namespace {

// Text made only of blanks counts as empty, while a number 0 does not.
bool fmEmpty(const QVariant& v)
{
    return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty();
}

bool fmIs(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

bool fmSame(const QVariant& a, const QVariant& b)
{
    return (fmEmpty(a) && fmEmpty(b)) || (!fmEmpty(a) && !fmEmpty(b) && a.toString() == b.toString());
}

// Defect rows on one sheet. The group range 2 to 6 in EndGroup rests on the same five rows, so
// both have to change together.
constexpr int kMangelZeilen = 5;

// A time box gives a time, a moment (of 1899 for a pure time) or the typed text.
QTime fmTime(const QVariant& v)
{
    if (v.typeId() == QMetaType::QTime) return v.toTime();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().time();
    QTime time;
    // Empty or unreadable text gives an invalid QTime instead of an exception; callers test
    // isValid.
    if (fmEmpty(v) || !data::TryStrToTime(v.toString().trimmed(), &time)) return QTime();
    return time;
}

const QString kDatumUngueltig = QStringLiteral("Datum der Beschau/Überprüfung ungültig!");

} // namespace

TDMFormularMaengel::TDMFormularMaengel(QObject* owner) : TDMFormularBasis(owner)
{
    setObjectName(QStringLiteral("DMFormularMaengel"));
    // The nested module follows the property in TAObjekt and shares the transaction, so what it
    // writes is also undone by Store's rollback to the savepoint.
    Feuerbeschau = CreateDataModule<TDMFeuerbeschau>(this);
    Feuerbeschau->MSMaster->SetDataSet(TAObjekt);
    Feuerbeschau->SetTransaction(TDMFIBVater::Transaction());
    // The parties are those of the form's property, whether or not it has inspections yet.
    Feuerbeschau->Mangel()->TAPartei->SetDataSource(SRObjekt);
    TAMitarbeiter = NamedDataSet(
        this, "TAMitarbeiter",
        QStringLiteral("SELECT Bezeichnung, Name1, u_Str2Name(Person.Titel, Person.Vorname, Person.Name1) "
                       "Titelname FROM Mitarbeiter LEFT JOIN Person ON Mitarbeiter.Person=Person.ID WHERE "
                       "Mitarbeiter.Aktiv='J' ORDER BY Bezeichnung"));
    SRMitarbeiter = NamedSource(this, "SRMitarbeiter", TAMitarbeiter);
    BindErrorEvents(TAMitarbeiter);
    // Called again because TAMitarbeiter did not exist yet when the base constructor set the
    // transaction.
    SetTransaction(TDMFIBVater::Transaction());
    // A descendant's constructor fills the record again with its own.
    InitFormularRec(FormularRec);
    ResetState();
}

TDMFormularMaengel::~TDMFormularMaengel() = default;

void TDMFormularMaengel::InitFormularRec(TRecFormular& Rec)
{
    Rec.Termintyp = 2;
    Rec.Bezeichnung = QStringLiteral("Überprüfung");
    Rec.Periode = 60;
    Rec.Tabelle = 100001;
}

// Forgets everything collected from the previous store, so an emptied or unbound box cannot leave
// an old value behind. Blatt is deliberately not part of it: the defect groups that follow still
// need the sheet number.
void TDMFormularMaengel::ResetState()
{
    TerminVorhanden = false;
    ObjektNummer = Datum = DurchgefuehrtVon = ParteiLfdNr = ParteiID = QVariant();
    ReferenzID = Referenz = Text = UText = ArbeitsZeit = QVariant();
    StatusID = 104;
    MangelNummer.clear();
    MangelFrist = QVariant();
    MangelLfdNr = 0;
    BeschauBeginn = BeschauEnde = QTime();
}

// Gives the group a control is stored in: 0 for the header, 1 for other datasets, and the row
// number plus one for defects. Row 1 is group 2 and row 5 is group 6, which EndGroup reverses with
// Group - 1.
int TDMFormularMaengel::StoreGroup(const QString& DataSetName, const QString& FieldName)
{
    if (fmIs(DataSetName, "TERMIN") || fmIs(DataSetName, "OBJEKT")) return 0;
    if (!fmIs(DataSetName, "MANGEL")) return 1;
    QString field;
    int row = 0;
    TDMFormularPB2015::SplitMangelName(FieldName, field, row);
    return row + 1;
}

// Both numbers count from 1: row 3 on sheet 2 is defect 3 + 5 * 1 = 8.
int TDMFormularMaengel::RowLfdNr(int Row, int Blatt)
{
    return Row + kMangelZeilen * (Blatt - 1);
}

// Reads what the control holds now, independent of whether that box has already been stored; Null
// without a control list.
QVariant TDMFormularMaengel::ControlValue(const char* DataSetName, const char* FieldName) const
{
    TZPControlList* list = ControlList();
    return list ? list->GetValue(QString::fromLatin1(DataSetName), QString::fromLatin1(FieldName))
                : QVariant();
}

// Empty input is a valid "no date" and gives Null. A moment loses its time of day, and text that
// is no date throws EFormularError with the caller's message.
QVariant TDMFormularMaengel::ParseDate(const QVariant& Value, const QString& Message)
{
    if (fmEmpty(Value)) return QVariant();
    if (Value.typeId() == QMetaType::QDate) return Value;
    if (Value.typeId() == QMetaType::QDateTime) return Value.toDateTime().date();
    QDate date;
    if (!data::TryStrToDate(Value.toString().trimmed(), &date) || !date.isValid())
        throw EFormularError(Message);
    return date;
}

// --- the records

bool TDMFormularMaengel::LocateObjekt(const QString& Nummer)
{
    const bool found = TDMFormularBasis::LocateObjekt(Nummer);
    TZPDataSet* termin = Feuerbeschau->TAMaster;
    // The inspections are reopened only when they still belong to another property, so a repeated
    // call with the same number keeps their filter and position.
    if (found && termin->Active() &&
        termin->ParamByName(QStringLiteral("NUMMER")).Value().toString() != Nummer) {
        termin->Close();
        termin->Open();
    }
    // The parties are reopened on each successful call while they are open, so a position in
    // TAPartei does not survive it.
    if (found && Feuerbeschau->Mangel()->TAPartei->Active()) {
        Feuerbeschau->Mangel()->TAPartei->Close();
        Feuerbeschau->Mangel()->TAPartei->Open();
    }
    return found;
}

QVariant TDMFormularMaengel::GetParteiID(const QVariant& LfdNr)
{
    QVariant id;
    // An empty party number means the property as a whole and is not looked up.
    if (fmEmpty(LfdNr)) return id;
    Feuerbeschau->Mangel()->GetParteiIDByLfdNr(LfdNr.toString().trimmed(), id);
    return id;
}

// ReferenzID narrows the search for the inspection and later becomes DATENSATZ of its defects;
// Referenz, the number that goes with it, is handed to InsertTermin.
void TDMFormularMaengel::SetReferenz(const QVariant& ParteiID, const QVariant& LfdNr)
{
    ReferenzID = ParteiID;
    Referenz = LfdNr;
}

// Searches by party alone, without reference or date, and lets the result decide whether the form
// counts as having an inspection.
void TDMFormularMaengel::RefilterByParty()
{
    TerminVorhanden = Feuerbeschau->SetTerminFilter(true, ParteiID, QVariant(), QVariant());
}

bool TDMFormularMaengel::FindInspection(const QVariant& Objekt, const QVariant& ParteiID,
                                        const QVariant& Datum, const QVariant& ReferenzID)
{
    if (!LocateObjekt(Objekt.toString())) return false;
    // SetTerminFilter takes the reference before the date, the reverse of this method's own
    // parameters. Both are QVariant, so the compiler would not notice a swap.
    return Feuerbeschau->SetTerminFilter(true, ParteiID, ReferenzID, Datum);
}

void TDMFormularMaengel::TATermineCalcFields(data::DataSet& DataSet)
{
    const QVariant ende = NamedValue(DataSet, "DATUMDURCHFUEHRUNG");
    // Filled only where DATUM is a calculated field; a real column of that name would otherwise be
    // overwritten. It holds the day on which the work ended.
    if (DataSet.FindField(QStringLiteral("DATUM")) &&
        DataSet.FindField(QStringLiteral("DATUM"))->Calculated())
        SetNamed(DataSet, "DATUM", ende.isNull() ? QVariant() : QVariant(ende.toDateTime().date()));
}

void TDMFormularMaengel::openKatalog()
{
    if (!Feuerbeschau->Mangel()->TAInhalt->Active()) Feuerbeschau->Mangel()->OpenAktivKatalog();
}

// A successful lookup also leaves the catalogue on that row, which the MANGELINHALT fields read.
QString TDMFormularMaengel::GetMangelTitel(const QString& Nummer)
{
    if (Nummer.trimmed().isEmpty()) return QString();
    openKatalog();
    TZPDataSet* inhalt = Feuerbeschau->Mangel()->TAInhalt;
    return inhalt->Locate(QStringLiteral("NUMMER"), Nummer.trimmed()) ? NamedText(*inhalt, "TITEL")
                                                                      : QString();
}

bool TDMFormularMaengel::IsValidMangelNr(const QString& Nummer)
{
    // A blank number is valid, because an unused defect row is no mistake.
    if (Nummer.trimmed().isEmpty()) return true;
    openKatalog();
    return Feuerbeschau->Mangel()->TAInhalt->Locate(QStringLiteral("NUMMER"), Nummer.trimmed());
}

bool TDMFormularMaengel::IsValidMitarbeiter(const QString& Code)
{
    // Unlike a defect number, a blank employee code is not valid. Inactive employees fail as well,
    // since TAMitarbeiter selects only rows with Aktiv='J'.
    if (Code.trimmed().isEmpty()) return false;
    if (!TAMitarbeiter->Active()) TAMitarbeiter->Open();
    return TAMitarbeiter->Locate(QStringLiteral("BEZEICHNUNG"), Code.trimmed());
}

void TDMFormularMaengel::locateMitarbeiter(const QVariant& Code)
{
    // Called for its side effect: a successful check leaves TAMitarbeiter on the employee's row.
    if (!fmEmpty(Code)) IsValidMitarbeiter(Code.toString());
}

bool TDMFormularMaengel::locateMangel(int LfdNr)
{
    // Without an inspection there is no defect to find, whatever rows the dataset still holds.
    if (!TerminVorhanden) return false;
    TZPDataSet* maengel = Feuerbeschau->Mangel()->TAMaster;
    if (!maengel->Active()) maengel->Open();
    return maengel->Locate(QStringLiteral("LFDNR"), LfdNr);
}

// --- opening

void TDMFormularMaengel::OpenData(const QVariant& Params)
{
    // The first element selects the meaning of the rest; value() answers a missing element with an
    // empty QVariant, so a short list opens nothing instead of failing.
    const QVariantList p = Params.toList();
    switch (p.value(0).toInt()) {
    case 2:
        SelectRecord(QVariantList{p.value(1), p.value(2), p.value(3)});
        break;
    case 3:
        // Up to four values are passed on, of which SelectRecord here reads the first three.
        SelectRecord(p.mid(1, 4));
        break;
    case 4:
        TerminVorhanden = false;
        if (!fmEmpty(p.value(1)) && LocateObjekt(p.value(1).toString())) {
            // The filter is lifted first, so that the inspection can be found by its ID whatever
            // party or date it has.
            Feuerbeschau->SetTerminFilter(false, QVariant(), QVariant(), QVariant());
            TerminVorhanden =
                !p.value(2).isNull() && Feuerbeschau->TAMaster->Locate(QStringLiteral("ID"), p.value(2));
        }
        break;
    default:
        break;
    }
}

void TDMFormularMaengel::SelectRecord(const QVariant& Value)
{
    // Expects property number, party number and date, in that order.
    const QVariantList p = Value.toList();
    ObjektNummer = p.value(0);
    // An unreadable date only widens the search here; the same text stops a store with an error.
    try {
        Datum = ParseDate(p.value(2), kDatumUngueltig);
    } catch (const EFormularError&) {
        Datum = QVariant();
    }
    TerminVorhanden = false;
    if (!fmEmpty(ObjektNummer) && LocateObjekt(ObjektNummer.toString())) {
        // The party can be resolved only after LocateObjekt, because its number counts within the
        // property.
        ParteiID = GetParteiID(p.value(1));
        TerminVorhanden = Feuerbeschau->SetTerminFilter(true, ParteiID, QVariant(), Datum);
    }
    Blatt = 1;
}

// --- loading

void TDMFormularMaengel::GetFieldValue(QWidget* Control, const QString& DataSetName, const QString& FieldName,
                                       QVariant& Value, bool& Done, bool& Again)
{
    TDMFormularBasis::GetFieldValue(Control, DataSetName, FieldName, Value, Done, Again);
    // The label is recognised by its dataset name or by the control's own name, and gets its fixed
    // caption in pen mode too.
    if (fmIs(DataSetName, "LBLFIXDATUM") || (Control && fmIs(Control->objectName(), "LblFixDatum"))) {
        Value = QStringLiteral("Datum: ");
        Done = true;
    } else if (PenMode && PenData()) {
        // In pen mode the page is asked even if Done is already set; the database is asked only
        // while it is not.
        GetPenValue(Control, DataSetName, FieldName, Value, Done, Again);
    } else if (!Done) {
        GetDataValue(Control, DataSetName, FieldName, Value, Done, Again);
    }
}

void TDMFormularMaengel::GetDataValue(QWidget* Control, const QString& DataSetName, const QString& FieldName,
                                      QVariant& Value, bool&, bool&)
{
    // A closed or empty dataset and an unknown field all give Null, so a form may bind names that
    // its records do not have.
    const auto fieldOf = [&](data::DataSet* ds) {
        data::Field* f = ds && ds->Active() && !ds->IsEmpty() ? ds->FindField(FieldName) : nullptr;
        if (!f || !FieldToVariant(f, Value)) Value = QVariant();
    };
    TZPDataSet* termin = Feuerbeschau->TAMaster;
    TZPDataSet* partei = Feuerbeschau->Mangel()->TAPartei;
    if (FieldName.isEmpty()) {
        GetDefaultValue(Control, DataSetName, FieldName, Value);
    } else if (fmIs(DataSetName, "OBJEKT")) {
        fieldOf(TAObjekt);
    } else if (fmIs(DataSetName, "TERMIN")) {
        // A date already chosen for the form takes precedence over the one in the row, so it also
        // shows for an inspection that does not exist yet.
        if (fmIs(FieldName, "DATUMDURCHFUEHRUNG") && !fmEmpty(Datum))
            Value = Datum;
        else
            fieldOf(termin);
    } else if (fmIs(DataSetName, "MANGEL")) {
        Value = QVariant();
        if (!TerminVorhanden) return;
        QString field;
        int row = 0;
        TDMFormularPB2015::SplitMangelName(FieldName, field, row);
        const int lfdNr = RowLfdNr(row, Blatt);
        // The number is computed and not read, so with an inspection present the unused rows are
        // numbered as well.
        if (field == QLatin1String("LFDNR"))
            Value = lfdNr;
        else if (locateMangel(lfdNr)) {
            data::Field* f = Feuerbeschau->Mangel()->TAMaster->FindField(field);
            if (f) FieldToVariant(f, Value);
        }
    } else if (fmIs(DataSetName, "MANGELINHALT")) {
        fieldOf(Feuerbeschau->Mangel()->TAInhalt);
    } else if (fmIs(DataSetName, "WOHNUNG")) {
        Value = QVariant();
        // The dwelling is the party chosen for the form; with none chosen the fields stay Null.
        if (fmEmpty(ParteiID)) return;
        if (!partei->Active()) partei->Open();
        if (partei->Locate(QStringLiteral("ID"), ParteiID)) fieldOf(partei);
    } else if (fmIs(DataSetName, "MITARBEITER")) {
        // Uses the code now standing in the control, so the employee's name follows what was typed
        // and not what was last saved.
        locateMitarbeiter(ControlValue("Termin", "DurchgefuehrtVon"));
        fieldOf(TAMitarbeiter);
    } else if (fmIs(DataSetName, "TERMINSTATUS")) {
        Value = TerminVorhanden ? QString() : QStringLiteral("Neu");
    } else if (fmIs(DataSetName, "STATUS") && fmIs(FieldName, "BLATTNR")) {
        Value = Blatt;
    } else if (fmIs(DataSetName, "BETREIBER")) {
        // The operator is the party of the inspection; if it has none, or that party is not found,
        // the property's own data is shown.
        const QVariant id =
            termin->Active() && !termin->IsEmpty() ? NamedValue(*termin, "PARTEIID") : QVariant();
        if (!partei->Active()) partei->Open();
        if (!fmEmpty(id) && partei->Locate(QStringLiteral("ID"), id))
            fieldOf(partei);
        else
            fieldOf(TAObjekt);
    } else {
        GetDefaultValue(Control, DataSetName, FieldName, Value);
    }
}

QVariant TDMFormularMaengel::PenText(const QString& Name) const
{
    const QVariant v = PenData() ? PenData()->Values.GetValue(Name) : QVariant();
    return v.isValid() ? v : QVariant();
}

// Builds the three box names from the prefix: "frist7" reads frist7_day, frist7_month and
// frist7_year.
QVariant TDMFormularMaengel::PenDate(const QString& Prefix) const
{
    return TDMFormularPruefbericht::PenDateOf(PenData(), Prefix + QStringLiteral("_day"),
                                              Prefix + QStringLiteral("_month"),
                                              Prefix + QStringLiteral("_year"));
}

void TDMFormularMaengel::GetPenValue(QWidget* Control, const QString& DataSetName, const QString& FieldName,
                                     QVariant& Value, bool& Done, bool& Again)
{
    const auto done = [&](const QVariant& v) {
        Value = v;
        Done = true;
    };
    try {
        // A missing or unreadable sheet number counts as 1, so a single page without one still
        // loads.
        const auto pageNumber = [this](const char* name) {
            bool ok = false;
            const int n = PenText(QString::fromLatin1(name)).toString().trimmed().toInt(&ok);
            return ok ? n : 1;
        };
        if (fmIs(DataSetName, "OBJEKT") && fmIs(FieldName, "NUMMER")) {
            done(PenText(QStringLiteral("objektnr")));
        } else if (fmIs(DataSetName, "TERMIN") && fmIs(FieldName, "LFDNR")) {
            done(PenText(QStringLiteral("parteinr")));
        } else if (fmIs(DataSetName, "TERMIN") && fmIs(FieldName, "DURCHGEFUEHRTVON")) {
            done(PenText(QStringLiteral("verhandlungsleiter")));
            // Puts TAMitarbeiter on the employee who was just read.
            locateMitarbeiter(Value);
        } else if (fmIs(DataSetName, "TERMIN") && fmIs(FieldName, "ANZDATUM")) {
            done(PenDate(QStringLiteral("beschau")));
        } else if (fmIs(DataSetName, "STATUS") && fmIs(FieldName, "BLATTNR")) {
            done(pageNumber("seite_aktuell"));
        } else if (fmIs(DataSetName, "STATUS") && fmIs(FieldName, "BLATTANZAHL")) {
            done(pageNumber("seite_maximal"));
        } else if (fmIs(DataSetName, "MANGEL")) {
            QString field;
            int row = 0;
            TDMFormularPB2015::SplitMangelName(FieldName, field, row);
            // Box names carry the running number across sheets: row 2 on sheet 3 reads
            // "mangelnr12", since 2 + 5 * 2 = 12.
            const QString n = QString::number(RowLfdNr(row, Blatt));
            if (field == QLatin1String("NUMMER")) {
                const QString nummer = PenText(QStringLiteral("mangelnr") + n).toString().trimmed();
                done(nummer);
                TZPControlList* list = ControlList();
                if (!list) return;
                const QString titelName = QStringLiteral("Titel") + QString::number(row);
                QString titel;
                bool invalid = false;
                if (!nummer.isEmpty()) {
                    titel = GetMangelTitel(nummer);
                    // The title box doubles as the error display: an unknown number puts the
                    // message there, while a blank one clears both title and mark.
                    invalid = !IsValidMangelNr(nummer);
                    if (invalid) titel = QStringLiteral("Mängelnummer nicht vorhanden !!!");
                }
                list->SetValue(QStringLiteral("Mangel"), titelName, titel, true);
                // The error mark is set, or taken off again, on each control bound to this row's
                // title, as the same name may be bound more than once.
                for (int i = 0; i < list->Count(); ++i) {
                    TZPControlProp* prop = list->Prop(i);
                    if (fmIs(prop->DataSetName, "MANGEL") &&
                        fmIs(prop->FieldName, titelName.toLatin1().constData()))
                        prop->SetError(invalid);
                }
            } else if (field == QLatin1String("LFDNR")) {
                done(PenText(QStringLiteral("fristnr") + n));
            } else if (field == QLatin1String("WARNDATUM")) {
                done(PenDate(QStringLiteral("frist") + n));
            } else if (field == QLatin1String("TITEL")) {
                // Shown by the row's number.
            } else {
                GetDataValue(Control, DataSetName, FieldName, Value, Done, Again);
            }
        } else {
            GetDataValue(Control, DataSetName, FieldName, Value, Done, Again);
        }
    } catch (const std::exception&) {
        // A page field the pen wrote unreadably stays empty; the clerk types it from the page.
        done(QVariant());
    }
}

// --- storing

void TDMFormularMaengel::BeginGroup(TZPControlProp* Prop)
{
    TDMFormularBasis::BeginGroup(Prop);
    // A missing control is treated like the header group and resets the collected values.
    const int group = Prop ? Prop->Group : 0;
    if (group == 0) {
        ResetState();
    } else if (group == 2) {
        // Only the first defect row clears these values. Groups 3 to 6 replace them as their own
        // boxes are stored; an empty number box replaces the number with an empty string, which
        // keeps the previous row's defect from being written twice.
        MangelNummer.clear();
        MangelFrist = QVariant();
        MangelLfdNr = 0;
    }
}

void TDMFormularMaengel::SetFieldValue(QWidget* Control, const QString& DataSetName, const QString& FieldName,
                                       QVariant& Value, bool& Done, bool& Again)
{
    // Runs first so that the branches below see empty texts and empty paper dates as Null already.
    TDMFormularBasis::SetFieldValue(Control, DataSetName, FieldName, Value, Done, Again);
    if (fmIs(DataSetName, "MANGEL")) {
        QString field;
        int row = 0;
        TDMFormularPB2015::SplitMangelName(FieldName, field, row);
        if (field == QLatin1String("NUMMER"))
            MangelNummer = fmEmpty(Value) ? QString() : Value.toString().trimmed();
        else if (field == QLatin1String("WARNDATUM"))
            MangelFrist = Value;
        else if (field == QLatin1String("LFDNR")) {
            bool ok = false;
            const int typed = Value.toString().trimmed().toInt(&ok);
            // A blank or non-numeric box falls back to the number given by the position: row 2 on
            // sheet 2 becomes 7.
            MangelLfdNr = fmEmpty(Value) || !ok ? RowLfdNr(row, Blatt) : typed;
        }
    } else if ((fmIs(DataSetName, "OBJEKT") && fmIs(FieldName, "NUMMER")) ||
               (fmIs(DataSetName, "TERMIN") && fmIs(FieldName, "OBJEKT"))) {
        // Forms name the property number in two ways, and both end in the same member.
        ObjektNummer = Value;
    } else if (fmIs(DataSetName, "TERMIN")) {
        if (fmIs(FieldName, "DURCHGEFUEHRTVON"))
            DurchgefuehrtVon = Value;
        else if (fmIs(FieldName, "UTEXT"))
            UText = Value;
        else if (fmIs(FieldName, "LFDNR")) {
            ParteiLfdNr = Value;
            // The party belongs to the form's property, which this store may not have found yet.
            if (!fmEmpty(ObjektNummer)) LocateObjekt(ObjektNummer.toString());
            ParteiID = GetParteiID(Value);
            // An unknown party leaves the reference as it was, so a defect then refers to the
            // property instead.
            if (!ParteiID.isNull()) SetReferenz(ParteiID, ParteiLfdNr);
        } else if (fmIs(FieldName, "ANZDATUM")) {
            Datum = ParseDate(Value, kDatumUngueltig);
            // Needed when the start time was stored before the date; in the other order
            // SetBeschauValue joins the two. Either way Datum ends as the moment the inspection
            // began.
            if (BeschauBeginn.isValid() && !Datum.isNull()) Datum = QDateTime(Datum.toDate(), BeschauBeginn);
        }
    }
}

void TDMFormularMaengel::EndGroup(int Group)
{
    TDMFormularBasis::EndGroup(Group);
    // A recorded error stops further writing; Store then rolls the page back.
    if (!ErrorText.isEmpty()) return;
    if (Group == 0 && !fmEmpty(ObjektNummer)) {
        TerminVorhanden = FindInspection(ObjektNummer, ParteiID, Datum, ReferenzID);
        // Checked again because FindInspection reports an unknown property only through ErrorText,
        // and its false would otherwise lead to the insert below.
        if (!ErrorText.isEmpty()) return;
        // The row keeps the end of the work; the form's date is its start.
        QDateTime ende;
        if (!Datum.isNull()) {
            ende = Datum.typeId() == QMetaType::QDateTime ? Datum.toDateTime()
                                                          : QDateTime(Datum.toDate(), QTime(0, 0));
        }
        TZPDataSet* termin = Feuerbeschau->TAMaster;
        if (TerminVorhanden) {
            termin->Edit();
            // A start at 09:00 with 45 minutes is stored as 09:45; without a working time the
            // start itself is stored.
            const int minuten = fmEmpty(ArbeitsZeit) ? 0 : ArbeitsZeit.toInt();
            SetNamed(*termin, "DATUMDURCHFUEHRUNG",
                     ende.isValid() ? QVariant(ende.addSecs(qint64(minuten) * 60)) : QVariant());
            SetNamed(*termin, "DURCHGEFUEHRTVON", DurchgefuehrtVon);
            SetNamed(*termin, "ARBEITSZEIT", ArbeitsZeit);
            SetNamed(*termin, "TEXT", Text);
            SetNamed(*termin, "UTEXT", UText);
            // FormularRec.Periode is read only at this point, so a risk class stored in the header
            // group takes effect here.
            SetNamed(*termin, "PERIODE", FormularRec.Periode);
            termin->Post();
        } else {
            Feuerbeschau->InsertTermin(ParteiID, ReferenzID, UText, Text, FormularRec.Bezeichnung,
                                       FormularRec.Termintyp, ObjektNummer, StatusID, FormularRec.Periode,
                                       ArbeitsZeit, DurchgefuehrtVon, PenPdfID, Referenz, ende);
            // Lets the defect groups that follow work on the inspection just inserted.
            TerminVorhanden = true;
        }
    } else if (Group >= 2 && Group <= 6 && !MangelNummer.isEmpty()) {
        // An empty number skips the row; a defect already stored under it is neither changed nor
        // deleted.
        storeMangel(Group);
    }
}

// Updates the defect with the row's running number or creates it first, then writes all its values
// in one edit. LFDNR is written too, so storing the same page again finds the row and does not add
// a second one.
void TDMFormularMaengel::storeMangel(int Group)
{
    TDMMangelFB* mangel = Feuerbeschau->Mangel();
    openKatalog();
    TZPDataSet* inhalt = mangel->TAInhalt;
    if (!inhalt->Locate(QStringLiteral("NUMMER"), MangelNummer))
        throw EFormularError(QStringLiteral("Mängelnummer nicht im Katalog definiert.  LfdNr: ") +
                             QString::number(Group));
    // Read right after the lookup, while the catalogue still stands on the entry; the defect takes
    // over this ID as MANGELID.
    const QVariant inhaltID = NamedValue(*inhalt, "ID");
    // No number was collected for this row, so it comes from the group: group 3 on sheet 1 is row
    // 2 and gets number 2.
    if (MangelLfdNr == 0) MangelLfdNr = RowLfdNr(Group - 1, Blatt);
    TZPDataSet* maengel = mangel->TAMaster;
    if (!locateMangel(MangelLfdNr)) {
        // The new row is recognised by comparison: the IDs are noted before the insert, and the
        // first one not among them afterwards is the new defect.
        QSet<QString> vorher;
        if (!maengel->Active()) maengel->Open();
        for (maengel->First(); !maengel->Eof(); maengel->Next())
            vorher.insert(NamedText(*maengel, "ID"));
        QVariant result;
        Feuerbeschau->ReceiveAction(71, QVariantList{NamedValue(*inhalt, "KATALOGID"), inhaltID}, result);
        QVariant neu;
        for (maengel->First(); neu.isNull() && !maengel->Eof(); maengel->Next())
            if (!vorher.contains(NamedText(*maengel, "ID"))) neu = NamedValue(*maengel, "ID");
        // Without its inspection the defect had nowhere to go; the store must not look as if it had.
        if (neu.isNull() || !maengel->Locate(QStringLiteral("ID"), neu))
            throw EFormularError(QStringLiteral(
                "Feuerbeschau wurde noch nicht angelegt, bzw. Durchführungsdatum noch nicht eingetragen."));
    }
    maengel->Edit();
    SetNamed(*maengel, "TABELLE", FormularRec.Tabelle);
    SetNamed(*maengel, "MANGELID", inhaltID);
    SetNamed(*maengel, "NUMMER", MangelNummer);
    SetNamed(*maengel, "WARNDATUM", MangelFrist);
    // The defect points to the party if one was resolved, otherwise to the property.
    SetNamed(*maengel, "DATENSATZ", fmEmpty(ReferenzID) ? NamedValue(*TAObjekt, "ID") : ReferenzID);
    SetNamed(*maengel, "LFDNR", MangelLfdNr);
    maengel->Post();
}

void TDMFormularMaengel::PostEdits()
{
    TDMFormularBasis::PostEdits();
    // The nested module posts only if this module's own edits went through without an error.
    if (ErrorText.isEmpty()) Feuerbeschau->PostEdits();
}

void TDMFormularMaengel::CancelEdits()
{
    TDMFormularBasis::CancelEdits();
    // Both levels are cancelled unconditionally; after a failure either may still be in edit mode.
    Feuerbeschau->CancelEdits();
}

void TDMFormularMaengel::AfterStore()
{
    // Called by Store before the savepoint is released, so the listener hears of the record while
    // the transaction is still open.
    if (!OnStored) return;
    TZPDataSet* termin = Feuerbeschau->TAMaster;
    TDigiRec rec;
    rec.Nummer = NamedText(*termin, "OBJEKT");
    rec.ID = NamedValue(*termin, "ID");
    rec.Status = 4;
    OnStored(rec);
}

// --- sheets

void TDMFormularMaengel::ChangePage(bool Next)
{
    TZPControlList* list = ControlList();
    if (!list) return;
    // The sheet must be stored before Blatt changes, because Blatt decides under which numbers its
    // rows are written: row 1 is defect 1 on sheet 1 and defect 6 on sheet 2.
    Store(list);
    Blatt = Next ? Blatt + 1 : std::max(1, Blatt - 1);
    // Only the defect boxes are marked for loading again; the header is the same on each sheet and
    // stays as typed.
    for (int i = 0; i < list->Count(); ++i)
        if (fmIs(list->Prop(i)->DataSetName, "MANGEL")) list->Prop(i)->Done = false;
    list->LoadDataSet(QStringLiteral("MANGEL"));
}

// --- the inspection times of the fire inspection forms

bool TDMFormularMaengel::SetBeschauValue(const QString& DataSetName, const QString& FieldName,
                                         const QVariant& Value)
{
    // The result tells the caller whether the value was taken; false means it still has to go
    // through the normal way.
    if (!fmIs(DataSetName, "TERMIN")) return false;
    if (fmIs(FieldName, "TEXT")) {
        Text = fmEmpty(Value) ? QVariant() : Value;
        return true;
    }
    if (fmIs(FieldName, "UTEXT")) {
        UText = fmEmpty(Value) ? QVariant() : Value;
        return true;
    }
    if (fmIs(FieldName, "START"))
        BeschauBeginn = fmTime(Value);
    else if (fmIs(FieldName, "ENDE"))
        BeschauEnde = fmTime(Value);
    else
        return false;
    // An end without a start is only remembered. Once the start arrives the steps below run with
    // both, so the two boxes may be stored in either order.
    if (!BeschauBeginn.isValid()) return true;
    // The start is the day of the form at the typed time; the stored completion keeps it with its minutes.
    const QVariant tag = ParseDate(ControlValue("Termin", "AnzDatum"), kDatumUngueltig);
    // The date is taken from its control, since the date box may be stored after the times and
    // Datum could still be empty.
    if (!tag.isNull()) Datum = QDateTime(tag.toDate(), BeschauBeginn);
    if (!BeschauEnde.isValid()) return true;
    // An end before the start would be stored as the same span the other way round: a wrong working time.
    if (BeschauEnde < BeschauBeginn)
        throw EFormularError(QStringLiteral("Ende der Beschau liegt vor dem Anfang!"));
    // Whole minutes: from 08:30 to 10:15 is 6300 seconds, so 105. Equal times are allowed and give
    // 0.
    ArbeitsZeit = BeschauBeginn.secsTo(BeschauEnde) / 60;
    return true;
}

bool TDMFormularMaengel::GetBeschauDataValue(const QString& DataSetName, const QString& FieldName,
                                             QVariant& Value)
{
    // START and ENDE are names of the form only; below they are mapped to STARTZEIT and
    // ENDEDURCHFUEHRUNG of the inspection row.
    if (!fmIs(DataSetName, "TERMIN") || (!fmIs(FieldName, "START") && !fmIs(FieldName, "ENDE"))) return false;
    TZPDataSet* termin = Feuerbeschau->TAMaster;
    Value = QVariant();
    // The completion keeps the end of the work; its start is that less the minutes.
    if (termin->Active() && !termin->IsEmpty())
        Value = NamedValue(*termin, fmIs(FieldName, "START") ? "STARTZEIT" : "ENDEDURCHFUEHRUNG");
    return true;
}

bool TDMFormularMaengel::GetBeschauPenValue(const QString& DataSetName, const QString& FieldName,
                                            QVariant& Value)
{
    if (!fmIs(DataSetName, "TERMIN") || (!fmIs(FieldName, "START") && !fmIs(FieldName, "ENDE"))) return false;
    // A missing or unreadable time does not stay Null but is answered as midnight, and the value
    // still counts as delivered.
    const QTime time = fmTime(PenText(fmIs(FieldName, "START") ? QStringLiteral("beschau_beginn_time")
                                                               : QStringLiteral("beschau_ende_time")));
    // As a time box holds it: the time of day on the empty day.
    Value = QDateTime(QDate(1899, 12, 30), time.isValid() ? time : QTime(0, 0));
    return true;
}
