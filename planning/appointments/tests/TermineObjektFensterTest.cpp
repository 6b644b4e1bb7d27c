// The object window with the appointment module it makes by class name: its appointment buttons rewrite
// and fix the property's appointments through the real module, and saving the window commits them.
#include "planning/appointments/tests/TermineTestdaten.h"

#include "components/controls/ZPPageControl.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/objects/DatenObjektLeistung.h"
#include "customers/objects/ObjektLeistungSeams.h"
#include "customers/objectwindow/FormObjektLeistung.h"
#include "customers/objectwindow/ObjectWindowClasses.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/ProgramValues.h"
#include "planning/appointments/DatenTermine.h"
#include "planning/appointments/PlanningClasses.h"

#include <QAbstractButton>
#include <QMap>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

// Fixture with one property, 'TPF', planned for 2024. SetUp writes its rows and swaps in global
// settings, open() builds the window and module on them, and TearDown puts the globals back. A
// test has to call open() itself before it looks for a button.
class TermineObjektFenster : public ModuleDatabaseTest
{
public:
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        RegisterObjectWindowClasses();
        RegisterPlanningClasses();
        // The shared rows go in first: the statements below refer to route 95001, tariff 'PTK' and
        // employee 'A' without inserting them.
        for (const QString& sql : TermineTestdaten())
            execute(sql.toUtf8().constData());
        // The deletes clear rows with the same fixed keys, going from customer to person to
        // address to town; the inserts run the other way, so a referenced row exists before the
        // row that names it. KEHRUNG has its T at places 3 and 9, which gives the March and
        // September appointments the first test expects.
        for (const char* sql :
             {"DELETE FROM KUNDE WHERE NUMMER = 'TPF'", "DELETE FROM PERSON WHERE ID = 96601",
              "DELETE FROM ADRESSE WHERE ID = 96602", "DELETE FROM ORT WHERE ID = 96603",
              "INSERT INTO ORT (ID, PLZ, ORT) VALUES (96603, '4020', 'Linz')",
              "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (96602, 'Hauptplatz', 96603)",
              "INSERT INTO PERSON (ID, NAME1, VORNAME, ADRESSE, HNR) VALUES (96601, 'Wallner', 'Eva', 96602, "
              "3)",
              "INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (96604, 'TPF', 96601)",
              "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, KEHRKUNDE, JAHR, AKTIVIERT, MODUS, ROUTE) "
              "VALUES (96605, 'TPF', 'TPF', 96601, 'J', 2024, 'J', 12, 95001)",
              "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER, MODUS, ROUTE, MITARBEITER) "
              "VALUES (96606, 'TPF', 2024, 'TPF', 96601, 12, 95001, 'A')",
              "INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE) VALUES (96607, 'TPF', 'TPF')",
              "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG) VALUES (96607, 96607, 2024, "
              "'PTK', 'FFTFFFFFTFFF')",
              // A March appointment of an earlier planning, and the done September sweep.
              "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, MITARBEITER, TERMINTYP, HK) "
              "VALUES (96608, 'TPF', 2024, 3, '2024-03-27', 'X', 1, 'N')",
              "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, MONAT, DATUM, MITARBEITER, TERMINTYP) "
              "VALUES (96609, 'TPF', 2024, 9, '2024-09-12 10:00', 'A', 1)"})
            execute(sql);
        // The same map serves the global option reader and, in open(), the OptionChanged calls, so
        // both see equal values. A number not listed here reads as an empty text. Option 1 matches
        // the year 2024 of the rows above.
        options = {{1, s("2024")}, {112, s("J")}, {113, s("J")}, {114, s("J")}, {116, s("J")}, {266, s("2")}};
        SetOptionTextReader([this](int number) { return options.value(number); });
        archiviertBis = GetArchivedUntilYear();
        // 2020 lies before the planned year 2024. The previous value was kept in archiviertBis
        // because this setting is global and outlives the test.
        SetArchivedUntilYear(2020);
    }
    // The window is deleted before the module it was given. Both are QPointers, so a test that
    // stopped before open() made them deletes null, which does nothing. The option reader captures
    // this fixture and has to be removed before the fixture ends.
    void TearDown() override
    {
        delete window.data();
        delete module.data();
        SetArchivedUntilYear(archiviertBis);
        SetConnectionCredentials(QString(), QString());
        SetOptionTextReader(nullptr);
        UnregisterModuleClass(s("TDMTermine"));
        ModuleDatabaseTest::TearDown();
    }
    // Credentials come before the window and the module. The module receives the options before
    // its data sets open, the window only after it has its module. The controls are synchronised
    // after Locate, so that they show 'TPF' and not the row the data set opened on.
    void open()
    {
        SetConnectionCredentials(QString(), s("ROLLE_MEISTER"));
        window = TFOVater::CreateForm<TFOObjektLeistung>();
        module = CreateDataModule<TDMObjektLeistung>(nullptr);
        for (auto it = options.cbegin(); it != options.cend(); ++it)
            module->OptionChanged(it.key(), it.value());
        module->OpenDataSets();
        window->SetDataModule(module);
        for (auto it = options.cbegin(); it != options.cend(); ++it)
            window->OptionChanged(it.key(), it.value());
        window->ZPSource()->SetMessageHandler(bus.get());
        window->resize(1100, 760);
        window->show();
        ASSERT_TRUE(module->TAMaster->Locate(s("NUMMER"), s("TPF")));
        window->SyncControls();
        window->PageControl()->setCurrentIndex(0);
        window->UpdateControls();
    }
    // Looks the button up by object name among all descendants of the window and returns null if
    // there is none, which the tests assert before clicking.
    QAbstractButton* knopf(const char* name)
    {
        auto* b = window->findChild<QAbstractButton*>(s(name));
        return b;
    }

    QMap<int, QString> options;
    int archiviertBis = 0;
    QPointer<TFOObjektLeistung> window;
    QPointer<TDMObjektLeistung> module;
};

} // namespace

