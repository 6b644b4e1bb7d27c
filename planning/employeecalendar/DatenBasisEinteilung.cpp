/*
 * Prepares the data sets of an assignment module, fills the display fields of the assignment date
 * and builds a text list of one day's appointments. The constructor sets the SQL and the handlers
 * but opens nothing itself; AfterConstruction then moves the data sets to the write transaction
 * and opens the employees for the working year. ReportOptionChanged repeats that opening when the
 * year changes. AddMemoryFields shapes the object table whose rows the calculation and filter
 * handlers work on, while LoadTagesTermine reads a query of its own.
 */
#include "planning/employeecalendar/DatenBasisEinteilung.h"

#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPMemoryData.h"
#include "foundation/data/ZPTransaction.h"
#include "platform/data/Field.h"
#include "platform/firebird/SqlVar.h"
#include "reports/engine/TDMFRBasis.h"
#include "shell/core/OptionsRegistry.h"

namespace {

// Gives one row per appointment, so an object with two appointments on the day comes twice. The
// range is half open: with :Datum at 5 March 00:00 it ends just before 6 March 00:00. The left
// joins keep objects that have no occupant or address.
const QString kObjektListeSQL = QStringLiteral(
    "SELECT O.NUMMER, O.KEHRBUCH, O.WEGZEIT, P.NAME1, u_Str2Adresse(A.Strasse, P.HNR, P.HNRTxt) ADRESSE, "
    "A.STRASSE, T.DATUM FROM Objekt O JOIN Termin T ON O.Nummer=T.Objekt AND T.Mitarbeiter=:Mitarbeiter "
    "AND T.Datum>=:Datum AND T.Datum<:Datum+1 LEFT JOIN Person P ON P.ID=O.Bewohner LEFT JOIN Adresse A "
    "ON A.ID=P.Adresse ORDER BY T.Datum, O.Nummer");

} // namespace

TDMBasisEinteilung::TDMBasisEinteilung(QObject* owner) : TDMBasisLoadObjekte(owner)
{
    setObjectName(QStringLiteral("DMBasisEinteilung"));
    WriteTransaction = new TZPTransaction(this);
    WriteTransaction->setObjectName(QStringLiteral("Transaction"));

    TAEingabe = new TZPDataSet(this);
    TAEingabe->setObjectName(QStringLiteral("TAEingabe"));
    TAEingabe->SetSelectSQL(QStringLiteral("SELECT * FROM Eingabe WHERE (TYP=46) ORDER BY Wert"));
    TAEingabe->SetRefreshSQL(QStringLiteral("SELECT * FROM Eingabe WHERE ID=:ID"));
    // The kind is a constant in the statement, so a stored row is found again by the SELECT above
    // whatever its TYP field held.
    TAEingabe->SetInsertSQL(QStringLiteral("INSERT INTO Eingabe (ID, WERT, TYP) VALUES (:ID, :WERT, 46)"));
    TAEingabe->SetUpdateSQL(QStringLiteral("UPDATE Eingabe SET WERT=:WERT WHERE ID=:OLD_ID"));
    TAEingabe->SetDeleteSQL(QStringLiteral("DELETE FROM Eingabe WHERE ID=:OLD_ID"));
    TAEingabe->KeyFromGenerator(QStringLiteral("ID"), QStringLiteral("E$ID"));
    TAEingabe->OnNewRecord = [](data::DataSet& ds) {
        if (data::Field* typ = ds.FindField(QStringLiteral("TYP"))) typ->SetValue(46);
    };

    TAObjektListe = new TZPDataSet(this);
    TAObjektListe->setObjectName(QStringLiteral("TAObjektListe"));
    TAObjektListe->SetSelectSQL(kObjektListeSQL);
    // LoadTagesTermine prints hour and minute of DATUM, so the field has to keep its time part.
    TAObjektListe->AfterOpen = [](data::DataSet& ds) {
        if (auto* datum = dynamic_cast<TZPDateField*>(ds.FindField(QStringLiteral("DATUM"))))
            datum->SetWithTime(true);
    };

    // The employees with their year calendar of the working year.
    QString mitarbeiter = TDMFRMaster::MasterMitarbeiterSQL(
        QStringLiteral("LEFT JOIN Kalender K ON M.Bezeichnung=K.Geselle AND K.Jahr=:JAHR"));
    // The calendar column is added by text replacement, which relies on the master SQL containing
    // exactly this FROM text with its spaces. With another wording replace would change nothing
    // and DATEN would be missing without an error at this point. The left join keeps employees who
    // have no calendar for :JAHR.
    mitarbeiter.replace(QStringLiteral(" FROM Mitarbeiter M "),
                        QStringLiteral(", K.DATEN FROM Mitarbeiter M "));
    TAMitarbeiter->SetSelectSQL(mitarbeiter);

    MAObjekt->OnCalcFields = [this](data::DataSet& ds) { MAObjektCalcFields(ds); };
    MAObjekt->OnFilterRecord = [this](data::DataSet& ds, bool& accept) { MAObjektFilterRecord(ds, accept); };
}

