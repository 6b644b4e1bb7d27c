// The IBAN conversion with a bank: the customers of a bank code, the request file byte by byte, the
// answer file in both forms, and the window with its two pages.
#include "billing/windows/DatenSepaKonvertierung.h"
#include "billing/windows/FormIbanKonvertierung.h"
#include "billing/windows/tests/SepaFixture.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/data/ZPTransaction.h"
#include "platform/core/CodePage.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// Tests the conversion module and its window on the customers of the base fixture plus two more.
// The path goes from a bank code to the loaded customers in TAMaster, on to the request file, then
// from the bank's answer file to the changed mandates and the result list TAListe. The helpers
// read both lists and build answer lines; files go into a temporary directory that is removed with
// the fixture.
class SepaKonvertierungTest : public SepaFixture
{
public:
    std::unique_ptr<TDMSepaKonvertierung> dm;
    QTemporaryDir dir;

    void SetUp() override
    {
        // Must run first: the persons below use address 5012 and the mandates belong to K1 and K2,
        // all of them inserted by the base.
        SepaFixture::SetUp();
        // K1 and K2 at bank 19043, K3 at 32000, K4 at 19043 but paying by payment slip
        for (const char* sql : {
                 "INSERT INTO PERSON (ID, VORNAME, NAME1, ADRESSE, HNR) VALUES (5023, 'Eva', 'Öller', 5012, "
                 "7)",
                 "INSERT INTO PERSON (ID, VORNAME, NAME1, ADRESSE, HNR) VALUES (5024, 'Karl', 'Bar', 5012, "
                 "9)",
                 "INSERT INTO KUNDE (ID, NUMMER, PERSON, ZAHLUNGSART) VALUES (5033, 'K3', 5023, '1')",
                 "INSERT INTO KUNDE (ID, NUMMER, PERSON, ZAHLUNGSART) VALUES (5034, 'K4', 5024, '0')",
                 "INSERT INTO BANK (BLZ, SWIFT, BANKNAME) VALUES (19043, 'BKAUATWW', 'Bank Austria')",
                 "INSERT INTO BANK (BLZ, SWIFT, BANKNAME) VALUES (32000, 'RLNWATWW', 'Raiffeisen')",
                 "EXECUTE PROCEDURE UPDATE_SEPAMANDAT('K1', '2023-05-04 09:08:07', 'AT611904300234573201', "
                 "'BKAUATWW', NULL)",
                 "EXECUTE PROCEDURE UPDATE_SEPAMANDAT('K2', '2022-01-02', 'AT341904300000000042', "
                 "'BKAUATWW', NULL)",
                 "EXECUTE PROCEDURE UPDATE_SEPAMANDAT('K3', '2022-01-02', 'AT483200000012345864', "
                 "'RLNWATWW', NULL)",
                 "EXECUTE PROCEDURE UPDATE_SEPAMANDAT('K4', '2022-01-02', 'AT471904300000000099', "
                 "'BKAUATWW', NULL)",
             })
            exec(sql);
        // Created after the rows and dropped in TearDown before the base, whose database it works
        // on.
        dm.reset(CreateDataModule<TDMSepaKonvertierung>());
    }
    void TearDown() override
    {
        dm.reset();
        SepaFixture::TearDown();
    }

    // Sorted because the order of loading is not part of what the tests check. The list stands at
    // its end afterwards.
    QStringList kunden()
    {
        QStringList out;
        for (dm->TAMaster->First(); !dm->TAMaster->Eof(); dm->TAMaster->Next())
            out << NamedText(dm->TAMaster, "KUNDE");
        out.sort();
        return out;
    }
    struct Ergebnis
    {
        QString kunde, status, meldung, blz, ktonr;
    };
    // Not sorted, since the tests compare row by row with the lines of the answer file. Rows
    // hidden by the list filter do not appear, which the filter checks make use of.
    QList<Ergebnis> ergebnis()
    {
        QList<Ergebnis> out;
        for (dm->TAListe->First(); !dm->TAListe->Eof(); dm->TAListe->Next())
            out << Ergebnis{NamedText(dm->TAListe, "KUNDE"), NamedText(dm->TAListe, "Status"),
                            NamedText(dm->TAListe, "Meldung"), NamedText(dm->TAListe, "BLZ"),
                            NamedText(dm->TAListe, "KTONR")};
        return out;
    }
    // An answer line by position: the request's customer line with the new BIC and IBAN appended.
    static QString positionsZeile(const char* name, const char* kunde, const char* altIban, const char* bic,
                                  const char* iban)
    {
        // The old BIC is the same for all callers, K3 at another bank included. The request line
        // is 170 characters long and blank from 94 on, so the cut at 101 loses nothing.
        QString z = IbanAnfrageKunde(s(altIban), s(name), s(kunde), s("BKAUATWW"));
        // The new BIC takes 101 to 111 and the new IBAN 112 to 131, counted from 0. A short BIC
        // such as SPIHAT22 needs its three blanks, or the IBAN would start too early.
        z = z.left(101) + s(bic).leftJustified(11, u' ') + s(iban).leftJustified(20, u' ');
        return z;
    }
};

