/*
 * Turns a report template and its data sets into finished pages. Report::run compiles or keeps the
 * script and drives one or two BandEngine passes; a first pass just counts pages so that the kept
 * pass can print the total. Within a pass, the rows feed group changes, running totals and
 * printBand, which places evaluated objects and breaks pages when space runs out. Expressions go
 * through Report::evaluate to the script and come back through a variable resolver that asks the
 * active engine first. Errors travel as exceptions to BandEngine::run. The template and data set
 * list must stay unchanged meanwhile, because the engine holds pointers into both.
 */
#include "platform/reportkit/Report.h"

#include "platform/core/Currency.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/GermanFormat.h"
#include "platform/reportkit/TextLayout.h"
#include "platform/script/Script.h"

#include <QCoreApplication>
#include <QTimer>
#include <cmath>

namespace reportkit {

namespace {

// A piece of an object's text: literal, or an expression from "[...]".
struct Segment
{
    bool expression = false;
    QString text;
};

// Splits "Seite [Page] von [TotalPages]" into literal and expression parts. Brackets nest and a
// bracket inside a quoted text does not count; an opening bracket that never closes is literal.
std::vector<Segment> SplitSegments(const QString& text)
{
    std::vector<Segment> out;
    QString literal;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        if (text[i] != QLatin1Char('[')) {
            literal.append(text[i++]);
            continue;
        }
        // The scan starts on the opening bracket itself, so depth is 1 after the first step and
        // back to 0 at its partner. "[a[1]] x" yields the expression "a[1]".
        int depth = 0;
        bool quoted = false;
        int j = i;
        for (; j < n; ++j) {
            const QChar c = text[j];
            if (c == QLatin1Char('\'')) quoted = !quoted;
            if (quoted) continue;
            if (c == QLatin1Char('['))
                ++depth;
            else if (c == QLatin1Char(']') && --depth == 0)
                break;
        }
        // The whole rest turns literal, later complete brackets included: "[a [b]" ends at depth 1
        // and is printed as it stands.
        if (j >= n) {
            literal.append(text.mid(i));
            break;
        }
        // std::exchange hands over the collected literal and empties it for the text behind the
        // bracket. The example above gives four segments: "Seite ", Page, " von " and TotalPages.
        if (!literal.isEmpty()) out.push_back({false, std::exchange(literal, QString())});
        out.push_back({true, text.mid(i + 1, j - i - 1)});
        i = j + 1;
    }
    if (!literal.isEmpty()) out.push_back({false, literal});
    return out;
}

// Running total behind one SUM or COUNT in an object's text. rewriteAggregates() creates it,
// link() settles its source band, row() adds to it, and newPage() or closeGroups() resets it where
// a reset is set. Its index in m_aggregates is part of the variable name the rewritten expression
// reads, so entries must not be removed or reordered during a pass.
struct Aggregate
{
    QString expression; // evaluated per row; empty for COUNT
    bool count = false;
    QString sourceBand; // the data band whose rows it sums
    QString resetBand;  // the band after whose printing it starts again (group footers)
    bool resetPerPage = false;
    Currency sum;
    qint64 intSum = 0;
    // Whole numbers are gathered apart from other values, so that a total over integers stays an
    // integer instead of turning into a currency.
    bool allIntegers = true;
    qint64 rows = 0;

    QVariant value() const
    {
        if (count) return QVariant(qlonglong(rows));
        if (allIntegers) return QVariant(qlonglong(intSum));
        // Mixed rows: 2, 3 and the currency 1.50 leave intSum at 5 and sum at 1.50, and the result
        // is 6.50.
        return QVariant::fromValue(sum + Currency::fromInt(intSum));
    }
    void reset()
    {
        sum = Currency();
        intSum = 0;
        allIntegers = true;
        rows = 0;
    }
};

bool IsIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Truth as conditions and check boxes see it: null is false, numbers and currencies are true
// unless zero, and of the texts just "J", "true" and "1" count, the first two in either case. The
// text "2" is therefore false here.
bool TruthOf(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return false;
    if (v.metaType().id() == QMetaType::Bool) return v.toBool();
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        return s.compare(QLatin1String("J"), Qt::CaseInsensitive) == 0 ||
               s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1");
    }
    if (v.metaType() == QMetaType::fromType<Currency>()) return !v.value<Currency>().isZero();
    return v.toDouble() != 0;
}

QString FormatValue(const QVariant& v, const QString& format)
{
    if (!v.isValid() || v.isNull()) return QString();
    const int type = v.metaType().id();
    const bool isCurrency = v.metaType() == QMetaType::fromType<Currency>();
    if (!format.isEmpty()) {
        if (type == QMetaType::QDate) return data::FormatDateTime(format, QDateTime(v.toDate(), QTime(0, 0)));
        if (type == QMetaType::QDateTime) return data::FormatDateTime(format, v.toDateTime());
        if (isCurrency) return data::FormatFloat(format, v.value<Currency>().toDouble());
        if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Double ||
            type == QMetaType::UInt || type == QMetaType::ULongLong)
            return data::FormatFloat(format, v.toDouble());
    }
    if (isCurrency) return v.value<Currency>().format(4, Currency::Symbol::None, Currency::Grouping::None);
    return data::VariantToText(v);
}

} // namespace

// What the script side keeps between calls. Members are destroyed in reverse order, so the
// instance goes before the program it was built from, and the program before the environment.
struct Report::ScriptState
{
    std::shared_ptr<script::Environment> env;
    std::shared_ptr<const script::Program> program;
    std::unique_ptr<script::Instance> instance;
    // Points to the engine of the running pass, a local variable of Report::run, and is null
    // otherwise. The class name declared here lands in namespace reportkit, so BandEngine has to
    // be defined there and not in the anonymous namespace.
    class BandEngine* engine = nullptr;
    int variableDepth = 0;
};

