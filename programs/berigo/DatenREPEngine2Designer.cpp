/*
 * Works on the template held by frReport: edits it by hand in the designer or in bulk by merging
 * pages, copying object texts and replacing strings, and also writes a text listing and drops
 * unused options. The commands that need a file come in pairs: one asks berigo::ChooseFile and
 * stops on an empty name, the other takes the file name, does the work and needs no file dialog.
 * Changes stay in the loaded template and are not stored here. A result of false means that the
 * template was left as it was.
 */
#include "programs/berigo/DatenREPEngine2Designer.h"

#include "foundation/errors/ERuVexaError.h"
#include "platform/core/CodePage.h"
#include "programs/berigo/BerigoDialogs.h"
#include "programs/berigo/FormFieldNames.h"
#include "reports/designer/ReportDesigner.h"
#include "reports/engine/TFastPreview.h"
#include "reports/engines/ReportRowBlobs.h"
#include "shell/core/ApplicationPaths.h"

#include <QSaveFile>
#include <QSet>

using namespace reportkit;

namespace {

// Spelled out because ExportContentsTo opens its file without QIODevice::Text, so line ends are
// not translated on the way to disk.
const QLatin1String kContentsLineEnd("\r\n");

// The objects of a template by name.
QSet<QString> objectNames(const ReportTemplate& t)
{
    // A set lets MatchFieldsFrom test each source name without walking the target again; duplicate
    // names fall together into one entry.
    QSet<QString> names;
    ForEachObject(t, [&](const Page&, const Band*, const ReportObject& o) { names.insert(o.name); });
    return names;
}

// Returns a pointer into t itself, usable only while no pages, bands or objects are added or
// moved. With duplicate names the first one met wins; null when there is none.
ReportObject* findObject(ReportTemplate& t, const QString& name)
{
    ReportObject* found = nullptr;
    ForEachObject(t, [&](Page&, Band*, ReportObject& o) {
        if (!found && o.name == name) found = &o;
    });
    return found;
}

} // namespace

const QString TDMREPEngine2Designer::OpenFilter =
    QStringLiteral("Fast Report File (*.frf);;Report-Optionen (*.dat);;Alle Dateien (*)");
const QString TDMREPEngine2Designer::SaveFilter =
    QStringLiteral("Textdatei (*.txt);;Report-Optionen (*.dat);;Alle Dateien (*)");

TDMREPEngine2Designer::TDMREPEngine2Designer(QObject* owner)
    : TDMREPEngine2(owner), DesignFolder(GetAppPath(apReports))
{
    setObjectName(QStringLiteral("DMREPEngine2Designer"));
    // The background is edited in place, so the changed template is in the caller's report as soon
    // as Design returns.
    OnDesign = [this](Report& background) { Design(background.reportTemplate()); };
}

TDMREPEngine2Designer::~TDMREPEngine2Designer() = default;

void TDMREPEngine2Designer::Design(ReportTemplate& Template)
{
    // Folder and callbacks must be set before Run. The designer is local, so the lambdas that
    // capture this end with it.
    TReportDesigner designer(Template);
    designer.Folder = DesignFolder;
    designer.ChooseFile = [](bool save, const QString& folder) {
        return berigo::ChooseFile(save, OpenFilter, folder);
    };
    designer.Preview = [this](const ReportTemplate&) {
        // the engine's own preview window shows the designed report, in front of the designer
        berigo::ShowInFront(Preview, [this] { ShowPreview(); });
    };
    designer.Run();
}

void TDMREPEngine2Designer::DesignReport()
{
    Design(frReport->reportTemplate());
}

bool TDMREPEngine2Designer::MergeReport()
{
    const QString file = berigo::ChooseFile(false, OpenFilter, DesignFolder);
    return !file.isEmpty() && MergeReportFrom(file);
}

bool TDMREPEngine2Designer::MergeReportFrom(const QString& FileName)
{
    const ReportTemplate source = ReportTemplate::fromFile(FileName);
    ReportTemplate& target = frReport->reportTemplate();
    // Checked before anything is added: an empty template on either side leaves the target
    // unchanged.
    if (source.pages.empty() || target.pages.empty()) return false;
    for (const Page& sourcePage : source.pages) {
        target.pages.push_back(Page{});
        // The page is appended first and filled through this reference, so that its contents
        // already count in the name checks below. The reference holds because no other page is
        // appended during this round.
        Page& page = target.pages.back();
        page.name = target.uniqueName(QStringLiteral("Page"));
        // a copy keeps its name unless the template has one of that name already
        const auto take = [&](const QString& name, const char* fallback) {
            // Gathered anew for each copy, since the copies before it have changed the names in
            // use. If the target already has a Memo1, the copied Memo1 brings count to 2 and is
            // renamed; otherwise count is 1 and the name stays.
            const QStringList taken = target.allNames();
            int count = 0;
            for (const QString& n : taken)
                if (n == name) ++count;
            // the copy itself already stands in the template once
            return count > 1 ? target.uniqueName(reportrow::NameBase(name, QString::fromLatin1(fallback)))
                             : name;
        };
        for (const Band& band : sourcePage.bands) {
            // The band arrives with all its objects, so the whole group is in the template before
            // the first of its names is checked.
            page.bands.push_back(band);
            Band& added = page.bands.back();
            added.name = take(added.name, "Band");
            for (ReportObject& o : added.objects)
                o.name = take(o.name, "Object");
        }
        for (const ReportObject& object : sourcePage.objects) {
            page.objects.push_back(object);
            page.objects.back().name = take(object.name, "Object");
        }
    }
    return true;
}

