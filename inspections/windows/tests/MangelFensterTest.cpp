// The defect frames headless on a real defect module: the day choice and the deadline following each
// other, the status choice, the owner's texts; the window "Mangeldetails" with its stored heights and a
// screenshot under build/screenshots/; and the appliance window's defect frame bound to the appliance
// module's defects once the inspections have registered their classes.
#include "appliances/tests/AnlageModuleFixture.h"
#include "appliances/windows/FormAnlageFix.h"
#include "components/controls/ZPDBText.h"
#include "components/controls/ZPFormStorage.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPDateEdit.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "inspections/records/DatenMangel.h"
#include "inspections/records/InspectionRecordsClasses.h"
#include "inspections/windows/FormMangelDetail.h"
#include "inspections/windows/FrameMangel.h"
#include "inspections/windows/InspectionWindowsClasses.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "platform/registry/Registry.h"
#include "shell/interfaces/WindowFactory.h"

#include <QComboBox>
#include <QDir>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Literals go through UTF-8 because field texts such as "FPVO §7" hold characters outside ASCII;
// the source file has to be stored in that encoding for comparisons to hold.
QString fs(const char* text)
{
    return QString::fromUtf8(text);
}

// Midnight is part of the expected value: the deadline fields are compared as date with time, so
// an expected day must carry the time 00:00.
QDateTime tag(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

// Rows are listed parents first: catalogue 300, its entry 301, the object, then defect 9101, which
// names entry 301 in MANGELID. The defect's own deadline lies 14 days after its creation while the
// entry's FRIST is 30, so a test can tell which of the two a control shows. Both fixtures below
// read this list; the second leaves out the OBJEKT row.
const char* const kFensterZeilen[] = {
    "INSERT INTO MANGELKATALOG (ID, BEZEICHNUNG, DATUM, AKTIV, INVERWENDUNG) VALUES (300, 'Katalog 2025', "
    "'2025-01-01', 'J', 'J')",
    "INSERT INTO MANGELINHALT (ID, KATALOGID, NUMMER, TITEL, INHALT, VORSCHLAG, GESETZ, GRUPPE, FRIST, SORTNR, "
    "AKTIV) VALUES (301, 300, '12', 'Rauchrohr undicht', 'Das Rauchrohr ist undicht.', 'Abdichten', 'FPVO §7', 1, "
    "30, 'A1', 'J')",
    "INSERT INTO OBJEKT (ID, NUMMER) VALUES (9001, 'D1')",
    "INSERT INTO MANGEL (ID, OBJEKT, DATENSATZ, TABELLE, LFDNR, NUMMER, MANGELID, STATUS, ERSTELLDATUM, WARNDATUM, "
    "BEANSTANDUNG, LEBENSGEFAHR, TEXT, ZUSATZ) VALUES (9101, 'D1', 9001, 100011, 1, '12', 301, 3, '2026-03-01', "
    "'2026-03-15', 'J', 'N', 'Das Rauchrohr ist undicht.', 'Abdichten')",
};

// Puts a real defect module under the window, with an in-memory table standing in as the master.
// Tests change fields through the data set or the widgets and look at the other side; edits are
// cancelled or rolled back, since the rows are inserted once for the whole suite.
class MangelFrameTest : public ModuleDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        for (const char* sql : kFensterZeilen) temp->db().executeImmediate(QString::fromUtf8(sql));
    }

    // A new folder for each test, as the fixture object is built anew each time. Heights stored by
    // the user or by another test therefore can't reach the window.
    QTemporaryDir registryDir;
    data::MemTable objekt;
    TZPDataSource objektQuelle;
    std::unique_ptr<TDMMangel> dm;
    // Turns null by itself if the window is destroyed earlier, so the delete in TearDown can't hit
    // a dead object.
    QPointer<TFOMangelDetail> window;

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        // The settings folder is redirected before the window exists, so whatever its form storage
        // reads or writes stays inside the temporary folder.
        Registry::setRootFolder(RegistryRoot::CurrentUser, registryDir.path().toStdString());
        // The clock stands at 20 March, apart from the defect's creation on 1 March. A deadline
        // counted from today instead of the creation date would show: 30 days give 19 April, not
        // 31 March.
        SetProgramClock([] { return QDateTime(QDate(2026, 3, 20), QTime(9, 0)); });
        objekt.FieldDefs().Add(fs("NUMMER"), data::FieldType::String, 10);
        objekt.CreateDataSet();
        // The master's single record carries the number that the defect row holds in its OBJEKT
        // column; with another value here, defect 9101 would not belong to the master.
        objekt.AppendRecord({fs("D1")});
        objektQuelle.SetDataSet(&objekt);
        dm.reset(CreateDataModule<TDMMangel>());
        // The transaction and the master source are set before the list is opened. Sharing the
        // connection's transaction is also what lets the rollback in TearDown undo the module's
        // work.
        dm->SetTransaction(&connection->Transaction());
        dm->SetMasterSource(&objektQuelle);
        dm->OpenMangel();
        window = TFOVater::CreateForm<TFOMangelDetail>(nullptr);
        window->FRMangel->SetDataModule(dm.get());
        window->show();
        // A fatal failure here skips the test body, but TearDown still runs, which is why it must
        // cope with a half-finished setup.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    void TearDown() override
    {
        // The window goes before the module, because its frame is bound to the module's data sets.
        // The rollback follows once neither of them uses the transaction any more.
        delete window.data();
        dm.reset();
        if (connection->Transaction().Active()) connection->Transaction().Rollback();
        SetProgramClock(nullptr);
        Registry::setRootFolder(RegistryRoot::CurrentUser, "");
        ModuleDatabaseTest::TearDown();
    }
    TFRMangel* frame() const { return window->FRMangel; }
    data::DataSet* liste() const { return dm->TAMaster; }
    QVariant feld(const char* name) const { return liste()->FieldByName(fs(name))->Value(); }
    // Chooses a deadline as a user would. A text among the items takes the selection path, another
    // one the typed path. The signals are emitted by hand because Qt sends textActivated and
    // editingFinished on user action, not when code sets the index or the text.
    void waehleFrist(const char* text)
    {
        QComboBox* box = frame()->EDFrist;
        const int i = box->findText(fs(text));
        if (i >= 0) {
            box->setCurrentIndex(i);
            emit box->textActivated(box->itemText(i));
        } else {
            box->setEditText(fs(text));
            emit box->lineEdit()->editingFinished();
        }
    }
};

} // namespace

