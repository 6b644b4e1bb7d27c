// The voucher overview through its real widgets, on committed bookings of the customer account: the
// period buttons, the coupled "Soll"/"Haben" boxes, the firm filter, the quick correction with its
// counter, the special filter on a clicked cell with its footers, the customer locate, the save that
// commits the correction, the dialog variant and the journal window.
#include "billing/windows/FormBasisJournal.h"
#include "billing/windows/FormBeleg.h"
#include "billing/windows/FrameBelegBasis.h"
#include "billing/windows/FrameBuchBeleg.h"
#include "billing/windows/FrameKontoname.h"
#include "billing/windows/tests/BelegFensterFixture.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPFormStorage.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDateEdit.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/errors/MessageIds.h"
#include "platform/data/Field.h"
#include "shell/windows/TDMHints.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace {

class BelegTest : public BelegFensterFixture
{
public:
    QPointer<TFOBeleg> fenster;
    TFRBuchBeleg* fr = nullptr;
    TFRBelegBasis* beleg = nullptr;
    TDMBuchkontoBeleg* dm = nullptr;
    QDateTime uhr = QDateTime(QDate(2024, 3, 1), QTime(10, 0, 0));

    void SetUp() override
    {
        BelegFensterFixture::SetUp();
        fenster = qobject_cast<TFOBeleg*>(CreateWindowOfClass(QStringLiteral("TFOBeleg"), nullptr));
        ASSERT_TRUE(fenster);
        fr = fenster->FRBuchBeleg;
        beleg = fr->FRBeleg;
        dm = fenster->Module();
        ASSERT_TRUE(dm);
        beleg->Uhr = [this] { return uhr; };
        fenster->show();
        QApplication::setActiveWindow(fenster);
        ASSERT_TRUE(geladen(dm));
    }
    void TearDown() override
    {
        delete fenster.data();
        BelegFensterFixture::TearDown();
    }

    // The day typed into the date edit, left with Tab.
    void tag(const QString& text)
    {
        fr->EDDatum->setFocus();
        fr->EDDatum->selectAll();
        QTest::keyClicks(fr->EDDatum, text);
        QTest::keyClick(fr->EDDatum, Qt::Key_Tab);
        ASSERT_TRUE(geladen(dm));
    }
    void klick(QAbstractButton* button)
    {
        button->click();
        ASSERT_TRUE(geladen(dm));
    }
    // The grid column showing the field.
    int spalte(const char* feld) const
    {
        for (int c = 0; c < beleg->Grid->ColumnCount(); ++c)
            if (beleg->Grid->ColumnField(c)->FieldName().compare(QLatin1String(feld), Qt::CaseInsensitive) ==
                0)
                return c;
        return -1;
    }
    // The footer text under the column of the field.
    QString fuss(const char* feld) { return beleg->Grid->TotalText(spalte(feld)); }
    // A mouse click on the cell of the row whose text is Text, in the column of the field.
    void zelleKlicken(const QString& text, const char* feld)
    {
        QAbstractItemModel* model = beleg->Grid->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            if (model->index(r, spalte("TEXT")).data().toString() != text) continue;
            const QRect rect = beleg->Grid->visualRect(model->index(r, spalte(feld)));
            QTest::mouseClick(beleg->Grid->viewport(), Qt::LeftButton, {}, rect.center());
            return;
        }
        ADD_FAILURE() << "keine Zeile " << text.toStdString();
    }
    int buchungen() { return committed(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG")).value(0).toInt(); }
};

const QString kZahlung = QStringLiteral("Zahlung O'Brien");

} // namespace

