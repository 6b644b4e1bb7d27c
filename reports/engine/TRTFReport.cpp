/*
 * Fills an RTF template with data. Execute lets m_recognition turn the template into working text
 * and a tag table, and GenerateRange then walks the tags, copying the text between them and
 * writing a value, a branch or a loop in place of each. Blocks run GenerateRange again on their
 * inner range, with m_level pointing at the range under way. Errors in a template are mostly
 * written into the document where they occur, by way of m_lastError. The host supplies data sets
 * through callbacks, may insert text while m_inTag is set and can stop the run with Aborted, which
 * leaves the document empty.
 */
#include "reports/engine/TRTFReport.h"

#include "reports/engine/RTFValues.h"

#include "platform/core/CodePage.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/GermanFormat.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>

#include <algorithm>

// One running tag range: it writes into the output of the range that runs it (or a fragment of its
// own), and keeps the return points SetMark left there.
struct TRTFReport::Level
{
    QString& out;
    qsizetype start = 0;                // length of out when the range began
    QList<QPair<int, qsizetype>> marks; // tag index, length of out before the tag
};

TRTFReport::TRTFReport(QObject* owner) : QObject(owner)
{
    SupportNewFormat = true;
    m_recognition.ErrorPrefix = TRTFRecognition::kDefaultErrorPrefix;
}

TRTFReport::~TRTFReport()
{
    ClearTables();
}

// Returns false for a file that cannot be opened or is read short, and empties Template then, so
// that a previous template is not used by mistake.
bool TRTFReport::LoadFromFile(const QString& fileName)
{
    if (m_inTag)
        throw ERTFReportError(
            QStringLiteral("Function should neve be called while generation is in progress"));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        Template.clear();
        return false;
    }
    const qint64 size = file.size();
    const QByteArray bytes = file.readAll();
    if (bytes.size() != size) {
        Template.clear();
        return false;
    }
    Template = CodePage::fromWindows1252(bytes);
    return true;
}

// With ProcessMessages set, event handlers run in the middle of generation; this is how a click
// can set Aborted during a run.
void TRTFReport::Tick()
{
    if (ProcessMessages) QCoreApplication::processEvents();
}

// Builds the tag table for Execute and ConvertTags. The first and last entries are sentinels, so
// the real tags lie at 1 to size - 2, and the text before the first and after the last tag can be
// fetched like any other.
void TRTFReport::Recognise()
{
    m_recognition.Options.Charset = Charset;
    m_recognition.Options.LangID = LangID;
    m_recognition.Options.ANSICodePage = ANSICodePage;
    m_recognition.Options.SupportNewFormat = SupportNewFormat;
    m_recognition.Aborted = [this] { return Aborted; };
    m_recognition.Tick = [this] { Tick(); };
    m_recognition.Reset(Template);
    // Tick may have let a handler set Aborted during Reset.
    if (!Aborted) {
        m_recognition.ScanHiddenGroups();
        m_recognition.SplitTags();
        m_recognition.CheckStructure();
    }
    if (m_recognition.Tags.isEmpty() || m_recognition.Tags.size() < 2) {
        // Stopped before the table was complete: both sentinels, so that nothing is generated.
        m_recognition.Tags = {TTagInfo{}, TTagInfo{}};
        m_recognition.Tags[1].Position = int(m_recognition.WorkingText.size());
    }
    // The blank only delimits a control word: after a brace it would be a visible character.
    m_valuePrefixes.clear();
    // Worked out once per tag, because a loop needs the prefix again for each record. The prefix
    // opens the group that the "}" behind a value closes.
    m_valuePrefixes.reserve(m_recognition.Tags.size());
    for (const TTagInfo& tag : std::as_const(m_recognition.Tags)) {
        QString prefix = tag.Prefix.trimmed();
        if (EndsWithControlWord(prefix)) prefix += u' ';
        m_valuePrefixes.append(prefix);
    }
}

// The caller gets a complete document or an empty one: after an abort or an exception it is
// cleared. OnFinish runs in all three cases, before the exception travels on.
void TRTFReport::Execute(QString& document)
{
    Aborted = false;
    m_inTag = false;
    m_markRequested = m_jumpRequested = false;
    // Reset at the start, since a run that ended by an exception may have left a depth counter
    // raised.
    m_loopDepth = m_conditionDepth = m_generationDepth = m_expressionDepth = 0;
    document.clear();
    auto finish = [&] {
        m_recognition.WorkingText.clear();
        m_level = nullptr;
        m_inTag = false;
        if (OnFinish) OnFinish(this);
    };
    try {
        Recognise();
        if (!Aborted) {
            document.reserve(m_recognition.WorkingText.size());
            // The two sentinels are the limits, so every real tag lies inside the range.
            GenerateRange(0, int(m_recognition.Tags.size()) - 1, document);
        }
    } catch (...) {
        document.clear();
        finish();
        throw;
    }
    if (Aborted) document.clear();
    finish();
}

