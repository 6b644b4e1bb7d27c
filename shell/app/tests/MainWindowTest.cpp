// The main window through its real widgets: the menu, the window factory and its window list, the
// tool bar driven by the data window's sets, the bus messages it answers, the exception display and
// the shutdown, against data windows on a real database.
#include "shell/app/TMF.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/DataTypes.h"
#include "platform/data/Field.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "platform/registry/Registry.h"
#include "platform/shell/Shell.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/TMMRuvexa.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/interfaces/tests/CommittedKunde.h"
#include "shell/interfaces/tests/ListStandIns.h"
#include "shell/windows/FormBasisMain.h"
#include "shell/windows/ListeSuchtabelle.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// One database for the whole suite: made in SetUpTestSuite, freed in TearDownTestSuite. The test
// modules dereference it in their constructors, so a data window can be built only between these
// two calls.
std::unique_ptr<fb::testing::TempDatabase> mwTemp;

// A customer data set "TAMaster" in the module's own transaction.
class TMainTestModule : public TWindowModule
{
public:
    // The order matters at the end: the module gets its transaction and the transaction is started
    // before Open() reads the customers. Both objects are children of the module and are freed
    // with it.
    explicit TMainTestModule(QObject* owner) : TWindowModule(owner)
    {
        m_tr = new TZPTransaction(mwTemp->db(), this);
        m_master = new TZPDataSet(this);
        m_master->setObjectName(QStringLiteral("TAMaster"));
        m_master->SetDatabase(&mwTemp->db());
        // The ORDER BY decides which record First() reaches in typeName: the lowest ID, which is
        // customer 1, "Huber", in the state SetUp leaves behind.
        m_master->SetSelectSQL(QStringLiteral("SELECT ID, NAME FROM KUNDE ORDER BY ID"));
        m_master->SetUpdateSQL(QStringLiteral("UPDATE KUNDE SET NAME = :NAME WHERE ID = :OLD_ID"));
        BindStateChange(m_master);
        SetTransaction(m_tr);
        m_tr->StartTransaction();
        m_master->Open();
    }
    // Posts only while the record is being edited, so a call with nothing typed does nothing. It
    // does not commit: the change stays in the module's transaction, and a later "No" can still
    // roll it back.
    void PostEdits() override
    {
        if (m_master->State() == data::DataSetState::Edit) m_master->Post();
    }
    // The base class undoes first; closing and opening afterwards runs the select again, so the
    // data set no longer shows values read or typed before the undo.
    void Undo() override
    {
        TWindowModule::Undo();
        m_master->Close();
        m_master->Open();
    }
    data::DataSet* GetMasterDataSet() override { return m_master; }

    // Types a name as a user would and stops there: the first record stays in the Edit state,
    // neither posted nor committed. Needs an open data set with at least one customer. Tests that
    // want the posted but uncommitted state call PostEdits() next.
    void typeName(const QString& name)
    {
        m_master->First();
        m_master->Edit();
        m_master->FieldByName(QStringLiteral("NAME"))->SetAsString(name);
    }

private:
    TZPTransaction* m_tr;
    TZPDataSet* m_master;
};

} // namespace

// Data windows of the classes the main window's tables name; each has a module on the database.
class TFOTestDataWindow : public TFOBasisMain
{
    Q_OBJECT
public:
    TFOTestDataWindow(QWidget* owner, const QString& name, const QString& caption) : TFOBasisMain(owner, name)
    {
        setWindowTitle(caption);
        // The module is a child of the window and is freed with it, so tests may use the module
        // pointer only as long as the window lives.
        module = new TMainTestModule(this);
        SetDataModule(module);
    }
    // Keeps just the latest request. The tests send kind 2, so a value of 0 in "provided" means
    // that no request has reached this window since it was made or since the test set the field
    // back.
    void ProvideRecordData(int Kind, QObject* Requester) override
    {
        provided = Kind;
        requester = Requester;
    }
    TMainTestModule* module;
    int provided = 0;
    QObject* requester = nullptr;
};

// A window whose pending record the database refuses: each deactivation tries to store it and fails.
class TFOUngespeichert : public TFOTestDataWindow
{
    Q_OBJECT
public:
    explicit TFOUngespeichert(QWidget* owner)
        : TFOTestDataWindow(owner, QStringLiteral("FOUngespeichert"), QStringLiteral("Objekte"))
    {
    }
    void WindowDeactivated() override
    {
        // Counted before the throw, so the failed attempts are in the number too. The exception
        // leaves the method and has to be dealt with by whoever announced the deactivation.
        ++deactivations;
        throw ERVDataSetError(QStringLiteral("Ungültige Tarifnummer"));
    }
    int deactivations = 0;
};

// This class and its neighbours differ from their base only in object name and caption. Each still
// needs a C++ class with its own Q_OBJECT, because windows are told apart by class name, and
// without the macro the meta-object would report the name of the base.
class TFOKunde : public TFOTestDataWindow
{
    Q_OBJECT
public:
    explicit TFOKunde(QWidget* owner)
        : TFOTestDataWindow(owner, QStringLiteral("FOKunde"), QStringLiteral("Kunden"))
    {
    }
};

class TFOAdressbuch : public TFOTestDataWindow
{
    Q_OBJECT
public:
    explicit TFOAdressbuch(QWidget* owner)
        : TFOTestDataWindow(owner, QStringLiteral("FOAdressbuch"), QStringLiteral("Adressbuch"))
    {
    }
};

class TFOObjekt : public TFOTestDataWindow
{
    Q_OBJECT
public:
    explicit TFOObjekt(QWidget* owner)
        : TFOTestDataWindow(owner, QStringLiteral("FOObjekt"), QStringLiteral("Objekte"))
    {
    }
};

// MENObjekt opens this class, yet the tests look for the open window as "TFOObjekt". They
// therefore also check that FindOpenWindow and ObjectWindow accept a window of a derived class.
// The constructor is inherited, so object name and caption are those of TFOObjekt.
class TFOObjektAngebot : public TFOObjekt
{
    Q_OBJECT
public:
    using TFOObjekt::TFOObjekt;
};

class TFOFeuerbeschau : public TFOTestDataWindow
{
    Q_OBJECT
public:
    explicit TFOFeuerbeschau(QWidget* owner)
        : TFOTestDataWindow(owner, QStringLiteral("FOFeuerbeschau"), QStringLiteral("Feuerbeschau"))
    {
    }
};

// A window the restore item opens in the restore dialog's place: it closes itself with the result it
// was given as soon as it is shown.
class ClosingRestoreStandIn : public TFOBasisMain
{
    Q_OBJECT
public:
    ClosingRestoreStandIn(QWidget* owner, int result)
        : TFOBasisMain(owner, QStringLiteral("FORestoreStandIn")), m_result(result)
    {
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        // The base class handles the event first. Closing is put off to the next turn of the event
        // loop, because a close() inside showEvent would end the window while it is still being
        // shown. With "this" as the timer's context the call is dropped should the window be freed
        // earlier.
        TFOBasisMain::showEvent(event);
        SetModalResult(m_result);
        QTimer::singleShot(0, this, [this] { close(); });
    }

private:
    int m_result;
};

