// A journeyman's program on a new installation: the master has put him into the login list with the
// role ROLLE_GESELLE, and his configuration logs in with it. His start, his customers, properties, flues
// and appliances go through the real windows as the master's do; prices are the office's, and the
// server refuses his saving a tariff.
#include "programs/ruvexa/tests/ClerkHands.h"
#include "programs/ruvexa/tests/InstalledProgram.h"

#include "customers/persons/EingabePerson.h"
#include "customers/persons/FramePerson.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/system/ServiceAccount.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/ini/IniDocument.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace clerk;

namespace journeyman {

// Turns a new installation into a journeyman's and checks what he may store. The installation
// exists as soon as the fixture is built, so SetUp can add him to its database as the owner and
// rewrite the login in Ruvexa.ini before Start() connects with it. From then on the windows and
// the test's own queries share the program's connection and so work under his role. The test
// stores a customer and a property with its appliance, then expects the tariff to be refused.
class JourneymanTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The master adds the journeyman: a row in the login list and the role on the server.
        IniDocument settings(
            (program.path("home/.local/share/Ruvexa") + QStringLiteral("/Ruvexa.ini")).toStdString());
        fb::ConnectionParams owner;
        // The path comes from the settings the configuration wrote, so the row and the grant land
        // in the very database the program will open. An empty path means that the configuration
        // failed, and the check below prints its error.
        owner.database = QString::fromStdString(settings.ReadString("Einstellungen", "DATENBANK", ""));
        owner.user = GetOwnerUser();
        owner.password = GetOwnerPassword();
        ASSERT_FALSE(owner.database.isEmpty()) << program.ConfigError().toStdString();
        {
            // The owner's connection lives only in this block and is detached before the program
            // starts with the journeyman's login.
            fb::Database db(owner);
            db.attach();
            db.executeImmediate(QStringLiteral("INSERT INTO DBUSER (NAME, ROLLE, SACHBEARBEITER) VALUES "
                                               "('GESELLE', 'ROLLE_GESELLE', 'Geselle')"));
            // The row in DBUSER alone gives no rights on the server; the grant is what lets him
            // log in with the role named in the settings.
            db.executeImmediate(QStringLiteral("GRANT ROLLE_GESELLE TO GESELLE"));
            db.detach();
        }
        settings.WriteString("Einstellungen", "USERNAME", "GESELLE");
        settings.WriteString("Einstellungen", "ROLLE", "ROLLE_GESELLE");
        // Must come before Start(), so that the program finds the new user and role in the file
        // and not the ones the configuration left there.
        settings.UpdateFile();

        ASSERT_TRUE(program.Start()) << program.ConfigError().toStdString()
                                     << program.boxes.join(u'\n').toStdString();
        ASSERT_TRUE(program.boxes.isEmpty()) << program.boxes.join(u'\n').toStdString();
    }

    InstalledProgram program;
};