TEST_F(TermineObjektFenster, ThePropertyWindowRewritesItsAppointmentsThroughTheModuleMadeByName)
{
    open();
    // The cast shows that the module created by name is the real TDMTermine, so the clicks below
    // run the real planning code.
    ASSERT_NE(dynamic_cast<TDMTermine*>(module->TermineModule()), nullptr);
    QAbstractButton* aktualisieren = knopf("SBTerminAktualisieren");
    ASSERT_NE(aktualisieren, nullptr);
    // The button shows once the route box was used.
    EXPECT_TRUE(aktualisieren->isHidden());
    auto* route = window->findChild<TZPDBLookupCombo*>(s("DBRoute"));
    ASSERT_NE(route, nullptr);
    route->DropDown();
    route->CloseUp(false);
    EXPECT_FALSE(aktualisieren->isHidden());
    aktualisieren->click();
    window->SaveChanges();
    // The filter keeps only the texts of this property, as the query can also return rows of the
    // shared data. The old March row had the 27th and employee X; the expected text has the 5th
    // and A, so a leftover would be noticed. September keeps its planned 10th although the work
    // was done on the 12th.
    EXPECT_EQ(TermineTestdatenTexte(committed(TermineTestdatenAbfrage())).filter(s("TPF ")),
              (QStringList{s("TPF 3 05.03 00:00 A"), s("TPF 9 10.09 00:00 A erledigt")}));
    // The plus signs separate the months: two stand before March, six lie between March and
    // September (9 - 3), and none follow the last date. 0503 is the 5th of March, 1009 the 10th of
    // September.
    EXPECT_EQ(committed(s("SELECT PLANTAG FROM KEHRBUCH WHERE KBID = 96607")),
              QVariantList{s("++0503++++++1009")});
}

TEST_F(TermineObjektFenster, ThePropertyWindowFixesAndReleasesItsAppointmentsThroughTheModule)
{
    open();
    // The order matters: releasing starts from the 12 that fixing has just saved, so its 0 proves
    // a change. Each click is saved before the query, because the check reads committed data.
    const struct
    {
        const char* knopf;
        QVariant fixierung;
    } faelle[] = {{"SBFixieren", 12}, {"SBFixierungLoesen", 0}};
    for (const auto& f : faelle) {
        QAbstractButton* b = knopf(f.knopf);
        ASSERT_NE(b, nullptr) << f.knopf;
        b->click();
        window->SaveChanges();
        EXPECT_EQ(
            committed(s("SELECT TERMINFIXIERUNG FROM OBJEKT_JAHR WHERE OBJEKT = 'TPF' AND JAHR = 2024")),
            QVariantList{f.fixierung})
            << f.knopf;
    }
}
