// "Infos und Notizen" on a real property module: the property's four texts, the window without a notes
// module, and with one (a stand-in registered as the documents subsystem would): the notes list, the
// acknowledged filter, a new note through the note window, moving a note into the info, deleting, the
// extra memo and closing.
#include "customers/persons/tests/CustomerTestDatabase.h"

#include "components/edits/ZPDBMemo.h"
#include "components/grids/ZPDBGrid.h"
#include "customers/objects/DatenObjekt.h"
#include "customers/objectwindow/FormInfos.h"
#include "customers/objectwindow/ObjectWindowClasses.h"
#include "customers/persons/INotizModule.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/NamedComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"
#include "shell/interfaces/INoteWindow.h"
#include "shell/interfaces/WindowFactory.h"

#include <QCheckBox>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The notes of the property, as the documents subsystem's module would give them.
class TInfosNotiz : public TDMVaterMaster, public INotizModule
{
public:
    // The order by ID matters to the tests: the open note 9511 comes first and is the current row
    // after opening, the acknowledged 9512 second.
    explicit TInfosNotiz(QObject* owner) : TDMVaterMaster(owner)
    {
        TAMaster->SetSelectSQL(
            s("SELECT ID, OBJEKT, INHALT, ERSTELLDATUM, WARNDATUM, QUITTIERT, ZUSTAENDIG, TYP, "
              "'Objekt' AS STRTYP FROM NOTIZ WHERE OBJEKT = :NUMMER ORDER BY ID"));
        // Deleting is real here, unlike the other actions, so a test can check the remaining rows.
        TAMaster->SetDeleteSQL(s("DELETE FROM NOTIZ WHERE ID = :OLD_ID"));
    }
    void GetNewNummer(QVariant&) override {}
    void PostEdits() override { ++posts; }
    void MoveNotizToText(data::DataSet* Target) override { moved = Target; }
    // Writes down the wish without filtering, so the list still holds both notes whatever the box
    // says.
    void SetFilterOffene(bool Offene) override { offene << Offene; }
    void AddSelectLines(const QString&, const QString&) override {}

    int posts = 0;
    QList<bool> offene;
    // Just the pointer that was passed, for comparison; no text is moved and the data set is not
    // owned.
    data::DataSet* moved = nullptr;
};

// The shared note window, noting what it was asked.
class TInfosNoteWindow : public QWidget, public INoteWindow
{
public:
    using QWidget::QWidget;
    void ShowNotes(QObject*, const QVariant& MasterId, int Typ, const QVariant& DetailId) override
    {
        // Position 0 is the master, 1 the type, 2 the detail; the tests read the entries by these
        // indexes. The first argument is dropped.
        shown << QVariantList{MasterId, Typ, DetailId};
    }
    void AddNote(QObject*, const QVariant& MasterId, int Typ, const QVariant& DetailId) override
    {
        added << QVariantList{MasterId, Typ, DetailId};
    }
    // Static because the factory builds the window and the tests hold no pointer to it. The lists
    // therefore outlive each window, and SetUp has to clear them.
    static inline QList<QVariantList> shown;
    static inline QList<QVariantList> added;
};

class InfosWindowTest : public CustomerDatabaseTest
{
public:
    // Owns the property module: resetting it in TearDown destroys dm, which is a plain pointer and
    // must not be used afterwards.
    std::unique_ptr<QObject> owner;
    TDMObjekt* dm = nullptr;
    // Read by the option reader installed in SetUp. A number missing here yields an empty string
    // from QMap::value.
    QMap<int, QString> options{{1, QStringLiteral("2024")}};
    int archiviertBis = 0;

