// The review of cloud changes on a schema database: the procedures that list and decide the changes, the
// field list of a change (equal values, always-shown fields, an unknown kind), and the window's
// "Annehmen" and "Zurücksetzen" up to the save or the undo.
#include "database/testing/ModuleDatabaseTest.h"

#include "components/grids/ZPDBGrid.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "interfaces/review/DatenCloudChanges.h"
#include "interfaces/review/FormCloudChanges.h"
#include "interfaces/review/ReviewClasses.h"
#include "platform/data/Field.h"
#include "platform/firebird/FbError.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QDate>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace cloudchangestest {

// Works on one appointment and one person with four cloud changes, which SetUp restores before
// each test. A test uses either the module alone, created under owner, or the whole window from
// the factory.
class CloudChangesTest : public ModuleDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        // The property's year row is written for the current year, so the test data does not age
        // with the calendar.
        const int jahr = QDate::currentDate().year();
        for (const QString& sql : {
                 s("INSERT INTO ORT (ID, PLZ, ORT, STAAT) VALUES (9901, '5020', 'Salzburg', 'A')"),
                 s("INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (9902, 'Getreidegasse', 9901)"),
                 s("INSERT INTO OBJEKT (ID, NUMMER, AKTIVIERT) VALUES (9911, 'C1', 'J')"),
                 s("INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, BEWOHNER) VALUES (9912, 'C1', %1, 9903)")
                     .arg(jahr),
             }) {
            // The year row names person 9903 as resident, so the person is inserted just ahead of
            // it; the address 9902 it needs is in the table by then.
            if (sql.contains(s("OBJEKT_JAHR")))
                temp->db().executeImmediate(s("INSERT INTO PERSON (ID, NAME1, VORNAME, ADRESSE, HNR) VALUES "
                                              "(9903, 'Moser', 'Eva', 9902, 9)"));
            temp->db().executeImmediate(sql);
        }
        RegisterReviewClasses();
    }

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        owner = std::make_unique<QObject>();
        // The live tables hold what the cloud wrote and the _CLOUD rows the values before it: TEL1
        // is '0662 2' in PERSON and '0662 1' in change 3. The person is set back by an update
        // instead of being deleted, because the property's year row refers to it. Change 4 already
        // has a decision, so three of the four changes are open.
        for (const char* sql : {
                 "DELETE FROM TERMIN_CLOUD",
                 "DELETE FROM PERSON_CLOUD",
                 "DELETE FROM TERMIN WHERE ID = 9921",
                 "UPDATE PERSON SET NAME1 = 'Moser', NAME2 = NULL, TEL1 = '0662 2', VORNAME = 'Eva', ADRESSE "
                 "= 9902, "
                 "HNR = 9 WHERE ID = 9903",
                 // The cloud moved the appointment and renamed it; before it was 'Kehrung' on 3 March at 8.
                 "INSERT INTO TERMIN (ID, OBJEKT, DATUM, MITARBEITER, BEZEICHNUNG, TERMINTYP, DRINGLICHKEIT) "
                 "VALUES (9921, 'C1', '2024-03-05 10:00', 'A', 'Kehrung neu', 1, 2)",
                 "INSERT INTO TERMIN_CLOUD (CLOUDID, ID, OBJEKT, CHANGE_TIME, USER_NAME, DATUM, MITARBEITER, "
                 "BEZEICHNUNG, TERMINTYP, DRINGLICHKEIT) VALUES (1, 9921, 'C1', '2024-03-01 09:00', 'CLOUD', "
                 "'2024-03-03 08:00', 'A', 'Kehrung', 1, 1)",
                 // A person change that changed nothing, and one whose phone number the cloud changed.
                 "INSERT INTO PERSON_CLOUD (CLOUDID, ID, TYP, OBJEKT, CHANGE_TIME, USER_NAME, NAME1, TEL1) "
                 "VALUES (2, 9903, 2, 'C1', '2024-03-01 10:00', 'CLOUD', 'Moser', '0662 2')",
                 "INSERT INTO PERSON_CLOUD (CLOUDID, ID, TYP, OBJEKT, CHANGE_TIME, USER_NAME, NAME1, TEL1) "
                 "VALUES (3, 9903, 3, 'C1', '2024-03-01 11:00', 'CLOUD', 'Moser', '0662 1')",
                 "INSERT INTO PERSON_CLOUD (CLOUDID, ID, TYP, OBJEKT, CHANGE_TIME, USER_NAME, NAME1, "
                 "APPROVAL) "
                 "VALUES (4, 9903, 2, 'C1', '2024-03-01 12:00', 'CLOUD', 'Alt', 'A')",
             })
            execute(sql);
    }
    // The window is deleted before owner and the database, since it still holds its module and
    // data sets.
    void TearDown() override
    {
        window.reset();
        owner.reset();
        ModuleDatabaseTest::TearDown();
    }
    // Reads committed data, so decisions still pending in the window do not show. The tests use
    // this to tell the state before a save from the state after it.
    QStringList rows(const QString& sql)
    {
        QStringList list;
        for (const QVariant& v : committed(sql))
            list << v.toString();
        return list;
    }
    // One text per line of the list in the form field|current value|previous value. An empty last
    // part means that no previous value is shown.
    static QStringList items(QTreeWidget* lv)
    {
        QStringList list;
        for (int i = 0; i < lv->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* it = lv->topLevelItem(i);
            list << it->text(0) + u'|' + it->text(1) + u'|' + it->text(2);
        }
        return list;
    }
    // Returns null when the factory gives no window of this class. Settle runs after show, so the
    // tests meet a window that is laid out.
    TFOCloudChanges* open()
    {
        window.reset(CreateWindowOfClass(s("TFOCloudChanges"), nullptr));
        auto* w = qobject_cast<TFOCloudChanges*>(window.get());
        if (w) {
            w->show();
            layouttest::Settle();
        }
        return w;
    }

    std::unique_ptr<QObject> owner;
    std::unique_ptr<QWidget> window;
};

