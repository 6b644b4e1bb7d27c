/*
 * Drives the SMS sender and the order file transfer against local stub servers and checks what
 * arrived there. The fixture gives each test its own temporary folder, collects warnings in a list
 * and clears the environment variable for the operator's host. A settings file is written first
 * and the sender is then built from it, so a test that needs other settings asks for a new sender.
 * Posted requests are checked by undoing the form encoding first and parsing the XML after that.
 * The order tests extend the fixture with an FTP stub and the permission for unencrypted FTP.
 */
#include "foundation/sms/FtpTransfer.h"
#include "foundation/sms/TSmsBase.h"
#include "foundation/sms/testing/SmsTestServers.h"
#include "foundation/system/EncryptorSettings.h"
#include "foundation/system/ShellRoutines.h"
#include "platform/core/CodePage.h"
#include "platform/ini/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <thread>

namespace {

using ruvexa_sms_testing::FtpStub;
using ruvexa_sms_testing::GatewayStub;

// ---------------------------------------------------------------------------------------------------------

struct Sent
{
    // Name of the first element met; it never gets into one of the maps.
    QString root;
    QMap<QString, QString> login;
    // One map per sendmsg element in document order, from tag name to text.
    QList<QMap<QString, QString>> messages;
};

// The elements of a request; fails the test when the XML is not well formed.
Sent parseRequest(const QString& xml)
{
    Sent sent;
    QXmlStreamReader reader(xml);
    // The map that takes the elements that follow. It stays null until a login or message element
    // opens, and elements before that are skipped.
    QMap<QString, QString>* group = nullptr;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement) continue;
        const QString name = reader.name().toString();
        if (sent.root.isEmpty()) {
            sent.root = name;
        } else if (name == QLatin1String("api_login")) {
            group = &sent.login;
        } else if (name == QLatin1String("sendmsg")) {
            sent.messages.append(QMap<QString, QString>());
            // Appending may move the maps in memory, so the pointer is taken anew after each
            // append and not kept across one.
            group = &sent.messages.last();
        } else if (group) {
            // Reads up to the closing tag. A child element inside would raise a reader error,
            // which the check after the loop reports.
            group->insert(name, reader.readElementText());
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return sent;
}

// Form decoding of "data=...": "+" is a blank, "%XX" a Windows-1252 byte.
QString formValue(const QByteArray& body, const QByteArray& name)
{
    if (!body.startsWith(name + '=')) return {};
    QByteArray value = body.mid(name.size() + 1);
    // Has to come before the percent decoding: "1%2B1+x" becomes "1%2B1 x" and then "1+1 x". The
    // other way round the decoded plus would turn into a blank as well.
    value.replace('+', ' ');
    return CodePage::fromWindows1252(QByteArray::fromPercentEncoding(value));
}

class SmsTransport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The function holds a pointer to this fixture, so TearDown has to take it out again
        // before the fixture is gone.
        SetShellMessageFunction([this](const QString& text, bool) { warnings << text; });
        qunsetenv("RUVEXA_SMS_XMLAPI_HOST");
    }
    void TearDown() override
    {
        SetShellMessageFunction(nullptr);
        qunsetenv("RUVEXA_SMS_XMLAPI_HOST");
    }
    QString iniPath() const { return dir.filePath(QStringLiteral("SMS.ini")); }
    QString orderPath() const { return dir.filePath(QStringLiteral("Order.txt")); }
    void writeIni(const QByteArray& text)
    {
        QFile f(iniPath());
        // A failing ASSERT leaves only this helper; the test that called it goes on. WriteOnly
        // truncates, so a second call replaces the earlier settings completely.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // A sender whose settings point at the given gateway and order server.
    std::unique_ptr<TWebSms> sender(const QString& url, const QString& orderHost = QStringLiteral("*"))
    {
        // User names and passwords are stored encrypted, the rest as plain text. The gateway
        // password holds "&" and "+" on purpose: the first needs escaping in XML, and both need it
        // in the form encoding.
        writeIni("[SMSVersand]\r\nUrl=" + url.toLatin1() +
                 "\r\nKundenNr=4711\r\nUser=" + EncryptSmsIniValue(QStringLiteral("smsuser")).toLatin1() +
                 "\r\nPassword=" + EncryptSmsIniValue(QStringLiteral("g&h+i")).toLatin1() +
                 "\r\nSendername=Rauchfangkehrer Muster\r\n[SMSOrder]\r\nFtp=" + orderHost.toLatin1() +
                 "\r\nUser=" + EncryptSmsIniValue(QStringLiteral("bestell")).toLatin1() +
                 "\r\nPassword=" + EncryptSmsIniValue(QStringLiteral("kennwort")).toLatin1() + "\r\n");
        // The settings are read during construction, so the file has to be complete by now.
        auto sms = std::make_unique<TWebSms>(iniPath(), orderPath());
        sms->SetIdentification(QStringLiteral("RV123"));
        return sms;
    }
    QTemporaryDir dir;
    QStringList warnings;
};