// Evaluates nothing: each tag becomes hidden text (the RTF word \v) ending in ";", and the text
// between the tags stays as it is. BeforeInsertText may change a tag's text on the way.
void TRTFReport::ConvertTags(QString& document)
{
    Aborted = false;
    Recognise();
    const QList<TTagInfo>& tags = m_recognition.Tags;
    document = m_recognition.TextBetween(0, 1);
    for (int i = 1; i + 1 < tags.size(); ++i) {
        QString text = tags.at(i).Text;
        if (BeforeInsertText) BeforeInsertText(text);
        // A handler that found the template current stops the run: the caller must not write back a
        // half-converted document.
        if (Aborted) {
            document.clear();
            break;
        }
        document += tags.at(i).Prefix + QStringLiteral("\\v ") + EscapeRtfText(text + u';') + u'}';
        document += m_recognition.TextBetween(i, i + 1);
    }
    m_recognition.WorkingText.clear();
}

void TRTFReport::ClearTables()
{
    if (FreeDatasets) {
        // The host may have supplied one data set under two names; the set keeps it from being
        // deleted twice.
        QSet<data::DataSet*> freed;
        for (const TTableInfo& t : std::as_const(m_tables)) {
            if (t.DataSet && !freed.contains(t.DataSet)) {
                freed.insert(t.DataSet);
                delete t.DataSet;
            }
        }
    }
    m_tables.clear();
}

const TTableInfo& TRTFReport::GetTable(int index) const
{
    if (index < 0 || index >= m_tables.size()) throw ERTFReportError(QStringLiteral("Index out of range"));
    return m_tables.at(index);
}

// Blanks only the name. The entry stays, so the indexes running loops hold into m_tables remain
// right, while the next lookup passes it over and asks OnGetTable again.
void TRTFReport::ResetTable(int index)
{
    if (index < 0 || index >= m_tables.size()) throw ERTFReportError(QStringLiteral("Index out of range"));
    m_tables[index].Name.clear();
}

// For handlers called while a tag is evaluated: the prefix and the buffer belong to that tag and
// mean nothing outside it. The escaped text gets a group of its own and is also returned in
// inserted.
void TRTFReport::InsertPlainText(const QString& text, QString& inserted)
{
    if (!m_inTag)
        throw ERTFReportError(QStringLiteral("Method %1 is to be called while generation is in progress")
                                  .arg(QStringLiteral("InsertPlainText")));
    inserted = m_valuePrefix + EscapeRtfText(text) + u'}';
    m_insertBuffer += inserted;
}

// Takes the RTF as it is, without escaping or a group, so the handler has to keep its braces
// balanced.
void TRTFReport::InsertFormatted(const QString& rtf, QString& inserted)
{
    if (!m_inTag)
        throw ERTFReportError(QStringLiteral("Method %1 is to be called while generation is in progress")
                                  .arg(QStringLiteral("InsertFormatted")));
    inserted = rtf;
    m_insertBuffer += inserted;
}

// Like InsertFormatted, but inside a group that carries the tag's formatting.
void TRTFReport::InsertFormattedInTag(const QString& rtf, QString& inserted)
{
    if (!m_inTag)
        throw ERTFReportError(QStringLiteral("Method %1 is to be called while generation is in progress")
                                  .arg(QStringLiteral("InsertFormatted")));
    inserted = m_valuePrefix + rtf + u'}';
    m_insertBuffer += inserted;
}

// Besides returning the text it sets m_lastError, which the generating methods test after each
// evaluation.
void TRTFReport::FormatError(const QString& message, QString& errorText)
{
    errorText = m_recognition.ErrorText(message);
    m_lastError = errorText;
}

QString TRTFReport::ValueText(const QVariant& value)
{
    return rtfvalues::Text(value);
}

// ------------------------------------------------------------------------------------------ generation

// Blocks and calls nest by recursion; a template is outside input, so its depth has a bound far
// beyond what a letter needs, instead of the end of the stack.
constexpr int kMaxNesting = 200;

