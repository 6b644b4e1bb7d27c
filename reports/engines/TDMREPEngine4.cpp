/*
 * Runs the report templates of version 4, which carry scripts and may inherit from one another.
 * loadTemplate and LoadBaseTemplate call each other up the chain of bases and share the script
 * splitter and the two report keys, which change on the way. LoadFromDataSet sets the order: clear
 * the scripts, read the keys, load the chain, merge background and scripts, restore the keys, then
 * apply margins and printer. The connector registers the module's data sets under prefixed names
 * and finds them again through nested modules. Preview, printing and saving work on the template
 * that results.
 */
#include "reports/engines/TDMREPEngine4.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/errors/EConvertError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMFIBVater.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/reportkit/ReportPreview.h"
#include "reports/engine/TDMFRBasis.h"
#include "reports/engine/TDMREPAuswahl.h"
#include "reports/engine/TFOFR3Preview.h"
#include "reports/engine/TPasScript.h"
#include "reports/engines/ReportRowBlobs.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/wizards/ReportSelection.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>

namespace {


QStringList scriptLines(const QString& script) { return script.split(QLatin1Char('\n')); }

// The leading number of a "DEFAULTPOS=" part: digits, ",", "-" and "." up to the first other
// character, blanks skipped; it must be a whole number.
int defaultPosNumber(const QString& part)
{
    // For "10;5" this collects "10". A comma or dot is collected too, so "1,5" is refused by toInt
    // as a whole instead of being read as 1. A part without any digits throws as well.
    QString collected;
    for (QChar c : part) {
        if (c == QLatin1Char(' ')) continue;
        if (c.isDigit() || c == QLatin1Char(',') || c == QLatin1Char('-') || c == QLatin1Char('.'))
            collected += c;
        else
            break;
    }
    bool ok = false;
    const int value = collected.toInt(&ok);
    if (!ok) throw EConvertError::invalidInteger(collected);
    return value;
}


// The text inside the outermost brackets of a value.
QString innerText(const QString& text)
{
    // The first opening and the last closing bracket count, so nested ones survive: "[A + [B]]"
    // gives "A + [B]".
    const int open = text.indexOf(QLatin1Char('['));
    const int close = text.lastIndexOf(QLatin1Char(']'));
    // A text without an opening bracket comes back unchanged; if the closing one is missing or
    // stands earlier, everything after the opening bracket is returned.
    if (open < 0) return text;
    if (close <= open) return text.mid(open + 1);
    return text.mid(open + 1, close - open - 1);
}

// A report data set of the module seen by the component; it leaves the component with the connector's
// binding.
class TZPfrxDataSetLink : public QObject
{
public:
    TZPfrxDataSetLink(QObject* owner, reportkit::Report& report, const QString& userName)
        : QObject(owner), m_report(&report), UserName(userName)
    {
    }
    ~TZPfrxDataSetLink() override
    {
        // The report may already be gone; the QPointer is null then.
        if (m_report) m_report->removeDataSet(UserName);
    }

private:
    QPointer<reportkit::Report> m_report;

public:
    QString UserName;
};

} // namespace

TZPFrxReport::TZPFrxReport(QObject* parent) : reportkit::Report(parent)
{
    // The report asks for the flag through this query whenever it needs it, so a later
    // SetScriptPrepared takes effect without further notice.
    setScriptPreparedQuery([this] { return ScriptPrepared; });
    // A new component starts with an empty main block, not with an empty script.
    reportTemplate().script = QStringLiteral("begin\n\nend.");
}

// --- connector ---------------------------------------------------------------------------------------

TDMREPConnector4::TDMREPConnector4(TDMREPEngineBasis* engine, reportkit::Report& report)
    : TDMREPConnector(engine), m_report(report)
{
}

