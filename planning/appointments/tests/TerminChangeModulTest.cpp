// The appointment editor's module on a schema database: the savepoint of an edit, the open offers, the
// order made from a type's template, the one-off service of a done appointment, and the appointment
// list procedure with the result column the lists read.
#include "planning/appointments/tests/TerminChangeTestdaten.h"

#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/ProgramValues.h"
#include "planning/appointments/DatenExecLeistungZuEvidenz.h"
#include "planning/appointments/DatenTerminChangeBasis.h"
#include "planning/appointments/PlanningClasses.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QDate>
#include <gtest/gtest.h>
#include <memory>

namespace {

class TerminChangeModul : public ModuleDatabaseTest
{
public:
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        SetOptionTextReader([](int nummer) { return nummer == 1 ? QStringLiteral("2024") : QString(); });
        for (const QString& sql : TerminChangeTestdaten())
            temp->db().executeImmediate(sql);
        dm.reset(CreateDataModule<TDMTerminChange>(nullptr));
        dm->SetTransaction(&connection->Transaction());
        dm->SetReadTransaction(&connection->Transaction());
    }
    void TearDown() override
    {
        dm.reset();
        if (connection->Transaction().Active()) connection->Transaction().Rollback();
        SetOptionTextReader(nullptr);
        ModuleDatabaseTest::TearDown();
    }
    QVariantList gesehen(const char* sql)
    {
        return fb::testing::seenIn(connection->DB(), connection->Transaction(), s(sql));
    }
    void schreibe(const char* sql)
    {
        fb::Statement st(connection->DB(), connection->Transaction());
        st.prepare(s(sql));
        st.execute();
    }

    std::unique_ptr<TDMTerminChangeBasis> dm;
};

TEST_F(TerminChangeModul, AnEditRollsBackToItsSavepointAndKeepsWhatWasWrittenBefore)
{
    connection->Transaction().StartTransaction();
    schreibe("INSERT INTO TERMIN (ID, OBJEKT, JAHR, DATUM, TERMINTYP) VALUES (97700, 'TC1', 2024, "
             "'2024-05-02', 8)");
    const struct
    {
        bool zurueck;
        QVariantList danach;
    } faelle[] = {{true, {97700}}, {false, {97700, 97701}}};
    for (const auto& f : faelle) {
        dm->BeginEdit();
        EXPECT_TRUE(dm->SavepointGesetzt());
        schreibe("INSERT INTO TERMIN (ID, OBJEKT, JAHR, DATUM, TERMINTYP) VALUES (97701, 'TC1', 2024, "
                 "'2024-05-03', 8)");
        dm->EndEdit(f.zurueck);
        EXPECT_FALSE(dm->SavepointGesetzt());
        EXPECT_EQ(gesehen("SELECT ID FROM TERMIN WHERE OBJEKT = 'TC1' ORDER BY ID"), f.danach) << f.zurueck;
        // A second end does nothing: the savepoint is gone.
        dm->EndEdit(true);
        EXPECT_EQ(gesehen("SELECT ID FROM TERMIN WHERE OBJEKT = 'TC1' ORDER BY ID"), f.danach) << f.zurueck;
    }
}

TEST_F(TerminChangeModul, OpenOffersAreSelectedAndTheSingleOneIsLinked)
{
    const struct
    {
        const char* objekt;
        bool hoechstensEines;
        int anzahl;
    } faelle[] = {{"TC1", true, 0}, {"TC2", false, 2}, {"TC3", true, 1}};
    for (const auto& f : faelle) {
        EXPECT_EQ(dm->SelectAngebote(s(f.objekt)), f.hoechstensEines) << f.objekt;
        EXPECT_EQ(dm->TAAngebot->RecordCount(), f.anzahl) << f.objekt;
    }
    // TC3's offer: one line of 100 net and 20 % VAT; the offer with an appointment is not open.
    EXPECT_EQ(NamedText(dm->TAAngebot, "Anzeige"), s("A-3 vom 05.03.2024:  120,00 €"));
    dm->LinkAngebot(97800);
    EXPECT_EQ(gesehen("SELECT TERMINID FROM ANGEBOT WHERE ID = 97652"), QVariantList{97800});
}

