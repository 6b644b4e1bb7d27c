// The window "Feuerbeschau" made by its name on a schema database: F5 through the real dialog, the
// messages to the catalogue and the paper forms, the type filter, the defects deleted with F8, the
// findings window's documents through a recording document store, and the small screen.
#include "components/controls/ZPButton.h"
#include "components/controls/ZPFormStorage.h"
#include "components/edits/ZPDateEdit.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/objects/ObjektEingabeSeams.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "documents/modules/DatenBlobBasis.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "inspections/records/DatenBasisFeuerbeschau.h"
#include "inspections/records/DatenMangelFB.h"
#include "inspections/windows/DialogFeuerbeschau.h"
#include "inspections/windows/FormFBBefunde.h"
#include "inspections/windows/FormFeuerbeschau.h"
#include "inspections/windows/FormMangelDetail.h"
#include "inspections/windows/FrameBasisFeuerbeschau.h"
#include "inspections/windows/FrameMangel.h"
#include "inspections/windows/InspectionWindowsClasses.h"
#include "planning/appointments/MessageDatum.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "reports/druck/FormPDF.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/testing/LayoutCheck.h"
#include "shell/windows/tests/AnswerModalDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Property FW1 without parties: a fire inspection carried out (completion 97031, ended 10:30 after 30
// minutes) with a paper form and a plain archived document filed for its task, and a check not yet carried
// out; employee "W"; one catalogue entry.
const char* const kFeuerbeschauZeilen[] = {
    "DELETE FROM BEFUND WHERE OBJEKT = 'FW1'",
    "DELETE FROM MANGEL WHERE OBJEKT = 'FW1'",
    "DELETE FROM TERMINERLEDIGT WHERE OBJEKT = 'FW1'",
    "DELETE FROM AUFGABEN WHERE OBJEKT = 'FW1'",
    "DELETE FROM OBJEKT WHERE NUMMER = 'FW1'",
    "DELETE FROM MITARBEITER WHERE ID = 97050",
    "DELETE FROM PERSON WHERE ID = 97040",
    "DELETE FROM MANGELINHALT WHERE ID = 97011",
    "DELETE FROM MANGELKATALOG WHERE ID = 97010",
    "INSERT INTO MANGELKATALOG (ID, BEZEICHNUNG, DATUM, AKTIV, INVERWENDUNG) VALUES (97010, 'FW', "
    "'2024-01-01', 'J', 'J')",
    "INSERT INTO MANGELINHALT (ID, KATALOGID, NUMMER, TITEL, AKTIV) VALUES (97011, 97010, '3', "
    "'Rauchrohr undicht', 'J')",
    "INSERT INTO PERSON (ID, VORNAME, NAME1) VALUES (97040, 'Walter', 'Wimmer')",
    "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON, AKTIV) VALUES (97050, 'W', 97040, 'J')",
    "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, JAHR, FIRMA) VALUES (97020, 'FW1', 'FWK', 2024, 0)",
    "INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, BEZEICHNUNG) VALUES (97030, 'FW1', 4, 'Feuerbeschau')",
    "INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, BEZEICHNUNG) VALUES (97032, 'FW1', 2, 'Gasprüfung')",
    "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, AUFGABENID, TERMINTYP, DATUM, ZEIT, STATUSID, MITARBEITER) "
    "VALUES (97031, 'FW1', 97030, 4, '2024-03-05 10:30', 30, 104, 'W')",
    "INSERT INTO BEFUND (ID, OBJEKT, DATUM, NAME, ART, REFERENZID, FORMULARTYP, DATEINAME) VALUES (97060, "
    "'FW1', '2024-03-05', 'Beschau-Formular', 'Formular', 97030, 2, 'fb.pdf')",
    "INSERT INTO BEFUND (ID, OBJEKT, DATUM, NAME, ART, REFERENZID, ARCHIVID, DATEINAME) VALUES (97061, "
    "'FW1', '2024-03-06', 'Brief', 'Brief', 97030, 5, 'brief.rtf')",
};

