/*
 * Runs the band report templates of version 2: it loads them, lays a background template over
 * them, shifts them by the set offsets and previews, prints or saves them. The connector puts the
 * bound module's data sets into the report under names of their own, and those entries leave the
 * report when their owner goes. The engine holds two report components, one for the report and one
 * for its background. Merging, offsets and options change the loaded template in place, so loading
 * comes first. While a report runs, its events keep the page counters and the progress window
 * current.
 */
#include "reports/engines/TDMREPEngine2.h"

#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMFIBVater.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/reportkit/ReportPreview.h"
#include "reports/engine/TDMREPAuswahl.h"
#include "reports/engine/TFastPreview.h"
#include "reports/engines/ReportRowBlobs.h"
#include "reports/engines/TDMREPEngine4.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/TMM.h"
#include "shell/windows/FormProgress.h"
#include "shell/wizards/ReportSelection.h"

#include <QBuffer>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>

// --- component ---------------------------------------------------------------------------------------

TZPFRReport::TZPFRReport(QObject* parent) : reportkit::Report(parent)
{
    // user functions get their argument texts as the template wrote them
    setPassArgumentTexts(true);
}

bool TZPFRReport::ValidateNames(bool checkOnly)
{
    reportkit::ReportTemplate& tmpl = reportTemplate();
    const bool valid = tmpl.validateNames(checkOnly);
    // This also happens on a check-only run, so even a mere check can change the template.
    if (!tmpl.passwordProtected) tmpl.password.clear();
    return valid;
}

void TZPFRReport::LoadPreparedReport(QIODevice& stream)
{
    // The pages that follow belong to a stored printout, so the name and password of the template
    // loaded before must not stay attached to them.
    reportkit::ReportTemplate& tmpl = reportTemplate();
    tmpl.description.clear();
    tmpl.name.clear();
    tmpl.password.clear();
    tmpl.passwordProtected = false;
    // Reading starts at the beginning wherever the stream stands, so the stream must be open and
    // seekable.
    stream.seek(0);
    setPrepared(reportkit::PreparedReport::fromStream(stream));
}

void TZPFRReport::SavePreparedReport(QIODevice* stream)
{
    // A null stream is accepted and nothing is written.
    if (stream) prepared().saveToStream(*stream);
}

// --- report data set ---------------------------------------------------------------------------------

TZPfrDBDataSet::TZPfrDBDataSet(QObject* owner, reportkit::Report& report, const QString& name, data::DataSet* dataSet)
    : QObject(owner), m_report(&report), m_dataSet(dataSet)
{
    // The object name is the key under which the destructor and SetMoving find the entry in the
    // report, so it must not change later.
    setObjectName(name);
    // An entry already registered under this name gives way to the new one.
    report.removeDataSet(name);
    report.addDataSet(name, dataSet, true);
}

TZPfrDBDataSet::~TZPfrDBDataSet()
{
    // The report may be destroyed before this object; the QPointer is null then and there is
    // nothing left to remove.
    if (m_report) m_report->removeDataSet(objectName());
}

void TZPfrDBDataSet::SetMoving(bool on)
{
    // The switch is remembered here even when the report no longer holds an entry of this name.
    m_moving = on;
    if (m_report)
        if (reportkit::ReportDataSet* d = m_report->findDataSet(objectName())) d->moveDataSet = on;
}

// --- connector ---------------------------------------------------------------------------------------

TDMREPConnector2::TDMREPConnector2(TDMREPEngineBasis* engine, reportkit::Report& report)
    : TDMREPConnector(engine), m_report(report)
{
}

// Owners with price or calculation names use a fixed table, and what the table lacks gets no
// report data set. For other owners the first two characters give way to "RS": "TAKunde" becomes
// "RSKunde".
QString TDMREPConnector2::ReportDataSetName(const QString& ownerName, const QString& dataSetName, bool* ownedAbove)
{
    *ownedAbove = false;
    // the owner's name is searched in exact case, the data set's name without regard to case
    if (ownerName.contains(u"_PREISE") || ownerName.contains(u"_CALC")) {
        static const std::pair<const char*, const char*> priced[] = {
            {"TARechnung", "RSEinzelpreis"}, {"TAStatistik", "RSStatistik"}, {"TAErledigt", "RSErledigt"},
            {"TAMonatsleistung", "RSMonatsleistung"}, {"TAGeplant", "RSGeplant"}};
        *ownedAbove = true;
        // The result takes the table's spelling whatever the case of the input: "tastatistik"
        // gives "RSStatistik".
        for (const auto& [from, to] : priced)
            if (dataSetName.compare(QLatin1String(from), Qt::CaseInsensitive) == 0) return QString::fromLatin1(to);
        return {};
    }
    // This exception has to be tested before the general rule, which would give "RSKehrung"
    // instead of "RSKehrungen".
    if (ownerName.contains(u"RECHNUNG") && dataSetName.compare(u"TAKehrung", Qt::CaseInsensitive) == 0)
        return QStringLiteral("RSKehrungen");
    return QStringLiteral("RS") + dataSetName.mid(2);
}