// One pass of the band engine over the template's report pages.
class BandEngine
{
public:
    // totalPages is what [TotalPages] yields: 0 in a counting pass and in a single pass, otherwise
    // the page count of the first pass.
    BandEngine(Report& report, bool finalPass, int totalPages, bool yieldPerPage)
        : m_report(report), m_tmpl(report.m_template), m_finalPass(finalPass), m_totalPages(totalPages),
          m_yield(yieldPerPage)
    {
    }

    // False on an error (m_error) or when cancelled.
    bool run()
    {
        try {
            for (const Page& page : m_tmpl.pages)
                if (page.kind == PageKind::Report) runPage(page);
            return !m_report.m_cancelled;
        } catch (const Cancelled&) {
            // Cancelled is not a std::exception and leaves m_error empty; Report::run then fills
            // in its message about the abort.
            return false;
        } catch (const std::exception& e) {
            m_error = QString::fromUtf8(e.what());
            return false;
        }
    }

    // One entry per started page. Finished entries are emptied but stay in the list, because
    // Report::run takes the first pass's page total from its size.
    std::vector<PreparedPage> pages;
    QString m_error;

    // Resolves the names the engine itself supplies, without regard to case; false sends the
    // resolver on to the report's variables. A report variable called Line or Page is hidden while
    // a pass runs.
    bool value(const QString& name, QVariant* v)
    {
        const QString lower = name.toLower();
        if (lower == QLatin1String("page")) {
            *v = qlonglong(m_pageNo);
        } else if (lower == QLatin1String("totalpages")) {
            *v = qlonglong(m_totalPages);
        } else if (lower == QLatin1String("line")) {
            *v = qlonglong(m_line);
        } else if (lower == QLatin1String("finalpass")) {
            *v = m_finalPass;
        } else if (lower.startsWith(QLatin1String("rkagg_"))) {
            const int index = lower.mid(6).toInt();
            if (index < 0 || index >= int(m_aggregates.size())) return false;
            *v = m_aggregates[size_t(index)].value();
        } else {
            return false;
        }
        return true;
    }

private:
    struct Cancelled
    {
    };

    struct CObject
    {
        const ReportObject* src;
        std::vector<Segment> segments;
    };

    // Working state of a template band for the report page being run. The links are plain pointers
    // into m_bands, so that vector must not grow once link() has run.
    struct CBand
    {
        const Band* src;
        std::vector<CObject> objects;
        std::vector<CBand*> children; // child bands that follow it
        std::vector<CBand*> details;  // data bands under a data band
        std::vector<CBand*> groups;   // group headers over a data band, outer first
        CBand* footer = nullptr;      // group headers: their footer
        ReportDataSet* dataSet = nullptr;
        QVariant groupValue;
        bool groupOpen = false;
        int printed = 0;
    };

    // --- setup of one report page

    void runPage(const Page& page)
    {
        m_page = &page;
        m_bands.clear();
        m_bands.reserve(page.bands.size());
        for (const Band& b : page.bands)
            m_bands.push_back(CBand{&b, {}, {}, {}, {}, nullptr, nullptr, {}, false, 0});
        // Rewriting comes before link(), since it creates the aggregates whose source bands link()
        // looks up.
        for (CBand& cb : m_bands)
            for (const ReportObject& o : cb.src->objects)
                cb.objects.push_back({&o, rewrite(o, cb)});
        link();

        m_title = find(BandKind::ReportTitle);
        m_pageHeader = find(BandKind::PageHeader);
        m_columnHeader = find(BandKind::ColumnHeader);
        m_columnFooter = find(BandKind::ColumnFooter);
        m_pageFooter = find(BandKind::PageFooter);
        m_summary = find(BandKind::ReportSummary);

        newPage();
        for (CBand& cb : m_bands)
            if (cb.src->kind == BandKind::MasterData) runDataBand(cb);
        if (m_summary) printBand(*m_summary);
        finishPage();
    }

    CBand* find(BandKind kind)
    {
        for (CBand& cb : m_bands)
            if (cb.src->kind == kind) return &cb;
        return nullptr;
    }
    CBand* byName(const QString& name)
    {
        for (CBand& cb : m_bands)
            if (cb.src->name.compare(name, Qt::CaseInsensitive) == 0) return &cb;
        return nullptr;
    }

    [[noreturn]] void fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

