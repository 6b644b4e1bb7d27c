// The task records of a property on a schema database: the appointment a periodic task writes, its
// order, completions with and without the question about the last one, deleting completions and
// appointments, the status of a completion, and the module made by its class name.
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/MessageIds.h"
#include "foundation/ModuleRegistry.h"
#include "foundation/NamedFields.h"
#include "foundation/ProgramValues.h"
#include "foundation/TZPMessageHandler.h"
#include "foundation/ZPDataSet.h"
#include "foundation/ZPQuery.h"
#include "foundation/ZPTransaction.h"
#include "inspections/records/DatenEvidenzen.h"
#include "inspections/records/InspectionRecordsClasses.h"
#include "planning/appointments/PlanningClasses.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QDate>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Property EV1 (customer EVK), type 7 with an invoice template and default period 12, type 8 without.
const char* const kEvidenzenZeilen[] = {
    "DELETE FROM ARBEIT WHERE AUFTRAGID IN (SELECT ID FROM AUFTRAG WHERE OBJEKT = 'EV1')",
    "DELETE FROM AUFTRAG WHERE OBJEKT = 'EV1'",
    "DELETE FROM TERMIN WHERE OBJEKT = 'EV1'",
    "DELETE FROM TERMINERLEDIGT WHERE OBJEKT = 'EV1'",
    "DELETE FROM AUFGABEN WHERE OBJEKT = 'EV1'",
    "DELETE FROM OBJEKT WHERE NUMMER = 'EV1'",
    "DELETE FROM MUSTERRECHNUNG WHERE ID = 98701",
    "DELETE FROM TERMINTYPEN WHERE ID IN (7, 8)",
    "INSERT INTO MUSTERRECHNUNG (ID, BEZEICHNUNG, TEXT) VALUES (98701, 'Prüfauftrag', 'Kopf')",
    "INSERT INTO TERMINTYPEN (ID, KATEGORIE, MUSTERRECHNUNGID, TARIF, DEFAULTPERIODE) VALUES (7, 'Prüfung', "
    "98701, 'T1', 12)",
    "INSERT INTO TERMINTYPEN (ID, KATEGORIE, DEFAULTPERIODE) VALUES (8, 'Besprechung', 6)",
    "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, JAHR, FIRMA) VALUES (98620, 'EV1', 'EVK', 2024, 0)",
};

class Evidenzen : public ModuleDatabaseTest
{
public:
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        for (const char* sql : kEvidenzenZeilen)
            execute(sql);
        dm.reset(CreateDataModule<TDMEvidenzenObjekt>(nullptr));
        dm->SetTransaction(&connection->Transaction());
        dm->SetReadTransaction(&connection->Transaction());
        connection->Transaction().StartTransaction();
        dm->LoadObjekt(s("EV1"), s("A"), QDate(2024, 5, 2));
    }
    void TearDown() override
    {
        dm.reset();
        if (connection->Transaction().Active()) connection->Transaction().Rollback();
        ModuleDatabaseTest::TearDown();
    }
    QVariantList gesehen(const QString& sql)
    {
        return fb::testing::seenIn(connection->DB(), connection->Transaction(), sql);
    }
    QVariantList gesehen(const char* sql) { return gesehen(s(sql)); }
    void schreibe(const char* sql)
    {
        fb::Statement st(connection->DB(), connection->Transaction());
        st.prepare(s(sql));
        st.execute();
    }
    // A new task of type 7 (period left empty), posted.
    void neueAufgabe(const QVariant& naechstes)
    {
        dm->TAMaster->Append();
        SetNamed(dm->TAMaster, "TERMINTYP", 7);
        SetNamed(dm->TAMaster, "BEZEICHNUNG", s("Abgasmessung"));
        SetNamed(dm->TAMaster, "NAECHSTESDATUM", naechstes);
        SetNamed(dm->TAMaster, "TERMINMITARBEITER", s("B"));
        SetNamed(dm->TAMaster, "ZEIT", 30);
        dm->TAMaster->Post();
    }
    QString termine()
    {
        return gesehen(
                   "SELECT LIST(T.DATUM || ' ' || COALESCE(T.MITARBEITER, '-') || ' ' || COALESCE(T.ZEIT, 0) "
                   "|| ' ' "
                   "|| T.JAHR || ' ' || T.TERMINTYP, '|') FROM TERMIN T JOIN "
                   "AUFGABEN A ON A.ID = T.AUFGABENID WHERE T.OBJEKT = 'EV1'")
            .value(0)
            .toString();
    }

    std::unique_ptr<TDMEvidenzenObjekt> dm;
};

} // namespace

