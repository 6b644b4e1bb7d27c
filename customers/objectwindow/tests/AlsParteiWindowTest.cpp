// The window "Aktuelles Objekt in Partei umwandeln" headless on a real database: the proposal for the
// source, the door number check, OK with its completion event that moves the property list on (as the
// property window does) and the proposal of the next property, the keys and boxes, and how the property
// window reaches the window and the list module by their class names.
#include "customers/persons/tests/CustomerTestDatabase.h"

#include "components/controls/ZPButton.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/objects/DatenObjektAlsParteiListe.h"
#include "customers/objects/DatenObjektLeistung.h"
#include "customers/objectwindow/FormAlsParteiAnlegen.h"
#include "customers/objectwindow/FormObjektLeistung.h"
#include "customers/objectwindow/ObjectWindowClasses.h"
#include "customers/persons/NeighbourSeams.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Module, property list and window hang on owner and work in one transaction. The tests leave that
// transaction uncommitted, so each of them starts from the rows of SetUpTestSuite.
class AlsParteiWindowTest : public CustomerDatabaseTest
{
public:
    std::unique_ptr<QWidget> owner;
    TZPTransaction* trans = nullptr;
    TDMObjektAlsParteiListe* dm = nullptr;
    TZPDataSet* objekte = nullptr; // stands for the property window's list
    TFOAlsParteiAnlegen* window = nullptr;
    int fertig = 0;

    // Inserted once for all tests of the suite. AW0100 and AW0103 share house number 12 in the
    // same street, which makes AW0100 the natural target for AW0103; AW0104 is at number 8. AW0100
    // already has one party, with customer AWK9, for the case of an existing party.
    static void SetUpTestSuite()
    {
        CustomerDatabaseTest::SetUpTestSuite();
        for (const char* sql :
             {"INSERT INTO ORT (ID, PLZ, ORT, STAAT) VALUES (9701, '5020', 'Salzburg', 'A')",
              "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (9702, 'Linzer Gasse', 9701)",
              "INSERT INTO PERSON (ID, NAME1, ADRESSE, HNR, HNRTXT) VALUES (9703, 'Wimmer', 9702, 12, "
              "'/1/5')",
              "INSERT INTO PERSON (ID, NAME1, ADRESSE, HNR) VALUES (9704, 'Pichler', 9702, 8)",
              "INSERT INTO PERSON (ID, NAME1, ADRESSE, HNR) VALUES (9705, 'Egger', 9702, 12)",
              "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER) VALUES (9711, 'AW0100', 'AW0100', 9705)",
              "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER) VALUES (9712, 'AW0103', 'AW0103', 9703)",
              "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER) VALUES (9713, 'AW0104', 'AW0104', 9704)",
              "INSERT INTO PARTEI (ID, OBJEKT, WGSNR, LFDNR, KUNDE) VALUES (9721, 'AW0100', '9', 1, 'AWK9')"})
            temp->db().executeImmediate(QString::fromUtf8(sql));
    }

