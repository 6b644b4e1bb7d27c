// The object window the program creates, headless on a fixture database with stand-ins for the offer,
// order and tour modules: where its three tabs sit and when they show, which sources each tab switches
// on, the line operations and buttons of the offer and order tabs, the order watcher, the stored list
// kind of the special-work frame, and the main window opening it for "Objekte".
#include "customers/objectwindow/tests/FakeAngebotModule.h"
#include "customers/persons/tests/CustomerTestDatabase.h"
#include "customers/persons/tests/ObjektFensterTestdaten.h"

#include "components/controls/ZPFormStorage.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "components/richtext/FrameRichEdit.h"
#include "customers/objects/DatenObjektAngebot.h"
#include "customers/objectwindow/FormObjektAngebot.h"
#include "customers/objectwindow/FormObjektAngebotSeiten.h"
#include "customers/objectwindow/ObjectWindowClasses.h"
#include "customers/objectwindow/ObjektAktionenSeams.h"
#include "customers/objectwindow/ObjektTabSeams.h"
#include "customers/persons/NeighbourSeams.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/core/BuildPaths.h"
#include "platform/registry/Registry.h"
#include "shell/app/TMF.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/core/TMMRuvexa.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The appointments window of the planning subsystem, with its assign button.
class TFakeTermineFenster : public QWidget, public IObjektHilfsfenster
{
public:
    // With Qt::Window the widget is a window of its own although it has a parent, which still owns
    // and deletes it.
    explicit TFakeTermineFenster(QWidget* parent) : QWidget(parent, Qt::Window)
    {
        auto* zuordnen = new QPushButton(QStringLiteral("Zuordnen"), this);
        // The assign button is looked up by this object name, so it has to match the name used in
        // the assignment test.
        zuordnen->setObjectName(QStringLiteral("BtnZuordnen"));
    }
    QWidget* Fenster() override { return this; }
    void Binden(QObject*, data::DataSet*) override {}
};

// The task module of the special-work tab: two tasks, one with its order, one with only its appointment.
class TFakeEvidenzen : public TDMVaterMaster
{
public:
    explicit TFakeEvidenzen(QObject* owner) : TDMVaterMaster(owner)
    {
        // RDB$DATABASE holds exactly one row in Firebird, so each SELECT yields one constant task
        // and no task table has to be filled. The cast gives the null order a column type, and the
        // sorting keeps task 1 first.
        TAMaster->SetSelectSQL(
            QStringLiteral("SELECT 1 AS ID, 5 AS AUFTRAGSID, 77 AS TERMINID FROM RDB$DATABASE UNION ALL "
                           "SELECT 2, CAST(NULL AS INTEGER), 78 FROM RDB$DATABASE ORDER BY 1"));
    }
    // The tests add no tasks, so no new number is ever needed and the value is left as it came in.
    void GetNewNummer(QVariant&) override {}
};

// The task frame of the special-work tab with its list-kind buttons and its task's order button.
class TFakeEvidenzenFrame : public QFrame, public IObjektEvidenzenFrame
{
public:
    // The radio buttons share one parent and are therefore exclusive in Qt: checking one unchecks
    // the others. The placement test relies on this when it swaps between RBEA and RBED.
    explicit TFakeEvidenzenFrame(QWidget* parent) : QFrame(parent), quelle(new TZPDataSource(this))
    {
        auto* layout = new QVBoxLayout(this);
        for (const char* name : {"RBEA", "RBEP", "RBED"}) {
            auto* rb = new QRadioButton(QString::fromLatin1(name), this);
            // The object names are the link to the window and the tests, which find the buttons by
            // name and not through the interface.
            rb->setObjectName(QString::fromLatin1(name));
            layout->addWidget(rb);
        }
        auto* auftrag = new QPushButton(QStringLiteral("Auftrag"), this);
        auftrag->setObjectName(QStringLiteral("BtnAuftrag"));
        layout->addWidget(auftrag);
    }
    QWidget* FrameWidget() override { return this; }
    void SetModule(TDMModuleVater*) override {}
    // The frame owns this source through its Qt parent, so a caller must not delete it.
    data::DataSource* FrameSource() override { return quelle; }
    void AddEvidenz() override {}

    TZPDataSource* quelle;
};