TEST_F(TerminChangeModul, TheOrderOfANewAppointmentTakesThePartysCustomerWhenItHasOne)
{
    connection->Transaction().StartTransaction();
    schreibe("INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP) VALUES (97710, 'TC1', 2024, 5, "
             "'2024-05-02', 7)");
    dm->TAMaster->Open();
    ASSERT_TRUE(dm->TAMaster->Locate(s("NUMMER"), s("TC1")));
    dm->TAPartei->ParamByName(s("NUMMER")).SetValue(s("TC1"));
    dm->TAPartei->Open();
    const struct
    {
        QVariant partei;
        const char* kunde;
    } faelle[] = {{97640, "TCP"}, {97641, "TCK"}, {QVariant(), "TCK"}};
    for (const auto& f : faelle) {
        const QVariant auftrag = dm->CreateAuftrag(97710, f.partei, 97701);
        ASSERT_FALSE(auftrag.isNull());
        EXPECT_EQ(gesehen(QStringLiteral(
                              "SELECT KUNDE || ' ' || TERMINID || ' ' || COALESCE(PARTEIID, 0) || ' ' || "
                              "MUSTERRECHNUNGID FROM AUFTRAG WHERE ID = %1")
                              .arg(auftrag.toInt())
                              .toUtf8()
                              .constData()),
                  QVariantList{QStringLiteral("%1 97710 %2 97701")
                                   .arg(s(f.kunde))
                                   .arg(f.partei.isNull() ? 0 : f.partei.toInt())});
    }
}

TEST_F(TerminChangeModul, AFailedOrderIsABookingError)
{
    // A property without customer: the procedure refuses the order.
    dm->TAMaster->Open();
    ASSERT_TRUE(dm->TAMaster->Locate(s("NUMMER"), s("TC1")));
    temp->db().executeImmediate(s("UPDATE OBJEKT SET KUNDE = NULL WHERE NUMMER = 'TC1'"));
    dm->TAMaster->Close();
    dm->TAMaster->Open();
    ASSERT_TRUE(dm->TAMaster->Locate(s("NUMMER"), s("TC1")));
    EXPECT_THROW(dm->CreateAuftrag(QVariant(), QVariant(), 97701), EBuchungsException);
}

TEST_F(TerminChangeModul, AOneOffServiceIsWrittenOnlyOnYesAndForADayOfTheWorkingYear)
{
    RegisterPlanningClasses();
    std::unique_ptr<TDMModuleVater> m(CreateModuleOfClass(s("TDMExecLeistungZuEvidenz"), dm.get()));
    auto* exec = dynamic_cast<TDMExecLeistungZuEvidenz*>(m.get());
    ASSERT_NE(exec, nullptr);
    // Made for an owner, it books on the owner's transaction.
    EXPECT_EQ(exec->Transaction(), &connection->Transaction());
    const QString frage = s("Leistung TCT anlegen ?");
    const QString anderesJahr =
        s("Die Leistung wurde nicht angelegt: das Datum liegt nicht im Bearbeitungsjahr.");
    const struct
    {
        int antwort;
        QDate datum;
        int zeilen;
        QStringList meldungen;
    } faelle[] = {{mrNo, QDate(2024, 6, 15), 0, {frage}},
                  {mrYes, QDate(2023, 6, 15), 0, {frage, anderesJahr}},
                  {mrYes, QDate(2024, 6, 15), 1, {frage}}};
    for (const auto& f : faelle) {
        answer = f.antwort;
        boxes.clear();
        exec->AddLeistung(s("TC1"), s("TCK"), f.datum, 20, s("M"), 97640, s("Messung"), s("TCT"));
        EXPECT_EQ(boxes, f.meldungen);
        EXPECT_EQ(gesehen("SELECT COUNT(*) FROM PLANLEISTUNG WHERE OBJEKT = 'TC1'"), QVariantList{f.zeilen})
            << f.datum.toString().toStdString();
    }
    EXPECT_EQ(
        gesehen(
            "SELECT K.KEHRUNG || '|' || K.KEHRTAG || '|' || K.MITARBEITER || '|' || P.LFDNR || '|' || "
            "K.TARIF || '|' || P.PARTEIID || '|' || P.BEZEICHNUNG || '|' || K.JAHR FROM PLANLEISTUNG P JOIN "
            "KEHRBUCH K ON K.PLANLEISTUNG = P.ID WHERE P.OBJEKT = 'TC1'"),
        QVariantList{s("FFFFFSFFFFFF|+++++1506+|     M|20|TCT|97640|Messung|2024")});
}