TEST_F(CloudChangesTest, TheProcedureListsTheOpenChangesOrAllAndApproveKeepsOrRestores)
{
    // Each row reads kind:change:property:record. With 'N' the decided change 4 is missing, with
    // 'J' it is counted too.
    EXPECT_EQ(rows(s("SELECT TYP || ':' || CLOUDID || ':' || OBJEKT || ':' || ID FROM VWP_CLOUD('N')")),
              (QStringList{s("1:1:C1:9921"), s("2:2:C1:9903"), s("3:3:C1:9903")}));
    EXPECT_EQ(rows(s("SELECT COUNT(*) FROM VWP_CLOUD('J')")), QStringList{s("4")});

    auto db = temp->attachAnother();
    // The arguments are kind, change and decision. 'D' writes the previous phone number back to
    // the person, 'A' leaves the renamed appointment as it is, and both take the change off the
    // open list, where only change 2 remains.
    fb::testing::execute(*db, s("EXECUTE PROCEDURE APPROVE (3, 3, 'D')"));
    fb::testing::execute(*db, s("EXECUTE PROCEDURE APPROVE (1, 1, 'A')"));
    EXPECT_EQ(rows(s("SELECT TEL1 FROM PERSON WHERE ID = 9903")), QStringList{s("0662 1")});
    EXPECT_EQ(rows(s("SELECT BEZEICHNUNG FROM TERMIN WHERE ID = 9921")), QStringList{s("Kehrung neu")});
    EXPECT_EQ(rows(s("SELECT CLOUDID FROM VWP_CLOUD('N')")), QStringList{s("2")});
    // Change 1 was accepted above and can still be reset: name, urgency, day and hour return to
    // 'Kehrung', 1, the 3rd and 8 o'clock.
    fb::testing::execute(*db, s("EXECUTE PROCEDURE APPROVE (1, 1, 'D')"));
    EXPECT_EQ(rows(s("SELECT BEZEICHNUNG || ':' || DRINGLICHKEIT || ':' || EXTRACT(DAY FROM DATUM) || ':' || "
                     "EXTRACT(HOUR FROM DATUM) FROM TERMIN WHERE ID = 9921")),
              QStringList{s("Kehrung:1:3:8")});
    // Unknown decisions and changes are refused.
    for (const char* sql :
         {"EXECUTE PROCEDURE APPROVE (1, 1, 'X')", "EXECUTE PROCEDURE APPROVE (1, 77, 'A')",
          "EXECUTE PROCEDURE APPROVE (2, 1, 'A')", "EXECUTE PROCEDURE APPROVE (9, 2, 'A')"}) {
        // In turn: a letter that is no decision, a change number that does not exist, change 1
        // asked for as kind 2 although it is of kind 1, and a kind 9 that is not known.
        SCOPED_TRACE(sql);
        EXPECT_THROW(fb::testing::execute(*db, s(sql)), fb::Error);
    }
}