TEST_F(MangelFrameTest, TheDayChoiceAndTheDeadlineFollowEachOther)
{
    ASSERT_TRUE(liste()->Locate(fs("ID"), 9101));
    // From 1 March to 15 March; the number comes from the two dates of the defect, not from the 30
    // days of its catalogue entry.
    EXPECT_EQ(frame()->EDFrist->currentText(), fs("14")) << "14 days although not among the items";
    EXPECT_EQ(frame()->DBTabelle->text(), fs("Fang"));

    waehleFrist("30");
    // 1 March plus 30 days. The same choice is reused below after the creation date has moved.
    EXPECT_EQ(feld("WARNDATUM").toDateTime(), tag(2026, 3, 31));
    // A moved creation date moves the deadline when the date edit is left.
    liste()->FieldByName(fs("ERSTELLDATUM"))->SetValue(tag(2026, 3, 5));
    // Writing the field directly doesn't pass through the date edit, so its exit handler is called
    // by hand. The 30 days still chosen are then counted from 5 March, which gives 4 April.
    frame()->DBErfassung->OnExit(frame()->DBErfassung);
    EXPECT_EQ(feld("WARNDATUM").toDateTime(), tag(2026, 4, 4));
    EXPECT_EQ(frame()->EDFrist->currentText(), fs("30"));
    waehleFrist("keine");
    EXPECT_TRUE(feld("WARNDATUM").isNull());
    waehleFrist("7");
    // Counted from the moved creation date: 5 March plus 7 days.
    EXPECT_EQ(feld("WARNDATUM").toDateTime(), tag(2026, 3, 12));
    waehleFrist("bald");
    EXPECT_TRUE(feld("WARNDATUM").isNull()) << "text that is no number means no deadline";

    // A deadline before the creation date leaves the choice as it is.
    waehleFrist("60");
    // Written through the field to test the direction from data to box. 1 March is four days
    // before the creation date of 5 March, so there is no day count to show and "60" stays.
    liste()->FieldByName(fs("WARNDATUM"))->SetValue(tag(2026, 3, 1));
    EXPECT_EQ(frame()->EDFrist->currentText(), fs("60"));
    // A null deadline, unlike an early one, does change the box: it is shown as "keine".
    liste()->FieldByName(fs("WARNDATUM"))->SetValue(QVariant());
    EXPECT_EQ(frame()->EDFrist->currentText(), fs("keine"));
    // Drops the unposted edit, so none of the dates tried above is stored.
    liste()->Cancel();
}

