// The small tariff dialogs on a real database: "Neuen Artikel anlegen" (the article and its price row in
// the caller's transaction, net prices from gross ones by the account's VAT rate, the refused number and
// the cancel) and the pickers "Tarifnummer ändern" and "Tarif auswählen" over a caller's tariff list.
#include "components/controls/ZPButton.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "foundation/modules/TDMModuleVater.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/core/BuildPaths.h"
#include "platform/firebird/Statement.h"
#include "shell/interfaces/INeuArtikelDialog.h"
#include "shell/interfaces/WindowFactory.h"
#include "tariffs/master/DatenNeuArtikel.h"
#include "tariffs/master/DatenWZTarif.h"
#include "tariffs/master/FormNeuArtikel.h"
#include "tariffs/master/TarifAuswahl.h"
#include "tariffs/master/TariffMasterClasses.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Account 160 has a rate of 10 %, which makes the net prices easy to follow. Of the EINGABE rows
// the two with TYP 61 are the categories the article dialog offers; the one with TYP 40 must not
// appear there. K100 and K200 are the list for the pickers and share one category, which the
// wizard lookup has to give once.
const char* const kNeuArtikelZeilen[] = {
    // The suite's own tariffs only, without the base tariffs of the price cap.
    "DELETE FROM TARIF WHERE ID IN (50, 51)",
    "INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ) VALUES (160, '4020', 'Erlöse 10', 1, 10)",
    "INSERT INTO EINGABE (ID, WERT, TYP) VALUES (9001, 'Ersatzteile', 61)",
    "INSERT INTO EINGABE (ID, WERT, TYP) VALUES (9002, 'Zubehör', 61)",
    "INSERT INTO EINGABE (ID, WERT, TYP) VALUES (9003, 'Kehrung', 40)",
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, GRUPPENTEXT, KATEGORIE) VALUES ('K100', 'Kehrung', 150, "
    "'Kehren', 'Leistung')",
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, GRUPPENTEXT, KATEGORIE) VALUES ('K200', 'Messung', 150, "
    "'Messen', 'Leistung')",
};

// The module that opens the dialogs: the article is written in its transaction, and its tariff list is
// what the pickers offer.
class NeuArtikelAufrufer : public TDMModuleVater
{
public:
    // Both are children of the module and go with it. The list is not opened here; a test that
    // needs it calls Open first.
    TZPDataSet* TATarife = nullptr;
    TZPDataSource* SRTarife = nullptr;

    NeuArtikelAufrufer()
    {
        setObjectName(QStringLiteral("DMAufrufer"));
        TATarife = new TZPDataSet(this);
        TATarife->setObjectName(QStringLiteral("TATarife"));
        TATarife->SetSelectSQL(QStringLiteral("SELECT TARIFNR, NAME FROM TARIF ORDER BY TARIFNR"));
        SRTarife = new TZPDataSource(this);
        SRTarife->SetDataSet(TATarife);
        // The module has a transaction of its own, so a test can roll back the articles without
        // touching the rows of the suite.
        SetTransaction(new TZPTransaction(this));
    }
};