TEST_F(CloudChangesTest, TheFieldListShowsChangedCalculatedAndAlwaysShownFields)
{
    auto* dm = CreateDataModule<TDMCloudChanges>(owner.get());
    dm->TAMaster->Open();
    // The module lists the open changes by default; change 4 is decided and left out.
    ASSERT_EQ(dm->TAMaster->RecordCount(), 3);
    EXPECT_EQ(NamedText(dm->TAMaster, "StrTyp"), s("TERMIN"));
    EXPECT_EQ(NamedText(dm->TAMaster, "TITELNAME"), s("Eva Moser"));
    EXPECT_EQ(NamedText(dm->TAMaster, "ADRESSE"), s("Getreidegasse 9"));
    QTreeWidget lv;
    dm->ShowFields(&lv);
    const QStringList termin = items(&lv);
    ASSERT_GE(termin.size(), 4);
    // The current value comes first and the one before the cloud's change second, both formatted
    // as date and time.
    EXPECT_EQ(termin.value(0), s("DATUM|05.03.2024 10:00|03.03.2024 08:00"));
    // The employee is the same on both sides. The field is listed all the same, with an empty
    // previous value to show that it did not change.
    EXPECT_TRUE(termin.contains(s("MITARBEITER|A|"))) << termin.join(u'\n').toStdString();
    EXPECT_TRUE(termin.contains(s("BEZEICHNUNG|Kehrung neu|Kehrung")));
    EXPECT_TRUE(termin.contains(s("DRINGLICHKEIT|2|1")));
    // StrTermintyp is no column of the inserted rows but a text the module adds, so only its
    // presence is checked. HK has no value on either side and must stay out of the list.
    EXPECT_TRUE(std::any_of(termin.begin(), termin.end(),
                            [](const QString& r) { return r.startsWith(s("StrTermintyp|")); }));
    EXPECT_FALSE(
        std::any_of(termin.begin(), termin.end(), [](const QString& r) { return r.startsWith(s("HK|")); }));
    // ShowFields needs the record only while it fills the list and leaves the data set closed.
    EXPECT_FALSE(dm->TATermin->Active());

    // Kind 2 whose fields all equal their previous values: the names with empty old values.
    dm->TAMaster->Next();
    dm->ShowFields(&lv);
    EXPECT_EQ(items(&lv), (QStringList{s("NAME1|Moser|"), s("NAME2||"), s("NAME3||")}));
    dm->TAMaster->Next();
    // Change 3 has the same three name lines and adds the phone number, because that differs.
    // Exactly four lines also shows that the list is emptied before it is filled again.
    dm->ShowFields(&lv);
    EXPECT_EQ(items(&lv),
              (QStringList{s("NAME1|Moser|"), s("NAME2||"), s("NAME3||"), s("TEL1|0662 2|0662 1")}));

    // An unknown kind leaves the list of the change before.
    execute("UPDATE PERSON_CLOUD SET TYP = 7 WHERE CLOUDID = 2");
    // The open list still has the kind it read before the update; reopening brings in the 7.
    dm->TAMaster->Close();
    dm->TAMaster->Open();
    dm->TAMaster->Next();
    ASSERT_EQ(NamedValue(dm->TAMaster, "TYP").toInt(), 7);
    dm->ShowFields(&lv);
    // These are the four lines of change 3, shown last before the unknown kind.
    EXPECT_EQ(items(&lv).size(), 4);
}