    // Turns the flat band list into the tree that runDataBand() walks. Where a band names no
    // partner, its place in the template decides: master, detail and sub-detail in a row nest into
    // each other, and sub-details behind the same detail become siblings. A wrong reference stops
    // the pass before this template page prints.
    void link()
    {
        CBand* lastMaster = nullptr;
        CBand* lastDetail = nullptr;
        std::vector<CBand*> pendingGroups;  // headers waiting for the data band that follows them
        std::vector<CBand*> unpairedGroups; // headers without footer, innermost last
        for (CBand& cb : m_bands) {
            const Band& b = *cb.src;
            if (IsDataBand(b.kind) && !b.dataSet.isEmpty()) {
                cb.dataSet = m_report.findDataSet(b.dataSet);
                if (!cb.dataSet)
                    fail(QStringLiteral("Das Band \"%1\" nennt den unbekannten Datensatz \"%2\"")
                             .arg(b.name, b.dataSet));
            }
            switch (b.kind) {
            case BandKind::MasterData:
                lastMaster = &cb;
                // A sub-detail behind a new master must not attach itself to a detail of the
                // previous one.
                lastDetail = nullptr;
                break;
            case BandKind::DetailData:
            case BandKind::SubDetailData: {
                CBand* master = b.master.isEmpty()
                                    ? (b.kind == BandKind::DetailData ? lastMaster : lastDetail)
                                    : byName(b.master);
                if (!master || !IsDataBand(master->src->kind))
                    fail(
                        QStringLiteral("Das Datenband \"%1\" hat kein übergeordnetes Datenband").arg(b.name));
                master->details.push_back(&cb);
                if (b.kind == BandKind::DetailData) lastDetail = &cb;
                break;
            }
            case BandKind::GroupHeader:
                if (!b.master.isEmpty()) {
                    CBand* data = byName(b.master);
                    if (!data || !IsDataBand(data->src->kind))
                        fail(QStringLiteral("Der Gruppenkopf \"%1\" nennt kein Datenband").arg(b.name));
                    data->groups.push_back(&cb);
                } else {
                    pendingGroups.push_back(&cb);
                }
                unpairedGroups.push_back(&cb);
                break;
            case BandKind::GroupFooter: {
                CBand* header = b.parent.isEmpty()
                                    ? (unpairedGroups.empty() ? nullptr : unpairedGroups.back())
                                    : byName(b.parent);
                if (!header || header->src->kind != BandKind::GroupHeader)
                    fail(QStringLiteral("Der Gruppenfuß \"%1\" hat keinen Gruppenkopf").arg(b.name));
                header->footer = &cb;
                // Taking the header off the list pairs footers from the inside out: with the
                // headers Region and Customer, in that order, the first footer goes to Customer
                // and the second to Region.
                std::erase(unpairedGroups, header);
                break;
            }
            case BandKind::Child: {
                CBand* parent = byName(b.parent);
                // A band that followed itself would send printBand() into endless recursion.
                if (!parent || parent == &cb)
                    fail(QStringLiteral("Das Unterband \"%1\" hat kein Band, dem es folgt").arg(b.name));
                parent->children.push_back(&cb);
                break;
            }
            default:
                break;
            }
            if (IsDataBand(b.kind) && !pendingGroups.empty()) {
                for (CBand* g : pendingGroups)
                    cb.groups.push_back(g);
                pendingGroups.clear();
            }
        }
        // aggregates without an explicit band: group footers sum their group's rows, the others the first
        // master band's rows
        for (Aggregate& a : m_aggregates) {
            if (!a.sourceBand.isEmpty()) {
                if (!byName(a.sourceBand))
                    fail(QStringLiteral("SUM/COUNT nennt das unbekannte Band \"%1\"").arg(a.sourceBand));
                continue;
            }
            if (CBand* footer = a.resetBand.isEmpty() ? nullptr : byName(a.resetBand)) {
                for (CBand& cb : m_bands)
                    for (CBand* g : cb.groups)
                        if (g->footer == footer) a.sourceBand = cb.src->name;
            }
            if (a.sourceBand.isEmpty())
                if (CBand* master = find(BandKind::MasterData)) a.sourceBand = master->src->name;
        }
    }

    // Replaces SUM(expr[, Band]) and COUNT([Band]) in the object's expressions by variables that the
    // engine keeps up to date while the rows pass.
    std::vector<Segment> rewrite(const ReportObject& o, const CBand& band)
    {
        std::vector<Segment> segments = SplitSegments(o.text);
        if (o.kind == ObjectKind::Picture || o.kind == ObjectKind::Line) segments.clear(); // no text
        for (Segment& s : segments)
            if (s.expression) s.text = rewriteAggregates(s.text, band);
        return segments;
    }

    // Copies the expression and swaps aggregate calls for variable names. With two totals already
    // known, "SUM(Price * Qty, Items) / 2" becomes "RkAgg_2 / 2", with "Price * Qty" as the
    // expression and Items as the source band. The two words match in either case, and quoted text
    // is copied untouched.
    QString rewriteAggregates(const QString& expr, const CBand& band)
    {
        QString out;
        const int n = int(expr.size());
        int i = 0;
        bool quoted = false;
        while (i < n) {
            const QChar c = expr[i];
            if (c == QLatin1Char('\'')) quoted = !quoted;
            // Letters behind a digit or underscore belong to a longer name and are copied singly.
            // A word that starts with a letter is taken whole below, so "MySum(" is not mistaken
            // for "SUM(".
            if (quoted || !c.isLetter() || (i > 0 && IsIdentChar(expr[i - 1]))) {
                out.append(c);
                ++i;
                continue;
            }
            int j = i;
            while (j < n && IsIdentChar(expr[j]))
                ++j;
            const QString word = expr.mid(i, j - i).toUpper();
            int k = j;
            while (k < n && expr[k].isSpace())
                ++k;
            if ((word != QLatin1String("SUM") && word != QLatin1String("COUNT")) || k >= n ||
                expr[k] != QLatin1Char('(')) {
                out.append(expr.mid(i, j - i));
                i = j;
                continue;
            }
            // arguments up to the matching bracket, split at top-level commas
            QStringList args;
            int depth = 0;
            bool q = false;
            int start = k + 1;
            int m = k;
            for (; m < n; ++m) {
                const QChar d = expr[m];
                if (d == QLatin1Char('\'')) q = !q;
                if (q) continue;
                if (d == QLatin1Char('('))
                    ++depth;
                else if (d == QLatin1Char(')')) {
                    if (--depth == 0) break;
                } else if (d == QLatin1Char(',') && depth == 1) {
                    // Commas of inner calls sit at depth 2 and do not split: SUM(IIF(a, b, c),
                    // Items) has the two arguments "IIF(a, b, c)" and "Items".
                    args.append(expr.mid(start, m - start).trimmed());
                    start = m + 1;
                }
            }
            if (m >= n) fail(QStringLiteral("Fehlende Klammer nach %1 in \"%2\"").arg(word, expr));
            args.append(expr.mid(start, m - start).trimmed());
            Aggregate a;
            a.count = word == QLatin1String("COUNT");
            if (a.count) {
                if (args.size() > 1)
                    fail(QStringLiteral("COUNT erwartet höchstens ein Band: \"%1\"").arg(expr));
                a.sourceBand = args.value(0);
            } else {
                if (args.value(0).isEmpty() || args.size() > 2)
                    fail(QStringLiteral("SUM erwartet einen Ausdruck und optional ein Band: \"%1\"")
                             .arg(expr));
                a.expression = args[0];
                a.sourceBand = args.value(1);
            }
            // Where the call stands decides when it starts again: in a group footer after that
            // footer, in a page footer with a new page; elsewhere it runs on through the pass.
            if (band.src->kind == BandKind::GroupFooter) a.resetBand = band.src->name;
            a.resetPerPage = band.src->kind == BandKind::PageFooter;
            // The number is taken before the push, so it equals the index the new entry gets and
            // value() reads.
            out.append(QStringLiteral("RkAgg_%1").arg(m_aggregates.size()));
            m_aggregates.push_back(std::move(a));
            i = m + 1;
        }
        return out;
    }

