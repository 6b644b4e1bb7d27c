// The ISO 20022 reader: the firm's own pain files, statements and notifications, zipped ones, the content
// test, and the failures that keep earlier rows.
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/texts/BusinessCodes.h"
#include "interfaces/payments/DatenEdifactXML.h"
#include "interfaces/payments/tests/PaymentTestSupport.h"
#include "platform/core/BuildPaths.h"
#include "platform/firebird/FibQuery.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "shell/core/ApplicationPaths.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace paymenttest;

namespace {

// The firm's account in the fixtures. Behind "AT02" come the five characters "20815" expected in
// FirmaBlz, then "00012345678" expected in FirmaKtoNr.
const QString kFirma = QStringLiteral("AT022081500012345678");
const QString kBerger = QStringLiteral("AT501200000052110001");
const QString kGruber = QStringLiteral("AT483200000012345864");

Currency A(const char* text)
{
    return Currency::parse(QString::fromLatin1(text));
}

// Gives each test its own reader, working year and date answers. The answers are bound in the
// constructor, before a file is loaded, because the reader asks for the date while it loads; year
// stands ahead of module and so exists before it.
class XmlReader : public ::testing::Test
{
protected:
    XmlReader() { answers.BindTo(module); }
    WorkingYear2024 year;
    TDMEdifactXML module;
    // The reply to a date question. It differs from the 20 January that pain008.xml proposes, so a
    // test can tell the confirmed date from the proposed one.
    DateAnswers answers{D(2024, 1, 22)};

    // Loads a fixture and returns its rows, hidden transfers included. A false result is reported
    // with EXPECT, so the test goes on with the rows there are; a test that wants false calls
    // LoadFromFile itself.
    std::vector<QVariantMap> load(const char* name)
    {
        EXPECT_TRUE(module.LoadFromFile(Fixture(QString::fromLatin1(name))));
        return AllRows(module);
    }
};

// Puts the recognised invoice into one text: Jahr 2024, Firma 1 and RechNr 123 give "2024/1/123".
// A null Jahr stands for no recognised invoice and gives "-".
QString invoice(const QVariantMap& row)
{
    if (row["Jahr"].isNull()) return QStringLiteral("-");
    return QStringLiteral("%1/%2/%3")
        .arg(row["Jahr"].toInt())
        .arg(row["Firma"].toInt())
        .arg(row["RechNr"].toInt());
}

} // namespace

TEST_F(XmlReader, DirectDebitFileGivesItsTransactionsOnTheConfirmedDate)
{
    const auto rows = load("pain008.xml");
    EXPECT_EQ(module.GetMessageType(), "CstmrDrctDbtInitn");
    EXPECT_EQ(module.GetReference(), "RV-20240115-0001");
    EXPECT_TRUE(module.IsXml);
    EXPECT_EQ(answers.Asked, 1) << "once per payment information block";
    // The file proposes 20 January and the answer is 22 January; the loop below expects the answer
    // in both Datum and LINDatum of each row.
    EXPECT_EQ(answers.Proposed, std::vector<QDate>{D(2024, 1, 20)});
    ASSERT_EQ(rows.size(), 2u);
    const char* invoices[] = {"2024/1/123", "2024/2/124"};
    const char* betraege[] = {"100,50", "150"};
    const char* namen[] = {"Maria Berger", "Anna Gruber"};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(invoice(rows[i]), invoices[i]);
        EXPECT_EQ(rows[i]["Betrag"].value<Currency>(), A(betraege[i]));
        EXPECT_EQ(rows[i]["BetragOriginal"].value<Currency>(), A(betraege[i]));
        EXPECT_EQ(rows[i]["Waehrung"].toString(), "EUR");
        EXPECT_EQ(rows[i]["KundeName"].toString(), namen[i]);
        EXPECT_EQ(rows[i]["Datum"].toDate(), D(2024, 1, 22));
        EXPECT_EQ(rows[i]["LINDatum"].toDate(), D(2024, 1, 22));
        EXPECT_EQ(rows[i]["FirmaIBAN"].toString(), kFirma);
        EXPECT_EQ(rows[i]["FirmaBlz"].toString(), "20815");
        EXPECT_EQ(rows[i]["FirmaKtoNr"].toString(), "00012345678");
        EXPECT_EQ(rows[i]["KundeIBAN"].toString(), "");
        EXPECT_EQ(rows[i]["Referenz"].toString(), "RV-20240115-0001");
        EXPECT_EQ(rows[i]["Erstellungsdatum"].toString(), "15.01.2024");
        EXPECT_FALSE(rows[i]["Ueberweisung"].toBool());
        EXPECT_FALSE(rows[i]["EDIError"].toBool());
    }
    EXPECT_EQ(rows[0]["KUNDENDATEN"].toString(), "2024 1 123");
}

