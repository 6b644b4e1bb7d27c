// The year rollover window with a stand-in year module over test-only lists: which working years may be
// repaired, how marked rows are repaired (all or none), and when a year is created.
#include "components/controls/ZPPageControl.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/modules/ModuleRegistry.h"
#include "platform/core/BuildPaths.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/masterdata/FormJahrAktualisieren.h"
#include "shell/masterdata/tests/AllgemeinFixture.h"
#include "shell/search/FrameButtonGrid.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabBar>

namespace {

// The statements run in this order, and the trigger needs the table and the exception to exist. It
// refuses only the step to REPARIERT 'J' on a row with FEHLER 'J'; resetting REPARIERT to 'N' or
// setting FEHLER on an unrepaired row passes.
const char* const kJahrObjects[] = {
    "CREATE TABLE RVT_JAHR (WERT VARCHAR(20))",
    "CREATE TABLE RVT_LISTE (ID INTEGER NOT NULL PRIMARY KEY, LISTE INTEGER, REPARIERT CHAR(1), FEHLER CHAR(1))",
    "CREATE EXCEPTION RVT_KAPUTT 'Reparatur nicht möglich'",
    "CREATE TRIGGER RVT_LISTE_BU FOR RVT_LISTE BEFORE UPDATE AS BEGIN IF (OLD.FEHLER = 'J' AND NEW.REPARIERT = 'J') THEN EXCEPTION "
    "RVT_KAPUTT; END",
};

// A year module whose lists repair a row by marking it; a row with FEHLER 'J' refuses. It offers what
// the window looks for: the master row, the lists by name, JahrAnlegen and ExecKorrektur.
class TDMTestJahreswechsel : public TDMModuleVater
{
    Q_OBJECT

public:
    explicit TDMTestJahreswechsel(QObject* owner) : TDMModuleVater(owner)
    {
        Trans = new TZPTransaction(this);
        jahr = new TZPDataSet(this);
        // The window finds the data sets by object name, so these names are part of what this
        // module offers.
        jahr->setObjectName(QStringLiteral("TAMaster"));
        jahr->SetSelectSQL(QStringLiteral("SELECT WERT FROM RVT_JAHR"));
        const char* const names[] = {"TAKontrolle", "TADeaktiviert", "TATermine", "TARhytmus", "TANichtErledigt"};
        // The index is both the position in names and the LISTE number in the table. ListenAnzahl
        // must not exceed the number of names given here.
        for (int i = 0; i < TFOJahrAktualisieren::ListenAnzahl; ++i) {
            auto* list = new TZPDataSet(this);
            list->setObjectName(QString::fromLatin1(names[i]));
            // The select takes unrepaired rows only, so a repaired row is no longer found when the
            // list is read again.
            list->SetSelectSQL(QStringLiteral("SELECT ID, LISTE, REPARIERT, FEHLER FROM RVT_LISTE WHERE LISTE = %1 "
                                              "AND REPARIERT = 'N' ORDER BY ID").arg(i));
            // Posting any edit of a row marks it as repaired, whichever field was changed; the
            // statement uses nothing but the row's old ID.
            list->SetUpdateSQL(QStringLiteral("UPDATE RVT_LISTE SET REPARIERT = 'J' WHERE ID = :OLD_ID"));
            list->SetRefreshAfterPost(false);
            BindStateChange(list);
            lists << list;
        }
        SetTransaction(Trans);
    }
    // value() gives a null pointer for an index outside the list instead of failing.
    data::DataSet* Liste(int Index) { return lists.value(Index); }
    data::DataSet* JahrRow() { return jahr; }
    // Q_INVOKABLE lets the method be called by name through the meta-object, without knowing this
    // class. 2000 is refused and 2001 accepted; created notes only accepted years.
    Q_INVOKABLE bool JahrAnlegen(int Jahr)
    {
        if (Jahr <= 2000) return false;
        created << Jahr;
        return true;
    }
    Q_INVOKABLE void ExecKorrektur() { ++corrections; }

    TZPTransaction* Trans = nullptr;
    TZPDataSet* jahr = nullptr;
    QList<TZPDataSet*> lists;
    QList<int> created;
    int corrections = 0;
};

class JahrAktualisierenTest : public AllgemeinFixture
{
public:
    TFOJahrAktualisieren* window = nullptr;
    // Filled by the registered factory while the window is being created, so it is usable right
    // after SetUp. The fixture does not delete it.
    TDMTestJahreswechsel* module = nullptr;
    QVariant oldJahr, oldBis;

