#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QObject;

namespace data {
class DataSet;
}

// What the template sources use of the findings editor ("Ruvexa-Texteditor", a higher library): the
// window that shows the document while a template is filled, asks the template's questions and takes
// the finished document. The window implements this interface and registers its one instance at start;
// while none is registered, templates cannot be filled.
class IBefundEditor
{
public:
    // Close results of ShowAndWait.
    enum
    {
        ResultNext = 1,
        ResultClosed = 2,
        ResultBack = 4,
        ResultFinish = 8
    };

    virtual ~IBefundEditor() = default;
    // The window object (its destruction unregisters the editor).
    virtual QObject* EditorObject() = 0;

    virtual void SetTemplateName(const QString& Name) = 0;
    // Forgets the marks, the document, its data stream and the saved state for a new document.
    virtual void ResetDocument() = 0;
    // Shows the window until the user answers; one of the results above.
    virtual int ShowAndWait() = 0;
    // A question for a free field, for a field of a table, or the marking of a table's records.
    virtual void StartFieldInput(const QString& Name, const QString& Value, int Kind, const QString& Caption,
                                 const QString& Format) = 0;
    virtual void StartTableFieldInput(const QString& Name, const QString& Value, int Kind,
                                      data::DataSet* DataSet, QString& Format, const QString& Table,
                                      const QString& Caption) = 0;
    virtual void StartRecordSelection(data::DataSet* DataSet, const QString& Table) = 0;
    // The value of the current question: the prepared value, then the answer.
    virtual QString Value() const = 0;
    // Merges the template into a findings document file, stored for Key when the document was saved.
    virtual void MergeTemplate(const QString& TemplateName, bool WordFlag, QString& FileName,
                               const QVariant& Key) = 0;
    virtual void OpenInWord(const QString& FileName) = 0;
    // The findings module the window works with.
    virtual void SetDataModule(QObject* Module) = 0;
    // What the window's save command calls.
    virtual void SetSaveRequest(std::function<void()> Request) = 0;
    // The RTF text the window shows: the preview while a template is filled, the result afterwards.
    virtual void SetDocumentText(const QString& Text) = 0;
    virtual QString DocumentText() const = 0;
    // The pending tag, selected when the window is shown.
    virtual void SetCurrentTag(const QString& Tag) = 0;
    virtual QString CurrentTag() const = 0;
    // The list of the fields entered so far ("caption (qualifier)=value"); hidden while empty.
    virtual void ShowFieldList(const QStringList& Lines, int SelectedRow) = 0;
    virtual void HideFieldList() = 0;
    // The row of the field list the user picked (1 the first field, 0 none).
    virtual int PickedRow() const = 0;
    virtual void SetPickedRow(int Row) = 0;
    // The mail-merge data of the document; created when asked to, else nullptr while there is none.
    virtual QByteArray* DataStream(bool Create) = 0;
    // False only when the records of this data set were marked and its current record is not marked.
    virtual bool IsRecordSelected(data::DataSet* DataSet) = 0;
    // Shows the finished document for editing (not read-only, no input panels).
    virtual void ShowDocument() = 0;
    virtual void CloseEditor() = 0;
};

// The one registered editor; nullptr while none is registered or after its window was destroyed.
void SetBefundEditor(IBefundEditor* Editor);
IBefundEditor* BefundEditor();