// The first two characters of the data set's name are replaced by the prefix: "TAKunde" with
// prefix "Re" is registered as "ReKunde", and the link object is called "RSReKunde".
QObject* TDMREPConnector4::AddDataSet(QObject* dataSet, const QString& reportPrefix)
{
    auto* ds = reportrow::DataSetOf(dataSet);
    if (!ds) return nullptr;
    const QString userName = reportPrefix + dataSet->objectName().mid(2);
    // The link is a child of the data set's parent and takes the entry out of the report when that
    // parent is destroyed.
    auto* link = new TZPfrxDataSetLink(dataSet->parent(), m_report, userName);
    link->setObjectName(QStringLiteral("RS") + userName);
    m_report.removeDataSet(userName);
    m_report.addDataSet(userName, ds);
    // findIn needs the prefixes in use to take names apart again; each is kept once, and an empty
    // prefix is left out.
    if (!reportPrefix.isEmpty() && !m_prefixes.contains(reportPrefix)) {
        m_prefixes << reportPrefix;
        m_prefixes.sort();
    }
    return link;
}

// Reduces a reference such as "[ReKunde.NAME]" to "ReKunde" and searches from the bound module
// downwards. Without a bound module there is no result.
QObject* TDMREPConnector4::FindDataSet(const QString& reference)
{
    QString part = reference.trimmed();
    const int open = part.indexOf(QLatin1Char('['));
    if (open >= 0) part = part.mid(open + 1);
    const int dot = part.indexOf(QLatin1Char('.'));
    if (dot >= 0) part = part.left(dot);
    if (!BoundModule()) return nullptr;
    return findIn(BoundModule(), part.trimmed());
}

// Reverses the naming of AddDataSet. With the known prefix "Re", "ReKunde" becomes "TAKunde" and
// is looked for in modules that have this prefix; a name without a known prefix is looked for in
// each module visited.
QObject* TDMREPConnector4::findIn(QObject* module, const QString& name)
{
    QString found;
    for (const QString& prefix : m_prefixes)
        if (name.startsWith(prefix, Qt::CaseInsensitive)) {
            found = prefix;
            break;
        }
    // a name that is the prefix alone is searched as it stands
    if (!found.isEmpty() && name.length() == found.length()) found.clear();
    const QString wanted = QStringLiteral("TA") + (found.isEmpty() ? name : name.mid(found.length()).trimmed());
    // A module with another prefix is passed over here, but the modules below it are still
    // searched.
    if (found.isEmpty() || module->property("ReportPrefix").toString().compare(found, Qt::CaseInsensitive) == 0) {
        for (QObject* child : module->children())
            if (reportrow::DataSetOf(child) && child->objectName().compare(wanted, Qt::CaseInsensitive) == 0) return child;
    }
    // The module's own data sets come first, then the nested modules in depth; the first hit ends
    // the search. The full name is handed down because each level takes the prefix off again.
    for (QObject* child : module->children())
        if (qobject_cast<TDMFIBVater*>(child))
            if (QObject* result = findIn(child, name)) return result;
    return nullptr;
}

// --- engine ------------------------------------------------------------------------------------------

TDMREPEngine4::TDMREPEngine4(QObject* owner) : TDMREPEngineBasis(owner), Splitter(std::make_unique<TPasScript>())
{
    setObjectName(QStringLiteral("DMREPEngine4"));
    frxReport = new TZPFrxReport(this);
    frxReport->setObjectName(QStringLiteral("frxReport"));
    frxBackground = new TZPFrxReport(this);
    frxBackground->setObjectName(QStringLiteral("frxBackground"));
    BindReportEvents(*frxReport);
    reportkit::ReportEvents& ev = frxReport->events();
    ev.beforePrint = [this](const reportkit::ReportObject& source, reportkit::PreparedObject& object) {
        beforePrint(source, object);
    };
    // Ends the busy state that ShowPreview starts and leaves on while pages are prepared one by
    // one.
    ev.progressStopped = [this] {
        if (Preview) Preview->SetBusy(false);
    };
    frxReport->printOptions().printerName = QString();
    // The preview has no parent, so the destructor deletes it.
    Preview = new TFOFR3Preview(nullptr);
    Preview->setWindowTitle(QStringLiteral("Druckvoransicht"));
    Preview->OnAction = [this](QWidget* preview, int type, const QVariant& value) {
        DoPreviewAction(preview, type, value);
    };
    // An export counts as a printout: the same notice goes out, and a bound module of the
    // TDMFRBasis kind is told as well.
    Preview->OnAfterExport = [this](QWidget*) {
        DoAfterPrint();
        if (auto* module = qobject_cast<TDMFRBasis*>(BoundModule())) module->AfterPreviewPrint();
    };
    Preview->SetReport(frxReport);
}