TEST_F(XmlReader, CreditTransferFileGivesNegativeTransfers)
{
    // Cancels the first date question. It has to be set before load, which is where the question
    // is asked.
    answers.CancelAt = 1;
    const auto rows = load("pain001.xml");
    EXPECT_EQ(module.GetMessageType(), "CstmrCdtTrfInitn");
    EXPECT_EQ(module.GetReference(), "SEPA-Überweisung UEB-2024-0007");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(invoice(rows[0]), "2024/1/200");
    EXPECT_EQ(invoice(rows[1]), "2024/1/201");
    EXPECT_EQ(rows[0]["Betrag"].value<Currency>(), A("-45"));
    EXPECT_EQ(rows[1]["Betrag"].value<Currency>(), A("-12,30"));
    EXPECT_EQ(rows[0]["KundeName"].toString(), "Otto Gutschrift");
    for (const auto& row : rows) {
        EXPECT_TRUE(row["Ueberweisung"].toBool());
        EXPECT_EQ(row["FirmaIBAN"].toString(), kFirma);
        // A cancelled question keeps the date of the file.
        EXPECT_EQ(row["Datum"].toDate(), D(2024, 2, 5));
    }
    // Transfers are hidden until the switch shows them.
    EXPECT_TRUE(VisibleRows(module).empty());
}

// Checks that nothing carries over from one row to the next: a missing payer account after a
// filled one, a debit after a debit. The rows are compared by position, so their order is part of
// the check.
TEST_F(XmlReader, StatementRowsPerTransactionAndEntry)
{
    const auto rows = load("camt053.xml");
    EXPECT_EQ(module.GetMessageType(), "BkToCstmrStmt");
    EXPECT_EQ(module.GetReference(), "STMT-2024-03");
    EXPECT_EQ(answers.Asked, 0);
    struct Expected
    {
        const char* invoice;
        const char* betrag;
        QDate datum;
        bool transfer;
        const char* kundeIban;
        const char* name;
        const char* text;
        const char* angabe;
        bool error;
    };
    // The first two rows show two sources of an invoice: "202401000123" splits into 2024, 01 and
    // 000123, and the free text names 2024/01/000456; leading zeros drop out. The three rows
    // without an invoice are the ones with EDIError set.
    const Expected expected[] = {
        {"2024/1/123", "120", D(2024, 3, 1), false, "AT501200000052110001", "Maria Berger", "",
         "202401000123", false},
        // No debtor account: the payer's account of the transaction before must not stay.
        {"2024/1/456", "180", D(2024, 3, 1), false, "", "Franz Huber", "Rechnung 2024/01/000456", "", false},
        {"-", "-50", D(2024, 3, 4), true, "", "", "Strom Maerz", "", true},
        // A debit after a debit is negative too.
        {"-", "-20", D(2024, 3, 5), true, "", "", "Kontofuehrung", "", true},
        // The debit from the firm's own account is no row; the entry without details comes at the end.
        {"-", "60", D(2024, 3, 6), false, "", "", "", "", true},
    };
    // Five rows are wanted; a sixth would mean that the debit left out above had come through.
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const Expected& e = expected[i];
        EXPECT_EQ(invoice(rows[i]), e.invoice);
        EXPECT_EQ(rows[i]["Betrag"].value<Currency>(), A(e.betrag));
        EXPECT_EQ(rows[i]["Datum"].toDate(), e.datum);
        EXPECT_EQ(rows[i]["Ueberweisung"].toBool(), e.transfer);
        EXPECT_EQ(rows[i]["KundeIBAN"].toString(), e.kundeIban);
        EXPECT_EQ(rows[i]["KundeName"].toString(), e.name);
        EXPECT_EQ(rows[i]["Text"].toString(), e.text);
        EXPECT_EQ(rows[i]["KundenAngabe"].toString(), e.angabe);
        EXPECT_EQ(rows[i]["EDIError"].toBool(), e.error);
        EXPECT_EQ(rows[i]["FirmaIBAN"].toString(), kFirma);
        EXPECT_EQ(rows[i]["Waehrung"].toString(), "EUR");
        EXPECT_EQ(rows[i]["Erstellungsdatum"].toString(), "07.03.2024");
    }
}

