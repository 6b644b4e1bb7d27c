/*
 * Keeps one global pointer without owning it: setting another handler deletes nothing.
 */
#include "shell/interfaces/IReportHandler.h"

namespace {

IReportHandler* g_reportHandler = nullptr;

} // namespace

IReportHandler* ReportHandler()
{
    return g_reportHandler;
}

void SetReportHandler(IReportHandler* Handler)
{
    g_reportHandler = Handler;
}
