/*
 * Takes a Pascal script apart line by line and joins it again. Split and Merge both run Cut, which
 * starts a new part at each routine header and hands the lines collected so far to ClosePart; when
 * merging, that one changes the part of the same name instead of adding another. GetMergedScript
 * puts the parts back in order with the main block last. No grammar is parsed: what counts is the
 * word a line begins with.
 */
#include "reports/engine/TPasScript.h"

namespace {

const int kInitialPartCapacity = 16;

// The routine name of a header line; the previous name when the line has neither keyword followed by a
// blank (a line like "procedure;"), empty when no "(", ":" or ";" ends it.
QString routineName(const QString& line, const QString& previous)
{
    const QString trimmed = line.trimmed();
    const QString lower = trimmed.toLower();
    qsizetype start = lower.indexOf(QLatin1String("procedure "));
    qsizetype keyword = 10;
    if (start < 0) {
        start = lower.indexOf(QLatin1String("function "));
        keyword = 9;
    }
    if (start < 0) return previous;
    start += keyword;
    // The order of the searches matters: "procedure Foo(a: Integer);" has a colon inside its
    // parameters, so "(" goes first and gives "Foo"; "function Bar: Integer;" has none, and ":"
    // gives "Bar".
    qsizetype end = trimmed.indexOf(u'(');
    if (end < 0) end = trimmed.indexOf(u':');
    if (end < 0) end = trimmed.indexOf(u';');
    if (end < 0) return {};
    return end > start ? trimmed.mid(start, end - start) : QString();
}

} // namespace

TPasScript::TPasScript()
{
    m_parts.resize(kInitialPartCapacity);
}

TPasScript::~TPasScript() = default;

void TPasScript::Grow()
{
    const int capacity = Capacity();
    // Grows by a quarter, 16 to 20 to 25; the minimum of 1 keeps a capacity below 4 from standing
    // still.
    m_parts.resize(capacity + std::max(1, capacity / 4));
}

bool TPasScript::Add(TScriptPart* Part)
{
    if (!Part) return false;
    if (Part->Kind == 0)
        Insert(0, Part);
    else
        Insert(m_count, Part);
    return true;
}

void TPasScript::Insert(int Position, TScriptPart* Part)
{
    if (!Part) return;
    // Owned from here on, so the part is freed even if growing throws.
    std::unique_ptr<TScriptPart> owned(Part);
    Position = std::clamp(Position, 0, m_count);
    if (m_count == Capacity()) Grow();
    // Runs from the back, moving each part into the slot just vacated; from the front it would
    // overwrite parts not yet moved.
    for (int i = m_count; i > Position; --i)
        m_parts[i] = std::move(m_parts[i - 1]);
    m_parts[Position] = std::move(owned);
    ++m_count;
}

void TPasScript::Clear()
{
    for (int i = 0; i < m_count; ++i)
        m_parts[i].reset();
    m_count = 0;
}

TScriptPart* TPasScript::Get(int Position) const
{
    return Position >= 0 && Position < m_count ? m_parts[Position].get() : nullptr;
}

int TPasScript::IndexOf(const QString& Name) const
{
    if (Name.isEmpty()) return -1;
    for (int i = 0; i < m_count; ++i)
        if (m_parts[i]->Name.compare(Name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void TPasScript::Split(const QStringList& Lines)
{
    Clear();
    Cut(Lines, false);
}

void TPasScript::Merge(const QStringList& Lines)
{
    Cut(Lines, true);
}

void TPasScript::ClosePart(short Kind, const QString& Name, QStringList& Lines, bool merging)
{
    // An empty name matches no part, so such a routine is added as a new one.
    const int existing = merging ? IndexOf(Name) : -1;
    if (existing >= 0) {
        TScriptPart* part = m_parts[existing].get();
        part->Kind = Kind;
        if (Kind == 0)
            part->Lines += Lines;
        else
            part->Lines = Lines;
    } else {
        auto* part = new TScriptPart;
        part->Kind = Kind;
        part->Name = Name;
        part->Lines = Lines;
        Add(part);
    }
    // Cut goes on collecting the next part in the same list, so it has to be handed back empty.
    Lines.clear();
}

void TPasScript::Cut(const QStringList& Lines, bool merging)
{
    short kind = 0;
    QString name = QStringLiteral("Declaration");
    QStringList current;
    for (const QString& line : Lines) {
        const QString lower = line.trimmed().toLower();
        if (lower.startsWith(QLatin1String("procedure"))) {
            // kind and name still describe the part that ends here. The header line itself is
            // appended below and so opens the new part.
            ClosePart(kind, name, current, merging);
            kind = 1;
            name = routineName(line, name);
        } else if (lower.startsWith(QLatin1String("function"))) {
            ClosePart(kind, name, current, merging);
            kind = 2;
            name = routineName(line, name);
        }
        current << line;
    }
    // the main block: from the last line back to the "begin" that opens the outermost "end"
    QStringList main;
    // current still holds the last routine and the main block together. For "begin", "begin",
    // "end;", "end." the depth runs 1, 2, 1 from the back, and the first "begin" meets depth 1 and
    // stops; the lines before it stay with the routine.
    int depth = 0;
    while (!current.isEmpty()) {
        const QString lower = current.last().trimmed().toLower();
        const bool stop = lower.startsWith(QLatin1String("begin")) && depth == 1;
        if (lower.startsWith(QLatin1String("end")))
            ++depth;
        else if (lower.startsWith(QLatin1String("begin")) && !stop)
            --depth;
        main.prepend(current.takeLast());
        if (stop) break;
    }
    ClosePart(kind, name, current, merging);
    ClosePart(3, QStringLiteral("Main"), main, merging);
}

void TPasScript::GetMergedScript(QStringList& Lines) const
{
    Lines.clear();
    const TScriptPart* main = nullptr;
    for (int i = 0; i < m_count; ++i) {
        if (m_parts[i]->Kind == 3)
            main = m_parts[i].get();
        else
            Lines += m_parts[i]->Lines;
    }
    if (main) Lines += main->Lines;
}
