/*
 * Turns the person search form into a search for properties and their inspection appointments. The
 * constructor adapts the inherited controls and grid, ApplyMode installs the statement with its
 * result and info fields, and SetSearchConditions maps the typed fields to columns of that
 * statement. The aliases O, P, A, Ort and T in the conditions are those of kSucheFBSQL and have to
 * change together with it.
 */
#include "shell/search/FormSucheFB.h"

#include "components/controls/ZPFormStorage.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/texts/BusinessCodes.h"
#include "platform/data/Field.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace {

// Every property with its occupant, once per inspection appointment (once without one).
const char* const kSucheFBSQL =
    "SELECT O.Nummer, O.Kehrbuch, R.Kurzbezeichnung, R.Routenname, O.Suchcode, A.Strasse, Ort.Plz, Ort.Ort, "
    "O.Aktiviert, u_Str2Adresse(A.Strasse, P.HNR, P.HNRTxt) Adresse, "
    "u_Str2SuchName(P.Titel, P.Vorname, P.Name1) SuchName, P.Name1, P.Name2, T.ID, T.Datum, T.Bezeichnung, "
    "TT.Kategorie "
    "FROM Objekt O JOIN Person P ON O.Bewohner = P.ID JOIN Adresse A ON P.Adresse = A.ID "
    "JOIN Ort ON A.Ort = Ort.ID LEFT JOIN Route R ON O.Route = R.ID "
    "LEFT JOIN Termin T ON T.Objekt = O.Nummer AND T.Termintyp > 1 "
    "LEFT JOIN Termintypen TT ON T.Termintyp = TT.ID";

} // namespace

TFOSucheFB::TFOSucheFB(QWidget* owner) : TFOSucheRV(owner, QStringLiteral("FOSucheFB"))
{
    // The statement has no person kinds: every fetched row is shown, and the boxes stay out of sight
    // and out of the stored choice of the person search.
    TAMaster->SetFiltered(false);
    for (QCheckBox* box : {CBObjekt, CBKunde, CBPartei, CBKontakt, CBRechnung})
        box->hide();
    FormStorage()->SetStoredProps({});
    // Runs after each open, since the format is set on the field of the opened result. The cast
    // skips a DATUM that is absent or not a date-time field.
    TAMaster->AfterOpen = [](data::DataSet& ds) {
        if (auto* datum = dynamic_cast<data::DateTimeField*>(ds.FindField(QStringLiteral("DATUM"))))
            datum->SetDisplayFormat(QStringLiteral("dd.mm.yyyy"));
    };

    QList<TZPGridColumn> columns;
    // ID and NAME1 are selected but get no column; ApplyMode uses them as result and info field.
    for (const char* f : {"NUMMER", "SUCHNAME", "DATUM", "KATEGORIE", "BEZEICHNUNG", "ADRESSE", "PLZ", "ORT",
                          "AKTIVIERT", "KEHRBUCH", "SUCHCODE", "NAME2"}) {
        TZPGridColumn c;
        c.FieldName = QLatin1String(f);
        columns << c;
    }
    Grid->SetColumns(columns);
}

void TFOSucheFB::AfterConstruction()
{
    TFOSucheRV::AfterConstruction();
    ApplyMode();
    // ApplyMode has moved the focus to EDName1; remembering it again makes "Felder löschen" return
    // there.
    RememberFirstFocus();
}

void TFOSucheFB::ApplyMode()
{
    PARechnung->hide();
    // The old result is closed and its conditions are dropped before the statement they applied to
    // is replaced.
    TAMaster->Close();
    FLTFilter->ClearConditions();
    TAMaster->SetSelectSQL(QString::fromUtf8(kSucheFBSQL));
    SetNumberCaption(QStringLiteral("ObjektNr:"));
    EDName1->setFocus();
    // ID is T.ID, the appointment and not the property. A property without an appointment comes
    // from the outer join with a NULL ID.
    SetResultField(QStringLiteral("ID"));
    SetInfoField(QStringLiteral("NAME1"));
}

void TFOSucheFB::SetSearchConditions()
{
    // The filter is switched off while its conditions are being put together. Each filled field
    // adds its own condition, and the inherited version runs last.
    FLTFilter->SetActive(false);
    // What the person search procedure matches, as conditions on the occupant's columns.
    if (!EDName1->text().isEmpty())
        AddLikeConditionOrderBy(
            QStringLiteral("u_StringCat(u_StringCat(P.Name1, P.Name2, P.Name3), P.Vorname, P.Titel)"),
            EDName1->text(), QStringLiteral("P.Name1"));
    if (!EDStrasse->text().isEmpty())
        AddLikeConditionOrderBy(QStringLiteral("GetAdresse(A.Strasse, P.HNR, P.HNRTxt)"), EDStrasse->text(),
                                QStringLiteral("A.Strasse, P.HNR"));
    if (!EDPlz->text().isEmpty())
        AddLikeConditionOrderBy(QStringLiteral("Ort.PLZ"), EDPlz->text(), QStringLiteral("Ort.Plz"));
    // No order is passed here, as AddLikeCondition sorts by the field itself.
    if (!EDOrt->text().isEmpty()) AddLikeCondition(QStringLiteral("Ort.Ort"), EDOrt->text());
    // The three numbers are joined and stripped of "-", "/" and blanks, so "0551/12-34" is
    // compared as "05511234". COALESCE keeps one missing number from making the whole text NULL,
    // and "+" keeps the digits of neighbouring numbers apart. The blank put before the typed
    // number asks MakeLikePattern for a leading "%", so a match may begin anywhere.
    if (!EDTel->text().isEmpty())
        AddLikeConditionOrderBy(
            QStringLiteral(
                "REPLACE(REPLACE(REPLACE(COALESCE(P.Tel1, '') || '+' || COALESCE(P.Tel2, '') || '+' || "
                "COALESCE(P.Tel3, ''), '-', ''), '/', ''), ' ', '')"),
            u' ' + NormalizePhoneNumber(EDTel->text(), QString()), QStringLiteral("P.Tel1, O.Nummer"));
    // The number and the route fields as in the person search.
    TFOSucheRV::SetSearchConditions();
}