class ObjektAngebotWindowTest : public CustomerDatabaseTest
{
public:
    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        RegisterObjectWindowClasses();
        RegisterFakeOfferModules();
        // The template rows named '_Vorlage' are spared, and persons are removed only in the ID
        // range from 70000 to below 80000. The street goes before the town it refers to.
        for (const char* sql :
             {"DELETE FROM TERMIN", "UPDATE TERMINERLEDIGT SET LOCKED = 'N'", "DELETE FROM TERMINERLEDIGT",
              "DELETE FROM RECHNUNG", "DELETE FROM ANGEBOT", "DELETE FROM AUFTRAG",
              "DELETE FROM OBJEKT WHERE NUMMER <> '_Vorlage'", "DELETE FROM KUNDE WHERE NUMMER <> '_Vorlage'",
              "DELETE FROM OBJEKT_JAHR WHERE OBJEKT <> '_Vorlage'", "DELETE FROM PARTEI",
              "DELETE FROM PERSON WHERE ID >= 70000 AND ID < 80000", "DELETE FROM ADRESSE WHERE ID = 73901",
              "DELETE FROM ORT WHERE ID = 73900"})
            execute(sql);
        // Town, street and properties are inserted in this order because each one refers to the
        // one before: both properties use address 73901, which lies in town 73900.
        execute("INSERT INTO ORT (ID, PLZ, ORT) VALUES (73900, '4600', 'Wels')");
        execute("INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (73901, 'Ringstraße', 73900)");
        property("P1", "K1");
        property("P2", "K2");
        // Options 134 and 287 stand on "J", so the offers and tours tabs are showing when a test
        // opens the window.
        options = {{1, s("2024")}, {84, s("1")}, {67, s("0")}, {134, s("J")}, {287, s("J")}};
        umgebung.emplace(options);
    }
    // Takes things down in the reverse order: the window goes while its modules and environment
    // still exist, and the database fixture goes last.
    void TearDown() override
    {
        // The main window test never calls open(), so the pointer is null there and the delete
        // does nothing. The QPointer also turns null if the window has already been destroyed.
        delete window.data();
        RegisterNeighbour<IObjektEvidenzenFrame>(s("TFREvidenzen"), {});
        RegisterNeighbour<IObjektHilfsfenster>(s("TFOObjektTermine"), {});
        for (const char* name : {"TDMAngebot", "TDMAuftrag", "TDMTour"})
            UnregisterModuleClass(QString::fromLatin1(name));
        umgebung.reset();
        CustomerDatabaseTest::TearDown();
    }

    // A property with its occupant, its customer and its row of 2024.
    void property(const char* nummer, const char* kunde)
    {
        // The counter is static and runs on across the tests of one process: the first set-up uses
        // 73001 and 73002, the next 73003 and 73004. IDs are thus not reused between tests.
        static int key = 73000;
        const int id = ++key;
        const QString n = QString::fromLatin1(nummer);
        // Each pair is a column and an SQL literal, so texts bring their own quotes ('J') and
        // numbers have none (73901). Both properties get tour 4 as their first pass, which is why
        // P2 later shows up in the tour list of P1.
        const TTestObjekt objekt{
            id,
            n,
            QString::fromLatin1(kunde),
            {{s("NAME1"), QStringLiteral("'Gruber %1'").arg(n)},
             {s("ADRESSE"), s("73901")},
             {s("HNR"), s("3")}},
            {{s("AKTIVIERT"), s("'J'")}},
            {{s("JAHRESABSCHLUSS"), s("'N'")}, {s("ALIQUOT"), s("'J'")}, {s("TOUR1"), s("4")}}};
        for (const QString& sql : objekt.Statements())
            exec(sql);
    }
    void exec(const QString& sql) { execute(sql.toUtf8().constData()); }
    // Not part of SetUp, because most tests run without the task frame. The tests that need it
    // call this before open(), so the factory is there when the window is built.
    static void RegisterTaskFrame()
    {
        RegisterNeighbour<IObjektEvidenzenFrame>(
            s("TFREvidenzen"),
            [](QWidget* parent) -> IObjektEvidenzenFrame* { return new TFakeEvidenzenFrame(parent); });
    }

    // Creates the window with its module and shows it on property P1. The other helpers use the
    // window pointer unchecked, so this has to run before them.
    void open()
    {
        // The role is set before the window is created, so it already applies while the window is
        // being built.
        SetConnectionCredentials(QString(), QStringLiteral("ROLLE_MEISTER"));
        window = TFOVater::CreateForm<TFOObjektAngebot>();
        module = window->GetAngebotModule();
        ASSERT_TRUE(module);
        ASSERT_TRUE(ObjektFensterZeigen(*window, *module, false, options, bus.get(), {1200, 760}, s("P1")));
    }
    // Changes the page and then updates the window explicitly, so that the sources, buttons and
    // tab-dependent state are settled before the test checks them.
    void tab(QWidget* page)
    {
        window->PageControl()->setCurrentWidget(page);
        window->UpdateControls();
    }
    TFakeAngebot* angebot() { return dynamic_cast<TFakeAngebot*>(window->Angebote()); }
    TFakeAuftrag* auftrag() { return dynamic_cast<TFakeAuftrag*>(window->Auftraege()); }
    TFakeTour* tour() { return dynamic_cast<TFakeTour*>(window->Touren()); }
    // Searches the window's components by name and gives null when there is none or when it is not
    // a widget.
    QWidget* control(const char* name) const
    {
        return qobject_cast<QWidget*>(window->FindComponentDeep(QString::fromLatin1(name)));
    }
    // Gives -1 for a page that is not in the page control, as QTabWidget does.
    int tabIndex(QWidget* page) const { return window->PageControl()->indexOf(page); }

    QMap<int, QString> options;
    // Optional, so that it can be built at the end of SetUp and dropped in TearDown before the
    // database fixture goes.
    std::optional<TObjektFensterUmgebung> umgebung;
    // Guarded pointers: they turn null by themselves when the window or its module is destroyed.
    QPointer<TFOObjektAngebot> window;
    QPointer<TDMObjektAngebot> module;
};

