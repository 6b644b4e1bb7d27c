#pragma once
// The report modules on a schema database: firms, employees with a person history, an address-book
// entry and a signed completion; the program's connection and bus; a generation-4 engine bound to a
// module whose data sets become the engine's report data sets, so that user functions run as a
// template calls them.
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "reports/engine/TDMFRBasis.h"
#include "reports/engines/TDMREPEngine4.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/core/TMMRuvexa.h"
#include "shell/wizards/ReportSelection.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <memory>

namespace reportmoduletest {

// Firms 1 and 2 pay in to their bank accounts; firm 3 has no account and its person no bank code; firm 4
// pays in to an account with a stored IBAN while its person names no bank and has no address. Employees: A
// and B active, C inactive, Z active with a history (up to 31.12.2025 the code was Johann Vorgänger's).
inline const char* const kFixture[] = {
    "INSERT INTO ORT (ID, PLZ, STAAT, ORT) VALUES (801, '8010', 'A', 'Graz')",
    "INSERT INTO ORT (ID, PLZ, STAAT, ORT) VALUES (802, '1010', 'A', 'Wien')",
    "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (901, 'Hauptplatz', 801)",
    "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (902, 'Ring', 802)",
    "INSERT INTO BANK (BLZ, ID, SWIFT, BANKNAME) VALUES (20815, 1, 'STSPAT2GXXX', 'Steiermärkische "
    "Sparkasse')",
    "INSERT INTO BANK (BLZ, ID, SWIFT, BANKNAME) VALUES (12000, 2, 'BKAUATWWXXX', 'UniCredit Bank Austria')",
    "INSERT INTO PERSON (ID, TITEL, VORNAME, NAME1, ADRESSE, HNR, BLZ, KTONR, TEL1) VALUES (1001, 'Ing.', "
    "'Franz', 'Huber', 901, 5, 20815, '12345678', '0316 123')",
    "INSERT INTO PERSON (ID, VORNAME, NAME1, ADRESSE, HNR, BLZ, KTONR) VALUES (1002, 'Anna', 'Gruber', 902, "
    "7, "
    "12000, '00052110001')",
    "INSERT INTO PERSON (ID, VORNAME, NAME1, ADRESSE, HNR) VALUES (1003, 'Otto', 'Ohnebank', 902, 9)",
    "INSERT INTO PERSON (ID, VORNAME, NAME1) VALUES (1004, 'Ida', 'Ibanhaus')",
    "INSERT INTO BANKKONTO (ID, BLZ, KTONR) VALUES (1201, 20815, '12345678')",
    "INSERT INTO BANKKONTO (ID, BLZ, KTONR) VALUES (1202, 12000, '00052110001')",
    "INSERT INTO BANKKONTO (ID, BLZ, KTONR, IBAN) VALUES (1204, 12000, '00052110002', "
    "'AT611904300234573201')",
    "INSERT INTO FIRMA (ID, BEZEICHNUNG, PERSON, BANK, MAHNGEBUEHR_1, CREDITORID) VALUES (1101, 1, 1001, "
    "1201, 5, 'AT12ZZZ00000000001')",
    "INSERT INTO FIRMA (ID, BEZEICHNUNG, PERSON, BANK) VALUES (1102, 2, 1002, 1202)",
    "INSERT INTO FIRMA (ID, BEZEICHNUNG, PERSON) VALUES (1103, 3, 1003)",
    "INSERT INTO FIRMA (ID, BEZEICHNUNG, PERSON, BANK) VALUES (1104, 4, 1004, 1204)",
    "INSERT INTO PERSON (ID, VORNAME, NAME1, ADRESSE) VALUES (2001, 'Maria', 'Berger', 901)",
    "INSERT INTO PERSON (ID, VORNAME, NAME1, ADRESSE) VALUES (2002, 'Sean', 'O''Brien', 901)",
    "INSERT INTO PERSON (ID, VORNAME, NAME1, ADRESSE) VALUES (2003, 'Karl', 'Alt', 901)",
    "INSERT INTO PERSON (ID, TITEL, VORNAME, NAME1, ADRESSE) VALUES (2004, 'Mag.', 'Josef', 'Zach', 902)",
    "INSERT INTO PERSON (ID, VORNAME, NAME1, ADRESSE) VALUES (2005, 'Johann', 'Vorgänger', 902)",
    "INSERT INTO PERSON (ID, VORNAME, NAME1, ADRESSE) VALUES (2006, 'Eva', 'Verwalter', 902)",
    "INSERT INTO PERSON (ID, VORNAME, NAME1, ADRESSE) VALUES (2007, 'Paul', 'Frueher', 902)",
    "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON, AKTIV, GEHALT) VALUES (2101, 'A', 2001, 'J', 2500)",
    "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON, AKTIV) VALUES (2102, 'B', 2002, 'J')",
    "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON, AKTIV) VALUES (2103, 'C', 2003, 'N')",
    "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON, PERSONHISTORYID, AKTIV) VALUES (2104, 'Z', 2004, "
    "3000, "
    "'J')",
    "INSERT INTO PERSONHISTORY (ID, DATUM, PERSON) VALUES (3000, '31.12.2025', 2005)",
    "INSERT INTO PERSONHISTORY (ID, DATUM, PERSON) VALUES (3001, '30.06.2025', 2007)",
    "INSERT INTO ADRESSBUCH (ID, PERSON, BEZEICHNUNG, PERSONHISTORYID) VALUES (4001, 2006, 'Hausverwaltung', "
    "3001)",
};

// The common module with the completions a template reads its signatures and string fields from.
class ProbeReportModule : public TDMFR
{
public:
    explicit ProbeReportModule(QObject* owner) : TDMFR(owner)
    {
        setObjectName(s("DATEN"));
        TAErledigt = new TZPDataSet(this);
        TAErledigt->setObjectName(s("TAErledigt"));
        TAErledigt->SetSelectSQL(
            s("SELECT ID, OBJEKT, DATUM, UNTERSCHRIFT2, STRINGFELD FROM TERMINERLEDIGT ORDER BY ID"));
    }
    TZPDataSet* TAErledigt;
};

class ReportModuleTest : public ::testing::Test
{
public:
    static inline std::unique_ptr<schema::testing::SchemaTestDatabase> temp;