TEST_F(Evidenzen, EveryStatementPreparesAgainstTheSchema)
{
    QStringList texte{dm->TAMaster->SelectSQL(), dm->TATermintyp->SelectSQL(), dm->TAFeuer->SelectSQL()};
    for (TZPQuery* q : dm->findChildren<TZPQuery*>())
        texte << q->SQL();
    ASSERT_GE(texte.size(), 11);
    for (const QString& sql : texte) {
        fb::Statement st(connection->DB(), connection->Transaction());
        EXPECT_NO_THROW(st.prepare(sql)) << sql.toStdString();
    }
}

TEST_F(Evidenzen, ATaskWritesItsAppointmentOnlyWithANextDateAndOnlyWhenTheAppointmentChanges)
{
    // Without a next date: no appointment; the empty period takes the type's default.
    neueAufgabe(QVariant());
    EXPECT_EQ(termine(), QString());
    EXPECT_EQ(gesehen("SELECT PERIODE FROM AUFGABEN WHERE OBJEKT = 'EV1'"), QVariantList{12});
    // A next date added later: the appointment with the task's values and the order of the template (the
    // employee and minutes typed without a date belonged to no appointment and are gone).
    dm->RefreshAufgaben();
    ASSERT_TRUE(dm->TAMaster->Locate(s("BEZEICHNUNG"), s("Abgasmessung")));
    dm->TAMaster->Edit();
    SetNamed(dm->TAMaster, "NAECHSTESDATUM", QDate(2025, 3, 4));
    dm->TAMaster->Post();
    EXPECT_EQ(termine(), s("04-MAR-2025 - 0 2025 7"));
    EXPECT_EQ(gesehen("SELECT A.KUNDE || ' ' || A.MUSTERRECHNUNGID FROM AUFTRAG A JOIN TERMIN T ON T.ID = "
                      "A.TERMINID WHERE T.OBJEKT = 'EV1'"),
              QVariantList{s("EVK 98701")});
    EXPECT_TRUE(dm->UpdatesPending());

    // Each edit: what changes in the task, what the appointment reads afterwards.
    const struct
    {
        const char* feld;
        QVariant wert;
        const char* termin;
    } faelle[] = {
        {"BEZEICHNUNG", s("Nur Text"), "04-MAR-2025 - 0 2025 7"},
        {"NAECHSTESDATUM", QDate(2025, 4, 8), "08-APR-2025 - 0 2025 7"},
        {"ZEIT", 45, "08-APR-2025 - 45 2025 7"},
        {"TERMINMITARBEITER", s("C"), "08-APR-2025 C 45 2025 7"},
    };
    for (const auto& f : faelle) {
        dm->RefreshAufgaben();
        dm->TAMaster->Edit();
        SetNamed(dm->TAMaster, f.feld, f.wert);
        dm->TAMaster->Post();
        EXPECT_EQ(termine(), s(f.termin)) << f.feld;
    }
    // Still one order: the appointment's order is not made twice.
    EXPECT_EQ(gesehen("SELECT COUNT(*) FROM AUFTRAG WHERE OBJEKT = 'EV1'"), QVariantList{1});
}