TEST_F(TerminChangeModul, ANewAppointmentGetsTheOrderOfItsTypesTemplateOnce)
{
    connection->Transaction().StartTransaction();
    // Type 7 has a template: with the party's own customer, with the property's (party without one,
    // no party); type 8 has none and gets no order.
    const struct
    {
        int termin;
        int typ;
        const char* partei;
        const char* erwartet;
    } faelle[] = {{97750, 7, "97640", "TCP 2023 0 97640 97701 Kopf 7"},
                  {97751, 7, "97641", "TCK 2023 0 97641 97701 Kopf 7"},
                  {97752, 7, "NULL", "TCK 2023 0 0 97701 Kopf 7"},
                  {97753, 8, "97640", ""}};
    for (const auto& f : faelle) {
        schreibe(
            QStringLiteral("INSERT INTO TERMIN (ID, OBJEKT, DATUM, TERMINTYP, PARTEIID) VALUES (%1, 'TC1', "
                           "'2023-11-02 08:00', %2, %3)")
                .arg(f.termin)
                .arg(f.typ)
                .arg(s(f.partei))
                .toUtf8()
                .constData());
        // Twice: an appointment that has its order gets no second one.
        for (int i = 0; i < 2; ++i)
            schreibe(QStringLiteral("EXECUTE PROCEDURE AUFTRAGZUTERMIN ('PC1', %1)")
                         .arg(f.termin)
                         .toUtf8()
                         .constData());
        const QVariantList auftraege = gesehen(
            QStringLiteral(
                "SELECT A.KUNDE || ' ' || A.JAHR || ' ' || A.FIRMA || ' ' || COALESCE(A.PARTEIID, 0) || ' ' "
                "|| A.MUSTERRECHNUNGID || ' ' || CAST(A.TEXT AS VARCHAR(20)) || ' ' || A.TERMINTYP FROM "
                "AUFTRAG A WHERE "
                "A.TERMINID = %1")
                .arg(f.termin)
                .toUtf8()
                .constData());
        EXPECT_EQ(auftraege, *f.erwartet ? QVariantList{s(f.erwartet)} : QVariantList{}) << f.termin;
    }
}

