/*
 * Designs, derives and bulk-edits the template held by frxReport. A derivation runs from
 * DesignDerived, which sets BaseKey and empties the report, through DesignReport, which offers
 * that key as the only base, to LoadTemplateEntry, which loads the base and records it as
 * inherited. Text replacement and the search for unused options look at the script and the memo
 * texts only.
 */
#include "programs/berigo/DatenREPEngine4Designer.h"

#include "programs/berigo/BerigoDialogs.h"
#include "reports/designer/ReportDesigner.h"
#include "reports/engine/TFOFR3Preview.h"
#include "shell/core/ApplicationPaths.h"

using namespace reportkit;

namespace {

const QString kOpenFilter = QStringLiteral("Report-Vorlagen (*.frf *.fr3);;Alle Dateien (*)");

// Every memo of the template, in bands, loose on pages, on every page.
template <class T, class F> void forEachMemo(T& t, F&& fn)
{
    // The generic parameters let one lambda serve both callers: ReplaceTexts passes a template it
    // may change, RemoveUnusedOptions a const one and so receives const objects.
    ForEachObject(t, [&](auto&, auto, auto& o) {
        if (o.kind == ObjectKind::Memo) fn(o);
    });
}

} // namespace

TDMREPEngine4Designer::TDMREPEngine4Designer(QObject* owner)
    : TDMREPEngine4(owner), DesignFolder(GetAppPath(apReports)), TemplateFolder(GetAppPath(apTemp))
{
    setObjectName(QStringLiteral("DMREPEngine4Designer"));
    OnDesign = [this](Report& background) {
        // A background gets only the folder and the file choice; template list, template loading
        // and preview are set up in DesignReport.
        TReportDesigner designer(background.reportTemplate());
        designer.Folder = DesignFolder;
        designer.ChooseFile = [](bool save, const QString& folder) {
            return berigo::ChooseFile(save, kOpenFilter, folder);
        };
        designer.Run();
    };
}

TDMREPEngine4Designer::~TDMREPEngine4Designer() = default;

void TDMREPEngine4Designer::frxDesigner1GetTemplateList(QStringList& List)
{
    List.clear();
    // A BaseKey of 17 gives the single entry "17"; 0 leaves the list empty, so no base is offered.
    if (BaseKey != 0) List << QString::number(BaseKey);
}

bool TDMREPEngine4Designer::LoadTemplateEntry(const QString& Entry, ReportTemplate& Into)
{
    Report base;
    LoadBaseReport(base, Entry);
    Into = base.reportTemplate();
    // Must follow the assignment, which replaces the whole of Into, including this field.
    Into.inherits = Entry;
    return true;
}

void TDMREPEngine4Designer::DesignReport()
{
    // the kit keeps the password where GetPassword reads it, so the designer edits it in place
    TReportDesigner designer(frxReport->reportTemplate());
    designer.Folder = DesignFolder;
    designer.ChooseFile = [](bool save, const QString& folder) {
        return berigo::ChooseFile(save, kOpenFilter, folder);
    };
    // Filled once per opening, so BaseKey has to be set before DesignReport is called.
    frxDesigner1GetTemplateList(designer.TemplateList);
    designer.LoadTemplate = [this](const QString& entry, ReportTemplate& into) {
        return LoadTemplateEntry(entry, into);
    };
    designer.Preview = [this](const ReportTemplate&) {
        berigo::ShowInFront(Preview, [this] { ShowPreview(); });
    };
    designer.Run();
}

void TDMREPEngine4Designer::DesignDerived(int Key)
{
    BaseKey = Key;
    // Emptied before DesignReport hands this template to the designer, so the new report does not
    // start from the one loaded before.
    frxReport->setTemplate({});
    DesignReport();
}

bool TDMREPEngine4Designer::ReplaceTexts()
{
    if (!berigo::AskReplacePair(ReplaceOld, ReplaceNew)) return false;
    ReportTemplate& t = frxReport->reportTemplate();
    if (t.pages.empty()) return false;
    // replaced on a copy: a refused replacement leaves the template as it was
    ReportTemplate changed = t;
    changed.script = berigo::ReplaceIgnoringCase(changed.script, ReplaceOld, ReplaceNew);
    forEachMemo(changed, [&](ReportObject& o) {
        o.text = berigo::ReplaceIgnoringCase(o.text, ReplaceOld, ReplaceNew);
    });
    t = std::move(changed);
    return true;
}

void TDMREPEngine4Designer::RemoveUnusedOptions(TFRReportOptions* frame)
{
    const ReportTemplate& t = frxReport->reportTemplate();
    // The callback searches the script first and then each memo; once a use is found, the
    // remaining memos are visited but no longer searched.
    berigo::RemoveUnusedOptionFrames(frame, [&t](const QString& needle) {
        bool used = t.script.contains(needle, Qt::CaseInsensitive);
        forEachMemo(
            t, [&](const ReportObject& o) { used = used || o.text.contains(needle, Qt::CaseInsensitive); });
        return used;
    });
}