// Combines the test database with a calling module and offers helpers to open the article dialog
// and to read what that module's transaction sees.
class TarifDialogTest : public ModuleDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        // Runs after the base has made the database and once for the suite; the tests rely on
        // these rows staying unchanged.
        for (const char* sql : kNeuArtikelZeilen) temp->db().executeImmediate(QString::fromUtf8(sql));
    }

    std::unique_ptr<NeuArtikelAufrufer> aufrufer;
    // The text given for option 97: 'J' means that prices are entered gross, 'N' net.
    QString brutto = QStringLiteral("J");

    void SetUp() override
    {
        // Looks up brutto at each call, so a test can change it before it opens the next dialog.
        // Any other option reads as empty.
        SetOptionTextReader([this](int n) { return n == 97 ? brutto : QString(); });
        ModuleDatabaseTest::SetUp();
        aufrufer.reset(CreateDataModule<NeuArtikelAufrufer>());
        // The transaction has to be running before a dialog writes in it or sql() reads through
        // it.
        aufrufer->Transaction()->ensureStarted();
    }
    void TearDown() override
    {
        // Nothing a test wrote stays for the next one.
        if (aufrufer->Transaction()->Active()) aufrufer->Transaction()->Rollback();
        // The module goes after its transaction is rolled back and before the base clears up.
        aufrufer.reset();
        ModuleDatabaseTest::TearDown();
        // The reader captures the fixture and must not stay behind.
        SetOptionTextReader(nullptr);
    }

    // What the caller's transaction sees.
    QVariantList sql(const QString& text)
    {
        // Reads in the caller's transaction, so rows that are not committed yet are found. The
        // values of a row come back as a flat list in the order of the columns; no row gives an
        // empty list.
        return fb::testing::seenIn(connection->DB(), *aufrufer->Transaction(), text);
    }

    // Opens the dialog without waiting, so the test can fill it in and press its buttons. Without
    // an account SetKonto is not called, and the dialog keeps the account it chooses itself.
    std::unique_ptr<TDLGNeuArtikel> dialog(const QVariant& konto = {})
    {
        auto dlg = std::make_unique<TDLGNeuArtikel>();
        dlg->SetCaller(aufrufer.get());
        if (konto.isValid()) dlg->SetKonto(konto);
        dlg->show();
        return dlg;
    }
};

TEST_F(TarifDialogTest, GrossPricesAreDividedByTheChosenAccountsRate)
{
    struct Fall
    {
        const char* option;
        QVariant preset;
        int konto;
        double brutto;
        double netto;
        const char* label;
    };
    // Gross 110 at 10 % gives 110 / 1.10 = 100. Without a preset the dialog takes account 164,
    // where 120 becomes 100, a rate of 20 %. With the option on 'N' the 110 is stored as entered,
    // although the account has a rate.
    const Fall faelle[] = {
        {"J", 160, 160, 110.0, 100.0, "PREISE SIND BRUTTO !"},
        {"J", QVariant(), 164, 120.0, 100.0, "PREISE SIND BRUTTO !"},
        {"N", 160, 160, 110.0, 110.0, "Preise sind netto"},
    };
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(n);
        // Has to be set before the dialog is opened, since its label already shows the mode.
        brutto = QString::fromLatin1(f.option);
        // Each case needs its own number, because the articles of earlier cases are still in the
        // same transaction.
        const QString nummer = QStringLiteral("ART%1").arg(++n);
        auto dlg = dialog(f.preset);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Neuen Artikel anlegen"));
        EXPECT_EQ(dlg->GewaehltesKonto().toInt(), f.konto);
        EXPECT_EQ(dlg->LABrutto->text(), QString::fromUtf8(f.label));
        dlg->EDTarifNr->setText(nummer);
        dlg->SetBezeichnung(QStringLiteral("Rauchrohr"));
        dlg->SetVerkaufspreis(f.brutto);
        // The purchase price is converted like the sales price: in the first case 55 becomes 50.
        dlg->SetEinkaufspreis(f.brutto / 2);
        dlg->BtnSpeichernClick();
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
        EXPECT_EQ(dlg->Artikelnummer(), nummer);
        EXPECT_FALSE(dlg->isVisible());
        const QVariantList tarif =
            sql(QStringLiteral("SELECT KONTONAME, EKPREIS FROM TARIF WHERE TARIFNR='%1'").arg(nummer));
        // Two columns of one row. The ASSERT guards the index reads that follow.
        ASSERT_EQ(tarif.size(), 2);
        EXPECT_EQ(tarif[0].toInt(), f.konto);
        // The division can leave rounding in the last digits, so the prices are compared with a
        // small tolerance.
        EXPECT_NEAR(tarif[1].toDouble(), f.netto / 2, 1e-9);
        const QVariantList preis =
            sql(QStringLiteral("SELECT HAUPTBETRAG FROM TARIFPREIS WHERE TARIF='%1'").arg(nummer));
        ASSERT_EQ(preis.size(), 1);
        EXPECT_NEAR(preis[0].toDouble(), f.netto, 1e-9);
    }
}

