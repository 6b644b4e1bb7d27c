// "Buchhaltungskonto editieren/anlegen" through its real controls over the account lists of the general
// master data module: an account shown as stored, the settlement kind kept on one account, the kinds
// without settlement kind, the VAT-return code that refuses tax, a VAT choice without percent, a percent
// that is no number, a new account, an account the system uses, Abbruch, and the layout on the office's
// smallest screen (screenshot in build/screenshots/).
#include "billing/windows/FormBuchKonto.h"
#include "billing/windows/tests/KontoFensterFixture.h"
#include "components/controls/ZPButton.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "platform/data/Field.h"
#include "shell/masterdata/DatenAllgemein.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

namespace {

// Each test runs the dialog against the real master data module: its own rows go in through exec,
// zeigen opens the account or a new one, a step types and clicks while the dialog is open, and the
// checks follow after it has closed. The rows have to be inserted before the first zeigen or
// oeffnen, because that is when the account lists are read. Every step ends with Speichern or
// Abbruch, and ergebnis then holds the dialog's answer. Results are checked at two levels: zeile
// reads the open list, and gespeichert or committed reads the database after dm->Save().
class BuchKontoTest : public KontoFensterFixture
{
public:
    std::unique_ptr<TDMAllgemein> dm;
    std::unique_ptr<TFOBuchKonto> dialog;
    // Answer of the last zeigen, compared with mrOk or mrCancel; 0 until a dialog has been shown.
    int ergebnis = 0;

    // The dialog goes first because it was handed the module's datasets, then the module, and the
    // fixture's own teardown comes last.
    void TearDown() override
    {
        dialog.reset();
        dm.reset();
        KontoFensterFixture::TearDown();
    }
    // The master data module with its account lists open, and the dialog; after the test's own rows.
    void oeffnen()
    {
        dm.reset(CreateDataModule<TDMAllgemein>());
        for (data::DataSet* ds : {dm->TAMaster, dm->TAUstKonten, dm->TAZusatzKonto})
            ASSERT_TRUE(dm->OpenPageData(ds));
        dialog.reset(TFOVater::CreateForm<TFOBuchKonto>());
    }
    // Shows the account (0: a new one) and runs Step while the dialog is open.
    void zeigen(int id, std::function<void(TFOBuchKonto*)> Step)
    {
        // Module and dialog are created once and reused, so a test may call zeigen several times
        // and finds the changes of the earlier rounds still in the list. A test that needs the
        // module earlier calls oeffnen itself.
        if (!dm) oeffnen();
        // The step is registered before the dialog opens, since ShowKonto and ShowNeuesKonto come
        // back only with the dialog's result.
        whenShown<TFOBuchKonto>(std::move(Step));
        if (id) {
            // ShowKonto gets no ID, only the list, so the list has to stand on the wanted account
            // before the call.
            ASSERT_TRUE(dm->TAMaster->Locate(QStringLiteral("ID"), id)) << id;
            ergebnis = dialog->ShowKonto(dm->TAMaster, dm->TAUstKonten, dm->TAZusatzKonto);
        } else {
            ergebnis = dialog->ShowNeuesKonto(dm->TAMaster, dm->TAUstKonten, dm->TAZusatzKonto);
        }
    }
    // Replaces the content by real key strokes, so the control's own key and change handling runs
    // as it does for a user. An empty text stops after the Backspace and leaves the box empty.
    static void tippen(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        if (!text.isEmpty()) tasten(edit, text);
    }
    // The choice is typed into the box's inner edit instead of being set by index, so a text that
    // is no item of the list, such as "2x", can be entered too.
    static void waehlen(TZPComboBox* box, const QString& text) { tippen(box->InnerEdit(), text); }
    // The callers join several columns with || into one string, so that one row gives one value. A
    // NULL would turn the whole string into NULL, which is why nullable columns are wrapped in
    // COALESCE there.
    QVariantList gespeichert(int id, const char* spalten)
    {
        return committed(QStringLiteral("SELECT %1 FROM KONTONAME WHERE ID = %2")
                             .arg(QString::fromLatin1(spalten))
                             .arg(id));
    }
    // Reads the current row of the open list, so it shows what the dialog has written before
    // dm->Save() has run.
    QVariant zeile(const char* spalte)
    {
        return dm->TAMaster->FieldByName(QString::fromLatin1(spalte))->Value();
    }
};

} // namespace