TDMREPEngine4::~TDMREPEngine4()
{
    delete Preview;
}

void TDMREPEngine4::SetOldStyleProgress(bool flag)
{
    TDMREPEngineBasis::SetOldStyleProgress(flag);
}

QString TDMREPEngine4::GetFileName() { return frxReport->FileName; }

void TDMREPEngine4::SelectPrinter()
{
    TDMREPEngineBasis::SelectPrinter();
    // A negative index means that no printer was chosen; the name in the report then stays.
    if (ChosenPrinterIndex() >= 0) frxReport->printOptions().printerName = PrinterName;
}

TDMREPConnector* TDMREPEngine4::CreateConnector()
{
    // the component exists before the base construction asks for the connector only in Create<T>
    return new TDMREPConnector4(this, *frxReport);
}

void TDMREPEngine4::RegisterUserFunctions()
{
    // The base registers its functions first and this one is appended to the same list, which
    // AddUserFunctions later hands to the report.
    TDMREPEngineBasis::RegisterUserFunctions();
    UserFunctionList.append({QStringLiteral("function UF_PrepareEmail(EmailPermission: Integer; Dateiname, "
                                            "Email: String): String"),
                             QStringLiteral("Erstellt den String zur Erkennung der Email für den Versand")});
}

void TDMREPEngine4::AddUserFunctions(const QList<QPair<QString, QString>>& declarations)
{
    // registered once: the lists are emptied by registering them
    for (const QList<QPair<QString, QString>>* list : {&declarations, &std::as_const(UserFunctionList)})
        for (const auto& [declaration, help] : *list) {
            // UserFunctionList is emptied below, so this list is the lasting record of what was
            // registered.
            RegisteredFunctions.append({declaration, help});
            frxReport->addUserFunction(declaration, help);
        }
    UserFunctionList.clear();
}

// The parameters arrive as expression texts and are evaluated here. A false return means that a
// value was missing: a parameter not passed is null and stays null through EvaluateExpression.
bool TDMREPEngine4::CallUserFunction(const QString& name, QVariantList& params, QVariant& result)
{
    if (name.compare(u"UF_PrepareEmail", Qt::CaseInsensitive) != 0)
        return TDMREPEngineBasis::CallUserFunction(name, params, result);
    const QVariant permission = EvaluateExpression(params.value(0));
    const QVariant fileName = EvaluateExpression(params.value(1));
    const QVariant address = EvaluateExpression(params.value(2));
    if (permission.isNull() || fileName.isNull() || address.isNull()) return false;
    const QString mail = address.toString();
    // A text without "@" is no mail address. The call still counts as handled and prints nothing.
    if (!mail.contains(QLatin1Char('@'))) {
        result = QString();
        return true;
    }
    const int wanted = permission.toInt();
    // The result has the form "2:Rechnung:" followed by the trimmed address. File name and address
    // are filled in by one arg call, so a "%3" inside the file name is not mistaken for a
    // placeholder.
    result = QStringLiteral("%1:%2:%3").arg(wanted).arg(fileName.toString(), mail.trimmed());
    // Both values are bit masks and one common bit is enough: wanted 2 against permission 3
    // enables mailing, 4 against 3 does not unless the old progress style is on. A permission of 0
    // leaves it off in any case.
    if (EmailPermission > 0 && ((wanted & EmailPermission) > 0 || OldStyleProgress)) Preview->SetEmailEnabled(true);
    return true;
}

void TDMREPEngine4::DoBeginDoc()
{
    TDMREPEngineBasis::DoBeginDoc();
    // Each run starts with mailing off; UF_PrepareEmail has to turn it on again during the run.
    Preview->SetEmailEnabled(false);
}

