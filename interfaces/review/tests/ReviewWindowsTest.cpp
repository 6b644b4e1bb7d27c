// The review windows offscreen through their real widgets on a schema database, made by the class names
// the main window's menu uses: the mobile changes with their pages, texts, colours and acknowledgements
// up to the save, and the edit history following the explorer until the whole-property box stops it.
#include "database/testing/ModuleDatabaseTest.h"

#include "components/grids/ZPDBGrid.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "interfaces/review/DatenBearbeitung.h"
#include "interfaces/review/DatenMobileChanges.h"
#include "interfaces/review/FormBearbeitungen.h"
#include "interfaces/review/FormFilterMobileChanges.h"
#include "interfaces/review/FormMobileChanges.h"
#include "interfaces/review/ReviewClasses.h"
#include "platform/data/Field.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

namespace reviewwindowstest {

// The master data is shared by all tests here, while the mobile changes are made by each test for
// itself. Tests that acknowledge or delete must therefore leave the master rows as they found
// them.
class ReviewWindowsTest : public ModuleDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        // The two history rows carry the code AE, which the EINGABE row turns into "Geändert".
        // Their REFID values 701 and 702 and their different days let the history test tell them
        // apart. The user "Tablet W" has the id range 21 that change() writes into its rows.
        for (const char* sql : {
                 "INSERT INTO ORT (ID, PLZ, ORT, STAAT) VALUES (9801, '4020', 'Linz', 'A')",
                 "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (9802, 'Landstraße', 9801)",
                 "INSERT INTO PERSON (ID, NAME1, VORNAME, ADRESSE, HNR, TEL1) VALUES (9803, 'Gruber', "
                 "'Karl', "
                 "9802, 3, '0732 5')",
                 "INSERT INTO ANWENDER (NAME, TYP, IDRANGE) VALUES ('Tablet W', '5', 21)",
                 "INSERT INTO OBJEKT (ID, NUMMER, BEWOHNER, AKTIVIERT) VALUES (9811, 'W1', 9803, 'J')",
                 "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, TYPBEZEICHNUNG) VALUES (9821, 'W1', "
                 "'K1', "
                 "'Pelletskessel')",
                 "INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG, TYPBEZEICHNUNG) VALUES (9822, 'W1', 'F1', "
                 "'Fang')",
                 "INSERT INTO TERMIN (ID, OBJEKT, BEZEICHNUNG) VALUES (9831, 'W1', 'Kehrung')",
                 "INSERT INTO EINGABE (ID, WERT, TYP, KENNUNG) VALUES (9841, 'Geändert', 62, 'AE')",
                 "INSERT INTO BEARBEITUNG (ID, REFID, TABELLE, DATUM, KZ, OBJEKT, NR, BEZEICHNUNG) VALUES "
                 "(9851, 701, 'F', '2024-03-01 08:00', 'AE', 'W1', 'F1', 'Fang')",
                 "INSERT INTO BEARBEITUNG (ID, REFID, TABELLE, DATUM, KZ, OBJEKT, NR, BEZEICHNUNG) VALUES "
                 "(9852, 702, 'K', '2024-03-02 08:00', 'AE', 'W1', 'K1', 'Kessel')",
             })
            temp->db().executeImmediate(s(sql));
        // The statement updates or inserts by TABID, so it works whether or not the schema already
        // has these ids. The last branch of the name choice takes whatever is left, here 73; a
        // further id in the list needs its own branch or it would be named TERMIN.
        for (int id : {23, 30, 62, 73})
            temp->db().executeImmediate(
                QStringLiteral(
                    "UPDATE OR INSERT INTO LOG_TABLES (TABID, TABNAME) VALUES (%1, '%2') MATCHING (TABID)")
                    .arg(id)
                    .arg(id == 30   ? s("KEHRBUCH")
                         : id == 23 ? s("FEUERSTAETTE")
                         : id == 62 ? s("RAUCHFANG")
                                    : s("TERMIN")));
        RegisterReviewClasses();
    }

    // The tests share one database and number their changes from 1, so rows left by an earlier
    // test would collide with the new ones or spoil the counts.
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        execute("DELETE FROM MOBILECHANGES");
    }
    // The order matters: the window's module may still refer to the property data set and the
    // transaction, and the data set uses the transaction. Each goes before what it depends on.
    void TearDown() override
    {
        window.reset();
        objekt.reset();
        trans.reset();
        ModuleDatabaseTest::TearDown();
    }

    // The id is also the day in May 2024: change 2 is dated 2024-05-02 10:30. The list by date and
    // the list by id thus agree, and the id must stay a single digit from 1 to 9.
    void change(int id, int tabId, int referenz, int state, const char* msg, const char* quittiert = "N")
    {
        temp->db().executeImmediate(
            QStringLiteral(
                "INSERT INTO MOBILECHANGES (ID, REFERENZID, OBJEKT, TABID, DATUM, STATE, MSG, IDRANGE, "
                "QUITTIERT) VALUES (%1, %2, 'W1', %3, '2024-05-0%1 10:30', %4, '%5', 21, '%6')")
                .arg(id)
                .arg(referenz)
                .arg(tabId)
                .arg(state)
                .arg(s(msg))
                .arg(s(quittiert)));
    }
    // The window belongs to the fixture before its type is checked, so it is freed even if the
    // class is the wrong one. In that case the result is null, which callers test first. Opening a
    // second window deletes the first. The size stays below the small screen, so layout faults
    // show up under tight conditions.
    template <class W> W* open(const char* className)
    {
        QWidget* w = CreateWindowOfClass(s(className), nullptr);
        window.reset(w);
        auto* typed = qobject_cast<W*>(w);
        if (typed) {
            typed->resize(layouttest::kSmallScreen.width() - 40, layouttest::kSmallScreen.height() - 80);
            typed->show();
            layouttest::Settle();
        }
        return typed;
    }
    void looksRight(QWidget* w, const char* name)
    {
        const QStringList faults = layouttest::LayoutFaults(w);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        EXPECT_TRUE(layouttest::SaveScreenshot(w, s(name)));
    }
    // Reads through committed(), so what a window has changed but not yet saved does not count.
    int count(const char* sql) { return committed(s(sql)).value(0).toInt(); }

    // The property window's module: its transaction and its property.
    std::unique_ptr<TZPTransaction> trans;
    std::unique_ptr<TZPDataSet> objekt;
    std::unique_ptr<QWidget> window;
};

