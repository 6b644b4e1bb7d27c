/*
 * Rows for banks, accounts, a person and a firm are inserted once for the suite, while bus,
 * options, registry folder and report selection are set up again for each test. A message source
 * on the bus listens to what the wizards send: it answers the request for one text block and
 * appends other messages to a list, which tests filter by message number. TearDown drops the bus
 * before the global state, so a derived fixture has to release its wizard before calling it.
 */
#pragma once
// What the print wizard tests share: the schema database of the module tests, the program's bus with a
// recorder that also answers as the text-block store, the look-up modules and frames registered, and a
// firm with two active bank accounts.
#include "billing/core/BillingCoreClasses.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/registry/Registry.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/core/TMMRuvexa.h"
#include "shell/wizards/FrameDatumAuswahl.h"
#include "shell/wizards/ReportSelection.h"

#include <QTemporaryDir>
#include <memory>
#include <vector>

class PrintWizardTest : public ModuleDatabaseTest
{
public:
    struct Nachricht
    {
        int msg;
        QVariant value;
    };

    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        // Rows come before the rows that refer to them: bank before account, town before address
        // before person, and the firm last, since it names person 9101 and account 601. Account
        // 603 is inactive, so lists of active accounts must leave it out.
        for (const char* sql : {
                 "INSERT INTO BANK (BLZ, SWIFT, BANKNAME) VALUES (20111, 'GIBAATWWXXX', 'Erste Bank')",
                 "INSERT INTO BANK (BLZ, SWIFT, BANKNAME) VALUES (32000, 'RLNWATWWXXX', 'Raiffeisen')",
                 "INSERT INTO BANKKONTO (ID, BLZ, KTONR, IBAN, AKTIV) VALUES (601, 20111, '12345678901', "
                 "'AT611904300234573201', 'J')",
                 "INSERT INTO BANKKONTO (ID, BLZ, KTONR, IBAN, AKTIV) VALUES (602, 32000, '555', "
                 "'AT483200000012345864', 'J')",
                 "INSERT INTO BANKKONTO (ID, BLZ, KTONR, IBAN, AKTIV) VALUES (603, 32000, '999', "
                 "'AT483200000012345999', 'N')",
                 "INSERT INTO ORT (ID, PLZ, ORT, STAAT) VALUES (9101, '1010', 'Wien', 'A')",
                 "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (9101, 'Ring', 9101)",
                 "INSERT INTO PERSON (ID, VORNAME, NAME1, ADRESSE, TEL1) VALUES (9101, 'Franz', 'Fang', "
                 "9101, "
                 "'01234')",
                 "INSERT INTO FIRMA (ID, BEZEICHNUNG, PERSON, BANK, CREDITORID, DVRNR) VALUES (9101, 1, "
                 "9101, "
                 "601, 'AT88ZZZ00000000001', '0123456')",
             })
            temp->db().executeImmediate(QString::fromUtf8(sql));
    }

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        Registry::setRootFolder(RegistryRoot::CurrentUser, registryDir.path().toStdString());
        mm = std::make_unique<TMMRuvexa>();
        listener = new TZPMessageSource(mm.get());
        listener->SetMessageHandler(mm->ZP());
        listener->SetOnMessage([this](TZPMessage& m) {
            // Index 1 of the value list is the name of the text block. An answered request returns
            // early and is not recorded.
            if (m.Msg == MSG_TEXTBAUSTEIN_SHOW && m.Value.toList().value(1) == s("Opt_RechText")) {
                m.Value = gespeicherterText;
                m.Result = 1;
                return;
            }
            // There is no return here, so a stored text is recorded as well.
            if (m.Msg == MSG_TEXTBAUSTEIN_CONTEXT) gespeicherterText = m.Value.toList().value(2).toString();
            nachrichten.push_back({m.Msg, m.Value});
        });
        ClearOptions();
        SetOptionTextReader([](int number) { return GetOptionStr(number); });
        // Has to follow ClearOptions. These 14 days turn an invoice date of 12 March into a due
        // date of 26 March.
        SetOption(92, 14, true);
        ClearReportSelection();
        RegisterBillingCoreClasses();
        RegisterDatumAuswahlFrame();
    }
    void TearDown() override
    {
        mm.reset();
        ClearReportSelection();
        SetOptionTextReader(nullptr);
        ClearOptions();
        ModuleDatabaseTest::TearDown();
    }

    // Keeps the order of arrival, so back() is the latest message.
    std::vector<Nachricht> empfangen(int msg) const
    {
        std::vector<Nachricht> result;
        for (const Nachricht& n : nachrichten)
            if (n.msg == msg) result.push_back(n);
        return result;
    }

    QTemporaryDir registryDir;
    std::unique_ptr<TMMRuvexa> mm;
    TZPMessageSource* listener = nullptr;
    std::vector<Nachricht> nachrichten;
    QString gespeicherterText = s("Gespeicherter Text");
};