// Sets the two keys from which the search for a base starts. Without a data set both keep their
// earlier values.
void TDMREPEngine4::ReadReportKeys(QObject* reportDataSet)
{
    data::DataSet* ds = reportrow::DataSetOf(reportDataSet);
    if (!ds) return;
    data::Field* id = ds->FindField(QStringLiteral("ID"));
    data::Field* base = ds->FindField(QStringLiteral("BASEID"));
    LoadingReportId = id ? id->AsInteger() : 0;
    // A missing or null BASEID is kept as an empty variant; LoadBaseTemplate turns it into 0.
    BaseId = base && !base->IsNull() ? QVariant(base->AsInteger()) : QVariant();
}

// --- scripts -----------------------------------------------------------------------------------------

void TDMREPEngine4::ClearScript() { Splitter->Clear(); }

void TDMREPEngine4::AddScript(const QStringList& lines)
{
    // The first script after ClearScript is split and the following ones are merged into it. With
    // ReplaceScripts and the merge switch both on, the later ones are split as well.
    if ((ReplaceScripts && ScriptMergeSwitch()) || Splitter->Count() == 0)
        Splitter->Split(lines);
    else
        Splitter->Merge(lines);
}

void TDMREPEngine4::GetMergedScript(QStringList& lines) { Splitter->GetMergedScript(lines); }

// Loads a base on request from outside. OnBaseReportLoaded is not called for this template itself,
// but it is for the bases it inherits from in turn.
void TDMREPEngine4::LoadBaseReport(reportkit::Report& report, const QString& id)
{
    ClearScript();
    LoadBaseTemplate(report, id, true);
}

// Loads one template together with its bases. The recursion through LoadBaseTemplate ends at a
// template that inherits from nothing, and on the way back each heir is laid over what the
// component then holds.
void TDMREPEngine4::loadTemplate(reportkit::Report& report, const QByteArray& bytes)
{
    reportkit::ReportTemplate tmpl = reportkit::ReportTemplate::fromXml(bytes);
    if (tmpl.inherits.isEmpty()) {
        report.setTemplate(std::move(tmpl));
        return;
    }
    // the parent is loaded into the component first, the child laid over it
    LoadBaseTemplate(report, tmpl.inherits, false);
    // A copy of the finished parent, since the component's own template is replaced at the end.
    reportkit::ReportTemplate merged = report.reportTemplate();
    reportkit::InheritTemplate(merged, tmpl);
    // a template written back from the designer stays the heir of its base
    merged.inherits = LoadedForDesign ? tmpl.inherits : QString();
    // Just the heir's own script goes on; LoadBaseTemplate has already given the parent's script
    // to the splitter.
    merged.script = tmpl.script;
    report.setTemplate(std::move(merged));
}

// Loads a base into the report, including the bases above it. If the row is not found, the report,
// the scripts and the keys stay as they were.
void TDMREPEngine4::LoadBaseTemplate(reportkit::Report& report, const QString& templateName, bool fromInterface)
{
    // Created on first use and then kept for all further loads.
    if (!LoadBase) LoadBase = CreateDataModule<TDMREPLoadBase>(this);
    bool ok = false;
    int templateId = templateName.trimmed().toInt(&ok);
    // A name that is not a number becomes 0, and the search then rests on the report's keys.
    if (!ok) templateId = 0;
    if (!LoadBase->LoadBase(LoadingReportId, templateId, BaseId.isNull() ? 0 : BaseId.toInt())) return;
    data::DataSet* base = LoadBase->TABase;
    // Everything needed from the row is read before the recursion, because the next level loads
    // its own row through the same LoadBase object.
    const QByteArray bytes = reportrow::ReadBlob(base, QStringLiteral("REPORT"));
    const QString options = base->FieldByName(QStringLiteral("OPTIONS"))->AsString();
    data::Field* baseOfBase = base->FindField(QStringLiteral("BASEID"));
    // The keys now point to the base, so that the next level up is searched from there.
    // LoadFromDataSet sets them back afterwards.
    LoadingReportId = templateId;
    BaseId = baseOfBase && !baseOfBase->IsNull() ? QVariant(baseOfBase->AsInteger()) : QVariant();
    if (bytes.isEmpty())
        report.setTemplate({});
    else
        loadTemplate(report, bytes);
    // Added after the recursion, so the scripts arrive from the topmost base downwards: with two
    // levels first the base's base, then the base, and last the report itself in LoadFromDataSet.
    AddScript(scriptLines(report.reportTemplate().script));
    if (!fromInterface && OnBaseReportLoaded) OnBaseReportLoaded(options);
}