TEST_F(Evidenzen, MarkingDoneAsksAboutARecentCompletionOnly)
{
    schreibe("INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, BEZEICHNUNG, PERIODE) VALUES (98800, 'EV1', 8, "
             "'Prüfung', 6)");
    schreibe("INSERT INTO TERMINERLEDIGT (ID, OBJEKT, DATUM, AUFGABENID, STATUSID) VALUES (98801, 'EV1', "
             "'2024-05-01 09:00', 98800, 101)");
    const QString frage = s("Bisheriger Durchführungstermin: 01.05.2024\r\nSoll das bisherige Datum geändert "
                            "werden?\r\n(NEIN = Neues Datum wird angelegt)");
    // 10 days after the last completion the user is asked (Cancel, No, Yes); 31 days after, not; 90
    // minutes move the completion to its end, 0 keep the time and store no duration.
    const struct
    {
        QDateTime datum;
        int minuten;
        int antwort;
        QStringList fragen;
        const char* erledigt;
    } faelle[] = {
        {QDateTime(QDate(2024, 5, 11), QTime(9, 0)), 90, mrCancel, {frage}, "01-MAY-2024 9:00:00.0000 - 0"},
        {QDateTime(QDate(2024, 5, 11), QTime(9, 0)), 90, mrYes, {frage}, "11-MAY-2024 10:30:00.0000 A 90"},
        {QDateTime(QDate(2024, 6, 11), QTime(8, 0)),
         0,
         mrYes,
         {},
         "11-MAY-2024 10:30:00.0000 A 90|11-JUN-2024 8:00:00.0000 A 0"},
    };
    for (const auto& f : faelle) {
        dm->RefreshAufgaben();
        ASSERT_TRUE(dm->TAMaster->Locate(s("ID"), 98800));
        boxes.clear();
        answer = f.antwort;
        dm->MarkDone(s("A"), f.minuten, 101, f.datum);
        EXPECT_EQ(boxes, f.fragen) << f.antwort;
        EXPECT_EQ(
            gesehen(
                "SELECT LIST(DATUM || ' ' || COALESCE(MITARBEITER, '-') || ' ' || COALESCE(ZEIT, 0), '|') "
                "FROM (SELECT DATUM, MITARBEITER, ZEIT FROM TERMINERLEDIGT WHERE AUFGABENID = 98800 ORDER BY "
                "DATUM)")
                .value(0)
                .toString(),
            s(f.erledigt))
            << f.antwort;
    }
    // The last completion goes again; then the open appointment.
    dm->MarkNotDone();
    EXPECT_EQ(gesehen("SELECT COUNT(*) FROM TERMINERLEDIGT WHERE AUFGABENID = 98800"), QVariantList{1});
}

TEST_F(Evidenzen, DeletingTheAppointmentOfATaskKeepsTheTask)
{
    neueAufgabe(QDate(2025, 3, 4));
    ASSERT_FALSE(termine().isEmpty());
    dm->RefreshAufgaben();
    dm->DeleteTermin();
    EXPECT_EQ(termine(), QString());
    EXPECT_EQ(gesehen("SELECT COUNT(*) FROM AUFGABEN WHERE OBJEKT = 'EV1'"), QVariantList{1});
}

TEST_F(Evidenzen, TheStatusOfACompletionCarriesTheDefectStatusOfItsRange)
{
    const struct
    {
        int status;
        QVariant mangel;
    } faelle[] = {{9, QVariant()},  {10, 0},           {13, 3},  {19, 9},
                  {20, QVariant()}, {101, QVariant()}, {107, 4}, {108, 6}};
    for (const auto& f : faelle)
        EXPECT_EQ(MangelStatusZu(f.status), f.mangel) << f.status;
    schreibe(
        "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, DATUM, STATUSID) VALUES (98810, 'EV1', '2024-05-01', 101)");
    dm->SetStatus(98810, 107);
    EXPECT_EQ(gesehen("SELECT STATUSID FROM TERMINERLEDIGT WHERE ID = 98810"), QVariantList{107});
    dm->SetRechnung(98810, 4711);
    EXPECT_EQ(gesehen("SELECT RECHID || ' ' || RECHSTAT FROM TERMINERLEDIGT WHERE ID = 98810"),
              QVariantList{s("4711 1")});
}