TEST_F(TarifDialogTest, ArticleRowsCarryTheTextsAndAreKeptWithTheCallersSave)
{
    // Ten of the 60 letters are replaced by a word of ten, so the length stays 60. That is longer
    // than the 40 characters the price row keeps, while the tariff row has to hold the full text.
    const QString bezeichnung = QString(60, u'B').replace(0, 10, QStringLiteral("Kaminhaube"));
    auto dlg = dialog(160);
    // The categories are offered from their pick list and new ones may be typed.
    QStringList angeboten;
    for (int i = 0; i < dlg->CBKategorie1->count(); ++i) angeboten << dlg->CBKategorie1->itemText(i);
    // The value of the other TYP is missing from the list, as it should be.
    EXPECT_EQ(angeboten, (QStringList{QStringLiteral("Ersatzteile"), QStringLiteral("Zubehör")}));
    dlg->EDTarifNr->setText(QStringLiteral("KH-60"));
    dlg->SetBezeichnung(bezeichnung);
    dlg->SetRechnungstext(QStringLiteral("Haube verzinkt"));
    dlg->SetDetailtext(QStringLiteral("Montage inklusive"));
    dlg->CBKategorie1->setEditText(QStringLiteral("Ersatzteile"));
    // 'Hauben' is not in the pick list and has to be stored as typed.
    dlg->CBKategorie2->setEditText(QStringLiteral("Hauben"));
    dlg->SetVerkaufspreis(55.0);
    EXPECT_FALSE(aufrufer->UpdatesPending());
    dlg->BtnSpeichernClick();
    ASSERT_EQ(dlg->Artikelnummer(), QStringLiteral("KH-60"));
    // Saving writes the rows but does not commit; the pending mark tells the caller that there is
    // something to save or undo.
    EXPECT_TRUE(aufrufer->UpdatesPending());

    const QVariantList tarif = sql(QStringLiteral(
        "SELECT NAME, NAMEKEHRBUCH, NAMERECH, ARTIKELMATCHCODE, GRUPPENTEXT, KATEGORIE, TARIFTYP, ARTTXT1, "
        "ARTTXT2, ORGTXT1, ORGTXT2, ORGTXT3, TEXT, FUERLEISTUNG, KEHRSCHEMA, JAHRESMODUS, AKTIVIERT "
        "FROM TARIF WHERE TARIFNR='KH-60'"));
    // The checks below go by position in the SELECT, so a column added there shifts the indexes.
    ASSERT_EQ(tarif.size(), 17);
    EXPECT_EQ(tarif[0].toString(), bezeichnung);
    EXPECT_EQ(tarif[1].toString(), bezeichnung);
    EXPECT_EQ(tarif[2].toString(), bezeichnung);
    EXPECT_EQ(tarif[3].toString(), QStringLiteral("KH-60"));
    // The article number also fills the match code and the group text.
    EXPECT_EQ(tarif[4].toString(), QStringLiteral("KH-60"));
    EXPECT_EQ(tarif[5].toString(), QStringLiteral("Artikel"));
    EXPECT_EQ(tarif[6].toInt(), 5);
    EXPECT_EQ(tarif[7].toString(), QStringLiteral("Haube verzinkt"));
    EXPECT_TRUE(tarif[8].isNull()); // empty designations and categories stay unset
    EXPECT_EQ(tarif[9].toString(), QStringLiteral("Ersatzteile"));
    EXPECT_EQ(tarif[10].toString(), QStringLiteral("Hauben"));
    EXPECT_TRUE(tarif[11].isNull());
    EXPECT_EQ(tarif[12].toString(), QStringLiteral("Montage inklusive"));
    EXPECT_EQ(tarif[13].toString(), QStringLiteral("N"));
    // Twelve times F, so an article is due in no month and does not show up as a sweep.
    EXPECT_EQ(tarif[14].toString(), QStringLiteral("FFFFFFFFFFFF"));
    EXPECT_EQ(tarif[15].toInt(), 0);
    EXPECT_EQ(tarif[16].toString(), QStringLiteral("J"));

    const QVariantList preis = sql(QStringLiteral(
        "SELECT NAME, DATUM, PREISKLASSE, TARIFTYP, NEBENBETRAG, MINDESTBETRAG FROM TARIFPREIS WHERE TARIF='KH-60'"));
    ASSERT_EQ(preis.size(), 6);
    // The price row cuts the name to its first 40 characters.
    EXPECT_EQ(preis[0].toString(), bezeichnung.left(40));
    // The price applies from 1 January of the current year, not from the day of entry.
    EXPECT_EQ(preis[1].toDate(), QDate(QDate::currentDate().year(), 1, 1));
    EXPECT_EQ(preis[2].toInt(), 0);
    EXPECT_EQ(preis[3].toInt(), 5);
    EXPECT_EQ(preis[4].toDouble(), 0.0);
    EXPECT_EQ(preis[5].toDouble(), 0.0);

    // The caller's undo takes the article with it.
    aufrufer->Transaction()->Rollback();
    // sql() reads through this transaction, so a new one has to be running after the rollback.
    aufrufer->Transaction()->StartTransaction();
    EXPECT_TRUE(sql(QStringLiteral("SELECT TARIFNR FROM TARIF WHERE TARIFNR='KH-60'")).isEmpty());
}