TEST_F(BuchKontoTest, AnAccountShowsAsStoredAndTheDialogFitsTheScreen)
{
    QStringList faults;
    // Filled inside the step and checked after it. The flags start as the opposite of what is
    // expected (rcTyp true, the others false), so a step that never ran cannot pass.
    struct
    {
        QString nummer, name, art, prozent, ustKonto, uva;
        bool ust = false, aktiv = false, sichtbar = false, verrechnung = false, rcTyp = true;
    } bild;
    zeigen(164, [&](TFOBuchKonto* d) {
        // The values are assigned by position: six texts, then five flags, in the order of the
        // members. Visibility has to be read here, because the controls of a closed dialog report
        // themselves as not visible.
        bild = {d->EDNummer->text(),        d->EDBezeichnung->text(),
                d->CBKontoart->Text(),      d->CBUstProz->Text(),
                d->EDUstKonto->Text(),      d->CBUvaCode->Text(),
                d->RBUst->isChecked(),      d->CBAktiv->isChecked(),
                d->CBSichtbar->isChecked(), d->CBVerrechnungsart->isVisible(),
                d->CBRcTyp->isVisible()};
        faults = faultsAndScreenshot(d, QStringLiteral("FOBuchKonto"));
        d->BtnEsc()->click();
    });
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Buchhaltungskonto editieren/anlegen"));
    EXPECT_EQ(bild.nummer, QStringLiteral("4010"));
    EXPECT_EQ(bild.name, QStringLiteral("Erlöse"));
    EXPECT_EQ(bild.art, QStringLiteral("Erlöskonto"));
    EXPECT_EQ(bild.prozent, QStringLiteral("20"));
    EXPECT_TRUE(bild.ust);
    EXPECT_EQ(bild.ustKonto, QStringLiteral("3500 Umsatzsteuer 20%"));
    EXPECT_EQ(bild.uva, QStringLiteral("Neutral (0)"));
    EXPECT_TRUE(bild.aktiv);
    EXPECT_TRUE(bild.sichtbar);
    EXPECT_TRUE(bild.verrechnung);
    EXPECT_FALSE(bild.rcTyp); // the configured federal state is Austrian
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    EXPECT_EQ(ergebnis, int(mrCancel));
    // Abbruch must leave no edit pending in the list, and the VAT account list, which belongs to
    // the module and not to the dialog, must come back without a filter.
    EXPECT_EQ(dm->TAMaster->State(), data::DataSetState::Browse);
    EXPECT_FALSE(dm->TAUstKonten->Filtered());
}

TEST_F(BuchKontoTest, SavingARevenueAccountWithASettlementKindTakesItFromEveryOtherAccount)
{
    // Account 150 holds the kind that is about to be given to 164, account 162 another one. Saving
    // must move 3 from 150 to 164 and leave the 2 of 162 alone.
    exec("UPDATE KONTONAME SET VERRECHNUNGSART = 3 WHERE ID = 150");
    exec("UPDATE KONTONAME SET VERRECHNUNGSART = 2 WHERE ID = 162");
    zeigen(164, [&](TFOBuchKonto* d) {
        waehlen(d->CBVerrechnungsart, QStringLiteral("Messung"));
        d->BtnSpeichern()->click();
    });
    EXPECT_EQ(ergebnis, int(mrOk));
    dm->Save();
    // Lists every account that has a settlement kind, so one that wrongly kept or gained a kind
    // would appear as an extra entry.
    EXPECT_EQ(committed(QStringLiteral(
                  "SELECT ID || ':' || VERRECHNUNGSART FROM KONTONAME WHERE VERRECHNUNGSART IS "
                  "NOT NULL ORDER BY ID")),
              (QVariantList{QStringLiteral("162:2"), QStringLiteral("164:3")}));
    EXPECT_EQ(zeile("ID"), QVariant(164)); // back on the saved account
}