TEST_F(XmlReader, NotificationOfACredit)
{
    const auto rows = load("camt054.xml");
    EXPECT_EQ(module.GetMessageType(), "BkToCstmrDbtCdtNtfctn");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(invoice(rows[0]), "2024/2/777");
    EXPECT_EQ(rows[0]["Betrag"].value<Currency>(), A("99,90"));
    EXPECT_EQ(rows[0]["Datum"].toDate(), D(2024, 4, 2));
    EXPECT_EQ(rows[0]["KundeIBAN"].toString(), kGruber);
    EXPECT_EQ(rows[0]["KundeName"].toString(), "Anna Gruber");
}

// Loads an ordinary credit followed by a returned debit, so that the flags of the two can be
// compared. A return has a negative amount like an outgoing transfer, yet it must be told apart
// from one.
TEST_F(XmlReader, AReturnedDirectDebitIsAnErroneousRowShownWithThePaymentsNotAPayment)
{
    const auto rows = load("camt054-ruecklastschrift.xml");
    ASSERT_EQ(rows.size(), 2u);
    // the credit before it is an ordinary payment
    EXPECT_EQ(invoice(rows[0]), "2024/2/778");
    EXPECT_FALSE(rows[0]["Ruecklastschrift"].toBool());
    EXPECT_FALSE(rows[0]["EDIError"].toBool());
    EXPECT_TRUE(rows[0]["FehlerText"].toString().isEmpty());
    // the return names its invoice and the bank's reason (not a bank transaction code before it)
    EXPECT_EQ(invoice(rows[1]), "2024/2/777");
    EXPECT_EQ(rows[1]["Betrag"].value<Currency>(), A("-99,90"));
    EXPECT_TRUE(rows[1]["Ruecklastschrift"].toBool());
    EXPECT_TRUE(rows[1]["EDIError"].toBool());
    // Stays false despite the minus, because the visible list leaves transfers out and the return
    // would vanish from it.
    EXPECT_FALSE(rows[1]["Ueberweisung"].toBool());
    EXPECT_EQ(rows[1]["FehlerText"].toString(),
              QStringLiteral("Rücklastschrift (Grund MD06): nicht gebucht, bitte von Hand buchen"));
    // seen without the transfers switched on
    EXPECT_EQ(VisibleRows(module).size(), 2u);
}

// Both entries fill one table: five rows of the statement, then one of the notification, which
// makes rows[5] the notification's row.
TEST_F(XmlReader, ArchiveOfTwoStatementsFillsOneTableAndLeavesNoFile)
{
    const auto rows = load("statements.zip");
    ASSERT_EQ(rows.size(), 6u);
    // Each document's reference stays with its rows, whereas GetReference gives that of the
    // document read last.
    EXPECT_EQ(rows[0]["Referenz"].toString(), "STMT-2024-03");
    EXPECT_EQ(invoice(rows[5]), "2024/2/777");
    EXPECT_EQ(module.GetReference(), "NTF-2024-04-02");
    // Entries are unpacked under their running number, 0.xml and 1.xml for two of them; after the
    // load neither may be left.
    const QDir folder(TDMEdifactXML::ExtractFolder());
    EXPECT_FALSE(folder.exists(QStringLiteral("0.xml")));
    EXPECT_FALSE(folder.exists(QStringLiteral("1.xml")));
}