TEST_F(TarifDialogTest, ExistingOrEmptyNumberIsRefusedAndTheDialogStaysOpen)
{
    // Its rows stay uncommitted in the caller's transaction, and the refused attempts below run in
    // that same transaction.
    auto erst = dialog();
    erst->EDTarifNr->setText(QStringLiteral("DOPPELT"));
    erst->SetBezeichnung(QStringLiteral("Erster"));
    erst->BtnSpeichernClick();
    ASSERT_EQ(erst->Artikelnummer(), QStringLiteral("DOPPELT"));

    // A number already taken, an empty one and one of blanks are refused with the same message.
    for (const char* nummer : {"DOPPELT", "", "  "}) {
        SCOPED_TRACE(nummer);
        // Drops the box of the previous case, since the comparison below expects exactly one.
        boxes.clear();
        auto dlg = dialog();
        dlg->EDTarifNr->setText(QString::fromLatin1(nummer));
        dlg->SetBezeichnung(QStringLiteral("Zweiter"));
        dlg->SetVerkaufspreis(10.0);
        // A refused save may take back its own rows but not the caller's transaction, or the first
        // article would be lost with it.
        dlg->BtnSpeichernClick();
        EXPECT_EQ(boxes, QStringList{QStringLiteral(
                             "Artikel konnte nicht angelegt werden !\r\n(Tarifnummer bereits vorhanden ?)")});
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_FALSE(dlg->Angelegt());
        // The cursor goes back to the number, the entry the user has to correct.
        EXPECT_EQ(dlg->focusWidget(), dlg->EDTarifNr);
        dlg->BtnEsc()->click();
        // Leaving after a refusal gives the caller no number, although one was typed.
        EXPECT_TRUE(dlg->Artikelnummer().isEmpty());
    }
    // The first article is untouched and nothing of the refused ones was left behind.
    EXPECT_EQ(sql(QStringLiteral("SELECT NAME FROM TARIF WHERE TARIFNR='DOPPELT'")), QVariantList{QStringLiteral("Erster")});
    // The one price row is that of the first article. Rows with an empty or missing tariff are
    // counted too, so a price left by a refused number would show.
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM TARIFPREIS WHERE TARIF='DOPPELT' OR TARIF='' OR TARIF IS NULL"))
                  .value(0)
                  .toInt(),
              1);
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM TARIF WHERE NAME='Zweiter'")).value(0).toInt(), 0);
}

