/*
 * Adds to the defect form the times, text and remark of a fire inspection and the object type of
 * the party or property. Each read or write is offered first to the inspection helpers of the base
 * class, and names that neither they nor this class handle go on to the defect form. The object
 * type is stored as text but entered as a code, so TAEingabe translates both ways. Reading and
 * writing the type both go through hasPartei, which decides whose row is meant and moves the party
 * dataset to it.
 */
#include "inspections/forms/DatenFormularNiederschrift.h"

#include "foundation/data/NamedComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "inspections/records/DatenBasisFeuerbeschau.h"
#include "inspections/records/DatenMangelFB.h"
#include "platform/data/Field.h"

namespace {

// Bound names are matched without regard to case: "Objekttyp" and "OBJEKTTYP" are the same field.
bool nsIs(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

TDMFormularNiederschrift::TDMFormularNiederschrift(QObject* owner) : TDMFormularMaengel(owner)
{
    setObjectName(QStringLiteral("DMFormularNiederschrift"));
    // During construction this virtual call reaches this class's version at most, so a class
    // derived further has to fill the record again itself.
    InitFormularRec(FormularRec);
    // Only OBJEKTTYP is written back by this statement; an edit of another property field would
    // not reach the table through it.
    TAObjekt->SetUpdateSQL(
        QStringLiteral("update Objekt set OBJEKTTYP = :OBJEKTTYP where NUMMER = :OLD_NUMMER"));
    TAEingabe =
        NamedDataSet(this, "TAEingabe",
                     QStringLiteral("SELECT ID, TYP, KENNUNG, WERT FROM EINGABE WHERE TYP IN (18, 11, 46) "
                                    "ORDER BY TYP, KENNUNG, WERT"));
    SREingabe = NamedSource(this, "SREingabe", TAEingabe);
    BindErrorEvents(TAEingabe);
    SetTransaction(TDMFIBVater::Transaction());
}

TDMFormularNiederschrift::~TDMFormularNiederschrift() = default;

void TDMFormularNiederschrift::InitFormularRec(TRecFormular& Rec)
{
    Rec.Termintyp = 4;
    Rec.Bezeichnung = QStringLiteral("Feuerbeschau");
    Rec.Periode = 120;
    Rec.Tabelle = 100001;
}

// True leaves TAPartei on the row of the party, and callers read or edit that row straight
// afterwards. The form's own ParteiID comes first, then the party of an existing inspection; with
// neither, or with an ID not in the list, the property counts.
bool TDMFormularNiederschrift::hasPartei()
{
    TZPDataSet* partei = Feuerbeschau->Mangel()->TAPartei;
    TZPDataSet* termin = Feuerbeschau->TAMaster;
    QVariant id = ParteiID;
    if (id.isNull() && TerminVorhanden && termin->Active() && !termin->IsEmpty())
        id = NamedValue(*termin, "PARTEIID");
    if (id.isNull()) return false;
    if (!partei->Active()) partei->Open();
    return partei->Locate(QStringLiteral("ID"), id);
}

QString TDMFormularNiederschrift::ObjektTyp()
{
    // A party without an object type yields an empty text; the type of the property does not stand
    // in for it.
    if (hasPartei()) return NamedText(*Feuerbeschau->Mangel()->TAPartei, "OBJEKTTYP");
    return TAObjekt->Active() && !TAObjekt->IsEmpty() ? NamedText(*TAObjekt, "OBJEKTTYP") : QString();
}

QString TDMFormularNiederschrift::ObjektTypText(const QString& Kennung)
{
    if (Kennung.trimmed().isEmpty()) return QString();
    if (!TAEingabe->Active()) TAEingabe->Open();
    // The list also holds kinds 11 and 46, so the search names kind 18 to keep an equal code of
    // another kind from matching.
    return TAEingabe->Locate(QStringLiteral("TYP;KENNUNG"), QVariantList{18, Kennung.trimmed()})
               ? NamedText(*TAEingabe, "WERT")
               : QString();
}

// Unlike the code in ObjektTypText, the text is compared as stored, without trimming.
QString TDMFormularNiederschrift::ObjektTypKennung(const QString& Text)
{
    if (Text.isEmpty()) return QString();
    if (!TAEingabe->Active()) TAEingabe->Open();
    return TAEingabe->Locate(QStringLiteral("TYP;WERT"), QVariantList{18, Text})
               ? NamedText(*TAEingabe, "KENNUNG")
               : QString();
}

void TDMFormularNiederschrift::SetFieldValue(QWidget* Control, const QString& DataSetName,
                                             const QString& FieldName, QVariant& Value, bool& Done,
                                             bool& Again)
{
    // A value taken here is finished and must not reach the defect form as well. An end before the
    // start leaves by exception.
    if (SetBeschauValue(DataSetName, FieldName, Value)) return;
    TDMFormularMaengel::SetFieldValue(Control, DataSetName, FieldName, Value, Done, Again);
    if (!nsIs(DataSetName, "OBJEKTTYP") || !nsIs(FieldName, "OBJEKTTYP")) return;
    // Only listed codes are written: the text is that of the code the page holds.
    const QString text = ObjektTypText(ControlValue("Objekt", "Objekttypkennung").toString());
    // A blank or unlisted code leaves the stored object type as it was.
    if (text.isEmpty()) return;
    data::DataSet* ziel =
        hasPartei() ? static_cast<data::DataSet*>(Feuerbeschau->Mangel()->TAPartei) : TAObjekt;
    // The edit hits the current row: the party's, as placed by hasPartei, or else the property the
    // form stands on.
    ziel->Edit();
    SetNamed(*ziel, "OBJEKTTYP", text);
    ziel->Post();
}

void TDMFormularNiederschrift::GetDataValue(QWidget* Control, const QString& DataSetName,
                                            const QString& FieldName, QVariant& Value, bool& Done,
                                            bool& Again)
{
    if (GetBeschauDataValue(DataSetName, FieldName, Value)) return;
    // The code is derived from the stored text on each read. The OBJEKTTYP name further down works
    // the other way, from the code now in the page's box, so its text follows a changed code
    // before anything is stored.
    if (nsIs(DataSetName, "OBJEKT") && nsIs(FieldName, "OBJEKTTYPKENNUNG"))
        Value = ObjektTypKennung(ObjektTyp());
    else if (nsIs(DataSetName, "OBJEKT") && nsIs(FieldName, "OBJEKTTYP"))
        Value = ObjektTyp();
    else if (nsIs(DataSetName, "OBJEKTTYP"))
        Value = ObjektTypText(ControlValue("Objekt", "Objekttypkennung").toString());
    else
        TDMFormularMaengel::GetDataValue(Control, DataSetName, FieldName, Value, Done, Again);
}

void TDMFormularNiederschrift::GetPenValue(QWidget* Control, const QString& DataSetName,
                                           const QString& FieldName, QVariant& Value, bool& Done, bool& Again)
{
    if (GetBeschauPenValue(DataSetName, FieldName, Value)) {
        Done = true;
    } else if (nsIs(DataSetName, "OBJEKT") && nsIs(FieldName, "OBJEKTTYPKENNUNG")) {
        // The pen delivers the code, not the text. Done is set even when the field was not
        // written, so the Null stands as the page's answer.
        Value = PenText(QStringLiteral("objekttyp"));
        Done = true;
    } else {
        TDMFormularMaengel::GetPenValue(Control, DataSetName, FieldName, Value, Done, Again);
    }
}
