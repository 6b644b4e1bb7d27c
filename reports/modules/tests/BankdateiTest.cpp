// The bank files of printed invoices on a schema database: firm 1 (creditor id, name, telephone) with its
// account 601, year 2026. Every test makes its own customers and invoices and lists only those.
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/modules/TDMModuleVater.h"
#include "foundation/system/ShellRoutines.h"
#include "platform/data/Field.h"
#include "platform/shell/Shell.h"
#include "reports/modules/DatenExecFRBankeinzug.h"
#include "reports/modules/DatenExecFRSepaLastschrift.h"
#include "reports/modules/DatenFRBankeinzug.h"
#include "reports/modules/DatenFRLastschrift.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/wizards/ReportSelection.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace {

// Records the files opened with the desktop's program instead of opening them.
class Aufzeichnung : public ShellBackend
{
public:
    // Points to the fixture's list and is not owned. SetUp has to set it before installing the
    // backend, because openUrl writes through it without a check.
    QStringList* geoeffnet = nullptr;
    bool openUrl(const QUrl& url) override
    {
        *geoeffnet << url.toLocalFile();
        return true;
    }
};

// Converts a date to the day count the report selection uses, with 30 December 1899 as day zero: 1
// January 1900 is 2 and 1 April 2026 is 46113.
double tagZahl(const QDate& d)
{
    return double(QDate(1899, 12, 30).daysTo(d));
}

// A file that cannot be opened reads as empty. Two missing files would therefore compare equal, so
// a comparison needs a separate check that the file exists or has content.
QByteArray lies(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// xmllint's answer: empty when the file is valid against the schema.
QString schemaFehler(const QString& file, const char* schema)
{
    QProcess p;
    // xmllint reports schema errors on its error stream. Merging the streams puts them into the
    // returned text, so a failing comparison prints the reason.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(s("xmllint"), {s("--noout"), s("--schema"),
                           QStringLiteral(ISO20022_DIR "/") + QString::fromLatin1(schema), file});
    p.waitForFinished(60000);
    const QString out = QString::fromUtf8(p.readAll());
    return p.exitCode() == 0 ? QString() : out;
}

// Evaluates an XPath expression on the file and cuts the line end xmllint prints. The tests
// address elements by local-name() because these files declare a default namespace, in which a
// plain element name would match nothing. A failed evaluation gives an empty text.
QString xpath(const QString& file, const QString& expr)
{
    QProcess p;
    p.start(s("xmllint"), {s("--xpath"), expr, file});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The fixture ties data and run together: kunde and rechnung insert rows, rechnung also notes the
// customer number, and sepa or edifact then builds a module filtered on the noted customers and
// returns its executor. Tests therefore insert their rows first, fetch the executor and call
// CreateDatei with a path and a running number.
class BankdateiTest : public ModuleDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        // The rows stand in the order of their references: town, address, bank, person, account,
        // firm. They are shared by the tests of the suite; their ids 9101 and 601 stay clear of
        // the customer and invoice ids, which start at 9201.
        const char* rows[] = {
            "INSERT INTO ORT (ID, PLZ, ORT, STAAT) VALUES (9101, '1010', 'Wien', 'A')",
            "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (9101, 'Ring', 9101)",
            "INSERT INTO BANK (BLZ, SWIFT, BANKNAME) VALUES (20111, 'GIBAATWWXXX', 'Erste Bank')",
            "INSERT INTO PERSON (ID, VORNAME, NAME1, NAME2, ADRESSE, TEL1) VALUES (9101, 'Franz', 'Fang', "
            "'Rauchfangkehrer', 9101, '01/234 567')",
            "INSERT INTO BANKKONTO (ID, BLZ, KTONR, IBAN, SENDER, EMPFAENGER) VALUES (601, 20111, "
            "'12345678901', "
            "'AT61 1904 3002 3457 3201', 'FANG', 'ERSTE')",
            "INSERT INTO FIRMA (ID, BEZEICHNUNG, PERSON, BANK, CREDITORID, DVRNR) VALUES (9101, 1, 9101, "
            "601, "
            "'AT12ZZZ00000000001', '0123456')",
        };
        for (const char* row : rows)
            temp->db().executeImmediate(s(row));
    }

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        ClearOptions();
        // Text options are answered from the options set by the test itself, so the year set in
        // the next line is the working year the modules see.
        SetOptionTextReader([](int number) { return GetOptionStr(number); });
        SetOption(1, s("2026"));
        ClearReportSelection();
        // The default date for the runs. The EDIFACT test of the segment order replaces it by
        // dates relative to today, because the number of segments depends on it there.
        ReportSelection().FaelligDat = tagZahl(QDate(2026, 4, 1));
        // Messages are collected instead of shown, so a run does not wait for someone to confirm a
        // dialog.
        SetShellMessageFunction([this](const QString& text, bool) { shell << text; });
        geoeffnet.clear();
        aufzeichnung.geoeffnet = &geoeffnet;
        Shell::setBackend(&aufzeichnung);
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        // The modules work on the test database and go first, before the base class takes that
        // database down.
        modul.reset();
        bankeinzug.reset();
        // This function and the backend below refer to members of the fixture, so both are taken
        // out before the object is gone.
        SetShellMessageFunction(nullptr);
        Shell::setBackend(nullptr);
        ClearReportSelection();
        SetOptionTextReader(nullptr);
        ClearOptions();
        ModuleDatabaseTest::TearDown();
    }

    // A customer with a mandate (iban empty: none) and the name the invoice carries.
    void kunde(const char* nr, int id, const char* name, const char* iban, const char* mandatName = nullptr,
               const char* oldIban = nullptr, const char* changed = "N")
    {
        // Doubling the apostrophes lets a name such as André's Huber stand in an SQL literal. One
        // id serves for the person, the mandate and the customer alike.
        temp->db().executeImmediate(QStringLiteral("INSERT INTO PERSON (ID, NAME1) VALUES (%1, '%2')")
                                        .arg(id)
                                        .arg(QString(s(name)).replace(u'\'', s("''"))));
        // Null and empty differ here: a null iban inserts no mandate, while an empty one inserts a
        // mandate whose IBAN is blank. The error-list test needs both, as they give different
        // messages.
        if (iban)
            temp->db().executeImmediate(
                QStringLiteral(
                    "INSERT INTO SEPAMANDAT (ID, DATUMUNTERSCHRIFT, IBAN, BIC, NAME, OLDIBAN, CHANGED) "
                    "VALUES (%1, '01.02.2025', '%2', 'GIBAATWWXXX', '%3', %4, '%5')")
                    .arg(id)
                    .arg(s(iban))
                    .arg(QString(s(mandatName ? mandatName : name)).replace(u'\'', s("''")))
                    .arg(oldIban ? u'\'' + s(oldIban) + u'\'' : s("NULL"))
                    .arg(s(changed)));
        // %1 stands twice, for the customer's own id and for the person inserted above. The
        // mandate id is the same number, or NULL when no mandate was inserted.
        temp->db().executeImmediate(
            QStringLiteral("INSERT INTO KUNDE (ID, NUMMER, PERSON, MANDATID) VALUES (%1, "
                           "'%2', %1, %3)")
                .arg(id)
                .arg(s(nr))
                .arg(iban ? QString::number(id) : s("NULL")));
    }
    // An invoice of the customer, printed, with the mandate of the customer's row.
    void rechnung(int id, const char* kunde, const char* name, double betrag,
                  const char* datum = "10.03.2026", const char* faellig = "24.03.2026",
                  const char* blz = "20111", const char* ktonr = "000123456789")
    {
        // kunde has to run first, because the mandate id is copied from the customer's row. The id
        // is also the invoice number and the end of RENR. Net and tax are split from the gross
        // amount at 20 percent: 120 gives 100 and 20. Status 1 with no run is what the tests
        // expect to find again after a refused run.
        temp->db().executeImmediate(
            QStringLiteral(
                "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, KUNDENAME1, DATUM, FAELLIG, "
                "VONMONAT, BISMONAT, RECHNUNGSBETRAG, NETTOBETRAG, UST, STATUS, MANDATID, EXTRARECHNUNG, "
                "SAMMELRECHNUNG, KUNDEBLZ, KUNDEKTONR) VALUES (%1, 2026, 1, %1, '2026/1/%1', '%2', '%3', "
                "'%4', '%5', "
                "1, 6, %6, %7, %8, '1', (SELECT MANDATID FROM KUNDE WHERE NUMMER = '%2'), 'N', 'N', '%9', "
                "'%10')")
                .arg(id)
                .arg(s(kunde))
                .arg(QString(s(name)).replace(u'\'', s("''")))
                .arg(s(datum))
                .arg(s(faellig))
                .arg(betrag)
                .arg(betrag / 1.2)
                .arg(betrag - betrag / 1.2)
                .arg(s(blz))
                .arg(s(ktonr)));
        // A customer with two invoices is noted twice; an SQL IN list takes the repeated value
        // without listing an invoice twice.
        kunden << s(kunde);
    }

    // Builds a fresh direct-debit module over the noted customers, with a filter such as R.KUNDE
    // IN ('SA1','SA2'). The module of the previous call is destroyed, so work goes on with the
    // executor returned last. The account data repeat the row seeded for account 601.
    TDMExecFRSepaLastschrift* sepa()
    {
        modul.reset(CreateDataModule<TDMFRLastschrift>(nullptr));
        QStringList liste;
        for (const QString& k : kunden)
            liste << u'\'' + k + u'\'';
        modul->FLTMaster->SetCondition(s("Test"), s("R.KUNDE IN (") + liste.join(u',') + u')', true);
        modul->FLTMaster->Apply();
        modul->FLTMaster->SetActive(true);
        TDMExecFRSepaLastschrift* exec = modul->GetExecSepaLastschrift();
        exec->Bankkonto = 601;
        exec->IBAN = s("AT61 1904 3002 3457 3201");
        exec->BIC = s("GIBAATWWXXX");
        exec->Firma = 1;
        return exec;
    }

    // The EDIFACT counterpart of sepa: the same filter on its own module, with the account given
    // by bank code and number instead of IBAN and BIC.
    TDMExecFRBankeinzug* edifact()
    {
        bankeinzug.reset(CreateDataModule<TDMFRBankeinzug>(nullptr));
        QStringList liste;
        for (const QString& k : kunden)
            liste << u'\'' + k + u'\'';
        bankeinzug->FLTMaster->SetCondition(s("Test"), s("R.KUNDE IN (") + liste.join(u',') + u')', true);
        bankeinzug->FLTMaster->Apply();
        bankeinzug->FLTMaster->SetActive(true);
        TDMExecFRBankeinzug* exec = bankeinzug->GetExecBankeinzug();
        exec->Bankkonto = 601;
        exec->BLZ = s("20111");
        exec->KtoNr = s("12345678901");
        exec->Firma = 1;
        return exec;
    }

    QVariantList spalte(const QString& sql) { return committed(sql); }
    // Counts the run rows under a running number. The year is fixed to 2026, so rows of another
    // working year do not show up here.
    int laeufe(int lfdNr)
    {
        return spalte(QStringLiteral("SELECT COUNT(*) FROM BANKEINZUG WHERE JAHR = 2026 AND LFDNR = %1")
                          .arg(lfdNr))
            .value(0)
            .toInt();
    }
    // Gives status and run id as one text: 1/0 for an invoice in no run, 9/57 for one collected by
    // run 57. COALESCE is needed because joining a NULL in SQL makes the whole text NULL.
    QString status(int id)
    {
        return spalte(QStringLiteral(
                          "SELECT STATUS || '/' || COALESCE(BANKEINZUG, 0) FROM RECHNUNG WHERE ID = %1")
                          .arg(id))
            .value(0)
            .toString();
    }

    // A fresh folder for each test; it is removed with the fixture, so files of different tests do
    // not meet.
    QTemporaryDir dir;
    QStringList kunden;
    QStringList shell;
    // The paths handed to the desktop, in the order of opening.
    QStringList geoeffnet;
    Aufzeichnung aufzeichnung;
    std::unique_ptr<TDMFRLastschrift> modul;
    std::unique_ptr<TDMFRBankeinzug> bankeinzug;
};