    // The list is opened and placed on AW0103 before it becomes the module's source, and the
    // window gets the module last, so that everything it binds to is ready.
    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        owner = std::make_unique<QWidget>();
        trans = new TZPTransaction(owner.get());
        dm = CreateDataModule<TDMObjektAlsParteiListe>(owner.get());
        dm->SetTransaction(trans);
        objekte = new TZPDataSet(owner.get());
        objekte->SetTransaction(trans);
        objekte->SetDatabase(&connection->DB());
        objekte->SetSelectSQL(s("SELECT NUMMER FROM OBJEKT WHERE NUMMER STARTING 'AW' ORDER BY NUMMER"));
        objekte->Open();
        objekte->Locate(s("NUMMER"), s("AW0103"));
        dm->SRMaster->SetDataSet(objekte);
        window = TFOVater::CreateForm<TFOAlsParteiAnlegen>(owner.get());
        window->SetModule(dm);
        // Does what the property window does on completion: it moves the list on. The next
        // proposal depends on this step. The counter shows whether OK got as far as the event.
        window->SetOnDone([this](QObject* sender) {
            EXPECT_EQ(sender, window);
            ++fertig;
            objekte->Next();
        });
    }
    // The rollback has to come before owner is reset, because trans is a child of owner. The class
    // registrations are process-wide and are taken back, since one test expects the window class
    // to be unknown at its start.
    void TearDown() override
    {
        if (trans->Active()) trans->Rollback();
        owner.reset();
        RegisterNeighbour<IAlsParteiFenster>(s("TFOAlsParteiAnlegen"), {});
        UnregisterModuleClass(s("TDMObjektAlsParteiListe"));
        CustomerDatabaseTest::TearDown();
    }
    // The order matches the literals in the tests: house number, staircase, floor, door, running
    // number, number of the source property.
    QStringList proposal() const
    {
        return {window->EDHausNr->text(),
                window->EDStiege->text(),
                window->EDGeschoss->text(),
                window->EDTuer->text(),
                QString::number(window->EDLfdNr->Value()),
                window->RBKObjekt->text()};
    }
    // Counts inside trans and so includes rows not yet committed, in contrast to committed(). The
    // query object belongs to owner and is freed in TearDown.
    int parteien(const char* objekt)
    {
        auto* q = new TZPQuery(owner.get());
        q->SetDatabase(&connection->DB());
        q->SetTransaction(trans);
        q->SetSQL(QStringLiteral("SELECT COUNT(*) FROM PARTEI WHERE OBJEKT = '%1'")
                      .arg(QString::fromLatin1(objekt)));
        q->ExecQuery();
        const int n = q->Fields(0).AsInteger();
        q->Close();
        return n;
    }
};

TEST_F(AlsParteiWindowTest, ProposesConvertsAndMovesOnToTheNextProperty)
{
    window->Zeigen(s("AW0103"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), s("Aktuelles Objekt in Partei umwandeln"));
    // HNR 12 with HNRTXT '/1/5' is taken apart into house 12, no staircase, floor 1 and door 5.
    EXPECT_EQ(proposal(), QStringList({s("12"), s(""), s("1"), s("5"), s("3"), s("AW0103")}));
    // The target list stands on the house of the source's number.
    EXPECT_EQ(dm->TAZielListe->FieldByName(s("NUMMER"))->AsString(), s("AW0100"));

    window->EDZielObjekt->SetText(s("AW0100"));
    QTest::mouseClick(window->BtnOk, Qt::LeftButton);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    EXPECT_EQ(fertig, 1);
    EXPECT_EQ(parteien("AW0100"), 2);
    // Two parties inside the transaction but still one outside it: OK writes the new party without
    // committing it.
    EXPECT_EQ(committed(s("SELECT COUNT(*) FROM PARTEI WHERE OBJEKT = 'AW0100'")), QVariantList{QVariant(1)});
    // The window stays and proposes the next property at once.
    EXPECT_TRUE(window->isVisible());
    // AW0104 has no HNRTXT, so the floor stays empty; the door is proposed as 4, the same as the
    // running number.
    EXPECT_EQ(proposal(), QStringList({s("8"), s(""), s(""), s("4"), s("4"), s("AW0104")}));
}

// The door check has to come before any write: one message, no completion event, no new party and
// nothing pending in the transaction.
TEST_F(AlsParteiWindowTest, WithoutDoorNumberNothingHappens)
{
    window->Zeigen(s("AW0103"));
    window->EDZielObjekt->SetText(s("AW0100"));
    window->EDTuer->clear();
    QTest::mouseClick(window->BtnOk, Qt::LeftButton);
    EXPECT_EQ(boxes, QStringList({s("Türnummer muss angegeben werden!")}));
    EXPECT_EQ(fertig, 0);
    EXPECT_EQ(parteien("AW0100"), 1);
    EXPECT_FALSE(trans->UpdatesPending());
}

