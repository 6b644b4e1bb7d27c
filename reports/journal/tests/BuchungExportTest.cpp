// The booking export on the bookkeeping of JournalTestSupport.h: the lines of each format, the account
// file, the chosen account, the file names and what a cancelled dialog or a failing write leave behind.
#include "billing/journal/WizardJournal.h"
#include "billing/windows/BillingWindowsClasses.h"
#include "billing/windows/FrameKontoname.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPDBComponent.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPDateEdit.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/modules/TDMLoadDefault.h"
#include "platform/data/Field.h"
#include "reports/engine/ReportClassRegistry.h"
#include "reports/journal/DatenFRBuchungExport.h"
#include "reports/journal/JournalClasses.h"
#include "reports/journal/tests/JournalTestSupport.h"
#include "shell/core/TMM.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/wizards/FrameZeitraum.h"
#include "shell/wizards/ReportSelection.h"

#include <QTemporaryDir>
#include <memory>

namespace {

// Each test gets its own module, its own temporary folder and an empty report selection, while the
// bookings are entered once for the suite. The save dialog is replaced by a function that records
// what it was asked and answers with datei, so a test picks the target by setting datei before the
// export.
class BuchungExport : public ModuleDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        journaltest::BucheJournal(*temp);
    }

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        // The report selection lives outside the module, so a new module alone would not get rid
        // of the values an earlier test left there.
        ClearReportSelection();
        module.reset(CreateDataModule<TDMFRBuchungExport>(nullptr));
        // The function reads datei when it is called, not here, so a test can still change the
        // name after SetUp. An empty datei plays the cancelled dialog.
        module->SaveDialog = [this](const QString& Title, const QString& Filter, int Index, const QString&) {
            titel = Title;
            filter = Filter;
            eintrag = Index;
            return datei;
        };
        datei = dir.filePath(s("Export.csv"));
    }
    void TearDown() override
    {
        // The module is destroyed before the base class runs its own TearDown.
        module.reset();
        ClearReportSelection();
        ModuleDatabaseTest::TearDown();
    }

    void auswahl(const char* name, const QVariant& wert)
    {
        SendProgramMessageTo(MSG_REPORT_SELECTION, QVariantList{s(name), wert}, module.get(), nullptr);
    }
    // The period, all clients and accounts: what the export wizard sends.
    void zeitraum(const char* von, const char* bis)
    {
        auswahl("MANDANT", s(""));
        // The bounds carry times, so the last day counts up to 23:59:59.
        auswahl("ZEITRAUM", QVariantList{s(von) + s(" 00:00:00"), s(bis) + s(" 23:59:59")});
        // 1 stands for all accounts, 0 for the one on which TAKontoName stands.
        auswahl("KONTO", 1);
    }
    // Reads a written file back as lines. Splitting at CR LF leaves an empty piece behind the last
    // line end; it is taken off and has to be empty, which fails when the last line is not ended.
    QStringList zeilen(const QString& name) const
    {
        QStringList out =
            QString::fromLatin1(journaltest::DateiInhalt(name)).split(s("\r\n"), Qt::KeepEmptyParts);
        EXPECT_EQ(out.takeLast(), QString()) << "every line ends with CR LF";
        return out;
    }
    // The literals here are UTF-8, while the files are decoded as Latin-1. Both end up as the same
    // QString, so umlauts can be compared directly.
    static QString latin(const char* text) { return QString::fromUtf8(text); }

    QTemporaryDir dir;
    QString datei;
    QString titel;
    QString filter;
    int eintrag = 0;
    std::unique_ptr<TDMFRBuchungExport> module;
};

} // namespace

