#include "shell/ReportSelection.h"

TReportSelection& ReportSelection()
{
    static TReportSelection selection;
    return selection;
}

TParaPreisDruck& ParaPreisDruck()
{
    static TParaPreisDruck para;
    return para;
}

void ClearReportSelection()
{
    ReportSelection() = TReportSelection();
    ParaPreisDruck() = TParaPreisDruck();
}

QVariantList& ReportPresetList()
{
    static QVariantList presets;
    return presets;
}