// The document store of a findings module, writing down what it is asked to open.
class AufzeichnenderSpeicher : public QObject, public IBlobdata
{
public:
    // Holds the arguments of one OpenDocument call as they came in, so that a test can compare
    // them after the double click that caused the call.
    struct Aufruf
    {
        QString Verzeichnis;
        QString Objekt;
        QVariant Kind;
        QVariant FileName;
        QVariant ArchivID;
        int ID;
    };
    // In the order of the calls: with two double clicks, index 0 is the first record opened and
    // index 1 the second.
    QList<Aufruf> aufrufe;
    void SaveFileToBlob(const QString&) override {}
    void GetWordServer() override {}
    // Only writes the call down and opens nothing. The unnamed QObject argument is dropped, so no
    // test can check it.
    void OpenDocument(const QString& Verzeichnis, const QString& Objekt, QObject*, const QVariant& Kind,
                      const QVariant& FileName, const QVariant& ArchivID, int ID) override
    {
        aufrufe << Aufruf{Verzeichnis, Objekt, Kind, FileName, ArchivID, ID};
    }
};

// Each test gets a fresh window on property FW1, whose module, the master dataset and the checking
// queries share one transaction. Changes made through the window can therefore be read back with
// plain SQL before any commit. Messages the window sends are collected in two lists: nachrichten
// for those reaching the main window's source, kontext for form data addressed to the asking
// object.
class FeuerbeschauFensterTest : public ModuleDatabaseTest
{
public:
    void SetUp() override
    {
        // The base class comes first, because connection, bus and execute are used from here on.
        ModuleDatabaseTest::SetUp();
        // The rows run in array order: the deletes clear what an earlier run may have left under
        // the same keys, then the inserts go from catalogue, person and property down to the task,
        // its completion and the findings that refer to them.
        for (const char* sql : kFeuerbeschauZeilen)
            execute(sql);
        // Has to run before the window is made, because CreateWindowOfClass below finds the class
        // by its name.
        RegisterInspectionWindowsClasses();
        // Started once the rows are in and before the first dataset opens, since every dataset set
        // up below works in this transaction.
        connection->Transaction().StartTransaction();
        // Keeps each message that reaches the main window's source. Tests pick theirs by number
        // through gesendet, so unrelated messages do no harm.
        quelle = std::make_unique<TZPMessageSource>(&hauptfenster, bus.get());
        quelle->SetOnMessage([this](TZPMessage& m) { nachrichten << m; });
        // A record for a target reaches only the sources it owns.
        anfragerQuelle = std::make_unique<TZPMessageSource>(&anfrager, bus.get());
        // Value is appended as one element even when it holds a list. One answer with four values
        // thus makes kontext one entry long, and the test unpacks it with toList.
        anfragerQuelle->SetOnMessage([this](TZPMessage& m) {
            if (m.Msg == MSG_FORMULAR_CONTEXT) kontext << m.Value;
        });
        window = dynamic_cast<TFOFeuerbeschau*>(CreateWindowOfClass(s("TFOFeuerbeschau"), nullptr));
        ASSERT_NE(window, nullptr);
        dm = window->Feuerbeschau();
        // Reading and writing use the same transaction, so the module's lists see its own changes
        // at once and so does gesehen.
        dm->SetTransaction(&connection->Transaction());
        dm->SetReadTransaction(&connection->Transaction());
        objekte = std::make_unique<TZPDataSet>();
        objekte->SetDatabase(&connection->DB());
        objekte->SetTransaction(&connection->Transaction());
        // A master set of one row that takes the place of a property list: it supplies the NUMMER
        // and KUNDE of FW1 to the module's MSMaster.
        objekte->SetSelectSQL(s("SELECT NUMMER, KUNDE FROM OBJEKT WHERE NUMMER = 'FW1'"));
        objekte->Open();
        dm->MSMaster->SetDataSet(objekte.get());
        // The parameter is set by hand before the reopen, so that the list is read for FW1 even if
        // it had been opened earlier without a property.
        dm->TAMaster->ParamByName(s("NUMMER")).SetValue(s("FW1"));
        ReopenDataSet(dm->TAMaster);
        ReopenDataSet(dm->Mangel()->TAPartei);
    }
    // Takes things down against the order of their making: the window with its module first, then
    // the dataset the module's MSMaster points to, then the message sources, and the transaction
    // last, because the datasets work in it.
    void TearDown() override
    {
        delete window;
        // Objects given to deleteLater while the window was closing are destroyed here. Without
        // this they would live on past the dataset and the transaction they may still use.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        objekte.reset();
        anfragerQuelle.reset();
        quelle.reset();
        // Throws away what the test changed. The check covers a test that ends before or after its
        // transaction is running, as when SetUp stops early.
        if (connection->Transaction().Active()) connection->Transaction().Rollback();
        ModuleDatabaseTest::TearDown();
    }
    // Reads through the test's own connection and transaction, so rows not yet committed count as
    // well. The queries here select one column, which makes the result comparable with a flat
    // list.
    QVariantList gesehen(const char* sql)
    {
        return fb::testing::seenIn(connection->DB(), connection->Transaction(), s(sql));
    }
    // Returns copies in the order of arrival. The list is a snapshot: after a further click it has
    // to be fetched again.
    QList<TZPMessage> gesendet(int Msg) const
    {
        QList<TZPMessage> treffer;
        for (const TZPMessage& m : nachrichten)
            if (m.Msg == Msg) treffer << m;
        return treffer;
    }
    // The catalogue entry dropped on the current inspection.
    void mangelAnlegen()
    {
        // A bare QObject is enough as the drag source, because the frame recognises the catalogue
        // grid by its object name.
        QObject katalog;
        katalog.setObjectName(s("GridInhalt"));
        QVariant result;
        // Hands the module the catalogue key 97010 and the entry key 97011 before the drop. The
        // drop itself carries only the source object, so the entry has to be known by then.
        // Callers first place TAMaster on the inspection that is to get the defect.
        dm->ReceiveAction(72, QVariantList{97010, 97011}, result);
        window->FRFeuerbeschau->GridMangelDragDrop(&katalog);
    }
    QObject hauptfenster;
    QObject anfrager;
    std::unique_ptr<TZPMessageSource> quelle;
    std::unique_ptr<TZPMessageSource> anfragerQuelle;
    QList<TZPMessage> nachrichten;
    QVariantList kontext;
    std::unique_ptr<TZPDataSet> objekte;
    // A plain pointer that TearDown deletes. It stays null when SetUp fails to make the window,
    // and deleting null does nothing.
    TFOFeuerbeschau* window = nullptr;
    // Belongs to the window, whose child it is, and goes with it; it must not be deleted on its
    // own.
    TDMFeuerbeschau* dm = nullptr;
};