// One segment as tag and elements, each element a list of its components. MOA+9:12,50:EUR gives
// the name MOA and one element with the components 9, 12,50 and EUR.
struct Segment
{
    QString name;
    QList<QStringList> elemente;
};

// The file as the npm package "edifact" reads it.
QList<Segment> leseEdifact(const QString& file)
{
    // Lets a separate parser take the file apart, so separators and release characters are judged
    // by a reader rather than by the rules of the code that wrote them. The script prints a JSON
    // array of segments with name and elements.
    QProcess p;
    p.start(s("node"), {s(EDIFACT_READER), s(RUVEXA_NODE_TOOLS), file});
    p.waitForFinished(60000);
    // A failing script is recorded with its error text but does not stop the test. The list may
    // then be empty, which is why callers check its size before they index into it.
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    QList<Segment> out;
    for (const QJsonValue& seg : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
        Segment sg;
        sg.name = seg.toObject().value(s("name")).toString();
        for (const QJsonValue& el : seg.toObject().value(s("elements")).toArray()) {
            QStringList komponenten;
            for (const QJsonValue& k : el.toArray())
                komponenten << k.toString();
            sg.elemente << komponenten;
        }
        out << sg;
    }
    return out;
}

QStringList namen(const QList<Segment>& segmente)
{
    QStringList n;
    for (const Segment& sg : segmente)
        n << sg.name;
    return n;
}

} // namespace

TEST_F(BankdateiTest, FileNamesAreCutInTheFileNameOnly)
{
    // The dot in the folder first.last has to survive; a cut at the first dot of the whole path
    // would give /home/first.
    EXPECT_EQ(TDMExecFRBankdatei::Dateistamm(s("/home/first.last/EZ-1.bez")), s("/home/first.last/EZ-1"));
    // Within the file name the cut is at the first dot, so both .x and .bez go.
    EXPECT_EQ(TDMExecFRBankdatei::Dateistamm(s("/tmp/EZ-1.x.bez")), s("/tmp/EZ-1"));
    EXPECT_EQ(TDMExecFRBankdatei::Dateistamm(s("/a.b/EZ")), s("/a.b/EZ"));
}