TEST_F(MangelFrameTest, NothingReactsWithoutADefectAndTheStatusFollowsTheChoice)
{
    ASSERT_TRUE(liste()->Locate(fs("ID"), 9101));
    // The item's position equals the stored number: STATUS is 3 in the inserted row, and choosing
    // position 5 below must write 5.
    EXPECT_EQ(frame()->EDStatus->currentIndex(), 3);
    EXPECT_EQ(frame()->EDStatus->currentText(), fs("Meldung an Kunden"));
    frame()->EDStatus->setCurrentIndex(5);
    // Emitted by hand, since setCurrentIndex alone doesn't count as a user's choice and activated
    // would not be sent.
    emit frame()->EDStatus->activated(5);
    EXPECT_EQ(feld("STATUS").toInt(), 5);
    // A null status must clear the selection; position 0 would show the user a status that the
    // record doesn't have.
    liste()->FieldByName(fs("STATUS"))->SetValue(QVariant());
    EXPECT_EQ(frame()->EDStatus->currentIndex(), -1);
    // Ends the edit before the filter message arrives, so the later check for the browse state
    // isn't blurred by this change.
    liste()->Cancel();

    // The property's defects filtered away: no defect, and the day choice changes nothing.
    TZPMessage m;
    m.Msg = MSG_LEISTUNG_FILTER;
    // The message value is a pair of field name and text. No defect contains this text, so the
    // list becomes empty while staying open.
    m.Value = QVariantList{fs("TEXT"), fs("gibt es nicht")};
    dm->ZPSoruceMessage(m);
    ASSERT_TRUE(liste()->IsEmpty());
    EXPECT_NO_THROW(waehleFrist("30"));
    // Still browsing means that the day choice started neither an edit nor an insert on the empty
    // list.
    EXPECT_EQ(liste()->State(), data::DataSetState::Browse);
}

TEST_F(MangelFrameTest, TheWindowKeepsItsHeightsAndShowsTheDefect)
{
    EXPECT_EQ(window->windowTitle(), fs("Mangeldetails"));
    EXPECT_EQ(window->FormStorage()->AppStoragePath(), fs("FOMangelDetail\\"));
    EXPECT_EQ(window->FormStorage()->StoredValue(fs("Panel2Height")).toInt(), 120);
    EXPECT_EQ(window->FormStorage()->StoredValue(fs("DBGesetzHeight")).toInt(), 60);
    EXPECT_TRUE(frame()->SRMangel->Active());
    ASSERT_TRUE(liste()->Locate(fs("ID"), 9101));
    EXPECT_EQ(frame()->DBText->toPlainText(), fs("Das Rauchrohr ist undicht."));
    EXPECT_EQ(frame()->DBZusatz->toPlainText(), fs("Abdichten"));
    // The inserted MANGEL row has no value for the law or the title. Both can come only from
    // catalogue entry 301, found through MANGELID, which fits the law being read-only here.
    EXPECT_EQ(frame()->DBGesetz->toPlainText(), fs("FPVO §7"));
    EXPECT_TRUE(frame()->DBGesetz->ReadOnly());
    EXPECT_EQ(frame()->DBText->Kategorie(), fs("Mangel"));
    EXPECT_EQ(frame()->DBTitel->text(), fs("Rauchrohr undicht"));
    // Maps the table number kept in TABELLE to the word shown for it. The trailing blanks in
    // "Partei " and "Feuerst. " belong to the expected texts.
    for (const auto& [wert, text] : {std::pair{100001, "Objekt"}, std::pair{100010, "Partei "},
                                     std::pair{100011, "Fang"}, std::pair{100012, "Feuerst. "}})
        EXPECT_EQ(TFRMangelDetail::TabellenText(wert), fs(text));

    const QString folder = ruvexa::BuildBinaryDir() + fs("/screenshots");
    // Saving an image doesn't create missing folders, so without this step the save would return
    // false on a fresh build directory.
    QDir().mkpath(folder);
    EXPECT_TRUE(window->grab().save(folder + fs("/window-mangeldetails.png")));
    // Hiding stops the defect list's source.
    window->hide();
    EXPECT_FALSE(frame()->SRMangel->Active());
}