TDMBasisEinteilung::~TDMBasisEinteilung() = default;

void TDMBasisEinteilung::AfterConstruction()
{
    // Set before the base class runs, so that its AfterConstruction already finds a transaction.
    SetTransaction(WriteTransaction);
    TDMBasisLoadObjekte::AfterConstruction();
    // Construction gave the read transaction to the data sets; the row locks and the writes of a save
    // share the write transaction, or the save would wait on its own lock.
    ApplyTransaction(WriteTransaction);
    // The year counts from the next Open on, so the table is closed first in case it is open
    // already. Without a transaction it stays closed but keeps the year.
    TAMitarbeiter->Close();
    TAMitarbeiter->ParamByName(QStringLiteral("JAHR")).SetValue(GetOptionInt(1));
    if (TAMitarbeiter->Transaction()) TAMitarbeiter->Open();
}

void TDMBasisEinteilung::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMBasisLoadObjekte::ApplyTransaction(Transaction);
    TAObjektListe->SetTransaction(Transaction);
    TAEingabe->SetTransaction(Transaction);
}

// Closing the table loses the current row, so the employee's BEZEICHNUNG is read first and located
// again after the reopening.
void TDMBasisEinteilung::ReportOptionChanged(int Nummer, const QVariant& Value)
{
    TDMBasisLoadObjekte::ReportOptionChanged(Nummer, Value);
    if (Nummer != 1) return;
    const bool offen = TAMitarbeiter->Active();
    const QVariant mitarbeiter =
        offen ? TAMitarbeiter->FieldByName(QStringLiteral("BEZEICHNUNG"))->Value() : QVariant();
    TAMitarbeiter->Close();
    // Set for a closed table too, so that a later Open reads the calendars of the new year.
    TAMitarbeiter->ParamByName(QStringLiteral("JAHR")).SetValue(Value.toInt());
    if (!offen) return;
    TAMitarbeiter->Open();
    if (!mitarbeiter.isNull()) TAMitarbeiter->Locate(QStringLiteral("BEZEICHNUNG"), mitarbeiter);
}

// Tables other than MAObjekt get just the base fields. The FindField checks allow a second call
// for the same table without adding a calculated field twice.
void TDMBasisEinteilung::AddMemoryFields(TZPMemoryData* Table)
{
    TDMBasisLoadObjekte::AddMemoryFields(Table);
    if (Table != MAObjekt) return;
    AddMemoryField(Table, "TERMIN", data::FieldType::DateTime);
    AddMemoryField(Table, "TerminID", data::FieldType::Integer);
    // Calculated fields are no definitions: the table keeps them as fields of its own.
    for (const char* name : {"StrDatum", "StrZeit"})
        if (!Table->FindField(QString::fromLatin1(name)))
            Table->AddField<data::StringField>(QString::fromLatin1(name), data::FieldKind::Calculated)
                ->SetSize(20);
    if (!Table->FindField(QStringLiteral("Stunde")))
        Table->AddField<data::IntegerField>(QStringLiteral("Stunde"), data::FieldKind::Calculated);
}