// Ticking CBParteiVerwenden also ticks CBAktualisieren, but unticking doesn't take that back. The
// third click leaves the box ticked, because the rest of the test needs the existing party to be
// used.
TEST_F(AlsParteiWindowTest, ExistingPartyAndBoxes)
{
    window->Zeigen(s("AW0103"));
    window->EDZielObjekt->SetText(s("AW0100"));
    QTest::mouseClick(window->CBParteiVerwenden, Qt::LeftButton);
    EXPECT_TRUE(window->CBAktualisieren->isChecked());
    QTest::mouseClick(window->CBParteiVerwenden, Qt::LeftButton);
    EXPECT_TRUE(window->CBAktualisieren->isChecked()); // unticking changes nothing else
    QTest::mouseClick(window->CBParteiVerwenden, Qt::LeftButton);
    // Set to the other choice first, so that the change to RBKPartei can only come from
    // DBText11Click.
    window->RBKObjekt->setChecked(true);
    window->DBText11Click();
    EXPECT_TRUE(window->RBKPartei->isChecked());
    QTest::mouseClick(window->BtnOk, Qt::LeftButton);
    EXPECT_EQ(fertig, 1) << boxes.join(u'\n').toStdString();
    // The existing party took the occupant; no new party was made.
    EXPECT_EQ(parteien("AW0100"), 1);
    // 9703 is the occupant of the source AW0103, while AWK9 is the customer the party had before:
    // with RBKPartei chosen the occupant changes and the customer stays.
    EXPECT_EQ(dm->TAWohnung->FieldByName(s("PERSON"))->AsInteger(), 9703);
    EXPECT_EQ(dm->TAWohnung->FieldByName(s("KUNDE"))->AsString(), s("AWK9"));
}

// The keys are sent to an edit field and not to the window, so the test also shows that they work
// while the user is typing. F4 goes forward from AW0100 to AW0103, F3 back again.
TEST_F(AlsParteiWindowTest, F3AndF4MoveTheTargetList)
{
    window->Zeigen(s("AW0103"));
    EXPECT_EQ(dm->TAZielListe->FieldByName(s("NUMMER"))->AsString(), s("AW0100"));
    window->EDStiege->setFocus();
    QTest::keyClick(window->EDStiege, Qt::Key_F4);
    EXPECT_EQ(dm->TAZielListe->FieldByName(s("NUMMER"))->AsString(), s("AW0103"));
    EXPECT_EQ(window->EDZielObjekt->Text(), s("AW0103")); // OK converts into the target the list stands on
    QTest::keyClick(window->EDStiege, Qt::Key_F3);
    EXPECT_EQ(dm->TAZielListe->FieldByName(s("NUMMER"))->AsString(), s("AW0100"));
    // Closing switches off only the source.
    window->close();
    // With the source disabled the closed window no longer follows the property list; the target
    // list stays open.
    EXPECT_FALSE(dm->SRMaster->Enabled());
    EXPECT_TRUE(dm->TAZielListe->Active());
}

// The order matters: the first call has to run before RegisterObjectWindowClasses, so that it
// finds no class, returns null and shows the message. This is why TearDown removes the
// registrations.
TEST_F(AlsParteiWindowTest, ThePropertyWindowReachesWindowAndListByClassName)
{
    QWidget objektFenster;
    IAlsParteiFenster* ohne = ShowAlsParteiFenster(&objektFenster, dm, s("AW0103"), {});
    EXPECT_EQ(ohne, nullptr);
    EXPECT_EQ(boxes, QStringList({s("Diese Funktion ist in dieser Version noch nicht verfügbar.")}));

    RegisterObjectWindowClasses();
    IAlsParteiFenster* erstes = ShowAlsParteiFenster(&objektFenster, dm, s("AW0103"), {});
    ASSERT_NE(erstes, nullptr);
    EXPECT_TRUE(erstes->AlsParteiWidget()->isVisible());
    // A second call for the same property window returns the existing window instead of making
    // another.
    EXPECT_EQ(ShowAlsParteiFenster(&objektFenster, dm, s("AW0103"), {}), erstes);

    // The object-year module makes the list module on its own transaction, its source the property list.
    SetOptionTextReader([](int number) { return number == 1 ? s("2025") : QString(); });
    auto* objekt = CreateDataModule<TDMObjektLeistung>(owner.get());
    auto* liste = qobject_cast<TDMObjektAlsParteiListe*>(objekt->GetParteiListe());
    ASSERT_NE(liste, nullptr);
    // The list module is made once and then reused.
    EXPECT_EQ(objekt->GetParteiListe(), liste);
    // With a shared transaction, conversions and the edits of the property window are committed or
    // undone together.
    EXPECT_EQ(liste->Transaction(), objekt->Transaction());
    EXPECT_EQ(liste->SRMaster->DataSet(), objekt->TAMaster);
    SetOptionTextReader(nullptr);
}