void TDMREPEngine4::LoadFromDataSet(QObject* reportDataSet, bool withBackground)
{
    data::DataSet* ds = reportrow::DataSetOf(reportDataSet);
    // The flag belongs to the script loaded before and must not hold for the new one.
    frxReport->SetScriptPrepared(false);
    const QByteArray bytes = reportrow::ReadBlob(ds, QStringLiteral("REPORT"));
    // Must come before loadTemplate, which already adds the scripts of the bases.
    ClearScript();
    ReadReportKeys(reportDataSet);
    if (!bytes.isEmpty())
        loadTemplate(*frxReport, bytes);
    else
        frxReport->setTemplate({});
    // what the designer edits and writes back is the template's own script
    const bool ownScriptOnly = LoadedForDesign && !ScriptDebugMode();
    // Taken before the merged script replaces it below. For designing, the merged text would
    // otherwise be written back into the report, with the scripts of the bases in it.
    const QString ownScript = frxReport->reportTemplate().script;
    const QByteArray background = reportrow::ReadBlob(ds, QStringLiteral("HINTERGRUND"));
    frxBackground->setTemplate(background.isEmpty() ? reportkit::ReportTemplate{}
                                                    : reportkit::ReportTemplate::fromXml(background));
    // This brings over objects and bands; the background's script goes through the splitter
    // further down.
    if (withBackground) MergeBackground();
    AddScript(scriptLines(frxReport->reportTemplate().script));
    if (withBackground) Splitter->Merge(scriptLines(frxBackground->reportTemplate().script));
    QStringList merged;
    GetMergedScript(merged);
    frxReport->reportTemplate().script = ownScriptOnly ? ownScript : merged.join(QLatin1Char('\n'));
    // Loading the bases has moved the keys up the chain; they are set back to the row of this
    // report.
    ReadReportKeys(reportDataSet);
    ApplyDefaultPosition();
    SelectPrinter();
    ReadEmailPermission();
    if (ds) {
        const QString name = ds->FieldByName(QStringLiteral("NAME"))->AsString();
        frxReport->reportTemplate().name = name;
        frxReport->FileName = GetAppPath(apReports) + name + QStringLiteral(".fr3");
    }
}

void TDMREPEngine4::PrepareScript()
{
    // errors show when the report runs
    frxReport->compileScript();
    // Set whatever the compiling gave. The next LoadFromDataSet takes it back.
    frxReport->SetScriptPrepared(true);
}

// --- background and position -------------------------------------------------------------------------

void TDMREPEngine4::MergeBackground()
{
    using namespace reportkit;
    ReportTemplate& tmpl = frxReport->reportTemplate();
    const ReportTemplate& bg = frxBackground->reportTemplate();
    // The index runs on across the background pages. The first report page of the background
    // therefore serves all report pages of the template and leaves the index at the end, so later
    // background pages add nothing.
    std::size_t i = 0;
    for (const Page& bgPage : bg.pages) {
        if (bgPage.kind != PageKind::Report) continue;
        for (;; ++i) {
            while (i < tmpl.pages.size() && tmpl.pages[i].kind != PageKind::Report)
                ++i;
            if (i >= tmpl.pages.size()) break;
            auto copyInto = [&](std::vector<ReportObject>& target, const ReportObject& object) {
                ReportObject copy = object;
                // The name is sought and the copy added in one step, so that the next search for a
                // free name already meets this one.
                copy.name = tmpl.uniqueName(reportrow::NameBase(object.name, QStringLiteral("Object")));
                target.push_back(std::move(copy));
            };
            for (const Band& bgBand : bgPage.bands) {
                // A background band hands its objects to the band of the same description,
                // ignoring case. One without a description goes to the band described exactly as
                // "LOGOBAND"; the first match counts.
                const QString wanted = bgBand.description.trimmed();
                Band* target = nullptr;
                for (Band& band : tmpl.pages[i].bands) {
                    const bool match = wanted.isEmpty() ? band.description == QLatin1String("LOGOBAND")
                                                        : band.description.compare(bgBand.description,
                                                                                   Qt::CaseInsensitive) == 0;
                    if (match) {
                        target = &band;
                        break;
                    }
                }
                // This description alone gets a band of its own when the page has none. Objects of
                // other bands without a counterpart are left out.
                if (!target && wanted.compare(u"HINTERGRUND", Qt::CaseInsensitive) == 0) {
                    Band overlay;
                    overlay.kind = BandKind::Overlay;
                    overlay.printOnTop = false;
                    overlay.height = bgBand.height;
                    overlay.description = bgBand.description;
                    overlay.name = tmpl.uniqueName(QStringLiteral("Overlay"));
                    tmpl.pages[i].bands.push_back(std::move(overlay));
                    // The pointer is taken after push_back, which may move all bands of the page
                    // in memory.
                    target = &tmpl.pages[i].bands.back();
                }
                if (!target) continue;
                for (const ReportObject& object : bgBand.objects)
                    copyInto(target->objects, object);
            }
            // loose objects only onto a report page that stands first in the template
            if (i == 0)
                for (const ReportObject& object : bgPage.objects)
                    copyInto(tmpl.pages[i].objects, object);
        }
    }
}