// A query window: several may be open.
class TFODatenbankabfrage : public TFOVater
{
    Q_OBJECT
public:
    // Derives from TFOVater directly and has no data module, so nothing in it can be unsaved and
    // it needs no database rows. The report test also uses it as the window a report runner
    // returns.
    explicit TFODatenbankabfrage(QWidget* owner) : TFOVater(owner, QStringLiteral("FODatenbankabfrage"))
    {
        setWindowTitle(QStringLiteral("Datenbankabfrage"));
    }
};

// A data window outside the tool-bar classes.
class TFOSms : public TFOBasis
{
    Q_OBJECT
public:
    // TFOBasis gives it tool-button sets like those of a data window, though it has no module.
    // That lets the tool-bar test hand it a set and show that having sets is not enough to change
    // the bar.
    explicit TFOSms(QWidget* owner) : TFOBasis(owner, QStringLiteral("FOSms"))
    {
        setWindowTitle(QStringLiteral("SMS-Versand"));
    }
};

namespace {

// Gives each test a fresh message bus (mm), a fresh main window (mf) and a table with one
// customer. Message boxes do not appear: their texts and types are collected in "boxes" and
// "types", and the replies come from "answers". Window classes are registered per test and removed
// again, because that registration outlives the fixture.
class MainWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        mwTemp = std::make_unique<fb::testing::TempDatabase>(QStringLiteral("mainwindow.fdb"));
        mwTemp->db().executeImmediate(QStringLiteral(
            "CREATE TABLE KUNDE (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40) NOT NULL)"));
    }
    static void TearDownTestSuite() { mwTemp.reset(); }

    void SetUp() override
    {
        // Settings go to a temporary folder, so the user's own settings neither influence a test
        // nor get changed by one.
        Registry::setRootFolder(RegistryRoot::CurrentUser, registryDir.path().toStdString());
        // Rows are put back before each test instead of making a new database: whatever an earlier
        // test committed, this one starts with customer 1, "Huber", alone in the table.
        mwTemp->db().executeImmediate(QStringLiteral("DELETE FROM KUNDE"));
        mwTemp->db().executeImmediate(QStringLiteral("INSERT INTO KUNDE (ID, NAME) VALUES (1, 'Huber')"));
        mm = std::make_unique<TMMRuvexa>();
        // Stands in for the message box. It notes text and type, ignores the buttons offered, and
        // takes the first entry of "answers"; once that list is empty the reply is mrOk. With
        // answers = {mrCancel}, the first box returns mrCancel and the second mrOk. It captures
        // the fixture, so TearDown has to take it out again.
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType type, int) {
            boxes.append(text);
            types.push_back(type);
            if (answers.empty()) return int(mrOk);
            const int a = answers.front();
            answers.erase(answers.begin());
            return a;
        });
        creations = 0;
        // Counts the customer windows really built, which lets a test tell fronting an existing
        // window from creating a second one.
        RegisterWindowClass(QStringLiteral("TFOKunde"), [this](QWidget* owner) -> QWidget* {
            ++creations;
            return TFOVater::CreateForm<TFOKunde>(owner);
        });
        RegisterWindowClass(QStringLiteral("TFOAdressbuch"), [](QWidget* owner) -> QWidget* {
            return TFOVater::CreateForm<TFOAdressbuch>(owner);
        });
        RegisterWindowClass(QStringLiteral("TFOObjektAngebot"), [](QWidget* owner) -> QWidget* {
            return TFOVater::CreateForm<TFOObjektAngebot>(owner);
        });
        RegisterWindowClass(QStringLiteral("TFOFeuerbeschau"), [](QWidget* owner) -> QWidget* {
            return TFOVater::CreateForm<TFOFeuerbeschau>(owner);
        });
        RegisterWindowClass(QStringLiteral("TFODatenbankabfrage"),
                            [](QWidget* owner) -> QWidget* { return new TFODatenbankabfrage(owner); });
        RegisterWindowClass(QStringLiteral("TFOSms"),
                            [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOSms>(owner); });
        // The main window is made after the bus object and after the window classes, and TearDown
        // frees it before either of them goes.
        mf = new TMF;
        // CanCloseAll is global and is false after a refused shutdown. Setting it here keeps one
        // test's refusal from reaching the next.
        CanCloseAll = true;
    }
    void TearDown() override
    {
        // mf is a QPointer: had a shutdown already freed the window, data() would be null and the
        // delete would do nothing. The main window goes first, while the bus, the window classes
        // and the message function it may use on its way out are still there.
        delete mf.data();
        // The factory for TFOKunde captures the fixture, so it must not stay registered after the
        // test. A class a test registers by itself is not in this list and has to be unregistered
        // by that test.
        for (const char* cls : {"TFOKunde", "TFOAdressbuch", "TFOObjektAngebot", "TFOFeuerbeschau",
                                "TFODatenbankabfrage", "TFOSms"})
            UnregisterWindowClass(QString::fromLatin1(cls));
        // A test's runner refers to local variables of that test, which no longer exist by now.
        TMF::SetReportRunner(nullptr);
        SetMessageDlgFunction(nullptr);
        mm.reset();
    }

    void click(const char* item) { mf->MenuItem(QString::fromLatin1(item))->trigger(); }
    // Looks the window up after the click, so the result may be one that was open already, and is
    // null when no window of that class is open. The class asked for may be a base of the one the
    // item creates, as with MENObjekt and "TFOObjekt".
    QWidget* open(const char* item, const char* cls)
    {
        click(item);
        return mf->FindOpenWindow(QString::fromLatin1(cls));
    }
    // Sends the bus message for an activated window directly, so the tests do not depend on the
    // window system moving the focus.
    void activate(QWidget* window) { mm->Send(MSG_WINDOW_ACTIVATED, 0, window); }
    // Objects given to deleteLater() live on until their DeferredDelete event is delivered.
    // Delivering it here makes QPointers go null and lets the main window drop the closed window
    // before a test checks either.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    QStringList windowItems() const
    {
        QStringList items;
        // The menu also holds the side panels and a separator; the object name "MIWindow" marks
        // the items that stand for open windows.
        for (QAction* a : mf->WindowMenu()->actions())
            if (a->objectName() == QLatin1String("MIWindow")) items.append(a->text());
        return items;
    }

    QTemporaryDir registryDir;
    std::unique_ptr<TMMRuvexa> mm;
    QPointer<TMF> mf;
    QStringList boxes;
    std::vector<TMsgDlgType> types;
    std::vector<int> answers;
    int creations = 0;
};