// Builds a zip that is sound in itself but holds cut-off XML, so the failure comes after
// unpacking, the point where a file could be left behind.
TEST_F(XmlReader, ABrokenArchiveEntryLeavesNoFileEither)
{
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("kaputt.zip"));
    QFile camt(Fixture(QStringLiteral("camt053.xml")));
    ASSERT_TRUE(camt.open(QIODevice::ReadOnly));
    const QByteArray truncated = camt.readAll().left(1500);
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1],'w')\nz.writestr('a.xml',"
                                 "sys.stdin.buffer.read())\nz.close()"),
                  zip});
    python.write(truncated);
    // Ends the script's input. Its read() waits for that end, and without it the process would
    // hang until the timeout.
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_TRUE(QFile::exists(zip));
    EXPECT_THROW(module.LoadFromFile(zip), EXmlDocError);
    EXPECT_FALSE(QDir(TDMEdifactXML::ExtractFolder()).exists(QStringLiteral("0.xml")));
}

// Loads a good file first, so that there are rows the failing load could harm. The count of 2
// afterwards is that of pain008.xml: the cut statement neither added rows nor emptied the table.
TEST_F(XmlReader, ATruncatedDocumentRaisesBeforeAnyRow)
{
    ASSERT_FALSE(load("pain008.xml").empty());
    auto buffer = FixtureStream(QStringLiteral("camt053.xml"), 1500);
    EXPECT_THROW(module.LoadFromStream(*buffer), EXmlDocError);
    EXPECT_EQ(AllRows(module).size(), 2u) << "the rows of the file before stay";
}

// A document with its own entity declaration has to raise before content is taken. MsgId consists
// of that entity alone, and the empty reference shows that nothing of the header was kept.
TEST_F(XmlReader, DocumentTypeDeclarationsAreRefused)
{
    QBuffer buffer;
    buffer.setData("<?xml version=\"1.0\"?>\n<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>\n"
                   "<BkToCstmrStmt><GrpHdr><MsgId>&e;</MsgId></GrpHdr></BkToCstmrStmt>");
    buffer.open(QIODevice::ReadOnly);
    EXPECT_THROW(module.LoadFromStream(buffer), EXmlDocError);
    EXPECT_EQ(module.GetReference(), "");
}

// A bad value date gives false instead of an exception, hence the direct call: load() would report
// false as a failure. The rows kept are the first two that camt053.xml gives.
TEST_F(XmlReader, AnUnreadableValueDateEndsTheWalkAndKeepsTheRowsBefore)
{
    EXPECT_FALSE(module.LoadFromFile(Fixture(QStringLiteral("camt053-valdt.xml"))));
    const auto rows = AllRows(module);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(invoice(rows[0]), "2024/1/123");
    EXPECT_EQ(invoice(rows[1]), "2024/1/456");
}

TEST_F(XmlReader, EdifactFilesGoToTheEdifactReader)
{
    const auto rows = load("cremul.edi");
    EXPECT_FALSE(module.IsXml);
    EXPECT_EQ(module.GetMessageType(), "CREMUL");
    EXPECT_EQ(rows.size(), 4u);
    // Repeats the load from a stream on the same module. Four rows again, not eight, show that a
    // load replaces the rows before it.
    auto buffer = FixtureStream(QStringLiteral("cremul.edi"));
    EXPECT_TRUE(module.LoadFromStream(*buffer));
    EXPECT_EQ(AllRows(module).size(), 4u);
}