// P1 has two offers and no order, P2 one order and no offer, so the highlighting of the two tabs
// has to swap when the property changes.
TEST_F(ObjektAngebotWindowTest, TabsSitBesideTheirNeighboursAndFollowOptionsAndCounts)
{
    execute("INSERT INTO ANGEBOT (ID, ANNR, OBJEKT, KUNDE, STATUS) VALUES (1, 'A-1', 'P1', 'K1', '1')");
    execute("INSERT INTO ANGEBOT (ID, ANNR, OBJEKT, KUNDE, STATUS) VALUES (2, 'A-2', 'P1', 'K1', '1')");
    execute("INSERT INTO AUFTRAG (ID, OBJEKT, KUNDE, STATUS) VALUES (5, 'P2', 'K2', 1)");
    open();
    TZPPageControl* pages = window->PageControl();
    // Positions are checked relative to the neighbouring tabs, so other tabs may be added
    // elsewhere without changing the expected numbers.
    EXPECT_EQ(tabIndex(window->TSAngebot()), tabIndex(window->TSPreis()) + 1);
    EXPECT_EQ(tabIndex(window->TSAuftrag()), tabIndex(window->TSEvidenzen()) + 1);
    EXPECT_EQ(tabIndex(window->TSTouren()), tabIndex(window->TSAuftrag()) + 1);
    EXPECT_EQ(pages->tabText(tabIndex(window->TSAngebot())), s("Angebot"));
    EXPECT_EQ(pages->tabText(tabIndex(window->TSAuftrag())), s("Aufträge"));
    EXPECT_EQ(pages->tabText(tabIndex(window->TSTouren())), s("Touren"));
    EXPECT_EQ(pages->tabText(tabIndex(window->TSEvidenzen())), s("Sonderarb."));

    // Only the exact "J" shows a tab; the orders tab always shows.
    const struct
    {
        const char* angebot;
        const char* touren;
        bool angebotSichtbar;
        bool tourenSichtbar;
    } cases[] = {
        {"J", "J", true, true}, {"N", "J", false, true}, {"j", "N", false, false}, {"J", "", true, false}};
    // The option change is passed to the window directly, and the tab has to follow at once
    // without being reopened. A lower-case "j" hides the offers tab just like "N" does, and an
    // empty value hides the tours tab.
    for (const auto& c : cases) {
        window->OptionChanged(134, s(c.angebot));
        window->OptionChanged(287, s(c.touren));
        EXPECT_EQ(pages->isTabVisible(tabIndex(window->TSAngebot())), c.angebotSichtbar) << c.angebot;
        EXPECT_EQ(pages->isTabVisible(tabIndex(window->TSTouren())), c.tourenSichtbar) << c.touren;
        EXPECT_TRUE(pages->isTabVisible(tabIndex(window->TSAuftrag())));
    }

    // The record counts of the property: P1 has offers and no orders, P2 the other way round.
    module->LoadAngelegteRecords();
    EXPECT_TRUE(TZPPageControl::PageHighlighted(window->TSAngebot()));
    EXPECT_FALSE(TZPPageControl::PageHighlighted(window->TSAuftrag()));
    // Moving the master record is followed by SyncControls and a fresh count; the highlighting is
    // checked after both.
    ASSERT_TRUE(module->TAMaster->Locate(s("NUMMER"), s("P2")));
    window->SyncControls();
    module->LoadAngelegteRecords();
    EXPECT_FALSE(TZPPageControl::PageHighlighted(window->TSAngebot()));
    EXPECT_TRUE(TZPPageControl::PageHighlighted(window->TSAuftrag()));
}

