// The invoice templates printed from a new database: the invoice number, the totals, the OCR-B line and
// the payment QR code on the page; printing marks the printed invoices, exporting the sweep book with
// invoices does not.
#include "foundation/data/ZPDataSet.h"
#include "foundation/texts/BusinessCodes.h"
#include "foundation/texts/DocumentTexts.h"
#include "platform/data/Field.h"
#include "reports/modules/DatenExecFRStore.h"
#include "reports/modules/DatenFRRechnung.h"
#include "reports/modules/tests/TemplateTestSupport.h"

#include <QPrinter>

using namespace templatetest;

namespace {

// Customer KR-1 (Herta Hofer) with invoices 2026/1/10001 (120,00, two lines) and 2026/1/10002 (60,00) for
// object R-100 of firm 1 (Franz Fang, Salzburg), paid to the firm's account 4501.
QStringList rechnungRows()
{
    // Built at run time because the IBAN is calculated from account and bank code. Rows come after
    // the ones they refer to, and the amounts agree: lines of 60 and 40 make 100 net, 20 % adds 20
    // and gives 120; the second invoice is 50 plus 10.
    return {
        s("INSERT INTO ORT (ID, PLZ, STAAT, ORT) VALUES (841, '5020', 'A', 'Salzburg')"),
        s("INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (941, 'Getreidegasse', 841)"),
        s("INSERT INTO BANK (BLZ, ID, SWIFT, BANKNAME) VALUES (20404, 41, 'SBGSAT2SXXX', 'Salzburger "
          "Sparkasse')"),
        s("INSERT INTO PERSON (ID, VORNAME, NAME1, ADRESSE, HNR, BLZ, KTONR, TEL1) VALUES (4001, 'Franz', "
          "'Fang', "
          "941, 3, 20404, '06123456789', '0662 1234')"),
        QStringLiteral("INSERT INTO BANKKONTO (ID, BLZ, KTONR, IBAN, EMPFAENGERZEILE1) VALUES (4501, 20404, "
                       "'06123456789', '%1', 'Franz Fang')")
            .arg(BuildIbanAT(s("06123456789"), 20404)),
        s("INSERT INTO FIRMA (ID, BEZEICHNUNG, PERSON, BANK) VALUES (4101, 1, 4001, 4501)"),
        s("INSERT INTO PERSON (ID, VORNAME, NAME1, ADRESSE, HNR) VALUES (4002, 'Herta', 'Hofer', 941, 12)"),
        s("INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (4201, 'KR-1', 4002)"),
        s("INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, AKTIVIERT) VALUES (4301, 'R-100', 'KR-1', 4002, "
          "'J')"),
        s("INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER, PREISKLASSE, ARBEITSSTATUS, HK) "
          "VALUES "
          "(4401, 'R-100', 2026, 'KR-1', 4002, 0, '000000000000', 0)"),
        s("INSERT INTO OBJEKT_JAHR_RECH (ID, OBJEKT, JAHR, ABRMONAT) VALUES (4401, 'R-100', 2026, 6)"),
        s("INSERT INTO TARIF (TARIFNR, NAME) VALUES ('R-T', 'Kehrung')"),
        s("INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, LFDNR, BEZEICHNUNG) VALUES (4711, 'R-100', 'KR-1', "
          "1, "
          "'Fang Stube')"),
        s("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, STK) VALUES (4711, 4711, 2026, "
          "'R-T', "
          "'TFFFFFTFFFFF', 1)"),
        s("INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, UST_PROZ) VALUES (4601, '4010', 'Kehrerlöse', "
          "20)"),
        s("INSERT INTO PARTEI (ID, OBJEKT, WGSNR, PERSON, LFDNR) VALUES (4901, 'R-100', 'Top 3', 4002, 1)"),
        s("INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, FAELLIG, VONMONAT, BISMONAT, "
          "NETTOBETRAG, UST, RECHNUNGSBETRAG, STATUS, KUNDEVORNAME, KUNDENAME1, KUNDESTRASSE, KUNDEHNR, "
          "KUNDEPLZ, "
          "KUNDEORT) VALUES (4701, 2026, 1, 10001, '2026/1/10001', 'KR-1', '10.03.2026', '24.03.2026', 1, 6, "
          "100, "
          "20, 120, '1', 'Herta', 'Hofer', 'Getreidegasse', 12, '5020', 'Salzburg')"),
        s("INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, FAELLIG, VONMONAT, BISMONAT, "
          "NETTOBETRAG, UST, RECHNUNGSBETRAG, STATUS, KUNDEVORNAME, KUNDENAME1) VALUES (4702, 2026, 1, "
          "10002, "
          "'2026/1/10002', 'KR-1', '11.03.2026', '25.03.2026', 7, 12, 50, 10, 60, '1', 'Herta', 'Hofer')"),
        s("INSERT INTO OBJEKTABRECHNUNG (OBJEKT, RECHNUNG, BETRAG, UST, VORNAME, NAME1, STRASSE, HNR, PLZ, "
          "ORT) "
          "VALUES ('R-100', 4701, 100, 20, 'Herta', 'Hofer', 'Getreidegasse', 12, '5020', 'Salzburg')"),
        s("INSERT INTO OBJEKTABRECHNUNG (OBJEKT, RECHNUNG, BETRAG, UST, VORNAME, NAME1) VALUES ('R-100', "
          "4702, 50, "
          "10, 'Herta', 'Hofer')"),
        s("INSERT INTO LEISTUNGSABRECHNUNG (ID, OBJEKT, RECHNUNG, KONTONAME, TARIF, TARIFBEZ, TARIFTYP, "
          "ISBRUTTO, "
          "HLPREIS, NLPREIS, MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, VONMONAT, BISMONAT, LFDNR, PROBE) "
          "VALUES "
          "(4801, 'R-100', 4701, 4601, 'R-T', 'Kehrung Stube', 0, 0, 60, 0, 0, 1, 0, 1, 0, 1, 1, 1, 'N')"),
        s("INSERT INTO LEISTUNGSABRECHNUNG (ID, OBJEKT, RECHNUNG, KONTONAME, TARIF, TARIFBEZ, TARIFTYP, "
          "ISBRUTTO, "
          "HLPREIS, NLPREIS, MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, VONMONAT, BISMONAT, LFDNR, PROBE) "
          "VALUES "
          "(4802, 'R-100', 4701, 4601, 'R-T', 'Überprüfung Therme', 0, 0, 40, 0, 0, 1, 0, 1, 0, 1, 1, 2, "
          "'N')"),
        s("UPDATE LEISTUNGSABRECHNUNG SET PARTEIID = 4901 WHERE ID = 4802"),
        s("INSERT INTO LEISTUNGSABRECHNUNG (ID, OBJEKT, RECHNUNG, KONTONAME, TARIF, TARIFBEZ, TARIFTYP, "
          "ISBRUTTO, "
          "HLPREIS, NLPREIS, MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, VONMONAT, BISMONAT, LFDNR, PROBE) "
          "VALUES "
          "(4803, 'R-100', 4702, 4601, 'R-T', 'Kehrung Stube', 0, 0, 50, 0, 0, 1, 0, 1, 0, 7, 7, 1, 'N')"),
    };
}

// Inserts the invoices once for the suite and resets the traces of printing before each test. The
// tests import a template, prepare it with PrintToText and, where marking matters, print the
// prepared report with printPdf.
class RechnungTemplateTest : public TemplateDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        TemplateDatabaseTest::SetUpTestSuite();
        fb::ConnectionParams p;
        p.database = DatabaseFile();
        p.user = GetServiceUser();
        fb::Database db(p);
        db.attach();
        for (const QString& sql : rechnungRows())
            fb::testing::execute(db, sql);
        db.detach();
    }
    void SetUp() override
    {
        TemplateDatabaseTest::SetUp();
        SetOptionDirect(1, 2026);
        SetOptionDirect(104, 2026);
        SetOptionDirect(210, 0);
        // Printing sets STATUS to '9' and adds rows to REPORTS_PRINTED. Both are undone here, so
        // the result does not depend on the order of the tests.
        Execute(s("UPDATE RECHNUNG SET STATUS = '1', RUECKSTAND = 0 WHERE ID IN (4701, 4702)"));
        Execute(s("DELETE FROM REPORTS_PRINTED"));
    }

    // Gives the status of 4701 and then 4702: '1' before printing, '9' once printed.
    QVariantList status()
    {
        return Column(s("SELECT STATUS FROM RECHNUNG WHERE ID IN (4701, 4702) ORDER BY ID"));
    }

    // Prints the prepared report on a PDF printer, as the print button does, and ends the run.
    QString printPdf(const QString& name)
    {
        // Needs a report prepared by PrintToText; without an engine the returned path is empty.
        TDMREPEngine4* engine = Engine();
        if (!engine) return {};
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString file = installation.filePath(name + s("-druck.pdf"));
        printer.setOutputFileName(file);
        EXPECT_TRUE(engine->frxReport->print(printer));
        // Has to follow the print, as this step ends the run and belongs to the marking of the
        // invoices that the tests check.
        engine->DoAfterPrint();
        return file;
    }
};

} // namespace

