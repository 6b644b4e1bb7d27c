/*
 * Sends text messages through a web gateway and orders new message quota through files on an FTP
 * server. Messages are collected with AddMessage; Send lets the derived class build the XML
 * request and the address, posts it and judges the answer by its text. OrderSms writes an order
 * file, uploads it, fetches it back and checks it, each step relying on the file name and date
 * line the first one stored. Both record their outcome in m_success and m_lastError. The settings
 * come from an ini file in which users and passwords are encrypted.
 */
#include "foundation/sms/TSmsBase.h"

#include "foundation/errors/ERuVexaError.h"
#include "foundation/sms/FtpTransfer.h"
#include "foundation/sms/UnitSignature.h"
#include "foundation/sms/UrlEncode.h"
#include "foundation/system/EncryptorSettings.h"
#include "foundation/system/FileRoutines.h"
#include "foundation/system/ShellRoutines.h"
#include "foundation/texts/TextHelpers.h"
#include "platform/core/CodePage.h"
#include "platform/ini/IniFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

const QString kSend = QStringLiteral("SMSVersand");
const QString kOrder = QStringLiteral("SMSOrder");
const QString kPostFailed = QStringLiteral("Error on PostRequest");
constexpr int kSenderLength = 11;
constexpr int kPostTimeoutMs = 60000;

// Line breaks inside a value are written as character references, so that the CR LF between the
// document's lines stays apart from the message's own line breaks.
QString xmlText(const QString& text)
{
    // The escaping has to come first; done afterwards it would turn the "&" of "&#13;" into
    // "&amp;" and the gateway would see the reference as plain text.
    QString out = text.toHtmlEscaped();
    out.replace(u'\r', QLatin1String("&#13;")).replace(u'\n', QLatin1String("&#10;"));
    return out;
}

// Collects an indented document line by line, with m_open as the stack of elements not yet closed.
// Each open needs its close, and close must not be called when nothing is open. Values are
// escaped, element names are written as given.
class XmlLines
{
public:
    void open(const QString& name)
    {
        // The line is added before the name goes onto the stack, and close takes the name off
        // before it writes, so both tags get the same indentation.
        m_lines << indent() + u'<' + name + u'>';
        m_open << name;
    }
    void close()
    {
        const QString name = m_open.takeLast();
        m_lines << indent() + QLatin1String("</") + name + u'>';
    }
    void element(const QString& name, const QString& value)
    {
        if (value.isEmpty())
            m_lines << indent() + u'<' + name + QLatin1String("/>");
        else
            m_lines << indent() + u'<' + name + u'>' + xmlText(value) + QLatin1String("</") + name + u'>';
    }
    QString text() const { return m_lines.join(QLatin1String("\r\n")); }

private:
    QString indent() const { return QString(2 * m_open.size(), u' '); }
    QStringList m_lines;
    QStringList m_open;
};

// Brings the answer to CR LF line ends whatever the server used: "a\nb" becomes "a\r\nb\r\n". An
// empty body stays empty, which Send counts as a failure.
QString bodyLines(const QByteArray& body)
{
    QList<QByteArray> lines = body.split('\n');
    if (lines.last().isEmpty()) lines.removeLast();
    QString out;
    for (QByteArray line : lines) {
        if (line.endsWith('\r')) line.chop(1);
        out += CodePage::fromWindows1252(line) + QLatin1String("\r\n");
    }
    return out;
}

QStringList fileLines(const QString& fileName)
{
    QFile file(fileName);
    // A file that cannot be opened looks like an empty one, and checkOrderFile then rejects it for
    // its missing lines.
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines = CodePage::fromWindows1252(file.readAll()).split(u'\n');
    if (lines.last().isEmpty()) lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(u'\r')) line.chop(1);
    return lines;
}