// Returns null when there is nothing to register: no data set, no owner, or no report name for it.
// The prefix argument plays no part in the names of this version.
QObject* TDMREPConnector2::AddDataSet(QObject* dataSet, const QString&)
{
    auto* ds = reportrow::DataSetOf(dataSet);
    QObject* owner = dataSet->parent();
    if (!ds || !owner) return nullptr;
    bool ownedAbove = false;
    const QString name = ReportDataSetName(owner->objectName(), dataSet->objectName(), &ownedAbove);
    if (name.isEmpty()) return nullptr;
    // The new object lives as long as its parent. For price owners that is the module one level
    // up, or the owner itself when it has no parent.
    QObject* reportOwner = ownedAbove && owner->parent() ? owner->parent() : owner;
    return new TZPfrDBDataSet(reportOwner, m_report, name, ds);
}

// Takes a field reference as a template writes it and cuts it down to the data set:
// "[RSKunde.NAME]" loses the bracket, then everything from the dot on, and leaves "RSKunde".
QObject* TDMREPConnector2::FindDataSet(const QString& reference)
{
    QString part = reference.trimmed();
    const int open = part.indexOf(QLatin1Char('['));
    if (open >= 0) part = part.mid(open + 1);
    const int dot = part.indexOf(QLatin1Char('.'));
    if (dot >= 0) part = part.left(dot);
    part = part.trimmed();
    // the report's own names stand for the module's data sets behind them
    if (reportkit::ReportDataSet* d = m_report.findDataSet(part)) return d->dataSet;
    QObject* current = nullptr;
    for (const QString& name : part.split(QLatin1Char('.'))) {
        QObject* next = nullptr;
        if (BoundModule() && name.compare(BoundModule()->objectName(), Qt::CaseInsensitive) == 0) {
            next = BoundModule();
        } else {
            // At the start current is null, the cast yields null as well and the search runs over
            // the connector's own children.
            QObject* in = qobject_cast<TDMFIBVater*>(current) ? current : this;
            // The loop does not stop at a hit, so among children of the same name the last one
            // counts.
            for (QObject* child : in->children())
                if (child->objectName().compare(name, Qt::CaseInsensitive) == 0) next = child;
        }
        if (!next) break;
        current = next;
    }
    return reportrow::DataSetOf(current);
}

// --- engine ------------------------------------------------------------------------------------------

TDMREPEngine2::TDMREPEngine2(QObject* owner) : TDMREPEngineBasis(owner)
{
    setObjectName(QStringLiteral("DMREPEngine2"));
    // Both components are children of the engine and are deleted with it. They must exist before
    // the preview and the handlers below refer to them.
    frReport = new TZPFRReport(this);
    frReport->setObjectName(QStringLiteral("frReport"));
    frBackground = new TZPFRReport(this);
    frBackground->setObjectName(QStringLiteral("frBackground"));
    // Preview and progress window have no parent, so the destructor has to delete them.
    Preview = new TFastPreview(nullptr);
    Preview->OnAction = [this](QWidget* preview, int type, const QVariant& value) {
        DoPreviewAction(preview, type, value);
    };
    Preview->SetReport(frReport);
    ProgressWindow = new TFOProgress(nullptr);
    ProgressWindow->OnAbort = [this](QObject*) { frReport->cancel(); };

    // The common binding comes first, so the handlers assigned below are the ones that stand in
    // their slots.
    BindReportEvents(*frReport);
    reportkit::ReportEvents& ev = frReport->events();
    // The counters and the flag are reset at each start, because Progress would otherwise still
    // take the pages of a new run for printed ones.
    ev.beginDoc = [this] {
        PagesPrepared = 0;
        PagesPrinted = 0;
        Printing = false;
        DoBeginDoc();
    };
    ev.progress = [this](reportkit::ProgressType, int page) { Progress(page); };
    // From here on Progress counts printed pages and leaves PagesPrepared alone, which serves as
    // the total.
    ev.print = [this] {
        Printing = true;
        DoPrintReport();
    };
    ev.endDoc = [this] {
        ProgressWindow->hide();
        DoEndDoc();
    };
    ev.objectClick = [this](const reportkit::ObjectClick& click) {
        const bool accepted = DoClickObject(click.button, click.modifiers, click.text, click.tag, click.className);
        // Page and object index are checked after the click was handled, against the prepared
        // pages as they are then. The mark goes into the prepared page, so the template keeps its
        // own text and colour.
        if (accepted && click.page >= 0 && click.page < frReport->prepared().pageCount()) {
            auto& objects = frReport->prepared().pages[click.page].objects;
            if (click.object >= 0 && click.object < int(objects.size())) {
                objects[click.object].fillColor = Qt::green;
                objects[click.object].text = QStringLiteral("ok");
            }
        }
        return accepted;
    };
    ev.mouseOver = [](const reportkit::ObjectClick& object) { return ShowsHandCursor(object); };
    // Print calls this once the preview reports a successful print.
    frReport->AfterPrintReport = [this] { DoAfterPrint(); };
    // The band report kit speaks German itself: there is no language library to load.
}

