#include "shell/ReportSelection.h"

TReportSelection& ReportSelection()
{
    static TReportSelection selection;
    return selection;
}

TParaKehrliste& ParaKehrliste()
{
    static TParaKehrliste para;
    return para;
}

void ClearReportSelection()
{
    ReportSelection() = TReportSelection();
    ParaKehrliste() = TParaKehrliste();
}

QVariantList& ReportPresetList()
{
    static QVariantList presets;
    return presets;
}