// Shown when an item's window class is not registered, and for report items while no report runner
// is set.
const QString kNotAvailable = QStringLiteral("Diese Funktion ist in dieser Version noch nicht verfügbar.");

TEST_F(MainWindowTest, EveryMenuShowsItsItemsWithTheirCaptions)
{
    // menu caption, then its items in order (hidden ones in brackets)
    const QList<QStringList> menus = {
        {"Stammdaten", "Firmenstamm", "Mandantenverwaltung", "Mitarbeiter", "Musterrechnungen",
         "Allgemeine Daten", "Mängelkatalog", "Tarifverwaltung", "Rabattgruppen verwalten",
         "Artikel importieren"},
        {"Objektverwaltung", "Objekte", "Kunden", "Adressbuch", "Bearbeitungsliste", "Feuerbeschau",
         "Anlagenexplorer", "Preisfenster anzeigen", "Sms-Versand", "Cloud Änderungen"},
        {"Rechnungslegung",
         "Rechnungen erstellen",
         "Extrarechnungen erstellen",
         "Vorschreibungen erstellen",
         "Aufträge verrechnen",
         "Kehrpreisestatistik erneuern",
         "[Bankeinzüge erstellen (EDIFACT)]",
         "SEPA-Lastschriften erstellen (XML)",
         "Rechnungen drucken",
         "Sammelrechnung drucken",
         "Spezialrechnungen drucken",
         "EMailversand vorbereiten",
         "Eigener Druck 1",
         "Eigener Druck 2",
         "Eigener Druck 3",
         "Eigener Druck 4",
         "Eigener Druck 5",
         "Mahnungen erstellen / Mahnvorschlagsliste drucken",
         "Liste erstellter Mahnungen drucken",
         "Mahnungen drucken",
         "Mahnungen stornieren",
         "Protokolle drucken",
         "Rechnungsübersicht",
         "Rechnungen stornieren",
         "e-Rechnung drucken",
         "e-Rechnung erstellen",
         "[Nachverrechnung]"},
        {"Buchung", "Rechnungen übernehmen", "Rechnungen ausbuchen", "Rechnungen mit Bankdatei ausbuchen",
         "Belegübersicht", "Monatsabschluß durchführen", "ACL Datenexport", "Saldenliste drucken",
         "Buchungsjournal", "Tagessummenjournal", "Eigenes Journal 1", "Eigenes Journal 2",
         "Eigenes Journal 3"},
        {"FIBU", "FIBU (Stapelbuchen)", "FIBU Umbuchungen", "FIBU Journal 1", "FIBU Journal 2",
         "FIBU Journal 3", "FIBU Journal 4", "FIBU Journal 5", "FIBU Journal 6", "FIBU Journal 7",
         "FIBU Journal 8", "FIBU Journal 9", "FIBU Journal 10", "FIBU Datenexport"},
        {"Ausgabelisten",
         "Kehrbuch",
         "Kehrtermine",
         "Kehrliste",
         "Tagesliste",
         "Kesselliste",
         "Messprotokolle drucken",
         "Messliste",
         "Objektliste mit Preisen",
         "Adressliste",
         "Serienbriefe",
         "Kehrterminexport (für HTML)",
         "Mängelliste",
         "Bemerkungsliste",
         "Tarifliste drucken",
         "Eigene Liste 1",
         "Eigene Liste 2",
         "Eigene Liste 3",
         "Eigene Liste 4",
         "Eigene Liste 5",
         "Eigene Liste 6",
         "Eigene Liste 7",
         "Eigene Liste 8",
         "Eigene Liste 9",
         "Eigene Liste 10"},
        {"Arbeitsplanung", "Routen und Kehrbuch zuweisen", "Tourenplanung",
         "Terminplanung - Kehrtermine zuweisen", "Mitarbeiter für Tagesliste ändern",
         "Einteilung Kehrleistungen", "Arbeitseinteilung Sonderarbeiten", "VexaGeselle",
         "Mitarbeiterkalender", "Outlook Synchronisation", "Mitarbeiterstatistik", "Route Liste 1",
         "Route Liste 2", "Route Liste 3"},
        {"Extras",
         "Optionen",
         "Reports einstellen",
         "Objektpool öffnen",
         "Sortiertabelle anzeigen",
         "Leistungen fürs neue Jahr anlegen",
         "Pauschalerhöhung",
         "Verwendete Tarife",
         "SEPA-Konvertierung",
         "Deaktivierte Objekte wiederherstellen",
         "Meßdatenimport",
         "Datenimport DimgaPen",
         "Statistik",
         "Abfragengenerator",
         "Änderungsprotokoll drucken",
         "MobileVexa - Änderungen bestätigen",
         "Listengenerator",
         "Reportgenerator",
         "[Wandora]",
         "Emailversand",
         "Formulareditor (Blankora)",
         "Synchronisation Heizungsdatenbank"},
        {"Wartung", "Datenbankabfrage", "Datenbankabfrage (Blobdata)", "SQL-Skript ausführen",
         "Bundesland ändern", "Konfiguration", "Testdatenbank verwalten", "Ruvexa Update Engine",
         "Updates verwalten", "Datenbankwartung (Wechslor)", "[Datenbankstatistik]",
         "Datenbank sichern (Backup erstellen)", "Datenbank rücksichern (Backup wieder einspielen)",
         "Datenbank reorganisieren", "Datenbank bereinigen (beschleunigen)", "[Befunddatenbank archivieren]",
         "Word-Vorlagen konvertieren", "Fernwartung (anyDesk)", "Fernwartung (Teamviewer)"},
        {"&Anzeige", "Suchfenster", "Verlaufsfenster", "Formularauswahl", "Anlagenexplorer", "Termine",
         "Objektnotizen", "Befundfenster", "Preise Vorjahr", "Parteienfilter", "Selektionskriterien",
         "Erledigungsfenster", "Bearbeitungsfenster"},
        {"&Hilfe", "&Handbuch lesen", "&Kurzanleitung", "Word Version", "Inf&o..."},
    };
    const QList<QAction*> bar = mf->menuBar()->actions();
    // Must stop the test on a mismatch: the loop below uses the expected menu's index on the
    // actual bar as well.
    ASSERT_EQ(bar.size(), menus.size());
    for (int m = 0; m < menus.size(); ++m) {
        QMenu* menu = bar[m]->menu();
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->title(), menus[m][0]);
        QStringList shown;
        // Hidden actions are still part of actions(), so they are compared too and marked by
        // brackets: "Nachverrechnung" comes out as "[Nachverrechnung]". An action's isVisible() is
        // its own setting and does not need the menu to be open. Separators are skipped, so their
        // positions are not checked here.
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                shown.append(a->isVisible() ? a->text() : QStringLiteral("[%1]").arg(a->text()));
        // The first text of each expected list is the menu's title, hence mid(1).
        EXPECT_EQ(shown, menus[m].mid(1)) << menus[m][0].toStdString();
    }
    // the "&Anzeige" menu: twelve panels and a separator before the window items
    EXPECT_EQ(mf->WindowMenu()->actions().size(), 13);
    EXPECT_TRUE(mf->WindowMenu()->actions().last()->isSeparator());
}

