// The day-takings window as the work recording drives it, offscreen through its widgets: made by its
// class name, filled, restored from the day list's files, answered with "Abrechnen", read back.
#include "billing/windows/FormTageslosung.h"
#include "billing/windows/tests/TageslosungFixture.h"
#include "components/controls/ZPDBComponent.h"
#include "components/edits/ZPDateEdit.h"
#include "components/grids/ZPDBGrid.h"
#include "platform/registry/Registry.h"
#include "shell/core/TMM.h"
#include "shell/windows/UpDown.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace tageslosung {
namespace {

// Takes the window through its life as its caller sees it: create it through the interface, set
// the date, load the day list and the saved files, run it modally, and write the values back. The
// tests hold the interface and use a cast to reach the widgets and the data module behind them.
// The day list and the transaction come from the base fixture, while the state and settings files
// are written to a temporary folder. Steps for the modal phase are queued beforehand, because
// ShowModal blocks.
class TageslosungFenster : public TageslosungTestBasis
{
public:
    QTemporaryDir registryDir;
    QTemporaryDir dir;
    std::unique_ptr<TMM> mm;

    void SetUp() override
    {
        TageslosungTestBasis::SetUp();
        // Redirected before TMM and the windows are made, so that they work with the temporary
        // folder and not with the settings of the user running the test.
        Registry::setRootFolder(RegistryRoot::CurrentUser, registryDir.path().toStdString());
        mm = std::make_unique<TMM>();
        RegisterTageslosungWindow();
    }
    void TearDown() override
    {
        RegisterTageslosung(nullptr);
        // Windows marked for deletion are destroyed here, while mm and the base fixture's data
        // still exist.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mm.reset();
        TageslosungTestBasis::TearDown();
    }
    // Writes the bytes as given, so line ends and encoding are up to the caller. The file is
    // closed when f goes out of scope, which makes it complete before the window reads it. A
    // failed open leaves only this helper; the test goes on.
    void schreibe(const QString& name, const QByteArray& inhalt)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
    }
    // Returns a borrowed pointer to the window behind the interface, or null if it is something
    // else; the unique_ptr of the test stays the owner.
    static TFOTageslosung* fensterVon(ITageslosung* t) { return dynamic_cast<TFOTageslosung*>(t); }
};