// The first account of the list (2000 "Kunden") on today, then February through the typed day and the
// month button; the window keeps to the office's screen.
TEST_F(BelegTest, TheOverviewShowsTheLedgerOfTheChosenAccountAndDay)
{
    EXPECT_TRUE(fenster->windowTitle().startsWith(QStringLiteral("Belegübersicht")));
    EXPECT_EQ(fr->FRKonto->Label3->text(), QStringLiteral("Buchhaltungskonto:"));
    EXPECT_EQ(fr->FRKonto->DBKontoNr->Text(), QStringLiteral("2000"));
    EXPECT_EQ(fr->FRKonto->DBKontoname->Text(), QStringLiteral("Kunden"));
    EXPECT_EQ(fr->EDDatum->Date(), QDate::currentDate());
    EXPECT_TRUE(beleg->RBDatum->isChecked());
    EXPECT_EQ(dm->VonDatum(), QDate::currentDate());

    tag(QStringLiteral("15.02.2024"));
    EXPECT_EQ(texte(dm), (QStringList{QStringLiteral("Kehrung"), kZahlung}));
    klick(beleg->RBMonat);
    EXPECT_EQ(texte(dm), (QStringList{QStringLiteral("Kehrung"), kZahlung, QStringLiteral("Messung")}));
    EXPECT_EQ(fuss("DATUM"), QStringLiteral("01.02.2024"));
    EXPECT_EQ(fuss("TEXT"), QStringLiteral("29.02.2024"));
    EXPECT_EQ(fuss("GEGENBEZ"), QStringLiteral("120,00"));
    EXPECT_EQ(fuss("SOLL"), QStringLiteral("72,00"));
    EXPECT_EQ(fuss("HABEN"), QStringLiteral("30,00"));
    EXPECT_EQ(fuss("SUMMESALDO"), QStringLiteral("162,00"));
    const QStringList titel = [&] {
        QStringList t;
        for (int c = 0; c < beleg->Grid->ColumnCount(); ++c)
            t << beleg->Grid->model()->headerData(c, Qt::Horizontal).toString();
        return t;
    }();
    EXPECT_EQ(titel, (QStringList{"Nr", "Datum", "Beleg", "Text", "Lieferant/Kunde", "GKto",
                                  "Gegenkonto Name", "Soll", "Haben", "Saldo"}));

    const QStringList faults = faultsAndScreenshot(fenster, QStringLiteral("Belegübersicht"));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST_F(BelegTest, ThePeriodButtonsSetTheKindOfPeriod)
{
    tag(QStringLiteral("15.02.2024"));
    const struct
    {
        TZPRadioButton* button;
        QDate von, bis;
        int zeilen;
    } cases[] = {
        {beleg->RBMonat, QDate(2024, 2, 1), QDate(2024, 2, 29), 3},
        {beleg->RBJahr, QDate(2024, 1, 1), QDate(2024, 12, 31), 4},
        {beleg->RBAlle, QDate(1900, 1, 1), QDate(2100, 12, 31), 4},
        {beleg->RBDatum, QDate(2024, 2, 15), QDate(2024, 2, 15), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button->text().toStdString());
        klick(c.button);
        EXPECT_TRUE(c.button->isChecked());
        EXPECT_EQ(dm->VonDatum(), c.von);
        EXPECT_EQ(dm->BisDatum(), c.bis);
        EXPECT_EQ(texte(dm).size(), c.zeilen);
    }
}

// Unticking one side while the other is unticked ticks the other again: the ledger never shows nothing.
TEST_F(BelegTest, UntickingOneSideTicksTheOtherBeforeTheFlagsGoOut)
{
    tag(QStringLiteral("15.02.2024"));
    klick(beleg->RBMonat);
    klick(beleg->CBHaben);
    EXPECT_TRUE(beleg->CBSoll->isChecked());
    EXPECT_FALSE(beleg->CBHaben->isChecked());
    EXPECT_EQ(dm->Anzeige(), TDMBuchkonto::AnzeigeSoll);
    EXPECT_EQ(texte(dm), (QStringList{QStringLiteral("Kehrung"), QStringLiteral("Messung")}));

    klick(beleg->CBSoll);
    EXPECT_FALSE(beleg->CBSoll->isChecked());
    EXPECT_TRUE(beleg->CBHaben->isChecked());
    EXPECT_EQ(dm->Anzeige(), TDMBuchkonto::AnzeigeHaben);
    EXPECT_EQ(texte(dm), QStringList{kZahlung});

    klick(beleg->CBSoll);
    EXPECT_EQ(dm->Anzeige(), TDMBuchkonto::AnzeigeSoll | TDMBuchkonto::AnzeigeHaben);
    EXPECT_EQ(texte(dm).size(), 3);
}

TEST_F(BelegTest, OnlyTheCurrentFirmWithAFirmAndAFirmTextThatIsNoNumberIsRefused)
{
    tag(QStringLiteral("15.02.2024"));
    klick(beleg->RBMonat);
    // ticked with an empty firm box: all firms
    klick(beleg->CBFirma);
    EXPECT_EQ(dm->Anzeige() & TDMBuchkonto::AnzeigeFirma, TDMBuchkonto::AnzeigeFirma);
    EXPECT_EQ(texte(dm).size(), 3);

    fr->EDFirma->InnerEdit()->setFocus();
    QTest::keyClicks(fr->EDFirma->InnerEdit(), QStringLiteral("2"));
    ASSERT_TRUE(geladen(dm));
    EXPECT_EQ(texte(dm), QStringList{kZahlung});
    EXPECT_EQ(fuss("GEGENBEZ"), QStringLiteral("0,00"));

    QTest::keyClicks(fr->EDFirma->InnerEdit(), QStringLiteral("x"));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().contains(QLatin1String("keine Firmennummer"))) << boxes.first().toStdString();
    ASSERT_TRUE(geladen(dm));
    EXPECT_EQ(dm->Firma(), QVariant(2));
    EXPECT_EQ(texte(dm), QStringList{kZahlung});

    // unticked: all firms again, whatever the box holds
    klick(beleg->CBFirma);
    EXPECT_EQ(texte(dm).size(), 3);
}