TEST_F(MainWindowTest, FactoryOpensAWindowOnceAndFrontsItTheSecondTime)
{
    QWidget* kunde = open("MENKunde", "TFOKunde");
    ASSERT_TRUE(kunde);
    EXPECT_TRUE(kunde->isVisible());
    EXPECT_EQ(kunde->parentWidget(), mf.data());
    EXPECT_EQ(mf->WindowList(), QList<QWidget*>{kunde});
    EXPECT_EQ(windowItems(), QStringList{kunde->windowTitle()});
    EXPECT_TRUE(kunde->windowTitle().startsWith(QStringLiteral("Kunden")));

    // Minimised first so that the second opening has a visible effect: the same window must come
    // back to normal size while the creation count stays at 1.
    kunde->showMinimized();
    mf->ToolButton(QStringLiteral("SBKunde"))->click(); // the button acts as the menu item
    EXPECT_EQ(creations, 1);
    EXPECT_FALSE(kunde->isMinimized());
    EXPECT_EQ(mf->WindowList().size(), 1);
    EXPECT_TRUE(boxes.isEmpty());

    // a window whose subsystem is not there
    click("MENFirma");
    EXPECT_EQ(boxes, QStringList{kNotAvailable});
    EXPECT_EQ(mf->WindowList().size(), 1);
    // A refused opening must also end the busy state, or the main window would stay blocked after
    // the message.
    EXPECT_FALSE(mf->Busy());
}

// The counterpart to the window opened once: each click creates a window, and two windows with the
// same title still get an item each.
TEST_F(MainWindowTest, EveryQueryClickOpensAQueryWindowOfItsOwn)
{
    click("MENDatenbankabfrage");
    click("MENDatenbankabfrage");
    EXPECT_EQ(mf->WindowList().size(), 2);
    EXPECT_EQ(windowItems(), (QStringList{"Datenbankabfrage", "Datenbankabfrage"}));
}

TEST_F(MainWindowTest, ClosingAWindowTakesItOutOfTheListAndTheMenu)
{
    QWidget* kunde = open("MENKunde", "TFOKunde");
    open("MENAdrBuch", "TFOAdressbuch");
    // The address book was opened last, so the customer window is made the active one explicitly.
    // The test is about closing the active window: the reference must become null and not move on
    // to the window that remains.
    activate(kunde);
    ASSERT_EQ(mf->ActiveDataWindowRef(), kunde);
    kunde->close();
    flushDeletes();
    EXPECT_EQ(mf->WindowList().size(), 1);
    ASSERT_EQ(windowItems().size(), 1);
    EXPECT_TRUE(windowItems()[0].startsWith(QStringLiteral("Adressbuch")));
    EXPECT_EQ(mf->ActiveDataWindowRef(), nullptr);
}

// The window left behind cannot store its record: the reason comes once, the other window is the active
// one, and activating it again (as closing the message does) asks nothing more.
TEST_F(MainWindowTest, AWindowThatCannotStoreWhenLeftShowsItsReasonOnce)
{
    // Built without an owner and not through a menu item, so neither the main window nor a window
    // list frees it; the test deletes it at the end.
    auto* objekt = TFOVater::CreateForm<TFOUngespeichert>(nullptr);
    QWidget* adressbuch = open("MENAdrBuch", "TFOAdressbuch");
    activate(objekt);
    ASSERT_EQ(mf->ActiveDataWindowRef(), objekt);
    boxes.clear();
    // The first activation leaves the failing window, which throws. The main window must
    // nevertheless take the address book as active. If it kept the old window, all three turns
    // would try to leave it again, giving three deactivations and three boxes where one of each is
    // expected.
    for (int i = 0; i < 3; ++i)
        activate(adressbuch);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Ungültige Tarifnummer")});
    EXPECT_EQ(objekt->deactivations, 1);
    EXPECT_EQ(mf->ActiveDataWindowRef(), adressbuch);
    delete objekt;
}

TEST_F(MainWindowTest, ToolBarFollowsTheActiveDataWindowsSets)
{
    auto* kunde = static_cast<TFOBasis*>(open("MENKunde", "TFOKunde"));
    // The first set says which buttons are shown, the second which of them are enabled. Printing
    // and saving are in the first only, so their buttons must appear disabled. One bit may stand
    // for several buttons: tbNavigate covers both SBPrior and SBNext.
    kunde->SetToolButtons(ToolButton(tbNavigate) | ToolButton(tbPrint) | ToolButton(tbSave));
    kunde->SetEnabledToolButtons(ToolButton(tbNavigate));
    activate(kunde);
    struct
    {
        const char* button;
        bool shown, enabled;
    } const expected[] = {{"SBPrior", true, true},   {"SBNext", true, true},    {"SBPrint", true, false},
                          {"SBSave", true, false},   {"SBLosch", false, false}, {"SBNeu", false, false},
                          {"SBGoogle", false, false}};
    for (const auto& e : expected) {
        QToolButton* b = mf->ToolButton(QString::fromLatin1(e.button));
        // isHidden() tells whether the button itself was hidden. isVisible() would also need the
        // main window to be on the screen, and this test does not show it.
        EXPECT_EQ(!b->isHidden(), e.shown) << e.button;
        EXPECT_EQ(b->isEnabled(), e.enabled) << e.button;
    }
    // the save button follows the module's unsaved changes
    static_cast<TFOKunde*>(kunde)->module->typeName(QStringLiteral("Gruber"));
    // No activation is sent in between: typing in the active window's module is enough to enable
    // the button, although tbSave is missing from the enabled set.
    EXPECT_TRUE(mf->ToolButton(QStringLiteral("SBSave"))->isEnabled());

    // a window outside the tool-bar classes leaves the bar as it was
    QWidget* sms = open("MENSmsVersand", "TFOSms");
    ASSERT_TRUE(sms);
    // Would be noticed if it were used: the bar would lose SBPrior and gain SBLosch. Both are
    // checked to be unchanged, while the main window still remembers the SMS window itself.
    static_cast<TFOBasis*>(sms)->SetToolButtons(ToolButton(tbDelete));
    activate(sms);
    EXPECT_FALSE(mf->ToolButton(QStringLiteral("SBPrior"))->isHidden());
    EXPECT_TRUE(mf->ToolButton(QStringLiteral("SBLosch"))->isHidden());
    EXPECT_EQ(mf->SmsWindow(), sms);
}

