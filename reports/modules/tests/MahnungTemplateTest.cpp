// The dunning letter printed from a new database through its wizard, as a clerk runs it: the dunned
// invoices and the total on the page, the payment QR code decoding to the module's text, and both
// letters marked printed.
#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/texts/BusinessCodes.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/Field.h"
#include "reports/modules/DatenFRMahnung.h"
#include "reports/modules/WizardFRMahnung.h"
#include "reports/modules/tests/TemplateTestSupport.h"

#include <QDir>
#include <QPrinter>
#include <QTest>

using namespace templatetest;

namespace {

// Firm 1 (Franz Fang, account 5501); customer KM-1 (Herta Hofer) dunned for 2026/1/20001 (120,00 open,
// 5,00 fees) and 2026/1/20002 (60,00 open, 1,50 interest); customer KM-2 dunned for 2026/1/20003 (40,00).
const char* const kMahnungRows[] = {
    "INSERT INTO ORT (ID, PLZ, STAAT, ORT) VALUES (851, '5020', 'A', 'Salzburg')",
    "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (951, 'Getreidegasse', 851)",
    "INSERT INTO BANK (BLZ, ID, SWIFT, BANKNAME) VALUES (20404, 51, 'SBGSAT2SXXX', 'Salzburger Sparkasse')",
    "INSERT INTO PERSON (ID, VORNAME, NAME1, ADRESSE, HNR, TEL1) VALUES (5001, 'Franz', 'Fang', 951, 3, "
    "'0662 1234')",
    "INSERT INTO BANKKONTO (ID, BLZ, KTONR, IBAN, EMPFAENGERZEILE1) VALUES (5501, 20404, '06123456789', "
    "'AT502040406123456789', 'Franz Fang')",
    "INSERT INTO FIRMA (ID, BEZEICHNUNG, PERSON, BANK) VALUES (5101, 1, 5001, 5501)",
    "INSERT INTO PERSON (ID, VORNAME, NAME1, ADRESSE, HNR) VALUES (5002, 'Herta', 'Hofer', 951, 12)",
    "INSERT INTO PERSON (ID, VORNAME, NAME1, ADRESSE, HNR) VALUES (5003, 'Karl', 'Kurz', 951, 14)",
    "INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (5201, 'KM-1', 5002)",
    "INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (5202, 'KM-2', 5003)",
    "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, FAELLIG, RECHNUNGSBETRAG, STATUS, "
    "RECHNUNGART) VALUES (5701, 2026, 1, 20001, '2026/1/20001', 'KM-1', '10.01.2026', '24.01.2026', 120, "
    "'9', "
    "'1')",
    "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, FAELLIG, RECHNUNGSBETRAG, STATUS, "
    "RECHNUNGART) VALUES (5702, 2026, 1, 20002, '2026/1/20002', 'KM-1', '11.01.2026', '25.01.2026', 60, '9', "
    "'1')",
    "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, FAELLIG, RECHNUNGSBETRAG, STATUS, "
    "RECHNUNGART) VALUES (5703, 2026, 1, 20003, '2026/1/20003', 'KM-2', '12.01.2026', '26.01.2026', 40, '9', "
    "'1')",
    "INSERT INTO RECHNUNGSKONTO (ID, SOLL, HABEN, SALDO, OFFEN) VALUES (5701, 120, 0, 120, 120)",
    "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, AKTIVIERT) VALUES (5301, 'M-100', 'KM-1', 5002, 'J')",
    "INSERT INTO OBJEKTABRECHNUNG (OBJEKT, RECHNUNG, BETRAG, UST) VALUES ('M-100', 5701, 100, 20)",
    "INSERT INTO RECHNUNGSKONTO (ID, SOLL, HABEN, SALDO, OFFEN) VALUES (5702, 60, 0, 60, 60)",
    "INSERT INTO RECHNUNGSKONTO (ID, SOLL, HABEN, SALDO, OFFEN) VALUES (5703, 40, 0, 40, 40)",
    "INSERT INTO MAHNUNG (ID, KUNDE, FIRMA, DATUM, GEDRUCKT, MAHNSTUFE, GESAMTSALDO, GESAMTSPESEN, "
    "GESAMTVERZUGSZINSEN) VALUES (5801, 'KM-1', 1, 'TODAY', 'N', '1', 180, 5, 1.5)",
    "INSERT INTO MAHNUNG (ID, KUNDE, FIRMA, DATUM, GEDRUCKT, MAHNSTUFE, GESAMTSALDO, GESAMTSPESEN, "
    "GESAMTVERZUGSZINSEN) VALUES (5802, 'KM-2', 1, 'TODAY', 'N', '1', 40, 0, 0)",
    "INSERT INTO MAHNUNG_RECHNUNG (MAHNUNGID, RECHNUNGID, SALDO, MAHNSPESEN, VERZUGSZINSEN, MAHNSTUFE) "
    "VALUES "
    "(5801, 5701, 120, 5, 0, '1')",
    "INSERT INTO MAHNUNG_RECHNUNG (MAHNUNGID, RECHNUNGID, SALDO, MAHNSPESEN, VERZUGSZINSEN, MAHNSTUFE) "
    "VALUES "
    "(5801, 5702, 60, 0, 1.5, '1')",
    "INSERT INTO MAHNUNG_RECHNUNG (MAHNUNGID, RECHNUNGID, SALDO, MAHNSPESEN, VERZUGSZINSEN, MAHNSTUFE) "
    "VALUES "
    "(5802, 5703, 40, 0, 0, '1')",
};

// Fixture for the dunning letter, three customer lists and the proposal list, which share one set
// of invoices. The rows are inserted once for the suite and not per test, so amounts changed for
// one report also change what the others expect. The dunning totals in MAHNUNG are stored figures
// and have to agree with their MAHNUNG_RECHNUNG rows.
class MahnungTemplateTest : public TemplateDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        TemplateDatabaseTest::SetUpTestSuite();
        // Runs after the base has set up the suite, because the inserts need its database.
        ExecuteInSuite(kMahnungRows);
    }
    void SetUp() override
    {
        TemplateDatabaseTest::SetUp();
        // Both options get 2026, the JAHR of the RECHNUNG rows above.
        SetOptionDirect(1, 2026);
        SetOptionDirect(104, 2026);
    }
};

} // namespace