TEST_F(TageslosungFenster, TheWorkRecordingBillsItsDayThroughTheWindowAndTakesTheValuesBack)
{
    const Zeile zeilen[] = {{"TB", "KB", 2, 0, "A", 2},
                            {"TU", "K1", 0, 0, "", 2},
                            {"TE", "KE", 1, 0, "", 2},
                            {"TM", "K1", 0, 1, "", 2},
                            {"TN", "K1", 0, 0, "", 2}};
    liste(zeilen);
    // TN was billed in this recording run already.
    schreibe(QStringLiteral("tag.vx1"),
             "\"OBJEKT\";\"EintragNr\";\"MONPR\";\"BetragKASSA\";\"BetragREST\";\"Kassiert\";\"VERrechnen\";"
             "\"BetragRECH\";\"BelegNr\";\"\";\r\n"
             "\"TN\";2;100,00;0;0;Falsch;Wahr;100,00;\"\";\"\";\r\n"
             "\"TB\";2;100,00;120,00;30,00;Wahr;Wahr;100,00;\"Q-9\";\"\";\r\n");
    schreibe(QStringLiteral("tag.vx4"), "CBAkonto=UnChecked\r\nCBNachhol=UnChecked\r\nUpDownBisMon=5\r\n"
                                        "EDAbrechnen=nur barzahler\r\nEDEingang=Nur Barzahler\r\n"
                                        "LblErloeskonto=x\r\nLblEingangskonto=y\r\n");
    {
        // Billing TN up to May leaves nothing due on it.
        std::unique_ptr<TDMRechnungTageslosung> vorher(CreateDataModule<TDMRechnungTageslosung>());
        // Reading and writing share the fixture's transaction, which the window gets as well, so
        // it sees this invoice without a commit.
        vorher->SetTransaction(trans);
        vorher->SetReadTransaction(trans);
        ASSERT_TRUE(
            vorher->CreateRechnung(objekt("TN"), 5, Currency(), tag(2024, 5, 1), tag(2024, 5, 15), false, 5));
    }

    std::unique_ptr<ITageslosung> t = CreateTageslosung(nullptr);
    ASSERT_TRUE(t);
    TFOTageslosung* fenster = fensterVon(t.get());
    ASSERT_TRUE(fenster);
    EXPECT_TRUE(fenster->windowTitle().startsWith(QStringLiteral("Rechnungen erstellen")));
    // The date comes before the list, because it sets the month for which the amounts are
    // computed, here May.
    t->SetRechnungsdatum(QDate(2024, 5, 17));
    t->LoadObjekte(trans, trans, &tagesliste);
    const QString satz = dir.filePath(QStringLiteral("tag.vx1"));
    // The state file fills the rows already loaded, so the list has to come first.
    t->LoadStateFile(satz, 2);
    // Takes the name of the state file but reads "tag.vx4" beside it.
    t->LoadSettings(satz);
    // The file says "nur barzahler" in small letters, so entries are matched without regard to
    // case.
    EXPECT_EQ(fenster->EDAbrechnen->currentText(), QStringLiteral("Nur Barzahler"));
    TDMRechnungTageslosung* dm = fenster->GetTageslosungModule();
    ASSERT_TRUE(dm);
    // The employee's accounts are shown.
    EXPECT_EQ(fenster->LblErloese->text(), QStringLiteral("Erlöse Filiale"));
    // The settings file holds "x" and "y" for these two labels; the accounts of the employee win
    // over them.
    EXPECT_EQ(fenster->LblEingaenge->text(), QStringLiteral("Kassa Filiale"));

    int ergebnis = -1;
    QStringList faults;
    // Runs once ShowModal has started its event loop. With the window as context the steps are
    // dropped if it is destroyed before.
    QTimer::singleShot(0, fenster, [&] {
        layouttest::Settle();
        faults = layouttest::LayoutFaults(fenster);
        layouttest::SaveScreenshot(fenster, QStringLiteral("FOTageslosung"));
        // The billed row is silver, the cash payer's the button face.
        ASSERT_TRUE(gehe(*dm, "TN"));
        EXPECT_TRUE(NamedValue(dm->MAObjekt, "IstAbgerechnet").toBool());
        // RecNo counts from 1 and the model's rows from 0.
        const int zeileTN = dm->MAObjekt->RecNo() - 1;
        EXPECT_EQ(fenster->Grid->model()->index(zeileTN, 2).data(Qt::BackgroundRole).value<QColor>(),
                  ZPGridColor(12632256));
        // Ticking "Kassa" of the transfer customer by a click ticks "Verrechnen" too.
        ASSERT_TRUE(gehe(*dm, "TU"));
        const int zeileTU = dm->MAObjekt->RecNo() - 1;
        const QRect zelle = fenster->Grid->visualRect(fenster->Grid->model()->index(zeileTU, 10));
        // visualRect gives viewport coordinates, so the click has to go to the viewport and not to
        // the grid itself.
        QTest::mouseClick(fenster->Grid->viewport(), Qt::LeftButton, {}, zelle.center());
        EXPECT_TRUE(NamedValue(dm->MAObjekt, "Verrechnen").toBool());
        EXPECT_TRUE(NamedValue(dm->MAObjekt, "Kassiert").toBool());
        fenster->BtnSpeichern()->click();
    });
    ergebnis = t->ShowModal();
    EXPECT_EQ(ergebnis, mrOk);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    EXPECT_TRUE(t->Modified());
    // TB with the cash of the state file, TU with a click; TN was skipped.
    EXPECT_EQ(rechnungen("TB"), (QVariantList{100.0, 120.0, -20.0}));
    // The click alone brought the full amount as cash: 100 billed, 100 paid, 0 open. For TB it is
    // 100 - 120 = -20.
    EXPECT_EQ(rechnungen("TU"), (QVariantList{100.0, 100.0, 0.0}));
    // rechnungen gives three values per invoice, so three mean that the invoice made beforehand is
    // still the only one.
    EXPECT_EQ(rechnungen("TN").size(), 3);

    // The window works on rows of its own; the caller's list gets the results only through this
    // call.
    t->WriteBackObjekte(&tagesliste);
    ASSERT_TRUE(tagesliste.Locate(QStringLiteral("OBJEKT"), QStringLiteral("TB")));
    EXPECT_EQ(geld(&tagesliste, "BetragKASSA"), Currency::fromInt(120));
    EXPECT_EQ(NamedText(tagesliste, "BelegNr"), QStringLiteral("Q-9"));
    EXPECT_TRUE(NamedValue(tagesliste, "Kassiert").toBool());
    ASSERT_TRUE(tagesliste.Locate(QStringLiteral("OBJEKT"), QStringLiteral("TU")));
    EXPECT_TRUE(NamedValue(tagesliste, "Verrechnen").toBool());
}

