#pragma once

#include "documents/templates/BefundEditor.h"
#include "documents/templates/SourcesRTF.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

namespace templatetest {

// One scripted answer of the editor: the close result and the value typed before it.
struct Answer
{
    int Result;
    QString Value;
};

// The findings editor as a script: every question takes the next answer (closing the window when the
// script has run out) and is written down with the generation state and the preview of that moment.
class ScriptedEditor : public QObject, public IBefundEditor
{
public:
    ScriptedEditor();
    ~ScriptedEditor() override;

    QList<Answer> answers;
    struct Question
    {
        QString Name;
        QString Prepared;
        int State;
        QString Preview;
        QString Tag;
        int Kind = 0;
        QString Caption;
        QString Format;
    };
    QList<Question> asked;
    // Record numbers (1-based) of marked records per data set; a data set without entry is unmarked.
    QHash<data::DataSet*, QSet<int>> marks;
    QString templateName, document, currentTag, value;
    QObject* dataModule = nullptr;
    std::function<void()> saveRequest;
    // Called at every question before it is answered.
    std::function<void()> onAsk;
    int resets = 0, shownDocuments = 0, merges = 0, closes = 0, wordOpens = 0;
    // The row of the field list the user picked (0 none) and the rows shown (-1 while hidden).
    int picked = 0;
    int listRow = -1;
    bool lastMergeWord = false;
    QVariant mergedKey;

    QObject* EditorObject() override { return this; }
    void SetTemplateName(const QString& Name) override { templateName = Name; }
    void ResetDocument() override;
    int ShowAndWait() override;
    void StartFieldInput(const QString& Name, const QString& Value, int, const QString&,
                         const QString&) override;
    void StartTableFieldInput(const QString& Name, const QString& Value, int, data::DataSet*, QString&,
                              const QString&, const QString&) override;
    void StartRecordSelection(data::DataSet*, const QString&) override {}
    QString Value() const override { return value; }
    void MergeTemplate(const QString&, bool WordFlag, QString& FileName, const QVariant& Key) override;
    void OpenInWord(const QString&) override { ++wordOpens; }
    void SetDataModule(QObject* Module) override { dataModule = Module; }
    void SetSaveRequest(std::function<void()> Request) override { saveRequest = std::move(Request); }
    void SetDocumentText(const QString& Text) override { document = Text; }
    QString DocumentText() const override { return document; }
    void SetCurrentTag(const QString& Tag) override { currentTag = Tag; }
    QString CurrentTag() const override { return currentTag; }
    void ShowFieldList(const QStringList&, int SelectedRow) override { listRow = SelectedRow; }
    void HideFieldList() override { listRow = -1; }
    int PickedRow() const override { return picked; }
    void SetPickedRow(int Row) override { picked = Row; }
    // The mail-merge data, there once created.
    QByteArray* DataStream(bool Create) override
    {
        hasStream = hasStream || Create;
        return hasStream ? &stream : nullptr;
    }
    QByteArray stream;
    bool hasStream = false;
    bool IsRecordSelected(data::DataSet* DataSet) override;
    void ShowDocument() override { ++shownDocuments; }
    void CloseEditor() override { ++closes; }

private:
    QString m_name, m_caption, m_format;
    int m_kind = 0;
};

// The template source with a stand-in of the command set: "frage(name, caption, prepared[, force])"
// asks a free field, every other function gives nothing.
class QuestionSource : public TSRCRtf
{
public:
    explicit QuestionSource(QObject* owner = nullptr) : TSRCRtf(owner) {}
    QVariant ExecuteTag(const QString& FunctionName, TArgList& Args, int ArgCnt) override;
};

// A whole RTF document around body, written to a template file of the folder.
QString WriteTemplate(const QTemporaryDir& folder, const QString& name, const QString& body,
                      const QString& head = QString());
// The user properties group that asks for a program version.
QString VersionProperty(const QString& version);

} // namespace templatetest