TEST_F(CloudChangesTest, ResetAndAcceptWaitForTheSaveAndUndoLeavesBoth)
{
    auto* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), s("Änderungen aus der Cloud"));
    TZPDataSet* list = w->Module()->TAMaster;
    ASSERT_EQ(list->RecordCount(), 3);
    EXPECT_EQ(w->LVFields->topLevelItem(0)->text(0), s("DATUM"));
    QTest::mouseClick(w->BtnCancel, Qt::LeftButton); // the appointment back
    // A decision moves the list on by itself, so the next click concerns the next change. The
    // three clicks reset change 1, accept change 2 and reset change 3.
    EXPECT_EQ(NamedValue(list, "CLOUDID").toInt(), 2);
    EXPECT_EQ(items(w->LVFields).value(0), s("NAME1|Moser|"));
    QTest::mouseClick(w->BtnOK, Qt::LeftButton);
    QTest::mouseClick(w->BtnCancel, Qt::LeftButton); // the phone number back
    // The buttons decide without asking and without an error box.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    list->First();
    QColor background, font;
    // The colour of a row shows its pending decision: change 1 was reset and is red, change 2 was
    // accepted and is green.
    w->Grid->OnPaintColumnCell(0, background, font);
    EXPECT_EQ(background, QColor(Qt::red));
    list->Next();
    w->Grid->OnPaintColumnCell(0, background, font);
    EXPECT_EQ(background, QColor(Qt::green));
    EXPECT_TRUE(layouttest::LayoutFaults(w).isEmpty())
        << layouttest::LayoutFaults(w).join(u'\n').toStdString();
    EXPECT_TRUE(layouttest::SaveScreenshot(w, s("Änderungen aus der Cloud")));

    // Nothing is seen before the save; undo leaves the records as the cloud left them.
    EXPECT_EQ(rows(s("SELECT TEL1 FROM PERSON WHERE ID = 9903")), QStringList{s("0662 2")});
    // The undo drops the three decisions together with the values they would have written back, so
    // all three changes are open again.
    w->CancelChanges();
    EXPECT_EQ(rows(s("SELECT TEL1 FROM PERSON WHERE ID = 9903")), QStringList{s("0662 2")});
    EXPECT_EQ(rows(s("SELECT BEZEICHNUNG FROM TERMIN WHERE ID = 9921")), QStringList{s("Kehrung neu")});
    EXPECT_EQ(rows(s("SELECT COUNT(*) FROM VWP_CLOUD('N')")), QStringList{s("3")});

    // Again, and saved: both records restored, the decisions recorded.
    if (!list->Active()) list->Open();
    // The same three decisions as before the undo, from the first row on, this time ending in a
    // save.
    list->First();
    QTest::mouseClick(w->BtnCancel, Qt::LeftButton);
    QTest::mouseClick(w->BtnOK, Qt::LeftButton);
    QTest::mouseClick(w->BtnCancel, Qt::LeftButton);
    w->SaveChanges();
    EXPECT_EQ(rows(s("SELECT TEL1 FROM PERSON WHERE ID = 9903")), QStringList{s("0662 1")});
    EXPECT_EQ(rows(s("SELECT BEZEICHNUNG FROM TERMIN WHERE ID = 9921")), QStringList{s("Kehrung")});
    // The letter behind each number is the decision: 1 and 3 reset, 2 accepted. 4A was there from
    // SetUp and is not touched by the save.
    EXPECT_EQ(rows(s("SELECT CLOUDID || APPROVAL FROM VWP_CLOUD('J') ORDER BY 1")),
              (QStringList{s("1D"), s("2A"), s("3D"), s("4A")}));
}

} // namespace cloudchangestest
