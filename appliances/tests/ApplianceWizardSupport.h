#pragma once
// What the appliance wizard tests share: the wizard fixture of the shell's tests on its schema
// database, with test-only object and party tables (aliases O and OB of the report selects), and
// appliances, tasks, examiners and measurements of the schema's tables.
#include "shell/windows/FormBasis.h"
#include "shell/windows/FormVater.h"
#include "shell/wizards/tests/WizardFixture.h"

#include <QDate>

namespace appliancewizardtest {

using namespace wizardtest;

// Today + days as the database's date text.
QString dayText(int days);

// Creates the rows once per test binary.
void fillApplianceTables();

// The object select of the appliance filter (O, OB) and the measurement listing (E, F, OB).
const QString& kesselObjektSelect();
const QString& messungSelect();

// The enabled conditions of a filter as name and text.
QStringList conditionTexts(const TZPFilter& filter);
QString conditionText(const TZPFilter& filter, const QString& name);

class ApplianceWizardFixture : public WizardFixture
{
protected:
    void SetUp() override;

    // The module's end of the bus: what the wizard sends to its report module.
    void listenToModule(QObject* report);
    QList<QVariantList> selections48() const;

    std::vector<BusRecord> toModule;
};

} // namespace appliancewizardtest
