// The object window as a user first sees it on the office's smallest screen: opened on a property of a
// real database at the size it gives itself, every tab page in turn, each checked for cut texts,
// stretched single-line inputs and a window larger than the screen, and photographed for a person.
#include "customers/objectwindow/tests/FakeAngebotModule.h"
#include "customers/persons/tests/CustomerTestDatabase.h"
#include "customers/persons/tests/ObjektFensterTestdaten.h"

#include "components/controls/ZPPageControl.h"
#include "customers/objects/DatenObjektAngebot.h"
#include "customers/objectwindow/FormObjektAngebot.h"
#include "customers/objectwindow/ObjectWindowClasses.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/registry/Registry.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QApplication>
#include <QGroupBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {

// SetUp fills the database with one property, P1, that has rows for the pages to show. create()
// then builds the window and open() shows it. TearDown removes the window before the
// registrations, the environment and the database it works on.
class ObjektFensterLayoutTest : public CustomerDatabaseTest
{
public:
    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        // No placement stored by another run sizes the window.
        Registry::setRootFolder(RegistryRoot::CurrentUser, registryDir.path().toStdString());
        RegisterObjectWindowClasses();
        RegisterFakeOfferModules();
        // Rows that refer to a property or customer go before the property and customer
        // themselves. LOCKED is set to 'N' first, so the delete that follows meets no locked row.
        // The '_Vorlage' template rows stay, and persons are removed only in the number range
        // 76000 to 76999.
        for (const char* sql :
             {"DELETE FROM TERMIN", "UPDATE TERMINERLEDIGT SET LOCKED = 'N'", "DELETE FROM TERMINERLEDIGT",
              "DELETE FROM RECHNUNG", "DELETE FROM ANGEBOT", "DELETE FROM AUFTRAG", "DELETE FROM KEHRBUCH",
              "DELETE FROM PLANLEISTUNG", "DELETE FROM OBJEKT WHERE NUMMER <> '_Vorlage'",
              "DELETE FROM KUNDE WHERE NUMMER <> '_Vorlage'",
              "DELETE FROM OBJEKT_JAHR WHERE OBJEKT <> '_Vorlage'", "DELETE FROM PARTEI",
              "DELETE FROM PERSON WHERE ID >= 76000 AND ID < 77000", "DELETE FROM ADRESSE WHERE ID = 76901",
              "DELETE FROM ORT WHERE ID = 76900", "DELETE FROM TARIF WHERE TARIFNR = 'KL1'"})
            execute(sql);
        execute("INSERT INTO ORT (ID, PLZ, ORT) VALUES (76900, '4600', 'Wels')");
        execute("INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (76901, 'Ringstraße', 76900)");
        // The field values are pieces of SQL, not plain texts: 'Gruber' brings its own quotes,
        // while the address 76901 and the house number 12 stand bare as numbers.
        const TTestObjekt objekt{
            76001,
            s("P1"),
            s("K1"),
            {{s("NAME1"), s("'Gruber'")},
             {s("VORNAME"), s("'Maria'")},
             {s("ADRESSE"), s("76901")},
             {s("HNR"), s("12")},
             {s("TEL1"), s("'07242 12345'")},
             {s("EMAIL"), s("'maria.gruber@example.at'")}},
            {{s("AKTIVIERT"), s("'J'")}},
            {{s("JAHRESABSCHLUSS"), s("'N'")}, {s("ALIQUOT"), s("'J'")}, {s("MODUS"), s("3")}}};
        for (const QString& sql : objekt.Statements())
            execute(sql.toUtf8().constData());
        execute(
            "INSERT INTO PARTEI (ID, OBJEKT, WGSNR, STIEGE, GESCHOSS, LFDNR) VALUES (76101, 'P1', '1', '1', "
            "'EG', 1)");
        execute(
            "INSERT INTO PARTEI (ID, OBJEKT, WGSNR, STIEGE, GESCHOSS, LFDNR) VALUES (76102, 'P1', '2', '1', "
            "'1. OG', 2)");
        execute("INSERT INTO TARIF (TARIFNR, NAME, KEHRSCHEMA, JAHRESMODUS) VALUES ('KL1', 'Kehrung Fang', "
                "'TFFTFFTFFTFF', 1)");
        // The three services get the IDs 76201 to 76203. The sweep book row reuses that number as
        // its own KBID and as its PLANLEISTUNG, because arg() replaces both places of %1. The
        // service must be inserted before the row that refers to it.
        for (int i = 1; i <= 3; ++i) {
            execute(QStringLiteral(
                        "INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, LFDNR, BEZEICHNUNG, JAHRESMODUS, "
                        "KEHRUNGPLAN) VALUES (%1, 'P1', 'K1', %2, 'Fang Küche %2', 1, 'TFFTFFTFFTFF')")
                        .arg(76200 + i)
                        .arg(i)
                        .toUtf8()
                        .constData());
            execute(QStringLiteral(
                        "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, PLANTAG, STK) "
                        "VALUES (%1, %1, 2024, 'KL1', 'TFFTFFTFFTFF', '', 1)")
                        .arg(76200 + i)
                        .toUtf8()
                        .constData());
        }
        execute("INSERT INTO RECHNUNG (ID, JAHR, KUNDE, RENR, DATUM) VALUES (76301, 2024, 'K1', '2024/1', "
                "'2024-02-01')");
        execute(
            "INSERT INTO ANGEBOT (ID, ANNR, OBJEKT, KUNDE, STATUS) VALUES (76401, 'A-1', 'P1', 'K1', '1')");
        execute("INSERT INTO AUFTRAG (ID, OBJEKT, KUNDE, STATUS) VALUES (76501, 'P1', 'K1', 1)");
        // Every tab the options can show is shown.
        options = {{1, s("2024")}, {67, s("0")},  {84, s("1")},  {105, s("J")}, {107, s("J")}, {108, s("J")},
                   {109, s("J")},  {110, s("J")}, {111, s("J")}, {112, s("J")}, {113, s("J")}, {114, s("J")},
                   {115, s("J")},  {116, s("J")}, {134, s("J")}, {142, s("J")}, {287, s("J")}};
        // The environment is built here rather than with the fixture because it takes the finished
        // option map. Being optional, it can also be taken down at a chosen point in TearDown.
        umgebung.emplace(options);
    }
    void TearDown() override
    {
        // The QPointer is null if no window was made or it is already gone, and deleting null does
        // nothing. The window has to go first, while its modules, the environment and the database
        // still exist.
        delete window.data();
        for (const char* name : {"TDMAngebot", "TDMAuftrag", "TDMTour"})
            UnregisterModuleClass(QString::fromLatin1(name));
        umgebung.reset();
        // The temporary folder disappears with the fixture, so the registry root must not go on
        // pointing into it.
        Registry::setRootFolder(RegistryRoot::CurrentUser, "");
        CustomerDatabaseTest::TearDown();
    }

    // The window as the program makes it, before it is shown.
    void create()
    {
        // The role is set before the window is made, so that whatever the window reads of it while
        // being built is already there.
        SetConnectionCredentials(QString(), QStringLiteral("ROLLE_MEISTER"));
        window = TFOVater::CreateForm<TFOObjektAngebot>();
        TDMObjektAngebot* module = window->GetAngebotModule();
        ASSERT_TRUE(module);
        // The data module learns the options before its data sets open; the window gets the same
        // options afterwards, when there is data behind its controls. The tabs counted in the page
        // test depend on both passes.
        for (auto it = options.cbegin(); it != options.cend(); ++it)
            module->OptionChanged(it.key(), it.value());
        module->OpenDataSets();
        for (auto it = options.cbegin(); it != options.cend(); ++it)
            window->OptionChanged(it.key(), it.value());
        window->ZPSource()->SetMessageHandler(bus.get());
    }

    // The window as the program opens it: nothing sizes it but the window itself.
    void open()
    {
        create();
        // A failed ASSERT in create() leaves only create(), so open() has to see for itself
        // whether there is a window.
        if (!window) return;
        TDMObjektAngebot* module = window->GetAngebotModule();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // The template property is still in the table, so the cursor is put on P1 explicitly.
        // SyncControls then brings the controls in line with that record.
        ASSERT_TRUE(module->TAMaster->Locate(s("NUMMER"), s("P1")));
        window->SyncControls();
    }

    QTemporaryDir registryDir;
    QMap<int, QString> options;
    std::optional<TObjektFensterUmgebung> umgebung;
    QPointer<TFOObjektAngebot> window;
};