namespace {

// Runs the defect frame inside the appliance window. There neither the module nor the frame is
// created by the test: both come into being through their registered class names, so the test
// shows that the registration is enough to connect the two areas.
class MangelAnlageTest : public AnlageModuleTest
{
public:
    void SetUp() override
    {
        // Registration precedes the base setup, because the appliance module looks up the defect
        // module by class name; registered later, there would be no class to find.
        RegisterInspectionRecordsClasses();
        RegisterInspectionWindowsClasses();
        AnlageModuleTest::SetUp();
        // Children are deleted before their parents: defects, then catalogue entries, then
        // catalogues. The IDs of the rows inserted next are then free.
        for (const char* sql : {"DELETE FROM MANGEL", "DELETE FROM MANGELINHALT", "DELETE FROM MANGELKATALOG"})
            execute(sql);
        // The OBJEKT row is skipped because this fixture hangs the defect on an object with the
        // number A1 instead; the update that follows does this.
        for (const char* sql : kFensterZeilen)
            if (!QByteArray(sql).contains("INTO OBJEKT ")) execute(sql);
        execute("UPDATE MANGEL SET OBJEKT = 'A1' WHERE ID = 9101");
    }
    void TearDown() override
    {
        // The class registries outlive the fixture, so these two names are taken out again.
        // Otherwise appliance tests running later in the same process would also get a defect
        // module and frame.
        UnregisterModuleClass(fs("TDMMangel"));
        UnregisterWindowClass(fs("TFRMangel"));
        AnlageModuleTest::TearDown();
    }
};

} // namespace

TEST_F(MangelAnlageTest, TheApplianceWindowsDefectFrameShowsTheApplianceModulesDefects)
{
    ASSERT_NE(dm->Mangel(), nullptr) << "the appliance module makes the defect module by its class name";
    auto* mangel = dynamic_cast<TDMMangel*>(dm->Mangel());
    ASSERT_NE(mangel, nullptr);
    auto* window = TFOVater::CreateForm<TFOAnlageFix>(nullptr);
    window->SetDataModule(dm);
    window->ZPSource()->SetMessageHandler(bus.get());
    // The cast tells apart a missing frame, or one of another class, from the real one; both cases
    // give null and stop the test.
    auto* frame = qobject_cast<TFRMangel*>(window->FRMangel);
    ASSERT_NE(frame, nullptr) << "the appliance window makes the frame by its class name";
    EXPECT_EQ(frame->SRMangel->DataSet(), mangel->TAMaster);
    // The frame has a source named SRMangel too. Searching direct children only gives the window's
    // own source, so the next check concerns the defect page and not the frame again.
    TZPDataSource* fensterQuelle = window->findChild<TZPDataSource*>(fs("SRMangel"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(fensterQuelle, nullptr);
    EXPECT_EQ(fensterQuelle->DataSet(), mangel->TAMaster) << "the defect page shows the defect list";
    // The bindings above are compared before the list is opened; from here on the checks need
    // records.
    mangel->OpenMangel();
    ASSERT_TRUE(mangel->LocateMangel(9101));
    EXPECT_EQ(frame->DBText->toPlainText(), fs("Das Rauchrohr ist undicht."));
    EXPECT_EQ(frame->DBTabelle->text(), fs("Fang"));
    // The defect page switches its source on when it is shown.
    fensterQuelle->SetActive(true);
    EXPECT_EQ(window->findChild<TZPDBMemo*>(fs("DBMangelZUSATZ"))->toPlainText(), fs("Abdichten"));
    // The defect page as the explorer's defect node shows it.
    SendProgramMessage(MSG_ANLAGE_SELECT, QVariantList{5, 9101}, nullptr);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->resize(1366, 740);
    // Lets the layout react to the new size before the picture is taken.
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame->isVisible());
    const QString folder = ruvexa::BuildBinaryDir() + fs("/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(window->grab().save(folder + fs("/window-anlage-mangel.png")));
    // The window is destroyed here rather than in TearDown, because the module it shows belongs to
    // the fixture and is taken down there.
    delete window;
}