    // --- data

    void runDataBand(CBand& band)
    {
        // A band without a data set prints once, one with an inactive data set not at all. With
        // moveDataSet off, the current record prints and the position is left alone. A detail band
        // comes through here again for every row of its master and, if it moves its data set,
        // starts over with First().
        ReportDataSet* rds = band.dataSet;
        if (!rds) {
            row(band);
            closeGroups(band, 0);
            return;
        }
        data::DataSet* ds = rds->dataSet;
        if (!ds || !ds->Active()) return;
        if (!rds->moveDataSet) {
            if (!ds->IsEmpty()) row(band);
        } else {
            ds->First();
            while (!ds->Eof()) {
                row(band);
                ds->Next();
                // The last group is left to the call after the loop. Where the data set cannot go
                // back, row() closes the group instead, and the footer then prints with the next
                // record current.
                if (ds->Eof() || band.groups.empty() || ds->Unidirectional()) continue;
                // a group ends: its footer prints while the data set still stands on the group's last
                // record, so that the footer's fields show that group
                const size_t changed = changedGroupLevel(band);
                if (changed < band.groups.size()) {
                    // Prior() and the Next() below must stay a pair, or the loop would lose its
                    // place.
                    ds->Prior();
                    closeGroups(band, changed);
                    ds->Next();
                }
            }
        }
        closeGroups(band, 0);
    }

    // Handles one record: groups, then totals, then the band, then its details. Groups come before
    // totals so that a closing footer leaves out the row that begins the next group. Totals come
    // before the band so that a running sum printed in it includes its own row.
    void row(CBand& band)
    {
        ++m_line;
        // groups: a changed value closes that group and every inner one, then opens them again
        for (size_t level = 0; level < band.groups.size(); ++level) {
            CBand& g = *band.groups[level];
            const QVariant v = evaluate(g.src->condition, g.src->name);
            // If runDataBand() has already closed the group, groupOpen is false; the closeGroups()
            // call then finds nothing left to print here, and the headers open afresh.
            if (!g.groupOpen || v != g.groupValue) {
                closeGroups(band, level);
                // Inner groups open again even if their own values are equal: with Region and
                // Customer, a new region starts a new customer group for the same customer.
                for (size_t inner = level; inner < band.groups.size(); ++inner) {
                    CBand& h = *band.groups[inner];
                    h.groupValue = inner == level ? v : evaluate(h.src->condition, h.src->name);
                    h.groupOpen = true;
                    printBand(h);
                }
                break;
            }
        }
        for (Aggregate& a : m_aggregates) {
            if (a.sourceBand.compare(band.src->name, Qt::CaseInsensitive) != 0) continue;
            ++a.rows;
            if (a.count) continue;
            const QVariant v = evaluate(a.expression, band.src->name);
            if (v.isNull() || !v.isValid()) continue;
            const int type = v.metaType().id();
            if (type == QMetaType::LongLong || type == QMetaType::Int)
                a.intSum += v.toLongLong();
            else {
                a.allIntegers = false;
                a.sum += v.metaType() == QMetaType::fromType<Currency>() ? v.value<Currency>()
                                                                         : Currency::fromDouble(v.toDouble());
            }
        }
        printBand(band);
        for (CBand* detail : band.details)
            runDataBand(*detail);
    }

    // Gives the outermost level whose value differs for the current record, or the number of
    // groups if none does. It compares without touching the group state, because row() does the
    // opening.
    size_t changedGroupLevel(CBand& band)
    {
        for (size_t level = 0; level < band.groups.size(); ++level) {
            CBand& g = *band.groups[level];
            if (!g.groupOpen || evaluate(g.src->condition, g.src->name) != g.groupValue) return level;
        }
        return band.groups.size();
    }

    void closeGroups(CBand& band, size_t fromLevel)
    {
        // Innermost first, so that inner footers stand above outer ones. Testing before the
        // decrement lets the unsigned counter stop at 0: with three groups and fromLevel 1, levels
        // 2 and 1 are visited.
        for (size_t level = band.groups.size(); level-- > fromLevel;) {
            CBand& g = *band.groups[level];
            if (!g.groupOpen) continue;
            g.groupOpen = false;
            if (g.footer) {
                printBand(*g.footer);
                // Follows the footer, which still needs the totals. It also happens when printIf
                // suppressed the footer, so a hidden total does not run on into the next group.
                for (Aggregate& a : m_aggregates)
                    if (a.resetBand.compare(g.footer->src->name, Qt::CaseInsensitive) == 0) a.reset();
            }
        }
    }

    // --- expressions

    QVariant evaluate(const QString& expression, const QString& where)
    {
        bool ok = false;
        const QVariant v = m_report.evaluate(expression, &ok);
        if (!ok)
            fail(QStringLiteral("Fehler im Ausdruck \"%1\" (%2): %3")
                     .arg(expression, where, m_report.m_script->instance->lastError().message));
        return v;
    }

    QString expand(const CObject& co, bool html)
    {
        QString text;
        for (const Segment& s : co.segments) {
            if (!s.expression) {
                text += s.text;
                continue;
            }
            const QString v = FormatValue(evaluate(s.text, co.src->name), co.src->displayFormat);
            // In rich text the literal parts are the template's own markup and must keep working,
            // while a value that contains an angle bracket has to show as text.
            text += html ? v.toHtmlEscaped() : v;
        }
        return text;
    }

    // --- pages and bands

    double bottomLimit() const
    {
        // Lowest y a band may reach. A height of 297 with a bottom margin of 10 and a footer of 15
        // gives 272; the footer counts with its template height.
        return m_page->height() - m_page->marginBottom - (m_pageFooter ? m_pageFooter->src->height : 0);
    }