// Changing the tab sets the window's source mask, and the mask decides which list is active.
// Leaving a tab therefore has to switch its list off again, which is checked here on every change.
TEST_F(ObjektAngebotWindowTest, EachTabSwitchesOnItsListAndItsButtons)
{
    execute("INSERT INTO ANGEBOT (ID, ANNR, OBJEKT, KUNDE, STATUS, DRUCKSTATUS) VALUES (1, 'A-1', 'P1', "
            "'K1', '2', '5')");
    // This offer belongs to P2 and must stay out of the list, which is why one row is expected for
    // P1.
    execute("INSERT INTO ANGEBOT (ID, ANNR, OBJEKT, KUNDE, STATUS) VALUES (3, 'A-3', 'P2', 'K2', '1')");
    execute("INSERT INTO AUFTRAG (ID, OBJEKT, KUNDE, STATUS) VALUES (5, 'P1', 'K1', 3)");
    open();
    TZPDataSource* srAngebot = window->AngebotSeite()->SRAngebot();
    TZPDataSource* srAuftrag = window->AuftragSeite()->SRAuftrag();
    TZPDataSource* srTour = window->TourSeite()->SRObjektTour();

    tab(window->TSAngebot());
    EXPECT_EQ(window->DataSourceMask(), TFOObjektAngebot::kMaskAngebot);
    EXPECT_TRUE(srAngebot->Active());
    EXPECT_FALSE(srAuftrag->Active());
    EXPECT_FALSE(srTour->Active());
    TZPDBGrid* grid = window->AngebotSeite()->GridAngebot();
    ASSERT_EQ(grid->model()->rowCount(), 1);
    // The offers and orders tabs share parts of the button panel, so single buttons are checked to
    // see which of them belong to the active tab.
    EXPECT_TRUE(window->PAAngebotSymbols()->isVisible());
    EXPECT_TRUE(control("BTNAAdresse")->isVisible());
    EXPECT_FALSE(control("BtnMitRechVerr")->isVisible());
    EXPECT_FALSE(window->PATourButtons()->isVisible());

    tab(window->TSAuftrag());
    EXPECT_EQ(window->DataSourceMask(), TFOObjektAngebot::kMaskAuftrag);
    EXPECT_FALSE(srAngebot->Active());
    EXPECT_TRUE(srAuftrag->Active());
    EXPECT_EQ(window->AuftragSeite()->GridAuftrag()->model()->rowCount(), 1);
    EXPECT_TRUE(control("BtnMitRechVerr")->isVisible());
    EXPECT_TRUE(control("BTNANichtVerrechnen")->isVisible());
    EXPECT_FALSE(control("BTNAAuftrag")->isVisible());

    tab(window->TSTouren());
    EXPECT_EQ(window->DataSourceMask(), TFOObjektAngebot::kMaskTouren);
    EXPECT_TRUE(srTour->Active());
    EXPECT_FALSE(srAuftrag->Active());
    EXPECT_TRUE(window->PATourButtons()->isVisible());
    EXPECT_FALSE(window->PAAngebotSymbols()->isVisible());
    EXPECT_EQ(window->TourSeite()->DBTour(1)->text(), s("4"));
    // The tour list stays open while the property changes on the tab, and closes with the tab.
    window->UpdateControls();
    tab(window->TSStamm());
    EXPECT_FALSE(srTour->Active());
    // One opening and one closing call are expected, although UpdateControls ran an additional
    // time on the tab in between. Reopening the list on each update would add further entries
    // here.
    EXPECT_EQ(tour()->calls, (QStringList{s("OpenTouren 1"), s("OpenTouren 0")}));

    // Pass 1 of P1 is tour 4, which P2 shares; another property closes that list again.
    tab(window->TSTouren());
    window->TourSeite()->RBT(1)->click();
    ASSERT_TRUE(window->TourSeite()->SRTourObjekte()->DataSet()->Active());
    EXPECT_EQ(window->TourSeite()->GridTourenobjekte()->model()->rowCount(), 1);
    // Moving the master record is enough to close the list; no SyncControls or UpdateControls is
    // needed in between.
    ASSERT_TRUE(module->TAMaster->Locate(s("NUMMER"), s("P2")));
    EXPECT_FALSE(window->TourSeite()->SRTourObjekte()->DataSet()->Active());
}