TDMREPEngine2::~TDMREPEngine2()
{
    // The windows go while the report components still exist, since those are deleted later by the
    // QObject base.
    delete ProgressWindow;
    delete Preview;
}

void TDMREPEngine2::Progress(int page)
{
    if (Printing)
        PagesPrinted = page;
    else
        PagesPrepared = page;
    // While pages are prepared the window stays visible. While printing it goes with the last
    // page: with 3 pages prepared it shows for pages 1 and 2 and is hidden at page 3.
    ProgressWindow->setVisible(!(Printing && page >= PagesPrepared));
    ProgressWindow->LblSeite()->setText(QStringLiteral("Seite ") + QString::number(page));
    DoProgress(Printing ? 2 : 0, page);
}

void TDMREPEngine2::SelectPrinter()
{
    TDMREPEngineBasis::SelectPrinter();
    // Without a chosen printer the index is negative and the report keeps the printer name it has;
    // Print then forces the dialog.
    if (ChosenPrinterIndex() >= 0) frReport->printOptions().printerName = PrinterName;
}

// The component is dereferenced here, so the call must come after the constructor. A call from the
// base constructor would not reach this override at all.
TDMREPConnector* TDMREPEngine2::CreateConnector() { return new TDMREPConnector2(this, *frReport); }

// Fills both components from one row; an empty blob gives an empty template, so nothing of the
// report loaded before remains.
void TDMREPEngine2::LoadFromDataSet(QObject* reportDataSet, bool withBackground)
{
    data::DataSet* ds = reportrow::DataSetOf(reportDataSet);
    const QString name = ds ? ds->FieldByName(QStringLiteral("NAME"))->AsString() : QString();
    const QByteArray bytes = reportrow::ReadBlob(ds, QStringLiteral("REPORT"));
    frReport->setTemplate(bytes.isEmpty() ? reportkit::ReportTemplate{} : reportkit::ReportTemplate::fromXml(bytes));
    // No file is read here. The path is what SaveToFile falls back on when it is called without a
    // name.
    frReport->FileName = GetAppPath(apReports) + name + QStringLiteral(".frf");
    const QByteArray background = reportrow::ReadBlob(ds, QStringLiteral("HINTERGRUND"));
    frBackground->setTemplate(background.isEmpty() ? reportkit::ReportTemplate{}
                                                   : reportkit::ReportTemplate::fromXml(background));
    frBackground->FileName = GetAppPath(apReports) + name + QStringLiteral(".frh");
    // The merge must come before the offsets, so that the background's objects are shifted
    // together with the report's own.
    if (withBackground) MergeBackground();
    ApplyDefaultPosition();
    SelectPrinter();
    ApplyEngineOptions();
}

