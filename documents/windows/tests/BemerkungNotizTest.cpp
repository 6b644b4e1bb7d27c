// "Notiz anfügen" as a remark button opens it: a new note modally with the record's keys, the notes of a
// record with the counter, the type, the marks and the button's note state after closing; and the window
// on the office's smallest screen (screenshot in build/screenshots/).
#include "documents/windows/BemerkungNotiz.h"
#include "documents/modules/DatenNotizBasis.h"
#include "documents/windows/DocumentClasses.h"

#include "components/controls/ZPDragButton.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDBMemo.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Drives one note window, its data module and a remark button together over the module database.
// The fixture gives the module and the button's record set the same transaction, and the tests
// read NOTIZ through it too, so they see what the window wrote. AddNote blocks in a modal loop, so
// a test has to queue its input with imDialog before calling it; ShowNotes returns with the window
// open, and the test clicks directly. After the window has closed, the tests compare the stored
// rows with what the button's Remark then reports.
QString b(const char* text)
{
    return QString::fromUtf8(text);
}

class NotizFenster : public ModuleDatabaseTest
{
public:
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        // The tests count rows over the whole table and compare the complete result, so notes
        // already in the database would break them.
        execute("DELETE FROM NOTIZ");
        RegisterDocumentClasses();
        notiz.reset(CreateDataModule<TDMNotiz>(nullptr));
        // Reading and writing share the connection's transaction: gesehen finds the window's rows
        // without a commit, and TearDown can roll them back.
        notiz->SetTransaction(&connection->Transaction());
        notiz->SetReadTransaction(&connection->Transaction());
        // The window is made by its class name, so the registration above has to come first; a
        // window of another type ends the setup at the check below.
        fenster = dynamic_cast<TBEMNotiz*>(CreateWindowOfClass(b("TBEMNotiz"), nullptr));
        ASSERT_NE(fenster, nullptr);
        fenster->SetDataModule(notiz.get());
        // The record the remark button stands beside: a flue with key 77 of object N1.
        datensatz = std::make_unique<TZPDataSet>();
        // RDB$DATABASE holds exactly one row in Firebird, so this yields a single record with the
        // constant key 77 and needs no table of flues.
        datensatz->SetSelectSQL(b("SELECT 77 AS ID FROM RDB$DATABASE"));
        datensatz->SetDatabase(&connection->DB());
        datensatz->SetTransaction(&connection->Transaction());
        datensatz->Open();
        quelle = std::make_unique<TZPDataSource>();
        quelle->SetDataSet(datensatz.get());
        knopf = std::make_unique<TZPBemerkButton>();
        knopf->SetDataSource(quelle.get());
        // The button finds its notes by comparing its own ID value, 77 here, with DATENSATZ in the
        // note module's source. The 100011 set below is the same number the tests expect or insert
        // as TABELLE.
        knopf->SetDataField(b("ID"));
        knopf->SetBemerkungSource(notiz->SRMaster);
        knopf->SetBemerkungKey(b("DATENSATZ"));
        knopf->SetVerknuepfungsTyp(100011);
    }
    void TearDown() override
    {
        // Users go before what they refer to: the button before the module and the data source,
        // the window before its module, the source before its data set.
        knopf.reset();
        delete fenster.data();
        notiz.reset();
        quelle.reset();
        datensatz.reset();
        UnregisterWindowClass(b("TBEMNotiz"));
        // Discards what the test left in the transaction before the base class takes the database
        // down. It is asked first because a rollback needs a running transaction.
        if (connection->Transaction().Active()) connection->Transaction().Rollback();
        ModuleDatabaseTest::TearDown();
    }
    QVariantList gesehen(const char* sql)
    {
        return fb::testing::seenIn(connection->DB(), connection->Transaction(), b(sql));
    }
    // Runs Step once the window's modal loop is running.
    void imDialog(std::function<void()> Step)
    {
        // A zero timer fires only once an event loop runs, here the one inside AddNote. With the
        // window as context the call is dropped if the window is gone. modalGesehen also proves
        // that Step ran at all; otherwise the expectations inside it could be skipped unnoticed.
        QTimer::singleShot(0, fenster, [this, Step] {
            modalGesehen = fenster->isVisible() && fenster->isModal();
            Step();
        });
    }

    std::unique_ptr<TDMNotiz> notiz;
    QPointer<TBEMNotiz> fenster;
    std::unique_ptr<TZPDataSet> datensatz;
    std::unique_ptr<TZPDataSource> quelle;
    std::unique_ptr<TZPBemerkButton> knopf;
    bool modalGesehen = false;
};