// Writes what lies between two tags without the tags themselves: for first 3 and last 6 these are
// tags 4 and 5 and the text after 3, 4 and 5. The caller deals with the limits.
void TRTFReport::GenerateRange(int first, int last, QString& out)
{
    if (m_generationDepth >= kMaxNesting) {
        out += m_recognition.ErrorText(QStringLiteral("Nesting too deep"));
        return;
    }
    ++m_generationDepth;
    Level level{out, out.size(), {}};
    Level* outer = m_level;
    m_level = &level;
    // Restores level and depth on exceptions too: GenerateLoop catches those from its inner ranges
    // and goes on writing in its own level.
    struct Restore
    {
        TRTFReport* self;
        Level* outer;
        ~Restore()
        {
            self->m_level = outer;
            --self->m_generationDepth;
        }
    } restore{this, outer};

    out += m_recognition.TextViewBetween(first, first + 1);
    int index = first + 1;
    while (index < last && !Aborted) {
        Tick();
        // An error belongs to one tag; left standing, it would be printed again at the next.
        m_lastError.clear();
        CurrentTag = index;
        const int tagIndex = index;
        const qsizetype before = out.size();
        const QString& keyword = m_recognition.Tags.at(index).Keyword;
        if (keyword == u"if") {
            // A block returns the index of its closing tag. With "if" at 4 and "endif" at 9 the
            // text after 9 is copied below and the walk goes on at 10. Without a closing tag the
            // block returns its own index, and its inner tags run like any others.
            index = GenerateIf(index, level);
        } else if (keyword == u"defcase") {
            index = GenerateDefcase(index, level);
        } else if (keyword == u"loop") {
            index = GenerateLoop(index, level);
        } else if (keyword == u"endloop") {
            // A block steps over its own closing tag, so one that turns up here has no opening.
            out += m_recognition.ErrorText(QStringLiteral("Missing \"loop(...)\""));
        } else if (keyword == u"else" || keyword == u"endif") {
            out += m_recognition.ErrorText(QStringLiteral("Missing \"if(...)\""));
        } else if (keyword.isEmpty() && !m_recognition.Tags.at(index).Args.isEmpty()) {
            GenerateExpressionTag(index, level);
        }
        out += m_recognition.TextViewBetween(index, index + 1);

        // The mark keeps the output length from before its tag, so a jump removes that tag's
        // output as well and repeats the tag. It is recorded before the jump is looked at.
        if (m_markRequested) {
            m_markRequested = false;
            level.marks.append({tagIndex, before});
        }
        if (m_jumpRequested) {
            if (!level.marks.isEmpty()) {
                // With a mark at tag 5 and length 120, a jump at tag 8 cuts the output back to 120
                // and goes on at 5. The mark is used up; the repeated tag can set it anew.
                const auto mark = level.marks.takeLast();
                out.truncate(mark.second);
                index = mark.first;
                m_jumpRequested = false;
                continue;
            }
            if (m_generationDepth > 1) break; // the enclosing level serves the request
            // No range has a mark: the outermost tag under way is undone and run again.
            out.truncate(before);
            index = tagIndex;
            m_jumpRequested = false;
            continue;
        }
        ++index;
    }
}

void TRTFReport::GenerateExpressionTag(int index, Level& level)
{
    const TTagInfo& tag = m_recognition.Tags.at(index);
    // Ends the tag on each way out, exceptions included; otherwise the insert methods would go on
    // accepting text and LoadFromFile would keep refusing.
    struct InTag
    {
        TRTFReport* self;
        ~InTag()
        {
            self->m_inTag = false;
            self->m_insertBuffer.clear();
        }
    } guard{this};
    m_inTag = true;
    m_valuePrefix = m_valuePrefixes.at(index);
    m_insertBuffer.clear();
    // The handler learns whether a loop or condition is open, what this range has written so far,
    // the tag's expression and the rest of the template. m_inTag is already set, so it may insert
    // text itself.
    if (BeforeInsertTag)
        BeforeInsertTag(m_loopDepth > 0 || m_conditionDepth > 0, level.out.mid(level.start), tag.Args,
                        m_recognition.WorkingText.mid(tag.Position - 1));
    const QVariant value = Evaluate(tag.Args);
    // The message takes the place of the value, and text inserted meanwhile is dropped with the
    // buffer.
    if (!m_lastError.isEmpty()) {
        level.out += m_lastError;
        return;
    }
    // Inserted text comes before the tag's own value. Trimming may have taken the blank that ends
    // a control word, so it is put back.
    if (!m_insertBuffer.isEmpty()) {
        const QString inserted = m_insertBuffer.trimmed();
        level.out += inserted;
        if (EndsWithControlWord(inserted)) level.out += u' ';
    }
    if (TagHandled) return;
    // An empty value (also one that escapes to nothing) leaves no group behind.
    const qsizetype before = level.out.size();
    level.out += m_valuePrefix;
    const qsizetype textStart = level.out.size();
    AppendEscapedRtfText(level.out, m_variableTextValid ? m_variableText : ValueText(value));
    if (level.out.size() == textStart)
        level.out.truncate(before);
    else
        level.out += u'}';
}