// What acts on a data window is enabled only while it can act: with no data window the data window's
// buttons, "Sortiertabelle anzeigen" and "Word Version" are disabled; a data window enables its buttons
// and the sort table; when it goes they are disabled again. The buttons that open windows stay enabled.
TEST_F(MainWindowTest, WhatActsOnADataWindowIsEnabledOnlyWhileOneIsOpen)
{
    const QStringList dataButtons{QStringLiteral("SBNeu"),        QStringLiteral("SBLosch"),
                                  QStringLiteral("SBNeueZeile"),  QStringLiteral("SBDeleteZeile"),
                                  QStringLiteral("SBPrior"),      QStringLiteral("SBNext"),
                                  QStringLiteral("SBCancel"),     QStringLiteral("SBSave"),
                                  QStringLiteral("SBSearch"),     QStringLiteral("SBTermine"),
                                  QStringLiteral("BtnHistory"),   QStringLiteral("SBAnlage")};
    // Returns the names of what is enabled, in the order of the lists. Comparing the whole result
    // shows a wrongly enabled button just as well as a wrongly disabled one. A name without a
    // button is passed over.
    const auto enabledNow = [&] {
        QStringList enabled;
        for (const QString& name : dataButtons)
            if (QToolButton* b = mf->ToolButton(name); b && b->isEnabled()) enabled << name;
        for (const char* item : {"MENSuchTab", "MENWordVersion"})
            if (mf->MenuItem(QString::fromLatin1(item))->isEnabled()) enabled << QString::fromLatin1(item);
        return enabled;
    };
    EXPECT_EQ(enabledNow(), QStringList());
    for (const char* opens : {"SBKunde", "SBObjekt", "SBTarif"})
        if (QToolButton* b = mf->ToolButton(QString::fromLatin1(opens))) EXPECT_TRUE(b->isEnabled()) << opens;

    auto* kunde = static_cast<TFOBasis*>(open("MENKunde", "TFOKunde"));
    ASSERT_TRUE(kunde);
    // Saving, cancelling, searching and the row buttons are left out of both sets on purpose: they
    // have to be missing from the expected list below although a data window is active.
    kunde->SetToolButtons(ToolButton(tbNavigate) | ToolButton(tbNew) | ToolButton(tbDelete));
    kunde->SetEnabledToolButtons(ToolButton(tbNavigate) | ToolButton(tbNew) | ToolButton(tbDelete));
    activate(kunde);
    // its sets' buttons, the side windows' buttons that act on it, and the sort table of its list
    EXPECT_EQ(enabledNow(), (QStringList{QStringLiteral("SBNeu"), QStringLiteral("SBLosch"),
                                         QStringLiteral("SBPrior"), QStringLiteral("SBNext"),
                                         QStringLiteral("SBTermine"), QStringLiteral("BtnHistory"),
                                         QStringLiteral("MENSuchTab")}));

    // Destroyed directly instead of closed, so the bar has to react to the window's disappearance
    // and not to a close query. processEvents() lets work posted by the destruction run before the
    // check.
    delete kunde;
    QCoreApplication::processEvents();
    EXPECT_EQ(enabledNow(), QStringList());
}

TEST_F(MainWindowTest, ReportOptionsRenameTheirMenuItems)
{
    // The cases run one after the other on the same main window, so each empty value follows a set
    // one and proves that the name is taken away again. Option 223 puts the name in brackets
    // behind a fixed text, option 233 uses the name alone. The last case relies on the second
    // having left "Kehrliste" behind.
    struct
    {
        int option;
        const char* value;
        const char* item;
        const char* caption;
    } const cases[] = {
        {223, "Kehrliste Süd", "MENKehrliste", "Kehrliste (Kehrliste Süd)"},
        {223, "", "MENKehrliste", "Kehrliste"},
        {233, "Meine Liste", "MENListe1", "Meine Liste"},
        {233, "", "MENListe1", "Eigene Liste 1"},
        {283, "ZUGFeRD", "MENERechnungDrucken", "E-Rechnung drucken (ZUGFeRD)"},
        {283, "", "MENERechnungDrucken", "e-Rechnungen drucken"},
        {1, "2030", "MENKehrliste", "Kehrliste"}, // other options change nothing
    };
    for (const auto& c : cases) {
        mm->Send(MSG_OPTION_CHANGED, MakeOptionPayload(c.option, QString::fromUtf8(c.value)));
        EXPECT_EQ(mf->MenuItem(QString::fromLatin1(c.item))->text(), QString::fromUtf8(c.caption))
            << c.option << " " << c.value;
    }
}

TEST_F(MainWindowTest, ReportItemsAskTheCatalogueWhenThereIsOne)
{
    click("MENKehrliste");
    EXPECT_EQ(boxes, QStringList{kNotAvailable});

    QStringList asked;
    // The runner gets the report's name and the menu item, and returns the window it made. That
    // window must then appear in the window list like one opened by the factory. "asked" is
    // captured by reference, so the runner may not outlive the test; TearDown removes it.
    TMF::SetReportRunner([&](const QString& report, const QString& item) -> QWidget* {
        asked << report << item;
        return new TFODatenbankabfrage(mf);
    });
    click("MENKehrliste");
    // no report name in the option: the catalogue is asked with the empty name
    EXPECT_EQ(asked, (QStringList{QString(), "MENKehrliste"}));
    EXPECT_EQ(mf->WindowList().size(), 1);
}

TEST_F(MainWindowTest, InspectionFormRequestReachesTheFireInspectionOrElseTheObjectWindow)
{
    auto* objekt = static_cast<TFOTestDataWindow*>(open("MENObjekt", "TFOObjekt"));
    ASSERT_TRUE(objekt);
    EXPECT_EQ(mf->ObjectWindow(), objekt);
    // Stands for the window asking for the form; the test compares only its address, to see that
    // the requester is passed on unchanged.
    QObject requester;
    mm->Send(MSG_FORMULAR_OPEN, 2, &requester);
    EXPECT_EQ(objekt->provided, 2);
    EXPECT_EQ(objekt->requester, &requester);

    // Cleared so that the last check can tell a second request to the object window from the first
    // one.
    objekt->provided = 0;
    mm->Send(MSG_OPEN_FEUERBESCHAU, 0, &requester);
    auto* fire = static_cast<TFOTestDataWindow*>(mf->FindOpenWindow(QStringLiteral("TFOFeuerbeschau")));
    ASSERT_TRUE(fire);
    mm->Send(MSG_FORMULAR_OPEN, 2, &requester);
    EXPECT_EQ(fire->provided, 2);
    EXPECT_EQ(objekt->provided, 0);
}