TEST_F(FeuerbeschauFensterTest, IsMadeByItsNameWithItsToolBarAndList)
{
    EXPECT_EQ(window->windowTitle(), s("Feuerbeschau"));
    EXPECT_EQ(window->GetDataModule(), dm);
    EXPECT_EQ(dm->parent(), window);
    EXPECT_EQ(window->ToolButtons(), 61u);
    EXPECT_EQ(window->EnabledToolButtons(), 61u);
    const struct
    {
        const char* name;
        const char* hinweis;
    } knoepfe[] = {
        {"TBNeu", "Neue Feuerbeschau anlegen (F5)"},
        {"TBDelete", "Feuerbeschautermin löschen (samt dazu angelegten Mängeln)"},
        {"TBKatalog", "Mängelkatalog anzeigen"},
        {"TBMangelDetail", "Mängeldetails anzeigen"},
        {"TBPDF", "PDF-Datei anzeigen"},
        {"TBMangelDelete", "Mangel löschen (F8)"},
        {"TBBehoben", "Alle Mängel als \"Behoben\" markieren"},
        {"TBBefund", "Befunde zur Feuerbeschau anzeigen"},
        {"TBChangeObjekt", "Anderem Objekt zuweisen"},
    };
    // Each button is looked up below the tool bar by its object name. The name is added to the
    // failure text, because the checks share one line.
    for (const auto& k : knoepfe) {
        auto* b = window->ToolBar1->findChild<QAbstractButton*>(s(k.name));
        ASSERT_NE(b, nullptr) << k.name;
        EXPECT_EQ(b->toolTip(), s(k.hinweis)) << k.name;
    }
    EXPECT_TRUE(window->CBFB->isChecked());
    EXPECT_TRUE(window->CBSP->isChecked());
    EXPECT_EQ(window->GridTermine->DataSource(), window->FRFeuerbeschau->SRMaster);
    EXPECT_EQ(window->FRFeuerbeschau->SRMaster->DataSet(), dm->TAMaster);
    // Both tasks are listed: 97030 with its completion 97031, and 97032 although it has none.
    EXPECT_EQ(window->GridTermine->model()->rowCount(), 2);
    EXPECT_EQ(window->FormStorage()->AppStoragePath(), s("FOFeuerbeschau\\"));
    EXPECT_EQ(window->FormStorage()->StoredValueNames(),
              (QStringList{s("GridTermine.Width"), s("FRFeuerbeschau.PAObjekt.Width")}));
    EXPECT_EQ(window->Befunde()->FormStorage()->AppStoragePath(), s("FOFBBefund\\"));
}