TEST_F(SepaKonvertierungTest, TheCustomersOfABankCodeAreLoadedWithTheCodeAsParameter)
{
    dm->LadeKunden(s("19043"));
    // K4 has a mandate at 19043 too but pays by payment slip, so it must not be loaded.
    EXPECT_EQ(kunden(), (QStringList{s("K1"), s("K2")}));
    // A second call replaces the customers of the first; K1 and K2 are gone.
    dm->LadeKunden(s("32000"));
    EXPECT_EQ(kunden(), QStringList{s("K3")});
    // typed text never enters the statement
    const QString boese = s("1' OR '1'='1");
    // Put into the statement as text, this would make the condition true for all banks. As the
    // value of :BLZ it is a bank code that nobody has.
    dm->LadeKunden(boese);
    EXPECT_TRUE(kunden().isEmpty());
    EXPECT_FALSE(dm->TAMaster->EffectiveSelectSQL().contains(boese));
    EXPECT_TRUE(dm->TAMaster->EffectiveSelectSQL().contains(s(":BLZ")));
}

TEST_F(SepaKonvertierungTest, TheRequestFileHasFixedPositionsInWindows1252WithCrLf)
{
    // The sender of the request: the firm's person gives the name in the header line. Its umlaut
    // shows whether the file has one byte per character.
    exec("INSERT INTO PERSON (ID, NAME1) VALUES (5025, 'Eigentümer')");
    exec("INSERT INTO BANKKONTO (ID, BLZ, KTONR) VALUES (5041, 32000, '1')");
    exec("INSERT INTO FIRMA (ID, BEZEICHNUNG, PERSON, BANK) VALUES (5051, 1, 5025, 5041)");
    // Without title and first name the customer's name is exactly "Huberbauer", ten characters, so
    // the blanks behind it can be counted.
    exec("UPDATE PERSON SET VORNAME = NULL, TITEL = NULL, NAME1 = 'Huberbauer' WHERE ID = 5021");
    dm->LadeKunden(s("19043"));
    const QString datei = dir.filePath(s("anfrage.txt"));
    ASSERT_TRUE(dm->SchreibeAnfrage(datei, s("Bank Austria Linz")));
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    // The last line end is cut off and the rest split at the line feed. The first two lines keep
    // their carriage return, the last one has none, hence 171 or 170 bytes. The three lines are
    // the header, K1 and K2.
    const QList<QByteArray> zeilen = bytes.left(bytes.size() - 2).split('\n');
    ASSERT_EQ(zeilen.size(), 3);
    for (const QByteArray& z : zeilen)
        EXPECT_EQ(z.size(), z.endsWith('\r') ? 171 : 170);

    const QByteArray kopf = zeilen[0];
    // In Windows-1252 the ü is the single byte FC; in UTF-8 it would be two bytes and push all
    // later fields of the header one place to the right.
    EXPECT_EQ(kopf.mid(0, 38), QByteArray("Eigent\xFCmer").leftJustified(38, ' '));
    EXPECT_EQ(kopf.mid(38, 38), QByteArray("Bank Austria Linz").leftJustified(38, ' '));
    EXPECT_EQ(kopf.mid(76, 6), QByteArray("2     "));
    EXPECT_EQ(kopf.mid(82, 8), QDate::currentDate().toString(s("yyyyMMdd")).toLatin1());
    EXPECT_EQ(kopf.mid(90, 1), QByteArray("A"));
    // The header's fields add up to the full line: 38 + 38 + 6 + 8 + 1 + 79 = 170.
    EXPECT_EQ(kopf.mid(91, 79).trimmed(), QByteArray());

    QByteArray huber;
    // The order of the customer lines is not fixed, so the line is looked up by the customer
    // number, which starts at offset 51.
    for (const QByteArray& z : zeilen)
        if (z.mid(51, 12).trimmed() == "K1") huber = z;
    ASSERT_FALSE(huber.isEmpty());
    EXPECT_EQ(huber.left(7), QByteArray("0000000"));
    // Bank code and account come out of the IBAN: AT61, then 19043, then the eleven digits
    // 00234573201, leading zeros kept.
    EXPECT_EQ(huber.mid(7, 5), QByteArray("19043"));
    EXPECT_EQ(huber.mid(12, 11), QByteArray("00234573201"));
    // a name of ten characters, then 18 blanks, then the customer number at position 52
    EXPECT_EQ(huber.mid(23, 28 + 12),
              QByteArray("Huberbauer") + QByteArray(18, ' ') + QByteArray("K1          "));
    // Eight characters and three blanks fill the eleven places, so the old IBAN starts at 74. It
    // ends at 93, and the 76 places from there to 170 are blank.
    EXPECT_EQ(huber.mid(63, 11), QByteArray("BKAUATWW   "));
    EXPECT_EQ(huber.mid(74, 20), QByteArray("AT611904300234573201"));
    EXPECT_EQ(huber.mid(94, 76).trimmed(), QByteArray());
    // the module's transaction committed after writing
    EXPECT_FALSE(dm->Transaction->Active() && dm->Transaction->UpdatesPending());
}

