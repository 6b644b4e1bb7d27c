/*
 * Stands in for three data modules with real SQL lists whose action methods append a line of text
 * to a call list, so a test can drive the object window and compare the lines as literals. The
 * offer and order classes get their list, delete statement and template handling from one template
 * base, while the tour class is built on its own. Several recorded lines contain the ID of the row
 * the list stands on when the call comes, so the cursor position is part of the result. The tour
 * class has a second data set that gets its statement from LocateTour. RegisterFakeOfferModules
 * has to run before the window asks for these modules.
 */
#pragma once

// Stand-ins for the offer, order and tour modules of the tariffs and planning subsystems: real data
// sets on the test database (ANGEBOT, AUFTRAG, OBJEKT_JAHR), and every action written down instead of
// done. With the default statements the lists follow the property module's current property
// (:NUMMER of the master link); a test without a property module gives statements of its own.

#include "customers/objectwindow/FormObjektAngebotSeams.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/master/DatenVaterMaster.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/modules/TDMFIBVater.h"

#include <QStringList>

// What the offer and order stand-ins share: their list with its delete, the written-down calls and the
// remembered template of the interface I.
template <class I> class TFakeVorlagenListe : public TDMVaterMaster, public I
{
public:
    // Takes the select statement as it is and pastes the table name into the delete, so "ANGEBOT"
    // gives DELETE FROM ANGEBOT WHERE ID = :OLD_ID. A statement passed in must therefore select
    // ID, which current() reads as well.
    TFakeVorlagenListe(QObject* owner, const char* name, const QString& sql, const char* table)
        : TDMVaterMaster(owner)
    {
        setObjectName(QString::fromLatin1(name));
        TAMaster->SetSelectSQL(sql);
        TAMaster->SetDeleteSQL(
            QStringLiteral("DELETE FROM %1 WHERE ID = :OLD_ID").arg(QString::fromLatin1(table)));
        MSMaster->SetAutoOpen(true);
    }
    // Leaves the caller's value untouched, so no number is drawn for a new row.
    void GetNewNummer(QVariant&) override {}

    // Reads the ID at the moment of the call. Moving the list before an action changes the text
    // that action records.
    QString current() const { return NamedText(TAMaster, "ID"); }
    void SaveSchemaTexte() override
    {
        // Keeps the value and not the row: moving the list afterwards does not change what
        // VorlageID() returns. Before the first SaveSchemaTexte it is a null QVariant.
        vorlage = NamedValue(TAMaster, "ID");
        calls << QStringLiteral("SaveSchemaTexte %1").arg(current());
    }
    QVariant VorlageID() const override { return vorlage; }
    void CreateFromVorlage(const QString& Kunde) override
    {
        calls << QStringLiteral("CreateFromVorlage %1").arg(Kunde);
    }

    // Grows in call order and is not emptied here, so a test that checks a single step has to
    // clear it or compare from a known length.
    QStringList calls;
    QVariant vorlage;
};

class TFakeAngebot : public TFakeVorlagenListe<IAngebotAktionen>
{
public:
    static QString ListeSQL(const QString& Where = QStringLiteral("OBJEKT = :NUMMER"))
    {
        // Where is pasted in as SQL text. The default needs a master that supplies :NUMMER,
        // whereas a condition with a literal, such as OBJEKT = 'I1', makes the list independent.
        // Brutto is read from SKONTO, so a test row sets that amount through SKONTO.
        return QStringLiteral(
                   "SELECT ID, ANNR, KUNDE, STATUS, DATUM, GUELTIGBIS, CAST(SKONTO AS DOUBLE PRECISION) "
                   "AS Brutto, VARIANTE, DRUCKSTATUS FROM ANGEBOT WHERE %1 ORDER BY ID")
            .arg(Where);
    }
    explicit TFakeAngebot(QObject* owner, const QString& sql = ListeSQL())
        : TFakeVorlagenListe<IAngebotAktionen>(owner, "DMAngebot", sql, "ANGEBOT")
    {
    }