    void SetUp() override
    {
        AllgemeinFixture::SetUp();
        for (const char* sql : kJahrObjects) exec(sql);
        exec("INSERT INTO RVT_JAHR (WERT) VALUES ('2021')");
        // Rows 1 to 5 belong to list 0 and row 6 to list 1, all unrepaired and without a fault.
        for (int id = 1; id <= 5; ++id)
            temp->db().executeImmediate(
                QStringLiteral("INSERT INTO RVT_LISTE (ID, LISTE, REPARIERT, FEHLER) VALUES (%1, 0, 'N', 'N')").arg(id));
        exec("INSERT INTO RVT_LISTE (ID, LISTE, REPARIERT, FEHLER) VALUES (6, 1, 'N', 'N')");
        // Option 1 is the working year and option 104 the last year created. They are kept outside
        // the window, so the old values are noted here and put back in TearDown.
        oldJahr = GetOptionRaw(1);
        oldBis = GetOptionRaw(104);
        SetOptionDirect(1, 2021);
        SetOptionDirect(104, QStringLiteral("2021"));
        // A fixed date makes 2021 the current year whenever the tests run. TearDown puts the real
        // clock back.
        TFOJahrAktualisieren::Today = [] { return QDate(2021, 1, 15); };
        // Must be registered before the window is created, which asks for its module by this name.
        // The function holds a pointer to this fixture, so TearDown has to unregister it.
        RegisterModuleClass(QStringLiteral("TDMJahreswechsel"), [this](QObject* owner) {
            module = CreateDataModule<TDMTestJahreswechsel>(owner);
            return module;
        });
        window = TFOVater::CreateForm<TFOJahrAktualisieren>();
    }
    void TearDown() override
    {
        delete window;
        UnregisterModuleClass(QStringLiteral("TDMJahreswechsel"));
        TFOJahrAktualisieren::Today = [] { return QDate::currentDate(); };
        SetOptionDirect(1, oldJahr);
        SetOptionDirect(104, oldBis);
        AllgemeinFixture::TearDown();
    }
    // List i is on page i + 1, because the first page is the one that creates years. The question
    // is answered with No, so the working year stays 2021, and its box is cleared so that tests
    // see only their own. The answer stays mrNo until a test sets another.
    void showList(int i)
    {
        answer = mrNo; // the question when leaving the first page
        window->PageControl()->setCurrentIndex(i + 1);
        boxes.clear();
    }
    // Marking works on the current row, so each ID is located first and the last one stays
    // current. A failing ASSERT leaves only this helper, not the calling test.
    void mark(int i, std::initializer_list<int> ids)
    {
        data::DataSet* list = module->Liste(i);
        TZPXDBGrid* grid = window->ListFrame(i)->GridMaster();
        for (int id : ids) {
            ASSERT_TRUE(list->Locate(QStringLiteral("ID"), id));
            grid->SetCurrentRowSelected(true);
        }
    }
    QVariantList repaired() { return committed("SELECT ID FROM RVT_LISTE WHERE REPARIERT = 'J' ORDER BY ID"); }
};

TEST_F(JahrAktualisierenTest, APastWorkingYearRefusesTheCurrentOneAsks)
{
    showList(0);
    // 2020 lies before the fixed year 2021, so the action is refused with a message.
    SetOptionDirect(1, 2020);
    window->BtnKorrRhytmusClick(0);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Aktion für vergangene Jahre nicht zulässig!")});
    // Saves although nothing should have happened: a repair made by mistake would be committed
    // here and found by repaired().
    module->Save();
    EXPECT_TRUE(repaired().isEmpty());

    boxes.clear();
    SetOptionDirect(1, 2021);
    answer = mrCancel;
    window->BtnKorrRhytmusClick(0);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("ACHTUNG: \r\nAktion wird für das aktuelle Jahr durchgeführt! - "
                                                "Sind sie sicher?")});
    module->Save();
    EXPECT_TRUE(repaired().isEmpty());
}

TEST_F(JahrAktualisierenTest, WithoutMarkedRowsTheCurrentRowIsRepaired)
{
    showList(0);
    answer = mrOk;
    // Row 3 is neither the first nor the last, so a repair that ignored the current row would
    // show.
    ASSERT_TRUE(module->Liste(0)->Locate(QStringLiteral("ID"), 3));
    window->BtnKorrRhytmusClick(0);
    module->Save();
    EXPECT_EQ(repaired(), QVariantList{3});
    // Repaired rows leave the list.
    EXPECT_EQ(module->Liste(0)->RecordCount(), 4);
}

TEST_F(JahrAktualisierenTest, MarkedRowsAreRepairedAllOrNone)
{
    showList(0);
    answer = mrOk;
    // Rows 3 and 5 are left out on purpose and must stay unrepaired.
    mark(0, {1, 2, 4});
    window->BtnKorrRhytmusClick(0);
    module->Save();
    EXPECT_EQ(repaired(), (QVariantList{1, 2, 4}));

    // Puts the table back for the second half. The list still holds its old rows, so it is closed
    // and opened to read all five again.
    exec("UPDATE RVT_LISTE SET REPARIERT = 'N'");
    exec("UPDATE RVT_LISTE SET FEHLER = 'J' WHERE ID = 3");
    module->Liste(0)->Close();
    module->Liste(0)->Open();
    boxes.clear();
    // The faulty row 3 is in the middle: 1 and 2 can be repaired before the trigger refuses 3, and
    // their repair must be undone as well.
    mark(0, {1, 2, 3, 4, 5});
    window->BtnKorrRhytmusClick(0);
    // The first box is the question about the current year, answered with OK; the second reports
    // the error.
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes.at(1).startsWith(QStringLiteral("Fehler: "))) << boxes.at(1).toStdString();
    module->Save();
    EXPECT_TRUE(repaired().isEmpty());
}

