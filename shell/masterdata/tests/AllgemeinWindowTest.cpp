// The general master data window on a real database: a page's data opens when the page is shown, the
// users page filters the accounts to cash accounts, the buttons follow the page, "Löschen" leaves
// streets and contact kinds alone, and "Ersetzen" checks the new number. Screenshots of three pages go
// to build/screenshots/.
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "platform/core/BuildPaths.h"
#include "shell/interfaces/IAllgemeinDialogs.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/masterdata/FormAllgemein.h"
#include "shell/masterdata/tests/AllgemeinFixture.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QWidget>

namespace {

// "Gemeinden zusammenfassen" answering with what the test set.
class FakeChangeGemeinde : public QWidget, public IChangeGemeindeDialog
{
public:
    // Static, because the window creates the dialog itself through the window factory and the test
    // never holds the instance. A test sets nummer before the click and reads shownAlt after it.
    // Both keep their values until they are set again.
    static inline QString nummer;
    static inline QString shownAlt;
    void SetGemeinden(data::DataSet*, const QString& Alt, bool) override { shownAlt = Alt; }
    int ShowModal() override { return mrOk; }
    QString NeueNummer() const override { return nummer; }
    QString NeuerName() const override { return QStringLiteral("Neustadt"); }
    bool Ansprechpartner() const override { return false; }
};

// The address dialog noting the person it was asked to show.
class FakePersonDialog : public QWidget, public IPersonAddressDialog
{
public:
    // Static for the same reason as in FakeChangeGemeinde. An invalid QVariant stands for "not
    // asked yet", so a test that relies on this must reset it first.
    static inline QVariant shown;
    void ShowPerson(TDMModuleVater*, const QVariant& PersonID) override { shown = PersonID; }
};

class AllgemeinWindowTest : public AllgemeinFixture
{
public:
    TFOAllgemein* window = nullptr;

