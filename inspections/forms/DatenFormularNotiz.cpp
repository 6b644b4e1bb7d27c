/*
 * Files a pen page as a document row of a property, in OLE or in BEFUND depending on its form
 * type. While loading, boxes are filled from the page in pen mode and otherwise from the database.
 * BeforeStore finds the property, picks the table and writes the row, and AfterStore then reports
 * that row's ID, handed over in m_dokumentID. The current row of TAObjekt is shared state: the
 * document queries and the stored number are taken from it, so it must be positioned first.
 */
#include "inspections/forms/DatenFormularNotiz.h"

#include "foundation/data/NamedComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPQuery.h"
#include "inspections/forms/DigmaPenData.h"
#include "inspections/forms/ZPControlList.h"
#include "platform/data/Field.h"

#include <QDate>
#include <QDateTime>

namespace {

// Blank text counts as empty too, while a zero does not, since its text is "0".
bool nzEmpty(const QVariant& v)
{
    return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty();
}

bool nzIs(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The form type as a number; Null for a text that is no integer.
QVariant nzFormulartyp(const QString& Text)
{
    bool ok = false;
    // " 12 " gives 12; "" and "12a" give Null.
    const int typ = Text.trimmed().toInt(&ok);
    return ok ? QVariant(typ) : QVariant();
}

// Both selects are limited to one property; openDokumente sets :NUMMER before each opening.
const QString kOleSelect = QStringLiteral(
    "SELECT ID, NAME, OBJEKT, DATUM, TYP, LASTCHANGEID, ARCHIVID, FORMULARTYP, REFERENZID FROM OLE "
    "WHERE OBJEKT=:NUMMER");
const QString kBefundSelect = QStringLiteral(
    "SELECT ID, OBJEKT, NAME, ART, DATUM, INHALT, NR, JAHR, REFERENZID, LETZTEAENDERUNG, LASTCHANGEID, "
    "STRINGFELD, ARCHIVID, FORMULARTYP FROM BEFUND WHERE OBJEKT=:NUMMER");

// Serves as the name of OLE rows, as ART of BEFUND rows and as the name of a BEFUND row whose form
// type has none.
const QString kDigmaPen = QStringLiteral("DigmaPen");

} // namespace

TDMFormularNotiz::TDMFormularNotiz(QObject* owner) : TDMFormularBasis(owner)
{
    setObjectName(QStringLiteral("DMFormularNotiz"));
    // Only active employees are listed, so the code of an inactive one is not found and shows no
    // name.
    TAMitarbeiter = NamedDataSet(
        this, "TAMitarbeiter",
        QStringLiteral("SELECT Bezeichnung, Name1, u_Str2Name(Person.Titel, Person.Vorname, Person.Name1) "
                       "Titelname FROM Mitarbeiter JOIN Person ON Mitarbeiter.Person=Person.ID WHERE "
                       "Mitarbeiter.Aktiv='J'"));
    SRMitarbeiter = NamedSource(this, "SRMitarbeiter", TAMitarbeiter);

    TAOle = NamedDataSet(this, "TAOle", kOleSelect);
    // The statements are written out by hand: a new column has to be added to the select, insert,
    // update and refresh texts alike, or it is lost in one of them.
    TAOle->SetInsertSQL(QStringLiteral(
        "INSERT INTO OLE (ID, NAME, OBJEKT, DATUM, TYP, LASTCHANGEID, ARCHIVID, FORMULARTYP, REFERENZID) "
        "VALUES (:ID, :NAME, :OBJEKT, :DATUM, :TYP, :LASTCHANGEID, :ARCHIVID, :FORMULARTYP, :REFERENZID)"));
    TAOle->SetUpdateSQL(QStringLiteral(
        "UPDATE OLE SET NAME = :NAME, OBJEKT = :OBJEKT, DATUM = :DATUM, TYP = :TYP, LASTCHANGEID = "
        ":LASTCHANGEID, ARCHIVID = :ARCHIVID, FORMULARTYP = :FORMULARTYP, REFERENZID = :REFERENZID WHERE ID "
        "= "
        ":OLD_ID"));
    TAOle->SetDeleteSQL(QStringLiteral("DELETE FROM OLE WHERE ID = :OLD_ID"));
    TAOle->SetRefreshSQL(QStringLiteral(
        "SELECT ID, NAME, OBJEKT, DATUM, TYP, LASTCHANGEID, ARCHIVID, FORMULARTYP, REFERENZID FROM OLE WHERE "
        "ID = :ID"));
    // BeforeStore sets no ID; the key of a new row comes from the generator.
    TAOle->KeyFromGenerator();

    TABefund = NamedDataSet(this, "TABefund", kBefundSelect);
    TABefund->SetInsertSQL(QStringLiteral(
        "INSERT INTO BEFUND (ID, OBJEKT, NAME, ART, DATUM, INHALT, NR, JAHR, REFERENZID, LETZTEAENDERUNG, "
        "LASTCHANGEID, STRINGFELD, ARCHIVID, FORMULARTYP) VALUES (:ID, :OBJEKT, :NAME, :ART, :DATUM, "
        ":INHALT, "
        ":NR, :JAHR, :REFERENZID, :LETZTEAENDERUNG, :LASTCHANGEID, :STRINGFELD, :ARCHIVID, :FORMULARTYP)"));
    TABefund->SetUpdateSQL(QStringLiteral(
        "UPDATE BEFUND SET OBJEKT = :OBJEKT, NAME = :NAME, ART = :ART, DATUM = :DATUM, INHALT = :INHALT, NR "
        "= "
        ":NR, JAHR = :JAHR, REFERENZID = :REFERENZID, LETZTEAENDERUNG = :LETZTEAENDERUNG, LASTCHANGEID = "
        ":LASTCHANGEID, STRINGFELD = :STRINGFELD, ARCHIVID = :ARCHIVID, FORMULARTYP = :FORMULARTYP WHERE ID "
        "= "
        ":OLD_ID"));
    TABefund->SetDeleteSQL(QStringLiteral("DELETE FROM BEFUND WHERE ID = :OLD_ID"));
    TABefund->SetRefreshSQL(QStringLiteral(
        "SELECT ID, OBJEKT, NAME, ART, DATUM, INHALT, NR, JAHR, REFERENZID, LETZTEAENDERUNG, LASTCHANGEID, "
        "STRINGFELD, ARCHIVID, FORMULARTYP FROM BEFUND WHERE ID = :ID"));
    TABefund->KeyFromGenerator();

    // The form type is an offset into Typwert: type 5 reads the row with 1800005.
    SPGetFormulartyp =
        NamedQuery(this, "SPGetFormulartyp",
                   QStringLiteral("SELECT FIRST 1 Name FROM Fixwerte WHERE Typwert=1800000+:Kennung"));
    for (TZPDataSet* ds : {TAMitarbeiter, TAOle, TABefund})
        BindErrorEvents(ds);
    // A filed page keeps the moment it was written, not only its day.
    for (TZPDataSet* ds : {TAOle, TABefund})
        ds->AfterOpen = [](data::DataSet& DataSet) {
            if (auto* datum = dynamic_cast<TZPDateField*>(DataSet.FindField(QStringLiteral("DATUM"))))
                datum->SetWithTime(true);
        };
    SetTransaction(Transaction);
}

TDMFormularNotiz::~TDMFormularNotiz() = default;

// Without a control list the answer is an invalid value, which the callers turn into an empty
// text.
QVariant TDMFormularNotiz::controlValue(const char* DataSetName, const char* FieldName) const
{
    TZPControlList* list = ControlList();
    return list ? list->GetValue(QString::fromLatin1(DataSetName), QString::fromLatin1(FieldName))
                : QVariant();
}

// Type 11 is a sketch, type 10 is not; a text that is no number is not one either and so goes to
// BEFUND.
bool TDMFormularNotiz::IsSkizzenTyp(const QString& Formulartyp)
{
    const QVariant typ = nzFormulartyp(Formulartyp);
    return !typ.isNull() && typ.toInt() > 10;
}

// --- loading

void TDMFormularNotiz::GetFieldValue(QWidget* Control, const QString& DataSetName, const QString& FieldName,
                                     QVariant& Value, bool& Done, bool& Again)
{
    TDMFormularBasis::GetFieldValue(Control, DataSetName, FieldName, Value, Done, Again);
    // In pen mode the page is asked even if the base class has already answered; database values
    // only fill what is still open. GetPenValue uses PenData without testing it, so the test
    // belongs here.
    if (PenMode && PenData())
        GetPenValue(Control, DataSetName, FieldName, Value, Done, Again);
    else if (!Done)
        GetDataValue(Control, DataSetName, FieldName, Value, Done, Again);
}

void TDMFormularNotiz::GetDataValue(QWidget*, const QString& DataSetName, const QString& FieldName,
                                    QVariant& Value, bool&, bool&)
{
    // Other datasets keep the value they came with.
    if (!nzIs(DataSetName, "MITARBEITER")) return;
    // The name of the employee the page names, not of whichever row happens to be current.
    Value = QVariant();
    if (!LocateMitarbeiter(controlValue("Notiz", "Mitarbeiter").toString())) return;
    // A field name the employee list lacks leaves the value Null.
    if (data::Field* f = TAMitarbeiter->FindField(FieldName)) Value = f->AsString();
}

void TDMFormularNotiz::GetPenValue(QWidget* Control, const QString& DataSetName, const QString& FieldName,
                                   QVariant& Value, bool& Done, bool& Again)
{
    try {
        const auto page = [this](const char* name) {
            const QVariant v = PenData()->Values.GetValue(QString::fromLatin1(name));
            return v.isValid() ? v : QVariant();
        };
        if (nzIs(DataSetName, "OBJEKT") && nzIs(FieldName, "NUMMER")) {
            Value = page("objektnr");
        } else if (nzIs(DataSetName, "NOTIZ")) {
            if (nzIs(FieldName, "MITARBEITER"))
                Value = page("verhandlungsleiter");
            else if (nzIs(FieldName, "FORMULARTYP"))
                Value = page("formulartyp");
            else
                return;
        } else {
            // The page has no field for an employee's name. It is looked up from the code in the
            // Mitarbeiter box, so it stays Null until that box is filled.
            GetDataValue(Control, DataSetName, FieldName, Value, Done, Again);
            return;
        }
        // Reached for the three fields read from the page, even when one was not written: the Null
        // then stands.
        Done = true;
    } catch (const std::exception&) {
        // An unreadable page loads nothing wrong: the clerk fills the box.
        Value = QVariant();
    }
}

// --- the records

bool TDMFormularNotiz::LocateMitarbeiter(const QString& Code)
{
    // Success leaves TAMitarbeiter on the employee's row, which GetDataValue reads next.
    if (Code.trimmed().isEmpty()) return false;
    if (!TAMitarbeiter->Active()) TAMitarbeiter->Open();
    return TAMitarbeiter->Locate(QStringLiteral("BEZEICHNUNG"), Code.trimmed());
}

void TDMFormularNotiz::SelectRecord(const QVariant& Value)
{
    // Takes the bare property number or a list that starts with it.
    const QVariant nummer = Value.typeId() == QMetaType::QVariantList ? Value.toList().value(0) : Value;
    if (!TAObjekt->Active()) TAObjekt->Open();
    // The outcome is not passed on, so a caller that depends on the row has to compare the number,
    // as OpenData does.
    TAObjekt->Locate(QStringLiteral("NUMMER"), nummer.toString().trimmed());
}

void TDMFormularNotiz::openDokumente(TZPDataSet* DataSet)
{
    // The dataset has to be closed first, so that reopening runs the query with the new number.
    // TAObjekt must already stand on the wanted property.
    if (DataSet->Active()) DataSet->Close();
    DataSet->ParamByName(QStringLiteral("NUMMER")).SetValue(NamedValue(*TAObjekt, "NUMMER"));
    DataSet->Open();
}

void TDMFormularNotiz::OpenData(const QVariant& Params)
{
    // Entry 1 is the property number and entry 2 the document's key. A shorter list is fine, as
    // value() gives an invalid variant for a missing entry.
    const QVariantList p = Params.toList();
    SelectRecord(p.value(1));
    // Without this comparison an unknown number would open the documents of whichever property is
    // current.
    if (!TAObjekt->Active() || TAObjekt->IsEmpty() ||
        NamedText(*TAObjekt, "NUMMER") != p.value(1).toString().trimmed())
        return;
    openDokumente(TAOle);
    openDokumente(TABefund);
    const QVariant key = p.value(2);
    if (nzEmpty(key)) return;
    // OLE is searched first; BEFUND is tried only when the key is not there.
    if (!TAOle->Locate(QStringLiteral("ID"), key)) TABefund->Locate(QStringLiteral("ID"), key);
}

QString TDMFormularNotiz::befundName(const QVariant& Formulartyp)
{
    if (Formulartyp.isNull()) return kDigmaPen;
    SPGetFormulartyp->SetTransaction(TDMFIBVater::Transaction());
    SPGetFormulartyp->ParamByName(QStringLiteral("Kennung")).SetValue(Formulartyp);
    SPGetFormulartyp->ExecQuery();
    // Fetched before Close, which ends the result. No row, like a blank name, leads to the default
    // name.
    const QVariant name = SPGetFormulartyp->Eof() ? QVariant() : SPGetFormulartyp->Fields(0).Value();
    SPGetFormulartyp->Close();
    return nzEmpty(name) ? kDigmaPen : name.toString();
}

void TDMFormularNotiz::BeforeStore()
{
    TDMFormularBasis::BeforeStore();
    // Cleared first, so that a store that files nothing does not hand AfterStore the ID of the
    // previous page.
    m_dokumentID = QVariant();
    // Also moves TAObjekt to the property named on the page; the number and the document query
    // below rely on that row.
    if (!LocateObjekt(controlValue("Objekt", "Nummer").toString().trimmed())) return;
    // A page date the reader could not read would file a row without date and year.
    if (nzEmpty(PenPageDate)) {
        ErrorText = QStringLiteral("Das Datum der Stiftseite ist ungültig!");
        return;
    }
    const QString typText = controlValue("NOTIZ", "Formulartyp").toString();
    const QVariant typ = nzFormulartyp(typText);
    const QVariant nummer = NamedValue(*TAObjekt, "NUMMER");
    const QVariant datum = PenPageDate;
    // "12" goes to OLE; "10", an empty text or "abc" goes to BEFUND, the last two with a Null form
    // type.
    TZPDataSet* ds = IsSkizzenTyp(typText) ? TAOle : TABefund;
    const QString name = ds == TAOle ? kDigmaPen : befundName(typ);
    openDokumente(ds);
    // REFERENZID ties the row to the page's PDF: storing the same PDF again updates its row
    // instead of adding a second one. The search covers only this property's rows of the chosen
    // table, and a page without a PDF ID is always appended.
    if (!nzEmpty(PenPdfID) && ds->Locate(QStringLiteral("REFERENZID"), PenPdfID))
        ds->Edit();
    else
        ds->Append();
    SetNamed(*ds, "DATUM", datum);
    SetNamed(*ds, "OBJEKT", nummer);
    SetNamed(*ds, "NAME", name);
    SetNamed(*ds, "FORMULARTYP", typ);
    SetNamed(*ds, "REFERENZID", PenPdfID);
    // The OLE select has neither ART nor JAHR, so these are set for BEFUND alone. A page of 5
    // March 2024 gets JAHR 2024, while DATUM keeps the full value.
    if (ds == TABefund) {
        SetNamed(*ds, "ART", kDigmaPen);
        SetNamed(*ds, "JAHR", datum.toDate().year());
    }
    ds->Post();
    // Read after Post, when an appended row has its generated key as well.
    m_dokumentID = NamedValue(*ds, "ID");
}

void TDMFormularNotiz::AfterStore()
{
    if (!OnStored) return;
    TDigiRec rec;
    rec.Nummer = NamedText(*TAObjekt, "NUMMER");
    // Null when BeforeStore returned before filing a row.
    rec.ID = m_dokumentID;
    rec.Status = 4;
    OnStored(rec);
}
