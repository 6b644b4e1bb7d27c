// A clerk's first hour on a new installation made by the default configuration: the everyday tasks
// through the real windows of the program, in this process, one after another on one installation.
// The clerk's hands are key clicks into the focused control, mouse clicks and the actions the menus
// hold; what was stored is read from the database afterwards.
#include "programs/ruvexa/tests/ClerkHands.h"
#include "programs/ruvexa/tests/InstalledProgram.h"

#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/persons/EingabePerson.h"
#include "customers/persons/FramePerson.h"
#include "foundation/data/TDMDBConnect.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "shell/masterdata/FormAllgemein.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace clerk;

namespace {

// Sets up a new installation, starts the program on it and takes one clerk through customers, a
// property, a tariff, appliances, accounts, the year change and the statistics. The blocks of the
// test share one database and one main window, so their order matters: the property made early is
// the one that gets the flue and the next year's row, and the last block counts the customers
// stored before it. Each block drives a window, then reads the result by SQL. The recorded message
// boxes are the second result, compared inside the blocks and emptied between them.
class FirstHourTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Start() gives false either because the configuration failed, which fills ConfigError(),
        // or because no main window came, where the boxes hold the only hint; hence both are
        // printed. A fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(program.Start()) << program.ConfigError().toStdString()
                                     << program.boxes.join(u'\n').toStdString();
        // A start can succeed and still have shown a box. The blocks of the test expect an empty
        // list, so a box left over from the start would be blamed on the customers.
        ASSERT_TRUE(program.boxes.isEmpty()) << program.boxes.join(u'\n').toStdString();
    }

    // GoogleTest builds a new fixture for each test, so the installation is made before SetUp
    // runs, and its destructor puts the environment variables back afterwards.
    InstalledProgram program;
};