TEST_F(ObjektAngebotWindowTest, LineOperationsAndButtonsActOnTheOfferOrOrderOfTheActiveTab)
{
    execute("INSERT INTO ANGEBOT (ID, ANNR, OBJEKT, KUNDE, STATUS) VALUES (1, 'A-1', 'P1', 'K1', '1')");
    execute("INSERT INTO AUFTRAG (ID, OBJEKT, KUNDE, STATUS, TERMINID) VALUES (5, 'P1', 'K1', 3, NULL)");
    open();
    tab(window->TSAngebot());
    QWidget* paste = control("BtnAngebotPaste");
    // Pasting needs a copied template, so the button stays off until the copy button has been
    // used.
    EXPECT_FALSE(paste->isEnabled());
    window->InsertLine();
    window->EditLine();
    qobject_cast<QAbstractButton*>(control("BTNAAuftrag"))->click();
    qobject_cast<QAbstractButton*>(control("BtnAngebotCopy"))->click();
    EXPECT_TRUE(paste->isEnabled());
    qobject_cast<QAbstractButton*>(paste)->click();
    qobject_cast<QAbstractButton*>(control("BTNAAdresse"))->click();
    EXPECT_EQ(boxes.value(0), s("Adresse wurde aktualisiert"));
    // The entries follow the clicks: insert, edit, order from offer, copy, paste, refresh address.
    // The order made from an offer is requested from the offer module, so "CreateAuftrag 1" stands
    // in this list and not in that of the orders.
    EXPECT_EQ(angebot()->calls,
              (QStringList{s("CreateAngebot P1 K1"), s("ShowAngebot 1"), s("CreateAuftrag 1"),
                           s("SaveSchemaTexte 1"), s("CreateFromVorlage K1"), s("RefreshAdresse 1")}));

    // No to the delete question keeps the offer; Yes deletes it.
    SetOptionDirect(99, s("J"));
    data::DataSet* angebote = window->AngebotSeite()->SRAngebot()->DataSet();
    // The variable answer holds the reply that the message box of the test returns, so it has to
    // be set before DeleteLine is called.
    answer = mrCancel;
    window->DeleteLine();
    EXPECT_EQ(angebote->RecordCount(), 1);
    answer = mrOk;
    window->DeleteLine();
    EXPECT_EQ(angebote->RecordCount(), 0);
    // Nothing is committed before the window saves.
    EXPECT_EQ(committed(s("SELECT COUNT(*) FROM ANGEBOT")).value(0).toInt(), 1);

    // The orders tab: its own template, and an order without appointment.
    tab(window->TSAuftrag());
    // The template copied on the offers tab is still there, but it does not count for orders, so
    // the button is off again.
    EXPECT_FALSE(paste->isEnabled());
    window->InsertLine();
    window->EditLine();
    qobject_cast<QAbstractButton*>(control("BtnMitRechVerr"))->click();
    qobject_cast<QAbstractButton*>(control("BTNANichtVerrechnen"))->click();
    qobject_cast<QAbstractButton*>(control("BtnARechnung"))->click();
    answer = mrCancel;
    window->DeleteLine();
    SetOptionDirect(99, QString());
    // Two questions came from the offers tab and one from the orders tab, so each delete asked
    // exactly once, whichever answer followed.
    EXPECT_EQ(boxes.count(s("Zeile löschen ?")), 3);
    EXPECT_EQ(window->AuftragSeite()->SRAuftrag()->DataSet()->RecordCount(), 1);
    EXPECT_EQ(auftrag()->calls,
              (QStringList{s("CreateAuftrag P1 K1 zeigen ohne Termin"), s("ShowAuftrag 5"),
                           s("SetStatusMitKehrung 5"), s("ToggleNichtVerrechnet 5"), s("CreateRechnung 5")}));
}

// Other windows learn about the current order through a bus message, so the test listens on the
// bus and does not ask the window.
TEST_F(ObjektAngebotWindowTest, OrderWatcherTellsTheBusAboutTheCurrentOrder)
{
    execute("INSERT INTO AUFTRAG (ID, OBJEKT, KUNDE, STATUS) VALUES (5, 'P1', 'K1', 3)");
    execute("INSERT INTO AUFTRAG (ID, OBJEKT, KUNDE, STATUS) VALUES (6, 'P1', 'K1', 2)");
    open();
    QObject horcher;
    TZPMessageSource quelle(&horcher, bus.get());
    QVariantList gemeldet;
    // Other messages travel on the same bus, so only the one for a changed order is collected.
    quelle.SetOnMessage([&](TZPMessage& m) {
        if (m.Msg == MSG_FANG_CHANGED) gemeldet << m.Value;
    });
    tab(window->TSAuftrag());
    data::DataSet* liste = window->AuftragSeite()->SRAuftrag()->DataSet();
    liste->Last();
    // How many messages come in between is left open. What counts is that opening the tab reports
    // order 5 first and that the move to the last row reports order 6 at the end.
    ASSERT_GE(gemeldet.size(), 2);
    EXPECT_EQ(gemeldet.first().toInt(), 5);
    EXPECT_EQ(gemeldet.last().toInt(), 6);
}