// The kind list is ordered otherwise than the kind numbers: the name decides. Only revenue accounts
// (kind 1) show and keep a settlement kind.
TEST_F(BuchKontoTest, TheKindIsStoredByItsNameAndOnlyRevenueAccountsKeepASettlementKind)
{
    // The row starts as a revenue account with settlement kind 2, so the first case already has a
    // value to clear.
    exec("INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ, VERRECHNUNGSART) "
         "VALUES (9001, '4020', 'Erlöse Messung', 1, 0, 2)");
    // The revenue case comes last: the three before it leave the settlement kind empty, and the
    // last one has to set it again from nothing.
    const struct
    {
        const char* art;
        int nummer;
        bool verrechnung;
    } cases[] = {{"FIBU", 10, false},
                 {"Lieferantenkonto", 14, false},
                 {"Kundenkonto", 0, false},
                 {"Erlöskonto", 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.art);
        // Starts as the opposite of the expected value, so the comparison fails if the step did
        // not run.
        bool sichtbar = !c.verrechnung;
        zeigen(9001, [&](TFOBuchKonto* d) {
            waehlen(d->CBKontoart, QString::fromUtf8(c.art));
            // Read after the kind was chosen and before saving: the box and its label have to
            // follow the choice at once, not only when the account is opened again.
            sichtbar = d->CBVerrechnungsart->isVisible() && d->LblVerrechnungsart->isVisible();
            if (c.verrechnung) waehlen(d->CBVerrechnungsart, QStringLiteral("Überprüfung"));
            d->BtnSpeichern()->click();
        });
        EXPECT_EQ(sichtbar, c.verrechnung);
        // The rounds are checked in the open list, as nothing is saved between them. The database
        // is read once at the end and holds the last case, kind 1 with settlement kind 2.
        EXPECT_EQ(zeile("KONTOART"), QVariant(c.nummer));
        EXPECT_EQ(zeile("VERRECHNUNGSART").isNull(), !c.verrechnung);
    }
    dm->Save();
    EXPECT_EQ(gespeichert(9001, "KONTOART || ':' || VERRECHNUNGSART"), QVariantList{QStringLiteral("1:2")});
}

TEST_F(BuchKontoTest, AnIntraCommunityCodeRefusesTaxAndIsStoredWithoutIt)
{
    // The account carries 20 percent and VAT account 156, so that the code chosen below meets an
    // existing tax.
    exec("INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ, USTKONTO) "
         "VALUES (9002, '5100', 'Privatentnahme', 13, 20, 156)");
    bool offenNachAblehnung = false;
    double prozentNachAblehnung = 0;
    zeigen(9002, [&](TFOBuchKonto* d) {
        waehlen(d->CBUvaCode, QStringLiteral("Privat (9)"));
        d->BtnSpeichern()->click();
        // Both values are taken between the two clicks on Speichern: the refused save must leave
        // the dialog open and the 20 percent in the row.
        offenNachAblehnung = d->isVisible();
        prozentNachAblehnung = dm->TAMaster->FieldByName(QStringLiteral("UST_PROZ"))->AsFloat();
        // Choosing no tax removes the conflict, and the same dialog can then be saved without
        // being opened again.
        d->RBKeineSteuer->click();
        d->BtnSpeichern()->click();
    });
    // Compares the whole list of messages, so it also proves that the second save raised none.
    EXPECT_EQ(boxes,
              QStringList{QStringLiteral("Innergemeinschaftlicher Erwerb darf keine Ust enthalten !")});
    EXPECT_TRUE(offenNachAblehnung);
    EXPECT_EQ(prozentNachAblehnung, 20.0);
    dm->Save();
    // Expected is code 9, percent 0 and -1 for the VAT account, which stands for NULL: account 156
    // was dropped together with the tax.
    EXPECT_EQ(
        gespeichert(9002, "UVACODE || ':' || CAST(UST_PROZ AS INTEGER) || ':' || COALESCE(USTKONTO, -1)"),
        QVariantList{QStringLiteral("9:0:-1")});
}