TEST_F(SmsTransport, NormalizesRecipientNumbers)
{
    TSimpleSms sms(iniPath(), orderPath());
    // A leading "+" or "00" marks an international number and is dropped; a single leading 0 is
    // replaced by the country code 43, so "0664 123456" gives 43664123456. Without any such prefix
    // only the digits are kept and no country code is added. A text without digits gives an empty
    // number.
    const std::pair<const char*, const char*> cases[] = {
        {"+49 171 2345", "491712345"},  {"0664 123456", "43664123456"}, {"0043 664 1", "436641"},
        {"0049 171 2345", "491712345"}, {" 664/12-34 ", "6641234"},     {"kein Anschluss", ""},
    };
    for (const auto& [written, normal] : cases)
        EXPECT_EQ(sms.NormalizeRecipient(QString::fromUtf8(written)), QString::fromUtf8(normal)) << written;
    // A recipient that normalizes to nothing is refused and leaves the message list unchanged.
    EXPECT_FALSE(sms.AddMessage(QStringLiteral("kein Anschluss"), QStringLiteral("x")));
    EXPECT_EQ(sms.Messages().Size(), 0);
}

TEST_F(SmsTransport, ReadsEncryptedCredentialsAndWritesThemBackEncrypted)
{
    // Values as an existing installation stored them ("smsuser" with the SMS pass phrase).
    writeIni("[SMSVersand]\r\nUrl=https://gateway.example/api\r\nUser=nblKyGWEqyPx4kalF0rlag==\r\n"
             "Password=kaputt!\r\nDebug=1\r\nSendername=Rauchfangkehrer Muster\r\nKundenNr=4711\r\n");
    TSimpleSms sms(iniPath(), orderPath());
    // A password that cannot be decrypted does not cause a warning; only the value is lost.
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_EQ(sms.GatewayUrl(), QStringLiteral("https://gateway.example/api"));
    EXPECT_EQ(sms.GatewayUser(), QStringLiteral("smsuser"));
    EXPECT_EQ(sms.GatewayPassword(), QString()); // does not decrypt: reads as empty
    EXPECT_TRUE(sms.Debug());
    EXPECT_EQ(sms.AccountNumber(), QStringLiteral("4711"));
    // The sender name is cut to 11 characters.
    EXPECT_EQ(sms.GetSender(), QStringLiteral("Rauchfangke"));
    // The file has no [SMSOrder] section, so the order host keeps its default "*"; the country
    // code is not set either and stays 43.
    EXPECT_EQ(sms.OrderHost(), QStringLiteral("*"));
    EXPECT_EQ(sms.CountryCode(), QStringLiteral("43"));

    sms.SetGatewayPassword(QStringLiteral("geheim"));
    sms.SetOrderUser(QStringLiteral("bestell"));
    sms.SetDebug(false);
    {
        // The inner block ends the life of the IniFile before the file is opened again for
        // reading.
        IniFile ini(iniPath());
        sms.SaveSettings(ini);
    }
    QFile f(iniPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    EXPECT_FALSE(written.contains("geheim"));
    EXPECT_FALSE(written.contains("bestell"));
    EXPECT_TRUE(written.contains("Debug=0"));
    // A second object reads the file back, which shows that the encrypted values decrypt to what
    // was set. The order password was never set and stays empty.
    TSimpleSms again(iniPath(), orderPath());
    EXPECT_EQ(again.GatewayPassword(), QStringLiteral("geheim"));
    EXPECT_EQ(again.OrderUser(), QStringLiteral("bestell"));
    EXPECT_EQ(again.OrderPassword(), QString());
    EXPECT_FALSE(again.Debug());
}

TEST_F(SmsTransport, MissingConfigurationWarnsOnceAndKeepsDefaults)
{
    TWebSms sms(iniPath(), orderPath());
    // The warning comes from the constructor already; nothing has been sent at this point.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0],
              QStringLiteral("ACHTUNG: Konfigurationsdatei ") + iniPath() +
                  QString::fromUtf8(" wurde nicht gefunden! - Es können keine SMS verschickt werden"));
    EXPECT_EQ(sms.GatewayUrl(), QStringLiteral("*"));
    EXPECT_EQ(sms.AccountNumber(), QStringLiteral("*"));
    EXPECT_FALSE(sms.Send().isEmpty());
    EXPECT_FALSE(sms.Success());
    // The text carries no HTTP status because no server has answered.
    EXPECT_EQ(sms.LastError(), QStringLiteral("Error on PostRequest"));
}