TEST_F(FeuerbeschauFensterTest, AllDefectsOfTheInspectionAreMarkedRemediedOnTheDayAsked)
{
    // New defects go to the current inspection, so the list has to stand on completion 97031
    // before mangelAnlegen.
    ASSERT_TRUE(dm->TAMaster->Locate(s("ERLEDIGTID"), 97031));
    mangelAnlegen();
    mangelAnlegen();
    // The answer is laid ready before the click, because the click does not return until the modal
    // dialog is closed.
    AnswerModalDialogs({ModalAnswer{s("BtnOK"), QString(), [](QWidget* w) {
                                        auto* d = qobject_cast<TMSDatum*>(w);
                                        ASSERT_NE(d, nullptr);
                                        d->SetDatum(QDate(2024, 4, 2));
                                    }}});
    window->TBBehoben->click();
    // Edits still pending in the module are posted, so that the SQL count below sees them.
    dm->PostEdits();
    // Dropping the same catalogue entry twice makes two separate defects, and both must carry 2
    // April, not just the current one.
    EXPECT_EQ(
        gesehen("SELECT COUNT(*) FROM MANGEL WHERE ERLEDIGTID = 97031 AND BEHEBUNGSDATUM = '2024-04-02'"),
        QVariantList{2});
}

TEST_F(FeuerbeschauFensterTest, DeletingAnInspectionAsksAndTakesItsDefectsWith)
{
    ASSERT_TRUE(dm->TAMaster->Locate(s("ERLEDIGTID"), 97031));
    mangelAnlegen();
    // First round: with the question cancelled, the completion must still be there.
    answer = mrCancel;
    window->TBDelete->click();
    // Compared before the second click, which may add a further question to boxes.
    EXPECT_EQ(boxes, QStringList{s("Wollen Sie den Termin samt dazughörigen Mängeln wirklich löschen ?")});
    EXPECT_EQ(gesehen("SELECT COUNT(*) FROM TERMINERLEDIGT WHERE ID = 97031"), QVariantList{1});
    answer = mrOk;
    // The list is placed on the inspection again, so that the second click is sure to hit 97031
    // and not the open check.
    ASSERT_TRUE(dm->TAMaster->Locate(s("ERLEDIGTID"), 97031));
    window->TBDelete->click();
    EXPECT_EQ(gesehen("SELECT COUNT(*) FROM TERMINERLEDIGT WHERE ID = 97031"), QVariantList{0});
    EXPECT_EQ(gesehen("SELECT COUNT(*) FROM MANGEL WHERE OBJEKT = 'FW1'"), QVariantList{0});
    // The task stays, due again.
    EXPECT_EQ(window->GridTermine->model()->rowCount(), 2);
    // The row count alone would not show the deletion, since it is two before and after. What
    // changes is that no row carries the completion's key now.
    EXPECT_FALSE(dm->TAMaster->Locate(s("ERLEDIGTID"), 97031));
}