// A VAT-return code typed that is no item is -1, an additional percent of 0 and an emptied additional
// account are none, and a nature code the configuration does not offer stays as it was.
TEST_F(BuchKontoTest, WhatTheDialogDoesNotOfferIsStoredAsNoValue)
{
    // All three additional values start filled, so the test can tell a cleared value from one that
    // was never there.
    exec("INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ, ZUSATZKTO, ZUSATZPROZ, RCTYP) "
         "VALUES (9003, '7800', 'Reisekosten', 10, 0, 173, 40, 'N2')");
    QString zusatz;
    zeigen(9003, [&](TFOBuchKonto* d) {
        // Read before the box is emptied, to show that the stored ID 173 appears as number and
        // name.
        zusatz = d->EDZusatzKonto->Text();
        waehlen(d->CBUvaCode, QStringLiteral("Sonstiges"));
        tippen(d->EDZusatzProz, QStringLiteral("0"));
        tippen(d->EDZusatzKonto->InnerEdit(), QString());
        d->BtnSpeichern()->click();
    });
    EXPECT_EQ(zusatz, QStringLiteral("9800 Eröffnungsbilanz"));
    dm->Save();
    // ZUSATZPROZ is reported as a word because NULL and 0 have to be told apart here. TRIM removes
    // the blanks that may pad the shorter of the two words.
    EXPECT_EQ(gespeichert(9003, "UVACODE || ':' || COALESCE(ZUSATZKTO, 0) || ':' || TRIM(IIF(ZUSATZPROZ IS "
                                "NULL, 'leer', 'gesetzt')) "
                                "|| ':' || RCTYP"),
              QVariantList{QStringLiteral("-1:0:leer:N2")});
}

TEST_F(BuchKontoTest, OutputVatAtZeroPercentStoresNoVatAccount)
{
    // Only the percent is changed, and the choice of output VAT stays as stored. Account 164
    // starts with 20 percent and VAT account 3500, and at 0 percent the VAT account has to go as
    // well.
    zeigen(164, [&](TFOBuchKonto* d) {
        waehlen(d->CBUstProz, QStringLiteral("0"));
        d->BtnSpeichern()->click();
    });
    dm->Save();
    EXPECT_EQ(gespeichert(164, "CAST(UST_PROZ AS INTEGER) || ':' || COALESCE(USTKONTO, -1)"),
              QVariantList{QStringLiteral("0:-1")});
}

TEST_F(BuchKontoTest, APercentThatIsNoIntegerKeepsTheDialogOpenAndWritesNothing)
{
    bool offen = false;
    QVariant nummer;
    zeigen(164, [&](TFOBuchKonto* d) {
        // The number is changed before the faulty percent, so a save that wrote field by field
        // until the error would leave 4011 in the row.
        tippen(d->EDNummer, QStringLiteral("4011"));
        waehlen(d->CBUstProz, QStringLiteral("2x"));
        d->BtnSpeichern()->click();
        offen = d->isVisible();
        // Read while the dialog is still open, because Abbruch would undo a partly written row and
        // hide it.
        nummer = zeile("NUMMER");
        d->BtnEsc()->click();
    });
    EXPECT_EQ(boxes, QStringList{QStringLiteral("'2x' ist kein gültiger Integerwert")});
    EXPECT_TRUE(offen);
    EXPECT_EQ(nummer, QVariant(QStringLiteral("4010")));
    EXPECT_EQ(ergebnis, int(mrCancel));
    dm->Save();
    EXPECT_EQ(gespeichert(164, "NUMMER || ':' || CAST(UST_PROZ AS INTEGER)"),
              QVariantList{QStringLiteral("4010:20")});
}

TEST_F(BuchKontoTest, ASystemAccountKeepsItsKindAndTheDialogStaysOpenWithTheReason)
{
    bool offen = false;
    zeigen(164, [&](TFOBuchKonto* d) {
        waehlen(d->CBKontoart, QStringLiteral("FIBU"));
        d->BtnSpeichern()->click();
        offen = d->isVisible();
        d->BtnEsc()->click();
    });
    EXPECT_TRUE(offen);
    // Stops the test when there is not exactly one message, since first() needs an entry. Only
    // part of the text is compared below.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().contains(QLatin1String("Dieses Konto wird vom System verwendet")))
        << boxes.first().toStdString();
    dm->Save();
    EXPECT_EQ(gespeichert(164, "KONTOART"), QVariantList{1});
}