TEST_F(TarifDialogTest, CancelLeavesNoRowAndNoNumber)
{
    auto dlg = dialog(160);
    dlg->EDTarifNr->setText(QStringLiteral("ABBRUCH"));
    dlg->SetBezeichnung(QStringLiteral("Nie angelegt"));
    dlg->SetVerkaufspreis(99.0);
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    // Keeps a picture of the filled dialog in the build folder.
    EXPECT_TRUE(dlg->grab().save(folder + QStringLiteral("/new-article-dialog.png")));

    // the user switches to net input; only this dialog is concerned
    dlg->ToggleBrutto();
    EXPECT_EQ(dlg->LABrutto->text(), QStringLiteral("Preise sind netto"));
    // The option itself still says gross, so the next dialog opens with gross prices again.
    EXPECT_EQ(ReadOptionText(97), QStringLiteral("J"));

    dlg->BtnEsc()->click();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(dlg->Artikelnummer().isEmpty());
    EXPECT_EQ(dlg->ModalResult(), int(mrCancel));
    EXPECT_TRUE(sql(QStringLiteral("SELECT TARIFNR FROM TARIF WHERE TARIFNR='ABBRUCH'")).isEmpty());
    // The caller must not be asked to save when the user has cancelled.
    EXPECT_FALSE(aufrufer->UpdatesPending());
}

// The modules below the windows make the dialog by its class name and speak to it through its interface.
TEST_F(TarifDialogTest, ModulesMakeTheDialogByItsClassName)
{
    RegisterTariffMasterClasses();
    // Made without a parent, so the pointer owns the window.
    std::unique_ptr<QWidget> window(CreateWindowOfClass(QStringLiteral("TDLGNeuArtikel"), nullptr));
    // A calling module knows the interface alone. The concrete form is fetched below just to play
    // the user's part.
    auto* dlg = dynamic_cast<INeuArtikelDialog*>(window.get());
    ASSERT_NE(dlg, nullptr);
    auto* form = qobject_cast<TDLGNeuArtikel*>(window.get());
    ASSERT_NE(form, nullptr);
    dlg->SetCaller(aufrufer.get());
    dlg->SetBezeichnung(QStringLiteral("Kaminaufsatz"));
    dlg->SetVerkaufspreis(110.0);
    dlg->SetKonto(160);
    // The user types the number and saves while the dialog waits.
    QTimer::singleShot(0, form, [form] {
        form->EDTarifNr->setText(QStringLiteral("MODUL1"));
        form->BtnSpeichernClick();
    });
    // A successful save closes the dialog by itself, and the number can still be read afterwards.
    EXPECT_EQ(dlg->ShowModal(), int(mrOk));
    EXPECT_EQ(dlg->Artikelnummer(), QStringLiteral("MODUL1"));
    EXPECT_EQ(sql(QStringLiteral("SELECT NAME || ':' || KONTONAME FROM TARIF WHERE TARIFNR='MODUL1'")),
              QVariantList{QStringLiteral("Kaminaufsatz:160")});
}

TEST_F(TarifDialogTest, ChangeTarifGivesOnlyANumberOfTheListAndTheEditedName)
{
    // The picker looks up numbers and names in this list, so it has to be open.
    aufrufer->TATarife->Open();
    TMSChangeTarif dlg;
    dlg.SetTarifListe(aufrufer->SRTarife);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Tarifnummer ändern"));
    // The name appears only while the designation is to change with the number.
    EXPECT_FALSE(dlg.EDName->isVisible());
    dlg.CHBezeichnung->setChecked(true);
    EXPECT_TRUE(dlg.EDName->isVisible());

    dlg.CBTarif->SetText(QStringLiteral("K200"));
    EXPECT_EQ(dlg.NeueTarifnummer(), QStringLiteral("K200"));
    // Choosing a number fills in the name from the list, and the user may then edit it.
    EXPECT_EQ(dlg.EDName->text(), QStringLiteral("Messung"));
    dlg.EDName->setText(QStringLiteral("Messung neu"));
    EXPECT_EQ(dlg.NeuerName().toString(), QStringLiteral("Messung neu"));
    dlg.CHBezeichnung->setChecked(false);
    // Null tells the caller to leave the name alone; the edited text counts only while the box is
    // ticked.
    EXPECT_TRUE(dlg.NeuerName().isNull());

    // A number the list does not hold gives no number.
    dlg.CBTarif->SetText(QStringLiteral("K999"));
    EXPECT_TRUE(dlg.NeueTarifnummer().isEmpty());
    dlg.BtnOK()->click();
    // OK goes by the text in the field, so K999 still ends with mrOk while NeueTarifnummer is
    // empty. A caller has to look at the number as well as the result.
    EXPECT_EQ(dlg.result(), int(mrOk));

    // OK without a number cancels.
    dlg.show();
    // The same dialog is shown a second time, and the empty field now turns OK into a cancel.
    dlg.CBTarif->SetText(QString());
    dlg.BtnOK()->click();
    EXPECT_EQ(dlg.result(), int(mrCancel));
}