TEST_F(NotizFenster, ANewRequestAddsANoteWithTheRecordsKeysModallyAndTheButtonShowsIt)
{
    // The button is checked while the table is still empty, so that the true state at the end can
    // only come from the added note.
    notiz->TAMaster->Open();
    knopf->UpdateState();
    EXPECT_FALSE(knopf->Remark());
    imDialog([this] {
        EXPECT_EQ(fenster->windowTitle(), b("Notiz anfügen"));
        EXPECT_TRUE(fenster->DBTyp[1]->isChecked()) << "a new note is a Notiz";
        fenster->DBInhalt->setFocus();
        QTest::keyClicks(fenster->DBInhalt, b("Leiter mitnehmen"));
        // The button at index 3 is the type stored as 200004, which the row below has to show in
        // place of the preset type at index 1.
        QTest::mouseClick(fenster->DBTyp[3], Qt::LeftButton);
        QTest::mouseClick(fenster->DBMobile, Qt::LeftButton);
        QTest::mouseClick(fenster->BtnSpeichern, Qt::LeftButton);
    });
    // Returns only after the queued click on BtnSpeichern has closed the window, so the checks
    // below see the finished note.
    fenster->AddNote(knopf.get(), b("N1"), 100011, 77);
    EXPECT_TRUE(modalGesehen);
    EXPECT_FALSE(fenster->isVisible());
    EXPECT_FALSE(notiz->AssignKeys);
    // In SQL a single NULL makes the whole concatenation NULL, so this one comparison also proves
    // that all seven columns are filled.
    EXPECT_EQ(gesehen("SELECT OBJEKT || ' ' || TABELLE || ' ' || DATENSATZ || ' ' || TYP || ' ' || QUITTIERT "
                      "|| ' ' || MOBILE || ' ' || INHALT FROM NOTIZ"),
              QVariantList{b("N1 100011 77 200004 N J Leiter mitnehmen")});
    EXPECT_TRUE(knopf->Remark()) << "closing re-checks the button's note state";
}

TEST_F(NotizFenster, AnEditRequestShowsTheRecordsNotesWithTheCounter)
{
    execute("INSERT INTO NOTIZ (ID, OBJEKT, DATENSATZ, TABELLE, TYP, INHALT, QUITTIERT) VALUES "
            "(82001, 'N1', 77, 100011, 200001, 'erste', 'N')");
    execute("INSERT INTO NOTIZ (ID, OBJEKT, DATENSATZ, TABELLE, TYP, INHALT, QUITTIERT) VALUES "
            "(82002, 'N1', 77, 100011, 200006, 'zweite', 'J')");
    // A note of another object; the counter's "von 2" shows that it is left out.
    execute("INSERT INTO NOTIZ (ID, OBJEKT, TYP, INHALT) VALUES (82003, 'N9', 200002, 'fremd')");
    fenster->ShowNotes(knopf.get(), b("N1"), 100011, 77);
    ASSERT_TRUE(fenster->isVisible());
    EXPECT_FALSE(fenster->isModal());
    EXPECT_EQ(fenster->LblCnt->text(), b("Notiz 1 von 2"));
    EXPECT_EQ(fenster->BtnBack->toolTip(), b("Letzter Datensatz"));
    EXPECT_EQ(fenster->BtnNext->toolTip(), b("Nächster Datensatz"));
    // The test does not assume which of the two notes comes first. It compares the texts only with
    // each other, and further down takes key and mark from the record actually shown.
    const QString erste = fenster->DBInhalt->toPlainText();
    QTest::mouseClick(fenster->BtnNext, Qt::LeftButton);
    EXPECT_EQ(fenster->LblCnt->text(), b("Notiz 2 von 2"));
    EXPECT_NE(fenster->DBInhalt->toPlainText(), erste);
    // The acknowledged mark of the shown note: checking stores "J", unchecking "N".
    const int gezeigt = NamedValue(notiz->TAMaster, "ID").toInt();
    const bool quittiert = NamedText(notiz->TAMaster, "QUITTIERT") == b("J");
    EXPECT_EQ(fenster->DBQuittiert->isChecked(), quittiert);
    QTest::mouseClick(fenster->DBQuittiert, Qt::LeftButton);
    QTest::mouseClick(fenster->BtnSpeichern, Qt::LeftButton);
    EXPECT_FALSE(fenster->isVisible());
    // Looked up by the key remembered before the click, since the window is closed by now. If
    // 82002 was shown, its "J" must have become "N"; for 82001 it is the other way round.
    EXPECT_EQ(fb::testing::seenIn(connection->DB(), connection->Transaction(),
                                  QStringLiteral("SELECT QUITTIERT FROM NOTIZ WHERE ID = %1").arg(gezeigt)),
              QVariantList{quittiert ? b("N") : b("J")});
    EXPECT_TRUE(knopf->Remark());
}