TEST(SmsIniValues, EmptyAndUndecryptableTextsGiveEmptyTexts)
{
    EXPECT_EQ(EncryptSmsIniValue(QString()), QString());
    EXPECT_EQ(DecryptSmsIniValue(QString()), QString());
    EXPECT_EQ(DecryptSmsIniValue(QStringLiteral("%%%")), QString());
    // Encryption has to give the same text for the same input each time, or stored settings could
    // not be compared like this.
    EXPECT_EQ(EncryptSmsIniValue(QStringLiteral("smsuser")), QStringLiteral("nblKyGWEqyPx4kalF0rlag=="));
}

TEST_F(SmsTransport, RequestHoldsLoginAndOneElementPerMessage)
{
    // Nothing is sent here: the address only fills the setting, and the test looks at BuildRequest
    // alone.
    auto sms = sender(QStringLiteral("http://127.0.0.1:9/"));
    sms->AddMessage(QStringLiteral("0664 111"), QStringLiteral("Erster"));
    sms->AddMessage(QStringLiteral("+49 171 222"), QStringLiteral("Zweiter"));
    for (const bool debug : {false, true}) {
        sms->SetDebug(debug);
        const QString request = sms->BuildRequest();
        // Equal counts mean that no line feed stands without a carriage return before it.
        EXPECT_EQ(request.count(QStringLiteral("\r\n")), request.count(u'\n'));
        const Sent sent = parseRequest(request);
        EXPECT_EQ(sent.root, QStringLiteral("simpleSMS_API"));
        EXPECT_EQ(sent.login.value(QStringLiteral("api_id")), QStringLiteral("4711"));
        EXPECT_EQ(sent.login.value(QStringLiteral("api_user")), QStringLiteral("smsuser"));
        EXPECT_EQ(sent.login.value(QStringLiteral("api_pwd")), QStringLiteral("g&h+i"));
        EXPECT_EQ(sent.login.contains(QStringLiteral("debug")), debug);
        // Still two messages in the second round: building a request does not use up the list.
        ASSERT_EQ(sent.messages.size(), 2);
        EXPECT_EQ(sent.messages[0].value(QStringLiteral("to")), QStringLiteral("43664111"));
        EXPECT_EQ(sent.messages[1].value(QStringLiteral("to")), QStringLiteral("49171222"));
        EXPECT_EQ(sent.messages[1].value(QStringLiteral("text")), QStringLiteral("Zweiter"));
        EXPECT_EQ(sent.messages[1].value(QStringLiteral("from")), QStringLiteral("Rauchfangke"));
        // The message id is the identification followed by 14 digits.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^RV123\\d{14}$"))
                        .match(sent.messages[1].value(QStringLiteral("usrMsgId")))
                        .hasMatch());
    }
    TSimpleSms simple(iniPath(), orderPath());
    simple.SetIdentification(QStringLiteral("RV123"));
    simple.SetSenderName(QString());
    simple.AddMessage(QStringLiteral("0664 111"), QStringLiteral("Erster"));
    const Sent sent = parseRequest(simple.BuildRequest());
    ASSERT_EQ(sent.messages.size(), 1);
    // TSimpleSms hands over the bare identification in cp_autogenerate, where TWebSms writes a
    // complete id per message. With an empty sender name the from element is left out altogether.
    EXPECT_EQ(sent.messages[0].value(QStringLiteral("cp_autogenerate")), QStringLiteral("RV123"));
    EXPECT_FALSE(sent.messages[0].contains(QStringLiteral("from")));
}