// Follows one run from the preview through the printed PDF to the marks in the database, then
// reads the page back with external tools: the text with pdftotext, the QR code from a rendered
// picture.
TEST_F(RechnungTemplateTest, RechnungPrintsNumberTotalsCodeLineAndQrAndMarksTheInvoicesPrinted)
{
    ASSERT_TRUE(ImportTemplate(s("Rechnung")));
    EXPECT_EQ(Column(s("SELECT DMTYP || '/' || WIZARDTYP FROM REPORT WHERE NAME = 'Rechnung'")),
              QVariantList{s("710/710")});
    const QString vorschau = PrintToText(s("Rechnung"));
    ASSERT_FALSE(vorschau.isEmpty());
    EXPECT_EQ(Engine()->frxReport->prepared().pageCount(), 2) << "one page an invoice";

    // the module's payment QR text of the first invoice
    auto* modul = dynamic_cast<TDMFRRechnung*>(catalogue->DataModule.data());
    ASSERT_TRUE(modul);
    // The cursor stands wherever the run left it, so the first invoice is located before its
    // fields are read.
    ASSERT_TRUE(modul->TAMaster->Locate(s("ID"), 4701));
    const QString qr = modul->TAMaster->FieldByName(s("QRCode"))->AsString();
    const QString ocrb = modul->TAMaster->FieldByName(s("OCRB"))->AsString();
    // Year, firm, number, amount, account and bank code of invoice 4701 have to arrive in the code
    // line; the same line is looked for on the page below.
    EXPECT_EQ(ocrb, FormatZahlscheinCodeZeile(2026, 1, 10001, Currency::fromDouble(120), s("06123456789"),
                                              s("20404")));

    const QString pdf = printPdf(s("Rechnung"));
    EXPECT_EQ(status(), (QVariantList{s("9"), s("9")}));
    // DISTINCT because the check is only about which invoices were noted, not how often.
    EXPECT_EQ(
        Column(QStringLiteral("SELECT DISTINCT REFID FROM REPORTS_PRINTED WHERE REPORTID = %1 ORDER BY REFID")
                   .arg(TDMExecFRStoreDruck::PrintoutID())),
        (QVariantList{4701, 4702}));

    // Starts at a value that is not success, so a tool that never ran cannot pass for one that
    // did.
    int code = -1;
    const QString text = QString::fromUtf8(RunTool(s("pdftotext"), {s("-layout"), pdf, s("-")}, &code));
    ASSERT_EQ(code, 0);
    EXPECT_TRUE(text.contains(s("Rechnung Nr. 2026/1/10001"))) << text.toStdString();
    EXPECT_TRUE(text.contains(s("Rechnung Nr. 2026/1/10002")));
    EXPECT_TRUE(text.contains(s("Kehrung Stube")));
    EXPECT_TRUE(text.contains(s("Überprüfung Therme")));
    // The layout mode fills the gaps between columns with blanks, which have to be collapsed
    // before label and amount can be compared as one text.
    EXPECT_TRUE(text.simplified().contains(s("Rechnungsbetrag 120,00 €"))) << text.toStdString();
    EXPECT_TRUE(text.simplified().contains(s("Zu zahlen 120,00 €")));
    EXPECT_TRUE(text.contains(s("Fällig bis 24.03.2026")));
    EXPECT_TRUE(text.contains(s("Herta Hofer")));
    EXPECT_TRUE(text.contains(ocrb)) << ocrb.toStdString() << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(s("IBAN: ") + BuildIbanAT(s("06123456789"), 20404)));

    // the QR picture of the first page decodes to the module's text
    const QString page = installation.filePath(s("rechnung"));
    // Renders the first page only. With -singlefile the picture is named without a page number,
    // which is why .png is simply appended below.
    RunTool(s("pdftoppm"), {s("-r"), s("200"), s("-png"), s("-f"), s("1"), s("-singlefile"), pdf, page},
            &code);
    ASSERT_EQ(code, 0);
    const QByteArray decoded = RunTool(
        s("zbarimg"), {s("--raw"), s("-q"), s("-Sqrcode.enable"), s("-Sbinary"), page + s(".png")}, &code);
    ASSERT_EQ(code, 0);
    // Both sides are trimmed, because the tool may end its output with a line break that is not
    // part of the code.
    EXPECT_EQ(QString::fromLatin1(decoded).trimmed(), qr.trimmed());
    // The payment QR code of the European banks opens with this tag and version, each on a line of
    // its own.
    EXPECT_TRUE(qr.startsWith(s("BCD\r\n002\r\n"))) << qr.toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

