/*
 * Sits between a report component and the program. BindReportEvents sends the component's events
 * to engine methods, which fetch variable values, run user functions and pass notices on to the
 * bound data module or the owning catalogue. Names starting with "opt_" are answered from print
 * offsets and report options, names starting with "ausw_" from the selection, which
 * SetSelectionValue can also change. The connector remembers the module and owns the report data
 * sets made for it. A print notice during the run sets Printed; DoAfterPrint then has the pages
 * stored and offered to the catalogue, and the next DoBeginDoc clears the flag.
 */
#include "reports/engine/TDMREPEngineBasis.h"

#include "foundation/modules/TDMFIBVater.h"
#include "platform/data/DataSet.h"
#include "platform/reportkit/PreparedReport.h"
#include "platform/reportkit/Report.h"
#include "reports/engine/TDMFRBasis.h"
#include "shell/windows/FormProgressBar.h"
#include "shell/wizards/ReportSelection.h"

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QLabel>
#include <QProgressBar>

// The engine becomes the QObject parent, so the connector is deleted along with it.
TDMREPConnector::TDMREPConnector(TDMREPEngineBasis* engine) : QObject(engine), m_engine(engine) {}

TDMREPConnector::~TDMREPConnector()
{
    // The entries are QPointers: a report data set that was already destroyed elsewhere, for
    // instance together with its parent, reads as null here and is not deleted twice.
    for (const QPointer<QObject>& ds : std::as_const(m_reportDataSets))
        delete ds.data();
}

void TDMREPConnector::SetDataModule(QObject* module)
{
    // A module that is already remembered, whether by an earlier call or by Bind, ends the call
    // here: its report data sets are neither freed nor made anew.
    if (module == m_module.data()) return;
    // Without this, the later destruction of the former module would run its handler and clear
    // m_module although it already points to the new one.
    if (m_module) disconnect(m_module, &QObject::destroyed, this, nullptr);
    m_module = module;
    // Passing null only forgets the module. The report data sets made for it stay until another
    // module is bound or the connector is destroyed.
    if (!module) return;
    connect(module, &QObject::destroyed, this, [this] { m_module = nullptr; });
    // m_module is set by now, so if SetEngine should lead back here with the same module, the
    // first check ends that call. A module that already has this engine is not handed it again.
    if (auto* report = qobject_cast<TDMFRBasis*>(module); report && m_engine && report->Engine() != m_engine)
        report->SetEngine(m_engine);
    for (const QPointer<QObject>& ds : std::as_const(m_reportDataSets))
        delete ds.data();
    // The list has to be empty before the walk, which appends the new module's report data sets to
    // it.
    m_reportDataSets.clear();
    walkModule(module);
}

void TDMREPConnector::walkModule(QObject* module)
{
    // A nested module is read with its own ReportPrefix; the prefix of the module around it is not
    // passed down.
    const QString prefix = module->property("ReportPrefix").toString();
    // report data sets may be made as children of the module walked: walk a copy of its list
    const QObjectList children = module->children();
    for (QObject* child : children) {
        if (qobject_cast<data::DataSet*>(child)) {
            // A null from AddDataSet means that no report data set was made for this child, and
            // nothing is recorded. What is recorded belongs to the connector, which deletes it.
            if (QObject* reportDataSet = AddDataSet(child, prefix)) m_reportDataSets << reportDataSet;
        } else if (qobject_cast<TDMFIBVater*>(child)) {
            walkModule(child);
        }
    }
}

TDMREPEngineBasis::TDMREPEngineBasis(QObject* owner) : QObject(owner) {}

TDMREPEngineBasis::~TDMREPEngineBasis() = default;

// Returns a reference to one flag shared by all engines of the process; callers switch the mode by
// assigning to the result.
bool& TDMREPEngineBasis::ScriptDebugMode()
{
    static bool on = false;
    return on;
}

void TDMREPEngineBasis::AfterConstruction()
{
    OldStyleProgress = false;
    Printed = false;
    // CreateConnector is pure virtual, so this cannot run from the base constructor; Create<T>
    // calls it once the derived object exists.
    Connector = CreateConnector();
    RegisterUserFunctions();
}

