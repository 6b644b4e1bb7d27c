// The address input windows, headless: the number line refuses "?" before the person is saved, a
// party gets its customer number from the number button, "Löschen" closes with Abort, the classes are
// made by name, and a picture of "Adresseingabe".
#include "customers/persons/tests/CustomerTestDatabase.h"

#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/persons/DatenPerson.h"
#include "customers/persons/DialogInputPerson.h"
#include "customers/persons/EingabePerson.h"
#include "customers/persons/FrameNummer.h"
#include "customers/persons/FramePerson.h"
#include "customers/persons/PersonClasses.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/modules/ModuleRegistry.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "shell/interfaces/WindowFactory.h"

#include <QLabel>
#include <QApplication>
#include <QLabel>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Drives the person input windows against a test database that holds one person, one address and
// one town. Each test gets a fresh transaction and a person module working in it; most tests hand
// the module to a window, change the master record through it and look at the window, the record
// or the stored row. A modal window blocks its caller, so the click that ends it is queued with a
// zero timer before the window is shown. Stored values are read after a commit. The party row
// behind the number line lives in a memory table, apart from the database.
class EingabePersonTest : public CustomerDatabaseTest
{
public:
    std::unique_ptr<QObject> owner;
    TZPTransaction* trans = nullptr;
    TDMPerson* dm = nullptr;

    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        // The rows refer to one another: person 70 points at address 50, which points at town 5.
        // Deleting therefore starts with the persons and inserting starts with the town.
        for (const char* sql : {"DELETE FROM PERSON", "DELETE FROM ADRESSE", "DELETE FROM ORT",
                                "INSERT INTO ORT (ID, PLZ, ORT, STAAT) VALUES (5, '4600', 'Wels', 'A')",
                                "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (50, 'Stadtplatz', 5)",
                                "INSERT INTO PERSON (ID, ANREDE, VORNAME, NAME1, ADRESSE, HNR, HNRTXT, TEL1, EMAIL) "
                                "VALUES (70, 'Frau', 'Anna', 'Huber', 50, 12, 'a', '07242 12345', 'anna@huber.at')"})
            execute(sql);
        owner = std::make_unique<QObject>();
        trans = new TZPTransaction(owner.get());
        dm = CreateDataModule<TDMPerson>(owner.get());
        // The module gets its transaction before the transaction is started, so whatever the
        // windows read or write runs in the one the tests commit.
        dm->SetTransaction(trans);
        trans->StartTransaction();
    }
    void TearDown() override
    {
        // The transaction and the module hang on the owner and go with it, while the database they
        // use still exists. The base class may take it down after that.
        owner.reset();
        CustomerDatabaseTest::TearDown();
    }

    // A party row as the property window binds it.
    static std::unique_ptr<data::MemTable> partei(const QVariant& kunde)
    {
        // The caller owns the table. The data source of the number line gets a bare pointer, so
        // the table has to live as long as it is bound.
        auto t = std::make_unique<data::MemTable>();
        t->FieldDefs().Add(QStringLiteral("BEZEICHNUNG"), data::FieldType::String, 10);
        t->FieldDefs().Add(QStringLiteral("KUNDE"), data::FieldType::String, 10);
        t->FieldDefs().Add(QStringLiteral("OBJEKT"), data::FieldType::String, 10);
        t->FieldDefs().Add(QStringLiteral("LFDNR"), data::FieldType::Integer);
        t->CreateDataSet();
        // The values follow the order of the field definitions. OBJEKT 12345 and LFDNR 3 are what
        // the number button later joins to "12345-03".
        t->AppendRecord({QStringLiteral("1"), kunde, QStringLiteral("12345"), 3});
        return t;
    }
};

TEST_F(EingabePersonTest, AdresseingabeShowsThePersonWithItsNumberLine)
{
    TEINPersonBezeichnung window;
    window.SetPersonModule(dm);
    auto party = partei(QStringLiteral("K-1"));
    window.FRNummer->SRMaster->SetDataSet(party.get());
    window.SetPerson(70, QStringLiteral("Kunde"), false);
    window.resize(640, 480);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Adresseingabe"));
    // The second argument of SetPerson becomes the label of the number line.
    EXPECT_EQ(window.FRNummer->LblNummer->text(), QStringLiteral("Kunde"));
    EXPECT_FALSE(window.FRNummer->EDNummer->isEnabled());
    EXPECT_EQ(window.FRPerson->EDName1->text(), QStringLiteral("Huber"));
    // The house number is stored in two fields, HNR 12 and HNRTXT "a", and the edit shows them
    // joined.
    EXPECT_EQ(window.FRPerson->EDHausNr->text(), QStringLiteral("12a"));

    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(window.grab().save(folder + QStringLiteral("/ein-person-bezeichnung.png")));

    // "INVISIBLE" in place of a label is a switch that hides the number line. The window itself is
    // still shown, so the invisible state belongs to the line.
    window.SetPerson(70, QStringLiteral("INVISIBLE"), false);
    EXPECT_FALSE(window.FRNummer->isVisible());
}

