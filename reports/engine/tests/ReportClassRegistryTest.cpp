/*
 * Checks that each listed report number maps to its module and wizard class names, and that a
 * creator comes back only when the number names a class and that class has been registered. The
 * first test compares names alone. The second registers one wizard creator and then asks for it
 * through its own number and others.
 */
#include "reports/engine/ReportClassRegistry.h"
#include "reports/engine/TDMFRBasis.h"
#include "shell/wizards/WizzardVater.h"

#include <gtest/gtest.h>

// The numbers are stored in report rows: each must keep its class.
TEST(ReportClassRegistry, NumbersNameTheirClasses)
{
    struct Case
    {
        int number;
        const char* module;
        const char* wizard;
    };
    // An empty name means the number has no class of that kind: 100 has just a wizard, 711 just a
    // module, 0 and 999 neither.
    const Case cases[] = {
        {0, "", ""},
        {20, "TDMFRBasis", ""},
        {100, "", "TWIZFRObjekt"},
        {310, "TDMFRKehrliste", "TWIZFRObjekt"},
        {510, "TDMFRKehrliste", "TWIZTagesliste"},
        {650, "TDMFRKunden", "TWIZSaldenliste"},
        {710, "TDMFRRechnung", "TWIZRechnungsListe"},
        {711, "TDMFRRechnungPreis", ""},
        {712, "", "TWIZRechnungsDruck"},
        {715, "TDMFRRechnungPartei", ""},
        {1250, "TDMFRFIBU", "TWIZJournal"},
        {1700, "TDMFRAuftrag", "TWIZAuftrag"},
        {999, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(ReportModuleClassName(c.number), QString::fromLatin1(c.module));
        EXPECT_EQ(ReportWizardClassName(c.number), QString::fromLatin1(c.wizard));
    }
}

TEST(ReportClassRegistry, CreatorsComeOnlyForRegisteredClassesOfKnownNumbers)
{
    int made = 0;
    RegisterReportWizardClass(QStringLiteral("TWIZRechnungsDruck"), [&made]() -> TWIZVater* {
        ++made;
        return nullptr;
    });
    EXPECT_TRUE(GetReportWizardClass(712));
    GetReportWizardClass(712)();
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(GetReportWizardClass(710)) << "not registered";
    EXPECT_FALSE(GetReportModuleClass(712)) << "no module class for 712";
    EXPECT_FALSE(GetReportWizardClass(711));
    EXPECT_FALSE(GetReportWizardClass(715));
    EXPECT_FALSE(GetReportWizardClass(0));
    EXPECT_FALSE(GetReportModuleClass(999));
    EXPECT_FALSE(GetReportWizardClass(999));
    // Registering the name again with null replaces the creator, which also drops the lambda that
    // refers to the local counter.
    RegisterReportWizardClass(QStringLiteral("TWIZRechnungsDruck"), nullptr);
    EXPECT_FALSE(GetReportWizardClass(712));
}