TEST_F(NotizFenster, ClosingWithoutOkStoresNoNote)
{
    notiz->TAMaster->Open();
    imDialog([this] {
        fenster->DBInhalt->setFocus();
        // Typing puts content into the new record, so closing has something to discard.
        QTest::keyClicks(fenster->DBInhalt, b("nicht gespeichert"));
        fenster->close();
    });
    fenster->AddNote(knopf.get(), b("N1"), 100011, 77);
    EXPECT_TRUE(modalGesehen);
    EXPECT_FALSE(fenster->isVisible());
    EXPECT_EQ(gesehen("SELECT COUNT(*) FROM NOTIZ"), QVariantList{0});
    // Browse shows that the started insert was cancelled and not left open in the module, where a
    // later post could still store it.
    EXPECT_EQ(notiz->TAMaster->State(), data::DataSetState::Browse);
    EXPECT_FALSE(knopf->Remark());
}

TEST_F(NotizFenster, DeletingRemovesTheNoteAndMarksTheModuleModified)
{
    execute("INSERT INTO NOTIZ (ID, OBJEKT, DATENSATZ, TABELLE, TYP, INHALT, QUITTIERT) VALUES "
            "(82011, 'N1', 77, 100011, 200002, 'bleibt', 'N')");
    fenster->ShowNotes(knopf.get(), b("N1"), 100011, 77);
    QTest::mouseClick(fenster->BtnDelete, Qt::LeftButton);
    EXPECT_FALSE(fenster->isVisible());
    EXPECT_EQ(gesehen("SELECT COUNT(*) FROM NOTIZ WHERE ID = 82011"), QVariantList{0});
    // The row is gone within the transaction, but the deletion still has to be committed; the
    // pending flag tells the module's owner so.
    EXPECT_TRUE(notiz->UpdatesPending());
    // 82011 was the only note for key 77, so the button has to fall back to its state without a
    // remark.
    EXPECT_FALSE(knopf->Remark());
}

TEST_F(NotizFenster, FitsTheSmallScreen)
{
    execute("INSERT INTO EINGABE (ID, TYP, WERT) VALUES (82100, 2, 'Huber')");
    execute(
        "INSERT INTO NOTIZ (ID, OBJEKT, DATENSATZ, TABELLE, TYP, INHALT, QUITTIERT, WARNDATUM, ZUSTAENDIG) "
        "VALUES (82021, 'N1', 77, 100011, 200004, 'Kunde beschwert sich über Ruß am Balkon', 'N', "
        "'2030-01-01', 'Huber')");
    fenster->ShowNotes(knopf.get(), b("N1"), 100011, 77);
    layouttest::Settle();
    // LayoutFaults returns one text per fault, so an empty list means the window fits; the texts
    // go into the failure message.
    const QStringList fehler = layouttest::LayoutFaults(fenster);
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(u'\n').toStdString();
    EXPECT_EQ(fenster->LblWarnung->text(), b("Schlummern bis:"));
    EXPECT_TRUE(fenster->DBTyp[3]->isChecked());
    layouttest::SaveScreenshot(fenster, b("notiz-anfuegen"));
}

} // namespace
