/*
 * Holds the program-wide state of report runs: the chosen values, the presets, the option values
 * and the printer. Each accessor returns a reference to a static inside the function, which is
 * created at the first call, so callers read and write the same object. The printer functions
 * share one PrinterState and resolve its index against the current printer list at each question.
 */
#include "shell/wizards/ReportSelection.h"

#include <QPrinterInfo>
#include <optional>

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

TParaKehrliste& ParaKehrliste()
{
    static TParaKehrliste para;
    return para;
}

void ClearReportSelection()
{
    // Only these three sets go back to their start values; presets, option values and the printer
    // choice stay.
    ReportSelection() = TReportSelection();
    ParaPreisDruck() = TParaPreisDruck();
    ParaKehrliste() = TParaKehrliste();
}

QVariantList& ReportPresetList()
{
    static QVariantList presets;
    return presets;
}

void AppendReportPreset(const QString& name, const QString& value)
{
    QVariantList& list = ReportPresetList();
    // The first pair needs the empty opening and closing entries. Each insert then goes before the
    // last one: two calls give empty, first pair, second pair, empty.
    if (list.isEmpty()) list << QVariant() << QVariant();
    list.insert(list.size() - 1, QVariantList{name, value});
}

QList<QPair<QString, QString>> ReportPresets()
{
    QList<QPair<QString, QString>> out;
    const QVariantList& list = ReportPresetList();
    // Skips the entries at both ends. The size is signed, so an empty list gives the bound -1 and
    // the loop does not run.
    for (qsizetype i = 1; i < list.size() - 1; ++i) {
        const QVariantList pair = list.at(i).toList();
        // The first entry that is no pair ends the reading; pairs behind it are not returned.
        if (pair.size() < 2) break;
        out.append({pair.at(0).toString(), pair.at(1).toString()});
    }
    return out;
}

QList<QPair<QString, QString>>& ReportOptionValues()
{
    static QList<QPair<QString, QString>> values;
    return values;
}

int& ChosenPrinterIndex()
{
    static int index = -1;
    return index;
}

bool& ScriptMergeSwitch()
{
    static bool on = false;
    return on;
}

namespace {

struct PrinterState
{
    // Set but empty stands for a machine without printers; not set means the system is asked.
    std::optional<QStringList> testNames;
    QString testDefault;
    int current = -2; // -2: not chosen yet, the default printer
};

PrinterState& printerState()
{
    static PrinterState state;
    return state;
}

} // namespace

QStringList ReportPrinterNames()
{
    const PrinterState& st = printerState();
    if (st.testNames) return *st.testNames;
    return QPrinterInfo::availablePrinterNames();
}

int DefaultReportPrinterIndex()
{
    const PrinterState& st = printerState();
    const QString name = st.testNames ? st.testDefault : QPrinterInfo::defaultPrinterName();
    return int(ReportPrinterNames().indexOf(name));
}

int CurrentReportPrinterIndex()
{
    const PrinterState& st = printerState();
    // The list is read anew each time and may have become shorter, so an index that no longer fits
    // falls back to the default printer.
    if (st.current >= 0 && st.current < ReportPrinterNames().size()) return st.current;
    return DefaultReportPrinterIndex();
}

QString CurrentReportPrinterName()
{
    const int index = CurrentReportPrinterIndex();
    const QStringList names = ReportPrinterNames();
    return index >= 0 && index < names.size() ? names[index] : QString();
}

bool SwitchReportPrinter(int index)
{
    if (index < 0) {
        printerState().current = -2;
        return true;
    }
    if (index >= ReportPrinterNames().size()) return false;
    printerState().current = index;
    return true;
}

void SetReportPrinterListForTesting(const QStringList& names, const QString& defaultName)
{
    PrinterState& st = printerState();
    st.testNames = names;
    st.testDefault = defaultName;
    // An index chosen from the former list could name another printer in the new one.
    st.current = -2;
}

void ResetReportPrinterList()
{
    printerState() = PrinterState();
}