TEST_F(FeuerbeschauFensterTest, F5RecordsAnInspectionThroughTheDialogAndTheListStandsOnIt)
{
    window->show();
    layouttest::Settle();
    // Starts as true, so the check after the key press fails if the dialog never appeared and the
    // lambda never ran.
    bool parteiSichtbar = true;
    // Fills the dialog as a user would and then saves: a check on 12 March 2025, started at 09:30,
    // lasting 40 minutes, by employee W.
    AnswerModalDialogs({ModalAnswer{s("BtnSpeichern"), QString(), [&](QWidget* w) {
                                        auto* d = qobject_cast<TDLGFeuerbeschau*>(w);
                                        ASSERT_NE(d, nullptr);
                                        parteiSichtbar = d->EDPartei->isVisible() || d->LBPartei->isVisible();
                                        d->CBUeberpr->click();
                                        d->EDDatum->setText(s("12.03.2025"));
                                        d->EDStartzeit->SetTime(QTime(9, 30));
                                        d->EDZeit->setValue(40);
                                        d->EDMitarbeiter->SetText(s("W - Wim"));
                                        d->RBJa->setChecked(true);
                                    }}});
    QTest::keyClick(window, Qt::Key_F5);
    EXPECT_FALSE(parteiSichtbar);
    // Leaves out the completion from the fixture's rows, so exactly one key, the new one, must
    // remain.
    const QVariantList neu = gesehen("SELECT ID FROM TERMINERLEDIGT WHERE OBJEKT = 'FW1' AND ID <> 97031");
    ASSERT_EQ(neu.size(), 1);
    // DATUM holds the end, not the start: 09:30 plus 40 minutes gives 10:10. Of the employee text
    // "W - Wim" only the short name W is stored. The parts are joined in SQL so that one string
    // covers the whole row.
    EXPECT_EQ(
        gesehen("SELECT TERMINTYP || ' ' || STATUSID || ' ' || ZEIT || ' ' || MITARBEITER || ' ' || DATUM "
                "FROM TERMINERLEDIGT WHERE OBJEKT = 'FW1' AND ID <> 97031"),
        QVariantList{s("2 106 40 W 12-MAR-2025 10:10:00.0000")});
    // The list and the frame stand on the new inspection.
    EXPECT_EQ(NamedValue(*dm->TAMaster, "ERLEDIGTID"), neu.first());
    // The grid's own cursor is checked as well as the dataset. A row of -1 would mean that the
    // grid has no current line.
    const int zeile = window->GridTermine->currentIndex().row();
    ASSERT_GE(zeile, 0);
    EXPECT_EQ(window->GridTermine->model()->data(window->GridTermine->model()->index(zeile, 0)).toString(),
              s("12.03.2025"));
    layouttest::Settle();
    EXPECT_FALSE(window->FRFeuerbeschau->PAFB->isHidden());
    EXPECT_EQ(window->FRFeuerbeschau->DBDatum->text(), s("12.03.2025"));
    // Worked back from the stored values: the end at 10:10 less 40 minutes is the 09:30 typed into
    // the dialog.
    EXPECT_EQ(window->FRFeuerbeschau->DBStartzeit->GetTime(), QTime(9, 30));
    EXPECT_EQ(window->FRFeuerbeschau->BtnStatus->text(), s("Erfasst"));
}

TEST_F(FeuerbeschauFensterTest, TellsTheCatalogueAndThePaperFormsWhatTheyNeed)
{
    window->show();
    layouttest::Settle();
    // Showing the window is enough to send this message once, with the value 1. The tool button
    // below sends the same message with a null value, which is how a receiver can tell the two
    // apart.
    QList<TZPMessage> katalog = gesendet(MSG_OPEN_MANGELKATALOG);
    ASSERT_EQ(katalog.size(), 1);
    EXPECT_EQ(katalog[0].Value, QVariant(1));
    // The module, not the window, is named as receiver. The cast turns the pointer into the
    // interface type, so that both sides compare the same base address.
    EXPECT_EQ(katalog[0].Receiver, static_cast<IActionReceiver*>(dm));

    window->TBKatalog->click();
    katalog = gesendet(MSG_OPEN_MANGELKATALOG);
    ASSERT_EQ(katalog.size(), 2);
    EXPECT_TRUE(katalog[1].Value.isNull());
    EXPECT_EQ(katalog[1].Receiver, static_cast<IActionReceiver*>(dm));

    QTest::keyClick(window, Qt::Key_F12);
    ASSERT_EQ(gesendet(MSG_KEY_F12_ANLAGE).size(), 1);
    EXPECT_EQ(gesendet(MSG_KEY_F12_ANLAGE)[0].Value, QVariant(0));

    ASSERT_TRUE(dm->TAMaster->Locate(s("ERLEDIGTID"), 97031));
    // The second argument is the target: the answer goes to the source owned by anfrager and
    // therefore lands in kontext.
    window->ProvideRecordData(2, &anfrager);
    ASSERT_EQ(kontext.size(), 1);
    const QVariantList werte = kontext[0].toList();
    ASSERT_EQ(werte.size(), 4);
    // The first value repeats the 2 passed in. After it come the property number, a null and the
    // inspection's day as text without the time.
    EXPECT_EQ(werte[0], QVariant(2));
    EXPECT_EQ(werte[1].toString(), s("FW1"));
    EXPECT_TRUE(werte[2].isNull());
    EXPECT_EQ(werte[3].toString(), s("05.03.2024"));

    window->hide();
    ASSERT_EQ(gesendet(MSG_MANGELKATALOG_HIDE).size(), 1);
    EXPECT_EQ(gesendet(MSG_MANGELKATALOG_HIDE)[0].Value, QVariant(0));
}