TEST_F(ReviewWindowsTest, MobileChangesShowTheOpenChangesWithTheirPagesTextsAndColours)
{
    // One change for each case: 23, 30, 62 and 73 have pages of their own, 99 has none. The fifth
    // is already acknowledged and appears only when the filter asks for it.
    change(1, 23, 9821, 2, "Feuerstätte: Typ geändert");
    change(2, 30, 0, 1, "Leistung: neu");
    change(3, 62, 9822, 4, "Rauchfang: gelöscht");
    change(4, 99, 0, 2, "Sonstiges");
    change(5, 73, 9831, 2, "Termin: verschoben", "J");
    auto* w = open<TFOMobileChanges>("TFOMobileChanges");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), s("MobileVexa Änderungen"));
    TZPDataSet* list = w->Module()->TAMaster;
    // The acknowledged change is not listed at the start.
    EXPECT_EQ(list->RecordCount(), 4);
    // The expected display in list order. The state text follows STATE: 1 is "Neuanlage", 2
    // "Änderung", 4 "Löschanfrage". Table 30 is stored as KEHRBUCH but shown as LEISTUNG, and the
    // unknown table 99 gives the empty page with an empty name.
    struct Page
    {
        QWidget* page;
        const char* state;
        const char* table;
    } pages[] = {{w->TSFeuerstaette, "Änderung", "FEUERSTAETTE"},
                 {w->TSLeistung, "Neuanlage", "LEISTUNG"},
                 {w->TSRauchfang, "Löschanfrage", "RAUCHFANG"},
                 {w->TSLeer, "Änderung", ""}};
    list->First();
    for (const Page& p : pages) {
        SCOPED_TRACE(p.table);
        EXPECT_EQ(w->PageControl->currentWidget(), p.page);
        EXPECT_EQ(w->LblState->text(), s(p.state));
        EXPECT_EQ(w->LblTabelle->text(), s(p.table));
        // Moving the data set is enough to switch the page and the labels; no click in the grid is
        // needed.
        list->Next();
    }
    list->First();
    EXPECT_EQ(w->findChild<QWidget*>(s("EDTYPBEZEICHNUNG")) != nullptr, true);
    auto* name = w->findChild<QLabel*>(s("DBTITELNAME"));
    ASSERT_NE(name, nullptr);
    // The title comes from the property of the change: W1 has the resident 9803, shown with the
    // first name in front.
    EXPECT_EQ(name->text(), s("Karl Gruber"));
    EXPECT_EQ(w->GridMaster->model()->index(0, 0).data().toString(), s("01.05.2024 10:30"));
    looksRight(w, "MobileVexa Änderungen");
    // the service page with its twelve-month row
    list->Next();
    ASSERT_EQ(w->PageControl->currentWidget(), w->TSLeistung);
    // The page has just been switched, so its layout must settle before it is measured.
    layouttest::Settle();
    looksRight(w, "MobileVexa Änderungen Leistung");
    list->First();

    // Greyed: the acknowledged one too, in green.
    w->Filter->CBQuittiert->setCheckState(Qt::PartiallyChecked);
    w->Filter->ApplyFilter(w->Module()->FLTMaster);
    EXPECT_EQ(list->RecordCount(), 5);
    list->Last();
    EXPECT_EQ(w->PageControl->currentWidget(), w->TSTermin);
    QColor background, font;
    // The grid's colour callback is called directly for the current row, and both colours are
    // returned through the arguments.
    w->GridMaster->OnPaintColumnCell(0, background, font);
    EXPECT_EQ(background, QColor(Qt::green));
    list->First();
    // The variables still hold the colours of the green row, so the callback must set white itself
    // for an open change and not just leave the value alone.
    w->GridMaster->OnPaintColumnCell(0, background, font);
    EXPECT_EQ(background, QColor(Qt::white));
    EXPECT_EQ(font, QColor(Qt::black));
}