    void newPage()
    {
        // Finishing comes first: the page footer still needs the page number and the per-page
        // totals that change below.
        if (m_current) finishPage();
        PreparedPage p;
        p.width = m_page->width();
        p.height = m_page->height();
        p.orientation = m_page->orientation;
        p.bin = m_page->bin;
        // the pages of a run are much alike: room for as many objects as the last one had; the first pass
        // fills the same storage page after page
        p.objects = std::move(m_spareObjects);
        p.objects.reserve(m_lastObjectCount);
        pages.push_back(std::move(p));
        // Points into pages, which grows just here and after m_current has been cleared, so the
        // pointer holds while the page is filled.
        m_current = &pages.back();
        ++m_pageNo;
        m_y = m_page->marginTop;
        // Cleared before the title and headers print: printBand() does not break a page without
        // data, which keeps tall headers from calling newPage() again and again.
        m_pageHasData = false;
        for (Aggregate& a : m_aggregates)
            if (a.resetPerPage) a.reset();
        // m_pageNo counts through the whole pass, so the title belongs to the first page of the
        // report and is not repeated for a later template page.
        if (m_pageNo == 1 && m_title) printBand(*m_title);
        if (m_pageHeader) printBand(*m_pageHeader);
        if (m_columnHeader) printBand(*m_columnHeader);
    }

    void finishPage()
    {
        if (!m_current) return;
        // A fixed position keeps overflow from breaking the page, which would enter finishPage()
        // again from within.
        if (m_columnFooter) printBand(*m_columnFooter, true);
        if (m_pageFooter) {
            m_y = m_page->height() - m_page->marginBottom - m_pageFooter->src->height;
            printBand(*m_pageFooter, true);
        }
        // overlays and the page's loose objects lie under the bands unless printed on top
        PreparedObjects under;
        PreparedObjects onTop;
        for (const ReportObject& o : m_page->objects)
            place(CObject{&o, SplitSegments(o.text)}, m_page->marginLeft, m_page->marginTop, under);
        for (CBand& cb : m_bands) {
            if (cb.src->kind != BandKind::Overlay || !printIf(cb)) continue;
            auto& target = cb.src->printOnTop ? onTop : under;
            for (const CObject& co : cb.objects) {
                place(co, m_page->marginLeft, m_page->marginTop, target);
                if (cb.src->printOnTop && !target.empty()) target.back().onTop = true;
            }
        }
        m_current->objects.insert(m_current->objects.begin(), std::make_move_iterator(under.begin()),
                                  std::make_move_iterator(under.end()));
        m_current->objects.insert(m_current->objects.end(), std::make_move_iterator(onTop.begin()),
                                  std::make_move_iterator(onTop.end()));
        const int finished = m_pageNo;
        m_lastObjectCount = m_current->objects.size();
        m_current = nullptr;
        if (m_finalPass) {
            if (m_report.m_events.progress) m_report.m_events.progress(ProgressType::Preparing, finished);
            m_report.m_prepared.pages.push_back(std::move(pages.back()));
            emit m_report.pagePrepared(finished);
        } else {
            // the first pass only counts its pages
            m_spareObjects = std::move(pages.back().objects);
            m_spareObjects.clear();
            pages.back().objects = {};
            pages.back().outline = {};
        }
        if (m_yield) QCoreApplication::processEvents();
        // Read after processEvents(), since a handler running there may have called cancel(). A
        // pass therefore stops at a page end, not in the middle of a page.
        if (m_report.m_cancelled || Report::PreparationsStopped()) throw Cancelled();
    }

    bool printIf(const CBand& band)
    {
        return band.src->printIf.trimmed().isEmpty() || TruthOf(evaluate(band.src->printIf, band.src->name));
    }

    // Evaluates the band's objects into prepared objects at the band's top y; returns its height.
    double build(CBand& band, double top, PreparedObjects& out)
    {
        double height = band.src->height;
        for (const CObject& co : band.objects) {
            const size_t before = out.size();
            place(co, m_page->marginLeft, top, out);
            if (out.size() > before && co.src->stretch && co.src->visible) {
                PreparedObject& po = out.back();
                double needed = po.rect.height();
                if (po.kind == ObjectKind::Memo)
                    needed = MeasureTextHeight(po.font, po.rect.width(), po.text, po.wordWrap) + 0.5;
                else if (po.kind == ObjectKind::RichText)
                    needed = MeasureRichTextHeight(po.font, po.rect.width(), po.text) + 0.5;
                if (needed > po.rect.height()) po.rect.setHeight(needed);
                // The object's offset counts: in a band of height 10, a memo at y 2 that needs
                // 14.5 makes the band 16.5 high. A short text does not shrink the designed height.
                height = std::max(height, co.src->y + po.rect.height());
            }
        }
        return height;
    }

    // Prints a band and then its children. Space is checked twice: with the designed height before
    // the expressions run, and with the real height afterwards. fixedPosition is for page and
    // column footers: lack of space causes no break, and m_y stays where it is.
    void printBand(CBand& band, bool fixedPosition = false)
    {
        if (!printIf(band)) return;
        // Runs before a possible page break, so the script may still see the number of the old
        // page.
        if (!band.src->onBeforePrint.isEmpty()) callScript(band.src->onBeforePrint);
        const bool isData = IsDataBand(band.src->kind) || band.src->kind == BandKind::GroupHeader;
        if (band.src->startNewPage && band.printed > 0 && m_pageHasData) newPage();
        // A band whose own height already overflows goes to the next page before its expressions run:
        // user functions see the page a record really lands on (a print mark of an invoice, say).
        if (!fixedPosition && m_pageHasData && m_y + band.src->height > bottomLimit() + 1e-9) newPage();
        // the objects go straight onto the page: moving each one there afterwards cost as much as making it
        const size_t start = m_current->objects.size();
        const double height = build(band, m_y, m_current->objects);
        // A band that overflows only by stretching goes onto the next page as it was made: evaluating it
        // again there would run its user functions twice (an invoice noted as printed on both pages). A
        // page without data yet keeps it (a band taller than a page is cut rather than pushed on for ever).
        if (!fixedPosition && m_y + height > bottomLimit() + 1e-9 && m_pageHasData) {
            PreparedObjects made(std::make_move_iterator(m_current->objects.begin() + start),
                                 std::make_move_iterator(m_current->objects.end()));
            m_current->objects.resize(start);
            const double oldTop = m_y;
            newPage();
            // Usually negative: from 260 on the old page to 40 below the headers of the new one,
            // the shift is -220.
            const double shift = m_y - oldTop;
            for (PreparedObject& po : made) {
                po.rect.translate(0, shift);
                m_current->objects.push_back(std::move(po));
            }
        }
        // Written after a possible move, so that the entry gets the page and the height where the
        // band really stands.
        if (!band.src->outlineText.trimmed().isEmpty())
            m_current->outline.push_back({evaluate(band.src->outlineText, band.src->name).toString(), m_y});
        if (!fixedPosition) m_y += height;
        ++band.printed;
        // Data rows and group headers count as data; titles, page headers and footers do not, so a
        // page holding just those is not broken.
        if (isData) m_pageHasData = true;
        for (CBand* child : band.children)
            printBand(*child, fixedPosition);
    }