// The printouts of offers, order confirmations and delivery notes ask for the current offer: on the
// orders page that is the offer the current order was made from (the same appointment).
TEST_F(ObjektAngebotWindowTest, PrintoutsFromTheOrdersPagePrintTheOfferOfTheCurrentOrder)
{
    // Offers and orders are paired crosswise by their appointment: offer 1 and order 6 share 901,
    // offer 2 and order 5 share 902. A lookup by position or by similar keys would therefore give
    // the wrong offer.
    execute("INSERT INTO ANGEBOT (ID, ANNR, OBJEKT, KUNDE, STATUS, TERMINID) VALUES (1, 'A-1', 'P1', 'K1', '3', "
            "901)");
    execute("INSERT INTO ANGEBOT (ID, ANNR, OBJEKT, KUNDE, STATUS, TERMINID) VALUES (2, 'A-2', 'P1', 'K1', '3', "
            "902)");
    execute("INSERT INTO ANGEBOT (ID, ANNR, OBJEKT, KUNDE, STATUS) VALUES (3, 'A-3', 'P1', 'K1', '1')");
    execute("INSERT INTO AUFTRAG (ID, OBJEKT, KUNDE, STATUS, TERMINID) VALUES (5, 'P1', 'K1', 3, 902)");
    execute("INSERT INTO AUFTRAG (ID, OBJEKT, KUNDE, STATUS, TERMINID) VALUES (6, 'P1', 'K1', 3, 901)");
    execute("INSERT INTO AUFTRAG (ID, OBJEKT, KUNDE, STATUS, TERMINID) VALUES (7, 'P1', 'K1', 3, NULL)");
    execute("INSERT INTO AUFTRAG (ID, OBJEKT, KUNDE, STATUS, TERMINID) VALUES (8, 'P1', 'K1', 3, 903)");
    open();
    // Asks the way a printout does, through the program's message handler, and turns the answer
    // into text for comparison.
    auto gefragt = [&] { return SendProgramMessage(MSG_GET_CURRENT_KEY, s("ANGEBOTID"), nullptr).toString(); };

    tab(window->TSAngebot());
    // Offer 3 belongs to none of the orders. If the orders page simply returned the current row of
    // the offers list, "3" would show up in the cases below.
    ASSERT_TRUE(window->AngebotSeite()->SRAngebot()->DataSet()->Locate(s("ID"), 3));
    EXPECT_EQ(gefragt(), s("3")) << "the offers page: its current offer";

    tab(window->TSAuftrag());
    data::DataSet* liste = window->AuftragSeite()->SRAuftrag()->DataSet();
    // Order 7 has no appointment and must not be matched with offer 3, which has none either.
    // Order 8 has appointment 903, for which no offer exists. Both give "0", meaning no offer.
    const struct
    {
        int auftrag;
        const char* angebot;
    } faelle[] = {{5, "2"}, {6, "1"}, {7, "0"}, {8, "0"}};
    for (const auto& f : faelle) {
        // Adds the order's ID to the failure messages of this round.
        SCOPED_TRACE(f.auftrag);
        ASSERT_TRUE(liste->Locate(s("ID"), f.auftrag));
        EXPECT_EQ(gefragt(), s(f.angebot));
    }

    tab(window->TSAngebot());
    ASSERT_TRUE(window->AngebotSeite()->SRAngebot()->DataSet()->Locate(s("ID"), 3));
    EXPECT_EQ(gefragt(), s("3")) << "back on the offers page";
}

// The list kind is part of the saved window placement, so saving and restoring the placement is
// what carries it.
TEST_F(ObjektAngebotWindowTest, ListKindOfTheSpecialWorkFrameGoesWithThePlacement)
{
    RegisterTaskFrame();
    open();
    auto* rbea = window->FREvidenzen()->findChild<QRadioButton*>(s("RBEA"));
    auto* rbed = window->FREvidenzen()->findChild<QRadioButton*>(s("RBED"));
    ASSERT_TRUE(rbea && rbed);
    QTemporaryDir registryDir;
    // The registry is redirected to a temporary folder before the storage is used, so the test
    // neither reads nor changes settings of the user running it.
    Registry::setRootFolder(RegistryRoot::CurrentUser, registryDir.path().toStdString());
    TZPAppStorage storage;
    TZPFormStorage* form = window->FormStorage();
    form->SetAppStorage(&storage);
    form->RestorePlacement();

    rbed->setChecked(true);
    form->SavePlacement();
    // The other button is checked between saving and restoring; without this the test would pass
    // even if nothing were restored.
    rbea->setChecked(true);
    form->RestorePlacement();
    EXPECT_TRUE(rbed->isChecked());

    // Anything but 1 to 3 restores "Periodische Aufgaben".
    for (const char* stored : {"7", "Fixtermine", "0"}) {
        // RBED is checked first, so that RBEA can only come from the restore. The bad value is
        // written straight into the storage, since the frame itself would never save one like
        // "Fixtermine".
        rbed->setChecked(true);
        storage.WriteString(form->AppStoragePath(), s("Fixtermintyp"), s(stored));
        form->RestorePlacement();
        EXPECT_TRUE(rbea->isChecked()) << stored;
    }

    // The info tab's rich text comes back 300 wide when it was stored too wide or too narrow.
    auto* rich = window->TSInfo()->findChild<TFRRichEdit*>(s("FRRichEdit"));
    ASSERT_NE(rich, nullptr);
    // Each pair is the width before the restore and the width after it. No placement is saved in
    // between, so the limits are applied to the width the control has at that moment: 800 and 10
    // become 300, while 420 and 750 are kept.
    const int breiten[][2] = {{800, 300}, {10, 300}, {420, 420}, {750, 750}};
    for (const auto& breite : breiten) {
        rich->resize(breite[0], 60);
        form->RestorePlacement();
        EXPECT_EQ(rich->width(), breite[1]) << breite[0];
    }
    // The storage is a local object and is destroyed before TearDown deletes the window, so the
    // window has to let go of it here.
    form->SetAppStorage(nullptr);
}