// Takes the letters the whole way: wizard, preview, PDF and back from the PDF to text and QR
// content. The steps build on each other, so those that later ones need are fatal when they fail.
TEST_F(MahnungTemplateTest, MahnungPrintsTheInvoicesTheTotalAndTheQrAndMarksBothLettersPrinted)
{
    ASSERT_TRUE(ImportTemplate(s("Mahnung")));
    EXPECT_EQ(Column(s("SELECT DMTYP || '/' || WIZARDTYP FROM REPORT WHERE NAME = 'Mahnung'")),
              QVariantList{s("810/810")});
    // A new catalogue for this run; it is kept in the fixture because the data module is fetched
    // from it again after the preview.
    catalogue.reset(CreateDataModule<TDMREPAuswahlRuvexa>(nullptr));
    auto* wizard = dynamic_cast<TWIZFRMahnungDrucken*>(catalogue->RunReportByName(s("Mahnung")));
    ASSERT_NE(wizard, nullptr) << "kein Mahnungsassistent";
    wizard->resize(1366, 768);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(wizard));
    // At most eight clicks on "Weiter", so a page that cannot be left ends in the failure below
    // and not in an endless loop.
    for (int i = 0; i < 8 && wizard->PM->ActivePage() != wizard->TSListe; ++i)
        wizard->BtnNext->click();
    ASSERT_EQ(wizard->PM->ActivePage(), wizard->TSListe) << boxes.join(u'|').toStdString();
    ASSERT_TRUE(wizard->BtnVoransicht->isEnabled()) << boxes.join(u'|').toStdString();
    wizard->BtnVoransicht->click();
    const QString vorschau = PreparedToText(s("Mahnung"));
    ASSERT_FALSE(vorschau.isEmpty());
    // Two pages for the dunnings 5801 and 5802; the two invoices of 5801 share one page.
    EXPECT_EQ(Engine()->frxReport->prepared().pageCount(), 2) << "one page a dunning";

    // This is the module the preview was prepared from, so its QR text can be compared with the
    // printed code.
    auto* modul = dynamic_cast<TDMFRMahnung*>(catalogue->DataModule.data());
    ASSERT_TRUE(modul);
    // FieldByName reads the current record, so the cursor has to be moved to dunning 5801 first,
    // wherever the preview left it.
    ASSERT_TRUE(modul->TAMaster->Locate(s("MID"), 5801));
    const QString qr = modul->TAMaster->FieldByName(s("QRCode"))->AsString();
    // 180 open plus 5 fees plus 1.50 interest make 186.50. The QR text writes the amount with a
    // point, the letter itself with a comma.
    EXPECT_TRUE(qr.contains(s("EUR186.50"))) << qr.toStdString();

    // printed on a PDF printer as the print button does
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = installation.filePath(s("mahnung-druck.pdf"));
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(Engine()->frxReport->print(printer));
    // print() is called on the report directly, so the step after printing is called by hand too.
    // GEDRUCKT is read only after both.
    Engine()->DoAfterPrint();
    // Both dunnings start with 'N' in the rows above. The ORDER BY fixes the sequence the list is
    // compared in.
    EXPECT_EQ(Column(s("SELECT ID || ':' || GEDRUCKT FROM MAHNUNG ORDER BY ID")),
              (QVariantList{s("5801:J"), s("5802:J")}));

    // Starts at -1, so a 0 in the checks below has to come from RunTool.
    int code = -1;
    // With -layout, pdftotext keeps what stands side by side on the page in one line, and the
    // final "-" sends the text to standard output.
    const QString text = QString::fromUtf8(RunTool(s("pdftotext"), {s("-layout"), pdf, s("-")}, &code));
    ASSERT_EQ(code, 0);
    EXPECT_TRUE(text.contains(s("1. Mahnung"))) << text.toStdString();
    EXPECT_TRUE(text.contains(s("2026/1/20001")));
    EXPECT_TRUE(text.contains(s("2026/1/20002")));
    EXPECT_TRUE(text.contains(s("2026/1/20003")));
    // The blanks between label and amount depend on the column positions, so they are collapsed
    // before comparing.
    EXPECT_TRUE(text.simplified().contains(s("Gesamtbetrag 186,50 €"))) << text.toStdString();
    // KM-2 has neither fees nor interest, so the total equals the open 40,00.
    EXPECT_TRUE(text.simplified().contains(s("Gesamtbetrag 40,00 €")));
    EXPECT_TRUE(text.contains(s("Herta Hofer")));

    const QString page = installation.filePath(s("mahnung"));
    // Renders the first page only, as that one must carry the code of dunning 5801 read above.
    // With -singlefile, pdftoppm adds just ".png" to the given name and no page number, which is
    // the name zbarimg gets below.
    RunTool(s("pdftoppm"), {s("-r"), s("200"), s("-png"), s("-f"), s("1"), s("-singlefile"), pdf, page},
            &code);
    ASSERT_EQ(code, 0);
    // --raw leaves out the symbol type before the content, -q the statistics, and -Sbinary hands
    // over the bytes without converting their character set.
    const QByteArray decoded = RunTool(
        s("zbarimg"), {s("--raw"), s("-q"), s("-Sqrcode.enable"), s("-Sbinary"), page + s(".png")}, &code);
    // zbarimg ends with a code other than 0 when it finds no symbol, so an unreadable or absent QR
    // code already stops here.
    ASSERT_EQ(code, 0);
    // Latin-1 maps each byte to one character, so nothing is lost before the comparison. Trimming
    // both sides keeps a line end after the content from counting as a difference.
    EXPECT_EQ(QString::fromLatin1(decoded).trimmed(), qr.trimmed());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

