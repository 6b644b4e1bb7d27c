/*
 * Plans and records the sweeps of routes and properties through a set of prepared statements,
 * which the constructor creates once and thin methods fill and run. Writing methods normally end
 * in schreiben, which executes, closes and sets the modified flag. The module's own transaction is
 * left to its owner; only TransAuto is started and ended here. Where a method needs a year but
 * takes none, it reads the working year from the program options. Empty codes and route keys below
 * 1 are turned into Null by the small helpers before they reach a statement.
 */
#include "planning/appointments/DatenTermine.h"

#include "foundation/data/DBConnectRoutines.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/EConvertError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/ProgramValues.h"

#include <QTime>

namespace {

constexpr int kOptionJahr = 1;
constexpr int kOptionDBVersion = 75;
// Termin_Setzen_NK exists from the version after this one.
constexpr int kVersionNachkehrung = 3002002;
constexpr int kStatusErledigt = 101;
// A day's sweep times reach to 0.999 of the day.
constexpr qint64 kTagesendeMs = 86313600;

// The query becomes a direct child of the owner, and ApplyTransaction depends on that: it finds
// the queries through the object tree, not through a list.
TZPQuery* dtQuery(QObject* owner, const char* name, const QString& sql)
{
    auto* q = new TZPQuery(owner);
    q->setObjectName(QString::fromLatin1(name));
    q->SetSQL(sql);
    return q;
}

void dtParam(TZPQuery* q, const char* name, const QVariant& value)
{
    q->ParamByName(QString::fromLatin1(name)).SetValue(value);
}

// An empty employee code stands for every employee.
QVariant dtMitarbeiter(const QString& code)
{
    return code.isEmpty() ? QVariant() : QVariant(code);
}

// A route key below 1 (or none) goes as Null: every route where the statement takes Null so, else none.
QVariant dtRoute(const QVariant& route)
{
    if (route.isNull() || !route.isValid()) return {};
    bool ok = false;
    // A text that is a number is accepted too: "7" gives 7, while 0, -1 and "abc" give Null.
    const int id = route.toInt(&ok);
    return ok && id >= 1 ? QVariant(id) : QVariant();
}

// Empty text is turned into Null, so that the sweep-time queries can be asked without naming a
// property.
QVariant dtText(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// "ddmm" of a day.
QString dtTagMonat(const QDate& tag)
{
    // 5 March gives "0503". The year is lost here, so a statement that takes such a value needs it
    // as a parameter of its own.
    return QStringLiteral("%1%2")
        .arg(tag.day(), 2, 10, QLatin1Char('0'))
        .arg(tag.month(), 2, 10, QLatin1Char('0'));
}

// A field that is missing from the result counts as 0, just like a Null one.
int dtInt(const fb::FibQuery* q, const char* name)
{
    const fb::SqlVar* f = q->FindField(QString::fromLatin1(name));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

// The first occurrence of the placeholder, case-sensitive, becomes the text.
QString dtErsetzeErstes(QString text, const QString& platzhalter, const QString& wert)
{
    // Later occurrences stay as they are, and so does a text without the placeholder or with
    // another spelling such as "[lieferdatum]".
    const qsizetype pos = text.indexOf(platzhalter, 0, Qt::CaseSensitive);
    if (pos >= 0) text.replace(pos, platzhalter.size(), wert);
    return text;
}

} // namespace

TDMTermine::TDMTermine(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMTermine"));
    // This second transaction serves ExecAktualisiereRoute alone, for calls whose result must be
    // committed independently of the module's transaction.
    TransAuto = new TZPTransaction(this);
    TransAuto->setObjectName(QStringLiteral("TransAuto"));

    BindRoutenStatements(TAMaster, *this);
    TAMaster->SetTag(1);
    BindErrorEvents(TAMaster);

    TARechZuTermin = new TZPDataSet(this);
    TARechZuTermin->setObjectName(QStringLiteral("TARechZuTermin"));
    // The join finds a row only once the completion record carries the invoice's key, which is why
    // LinkRechnungTermin writes the link before it opens this data set. TE.Datum is read only to
    // derive the delivery date; the update statement below writes the invoice's own columns.
    TARechZuTermin->SetSelectSQL(
        QStringLiteral("SELECT R.ID, TE.Datum, R.Lieferdatum, R.Text, R.Fusstext, R.Beitext "
                       "FROM Rechnung R JOIN TerminErledigt TE ON TE.RechID=R.ID WHERE TE.ID=:ErledigtID"));
    TARechZuTermin->SetUpdateSQL(
        QStringLiteral("UPDATE RECHNUNG SET LIEFERDATUM = :LIEFERDATUM, TEXT = :TEXT, FUSSTEXT = :FUSSTEXT, "
                       "BEITEXT = :BEITEXT WHERE ID = :OLD_ID"));
    TARechZuTermin->SetTag(1);
    BindErrorEvents(TARechZuTermin);

    SPSetzeHkRoute =
        dtQuery(this, "SPSetzeHkRoute", QStringLiteral("EXECUTE PROCEDURE Setze_Hk_Route(:Route, :Jahr)"));
    // The year's route lives in OBJEKT_JAHR; OBJEKT only copies the newest year, with the year it came from.
    SPRouteObjektJahr =
        dtQuery(this, "SPRouteObjektJahr",
                QStringLiteral("UPDATE Objekt_Jahr SET Route=:Route WHERE Objekt=:Objekt AND Jahr=:Jahr"));
    // With rows for 2024 and 2025, assigning a route in 2024 leaves OBJEKT alone because a newer
    // year exists, while assigning it in 2025 also updates OBJEKT. A property without a row for
    // the given year is not touched either.
    SPRouteObjekt = dtQuery(
        this, "SPRouteObjekt",
        QStringLiteral(
            "UPDATE Objekt SET Route=:Route, Jahr=:Jahr WHERE Nummer=:Objekt "
            "AND EXISTS (SELECT 1 FROM Objekt_Jahr OJ WHERE OJ.Objekt=:Objekt AND OJ.Jahr=:Jahr) "
            "AND NOT EXISTS (SELECT 1 FROM Objekt_Jahr OJ WHERE OJ.Objekt=:Objekt AND OJ.Jahr>:Jahr)"));
    SPObjektTermineFixiert = dtQuery(
        this, "SPObjektTermineFixiert",
        QStringLiteral("UPDATE Objekt_Jahr SET TerminFixierung=:Monat WHERE Objekt=:Objekt AND JAHR=:Jahr"));
    SPAktualisiereRoute =
        dtQuery(this, "SPAktualisiereRoute",
                QStringLiteral("EXECUTE PROCEDURE Aktualisiere_Route (:Route, :MITARBEITER, :Jahr)"));
    SPTerminSetzen =
        dtQuery(this, "SPTerminSetzen",
                QStringLiteral("EXECUTE PROCEDURE Termin_Setzen :Objekt, :Jahr, :Monat, :Datum"));
    SPTerminVerschieben =
        dtQuery(this, "SPTerminVerschieben",
                QStringLiteral("EXECUTE PROCEDURE Termin_Verschieben :Objekt, :Jahr, :KTAlt, :KTNeu"));
    // The fixed month is only ever raised: fixing up to month 5 changes rows with 3 or Null to 5
    // and leaves a row with 8 as it is.
    SPTermineFixieren =
        dtQuery(this, "SPTermineFixieren",
                QStringLiteral("UPDATE Objekt_Jahr SET TerminFixierung=:Monat WHERE Jahr=:Jahr AND "
                               "(TerminFixierung<:Monat OR TerminFixierung IS NULL)"));
    SPTermineFixierungLoesen = dtQuery(
        this, "SPTermineFixierungLoesen",
        QStringLiteral(
            "UPDATE Objekt_Jahr SET TerminFixierung=NULL WHERE Jahr=:Jahr AND TerminFixierung IS NOT NULL"));
    SPHKFestlegen =
        dtQuery(this, "SPHKFestlegen",
                QStringLiteral("EXECUTE PROCEDURE HK_Festlegen(:P1, :P2, :P3, :P4, :P5, :P6, :P7, :P8, "
                               ":P9, :P10, :P11, :P12, :Route, :JAHR)"));
    SPPlantageLeeren =
        dtQuery(this, "SPPlantageLeeren", QStringLiteral("UPDATE Kehrbuch SET Plantag='' WHERE Jahr=:Jahr"));
    SPTermineJahrLoeschen = dtQuery(this, "SPTermineJahrLoeschen",
                                    QStringLiteral("DELETE FROM Termin WHERE Termintyp=1 AND Jahr=:Jahr"));
    SPTermineLoeschen = dtQuery(this, "SPTermineLoeschen",
                                QStringLiteral("EXECUTE PROCEDURE Termine_Loeschen (:Objekt, :Jahr)"));
    // Rows are found by their day, with the time stripped on both sides, and :Datum is also the
    // new value. The statement can therefore change the time within a day but cannot move an
    // appointment to another one.
    SPTerminZeit = dtQuery(this, "SPTerminZeit",
                           QStringLiteral("UPDATE Termin SET Datum=:Datum WHERE Objekt=:Objekt AND "
                                          "u_StripTime(Datum)=u_StripTime(:Datum)"));
    SPKehrzeit =
        dtQuery(this, "SPKehrzeit",
                QStringLiteral("SELECT ANZAHLLEISTUNGEN, KEHRZEIT, SCHMUTZZEIT FROM GET_KEHRZEIT(:OBJEKT, "
                               ":JAHR, :MONAT, :VONDATUM, :BISDATUM, :MITARBEITER, :ROUTE, 0)"));
    // Termin1 to Termin12 have to stay the first twelve columns in this order, because
    // GetKehrmonate reads them by position.
    SPKehrmonate =
        dtQuery(this, "SPKehrmonate",
                QStringLiteral(
                    "SELECT Termin1, Termin2, Termin3, Termin4, Termin5, Termin6, Termin7, Termin8, Termin9, "
                    "Termin10, Termin11, Termin12 FROM Route_Termine WHERE Route=:Route AND Jahr=:Jahr AND "
                    "Mitarbeiter=:Mitarbeiter AND AnzahlKehrungen=12"));
    SPKehrZeitErledigt = dtQuery(this, "SPKehrZeitErledigt",
                                 QStringLiteral("UPDATE TerminErledigt SET Datum=:Datum WHERE Objekt=:Objekt "
                                                "AND u_StripTime(Datum)=u_StripTime(:Datum)"));
    SPTermineRouteLoeschen =
        dtQuery(this, "SPTermineRouteLoeschen",
                QStringLiteral("EXECUTE PROCEDURE Termine_Route_Loeschen(:ROUTE, :MITARBEITER, :JAHR)"));
    SPSetzeTermineObjekt = dtQuery(this, "SPSetzeTermineObjekt",
                                   QStringLiteral("EXECUTE PROCEDURE SetzeTermine_Objekt (:Objekt, :Jahr)"));
    SPTerminMitarbeiter = dtQuery(
        this, "SPTerminMitarbeiter",
        QStringLiteral("UPDATE Termin SET Mitarbeiter=:Mitarbeiter, Text=:Text, HK=:HK, VonZeit=:VonZeit, "
                       "BisZeit=:BisZeit WHERE Objekt=:Objekt AND u_StripTime(Datum)=u_StripTime(:Datum)"));
    // A route counts whether it is entered as the property's first, second or third route. Unlike
    // SPTermineFixieren, this replaces whatever month was fixed before, and a Null month lifts the
    // fixing.
    SPRouteTermineFixiert = dtQuery(
        this, "SPRouteTermineFixiert",
        QStringLiteral("UPDATE OBJEKT_JAHR SET TerminFixierung=:MONAT WHERE JAHR=:JAHR AND (Route=:ROUTE OR "
                       "Route2=:ROUTE OR Route3=:ROUTE)"));
    SPEvidenzErledigt = dtQuery(
        this, "SPEvidenzErledigt",
        QStringLiteral(
            "EXECUTE PROCEDURE EVIDENZERLEDIGT (:TERMINID, :ERLEDIGTAM, :ERLEDIGTVON, NULL, :STATUSID)"));
    SPRechnungErledigt =
        dtQuery(this, "SPRechnungErledigt",
                QStringLiteral("UPDATE TerminErledigt SET RechID=:RechID, RechStat=1 WHERE ID=:ErledigtID;"));
    SPAktualisiereObjektTerminErledigt =
        dtQuery(this, "SPAktualisiereObjektTerminErledigt",
                QStringLiteral("EXECUTE PROCEDURE AKTUALISIERE_OBJEKTTERMINLEDIGT (:Objekt, :Jahr)"));
    SPDeleteTermin = dtQuery(this, "SPDeleteTermin", QStringLiteral("EXECUTE PROCEDURE DELETE_TERMIN(:ID)"));
    SPChangeErledigung = dtQuery(this, "SPChangeErledigung",
                                 QStringLiteral("EXECUTE PROCEDURE CHANGE_ERLEDIGUNG(:ID, :Objekt)"));
    SPTerminSetzenNK =
        dtQuery(this, "SPTerminSetzenNK",
                QStringLiteral("EXECUTE PROCEDURE Termin_Setzen_NK :Objekt, :Jahr, :Monat, :Datum"));
    SPErledigtUText = dtQuery(this, "SPErledigtUText",
                              QStringLiteral("UPDATE TerminErledigt SET UText=:UText WHERE ID=:ID"));
    SPClearTerminErledigt = dtQuery(this, "SPClearTerminErledigt",
                                    QStringLiteral("UPDATE Termin SET ErledigtID=NULL WHERE ID=:ID"));
    // The window of days comes from the caller (7 for every caller so far).
    SPErledigtZuTermin = dtQuery(
        this, "SPErledigtZuTermin",
        QStringLiteral(
            "Select FIRST 1 T.ID, T.Datum FROM TerminErledigt TE JOIN Termin T ON TE.Objekt=T.OBJEKT AND "
            "T.Termintyp=1 AND T.Datum<DateAdd(DAY, :TageDanach, TE.Datum) AND "
            "T.Datum>DateAdd(DAY, :TageDavor, TE.Datum) WHERE TE.ID=:ID ORDER BY T.Datum DESC"));
    SPLinkErledigt =
        dtQuery(this, "SPLinkErledigt", QStringLiteral("UPDATE Termin SET ErledigtID=:EID WHERE ID=:ID"));
}

TDMTermine::~TDMTermine() = default;

void TDMTermine::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMVaterMaster::ApplyTransaction(Transaction);
    // A query added in the constructor is covered without being named here. The search stops at
    // direct children, so queries belonging to nested objects are left alone. The two data sets
    // are set separately below.
    for (TZPQuery* q : findChildren<TZPQuery*>(QString(), Qt::FindDirectChildrenOnly))
        q->SetTransaction(Transaction);
    TAMaster->SetTransaction(Transaction);
    TARechZuTermin->SetTransaction(Transaction);
}

void TDMTermine::GetNewNummer(QVariant& Nummer)
{
    // New routes get their key in the AfterInsert handler of BindRoutenStatements.
    Nummer = QVariant();
}

// The query is closed at once, so this suits only statements whose result nobody reads. If the
// statement throws, the modified flag stays as it was.
void TDMTermine::schreiben(TZPQuery* Query)
{
    Query->ExecQuery();
    Query->Close();
    SetModified(true);
}

void TDMTermine::ExecSetzeHkRoute(const QVariant& Route)
{
    dtParam(SPSetzeHkRoute, "ROUTE", dtRoute(Route));
    dtParam(SPSetzeHkRoute, "JAHR", ReadOptionInt(kOptionJahr));
    schreiben(SPSetzeHkRoute);
}

// Finds the route by its short name, creates it if there is none, and then enters its key for the
// property in the working year.
void TDMTermine::AssignRoute(const QString& Objekt, const QString& Route)
{
    // Read afresh each time: a rollback of the owner's transaction since the last call may have taken
    // back a route inserted here.
    TAMaster->Close();
    TAMaster->Open();
    // Inserting runs AfterInsert, which gives the new route its key and defaults, so only the
    // short name is left to set.
    if (!TAMaster->Locate(QStringLiteral("KURZBEZEICHNUNG"), Route)) {
        try {
            TAMaster->Insert();
            SetNamed(TAMaster, "KURZBEZEICHNUNG", Route);
            TAMaster->Post();
        } catch (...) {
            // Takes the data set out of its insert state before the error goes on, so that no
            // half-made route is left in it.
            TAMaster->Cancel();
            throw;
        }
    }
    // After a successful Locate or Post the cursor stands on the route, so the key is read the
    // same way for a found and a new one.
    const QVariant id = NamedValue(TAMaster, "ID");
    const int jahr = ReadOptionInt(kOptionJahr);
    // Both statements take the same three parameters. The second one updates OBJEKT only under the
    // conditions written into its SQL, so it can be run without a check here.
    for (TZPQuery* q : {SPRouteObjektJahr, SPRouteObjekt}) {
        dtParam(q, "ROUTE", id);
        dtParam(q, "JAHR", jahr);
        dtParam(q, "OBJEKT", Objekt);
        schreiben(q);
    }
}

// Sets the month for a single property whatever was fixed before, also to a lower one.
void TDMTermine::SetObjektTermineFixiert(const QString& Objekt, int Monat)
{
    dtParam(SPObjektTermineFixiert, "MONAT", Monat);
    dtParam(SPObjektTermineFixiert, "OBJEKT", Objekt);
    dtParam(SPObjektTermineFixiert, "JAHR", ReadOptionInt(kOptionJahr));
    schreiben(SPObjektTermineFixiert);
}

// With EigeneTransaktion the procedure runs and is committed in TransAuto. A later rollback of the
// module's transaction does not undo it, and it does not see what that transaction has not yet
// committed. Otherwise it is an ordinary write in the module's transaction.
void TDMTermine::ExecAktualisiereRoute(const QVariant& Route, const QString& Mitarbeiter,
                                       bool EigeneTransaktion)
{
    dtParam(SPAktualisiereRoute, "ROUTE", dtRoute(Route));
    dtParam(SPAktualisiereRoute, "MITARBEITER", dtMitarbeiter(Mitarbeiter));
    dtParam(SPAktualisiereRoute, "JAHR", ReadOptionInt(kOptionJahr));
    if (!EigeneTransaktion) {
        schreiben(SPAktualisiereRoute);
        return;
    }
    // The query is lent to TransAuto for this one call. Both ways out below hand it back, as the
    // next ordinary call would otherwise run outside the module's transaction.
    SPAktualisiereRoute->SetTransaction(TransAuto);
    try {
        if (!TransAuto->Active()) TransAuto->StartTransaction();
        SPAktualisiereRoute->ExecQuery();
        SPAktualisiereRoute->Close();
        TransAuto->Commit();
    } catch (...) {
        // The query is handed back before the rollback, so that it is in place again even if the
        // rollback itself throws.
        SPAktualisiereRoute->SetTransaction(Transaction());
        if (TransAuto->Active()) TransAuto->Rollback();
        throw;
    }
    SPAktualisiereRoute->SetTransaction(Transaction());
    SetModified(true);
}

void TDMTermine::ExecTerminSetzen(const QString& Objekt, int Monat, const QDateTime& Datum)
{
    dtParam(SPTerminSetzen, "OBJEKT", Objekt);
    dtParam(SPTerminSetzen, "JAHR", ReadOptionInt(kOptionJahr));
    dtParam(SPTerminSetzen, "MONAT", Monat);
    dtParam(SPTerminSetzen, "DATUM", Datum);
    schreiben(SPTerminSetzen);
}

// Both days are passed without a year, as "ddmm", and the procedure gets the working year beside
// them. Moving from 5 March to 12 March sends "0503" and "1203".
void TDMTermine::ExecTerminVerschieben(const QString& Objekt, const QDate& Alt, const QDate& Neu)
{
    dtParam(SPTerminVerschieben, "OBJEKT", Objekt);
    dtParam(SPTerminVerschieben, "JAHR", ReadOptionInt(kOptionJahr));
    dtParam(SPTerminVerschieben, "KTALT", dtTagMonat(Alt));
    dtParam(SPTerminVerschieben, "KTNEU", dtTagMonat(Neu));
    schreiben(SPTerminVerschieben);
}

void TDMTermine::SetTermineFixiert(bool Fixieren, int Monat)
{
    TZPQuery* q = Fixieren ? SPTermineFixieren : SPTermineFixierungLoesen;
    // The statement that lifts the fixing has no month parameter; it clears every fixed month of
    // the year, and Monat is then ignored.
    if (Fixieren) dtParam(q, "MONAT", Monat);
    dtParam(q, "JAHR", ReadOptionInt(kOptionJahr));
    schreiben(q);
}

void TDMTermine::ExecHKFestlegen(const std::array<int, 12>& Monate, const QVariant& Route)
{
    try {
        // The array counts from 0 and the parameters from 1, so Monate[0] goes to P1 and
        // Monate[11] to P12.
        for (int i = 0; i < 12; ++i)
            SPHKFestlegen->ParamByName(QStringLiteral("P%1").arg(i + 1)).SetValue(Monate[size_t(i)]);
        dtParam(SPHKFestlegen, "ROUTE", dtRoute(Route));
        dtParam(SPHKFestlegen, "JAHR", ReadOptionInt(kOptionJahr));
        schreiben(SPHKFestlegen);
    } catch (...) {
        // The caller goes on with the months as they were; the box is all the user learns.
        MessageDlg(QStringLiteral(
                       "Fehler beim Einteilen der HK-Monate.\r\nEventuell passt die Datenbankversion nicht "
                       "zum Update!?"),
                   TMsgDlgType::Error, mbOK);
    }
}

// Clears a whole year: the planned days in Kehrbuch become empty text, and appointments of type 1
// are deleted. Appointments of other types stay.
void TDMTermine::DeleteTermineJahr(int Jahr)
{
    dtParam(SPPlantageLeeren, "JAHR", Jahr);
    schreiben(SPPlantageLeeren);
    dtParam(SPTermineJahrLoeschen, "JAHR", Jahr);
    schreiben(SPTermineJahrLoeschen);
}

void TDMTermine::ExecTermineLoeschen(const QString& Objekt, int Jahr)
{
    dtParam(SPTermineLoeschen, "OBJEKT", Objekt);
    dtParam(SPTermineLoeschen, "JAHR", Jahr);
    schreiben(SPTermineLoeschen);
}

// Datum carries both the day to look for and the new time: 5 March 14:30 sets 14:30 on the
// property's appointments of 5 March, whatever their type.
void TDMTermine::SetTerminZeit(const QString& Objekt, const QDateTime& Datum)
{
    dtParam(SPTerminZeit, "DATUM", Datum);
    dtParam(SPTerminZeit, "OBJEKT", Objekt);
    schreiben(SPTerminZeit);
}

// Common path of the month and the day query. The caller fills either year and month or the two
// dates and leaves the other pair Null; every parameter is set each time, so no value from the
// other kind of call can remain.
TKehrzeit TDMTermine::kehrzeit(const QVariant& Objekt, const QVariant& Mitarbeiter, const QVariant& Jahr,
                               const QVariant& Monat, const QVariant& VonDatum, const QVariant& BisDatum,
                               const QVariant& Route)
{
    dtParam(SPKehrzeit, "OBJEKT", Objekt);
    dtParam(SPKehrzeit, "JAHR", Jahr);
    dtParam(SPKehrzeit, "MONAT", Monat);
    dtParam(SPKehrzeit, "VONDATUM", VonDatum);
    dtParam(SPKehrzeit, "BISDATUM", BisDatum);
    dtParam(SPKehrzeit, "MITARBEITER", Mitarbeiter);
    dtParam(SPKehrzeit, "ROUTE", Route);
    TKehrzeit zeit;
    SPKehrzeit->ExecQuery();
    // Without a result row the default-constructed TKehrzeit is returned; a Null column gives 0.
    if (!SPKehrzeit->Eof()) {
        zeit.AnzahlLeistungen = dtInt(SPKehrzeit, "ANZAHLLEISTUNGEN");
        zeit.Kehrzeit = dtInt(SPKehrzeit, "KEHRZEIT");
        zeit.Schmutzzeit = dtInt(SPKehrzeit, "SCHMUTZZEIT");
    }
    SPKehrzeit->Close();
    return zeit;
}

TKehrzeit TDMTermine::GetKehrzeitMonat(const QString& Objekt, const QString& Mitarbeiter, int Jahr, int Monat,
                                       const QVariant& Route)
{
    return kehrzeit(dtText(Objekt), dtMitarbeiter(Mitarbeiter), Jahr, Monat, QVariant(), QVariant(),
                    dtRoute(Route));
}

TKehrzeit TDMTermine::GetKehrzeitTag(const QString& Objekt, const QString& Mitarbeiter, const QDate& Datum)
{
    // The range runs from midnight to 0.999 of the day, which is 86313600 of 86400000 ms or
    // 23:58:33.6, so the next day's midnight is not included.
    const QDateTime tag(Datum, QTime(0, 0));
    return kehrzeit(dtText(Objekt), dtMitarbeiter(Mitarbeiter), QVariant(), QVariant(), tag,
                    tag.addMSecs(kTagesendeMs), QVariant());
}

// Returns twelve flags, index 0 for Termin1. If only Termin1 and Termin7 hold a value, indexes 0
// and 6 are true. When no row fits the route, year and employee, all twelve stay false, so the
// list can be indexed in either case.
QList<bool> TDMTermine::GetKehrmonate(const QVariant& Route, const QString& Mitarbeiter)
{
    dtParam(SPKehrmonate, "ROUTE", dtRoute(Route));
    dtParam(SPKehrmonate, "JAHR", ReadOptionInt(kOptionJahr));
    dtParam(SPKehrmonate, "MITARBEITER", dtMitarbeiter(Mitarbeiter));
    QList<bool> monate(12, false);
    SPKehrmonate->ExecQuery();
    if (!SPKehrmonate->Eof())
        for (int m = 0; m < 12; ++m)
            monate[m] = !SPKehrmonate->Fields(m).IsNull();
    SPKehrmonate->Close();
    return monate;
}

// Counterpart of SetTerminZeit for completed sweeps: the row in TerminErledigt is again found by
// its day, so only the time changes.
void TDMTermine::SetKehrZeit(const QString& Objekt, const QDateTime& Datum)
{
    dtParam(SPKehrZeitErledigt, "DATUM", Datum);
    dtParam(SPKehrZeitErledigt, "OBJEKT", Objekt);
    schreiben(SPKehrZeitErledigt);
}

void TDMTermine::ExecTermineRouteLoeschen(const QString& Mitarbeiter, const QVariant& Route, int Jahr)
{
    dtParam(SPTermineRouteLoeschen, "ROUTE", dtRoute(Route));
    dtParam(SPTermineRouteLoeschen, "MITARBEITER", dtMitarbeiter(Mitarbeiter));
    dtParam(SPTermineRouteLoeschen, "JAHR", Jahr);
    schreiben(SPTermineRouteLoeschen);
}

void TDMTermine::ExecSetzeTermineObjekt(const QString& Objekt, int Jahr)
{
    dtParam(SPSetzeTermineObjekt, "OBJEKT", Objekt);
    dtParam(SPSetzeTermineObjekt, "JAHR", Jahr);
    schreiben(SPSetzeTermineObjekt);
}

// Works on the property's appointments of the day of Datum and overwrites all five columns at
// once. A caller that wants to change only the employee has to pass the present text and times as
// well, since a Null time is stored as Null.
void TDMTermine::SetTerminMitarbeiter(const QString& Objekt, const QString& Mitarbeiter,
                                      const QDateTime& Datum, const QString& Text, const QVariant& HK,
                                      const QVariant& VonZeit, const QVariant& BisZeit)
{
    dtParam(SPTerminMitarbeiter, "MITARBEITER", dtMitarbeiter(Mitarbeiter));
    dtParam(SPTerminMitarbeiter, "TEXT", Text);
    // A missing flag is stored as "N" instead of Null.
    dtParam(SPTerminMitarbeiter, "HK", HK.isNull() ? QVariant(QStringLiteral("N")) : HK);
    dtParam(SPTerminMitarbeiter, "VONZEIT", VonZeit);
    dtParam(SPTerminMitarbeiter, "BISZEIT", BisZeit);
    dtParam(SPTerminMitarbeiter, "OBJEKT", Objekt);
    dtParam(SPTerminMitarbeiter, "DATUM", Datum);
    schreiben(SPTerminMitarbeiter);
}

void TDMTermine::SetRouteTermineFixiert(bool Fixieren, const QVariant& Route, int Jahr)
{
    // Fixing means up to month 12, the whole year; lifting writes Null. A route key that dtRoute
    // turns into Null matches no row, because a comparison with Null is never true in SQL.
    dtParam(SPRouteTermineFixiert, "MONAT", Fixieren ? QVariant(12) : QVariant());
    dtParam(SPRouteTermineFixiert, "JAHR", Jahr);
    dtParam(SPRouteTermineFixiert, "ROUTE", dtRoute(Route));
    schreiben(SPRouteTermineFixiert);
}

void TDMTermine::ExecEvidenzErledigt(const QVariant& TerminID, const QString& Mitarbeiter,
                                     const QDateTime& Datum)
{
    // The procedure's time argument is a fixed NULL in the statement, so only completion date,
    // employee and status are passed.
    dtParam(SPEvidenzErledigt, "TERMINID", TerminID);
    dtParam(SPEvidenzErledigt, "ERLEDIGTAM", Datum);
    dtParam(SPEvidenzErledigt, "ERLEDIGTVON", dtMitarbeiter(Mitarbeiter));
    dtParam(SPEvidenzErledigt, "STATUSID", kStatusErledigt);
    schreiben(SPEvidenzErledigt);
}

// Enters the invoice in the completion record, then carries the completion date into the invoice
// as delivery date and into its texts. Without a completion record there is nothing to link and
// the method returns without writing.
void TDMTermine::LinkRechnungTermin(const QVariant& RechID, const QVariant& ErledigtID)
{
    if (ErledigtID.isNull() || !ErledigtID.isValid()) return;
    dtParam(SPRechnungErledigt, "RECHID", RechID);
    dtParam(SPRechnungErledigt, "ERLEDIGTID", ErledigtID);
    // Run directly and not through schreiben: the modified flag is set once at the end, after the
    // invoice has been changed as well.
    SPRechnungErledigt->ExecQuery();
    SPRechnungErledigt->Close();
    // Read afresh also for the same record: the statement above may just have changed its invoice.
    TARechZuTermin->Close();
    TARechZuTermin->ParamByName(QStringLiteral("ERLEDIGTID")).SetValue(ErledigtID);
    TARechZuTermin->Open();
    // The invoice is changed only if the record now really leads to the one given. No row, or
    // another invoice, leaves the texts untouched while the link itself remains.
    if (!TARechZuTermin->IsEmpty() && NamedValue(TARechZuTermin, "ID") == RechID) {
        const QDate tag = NamedValue(TARechZuTermin, "DATUM").toDateTime().date();
        const QString text = tag.toString(QStringLiteral("dd.MM.yyyy"));
        const QString platzhalter = QStringLiteral("[Lieferdatum]");
        try {
            TARechZuTermin->Edit();
            // The delivery date is stored without the time of the sweep.
            SetNamed(TARechZuTermin, "LIEFERDATUM", QDateTime(tag, QTime(0, 0)));
            // "Lieferung am [Lieferdatum]" becomes "Lieferung am 05.03.2024". The placeholder is
            // replaced once in each of the three texts, and a Null text stays Null instead of
            // becoming empty.
            for (const char* feld : {"TEXT", "FUSSTEXT", "BEITEXT"})
                if (!NamedIsNull(TARechZuTermin, feld))
                    SetNamed(TARechZuTermin, feld,
                             dtErsetzeErstes(NamedText(TARechZuTermin, feld), platzhalter, text));
            TARechZuTermin->Post();
        } catch (...) {
            // Ends the edit before the error goes on. The link written above is still in the
            // transaction then, so its fate depends on whether the owner commits or rolls back.
            TARechZuTermin->Cancel();
            throw;
        }
    }
    SetModified(true);
}

// The order matters: the old appointments go first, so that setting them anew does not meet them,
// and the completions are brought up to date last, against the new appointments.
void TDMTermine::RefreshObjektTermine(const QString& Objekt, int Jahr)
{
    ExecTermineLoeschen(Objekt, Jahr);
    ExecSetzeTermineObjekt(Objekt, Jahr);
    ExecAktualisiereObjektTerminErledigt(Objekt, Jahr);
}

void TDMTermine::ExecAktualisiereObjektTerminErledigt(const QString& Objekt, int Jahr)
{
    dtParam(SPAktualisiereObjektTerminErledigt, "OBJEKT", Objekt);
    dtParam(SPAktualisiereObjektTerminErledigt, "JAHR", Jahr);
    schreiben(SPAktualisiereObjektTerminErledigt);
}

void TDMTermine::DeleteTermin(const QVariant& TerminID)
{
    dtParam(SPDeleteTermin, "ID", TerminID);
    schreiben(SPDeleteTermin);
}

void TDMTermine::ExecChangeErledigung(const QVariant& ErledigtID, const QString& Objekt)
{
    dtParam(SPChangeErledigung, "ID", ErledigtID);
    dtParam(SPChangeErledigung, "OBJEKT", Objekt);
    schreiben(SPChangeErledigung);
}

void TDMTermine::SetTerminNachkehrung(const QString& Objekt, int Monat, const QDateTime& Datum)
{
    SetTerminNachkehrung(Objekt, ReadOptionInt(kOptionJahr), Monat, Datum);
}

// Both statements take the same four parameters, so only the choice of the query depends on the
// database version.
void TDMTermine::SetTerminNachkehrung(const QString& Objekt, int Jahr, int Monat, const QDateTime& Datum)
{
    // Starting from 0 means that a version that cannot be read ends up below the limit, and the
    // older procedure is used.
    int version = 0;
    try {
        version = VersionToInt3(ReadOptionText(kOptionDBVersion));
    } catch (const EConvertError&) {
        // A version that cannot be read counts as an older one: that database is never asked for a
        // procedure it may not have.
    }
    // The comparison is strict: 3002002 itself still uses Termin_Setzen, 3002003 is the first to
    // use Termin_Setzen_NK.
    TZPQuery* q = version > kVersionNachkehrung ? SPTerminSetzenNK : SPTerminSetzen;
    dtParam(q, "OBJEKT", Objekt);
    dtParam(q, "JAHR", Jahr);
    dtParam(q, "MONAT", Monat);
    dtParam(q, "DATUM", Datum);
    schreiben(q);
}

void TDMTermine::SetErledigtUText(const QVariant& ErledigtID, const QString& UText)
{
    dtParam(SPErledigtUText, "UTEXT", UText);
    dtParam(SPErledigtUText, "ID", ErledigtID);
    schreiben(SPErledigtUText);
}

// Only the link on the appointment is removed; the completion record itself stays.
void TDMTermine::ClearTerminErledigt(const QVariant& TerminID)
{
    dtParam(SPClearTerminErledigt, "ID", TerminID);
    schreiben(SPClearTerminErledigt);
}

void TDMTermine::LinkErledigtToTermin(const QVariant& ErledigtID)
{
    LinkErledigtToTermin(ErledigtID, 7);
}

// Looks for the sweep appointment nearest the end of a window around the completion and links the
// two. For a completion on 10 March at midnight and 7 days, appointments after 3 March and before
// 17 March at midnight qualify, both limits excluded; of 5 and 12 March the later one, 12 March,
// is taken. Tage has to be positive, as 0 leaves an empty window.
void TDMTermine::LinkErledigtToTermin(const QVariant& ErledigtID, int Tage)
{
    dtParam(SPErledigtZuTermin, "ID", ErledigtID);
    dtParam(SPErledigtZuTermin, "TAGEDANACH", Tage);
    // The same DateAdd serves both limits, so the earlier one needs a negative number of days.
    dtParam(SPErledigtZuTermin, "TAGEDAVOR", -Tage);
    SPErledigtZuTermin->ExecQuery();
    const QVariant termin = SPErledigtZuTermin->Eof() ? QVariant() : SPErledigtZuTermin->Fields(0).Value();
    SPErledigtZuTermin->Close();
    // Without a suitable appointment nothing is written, and the modified flag is not touched.
    if (termin.isNull() || !termin.isValid()) return;
    dtParam(SPLinkErledigt, "EID", ErledigtID);
    dtParam(SPLinkErledigt, "ID", termin);
    schreiben(SPLinkErledigt);
}

// Gives a data set the statements and defaults of the route table, so that any module can edit
// routes by the same rules. The AfterInsert handler keeps a reference to Modul, which must
// therefore live as long as the data set can insert rows. A handler assigned to AfterInsert
// earlier is replaced.
void BindRoutenStatements(TZPDataSet* Routen, TDMModuleVater& Modul)
{
    Routen->SetSelectSQL(QStringLiteral("SELECT * FROM ROUTE ORDER BY Kurzbezeichnung"));
    Routen->SetInsertSQL(
        QStringLiteral("INSERT INTO ROUTE (ID, KURZBEZEICHNUNG, ROUTENNAME, AKTIVIERT, PLANUNGSTYP, KEHRTAG, "
                       "M1, M2, M3, M4, M5, M6, M7, M8, M9, M10, M11, M12) "
                       "VALUES (:ID, :KURZBEZEICHNUNG, :ROUTENNAME, :AKTIVIERT, :PLANUNGSTYP, :KEHRTAG, "
                       ":M1, :M2, :M3, :M4, :M5, :M6, :M7, :M8, :M9, :M10, :M11, :M12)"));
    Routen->SetUpdateSQL(QStringLiteral(
        "UPDATE ROUTE SET KURZBEZEICHNUNG = :KURZBEZEICHNUNG, ROUTENNAME = :ROUTENNAME, "
        "AKTIVIERT = :AKTIVIERT, PLANUNGSTYP = :PLANUNGSTYP, KEHRTAG = :KEHRTAG, "
        "M1 = :M1, M2 = :M2, M3 = :M3, M4 = :M4, M5 = :M5, M6 = :M6, "
        "M7 = :M7, M8 = :M8, M9 = :M9, M10 = :M10, M11 = :M11, M12 = :M12 WHERE ID = :OLD_ID"));
    Routen->SetDeleteSQL(QStringLiteral("DELETE FROM ROUTE WHERE ID = :OLD_ID"));
    // The insert names every column, so the table's defaults are given here: a new route is active and
    // plans nothing until its type is chosen.
    Routen->AfterInsert = [&Modul](data::DataSet& ds) {
        // The key is drawn from the module when the row is inserted, so it is already known before
        // the post; AssignRoute and the update statement's WHERE rely on ID being filled.
        Modul.GetID(ds);
        SetNamed(ds, "AKTIVIERT", QStringLiteral("J"));
        SetNamed(ds, "PLANUNGSTYP", QStringLiteral("0"));
        SetNamed(ds, "KEHRTAG", 0);
    };
}

void RegisterTDMTermine()
{
    RegisterModuleClass(QStringLiteral("TDMTermine"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TDMTermine>(owner);
    });
}