    static void SetUpTestSuite()
    {
        // The base must come first because it provides the temporary database. The rows below are
        // inserted once for the whole suite, so a test that changes them has to take the change
        // back.
        CustomerDatabaseTest::SetUpTestSuite();
        fb::Database& db = temp->db();
        // The three private texts sit in the OBJEKT row, the employee's note in the OBJEKT_JAHR
        // row of 2024. The statements pass through fromUtf8 so that the umlauts arrive intact.
        for (const char* sql :
             {"INSERT INTO PERSON (ID, NAME1) VALUES (9501, 'Huber')",
              "INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (9502, 'K95', 9501)",
              "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, BESITZER, JAHR, TEXT, VEREINBARUNG, "
              "FREITEXT) "
              "VALUES (9503, 'I1', 'K95', 9501, 9501, 2024, 'Hund im Hof', 'Schlüssel beim Nachbarn', "
              "'Leiter mitnehmen')",
              "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER, MITARBEITERNOTIZ) "
              "VALUES (9504, 'I1', 2024, 'K95', 9501, 'Zugang über Garten')",
              "INSERT INTO NOTIZ (ID, OBJEKT, TYP, INHALT, QUITTIERT) VALUES (9511, 'I1', 100001, 'Rückruf', "
              "'N')",
              "INSERT INTO NOTIZ (ID, OBJEKT, TYP, INHALT, QUITTIERT) VALUES (9512, 'I1', 100001, "
              "'Erledigt', 'J')"})
            db.executeImmediate(QString::fromUtf8(sql));
    }

    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        RegisterObjectWindowClasses();
        // The reader captures this fixture, so TearDown must remove it before the fixture is
        // destroyed.
        SetOptionTextReader([this](int number) { return options.value(number); });
        // Saved first, because the year is a global setting that TearDown puts back for later
        // tests. 2020 lies before the fixture's year 2024.
        archiviertBis = GetArchivedUntilYear();
        SetArchivedUntilYear(2020);
        owner = std::make_unique<QObject>();
        TInfosNoteWindow::shown.clear();
        TInfosNoteWindow::added.clear();
    }
    void TearDown() override
    {
        // The module goes first, while the database is still there; the base teardown comes last.
        // The two names are also unregistered after tests that did not call withNotes().
        owner.reset();
        UnregisterModuleClass(s("TDMNotiz"));
        UnregisterWindowClass(s("TBEMNotiz"));
        SetArchivedUntilYear(archiviertBis);
        SetOptionTextReader(nullptr);
        CustomerDatabaseTest::TearDown();
    }

    // Call this before open(), since the factories must be in the registry when the module or the
    // window looks for them.
    void withNotes()
    {
        RegisterModuleClass(s("TDMNotiz"), [](QObject* owner) -> TDMModuleVater* {
            return CreateDataModule<TInfosNotiz>(owner);
        });
        RegisterWindowClass(s("TBEMNotiz"),
                            [](QWidget* owner) -> QWidget* { return new TInfosNoteWindow(owner); });
    }
    // Needs dm, so it can be used after open(). The result is null when the property has no notes
    // module or one of another class.
    TInfosNotiz* notes() const { return dynamic_cast<TInfosNotiz*>(dm->GetNoteModule()); }

    // The window as the main window opens it for message 112: by class name, bound to the module.
    TFOInfos* open()
    {
        dm = CreateDataModule<TDMObjekt>(owner.get());
        dm->OpenDataSets();
        // The master has to stand on I1 before the window is bound, since the property row and the
        // notes follow its number.
        EXPECT_TRUE(dm->TAMaster->Locate(s("NUMMER"), s("I1")));
        if (!dm->TAObjekt->Active()) dm->TAObjekt->Open();
        auto* window = qobject_cast<TFOInfos*>(CreateWindowOfClass(s("TFOInfos"), nullptr));
        // The fatal ASSERT macros need a function returning void, so this one records the failure,
        // returns null and leaves the stopping to the caller's ASSERT_TRUE.
        EXPECT_NE(window, nullptr);
        if (!window) return nullptr;
        // Bound before it is shown, then refreshed. The window has no parent, so the caller must
        // delete it or let it free itself on closing.
        window->SetDataModule(dm);
        window->show();
        window->RefreshData();
        return window;
    }
};

TEST_F(InfosWindowTest, ShowsThePropertysFourTextsWithoutANotesModule)
{
    // The local pointer destroys the window at the end of the test body, before TearDown destroys
    // the module it is bound to.
    std::unique_ptr<TFOInfos> window(open());
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), s("Infos und Notizen"));
    EXPECT_EQ(window->SRObjekt->DataSet(), dm->TAObjekt);
    EXPECT_EQ(dm->TAObjekt->RecordCount(), 1);
    EXPECT_TRUE(window->SRObjekt->Active());
    EXPECT_EQ(dm->TAObjekt->FieldByName(s("TEXT"))->AsString(), s("Hund im Hof"));
    EXPECT_EQ(window->DBText->toPlainText(), s("Hund im Hof"));
    EXPECT_EQ(window->DBVereinbarung->toPlainText(), s("Schlüssel beim Nachbarn"));
    EXPECT_EQ(window->DBFreitext->toPlainText(), s("Leiter mitnehmen"));
    EXPECT_EQ(window->DBMitarbeiternotiz->toPlainText(), s("Zugang über Garten"));
    EXPECT_EQ(window->DBText->toolTip(),
              s("Private Notiz.  (Erscheint weder im elektronischen Kehrbuch, noch auf Drucksorten)"));
    EXPECT_EQ(window->DBVereinbarung->Kategorie(), s("Vereinbarung"));
    EXPECT_EQ(window->DBMitarbeiternotiz->Kategorie(), s("Mitarbeitertext"));
    // The notes wait for the documents subsystem.
    EXPECT_EQ(window->NotizModule(), nullptr);
    EXPECT_EQ(window->SRNotiz->DataSet(), nullptr);
    EXPECT_FALSE(window->BtnNeu->isEnabled());
    EXPECT_FALSE(window->GridNotiz->isEnabled());
    // Calls the handler directly, so the path without a notes module runs whatever state the
    // button is in.
    EXPECT_NO_THROW(window->BtnUebertragenClick());
}