TEST(XmlContent, TheFirstLineThatIsNotBlankDecides)
{
    struct Case
    {
        const char* content;
        bool xml;
    };
    // The test looks for words and does not parse: "<Document> xml" counts, a bare "<Document>"
    // does not, nor do the capitals of "  XML". Blank lines ahead are passed over, and a line that
    // opens with UNB still counts when "<?xml" follows in it.
    const Case cases[] = {
        {"<?xml version=\"1.0\"?><Document/>", true},
        {"\r\n   \r\n<?xml version=\"1.0\"?>", true},
        {"UNA:+.? 'UNB+UNOC:3+X+Y'", false},
        {"UNB+UNOC:3+X+Y'<?xml", true},
        {"<Document encoding=\"x\">", true},
        {"<Document> xml", true},
        {"<Document>", false},
        {"  XML", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        EXPECT_EQ(TDMEdifactXML::IsXmlText(QByteArray(c.content)), c.xml);
    }
    // "UNB" from position 100 on does not count.
    EXPECT_TRUE(TDMEdifactXML::IsXmlText(QByteArray(99, ' ').prepend("x") + "UNB encoding"));
    // Here "UNB" starts at position 97, below the limit of 100, and outweighs the "encoding"
    // behind it.
    EXPECT_FALSE(TDMEdifactXML::IsXmlText(QByteArray(97, 'x') + "UNB encoding"));
}

// xmllint judges the fixtures independently of the reader, so a failing reader test can be traced
// to the reader and not to a malformed file.
TEST(PaymentFixtures, XmlFilesAreWellFormedAndPainFilesValid)
{
    // the ISO 20022 schemas travel with the fixtures: the tests run on machines without anything beside
    // the source tree
    const QString oracles = Fixture(QStringLiteral("iso20022/"));
    const std::pair<const char*, const char*> files[] = {{"pain008.xml", "pain.008.001.02.xsd"},
                                                         {"pain001.xml", "pain.001.001.03.xsd"},
                                                         {"camt053.xml", nullptr},
                                                         {"camt054.xml", nullptr},
                                                         {"camt054-ruecklastschrift.xml", nullptr},
                                                         {"camt053-valdt.xml", nullptr}};
    for (const auto& [file, schema] : files) {
        SCOPED_TRACE(file);
        QStringList args{QStringLiteral("--noout")};
        if (schema) {
            ASSERT_TRUE(QFile::exists(oracles + QString::fromLatin1(schema)));
            args << QStringLiteral("--schema") << oracles + QString::fromLatin1(schema);
        }
        args << Fixture(QString::fromLatin1(file));
        QProcess lint;
        // xmllint reports problems on standard error; merged into one channel, they reach readAll
        // and so the failure message.
        lint.setProcessChannelMode(QProcess::MergedChannels);
        lint.start(QStringLiteral("xmllint"), args);
        // Also false when xmllint cannot be started, so a missing tool fails the test.
        ASSERT_TRUE(lint.waitForFinished(60000));
        EXPECT_EQ(lint.exitCode(), 0) << lint.readAll().toStdString();
    }
}

// Every firm account the readers enter is a valid IBAN, by the program's own check and by python-stdnum.
TEST(PaymentFixtures, EveryFirmIbanIsValid)
{
    WorkingYear2024 year;
    TDMEdifactXML module;
    DateAnswers answers{D(2024, 1, 22)};
    answers.BindTo(module);
    QStringList ibans;
    for (const char* file : {"cremul.edi", "dirdeb.edi", "pain008.xml", "pain001.xml", "camt053.xml",
                             "camt054.xml", "statements.zip"}) {
        ASSERT_TRUE(module.LoadFromFile(Fixture(QString::fromLatin1(file)))) << file;
        for (const auto& row : AllRows(module))
            ibans << row["FirmaIBAN"].toString();
    }
    // Guards against an empty check, since without rows the loop below would pass. The counts
    // tested above already add up to 20 without dirdeb.edi (4 + 2 + 2 + 5 + 1 + 6).
    ASSERT_GT(ibans.size(), 10);
    for (const QString& iban : ibans)
        EXPECT_TRUE(CheckIban(iban)) << iban.toStdString();
    // The second opinion takes the IBANs as arguments and prints how many it got, then the bad
    // ones; for 20 good ones that is "20 []". The count would also reveal a lost argument.
    QProcess python;
    python.start(
        QStringLiteral("/usr/bin/python3"),
        QStringList{QStringLiteral("-c"),
                    QStringLiteral("import sys\nfrom stdnum import iban\nbad=[a for a in sys.argv[1:] if "
                                   "not iban.is_valid(a)]\nprint(len(sys.argv)-1, bad)")} +
            ibans);
    ASSERT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed(),
              QStringLiteral("%1 []").arg(ibans.size()));
}