TEST_F(SmsTransport, OperatorsOwnServiceGetsItsRootElement)
{
    auto sms = sender(QStringLiteral("https://api.sms-operator.example/xml"));
    EXPECT_EQ(parseRequest(sms->BuildRequest()).root, QStringLiteral("simpleSMS_API"));
    // Set after the sender was built and still effective, so the variable is looked up with each
    // request. The value matches the host api.sms-operator.example as its parent domain.
    qputenv("RUVEXA_SMS_XMLAPI_HOST", "sms-operator.example");
    EXPECT_EQ(parseRequest(sms->BuildRequest()).root, QStringLiteral("simpleXML_API"));
}

TEST_F(SmsTransport, SendPostsTheFormEncodedRequestToTheGateway)
{
    GatewayStub gateway;
    auto sms = sender(gateway.url());
    // Mixes characters with a meaning in XML, in form encoding or in both with umlauts and a line
    // break. XML readers turn a literal CR LF into LF, so the text compares equal only if the CR
    // travels as a character reference.
    const QString text = QString::fromUtf8("Termin 1+1 & <morgen> 100% Grüße\r\nIhr Rauchfangkehrer");
    sms->AddMessage(QStringLiteral("0043 664 1234567"), text);

    EXPECT_EQ(sms->Send(), QStringLiteral("OK 1 SMS\r\n"));
    EXPECT_TRUE(sms->Success());
    EXPECT_EQ(sms->LastError(), QString());

    EXPECT_TRUE(gateway.head.startsWith("POST /api/send "));
    EXPECT_TRUE(gateway.head.toLower().contains("content-type: application/x-www-form-urlencoded"));
    // Blanks have to arrive as "+" or as a percent code, never as they are.
    EXPECT_FALSE(gateway.body.contains(' '));
    const Sent sent = parseRequest(formValue(gateway.body, "data"));
    ASSERT_EQ(sent.messages.size(), 1);
    EXPECT_EQ(sent.messages[0].value(QStringLiteral("to")), QStringLiteral("436641234567"));
    EXPECT_EQ(sent.messages[0].value(QStringLiteral("text")), text);
    EXPECT_EQ(sent.login.value(QStringLiteral("api_pwd")), QStringLiteral("g&h+i"));
    EXPECT_EQ(sms->Messages().Size(), 1); // kept until the caller clears it
    sms->ClearRecipients();
    EXPECT_EQ(sms->Messages().Size(), 0);
}