TEST_F(TerminChangeModul, TheExecModulesLinkTheOrderAndReportAFailureWithoutStopping)
{
    RegisterPlanningClasses();
    std::unique_ptr<TDMModuleVater> m(CreateModuleOfClass(s("TDMExecLeistungZuEvidenz"), dm.get()));
    auto* exec = dynamic_cast<TDMExecLeistungZuEvidenz*>(m.get());
    ASSERT_NE(exec, nullptr);
    QVariantList gemeldet;
    TZPMessageSource empfaenger(nullptr, bus.get());
    empfaenger.SetOnMessage([&](TZPMessage& msg) {
        if (msg.Msg == MSG_AUFTRAG_CHANGED) gemeldet << msg.Value;
    });
    connection->Transaction().StartTransaction();
    schreibe(
        "INSERT INTO TERMIN (ID, OBJEKT, DATUM, TERMINTYP, PARTEIID) VALUES (97760, 'TC1', '2024-03-02', 7, "
        "97640)");
    exec->AuftragZuTermin(97760);
    EXPECT_TRUE(exec->UpdatesPending());
    EXPECT_EQ(gesehen("SELECT KUNDE FROM AUFTRAG WHERE TERMINID = 97760"), QVariantList{s("TCP")});
    EXPECT_EQ(gemeldet, QVariantList{0});
    // Without a customer the order procedure refuses: the error is handled, nothing is thrown, no order.
    schreibe("UPDATE OBJEKT SET KUNDE = NULL WHERE NUMMER = 'TC1'");
    schreibe("INSERT INTO TERMIN (ID, OBJEKT, DATUM, TERMINTYP) VALUES (97761, 'TC1', '2024-03-02', 7)");
    EXPECT_NO_THROW(exec->AuftragZuTermin(97761));
    EXPECT_EQ(gesehen("SELECT COUNT(*) FROM AUFTRAG WHERE TERMINID = 97761"), QVariantList{0});
    EXPECT_FALSE(errors->GetMessage().isEmpty());
    EXPECT_EQ(gemeldet, QVariantList{0});
}

TEST_F(TerminChangeModul, ASignedLockedCompletionKeepsItselfAndItsAppointmentUntilTheLockIsLifted)
{
    connection->Transaction().StartTransaction();
    schreibe("INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, MONAT, DATUM, MITARBEITER, TERMINTYP, STATUSID, "
             "UNTERSCHRIFT, ZTEXT, UTEXT, BEMERKUNG, AUFGABENID, PARTEIID) VALUES (97770, 'TC1', 2024, 4, "
             "'2024-04-03 10:30', 'A', 8, 101, 'sig', 'Z', 'U', 'B', 97779, 97640)");
    schreibe(
        "INSERT INTO TERMIN (ID, OBJEKT, DATUM, TERMINTYP, ERLEDIGTID) VALUES (97771, 'TC1', '2024-04-03', "
        "8, 97770)");
    // The view of the signatures shows the completion by its own key under its task.
    EXPECT_EQ(
        gesehen("SELECT ID || ' ' || PARTEIID || ' ' || MONAT || ' ' || MITARBEITER || ' ' || TERMINTYP "
                "|| ' ' || STATUSID || ' ' || ZTEXT || ' ' || BEMERKUNG || ' ' || COALESCE(LOCKED, '-') "
                "|| ' ' || IIF(UNTERSCHRIFT IS NULL, 'n', 'j') FROM VW_TERMINSIGNATURE WHERE AUFGABENID "
                "= 97779"),
        QVariantList{s("97770 97640 4 A 8 101 Z B - j")});
    for (const char* sql :
         {"DELETE FROM TERMIN WHERE ID = 97771", "DELETE FROM TERMINERLEDIGT WHERE ID = 97770"}) {
        try {
            schreibe(sql);
            ADD_FAILURE() << sql;
        } catch (const fb::Error& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(s("Unterschriebener Termin"))) << e.what();
        }
    }
    schreibe("UPDATE TERMINERLEDIGT SET LOCKED = 'N' WHERE ID = 97770");
    schreibe("DELETE FROM TERMIN WHERE ID = 97771");
    EXPECT_EQ(gesehen("SELECT COUNT(*) FROM TERMIN WHERE ID = 97771"), QVariantList{0});
}

