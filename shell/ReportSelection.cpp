/*
 * Keeps report choices and presets in two function-local statics; clearing resets only the
 * choices.
 */
#include "shell/ReportSelection.h"

TReportSelection& ReportSelection()
{
    static TReportSelection selection;
    return selection;
}

void ClearReportSelection()
{
    ReportSelection() = TReportSelection();
}

QVariantList& ReportPresetList()
{
    static QVariantList presets;
    return presets;
}