    static void SetUpTestSuite()
    {
        temp = std::make_unique<schema::testing::SchemaTestDatabase>(s("reportmodules.fdb"));
        for (const char* sql : kFixture)
            fb::testing::execute(temp->db(), s(sql));
    }
    static void TearDownTestSuite() { temp.reset(); }

    void SetUp() override
    {
        ClearOptions();
        SetOptionTextReader([](int number) { return GetOptionStr(number); });
        ClearReportSelection();
        // the program's message module: option changes go out through it
        mm = std::make_unique<TMMRuvexa>();
        bus = mm->ZP();
        connection = std::make_unique<TDMDBConnect>();
        connection->DB().setParams(temp->params());
        connection->DB().attach();
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            boxes << text;
            return int(mrOk);
        });
    }
    void TearDown() override
    {
        unbind();
        SetMessageDlgFunction(nullptr);
        connection.reset();
        bus = nullptr;
        mm.reset();
        SetOptionTextReader(nullptr);
        ClearOptions();
        ClearReportSelection();
    }

    // The engine with the module's data sets as its report data sets ("Firma", "Mitarbeiter", ...).
    template <class Module = ProbeReportModule> Module* bind()
    {
        engine = TDMREPEngineBasis::Create<TDMREPEngine4>(nullptr);
        auto* made = CreateDataModule<Module>(nullptr);
        module = made;
        engine->Connector->SetDataModule(module);
        return made;
    }
    void unbind()
    {
        if (engine) engine->Connector->SetDataModule(nullptr);
        delete module;
        module = nullptr;
        delete engine;
        engine = nullptr;
    }
    // An expression as a template's text evaluates it; a failed evaluation fails the test.
    QVariant call(const QString& expression)
    {
        bool ok = false;
        const QVariant value = engine->frxReport->evaluate(expression, &ok);
        EXPECT_TRUE(ok) << expression.toStdString() << ": " << engine->frxReport->lastError().toStdString();
        return value;
    }
    QString text(const QString& expression) { return call(expression).toString(); }
    // The values of a field over all records, in record order.
    static QStringList column(data::DataSet* dataSet, const char* field)
    {
        QStringList values;
        dataSet->First();
        while (!dataSet->Eof()) {
            values << dataSet->FieldByName(s(field))->AsString();
            dataSet->Next();
        }
        return values;
    }

    std::unique_ptr<TMMRuvexa> mm;
    TZPMessageHandler* bus = nullptr;
    std::unique_ptr<TDMDBConnect> connection;
    TDMREPEngine4* engine = nullptr;
    TDMFR* module = nullptr;
    QStringList boxes;
};

} // namespace reportmoduletest