// Copies the first background page onto the first report page. The background template itself
// stays unchanged and can still be saved or designed separately.
void TDMREPEngine2::MergeBackground()
{
    reportkit::ReportTemplate& tmpl = frReport->reportTemplate();
    const reportkit::ReportTemplate& bg = frBackground->reportTemplate();
    if (tmpl.pages.empty() || bg.pages.empty()) return;
    reportkit::Page& page = tmpl.pages.front();
    const reportkit::Page& bgPage = bg.pages.front();
    for (const reportkit::ReportObject& object : bgPage.objects) {
        reportkit::ReportObject copy = object;
        // Names must be unique within the merged template, so each copy gets a new one built from
        // the base of its old name.
        copy.name = tmpl.uniqueName(reportrow::NameBase(object.name, QStringLiteral("Object")));
        page.objects.push_back(std::move(copy));
    }
    for (const reportkit::Band& band : bgPage.bands) {
        reportkit::Band copy = band;
        copy.name = tmpl.uniqueName(reportrow::NameBase(band.name, QStringLiteral("Band")));
        // The band goes in empty and its objects follow one by one, because each needs a new name
        // and must be in the template before the next name is sought.
        copy.objects.clear();
        page.bands.push_back(std::move(copy));
        for (const reportkit::ReportObject& object : band.objects) {
            reportkit::ReportObject o = object;
            o.name = tmpl.uniqueName(reportrow::NameBase(object.name, QStringLiteral("Object")));
            page.bands.back().objects.push_back(std::move(o));
        }
    }
    // paper size and orientation stay the template's; the paper bin is the background's
    page.bin = bgPage.bin;
}

// The vertical offset goes into the top margin, the horizontal one into each object of the first
// page. Both are added, so a second call shifts again: with OffsetX 5 an object at 20 moves to 25,
// then to 30.
void TDMREPEngine2::ApplyDefaultPosition()
{
    reportkit::ReportTemplate& tmpl = frReport->reportTemplate();
    if (tmpl.pages.empty()) return;
    reportkit::Page& page = tmpl.pages.front();
    if (OffsetY != 0) page.marginTop += OffsetY;
    if (OffsetX == 0) return;
    for (reportkit::Band& band : page.bands)
        for (reportkit::ReportObject& object : band.objects)
            object.x += OffsetX;
    for (reportkit::ReportObject& object : page.objects)
        object.x += OffsetX;
}

void TDMREPEngine2::ApplyEngineOptions()
{
    QVariant value;
    // An unset option leaves the value empty, and then neither branch applies: the template's own
    // double pass setting stays.
    LookupVariable(QStringLiteral("OPT_DOUBLEPASS"), value);
    const QString flag = value.toString();
    if (flag == QLatin1String("J"))
        frReport->reportTemplate().doublePass = reportkit::DoublePass::On;
    else if (flag == QLatin1String("N"))
        frReport->reportTemplate().doublePass = reportkit::DoublePass::Off;
}

void TDMREPEngine2::StorePreparedReport() { StorePreparedPages(frReport->prepared()); }

void TDMREPEngine2::LoadFromFile(const QString& fileName)
{
    frReport->setTemplate(reportkit::ReportTemplate::fromFile(fileName));
    // Later saves without a file name go to this file.
    frReport->FileName = fileName;
}

// With check on, names that stay invalid in the report stop the save before anything is written.
// Invalid names in the background still let both files be written, but the result is false.
bool TDMREPEngine2::SaveToFile(const QString& fileName, bool check)
{
    const QString name = fileName.isEmpty() ? frReport->FileName : fileName;
    if (check && !frReport->ValidateNames(false)) return false;
    // a file that could not be written is a failed save, not a success
    if (!frReport->reportTemplate().saveToFile(name)) return false;
    const bool result = check ? frBackground->ValidateNames(false) : true;
    // The save stands before the && so that it runs even when result is already false.
    return frBackground->reportTemplate().saveToFile(reportrow::BackgroundFileName(name)) && result;
}

void TDMREPEngine2::SaveToStream(QIODevice& stream, bool background)
{
    (background ? frBackground : frReport)->reportTemplate().saveToStream(stream);
}

void TDMREPEngine2::SaveToDataSet(QObject* reportDataSet)
{
    // The template is stored as it stands in memory, including background objects and offsets that
    // were worked into it after loading.
    reportrow::StoreTemplate(reportDataSet, QStringLiteral("REPORT"), frReport->reportTemplate().toXml(), 2);
}

void TDMREPEngine2::SaveBackgroundToDataSet(QObject* reportDataSet)
{
    reportrow::StoreTemplate(reportDataSet, QStringLiteral("HINTERGRUND"), frBackground->reportTemplate().toXml());
}

void TDMREPEngine2::ShowPreview()
{
    Preview->ApplyReportZoom();
    frReport->prepare();
    Preview->Preview()->refresh();
    // A plain show() would leave a minimized window minimized.
    if (Preview->isMinimized()) Preview->showNormal();
    Preview->show();
}