TEST_F(InfosWindowTest, NotesComeFromTheNotesModuleFilteredByTheAcknowledgedBox)
{
    withNotes();
    std::unique_ptr<TFOInfos> window(open());
    ASSERT_TRUE(window);
    ASSERT_NE(notes(), nullptr);
    EXPECT_EQ(window->SRNotiz->DataSet(), notes()->TAMaster);
    EXPECT_TRUE(window->BtnNeu->isEnabled());
    EXPECT_EQ(notes()->TAMaster->RecordCount(), 2);
    EXPECT_EQ(window->CBErledigte->toolTip(), s("Zeigt auch erledigte Notizen an"));
    // Stops here on an empty list, since last() needs at least one entry.
    ASSERT_FALSE(notes()->offene.isEmpty());
    // The flag is the opposite of the tick: unticked asks for open notes with true, ticked shows
    // the acknowledged ones too and sends false.
    EXPECT_TRUE(notes()->offene.last()) << "unticked: only open notes";
    QTest::mouseClick(window->CBErledigte, Qt::LeftButton);
    EXPECT_FALSE(notes()->offene.last());
    QTest::mouseClick(window->CBErledigte, Qt::LeftButton);
    EXPECT_TRUE(notes()->offene.last());
}

TEST_F(InfosWindowTest, NewNoteGoesToTheNoteWindowForThePropertyItself)
{
    withNotes();
    std::unique_ptr<TFOInfos> window(open());
    ASSERT_TRUE(window);
    QTest::mouseClick(window->BtnNeu, Qt::LeftButton);
    // Fatal, because the lines below index the first entry.
    ASSERT_EQ(TInfosNoteWindow::added.size(), 1);
    // The master is the property's NUMMER, the detail its row ID 9503. Type 100001 is the one the
    // fixture's notes carry.
    EXPECT_EQ(TInfosNoteWindow::added.at(0).at(0).toString(), s("I1"));
    EXPECT_EQ(TInfosNoteWindow::added.at(0).at(1).toInt(), 100001);
    EXPECT_EQ(TInfosNoteWindow::added.at(0).at(2).toInt(), 9503);
    QTest::mouseClick(window->BtnBearbeiten, Qt::LeftButton);
    ASSERT_EQ(TInfosNoteWindow::shown.size(), 1);
    EXPECT_EQ(TInfosNoteWindow::shown.at(0).at(1).toInt(), 100001);
}

TEST_F(InfosWindowTest, MovingDeletingAndTheExtraMemo)
{
    withNotes();
    std::unique_ptr<TFOInfos> window(open());
    ASSERT_TRUE(window);
    QTest::mouseClick(window->BtnUebertragen, Qt::LeftButton);
    EXPECT_EQ(notes()->moved, dm->TAObjekt);

    EXPECT_FALSE(window->DBNotizText->isVisible());
    QTest::mouseClick(window->CBNotizExtra, Qt::LeftButton);
    EXPECT_TRUE(window->DBNotizText->isVisible());
    // The memo follows the current row, which is 9511 because of the order by ID.
    EXPECT_EQ(window->DBNotizText->toPlainText(), s("Rückruf"));

    // Removes the current note 9511, so 9512 with "Erledigt" remains.
    QTest::mouseClick(window->BtnLoeschen, Qt::LeftButton);
    EXPECT_EQ(notes()->TAMaster->RecordCount(), 1);
    EXPECT_EQ(notes()->TAMaster->FieldByName(s("INHALT"))->AsString(), s("Erledigt"));
    // The notes were inserted once for the suite. Without the rollback, a later test could find
    // one note where it expects two.
    dm->Rollback();
}

TEST_F(InfosWindowTest, ClosingPostsTheNotesAndFreesTheWindow)
{
    withNotes();
    // The window frees itself on closing, so a unique_ptr would delete it twice; QPointer becomes
    // null instead.
    QPointer<TFOInfos> window(open());
    ASSERT_TRUE(window);
    // Opening may already have posted, so the test compares with a count taken just before
    // closing.
    const int before = notes()->posts;
    window->close();
    EXPECT_GT(notes()->posts, before);
    // No event loop is running here, so the pending deferred deletion has to be delivered by hand
    // before the pointer can be checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

} // namespace