TEST_F(SmsTransport, GatewayAnswersMapToSuccessOrError)
{
    GatewayStub gateway;
    auto sms = sender(gateway.url());
    // One message serves all cases, since Send keeps the list.
    sms->AddMessage(QStringLiteral("0664 1"), QStringLiteral("x"));
    struct Case
    {
        int status;
        QByteArray answer;
        bool success;
        QString returned;
    };
    // Line ends of the answer become CR LF, and a missing last one is added: "OK\nId 7\n" gives
    // "OK\r\nId 7\r\n". An empty answer is a failure with an empty text, so only Success tells it
    // apart from a good one. For an HTTP error the status line comes before the answer.
    const Case cases[] = {
        {200, "OK 1 SMS", true, "OK 1 SMS\r\n"},
        {200, "Error 402", false, "Error 402\r\n"},
        {200, "error", false, "error\r\n"},
        {200, "", false, ""},
        {200, "OK\nId 7\n", true, "OK\r\nId 7\r\n"},
        {404, "Not here", false, "Error on PostRequest: HTTP 404\r\nNot here\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        gateway.status = c.status;
        gateway.answer = c.answer;
        EXPECT_EQ(sms->Send(), c.returned);
        EXPECT_EQ(sms->Success(), c.success);
        // The "OK" after the failures also shows that a successful call clears the earlier error.
        EXPECT_EQ(sms->LastError(), c.success ? QString() : c.returned);
    }
}

TEST_F(SmsTransport, UnreachableGatewayIsAnErrorOnPostRequest)
{
    QTcpServer closed;
    // Port 0 lets the system pick a free port. After close nobody listens on it, so the connection
    // attempt fails without waiting for a distant host.
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 port = closed.serverPort();
    closed.close();
    auto sms = sender(QStringLiteral("http://127.0.0.1:%1/").arg(port));
    sms->AddMessage(QStringLiteral("0664 1"), QStringLiteral("x"));
    EXPECT_EQ(sms->Send(), QStringLiteral("Error on PostRequest"));
    EXPECT_FALSE(sms->Success());
    EXPECT_EQ(sms->LastError(), QStringLiteral("Error on PostRequest"));
}

// ---------------------------------------------------------------------------------------------------------

// The stub speaks plain FTP only: these tests allow that, as an installation with such a server does.
class SmsOrder : public SmsTransport
{
protected:
    void SetUp() override
    {
        // The base has to come first, as it checks the folder and installs the warning function;
        // TearDown goes the opposite way.
        SmsTransport::SetUp();
        qputenv("RUVEXA_FTP_PLAIN_ALLOWED", "J");
    }
    void TearDown() override
    {
        qunsetenv("RUVEXA_FTP_PLAIN_ALLOWED");
        SmsTransport::TearDown();
    }
    FtpStub ftp;
};

TEST_F(SmsOrder, ALoginIsNeverSentToAServerWithoutEncryption)
{
    // Takes back the permission given in SetUp.
    qunsetenv("RUVEXA_FTP_PLAIN_ALLOWED");
    auto sms = sender(QString(), ftp.host());
    EXPECT_FALSE(sms->OrderSms(QStringLiteral("RV123"), QStringLiteral("Muster GmbH"), 12, 500, 45));
    EXPECT_EQ(sms->LastError(),
              QStringLiteral("Orderfile konnte nicht gesendet werden\r\nDer FTP-Server bietet keine "
                             "verschlüsselte Verbindung an: Benutzer und Passwort werden nicht "
                             "unverschlüsselt gesendet (Einstellung \"FtpPlainAllowed\")."));
    // The transfer stops before the login, so neither the credentials nor the file reach the
    // server.
    EXPECT_TRUE(ftp.logins().isEmpty());
    EXPECT_TRUE(ftp.files().empty());
}

TEST_F(SmsOrder, OrderFileGoesToTheServerAndComesBackChecked)
{
    auto sms = sender(QString(), ftp.host());
    ASSERT_TRUE(sms->OrderSms(QStringLiteral("RV123"), QStringLiteral("Muster GmbH"), 12, 500, 45));
    EXPECT_TRUE(sms->Success());
    EXPECT_EQ(sms->LastError(), QString());

    const QString file = sms->CurrentOrderFile();
    // The blank in the customer name becomes an underscore, and 14 digits are added to the name.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Order_Muster_GmbH\\d{14}\\.txt$"))
                    .match(QFileInfo(file).fileName())
                    .hasMatch());
    // Only the folder of the configured order path is used; the file name is made for each order.
    EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(orderPath()).absolutePath());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Datum: \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d$"))
                    .match(sms->OrderDateLine())
                    .hasMatch());
    // The date line is taken from the object instead of the clock, so a change of the second
    // during the test does no harm.
    const QByteArray expected = "RV123\r\nMuster GmbH\r\n" + sms->OrderDateLine().toLatin1() +
                                "\r\nAktuell: 12\r\nBestellung: 500\r\nPreis: 45\r\n";
    const auto files = ftp.files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files.begin()->first, QFileInfo(file).fileName());
    EXPECT_EQ(files.begin()->second, expected);
    // Two logins: one for sending the file, one for fetching it back.
    EXPECT_EQ(ftp.logins(), QStringList({"bestell:kennwort", "bestell:kennwort"}));
    QFile back(file); // the file fetched back stays
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), expected);
}