TEST_F(SepaKonvertierungTest, AnswerLinesInBothFormsUpdateTheMandatesAsAmendmentsAndTheBankTable)
{
    // Each line stands for one outcome, in the order of the expected results below. In the field
    // form the old IBAN is the fifth field, the new BIC the sixth and the new IBAN the seventh.
    const QStringList zeilen = {
        // by position: K1 moves to the bank 32000
        positionsZeile("Huber", "K1", "AT611904300234573201", "rlnwatww", "AT483200000012345864"),
        // by field: an unknown number, but the old IBAN is K2's
        s("x;Gruber;K99;BKAUATWW;AT341904300000000042;SPIHAT22;AT272031300000012345"),
        // no new BIC
        s("x;Öller;K3;RLNWATWW;AT483200000012345864;;AT272031300000012345"),
        // an invalid new IBAN
        positionsZeile("Öller", "K3", "AT483200000012345864", "SPIHAT22", "AT022031300000012346"),
        // no customer number (one longer than ten characters counts as none)
        s("x;Niemand;K12345678901;X;AT00;SPIHAT22;AT272031300000012345"),
        // neither the number nor the old IBAN known
        s("x;Niemand;K98;X;AT611904300000000000;SPIHAT22;AT272031300000012345"),
    };
    const QString datei = dir.filePath(s("antwort.txt"));
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The bank's header line gives no result: seven lines are written and six results expected.
    f.write("Kopfzeile der Bank\r\n");
    // Converted because the file is in the bank's code page; the name Öller has a character
    // outside ASCII.
    f.write(CodePage::toWindows1252(zeilen.join(s("\r\n"))));
    f.close();
    dm->LeseAntwort(datei);

    const QList<Ergebnis> e = ergebnis();
    // Fatal, because the loop below reaches for six rows by index.
    ASSERT_EQ(e.size(), 6);
    struct Erwartet
    {
        const char* kunde;
        const char* status;
        const char* meldung;
        const char* blz;
    };
    // K2 was found by its old IBAN, so the row shows K2 and not the K99 of the file. Bank code
    // 20313 is taken from the new IBAN, AT27 20313 00000012345, even where nothing was changed; an
    // invalid IBAN gives no code.
    const Erwartet erwartet[] = {{"K1", "CMPT", "ok", "32000"},
                                 {"K2", "CMPT", "ok", "20313"},
                                 {"K3", "NFND", "Keine Änderung", "20313"},
                                 {"K3", "NFND", "Neuer IBAN ist ungültig !", ""},
                                 {"", "NFND", "Kunde nicht gefunden", "20313"},
                                 {"K98", "NFND", "Kunde nicht gefunden", "20313"}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(e[i].kunde, s(erwartet[i].kunde)) << i;
        EXPECT_EQ(e[i].status, s(erwartet[i].status)) << i;
        EXPECT_EQ(e[i].meldung, s(erwartet[i].meldung)) << i;
        EXPECT_EQ(e[i].blz, s(erwartet[i].blz)) << i;
    }
    // The last eleven digits of AT48 32000 00012345864, with the leading zeros.
    EXPECT_EQ(e[0].ktonr, s("00012345864"));

    // committed, as amendments with the old date of signing
    const QVariantList k1 =
        row(s("SELECT SM.IBAN, SM.BIC, SM.CHANGED, SM.OLDIBAN, SM.OLDBIC, SM.DATUMUNTERSCHRIFT "
              "FROM KUNDE K JOIN SEPAMANDAT SM ON SM.ID = K.MANDATID WHERE K.NUMMER = 'K1'"));
    EXPECT_EQ(k1[0].toString(), s("AT483200000012345864"));
    // The file has this BIC in small letters; the mandate gets it in capitals.
    EXPECT_EQ(k1[1].toString(), s("RLNWATWW"));
    EXPECT_EQ(k1[2].toString(), s("J"));
    EXPECT_EQ(k1[3].toString(), s("AT611904300234573201"));
    EXPECT_EQ(k1[4].toString(), s("BKAUATWW"));
    // An amendment keeps the customer's signature, so date and time are still those given to K1 in
    // SetUp, down to the second.
    EXPECT_EQ(k1[5].toDateTime(), QDateTime(QDate(2023, 5, 4), QTime(9, 8, 7)));
    EXPECT_EQ(
        one("SELECT SM.IBAN FROM KUNDE K JOIN SEPAMANDAT SM ON SM.ID = K.MANDATID WHERE K.NUMMER = 'K2'")
            .toString(),
        s("AT272031300000012345"));
    // Neither of the two lines for K3 was accepted, so its mandate still has the old IBAN.
    EXPECT_EQ(
        one("SELECT SM.IBAN FROM KUNDE K JOIN SEPAMANDAT SM ON SM.ID = K.MANDATID WHERE K.NUMMER = 'K3'")
            .toString(),
        s("AT483200000012345864"));
    // the bank present in BANK got the new BIC; an unknown bank is not added
    EXPECT_EQ(one("SELECT SWIFT FROM BANK WHERE BLZ = 32000").toString(), s("RLNWATWW"));
    EXPECT_EQ(one("SELECT COUNT(*) FROM BANK WHERE BLZ = 20313").toInt(), 0);

    // the filter: without "OK anzeigen" only the rows not done stay
    dm->SetListFilter(false, true);
    for (const Ergebnis& r : ergebnis())
        EXPECT_EQ(r.status, s("NFND"));
    // The four are both rows of K3, the one without a customer, and K98. The first argument lets
    // in the rows that are done, the second those that are not, so the next call leaves K1 and K2.
    EXPECT_EQ(ergebnis().size(), 4);
    dm->SetListFilter(true, false);
    EXPECT_EQ(ergebnis().size(), 2);
    dm->SetListFilter(true, true);
    EXPECT_EQ(ergebnis().size(), 6);
}

