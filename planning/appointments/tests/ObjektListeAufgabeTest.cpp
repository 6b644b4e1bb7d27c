// The work list adds a task to its properties with the values of the real dialog "Aufgabe", made by
// the name the list asks for.
#include "customers/persons/tests/ObjektListeFixture.h"
#include "customers/worklist/DatenObjektListe.h"
#include "customers/worklist/FormObjektListe.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/DatabaseTasks.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "foundation/texts/ProgramValues.h"
#include "planning/appointments/DialogAufgabe.h"
#include "planning/appointments/PlanningClasses.h"
#include "platform/registry/Registry.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class ObjektListeAufgabe : public ModuleDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        temp->db().executeImmediate(s("CREATE TABLE LISTE_LOG (OBJEKT VARCHAR(10))"));
    }
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        RegisterPlanningClasses();
        for (const char* sql : kObjektListeFixture)
            execute(sql);
        execute("DELETE FROM MITARBEITER");
        execute("INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON, AKTIV) VALUES (9901, 'M', 5002, 'J')");
        Registry::setRootFolder(RegistryRoot::CurrentUser, registryDir.path().toStdString());
        SetOptionTextReader([](int number) { return number == 1 ? QStringLiteral("2026") : QString(); });
        SetProgramClock([] { return QDateTime(QDate(2026, 3, 15), QTime(10, 0)); });
        SetDatabaseTaskRunner([](const QStringList&) {});
        window = TFOVater::CreateForm<TFOObjektListe>();
        window->ZPSource()->SetMessageHandler(bus.get());
        window->RestorePlacement();
    }
    void TearDown() override
    {
        delete window.data();
        SetDatabaseTaskRunner(nullptr);
        SetProgramClock(nullptr);
        SetOptionTextReader(nullptr);
        Registry::setRootFolder(RegistryRoot::CurrentUser, "");
        ModuleDatabaseTest::TearDown();
    }
    // What the list's own transaction sees.
    QVariant pending(const QString& sql)
    {
        TZPQuery q(window);
        q.SetDatabase(window->DM->TAMaster->Database());
        q.SetTransaction(window->DM->Transaction);
        q.SetSQL(sql);
        q.ExecQuery();
        const QVariant v = q.Eof() ? QVariant() : q.Fields(0).Value();
        q.Close();
        return v;
    }

    QTemporaryDir registryDir;
    QPointer<TFOObjektListe> window;
};

TEST_F(ObjektListeAufgabe, EveryListedPropertyGetsTheTaskOfTheDialog)
{
    ASSERT_TRUE(window->DM->TAMaster->Active());
    const int objekte = window->DM->TAMaster->RecordCount();
    ASSERT_GT(objekte, 0);
    QString faellig;
    QTimer::singleShot(0, qApp, [&] {
        auto* d = qobject_cast<TDlgAufgabe*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        faellig = d->EDFaellig->text();
        d->EDKategorie->setEditText(s("Feuerbeschau"));
        d->EDBezeichnung->setEditText(s("Kaminbefund"));
        d->EDMitarbeiter->setCurrentIndex(d->EDMitarbeiter->findText(s("M - Maier")));
        d->EDPeriode->setText(s("24"));
        d->BtnSpeichern()->click();
    });
    window->BtnAufgabeClick();
    EXPECT_EQ(faellig, s("31.12.2026"));
    EXPECT_EQ(
        pending(s("SELECT COUNT(*) FROM AUFGABEN WHERE BEZEICHNUNG = 'Kaminbefund' AND TERMINTYP = 2 AND "
                  "PERIODE = 24 AND MITARBEITER = 'M' AND DATUM = '2026-12-31'"))
            .toInt(),
        objekte);
}

} // namespace