// Prints three reports from the same customers and invoices; the checks at the top of the loop
// hold for each of them, the branches for one report alone.
TEST_F(MahnungTemplateTest, CustomerListBalanceListAndCustomerWithInvoices)
{
    for (const char* name : {"Kundenliste", "Saldenliste", "Kunde mit Rechnungen"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(ImportTemplate(s(name)));
        // Drops the catalogue of the previous round, so each report starts without the module of
        // the one before.
        catalogue.reset();
        const QString text = PrintToText(s(name), nullptr, true);
        ASSERT_FALSE(text.isEmpty());
        EXPECT_TRUE(text.contains(s("KM-1"))) << text.toStdString();
        EXPECT_TRUE(text.contains(s("Herta Hofer")));
        const QString einfach = text.simplified();
        // KM-1's 180,00 is 120 plus 60 from RECHNUNGSKONTO; the 5,00 and 1,50 of the dunning are
        // not part of it. The latest FAELLIG is 26.01.2026, so the expected columns count on a run
        // after that day.
        if (s(name) == u"Saldenliste") {
            // today: every invoice is due; KM-1's 180,00, KM-2's 40,00
            EXPECT_TRUE(einfach.contains(s("KM-1 Herta Hofer 180,00 € 180,00 € 0,00 €")))
                << text.toStdString();
            EXPECT_TRUE(einfach.contains(s("KM-2 Karl Kurz 40,00 € 40,00 € 0,00 €")));
        }
        if (s(name) == u"Kunde mit Rechnungen") {
            // OBJEKTABRECHNUNG ties M-100 to invoice 5701 only. Invoice 5702 belongs to the same
            // customer but has no such row, so its number must not appear as an invoice line.
            EXPECT_TRUE(text.contains(s("Objekt M-100"))) << text.toStdString();
            EXPECT_TRUE(text.contains(s("Rechnung 2026/1/20001")));
            EXPECT_FALSE(text.contains(s("Rechnung 2026/1/20002"))) << "not billed to the object";
        }
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

// Runs the proposal list through its wizard up to the preview, then hands the data module a click
// on an invoice ID as the preview would.
TEST_F(MahnungTemplateTest, TheProposalListThroughItsWizardAndAClickOnAnInvoiceIdDunsIt)
{
    ASSERT_TRUE(ImportTemplate(s("Mahnvorschlagsliste")));
    catalogue.reset(CreateDataModule<TDMREPAuswahlRuvexa>(nullptr));
    auto* wizard = dynamic_cast<TWIZFROP*>(catalogue->RunReportByName(s("Mahnvorschlagsliste")));
    ASSERT_NE(wizard, nullptr) << "kein Mahnvorschlagsassistent";
    wizard->resize(1366, 768);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(wizard));
    // Ticked before the first "Weiter", so the list page is reached with this choice already made.
    wizard->CBGedruckt->setChecked(true);
    for (int i = 0; i < 8 && wizard->PM->ActivePage() != wizard->TSListe; ++i)
        wizard->BtnNext->click();
    ASSERT_EQ(wizard->PM->ActivePage(), wizard->TSListe) << boxes.join(u'|').toStdString();
    ASSERT_TRUE(wizard->BtnVoransicht->isEnabled()) << boxes.join(u'|').toStdString();
    // isHidden tells whether the button itself was hidden and does not depend on its parents being
    // shown. On this list BtnMahnen is offered and BtnErstellen is not.
    EXPECT_FALSE(wizard->BtnMahnen->isHidden());
    EXPECT_TRUE(wizard->BtnErstellen->isHidden());
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(wizard->grab().save(folder + QStringLiteral("/wizard-mahnvorschlagsliste-liste.png")));
    wizard->BtnVoransicht->click();
    const QString text = PreparedToText(s("Mahnvorschlagsliste"));
    EXPECT_TRUE(text.contains(s("2026/1/20001"))) << text.toStdString();
    // The ID has to be on the page as well as the invoice number, because the click below passes
    // exactly this text.
    EXPECT_TRUE(text.contains(s("5701")));
    EXPECT_TRUE(text.contains(s("KM-2")));

    // a click on the rounded rectangle of an invoice ID asks the dunning module; without its dialog
    // registered the program says the function is not there and nothing is dunned
    auto* modul = dynamic_cast<TDMFRErstelleMahnung*>(catalogue->DataModule.data());
    ASSERT_TRUE(modul);
    // The call gets the mouse button, the clicked text and the class name of the view; no real
    // mouse event is sent.
    EXPECT_FALSE(modul->ObjectClicked(Qt::LeftButton, {}, s("5701"), {}, s("TFRRoundRectView")));
    // The one row is the fixture's own, dunning 5801 for invoice 5701; dunning the invoice again
    // would make it two. Unlike the other tests this one does not ask for empty boxes, since a
    // message is expected.
    EXPECT_EQ(Column(s("SELECT COUNT(*) FROM MAHNUNG_RECHNUNG WHERE RECHNUNGID = 5701")), QVariantList{1});
}