// The counter counts every click; a click more than 60 seconds after the last executed correction starts
// at 1 again. Up to the fifth it asks, and only "Ja" deletes.
TEST_F(BelegTest, TheSixthCorrectionInARowDeletesWithoutAskingAndAMinuteLaterItAsksAgain)
{
    klick(beleg->RBAlle);
    const int vorher = texte(dm).size();
    ASSERT_EQ(vorher, 4);
    const struct
    {
        int sekunden; // after the binding
        int antwort;
        int zaehler;
        bool fragt;
        int zeilen;
    } schritte[] = {
        {1, mrYes, 1, true, 3},          {10, mrNo, 2, true, 3}, {20, mrCancel, 3, true, 3},
        {30, mrNo, 4, true, 3},          {40, mrNo, 5, true, 3}, {59, mrNo, 6, false, 2},
        {59 + 61, mrCancel, 1, true, 2},
    };
    const QDateTime gebunden = uhr;
    for (const auto& s : schritte) {
        SCOPED_TRACE(s.sekunden);
        uhr = gebunden.addSecs(s.sekunden);
        answer = s.antwort;
        boxes.clear();
        beleg->BtnKorr->click();
        EXPECT_EQ(beleg->KorrekturZaehler(), s.zaehler);
        EXPECT_EQ(boxes, s.fragt ? QStringList{QStringLiteral("Buchung löschen?")} : QStringList());
        EXPECT_EQ(texte(dm).size(), s.zeilen);
    }
    // Nothing is committed before the window saves: another user still sees every booking.
    EXPECT_EQ(buchungen(), 7);
    EXPECT_TRUE(dm->UpdatesPending());
}

TEST_F(BelegTest, ACorrectionInAClosedMonthShowsTheDatabasesMessageAndLeavesTheLedger)
{
    temp->db().executeImmediate(
        QStringLiteral("INSERT INTO FIRMA_JAHR (FIRMA, JAHR, ABSCHLUSS) VALUES (1, 2024, 2)"));
    tag(QStringLiteral("20.02.2024"));
    ASSERT_EQ(texte(dm), QStringList{QStringLiteral("Messung")});
    answer = mrYes;
    beleg->BtnKorr->click();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0], QStringLiteral("Buchung löschen?"));
    EXPECT_TRUE(boxes[1].contains(QStringLiteral("Das Datum fällt in ein abgeschlossenes Monat")))
        << boxes[1].toStdString();
    EXPECT_EQ(texte(dm), QStringList{QStringLiteral("Messung")});
    EXPECT_FALSE(dm->UpdatesPending());
}

// "Spezialfilter": the next cell clicked gives the filter ("GKto" 2700: the payment), the footers sum the
// rows shown; further clicks change nothing until the box is ticked again.
TEST_F(BelegTest, TheSpecialFilterFiltersOnTheClickedCellOnceAndSumsTheRowsShown)
{
    tag(QStringLiteral("15.02.2024"));
    klick(beleg->RBMonat);
    beleg->CBFilter->click();
    EXPECT_EQ(beleg->LbFilter->text(), QStringLiteral("Feld anklicken!"));
    EXPECT_EQ(beleg->CBFilter->ColorChecked(), beleg->LbFilter->palette().color(QPalette::WindowText));
    EXPECT_EQ(texte(dm).size(), 3);

    zelleKlicken(kZahlung, "GEGENNR");
    EXPECT_EQ(beleg->LbFilter->text(), QStringLiteral("auf GEGENNR=2700"));
    EXPECT_EQ(texte(dm), QStringList{kZahlung});
    EXPECT_EQ(fuss("SOLL"), QStringLiteral("0,00"));
    EXPECT_EQ(fuss("HABEN"), QStringLiteral("30,00"));
    EXPECT_EQ(fuss("LieferantKunde"), QStringLiteral("2700"));
    // the balances stay those of the account
    EXPECT_EQ(fuss("SUMMESALDO"), QStringLiteral("162,00"));

    zelleKlicken(kZahlung, "TEXT");
    EXPECT_EQ(beleg->LbFilter->text(), QStringLiteral("auf GEGENNR=2700"));
    EXPECT_EQ(texte(dm), QStringList{kZahlung});

    beleg->CBFilter->click();
    EXPECT_EQ(beleg->LbFilter->text(), QString());
    EXPECT_EQ(texte(dm).size(), 3);
    EXPECT_EQ(fuss("SOLL"), QStringLiteral("72,00"));
    EXPECT_EQ(fuss("LieferantKunde"), QString());

    // ticked again, the next click filters on a counter account of several rows
    beleg->CBFilter->click();
    zelleKlicken(QStringLiteral("Messung"), "GEGENNR");
    EXPECT_EQ(beleg->LbFilter->text(), QStringLiteral("auf GEGENNR=4010"));
    EXPECT_EQ(texte(dm), (QStringList{QStringLiteral("Kehrung"), QStringLiteral("Messung")}));
    EXPECT_EQ(fuss("SOLL"), QStringLiteral("72,00"));
    EXPECT_EQ(fuss("HABEN"), QStringLiteral("0,00"));
}