TEST_F(ReviewWindowsTest, MobileChangesAcknowledgeAllWithDeletionWaitsForTheSaveAndUndoGivesItBack)
{
    // Only the first change, with state 4, asks for a deletion; the second is a plain edit.
    change(1, 23, 9821, 4, "Feuerstätte: gelöscht");
    change(2, 62, 9822, 2, "Rauchfang: geändert");
    auto* w = open<TFOMobileChanges>("TFOMobileChanges");
    ASSERT_NE(w, nullptr);
    // The box decides whether acknowledging a delete request also deletes the record, so it must
    // be set before the click.
    w->CBDelete->setChecked(true);
    QTest::mouseClick(w->BtnAlleOk, Qt::LeftButton);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    // Nothing is seen by others before the save.
    EXPECT_EQ(count("SELECT COUNT(*) FROM FEUERSTAETTE WHERE ID = 9821"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MOBILECHANGES WHERE QUITTIERT = 'J'"), 0);
    // Besides the undo itself, this keeps the record 9821 for the other tests, since the master
    // data is inserted only once.
    w->CancelChanges();
    EXPECT_EQ(count("SELECT COUNT(*) FROM FEUERSTAETTE WHERE ID = 9821"), 1);

    // The rows are listed again: acknowledged one by one, the delete request without the box.
    w->Filter->ApplyFilter(w->Module()->FLTMaster);
    w->CBDelete->setChecked(false);
    // BtnOk works on the current row, so the cursor is put on the delete request first.
    w->Module()->TAMaster->First();
    QTest::mouseClick(w->BtnOk, Qt::LeftButton);
    w->SaveChanges();
    // With the box off the request counts as dealt with but the record remains. Only one change is
    // acknowledged, as the second was not touched.
    EXPECT_EQ(count("SELECT COUNT(*) FROM FEUERSTAETTE WHERE ID = 9821"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MOBILECHANGES WHERE QUITTIERT = 'J'"), 1);
}

TEST_F(ReviewWindowsTest, MobileChangesLocateSendsThePropertyAndFilterOffersTheStems)
{
    change(1, 23, 9821, 2, "Feuerstätte: Typ geändert");
    change(2, 62, 9822, 2, "Ohne Doppelpunkt");
    // Declared before the listener whose callback writes to it, so it is still there for as long
    // as messages can arrive.
    QVariant located;
    TZPMessageSource listener(nullptr, bus.get());
    listener.SetOnMessage([&](TZPMessage& m) {
        if (m.Msg == MSG_LOCATE) located = m.Value;
    });
    auto* w = open<TFOMobileChanges>("TFOMobileChanges");
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->BtnObjektLocate, Qt::LeftButton);
    // The message carries the kind and the number of the property, taken from the current change.
    EXPECT_EQ(located.toList(), (QVariantList{s("OBJEKT"), s("W1")}));
    // The cursor leaves the first row so that the check below can show that collecting the stems
    // does not move it.
    w->Module()->TAMaster->Last();
    QTest::mouseClick(w->BtnFilter, Qt::LeftButton);
    ASSERT_TRUE(w->Filter->isVisible());
    QStringList stems;
    for (int i = 0; i < w->Filter->LB->count(); ++i)
        stems << w->Filter->LB->item(i)->text();
    // A stem is the part of the message before the colon, "Feuerstätte" from "Feuerstätte: Typ
    // geändert". A message without a colon is offered whole.
    EXPECT_EQ(stems, (QStringList{s("Feuerstätte"), s("Ohne Doppelpunkt")}));
    // The current row is kept.
    EXPECT_EQ(NamedText(w->Module()->TAMaster, "ID"), s("2"));
    layouttest::Settle();
    looksRight(w->Filter, "Filterung für MobileVexa-Änderungen");
    w->Filter->LB->item(1)->setCheckState(Qt::Checked);
    // Accepting the dialog applies the filter. Change 2 is left alone, and as it belongs to table
    // 62 the window moves to the chimney page.
    w->Filter->accept();
    EXPECT_EQ(w->Module()->TAMaster->RecordCount(), 1);
    EXPECT_EQ(w->PageControl->currentWidget(), w->TSRauchfang);
}

TEST_F(ReviewWindowsTest, EditHistoryFollowsTheExplorerUntilTheWholePropertyBoxIsChecked)
{
    auto* w = open<TFOBearbeitung>("TFOBearbeitung");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), s("Bearbeitungen"));
    // Takes the part of the property window: a data set with the single row W1 serves as master,
    // and the history reads in the same transaction. Both are handed over before TAMaster is
    // opened.
    trans = std::make_unique<TZPTransaction>(nullptr);
    objekt = std::make_unique<TZPDataSet>(nullptr);
    objekt->SetDatabase(&connection->DB());
    objekt->SetTransaction(trans.get());
    objekt->SetSelectSQL(s("SELECT NUMMER FROM OBJEKT WHERE NUMMER = 'W1'"));
    objekt->Open();
    TDMBearbeitung* dm = w->Module();
    dm->SetTransaction(trans.get());
    dm->MSMaster->SetDataSet(objekt.get());
    dm->TAMaster->Open();
    EXPECT_EQ(dm->TAMaster->RecordCount(), 2);
    EXPECT_EQ(w->Grid->model()->index(0, 2).data().toString(), s("Geändert"));
    // The newest entry comes first, so row 0 is the one of 2 March, though it was inserted last.
    EXPECT_EQ(w->Grid->model()->index(0, 0).data().toString(), s("02.03.2024 08:00"));

    // The second value is the REFID of the selected item, and only the entry of 701 remains.
    SendProgramMessage(MSG_ANLAGE_SELECT, QVariantList{2, 701}, nullptr);
    EXPECT_EQ(dm->TAMaster->RecordCount(), 1);
    w->CBAlles->click();
    EXPECT_EQ(dm->TAMaster->RecordCount(), 2);
    // While the box is checked a selection has no effect: both entries stay.
    SendProgramMessage(MSG_ANLAGE_SELECT, QVariantList{2, 702}, nullptr);
    EXPECT_EQ(dm->TAMaster->RecordCount(), 2);
    w->CBAlles->click();
    ASSERT_EQ(dm->TAMaster->RecordCount(), 1);
    // Unchecking returns to 701, so the selection of 702 that came in meanwhile was not kept for
    // later.
    EXPECT_EQ(NamedText(dm->TAMaster, "REFID"), s("701"));
    looksRight(w, "Bearbeitungen");
    TFOBasis::TCloseAction action = TFOBasis::TCloseAction::None;
    // Called directly to see that closing the window closes the list too, while the transaction it
    // reads in still exists.
    w->FormClose(action);
    EXPECT_FALSE(dm->TAMaster->Active());
}

} // namespace reviewwindowstest