// Turns loose objects of a background page into the content of one overlay band. Pages that
// already have a band are left alone, so a second call changes nothing.
void TDMREPEngine4::WrapBackgroundInBand()
{
    using namespace reportkit;
    ReportTemplate& bg = frxBackground->reportTemplate();
    for (Page& page : bg.pages) {
        if (page.kind != PageKind::Report || !page.bands.empty()) continue;
        Band overlay;
        overlay.kind = BandKind::Overlay;
        overlay.name = bg.uniqueName(QStringLiteral("Overlay"));
        overlay.height = 300;
        overlay.objects = std::move(page.objects);
        // A vector that was moved from is valid, but its content is unspecified; clearing makes
        // sure the page holds none of the objects any more.
        page.objects.clear();
        page.bands.push_back(std::move(overlay));
    }
}

// Sets the margins of the first report page. They are assigned, not added, so calling it again
// gives the same result; without an entry and without offsets both become 0.
void TDMREPEngine4::ApplyDefaultPosition()
{
    reportkit::ReportTemplate& tmpl = frxReport->reportTemplate();
    int left = 0;
    int top = 0;
    const QString key = QStringLiteral("DEFAULTPOS=");
    const int at = tmpl.description.indexOf(key);
    if (at >= 0) {
        // The 20 characters after the key must hold both numbers. "DEFAULTPOS=10;5" gives left 10
        // and top 5; a part that is no whole number throws, which ends the loading.
        const QString part = tmpl.description.mid(at + key.length(), 20);
        left = defaultPosNumber(part);
        // Without a semicolon the index is -1 and the second reading starts at the beginning
        // again: "DEFAULTPOS=10" gives 10 for both.
        const int semicolon = part.indexOf(QLatin1Char(';'));
        top = defaultPosNumber(part.mid(semicolon + 1, 20));
    }
    // An offset other than 0 replaces the template's value; 0 means that the template decides.
    if (OffsetX != 0) left = OffsetX;
    if (OffsetY != 0) top = OffsetY;
    for (reportkit::Page& page : tmpl.pages)
        if (page.kind == reportkit::PageKind::Report) {
            page.marginLeft = left;
            page.marginTop = top;
            break;
        }
}

// --- running -----------------------------------------------------------------------------------------

void TDMREPEngine4::beforePrint(const reportkit::ReportObject& source, reportkit::PreparedObject& object)
{
    // Puts a signature picture from the bound module into a prepared picture object; other objects
    // and other kinds of module are left as they are.
    if (source.kind != reportkit::ObjectKind::Picture) return;
    auto* module = qobject_cast<TDMFR*>(BoundModule());
    if (!module) return;
    QBuffer* stream = nullptr;
    // The numbered marks must be tested first, because each of them also contains "LOADSTREAM".
    if (source.description.contains(u"LOADSTREAM3"))
        stream = module->GetSignatureStream3();
    else if (source.description.contains(u"LOADSTREAM2"))
        stream = module->GetSignatureStream2();
    else if (source.description.contains(u"LOADSTREAM"))
        stream = module->GetSignatureStream();
    // Without a stream the object keeps the picture it already has.
    if (stream) object.picture = stream->data();
}