void TDMREPEngine2::ShowStoredPrintout(const QByteArray& stream)
{
    TDMREPEngineBasis::ShowStoredPrintout(stream);
    QBuffer buffer;
    buffer.setData(stream);
    // The buffer must be open before LoadPreparedReport seeks in it. Nothing is prepared here; the
    // pages appear as they were stored.
    buffer.open(QIODevice::ReadOnly);
    frReport->LoadPreparedReport(buffer);
    Preview->Preview()->refresh();
    Preview->show();
}

void TDMREPEngine2::Print(bool showDialog)
{
    if (!frReport->prepare()) return;
    // Without a chosen printer the dialog appears even if the caller did not ask for it.
    frReport->printOptions().showDialog = showDialog || ChosenPrinterIndex() < 0;
    Preview->Preview()->refresh();
    if (Preview->Preview()->print() && frReport->AfterPrintReport) frReport->AfterPrintReport();
    // The suppressed dialog holds for this one call; printing started later from the preview asks
    // again.
    frReport->printOptions().showDialog = true;
}

void TDMREPEngine2::ClosePreview()
{
    if (Preview->isVisible()) Preview->close();
}

bool TDMREPEngine2::DoClickObject(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QString& text,
                                  const QString& tag, const QString& className)
{
    const bool accepted = TDMREPEngineBasis::DoClickObject(button, shift, text, tag, className);
    // The preview is redrawn just for accepted clicks; a refused one leaves it as it is.
    if (accepted) Preview->Preview()->refresh();
    return accepted;
}

QString TDMREPEngine2::GetPassword()
{
    const reportkit::ReportTemplate& tmpl = frReport->reportTemplate();
    return tmpl.passwordProtected ? tmpl.password : QString();
}

bool TDMREPEngine2::ShowsHandCursor(const reportkit::ObjectClick& object)
{
    if (object.className == QLatin1String("TFRRoundRectView")) return true;
    // The keyboard tells no left from right Ctrl here; either one counts.
    return TMM::instance() && object.modifiers.testFlag(Qt::ControlModifier) &&
           object.text.trimmed().size() <= 10;
}

// Strips one pair of enclosing brackets, "[Summe]" to "Summe", and returns the result as text. An
// expression that cannot be evaluated gives an empty text, not a null value.
QVariant TDMREPEngine2::EvaluateExpression(const QVariant& value)
{
    QString text = value.toString().trimmed();
    if (text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']'))) text = text.mid(1, text.length() - 2);
    bool ok = false;
    const QVariant result = frReport->evaluate(text, &ok);
    return ok ? QVariant(result.toString()) : QVariant(QString());
}

// Opens the designer again until the background has exactly one page and no data band on it.
// OnDesign must therefore return only after the user has finished, or the loop would check an
// unedited template.
void TDMREPEngine2::DesignBackground()
{
    if (!OnDesign) return;
    for (;;) {
        OnDesign(*frBackground);
        // Fetched anew in each round, since the designer may have changed the pages.
        const auto& pages = frBackground->reportTemplate().pages;
        if (pages.size() != 1)
            MessageDlg(QStringLiteral("Hintergrundreports darf nur eine Seite enthalten!"), TMsgDlgType::Error);
        bool dataBand = false;
        // Looking at the first page is enough, because further pages are refused by their number
        // alone.
        if (!pages.empty())
            for (const reportkit::Band& band : pages.front().bands)
                if (reportkit::IsDataBand(band.kind)) dataBand = true;
        if (dataBand)
            MessageDlg(QStringLiteral("Datenbänder können in Hintergrundreports nicht verwendet werden!\r\n"
                                      "Bitte entfernen Sie die Bänder vom Typ \"Hauptdaten\", \"Detaildaten\", "
                                      "\"Unterdetail Daten\""),
                       TMsgDlgType::Error);
        if (pages.size() == 1 && !dataBand) return;
    }
}

// --- registration ------------------------------------------------------------------------------------

void RegisterReportEngines()
{
    // The number is the version that the engine's GetVersion returns.
    RegisterReportEngine(2, [](QObject* owner) -> TDMREPEngineBasis* {
        return TDMREPEngineBasis::Create<TDMREPEngine2>(owner);
    });
    RegisterReportEngine(4, [](QObject* owner) -> TDMREPEngineBasis* {
        return TDMREPEngineBasis::Create<TDMREPEngine4>(owner);
    });
}