QObject* TDMREPEngineBasis::BoundModule() const { return Connector ? Connector->BoundModule() : nullptr; }

// The catalogue is whichever object owns the engine, found by a cast across to the interface. An
// engine without a parent, or with one that does not implement IReportCatalogue, gets null, so
// callers have to test the result.
IReportCatalogue* TDMREPEngineBasis::Catalogue() const { return dynamic_cast<IReportCatalogue*>(parent()); }

void TDMREPEngineBasis::SetPrintParams(const TPrintParams& params)
{
    PrinterName = params.PrinterName;
    OffsetX = params.OffsetX;
    OffsetY = params.OffsetY;
}

void TDMREPEngineBasis::DoEndDoc()
{
    if (IReportCatalogue* catalogue = Catalogue()) catalogue->EnableWizard();
}

void TDMREPEngineBasis::DoPreviewAction(QWidget* preview, int actionType, const QVariant& value)
{
    if (OnPreviewAction) OnPreviewAction(preview, actionType, value);
}

bool TDMREPEngineBasis::DoClickObject(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QString& text,
                                      const QString& tag, const QString& className)
{
    // Clicks and progress need the wider IReportEngineModule, while the print notices make do with
    // IReportModuleBasis. A module with only the narrower interface is told about printing, but a
    // click on it returns false.
    auto* module = dynamic_cast<IReportEngineModule*>(BoundModule());
    return module && module->ObjectClicked(button, shift, text, tag, className);
}

void TDMREPEngineBasis::DoPrintReport()
{
    if (auto* module = dynamic_cast<IReportModuleBasis*>(BoundModule())) module->SetPrinted();
}

void TDMREPEngineBasis::DoProgress(int progressType, int position)
{
    if (auto* module = dynamic_cast<IReportEngineModule*>(BoundModule())) module->DoProgress(progressType, position);
    // Keeps the windows responsive during a long run, with or without a module. Queued user input
    // is handled inside this call, so state may have changed when it returns.
    QApplication::processEvents();
}

void TDMREPEngineBasis::DoAfterPrint()
{
    // Printed is set by CallUserFunction when the template calls one of the print notices. A
    // report that never calls them is not stored, but the module's AfterPrint below runs all the
    // same.
    if (Printed) {
        StorePreparedReport();
        IReportCatalogue* catalogue = Catalogue();
        // PreparedReport is filled by StorePreparedReport just before. It is empty after a
        // cancelled or failed save, and then the catalogue gets no printout.
        if (catalogue && !PreparedReport.isEmpty()) catalogue->StorePrintout(this);
    }
    if (auto* module = dynamic_cast<IReportModuleBasis*>(BoundModule())) module->AfterPrint();
}

void TDMREPEngineBasis::SelectPrinter()
{
    if (!Catalogue()) return;
    if (!PrinterName.isEmpty()) {
        // The name must match a list entry exactly, including case. With the printers "A" and "B",
        // "B" gives index 1, while an unknown "C" gives -1 and falls through to the block below.
        ChosenPrinterIndex() = int(ReportPrinterNames().indexOf(PrinterName));
        SwitchReportPrinter(ChosenPrinterIndex());
    }
    // Reached with no usable choice. After switching with -1 the index that is really current is
    // read back, so later calls start from that printer. An engine without a PrinterName otherwise
    // keeps the index chosen earlier.
    if (ChosenPrinterIndex() < 0) {
        SwitchReportPrinter(-1);
        ChosenPrinterIndex() = CurrentReportPrinterIndex();
    }
}

// --- variables