    // The base fixture goes first, then the window is built on it. Rows a test inserts afterwards
    // are therefore newer than any list the window opened while being created.
    void SetUp() override
    {
        AllgemeinFixture::SetUp();
        window = TFOVater::CreateForm<TFOAllgemein>();
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp, so the window is gone before the base
        // fixture is taken down. The two dialog names are removed after every test, including
        // tests that registered neither.
        delete window;
        UnregisterWindowClass(QStringLiteral("TMSChangeGemeinde"));
        UnregisterWindowClass(QStringLiteral("TEINPerson"));
        AllgemeinFixture::TearDown();
    }
    // Reads the button's own hidden state. isVisible() would be false for every button as long as
    // the window itself has not been shown, and the button test never shows it.
    bool buttonShown(const char* name) const
    {
        return !window->Button(QString::fromLatin1(name))->isHidden();
    }
};

TEST_F(AllgemeinWindowTest, OnlyTheShownPagesDataIsOpen)
{
    TDMAllgemein* dm = window->Module();
    ASSERT_TRUE(dm);
    // No page has been asked for yet, so this expects the bank page to be the one the window
    // starts on.
    EXPECT_TRUE(dm->TABank->Active());
    EXPECT_FALSE(dm->TAOrte->Active());
    EXPECT_FALSE(dm->TAStrassen->Active());
    window->ShowPage(TFOAllgemein::PgOrte);
    EXPECT_TRUE(dm->TAOrte->Active());
    EXPECT_FALSE(dm->TAStrassen->Active());
    // A page has two switches: its data set is open or closed, and its data source is enabled or
    // not. Changing the page must move the enabled source along with the data.
    EXPECT_TRUE(window->Source(TFOAllgemein::PgOrte)->Enabled());
    EXPECT_FALSE(window->Source(TFOAllgemein::PgBanken)->Enabled());
}

TEST_F(AllgemeinWindowTest, TheUsersPageFiltersTheAccountsToCashAccountsWhileShown)
{
    TDMAllgemein* dm = window->Module();
    window->ShowPage(TFOAllgemein::PgAnwender);
    EXPECT_TRUE(dm->AccountFilterActive());
    // KONTOART 7 is the cash account kind. The loop checks the rows that are left, not how many
    // there are.
    for (dm->TAMaster->First(); !dm->TAMaster->Eof(); dm->TAMaster->Next())
        EXPECT_EQ(dm->TAMaster->FieldByName(QStringLiteral("KONTOART"))->AsInteger(), 7);
    window->ShowPage(TFOAllgemein::PgKonten);
    EXPECT_FALSE(dm->AccountFilterActive());
}

// The bank account's booking account is chosen in the lookup below the list, among the bank accounts of
// the bookkeeping only, and the choice is stored with the account.
TEST_F(AllgemeinWindowTest, TheBookingAccountOfABankAccountIsChosenInItsLookup)
{
    // The bank account 9401 points at booking account 9301 through KONTO. 9302 is the second one
    // with KONTOART 6, so there is something else to choose.
    execAll({"INSERT INTO BANK (BLZ, BANKNAME) VALUES (20111, 'Erste')",
             "INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART) VALUES (9301, '2801', 'Erste Giro', 6)",
             "INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART) VALUES (9302, '2802', 'Sparbuch', 6)",
             "INSERT INTO BANKKONTO (ID, BLZ, KTONR, KONTO, AKTIV) VALUES (9401, 20111, '1', 9301, 'J')"});
    // The window must really be shown here: isVisible() below depends on it, and the typing goes
    // to the lookup's inner edit.
    window->show();
    window->ShowPage(TFOAllgemein::PgBankkonten);
    TDMAllgemein* dm = window->Module();
    auto* wahl = window->findChild<TZPDBLookupCombo*>(QStringLiteral("EDBankBuchkonto"));
    ASSERT_TRUE(wahl);
    EXPECT_TRUE(wahl->isVisible());
    // The lookup text is NUMMER and BEZEICHNUNG joined by a blank, here for KONTO 9301 of the
    // current bank account.
    EXPECT_EQ(wahl->Text(), QStringLiteral("2801 Erste Giro"));
    QStringList angeboten;
    // The list of choices is read from the data set behind the lookup. The comparison is exact, so
    // it also fixes the order and rules out accounts of another kind.
    for (dm->TABankBuchkonto->First(); !dm->TABankBuchkonto->Eof(); dm->TABankBuchkonto->Next())
        angeboten << dm->TABankBuchkonto->FieldByName(QStringLiteral("KONTOTEXT"))->AsString();
    EXPECT_EQ(angeboten, (QStringList{"2801 Erste Giro", "2802 Sparbuch"})) << "bank accounts only";
    // Selecting the whole text makes the typed number replace "2801 Erste Giro"; otherwise the
    // digits would be added to the old text. The number alone is enough to find 9302, and the
    // field follows without Enter or a change of focus.
    wahl->InnerEdit()->setFocus(Qt::TabFocusReason);
    wahl->InnerEdit()->selectAll();
    QTest::keyClicks(wahl->InnerEdit(), QStringLiteral("2802"));
    EXPECT_EQ(dm->TABankkonto->FieldByName(QStringLiteral("KONTO"))->AsInteger(), 9302);
    // Post finishes the edit of the row and Save stores it. The committed value is read only after
    // both.
    dm->TABankkonto->Post();
    dm->Save();
    EXPECT_EQ(committed("SELECT KONTO FROM BANKKONTO WHERE ID = 9401"), QVariantList{9302});
}

TEST_F(AllgemeinWindowTest, PageButtonsFollowThePage)
{
    const struct
    {
        TFOAllgemein::TPage page;
        std::vector<const char*> shown;
    } cases[] = {
        {TFOAllgemein::PgKonten, {"BtnAendern"}},
        {TFOAllgemein::PgGemeinden, {"BtnAdresse", "BtnErsetzen", "BtnUnbenutzteGemeinden"}},
        {TFOAllgemein::PgOrte, {"BtnGleicheOrte", "BtnZuordnen"}},
        {TFOAllgemein::PgStrassen, {"BtnGleicheStrassen", "BtnZuordnen"}},
        {TFOAllgemein::PgKontaktart, {"BtnAdresse"}},
        {TFOAllgemein::PgBanken, {}},
    };
    // The union of the buttons named in the cases. A button added to a case must be added here
    // too, or it is never checked.
    const char* const optional[] = {"BtnAendern",  "BtnAdresse",     "BtnErsetzen",       "BtnUnbenutzteGemeinden",
                                    "BtnGleicheOrte", "BtnZuordnen", "BtnGleicheStrassen"};
    for (const auto& c : cases) {
        // All pages are shown in the same window one after the other, so a button left over from
        // the page before is noticed. The bank page comes right after the contact kinds and must
        // hide BtnAdresse again.
        window->ShowPage(c.page);
        for (const char* name : optional) {
            // The names are compared as text through QByteArray. Comparing two const char pointers
            // would compare addresses, and equal literals need not share one.
            const bool expected = std::find_if(c.shown.begin(), c.shown.end(), [&](const char* n) {
                                      return QByteArray(n) == name;
                                  }) != c.shown.end();
            EXPECT_EQ(buttonShown(name), expected) << int(c.page) << " " << name;
        }
    }
}

TEST_F(AllgemeinWindowTest, DeleteLeavesStreetsAndContactKindsAlone)
{
    execAll({"INSERT INTO ORT (ID, PLZ, ORT) VALUES (9001, '4020', 'Linz')",
             "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (9101, 'Hafen', 9001)",
             "INSERT INTO BANK (BLZ, BANKNAME) VALUES (20111, 'Erste')"});
    const struct
    {
        TFOAllgemein::TPage page;
        const char* count;
        // The row count expected after deleting; -1 means "the same as before", for a table whose
        // number of rows the test does not set itself.
        int after;
    } cases[] = {
        {TFOAllgemein::PgStrassen, "SELECT COUNT(*) FROM ADRESSE WHERE ID = 9101", 1},
        {TFOAllgemein::PgKontaktart, "SELECT COUNT(*) FROM KONTAKTART", -1},
        {TFOAllgemein::PgBanken, "SELECT COUNT(*) FROM BANK WHERE BLZ = 20111", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.page));
        const int before = committed(c.count).value(0).toInt();
        window->ShowPage(c.page);
        // The window opened its bank list before this test inserted 20111, so the list is read
        // again. Locate then makes that row the current one, so that the delete hits it and not
        // another bank.
        if (c.page == TFOAllgemein::PgBanken) {
            ReopenDataSet(window->Module()->TABank);
            ASSERT_TRUE(window->Module()->TABank->Locate(QStringLiteral("BLZ"), 20111));
        }
        window->BtnLoeschenClick();
        // Saved on every page, also where nothing may be deleted: a row deleted by mistake would
        // then be missing from the committed count.
        window->SaveChanges();
        EXPECT_EQ(committed(c.count).value(0).toInt(), c.after < 0 ? before : c.after);
    }
}

