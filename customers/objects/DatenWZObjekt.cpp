/*
 * Answers the lookups of the property selection pages: value lists for range edits, fixed pick
 * lists, and the routes that have a round date in a period. The constructor gives each dataset its
 * select and the shared read transaction. PrepareMaster then swaps the select of TAMaster
 * according to the chosen kind, and OpenMaster opens it through the base class together with four
 * of the pick lists. Datasets that depend on parameters are closed, given their values and
 * reopened on each request, so a later request replaces the rows of the earlier one.
 */
#include "customers/objects/DatenWZObjekt.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "platform/data/Field.h"

#include <QStringList>

namespace {

// The dataset is a child of the owner, which frees it. ReadTrans is read at the moment of the
// call, so the base constructor must already have run.
TZPDataSet* wzDataSet(TDMWZBasis* owner, const char* name, const QString& select)
{
    auto* ds = new TZPDataSet(owner);
    ds->setObjectName(QString::fromLatin1(name));
    ds->SetSelectSQL(select);
    ds->SetTransaction(owner->ReadTrans);
    return ds;
}

// The round-date rows with a date from VONTERMIN up to the end of the day BISTERMIN.
QString routenTermineSelect()
{
    QStringList spalten, bedingungen;
    for (int n = 1; n <= 12; ++n) {
        const QString termin = QStringLiteral("TERMIN%1").arg(n);
        spalten << termin;
        // The upper bound is exclusive and one day later, so times on the last day still count:
        // with BISTERMIN 31 March, a date of 31 March 15:30 is below 1 April 00:00 and matches.
        bedingungen << QStringLiteral("(%1 >= :VONTERMIN AND %1 < CAST(:BISTERMIN AS DATE) + 1)").arg(termin);
    }
    // DISTINCT covers the route together with its twelve dates, so two rows of one route are
    // merged only if all the dates agree. ORDER BY ROUTE also fixes which row comes last, and
    // GetRoutenImZeitraum takes its month from there.
    return QStringLiteral("SELECT DISTINCT ROUTE, %1 FROM ROUTE_TERMINE WHERE %2 ORDER BY ROUTE")
        .arg(spalten.join(QStringLiteral(", ")), bedingungen.join(QStringLiteral(" OR ")));
}

} // namespace

TDMWZObjekt::TDMWZObjekt(QObject* owner) : TDMWZBasis(owner)
{
    setObjectName(QStringLiteral("DMWZObjekt"));
    TAEingabe = wzDataSet(this, "TAEingabe", QStringLiteral("SELECT * FROM EINGABE WHERE TYP = :TYP ORDER BY WERT"));
    TAPreisklasse = wzDataSet(
        this, "TAPreisklasse",
        QStringLiteral("SELECT ID, NAME, MINDESTBETRAGMONAT, MINDESTBETRAGJAHR FROM PREISKLASSE ORDER BY ID"));
    TAMitarbeiter = wzDataSet(
        this, "TAMitarbeiter",
        QStringLiteral("SELECT M.BEZEICHNUNG, P.NAME1, U_STR2NAME(P.TITEL, P.VORNAME, P.NAME1) AS TITELNAME FROM "
                       "MITARBEITER M LEFT JOIN PERSON P ON P.ID = M.PERSON WHERE M.AKTIV = 'J' ORDER BY "
                       "M.BEZEICHNUNG"));
    TAFirma = wzDataSet(this, "TAFirma", QStringLiteral("SELECT ID, BEZEICHNUNG FROM FIRMA ORDER BY BEZEICHNUNG"));
    TARoutentermine = wzDataSet(this, "TARoutentermine", routenTermineSelect());
    TABefundart = wzDataSet(this, "TABefundart", QStringLiteral("SELECT DISTINCT ART FROM BEFUND ORDER BY ART"));
    TABefundName =
        wzDataSet(this, "TABefundName", QStringLiteral("SELECT DISTINCT NAME FROM BEFUND ORDER BY NAME"));
    TABrennstoffe = wzDataSet(this, "TABrennstoffe",
                              QStringLiteral("SELECT * FROM EINGABE WHERE TYP IN (4, 6, 7) ORDER BY WERT"));
    TARoute = wzDataSet(this, "TARoute",
                        QStringLiteral("SELECT ID, KURZBEZEICHNUNG FROM ROUTE WHERE AKTIVIERT = 'J' ORDER BY "
                                       "KURZBEZEICHNUNG"));
    TAErtragsgruppe = wzDataSet(this, "TAErtragsgruppe",
                                QStringLiteral("SELECT TYPWERT, NAME FROM FIX WHERE TYP = 3 ORDER BY NAME"));
    SPTarifRoute = new TZPQuery(this);
    SPTarifRoute->setObjectName(QStringLiteral("SPTarifRoute"));
    SPTarifRoute->SetSQL(QStringLiteral("SELECT Count(Distinct Route) FROM Tarif"));
    SPTarifRoute->SetTransaction(ReadTrans);
}

TDMWZObjekt::~TDMWZObjekt() = default;

