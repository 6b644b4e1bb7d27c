/*
 * Lists appointments by one of three selects and reassigns them to another employee row by row.
 * The mode picks a section of StrList, BuildSQL loads it into TAMaster, and SetParams fills in the
 * stored criteria and the type filter. Changing a criterion leaves the list closed until OpenListe
 * builds and opens it again. ChangeMitarbeiter then posts the new employee for the current row and
 * moves on, so the caller repeats it for further rows. The working year comes from option 1 and is
 * needed in each mode, because the shared join reads the object's data of that year.
 */
#include "planning/employeecalendar/DatenTageslisteKorrigieren.h"

#include "foundation/data/NamedComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPStringContainer.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/BusyCursor.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"

namespace {

// The columns and joins every mode shares. Objects without a route stay out (inner join on Route).
const char* const kSpalten =
    "SELECT T.ID, T.Objekt, T.Termintyp, O.Mitarbeiter ObjektMitarbeiter, T.Mitarbeiter TerminMitarbeiter, "
    "Datum, u_Str2Name(P.Titel, P.Vorname, P.Name1) TitelName, P.Name2, "
    "u_Str2Adresse(A.Strasse, P.HNR, P.HNRTxt) Adresse, Ort.PLZ, Ort.Ort, R.Kurzbezeichnung, R.Routenname "
    "FROM Termin T "
    "JOIN Objekt_Jahr O ON T.Objekt=O.Objekt and O.Jahr=:JAHR "
    "JOIN Route R ON O.Route=R.ID "
    "JOIN Person P ON O.Bewohner=P.ID "
    "JOIN Adresse A ON P.Adresse=A.ID "
    "JOIN Ort ON A.Ort=Ort.ID ";

// A flat text in which a bracketed line starts a section and the lines up to the next bracket
// belong to it. The bracketed names must match those that BuildSQL asks for. The route section
// tests the sweep book with EXISTS, so an appointment with several matching rows is still listed
// once. In the last section the comparison with <> leaves out appointments where either employee
// is Null.
QStringList korrekturSections()
{
    const QString spalten = QString::fromLatin1(kSpalten);
    return {
        QStringLiteral("[DATUM]"),
        spalten,
        // The end of the range is the start of the day after the last day.
        QStringLiteral("WHERE T.Mitarbeiter=:MitarbeiterAlt"),
        QStringLiteral("AND T.Datum>=:VonDatum AND T.Datum<:BisDatum;"),
        QStringLiteral("[ROUTE]"),
        spalten,
        QStringLiteral("WHERE T.Mitarbeiter=:MitarbeiterAlt"),
        QStringLiteral("AND T.Jahr=:Jahr"),
        QStringLiteral("AND EXISTS (SELECT * FROM Kehrbuch_Termin KT"),
        QStringLiteral("JOIN Kehrbuch K ON KT.KBID=K.KBID"),
        QStringLiteral("WHERE KT.TerminID=T.ID AND K.Route=:ROUTE);"),
        QStringLiteral("[ALLE]"),
        spalten,
        QStringLiteral("WHERE T.Mitarbeiter<>O.Mitarbeiter"),
        QStringLiteral("AND T.Jahr=:JAHR;"),
    };
}

// Shared by both pick lists, which are separate data sets so that each keeps its own current row.
// Employees not marked active, or without a person record, do not appear.
const char* const kAktiveMitarbeiter =
    "SELECT Bezeichnung, Name1, u_Str2SuchName(Titel, Vorname, Name1) SuchName FROM Mitarbeiter JOIN Person "
    "ON Mitarbeiter.Person=Person.ID WHERE Mitarbeiter.Aktiv='J' ORDER BY Bezeichnung";

// A parameter the loaded select does not have is passed over without an error.
void setParam(TZPDataSet* DataSet, const char* Name, const QVariant& Value)
{
    if (fb::SqlVar* p = DataSet->FindParam(QString::fromLatin1(Name))) p->SetValue(Value);
}

} // namespace