TEST_F(BelegTest, TheSaldoOfADaysLastRowIsBold)
{
    tag(QStringLiteral("15.02.2024"));
    klick(beleg->RBMonat);
    QStringList fett;
    data::DataSet* ds = dm->TABuchung;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        QFont font;
        beleg->Grid->OnCellFont(spalte("SUMMESALDO"), font);
        QFont andere;
        beleg->Grid->OnCellFont(spalte("SOLL"), andere);
        EXPECT_FALSE(andere.bold());
        if (font.bold()) fett << NamedText(ds, "TEXT");
    }
    EXPECT_EQ(fett, (QStringList{kZahlung, QStringLiteral("Messung")}));
}

TEST_F(BelegTest, TheLocateButtonAndADoubleClickShowTheBookingsCustomer)
{
    QVariantList gesendet;
    auto* listener = new TZPMessageSource(mm.get());
    listener->SetMessageHandler(mm->ZP());
    listener->SetOnMessage([&](TZPMessage& m) {
        if (m.Msg == MSG_LOCATE) gesendet << m.Value;
    });
    tag(QStringLiteral("15.02.2024"));
    ASSERT_TRUE(dm->TABuchung->Locate(QStringLiteral("TEXT"), QStringLiteral("Kehrung")));
    fr->BtnLocate->click();
    zelleKlicken(QStringLiteral("Kehrung"), "TEXT");
    const QRect rect = beleg->Grid->visualRect(beleg->Grid->currentIndex());
    QTest::mouseDClick(beleg->Grid->viewport(), Qt::LeftButton, {}, rect.center());
    // a booking without a customer sends nothing
    ASSERT_TRUE(dm->TABuchung->Locate(QStringLiteral("TEXT"), kZahlung));
    fr->BtnLocate->click();
    const QVariant kunde = QVariantList{QStringLiteral("KUNDE"), QStringLiteral("K1")};
    EXPECT_EQ(gesendet, (QVariantList{kunde, kunde}));
}

// The save of the window commits the correction; afterwards the account typed into the number box is the
// current one again.
TEST_F(BelegTest, TheSaveCommitsTheCorrectionAndLocatesTheTypedAccountAgain)
{
    klick(beleg->RBAlle);
    ASSERT_TRUE(dm->TABuchung->Locate(QStringLiteral("TEXT"), QStringLiteral("Messung")));
    beleg->BtnKorr->click();
    ASSERT_TRUE(dm->UpdatesPending());
    EXPECT_EQ(buchungen(), 7);
    fr->FRKonto->DBKontoNr->SetText(QStringLiteral("2700"));
    QTest::keyClick(fenster, Qt::Key_F2);
    EXPECT_FALSE(dm->UpdatesPending());
    EXPECT_EQ(buchungen(), 5);
    ASSERT_TRUE(QTest::qWaitFor([this] { return NamedValue(dm->TAMaster, "ID").toInt() == 153; }, 5000));
    ASSERT_TRUE(geladen(dm));
    EXPECT_EQ(texte(dm), QStringList{kZahlung});
}

TEST_F(BelegTest, TheWindowShowsTheSpecialFilterTipWhenItIsShown)
{
    TDMHints hints;
    fenster->hide();
    fenster->show();
    ASSERT_TRUE(hints.BalloonHint());
    EXPECT_EQ(hints.BalloonText(), TDMHints::TipText(9));
}

