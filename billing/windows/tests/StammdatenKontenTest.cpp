// The accounts page of "Allgemeine Daten" as a clerk works it on a new database, with the account dialog
// the program registers: "Einfügen" opens it for a new account, "Ändern" for the selected one, the window
// saves, and Abbruch leaves the list as it was.
#include "billing/windows/FormBuchKonto.h"
#include "billing/windows/tests/KontoFensterFixture.h"
#include "components/controls/ZPButton.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "platform/data/Field.h"
#include "shell/masterdata/DatenAllgemein.h"
#include "shell/masterdata/FormAllgemein.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Drives the accounts page and its dialog by simulated clicks and keys, then checks the result in
// the database or in the page's dataset. SetUp shows the page anew for each test. A test queues
// its dialog steps with whenShown, clicks the page's button, and reads what the steps captured
// once the click has returned. Saving in the dialog does not end the path: the tests that keep a
// change also call SaveChanges on the window before they read the committed rows.
class StammdatenKontenTest : public KontoFensterFixture
{
public:
    std::unique_ptr<TFOAllgemein> window;

    void SetUp() override
    {
        KontoFensterFixture::SetUp();
        window.reset(TFOVater::CreateForm<TFOAllgemein>());
        window->show();
        window->ShowPage(TFOAllgemein::PgKonten);
    }
    void TearDown() override
    {
        window.reset();
        KontoFensterFixture::TearDown();
    }
    // Backspace deletes the selected old text first, so the typed text replaces the field's
    // content instead of being added to it.
    static void tippen(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        tasten(edit, text);
    }
    // Counts committed rows, so a new account counts only after SaveChanges. The two later tests
    // name a local dataset konten, which hides this method there.
    int konten() { return committed(QStringLiteral("SELECT COUNT(*) FROM KONTONAME")).value(0).toInt(); }
};

} // namespace

TEST_F(StammdatenKontenTest, EinfuegenOpensTheDialogForANewAccountAndTheWindowSavesIt)
{
    const int vorher = konten();
    QString art;
    whenShown<TFOBuchKonto>([&](TFOBuchKonto* d) {
        art = d->CBKontoart->Text();
        tippen(d->EDNummer, QStringLiteral("7000"));
        tippen(d->EDBezeichnung, QStringLiteral("Büromaterial"));
        d->RBVorsteuer->click();
        tippen(d->CBUstProz->InnerEdit(), QStringLiteral("20"));
        d->BtnSpeichern()->click();
    });
    window->Button(QStringLiteral("BtnEinfuegen"))->click();
    EXPECT_EQ(art, QStringLiteral("FIBU"));
    window->SaveChanges();
    // A null in one of the joined columns would make the whole SQL value null, so this one
    // comparison also proves that kind and VAT account were filled.
    EXPECT_EQ(
        committed(QStringLiteral("SELECT BEZEICHNUNG || ':' || KONTOART || ':' || USTKONTO FROM KONTONAME "
                                 "WHERE NUMMER = '7000'")),
        QVariantList{QStringLiteral("Büromaterial:10:157")});
    EXPECT_EQ(konten(), vorher + 1);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

TEST_F(StammdatenKontenTest, AendernOpensTheDialogForTheSelectedAccount)
{
    TZPDataSet* konten = window->Module()->TAMaster;
    // The dialog opens for the dataset's current row, so the row must be found before the click.
    ASSERT_TRUE(konten->Locate(QStringLiteral("ID"), 162));
    QString nummer;
    whenShown<TFOBuchKonto>([&](TFOBuchKonto* d) {
        nummer = d->EDNummer->text();
        tippen(d->EDBezeichnung, QStringLiteral("Minder-/Mehrzahlung"));
        d->BtnSpeichern()->click();
    });
    window->Button(QStringLiteral("BtnAendern"))->click();
    EXPECT_EQ(nummer, QStringLiteral("4410"));
    window->SaveChanges();
    EXPECT_EQ(
        committed(QStringLiteral("SELECT BEZEICHNUNG || ':' || USTKONTO FROM KONTONAME WHERE ID = 162")),
        QVariantList{QStringLiteral("Minder-/Mehrzahlung:156")});
}

TEST_F(StammdatenKontenTest, AbbruchOfANewAccountLeavesTheListAsItWas)
{
    TZPDataSet* konten = window->Module()->TAMaster;
    const int vorher = konten->RecordCount();
    whenShown<TFOBuchKonto>([&](TFOBuchKonto* d) {
        tippen(d->EDNummer, QStringLiteral("7100"));
        d->BtnEsc()->click();
    });
    window->Button(QStringLiteral("BtnEinfuegen"))->click();
    // Browse shows that the cancelled insert is no longer pending; the count comes from the
    // dataset, as nothing was saved.
    EXPECT_EQ(konten->State(), data::DataSetState::Browse);
    EXPECT_EQ(konten->RecordCount(), vorher);
}