// An assignment at 14:30 on 5 March 2024 gives "05.03.2024", "14:30" and 14. Without a date both
// texts are empty and Stunde is 0, the same value as for an assignment just after midnight, so
// Stunde alone does not tell whether there is one.
void TDMBasisEinteilung::MAObjektCalcFields(data::DataSet& DataSet)
{
    data::Field* termin = DataSet.FindField(QStringLiteral("TERMIN"));
    const bool leer = !termin || termin->IsNull();
    const QDateTime wert = leer ? QDateTime() : termin->AsDateTime();
    if (data::Field* f = DataSet.FindField(QStringLiteral("StrDatum")))
        f->SetValue(leer ? QString() : wert.toString(QStringLiteral("dd.MM.yyyy")));
    if (data::Field* f = DataSet.FindField(QStringLiteral("StrZeit")))
        f->SetValue(leer ? QString() : wert.toString(QStringLiteral("hh:mm")));
    if (data::Field* f = DataSet.FindField(QStringLiteral("Stunde")))
        f->SetValue(leer ? 0 : wert.time().hour());
}

void TDMBasisEinteilung::MAObjektFilterRecord(data::DataSet& DataSet, bool& Accept)
{
    // "Nicht eingeteilt" (the state filter's value 4) means no assignment date here.
    if (!SaveMode && GekehrtFilter == kNichtEingeteilt - 1) {
        // Reached for GekehrtFilter 4 (5 - 1) outside a save. In SaveMode the base class decides
        // instead, so this choice of view does not limit the rows a save walks.
        Accept = NamedIsNull(&DataSet, "TERMIN");
        return;
    }
    TDMBasisLoadObjekte::MAObjektFilterRecord(DataSet, Accept);
}

QString TDMBasisEinteilung::TagesTerminZeile(const QString& Objekt, const QDateTime& Datum,
                                             const QString& Kehrbuch, const QString& Adresse,
                                             const QString& Name)
{
    // Pads both numbers to two digits: 8 and 5 become "08:05".
    const QString zeit = QString::asprintf("%2.2d:%2.2d", Datum.time().hour(), Datum.time().minute());
    return QStringLiteral("%1  %2 %3  %4,  %5").arg(Objekt, zeit, Kehrbuch, Adresse, Name);
}

// Replaces whatever Lines held; a day without appointments leaves it empty.
void TDMBasisEinteilung::LoadTagesTermine(QStringList& Lines, const QDate& Tag)
{
    SetDatum(QDateTime(Tag, QTime(0, 0)));
    TAObjektListe->Close();
    TAObjektListe->ParamByName(QStringLiteral("MITARBEITER")).SetValue(Mitarbeiter);
    TAObjektListe->ParamByName(QStringLiteral("DATUM")).SetValue(QDateTime(Tag, QTime(0, 0)));
    TAObjektListe->Open();
    if (!MAEvidenz->Active()) MAEvidenz->Open();
    // Switching the filter off and on makes the task table judge its rows again, now that the
    // module's day has changed.
    MAEvidenz->SetFiltered(false);
    MAEvidenz->SetFiltered(true);
    Lines.clear();
    // The loop leaves TAObjektListe behind its last row, so code that needs a current row
    // afterwards has to move it.
    for (TAObjektListe->First(); !TAObjektListe->Eof(); TAObjektListe->Next())
        Lines << TagesTerminZeile(NamedText(TAObjektListe, "NUMMER"),
                                  NamedValue(TAObjektListe, "DATUM").toDateTime(),
                                  NamedText(TAObjektListe, "KEHRBUCH"), NamedText(TAObjektListe, "ADRESSE"),
                                  NamedText(TAObjektListe, "NAME1"));
}