TEST_F(MainWindowTest, AClosedFireInspectionWindowLeavesTheInspectionFormRequestToTheObjectWindow)
{
    auto* objekt = static_cast<TFOTestDataWindow*>(open("MENObjekt", "TFOObjekt"));
    ASSERT_TRUE(objekt);
    QObject requester;
    mm->Send(MSG_OPEN_FEUERBESCHAU, 0, &requester);
    auto* fire = static_cast<TFOTestDataWindow*>(mf->FindOpenWindow(QStringLiteral("TFOFeuerbeschau")));
    ASSERT_TRUE(fire);
    // closed by the user, the window is kept hidden for its next opening
    fire->hide();
    // hide() frees nothing, so the fire inspection window still exists and its pointer stays
    // valid. The request must depend on whether that window is showing, not on whether it exists.
    mm->Send(MSG_FORMULAR_OPEN, 2, &requester);
    EXPECT_EQ(fire->provided, 0);
    EXPECT_EQ(objekt->provided, 2);
    EXPECT_EQ(objekt->requester, &requester);
}

TEST_F(MainWindowTest, CancelInACloseQueryStopsTheShutdownNoRollsBackAndGoesOn)
{
    // QPointers, because the shutdown frees these windows and the test asks afterwards which are
    // gone. The customer window has nothing unsaved and closes without a question; the address
    // book holds a typed name and is the one that asks.
    QPointer<QWidget> kunde = open("MENKunde", "TFOKunde");
    QPointer<QWidget> adressen = open("MENAdrBuch", "TFOAdressbuch");
    static_cast<TFOAdressbuch*>(adressen.data())->module->typeName(QStringLiteral("Gruber"));
    QSignalSpy closed(mf.data(), &TMF::MainWindowClosed);
    mf->show();

    answers = {mrCancel};
    // close() returns false when the shutdown is refused. Windows closed before the refusal are
    // not brought back, the main window stays, and the signal for the end of the program must not
    // have been sent.
    EXPECT_FALSE(mf->close());
    flushDeletes();
    EXPECT_TRUE(kunde.isNull()) << "closed before the refusal and stays closed";
    ASSERT_FALSE(adressen.isNull());
    EXPECT_TRUE(adressen->isVisible());
    EXPECT_TRUE(mf->isVisible());
    EXPECT_EQ(closed.count(), 0);
    EXPECT_FALSE(CanCloseAll);

    // "No" discards the typed name and lets the shutdown go on, this time to its end. The signal
    // spy has counted over both attempts, so 1 means the refused one sent nothing.
    answers = {mrNo};
    EXPECT_TRUE(mf->close());
    flushDeletes();
    EXPECT_TRUE(adressen.isNull());
    EXPECT_EQ(closed.count(), 1);
    // Reads the committed value, so "Gruber" would show up here if the discarded change had been
    // stored.
    EXPECT_EQ(CommittedKundeName(mwTemp->db(), 1), QStringLiteral("Huber"));
}

TEST_F(MainWindowTest, MinimisingWithUnsavedDataAndNoBringsTheProgramBack)
{
    auto* kunde = static_cast<TFOKunde*>(open("MENKunde", "TFOKunde"));
    kunde->module->typeName(QStringLiteral("Gruber"));
    // Posting takes the record out of the Edit state. What is unsaved is now only a change in the
    // open transaction, and minimising has to ask about that as well.
    kunde->module->PostEdits();
    mf->show();
    // "No" here means the program must not stay minimised: the unsaved data remains and the window
    // comes back. One box shows that the restoring does not ask a second time.
    answers = {mrNo};
    mf->showMinimized();
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_FALSE(mf->isMinimized());
}

TEST_F(MainWindowTest, ExceptionsShowTheirGermanMessages)
{
    // Builds a database error from SQL code and message alone. The deadlock case fills the details
    // itself because it also needs the server's own error code.
    auto fbError = [](int code, const char* message) {
        fb::Error::Details d;
        d.sqlCode = code;
        d.message = QString::fromUtf8(message);
        return fb::Error(d);
    };
    struct Case
    {
        std::function<void(TMF&)> raise;
        const char* text; // nullptr: nothing is shown
        TMsgDlgType type;
    };
    // This exact text is the one database error that must stay silent; the case after it shows
    // that other errors of the same class are displayed.
    const QString empty = QStringLiteral("Operation bei leerer Datenmenge nicht ausführbar");
    // The two cases with code -836 differ only in their message: one is turned into the
    // explanation of the closed month, the other is shown as it came. Codes -802, -551 and -104
    // replace the server's message by a fixed text, while -530 lets it through. Texts are compared
    // whole, including the order of \n and \r.
    const std::vector<Case> cases = {
        {[](TMF& m) { m.HandleException(ERVFieldError(QStringLiteral("Feld fehlt"))); }, "Feld fehlt",
         TMsgDlgType::Warning},
        {[](TMF& m) { m.HandleException(ERVDeadlock(QStringLiteral("Gesperrt"))); }, "Gesperrt",
         TMsgDlgType::Information},
        {[&](TMF& m) {
             fb::Error::Details d;
             d.sqlCode = -913;
             d.message = QStringLiteral("deadlock");
             d.gdsCodes = {335544336}; // isc_deadlock
             m.HandleException(fb::Error(d));
         },
         "Der aktuelle Datensatz kann nicht gelesen werden, da er gerade in einem anderen Fenster,\n\roder "
         "von einem "
         "anderen User bearbeitet wird.\n\r\n\rUm fortzufahren speichern Sie alle offenen Datensätze und "
         "versuchen es "
         "erneut.",
         TMsgDlgType::Warning},
        {[&](TMF& m) { m.HandleException(fbError(-836, "exception 5\nabgeschlossenes Monat")); },
         "Aktion kann nicht durchgeführt werden !\n\rDas Rechnungs/Buchungs-Datum wurde bereits durch den "
         "Monatsabschluß abgeschlossen.\n\r\n\rABHILFE: Erstellen Sie die Rechnung/Buchung mit einem "
         "späteren Datum.",
         TMsgDlgType::Warning},
        {[&](TMF& m) { m.HandleException(fbError(-836, "Tarif fehlt")); }, "Tarif fehlt",
         TMsgDlgType::Warning},
        {[&](TMF& m) { m.HandleException(fbError(-802, "x")); },
         "Datensatz in der Datenbank verwendet unbekanntes Characterset", TMsgDlgType::Warning},
        {[&](TMF& m) { m.HandleException(fbError(-551, "x")); },
         "Der User hat für diese Aktion keine Zugriffsberechtigung", TMsgDlgType::Warning},
        {[&](TMF& m) { m.HandleException(fbError(-104, "x")); },
         "Diese Datenbankabfrage ist leider nicht möglich!", TMsgDlgType::Warning},
        {[&](TMF& m) { m.HandleException(fbError(-530, "FK verletzt")); }, "FK verletzt",
         TMsgDlgType::Warning},
        {[&](TMF& m) { m.HandleException(data::EDatabaseError(empty)); }, nullptr, TMsgDlgType::Warning},
        {[&](TMF& m) { m.HandleException(data::EDatabaseError(QStringLiteral("Feld NAME ist leer"))); },
         "Feld NAME ist leer", TMsgDlgType::Warning},
        {[](TMF& m) { m.HandleException(std::runtime_error("kaputt")); }, "kaputt", TMsgDlgType::Error},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // All cases share one fixture, so what the previous case showed has to be cleared. The
        // index is printed on failure because the cases carry no name.
        boxes.clear();
        types.clear();
        cases[i].raise(*mf);
        if (!cases[i].text) {
            EXPECT_TRUE(boxes.isEmpty()) << i;
            continue;
        }
        ASSERT_EQ(boxes.size(), 1) << i;
        EXPECT_EQ(boxes[0], QString::fromUtf8(cases[i].text)) << i;
        EXPECT_EQ(types[0], cases[i].type) << i;
    }
}