TEST_F(TageslosungFenster, TheSettingsGoRoundTheVx4AndAMissingOrGarbledFileChangesNothing)
{
    std::unique_ptr<ITageslosung> t = CreateTageslosung(nullptr);
    TFOTageslosung* fenster = fensterVon(t.get());
    ASSERT_TRUE(fenster);
    t->SetRechnungsdatum(QDate(2024, 5, 17));
    // Taken before anything is changed: the month 5 follows from the date, the rest are the
    // defaults.
    const QStringList vorgabe = t->SaveSettings();
    EXPECT_EQ(vorgabe,
              (QStringList{QStringLiteral("CBAkonto=UnChecked"), QStringLiteral("CBNachhol=UnChecked"),
                           QStringLiteral("UpDownBisMon=5"), QStringLiteral("EDAbrechnen=Nur Barzahler"),
                           QStringLiteral("EDEingang=Nur Barzahler"),
                           QStringLiteral("LblErloeskonto=Standarderlöskonto"),
                           QStringLiteral("LblEingangskonto=Kassakonto")}));

    fenster->CBAkonto->setChecked(true);
    fenster->CBNachholung->setChecked(true);
    // Every value set here differs from the defaults above, so a setting that was not loaded would
    // be noticed.
    fenster->SetzeMonat(3);
    fenster->EDAbrechnen->setCurrentIndex(6);
    fenster->EDEingang->setCurrentIndex(0);
    QByteArray inhalt;
    // Latin-1 with CRLF line ends is the form the window reads; an umlaut takes one byte.
    for (const QString& zeile : t->SaveSettings())
        inhalt += zeile.toLatin1() + "\r\n";
    schreibe(QStringLiteral("mai.vx4"), inhalt);

    std::unique_ptr<ITageslosung> zweites = CreateTageslosung(nullptr);
    TFOTageslosung* neu = fensterVon(zweites.get());
    // The date goes in first and sets the month to 5, which the file then replaces with 3. The
    // other way round the loaded month could be lost.
    zweites->SetRechnungsdatum(QDate(2024, 5, 17));
    // Named like the set: "mai.vx1" reads "mai.vx4".
    zweites->LoadSettings(dir.filePath(QStringLiteral("mai.vx1")));
    EXPECT_TRUE(neu->CBAkonto->isChecked());
    EXPECT_TRUE(neu->CBNachholung->isChecked());
    EXPECT_EQ(neu->Monat(), 3);
    EXPECT_EQ(neu->EDAbrechnen->currentText(), QStringLiteral("Nur Monatliche"));
    // The module's mode is the index of the chosen entry, so the order of the entries in the box
    // matters.
    EXPECT_EQ(neu->GetTageslosungModule()->AbrechnenModus(), 6);
    EXPECT_EQ(neu->GetTageslosungModule()->EingangModus(), 0);

    // Missing: nothing changes. Garbled: what comes before the bad month is read, nothing after it.
    const QStringList vorher = zweites->SaveSettings();
    zweites->LoadSettings(dir.filePath(QStringLiteral("fehlt.vx1")));
    EXPECT_EQ(zweites->SaveSettings(), vorher);
    // The length is given because the content has a zero byte, at which a plain C string would
    // end.
    schreibe(QStringLiteral("kaputt.vx4"),
             QByteArray("CBAkonto=UnChecked\r\n\xff\x00=\r\nUpDownBisMon=zwölf\r\n"
                        "EDAbrechnen=Alle\r\n",
                        60));
    // A name without an extension leads to "kaputt.vx4" too.
    zweites->LoadSettings(dir.filePath(QStringLiteral("kaputt")));
    // The first line is applied although later ones are unreadable: the tick loaded before is
    // gone, while month and selection keep their values.
    EXPECT_FALSE(neu->CBAkonto->isChecked());
    EXPECT_EQ(neu->Monat(), 3);
    EXPECT_EQ(neu->EDAbrechnen->currentText(), QStringLiteral("Nur Monatliche"));
}