TEST_F(SepaKonvertierungTest, AnAnswerLineIsReadByPositionUpToSixFieldsAndByFieldFromSeven)
{
    // One answer line and the four values expected from it; an empty text means that the field
    // counts as not given.
    struct Case
    {
        QString zeile;
        const char* kunde;
        const char* bic;
        const char* iban;
        const char* name;
    };
    // The name "Huber; Maria" brings a semicolon into a line by position, but two fields are far
    // from seven. By field, blanks around the values are dropped and fields after the seventh
    // ignored. A customer number of eleven characters becomes empty while the rest is still read.
    // Six semicolons alone make seven empty fields.
    const Case cases[] = {
        {positionsZeile("Huber; Maria", "K1", "AT611904300234573201", "RLNWATWW", "AT483200000012345864"),
         "K1", "RLNWATWW", "AT483200000012345864", "Huber; Maria"},
        {s("0;Huber;K1;A;B;RLNWATWW;AT483200000012345864"), "K1", "RLNWATWW", "AT483200000012345864",
         "Huber"},
        {s("0; Huber ; K1 ;A;B; RLNWATWW ; AT483200000012345864 ;x;y"), "K1", "RLNWATWW",
         "AT483200000012345864", "Huber"},
        {s("0;Huber;K12345678901;A;B;C;D"), "", "C", "D", "Huber"},
        {s(""), "", "", "", ""},
        {s(";;;;;;"), "", "", "", ""},
    };
    for (const Case& c : cases) {
        const TIbanAntwortZeile z = LiesIbanAntwortZeile(c.zeile);
        EXPECT_EQ(z.Kunde, s(c.kunde)) << c.zeile.toStdString();
        EXPECT_EQ(z.Bic, s(c.bic)) << c.zeile.toStdString();
        EXPECT_EQ(z.Iban, s(c.iban)) << c.zeile.toStdString();
        EXPECT_EQ(z.Name, s(c.name)) << c.zeile.toStdString();
    }
}