    data::DataSet* AngebotListe() override { return TAMaster; }
    void CreateAngebot(const QString& Objekt, const QString& Kunde) override
    {
        // Both texts go into one arg() call, which fills the places in a single pass, so a percent
        // sign inside Objekt is not taken for a place. An empty Kunde leaves a trailing blank in
        // the recorded line.
        calls << QStringLiteral("CreateAngebot %1 %2").arg(Objekt, Kunde);
    }
    void ShowAngebot() override { calls << QStringLiteral("ShowAngebot %1").arg(current()); }
    void RefreshAdresse() override { calls << QStringLiteral("RefreshAdresse %1").arg(current()); }
    void CreateAuftrag() override { calls << QStringLiteral("CreateAuftrag %1").arg(current()); }
    void CreateRechnung() override { calls << QStringLiteral("CreateRechnung %1").arg(current()); }
    void StornoAuftrag() override { calls << QStringLiteral("StornoAuftrag %1").arg(current()); }
};

class TFakeAuftrag : public TFakeVorlagenListe<IAuftragAktionen>
{
public:
    // AnzeigeFARBE is red (0x0000FF in the 0x00BBGGRR encoding); FARBE is set where TERMINTYP is not 0.
    static QString ListeSQL(const QString& Where = QStringLiteral("OBJEKT = :NUMMER"))
    {
        // AnzeigeDatum, StrTermintyp and AnzeigeFARBE are constants, the same in each row, so they
        // cannot tell two orders apart. AnzStatus is the STATUS number as text, and Brutto repeats
        // BEZAHLT.
        return QStringLiteral("SELECT ID, AUFTRAGSNR, KUNDE, STATUS, RECHNUNGID, ERLEDIGTID, TERMINID, "
                              "BELEGNR, BEZAHLT, "
                              "BEZAHLT AS Brutto, CAST(STATUS AS VARCHAR(10)) AS AnzStatus, "
                              "CAST('2024-03-01' AS DATE) AS "
                              "AnzeigeDatum, 'Termin' AS StrTermintyp, NULLIF(TERMINTYP, 0) AS FARBE, 255 AS "
                              "AnzeigeFARBE "
                              "FROM AUFTRAG WHERE %1 ORDER BY ID")
            .arg(Where);
    }
    explicit TFakeAuftrag(QObject* owner, const QString& sql = ListeSQL())
        : TFakeVorlagenListe<IAuftragAktionen>(owner, "DMAuftrag", sql, "AUFTRAG")
    {
    }

    data::DataSet* AuftragListe() override { return TAMaster; }
    void CreateAuftrag(const QString& Objekt, const QString& Kunde, bool Show,
                       const QVariant& TerminID) override
    {
        // A null TerminID is written out because toString() would turn it into an empty text. For
        // I1, K95, Show false and no appointment the line reads "CreateAuftrag I1 K95 still ohne
        // Termin".
        calls << QStringLiteral("CreateAuftrag %1 %2 %3 %4")
                     .arg(Objekt, Kunde, Show ? QStringLiteral("zeigen") : QStringLiteral("still"),
                          TerminID.isNull() ? QStringLiteral("ohne Termin") : TerminID.toString());
    }
    void ShowAuftrag(const QVariant& ID) override
    {
        // Records the ID it was given, not the current row, so a test can tell which order was
        // asked for.
        calls << QStringLiteral("ShowAuftrag %1").arg(ID.toString());
    }
    void CreateRechnung() override { calls << QStringLiteral("CreateRechnung %1").arg(current()); }
    void SetStatusMitKehrung() override { calls << QStringLiteral("SetStatusMitKehrung %1").arg(current()); }
    void ToggleNichtVerrechnet() override
    {
        calls << QStringLiteral("ToggleNichtVerrechnet %1").arg(current());
    }
};

// The tour row of one property (OBJEKT_JAHR of 2024) and the other properties sharing its tour of a
// sweep pass.
class TFakeTour : public TDMVaterMaster, public ITourAktionen
{
public:
    static QString ObjektSQL(const QString& Where = QStringLiteral("OBJEKT = :NUMMER"))
    {
        // The year is fixed, so a property without a 2024 row gives an empty list. Where follows
        // AND without parentheses, so a condition containing OR must bring its own. ID and TOUR1
        // to TOUR6 have to stay in the select because LocateTour reads them.
        return QStringLiteral(
                   "SELECT ID, OBJEKT AS NUMMER, KEHRBUCH, WEGZEIT, ROUTE, ROUTE2, ROUTE3, MITARBEITER, "
                   "TOURFOLGE, TOUR1, TOUR2, TOUR3, TOUR4, TOUR5, TOUR6 FROM OBJEKT_JAHR WHERE JAHR = 2024 "
                   "AND %1")
            .arg(Where);
    }
    explicit TFakeTour(QObject* owner, const QString& sql = ObjektSQL()) : TDMVaterMaster(owner)
    {
        setObjectName(QStringLiteral("DMTour"));
        TAMaster->setObjectName(QStringLiteral("TAObjektTour"));
        TAMaster->SetSelectSQL(sql);
        // Starts without a statement; opening it makes sense after LocateTour has set one.
        TAObjekte = new TZPDataSet(this);
        TAObjekte->setObjectName(QStringLiteral("TAObjekte"));
        MSMaster->SetAutoOpen(true);
    }
    void GetNewNummer(QVariant&) override {}