namespace {

QVariant dayCount(double value) { return QVariant(value); }

// The values of the selection that templates read, by lower-case name; Null for unknown names.
QVariant selectionValue(const QString& key, bool oldStyleProgress, bool* known)
{
    const TReportSelection& r = ReportSelection();
    *known = true;
    if (key == u"termin") return dayCount(r.Termin);
    if (key == u"termintyp") {
        // Templates see 1 and 2 exchanged against the stored value: a stored 2 reads as 1 and a
        // stored 1 as 2. SetSelectionValue makes the opposite exchange, so a template that sets 1
        // reads 1 again. Both places must change together. Any other stored value reads as Null.
        switch (r.Termintyp) {
        case 2: return 1;
        case 1: return 2;
        case 0: return 0;
        default: return QVariant();
        }
    }
    if (key == u"terminbis") return dayCount(r.TerminBis);
    if (key == u"titel") return r.Titel;
    if (key == u"monat") return r.Monat;
    if (key == u"mitarbeiter") return r.Mitarbeiter;
    if (key == u"bereich") return r.Bereich;
    if (key == u"route") return r.Route;
    // Two names for one field: setting either changes what both return.
    if (key == u"jahr" || key == u"abrjahr") return int(r.Jahr);
    if (key == u"text1") return r.Text1;
    if (key == u"text2") return r.Text2;
    if (key == u"preistext1") return r.Preistext1;
    if (key == u"preistext2") return r.Preistext2;
    if (key == u"vonmonat") return int(r.VonMonat);
    if (key == u"bismonat") return int(r.BisMonat);
    if (key == u"vondatum") return r.VonDatum;
    if (key == u"bisdatum") return r.BisDatum;
    if (key == u"kontoid") return r.KontoID;
    if (key == u"kontonr") return r.KontoNr;
    if (key == u"kontoname") return r.Kontoname;
    if (key == u"firma") return r.Firma;
    if (key == u"auswahltyp") return r.Auswahltyp;
    if (key == u"detailliert") return r.Detailliert;
    if (key == u"rechdat") return dayCount(r.RechDat);
    if (key == u"faelligdat") return dayCount(r.FaelligDat);
    if (key == u"rechtext") return r.RechText;
    if (key == u"datumneu") return r.DatumNeu;
    if (key == u"tageslosung") return r.Tageslosung;
    if (key == u"buchungskonto") return r.Buchungskonto;
    if (key == u"sammelnr") return r.SammelNr;
    if (key == u"anlage_objekt") return r.AnlageObjekt;
    if (key == u"anlage_fang") return r.AnlageFang;
    if (key == u"anlage_feuer") return r.AnlageFeuer;
    if (key == u"anlage_emission") return r.AnlageEmission;
    if (key == u"anlage_mangel") return r.AnlageMangel;
    if (key == u"anlage_erledigt") return r.AnlageErledigt;
    if (key == u"anlage_partei") return r.AnlagePartei;
    if (key == u"anlage_currentid") return r.AnlageCurrentID;
    // Comes from the engine's OldStyleProgress flag and not from the selection, which is why
    // SetSelectionValue has no counterpart for it.
    if (key == u"formularauswahl") return oldStyleProgress ? QStringLiteral("J") : QStringLiteral("N");
    // Maps the names temp1 to temp5 to Temp[0] to Temp[4]; temp0 or temp6 count as unknown.
    for (int i = 0; i < 5; ++i)
        if (key == QStringLiteral("temp%1").arg(i + 1)) return r.Temp[i];
    *known = false;
    return QVariant();
}

// A date value as the floating-point day count templates use (days since 30 December 1899).
double toDayCount(const QVariant& v)
{
    static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    // Whole days from the epoch: 1 January 1900 gives 2.
    if (v.typeId() == QMetaType::QDate) return double(epoch.date().daysTo(v.toDate()));
    if (v.typeId() == QMetaType::QDateTime) return double(epoch.msecsTo(v.toDateTime())) / 86400000.0;
    bool ok = false;
    // Texts are only accepted as plain numbers here. A written date such as "1.2.2000" is not
    // parsed and throws.
    const double d = v.toDouble(&ok);
    if (!ok) throw std::invalid_argument("no date");
    return d;
}

int toInt(const QVariant& v)
{
    bool ok = false;
    const int i = v.toInt(&ok);
    if (!ok) {
        // Reached for texts like "2.9", which have no integer form: they are read as a double and
        // cut to 2. What is not a number either throws.
        const double d = v.toDouble(&ok);
        if (!ok) throw std::invalid_argument("no number");
        return int(d);
    }
    return i;
}

bool toBool(const QVariant& v)
{
    // Texts need their own rule because QVariant would turn any non-empty text except "0" and
    // "false" into true, "N" included. Here only "J", "true" and "1" are true, regardless of case
    // and surrounding blanks.
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        return t.compare(u"J", Qt::CaseInsensitive) == 0 || t.compare(u"true", Qt::CaseInsensitive) == 0 ||
               t == u"1";
    }
    return v.toBool();
}

