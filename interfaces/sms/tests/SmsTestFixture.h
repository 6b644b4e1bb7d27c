/*
 * Gives each SMS test a local, empty setting. SetUp points environment variables and program
 * settings into a temporary folder, writes the SMS ini file for the two stub servers and clears
 * the tables the tests count. A test then creates the module, fills the source list with addPerson
 * and sets a credit. It checks the outcome through credit and findings, which ask the database and
 * not the module. TearDown takes the settings back, because they belong to the process and would
 * reach the next test.
 */
#pragma once

#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/sms/TSmsBase.h"
#include "foundation/sms/testing/SmsTestServers.h"
#include "foundation/system/ShellRoutines.h"
#include "interfaces/sms/DatenSms.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

// A schema database, the SMS configuration pointing at a gateway and an order server on 127.0.0.1, the
// installation's registry in a folder of the test, and a source list of persons to hand over.
class SmsFixture : public ModuleDatabaseTest
{
public:
    QTemporaryDir dir;
    ruvexa_sms_testing::GatewayStub gateway;
    ruvexa_sms_testing::FtpStub ftp;
    // Null until the first addPerson; a test that resets it starts a new list with the next
    // person.
    std::unique_ptr<data::MemTable> source;
    QStringList warnings;

    void SetUp() override
    {
        // Comes first because the DELETE statements at the end need the database it sets up.
        ModuleDatabaseTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        qputenv("RUVEXA_MACHINE_CONFIG", dir.filePath(QStringLiteral("machine")).toUtf8());
        qputenv("RUVEXA_FTP_PLAIN_ALLOWED", "J");
        // The function captures this fixture, so TearDown has to remove it before the fixture is
        // gone.
        SetShellMessageFunction([this](const QString& text, bool) { warnings << text; });
        SetProgramSetting(QStringLiteral("SMSCLIENT"), dir.filePath(QStringLiteral("SMSClient.ini")));
        SetProgramSetting(QStringLiteral("TEMP"), dir.path() + u'/');
        writeIni(ftp.host());
        // Findings and settings start empty, so the tests can compare complete lists instead of
        // looking for their own rows.
        execute("DELETE FROM BEFUND");
        execute("DELETE FROM SETTINGS");
    }
    void TearDown() override
    {
        source.reset();
        SetShellMessageFunction(nullptr);
        SetProgramSetting(QStringLiteral("SMSCLIENT"), QVariant());
        SetProgramSetting(QStringLiteral("TEMP"), QVariant());
        qunsetenv("RUVEXA_FTP_PLAIN_ALLOWED");
        qunsetenv("RUVEXA_MACHINE_CONFIG");
        // Last, in reverse of SetUp, so the database outlasts the rest of the cleanup.
        ModuleDatabaseTest::TearDown();
    }

    void writeIni(const QString& orderHost)
    {
        QFile f(dir.filePath(QStringLiteral("SMSClient.ini")));
        // Truncating lets a test call this again with another order host and get a complete new
        // file, not a mixture.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // User names and passwords go through EncryptSmsIniValue, while the URL, the customer
        // number, the sender name and the order host stay plain. The sender name matters to the
        // order test: with it the 1000 SMS package costs 90 instead of 80.
        f.write("[SMSVersand]\r\nUrl=" + gateway.url().toLatin1() +
                "\r\nKundenNr=4711\r\nUser=" + EncryptSmsIniValue(QStringLiteral("smsuser")).toLatin1() +
                "\r\nPassword=" + EncryptSmsIniValue(QStringLiteral("geheim")).toLatin1() +
                "\r\nSendername=Rauchfangkehrer Muster\r\n[SMSOrder]\r\nFtp=" + orderHost.toLatin1() +
                "\r\nUser=" + EncryptSmsIniValue(QStringLiteral("bestell")).toLatin1() +
                "\r\nPassword=" + EncryptSmsIniValue(QStringLiteral("kennwort")).toLatin1() + "\r\n");
    }

    std::unique_ptr<TDMSMS> module(QObject* owner = nullptr)
    {
        return std::unique_ptr<TDMSMS>(CreateDataModule<TDMSMS>(owner));
    }