TDMTageslisteKorrigieren::TDMTageslisteKorrigieren(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMTageslisteKorrigieren"));
    // Both limits start at the same moment, and the range excludes its end, so a list opened
    // before the dates are set finds nothing in mode 1.
    m_vonDatum = QDateTime::currentDateTime();
    m_bisDatum = m_vonDatum;
    m_jahr = ReadOptionInt(1);

    Transaction = new TZPTransaction(this);
    Transaction->setObjectName(QStringLiteral("Transaction"));

    StrList = new TZPStringContainer(this);
    StrList->setObjectName(QStringLiteral("StrList"));
    StrList->SetStrings(korrekturSections());

    TAMaster->SetSelectSQL(StrList->GetSection(QStringLiteral("DATUM")));
    // The field is called TerminMitarbeiter because the select also returns the object's employee;
    // this alias ties the edited field to the update's parameter.
    TAMaster->SetUpdateSQL(QStringLiteral("UPDATE Termin SET Mitarbeiter=:TerminMitarbeiter WHERE ID=:ID;"));
    // The single row is looked up by its key without the conditions of the mode. A row just given
    // to another employee no longer meets T.Mitarbeiter=:MitarbeiterAlt but can still be read
    // again. The outer join keeps it readable when its object has no route.
    TAMaster->SetRefreshSQL(QString::fromLatin1(kSpalten).replace(QStringLiteral("JOIN Route R"),
                                                                  QStringLiteral("LEFT JOIN Route R")) +
                            QStringLiteral("WHERE T.ID=:ID"));
    // The handler runs the field setup of this class and then calls the base class's step
    // explicitly, so both take effect after each opening.
    TAMaster->AfterOpen = [this](data::DataSet& ds) {
        TAMasterAfterOpen(ds);
        TDMVaterMaster::TAMasterAfterOpen(ds);
    };
    BindErrorEvents(TAMaster);

    TAMitarbeiterVon = NamedDataSet(this, "TAMitarbeiterVon", QString::fromLatin1(kAktiveMitarbeiter));
    TAMitarbeiterBis = NamedDataSet(this, "TAMitarbeiterBis", QString::fromLatin1(kAktiveMitarbeiter));
    TARoute =
        NamedDataSet(this, "TARoute", QStringLiteral("SELECT ID, KURZBEZEICHNUNG, ROUTENNAME FROM ROUTE"));
    // The list opens on "Ansehen" only; the pick lists open with the window.
    TAMaster->SetTag(1);
}

TDMTageslisteKorrigieren::~TDMTageslisteKorrigieren() = default;

void TDMTageslisteKorrigieren::AfterConstruction()
{
    TDMVaterMaster::AfterConstruction();
    SetTransaction(Transaction);
    // Set directly, because SetKorrekturModus would return early for mode 1, the initial value,
    // and load no select or parameters.
    m_modus = 1;
    BuildSQL();
}

void TDMTageslisteKorrigieren::ApplyTransaction(TZPTransaction* Trans)
{
    TDMVaterMaster::ApplyTransaction(Trans);
    // The list also reads in the transaction that carries the changes, so a reopened list shows
    // rows that were changed but not yet committed.
    TAMaster->SetTransaction(Trans);
}

void TDMTageslisteKorrigieren::GetNewNummer(QVariant& Nummer)
{
    // Appointments are only reassigned here, not added, so no number is given out.
    Nummer.clear();
}

void TDMTageslisteKorrigieren::OptionChanged(int Number, const QVariant& Value)
{
    TDMVaterMaster::OptionChanged(Number, Value);
    if (Number != 1) return;
    bool ok = false;
    const int jahr = Value.toString().trimmed().toInt(&ok);
    // Text that is not a number keeps the previous year. An open list is not touched; the new year
    // reaches the select with the next SetParams, at the latest in OpenListe.
    if (ok) m_jahr = jahr;
}

void TDMTageslisteKorrigieren::SetKorrekturModus(int Modus)
{
    if (Modus == m_modus) return;
    m_modus = Modus;
    BuildSQL();
}

void TDMTageslisteKorrigieren::SetVonDatum(const QDateTime& Datum)
{
    // The value is stored before SetParams, which reapplies the whole set of criteria from the
    // members. The other setters that call it work the same way.
    m_vonDatum = Datum;
    SetParams();
}

void TDMTageslisteKorrigieren::SetBisDatum(const QDateTime& Datum)
{
    m_bisDatum = Datum;
    SetParams();
}

void TDMTageslisteKorrigieren::SetMitarbeiterAlt(const QString& Mitarbeiter)
{
    m_mitarbeiterAlt = Mitarbeiter;
    SetParams();
}

void TDMTageslisteKorrigieren::SetRoute(int Route)
{
    m_route = Route;
    SetParams();
}

void TDMTageslisteKorrigieren::SetTermintypen(const QString& Termintypen)
{
    m_termintypen = Termintypen;
    SetParams();
}