TEST_F(AllgemeinWindowTest, ReplacingAMunicipalityNeedsAnIntegerNumber)
{
    exec("INSERT INTO GEMEINDE (NR, GEMEINDE) VALUES (40101, 'Altdorf')");
    // The factory hands out a new dialog each time it is called; what it answers comes from the
    // static fields.
    RegisterWindowClass(QStringLiteral("TMSChangeGemeinde"), [](QWidget*) -> QWidget* { return new FakeChangeGemeinde; });
    window->ShowPage(TFOAllgemein::PgGemeinden);
    ASSERT_TRUE(window->Module()->TAGemeinde->Locate(QStringLiteral("NR"), 40101));

    // "vierzig" is no integer, so the click ends in the message box. By then the dialog has been
    // given the old municipality as number and name, "40101 - Altdorf".
    FakeChangeGemeinde::nummer = QStringLiteral("vierzig");
    window->BtnErsetzenClick();
    EXPECT_EQ(FakeChangeGemeinde::shownAlt, QStringLiteral("40101 - Altdorf"));
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Keine gültige neue Gemeindenummer eingegeben")});

    // The second attempt works on the same row, which the refused one must have left in place. The
    // query from 40101 upwards must find a single row: were the old number still there beside
    // 40102, "Altdorf" would be listed too.
    FakeChangeGemeinde::nummer = QStringLiteral("40102");
    window->BtnErsetzenClick();
    window->SaveChanges();
    EXPECT_EQ(committed("SELECT GEMEINDE FROM GEMEINDE WHERE NR >= 40101"), QVariantList{"Neustadt"});
}