// An invoice with lines at 10 % and 20 % states the net and the tax of each rate, adding up to its totals;
// the payment slip goes to the firm's name when its account has no payee of its own, and an invoice
// collected by direct debit has no slip. The same in each invoice template.
TEST_F(RechnungTemplateTest, TheTaxOfEachRateTheFirmAsPayeeAndNoSlipOnADirectDebit)
{
    // Adds a line of 30 at 10 % to the first invoice: net 100 + 30 = 130, tax 20 + 3 = 23, total
    // 153. The second invoice becomes a direct debit, and the account loses its payee, so the
    // firm's name has to step in.
    const QStringList aendern{
        s("INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ, USTKONTO) VALUES (4602, "
          "'4016', "
          "'Kehrerlöse 10%', 1, 10, 181)"),
        s("INSERT INTO LEISTUNGSABRECHNUNG (ID, OBJEKT, RECHNUNG, KONTONAME, TARIF, TARIFBEZ, TARIFTYP, "
          "ISBRUTTO, "
          "HLPREIS, NLPREIS, MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, VONMONAT, BISMONAT, LFDNR, PROBE) "
          "VALUES "
          "(4804, 'R-100', 4701, 4602, 'R-T', 'Holzlieferung', 0, 0, 30, 0, 0, 1, 0, 1, 0, 1, 1, 3, 'N')"),
        s("UPDATE RECHNUNG SET NETTOBETRAG = 130, UST = 23, RECHNUNGSBETRAG = 153 WHERE ID = 4701"),
        s("UPDATE RECHNUNG SET ZAHLUNGSART = '1' WHERE ID = 4702"),
        s("UPDATE BANKKONTO SET EMPFAENGERZEILE1 = NULL WHERE ID = 4501"),
    };
    // The added line goes before the account it refers to.
    const QStringList zurueck{
        s("DELETE FROM LEISTUNGSABRECHNUNG WHERE ID = 4804"),
        s("DELETE FROM KONTONAME WHERE ID = 4602"),
        s("UPDATE RECHNUNG SET NETTOBETRAG = 100, UST = 20, RECHNUNGSBETRAG = 120 WHERE ID = 4701"),
        s("UPDATE RECHNUNG SET ZAHLUNGSART = '0' WHERE ID = 4702"),
        s("UPDATE BANKKONTO SET EMPFAENGERZEILE1 = 'Franz Fang' WHERE ID = 4501"),
    };
    // Restores the rows in its destructor, so they are put back even when an ASSERT leaves the
    // test early. It is created before the first change, and the list it refers to is declared
    // earlier and so outlives it.
    struct Zurueck
    {
        RechnungTemplateTest* test;
        const QStringList& sql;
        ~Zurueck()
        {
            for (const QString& z : sql)
                test->Execute(z);
        }
    } danach{this, zurueck};
    for (const QString& a : aendern)
        Execute(a);
    for (const char* name : {"Rechnung", "Rechnung mit Preisberechnung", "Rechnung je Partei"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(ImportTemplate(s(name)));
        const QString text = PrintToText(s(name));
        // Pages are separated by form feeds. There may be more than two pieces, but the first two
        // have to exist before they are read.
        const QStringList seiten = text.split(u'\f');
        ASSERT_GE(seiten.size(), 2) << text.toStdString();
        const QString erste = seiten.at(0).simplified();
        const QString zweite = seiten.at(1).simplified();
        for (const char* zeile : {"Nettobetrag 130,00 €", "Umsatzsteuer 10 % von 30,00 € 3,00 €",
                                  "Umsatzsteuer 20 % von 100,00 € 20,00 €", "Rechnungsbetrag 153,00 €",
                                  "Zahlungsanweisung", "Empfänger: Franz Fang"})
            EXPECT_TRUE(erste.contains(s(zeile))) << zeile << "\n" << seiten.at(0).toStdString();
        // The 10 % line was added last and has the highest LFDNR, so an order by line would put 20
        // % first.
        EXPECT_TRUE(erste.indexOf(s("10 % von")) < erste.indexOf(s("20 % von"))) << "by rate";
        // The second invoice has only its 20 % line: 50 net and 10 tax. It says that the amount is
        // collected.
        for (const char* zeile : {"Nettobetrag 50,00 €", "Umsatzsteuer 20 % von 50,00 € 10,00 €",
                                  "Rechnungsbetrag 60,00 €", "abgebucht"})
            EXPECT_TRUE(zweite.contains(s(zeile))) << zeile << "\n" << seiten.at(1).toStdString();
        // Without a slip neither its heading nor a payee may appear, and the 10 % of the first
        // invoice must not carry over.
        for (const char* zeile : {"Zahlungsanweisung", "Empfänger", "10 % von"})
            EXPECT_FALSE(zweite.contains(s(zeile))) << zeile << "\n" << seiten.at(1).toStdString();
        auto* modul = dynamic_cast<TDMFRRechnung*>(catalogue->DataModule.data());
        ASSERT_TRUE(modul);
        ASSERT_TRUE(modul->TAMaster->Locate(s("ID"), 4701));
        // Sections count from 0, so 5 is the sixth line of the QR text, which holds the payee's
        // name.
        EXPECT_EQ(modul->TAMaster->FieldByName(s("QRCode"))->AsString().section(s("\r\n"), 5, 5),
                  s("Franz Fang"));
        // Each template starts with a new catalogue, so no module or prepared page of the previous
        // one is left.
        catalogue.reset();
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

TEST_F(RechnungTemplateTest, ThePriceAndPartyVariantsPrint)
{
    // Template, its DMTYP and a column heading it has to show.
    for (const auto& [name, dmtyp, spalte] :
         {std::tuple{"Rechnung mit Preisberechnung", "711", "Einzelpreis"},
          std::tuple{"Rechnung je Partei", "715", "Partei"}}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(ImportTemplate(s(name)));
        // Read on its own the column gives a number, unlike the joined text in the other tests, so
        // the expected value is converted.
        EXPECT_EQ(Column(QStringLiteral("SELECT DMTYP FROM REPORT WHERE NAME = '%1'").arg(s(name))),
                  QVariantList{s(dmtyp).toInt()});
        const QString text = PrintToText(s(name));
        EXPECT_TRUE(text.contains(s("Rechnung Nr. 2026/1/10001"))) << text.toStdString();
        EXPECT_TRUE(text.contains(s(spalte)));
        EXPECT_TRUE(text.contains(s("Überprüfung Therme"))) << text.toStdString();
        if (s(name).endsWith(s("Partei"))) {
            QString zeile;
            for (const QString& line : text.split(u'\n'))
                if (line.contains(s("Überprüfung Therme"))) zeile = line.simplified();
            EXPECT_TRUE(zeile.contains(s("Top 3"))) << zeile.toStdString();
        }
        catalogue.reset();
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

// Runs the same prepared report through both ways out, first the export and then the printer, and
// compares the status after each.
TEST_F(RechnungTemplateTest, TheSweepBookWithInvoicesMarksOnlyWhenPrinted)
{
    ASSERT_TRUE(ImportTemplate(s("Kehrbuch mit Rechnungen")));
    EXPECT_EQ(
        Column(s("SELECT DMTYP || '/' || WIZARDTYP FROM REPORT WHERE NAME = 'Kehrbuch mit Rechnungen'")),
        QVariantList{s("350/300")});
    // exported as PDF: nothing is marked
    const QString text = PrintToText(s("Kehrbuch mit Rechnungen"), nullptr, true);
    ASSERT_FALSE(text.isEmpty());
    // Ending the run by hand after the export shows that this step alone marks nothing; it takes a
    // real print before it.
    Engine()->DoAfterPrint();
    EXPECT_TRUE(text.contains(s("R-100"))) << text.toStdString();
    EXPECT_TRUE(text.contains(s("Fang Stube")));
    EXPECT_TRUE(text.contains(s("Rechnung 2026/1/10001 vom 10.03.2026")));
    EXPECT_TRUE(text.contains(s("Rechnung 2026/1/10002 vom 11.03.2026")));
    EXPECT_EQ(status(), (QVariantList{s("1"), s("1")}));

    // No new preparation is needed: the report exported above is printed, and now both invoices
    // change from '1' to '9'.
    printPdf(s("Kehrbuch mit Rechnungen"));
    EXPECT_EQ(status(), (QVariantList{s("9"), s("9")}));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

TEST_F(RechnungTemplateTest, RechnungsprotokollListsEachInvoiceWithItsAmountsAndTheTotals)
{
    ASSERT_TRUE(ImportTemplate(s("Rechnungsprotokoll")));
    EXPECT_EQ(Column(s("SELECT DMTYP || '/' || WIZARDTYP FROM REPORT WHERE NAME = 'Rechnungsprotokoll'")),
              QVariantList{s("710/720")});
    const QString text = PrintToText(s("Rechnungsprotokoll"));
    ASSERT_TRUE(text.contains(s("Rechnungsprotokoll"))) << text.toStdString();
    QStringList zeilen;
    // The number without its last digit matches 10001 and 10002 alike; the only other line kept is
    // the total.
    for (const QString& line : text.split(u'\n'))
        if (line.contains(s("2026/1/1000")) || line.contains(s("Summe"))) zeilen << line.simplified();
    // The totals add up the two invoices: 100 + 50 net, 20 + 10 tax and 120 + 60 gross.
    EXPECT_EQ(zeilen, (QStringList{s("2026/1/10001 10.03.2026 KR-1 Herta Hofer 100,00 20,00 120,00"),
                                   s("2026/1/10002 11.03.2026 KR-1 Herta Hofer 50,00 10,00 60,00"),
                                   s("Summe 150,00 30,00 180,00")}))
        << text.toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}