// Uses the real main window and its menu instead of open(), so the fixture's own window pointer
// stays null. The menu entry has to open one window and, when chosen again, bring that same window
// back.
TEST_F(ObjektAngebotWindowTest, MainWindowOpensTheObjectWindowOnceAndBringsItBack)
{
    execute("INSERT INTO ANGEBOT (ID, ANNR, OBJEKT, KUNDE, STATUS, DRUCKSTATUS, DATUM) VALUES "
            "(1, '2024/0001', 'P1', 'K1', '3', '3', '2024-02-01')");
    execute("INSERT INTO ANGEBOT (ID, ANNR, OBJEKT, KUNDE, STATUS, DRUCKSTATUS, DATUM) VALUES "
            "(2, '2024/0002', 'P1', 'K1', '6', '7', '2024-03-01')");
    QTemporaryDir registryDir;
    Registry::setRootFolder(RegistryRoot::CurrentUser, registryDir.path().toStdString());
    SetConnectionCredentials(QString(), QStringLiteral("ROLLE_MEISTER"));
    // The tab options as a firm with every tab switched on has them.
    const int tabOptionen[] = {105, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 134, 142, 287};
    for (int n : tabOptionen)
        SetOptionDirect(n, s("J"));
    auto mm = std::make_unique<TMMRuvexa>();
    RegisterObjectWindowClasses();
    auto* mf = new TMF;
    // Searches all top-level widgets of the application anew on each call, so a second window
    // would be noticed even if the main window did not list it.
    const auto objektFenster = [] {
        QList<QWidget*> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("TFOObjektAngebot")) found << w;
        return found;
    };
    mf->MenuItem(s("MENObjekt"))->trigger();
    ASSERT_EQ(objektFenster().size(), 1);
    auto* fenster = qobject_cast<TFOObjektAngebot*>(objektFenster().first());
    ASSERT_TRUE(fenster);
    EXPECT_EQ(mf->FindOpenWindow(s("TFOObjektAngebot")), fenster);
    // Minimised, the window still exists. The second click must restore it, neither opening
    // another one nor leaving it in the background.
    fenster->showMinimized();
    mf->MenuItem(s("MENObjekt"))->trigger();
    EXPECT_EQ(objektFenster().size(), 1);
    EXPECT_FALSE(fenster->isMinimized());
    EXPECT_TRUE(fenster->isVisible());

    // A picture of the whole window on the offers tab.
    TDMObjektAngebot* dm = fenster->GetAngebotModule();
    ASSERT_TRUE(dm);
    // The menu opened the window without naming a property, so the data sets are opened and P1 is
    // selected by hand before the picture is taken.
    dm->OpenDataSets();
    ASSERT_TRUE(dm->TAMaster->Locate(s("NUMMER"), s("P1")));
    fenster->SyncControls();
    fenster->resize(1280, 800);
    fenster->PageControl()->setCurrentWidget(fenster->TSAngebot());
    fenster->UpdateControls();
    // Lets pending layout and paint events run, so that the picture shows the finished tab.
    QApplication::processEvents();
    EXPECT_EQ(fenster->AngebotSeite()->GridAngebot()->model()->rowCount(), 2);
    const QString dir = ruvexa::BuiltFile("screenshots");
    // Creates missing parent folders as well and does no harm if the folder already exists; saving
    // a picture would fail without it.
    QDir().mkpath(dir);
    EXPECT_TRUE(fenster->grab().save(dir + s("/objektfenster-angebot.png")));
    fenster->PageControl()->setCurrentWidget(fenster->TSTouren());
    fenster->UpdateControls();
    QApplication::processEvents();
    EXPECT_TRUE(fenster->grab().save(dir + s("/objektfenster-touren.png")));

    // The main window goes before the main module, the reverse of their creation.
    delete mf;
    mm.reset();
    // These options outlive the objects of this test, so they are emptied for the tests that
    // follow.
    for (int n : tabOptionen)
        SetOptionDirect(n, QString());
    // Makes the fixture's bus the receiver of program messages again, now that the main module is
    // gone.
    SetProgramMessageHandler(bus.get());
}