    void callScript(const QString& procedure)
    {
        m_report.m_script->instance->call(procedure);
        const script::RuntimeError e = m_report.m_script->instance->lastError();
        if (e.isError())
            fail(QStringLiteral("Fehler in der Skriptprozedur \"%1\": %2").arg(procedure, e.message));
    }

    void place(const CObject& co, double originX, double originY, PreparedObjects& out)
    {
        const ReportObject& o = *co.src;
        if (!o.onBeforePrint.isEmpty()) callScript(o.onBeforePrint);
        // made where it stays; an expression that fails takes it off again
        PreparedObject& p = out.emplace_back();
        try {
            // p refers into out, so nothing called from fill() may add to that list.
            fill(co, originX, originY, p);
        } catch (...) {
            out.pop_back();
            throw;
        }
        if (m_report.m_events.beforePrint) m_report.m_events.beforePrint(o, p);
    }

    void fill(const CObject& co, double originX, double originY, PreparedObject& p)
    {
        const ReportObject& o = *co.src;
        p.visible = o.visible;
        p.kind = o.kind;
        p.name = o.name;
        p.className = o.effectiveClassName();
        p.tag = o.tag;
        p.description = o.description;
        // Positions are relative to the band, or to the page margins for overlays and loose
        // objects; the origin turns them into page coordinates.
        p.rect = QRectF(originX + o.x, originY + o.y, o.width, o.height);
        p.font = o.font;
        p.textColor = o.textColor;
        p.fillColor = o.fillColor;
        p.frameColor = o.frameColor;
        p.frameWidth = o.frameWidth;
        p.hAlign = o.hAlign;
        p.vAlign = o.vAlign;
        p.wordWrap = o.wordWrap;
        p.keepAspect = o.keepAspect;
        p.shape = o.shape;
        p.cornerRadius = o.cornerRadius;
        switch (o.kind) {
        case ObjectKind::Memo:
        case ObjectKind::Shape:
        case ObjectKind::Barcode:
            p.text = expand(co, false);
            break;
        case ObjectKind::RichText:
            p.text = expand(co, true);
            break;
        case ObjectKind::CheckBox: {
            const QString t = expand(co, false).trimmed();
            p.text = TruthOf(QVariant(t)) || (t.toDouble() != 0) ? QStringLiteral("1") : QStringLiteral("0");
            break;
        }
        case ObjectKind::Picture:
            p.picture = pictureOf(o);
            break;
        case ObjectKind::Line:
            break;
        }
        if (o.kind == ObjectKind::Barcode) {
            p.barcodeType = o.barcodeType;
            p.barcodeEcc = o.barcodeEcc;
            p.latin1 = o.latin1;
        }
    }

    QByteArray pictureOf(const ReportObject& o)
    {
        switch (o.pictureSource) {
        case PictureSource::Template:
            return o.picture;
        case PictureSource::Stream:
            return m_report.m_pictureStreams.value(o.pictureStream.toLower());
        case PictureSource::Field: {
            // Splits at the first dot, and quotes round the field are dropped below:
            // Customers."Logo" means the data set Customers and its field Logo.
            const int dot = o.pictureField.indexOf(QLatin1Char('.'));
            ReportDataSet* rds = dot > 0 ? m_report.findDataSet(o.pictureField.left(dot)) : nullptr;
            if (!rds || !rds->dataSet || !rds->dataSet->Active()) return {};
            QString field = o.pictureField.mid(dot + 1).trimmed();
            if (field.startsWith(QLatin1Char('"')) && field.endsWith(QLatin1Char('"')) && field.size() >= 2)
                field = field.mid(1, field.size() - 2);
            data::Field* f = rds->dataSet->FindField(field);
            if (!f)
                fail(QStringLiteral("Das Bild \"%1\" nennt das unbekannte Feld \"%2\"")
                         .arg(o.name, o.pictureField));
            return f->Value().toByteArray();
        }
        }
        return {};
    }

    Report& m_report;
    const ReportTemplate& m_tmpl;
    const bool m_finalPass;
    const int m_totalPages;
    const bool m_yield;
    const Page* m_page = nullptr;
    std::vector<CBand> m_bands;
    std::vector<Aggregate> m_aggregates;
    CBand* m_title = nullptr;
    CBand* m_pageHeader = nullptr;
    CBand* m_columnHeader = nullptr;
    CBand* m_columnFooter = nullptr;
    CBand* m_pageFooter = nullptr;
    CBand* m_summary = nullptr;
    PreparedPage* m_current = nullptr;
    int m_pageNo = 0;
    size_t m_lastObjectCount = 0;   // objects on the last finished page
    PreparedObjects m_spareObjects; // the first pass's page storage, empty between pages
    int m_line = 0;
    double m_y = 0;
    bool m_pageHasData = false;
};

Report::Report(QObject* parent) : QObject(parent), m_script(std::make_unique<ScriptState>()) {}

Report::~Report() = default;

void Report::setTemplate(ReportTemplate tmpl)
{
    m_template = std::move(tmpl);
    m_script->instance.reset();
    m_script->program.reset();
}