QDate toDate(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    // The time of day is dropped: a day count of 2.75 becomes 1 January 1900.
    return QDate(1899, 12, 30).addDays(qint64(toDayCount(v)));
}

} // namespace

bool TDMREPEngineBasis::LookupVariable(const QString& name, QVariant& value)
{
    const QString lower = name.toLower();
    if (lower.startsWith(u"opt_")) {
        const QString key = lower.mid(4);
        // The names x and y are tested before the option list, so a report option with one of
        // these names would be hidden by the print offset.
        if (key == u"x") {
            value = OffsetX;
            return true;
        }
        if (key == u"y") {
            value = OffsetY;
            return true;
        }
        // The first option with a matching name wins.
        for (const auto& pair : ReportOptionValues())
            if (pair.first.compare(key, Qt::CaseInsensitive) == 0) {
                value = pair.second;
                return true;
            }
        // The prefix alone claims the name. An option that does not exist yields Null and true,
        // and the caller does not look for it elsewhere.
        value = QVariant();
        return true;
    }
    if (lower.startsWith(u"ausw_")) {
        bool known = false;
        value = selectionValue(lower.mid(5), OldStyleProgress, &known);
        return true;
    }
    return false;
}

void TDMREPEngineBasis::GetVariableValue(const QString& name, QVariant& value)
{
    LookupVariable(name, value);
    // Only option values are expanded. Brackets in an "ausw_" text are left as they are, so text
    // from the selection is not evaluated as an expression.
    if (!value.isNull() && name.toLower().startsWith(u"opt_") && value.toString().contains(u'['))
        value = ExpandExpressions(value.toString());
}

QString TDMREPEngineBasis::ExpandExpressions(const QString& text) { return expand(text, 0); }

QString TDMREPEngineBasis::expand(const QString& text, int depth)
{
    // Handles the first bracketed part, then recurses for what follows. In "A[x]B" the open
    // bracket is at 1 and the scan stops at i = 4, one past the closing bracket, which gives head
    // "A", expression "[x]" with its brackets, and rest "B".
    const qsizetype open = text.indexOf(u'[');
    if (open < 0) return text;
    // Depth starts at 0, so a value that yields itself is evaluated sixteen times before the text
    // is left standing.
    if (depth >= MaxExpansionDepth) return text;
    int count = 1;
    qsizetype i = open + 1;
    for (; i < text.size() && count > 0; ++i) {
        // Counting the brackets pairs the outer ones: "[a[b]]" is evaluated as one expression, not
        // cut at the first closing bracket.
        if (text[i] == u'[') ++count;
        else if (text[i] == u']') --count;
    }
    // An opening bracket without a partner leaves the whole remaining text alone, even if a
    // complete pair follows: "[a [b]" stays as it is.
    if (count > 0) return text;
    try {
        const QString head = text.left(open);
        const QString expression = text.mid(open, i - open);
        const QString rest = text.mid(i);
        const QVariant result = EvaluateExpression(expression);
        const QString resultText = result.isNull() ? QString() : result.toString();
        // Only the evaluated result goes one level deeper. The rest stays at the same depth, so a
        // long text with many bracketed parts does not use up the limit.
        return head + expand(resultText, depth + 1) + expand(rest, depth);
    } catch (...) {
        // A failing expression returns the text of this level unchanged. In "[a][b]" a failure in
        // b keeps the value of a and leaves "[b]"; a failure in a leaves both, as the rest is not
        // reached.
        return text;
    }
}

