#pragma once

#include "foundation/texts/ArrayLists.h"

#include <QByteArray>
#include <QString>

class IniFile;

// Carries SMS messages to the web SMS gateway and SMS package orders to the operator's order server.
// The settings come from the SMS configuration file (sections "SMSVersand" and "SMSOrder"), whose users
// and passwords are stored encrypted with the SMS pass phrase (EncryptorSettings::SmsPassPhrase).
// The gateway URL ("SMSVersand" / "Url") is the installation's setting.
class TSmsBase
{
public:
    virtual ~TSmsBase();
    TSmsBase(const TSmsBase&) = delete;
    TSmsBase& operator=(const TSmsBase&) = delete;

    // Reads the configuration file through LoadSettings. A missing or unreadable file shows the warning
    // "ACHTUNG: Konfigurationsdatei ... wurde nicht gefunden! ..." and keeps the settings as they were.
    void LoadFromIni(const QString& iniFileName);
    virtual void LoadSettings(IniFile& ini);
    virtual void SaveSettings(IniFile& ini);
    virtual QString BuildGetUrl(const QString& recipient, const QString& text) const = 0;
    virtual QString GetPostUrl(const QString& request) const = 0;
    virtual QString BuildRequest() const = 0;

    // Appends a message to the normalised number. False (nothing added) when that number is empty.
    bool AddMessage(const QString& recipient, const QString& text);
    void ClearRecipients();
    // Name: normalised number, value: text.
    const TFieldArrayList& Messages() const { return m_messages; }

    // Posts every message of the list in one request and returns the gateway's answer; Success() tells
    // whether the gateway took it, LastError() holds the answer after a failure. Never raises for a
    // gateway failure; the list is kept.
    QString Send();
    // Writes the order file, uploads it to the order server, fetches it back and checks it. False with
    // the German text of the failing step in LastError().
    bool OrderSms(const QString& identification1, const QString& identification2, int currentQuota, int count,
                  int price);

    // Only "+" and digits, trimmed. "00" (the international prefix) counts as "+", which is dropped;
    // a single leading "0" is replaced by the country code: "0664 1" gives "436641", "0043 664 1"
    // gives "436641", "+49 171" gives "49171".
    QString NormalizeRecipient(const QString& number) const;
    // The sender name cut to its first 11 characters.
    QString GetSender() const;

    QString GatewayUrl() const { return m_gatewayUrl; }
    void SetGatewayUrl(const QString& url) { m_gatewayUrl = url; }
    QString GatewayUser() const { return m_gatewayUser; }
    void SetGatewayUser(const QString& user) { m_gatewayUser = user; }
    QString GatewayPassword() const { return m_gatewayPassword; }
    void SetGatewayPassword(const QString& password) { m_gatewayPassword = password; }
    QString SenderName() const { return m_senderName; }
    void SetSenderName(const QString& name) { m_senderName = name; }
    bool Debug() const { return m_debug; }
    void SetDebug(bool debug) { m_debug = debug; }
    QString OrderHost() const { return m_orderHost; }
    void SetOrderHost(const QString& host) { m_orderHost = host; }
    QString OrderUser() const { return m_orderUser; }
    void SetOrderUser(const QString& user) { m_orderUser = user; }
    QString OrderPassword() const { return m_orderPassword; }
    void SetOrderPassword(const QString& password) { m_orderPassword = password; }
    QString Identification() const { return m_identification; }
    void SetIdentification(const QString& identification) { m_identification = identification; }
    QString CountryCode() const { return m_countryCode; }
    QString OrderFilePath() const { return m_orderFilePath; }
    QString CurrentOrderFile() const { return m_currentOrderFile; }
    QString OrderDateLine() const { return m_orderDateLine; }
    bool Success() const { return m_success; }
    QString LastError() const { return m_lastError; }

protected:
    explicit TSmsBase(const QString& orderFilePath);

private:
    bool writeOrderFile(const QString& identification1, const QString& identification2, int currentQuota,
                        int count, int price);
    bool uploadOrderFile();
    bool downloadOrderFile();
    bool checkOrderFile();

    QString m_gatewayUrl = QStringLiteral("*");
    QString m_gatewayUser;
    QString m_gatewayPassword;
    QString m_senderName;
    bool m_debug = false;
    QString m_orderHost = QStringLiteral("*");
    QString m_orderUser;
    QString m_orderPassword;
    TFieldArrayList m_messages;
    QString m_orderFilePath;
    QString m_currentOrderFile;
    QString m_orderDateLine;
    bool m_success = false;
    QString m_lastError;
    QString m_identification;
    QString m_countryCode = QStringLiteral("43");
};

// The simple gateway interface: the account number ("SMSVersand" / "KundenNr", sent as "api_id") and
// the XML request with the root "simpleSMS_API".
class TSimpleSms : public TSmsBase
{
public:
    // Keeps the order file path and loads the settings from the configuration file.
    TSimpleSms(const QString& iniFileName, const QString& orderFilePath);

    void LoadSettings(IniFile& ini) override;
    void SaveSettings(IniFile& ini) override;
    // The GET form of a single message; every value is form-encoded.
    QString BuildGetUrl(const QString& recipient, const QString& text) const override;
    // The gateway URL, whatever the request.
    QString GetPostUrl(const QString& request) const override;
    QString BuildRequest() const override;

    QString AccountNumber() const { return m_accountNumber; }
    void SetAccountNumber(const QString& number) { m_accountNumber = number; }

protected:
    // The request with the given root element; each "sendmsg" ends with the element idElement.
    QString buildRequest(const QString& root, const QString& idElement, const QString& idValue) const;

private:
    QString m_accountNumber = QStringLiteral("*");
};

// The request the SMS module sends: the root "simpleXML_API" when the gateway URL holds the host of the
// operator's own service (EncryptorSettings::SmsXmlApiHost), and each message with "usrMsgId", the
// identification followed by the time as "yyyyMMddhhmmss".
class TWebSms : public TSimpleSms
{
public:
    using TSimpleSms::TSimpleSms;
    QString BuildRequest() const override;
};

// The stored form of a user or password of the SMS configuration file, and back; empty for an empty
// text and for any failure.
QString DecryptSmsIniValue(const QString& text);
QString EncryptSmsIniValue(const QString& text);

// HTTP POST of the data as form data. The answer body as lines, each followed by CR LF. When the
// exchange fails the answer is "Error on PostRequest"; an HTTP status other than 2xx gives
// "Error on PostRequest: HTTP <status>" followed by CR LF and the body's lines.
QString PostRequest(const QString& url, const QByteArray& data);