void Report::addDataSet(const QString& name, data::DataSet* dataSet, bool moveDataSet)
{
    // The name is the key, compared without case, so adding it again swaps the data set. The
    // pointer is kept for later runs, so the data set must live that long.
    if (ReportDataSet* existing = findDataSet(name)) {
        existing->dataSet = dataSet;
        existing->moveDataSet = moveDataSet;
    } else {
        m_dataSets.push_back({name, dataSet, moveDataSet});
    }
    // startScript() binds the data sets to the instance; dropping it makes the next use compile
    // with the current list.
    m_script->instance.reset();
}

// Null means an unknown name. The result points into m_dataSets and can go stale when data sets
// are added, removed or cleared.
ReportDataSet* Report::findDataSet(const QString& name)
{
    for (ReportDataSet& d : m_dataSets)
        if (d.name.compare(name, Qt::CaseInsensitive) == 0) return &d;
    return nullptr;
}

void Report::removeDataSet(const QString& name)
{
    std::erase_if(m_dataSets,
                  [&](const ReportDataSet& d) { return d.name.compare(name, Qt::CaseInsensitive) == 0; });
}

void Report::clearDataSets()
{
    m_dataSets.clear();
    m_script->instance.reset();
}

void Report::setVariable(const QString& name, const QVariant& value)
{
    // No recompile is needed, because scripts and expressions fetch variables through the resolver
    // when they read them. Lower-case keys make the names case-insensitive.
    m_variables.insert(name.toLower(), value);
}

QVariant Report::variable(const QString& name) const
{
    return m_variables.value(name.toLower());
}

void Report::setPictureStream(const QString& name, const QByteArray& bytes)
{
    m_pictureStreams.insert(name.toLower(), bytes);
}

void Report::addUserFunction(const QString& declaration, const QString& description)
{
    m_userFunctions.append({declaration, description});
    // The compiler is given the names of the user functions, so the program has to be built again
    // as well.
    m_script->instance.reset();
    m_script->program.reset();
}

// Builds environment and program, then starts an instance. Functions declared in the template are
// registered with their signature, those from addUserFunction() are known by name alone; both
// kinds end in the userFunction event. A failed compile leaves the earlier environment and program
// in place and puts the reason into m_lastError.
bool Report::compileScript()
{
    ++m_compileCount;
    auto env = std::make_shared<script::Environment>();
    for (const QString& declaration : m_template.functionDeclarations) {
        script::Signature sig;
        QString error;
        if (!script::ParseDeclaration(declaration, &sig, &error)) {
            m_lastError = QStringLiteral("Ungültige Funktionsdeklaration \"%1\": %2").arg(declaration, error);
            return false;
        }
        const QString name = sig.name;
        env->addFunction(declaration, [this, name](QVariantList& args) {
            QVariant result;
            if (m_events.userFunction) m_events.userFunction(name, args, &result);
            return result;
        });
    }
    // A template that declares its own IIF keeps it. The condition follows TruthOf(), so the text
    // "J" picks the true value.
    if (!env->findFunction(QStringLiteral("iif")))
        env->addFunction(
            QStringLiteral(
                "function IIF(Condition: Variant; TrueValue: Variant; FalseValue: Variant): Variant"),
            [](QVariantList& args) { return TruthOf(args.value(0)) ? args.value(1) : args.value(2); });
    for (const ReportDataSet& d : m_dataSets)
        env->addObject(d.name);
    script::CompileError error;
    script::CompileOptions options;
    // Lets names such as Page or a report variable compile although nothing declares them;
    // startScript() installs the resolver that answers them.
    options.unknownNamesToResolver = true;
    // The program's functions are called by name, as expressions call them: the handler takes any
    // arguments, so a template written against a declaration of fewer or other parameters still runs.
    for (const auto& [declaration, description] : std::as_const(m_userFunctions)) {
        script::Signature sig;
        if (script::ParseDeclaration(declaration, &sig)) options.fallbackFunctions.insert(sig.name.toLower());
    }
    // An empty script still needs a program, since expressions are evaluated on its instance.
    const QString text =
        m_template.script.trimmed().isEmpty() ? QStringLiteral("begin end.") : m_template.script;
    auto program = script::Program::compile(text, env, &error, options);
    if (!program) {
        m_lastError =
            QStringLiteral("Das Skript des Berichts enthält einen Fehler: %1").arg(error.toString());
        return false;
    }
    m_script->env = env;
    m_script->program = program;
    return startScript();
}

bool Report::startScript()
{
    // Stored before execute(), because the resolver evaluates template variables through
    // m_script->instance while the main block runs.
    m_script->instance = std::make_unique<script::Instance>(m_script->program);
    script::Instance& inst = *m_script->instance;
    for (const ReportDataSet& d : m_dataSets)
        if (d.dataSet) inst.setObject(d.name, d.dataSet);
    inst.setVariableResolver([this](const QString& name, QVariant* value) {
        // The first match wins: engine names, setVariable() values, template variables, then the
        // getValue event. A value from setVariable() thus overrides a template variable of the
        // same name.
        if (m_script->engine && m_script->engine->value(name, value)) return true;
        const QString lower = name.toLower();
        auto it = m_variables.constFind(lower);
        if (it != m_variables.constEnd()) {
            *value = *it;
            return true;
        }
        if (const Variable* v = m_template.findVariable(name)) {
            // With two variables that read each other, the depth climbs to 17 and the innermost
            // read then fails instead of exhausting the stack.
            if (m_script->variableDepth > 16) return false; // variables that read each other in a circle
            ++m_script->variableDepth;
            bool ok = false;
            *value = m_script->instance->evaluate(v->expression, &ok);
            --m_script->variableDepth;
            return ok;
        }
        return m_events.getValue && m_events.getValue(name, value);
    });
    inst.setFunctionFallback([this](const QString& name, const QVariantList& args, QVariant* result) {
        return m_events.userFunction && m_events.userFunction(name, args, result);
    });
    if (m_passArgumentTexts)
        inst.setFunctionTextFallback([this](const QString& name, const QStringList& texts, QVariant* result) {
            QVariantList args;
            for (const QString& t : texts)
                args.append(t);
            return m_events.userFunction && m_events.userFunction(name, args, result);
        });
    if (!inst.execute()) {
        m_lastError = QStringLiteral("Das Skript des Berichts bricht ab: %1").arg(inst.lastError().message);
        return false;
    }
    return true;
}