// Assigning an appointment makes sense only for an order that has none, so the button in the
// separate window has to follow the current row of the orders list.
TEST_F(ObjektAngebotWindowTest, AssignButtonOfTheAppointmentsWindowFollowsOrdersWithoutAppointment)
{
    execute("INSERT INTO AUFTRAG (ID, OBJEKT, KUNDE, STATUS, TERMINID) VALUES (5, 'P1', 'K1', 3, NULL)");
    execute("INSERT INTO AUFTRAG (ID, OBJEKT, KUNDE, STATUS, TERMINID) VALUES (6, 'P1', 'K1', 3, 77)");
    // Registered before the appointments window is first shown, because the factory is what builds
    // it.
    RegisterNeighbour<IObjektHilfsfenster>(
        s("TFOObjektTermine"),
        [](QWidget* parent) -> IObjektHilfsfenster* { return new TFakeTermineFenster(parent); });
    open();
    window->ShowTermineWindow();
    ASSERT_TRUE(window->IsTermineWindowVisible());
    auto* zuordnen = window->GetTermineWindow()->findChild<QWidget*>(s("BtnZuordnen"));
    ASSERT_TRUE(zuordnen);
    tab(window->TSAuftrag());
    data::DataSet* liste = window->AuftragSeite()->SRAuftrag()->DataSet();
    // The rows are visited as 5, 6 and 5 again, so the button has to switch on, off and back on. A
    // button that was merely set once when the tab opened would fail here.
    ASSERT_TRUE(liste->Locate(s("ID"), 5));
    EXPECT_TRUE(zuordnen->isEnabled());
    ASSERT_TRUE(liste->Locate(s("ID"), 6));
    EXPECT_FALSE(zuordnen->isEnabled());
    ASSERT_TRUE(liste->Locate(s("ID"), 5));
    EXPECT_TRUE(zuordnen->isEnabled());
    // Another tab takes the assignment away.
    tab(window->TSAngebot());
    EXPECT_FALSE(zuordnen->isEnabled());
}

// The button sits on the task tab, but its work is done by the order module, so the result is read
// from that module's calls.
TEST_F(ObjektAngebotWindowTest, TaskOrderButtonOpensTheTasksOrderOrMakesOneForItsAppointment)
{
    RegisterModuleClass(s("TDMEvidenzenObjekt"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TFakeEvidenzen>(owner);
    });
    RegisterTaskFrame();
    open();
    tab(window->TSEvidenzen());
    auto* button = window->FREvidenzen()->findChild<QAbstractButton*>(s("BtnAuftrag"));
    ASSERT_TRUE(button);
    data::DataSet* aufgaben = module->GetEvidenzen()->GetMainDataSet();
    // The list is opened by the test itself, as the tasks have to be available before one can be
    // located.
    aufgaben->Open();
    ASSERT_TRUE(aufgaben->Locate(s("ID"), 1));
    button->click();
    ASSERT_TRUE(aufgaben->Locate(s("ID"), 2));
    button->click();
    // TearDown removes only the offer, order and tour modules, so this class has to be removed
    // here.
    UnregisterModuleClass(s("TDMEvidenzenObjekt"));
    // Task 1 has both an order and an appointment, and the order wins: order 5 is shown and
    // nothing is created. Task 2 has only appointment 78, so an order for the property and
    // customer shown is created with it.
    EXPECT_EQ(auftrag()->calls, (QStringList{s("ShowAuftrag 5"), s("CreateAuftrag P1 K1 zeigen 78")}));
}

// The tour buttons lie in the window's panel and not on the page. They hand the work to the tour
// module, naming the property where the call needs one, and tell other windows through the bus.
TEST_F(ObjektAngebotWindowTest, TourButtonsWorkOnTheShownProperty)
{
    open();
    QObject horcher;
    TZPMessageSource quelle(&horcher, bus.get());
    int termineUpdate = 0;
    quelle.SetOnMessage([&](TZPMessage& m) {
        // Only an update message without a value is counted, that is, one not limited to a single
        // key.
        if (m.Msg == MSG_TERMINE_UPDATE && m.Value.isNull()) ++termineUpdate;
    });
    tab(window->TSTouren());
    auto button = [this](const char* name) { return qobject_cast<QAbstractButton*>(control(name)); };
    EXPECT_FALSE(button("BtnTourPaste")->isEnabled());
    tour()->hatKehrgaenge = false;
    button("BtnTourCopy")->click();
    EXPECT_FALSE(button("BtnTourPaste")->isEnabled());
    tour()->hatKehrgaenge = true;
    button("BtnTourCopy")->click();
    ASSERT_TRUE(button("BtnTourPaste")->isEnabled());
    button("BtnTourPaste")->click();
    button("BtnTermineAktualisieren")->click();
    button("BtnTourKehrmonate")->click();
    EXPECT_EQ(termineUpdate, 1);
    // Two copy entries are expected, the unsuccessful one and the successful one. The first entry
    // comes from opening the tab, and the last two carry P1, the property shown in the window.
    EXPECT_EQ(tour()->calls, (QStringList{s("OpenTouren 1"), s("CopyTourZuordnung"), s("CopyTourZuordnung"),
                                          s("PasteTourZuordnung"), s("ExecSetTourendatum P1"),
                                          s("ExecMoveToKehrmonat P1")}));
}

} // namespace