TEST_F(EingabePersonTest, QuestionMarkAsNumberVetoesTheSave)
{
    TEINPersonBezeichnung window;
    window.SetPersonModule(dm);
    auto party = partei(QStringLiteral("?"));
    window.FRNummer->SRMaster->SetDataSet(party.get());
    window.FRNummer->EDNummer->SetDataField(QStringLiteral("KUNDE"));
    window.SetPerson(70, QStringLiteral("Kunde"), false);
    window.show();
    // The record has to be in edit state with a changed name, otherwise a save would have nothing
    // to write and the veto could not be told from a save.
    dm->TAMaster->Edit();
    dm->TAMaster->FieldByName(QStringLiteral("NAME1"))->SetAsString(QStringLiteral("Maier"));
    window.FRPerson->BtnSpeichern->click();

    EXPECT_EQ(boxes, QStringList{QStringLiteral("\"?\" ist als Nummer nicht erlaubt!\r\nBitte geben Sie eine Nummer ein")});
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.FRNummer->EDNummer->isEnabled());
    // The refusal comes before the post: the data set still holds the unsaved change, and the user
    // can correct the number in the open window.
    EXPECT_EQ(dm->TAMaster->State(), data::DataSetState::Edit);

    // Closed without OK, the typed name is thrown away.
    window.close();
    EXPECT_EQ(dm->TAMaster->FieldByName(QStringLiteral("NAME1"))->AsString(), QStringLiteral("Huber"));
}

TEST_F(EingabePersonTest, OkSavesThePersonAndClosesWithOk)
{
    TEINPerson window;
    window.SetPersonModule(dm);
    window.FRPerson->SetPersonID(70);
    dm->TAMaster->Edit();
    dm->TAMaster->FieldByName(QStringLiteral("NAME1"))->SetAsString(QStringLiteral("Maier"));
    // The zero timer fires once the modal loop of ShowModal runs. A direct click here would come
    // before the window is shown.
    QTimer::singleShot(0, &window, [&] { window.FRPerson->BtnSpeichern->click(); });
    EXPECT_EQ(window.ShowModal(), int(mrOk));
    trans->Commit();
    EXPECT_EQ(committed(QStringLiteral("SELECT NAME1 FROM PERSON WHERE ID = 70")), QVariantList{"Maier"});
}

TEST_F(EingabePersonTest, AddressDialogOfTheMasterDataWindowEditsThePersonItIsGiven)
{
    RegisterPersonClasses();
    std::unique_ptr<QWidget> window(CreateWindowOfClass(QStringLiteral("TEINPerson"), nullptr));
    // The caller knows the window by its class name and this interface. The cast to the concrete
    // class below serves the test, which has to reach the button.
    auto* dialog = dynamic_cast<IPersonAddressDialog*>(window.get());
    ASSERT_NE(dialog, nullptr);
    auto* ein = qobject_cast<TEINPerson*>(window.get());
    // This runs inside ShowPerson, while the dialog is open. Nothing has moved the module to a
    // person before, so finding "Huber" shows that ShowPerson itself went to person 70.
    QTimer::singleShot(0, ein, [&] {
        EXPECT_EQ(dm->TAMaster->FieldByName(QStringLiteral("NAME1"))->AsString(), QStringLiteral("Huber"));
        dm->TAMaster->Edit();
        dm->TAMaster->FieldByName(QStringLiteral("NAME1"))->SetAsString(QStringLiteral("Gruber"));
        ein->FRPerson->BtnSpeichern->click();
    });
    dialog->ShowPerson(dm, 70);
    EXPECT_EQ(ein->ModalResult(), int(mrOk));
    trans->Commit();
    EXPECT_EQ(committed(QStringLiteral("SELECT NAME1 FROM PERSON WHERE ID = 70")), QVariantList{"Gruber"});
    // The window is destroyed before its class name is taken out of the registry.
    window.reset();
    UnregisterModuleClass(QStringLiteral("TDMPerson"));
    UnregisterWindowClass(QStringLiteral("TEINPerson"));
}