TEST_F(BuchKontoTest, ANewAccountStartsAsABookkeepingAccountWithoutTaxAndIsStoredWithItsChoices)
{
    // The flags and uva start as the opposite of the expected defaults, so a dialog that was never
    // read fails the checks.
    struct
    {
        QString art, prozent, nummer;
        bool keineSteuer = false, aktiv = false, sichtbar = false, verrechnung = true;
        int uva = -1;
    } start;
    QString ustKonto;
    zeigen(0, [&](TFOBuchKonto* d) {
        // Taken before the first key stroke, so these are the defaults of a new account and not
        // results of the input below.
        start = {d->CBKontoart->Text(),
                 d->CBUstProz->Text(),
                 d->EDNummer->text(),
                 d->RBKeineSteuer->isChecked(),
                 d->CBAktiv->isChecked(),
                 d->CBSichtbar->isChecked(),
                 d->CBVerrechnungsart->isVisible(),
                 d->CBUvaCode->GetItemIndex()};
        tippen(d->EDNummer, QStringLiteral("3300"));
        tippen(d->EDBezeichnung, QStringLiteral("Rauchfangbedarf GmbH"));
        waehlen(d->CBKontoart, QStringLiteral("Lieferantenkonto"));
        // The tax direction and the rate together decide the proposed account: input tax at 20
        // percent gives 2500, which is stored as ID 157.
        d->RBVorsteuer->click();
        waehlen(d->CBUstProz, QStringLiteral("20"));
        ustKonto = d->EDUstKonto->Text();
        // The box is ticked for a new account, so this click clears it. AKTIV stays untouched, and
        // the two are stored as "JN".
        d->CBSichtbar->click();
        waehlen(d->CBUvaCode, QStringLiteral("Aufwand (2)"));
        tippen(d->EDZusatzKonto->InnerEdit(), QStringLiteral("9800"));
        // Typed with a decimal comma and a sign. The query multiplies by 10, so -12,5 is compared
        // as the integer -125, whatever way the database writes decimals.
        tippen(d->EDZusatzProz, QStringLiteral("-12,5"));
        tippen(d->EDRechHinweis, QStringLiteral("Steuerschuld geht über"));
        tippen(d->EDTaxCode, QStringLiteral("T1"));
        d->BtnSpeichern()->click();
    });
    EXPECT_EQ(start.art, QStringLiteral("FIBU"));
    EXPECT_EQ(start.prozent, QStringLiteral("0"));
    EXPECT_EQ(start.nummer, QString());
    EXPECT_TRUE(start.keineSteuer);
    EXPECT_TRUE(start.aktiv);
    EXPECT_TRUE(start.sichtbar);
    EXPECT_FALSE(start.verrechnung);
    EXPECT_EQ(start.uva, 0);
    EXPECT_EQ(ustKonto, QStringLiteral("2500 Vorsteuer 20%"));
    EXPECT_EQ(ergebnis, int(mrOk));
    // After a successful save the dialog no longer counts the account as new.
    EXPECT_FALSE(dialog->NeuesKonto());
    dm->Save();
    EXPECT_EQ(committed(QStringLiteral(
                  "SELECT BEZEICHNUNG || ':' || KONTOART || ':' || CAST(UST_PROZ AS INTEGER) || ':' || "
                  "USTKONTO || ':' || AKTIV || SICHTBAR || ':' || UVACODE || ':' || ZUSATZKTO || "
                  "':' || CAST(ZUSATZPROZ * 10 AS INTEGER) || ':' || RECHHINWEIS || ':' || TAXCODE || ':' || "
                  "COALESCE(RCTYP, '-') || ':' || COALESCE(VERRECHNUNGSART, -1) FROM KONTONAME "
                  "WHERE NUMMER = '3300'")),
              QVariantList{QStringLiteral(
                  "Rauchfangbedarf GmbH:14:20:157:JN:2:173:-125:Steuerschuld geht über:T1:-:-1")});
}

// In the Italian configuration (federal state 0) the nature code of e-invoices is offered and stored.
TEST_F(BuchKontoTest, TheNatureCodeIsOfferedAndStoredOnlyInTheItalianConfiguration)
{
    // Has to be set before zeigen, which creates the module and the dialog.
    SetConfiguredLand(0);
    bool sichtbar = false;
    zeigen(164, [&](TFOBuchKonto* d) {
        sichtbar = d->CBRcTyp->isVisible() && d->LblRcTyp->isVisible();
        waehlen(d->CBRcTyp, QStringLiteral("N6.3"));
        d->BtnSpeichern()->click();
    });
    EXPECT_TRUE(sichtbar);
    dm->Save();
    EXPECT_EQ(gespeichert(164, "RCTYP"), QVariantList{QStringLiteral("N6.3")});
}

