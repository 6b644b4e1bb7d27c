// The user's settings of this test binary (window placements, grid layouts, stored boxes, tip
// counters) go into a folder of its own run. Other test binaries running at the same time write the
// same settings file of the user otherwise, and a window that restores what another binary stored
// there opens in a state its test did not set.
#include "platform/registry/Registry.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class BillingWindowsRegistryEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Registry::setRootFolder(RegistryRoot::CurrentUser, m_dir.path().toStdString());
    }
    void TearDown() override { Registry::setRootFolder(RegistryRoot::CurrentUser, ""); }

private:
    QTemporaryDir m_dir;
};

[[maybe_unused]] ::testing::Environment* const billingWindowsRegistry =
    ::testing::AddGlobalTestEnvironment(new BillingWindowsRegistryEnvironment);

} // namespace