TEST_F(Evidenzen, BothModulesAreMadeByTheirClassNamesOnTheOwnersTransaction)
{
    RegisterInspectionRecordsClasses();
    for (const char* name : {"TDMEvidenzen", "TDMEvidenzenObjekt"}) {
        std::unique_ptr<TDMModuleVater> m(CreateModuleOfClass(s(name), dm.get()));
        ASSERT_NE(dynamic_cast<TDMEvidenzen*>(m.get()), nullptr) << name;
        EXPECT_EQ(m->Transaction(), &connection->Transaction()) << name;
    }
    std::unique_ptr<TDMModuleVater> objekt(CreateModuleOfClass(s("TDMEvidenzenObjekt"), nullptr));
    EXPECT_NE(dynamic_cast<IEvidenzenObjekt*>(objekt.get()), nullptr);
}

TEST_F(Evidenzen, ASignedCompletionIsDeletedFromAnyListOnlyAfterTheUserLiftsItsLock)
{
    // The appointment list names the completion in ERLEDIGTID, the completion list by its own ID.
    const struct
    {
        const char* select;
        const char* loeschen;
        int antwort;
        bool geloescht;
        const char* sperre; // LOCKED of the completion afterwards, "weg" when it is gone
    } faelle[] = {
        {"SELECT ID, ERLEDIGTID FROM TERMIN WHERE ID = 98821", "DELETE FROM TERMIN WHERE ID=:OLD_ID",
         mrCancel, false, "J"},
        {"SELECT ID, ERLEDIGTID FROM TERMIN WHERE ID = 98821", "DELETE FROM TERMIN WHERE ID=:OLD_ID", mrOk,
         true, "N"},
        {"SELECT ID FROM TERMINERLEDIGT WHERE ID = 98820", "DELETE FROM TERMINERLEDIGT WHERE ID=:OLD_ID",
         mrOk, true, "weg"},
    };
    const QString frage =
        s("Unterschriebene Termine sind geschützt !\r\nSoll der Termin wirklich gelöscht werden?");
    schreibe("INSERT INTO TERMINERLEDIGT (ID, OBJEKT, DATUM, UNTERSCHRIFT) VALUES (98820, 'EV1', "
             "'2024-05-01', 'sig')");
    schreibe("INSERT INTO TERMIN (ID, OBJEKT, DATUM, TERMINTYP, ERLEDIGTID) VALUES (98821, 'EV1', "
             "'2024-05-01', 8, "
             "98820)");
    for (const auto& f : faelle) {
        // Each case starts from a locked completion.
        schreibe("UPDATE TERMINERLEDIGT SET LOCKED = 'J' WHERE ID = 98820");
        TZPDataSet liste;
        liste.SetSelectSQL(s(f.select));
        liste.SetDeleteSQL(s(f.loeschen));
        liste.SetDatabase(&connection->DB());
        liste.SetTransaction(&connection->Transaction());
        liste.Open();
        ASSERT_FALSE(liste.IsEmpty()) << f.select;
        boxes.clear();
        answer = f.antwort;
        EXPECT_EQ(dm->DeleteGeschuetzt(&liste), f.geloescht) << f.loeschen << " " << f.antwort;
        EXPECT_EQ(boxes, QStringList{frage});
        liste.Close();
        liste.Open();
        EXPECT_EQ(liste.IsEmpty(), f.geloescht) << f.loeschen << " " << f.antwort;
        EXPECT_EQ(
            gesehen("SELECT COALESCE(LOCKED, '-') FROM TERMINERLEDIGT WHERE ID = 98820").value(0, s("weg")),
            s(f.sperre))
            << f.loeschen;
    }
}