TEST_F(FirstHourTest, TheEverydayTasksOfANewInstallation)
{
    // Four customers in a row, then three more on later occasions, each in the customer window
    // opened anew (it then stands on the first customer).
    {
        SCOPED_TRACE("customers");
        QWidget* window = program.openFromMenu("MENKunde", "TFOKunde");
        ASSERT_NE(window, nullptr);
        // These four go in without closing the window between them, which covers starting a new
        // record straight after the previous one.
        for (const char* name : {"Gruber", "Huber", "Maier", "Wagner"})
            newPersonRecord(window, QString::fromLatin1(name));
        closeWindow(window);
        // Here a window already stands on a stored customer when the new record begins. Typing
        // over that customer instead of adding one would lose a name from the count below.
        for (const char* name : {"Berger", "Moser", "Winkler"}) {
            window = program.openFromMenu("MENKunde", "TFOKunde");
            ASSERT_NE(window, nullptr);
            newPersonRecord(window, QString::fromLatin1(name));
            closeWindow(window);
        }
        EXPECT_TRUE(program.boxes.isEmpty()) << program.boxes.join(u'\n').toStdString();
        // Counts different customer numbers, not rows. Had "Moser" been written over "Gruber",
        // only six of the names would be left and the result would be 6; two customers under one
        // number would also count once.
        EXPECT_EQ(
            program
                .stored("SELECT COUNT(DISTINCT K.NUMMER) FROM KUNDE K JOIN PERSON P ON P.ID = K.PERSON WHERE "
                        "P.NAME1 IN ('Gruber', 'Huber', 'Maier', 'Wagner', 'Berger', 'Moser', 'Winkler')")
                .toInt(),
            7);
        // The EXPECTs above let the test go on after a failure, so the list is emptied to keep
        // this block's boxes out of the next block's checks.
        program.boxes.clear();
    }

    // stored() returns an invalid QVariant when no row is found, and toInt() makes 0 of it, so the
    // check below catches a missing option as well as a wrong one. It is fatal because the year
    // goes into later queries and, plus one, into the year change.
    const int year = program.stored("SELECT WERT FROM OPTIONS WHERE NAME = 'JAHR'").toInt();
    ASSERT_GT(year, 2000) << "the working year";

    // A property, saved in the working year.
    {
        SCOPED_TRACE("property");
        QWidget* window = program.openFromMenu("MENObjekt", "TFOObjektAngebot");
        ASSERT_NE(window, nullptr);
        newPersonRecord(window, QStringLiteral("Hofer"));
        EXPECT_TRUE(program.boxes.isEmpty()) << program.boxes.join(u'\n').toStdString();
        // The resident is taken from the year row, not from OBJEKT itself: a property saved
        // without a row in OBJEKT_JAHR for the working year gives 0 here, although the property
        // exists.
        EXPECT_EQ(
            program
                .stored(QStringLiteral(
                            "SELECT COUNT(*) FROM OBJEKT O JOIN OBJEKT_JAHR OJ ON OJ.OBJEKT = O.NUMMER "
                            "JOIN PERSON P ON P.ID = OJ.BEWOHNER WHERE P.NAME1 = 'Hofer' AND OJ.JAHR = %1")
                            .arg(year))
                .toInt(),
            1);
        program.boxes.clear();
    }

    // A tariff with a price row: F5, its number and name, on "Preise" a new row (F6) with the main
    // amount typed into the grid, F2.
    {
        SCOPED_TRACE("tariff");
        QWidget* window = program.openFromMenu("MENTarifVerwaltung", "TFOTarifArtikel");
        ASSERT_NE(window, nullptr);
        press(Qt::Key_F5);
        // The number goes to whatever control has the focus after F5, while the name below is
        // aimed at its field. The query for TARIFNR = 'KM1' therefore also proves that F5 put the
        // cursor into the number.
        typeHere(QStringLiteral("KM1"));
        typeInto(window->findChild<QWidget*>(QStringLiteral("EDNAME")),
                 QStringLiteral("Kehrung Mehrfamilienhaus"));
        auto* pages = window->findChild<QTabWidget*>(QStringLiteral("PageControl"));
        ASSERT_NE(pages, nullptr);
        // The page is found by its caption, so the order of the tabs may change. tabRect() is in
        // the coordinates of the tab bar, which is why the click goes there and not to the page
        // control.
        for (int i = 0; i < pages->count(); ++i)
            if (pages->tabText(i) == QLatin1String("Preise"))
                click(pages->tabBar(), pages->tabBar()->tabRect(i).center());
        auto* brutto = window->findChild<QLabel*>(QStringLiteral("LblBrutto"));
        ASSERT_NE(brutto, nullptr);
        // The query below looks for exactly the 45 that is typed, and that holds only while
        // amounts are entered net.
        EXPECT_EQ(brutto->text(), QStringLiteral("Preise sind NETTO !"))
            << "the amount below is a net amount";
        press(Qt::Key_F6);
        typeHere(QStringLiteral("45"));
        press(Qt::Key_Return);
        press(Qt::Key_F2);
        EXPECT_TRUE(program.boxes.isEmpty()) << program.boxes.join(u'\n').toStdString();
        EXPECT_EQ(program.stored("SELECT NAME FROM TARIF WHERE TARIFNR = 'KM1'").toString(),
                  QStringLiteral("Kehrung Mehrfamilienhaus"));
        // Checks the amount and the link to the tariff together: a price row stored under another
        // number, or with another main amount, is not counted.
        EXPECT_EQ(program.stored("SELECT COUNT(*) FROM TARIFPREIS WHERE TARIF = 'KM1' AND HAUPTBETRAG = 45")
                      .toInt(),
                  1);
        program.boxes.clear();
    }

    // A flue with an appliance: from the property window the tool-bar button opens the appliance
    // explorer, whose buttons make a new flue and, on it, a new gas appliance; F2 in the property window.
    const QString property =
        program
            .stored(
                "SELECT O.NUMMER FROM OBJEKT O JOIN PERSON P ON P.ID = O.BEWOHNER WHERE P.NAME1 = 'Hofer'")
            .toString();
    {
        SCOPED_TRACE("appliances");
        // Without the number of Hofer's property the queries of this block and of the year block
        // would have nothing to look for, so the block stops before touching a window.
        ASSERT_FALSE(property.isEmpty());
        QWidget* objekt = program.openFromMenu("MENObjekt", "TFOObjektAngebot");
        ASSERT_NE(objekt, nullptr);
        QToolButton* explorerButton = program.MainWindow()->ToolButton(QStringLiteral("SBExplorer"));
        ASSERT_NE(explorerButton, nullptr);
        // A disabled button swallows the click without a sign; checked here, the failure names the
        // button instead of a missing explorer.
        ASSERT_TRUE(explorerButton->isVisible() && explorerButton->isEnabled());
        click(explorerButton);
        QWidget* explorer = program.MainWindow()->FindOpenWindow(QStringLiteral("TFOAnlagenExplorer"));
        ASSERT_NE(explorer, nullptr);
        bringToFront(explorer);
        auto* newFlue = explorer->findChild<QAbstractButton*>(QStringLiteral("TBFang"));
        auto* newAppliance = explorer->findChild<QAbstractButton*>(QStringLiteral("TBFeuer"));
        ASSERT_TRUE(newFlue && newAppliance);
        // Ties the object name to its meaning: the button about to be clicked really is the one
        // that offers a new flue.
        EXPECT_EQ(newFlue->toolTip(), QStringLiteral("Neuen Rauchfang anlegen"));
        // The flue has to come before the appliance, since the appliance is stored with the name
        // of its flue and the join below looks for that pair.
        click(newFlue);
        // Prepared before the click, because the click opens a modal question and does not come
        // back until it is answered. Given() then tells a question that never came from one that
        // was answered.
        ModalAnswer fuel([](QWidget* modal) {
            EXPECT_EQ(modal->windowTitle(), QStringLiteral("Neuanlage Feuerstätte"));
            clickButton(modal, "Gas");
            clickButton(modal, "OK");
        });
        click(newAppliance);
        EXPECT_TRUE(fuel.Given()) << "no fuel question";
        // The explorer was in front until now, and F2 goes to the focused control, so the property
        // window must be active again before saving.
        bringToFront(objekt);
        press(Qt::Key_F2);
        EXPECT_TRUE(program.boxes.isEmpty()) << program.boxes.join(u'\n').toStdString();
        EXPECT_EQ(
            program.stored(QStringLiteral("SELECT COUNT(*) FROM RAUCHFANG WHERE OBJEKT = '%1'").arg(property))
                .toInt(),
            1);
        // The appliance counts only if its RAUCHFANG matches the name of a flue on the same
        // property and the answer "Gas" arrived as 'G'.
        EXPECT_EQ(
            program
                .stored(QStringLiteral(
                            "SELECT COUNT(*) FROM FEUERSTAETTE F JOIN RAUCHFANG R ON R.OBJEKT = F.OBJEKT "
                            "AND R.BEZEICHNUNG = F.RAUCHFANG WHERE F.OBJEKT = '%1' AND "
                            "F.BRENNSTOFFART = 'G'")
                            .arg(property))
                .toInt(),
            1);
        program.boxes.clear();
    }

    // The chart of accounts: on "Buchhaltungskonten" of "Allgemeine Daten" "Einfügen" opens the account
    // dialog for a new account and "Ändern" for the account the clerk clicked; F2 stores each.
    {
        SCOPED_TRACE("accounts");
        auto* window = qobject_cast<TFOAllgemein*>(program.openFromMenu("MENAllgemein", "TFOAllgemein"));
        ASSERT_NE(window, nullptr);
        QTabBar* tabs = window->PageControl()->tabBar();
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == QLatin1String("Buchhaltungskonten"))
                click(tabs, tabs->tabRect(i).center());
        // Proves that the click on the tab changed the page; the buttons and the grid used below
        // belong to the accounts.
        ASSERT_EQ(window->CurrentPage(), TFOAllgemein::PgKonten);
        ModalAnswer neu([](QWidget* modal) {
            EXPECT_TRUE(
                modal->windowTitle().startsWith(QStringLiteral("Buchhaltungskonto editieren/anlegen")))
                << modal->windowTitle().toStdString();
            typeInto(modal->findChild<QWidget*>(QStringLiteral("EDNummer")), QStringLiteral("7000"));
            typeInto(modal->findChild<QWidget*>(QStringLiteral("EDBezeichnung")),
                     QStringLiteral("Bueromaterial"));
            clickButton(modal, "Vorsteuer");
            auto* prozent = modal->findChild<TZPComboBox*>(QStringLiteral("CBUstProz"));
            ASSERT_NE(prozent, nullptr);
            // The percentage is typed into the edit inside the combo box, as a clerk would, rather
            // than set through the control's interface.
            typeInto(prozent->InnerEdit(), QStringLiteral("20"));
            clickButton(modal, "OK");
        });
        clickButton(window, "Einfügen");
        EXPECT_TRUE(neu.Given()) << "no account dialog";
        bringToFront(window);
        press(Qt::Key_F2);
        // One string covers three columns. The test typed only the name; 10 and 157 were filled in
        // by the program. In SQL a NULL in any part makes the whole concatenation NULL, so a
        // column left empty fails the comparison too.
        EXPECT_EQ(
            program
                .stored(
                    "SELECT BEZEICHNUNG || ':' || KONTOART || ':' || USTKONTO FROM KONTONAME WHERE NUMMER = "
                    "'7000'")
                .toString(),
            QStringLiteral("Bueromaterial:10:157"));

        QAbstractItemView* grid = window->Grid(TFOAllgemein::PgKonten);
        ASSERT_NE(grid, nullptr);
        QModelIndex zeile;
        // Searches by the displayed text, so neither the sorting nor the order of the columns
        // matters. Both loop conditions test zeile, so the first hit ends the inner and the outer
        // loop.
        for (int r = 0; r < grid->model()->rowCount() && !zeile.isValid(); ++r)
            for (int c = 0; c < grid->model()->columnCount() && !zeile.isValid(); ++c)
                if (grid->model()->index(r, c).data().toString() == QLatin1String("7000"))
                    zeile = grid->model()->index(r, c);
        ASSERT_TRUE(zeile.isValid()) << "the new account in the list";
        // Scrolling comes first because a row outside the visible part has no place to click;
        // visualRect() is in viewport coordinates, hence the click on the viewport.
        grid->scrollTo(zeile);
        click(grid->viewport(), grid->visualRect(zeile).center());
        ModalAnswer aendern([](QWidget* modal) {
            auto* nummer = modal->findChild<QLineEdit*>(QStringLiteral("EDNummer"));
            ASSERT_NE(nummer, nullptr);
            EXPECT_EQ(nummer->text(), QStringLiteral("7000"));
            auto* name = modal->findChild<QLineEdit*>(QStringLiteral("EDBezeichnung"));
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(name->text(), QStringLiteral("Bueromaterial"));
            // Emptied first, so that the stored name can be compared with the typed text alone and
            // not with a mixture of old and new.
            name->clear();
            typeInto(name, QStringLiteral("Bueromaterial und Papier"));
            clickButton(modal, "OK");
        });
        clickButton(window, "Ändern");
        EXPECT_TRUE(aendern.Given()) << "no account dialog";
        bringToFront(window);
        press(Qt::Key_F2);
        EXPECT_EQ(program.stored("SELECT BEZEICHNUNG FROM KONTONAME WHERE NUMMER = '7000'").toString(),
                  QStringLiteral("Bueromaterial und Papier"));
        EXPECT_TRUE(program.boxes.isEmpty()) << program.boxes.join(u'\n').toStdString();
        closeWindow(window);
        program.boxes.clear();
    }

    // The year window: "Jahr anlegen" creates the next year and says so; F2 stores its rows.
    {
        SCOPED_TRACE("year");
        QWidget* window = program.openFromMenu("MENJahreswechsel", "TFOJahrAktualisieren");
        ASSERT_NE(window, nullptr);
        clickButton(window, "Jahr anlegen");
        // a next year that is no longer in the future is confirmed first
        program.boxes.removeIf(
            [](const QString& box) { return box.startsWith(QStringLiteral("ACHTUNG !")); });
        // Comparing whole lists demands exactly one remaining box with this text. With 2024 as the
        // working year it must name 2025.
        EXPECT_EQ(program.boxes,
                  QStringList{QStringLiteral("Das Jahr %1 wurde angelegt.\n\rMit Speichern werden die "
                                             "Leistungen übernommen.")
                                  .arg(year + 1)});
        press(Qt::Key_F2);
        // Read after F2, since the message above says that saving is what takes the services over.
        // Hofer's property must then have exactly one row in the new year.
        EXPECT_EQ(
            program
                .stored(QStringLiteral("SELECT COUNT(*) FROM OBJEKT_JAHR WHERE OBJEKT = '%1' AND JAHR = %2")
                            .arg(property)
                            .arg(year + 1))
                .toInt(),
            1);
        EXPECT_EQ(program.stored("SELECT WERT FROM OPTIONS WHERE NAME = 'JAHRESWECHSEL_BIS'").toString(),
                  QString::number(year + 1));
        program.boxes.clear();
    }

    // The statistics window lists the queries shipped beside the program; each runs (the ones of the
    // working year ask for the year, which the clerk confirms), and the grid shows the result.
    {
        SCOPED_TRACE("statistics");
        QStringList shipped;
        QFile file(program.path("prog") + QStringLiteral("/Statistik.sql"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly))
            << "the program folder of the installation holds the queries";
        // Takes the names from the section headers: "[Kunden je Zahlungsart]" loses a trailing
        // carriage return through trimmed(), then its first and last character.
        for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n'))
            if (line.startsWith(u'[')) shipped << line.trimmed().mid(1).chopped(1);
        // With no names read, an empty window would pass the comparison below and the loop would
        // run no query at all.
        ASSERT_FALSE(shipped.isEmpty());

        QWidget* window = program.openFromMenu("MENStatistik", "TFOStatistik");
        ASSERT_NE(window, nullptr);
        auto* list = window->findChild<QListWidget*>(QStringLiteral("LBAbfragen"));
        auto* grid = window->findChild<QAbstractItemView*>(QStringLiteral("GridMaster"));
        ASSERT_TRUE(list && grid);
        QStringList listed;
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->text();
        EXPECT_EQ(listed, shipped);
        for (int i = 0; i < list->count(); ++i) {
            SCOPED_TRACE(list->item(i)->text().toStdString());
            click(list->viewport(), list->visualItemRect(list->item(i)).center());
            // Made anew for each query and not asked for Given(), because queries without a year
            // show no question.
            ModalAnswer parameters([](QWidget* modal) { clickButton(modal, "OK"); });
            clickButton(window, "Anzeigen");
            // Columns are checked, not rows: on so new an installation a query may rightly find
            // nothing, but its result still has columns.
            EXPECT_NE(grid->model()->columnCount(), 0) << "the query ran into the grid";
            if (list->item(i)->text() == QLatin1String("Kunden je Zahlungsart")) {
                // A single row means that all customers share one kind of payment. Its count is 8:
                // the seven from the first block plus Hofer, entered with the property.
                ASSERT_EQ(grid->model()->rowCount(), 1);
                QStringList row;
                for (int c = 0; c < grid->model()->columnCount(); ++c)
                    row << grid->model()->index(0, c).data().toString();
                EXPECT_TRUE(row.contains(QStringLiteral("Erlagschein"))) << row.join(u' ').toStdString();
                EXPECT_TRUE(row.contains(QStringLiteral("8"))) << "the seven customers and the property's";
            }
        }
        EXPECT_TRUE(program.boxes.isEmpty()) << program.boxes.join(u'\n').toStdString();
    }
}

} // namespace