// The real property window: Ctrl+F4 opens the conversion window on the current property, and after OK
// the property window stands on the next property, which the conversion window proposes at once.
class AlsParteiObjektFensterTest : public CustomerDatabaseTest
{
public:
    // QPointer turns null when its object is deleted, so the deletes in TearDown also work after a
    // test that stopped early.
    QPointer<TFOObjektLeistung> fenster;
    QPointer<TDMObjektLeistung> objektModul;
    // The same values reach the code in two ways: through the reader set in SetUp and through
    // OptionChanged in the test.
    QMap<int, QString> optionen{
        {1, QStringLiteral("2024")}, {84, QStringLiteral("1")}, {67, QStringLiteral("0")}};
    // Holds the process-wide setting found at the start, for TearDown to restore.
    int archiviert = 0;

    static void SetUpTestSuite()
    {
        CustomerDatabaseTest::SetUpTestSuite();
        for (const char* sql : {"INSERT INTO ORT (ID, PLZ, ORT, STAAT) VALUES (9801, '4020', 'Linz', 'A')",
                                "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (9802, 'Landstraße', 9801)"})
            temp->db().executeImmediate(QString::fromUtf8(sql));
        // AX0100 and AX0103 share house number 12, so the first is the target for the second;
        // AX0104 comes next in number order and is at house 8. An empty hnrtxt is written as NULL.
        const struct
        {
            int id;
            const char* nummer;
            int hnr;
            const char* hnrtxt;
        } objekte[] = {{9810, "AX0001", 3, ""},
                       {9811, "AX0100", 12, ""},
                       {9812, "AX0103", 12, "/1/5"},
                       {9813, "AX0104", 8, ""}};
        // Ids are derived from one base so that they don't collide: for AX0103 person and property
        // get 9812, the customer 9912 and the year row 10012.
        for (const auto& o : objekte) {
            const QString n = QString::fromLatin1(o.nummer);
            // arg replaces all occurrences of the lowest remaining placeholder at once, so one
            // value can fill several places and the calls have to follow the order of the numbers.
            for (const QString& sql :
                 {QStringLiteral("INSERT INTO PERSON (ID, NAME1, ADRESSE, HNR, HNRTXT) VALUES (%1, 'Kern "
                                 "%2', 9802, %3, %4)")
                      .arg(o.id)
                      .arg(n)
                      .arg(o.hnr)
                      .arg(*o.hnrtxt ? QStringLiteral("'%1'").arg(QString::fromLatin1(o.hnrtxt)) : s("NULL")),
                  QStringLiteral(
                      "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, KEHRKUNDE, JAHR, AKTIVIERT) VALUES "
                      "(%1, '%2', '%2', %1, 'J', 2024, 'J')")
                      .arg(o.id)
                      .arg(n),
                  QStringLiteral("INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (%1, '%2', %3)")
                      .arg(o.id + 100)
                      .arg(n)
                      .arg(o.id),
                  QStringLiteral(
                      "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER, JAHRESABSCHLUSS, ALIQUOT) "
                      "VALUES (%1, '%2', 2024, '%2', %3, 'N', 'J')")
                      .arg(o.id + 200)
                      .arg(n)
                      .arg(o.id)})
                temp->db().executeImmediate(sql);
        }
    }
    // The reader captures this fixture, so TearDown has to remove it before the fixture goes away.
    // The archive limit 2020 lies before 2024, the year of the inserted rows.
    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        RegisterObjectWindowClasses();
        SetOptionTextReader([this](int number) { return optionen.value(number); });
        archiviert = GetArchivedUntilYear();
        SetArchivedUntilYear(2020);
        SetConnectionCredentials(QString(), s("ROLLE_MEISTER"));
    }
    // Window and module are made without a parent and have to be deleted by hand, the window first
    // because it is bound to the module's data sets. The process-wide settings are put back
    // afterwards.
    void TearDown() override
    {
        delete fenster.data();
        delete objektModul.data();
        SetConnectionCredentials(QString(), QString());
        SetArchivedUntilYear(archiviert);
        SetOptionTextReader(nullptr);
        RegisterNeighbour<IAlsParteiFenster>(s("TFOAlsParteiAnlegen"), {});
        UnregisterModuleClass(s("TDMObjektAlsParteiListe"));
        CustomerDatabaseTest::TearDown();
    }
};