// Fewer names can be set than read: the temp, sammelnr and anlage_ values, for example, are
// ignored here. The converters throw std::invalid_argument on unusable input, and as conversion
// comes before assignment the field then keeps its old value.
void TDMREPEngineBasis::SetSelectionValue(const QString& name, const QVariant& value)
{
    const QString lower = name.toLower();
    if (!lower.startsWith(u"ausw_")) return;
    const QString key = lower.mid(5);
    TReportSelection& r = ReportSelection();
    if (key == u"termin") r.Termin = toDayCount(value);
    else if (key == u"termintyp") {
        // Reverse of the exchange in selectionValue. A number other than 0, 1 or 2 leaves the
        // stored value alone.
        const int t = toInt(value);
        if (t == 1) r.Termintyp = 2;
        else if (t == 2) r.Termintyp = 1;
        else if (t == 0) r.Termintyp = 0;
    } else if (key == u"terminbis") r.TerminBis = toDayCount(value);
    else if (key == u"titel") r.Titel = value.toString();
    else if (key == u"monat") r.Monat = toInt(value);
    else if (key == u"mitarbeiter") r.Mitarbeiter = value.toString();
    else if (key == u"bereich") r.Bereich = toInt(value);
    else if (key == u"route") r.Route = value.toString();
    else if (key == u"jahr" || key == u"abrjahr") r.Jahr = qint16(toInt(value));
    else if (key == u"text1") r.Text1 = value.toString();
    else if (key == u"text2") r.Text2 = value.toString();
    else if (key == u"preistext1") r.Preistext1 = value.toString();
    else if (key == u"preistext2") r.Preistext2 = value.toString();
    else if (key == u"vonmonat") r.VonMonat = qint16(toInt(value));
    else if (key == u"bismonat") r.BisMonat = qint16(toInt(value));
    else if (key == u"vondatum") r.VonDatum = toDate(value);
    else if (key == u"bisdatum") r.BisDatum = toDate(value);
    else if (key == u"kontoid") r.KontoID = toInt(value);
    else if (key == u"kontonr") r.KontoNr = toInt(value);
    else if (key == u"kontoname") r.Kontoname = value.toString();
    else if (key == u"firma") r.Firma = toInt(value);
    else if (key == u"auswahltyp") r.Auswahltyp = toInt(value);
    else if (key == u"detailliert") r.Detailliert = toInt(value);
    else if (key == u"rechdat") r.RechDat = toDayCount(value);
    else if (key == u"faelligdat") r.FaelligDat = toDayCount(value);
    else if (key == u"rechtext") r.RechText = value.toString();
    else if (key == u"datumneu") r.DatumNeu = toBool(value);
    else if (key == u"tageslosung") r.Tageslosung = toBool(value);
    else if (key == u"buchungskonto") r.Buchungskonto = toInt(value);
}

// --- the report component's events

void TDMREPEngineBasis::BindReportEvents(reportkit::Report& report)
{
    // The handlers capture this engine, and the user function handler also the report by
    // reference, so both must exist for as long as the component can raise events.
    reportkit::ReportEvents& ev = report.events();
    ev.beginDoc = [this] { DoBeginDoc(); };
    ev.getValue = [this](const QString& name, QVariant* value) {
        const QString lower = name.toLower();
        // False is returned only for names with neither prefix. A prefixed name that is unknown
        // still counts as answered, with Null.
        if (!lower.startsWith(u"opt_") && !lower.startsWith(u"ausw_")) return false;
        GetVariableValue(name, *value);
        return true;
    };
    ev.userFunction = [this, &report](const QString& name, const QVariantList& args, QVariant* result) {
        // With two passes the first one's pages are thrown away: its print notices would record every
        // document twice.
        const bool printNotice = name.compare(u"UF_Gedruckt", Qt::CaseInsensitive) == 0 ||
                                 name.compare(u"UF_TerminGedruckt", Qt::CaseInsensitive) == 0;
        if (printNotice && report.isPreparing() && !report.isFinalPass()) return true;
        // a function that neither the engine nor the module knows leaves the result as it was
        QVariantList params = args;
        // CallUserFunction takes a list it may modify, so it gets a copy; changes to the
        // parameters do not reach the component. Its return value is not needed here.
        CallUserFunction(name, params, *result);
        return true;
    };
    ev.print = [this] { DoPrintReport(); };
    ev.progress = [this](reportkit::ProgressType type, int page) { DoProgress(int(type), page); };
    ev.objectClick = [this](const reportkit::ObjectClick& click) {
        return DoClickObject(click.button, click.modifiers, click.text, click.tag, click.className);
    };
    ev.endDoc = [this] { DoEndDoc(); };
    ev.afterPrint = [this] { DoAfterPrint(); };
}