// Empty text stays empty in both directions, so a setting without a value is stored and read back
// as such. A std::exception also ends in an empty result, whichever direction was asked for.
QString crypt(const QString& text, bool encrypt)
{
    if (text.isEmpty()) return {};
    try {
        TZPCrypt crypt(nullptr, EncryptorSettings::SmsPassPhrase());
        return encrypt ? crypt.EncryptString(text) : crypt.DecryptString(text);
    } catch (const std::exception&) {
        // A value that does not decrypt reads as not set; the user then enters it again.
        return {};
    }
}

} // namespace

QString DecryptSmsIniValue(const QString& text)
{
    return crypt(text, false);
}

QString EncryptSmsIniValue(const QString& text)
{
    return crypt(text, true);
}

// Posts the data and waits for the answer. Failures come back as text beginning with "Error on
// PostRequest", not as an exception, and Send recognises them by the word "error" in it.
QString PostRequest(const QString& url, const QByteArray& data)
{
    const QUrl target(url);
    // Also catches the default "*" of an ini file without a gateway address, since it has no
    // scheme.
    if (!target.isValid() ||
        (target.scheme() != QLatin1String("http") && target.scheme() != QLatin1String("https")))
        return kPostFailed;
    // Without the application object no answer could ever arrive.
    if (!QCoreApplication::instance()) return kPostFailed;
    QNetworkAccessManager manager;
    QNetworkRequest request(target);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    // When the time runs out the reply is aborted and still emits finished, so the loop below ends
    // even if the server stays silent.
    request.setTransferTimeout(kPostTimeoutMs);
    QNetworkReply* reply = manager.post(request, data);
    if (!reply) return kPostFailed;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The loop keeps handling the program's events while it waits, so timers and user input can
    // run other code before this call returns. Callers must be prepared for that.
    loop.exec();
    // The manager owns the reply. Errors below 200 are those of the connection (refused, time-out,
    // closed in the middle of the answer, proxy); the others come with an HTTP status.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int error = reply->error();
    if (!status.isValid() || (error > 0 && error < 200)) return kPostFailed;
    // From here on an HTTP status has arrived; its body is kept even for an error status, so that
    // the user sees what the server said.
    const QString answer = bodyLines(reply->readAll());
    const int code = status.toInt();
    // A page of an error status (a wrong URL, a server fault) is no answer of the gateway, even when
    // it does not contain the word "error".
    if (code < 200 || code > 299) return kPostFailed + QStringLiteral(": HTTP %1\r\n").arg(code) + answer;
    return answer;
}

// ---------------------------------------------------------------------------------------------------------

TSmsBase::TSmsBase(const QString& orderFilePath) : m_orderFilePath(orderFilePath) {}

TSmsBase::~TSmsBase() = default;

// Nothing derived from std::exception leaves this method: the user gets a message and the object
// remains usable, with the settings it had so far.
void TSmsBase::LoadFromIni(const QString& iniFileName)
{
    try {
        if (!QFileInfo(iniFileName).isFile()) throw ERuVexaError(QStringLiteral("Inifile not found"));
        IniFile ini(iniFileName);
        LoadSettings(ini);
    } catch (const std::exception&) {
        ShowShellMessage(QStringLiteral("ACHTUNG: Konfigurationsdatei ") + iniFileName +
                         QStringLiteral(" wurde nicht gefunden! - Es können keine SMS verschickt werden"));
    }
}

// The "*" defaults mark addresses that are not configured. Users and passwords are decrypted here
// and held in plain form, so SaveSettings has to encrypt them again. Debug is on only for exactly
// "1".
void TSmsBase::LoadSettings(IniFile& ini)
{
    m_gatewayUrl = ini.ReadString(kSend, QStringLiteral("Url"), QStringLiteral("*"));
    m_gatewayUser = DecryptSmsIniValue(ini.ReadString(kSend, QStringLiteral("User"), QString()));
    m_gatewayPassword = DecryptSmsIniValue(ini.ReadString(kSend, QStringLiteral("Password"), QString()));
    m_senderName = ini.ReadString(kSend, QStringLiteral("Sendername"), QString());
    m_debug = ini.ReadString(kSend, QStringLiteral("Debug"), QStringLiteral("0")) == QLatin1String("1");
    m_orderHost = ini.ReadString(kOrder, QStringLiteral("Ftp"), QStringLiteral("*"));
    m_orderUser = DecryptSmsIniValue(ini.ReadString(kOrder, QStringLiteral("User"), QString()));
    m_orderPassword = DecryptSmsIniValue(ini.ReadString(kOrder, QStringLiteral("Password"), QString()));
}