// Takes the whole way through the real windows: key, conversion window, OK, completion event, next
// proposal and undo.
TEST_F(AlsParteiObjektFensterTest, AfterSuccessThePropertyWindowShowsTheNextProperty)
{
    fenster = TFOVater::CreateForm<TFOObjektLeistung>();
    objektModul = CreateDataModule<TDMObjektLeistung>(nullptr);
    // The options are handed over before the data sets are opened, so that opening already works
    // with them.
    for (auto it = optionen.cbegin(); it != optionen.cend(); ++it)
        objektModul->OptionChanged(it.key(), it.value());
    objektModul->OpenDataSets();
    fenster->SetDataModule(objektModul);
    fenster->ZPSource()->SetMessageHandler(bus.get());
    fenster->show();
    // An assertion that stops the test, since everything below depends on standing on AX0103.
    ASSERT_TRUE(objektModul->TAMaster->Locate(s("NUMMER"), s("AX0103")));

    fenster->FormKeyDown(Qt::Key_F4, Qt::ControlModifier);
    // The conversion window is looked up among the children of the property window, which also
    // proves who owns it.
    auto* umwandeln = fenster->findChild<TFOAlsParteiAnlegen*>();
    ASSERT_NE(umwandeln, nullptr) << boxes.join(u'\n').toStdString();
    EXPECT_TRUE(umwandeln->isVisible());
    EXPECT_EQ(umwandeln->RBKObjekt->text(), s("AX0103"));
    EXPECT_EQ(umwandeln->EDTuer->text(), s("5"));
    // The target list stands on the house of the number already at the first showing.
    EXPECT_EQ(umwandeln->EDZielObjekt->Text(), s("AX0100"));

    // No target is entered here: OK works with AX0100, which the window proposed by itself.
    QTest::mouseClick(umwandeln->BtnOk, Qt::LeftButton);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    // The master list was moved on by the completion event, from AX0103 to AX0104, and the
    // conversion window follows it without being opened again.
    EXPECT_EQ(objektModul->TAMaster->FieldByName(s("NUMMER"))->AsString(), s("AX0104"));
    EXPECT_EQ(umwandeln->RBKObjekt->text(), s("AX0104"));
    EXPECT_EQ(umwandeln->EDHausNr->text(), s("8"));
    EXPECT_EQ(umwandeln->EDTuer->text(), s("4"));
    // The conversion is still uncommitted at this point, which is what lets Undo take it back
    // below.
    EXPECT_TRUE(objektModul->Transaction()->UpdatesPending());

    // The button opens the same window again, now on the next property.
    fenster->BtnAlsParteiClick();
    EXPECT_EQ(fenster->findChildren<TFOAlsParteiAnlegen*>().size(), 1);
    // Undo in the property window throws the conversion away.
    objektModul->Undo();
    EXPECT_EQ(committed(s("SELECT COUNT(*) FROM OBJEKT WHERE NUMMER = 'AX0103'")), QVariantList{QVariant(1)});
}

} // namespace