// Evaluates one text and evens out the result: of a list the first element counts, and a result
// without a value becomes the inner text. Success is reported through ok, so that the caller can
// try another form.
QVariant TDMREPEngine4::calculate(const QString& text, const QString& inner, bool* ok)
{
    const QVariant result = frxReport->evaluate(text, ok);
    if (!*ok) return {};
    if (result.typeId() == QMetaType::QVariantList) return result.toList().value(0);
    if (result.typeId() == QMetaType::QString) return result;
    // a number or a date keeps its value; only a result without a value falls back to the text
    if (result.isNull()) return inner;
    return result;
}

// Values that are null or do not start with "[" come back unchanged, with their type. Otherwise
// the text in the brackets is evaluated as it stands, then with nested expressions expanded, and
// if both fail the bare text is returned.
QVariant TDMREPEngine4::EvaluateExpression(const QVariant& value)
{
    if (value.isNull()) return value;
    const QString text = value.toString();
    if (!text.startsWith(QLatin1Char('['))) return value;
    const QString inner = innerText(text);
    bool ok = false;
    QVariant result = calculate(inner, inner, &ok);
    if (ok) return result;
    QString expression = inner;
    // The search starts at position 1: "A + [B]" is expanded, while "[B]" with its bracket right
    // at the start is not.
    if (inner.indexOf(QLatin1Char('['), 1) > 0) expression = ExpandExpressions(inner);
    result = calculate(expression, inner, &ok);
    return ok ? result : QVariant(inner);
}

void TDMREPEngine4::ReadEmailPermission()
{
    for (const auto& [name, value] : ReportPresets()) {
        // Entries without a value are skipped, so a later one of the same name can still count.
        if (name.compare(u"EmailPermission", Qt::CaseInsensitive) != 0 || value.isEmpty()) continue;
        bool ok = false;
        const int permission = value.toInt(&ok);
        // A value that is no whole number ends the search, and the earlier permission stays in
        // force.
        if (!ok) return;
        EmailPermission = permission;
        Preview->PermissionMask = permission;
        return;
    }
}

void TDMREPEngine4::StorePreparedReport() { StorePreparedPages(frxReport->prepared()); }

void TDMREPEngine4::ShowPreview()
{
    Preview->ApplyReportZoom();
    Preview->SetBusy(true);
    // In the old style all pages are ready before the window appears. Otherwise the window opens
    // while pages are still being prepared, and the progressStopped event ends the busy state.
    if (OldStyleProgress) {
        frxReport->prepare();
        Preview->SetBusy(false);
        Preview->Preview()->refresh();
    } else {
        frxReport->preparePageByPage();
    }
    if (Preview->isMinimized()) Preview->showNormal();
    Preview->show();
}

void TDMREPEngine4::ShowStoredPrintout(const QByteArray& stream)
{
    TDMREPEngineBasis::ShowStoredPrintout(stream);
    // Override cursors are stacked, so this call needs its counterpart at the end. Catching
    // everything below makes sure that it is reached when the stored pages cannot be read.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        frxReport->setPrepared(reportkit::PreparedReport::fromXml(stream));
        Preview->Preview()->refresh();
        Preview->show();
    } catch (...) {
        MessageDlg(QStringLiteral("Fehler beim Öffnen des gespeicherten Ausdrucks"), TMsgDlgType::Error);
    }
    QApplication::restoreOverrideCursor();
}

void TDMREPEngine4::Print(bool showDialog)
{
    if (!frxReport->prepare()) return;
    // Without a chosen printer the dialog appears even if the caller did not ask for it.
    frxReport->printOptions().showDialog = showDialog || ChosenPrinterIndex() < 0;
    Preview->Preview()->refresh();
    Preview->Preview()->print();
}