TEST_F(JahrAktualisierenTest, OnlyTheShownListIsOpen)
{
    // The window starts on its first page, which shows no list.
    EXPECT_FALSE(module->Liste(0)->Active());
    showList(1);
    EXPECT_TRUE(module->Liste(1)->Active());
    EXPECT_FALSE(module->Liste(0)->Active());
    showList(0);
    EXPECT_TRUE(module->Liste(0)->Active());
    EXPECT_FALSE(module->Liste(1)->Active());
}

TEST_F(JahrAktualisierenTest, LeavingTheFirstPageInTheCurrentYearOffersTheNextYear)
{
    // Yes raises the working year by one, from 2021 to 2022.
    answer = mrYes;
    window->PageControl()->setCurrentIndex(1);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().startsWith(QStringLiteral("Die Kontrolle ist vor allem für das neue Jahr")));
    EXPECT_EQ(GetOptionInt(1), 2022);
}

TEST_F(JahrAktualisierenTest, CreatingAYear)
{
    // Already created: the warning, and No stops.
    window->EDJahr()->setValue(2021);
    answer = mrNo;
    window->BtnJahrAnlegenClick();
    EXPECT_EQ(boxes, QStringList{window->EDWarnung()->toPlainText()});
    EXPECT_TRUE(module->created.isEmpty());

    // The current year asks once more; Cancel stops.
    exec("UPDATE RVT_JAHR SET WERT = '2020'");
    // Closing the row makes the window read the changed year instead of the one it already holds.
    // The same is needed after the next change.
    module->JahrRow()->Close();
    boxes.clear();
    answer = mrCancel;
    window->BtnJahrAnlegenClick();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().startsWith(QStringLiteral("ACHTUNG !\n\rSie führen den Jahreswechsel")));
    EXPECT_TRUE(module->created.isEmpty());

    // Up to 2000 nothing is created and the stored year stays.
    exec("UPDATE RVT_JAHR SET WERT = '1999'");
    module->JahrRow()->Close();
    boxes.clear();
    answer = mrOk;
    // With 1999 stored, 2000 does not count as created. OK passes the box, then JahrAnlegen
    // returns false, so option 104 must not move.
    window->EDJahr()->setValue(2000);
    window->BtnJahrAnlegenClick();
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_TRUE(module->created.isEmpty());
    EXPECT_EQ(GetOptionStr(104), QStringLiteral("2021"));

    // The next year: no question, only the word that it was created, and the stored year follows.
    boxes.clear();
    // RVT_JAHR still holds 1999. 2022 is neither created nor the current year, so the single box
    // is the success message. The list of created years holds just 2022, so none of the steps
    // before added one.
    window->EDJahr()->setValue(2022);
    window->BtnJahrAnlegenClick();
    EXPECT_EQ(boxes,
              QStringList{QStringLiteral("Das Jahr 2022 wurde angelegt.\n\rMit Speichern werden die Leistungen übernommen.")});
    EXPECT_EQ(module->created, QList<int>{2022});
    EXPECT_EQ(GetOptionInt(104), 2022);
}

TEST_F(JahrAktualisierenTest, TheDatabaseCorrectionRunsWithoutAsking)
{
    window->BtnKorrekturClick();
    EXPECT_EQ(module->corrections, 1);
    EXPECT_TRUE(boxes.isEmpty());
}

// Opened as the menu opens it, the window shows the caption of every page without scrolling its tabs and
// fits the office's smallest screen.
TEST_F(JahrAktualisierenTest, EveryPageCaptionIsShownAndTheWindowFitsTheSmallScreen)
{
    // The tabs get their final places only once the window is shown and the pending events have
    // run.
    window->show();
    QApplication::processEvents();
    QTabBar* tabs = window->PageControl()->tabBar();
    // A tab that has to be scrolled into view lies at least partly outside the bar's own
    // rectangle.
    for (int i = 0; i < tabs->count(); ++i)
        EXPECT_TRUE(tabs->rect().contains(tabs->tabRect(i))) << tabs->tabText(i).toStdString();
    EXPECT_EQ(layouttest::LayoutFaults(window), QStringList());
}

TEST_F(JahrAktualisierenTest, Screenshot)
{
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    window->show();
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/jahr-anlegen.png")));
    // Moves on to the first list page; the window stays open, so only the new page has to be drawn
    // before the second picture.
    showList(0);
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/jahr-kontrollieren.png")));
}

} // namespace

#include "JahrAktualisierenTest.moc"