// The name of a page in the picture's file name: "TSLeistung" gives "leistung".
QString pageName(const QWidget* page)
{
    return page->objectName().mid(2).toLower();
}

// Walks through the tabs in the window's own size. SCOPED_TRACE names the page in a failure, and
// the picture is saved under that page's name, for example "objektfenster-leistung" for
// TSLeistung.
TEST_F(ObjektFensterLayoutTest, EveryPageFitsTheSmallScreenAndShowsItsTextsWhole)
{
    open();
    TZPPageControl* pages = window->PageControl();
    ASSERT_TRUE(pages->isVisible()) << "the property has its row of the working year";
    int shown = 0;
    for (int i = 0; i < pages->count(); ++i) {
        if (!pages->isTabVisible(i)) continue;
        QWidget* page = pages->widget(i);
        SCOPED_TRACE(page->objectName().toStdString());
        pages->setCurrentIndex(i);
        // Changing the page leaves layout work pending; measuring before it has settled would
        // judge the sizes of the page shown before.
        layouttest::Settle();
        EXPECT_TRUE(layouttest::LayoutFaults(window).isEmpty())
            << layouttest::LayoutFaults(window).join(u'\n').toStdString();
        EXPECT_TRUE(layouttest::SaveScreenshot(window, s("objektfenster-") + pageName(page)));
        ++shown;
    }
    // Hidden tabs are skipped in the loop, so a tab that wrongly stayed hidden would go unnoticed
    // there. The count of 16 catches it.
    EXPECT_EQ(shown, 16) << "every tab is shown by the options";
}