// Sections and keys must stay the same as in LoadSettings, or a saved value would be replaced by
// its default on the next load.
void TSmsBase::SaveSettings(IniFile& ini)
{
    ini.WriteString(kSend, QStringLiteral("Url"), m_gatewayUrl);
    ini.WriteString(kSend, QStringLiteral("User"), EncryptSmsIniValue(m_gatewayUser));
    ini.WriteString(kSend, QStringLiteral("Password"), EncryptSmsIniValue(m_gatewayPassword));
    ini.WriteString(kSend, QStringLiteral("Debug"), m_debug ? QStringLiteral("1") : QStringLiteral("0"));
    ini.WriteString(kSend, QStringLiteral("Sendername"), m_senderName);
    ini.WriteString(kOrder, QStringLiteral("Ftp"), m_orderHost);
    ini.WriteString(kOrder, QStringLiteral("User"), EncryptSmsIniValue(m_orderUser));
    ini.WriteString(kOrder, QStringLiteral("Password"), EncryptSmsIniValue(m_orderPassword));
}

// The number is stored in its normalized form, the one the gateway gets; the return value is the
// answer of the list's Add.
bool TSmsBase::AddMessage(const QString& recipient, const QString& text)
{
    return m_messages.Add(TFieldRec{NormalizeRecipient(recipient), QVariant(text)});
}

void TSmsBase::ClearRecipients()
{
    m_messages.Clear();
}

// Gives the international form without "+" or "00". With country code 43, "0664 123", "+43 664
// 123" and "0043 664 123" all become "43664123". A number that starts with neither "+" nor 0 is
// taken as already complete, and one without digits may end up empty.
QString TSmsBase::NormalizeRecipient(const QString& number) const
{
    QString n;
    for (QChar c : number)
        if (c == u'+' || IsDigit(c)) n += c;
    // This must precede the test for a single 0, which would otherwise turn "0043664123" into
    // "43043664123".
    if (n.startsWith(QLatin1String("00"))) n = u'+' + n.mid(2);
    if (n.startsWith(u'+')) return n.mid(1);
    if (n.startsWith(u'0')) return m_countryCode + n.mid(1);
    return n;
}

QString TSmsBase::GetSender() const
{
    return m_senderName.left(kSenderLength);
}

// Sends all collected messages in one request. They stay in the list afterwards, so
// ClearRecipients has to be called before the next batch or they go out again.
QString TSmsBase::Send()
{
    m_success = false;
    m_lastError.clear();
    const QString request = BuildRequest();
    // The address is asked for after the request is built, so that a derived class can make it
    // depend on the content.
    const QString url = GetPostUrl(request);
    // Form-encoded, so that "+", "&" and "%" in a message reach the gateway as written.
    const QString answer = PostRequest(url, "data=" + UrlEncode(request).toLatin1());
    // An answer counts as success when it is not empty and contains "error" nowhere, in any case.
    // With an empty answer m_lastError stays empty as well.
    m_success = !answer.isEmpty() && !answer.toUpper().contains(QLatin1String("ERROR"));
    if (!m_success) m_lastError = answer;
    return answer;
}