TEST_F(EingabePersonTest, PartyNumberButtonBuildsTheCustomerNumber)
{
    struct Case
    {
        QVariant kunde;
        bool accept;
        QString expected;
        int asked;
    };
    // An empty KUNDE makes the button offer OBJEKT, a hyphen and LFDNR with two digits: 12345 and
    // 3 give "12345-03". The callback decides: accepted, the number is written; refused, the field
    // stays empty. An existing number such as "K-7" is kept and the callback is not asked.
    const Case cases[] = {
        {QVariant(), true, QStringLiteral("12345-03"), 1},
        {QVariant(), false, QString(), 1},
        {QStringLiteral("K-7"), true, QStringLiteral("K-7"), 0},
    };
    for (const Case& c : cases) {
        TEINPersonPartei window;
        window.SetPersonModule(dm);
        auto party = partei(c.kunde);
        window.FRNummer->SRMaster->SetDataSet(party.get());
        QStringList offered;
        window.OnCheckKundennummer = [&](const QString& nummer) {
            offered << nummer;
            return c.accept;
        };
        window.FRNummer->BtnNummer->click();
        EXPECT_EQ(offered.size(), c.asked);
        // The row is in edit state in all three cases, also when the number was refused or already
        // there, so the user can type one at once.
        EXPECT_EQ(party->State(), data::DataSetState::Edit);
        EXPECT_EQ(party->FieldByName(QStringLiteral("KUNDE"))->AsString(), c.expected);
        EXPECT_TRUE(window.FRNummer->EDNummer->isEnabled());
        party->Cancel();
        // The table is declared after the window and so destroyed before it. Unbinding keeps the
        // data source from pointing at a table that is gone.
        window.FRNummer->SRMaster->SetDataSet(nullptr);
    }
}

TEST_F(EingabePersonTest, LoeschenClosesWithAbort)
{
    TEINPersonDelete window;
    window.SetPersonModule(dm);
    window.FRPerson->SetPersonID(70);
    QTimer::singleShot(0, &window, [&] { window.BtnLoeschen->click(); });
    // The delete button ends the dialog with a result of its own, which lets the caller tell it
    // from OK.
    EXPECT_EQ(window.ShowModal(), TEINPerson::ModalAbort);
}

TEST_F(EingabePersonTest, PersonModuleAndWindowAreMadeByName)
{
    RegisterPersonClasses();
    QObject parent;
    // The module becomes a child of the local parent and is deleted with it; the window below has
    // no parent and is deleted by hand.
    TDMModuleVater* module = CreateModuleOfClass(QStringLiteral("TDMPerson"), &parent);
    EXPECT_NE(qobject_cast<TDMPerson*>(module), nullptr);
    QWidget* window = CreateWindowOfClass(QStringLiteral("TEINPerson"), nullptr);
    EXPECT_NE(qobject_cast<TEINPerson*>(window), nullptr);
    delete window;
    UnregisterModuleClass(QStringLiteral("TDMPerson"));
    UnregisterWindowClass(QStringLiteral("TEINPerson"));
}