TEST_F(FeuerbeschauFensterTest, TheTypeBoxesFilterTheListAndBothOffLeaveItEmpty)
{
    // Taking CBSP out removes the check (type 2) and leaves the fire inspection (type 4).
    window->CBSP->click();
    EXPECT_EQ(window->GridTermine->model()->rowCount(), 1);
    EXPECT_EQ(NamedValue(*dm->TAMaster, "TERMINTYP"), QVariant(4));
    window->CBFB->click();
    EXPECT_EQ(window->GridTermine->model()->rowCount(), 0);
    // With no row left the frame falls back to the panel it shows for an inspection not carried
    // out, instead of keeping the fields of the last one.
    EXPECT_FALSE(window->FRFeuerbeschau->PANichtDurchgefuehrt->isHidden());
    window->CBSP->click();
    EXPECT_EQ(window->GridTermine->model()->rowCount(), 1);
    EXPECT_EQ(NamedValue(*dm->TAMaster, "TERMINTYP"), QVariant(2));
}

TEST_F(FeuerbeschauFensterTest, F8DeletesTheCurrentDefectAfterTheQuestion)
{
    SetOption(99, s("J"), true);
    ASSERT_TRUE(dm->TAMaster->Locate(s("ERLEDIGTID"), 97031));
    mangelAnlegen();
    mangelAnlegen();
    // Makes sure of the two defects first; otherwise the counts after cancelling and deleting
    // would prove nothing.
    ASSERT_EQ(gesehen("SELECT COUNT(*) FROM MANGEL WHERE ERLEDIGTID = 97031"), QVariantList{2});
    answer = mrCancel;
    QTest::keyClick(window, Qt::Key_F8);
    // The key asks the question too, and cancelling it keeps both rows. The confirmed deletion
    // below goes through the tool button, so both ways are covered.
    EXPECT_EQ(boxes, QStringList{s("Zeile löschen ?")});
    EXPECT_EQ(gesehen("SELECT COUNT(*) FROM MANGEL WHERE ERLEDIGTID = 97031"), QVariantList{2});
    answer = mrOk;
    window->TBMangelDelete->click();
    dm->PostEdits();
    // One of two is left: only the current defect goes, not all those of the inspection.
    EXPECT_EQ(gesehen("SELECT COUNT(*) FROM MANGEL WHERE ERLEDIGTID = 97031"), QVariantList{1});
    SetOption(99, QString(), true);
}