TEST_F(MainWindowTest, LostConnectionClosesEveryWindowRollsBackAndEndsTheProgram)
{
    QPointer<QWidget> kunde = open("MENKunde", "TFOKunde");
    // work of the program still open in a transaction
    auto* owner = new QObject(qApp);
    auto* tr = new TZPTransaction(mwTemp->db(), owner);
    tr->StartTransaction();
    {
        // The inner block destroys the statement while its transaction is still running, before
        // the rollback that follows later.
        fb::Statement st(mwTemp->db(), *tr);
        st.prepare(QStringLiteral("UPDATE KUNDE SET NAME = 'Verloren' WHERE ID = 1"));
        st.execute();
    }
    QSignalSpy closed(mf.data(), &TMF::MainWindowClosed);
    mf->show();

    // a real lost attachment: a second connection, shut down from the first through the monitoring tables
    fb::Database lost(mwTemp->params());
    lost.attach();
    // Firebird ends a connection when its row is deleted from MON$ATTACHMENTS. The suite's own
    // connection does the deleting and stays intact, so the rollback and the final reading of the
    // name still work.
    mwTemp->db().executeImmediate(
        QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = %1").arg(lost.attachmentId()));
    std::optional<fb::Error> error;
    try {
        // No customer 2 exists, and none is needed: the statement only has to go to the server
        // over the dead connection to raise the error. The error is copied out of the handler, so
        // HandleException runs after the catch block has ended.
        lost.executeImmediate(QStringLiteral("UPDATE KUNDE SET NAME = NAME WHERE ID = 2"));
    } catch (const fb::Error& e) {
        error = e;
    }
    ASSERT_TRUE(error && error->isConnectionLost());
    mf->HandleException(*error);
    flushDeletes();

    // More boxes may follow while the program shuts down; only the first is checked, and it must
    // be the one giving the reason.
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Die Verbindung zur Datenbank wurde unterbrochen.")));
    EXPECT_EQ(types[0], TMsgDlgType::Error);
    EXPECT_TRUE(kunde.isNull());
    EXPECT_FALSE(tr->Active());
    // "Verloren" was executed but never committed, so the old name proves the rollback.
    EXPECT_EQ(CommittedKundeName(mwTemp->db(), 1), QStringLiteral("Huber"));
    EXPECT_FALSE(mf->isVisible());
    EXPECT_EQ(closed.count(), 1);
    // Frees the transaction along with it, as its child.
    delete owner;
}

TEST_F(MainWindowTest, CaptionNamesTheFederalState)
{
    // With the title "Muster", code 0 gives "RuVexa Muster (Wien) Version:3.8.0". Code -1 stands
    // for no federal state: the brackets disappear together with the blank before them, which is
    // why that blank belongs to the expected text.
    const struct
    {
        int code;
        const char* state;
    } cases[] = {
        {0, " (Wien)"},    {1, " (Niederösterreich)"},  {2, " (Oberösterreich)"}, {3, " (Salzburg)"},
        {4, " (Tirol)"},   {5, " (Vorarlberg)"},        {6, " (Burgenland)"},     {7, " (Steiermark)"},
        {8, " (Kärnten)"}, {9, " (Alle Bundesländer)"}, {10, " (Sbg+NÖ)"},        {-1, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(TMF::BuildCaption(QStringLiteral("Muster"), c.code), QStringLiteral("RuVexa Muster") +
                                                                           QString::fromUtf8(c.state) +
                                                                           QStringLiteral(" Version:3.8.0"))
            << c.code;
    // without a title from the ini no blank is doubled
    EXPECT_EQ(TMF::BuildCaption(QString(), 0), QStringLiteral("RuVexa (Wien) Version:3.8.0"));

    SetConfiguredLand(0);
    // Called by hand after the state has been set, so that the title is built with code 0. The
    // setting is global and goes back to -1 for the tests that follow.
    mf->AfterConstruction();
    EXPECT_TRUE(mf->windowTitle().contains(QStringLiteral(" (Wien)")));
    SetConfiguredLand(-1);
}

TEST_F(MainWindowTest, ToolBarShowsPicturesWithGermanHintsInANarrowStrip)
{
    mf->show();
    ASSERT_TRUE(layouttest::WaitUntilFramed(mf.data()));
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The picture is kept for looking at; the test checks only that it could be taken and saved,
    // not what it shows.
    ASSERT_TRUE(mf->grab().save(folder + QStringLiteral("/main-window.png")));

    QWidget* strip = mf->centralWidget();
    ASSERT_TRUE(strip);
    // Measures the width the strip asks for, not the one it has, so the result does not depend on
    // the size of the screen.
    EXPECT_LT(strip->sizeHint().width(), 1000);
    const QList<QToolButton*> buttons = strip->findChildren<QToolButton*>();
    EXPECT_EQ(buttons.size(), 34);
    for (QToolButton* b : buttons) {
        // An icon the theme does not know yields an empty pixmap, so a mistyped icon name in the
        // button table fails here under the button's name.
        EXPECT_FALSE(b->icon().pixmap(16, 16).isNull()) << b->objectName().toStdString();
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonIconOnly) << b->objectName().toStdString();
        EXPECT_FALSE(b->toolTip().isEmpty()) << b->objectName().toStdString();
    }
    EXPECT_EQ(mf->ToolButton(QStringLiteral("SBSave"))->toolTip(), QStringLiteral("Speichern (F2)"));
    EXPECT_EQ(mf->ToolButton(QStringLiteral("SBNext"))->toolTip(), QStringLiteral("Nächster Datensatz"));
    EXPECT_EQ(mf->ToolButton(QStringLiteral("SBKunde"))->toolTip(), QStringLiteral("Kunden"));
}

// The strip lies across the top of the screen with its frame: the title bar does not sit above the
// screen and the border not beyond its side.
TEST_F(MainWindowTest, TheStripLiesOnTheScreenWithItsFrame)
{
    mf->show();
    ASSERT_TRUE(layouttest::WaitUntilFramed(mf.data()));
    // The available area leaves out task bars and docks. The frame is measured with its title bar
    // and borders, so it has to start at the area's corner and match its width exactly; the height
    // is only limited, which keeps it a strip.
    const QRect area = mf->screen()->availableGeometry();
    const QRect frame = layouttest::FrameOnScreen(mf.data());
    EXPECT_TRUE(area.contains(frame))
        << frame.x() << ',' << frame.y() << ' ' << frame.width() << 'x' << frame.height();
    EXPECT_EQ(frame.topLeft(), area.topLeft());
    EXPECT_EQ(frame.width(), area.width());
    EXPECT_LT(frame.height(), 120);
}

// The engine switch tool starts after a question in words that hold on this system.
TEST_F(MainWindowTest, TheEngineSwitchQuestionSpeaksOfTheTaskBar)
{
    // Replaces the starting of programs: it reports success without launching anything, so the
    // test cannot start a real tool on the machine it runs on.
    struct NoStart : ShellBackend
    {
        QStringList started;
        bool startDetached(const QString& p, const QStringList&, const QString&) override
        {
            started << p;
            return true;
        }
    } shell;
    Shell::setBackend(&shell);
    // "No" turns down closing the program and leads on to the normal start, which is why the
    // replaced start function is needed.
    answers = {mrNo};
    // The exception must not leave the test here: the shell object is local, and the backend has
    // to be taken out below before it goes out of scope.
    try {
        click("MENWechslor");
    } catch (const std::exception&) {
        // no installation here to find the tool in: only the question matters
    }
    Shell::setBackend(nullptr);
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(
        boxes[0],
        QStringLiteral("Für Datenbankupdates und Firebird-Installationen muss Ruvexa unbedingt "
                       "geschlossen werden.\r\nRuvexa jetzt schließen und Programm als Admin "
                       "starten?\r\n(Ggf. ist eine Bestätigung in der Windows-Taskleiste erforderlich!)"));
}

TEST_F(MainWindowTest, PointingAtAButtonShowsItsHintInTheStatusLine)
{
    mf->show();
    ASSERT_TRUE(layouttest::WaitUntilFramed(mf.data()));
    // The pointer is moved through the window system, so the hint comes with the events of the move,
    // however long they take to arrive: the test waits for the first hint the status line shows (the
    // leaving of the button pointed at before clears it first).
    const auto hintAfterPointingAt = [&](const char* button) {
        QStringList shown;
        const QMetaObject::Connection watch = QObject::connect(
            mf->statusBar(), &QStatusBar::messageChanged, mf->statusBar(), [&shown](const QString& text) {
                if (!text.isEmpty()) shown << text;
            });
        // Without a position the pointer goes to the middle of the button.
        QTest::mouseMove(mf->ToolButton(QString::fromLatin1(button)));
        (void)QTest::qWaitFor([&shown] { return !shown.isEmpty(); }, layouttest::kWindowSystemPatience);
        // The connection refers to the local list, so it has to end before the function returns.
        // Clearing the line afterwards lets the next call start with an empty status line. If no
        // hint came in time, value(0) gives an empty string and the comparison fails with the
        // missing text.
        QObject::disconnect(watch);
        mf->statusBar()->clearMessage();
        return shown.value(0);
    };
    EXPECT_EQ(hintAfterPointingAt("SBSave"), QStringLiteral("Speichern (F2)"));
    EXPECT_EQ(hintAfterPointingAt("SBSearch"), QStringLiteral("Objekt suchen"));
}

TEST_F(MainWindowTest, SortTableOpensOverTheActiveWindowsMasterAndClosesAgain)
{
    listtest::RegisteredListParts parts;
    // Registers the real sort table instead of a replacement. TearDown does not know this class,
    // so the test unregisters it at the end.
    RegisterListeSuchtabelle();
    auto* kunde = static_cast<TFOKunde*>(open("MENKunde", "TFOKunde"));
    ASSERT_TRUE(kunde);
    activate(kunde);

    click("MENSuchTab");
    auto* table = qobject_cast<TLISuchtabelle*>(mf->SortTable());
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->isVisible());
    // Table and grid must work on the very data set of the customer window, not on one of their
    // own: moving in the sort table then moves the window's record too.
    EXPECT_EQ(table->DataSource()->DataSet(), kunde->module->GetMasterDataSet());
    EXPECT_EQ(table->FRGrid()->SRMaster()->DataSet(), kunde->module->GetMasterDataSet());

    click("MENSuchTab"); // the second click closes and frees it
    flushDeletes();
    EXPECT_EQ(mf->SortTable(), nullptr);
    EXPECT_TRUE(boxes.isEmpty());
    UnregisterWindowClass(QStringLiteral("TLISuchtabelle"));
}

TEST_F(MainWindowTest, TheRestoreItemWaitsForItsWindowAndAsksForTheRestartOnlyAfterOK)
{
    const struct
    {
        int result;
        bool restart;
    } cases[] = {{int(mrCancel), false}, {int(mrOk), true}};
    // The cancelled case comes first, because after OK the main window closes. show() and the
    // signal spy are inside the loop, so each case starts with a visible window and a count of 0.
    for (const auto& c : cases) {
        boxes.clear();
        bool modal = false;
        // The factory refers to variables of this turn of the loop, so it is unregistered before
        // the turn ends. It gives the window the result with which it will close itself.
        RegisterWindowClass(QStringLiteral("TFODBRestore"), [&c, &modal](QWidget* owner) -> QWidget* {
            auto* window = TFOVater::CreateForm<ClosingRestoreStandIn>(owner, c.result);
            // Reads the modality while the window is open. This timer is set before the window is
            // shown, the closing one in its showEvent, so the reading comes first. If the item did
            // not wait for its window, the flag would still be false when click() returns.
            QTimer::singleShot(0, window, [window, &modal] { modal = window->isModal(); });
            return window;
        });
        mf->show();
        QSignalSpy closed(mf.data(), &TMF::MainWindowClosed);
        click("MENDBRestore");
        flushDeletes();
        UnregisterWindowClass(QStringLiteral("TFODBRestore"));
        EXPECT_TRUE(modal) << c.result;
        // The restore window must be gone after either result; only OK may bring the message about
        // the restart and the closing of the main window.
        EXPECT_EQ(mf->FindOpenWindow(QStringLiteral("TFODBRestore")), nullptr);
        if (c.restart) {
            EXPECT_EQ(boxes, QStringList{QStringLiteral("Ruvexa muss nun neu gestartet werden")});
            EXPECT_EQ(closed.count(), 1);
        } else {
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
            EXPECT_EQ(closed.count(), 0);
        }
    }
}

} // namespace

#include "MainWindowTest.moc"