void TDMTageslisteKorrigieren::BuildSQL()
{
    TAMaster->Close();
    static const char* const kSections[] = {"DATUM", "ROUTE", "ALLE"};
    // Modes 1 and 2 have their own section; other values fall to "ALLE".
    const int index = m_modus == 1 ? 0 : m_modus == 2 ? 1 : 2;
    TAMaster->SetSelectSQL(StrList->GetSection(QString::fromLatin1(kSections[index])));
    // Comes after the new select is in, because each section has its own parameters: the dates
    // exist only in mode 1 and the route only in mode 2.
    SetParams();
}

void TDMTageslisteKorrigieren::SetParams()
{
    TAMaster->Close();
    if (m_modus == 1) {
        setParam(TAMaster, "VONDATUM", m_vonDatum);
        setParam(TAMaster, "BISDATUM", m_bisDatum);
        setParam(TAMaster, "MITARBEITERALT", m_mitarbeiterAlt);
    } else if (m_modus == 2) {
        setParam(TAMaster, "ROUTE", m_route);
        setParam(TAMaster, "MITARBEITERALT", m_mitarbeiterAlt);
    }
    setParam(TAMaster, "JAHR", m_jahr);
    // An empty type list means every type, as everywhere the type frame is read: a restriction set
    // before must not outlive it.
    if (m_termintypen.isEmpty()) {
        FLTMaster->RemoveCondition(QStringLiteral("TERMINTYP"));
        return;
    }
    FLTMaster->ClearConditions();
    // The text is appended as it stands and must bring its own parentheses: "(1,3)" becomes
    // "T.Termintyp IN (1,3)". The alias T comes from the shared columns, so the condition fits
    // each of the three selects.
    FLTMaster->AddNamedCondition(QStringLiteral("TERMINTYP"),
                                 QStringLiteral("T.Termintyp IN ") + m_termintypen);
    FLTMaster->SetActive(true);
}

void TDMTageslisteKorrigieren::OpenListe()
{
    TBusyCursor busy;
    // Rebuilding here, and not just opening, picks up a working year that changed since the last
    // setter call.
    BuildSQL();
    TAMaster->Open();
}

void TDMTageslisteKorrigieren::ChangeMitarbeiter()
{
    if (!TAMaster->Active() || TAMaster->IsEmpty()) return;
    TAMaster->Edit();
    // In mode 3 the target differs from row to row, since it is the employee of the row's own
    // object. The other modes use the one chosen employee, which is read only now, so it can
    // change while the list is open.
    const QVariant neu =
        m_modus == 3 ? NamedValue(TAMaster, "OBJEKTMITARBEITER") : QVariant(m_mitarbeiterNeu);
    SetNamed(TAMaster, "TERMINMITARBEITER", neu);
    TAMaster->Post();
    TAMaster->Next();
}

// Gives the short form for the narrow column: 2 becomes "Überpr.", while 7 or Null gives an empty
// text.
QString TDMTageslisteKorrigieren::TermintypText(const QVariant& Typ)
{
    if (Typ.isNull() || !Typ.isValid()) return {};
    switch (Typ.toInt()) {
    case 1:
        return QStringLiteral("Kehrung");
    case 2:
        return QStringLiteral("Überpr.");
    case 3:
        return QStringLiteral("Messung");
    case 4:
        return QStringLiteral("Feuerb.");
    case 5:
        return QStringLiteral("Evidenz");
    case 6:
        return QStringLiteral("Auftrag");
    default:
        return {};
    }
}

void TDMTageslisteKorrigieren::TAMasterAfterOpen(data::DataSet& DataSet)
{
    // Only the shown text is replaced; the field keeps its number, so code reading the value still
    // gets the type.
    if (data::Field* typ = DataSet.FindField(QStringLiteral("TERMINTYP")))
        typ->OnGetText = [](data::Field& f, QString& text, bool) { text = TermintypText(f.Value()); };
    // A missing column or a field of another class makes the cast null, so each of the two date
    // settings applies only where the field supports it.
    if (auto* datum = dynamic_cast<TZPDateField*>(DataSet.FindField(QStringLiteral("DATUM"))))
        datum->SetWithTime(false);
    if (auto* datum = dynamic_cast<data::DateTimeField*>(DataSet.FindField(QStringLiteral("DATUM"))))
        datum->SetDisplayFormat(QStringLiteral("dd.mm.yyyy"));
    for (data::Field* f : DataSet.Fields())
        if (auto* text = dynamic_cast<data::StringField*>(f)) text->SetEmptyStrToNull(true);
}

void RegisterTDMTageslisteKorrigieren()
{
    // The lambda captures nothing; the owner arrives with each request.
    RegisterModuleClass(QStringLiteral("TDMTageslisteKorrigieren"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TDMTageslisteKorrigieren>(owner);
    });
}