TEST_F(BuchKontoTest, AbbruchOfANewAccountLeavesNoRow)
{
    // Opened here and not by zeigen, because the row count is needed before the dialog adds its
    // new row.
    oeffnen();
    const int vorher = dm->TAMaster->RecordCount();
    zeigen(0, [&](TFOBuchKonto* d) {
        tippen(d->EDNummer, QStringLiteral("3310"));
        d->BtnEsc()->click();
    });
    EXPECT_EQ(ergebnis, int(mrCancel));
    EXPECT_EQ(dm->TAMaster->RecordCount(), vorher);
    // Saving after Abbruch shows that no pending row is left in the module that could still reach
    // the database.
    dm->Save();
    EXPECT_TRUE(committed(QStringLiteral("SELECT ID FROM KONTONAME WHERE NUMMER = '3310'")).isEmpty());
}

// A new revenue account of 10 %: the tax lookup offers every output VAT account, proposes the one of the
// chosen rate (also after another rate was chosen on the way) and the account books its VAT there.
TEST_F(BuchKontoTest, ARevenueAccountOfTenPercentIsOfferedEveryVatAccountAndGetsTheOneOfItsRate)
{
    QStringList angeboten;
    QStringList vorgeschlagen;
    zeigen(0, [&](TFOBuchKonto* d) {
        tippen(d->EDNummer, QStringLiteral("4016"));
        tippen(d->EDBezeichnung, QStringLiteral("Erlöse Holzfeuerung"));
        waehlen(d->CBKontoart, QStringLiteral("Erlöskonto"));
        d->RBUst->click();
        data::DataSet* liste = d->EDUstKonto->LookupDataSet();
        // The loop walks the dataset the lookup itself uses, so its position is kept and restored
        // before the dialog goes on working with it.
        const data::Bookmark stelle = liste->GetBookmark();
        for (liste->First(); !liste->Eof(); liste->Next())
            angeboten << liste->FieldByName(QStringLiteral("Konto"))->AsString();
        liste->GotoBookmark(stelle);
        // Going back and forth shows that each new rate replaces the earlier proposal. The last
        // rate is 10, and that is the one saved.
        for (const char* satz : {"20", "10", "20", "10"}) {
            waehlen(d->CBUstProz, QString::fromLatin1(satz));
            vorgeschlagen << d->EDUstKonto->Text();
        }
        d->BtnSpeichern()->click();
    });
    EXPECT_EQ(angeboten, (QStringList{QStringLiteral("3500 Umsatzsteuer 20%"),
                                      QStringLiteral("3510 Umsatzsteuer 10%")}));
    EXPECT_EQ(
        vorgeschlagen,
        (QStringList{QStringLiteral("3500 Umsatzsteuer 20%"), QStringLiteral("3510 Umsatzsteuer 10%"),
                     QStringLiteral("3500 Umsatzsteuer 20%"), QStringLiteral("3510 Umsatzsteuer 10%")}));
    EXPECT_EQ(ergebnis, int(mrOk));
    dm->Save();
    // The join follows USTKONTO to the VAT account's number. Without a VAT account the query would
    // give no row at all and the comparison would fail.
    EXPECT_EQ(committed(QStringLiteral(
                  "SELECT K.KONTOART || ':' || CAST(K.UST_PROZ AS INTEGER) || ':' || U.NUMMER "
                  "FROM KONTONAME K JOIN KONTONAME U ON U.ID = K.USTKONTO WHERE K.NUMMER = '4016'")),
              QVariantList{QStringLiteral("1:10:3510")});
}

// A stored account shows the VAT account it books on, even one of another rate: opening it changes nothing.
TEST_F(BuchKontoTest, AStoredVatAccountOfAnotherRateShowsAsStored)
{
    // The account has 10 percent but points to 156, the account for 20 percent. Neither showing it
    // nor saving it untouched may replace that with the account of its own rate.
    exec("INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ, USTKONTO) "
         "VALUES (9004, '4017', 'Erlöse alt', 1, 10, 156)");
    QString gezeigt;
    zeigen(9004, [&](TFOBuchKonto* d) {
        gezeigt = d->EDUstKonto->Text();
        d->BtnSpeichern()->click();
    });
    EXPECT_EQ(gezeigt, QStringLiteral("3500 Umsatzsteuer 20%"));
    dm->Save();
    EXPECT_EQ(gespeichert(9004, "USTKONTO"), QVariantList{156});
}