    data::DataSet* ObjektTour() override { return TAMaster; }
    data::DataSet* TourObjekte() override { return TAObjekte; }
    void OpenTouren(bool Open) override { calls << QStringLiteral("OpenTouren %1").arg(Open ? 1 : 0); }
    void LocateTour(int Kehrgang) override
    {
        calls << QStringLiteral("LocateTour %1").arg(Kehrgang);
        // The row must be open before its tour number and ID can be read below.
        if (!TAMaster->Active()) TAMaster->Open();
        // Kehrgang picks the column, so it must lie between 1 and 6. The temporary byte array
        // lives until the end of the full expression, which keeps the pointer valid during the
        // call.
        const int tour =
            NamedValue(TAMaster, QStringLiteral("TOUR%1").arg(Kehrgang).toLatin1().constData()).toInt();
        // Closed before the statement changes and left closed, so the caller opens it. For row
        // 9504 with TOUR2 = 7, LocateTour(2) selects the other 2024 properties with TOUR2 = 7,
        // leaving out ID 9504.
        TAObjekte->Close();
        TAObjekte->SetSelectSQL(
            QStringLiteral("SELECT OBJEKT FROM OBJEKT_JAHR WHERE JAHR = 2024 AND TOUR%1 = %2 AND "
                           "ID <> %3 ORDER BY OBJEKT")
                .arg(Kehrgang)
                .arg(tour)
                .arg(NamedValue(TAMaster, "ID").toInt()));
    }
    void StepTour(data::DataSet* DataSet, const QString& FieldName, bool Up) override
    {
        // The data set is recognised by its pointer. One other than the tour row, TAObjekte
        // included, is written as "?", which makes a wrong argument show up in the comparison.
        calls << QStringLiteral("StepTour %1 %2 %3")
                     .arg(DataSet == TAMaster ? QStringLiteral("TAObjektTour") : QStringLiteral("?"),
                          FieldName, Up ? QStringLiteral("auf") : QStringLiteral("ab"));
    }
    void ExecSetTourendatum(const QString& Objekt) override
    {
        calls << QStringLiteral("ExecSetTourendatum %1").arg(Objekt);
    }
    void ExecMoveToKehrmonat(const QString& Objekt) override
    {
        calls << QStringLiteral("ExecMoveToKehrmonat %1").arg(Objekt);
    }
    bool CopyTourZuordnung() override
    {
        calls << QStringLiteral("CopyTourZuordnung");
        return hatKehrgaenge;
    }
    void PasteTourZuordnung() override { calls << QStringLiteral("PasteTourZuordnung"); }

    TZPDataSet* TAObjekte = nullptr;
    QStringList calls;
    // The answer CopyTourZuordnung gives; a test sets it to false to play the case where the copy
    // reports failure.
    bool hatKehrgaenge = true;
};

// The stand-ins made under the names the object window asks for its offers, orders and tours.
inline void RegisterFakeOfferModules()
{
    RegisterModuleClass(QStringLiteral("TDMAngebot"),
                        [](QObject* owner) -> TDMModuleVater* { return CreateDataModule<TFakeAngebot>(owner); });
    RegisterModuleClass(QStringLiteral("TDMAuftrag"),
                        [](QObject* owner) -> TDMModuleVater* { return CreateDataModule<TFakeAuftrag>(owner); });
    RegisterModuleClass(QStringLiteral("TDMTour"),
                        [](QObject* owner) -> TDMModuleVater* { return CreateDataModule<TFakeTour>(owner); });
}