TEST_F(SmsOrder, ChangedDateLineIsAnErrorInTheOrderFile)
{
    // Changes the file on its way back. Splitting at "\n" leaves the "\r" at the end of each line,
    // so the replacement for the third line, the date, brings its own.
    ftp.onRetrieve = [](const QByteArray& content) {
        QList<QByteArray> lines = content.split('\n');
        lines[2] = "Datum: 01.01.2000 00:00:00\r";
        return lines.join('\n');
    };
    auto sms = sender(QString(), ftp.host());
    EXPECT_FALSE(sms->OrderSms(QStringLiteral("RV123"), QStringLiteral("Muster GmbH"), 12, 500, 45));
    // Both transfers worked here; the error comes from comparing the returned date line with the
    // one sent.
    EXPECT_EQ(sms->LastError(), QStringLiteral("Fehler im Orderfile"));
    EXPECT_TRUE(QFile::exists(sms->CurrentOrderFile()));
}

TEST_F(SmsOrder, EachFailingStepHasItsText)
{
    auto unreachable = sender(QString(), QStringLiteral("*"));
    EXPECT_FALSE(unreachable->OrderSms(QStringLiteral("RV123"), QStringLiteral("Muster"), 0, 100, 10));
    EXPECT_EQ(unreachable->LastError(), QStringLiteral("Orderfile konnte nicht gesendet werden"));
    EXPECT_TRUE(QFile::exists(unreachable->CurrentOrderFile())); // left in place

    // Sending still works, so the order gets as far as fetching the file back.
    ftp.refuseRetrieve = true;
    auto refused = sender(QString(), ftp.host());
    EXPECT_FALSE(refused->OrderSms(QStringLiteral("RV123"), QStringLiteral("Muster"), 0, 100, 10));
    EXPECT_EQ(refused->LastError(), QStringLiteral("Orderfile konnte nicht empfangen werden"));

    auto unwritable = sender(QString(), ftp.host());
    // The folder fehlt does not exist, so the order file cannot be created in it.
    auto blocked = std::make_unique<TWebSms>(iniPath(), dir.filePath(QStringLiteral("fehlt/Order.txt")));
    EXPECT_FALSE(blocked->OrderSms(QStringLiteral("RV123"), QStringLiteral("Muster"), 0, 100, 10));
    EXPECT_EQ(blocked->LastError(), QStringLiteral("Orderfile konnte nicht erstellt werden"));
}

TEST_F(SmsOrder, IdentificationCannotLeadTheOrderFileIntoAnotherFolder)
{
    auto sms = sender(QString(), ftp.host());
    // The name holds ".." and slashes. They must not act as path parts, neither in the local
    // folder nor in the name on the server.
    ASSERT_TRUE(sms->OrderSms(QStringLiteral("RV123"), QStringLiteral("../Muster/GmbH"), 0, 100, 10));
    EXPECT_EQ(QFileInfo(sms->CurrentOrderFile()).absolutePath(), QFileInfo(orderPath()).absolutePath());
    EXPECT_FALSE(ftp.files().begin()->first.contains(u'/'));
}

TEST(FtpTransfer, HostFormsGiveFileUrls)
{
    // A bare host gets the scheme ftp and port 21, a port given with the host stays, and a
    // complete URL keeps its scheme and folder without a port being added. Blanks in the file name
    // become %20.
    EXPECT_EQ(FtpFileUrl({QStringLiteral("ftp.example.at"), {}, {}}, QStringLiteral("Order_A B.txt")),
              QStringLiteral("ftp://ftp.example.at:21/Order_A%20B.txt"));
    EXPECT_EQ(FtpFileUrl({QStringLiteral("127.0.0.1:2121"), {}, {}}, QStringLiteral("a.txt")),
              QStringLiteral("ftp://127.0.0.1:2121/a.txt"));
    EXPECT_EQ(FtpFileUrl({QStringLiteral("ftps://host/in"), {}, {}}, QStringLiteral("a.txt")),
              QStringLiteral("ftps://host/in/a.txt"));
}

} // namespace