void TDMREPEngine4::ClosePreview()
{
    if (Preview->isVisible()) Preview->close();
}

QString TDMREPEngine4::GetPassword() { return frxReport->reportTemplate().password; }

void TDMREPEngine4::CallScriptFunction(const QString& functionName, const QVariantList& params)
{
    frxReport->callScriptFunction(functionName, params);
}

// Adds variables without a value to a category, which is created if needed. Names are not
// compared, so one that is already there is entered a second time.
void TDMREPEngine4::AddVariables(const QString& category, const QStringList& variables)
{
    reportkit::ReportTemplate& tmpl = frxReport->reportTemplate();
    reportkit::VariableCategory* own = tmpl.findCategory(category);
    if (!own) {
        tmpl.variableCategories.push_back({category, {}});
        // Taken after push_back, since the lookup gave null and the new entry exists only now.
        own = &tmpl.variableCategories.back();
    }
    for (const QString& v : variables)
        own->variables.push_back({v, QString()});
}

void TDMREPEngine4::SetVariable(const QString& name, const QVariant& value) { frxReport->setVariable(name, value); }

void TDMREPEngine4::SetPreviewMode(int mode) { Preview->SetMode(mode); }

// --- files and rows ----------------------------------------------------------------------------------

void TDMREPEngine4::LoadFromFile(const QString& fileName)
{
    // a missing file is no error
    if (!QFile::exists(fileName)) return;
    frxReport->setTemplate(reportkit::ReportTemplate::fromFile(fileName));
    // Later saves without a file name go to this file.
    frxReport->FileName = fileName;
}

// The check flag has no effect in this version. If the report's file cannot be written, the
// background is not attempted.
bool TDMREPEngine4::SaveToFile(const QString& fileName, bool)
{
    const QString name = fileName.isEmpty() ? frxReport->FileName : fileName;
    // a file that could not be written is a failed save, not a success
    return frxReport->reportTemplate().saveToFile(name) &&
           frxBackground->reportTemplate().saveToFile(reportrow::BackgroundFileName(name));
}

void TDMREPEngine4::SaveToStream(QIODevice& stream, bool background)
{
    (background ? frxBackground : frxReport)->reportTemplate().saveToStream(stream);
}

void TDMREPEngine4::SaveToDataSet(QObject* reportDataSet)
{
    // The template is stored as it stands in memory, including background objects merged into it
    // after loading.
    reportrow::StoreTemplate(reportDataSet, QStringLiteral("REPORT"), frxReport->reportTemplate().toXml(), 4);
}

void TDMREPEngine4::SaveBackgroundToDataSet(QObject* reportDataSet)
{
    reportrow::StoreTemplate(reportDataSet, QStringLiteral("HINTERGRUND"), frxBackground->reportTemplate().toXml());
}

// Opens the designer again until the background fits, so OnDesign must return only after the user
// has finished. Up to two pages pass, and so does a template without pages.
void TDMREPEngine4::DesignBackground()
{
    if (!OnDesign) return;
    for (;;) {
        OnDesign(*frxBackground);
        const auto& pages = frxBackground->reportTemplate().pages;
        const reportkit::Page* page = nullptr;
        // Of two pages the first may be a data page; the second is then the one checked for data
        // bands. A data page standing alone is checked itself.
        if (!pages.empty()) page = pages[0].kind == reportkit::PageKind::Data && pages.size() > 1 ? &pages[1] : &pages[0];
        if (pages.size() >= 3) MessageDlg(QStringLiteral("Hintergrundreport darf nur eine Seite enthalten!"), TMsgDlgType::Error);
        bool dataBand = false;
        if (page)
            for (const reportkit::Band& band : page->bands)
                if (reportkit::IsDataBand(band.kind)) dataBand = true;
        if (dataBand)
            MessageDlg(QStringLiteral("Datenbänder können in Hintergrundreports nicht verwendet werden!\r\n"
                                       "Bitte entfernen Sie die Bänder vom Typ \"Hauptdaten\", \"Detaildaten\", "
                                       "\"Unterdetail Daten\""),
                       TMsgDlgType::Error);
        if (pages.size() < 3 && !dataBand) return;
    }
}