// Counts only blocks of the same kind. For if, if, else, endif, else, endif at 1 to 6, a search
// from 1 passes the inner else at 3, because the depth is 2 there, and finds 5 as the middle and 6
// as the end. Returns -1 if the block is not closed.
int TRTFReport::FindClosing(int index, const QString& open, const QString& middle, const QString& close,
                            int* middleIndex)
{
    if (middleIndex) *middleIndex = -1;
    int depth = 1;
    for (int i = index + 1; i < m_recognition.Tags.size(); ++i) {
        const QString& k = m_recognition.Tags.at(i).Keyword;
        if (k == open) {
            ++depth;
        } else if (k == close) {
            if (--depth == 0) return i;
        } else if (middleIndex && k == middle && depth == 1 && *middleIndex < 0) {
            *middleIndex = i;
        }
    }
    return -1;
}

// Returns true for an unreadable condition as well and leaves the message in m_lastError, so
// callers have to look there first. GenerateIf shows the branch with the error, GenerateLoop skips
// the record.
bool TRTFReport::ConditionHolds(const QString& condition)
{
    const QVariant value = Evaluate(condition);
    if (!m_lastError.isEmpty()) return true;
    bool ok = false;
    const bool holds = rtfvalues::ToBoolean(value, &ok);
    if (ok) return holds;
    QString error;
    FormatError(QStringLiteral("Expression \"%1\" should be boolean").arg(condition), error);
    return true;
}

int TRTFReport::GenerateIf(int index, Level& level)
{
    ++m_conditionDepth;
    struct Lower
    {
        int& depth;
        ~Lower() { --depth; }
    } lower{m_conditionDepth};
    int elseIndex = -1;
    const int endIndex =
        FindClosing(index, QStringLiteral("if"), QStringLiteral("else"), QStringLiteral("endif"), &elseIndex);
    if (endIndex < 0) {
        level.out += m_recognition.ErrorText(QStringLiteral("Missing \"endif\""));
        return index;
    }
    // A condition that cannot be read counts as true; its error is shown in front of the branch, so
    // that the template's author sees why.
    const bool holds = ConditionHolds(m_recognition.Tags.at(index).Args);
    if (!m_lastError.isEmpty()) level.out += m_lastError;
    if (holds)
        GenerateRange(index, elseIndex >= 0 ? elseIndex : endIndex, level.out);
    else if (elseIndex >= 0)
        GenerateRange(elseIndex, endIndex, level.out);
    return endIndex;
}

// Renders both parts whatever the selector is, and keeps them in m_caseFragment and
// m_elseFragment; only errors go straight into the output.
int TRTFReport::GenerateDefcase(int index, Level& level)
{
    int elseIndex = -1;
    const int endIndex = FindClosing(index, QStringLiteral("defcase"), QStringLiteral("defelse"),
                                     QStringLiteral("defend"), &elseIndex);
    if (endIndex < 0) {
        level.out += m_recognition.ErrorText(QStringLiteral("Missing \"defend\""));
        return index;
    }
    const QString selector = ValueText(Evaluate(m_recognition.Tags.at(index).Args));
    if (!m_lastError.isEmpty()) level.out += m_lastError;
    // Set before the parts are generated, so that tags inside them already find this block's
    // selector.
    m_caseSelector = selector;
    m_caseMatched = false;
    QString caseFragment, elseFragment;
    GenerateRange(index, elseIndex >= 0 ? elseIndex : endIndex, caseFragment);
    if (elseIndex >= 0) GenerateRange(elseIndex, endIndex, elseFragment);
    // A block nested in the fragments defined its own selector meanwhile; the block's own holds after it.
    m_caseSelector = selector;
    m_caseMatched = false;
    m_caseFragment = caseFragment;
    m_elseFragment = elseFragment;
    return endIndex;
}