bool TDMREPEngine2Designer::MatchFields()
{
    const QString file = berigo::ChooseFile(false, OpenFilter, DesignFolder);
    return !file.isEmpty() && MatchFieldsFrom(file);
}

bool TDMREPEngine2Designer::MatchFieldsFrom(const QString& FileName)
{
    ReportTemplate source = ReportTemplate::fromFile(FileName);
    ReportTemplate& target = frReport->reportTemplate();
    if (source.pages.empty() || target.pages.empty()) return false;
    // Only names that occur in both templates are offered in the dialog.
    const QSet<QString> own = objectNames(target);
    TFOReportFields dialog;
    ForEachObject(source, [&](const Page&, const Band*, const ReportObject& o) {
        if (own.contains(o.name)) dialog.AddName(o.name);
    });
    // The target has only been read up to here, so declining the dialog changes nothing.
    if (berigo::RunDialog(dialog) != QDialog::Accepted) return false;
    for (const QString& name : dialog.CheckedNames()) {
        ReportObject* to = findObject(target, name);
        const ReportObject* from = findObject(source, name);
        if (!to || !from) continue;
        // Text and print code are taken over; everything else of the target's object, such as its
        // name, stays.
        to->text = from->text;
        to->onBeforePrint = from->onBeforePrint;
    }
    return true;
}

bool TDMREPEngine2Designer::ReplaceTexts()
{
    if (!berigo::AskReplacePair(ReplaceOld, ReplaceNew)) return false;
    ReportTemplate& t = frReport->reportTemplate();
    if (t.pages.empty()) return false;
    // replaced on a copy: a refused replacement leaves the template as it was
    ReportTemplate changed = t;
    // Only texts and code are replaced; object names stay as they are.
    ForEachObject(changed, [&](Page&, Band*, ReportObject& o) {
        o.text = berigo::ReplaceIgnoringCase(o.text, ReplaceOld, ReplaceNew);
        o.onBeforePrint = berigo::ReplaceIgnoringCase(o.onBeforePrint, ReplaceOld, ReplaceNew);
    });
    // the band templates keep the code of their objects in the report script
    changed.script = berigo::ReplaceIgnoringCase(changed.script, ReplaceOld, ReplaceNew);
    // t refers to the report's own template, so this assignment is the one step that makes the
    // replacement take effect.
    t = std::move(changed);
    return true;
}

void TDMREPEngine2Designer::ExportContents()
{
    const QString file = berigo::ChooseFile(true, SaveFilter, DesignFolder);
    if (!file.isEmpty()) ExportContentsTo(file);
}

QString TDMREPEngine2Designer::ContentsText() const
{
    QString out;
    const QString rule(54, QLatin1Char('-'));
    // Each object gives one block: an empty line, a rule of 54 dashes, a heading and then its text
    // and code. For an object Memo1 on Page1 the heading begins with the object name and a colon,
    // then the class name, and ends with the page name behind two slashes.
    ForEachObject(frReport->reportTemplate(), [&](const Page& page, const Band*, const ReportObject& o) {
        out += kContentsLineEnd;
        out += rule + kContentsLineEnd;
        out += o.name + QStringLiteral(": ") + o.effectiveClassName() + QStringLiteral("   // ") + page.name +
               kContentsLineEnd;
        // Trimming only decides whether the block appears: a text of nothing but blanks gets none,
        // while any other text is written with its blanks.
        if (!o.text.trimmed().isEmpty())
            out += QStringLiteral("<Memo") + kContentsLineEnd + o.text + kContentsLineEnd +
                   QStringLiteral("Memo>") + kContentsLineEnd;
        if (!o.onBeforePrint.trimmed().isEmpty())
            out += QStringLiteral("<Script") + kContentsLineEnd + o.onBeforePrint + kContentsLineEnd +
                   QStringLiteral("Script>") + kContentsLineEnd;
    });
    return out;
}

void TDMREPEngine2Designer::ExportContentsTo(const QString& FileName)
{
    const QByteArray bytes = CodePage::toWindows1252(ContentsText());
    QSaveFile file(FileName);
    // QSaveFile writes to a temporary file that commit puts in place of the old one. If opening,
    // writing all bytes or committing fails, the steps after it are skipped, an existing file
    // keeps its contents and the exception names the path.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ERuVexaError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(FileName));
}

void TDMREPEngine2Designer::RemoveUnusedOptions(TFRReportOptions* frame)
{
    const ReportTemplate& t = frReport->reportTemplate();
    // Answers for one search string whether the template mentions it. Case is ignored and a part
    // of a word is enough, so a text with OPT10 also counts as a use of Opt1.
    berigo::RemoveUnusedOptionFrames(frame, [&t](const QString& needle) {
        bool used = t.script.contains(needle, Qt::CaseInsensitive);
        // memo and rich texts keep their text in one field here
        ForEachObject(t, [&](const Page&, const Band*, const ReportObject& o) {
            used = used || o.text.contains(needle, Qt::CaseInsensitive) ||
                   o.onBeforePrint.contains(needle, Qt::CaseInsensitive);
        });
        return used;
    });
}
