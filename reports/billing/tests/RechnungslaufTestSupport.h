#pragma once

// The run modules' tests: the invoice writer's priced properties of 2024 (billing/core's fixture) with
// occupant and firm on their year rows, an installation in a temporary folder (its temp folder takes
// "ErrorLog.txt"), and the modules registered by class name.
#include "billing/core/tests/RechnungErstellenTestDatabase.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/system/FileRoutines.h"
#include "platform/registry/Registry.h"
#include "reports/billing/BillingReportClasses.h"
#include "reports/billing/DatenFRObjektAbrechnung.h"
#include "tariffs/documents/DatenBasisSchema.h"
#include "tariffs/documents/ISchemaDlg.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

class RechnungslaufTestBasis : public ModuleDatabaseTest
{
public:
    QTemporaryDir installation;

    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        for (const char* sql : kRechnungFixtureZeilen)
            temp->db().executeImmediate(QString::fromUtf8(sql));
    }
    // The properties of the suite, their year rows with occupant 7001 and firm 1.
    template <std::size_t N> static void ObjekteAnlegen(const FixtureObjekt (&Objekte)[N], int ErsteID)
    {
        int id = ErsteID;
        for (const FixtureObjekt& o : Objekte)
            FixtureObjektAnlegen(temp->db(), o, ++id);
        temp->db().executeImmediate(
            QStringLiteral("UPDATE OBJEKT_JAHR SET BEWOHNER = 7001, FIRMA = 1 WHERE BEWOHNER IS NULL"));
    }

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        Registry::setRootFolder(RegistryRoot::CurrentUser,
                                installation.filePath(QStringLiteral("user")).toStdString());
        Registry::setRootFolder(RegistryRoot::LocalMachine,
                                installation.filePath(QStringLiteral("machine")).toStdString());
        ClearApplicationPaths();
        QDir().mkpath(installation.filePath(QStringLiteral("prog")));
        SetProgramPath(installation.filePath(QStringLiteral("prog")));
        QFile app(installation.filePath(QStringLiteral("prog/Application.ini")));
        if (app.open(QIODevice::WriteOnly))
            app.write("[Settings]\r\nREGISTRYBASE=SOFTWARE\\Ruvexa\r\nINIFILE=Ruvexa.ini\r\n");
        app.close();
        QDir().mkpath(GetAppPath(apTemp));
        ClearOptions();
        SetOption(1, 2024, true);
        SetConfiguredLand(0);
        Leistungsfilter() = {};
        SetPreiseUhr([] { return QDate(2024, 5, 17); });
        RegisterBillingReportModules();
    }
    void TearDown() override
    {
        UnregisterBillingReportModules();
        SetPreiseUhr(nullptr);
        ClearOptions();
        SetConfiguredLand(-1);
        ClearApplicationPaths();
        SetProgramPath(QString());
        Registry::setRootFolder(RegistryRoot::LocalMachine, "");
        Registry::setRootFolder(RegistryRoot::CurrentUser, "");
        ModuleDatabaseTest::TearDown();
    }

    // A run module made by its class name, listing only the given properties of 2024.
    template <class T> std::unique_ptr<T> modul(const char* Klasse, QStringList Objekte)
    {
        std::unique_ptr<T> dm(dynamic_cast<T*>(CreateModuleOfClass(QString::fromLatin1(Klasse), nullptr)));
        EXPECT_TRUE(dm) << Klasse;
        if (!dm) return dm;
        for (QString& o : Objekte)
            o = u'\'' + o + u'\'';
        dm->TAMaster->Close();
        dm->FLTMaster->ClearConditions();
        dm->FLTMaster->AddCondition(QStringLiteral("O.OBJEKT IN (%1)").arg(Objekte.join(u',')));
        dm->FLTMaster->SetActive(true);
        dm->FLTMaster->Apply();
        dm->SetMasterParam(QStringLiteral("JAHR"), 2024);
        return dm;
    }
    QVariantList gesehen(const QString& sql) { return committed(sql); }
    static QDateTime tag(int jahr, int monat, int t) { return QDateTime(QDate(jahr, monat, t), QTime(0, 0)); }
    static QString s(const char* text) { return QString::fromUtf8(text); }
};

// The picker "Schema auswählen" as the user answers it: the sample `Muster` chosen, or the picker closed.
class SchemaWahl : public QWidget, public ISchemaDlg
{
public:
    static inline int Antwort = mrOk;
    static inline int Muster = 7501;
    static inline int Aufrufe = 0;
    void SetSchemaModule(TDMBasisSchema* Module) override { m_modul = Module; }
    int ShowModal() override
    {
        ++Aufrufe;
        m_modul->TAMaster->Locate(QStringLiteral("ID"), Muster);
        return Antwort;
    }

private:
    TDMBasisSchema* m_modul = nullptr;
};