int TRTFReport::GenerateLoop(int index, Level& level)
{
    const QString& args = m_recognition.Tags.at(index).Args;
    const int endIndex =
        FindClosing(index, QStringLiteral("loop"), QString(), QStringLiteral("endloop"), nullptr);

    // Table, condition (kept as text) and sort key.
    QString remaining = args;
    QString tableArgument, condition, error;
    rtfvalues::TakeArgument(remaining, tableArgument, error);
    QString name;
    if (error.isEmpty()) {
        name = ValueText(Evaluate(tableArgument)).trimmed().toLower();
        if (!m_lastError.isEmpty()) name.clear();
        if (!remaining.isEmpty()) rtfvalues::TakeArgument(remaining, condition, error);
    }
    if (name.isEmpty()) {
        level.out += m_recognition.ErrorText(QStringLiteral("Error in table name"));
        return endIndex >= 0 ? endIndex : index;
    }
    if (endIndex < 0) {
        level.out +=
            m_recognition.ErrorText(QStringLiteral("Missing \"endloop\" for Loop('%1',...)").arg(name));
        return index;
    }
    QString sortKey;
    if (!remaining.trimmed().isEmpty()) sortKey = ValueText(Evaluate(remaining)).trimmed().toLower();
    m_lastError.clear();

    // Raised before the table is looked up: a table first opened by a loop then starts at its
    // first record instead of being positioned by OnPosTable.
    ++m_loopDepth;
    QString& output = level.out;
    const qsizetype loopStart = output.size();
    int table = -1;
    try {
        table = FindTableIndex(name);
        bool descending = false;
        if (sortKey.startsWith(u'+')) {
            sortKey = sortKey.mid(1).trimmed();
        } else if (sortKey.startsWith(u'-')) {
            sortKey = sortKey.mid(1).trimmed();
            descending = true;
        }
        if (!sortKey.isEmpty() && !m_tables.at(table).DataSet->FindField(sortKey)) {
            output += m_recognition.ErrorText(QStringLiteral("Invalid sort key \"%1\"").arg(sortKey));
            // Without a key the records are ordered by their number; a leading "-" still turns
            // that order round.
            sortKey.clear();
        }
        CollectRecords(m_tables[table], sortKey + (descending ? QStringLiteral("\x01") : QString()));
        // The table is addressed by index each time, because tags inside may open further tables,
        // and the growing list would leave a reference dangling. LoopIndex counts records visited,
        // CurrentRecord those written: if the second of three is skipped, the third has LoopIndex
        // 2 and CurrentRecord 2.
        for (m_tables[table].LoopIndex = 0;
             m_tables[table].LoopIndex < m_tables[table].RecordCount && !Aborted;
             ++m_tables[table].LoopIndex) {
            // An error left by the previous record's last tag is that tag's, not this record's.
            m_lastError.clear();
            if (!condition.isEmpty()) {
                const bool holds = ConditionHolds(condition);
                if (!m_lastError.isEmpty()) {
                    output += m_lastError;
                    continue;
                }
                if (!holds) continue;
            }
            GenerateRange(index, endIndex, output);
            ++m_tables[table].CurrentRecord;
            // No mark inside the loop could serve the jump, so the remaining records are left to
            // the enclosing range's decision.
            if (m_jumpRequested) break;
        }
        // After the loop the table is a single record again, the first, so that later tags outside
        // a loop can read it.
        TTableInfo& t = m_tables[table];
        t.LoopIndex = 0;
        t.CurrentRecord = 1;
        t.DataSet->First();
        t.RecordCount = t.DataSet->IsEmpty() ? 0 : 1;
        t.Order = {t.DataSet->RecNo()};
    } catch (const std::exception& e) {
        // table is still -1 if the lookup itself failed.
        if (table >= 0 && table < m_tables.size()) {
            m_tables[table].LoopIndex = 0;
            m_tables[table].CurrentRecord = 1;
        }
        // Takes back the records already written, so no half loop stands in front of the message.
        output.truncate(loopStart);
        output += m_recognition.ErrorText(rtfvalues::MessageOf(e));
    }
    --m_loopDepth;
    // The whole loop stands for its error: generation goes on after the block, not inside it.
    return endIndex;
}

int TRTFReport::FindTableIndex(const QString& tableName)
{
    return FindTableIndexOf(tableName.trimmed().toLower());
}

