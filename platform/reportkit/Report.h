#pragma once

#include "platform/reportkit/PreparedReport.h"
#include "platform/reportkit/ReportTemplate.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointF>
#include <QVariant>
#include <functional>
#include <memory>

class QImage;
class QPainter;
class QPrinter;

namespace data {
class DataSet;
}

// The report component the engines drive: a template, the named report data sets it reads, the
// events through which the engine answers variables and user functions and learns what happens, and
// the prepared report it produces. Preparation runs the bands over the data sets (master, detail and
// sub-detail, groups with SUM and COUNT, page breaks, two passes for TotalPages); expressions in
// "[...]" run in the script interpreter's report mode.
namespace reportkit {

// A report data set: a name templates use ("RSMaster") over a data set of a data module.
struct ReportDataSet
{
    QString name;
    data::DataSet* dataSet = nullptr;
    // Off: the report never moves the data set (no First/Next); a data band then prints the record
    // the data set stands on, once.
    bool moveDataSet = true;
};

struct ObjectClick
{
    Qt::MouseButton button = Qt::LeftButton;
    Qt::KeyboardModifiers modifiers;
    QString text;
    QString tag;
    QString className;
    int page = -1;   // 0-based
    int object = -1; // index on the page
};

enum class ProgressType
{
    Preparing = 0,
    Exporting = 1,
    Printing = 2
};

// Every handler may be left empty.
struct ReportEvents
{
    std::function<void()> beginDoc;
    std::function<void()> endDoc;
    // A name the template reads that the kit does not know (opt_..., ausw_...); false: unknown.
    std::function<bool(const QString& name, QVariant* value)> getValue;
    // A function the template calls that the script does not define; false: not handled.
    std::function<bool(const QString& name, const QVariantList& args, QVariant* result)> userFunction;
    // Before an object goes onto a prepared page (pictures from signature streams, for one).
    std::function<void(const ReportObject& source, PreparedObject& object)> beforePrint;
    std::function<void()> print; // printing of the prepared report begins
    std::function<void(ProgressType type, int page)> progress;
    // True when the module accepted the click.
    std::function<bool(const ObjectClick& click)> objectClick;
    // The mouse rests on an object (button left at its default); true: it shows the hand cursor.
    std::function<bool(const ObjectClick& object)> mouseOver;
    std::function<void()> afterPrint;
    std::function<void()> progressStopped; // a page-by-page preparation ended or was cancelled
};

// How the prepared report goes to a printer: the preview asks with the print dialog while it is on,
// else it prints at once on the named printer (empty: the system's default printer).
struct PrintOptions
{
    bool showDialog = true;
    QString printerName;
};

struct PdfOptions
{
    QString title;
    QString author;
    QString subject;
    QString keywords;
    QString creator;
    bool compress = true;
    QList<int> pages; // 1-based; empty: all
};

class Report : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(Report)

public:
    explicit Report(QObject* parent = nullptr);
    ~Report() override;

    ReportTemplate& reportTemplate() { return m_template; }
    const ReportTemplate& reportTemplate() const { return m_template; }
    void setTemplate(ReportTemplate tmpl);

    // --- data
    void addDataSet(const QString& name, data::DataSet* dataSet, bool moveDataSet = true);
    ReportDataSet* findDataSet(const QString& name);
    void removeDataSet(const QString& name);
    const std::vector<ReportDataSet>& dataSets() const { return m_dataSets; }
    void clearDataSets();

    // --- values the engine sets: they win over the template's variables of the same name
    void setVariable(const QString& name, const QVariant& value);
    QVariant variable(const QString& name) const;
    // Pictures whose source is a stream take the bytes stored under the stream's name.
    void setPictureStream(const QString& name, const QByteArray& bytes);
    // The older generation hands user functions their argument texts, unevaluated (always three).
    void setPassArgumentTexts(bool on) { m_passArgumentTexts = on; }

    ReportEvents& events() { return m_events; }
    PrintOptions& printOptions() { return m_printOptions; }

    // --- preparation
    // Prepares the whole report; false on an error (lastError()) or when cancelled.
    bool prepare();
    // Starts a preparation from a timer that yields to the event loop after every finished page:
    // pagePrepared for each, then preparationFinished. cancel() ends it and keeps the pages so far.
    void preparePageByPage();
    void cancel();
    bool isPreparing() const { return m_preparing; }
    // A program that ends (a termination signal) stops every preparation of the process at its next page
    // and starts none: a long report would otherwise keep the program alive, its windows gone, until its
    // last page. Main thread only; false lets preparations run again (tests).
    static void SetPreparationsStopped(bool stopped);
    static bool PreparationsStopped();
    // True during the pass whose pages are kept (the second of two passes).
    bool isFinalPass() const { return m_finalPass; }
    QString lastError() const { return m_lastError; }