// The tool panels of the information box and the price panel that the window shows: its size is
// taken from them when it is first shown, before it has synchronised its controls with its page.
QMap<QString, bool> shownPanels(const TFOObjektAngebot* window)
{
    // isHidden() reads a panel's own flag. isVisible() would be false for all of them here,
    // because the window itself is not shown yet. Nested controls are left out, and so are unnamed
    // ones, since the name is the key.
    QMap<QString, bool> shown;
    for (const QWidget* box : {static_cast<const QWidget*>(window->GPInformation()),
                               static_cast<const QWidget*>(window->PAPreis())})
        for (const QWidget* w : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!w->objectName().isEmpty()) shown.insert(w->objectName(), !w->isHidden());
    return shown;
}

// Takes the panel states as the window is made, synchronises, and compares. A difference would
// mean the window took its size from panels that change straight afterwards.
TEST_F(ObjektFensterLayoutTest, TheWindowIsMadeWithTheToolPanelsOfTheMasterPageItOpensOn)
{
    create();
    ASSERT_TRUE(window);
    // The comparison holds only for the page the window opens on, so that page is pinned down
    // first.
    ASSERT_EQ(window->PageControl()->currentWidget(), window->TSStamm());
    const QMap<QString, bool> made = shownPanels(window);
    window->SyncControls();
    const QMap<QString, bool> synchronised = shownPanels(window);
    // A panel missing from the first map reads as false through value(), so it fails the
    // comparison if it is shown after synchronising.
    for (auto it = synchronised.cbegin(); it != synchronised.cend(); ++it)
        EXPECT_EQ(made.value(it.key()), it.value()) << it.key().toStdString();
}

} // namespace