// The period holds nine bookings, so a header and nine lines are expected, chosen to cover the
// rules for cash, bank, customer and tax accounts on either side. The receipt number is split over
// two columns: "B-4711/Büro" gives 4711 in belegnr and B4711Büro in extbelegnr, "2024-10001" gives
// 10001 and 202410001.
TEST_F(BuchungExport, BmdLinesOneForEachSideRule)
{
    zeitraum("01.01.2024", "31.03.2024");
    datei = dir.filePath(s("Buchungen.var"));
    module->ExportBuchungen(TDMFRBuchungExport::fmBMD);
    EXPECT_EQ(titel, s("Datenexport Buchungen"));
    EXPECT_EQ(eintrag, 1);
    EXPECT_EQ(boxes, QStringList{s("Die Exportdateien wurde erstellt!")});
    const QStringList z = zeilen(datei);
    // The amount is net where the tax has the same sign and gross where the signs differ:
    // "Barverkauf" has -10,00 with -2,00, but "Umbuchung" has -36,00 with 6,00, which is 30,00 net
    // plus 6,00 tax.
    const QStringList erwartet = {
        s("satzart;konto;buchdat;gkto;belegnr;belegdat;mwst;steucod;ebkennz;bucod;betrag;steuer;text;symbol;"
          "extbelegnr;buchart;buchkz;uidnr;zziel;skontopz;skontotage;gegenbuchkz;verbuchkz"),
        // credit side a customer account, opening balance: ebkennz 1
        latin("0;9800;20240101;2000;;20240101;0;00;1;2;33,33;0,00;Eröffnung ;ER;EB;00;00;;0;0,00;0;E;A"),
        // debit side cash
        latin("0;4000;20240205;2700;7;20240205;20;03;0;2;-10,00;-2,00;Barverkauf ;ER;K7;00;00;;0;0,00;0;E;A"),
        // credit side cash
        latin("0;7600;20240206;2700;8;20240206;20;00;0;1;20,00;4,00;Barkauf ;ER;K8;00;00;;0;0,00;0;E;A"),
        // the tax on the debit side ("H"): gross negative, the tax as it is
        latin("0;4010;20240207;7600;9;20240207;20;00;0;2;-36,00;6,00;Umbuchung ;ER;U9;00;00;;0;0,00;0;E;A"),
        // otherwise
        latin("0;4410;20240208;4010;10;20240208;20;03;0;1;48,00;-8,00;Berichtigung "
              ";ER;U10;00;00;;0;0,00;0;E;A"),
        // debit side a customer account; the receipt is the invoice: its number
        latin("0;4000;20240310;2000;10001;20240310;20;03;0;2;-100,00;-20,00;Rechnung 10001 2024-10001;AR;"
              "202410001;00;00;;14;2,00;0;E;A"),
        // credit side the bank
        latin("0;7600;20240315;2800;4711;20240315;20;00;0;1;50,00;10,00;Papier "
              ";ER;B4711Büro;00;00;;0;0,00;0;E;A"),
        // debit side the bank
        latin("0;2000;20240320;2800;17;20240320;0;00;0;2;-120,00;0,00;Zahlung Bank "
              "2024-10001;AR;KA17;00;00;;14;"
              "2,00;0;E;A"),
        // VAT 20,004: 20,00 and 100,00; the actual rate, as no VAT account gives one
        latin("0;4000;20240325;2000;10002;20240325;20;00;0;2;-100,00;-20,00;Rechnung 10002 2024-10002;AR;"
              "202410002;00;00;;14;0,00;0;E;A"),
    };
    EXPECT_EQ(z, erwartet);
    // 22 separators make the 23 columns of the header; a semicolon left inside a text would raise
    // the count.
    for (const QString& zeile : z)
        EXPECT_EQ(zeile.count(u';'), 22) << zeile.toStdString();

    const QStringList konten = zeilen(dir.filePath(s("Buchungen_Kontorahmen.var")));
    ASSERT_FALSE(konten.isEmpty());
    // The header names four columns only, while the account rows below are padded with empty
    // fields.
    EXPECT_EQ(konten.first(), s("kontonr;kontoname;mwst;ustart"));
    EXPECT_TRUE(konten.contains(latin("4000;Erlöse Kehrgebühren;20;2;;;;;;;;;;;;;;;;;;;;")))
        << konten.join(u'\n').toStdString();
    // the VAT code is that of the account's VAT account: none for the VAT account itself
    EXPECT_TRUE(konten.contains(latin("3500;Umsatzsteuer 20%;20;0;;;;;;;;;;;;;;;;;;;;")));
    // the semicolon of a name goes; input VAT gives 1
    EXPECT_TRUE(konten.contains(latin("7600;Büro Material;20;1;;;;;;;;;;;;;;;;;;;;")));
}