TEST(SepaText, CharacterTableTrailingBlanksAndCut)
{
    // A max of 0 means no limit. Small accented vowels lose their accent, while the capital È and
    // the German letters stay. Quotes and apostrophes go, and a line break becomes two blanks, one
    // for CR and one for LF. In the "Preis" row the euro sign and the control character go first,
    // and the blank left at the end is cut afterwards.
    struct Fall
    {
        const char* ein;
        int max;
        const char* aus;
    } faelle[] = {
        {"André's", 0, "Andres"},
        {"èlla ólga íris àda Èva", 0, "ella olga iris ada Èva"},
        {"\"Zitat\" `x´", 0, "Zitat x"},
        {"Zeile1\r\nZeile2", 0, "Zeile1  Zeile2"},
        {"Müller Straße", 0, "Müller Straße"},
        {"Preis 5 €\x01", 0, "Preis 5"},
        {"abc   ", 0, "abc"},
        {"abcdef", 3, "abc"},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(TDMExecFRSepaLastschrift::SepaText(s(f.ein), f.max), s(f.aus)) << f.ein;
    // Amounts are written with a decimal point and two places, with no grouping of thousands.
    EXPECT_EQ(TDMExecFRSepaLastschrift::SepaBetrag(Currency::fromDouble(1234.5)), s("1234.50"));
    EXPECT_EQ(TDMExecFRSepaLastschrift::SepaBetrag(Currency::fromDouble(20)), s("20.00"));
}

TEST_F(BankdateiTest, DirectDebitValidatesCountsWrittenTransactionsAndStoresTheRun)
{
    kunde("SA1", 9201, "Anna Meier", "AT611904300234573201");
    kunde("SA2", 9202, "Hans Huber", "AT611904300234573201", "André's Huber");
    kunde("SA3", 9203, "Null Kunde", "AT611904300234573201");
    rechnung(9201, "SA1", "Anna Meier", 1234.5);
    rechnung(9202, "SA2", "Hans Huber", 80);
    rechnung(9203, "SA3", "Null Kunde", 0.004);
    // a payment on account keeps the invoice listed (Endbetrag -9.996) while its amount to pay rounds to 0.00
    execute("UPDATE KUNDE SET AKONTO = 10 WHERE NUMMER = 'SA3'");
    auto* exec = sepa();
    const QString datei = dir.filePath(s("EZ-10.xml"));
    exec->CreateDatei(datei, 10, false);

    const QString xml = dir.filePath(s("EZ-10.xml"));
    ASSERT_TRUE(QFile::exists(xml));
    EXPECT_EQ(schemaFehler(xml, "pain.008.001.02.xsd"), QString());
    // 1234.50 and 80.00 make two transactions and 1314.50. The third invoice counts in neither
    // figure, although the run marks it further down.
    EXPECT_EQ(xpath(xml, s("string(//*[local-name()='GrpHdr']/*[local-name()='NbOfTxs'])")), s("2"));
    EXPECT_EQ(xpath(xml, s("string(//*[local-name()='GrpHdr']/*[local-name()='CtrlSum'])")), s("1314.50"));
    EXPECT_EQ(xpath(xml, s("count(//*[local-name()='DrctDbtTxInf'])")), s("2"));
    EXPECT_EQ(xpath(xml, s("string(//*[local-name()='PmtInf']/*[local-name()='CtrlSum'])")), s("1314.50"));
    // FRST is the ISO 20022 code for the first collection under a mandate.
    EXPECT_EQ(xpath(xml, s("string(//*[local-name()='SeqTp'])")), s("FRST"));
    // The payment id is made of the working year, NR and the running number.
    EXPECT_EQ(xpath(xml, s("string(//*[local-name()='PmtInfId'])")), s("2026NR10"));
    // the message id is the run row's date as the database set it, and the running number
    const QString msgId = xpath(xml, s("string(//*[local-name()='MsgId'])"));
    EXPECT_TRUE(
        QRegularExpression(s("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dD10$")).match(msgId).hasMatch())
        << msgId.toStdString();
    // The first 19 characters of the message id are the time stamp, yyyy-MM-ddTHH:mm:ss; what
    // follows is the D and the running number.
    EXPECT_EQ(xpath(xml, s("string(//*[local-name()='CreDtTm'])")), msgId.left(19));
    const QByteArray bytes = lies(xml);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << bytes.left(60).constData();
    EXPECT_TRUE(bytes.contains("<InstdAmt Ccy=\"EUR\">1234.50</InstdAmt>"));
    // the 0.00 invoice is marked but in no transaction
    EXPECT_FALSE(bytes.contains("2026 01 009203"));
    const int run = spalte(s("SELECT ID FROM BANKEINZUG WHERE JAHR = 2026 AND LFDNR = 10")).value(0).toInt();
    // Stops here without a run row, since the queries below would otherwise look for id 0 and
    // report follow-up errors.
    ASSERT_GT(run, 0);
    // The zero invoice is marked with status 9 and the run id like the two collected ones.
    for (int id : {9201, 9202, 9203})
        EXPECT_EQ(status(id), s("9/") + QString::number(run)) << id;
    // the run row holds both files byte for byte
    const QVariantList zeile = spalte(s("SELECT EDIFACT FROM BANKEINZUG WHERE ID = ") + QString::number(run));
    EXPECT_EQ(zeile.value(0).toByteArray(), bytes);
    EXPECT_EQ(
        spalte(s("SELECT LISTE FROM BANKEINZUG WHERE ID = ") + QString::number(run)).value(0).toByteArray(),
        lies(dir.filePath(s("EZ-10.txt"))));
    EXPECT_EQ(spalte(s("SELECT GESAMTSUMME FROM BANKEINZUG WHERE ID = ") + QString::number(run))
                  .value(0)
                  .toDouble(),
              1314.5);
    EXPECT_TRUE(spalte(s("SELECT EDINAME FROM BANKEINZUG WHERE ID = ") + QString::number(run))
                    .value(0)
                    .toString()
                    .startsWith(s("SEPA-Lastschrift ")));
    // the list file: Windows-1252 with CR LF
    const QByteArray liste = lies(dir.filePath(s("EZ-10.txt")));
    EXPECT_TRUE(
        liste.startsWith("BANKEINZUG - Firma  Fang, Rauchfangkehrer      IBAN: AT61 1904 3002 3457 3201"));
    EXPECT_TRUE(liste.contains("\r\n"));
    EXPECT_TRUE(liste.contains("Dateipfad f\xfcr XML-Datei:   "));
    // no credit-transfer run
    EXPECT_EQ(laeufe(11), 0);
}

// A credit of 20 cannot be collected, so it leaves the direct-debit file and goes into a second
// one. That file carries UW after the stem, has the next number 21 and shows the amount as a
// positive 20.00.
TEST_F(BankdateiTest, ANegativeAmountAddsTheCreditTransferRunWithTheNextNumberInADottedFolder)
{
    kunde("SB1", 9211, "Berta Bauer", "AT611904300234573201");
    kunde("SB2", 9212, "Gustav Gut", "AT611904300234573201");
    rechnung(9211, "SB1", "Berta Bauer", 50);
    rechnung(9212, "SB2", "Gustav Gut", -20);
    auto* exec = sepa();
    // The folder name contains a dot, so a stem cut at a dot of the path would move the files into
    // the parent folder.
    ASSERT_TRUE(QDir(dir.path()).mkpath(s("first.last")));
    const QString ordner = dir.filePath(s("first.last/"));
    exec->CreateDatei(ordner + s("EZ-20.xml"), 20, false);

    for (const char* name : {"EZ-20.xml", "EZ-20.txt", "EZ-20UW.xml", "EZ-20UW.txt"})
        EXPECT_TRUE(QFile::exists(ordner + s(name))) << name;
    // Nothing may lie beside the subfolder, which proves that the four names were built inside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
    EXPECT_EQ(schemaFehler(ordner + s("EZ-20.xml"), "pain.008.001.02.xsd"), QString());
    const QString uw = ordner + s("EZ-20UW.xml");
    // pain.001 is the message for credit transfers, pain.008 the one for direct debits, so the two
    // files are checked against different schemas.
    EXPECT_EQ(schemaFehler(uw, "pain.001.001.03.xsd"), QString());
    EXPECT_EQ(xpath(uw, s("string(//*[local-name()='GrpHdr']/*[local-name()='NbOfTxs'])")), s("1"));
    EXPECT_EQ(xpath(uw, s("string(//*[local-name()='GrpHdr']/*[local-name()='CtrlSum'])")), s("20.00"));
    EXPECT_EQ(xpath(uw, s("string(//*[local-name()='InstdAmt'])")), s("20.00"));
    EXPECT_EQ(xpath(uw, s("string(//*[local-name()='PmtInfId'])")), s("2026NR21"));
    EXPECT_EQ(xpath(ordner + s("EZ-20.xml"), s("count(//*[local-name()='DrctDbtTxInf'])")), s("1"));
    EXPECT_EQ(laeufe(20), 1);
    EXPECT_EQ(laeufe(21), 1);
    // Just the two text lists are opened, the one of the direct debits first; the XML files are
    // not.
    EXPECT_EQ(geoeffnet, (QStringList{ordner + s("EZ-20.txt"), ordner + s("EZ-20UW.txt")}));
    // The literal is split after \xdc because the B that follows is a hexadecimal digit and would
    // be read as part of the escape.
    EXPECT_TRUE(lies(ordner + s("EZ-20UW.txt"))
                    .startsWith("RETOUR\xdc"
                                "BERWEISUNG - Firma"));
}

TEST_F(BankdateiTest, TwoInvoicesOfACustomerWhoseFirstAmountCoversBothGiveOneTransaction)
{
    kunde("SC1", 9221, "Clara Schön", "AT611904300234573201");
    // the second invoice is due later but dated earlier: the first one's amount to pay includes it
    rechnung(9221, "SC1", "Clara Schön", 100, "10.03.2026", "05.03.2026");
    rechnung(9222, "SC1", "Clara Schön", 40, "01.03.2026", "08.03.2026");
    // Leaves 40 open on the older invoice, the balance that the amount of invoice 9221 picks up:
    // 100 + 40 = 140.
    execute("INSERT INTO RECHNUNGSKONTO (ID, SOLL, HABEN, SALDO, OFFEN) VALUES (9222, 40, 0, 40, 40)");
    SetRunParameter(PARA_RUECKSTAND, s("J"));
    SetRunParameter(PARA_RUECKMONAT, 12);
    auto* exec = sepa();
    exec->CreateDatei(dir.filePath(s("EZ-30.xml")), 30, false);
    const QString xml = dir.filePath(s("EZ-30.xml"));
    EXPECT_EQ(schemaFehler(xml, "pain.008.001.02.xsd"), QString());
    // One transaction covers both invoices. A second one for 9222 would collect the 40 twice.
    EXPECT_EQ(xpath(xml, s("count(//*[local-name()='DrctDbtTxInf'])")), s("1"));
    EXPECT_EQ(xpath(xml, s("string(//*[local-name()='InstdAmt'])")), s("140.00"));
    EXPECT_EQ(xpath(xml, s("string(//*[local-name()='GrpHdr']/*[local-name()='CtrlSum'])")), s("140.00"));
    // a name with an umlaut is kept, in UTF-8
    EXPECT_TRUE(lies(xml).contains("<Nm>Clara Sch\xc3\xb6n</Nm>"));
    const QString run =
        spalte(s("SELECT ID FROM BANKEINZUG WHERE JAHR = 2026 AND LFDNR = 30")).value(0).toString();
    // The covered invoice has no transaction of its own and still carries the run, so a later run
    // does not take it for an open one.
    EXPECT_EQ(status(9222), s("9/") + run);
}

TEST_F(BankdateiTest, ACustomerWithoutMandateGivesTheErrorListAndChangesNothing)
{
    kunde("SD1", 9231, "Dora Da", "AT611904300234573201");
    // SD2 gets no mandate and SD3 a mandate with a blank IBAN, so each meets a different check.
    kunde("SD2", 9232, "Emil Ohne", nullptr);
    kunde("SD3", 9233, "Fritz Leer", "");
    rechnung(9231, "SD1", "Dora Da", 10);
    rechnung(9232, "SD2", "Emil Ohne", 20);
    rechnung(9233, "SD3", "Fritz Leer", 30);
    auto* exec = sepa();
    exec->CreateDatei(dir.filePath(s("EZ-40.xml")), 40, false);
    EXPECT_FALSE(QFile::exists(dir.filePath(s("EZ-40.xml"))));
    EXPECT_EQ(laeufe(40), 0);
    // One faulty customer stops the whole run. Even the invoice of SD1, which has nothing wrong,
    // stays at status 1 without a run id.
    for (int id : {9231, 9232, 9233})
        EXPECT_EQ(status(id), s("1/0")) << id;
    // The ü has the same code in Latin-1 and Windows-1252, so fromLatin1 reads the message
    // correctly.
    const QString liste = QString::fromLatin1(lies(dir.filePath(s("EZ-40.txt"))));
    EXPECT_TRUE(liste.startsWith(s("FEHLER-FEHLER")));
    EXPECT_TRUE(liste.contains(s("SD2 Emil Ohne:   Kein SEPA-Mandat vorhanden")));
    EXPECT_TRUE(liste.contains(s("SD3 Fritz Leer:   IBAN f\u00fcr Mandat nicht vorhanden!")));
    // The list names the customers to be put right, not the ones that passed.
    EXPECT_FALSE(liste.contains(s("SD1")));
    EXPECT_EQ(geoeffnet, QStringList{dir.filePath(s("EZ-40.txt"))});
}

// The schema asks every direct debit for the day its mandate was signed: a mandate without one is named
// in the error list and no file is written, instead of a file the bank refuses.
TEST_F(BankdateiTest, AMandateWithoutSigningDateGivesTheErrorListAndNoFile)
{
    kunde("SU1", 9291, "Gerda Gut", "AT611904300234573201");
    kunde("SU2", 9292, "Hans Ohnedatum", "AT611904300234573201");
    // kunde writes a signing date with each mandate, so the date is taken away afterwards.
    temp->db().executeImmediate(s("UPDATE SEPAMANDAT SET DATUMUNTERSCHRIFT = NULL WHERE ID = 9292"));
    rechnung(9291, "SU1", "Gerda Gut", 10);
    rechnung(9292, "SU2", "Hans Ohnedatum", 20);
    auto* exec = sepa();
    exec->CreateDatei(dir.filePath(s("EZ-41.xml")), 41, false);
    EXPECT_FALSE(QFile::exists(dir.filePath(s("EZ-41.xml"))));
    EXPECT_EQ(laeufe(41), 0);
    // The invoice of the customer with a complete mandate stays open as well.
    for (int id : {9291, 9292})
        EXPECT_EQ(status(id), s("1/0")) << id;
    const QString liste = QString::fromLatin1(lies(dir.filePath(s("EZ-41.txt"))));
    EXPECT_TRUE(
        liste.contains(s("SU2 Hans Ohnedatum:   Kein Unterschriftsdatum beim SEPA-Mandat angegeben!")))
        << liste.toStdString();
    EXPECT_FALSE(liste.contains(s("SU1")));

    // with the date the same run writes a file the schema takes
    temp->db().executeImmediate(s("UPDATE SEPAMANDAT SET DATUMUNTERSCHRIFT = '03.02.2025' WHERE ID = 9292"));
    // The refused run stored no row, so the number 41 is still free and the same executor can be
    // used again with it.
    exec->CreateDatei(dir.filePath(s("EZ-41.xml")), 41, false);
    ASSERT_TRUE(QFile::exists(dir.filePath(s("EZ-41.xml"))));
    EXPECT_EQ(schemaFehler(dir.filePath(s("EZ-41.xml")), "pain.008.001.02.xsd"), QString());
    // The German date 03.02.2025 has to come out in ISO order, year first; day and month differ so
    // that a swap would show.
    EXPECT_TRUE(lies(dir.filePath(s("EZ-41.xml"))).contains("<DtOfSgntr>2025-02-03</DtOfSgntr>"));
}

TEST_F(BankdateiTest, AChangedAccountIsAnAmendmentANameChangeOnlyRenamesTheMandate)
{
    // SE1 has the changed flag and an old IBAN in small letters with blanks. SE2 has no flag, just
    // a mandate name that differs from the customer's name.
    kunde("SE1", 9241, "Gerda Neu", "AT611904300234573201", nullptr, "at48 3200 0000 1234 5864", "J");
    kunde("SE2", 9242, "Heinz Neuname", "AT611904300234573201", "André's Altname");
    rechnung(9241, "SE1", "Gerda Neu", 10);
    rechnung(9242, "SE2", "Heinz Neuname", 20);
    auto* exec = sepa();
    exec->CreateDatei(dir.filePath(s("EZ-50.xml")), 50, false);
    const QString xml = dir.filePath(s("EZ-50.xml"));
    EXPECT_EQ(schemaFehler(xml, "pain.008.001.02.xsd"), QString());
    // The account change of SE1 is the one amendment in the file; the new name of SE2 adds none.
    EXPECT_EQ(xpath(xml, s("count(//*[local-name()='AmdmntInd'])")), s("1"));
    // The old IBAN goes into the file in capitals and without blanks, as the schema's IBAN pattern
    // asks, although it is stored as typed.
    EXPECT_EQ(xpath(xml, s("string(//*[local-name()='OrgnlDbtrAcct']//*[local-name()='IBAN'])")),
              s("AT483200000012345864"));
    // The creditor id has not changed, so the amendment must not name an original one.
    EXPECT_EQ(xpath(xml, s("count(//*[local-name()='OrgnlCdtrSchmeId'])")), s("0"));
    const QString run =
        spalte(s("SELECT ID FROM BANKEINZUG WHERE JAHR = 2026 AND LFDNR = 50")).value(0).toString();
    // The mandate takes over the customer's name and the id of the run. IBAN2 stays empty because
    // no account was replaced.
    EXPECT_EQ(spalte(s("SELECT NAME || '/' || CHANGED || '/' || EINZUGID || '/' || COALESCE(IBAN2, '') FROM "
                       "SEPAMANDAT WHERE ID = 9242")),
              QVariantList{s("Heinz Neuname/N/") + run + s("/")});
    // After the run the flag is back at N, so the next run reports no second amendment, and the
    // old IBAN is kept in IBAN2 in its typed form.
    EXPECT_EQ(spalte(s("SELECT CHANGED || '/' || IBAN2 FROM SEPAMANDAT WHERE ID = 9241")),
              QVariantList{s("N/at48 3200 0000 1234 5864")});
    // the debtor is written under the mandate's new name
    EXPECT_TRUE(lies(xml).contains("<Nm>Heinz Neuname</Nm>"));
}

TEST_F(BankdateiTest, PrintingAListAgainWritesTheStoredFilesByteForByte)
{
    kunde("SF1", 9251, "André's Läden", "AT611904300234573201");
    rechnung(9251, "SF1", "André's Läden", 12.3);
    auto* exec = sepa();
    exec->CreateDatei(dir.filePath(s("EZ-60.xml")), 60, false);
    const QByteArray xml = lies(dir.filePath(s("EZ-60.xml")));
    const QByteArray liste = lies(dir.filePath(s("EZ-60.txt")));
    EXPECT_TRUE(xml.contains("<Nm>Andres L\xc3\xa4"
                             "den</Nm>"));
    // A missing list would read as empty and make the comparison further down pass with nothing on
    // either side.
    ASSERT_FALSE(liste.isEmpty());

    // The second folder starts empty, so the files found there can come from the stored run alone
    // and not be left over from the first call.
    QTemporaryDir zweiter;
    auto* nochmal = sepa();
    // Bearbeitung 1 prints an existing list again: it writes the stored bytes and adds no run row,
    // as the count of 1 below shows.
    nochmal->Bearbeitung = 1;
    nochmal->CreateDatei(zweiter.filePath(s("EZ-60.xml")), 60, false);
    EXPECT_EQ(lies(zweiter.filePath(s("EZ-60.xml"))), xml);
    EXPECT_EQ(lies(zweiter.filePath(s("EZ-60.txt"))), liste);
    EXPECT_EQ(laeufe(60), 1);
    // a number that does not exist builds nothing
    auto* keiner = sepa();
    keiner->Bearbeitung = 1;
    keiner->CreateDatei(zweiter.filePath(s("EZ-61.xml")), 61, false);
    EXPECT_FALSE(QFile::exists(zweiter.filePath(s("EZ-61.xml"))));
    EXPECT_EQ(laeufe(61), 0);
}

TEST(EdifactText, ReleaseCharactersCodePageAndCut)
{
    // The four separators ' + : and ? get a ? in front as release character. The limit counts the
    // released text: "abc+def" with 5 gives "abc?+". With 4 the cut would fall between ? and +, so
    // the pair is dropped whole instead of leaving a lone ? that would release whatever follows.
    struct Fall
    {
        const char* ein;
        int max;
        const char* aus;
    } faelle[] = {
        {"Meier: Anna", 0, "Meier?: Anna"},
        {"a'b+c:d?e", 0, "a?'b?+c?:d??e"},
        {"Zeile1\r\nZeile2  ", 0, "Zeile1  Zeile2"},
        {"Gr\u00fc\u00df \u20ac\x01", 0, "Gr\u00fc\u00df"},
        {"abc+def", 4, "abc"},
        {"abc+def", 5, "abc?+"},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(TDMExecFRBankeinzug::EdifactText(s(f.ein), f.max), s(f.aus)) << f.ein;
    // EDIFACT amounts are written with a decimal comma, unlike the point in the SEPA files.
    EXPECT_EQ(TDMExecFRBankeinzug::EdifactBetrag(Currency::fromDouble(1234.5)), s("1234,50"));
}

TEST_F(BankdateiTest, EdifactFileReadsBackInTheOrderOfItsSegmentsWithUntCountingThem)
{
    // No mandate is needed here, as this format takes bank code and account number from the
    // invoice. The colon in the name is an EDIFACT separator and tests the release.
    kunde("EA1", 9301, "Meier: Anna", nullptr);
    kunde("EA2", 9302, "Bürger", nullptr);
    rechnung(9301, "EA1", "Meier: Anna", 100);
    rechnung(9302, "EA2", "Bürger", 55.5);
    execute("UPDATE RECHNUNG SET SAMMELRECHNUNG = 'J' WHERE ID = 9302");
    // A date ahead of today puts a second DTM into the header. The end of this test runs again
    // with today's date and finds one DTM less.
    ReportSelection().FaelligDat = tagZahl(QDate::currentDate().addDays(3));
    auto* exec = edifact();
    const QString datei = dir.filePath(s("EZ-70.bez"));
    exec->CreateDatei(datei, 70, false);
    ASSERT_TRUE(QFile::exists(datei)) << shell.join(u'\n').toStdString();

    const QList<Segment> segmente = leseEdifact(datei);
    const QStringList kopf = {s("UNB"), s("UNH"), s("BGM"), s("DTM"), s("FII"), s("NAD"), s("CTA"),
                              s("COM"), s("LIN"), s("DTM"), s("RFF"), s("BUS"), s("MOA"), s("FII")};
    // Makes sure there is something after the 14 header segments before fixed positions are read.
    ASSERT_GT(segmente.size(), kopf.size());
    EXPECT_EQ(namen(segmente).mid(0, kopf.size()), kopf);
    // The block of the first customer follows the header, starting with SEQ.
    EXPECT_EQ(namen(segmente).mid(kopf.size(), 6),
              (QStringList{s("SEQ"), s("MOA"), s("RFF"), s("FII"), s("PRC"), s("FTX")}));
    EXPECT_EQ(namen(segmente).mid(segmente.size() - 5),
              (QStringList{s("CNT"), s("CNT"), s("CNT"), s("UNT"), s("UNZ")}));
    // UNT counts UNH to UNT
    const int unt = segmente.at(segmente.size() - 2).elemente.value(0).value(0).toInt();
    // UNB and UNZ wrap the message and are not counted. The parser's list holds both, so the count
    // is its size minus two.
    EXPECT_EQ(unt, segmente.size() - 2);
    EXPECT_EQ(segmente.at(1).elemente.value(1), (QStringList{s("DIRDEB"), s("D"), s("96A"), s("UN")}));
    // the customer's name with its colon is one component
    const Segment& fii = segmente.at(kopf.size() + 3);
    // Position 17 is the fourth segment of the first block. The stored account 000123456789 comes
    // out without its leading zeros.
    EXPECT_EQ(fii.elemente.value(1), (QStringList{s("123456789"), s("Meier: Anna")}));
    // The header amount is the total of the run, 100 + 55,50.
    EXPECT_EQ(segmente.at(12).elemente.value(0), (QStringList{s("9"), s("155,50"), s("EUR")}));
    // The last control count gives 2, one for each of the two invoices.
    EXPECT_EQ(segmente.at(segmente.size() - 3).elemente.value(0), (QStringList{s("39"), s("2")}));

    const QByteArray bytes = lies(datei);
    // Segments end with an apostrophe and nothing else, so the file has no line feed.
    EXPECT_FALSE(bytes.contains('\n'));
    // Windows-1252, as the blob keeps it
    EXPECT_TRUE(bytes.contains(":B\xfcrger+"));
    EXPECT_TRUE(bytes.contains("Sammelrechnung, Kundennummer???: EA2")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("Netto?:")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("20% MWSt.?:")) << bytes.constData();
    const int run = spalte(s("SELECT ID FROM BANKEINZUG WHERE JAHR = 2026 AND LFDNR = 70")).value(0).toInt();
    ASSERT_GT(run, 0);
    EXPECT_EQ(
        spalte(s("SELECT EDIFACT FROM BANKEINZUG WHERE ID = ") + QString::number(run)).value(0).toByteArray(),
        bytes);
    // The stored name ends in the year and the running number filled up to four digits, 2026 and
    // 0070.
    EXPECT_EQ(
        spalte(s("SELECT EDINAME FROM BANKEINZUG WHERE ID = ") + QString::number(run)).value(0).toString(),
        s("AEK:RVEINZUG20260070"));
    for (int id : {9301, 9302})
        EXPECT_EQ(status(id), s("9/") + QString::number(run)) << id;
    const QByteArray liste = lies(dir.filePath(s("EZ-70.txt")));
    EXPECT_TRUE(
        liste.startsWith("BANKEINZUG - Firma  Fang, Rauchfangkehrer      BLZ: 20111  KTONR: 12345678901"));
    EXPECT_TRUE(liste.contains("\r\n"));

    // executed today: no DTM+203 and UNT one lower
    kunden = QStringList{s("EA1"), s("EA2")};
    // Sets the invoices back to open so that a new run under another number can collect them.
    execute("UPDATE RECHNUNG SET STATUS = '1', BANKEINZUG = NULL WHERE ID IN (9301, 9302)");
    ReportSelection().FaelligDat = tagZahl(QDate::currentDate());
    auto* heute = edifact();
    heute->CreateDatei(dir.filePath(s("EZ-71.bez")), 71, false);
    const QList<Segment> ohne = leseEdifact(dir.filePath(s("EZ-71.bez")));
    EXPECT_EQ(ohne.size(), segmente.size() - 1);
    // The count in UNT has to fall together with the segment that is left out.
    EXPECT_EQ(ohne.at(ohne.size() - 2).elemente.value(0).value(0).toInt(), unt - 1);
    EXPECT_EQ(namen(ohne).count(s("DTM")), 1);
}

TEST_F(BankdateiTest, EdifactAccountErrorsGiveTheirListLinesAndNoRun)
{
    kunde("EB1", 9311, "Konto Lang", nullptr);
    kunde("EB2", 9312, "Blz Lang", nullptr);
    // The account number has 13 digits against a limit of 11. The next invoice has a bank code of
    // 6 digits against 5, so the two limits are met separately.
    rechnung(9311, "EB1", "Konto Lang", 10, "10.03.2026", "24.03.2026", "20111", "1234567890123");
    rechnung(9312, "EB2", "Blz Lang", 10, "10.03.2026", "24.03.2026", "201110", "123");
    auto* exec = edifact();
    exec->CreateDatei(dir.filePath(s("EZ-80.bez")), 80, false);
    EXPECT_FALSE(QFile::exists(dir.filePath(s("EZ-80.bez"))));
    EXPECT_EQ(laeufe(80), 0);
    const QString liste = QString::fromLatin1(lies(dir.filePath(s("EZ-80.txt"))));
    EXPECT_TRUE(liste.contains(
        s("EB1 Konto Lang:   Blz=20111  KtoNr=1234567890123:   Kontonummer maximal 11stellig !")))
        << liste.toStdString();
    EXPECT_TRUE(liste.contains(s("EB2 Blz Lang:   Blz=201110  KtoNr=123:   Blz maximal 5stellig !")));
    // The refused run leaves the invoice as it was.
    EXPECT_EQ(status(9311), s("1/0"));
}

TEST_F(BankdateiTest, EdifactReceiptLinesServiceLinesThatDoNotFitAndTheAlternativeText)
{
    kunde("EC1", 9321, "Viele Posten", nullptr);
    rechnung(9321, "EC1", "Viele Posten", 140);
    execute("INSERT INTO OBJEKT (ID, NUMMER, AKTIVIERT, JAHR) VALUES (9321, 'OE1', 'J', 2026)");
    // 116.67 and 23.33 of tax add up to the 140 of the invoice.
    execute(
        "INSERT INTO OBJEKTABRECHNUNG (OBJEKT, RECHNUNG, BETRAG, UST) VALUES ('OE1', 9321, 116.67, 23.33)");
    for (int i = 1; i <= 14; ++i)
        temp->db().executeImmediate(
            QStringLiteral(
                "INSERT INTO LEISTUNGSABRECHNUNG (ID, OBJEKT, RECHNUNG, TARIF, TARIFBEZ, TARIFTYP, ISBRUTTO, "
                "HLPREIS, NLPREIS, MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, VONMONAT, BISMONAT, LFDNR, "
                "PROBE) VALUES (%1, 'OE1', 9321, 'T%2', 'Kehrung %2', 0, 0, 10, 0, 0, 1, 0, 1, 0, 1, 6, "
                "%2, 'N')")
                .arg(9400 + i)
                .arg(i));
    auto* exec = edifact();
    // Detailliert 1 asks for the service lines in the receipt text.
    exec->Detailliert = 1;
    exec->CreateDatei(dir.filePath(s("EZ-90.bez")), 90, false);
    const QList<Segment> segmente = leseEdifact(dir.filePath(s("EZ-90.bez")));
    QStringList zeilen;
    // Gathers the receipt lines: FTX segments whose first component is PMD, with the lines as
    // components of the fourth element.
    for (const Segment& sg : segmente)
        if (sg.name == u"FTX" && sg.elemente.value(0).value(0) == u"PMD") zeilen << sg.elemente.value(3);
    ASSERT_FALSE(zeilen.isEmpty());
    EXPECT_TRUE(zeilen.first().startsWith(s("Rechnung 2026/1/009321 vom 10.3.2026")));
    // Fourteen service lines do not fit, and then none is written rather than a part of them. The
    // six lines that remain run from the invoice line to the total.
    EXPECT_EQ(zeilen.filter(s("Kehrung")), QStringList());
    EXPECT_TRUE(zeilen.last().contains(s("Gesamtbetrag:")));
    EXPECT_EQ(zeilen.size(), 6);

    // three service lines fit: each one a line after the address
    kunden = QStringList{s("EC1")};
    execute("UPDATE RECHNUNG SET STATUS = '1', BANKEINZUG = NULL WHERE ID = 9321");
    execute("DELETE FROM LEISTUNGSABRECHNUNG WHERE RECHNUNG = 9321 AND LFDNR > 3");
    auto* drei = edifact();
    drei->Detailliert = 1;
    drei->CreateDatei(dir.filePath(s("EZ-92.bez")), 92, false);
    QStringList posten;
    for (const Segment& sg : leseEdifact(dir.filePath(s("EZ-92.bez"))))
        if (sg.name == u"FTX" && sg.elemente.value(0).value(0) == u"PMD") posten << sg.elemente.value(3);
    ASSERT_EQ(posten.filter(s("Kehrung")).size(), 3) << posten.join(u'|').toStdString();
    // Three lines come before the services. The tariff text is padded to 36 characters so that the
    // amounts stand in one column.
    EXPECT_TRUE(posten.at(3).startsWith(s("    1 ") + s("Kehrung 1").leftJustified(36) + s("     = ")))
        << posten.at(3).toStdString();
    // The six lines from before plus three services.
    EXPECT_EQ(posten.size(), 9);

    // three lines of 120 characters: nine receipt lines in two segments of five and four
    kunden = QStringList{s("EC1")};
    execute("UPDATE RECHNUNG SET STATUS = '1', BANKEINZUG = NULL WHERE ID = 9321");
    auto* beleg = edifact();
    beleg->Detailliert = 0;
    // Lines are cut after 57 characters, so 120 become 57, 57 and 6. Three such lines give nine
    // receipt lines, and a segment holds five of them.
    beleg->Belegtext = QString(120, u'a') + u'\n' + QString(120, u'b') + u'\n' + QString(120, u'c');
    beleg->CreateDatei(dir.filePath(s("EZ-91.bez")), 91, false);
    QList<QStringList> ftx;
    for (const Segment& sg : leseEdifact(dir.filePath(s("EZ-91.bez"))))
        if (sg.name == u"FTX" && sg.elemente.value(0).value(0) == u"PMD") ftx << sg.elemente.value(3);
    ASSERT_EQ(ftx.size(), 2);
    EXPECT_EQ(ftx.at(0).size(), 5);
    EXPECT_EQ(ftx.at(1).size(), 4);
    EXPECT_EQ(ftx.at(0).at(0), QString(57, u'a'));
    // The third receipt line is the rest of the first text, 120 - 2 * 57 = 6 characters.
    EXPECT_EQ(ftx.at(0).at(2), QString(6, u'a'));
    // The ninth line, fourth in the second segment, is the rest of the third text.
    EXPECT_EQ(ftx.at(1).at(3), QString(6, u'c'));
}

TEST_F(BankdateiTest, RebuildingAListEditsItsRowAndTheNumbersOfAYearAreShared)
{
    SetOption(1, s("2031"));
    auto* leer = sepa();
    // A year without rows starts at 1.
    EXPECT_EQ(leer->GetNextLfdNr(), 1);
    execute("INSERT INTO BANKEINZUG (ID, JAHR, LFDNR) VALUES (9999, 2031, 5)");
    // The next number is the highest one plus one, not the number of rows plus one: a single row
    // numbered 5 gives 6.
    EXPECT_EQ(leer->GetNextLfdNr(), 6);
    SetOption(1, s("2026"));

    kunde("SG1", 9261, "Gabi Gleich", "AT611904300234573201");
    rechnung(9261, "SG1", "Gabi Gleich", 30);
    auto* exec = sepa();
    exec->CreateDatei(dir.filePath(s("EZ-100.xml")), 100, false);
    const QVariantList vorher = spalte(s("SELECT ID FROM BANKEINZUG WHERE JAHR = 2026 AND LFDNR = 100"));
    ASSERT_EQ(vorher.size(), 1);

    // a second new list under the same number builds nothing
    auto* doppelt = sepa();
    // Bearbeitung is left at its default here, which stands for a new list; the number 100 is
    // already taken in this year.
    doppelt->CreateDatei(dir.filePath(s("EZ-100b.xml")), 100, false);
    EXPECT_FALSE(QFile::exists(dir.filePath(s("EZ-100b.xml"))));

    execute("UPDATE RECHNUNG SET RECHNUNGSBETRAG = 35 WHERE ID = 9261");
    auto* neu = sepa();
    // Bearbeitung 2 rebuilds the list. The invoice already has status 9 from the first run and is
    // still taken in, now with 35 instead of 30.
    neu->Bearbeitung = 2;
    neu->CreateDatei(dir.filePath(s("EZ-100.xml")), 100, false);
    // The same row id as before shows that the row was edited, not deleted and inserted again.
    EXPECT_EQ(spalte(s("SELECT ID FROM BANKEINZUG WHERE JAHR = 2026 AND LFDNR = 100")), vorher);
    EXPECT_EQ(xpath(dir.filePath(s("EZ-100.xml")), s("string(//*[local-name()='InstdAmt'])")), s("35.00"));
    // The stored copy has to follow the rebuilt file, or printing the list again would bring back
    // the old amounts.
    EXPECT_EQ(spalte(s("SELECT EDIFACT FROM BANKEINZUG WHERE ID = ") + vorher.value(0).toString())
                  .value(0)
                  .toByteArray(),
              lies(dir.filePath(s("EZ-100.xml"))));
}

TEST_F(BankdateiTest, EdifactReceiptShowsTheInstallationsVatRateAndTheCreditTransferRunFollows)
{
    kunde("EH1", 9331, "Haben Gut", nullptr);
    kunde("EH2", 9332, "Soll Gut", nullptr);
    rechnung(9331, "EH1", "Haben Gut", -12.5);
    rechnung(9332, "EH2", "Soll Gut", 40);
    // The rate is a global setting and is put back to 20 right after the run, before the checks,
    // so that later tests do not see 10.
    SetInstallationUstProz(10);
    SetOption(136, s("Kehrung+Messung: 2026"));
    auto* exec = edifact();
    exec->CreateDatei(dir.filePath(s("EZ-110.bez")), 110, false);
    SetInstallationUstProz(20);
    const QByteArray bytes = lies(dir.filePath(s("EZ-110.bez")));
    EXPECT_TRUE(bytes.contains("             10% MWSt.?:")) << bytes.constData();
    // the purpose of option 136 with its separators released: a "+" must not open a new element
    EXPECT_TRUE(bytes.contains("FTX+VWZ+++Kehrung?+Messung?: 2026'"));
    const QList<Segment> uw = leseEdifact(dir.filePath(s("EZ-110UW.bez")));
    ASSERT_FALSE(uw.isEmpty());
    // PAYMUL is the EDIFACT message for several credit transfers; the direct debits use DIRDEB.
    EXPECT_EQ(uw.at(1).elemente.value(1).value(0), s("PAYMUL"));
    // The credit of -12.5 is written as a positive 12,50, because the message type already gives
    // the direction.
    EXPECT_TRUE(lies(dir.filePath(s("EZ-110UW.bez"))).contains("SEQ++1'MOA+9:12,50:EUR'"));
    EXPECT_EQ(uw.at(uw.size() - 2).elemente.value(0).value(0).toInt(), uw.size() - 2);
    // The second run takes the number after 110 and a name of its own.
    EXPECT_EQ(spalte(s("SELECT EDINAME FROM BANKEINZUG WHERE JAHR = 2026 AND LFDNR = 111")),
              QVariantList{s("AEK:RVUEBERW20260111")});
    EXPECT_TRUE(QFile::exists(dir.filePath(s("EZ-110UW.txt"))));
}

TEST_F(BankdateiTest, ARunCancelledFromOutsideChangesNothing)
{
    kunde("SK1", 9271, "Karl Abbruch", "AT611904300234573201");
    rechnung(9271, "SK1", "Karl Abbruch", 30);
    // The module has to exist before the timer is set up, since the timer takes it as context and
    // switches its busy flag.
    auto* exec = sepa();
    // the wizard's cancel button switches the busy flag off while the pass lets the message loop run
    QTimer::singleShot(0, modul.get(), [this] { TDMModuleVater::SetBusy(modul.get(), false); });
    exec->CreateDatei(dir.filePath(s("EZ-120.xml")), 120, false);
    // A cancelled run leaves no trace: no file, no run row and the invoice still open.
    EXPECT_FALSE(QFile::exists(dir.filePath(s("EZ-120.xml"))));
    EXPECT_EQ(laeufe(120), 0);
    EXPECT_EQ(status(9271), s("1/0"));
}

TEST_F(BankdateiTest, AMandateGoneBeforeTheWritingPassEndsTheRunLikeACheckError)
{
    kunde("SL1", 9281, "Lena Weg", "AT611904300234573201");
    rechnung(9281, "SL1", "Lena Weg", 30);
    auto* exec = sepa();
    // the mandate is deleted elsewhere between the check pass and the writing pass (each lets the message
    // loop run once per invoice)
    int runden = 0;
    QTimer zwischen;
    // With an interval of zero the timer fires once in each round of the message loop, so runden
    // counts those rounds.
    zwischen.setInterval(0);
    QObject::connect(&zwischen, &QTimer::timeout, [&] {
        // With a single invoice the first round belongs to the check pass, which still finds the
        // mandate. The second comes before the writing pass reads it.
        if (++runden == 2) execute("DELETE FROM SEPAMANDAT WHERE ID = 9281");
    });
    zwischen.start();
    exec->CreateDatei(dir.filePath(s("EZ-130.xml")), 130, false);
    zwischen.stop();
    // Proves that the deletion really took place; with fewer rounds the checks below would say
    // nothing about a vanished mandate.
    ASSERT_GE(runden, 2);
    EXPECT_FALSE(QFile::exists(dir.filePath(s("EZ-130.xml"))));
    // Neither a run row nor a changed invoice may be left, even though the check pass had found no
    // fault.
    EXPECT_EQ(laeufe(130), 0);
    EXPECT_EQ(status(9281), s("1/0"));
    EXPECT_TRUE(QString::fromLatin1(lies(dir.filePath(s("EZ-130.txt"))))
                    .contains(s("SL1 Lena Weg:   Interner Fehler: MandatsID nicht richtig positioniert!")));
}

// The balance before an invoice counts into the amount of the customer's transaction. Read once per
// invoice while nothing in the run moves it; the variant that dates the invoices anew moves the balances
// of the customer's other invoices as it marks them, and the file takes the amounts as they are then.
TEST_F(BankdateiTest, TheBalanceBeforeAnInvoiceIsTheOneOfTheMomentTheRunReadsIt)
{
    // The expected text joins the control sum, the number of transactions and the status of both
    // invoices: 140.00, one transaction, and 9 for each.
    const struct
    {
        const char* name;
        bool datumNeu;
        const char* betraege;
    } cases[] = {{"dates kept", false, "140.00 1 9 9"}, {"dated anew", true, "140.00 1 9 9"}};
    int lfdNr = 140;
    int id = 9500;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The customer of the first case has to leave the list, or the filter of the second case
        // would take in that customer's invoices as well.
        kunden.clear();
        // Held in a variable because the calls below use its constData pointer, which lives as
        // long as the array.
        const QByteArray nr = "SB" + QByteArray::number(id);
        kunde(nr.constData(), id, "Berta Saldo", "AT611904300234573201");
        // the second invoice is dated before the first and is open: the first one's amount includes it,
        // until the run dates it anew after the first
        rechnung(id + 1, nr.constData(), "Berta Saldo", 100, "10.03.2026", "05.03.2026");
        rechnung(id + 2, nr.constData(), "Berta Saldo", 40, "01.03.2026", "08.03.2026");
        execute(
            QStringLiteral("INSERT INTO RECHNUNGSKONTO (ID, SOLL, HABEN, SALDO, OFFEN) VALUES (%1, 40, 0, "
                           "40, 40)")
                .arg(id + 2)
                .toUtf8()
                .constData());
        SetRunParameter(PARA_RUECKSTAND, s("J"));
        SetRunParameter(PARA_RUECKMONAT, 12);
        // DatumNeu asks the run to date the invoices anew; RechDat gives 20 March 2026, later than
        // both original dates.
        ReportSelection().DatumNeu = c.datumNeu;
        ReportSelection().RechDat = tagZahl(QDate(2026, 3, 20));
        auto* exec = sepa();
        const QString xml = dir.filePath(QStringLiteral("EZ-%1.xml").arg(lfdNr));
        exec->CreateDatei(xml, lfdNr, false);
        QStringList betraege;
        betraege << xpath(xml, s("string(//*[local-name()='GrpHdr']/*[local-name()='CtrlSum'])"))
                 << xpath(xml, s("count(//*[local-name()='DrctDbtTxInf'])"))
                 << status(id + 1).section(u'/', 0, 0) << status(id + 2).section(u'/', 0, 0);
        EXPECT_EQ(betraege.join(u' '), s(c.betraege));
        ++lfdNr;
        // Moves on to a fresh customer and two fresh invoices, as id, id + 1 and id + 2 are used
        // up.
        id += 10;
    }
}

// The passes of a run compute only the amounts of the list's rows: the files are those of passes that
// compute every field of the printed list, and the list shows every field again after the run.
TEST_F(BankdateiTest, ARunComputingOnlyItsAmountsWritesTheFilesOfARunComputingEveryField)
{
    // Five customers take the run through its different paths: a plain debit, a renamed mandate, a
    // changed account, a balance from an older invoice and a credit for the second file.
    kunde("SV1", 9601, "Vera Voll", "AT611904300234573201");
    kunde("SV2", 9602, "Neu Name", "AT611904300234573201", "Alter Name");
    kunde("SV3", 9603, "Karl Konto", "AT611904300234573201", nullptr, "AT021100000012345678", "J");
    kunde("SV4", 9604, "Rita Rest", "AT611904300234573201");
    kunde("SV5", 9605, "Gerd Gutschrift", "AT611904300234573201");
    rechnung(9601, "SV1", "Vera Voll", 120.5);
    rechnung(9602, "SV2", "Neu Name", 80);
    rechnung(9603, "SV3", "Karl Konto", 45.1);
    // an open older invoice is the balance that the amount to pay of the newer one includes
    rechnung(9604, "SV4", "Rita Rest", 100, "10.03.2026", "05.03.2026");
    rechnung(9605, "SV4", "Rita Rest", 40, "01.03.2026", "08.03.2026");
    execute("INSERT INTO RECHNUNGSKONTO (ID, SOLL, HABEN, SALDO, OFFEN) VALUES (9605, 40, 0, 40, 40)");
    rechnung(9606, "SV5", "Gerd Gutschrift", -25);
    SetRunParameter(PARA_RUECKSTAND, s("J"));
    SetRunParameter(PARA_RUECKMONAT, 12);

    // A first run writes the list; rebuilding it runs the passes again over the same invoices, once with
    // every field and once with the amounts only, each time with the renamed and the amended mandate as
    // they were before the first run.
    sepa()->CreateDatei(dir.filePath(s("EZ-150.xml")), 150, false);
    const QString ordner = dir.filePath(s("lauf/"));
    // Indexed by the bool of the loop below: 0 holds the files computed from every field, 1 those
    // computed from the amounts only.
    QMap<QString, QByteArray> dateien[2];
    for (const bool nurBetraege : {false, true}) {
        SCOPED_TRACE(nurBetraege ? "amounts only" : "every field");
        // A run takes over the new name and clears the changed flag, so without this reset the
        // later passes would have no rename and no amendment left to write.
        execute("UPDATE SEPAMANDAT SET NAME = 'Alter Name' WHERE ID = 9602");
        execute("UPDATE SEPAMANDAT SET CHANGED = 'J', CHANGED2 = 'J', OLDIBAN = 'AT021100000012345678', "
                "IBAN2 = 'AT021100000012345678' WHERE ID = 9603");
        // Removing a folder that does not exist counts as success, so the first round passes too.
        // Emptying it keeps files of the previous round out of the comparison.
        ASSERT_TRUE(QDir(ordner).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(ordner));
        auto* exec = sepa();
        // The list 150 is rebuilt in both rounds, so number and invoices are the same and only the
        // way of computing differs.
        exec->Bearbeitung = 2;
        exec->NurBetraegeImLauf = nurBetraege;
        exec->CreateDatei(ordner + s("EZ-150.xml"), 150, false);
        for (const QString& name : QDir(ordner).entryList(QDir::Files))
            dateien[nurBetraege][name] = lies(ordner + name);
        // the list's current row shows the printed fields again
        const data::Field* iban = modul->TAMaster->FindField(s("RechBankIBAN"));
        ASSERT_NE(iban, nullptr);
        EXPECT_EQ(iban->AsString(), s("AT611904300234573201"));
        // Not an amount, so the shortened passes leave it out; text here shows that computing
        // every field was switched on again after the run.
        EXPECT_FALSE(modul->TAMaster->FieldByName(s("QRCode"))->AsString().isEmpty());
    }
    // Fixes the names first: the UW files show that the credit of SV5 was split off in this round
    // too.
    EXPECT_EQ(dateien[1].keys(),
              (QStringList{s("EZ-150.txt"), s("EZ-150.xml"), s("EZ-150UW.txt"), s("EZ-150UW.xml")}));
    // Goes through the files of the full computation. One missing on the other side would compare
    // as an empty array and fail.
    for (auto it = dateien[0].cbegin(); it != dateien[0].cend(); ++it)
        EXPECT_EQ(dateien[1].value(it.key()), it.value()) << it.key().toStdString();
    const QByteArray xml = dateien[1].value(s("EZ-150.xml"));
    // what the run had to compute is in the file: the balance, the amendment and the renamed mandate
    EXPECT_TRUE(xml.contains("<InstdAmt Ccy=\"EUR\">140.00</InstdAmt>")) << xml.constData();
    // Three more signs that the shortened pass still reads what it needs from the mandate: the
    // amendment of SV3, the new name of SV2 and the mandate id of SV1.
    EXPECT_TRUE(xml.contains("<AmdmntInd>true</AmdmntInd>"));
    EXPECT_TRUE(xml.contains("<Nm>Neu Name</Nm>"));
    EXPECT_TRUE(xml.contains("<MndtId>SV1</MndtId>"));
}