// --- storing the prepared report without pictures

void TDMREPEngineBasis::StorePreparedPages(const reportkit::PreparedReport& pages)
{
    TFOProgressBar progress;
    progress.setWindowTitle(QStringLiteral("Fortschritt"));
    progress.LblText()->setText(QStringLiteral(
        "Es werden nun zum Speichern die Logos aus dem Report entfernt. Sie können diesen Vorgang abbrechen, es "
        "wird der Ausdruck dann allerdings nicht gespeichert !"));
    progress.show();
    // Paired with the restore at the end, which stands after the catch block so that the cursor
    // also comes back after an exception.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Cleared before the work starts: a cancelled run leaves it empty, and DoAfterPrint takes
        // empty as nothing to store.
        PreparedReport.clear();
        // The preview keeps showing its pages and may print them again: only a copy loses its pictures.
        reportkit::PreparedReport copy = pages;
        // Highest page index, also the end of the bar: 2 for three pages. Without pages it is -1,
        // the loop does not run and the bar's maximum is held at 0.
        const int maximum = copy.pageCount() - 1;
        progress.ProgressBar()->setMaximum(std::max(0, maximum));
        if (OnStoreProgressShown) OnStoreProgressShown(&progress);
        int visited = 0;
        bool found = false;
        for (int index = maximum; index >= 0; --index) {
            // Pages are visited from the last to the first. If the last five hold no picture the
            // search stops, so of 100 plain pages only indexes 99 to 95 are looked at. Once a
            // picture is found, the remaining pages are visited too.
            if (visited >= 5 && !found) break;
            if (copy.pages[size_t(index)].removePictures()) found = true;
            ++visited;
            progress.ProgressBar()->setValue(maximum - index);
            // Without this the click on the cancel button would not be delivered during the loop
            // and Cancelled could not change.
            QApplication::processEvents();
            if (progress.Cancelled) break;
        }
        if (!progress.Cancelled) {
            progress.LblText()->setText(QStringLiteral("Report wird nun gespeichert.\r\nBitte warten"));
            // The buffer writes straight into PreparedReport. A failed save may leave part of the
            // data there, hence the clear afterwards.
            QBuffer buffer(&PreparedReport);
            buffer.open(QIODevice::WriteOnly);
            if (!copy.saveToStream(buffer)) PreparedReport.clear();
        }
    } catch (...) {
        // a printout that could not be saved is not stored; the after-print work still runs
        PreparedReport.clear();
    }
    QApplication::restoreOverrideCursor();
}

namespace {
// The component must be a direct child of the engine; one nested deeper is not found. Callers
// treat null as having no variables.
reportkit::Report* variableComponent(const TDMREPEngineBasis& engine)
{
    return engine.findChild<reportkit::Report*>(QStringLiteral("frxReport"), Qt::FindDirectChildrenOnly);
}
} // namespace

QStringList TDMREPEngineBasis::GetCategoryVariables(const QString& category)
{
    QStringList names;
    reportkit::Report* report = variableComponent(*this);
    if (!report) return names;
    // An unknown category and a missing component both give an empty list.
    if (const reportkit::VariableCategory* own = report->reportTemplate().findCategory(category))
        for (const reportkit::Variable& v : own->variables)
            names << v.name;
    return names;
}

QVariant TDMREPEngineBasis::GetReportVariable(const QString& name)
{
    reportkit::Report* report = variableComponent(*this);
    if (!report) return {};
    // a value the engine set wins over the template's expression
    const QVariant set = report->variable(name);
    // Tests for a valid variant and not for Null: a typed Null still counts as a value that was
    // set.
    if (set.isValid()) return set;
    const reportkit::Variable* v = report->reportTemplate().findVariable(name);
    if (!v) return {};
    bool ok = false;
    const QVariant value = report->evaluate(v->expression, &ok);
    // If the expression cannot be evaluated, its own text is returned as the value.
    return ok ? value : QVariant(v->expression);
}