TEST_F(JourneymanTest, HisEverydayWorkIsStoredAndPricesStayTheOffices)
{
    // RDB$DATABASE has exactly one row, which makes it handy for asking about the session. Under
    // any other role the refusal at the end would prove nothing about the journeyman.
    EXPECT_EQ(program.stored(QStringLiteral("SELECT CURRENT_ROLE FROM RDB$DATABASE")).toString(),
              QStringLiteral("ROLLE_GESELLE"));
    // The report templates of the installation wait for a master's start: he may not store them.
    EXPECT_FALSE(
        QDir(program.path("prog/Reports")).entryList({QStringLiteral("*.dat")}, QDir::Files).isEmpty());
    const int year = program.stored("SELECT WERT FROM OPTIONS WHERE NAME = 'JAHR'").toInt();
    ASSERT_GT(year, 2000) << "the working year";

    {
        SCOPED_TRACE("customer");
        QWidget* window = program.openFromMenu("MENKunde", "TFOKunde");
        ASSERT_NE(window, nullptr);
        newPersonRecord(window, QStringLiteral("Gruber"));
        closeWindow(window);
        EXPECT_TRUE(program.boxes.isEmpty()) << program.boxes.join(u'\n').toStdString();
        // Runs with his own rights, so it shows that he can read the customer back as well as
        // store it.
        EXPECT_EQ(program
                      .stored("SELECT COUNT(*) FROM KUNDE K JOIN PERSON P ON P.ID = K.PERSON WHERE P.NAME1 = "
                              "'Gruber'")
                      .toInt(),
                  1);
        program.boxes.clear();
    }

    {
        SCOPED_TRACE("property with a flue and an appliance");
        QWidget* window = program.openFromMenu("MENObjekt", "TFOObjektAngebot");
        ASSERT_NE(window, nullptr);
        newPersonRecord(window, QStringLiteral("Hofer"));
        EXPECT_TRUE(program.boxes.isEmpty()) << program.boxes.join(u'\n').toStdString();
        const QString property =
            program
                .stored(QStringLiteral(
                            "SELECT O.NUMMER FROM OBJEKT O JOIN OBJEKT_JAHR OJ ON OJ.OBJEKT = O.NUMMER "
                            "JOIN PERSON P ON P.ID = OJ.BEWOHNER WHERE P.NAME1 = 'Hofer' AND OJ.JAHR = %1")
                            .arg(year))
                .toString();
        // An empty number means that no property with a row in the working year was saved; the
        // flue and the appliance would have nowhere to go.
        ASSERT_FALSE(property.isEmpty());
        QToolButton* explorerButton = program.MainWindow()->ToolButton(QStringLiteral("SBExplorer"));
        ASSERT_NE(explorerButton, nullptr);
        click(explorerButton);
        QWidget* explorer = program.MainWindow()->FindOpenWindow(QStringLiteral("TFOAnlagenExplorer"));
        ASSERT_NE(explorer, nullptr);
        bringToFront(explorer);
        auto* newFlue = explorer->findChild<QAbstractButton*>(QStringLiteral("TBFang"));
        auto* newAppliance = explorer->findChild<QAbstractButton*>(QStringLiteral("TBFeuer"));
        ASSERT_TRUE(newFlue && newAppliance);
        click(newFlue);
        // Waits for the fuel question that the next click opens. It has to exist beforehand, since
        // the click is held up until the dialog closes.
        ModalAnswer fuel([](QWidget* modal) {
            clickButton(modal, "Gas");
            clickButton(modal, "OK");
        });
        click(newAppliance);
        EXPECT_TRUE(fuel.Given()) << "no fuel question";
        // F2 must reach the property window, not the explorer that was last in front; this one
        // save stores the flue and the appliance.
        bringToFront(window);
        press(Qt::Key_F2);
        EXPECT_TRUE(program.boxes.isEmpty()) << program.boxes.join(u'\n').toStdString();
        // Needs both rows: an appliance whose flue was refused finds no partner in the join and
        // gives 0.
        EXPECT_EQ(
            program
                .stored(QStringLiteral("SELECT COUNT(*) FROM FEUERSTAETTE F JOIN RAUCHFANG R ON R.OBJEKT = "
                                       "F.OBJEKT AND R.BEZEICHNUNG = F.RAUCHFANG WHERE F.OBJEKT = '%1'")
                            .arg(property))
                .toInt(),
            1);
        program.boxes.clear();
    }

    {
        SCOPED_TRACE("tariff");
        QWidget* window = program.openFromMenu("MENTarifVerwaltung", "TFOTarifArtikel");
        ASSERT_NE(window, nullptr);
        // The window and a new record are open to him too; the refusal comes from the server when
        // the row is posted.
        press(Qt::Key_F5);
        typeHere(QStringLiteral("KM1"));
        typeInto(window->findChild<QWidget*>(QStringLiteral("EDNAME")), QStringLiteral("Kehrung"));
        press(Qt::Key_F2);
        // leaving the number field posts the row once already; each refusal is one German box
        ASSERT_FALSE(program.boxes.isEmpty());
        // The number of refusals is left open, but each box must carry this one text, so another
        // error cannot pass for missing rights.
        for (const QString& box : program.boxes)
            EXPECT_EQ(box, QStringLiteral("Der User hat keine Berechtigung diese Aktion auszuführen"));
        // The box alone does not prove that nothing was written, so the table is read as well.
        EXPECT_EQ(program.stored("SELECT COUNT(*) FROM TARIF WHERE TARIFNR = 'KM1'").toInt(), 0);
        program.boxes.clear();
    }
}

} // namespace journeyman