TEST_F(TarifDialogTest, AuswahlTarifShowsTheChosenTariffsName)
{
    aufrufer->TATarife->Open();
    TFOAuswahlTarif dlg;
    dlg.SetTarifListe(aufrufer->SRTarife);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Tarif auswählen"));
    EXPECT_EQ(dlg.BtnOK->text(), QStringLiteral("OK "));
    dlg.CBTarif->SetText(QStringLiteral("K100"));
    EXPECT_EQ(dlg.LAName->text(), QStringLiteral("Kehrung"));
    dlg.CBTarif->SetText(QStringLiteral("K999"));
    // An unknown number has to clear the name, or that of K100 would stand beside K999.
    EXPECT_TRUE(dlg.LAName->text().isEmpty());
    dlg.CBTarif->SetText(QStringLiteral("K200"));
    dlg.BtnOK->click();
    EXPECT_EQ(dlg.result(), int(mrOk));
    // Number and name can still be read after the dialog has closed, which is when the caller
    // needs them.
    EXPECT_EQ(dlg.CBTarif->Text(), QStringLiteral("K200"));
    EXPECT_EQ(dlg.LAName->text(), QStringLiteral("Messung"));
}

TEST_F(TarifDialogTest, WizardLookupOffersTheValuesOfTheChosenKind)
{
    std::unique_ptr<TDMWZTarif> dm(CreateDataModule<TDMWZTarif>());
    // Collects the first column of the master query, whatever its name is for the chosen kind. A
    // closed query gives an empty list.
    auto werte = [&dm] {
        QStringList out;
        if (!dm->TAMaster->Active()) return out;
        for (dm->TAMaster->First(); !dm->TAMaster->Eof(); dm->TAMaster->Next())
            out << dm->TAMaster->Fields()[0]->AsString();
        return out;
    };
    dm->PrepareMaster(1);
    // Kind 1 gives the tariff numbers. The list holds just the suite's own two, because the base
    // tariffs were deleted and articles from other tests were rolled back.
    EXPECT_EQ(werte(), (QStringList{QStringLiteral("K100"), QStringLiteral("K200")}));
    dm->PrepareMaster(2);
    // Kind 2 gives the group texts.
    EXPECT_EQ(werte(), (QStringList{QStringLiteral("Kehren"), QStringLiteral("Messen")}));
    dm->PrepareMaster(3);
    // Kind 3 gives the categories, each value once: both tariffs have 'Leistung'.
    EXPECT_EQ(werte(), QStringList{QStringLiteral("Leistung")});
    // Kind 0 stands for no choice and closes the query that kind 3 had open.
    dm->PrepareMaster(0);
    EXPECT_FALSE(dm->TAMaster->Active());
    // Without a kind OpenMaster leaves the master closed, but the price classes are available all
    // the same.
    dm->OpenMaster();
    EXPECT_FALSE(dm->TAMaster->Active());
    ASSERT_TRUE(dm->TAPreisklasse->Active());
    EXPECT_EQ(dm->TAPreisklasse->FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Standard"));
}

} // namespace
