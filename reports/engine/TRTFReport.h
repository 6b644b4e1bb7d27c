#pragma once

#include "reports/engine/RTFRecognition.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>

namespace data {
class DataSet;
}

class TRTFReport;

// How a record reached by OnSearchNext is treated: taken, skipped, end of the scan, taken.
enum TPRTyp
{
    prYes,
    prNo,
    prNone,
    prAll
};

// The arguments of one call; ArgCnt says how many are used. It grows with the call.
using TArgList = QList<QVariant>;

using TTagEvent = std::function<QVariant(TRTFReport* Sender, const QString& FunctionName, TArgList& Args, int ArgCnt)>;
using TGetTableEvent = std::function<void(TRTFReport* Sender, const QString& TableName, data::DataSet*& DataSet)>;
using TBeforeInsertEvent =
    std::function<void(bool InLoop, const QString& RepStart, const QString& Tag, const QString& RepEnd)>;
using TBeforeInsertTextEvent = std::function<void(QString& TextToInsert)>;
using TOnSearchNextEvent =
    std::function<void(data::DataSet* DataSet, const QString& TableName, bool First, TPRTyp& Process)>;
using TNotifyEvent = std::function<void(TRTFReport* Sender)>;

// One registered table of the engine.
struct TTableInfo
{
    QString Name; // lower case; empty after ResetTable
    data::DataSet* DataSet = nullptr;
    int CurrentRecord = 1; // 1-based running number of the records the current loop output
    int LoopIndex = 0;     // position in Order
    int RecordCount = 0;   // used entries of Order
    QList<int> Order;      // record numbers in loop order
};

// Raised by the engine's operations (misuse, a table that cannot be opened); inside a tag it becomes
// the tag's error text.
class ERTFReportError : public std::runtime_error
{
public:
    explicit ERTFReportError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString& message() const noexcept { return m_message; }

private:
    QString m_message;
};

// Fills an RTF template whose merge tags are hidden text: every tag is replaced by the value of its
// expression (with the hidden text's formatting, but visible), by the output of its block or by an
// error marker; the RTF outside the tags is copied unchanged. Tables come by name through OnGetTable,
// and every function the engine does not know goes to OnTag.
//
// Templates are Windows-1252 files: LoadFromFile decodes them, RtfDocumentBytes encodes the document.
class TRTFReport : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TRTFReport)

public:
    explicit TRTFReport(QObject* owner = nullptr);
    ~TRTFReport() override;

    // --- published properties
    int Charset = 0;
    quint32 LangID = 0;
    quint32 ANSICodePage = 0;
    bool FreeDatasets = false;
    bool ProcessMessages = false;
    bool SupportNewFormat = true;

    TTagEvent OnTag;
    TGetTableEvent OnGetTable;
    TGetTableEvent OnPosTable;
    TNotifyEvent OnFinish;
    TBeforeInsertEvent BeforeInsertTag;
    TBeforeInsertTextEvent BeforeInsertText;
    TOnSearchNextEvent OnSearchNext;

    // --- public state
    QString Template;
    bool Aborted = false;
    int CurrentTag = 0;
    bool TagHandled = false;

    // --- operations
    bool LoadFromFile(const QString& fileName);
    void Execute(QString& document);
    // The generation of the field-name converter: recognition as for Execute, but no tag is evaluated;
    // each is offered to BeforeInsertText and written back as a hidden group.
    void ConvertTags(QString& document);
    void ClearTables();
    int TableCount() const { return int(m_tables.size()); }
    const TTableInfo& GetTable(int index) const;
    void ResetTable(int index);
    void GetVar(const QString& name, QVariant& value);
    void InsertPlainText(const QString& text, QString& inserted);
    void InsertFormatted(const QString& rtf, QString& inserted);
    void InsertFormattedInTag(const QString& rtf, QString& inserted);
    QString GetPlainTextPrefix() const { return m_valuePrefix; }
    void FormatError(const QString& message, QString& errorText);
    void SetMark() { m_markRequested = true; }
    void JumpToMark() { m_jumpRequested = true; }

    // The error prefix in force (kept from one run to the next) and the recognition of the last run.
    const QString& ErrorPrefix() const { return m_recognition.ErrorPrefix; }
    const TRTFRecognition& Recognition() const { return m_recognition; }
    // The value of an expression as a tag would get it (the last error text says whether it failed).
    QVariant Evaluate(const QString& expression);
    const QString& LastError() const { return m_lastError; }
    // The text of a value as the engine inserts and compares it.
    static QString ValueText(const QVariant& value);

private:
    struct Level;

    void Recognise();
    // Appends the output of the tags between first and last (exclusive) to out.
    void GenerateRange(int first, int last, QString& out);
    void GenerateExpressionTag(int index, Level& level);
    int GenerateIf(int index, Level& level);
    int GenerateDefcase(int index, Level& level);
    int GenerateLoop(int index, Level& level);
    int FindClosing(int index, const QString& open, const QString& middle, const QString& close,
                    int* middleIndex);
    void MoveToLoopRecord(TTableInfo& table);
    void CollectRecords(TTableInfo& table, const QString& sortKey);
    void Tick();
    // Evaluates a condition: true when it holds or cannot be read; an error text is left set when it
    // failed or was no Boolean.
    bool ConditionHolds(const QString& condition);
    int FindTableIndex(const QString& name);
    // The same for a name trimmed and in lower case already.
    int FindTableIndexOf(const QString& name);
    // A variable name taken apart: the marker's form, the table (trimmed, lower case) and the field
    // (trimmed). Raises for a name without ".".
    struct VariableRef
    {
        enum Form
        {
            Plain,
            Star,
            Hash,
            DoubleDot
        } form = Plain;
        QString table;
        QString field;
    };
    static VariableRef ParseVariable(const QString& name);
    // GetVar on a parsed name, also giving the text of the value it leaves (as ValueText makes it).
    void ReadVariable(const VariableRef& variable, QVariant& value, QString& text);

    // The expression language.
    QVariant EvaluateExpression(const QString& text);
    // wholeExpression: the expression text when the argument is all of it (its variable is kept).
    QVariant EvaluateArgument(const QString& argument, const QString* wholeExpression = nullptr);
    // The value of a variable argument; the text of a whole expression's value is kept for the tag.
    QVariant EvaluateVariable(const VariableRef& variable);
    QVariant CallFunction(const QString& name, TArgList& args);
    QVariant CallBuiltin(int builtin, const QString& name, TArgList& args);

    TRTFRecognition m_recognition;
    QList<TTableInfo> m_tables;
    QString m_lastError;
    QString m_insertBuffer;
    QString m_valuePrefix;
    QStringList m_valuePrefixes; // per tag of the recognition, made once per run
    // The text of the value the last evaluation read from a variable as its whole expression: a tag
    // inserts it without converting the value a second time.
    QString m_variableText;
    bool m_variableTextValid = false;
    // Expressions that are one variable, parsed: most tags are such, and their text is read once.
    QHash<QString, VariableRef> m_variableExpressions;
    bool m_inTag = false;
    QString m_caseSelector, m_caseFragment, m_elseFragment;
    bool m_caseMatched = false;
    int m_loopDepth = 0, m_conditionDepth = 0, m_generationDepth = 0, m_expressionDepth = 0;
    bool m_markRequested = false, m_jumpRequested = false;
    Level* m_level = nullptr;
};