// The dialog variant beside payment entry: account, firm and day in one go, one reload; closing hides.
TEST_F(BelegTest, TheDialogShowsAnAccountFirmAndDayWithOneReloadAndClosingHidesIt)
{
    QPointer<TDLGBeleg> dlg = TFOVater::CreateForm<TDLGBeleg>(nullptr);
    TDMBuchkonto* dlgModul = dlg->Module();
    dlg->show();
    ASSERT_TRUE(geladen(dlgModul));
    int opens = 0;
    dlgModul->TABuchung->BeforeOpen = [&](data::DataSet&) { ++opens; };
    dlgModul->TASaldo->BeforeOpen = [&](data::DataSet&) { ++opens; };
    dlg->FRBuchBeleg->FRBeleg->CBFirma->click();
    ASSERT_TRUE(geladen(dlgModul));
    opens = 0;

    dlg->ShowBeleg(153, QStringLiteral("2"), QDate(2024, 2, 15));
    EXPECT_TRUE(dlgModul->ZPTimer->Enabled());
    ASSERT_TRUE(geladen(dlgModul));
    EXPECT_EQ(opens, 2);
    EXPECT_EQ(dlg->FRBuchBeleg->FRKonto->DBKontoNr->Text(), QStringLiteral("2700"));
    EXPECT_EQ(dlg->FRBuchBeleg->EDFirma->Text(), QStringLiteral("2"));
    EXPECT_EQ(dlg->FRBuchBeleg->EDDatum->Date(), QDate(2024, 2, 15));
    EXPECT_EQ(dlgModul->Firma(), QVariant(2));
    EXPECT_EQ(texte(dlgModul), QStringList{kZahlung});

    buche("15.02.2024", 2, 153, 159, 5, 0, "H", "Nachzahlung", "");
    dlg->Reload();
    EXPECT_EQ(texte(dlgModul), (QStringList{kZahlung, QStringLiteral("Nachzahlung")}));

    dlg->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(dlg);
    EXPECT_FALSE(dlg->isVisible());
    delete dlg.data();
}

TEST_F(BelegTest, TheJournalShowsTheModuleItIsGivenAndClosingMinimisesIt)
{
    std::unique_ptr<TDMBuchkonto> journalModul(CreateDataModule<TDMBuchkontoBeleg>());
    QPointer<TFOBasisJournal> journal = TFOVater::CreateForm<TFOBasisJournal>(nullptr);
    EXPECT_TRUE(journal->windowTitle().startsWith(QStringLiteral("Buchungsjournal")));
    journal->SetDataModule(journalModul.get());
    journal->show();
    journalModul->LocateKonto(159);
    journalModul->SetDatum(QDate(2024, 2, 15));
    journal->FRBeleg->RBMonat->click();
    ASSERT_TRUE(geladen(journalModul.get()));
    EXPECT_EQ(texte(journalModul.get()).size(), 3);
    EXPECT_EQ(journal->FRBeleg->Grid->TotalText(spalte("SUMMESALDO")), QStringLiteral("162,00"));

    journal->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(journal);
    EXPECT_TRUE(journal->isMinimized());
    delete journal.data();
    // the module outlives its journal window
    journalModul->SetZeitraum(TDMBuchkonto::ZeitraumJahr);
    ASSERT_TRUE(geladen(journalModul.get()));
    EXPECT_EQ(texte(journalModul.get()).size(), 4);
}

// The grid's layout is the user's: kept under "Ruvexa\Kontobeleg" when the window goes, and read again
// by the next one.
TEST_F(BelegTest, TheGridLayoutIsKeptUnderKontobeleg)
{
    beleg->Grid->setColumnWidth(spalte("TEXT"), 321);
    delete fenster.data();
    TZPAppStorage storage;
    storage.SetRoot(QStringLiteral("Ruvexa"));
    ASSERT_TRUE(storage.ValueStored(QStringLiteral("Kontobeleg"), QStringLiteral("Count")));
    EXPECT_EQ(storage.ReadString(QStringLiteral("Kontobeleg"), QStringLiteral("Column6")),
              QStringLiteral("TEXT,321,1,1"));

    fenster = qobject_cast<TFOBeleg*>(CreateWindowOfClass(QStringLiteral("TFOBeleg"), nullptr));
    ASSERT_TRUE(fenster);
    fr = fenster->FRBuchBeleg;
    beleg = fr->FRBeleg;
    dm = fenster->Module();
    fenster->show();
    ASSERT_TRUE(geladen(dm));
    EXPECT_EQ(beleg->Grid->columnWidth(spalte("TEXT")), 321);
}
