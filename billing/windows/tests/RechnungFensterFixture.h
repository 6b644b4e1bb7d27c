#pragma once

#include "billing/core/tests/RechnungObjektFixture.h"
#include "billing/windows/BillingWindowsClasses.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/core/TMM.h"

#include <QDateTime>
#include <memory>

// The invoices of property "O1" (working year 2025, today 20.03.2025) with rows of the test's own, the
// main module and the billing windows by class name: the fixture of the invoice windows' tests.
template <const char* const* Zeilen, int Anzahl> class RechnungFensterTest : public ModuleDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        rechnungobjekt::Grunddaten(temp->db());
        for (int i = 0; i < Anzahl; ++i)
            temp->db().executeImmediate(QString::fromUtf8(Zeilen[i]));
    }

    std::unique_ptr<TMM> mm;

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        mm = std::make_unique<TMM>();
        ClearOptions();
        SetOption(1, 2025, true);
        SetProgramClock([] { return QDateTime(QDate(2025, 3, 20), QTime(10, 0)); });
        RegisterBillingWindowsClasses();
    }
    void TearDown() override
    {
        SetConfiguredLand(0);
        SetProgramClock(nullptr);
        ClearOptions();
        mm.reset();
        ModuleDatabaseTest::TearDown();
    }
};