TEST_F(FeuerbeschauFensterTest, TheFindingsOpenAPaperFormByItsReferenceAndADocumentByItsKey)
{
    // A finding filed under the completion's key belongs to the inspection too.
    execute(
        "INSERT INTO BEFUND (ID, OBJEKT, DATUM, NAME, ART, REFERENZID) VALUES (97062, 'FW1', '2024-03-07', "
        "'Nachtrag', 'Brief', 97031)");
    ASSERT_TRUE(dm->TAMaster->Locate(s("ERLEDIGTID"), 97031));
    window->TBBefund->click();
    TFOFBBefunde* befunde = window->Befunde();
    ASSERT_TRUE(befunde->isVisible());
    EXPECT_EQ(befunde->windowTitle(), s("Befunde zur Feuerbschau"));
    // The window's module is not owned by a property input module: the window opens the findings through a
    // document store of its own.
    EXPECT_NE(dynamic_cast<TDMBlobBasis*>(befunde->Blobdata()), nullptr);
    data::DataSet* ds = befunde->SRBefunde->DataSet();
    // The findings window works on the module's own dataset. Moving, closing or reopening ds here
    // therefore changes what the window shows and opens.
    ASSERT_EQ(ds, dm->TABefunde);
    ASSERT_TRUE(ds->Active());
    // The task's key 97030 brings in 97060 and 97061, the completion's key 97031 brings in 97062:
    // three in all.
    ASSERT_EQ(ds->RecordCount(), 3);
    EXPECT_TRUE(ds->Locate(s("ID"), 97062));
    execute("DELETE FROM BEFUND WHERE ID = 97062");
    // Closed and opened to read the rows afresh, because the DELETE did not go through this
    // dataset.
    ds->Close();
    ds->Open();

    const QVariant befundeVorher = GetProgramSetting(s("BEFUNDE"));
    // Given without a slash at the end; the store is expected to receive "/srv/befunde/" with one.
    SetProgramSetting(s("BEFUNDE"), s("/srv/befunde"));
    auto speicher = std::make_unique<AufzeichnenderSpeicher>();
    // The window gets a plain pointer while the test keeps the ownership, so the store can be
    // destroyed under the window further down.
    befunde->SetBlobdata(speicher.get());
    ASSERT_TRUE(ds->Locate(s("ID"), 97060));
    befunde->GridDblClick();
    ASSERT_TRUE(ds->Locate(s("ID"), 97061));
    befunde->GridDblClick();
    // Put back before the calls are checked, so that a failing check does not leave the test's
    // directory in the settings.
    SetProgramSetting(s("BEFUNDE"), befundeVorher);
    ASSERT_EQ(speicher->aufrufe.size(), 2);
    EXPECT_EQ(speicher->aufrufe[0].Verzeichnis, s("/srv/befunde/"));
    // For the paper form the ID is the finding's REFERENZID, the task 97030, not its own key
    // 97060, and Kind is its FORMULARTYP.
    EXPECT_EQ(speicher->aufrufe[0].ID, 97030);
    EXPECT_EQ(speicher->aufrufe[0].Kind, QVariant(2));
    EXPECT_EQ(speicher->aufrufe[0].Objekt, s("FW1"));
    EXPECT_EQ(speicher->aufrufe[0].FileName.toString(), s("fb.pdf"));
    // Without a FORMULARTYP the finding is opened by its own key, and Kind stays null.
    EXPECT_EQ(speicher->aufrufe[1].ID, 97061);
    EXPECT_TRUE(speicher->aufrufe[1].Kind.isNull());
    // The store still gets the 5, although the row no longer holds it afterwards: the number is
    // read before the row is cleared.
    EXPECT_EQ(speicher->aufrufe[1].ArchivID, QVariant(5));
    // The plain document left the archive; the paper form keeps its place.
    EXPECT_EQ(
        gesehen("SELECT ID || ':' || COALESCE(ARCHIVID, 0) FROM BEFUND WHERE OBJEKT = 'FW1' ORDER BY ID"),
        (QVariantList{s("97060:0"), s("97061:0")}));

    // A store that goes is forgotten.
    speicher.reset();
    // The window's pointer becomes null when the store is destroyed, so the double click that
    // follows must get by without one. That click has no check of its own; it only has to return.
    EXPECT_EQ(befunde->Blobdata(), nullptr);
    befunde->GridDblClick();

    // Hidden, the findings close; closing the window hides its helpers but keeps them.
    window->TBMangelDetail->click();
    window->TBPDF->click();
    ASSERT_TRUE(window->MangelDetail()->isVisible());
    EXPECT_EQ(window->MangelDetail()->FRMangel->DataModule(), dm->Mangel());
    ASSERT_TRUE(window->PDF()->isVisible());
    // This test has not shown the window so far, and closing hides only a window that is visible.
    window->show();
    window->close();
    EXPECT_FALSE(befunde->isVisible());
    EXPECT_FALSE(ds->Active());
    EXPECT_FALSE(window->MangelDetail()->isVisible());
    EXPECT_FALSE(window->PDF()->isVisible());
    // The same object as before: closing did not destroy the findings window and make another.
    EXPECT_EQ(window->Befunde(), befunde);
}

TEST_F(FeuerbeschauFensterTest, ARecordedInspectionWithDefectsFitsTheSmallScreen)
{
    ASSERT_TRUE(dm->TAMaster->Locate(s("ERLEDIGTID"), 97031));
    mangelAnlegen();
    mangelAnlegen();
    window->show();
    layouttest::Settle();
    EXPECT_EQ(window->FRFeuerbeschau->DBDatum->text(), s("05.03.2024"));
    // Shown, the window opens the employees it names the inspector from.
    EXPECT_EQ(window->FRFeuerbeschau->DBMitarbeiter->Text(), s("W - Wimmer Walter"));
    // Compared as a list, so that a failure prints the faults found and not just their number.
    EXPECT_EQ(layouttest::LayoutFaults(window), QStringList());
    EXPECT_TRUE(layouttest::SaveScreenshot(window, s("Feuerbeschau")));
}

} // namespace