// March holds four bookings and each gives two lines, the second with the accounts exchanged, so
// eight lines are expected. Gross stands on one line, net and tax on the other: invoice 10001 has
// 120,00 first, then 100,00 and 20,00, while B-4711 has 50,00 and 10,00 first, then 60,00.
TEST_F(BuchungExport, RzlTwoLinesPerBookingWithoutHeader)
{
    zeitraum("01.03.2024", "31.03.2024");
    datei = dir.filePath(s("Buchungen.asc"));
    module->ExportBuchungen(TDMFRBuchungExport::fmRZL);
    EXPECT_EQ(eintrag, 2);
    const QStringList z = zeilen(datei);
    const QStringList erwartet = {
        // VAT on the credit side ("S") of a VAT account of kind 11: tax code 2
        latin("2000;4000;0;10032024;;EUR;120,00;0;0;;0;0;0;AR;10001;1;20;2;;1;;;;Rechnung 10001 Kehrung;Dr "
              "Anna Äpfel;"),
        latin("4000;2000;0;10032024;;EUR;0;100,00;20,00;;0;0;0;AR;10001;1;20;2;;1;;;;Rechnung 10001 "
              "Kehrung;Dr Anna Äpfel;"),
        // input VAT ("H", kind 12): tax code 1
        latin("7600;2800;0;15032024;;EUR;50,00;0;10,00;;0;0;0;ER;B-4711/;1;20;1;;1;;;;Papier Einkauf;;"),
        latin("2800;7600;0;15032024;;EUR;0;60,00;0;;0;0;0;ER;B-4711/;1;20;1;;1;;;;Papier Einkauf;;"),
        // no VAT line ("H"): net and tax first, gross on the second line
        latin("2800;2000;0;20032024;;EUR;120,00;0;0,00;;0;0;0;ZE;KA-17;1;0;0;;1;;;;Zahlung Bank Eingang;Dr "
              "Anna "
              "Äpfel;"),
        latin("2000;2800;0;20032024;;EUR;0;120,00;0;;0;0;0;ZE;KA-17;1;0;0;;1;;;;Zahlung Bank Eingang;Dr "
              "Anna Äpfel;"),
        // no customer name on the invoice and no address-book entry: field 24 stays empty
        latin("2000;4000;0;25032024;;EUR;100,00;0;20,00;;0;0;0;AR;10002;1;0;0;;1;;;;Rechnung 10002 ;;"),
        latin("4000;2000;0;25032024;;EUR;0;120,00;0;;0;0;0;AR;10002;1;0;0;;1;;;;Rechnung 10002 ;;"),
    };
    EXPECT_EQ(z, erwartet);
    for (const QString& zeile : z)
        EXPECT_EQ(zeile.count(u';'), 25) << zeile.toStdString();
    const QStringList konten = zeilen(dir.filePath(s("Buchungen_Kontorahmen.asc")));
    EXPECT_TRUE(konten.contains(latin("4000;2;EUR;Erlöse Kehrgebühren;;;;;;;;;;1;2;0;20;;;;;;;")))
        << konten.join(u'\n').toStdString();
}

// Runs the four formats over the whole year and checks line and field counts by reading the files
// back as CSV. A quote or semicolon written wrongly would shift the counts even where the text
// looks right.
TEST_F(BuchungExport, CsvAndAclReadBackWithTheirFieldCounts)
{
    struct Fall
    {
        int format;
        const char* name;
        int eintrag;
    };
    // The last value is the entry preselected in the save dialog, where BMD comes first and CSV
    // last.
    for (const Fall f :
         {Fall{TDMFRBuchungExport::fmCSV, "Export.csv", 4}, Fall{TDMFRBuchungExport::fmACL, "Export.acl", 3},
          Fall{TDMFRBuchungExport::fmBMD, "Export.var", 1},
          Fall{TDMFRBuchungExport::fmRZL, "Export.asc", 2}}) {
        zeitraum("01.01.2024", "31.12.2024");
        datei = dir.filePath(s(f.name));
        module->ExportBuchungen(f.format);
        EXPECT_EQ(eintrag, f.eintrag) << f.name;
        // The CSV header names 23 columns and ends with a separator, which a reader counts as a
        // 24th, empty field.
        const int erwartet =
            f.format == TDMFRBuchungExport::fmBMD ? 23 : (f.format == TDMFRBuchungExport::fmRZL ? 26 : 24);
        // Each entry begins with the number of fields and a tab. An empty list is taken to mean
        // that python3 could not be run, and the test is skipped.
        const QStringList gelesen = journaltest::CsvZeilen(datei);
        if (gelesen.isEmpty()) GTEST_SKIP() << "python3 is missing";
        const int buchungen = 10;
        // Ten bookings give 20 lines in RZL, and 11 lines including the header in the other
        // formats.
        EXPECT_EQ(gelesen.size(), f.format == TDMFRBuchungExport::fmRZL ? 2 * buchungen : buchungen + 1)
            << f.name;
        for (const QString& zeile : gelesen)
            EXPECT_EQ(zeile.section(u'\t', 0, 0).toInt(), erwartet) << f.name << " " << zeile.toStdString();
        // The accounts file is read back the same way. The header with four names is passed over,
        // because it is shorter than the rows of 24 fields.
        for (const QString& zeile : journaltest::CsvZeilen(ExportBegleitdatei(datei, s("_Kontorahmen"))))
            if (!zeile.startsWith(s("4\tkontonr")))
                EXPECT_EQ(zeile.section(u'\t', 0, 0).toInt(), 24) << f.name << " " << zeile.toStdString();
    }
    const QStringList csv = zeilen(dir.filePath(s("Export.csv")));
    EXPECT_EQ(
        csv.first(),
        s("datum;firma;buchungsart;belegnr;text;kunde;sollnr;sollbez;habennr;habenbez;sollhaben;"
          "ustproz;ustnr;ustbez;betrag;ust;brutto;adressbuch;renr;sollbetrag;habenbetrag;ustbetrag;ID;"));
    // ACL leaves the name of the last column empty but keeps its separator, so the number of
    // fields is the same as in CSV.
    EXPECT_TRUE(zeilen(dir.filePath(s("Export.acl"))).first().endsWith(s("ustbetrag;;")));
    // the booking text's semicolon is removed
    const QString zahlung = csv.filter(s("KA-17")).value(0);
    EXPECT_TRUE(
        zahlung.startsWith(s("20.03.2024;1;ZE;KA-17;Zahlung Bank;K1;2800;Bank;2000;Kunden;H;0;;;120,00;0,00;"
                             "120,00;;2024-10001;120,00;120,00;0,00;")))
        << zahlung.toStdString();
}