void TDMWZObjekt::PrepareMaster(int Kind)
{
    TDMWZBasis::PrepareMaster(Kind);
    // The list is closed before its select is replaced, so no rows of the previous kind stay
    // readable under the new one.
    TAMaster->Close();
    const char* select = nullptr;
    switch (Kind) {
    // Kinds 1 and 5 both offer the property numbers.
    case 1:
    case 5: select = "SELECT Nummer FROM Objekt ORDER BY NUMMER"; break;
    case 2: select = "SELECT Kunde FROM Objekt GROUP BY KUNDE"; break;
    case 3: select = "SELECT ID, Kurzbezeichnung, Routenname FROM Route WHERE Aktiviert='J' ORDER BY Kurzbezeichnung"; break;
    case 4: select = "SELECT DISTINCT Kehrbuch FROM Objekt ORDER BY Kehrbuch"; break;
    case 6:
        select = "SELECT Strasse FROM Objekt JOIN PERSON ON Objekt.Bewohner=Person.ID JOIN Adresse ON "
                 "Person.Adresse=Adresse.ID GROUP BY STRASSE";
        break;
    case 7: select = "SELECT DISTINCT Gebiet FROM Adresse ORDER BY Gebiet"; break;
    case 8: select = "SELECT Ort FROM Ort ORDER BY Ort"; break;
    case 9:
        select = "SELECT DISTINCT CAST(GemeindeNr As VARCHAR(5)) GemeindeNr, G.Gemeinde FROM Objekt O JOIN Gemeinde "
                 "G ON O.GemeindeNr=G.Nr ORDER BY GemeindeNr";
        break;
    case 10: select = "SELECT ID, Bezeichnung FROM Pool ORDER BY Bezeichnung"; break;
    default: break;
    }
    // A kind without a list must not leave the previous kind's values on offer.
    TAMaster->SetSelectSQL(select ? QString::fromUtf8(select) : QString());
}

void TDMWZObjekt::OpenMaster()
{
    TDMWZBasis::OpenMaster();
    TAEingabe->Open();
    TAPreisklasse->Open();
    TAMitarbeiter->Open();
    TAFirma->Open();
}

void TDMWZObjekt::OpenEingabe(int Typ)
{
    // TYP takes effect only when the query runs, hence the close before and the open after setting
    // it.
    TAEingabe->Close();
    TAEingabe->ParamByName(QStringLiteral("TYP")).SetValue(Typ);
    TAEingabe->Open();
}

// Builds the route list from the rows the query returns and looks up the matching month slot again
// in each row. If route 3 matches in TERMIN4 and route 7 in TERMIN5, the result is "(3, 7)" with
// Monat 5, since the later row overwrites the earlier one. Without rows it returns false, with
// Routen empty and Monat 0.
bool TDMWZObjekt::GetRoutenImZeitraum(QString& Routen, int& Monat, const QDate& BisDatum, const QDate& VonDatum)
{
    TARoutentermine->Close();
    TARoutentermine->ParamByName(QStringLiteral("VONTERMIN")).SetValue(VonDatum);
    TARoutentermine->ParamByName(QStringLiteral("BISTERMIN")).SetValue(BisDatum);
    TARoutentermine->Open();
    Routen.clear();
    Monat = 0;
    bool gelesen = false;
    const QDateTime von(VonDatum, QTime(0, 0));
    // These are the same half-open bounds as in the select; if one side changes, the other must
    // follow, or a returned row could have no matching slot here.
    const QDateTime bisAusschliesslich(BisDatum.addDays(1), QTime(0, 0));
    for (TARoutentermine->First(); !TARoutentermine->Eof(); TARoutentermine->Next()) {
        gelesen = true;
        Routen += TARoutentermine->FieldByName(QStringLiteral("ROUTE"))->AsString() + QStringLiteral(", ");
        for (int n = 1; n <= 12; ++n) {
            const data::Field* f = TARoutentermine->FieldByName(QStringLiteral("TERMIN%1").arg(n));
            if (f->IsNull()) continue;
            const QDateTime termin = f->AsDateTime();
            if (termin >= von && termin < bisAusschliesslich) {
                Monat = n;
                // Leaves only the month loop: the lowest matching slot of this row counts, and the
                // next row is still read.
                break;
            }
        }
    }
    if (!gelesen) return false;
    // Cuts the separator after the last route: "3, 7, " becomes "3, 7" before the brackets are
    // added.
    Routen = u'(' + Routen.left(Routen.size() - 2) + u')';
    return true;
}

// Takes the end date before the start date, like the overload it calls. The success flag is
// dropped, so an empty string is the sign that no route was found.
QString TDMWZObjekt::GetRoutenImZeitraum(const QDate& To, const QDate& From, int& Monat)
{
    QString routen;
    GetRoutenImZeitraum(routen, Monat, To, From);
    return routen;
}

int TDMWZObjekt::TarifRouten()
{
    SPTarifRoute->ExecQuery();
    // The count must be read before Close gives up the result row. An aggregate without grouping
    // returns one row even for an empty table, so the result is then 0; tariffs with a null route
    // are not counted.
    const int anzahl = SPTarifRoute->Fields(0).Value().toInt();
    SPTarifRoute->Close();
    return anzahl;
}