TEST_F(EingabePersonTest, PersonDialogsOfOtherWindowsEditAnEntryOrANewPerson)
{
    RegisterPersonClasses();
    // The address-book entry: the person shown without its number line, saved with OK.
    std::unique_ptr<QWidget> adr(CreateWindowOfClass(QStringLiteral("TEINPersonAdrBuch"), nullptr));
    auto* adrDialog = dynamic_cast<IPersonEditDialog*>(adr.get());
    ASSERT_NE(adrDialog, nullptr);
    // EditPerson prepares the record and returns its key without showing the window. ShowModal is
    // a separate step, so the checks in between see the prepared state.
    EXPECT_EQ(adrDialog->EditPerson(dm, 70, QStringLiteral("INVISIBLE")), QVariant(70));
    auto* adrWindow = qobject_cast<TEINPersonAdrBuch*>(adr.get());
    EXPECT_EQ(adrWindow->windowTitle(), QStringLiteral("Adressbucheintrag bearbeiten"));
    // The window is not shown yet, so isVisible would be false for any child. isVisibleTo tells
    // whether the line would show along with its window.
    EXPECT_FALSE(adrWindow->FRNummer->isVisibleTo(adrWindow));
    EXPECT_EQ(dm->TAMaster->FieldByName(QStringLiteral("NAME1"))->AsString(), QStringLiteral("Huber"));
    QTimer::singleShot(0, adrWindow, [&] { adrWindow->FRPerson->BtnSpeichern->click(); });
    EXPECT_EQ(adrDialog->ShowModal(), int(mrOk));

    // A new person: appended with its key, kept with OK, thrown away otherwise.
    for (const bool ok : {true, false}) {
        std::unique_ptr<QWidget> del(CreateWindowOfClass(QStringLiteral("TEINPersonDelete"), nullptr));
        auto* delDialog = dynamic_cast<IPersonEditDialog*>(del.get());
        ASSERT_NE(delDialog, nullptr);
        // A null key asks for a new person. The returned key is already assigned although the row
        // is still in insert state, so the caller can refer to it.
        const QVariant id = delDialog->EditPerson(dm, QVariant(), QString());
        ASSERT_FALSE(id.isNull());
        EXPECT_EQ(dm->TAMaster->State(), data::DataSetState::Insert);
        auto* delWindow = qobject_cast<TEINPersonDelete*>(del.get());
        QTimer::singleShot(0, delWindow, [&] {
            dm->TAMaster->FieldByName(QStringLiteral("NAME1"))->SetAsString(QStringLiteral("Neu"));
            if (ok) delWindow->FRPerson->BtnSpeichern->click();
            else delWindow->BtnLoeschen->click();
        });
        EXPECT_EQ(delDialog->ShowModal(), ok ? int(mrOk) : IPersonEditDialog::Deleted);
        // CommitRetaining commits but keeps the transaction going, so the module can be used again
        // in the second pass.
        trans->CommitRetaining();
        EXPECT_EQ(committed(QStringLiteral("SELECT COUNT(*) FROM PERSON WHERE ID = %1").arg(id.toInt())).value(0).toInt(),
                  ok ? 1 : 0)
            << ok;
    }
    UnregisterModuleClass(QStringLiteral("TDMPerson"));
    for (const char* name : {"TEINPerson", "TEINPersonAdrBuch", "TEINPersonDelete"})
        UnregisterWindowClass(QString::fromLatin1(name));
}

} // namespace

namespace {

TEST_F(EingabePersonTest, InputPersonDialogEditsTheDocumentsAddressFields)
{
    data::MemTable rechnung;
    // The dialog finds the fields of a document by prefix and name: prefix KUNDE and NAME1 give
    // KUNDENAME1. The same dialog can so serve any table that follows this naming.
    for (const char* f : {"ANREDE", "TITEL", "VORNAME", "NAME1", "NAME2", "NAME3", "STAAT", "PLZ", "ORT", "STRASSE",
                          "HAUSNR", "EMAIL", "HNRTXT"})
        rechnung.FieldDefs().Add(QStringLiteral("KUNDE") + QString::fromLatin1(f), data::FieldType::String, 40);
    rechnung.FieldDefs().Add(QStringLiteral("KUNDEHNR"), data::FieldType::Integer);
    rechnung.CreateDataSet();
    // The dialog works on a current record, so the empty table needs a row first.
    rechnung.AppendRecord({});
    TDLGInputPerson dialog;
    dialog.SetFeldPrefix(&rechnung, QStringLiteral("KUNDE"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Person ändern"));
    // The choices come from the database, where the fixture left one street and one town.
    EXPECT_EQ(dialog.FRInputPerson->CBStrasse->Items(), QStringList{QStringLiteral("Stadtplatz")});
    EXPECT_EQ(dialog.FRInputPerson->CBOrt->Items(), QStringList{QStringLiteral("Wels")});

    rechnung.Edit();
    rechnung.FieldByName(QStringLiteral("KUNDEHAUSNR"))->SetAsString(QStringLiteral("7/3"));
    // Saving splits the typed house number: the leading digits of "7/3" go to the integer field as
    // 7, the rest "/3" to the text field. The handler is called directly, so no modal loop is
    // needed.
    dialog.BtnSpeichernClick();
    EXPECT_EQ(rechnung.FieldByName(QStringLiteral("KUNDEHNR"))->AsInteger(), 7);
    EXPECT_EQ(rechnung.FieldByName(QStringLiteral("KUNDEHNRTXT"))->AsString(), QStringLiteral("/3"));
    EXPECT_EQ(dialog.ModalResult(), int(mrOk));
}

} // namespace