// With an account chosen, the export shows a booking from the side of that account. Invoice
// 2024-10001 debits 2000 and credits 4000; seen from 4000, that account moves to the first account
// columns, S becomes H, and the amounts 120,00 and 100,00 become -100,00 and -120,00. The tax
// amount stays 20,00.
TEST_F(BuchungExport, ChosenAccountOnTheCreditSideFlipsSidesAndSigns)
{
    zeitraum("01.03.2024", "31.03.2024");
    module->TAKontoName->Open();
    // The selection KONTO 0 takes the row on which TAKontoName stands, so the account has to be
    // located before the message is sent.
    ASSERT_TRUE(module->TAKontoName->Locate(s("NUMMER"), s("4000")));
    auswahl("KONTO", 0);
    EXPECT_EQ(module->GewaehltesKonto, 150);
    module->ExportBuchungen(TDMFRBuchungExport::fmCSV);
    // The number is searched together with the start of the booking text, because the payment
    // KA-17 also lists 2024-10001 as its invoice.
    const QString rechnung = zeilen(datei).filter(s("2024-10001;Rechnung")).value(0);
    EXPECT_TRUE(rechnung.startsWith(
        latin("10.03.2024;1;AR;2024-10001;Rechnung 10001;K1;4000;Erlöse Kehrgebühren;2000;"
              "Kunden;H;20;3500;Umsatzsteuer 20%;100,00;20,00;120,00;;2024-10001;"
              "-100,00;-120,00;20,00;")))
        << rechnung.toStdString();
    auswahl("KONTO", 1);
    // Selecting all accounts sets the account back to 0, and the same invoice is again listed from
    // its debit side.
    EXPECT_EQ(module->GewaehltesKonto, 0);
    module->ExportBuchungen(TDMFRBuchungExport::fmCSV);
    EXPECT_TRUE(zeilen(datei)
                    .filter(s("2024-10001;Rechnung"))
                    .value(0)
                    .contains(latin(";2000;Kunden;4000;Erlöse Kehrgebühren;S;20;3500;Umsatzsteuer "
                                    "20%;100,00;20,00;120,00;;2024-10001;"
                                    "120,00;100,00;20,00;")));
}