TEST_F(AllgemeinWindowTest, AddressOfAContactKindWithoutPersonCreatesAnEmptyOne)
{
    exec("INSERT INTO KONTAKTART (ID, BEZEICHNUNG) VALUES (60, 'Hausverwaltung')");
    RegisterWindowClass(QStringLiteral("TEINPerson"), [](QWidget*) -> QWidget* { return new FakePersonDialog; });
    window->ShowPage(TFOAllgemein::PgKontaktart);
    ASSERT_TRUE(window->Module()->TAKontaktart->Locate(QStringLiteral("ID"), 60));
    // Cleared before the click, so that a valid value afterwards can only come from this opening
    // of the dialog.
    FakePersonDialog::shown = QVariant();
    window->BtnAdresseClick();
    ASSERT_TRUE(FakePersonDialog::shown.isValid());
    window->SaveChanges();
    // The person shown in the dialog and the one stored with the contact kind must be the same.
    // The row was inserted without a PERSONID.
    EXPECT_EQ(committed("SELECT PERSONID FROM KONTAKTART WHERE ID = 60"), QVariantList{FakePersonDialog::shown});
    // A second attachment sees only committed data, so the new person must really have been saved,
    // with an empty NAME1.
    auto reader = temp->attachAnother();
    EXPECT_EQ(fb::testing::firstColumn(*reader, QStringLiteral("SELECT NAME1 FROM PERSON WHERE ID = %1")
                                                    .arg(FakePersonDialog::shown.toInt())),
              QVariantList{QString()});
}

TEST_F(AllgemeinWindowTest, Screenshots)
{
    // The rows build on each other: the places name their municipalities, the address book entry
    // 9801 names person 9701, and the measuring device names 9801 as its PRUEFER.
    execAll({"INSERT INTO GEMEINDE (NR, GEMEINDE) VALUES (40101, 'Linz')",
             "INSERT INTO GEMEINDE (NR, GEMEINDE) VALUES (90001, 'Wien')",
             "INSERT INTO ORT (ID, PLZ, ORT, BEZIRK, GEMEINDENR, VORWAHL) VALUES (9001, '4020', 'Linz', 'Linz-Stadt', "
             "40101, '0732')",
             "INSERT INTO ORT (ID, PLZ, ORT, BEZIRK, GEMEINDENR, VORWAHL) VALUES (9002, '1010', 'Wien', 'Innere Stadt', "
             "90001, '01')",
             "INSERT INTO PERSON (ID, TITEL, VORNAME, NAME1) VALUES (9701, 'Ing.', 'Franz', 'Prüfmann')",
             "INSERT INTO ADRESSBUCH (ID, PERSON, BEZEICHNUNG, EINTRAGSTYP) VALUES (9801, 9701, 'Prüfstelle Linz', "
             "'Prüfer')",
             "INSERT INTO MESSGERAET (ID, NR, ZWECK, NAME, TYPE, SERNO, PRUEFSTELLE, PRUEFER, PRUEFDATUM) VALUES (9601, 1, "
             "'Abgasmessung', 'Testo', '330-2', 'A-1234', 'Eichamt Linz', 9801, '2021-03-01')"});
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    // Saving a pixmap does not create folders. mkpath also succeeds when the folder is already
    // there.
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct
    {
        TFOAllgemein::TPage page;
        const char* file;
    } shots[] = {{TFOAllgemein::PgKonten, "allgemein-konten.png"},
                 {TFOAllgemein::PgOrte, "allgemein-orte.png"},
                 {TFOAllgemein::PgMessgeraete, "allgemein-messgeraete.png"}};
    ReopenDataSet(window->Module()->TAMaster);
    window->show();
    for (const auto& s : shots) {
        window->ShowPage(s.page);
        // Lets pending layout and paint events run, so that the picture shows the new page. The
        // test checks that the file was written, not how the page looks.
        QApplication::processEvents();
        EXPECT_TRUE(window->grab().save(folder + u'/' + QString::fromLatin1(s.file))) << s.file;
    }
}

} // namespace