    // A person of object "O<id>" with the customer "K1" and the search name "Muster <id>".
    void addPerson(int id, const QVariant& partei, const char* tel1, const char* tel2, int smsIndex,
                   const char* tel3 = "")
    {
        // The columns are defined once, by the first person; later calls just append. A new
        // placeholder field for the tests needs its column here.
        if (!source) {
            source = std::make_unique<data::MemTable>();
            auto& d = source->FieldDefs();
            d.Add(QStringLiteral("ID"), data::FieldType::Integer);
            d.Add(QStringLiteral("PARTEIID"), data::FieldType::Integer);
            d.Add(QStringLiteral("NUMMER"), data::FieldType::String, 10);
            d.Add(QStringLiteral("KUNDE"), data::FieldType::String, 10);
            d.Add(QStringLiteral("SUCHNAME"), data::FieldType::String, 80);
            d.Add(QStringLiteral("ANREDE"), data::FieldType::String, 40);
            d.Add(QStringLiteral("ADRESSE"), data::FieldType::String, 80);
            d.Add(QStringLiteral("PLZ"), data::FieldType::String, 10);
            d.Add(QStringLiteral("ORT"), data::FieldType::String, 40);
            d.Add(QStringLiteral("DATUM"), data::FieldType::DateTime);
            d.Add(QStringLiteral("VONZEIT"), data::FieldType::Integer);
            d.Add(QStringLiteral("BISZEIT"), data::FieldType::Integer);
            d.Add(QStringLiteral("TEL1"), data::FieldType::String, 80);
            d.Add(QStringLiteral("TEL2"), data::FieldType::String, 80);
            d.Add(QStringLiteral("TEL3"), data::FieldType::String, 80);
            d.Add(QStringLiteral("SMSINDEX"), data::FieldType::Integer);
            source->Open();
        }
        source->Append();
        source->FieldByName(QStringLiteral("ID"))->SetValue(id);
        // A null QVariant stands for a person without a party.
        source->FieldByName(QStringLiteral("PARTEIID"))->SetValue(partei);
        source->FieldByName(QStringLiteral("NUMMER"))->SetAsString(QStringLiteral("O%1").arg(id));
        source->FieldByName(QStringLiteral("KUNDE"))->SetAsString(QStringLiteral("K1"));
        source->FieldByName(QStringLiteral("SUCHNAME"))->SetAsString(QStringLiteral("Muster %1").arg(id));
        source->FieldByName(QStringLiteral("TEL1"))->SetAsString(QString::fromLatin1(tel1));
        source->FieldByName(QStringLiteral("TEL2"))->SetAsString(QString::fromLatin1(tel2));
        source->FieldByName(QStringLiteral("TEL3"))->SetAsString(QString::fromLatin1(tel3));
        // Sum of the permission flags: 1 for tel1, 2 for tel2, 4 for tel3; 6 permits the second
        // and third number.
        source->FieldByName(QStringLiteral("SMSINDEX"))->SetAsInteger(smsIndex);
        source->Post();
    }

    static QString field(const data::DataSet& ds, const char* name)
    {
        return ds.FieldByName(QString::fromLatin1(name))->AsString();
    }
    void setCredit(int value)
    {
        // Removes every setting, not just the credit, so the row written next is the only one
        // left.
        execute("DELETE FROM SETTINGS");
        temp->db().executeImmediate(
            QStringLiteral("EXECUTE PROCEDURE CHANGE_SETTING (1, 'SMS', '%1')").arg(value));
    }
    // The value is stored as text, so tests compare with "8" and not 8. Returning a list also
    // shows a missing row.
    QVariantList credit() { return committed(QStringLiteral("SELECT WERT FROM SETTINGS WHERE ID = 1")); }
    QVariantList findings()
    {
        // One string per finding, such as "O1:SMS:SMS:200:Termin Muster 1", sorted by object so
        // the order of writing does not matter. In SQL a null part makes the whole concatenation
        // null, so a column left unset fails the comparison too.
        return committed(QStringLiteral(
            "SELECT OBJEKT || ':' || NAME || ':' || ART || ':' || FORMULARTYP || ':' || CAST(NOTIZ AS "
            "VARCHAR(1000)) FROM BEFUND WHERE JAHR = EXTRACT(YEAR FROM CURRENT_TIMESTAMP) ORDER BY OBJEKT"));
    }
};