// The lookup the booking module binds: a customer number is taken when table KUNDE has it.
TEST(PaymentCustomers, LookupAgainstTheCustomerTable)
{
    schema::testing::SchemaTestDatabase temp;
    fb::testing::execute(temp.db(), QStringLiteral("INSERT INTO KUNDE (ID, NUMMER) VALUES (901, '4711')"));
    fb::testing::execute(temp.db(), QStringLiteral("INSERT INTO KUNDE (ID, NUMMER) VALUES (902, 'K 12')"));
    fb::Transaction tr(temp.db());
    fb::FibQuery query;
    query.SetDatabase(&temp.db());
    query.SetTransaction(&tr);
    query.SetAutoStartTransaction(true);
    query.SetSQL(QStringLiteral("SELECT Nummer FROM Kunde WHERE Nummer=:Nummer"));
    WorkingYear2024 year;
    TDMEdifact module;
    QStringList asked;
    // Called with the text found in the file. nummer is written only when the table has the
    // customer and stays as passed otherwise; asked records each call.
    module.OnLookupKunde = [&](const QString& text, QString& nummer) {
        asked << text;
        query.ParamByName(QStringLiteral("Nummer")).SetValue(text);
        query.ExecQuery();
        if (!query.Eof()) nummer = query.FieldByName(QStringLiteral("NUMMER")).AsString();
        // Closed after every lookup, so that the next call can set the parameter and run the query
        // anew.
        query.Close();
    };
    ASSERT_TRUE(module.LoadFromFile(Fixture(QStringLiteral("cremul.edi"))));
    const auto rows = AllRows(module);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3]["Kundennr"].toString(), "4711");
    EXPECT_FALSE(rows[3]["EDIError"].toBool());
    EXPECT_EQ(asked, QStringList{"4711"});
}

// Without a temporary folder of the program's settings the entries go to a folder of this user only;
// a folder of that name that others may enter is not used.
TEST(BankArchiveFolder, WithoutATempSettingOnlyAFolderOfThisUserServes)
{
    QTemporaryDir shared;
    // The variable belongs to the whole process, so its old value is kept and put back at the end.
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(shared.path()));
    ClearApplicationPaths();
    const QString folder = TDMEdifactXML::ExtractFolder();
    EXPECT_EQ(folder, shared.path() + QStringLiteral("/Ruvexa-%1/").arg(getuid()));
    const auto own = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    // The trailing slash is cut off to address the folder itself. With the bits of the owner and
    // of the current user masked out nothing may remain, which means no rights for group or
    // others.
    EXPECT_EQ(QFileInfo(folder.chopped(1)).permissions() &
                  ~(own | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
              QFileDevice::Permissions());
    // Opens the folder to others: the next call must refuse it, not narrow its rights and go on.
    ASSERT_TRUE(QFile::setPermissions(
        folder.chopped(1), own | QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::WriteOther));
    EXPECT_THROW(TDMEdifactXML::ExtractFolder(), EXmlDocError);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // The link leads to a real directory; being a link is what has to get it refused.
    ASSERT_TRUE(QFile::link(shared.path(), folder.chopped(1)));
    EXPECT_THROW(TDMEdifactXML::ExtractFolder(), EXmlDocError) << "a link of that name";
    // A null value means that the variable was not set at all, which differs from set but empty;
    // in that case it is removed again.
    if (oldTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTmp);
}