TEST_F(Evidenzen, AnotherDeleteErrorIsShownAndKeepsTheRow)
{
    schreibe("INSERT INTO TERMINERLEDIGT (ID, OBJEKT, DATUM) VALUES (98830, 'EV1', '2024-05-01')");
    TZPDataSet liste;
    liste.SetSelectSQL(s("SELECT ID FROM TERMINERLEDIGT WHERE ID = 98830"));
    liste.SetDeleteSQL(s("DELETE FROM TERMINERLEDIGT WHERE ID=:OLD_ID AND 1/0 = 1"));
    liste.SetDatabase(&connection->DB());
    liste.SetTransaction(&connection->Transaction());
    liste.Open();
    EXPECT_FALSE(dm->DeleteGeschuetzt(&liste));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_FALSE(boxes.first().contains(s("geschützt")));
    EXPECT_EQ(gesehen("SELECT COUNT(*) FROM TERMINERLEDIGT WHERE ID = 98830"), QVariantList{1});
}

TEST_F(Evidenzen, TheServiceFilterTakesTheTypedTextAsTextOnly)
{
    schreibe("INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, BEZEICHNUNG) VALUES (98840, 'EV1', 8, 'O''Brien "
             "prüfen')");
    schreibe("INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, BEZEICHNUNG) VALUES (98841, 'EV1', 8, 'Messung')");
    const struct
    {
        const char* art;
        QVariant wert;
        int zeilen;
    } faelle[] = {{"TEXT", s("O'Br"), 1}, {"TEXT", s("x') OR (1=1"), 0}, {"OBJEKT", QVariant(), 2}};
    for (const auto& f : faelle) {
        TZPMessage m;
        m.Msg = MSG_LEISTUNG_FILTER;
        m.Value = QVariantList{s(f.art), f.wert};
        dm->ZPSoruceMessage(m);
        EXPECT_EQ(dm->TAMaster->RecordCount(), f.zeilen) << f.art << " " << f.wert.toString().toStdString();
    }
}

TEST_F(Evidenzen, MeasurementsAreListedOnlyWithOption24)
{
    schreibe("INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, BEZEICHNUNG) VALUES (98850, 'EV1', 3, 'Messung')");
    schreibe("INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, BEZEICHNUNG) VALUES (98851, 'EV1', 8, 'Prüfung')");
    const struct
    {
        const char* option;
        int zeilen;
    } faelle[] = {{"N", 1}, {"J", 2}, {"", 1}};
    for (const auto& f : faelle) {
        SetOptionTextReader([&f](int nummer) { return nummer == 24 ? s(f.option) : QString(); });
        dm->SetListKind(2);
        dm->RefreshAufgaben();
        EXPECT_EQ(dm->TAMaster->RecordCount(), f.zeilen) << f.option;
    }
    SetOptionTextReader(nullptr);
}

TEST_F(Evidenzen, AnApplianceOrFluePickedFromTheListIsStoredByItsPlainDesignationAndKey)
{
    schreibe("INSERT INTO PARTEI (ID, OBJEKT, WGSNR) VALUES (98860, 'EV1', 'W1')");
    schreibe("INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG) VALUES (98861, 'EV1', 'R1')");
    schreibe(
        "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, PARTEIID) VALUES (98862, 'EV1', 'F1', 98860)");
    const struct
    {
        const char* gewaehlt;
        const char* gespeichert;
    } faelle[] = {{"Fst-F1", "F1 98862 98860"}, {"Rfg-R1", "R1 98861 0"}, {"Fst-F9", "Fst-F9 0 0"}};
    for (const auto& f : faelle) {
        dm->TAMaster->Append();
        SetNamed(dm->TAMaster, "TERMINTYP", 8);
        SetNamed(dm->TAMaster, "BEZEICHNUNG", s(f.gewaehlt));
        SetNamed(dm->TAMaster, "REFERENZ", s(f.gewaehlt));
        dm->TAMaster->Post();
        EXPECT_EQ(gesehen(QStringLiteral("SELECT REFERENZ || ' ' || COALESCE(REFERENZID, 0) || ' ' || "
                                         "COALESCE(PARTEIID, 0) FROM AUFGABEN WHERE BEZEICHNUNG = '%1'")
                              .arg(s(f.gewaehlt))),
                  QVariantList{s(f.gespeichert)})
            << f.gewaehlt;
    }
}
