/*
 * Loads rows for routes and employees, sets options and registers the report classes before each
 * test, and takes the registrations back afterwards. Tests derive from it and make reports with
 * makeReport, which relies on the registrations done in SetUp. It gives null for an unknown type
 * or another class, so callers check the result.
 */
#pragma once

// The work-list fixture (L1 and L2 of 2026, L3 without a year row) with two routes and two employees,
// the working year 2026 and the classes of this library and of the report modules registered.
#include "customers/persons/tests/CustomerTestDatabase.h"
#include "customers/persons/tests/ObjektListeFixture.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/modules/ModuleRegistry.h"
#include "platform/data/Field.h"
#include "reports/engine/ReportClassRegistry.h"
#include "reports/modules/ReportModuleClasses.h"
#include "reports/planning/PlanningReportClasses.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/wizards/ReportSelection.h"

class PlanningReportTest : public CustomerDatabaseTest
{
public:
    // GoogleTest runs this once for each suite that inherits it and not for each test, so the
    // table is created once per suite.
    static void SetUpTestSuite()
    {
        CustomerDatabaseTest::SetUpTestSuite();
        temp->db().executeImmediate(QStringLiteral("CREATE TABLE LISTE_LOG (OBJEKT VARCHAR(10))"));
    }
    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        for (const char* sql : kObjektListeFixture)
            execute(sql);
        // Old rows go first so that the fixed IDs can be inserted. Employees name a person by ID,
        // so they are deleted before the persons and inserted after them.
        for (const char* sql :
             {"DELETE FROM ROUTE",
              "INSERT INTO ROUTE (ID, KURZBEZEICHNUNG, ROUTENNAME) VALUES (61, 'R1', 'Nord')",
              "INSERT INTO ROUTE (ID, KURZBEZEICHNUNG, ROUTENNAME) VALUES (62, 'R2', 'Süd')",
              "DELETE FROM MITARBEITER WHERE ID IN (2101, 2102)",
              "DELETE FROM PERSON WHERE ID IN (2001, 2002)",
              "INSERT INTO PERSON (ID, NAME1, VORNAME) VALUES (2001, 'Berger', 'Anna')",
              "INSERT INTO PERSON (ID, NAME1, VORNAME) VALUES (2002, 'Wolf', 'Bernd')",
              "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON, AKTIV) VALUES (2101, 'A', 2001, 'J')",
              "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON, AKTIV) VALUES (2102, 'B', 2002, 'J')"})
            execute(sql);
        SetOptionDirect(1, 2026);
        SetOptionDirect(104, 2026);
        SetOptionDirect(210, 0);
        // Cleared before the year is set; the other way round the year would be lost.
        ClearReportSelection();
        ReportSelection().Jahr = 2026;
        RegisterReportModules();
        RegisterPlanningReportClasses();
    }
    void TearDown() override
    {
        // Undoes the registrations in the reverse order of SetUp.
        UnregisterPlanningReportClasses();
        UnregisterReportModules();
        ClearReportSelection();
        CustomerDatabaseTest::TearDown();
    }

    template <class T> static T* makeModule(const char* Name, QObject* Owner)
    {
        return dynamic_cast<T*>(CreateModuleOfClass(QString::fromLatin1(Name), Owner));
    }
    // Looks up the creator by number and casts what it makes to the wanted class.
    template <class T> static T* makeReport(int DmTyp, QObject* Owner)
    {
        TReportModuleCreator creator = GetReportModuleClass(DmTyp);
        return creator ? dynamic_cast<T*>(creator(Owner)) : nullptr;
    }
    // The values of a field over the rows of a data set, in row order.
    static QStringList column(data::DataSet* DataSet, const char* Field)
    {
        QStringList werte;
        for (DataSet->First(); !DataSet->Eof(); DataSet->Next())
            werte << DataSet->FieldByName(QString::fromLatin1(Field))->AsString();
        return werte;
    }
};