QVariant Report::evaluate(const QString& expression, bool* ok)
{
    // Compiles on first use, so expressions also work outside a run. With no engine set, names
    // such as Page and Line then fall through to the variables and the getValue event.
    if (!m_script->instance && !compileScript()) {
        if (ok) *ok = false;
        return {};
    }
    return m_script->instance->evaluate(expression, ok);
}

QVariant Report::callScriptFunction(const QString& name, const QVariantList& args)
{
    if (!m_script->instance && !compileScript()) return {};
    return m_script->instance->call(name, args);
}

namespace {
// Shared by all reports of the process: while it is set, run() refuses to start and running passes
// end with their current page. It stays set until SetPreparationsStopped(false).
bool g_preparationsStopped = false;
} // namespace

void Report::SetPreparationsStopped(bool stopped)
{
    g_preparationsStopped = stopped;
}

bool Report::PreparationsStopped()
{
    return g_preparationsStopped;
}

// Prepares the report into m_prepared and returns whether it was completed. beginDoc and endDoc
// come as a pair, also after a script or band error; a run refused at the start sends neither.
// Pages of the kept pass that were finished before an error or a cancel stay in m_prepared.
bool Report::run(bool yieldPerPage)
{
    m_lastError.clear();
    m_cancelled = false;
    if (g_preparationsStopped) {
        m_lastError = QStringLiteral("Die Vorbereitung wurde abgebrochen");
        m_preparing = false;
        return false;
    }
    m_preparing = true;
    m_prepared = PreparedReport();
    m_prepared.name = m_template.name;
    if (m_events.beginDoc) m_events.beginDoc();
    // m_scriptPrepared may vouch for the existing instance, which then enters the first pass with
    // its globals; otherwise the script is compiled anew.
    const bool keep = m_script->instance && m_scriptPrepared && m_scriptPrepared();
    bool ok = keep || compileScript();
    if (ok) {
        bool twoPasses = m_template.doublePass == DoublePass::On;
        if (m_template.doublePass == DoublePass::Auto) {
            ForEachObject(m_template, [&](const Page&, const Band*, const ReportObject& o) {
                // The bare text is searched, so the word outside brackets costs an extra pass too.
                if (o.text.contains(QLatin1String("TotalPages"), Qt::CaseInsensitive)) twoPasses = true;
            });
        }
        int total = 0;
        if (twoPasses) {
            m_finalPass = false;
            BandEngine first(*this, false, 0, yieldPerPage);
            // Set just for the pass: first is a local object, and the resolver would otherwise
            // follow a dangling pointer later.
            m_script->engine = &first;
            ok = first.run();
            m_script->engine = nullptr;
            if (!ok) m_lastError = first.m_error;
            // The kept pass prints this number as TotalPages, so it is right as long as both
            // passes break their pages alike.
            total = int(first.pages.size());
            // The script's globals start again for the kept pass; the compiled program is kept.
            if (ok) ok = startScript();
        }
        if (ok) {
            m_finalPass = true;
            BandEngine engine(*this, true, total, yieldPerPage);
            m_script->engine = &engine;
            ok = engine.run();
            m_script->engine = nullptr;
            if (!ok) m_lastError = engine.m_error;
        }
        m_finalPass = false;
    }
    // A cancelled pass brings no message of its own, while a real error set above is kept.
    if ((m_cancelled || g_preparationsStopped) && m_lastError.isEmpty())
        m_lastError = QStringLiteral("Die Vorbereitung wurde abgebrochen");
    m_preparing = false;
    if (m_events.endDoc) m_events.endDoc();
    return ok;
}

bool Report::prepare()
{
    return run(false);
}

void Report::preparePageByPage()
{
    m_preparing = true;
    // Runs later on this thread's event loop, not on a worker. With the report as context object,
    // the timer does not fire once the report is destroyed.
    QTimer::singleShot(0, this, [this] {
        const bool completed = run(true);
        if (m_events.progressStopped) m_events.progressStopped();
        emit preparationFinished(completed);
    });
}

void Report::cancel()
{
    // Just raises a flag; a running pass notices it at the end of its page.
    if (m_preparing) m_cancelled = true;
}

// Fills object on a hit and leaves it untouched on a miss, so callers have to check the result.
// Pages count from 0 here, while pagePrepared() sends numbers that start at 1.
bool Report::objectAt(int page, const QPointF& pointMm, ObjectClick& object) const
{
    if (page < 0 || page >= m_prepared.pageCount()) return false;
    const PreparedPage& p = m_prepared.pages[size_t(page)];
    const int index = p.hitTest(pointMm);
    if (index < 0) return false;
    const PreparedObject& o = p.objects[size_t(index)];
    object.text = o.kind == ObjectKind::Memo ? o.text : o.tag;
    object.tag = o.tag;
    object.className = o.className;
    object.page = page;
    object.object = index;
    return true;
}

bool Report::clickAt(int page, const QPointF& pointMm, Qt::MouseButton button,
                     Qt::KeyboardModifiers modifiers)
{
    ObjectClick click;
    if (!objectAt(page, pointMm, click)) return false;
    click.button = button;
    click.modifiers = modifiers;
    // False covers a missing handler as well as one that declines the click.
    return m_events.objectClick && m_events.objectClick(click);
}

bool Report::mouseOverAt(int page, const QPointF& pointMm, Qt::KeyboardModifiers modifiers)
{
    // Tested first to save the hit test on mouse moves that nobody listens to.
    if (!m_events.mouseOver) return false;
    ObjectClick object;
    if (!objectAt(page, pointMm, object)) return false;
    object.modifiers = modifiers;
    return m_events.mouseOver(object);
}

} // namespace reportkit
