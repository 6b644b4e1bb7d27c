// The catch-up billing wizard's lookup module offers only tariffs for services without a yearly mode,
// beside the property lookups it inherits; the wizard finds it by class name.
#include "database/testing/ModuleDatabaseTest.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/modules/ClassRegistry.h"
#include "foundation/modules/ModuleRegistry.h"
#include "platform/data/Field.h"
#include "shell/interfaces/WizardParts.h"
#include "tariffs/master/DatenWZObjektTarif.h"
#include "tariffs/master/TariffMasterClasses.h"

#include <gtest/gtest.h>

namespace {

using WZObjektTarifTest = ModuleDatabaseTest;

TEST_F(WZObjektTarifTest, OffersServiceTariffsWithoutYearlyMode)
{
    // The rows cover one condition each: NV1 meets both, NV2 fails because its JAHRESMODUS is 1,
    // and NV3 because FUERLEISTUNG is N.
    for (const char* sql : {"INSERT INTO TARIF (TARIFNR, NAME, FUERLEISTUNG, JAHRESMODUS) VALUES ('NV1', 'Kehrung', "
                            "'J', 0)",
                            "INSERT INTO TARIF (TARIFNR, NAME, FUERLEISTUNG, JAHRESMODUS) VALUES ('NV2', 'Jährlich', "
                            "'J', 1)",
                            "INSERT INTO TARIF (TARIFNR, NAME, FUERLEISTUNG, JAHRESMODUS) VALUES ('NV3', 'Artikel', "
                            "'N', 0)"})
        execute(sql);
    // Must run before the lookup by name, which can only find classes that have been registered.
    RegisterTariffMasterClasses();
    TLookupModuleCreator create = ClassRegistry<TLookupModuleCreator>::Find(QStringLiteral("TDMWZObjektTarif"));
    ASSERT_TRUE(create);
    QObject owner;
    auto* dm = dynamic_cast<TDMWZObjektTarif*>(create(&owner));
    // Stops here if the registered creator makes a module of another class, as everything below
    // uses its datasets.
    ASSERT_NE(dm, nullptr);
    dm->PrepareMaster(1);
    dm->OpenMaster();
    // The price class lookup belongs to the inherited part and has to be open after OpenMaster
    // too.
    EXPECT_TRUE(dm->TAPreisklasse->Active());
    QStringList tarife;
    // Collects the numbers and then checks them one by one, so that other tariffs in the database
    // would not disturb the result.
    for (dm->TATarif->First(); !dm->TATarif->Eof(); dm->TATarif->Next())
        tarife << dm->TATarif->FieldByName(QStringLiteral("TARIFNR"))->AsString().trimmed();
    EXPECT_TRUE(tarife.contains(QStringLiteral("NV1")));
    EXPECT_FALSE(tarife.contains(QStringLiteral("NV2")));
    EXPECT_FALSE(tarife.contains(QStringLiteral("NV3")));
}

} // namespace