    PreparedReport& prepared() { return m_prepared; }
    const PreparedReport& prepared() const { return m_prepared; }
    void setPrepared(PreparedReport prepared) { m_prepared = std::move(prepared); }

    // --- functions of the program that the script may call besides those the template declares, with
    // their help texts (a template's own declaration of the same name wins); the calls reach
    // events().userFunction.
    void addUserFunction(const QString& declaration, const QString& description);
    const QList<QPair<QString, QString>>& userFunctions() const { return m_userFunctions; }

    // --- script and expressions (available after a preparation, or after compileScript)
    bool compileScript();
    // Asked before a preparation compiles: true keeps the script compiled before (with its globals).
    void setScriptPreparedQuery(std::function<bool()> query) { m_scriptPrepared = std::move(query); }
    // How often the script was compiled since the component was made (the two passes of a report share
    // one compilation).
    int compileCount() const { return m_compileCount; }
    // Evaluates an expression in the report's context; Null and ok = false on an error.
    QVariant evaluate(const QString& expression, bool* ok = nullptr);
    // Calls a routine of the template's script; Null when it is missing or fails.
    QVariant callScriptFunction(const QString& name, const QVariantList& args = {});

    // --- outputs of the prepared report
    // Prints the pages fromPage..toPage (1-based, 0 = from the first / to the last; without them the
    // printer's own page range), progress "printing" after each page.
    bool print(QPrinter& printer, int fromPage = 0, int toPage = 0);
    // Writes a PDF with fonts embedded; progress "exporting" after each page.
    bool exportPdf(const QString& fileName, const PdfOptions& options = {});
    // A click at a point (millimetres) of a prepared page; the objectClick answer.
    bool clickAt(int page, const QPointF& pointMm, Qt::MouseButton button = Qt::LeftButton,
                 Qt::KeyboardModifiers modifiers = {});
    // The mouse at a point of a prepared page: the mouseOver answer for the object there (false
    // without one).
    bool mouseOverAt(int page, const QPointF& pointMm, Qt::KeyboardModifiers modifiers = {});

signals:
    void pagePrepared(int pageNumber);
    void preparationFinished(bool completed);

private:
    friend class BandEngine;
    bool run(bool yieldPerPage);
    // The object at a point of a prepared page, described as the click and mouse events give it; false
    // when there is none.
    bool objectAt(int page, const QPointF& pointMm, ObjectClick& object) const;
    // A fresh run of the compiled script: its globals start again, its main block runs.
    bool startScript();

    ReportTemplate m_template;
    std::vector<ReportDataSet> m_dataSets;
    QHash<QString, QVariant> m_variables; // lower-cased names
    QHash<QString, QByteArray> m_pictureStreams;
    ReportEvents m_events;
    PrintOptions m_printOptions;
    PreparedReport m_prepared;
    QString m_lastError;
    QList<QPair<QString, QString>> m_userFunctions;
    bool m_passArgumentTexts = false;
    std::function<bool()> m_scriptPrepared;
    int m_compileCount = 0;
    bool m_preparing = false;
    bool m_cancelled = false;
    bool m_finalPass = false;
    struct ScriptState;
    std::unique_ptr<ScriptState> m_script;
};

// --- rendering of prepared pages through QPainter (screen, printer, PDF, pictures)

// Draws a page with its top left corner at the painter's origin. Lengths use the painter device's
// resolution, so point sizes of fonts match; a preview zooms with the painter's transform.
void RenderPage(QPainter& painter, const PreparedPage& page);
// The page as a picture at the given resolution, on white.
QImage RenderPageImage(const PreparedPage& page, double dpi);
// Writes the PDF (QPdfWriter, then the document information, the subset fonts' names and, for an
// uncompressed one, the plain streams; the page size is set exactly in millimetres). onPage gets each
// written 1-based page number. The first call makes glibc keep freed heap memory for the process
// (README).
bool WritePdf(const PreparedReport& report, const QString& fileName, const PdfOptions& options,
              const std::function<void(int page)>& onPage, QString* error);

} // namespace reportkit