// The steps run strictly in this order and the first failure ends the chain, so m_lastError
// describes the step that failed. The call blocks until both transfers are over.
bool TSmsBase::OrderSms(const QString& identification1, const QString& identification2, int currentQuota,
                        int count, int price)
{
    m_success = false;
    m_lastError.clear();
    m_success = writeOrderFile(identification1, identification2, currentQuota, count, price) &&
                uploadOrderFile() && downloadOrderFile() && checkOrderFile();
    return m_success;
}

// Builds the name from the configured path without its extension, the second identification and
// the time. For "order.txt" and "Firma Nord" the stem loses four characters and the name becomes
// "order_Firma_Nord", a 14-digit time stamp and ".txt", provided MakeValidFileName changes
// nothing.
bool TSmsBase::writeOrderFile(const QString& identification1, const QString& identification2,
                              int currentQuota, int count, int price)
{
    const QDateTime now = QDateTime::currentDateTime();
    QString stem = m_orderFilePath;
    const QString extension = QFileInfo(m_orderFilePath).suffix();
    if (!extension.isEmpty()) stem.chop(extension.size() + 1);
    // The name part comes from the caller's data and also names the file on the order server: it must
    // not lead into another folder.
    const QString namePart = MakeValidFileName(QString(identification2).replace(u' ', u'_'));
    m_currentOrderFile =
        stem + u'_' + namePart + now.toString(QStringLiteral("yyyyMMddhhmmss")) + QStringLiteral(".txt");
    if (QFile::exists(m_currentOrderFile) && !QFile::remove(m_currentOrderFile)) return false;

    // Kept in a member because checkOrderFile later looks for exactly this line, which must remain
    // the third one in the list below.
    m_orderDateLine = QStringLiteral("Datum: ") + now.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    const QStringList lines{identification1,
                            identification2,
                            m_orderDateLine,
                            QStringLiteral("Aktuell: %1").arg(currentQuota),
                            QStringLiteral("Bestellung: %1").arg(count),
                            QStringLiteral("Preis: %1").arg(price)};
    try {
        SaveTextToFile(lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n"), m_currentOrderFile);
    } catch (const ERuVexaError&) {
        // Reported below with the order's own text.
    }
    // Whether the file exists decides the result, since an exception from writing was swallowed
    // above.
    if (QFile::exists(m_currentOrderFile)) return true;
    m_lastError = QStringLiteral("Orderfile konnte nicht erstellt werden");
    return false;
}

bool TSmsBase::uploadOrderFile()
{
    const FtpServer server{m_orderHost, m_orderUser, m_orderPassword};
    QString reason;
    // The local copy is removed after the upload so that the check cannot read it by mistake: what
    // lies under this name later must have come from the server. If it cannot be removed, the step
    // fails although the file was sent.
    if (FtpUpload(server, m_currentOrderFile, QFileInfo(m_currentOrderFile).fileName(), &reason) &&
        QFile::remove(m_currentOrderFile))
        return true;
    m_lastError = QStringLiteral("Orderfile konnte nicht gesendet werden");
    if (!reason.isEmpty()) m_lastError += QStringLiteral("\r\n") + reason;
    return false;
}

// Fetches the file under the same name that was uploaded and puts it where the local copy was.
bool TSmsBase::downloadOrderFile()
{
    const FtpServer server{m_orderHost, m_orderUser, m_orderPassword};
    if (FtpDownload(server, QFileInfo(m_currentOrderFile).fileName(), m_currentOrderFile)) return true;
    m_lastError = QStringLiteral("Orderfile konnte nicht empfangen werden");
    return false;
}

bool TSmsBase::checkOrderFile()
{
    const QStringList lines = fileLines(m_currentOrderFile);
    // At least five lines are needed and the third must repeat this order's date to the second,
    // which ties the file to the order. The comparison works because fileLines has taken off the
    // line ends.
    if (lines.size() > 4 && lines.at(2) == m_orderDateLine) return true;
    m_lastError = QStringLiteral("Fehler im Orderfile");
    return false;
}

// ---------------------------------------------------------------------------------------------------------

TSimpleSms::TSimpleSms(const QString& iniFileName, const QString& orderFilePath) : TSmsBase(orderFilePath)
{
    // Here rather than in the base, so that the overrides of LoadSettings take part.
    LoadFromIni(iniFileName);
}

// The base part comes first; an override that left it out would lose the gateway, sender and order
// settings.
void TSimpleSms::LoadSettings(IniFile& ini)
{
    TSmsBase::LoadSettings(ini);
    m_accountNumber = ini.ReadString(kSend, QStringLiteral("KundenNr"), QStringLiteral("*"));
}

void TSimpleSms::SaveSettings(IniFile& ini)
{
    TSmsBase::SaveSettings(ini);
    ini.WriteString(kSend, QStringLiteral("KundenNr"), m_accountNumber);
}

// Puts a single message into the query of an address, independent of the collected list. Each
// value is encoded by itself, so that "&" or "=" in it does not start a new parameter, and the
// sender is left out when it is empty.
QString TSimpleSms::BuildGetUrl(const QString& recipient, const QString& text) const
{
    QString url = GatewayUrl() + QStringLiteral("?api_id=") + UrlEncode(m_accountNumber) +
                  QStringLiteral("&api_user=") + UrlEncode(GatewayUser()) + QStringLiteral("&api_pwd=") +
                  UrlEncode(GatewayPassword()) + QStringLiteral("&to=") + UrlEncode(recipient) +
                  QStringLiteral("&text=") + UrlEncode(text);
    if (!GetSender().isEmpty()) url += QStringLiteral("&from=") + UrlEncode(GetSender());
    return url;
}

QString TSimpleSms::GetPostUrl(const QString&) const
{
    return GatewayUrl();
}

QString TSimpleSms::BuildRequest() const
{
    return buildRequest(QStringLiteral("simpleSMS_API"), QStringLiteral("cp_autogenerate"), Identification());
}

// Writes one login block and then one sendmsg block for each collected message. idValue is the
// same in all of them, so it identifies the request and not the single message. With an empty list
// the document holds only the login.
QString TSimpleSms::buildRequest(const QString& root, const QString& idElement, const QString& idValue) const
{
    XmlLines xml;
    xml.open(root);
    xml.open(QStringLiteral("api_login"));
    xml.element(QStringLiteral("api_id"), m_accountNumber);
    xml.element(QStringLiteral("api_user"), GatewayUser());
    xml.element(QStringLiteral("api_pwd"), GatewayPassword());
    if (Debug()) xml.element(QStringLiteral("debug"), QStringLiteral("1"));
    xml.close();
    const TFieldArrayList& messages = Messages();
    for (int i = 0; i < messages.Size(); ++i) {
        const TFieldRec message = messages.GetField(i);
        xml.open(QStringLiteral("sendmsg"));
        // Name holds the normalized number that AddMessage stored and Value the text.
        xml.element(QStringLiteral("to"), message.Name);
        xml.element(QStringLiteral("text"), message.Value.toString());
        if (!GetSender().isEmpty()) xml.element(QStringLiteral("from"), GetSender());
        xml.element(idElement, idValue);
        xml.close();
    }
    xml.close();
    return xml.text();
}

// ---------------------------------------------------------------------------------------------------------

QString TWebSms::BuildRequest() const
{
    const QString ownHost = EncryptorSettings::SmsXmlApiHost();
    // The test for an empty host is needed because contains finds an empty string in every text,
    // so without it an unset host would match every gateway.
    const bool ownService = !ownHost.isEmpty() && GatewayUrl().contains(ownHost, Qt::CaseInsensitive);
    // The time is appended to the identification, so requests built in different seconds carry
    // different identifiers.
    return buildRequest(ownService ? QStringLiteral("simpleXML_API") : QStringLiteral("simpleSMS_API"),
                        QStringLiteral("usrMsgId"),
                        Identification() +
                            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
}