TEST_F(TageslosungFenster, TheMonthUpDownAlwaysRecomputesAndADateOnlyWhenItsMonthChanged)
{
    const Zeile zeilen[] = {{"TJ", "K1", 2}};
    liste(zeilen);
    std::unique_ptr<ITageslosung> t = CreateTageslosung(nullptr);
    TFOTageslosung* fenster = fensterVon(t.get());
    t->SetRechnungsdatum(QDate(2024, 5, 17));
    t->LoadObjekte(trans, trans, &tagesliste);
    TDMRechnungTageslosung* dm = fenster->GetTageslosungModule();
    // Reads the current row at the time of the call, so the same lambda shows the amount before
    // and after each change.
    const auto betrag = [dm] { return geld(dm->MAObjekt, "MONPR"); };
    // Swept in June: nothing due in May.
    EXPECT_EQ(betrag(), Currency());
    fenster->CBNachholung->setChecked(true);
    // The step from May to June makes the row due: its amount goes from 0 to 100 and it is marked
    // as paid in cash.
    fenster->UDMonat->UpButton()->click();
    EXPECT_EQ(fenster->Monat(), 6);
    EXPECT_EQ(betrag(), Currency::fromInt(100));
    EXPECT_TRUE(NamedValue(dm->MAObjekt, "Kassiert").toBool());
    // With catch-up the date leaves the month alone.
    fenster->EDDatum->SetDate(QDate(2024, 7, 3));
    // Called by hand for leaving the date field; setting the date alone is not what moves the
    // month.
    fenster->DatumVerlassen();
    EXPECT_EQ(fenster->Monat(), 6);
    // Without it the month follows the date and every row is computed again, by its own month.
    fenster->CBNachholung->setChecked(false);
    // The month stayed at 6 although the date is in July, so this call finds a difference, takes
    // over 7 and computes the rows again.
    fenster->DatumVerlassen();
    EXPECT_EQ(fenster->Monat(), 7);
    EXPECT_EQ(betrag(), Currency());
}

TEST_F(TageslosungFenster, CancelClosesWithoutBilling)
{
    const Zeile zeilen[] = {{"TB", "KB", 2}};
    liste(zeilen);
    std::unique_ptr<ITageslosung> t = CreateTageslosung(nullptr);
    TFOTageslosung* fenster = fensterVon(t.get());
    t->SetRechnungsdatum(QDate(2024, 5, 17));
    t->LoadObjekte(trans, trans, &tagesliste);
    // Queued before ShowModal, which returns only after this click.
    QTimer::singleShot(0, fenster, [&] { fenster->BtnEsc()->click(); });
    EXPECT_EQ(t->ShowModal(), mrCancel);
    EXPECT_FALSE(t->Modified());
    // The row was loaded and due for billing, so an empty result is owed to the cancelling alone.
    EXPECT_TRUE(rechnungen("TB").isEmpty());
}

} // namespace
} // namespace tageslosung
