#include "admin/FormCheckBackup.h"
#include "admin/tests/CheckBackupFixture.h"

namespace {

class CheckBackupWindowTest : public checkbackup::CheckBackupFixture
{
};

} // namespace