TEST(EinmaligeLeistung, TheMonthOfTheDayCarriesTheSweepDayAndTheEmployee)
{
    const struct
    {
        QDate datum;
        const char* mitarbeiter;
        const char* kehrung;
        const char* kehrtag;
        const char* ma;
    } faelle[] = {{QDate(2024, 1, 3), "A", "SFFFFFFFFFFF", "0301+", "A"},
                  {QDate(2024, 12, 31), "", "FFFFFFFFFFFS", "+++++++++++3112+", ""},
                  {QDate(2024, 6, 15), "M", "FFFFFSFFFFFF", "+++++1506+", "     M"}};
    for (const auto& f : faelle) {
        const TEinmaligeLeistung l = EinmaligeLeistungFuer(f.datum, s(f.mitarbeiter));
        EXPECT_EQ(l.Kehrung, s(f.kehrung));
        EXPECT_EQ(l.Kehrtag, s(f.kehrtag));
        EXPECT_EQ(l.Mitarbeiter, s(f.ma));
    }
}

TEST_F(TerminChangeModul, ThePropertysAppointmentsCarryTheirEndAllDayWindowAndDoneValues)
{
    for (const char* sql : {"INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, MONAT, DATUM, MITARBEITER, "
                            "STATUSID) VALUES (97730, 'TC1', "
                            "2024, 5, '2024-05-04 09:00', 'A', 101)",
                            // fixed time, 45 minutes, done
                            "INSERT INTO TERMIN (ID, OBJEKT, JAHR, DATUM, ZEIT, TERMINTYP, ERLEDIGTID) "
                            "VALUES (97731, 'TC1', 2024, "
                            "'2024-05-02 08:30', 45, 7, 97730)",
                            // time window 07:30 to 17:15
                            "INSERT INTO TERMIN (ID, OBJEKT, JAHR, DATUM, VONZEIT, BISZEIT, TERMINTYP) "
                            "VALUES (97732, 'TC1', 2024, "
                            "'2024-05-03', 730, 1715, 8)",
                            // all day
                            "INSERT INTO TERMIN (ID, OBJEKT, JAHR, DATUM, TERMINTYP) VALUES (97733, 'TC1', "
                            "2024, '2024-05-06', 8)",
                            // another year
                            "INSERT INTO TERMIN (ID, OBJEKT, JAHR, DATUM, TERMINTYP) VALUES (97734, 'TC1', "
                            "2023, '2023-05-06', 8)"})
        temp->db().executeImmediate(s(sql));
    EXPECT_EQ(
        committed(s(
            "SELECT ID || ' ' || BISDATUM || ' ' || ALLDAY || RICHTZEIT || ' ' || DURCHGEFUEHRT || ' ' || "
            "COALESCE(DURCHGEFUEHRTVON, '-') || ' ' || COALESCE(STATUSID, 0) || ' ' || KATEGORIE || ' ' || "
            "FARBE || ' ' || COALESCE(MUSTERRECHNUNGID, 0) FROM VWP_TERMIN2('TC1', 2024, 0) ORDER BY DATUM")),
        (QVariantList{s("97731 02-MAY-2024 9:15:00.0000 00 J A 101 Messauftrag 65280 97701"),
                      s("97732 03-MAY-2024 17:15:00.0000 01 N - 0 Besprechung 16711680 0"),
                      s("97733 07-MAY-2024 10 N - 0 Besprechung 16711680 0")}));
}

TEST_F(TerminChangeModul, TheAppointmentProcedureAnswersTheNewAppointmentAsTid)
{
    connection->Transaction().StartTransaction();
    fb::Statement st(connection->DB(), connection->Transaction());
    st.prepare(s(
        "EXECUTE PROCEDURE INSUPD_TERMIN2(NULL, NULL, 'TC1', NULL, 12, 'Messung', NULL, 7, 'A', NULL, NULL, "
        "'2024-05-02 08:00', NULL, NULL, 30)"));
    st.execute();
    const QVariant neu = st.value(1);
    const QVariant tid = st.value(2);
    ASSERT_FALSE(tid.isNull());
    EXPECT_EQ(tid, neu);
    EXPECT_EQ(
        gesehen(
            QStringLiteral("SELECT OBJEKT FROM TERMIN WHERE ID = %1").arg(tid.toInt()).toUtf8().constData()),
        QVariantList{s("TC1")});
}

} // namespace
