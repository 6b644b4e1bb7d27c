/*
 * Stands in for the findings editor and the command set, so that template runs can be tested
 * without a window. A source prepares a question with one of the input methods, ShowAndWait
 * records it and takes the next scripted answer, and the source then reads the value. The helpers
 * at the end write the RTF files that such runs start from.
 */
#include "documents/templates/tests/TemplateTestSupport.h"

#include "platform/data/DataSet.h"
#include "reports/engine/RTFRecognition.h"

#include <QFile>

namespace templatetest {

// Makes this object the editor that BefundEditor() returns; the destructor takes it out again, so
// the object must live as long as the runs that use it.
ScriptedEditor::ScriptedEditor()
{
    SetBefundEditor(this);
}

ScriptedEditor::~ScriptedEditor()
{
    SetBefundEditor(nullptr);
}

void ScriptedEditor::ResetDocument()
{
    ++resets;
    document.clear();
    currentTag.clear();
}

void ScriptedEditor::StartFieldInput(const QString& Name, const QString& Value, int Kind,
                                     const QString& Caption, const QString& Format)
{
    m_name = Name;
    m_kind = Kind;
    m_caption = Caption;
    m_format = Format;
    value = Value;
}

void ScriptedEditor::StartTableFieldInput(const QString& Name, const QString& Value, int Kind, data::DataSet*,
                                          QString&, const QString&, const QString& Caption)
{
    m_name = Name;
    m_kind = Kind;
    m_caption = Caption;
    // Table questions bring no format, so the one of an earlier field question must not be
    // recorded with them.
    m_format.clear();
    value = Value;
}

int ScriptedEditor::ShowAndWait()
{
    // Recorded before the answer replaces value, so the entry holds the prepared value. onAsk runs
    // before the answers are checked and may still add one. Without an answer the value stays as
    // prepared.
    asked.append({m_name, value, GetVorlageGenerierung(), document, currentTag, m_kind, m_caption, m_format});
    if (onAsk) onAsk();
    if (answers.isEmpty()) return ResultClosed;
    const Answer answer = answers.takeFirst();
    value = answer.Value;
    return answer.Result;
}

void ScriptedEditor::MergeTemplate(const QString&, bool WordFlag, QString& FileName, const QVariant& Key)
{
    ++merges;
    lastMergeWord = WordFlag;
    mergedKey = Key;
    // The empty name tells the caller that no merged file was made.
    FileName.clear();
}

bool ScriptedEditor::IsRecordSelected(data::DataSet* DataSet)
{
    const auto it = marks.constFind(DataSet);
    // A data set without an entry counts as wholly selected, while an entry with an empty set
    // selects nothing.
    return it == marks.constEnd() || it->contains(DataSet->RecNo());
}

QVariant QuestionSource::ExecuteTag(const QString& FunctionName, TArgList& Args, int ArgCnt)
{
    if (FunctionName.compare(QLatin1String("frage"), Qt::CaseInsensitive) != 0) return QString();
    Command = TCommandParams();
    Command.Name = ArgCnt > 0 ? Args[0].toString() : QString();
    Command.Field = Command.Name;
    Command.Caption = ArgCnt > 1 ? Args[1].toString() : QString();
    Command.Kind = 1;
    if (IBefundEditor* editor = BefundEditor())
        editor->StartFieldInput(Command.Name, ArgCnt > 2 ? Args[2].toString() : QString(), 1, Command.Caption,
                                QString());
    QVariant answer;
    // A fourth argument of 1 is passed on as the force flag; a missing one counts as false.
    AcceptInput(ArgCnt > 3 && Args[3].toInt() == 1, answer);
    // The answer is in the document already.
    Generator->TagHandled = true;
    return QString();
}

QString WriteTemplate(const QTemporaryDir& folder, const QString& name, const QString& body,
                      const QString& head)
{
    // The head goes before the body, after the font table. If the file cannot be opened, the path
    // returned is empty.
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return QString();
    const QString document =
        QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fcharset0 Arial;}}") + head +
        QStringLiteral("\\f0 ") + body + u'}';
    file.write(RtfDocumentBytes(document));
    return path;
}

QString VersionProperty(const QString& version)
{
    // Another property comes first, so the version has to be found by its name and not by its
    // position.
    return QStringLiteral("{\\*\\userprops {\\propname Autor}\\proptype30{\\staticval Max}\r\n"
                          "{\\propname Erforderliche Version}\\proptype30{\\staticval ") +
           version + QStringLiteral("}}");
}

} // namespace templatetest