// Compares exactly, so the name must come trimmed and in lower case, as FindTableIndex passes it.
// An unknown table is requested from the host, opened if necessary and kept for later tags.
int TRTFReport::FindTableIndexOf(const QString& name)
{
    for (int i = 0; i < m_tables.size(); ++i)
        if (!m_tables.at(i).Name.isEmpty() && m_tables.at(i).Name == name) return i;
    const ERTFReportError failure(QStringLiteral("Error opening table \"%1\"").arg(name));
    data::DataSet* dataSet = nullptr;
    if (OnGetTable) OnGetTable(this, name, dataSet);
    if (!dataSet) throw failure;
    if (!dataSet->Active()) dataSet->Open();
    if (!dataSet->Active()) throw failure;
    TTableInfo info;
    info.Name = name;
    info.CurrentRecord = 1;
    info.LoopIndex = 0;
    info.RecordCount = 1;
    // Outside a loop the host may choose the record to show. The data set is tested again
    // afterwards, as the handler may have closed it.
    if (m_loopDepth == 0 && OnPosTable) {
        OnPosTable(this, name, dataSet);
        if (!dataSet || !dataSet->Active()) throw failure;
    } else {
        dataSet->First();
    }
    info.DataSet = dataSet;
    if (dataSet->IsEmpty()) info.RecordCount = 0;
    // A table outside a loop is treated like a loop over one record.
    info.Order = {dataSet->RecNo()};
    m_tables.append(info);
    return int(m_tables.size()) - 1;
}

// Brings the cursor to the record LoopIndex stands for. An empty table or an index outside Order
// leaves it where it is, and so does a cursor already in place.
void TRTFReport::MoveToLoopRecord(TTableInfo& table)
{
    if (table.RecordCount <= 0 || table.LoopIndex < 0 || table.LoopIndex >= table.Order.size()) return;
    const int target = table.Order.at(table.LoopIndex);
    if (target > 0 && table.DataSet->RecNo() != target) table.DataSet->SetRecNo(target);
}

// Reads the data once and notes record numbers in the order wanted; the data set itself is not
// sorted. The direction arrives as a trailing \x01 on the key.
void TRTFReport::CollectRecords(TTableInfo& table, const QString& sortKeyWithDirection)
{
    const bool descending = sortKeyWithDirection.endsWith(u'\x01');
    const QString sortKey = descending ? sortKeyWithDirection.chopped(1) : sortKeyWithDirection;
    data::DataSet* ds = table.DataSet;
    const data::Field* field = sortKey.isEmpty() ? nullptr : ds->FindField(sortKey);
    QList<int> records;
    QStringList keys; // by the sort field only
    // The key is read while the cursor stands on the record, so keys and records run in step.
    auto take = [&] {
        records.append(ds->RecNo());
        if (field) keys.append(rtfvalues::SortKeyText(*field));
    };
    if (OnSearchNext) {
        TPRTyp process = prYes;
        // The first call, with true, lets the handler find the start, and later ones move on.
        // prNone ends the search, prYes and prAll take the current record, any other answer passes
        // it over.
        OnSearchNext(ds, table.Name, true, process);
        int last = -1;
        while (process != prNone && !ds->Eof()) {
            const int recNo = ds->RecNo();
            // A handler that does not move would run for ever.
            if (recNo == last) break;
            last = recNo;
            if (process == prYes || process == prAll) take();
            OnSearchNext(ds, table.Name, false, process);
        }
    } else {
        for (ds->First(); !ds->Eof(); ds->Next())
            take();
    }
    // Without a sort field the key is the record number, right-aligned: records that came in rising
    // order are in key order already.
    const bool inOrder = !field && !descending && std::is_sorted(records.cbegin(), records.cend()) &&
                         (records.isEmpty() || records.constFirst() >= 0);
    if (!inOrder) {
        // The keys are compared as text, where "10" would come before "9"; padding to 16 places
        // puts " 9" in front again.
        QList<QPair<QString, int>> entries;
        entries.reserve(records.size());
        for (qsizetype i = 0; i < records.size(); ++i)
            entries.append({field ? keys.at(i) : QString::number(records.at(i)).rightJustified(16, u' '),
                            records.at(i)});
        // Stable, so records with equal keys keep the order they were read in, in both directions.
        std::stable_sort(entries.begin(), entries.end(), [descending](const auto& a, const auto& b) {
            const int c = a.first.compare(b.first, Qt::CaseInsensitive);
            return descending ? c > 0 : c < 0;
        });
        for (qsizetype i = 0; i < entries.size(); ++i)
            records[i] = entries.at(i).second;
    }
    table.Order = records;
    table.RecordCount = int(records.size());
    table.LoopIndex = 0;
    table.CurrentRecord = 1;
}