// The order of the cases matters: the first export writes only into the subfolder x.y, so the
// upper folder must still be without files after the cancelled dialog.
TEST_F(BuchungExport, FileNamesCancelAndWriteErrors)
{
    // The addition goes in before the first point, giving "Buchungen", "_Kontorahmen" and
    // ".2024.var". The point in the folder a.b does not count, and without a point in the name the
    // addition goes to the end.
    zeitraum("01.03.2024", "31.03.2024");
    // names are cut at the first point of the file's own name, never in a folder
    EXPECT_EQ(ExportBegleitdatei(s("/tmp/a.b/Buchungen.2024.var"), s("_Kontorahmen")),
              s("/tmp/a.b/Buchungen_Kontorahmen.2024.var"));
    EXPECT_EQ(ExportBegleitdatei(s("/tmp/a.b/Export"), s("_Rechnung")), s("/tmp/a.b/Export_Rechnung"));
    QDir(dir.path()).mkdir(s("x.y"));
    datei = dir.filePath(s("x.y/Buchungen.2024.var"));
    module->ExportBuchungen(TDMFRBuchungExport::fmBMD);
    EXPECT_TRUE(QFile::exists(dir.filePath(s("x.y/Buchungen_Kontorahmen.2024.var"))));

    // a cancelled dialog writes nothing and says nothing
    boxes.clear();
    datei.clear();
    module->ExportBuchungen(TDMFRBuchungExport::fmCSV);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());

    // a file that cannot be written (a folder has its name): the message, and the accounts file of the
    // earlier export stays whole
    datei = dir.filePath(s("Alt.csv"));
    // A folder under the target name makes the write fail whatever rights the user running the
    // test has.
    ASSERT_TRUE(QDir(dir.path()).mkdir(s("Alt.csv")));
    {
        QFile alt(dir.filePath(s("Alt_Kontorahmen.csv")));
        ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
        alt.write("alt\r\n");
    }
    boxes.clear();
    module->ExportBuchungen(TDMFRBuchungExport::fmCSV);
    EXPECT_EQ(boxes, QStringList{s("Exportdateien konnte nicht erstellt werden!")});
    EXPECT_EQ(journaltest::DateiInhalt(dir.filePath(s("Alt_Kontorahmen.csv"))), QByteArray("alt\r\n"));
}

// Walks the real window from the selection to the export, once for account 2800 and once without
// an account. The client is 1 in both rounds, so "B-4711/Büro", a booking of firm 2, is missing
// from both lists.
TEST_F(BuchungExport, TheExportWizardRunsOnTheRealModule)
{
    TDMLoadDefault loader(connection->DB());
    TMM mm;
    RegisterBillingWindowsClasses();
    RegisterJournalWizards();
    RegisterJournalReportClasses();
    std::unique_ptr<QWidget> fenster(CreateWindowOfClass(s("TWIZJournalExport"), nullptr));
    auto* w = qobject_cast<TWIZJournalExport*>(fenster.get());
    ASSERT_NE(w, nullptr);
    auto* modul = dynamic_cast<TDMFRBuchungExport*>(w->GetDataModule());
    ASSERT_NE(modul, nullptr) << "the wizard makes the export module by class name";
    // The window made a module of its own, so the dialog function set on the fixture's module does
    // not reach it.
    modul->SaveDialog = [this](const QString&, const QString&, int, const QString&) { return datei; };
    w->show();
    w->StartForReport(0);
    w->EDMandant->SetText(s("1"));
    w->FRZeitraum->EDVonDatum->SetDate(QDate(2024, 3, 1));
    w->FRZeitraum->DBMonat->setCurrentText(s("März"));
    struct Fall
    {
        const char* konto;
        QStringList belege;
    };
    const Fall faelle[] = {{"2800", {s("KA-17")}}, {"", {s("2024-10001"), s("KA-17"), s("2024-10002")}}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.konto);
        w->FRKonto->DBKontoNr->SetText(s(f.konto));
        w->BtnNext->click();
        ASSERT_EQ(w->PM->ActivePage(), w->TSListe);
        ASSERT_TRUE(modul->TAMaster->Active()) << boxes.join(u'\n').toStdString();
        QStringList belege;
        for (modul->TAMaster->First(); !modul->TAMaster->Eof(); modul->TAMaster->Next())
            belege << modul->TAMaster->FieldByName(s("BELEGNR"))->AsString();
        EXPECT_EQ(belege, f.belege);
        ASSERT_TRUE(w->BtnExport->isEnabled());
        w->CBFormat->SetItemIndex(3);
        w->BtnExport->click();
        // One header line and one line for each booking shown in the list.
        EXPECT_EQ(zeilen(datei).size(), 1 + f.belege.size());
        // Goes back so that the next round can enter its account.
        w->BtnBack->click();
    }
    // The window goes before the classes it was made from are unregistered.
    fenster.reset();
    UnregisterJournalReportClasses();
    UnregisterWindowClass(s("TWIZJournalExport"));
    RegisterReportWizardClass(s("TWIZJournal"), {});
}