// ---- the window

TEST_F(SepaKonvertierungTest, TheWindowWritesTheRequestReadsTheAnswerAndLocatesTheCustomer)
{
    // The window is made by its class name, so the classes must be registered first; the base
    // takes the registration back in TearDown.
    RegisterBillingWindowsClasses();
    QWidget* w = CreateWindowOfClass(s("TFOIbanKonvertierung"), nullptr);
    auto* window = qobject_cast<TFOIbanKonvertierung*>(w);
    ASSERT_NE(window, nullptr);
    window->resize(1000, 620);
    window->show();
    EXPECT_EQ(window->windowTitle(), s("Hilfsprogramm zur IBAN-Konvertierung"));

    // page 1
    window->EDBlz->setFocus();
    tasten(window->EDBlz, s("19043"));
    window->BtnKundenLaden->click();
    EXPECT_EQ(window->Module()->TAMaster->RecordCount(), 2);
    const QString anfrage = dir.filePath(s("anfrage.txt"));
    QString gezeigt;
    // Stands in for the file dialog, and OnShowFile for the display of the file. Both must be set
    // before the click, which would otherwise wait for a clerk.
    window->OnSaveFileName = [&](QWidget*) { return anfrage; };
    window->OnShowFile = [&](const QString& f) { gezeigt = f; };
    window->EDBank->setText(s("Bank Austria"));
    window->BtnDateiErstellen->click();
    EXPECT_TRUE(QFile::exists(anfrage));
    EXPECT_EQ(gezeigt, anfrage);
    EXPECT_TRUE(window->MEHinweis->isVisible());
    EXPECT_TRUE(
        window->MEHinweis->toPlainText().startsWith(s("Die Datei \"%1\" wurde nun erstellt.").arg(anfrage)));
    EXPECT_EQ(boxes, QStringList{s(
                         "Datei wurde erstellt. Beachten sie die Hinweise zur Weiterleitung an die Bank!")});
    // Collected here and checked at the end, so a fault on the first page does not keep the second
    // from being tested and photographed.
    QStringList faults = faultsAndScreenshot(window, s("iban-konvertierung-anfrage"));

    // page 2
    boxes.clear();
    const QString antwort = dir.filePath(s("antwort.txt"));
    QFile f(antwort);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Kopf\r\n");
    // This line has no character outside ASCII, so Latin-1 gives the same bytes as the bank's code
    // page. The text written next starts with the line end that closes it.
    f.write(
        positionsZeile("Huber", "K1", "AT611904300234573201", "RLNWATWW", "AT483200000012345864").toLatin1());
    f.write("\r\nx;Niemand;K98;X;AT611904300000000000;SPIHAT22;AT272031300000012345\r\n");
    f.close();
    // The second page has to be in front, since isVisible is false for widgets of a hidden page
    // and the check below would hold for the wrong reason.
    window->PageControl->setCurrentIndex(1);
    EXPECT_FALSE(window->CBOk->isVisible());
    window->OnOpenFileName = [&](QWidget*) { return antwort; };
    window->BtnDateiEinlesen->click();
    EXPECT_EQ(boxes, QStringList{s("Datei wurde fertig eingelesen. Beachten sie die Hinweise!")});
    EXPECT_TRUE(window->CBOk->isVisible());
    EXPECT_TRUE(window->BtnDrucken->isVisible());
    EXPECT_EQ(window->Module()->TAListe->RecordCount(), 2);
    faults += faultsAndScreenshot(window, s("iban-konvertierung-antwort"));
    window->CBOk->click();
    // Without the done rows K1 disappears and the unknown K98 stays. The second click brings K1
    // back, which the First below relies on.
    EXPECT_EQ(window->Module()->TAListe->RecordCount(), 1);
    window->CBOk->click();

    window->Module()->TAListe->First();
    // The key handler is called directly, so the focus does not matter. F11 and the double click
    // each send one MSG_LOCATE for the current row, which the base's recorder puts into located.
    window->FormKeyDown(Qt::Key_F11, Qt::NoModifier);
    ASSERT_EQ(located.size(), 1);
    EXPECT_EQ(located[0].toList(), (QVariantList{s("KUNDE"), s("K1")}));
    window->GRListe->OnDblClick();
    EXPECT_EQ(located.size(), 2);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    window->close();
    // Created without a parent, so the test has to delete it.
    delete window;
}

} // namespace
