#pragma once

#include "documents/templates/BefundEditor.h"
#include "documents/windows/FormBefundBasis.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <memory>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QEventLoop;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;
class TDMBefund;
class TZPDataSource;
class TZPDateEdit;
class TZPDBGrid;
class TZPFloatEdit;
class TZPMemo;
class TZPValueListEditor;

namespace data {
class DataSet;
}

// "Ruvexa-Texteditor": the one window in which templates are filled. While a template runs the editor
// shows the document generated so far (read-only, the pending tag selected) and the panel below asks
// the current question in the control of its kind, or lets the user mark the records a loop takes;
// afterwards the finished document is edited, saved as a finding or opened in the word processor.
// The start-up container makes it once and keeps it hidden between uses; it registers itself as the
// findings editor of the template sources.
class TFOBefund : public TFOBefundBasis, public IBefundEditor
{
    Q_OBJECT

public:
    explicit TFOBefund(QWidget* owner = nullptr);
    ~TFOBefund() override;

    // The records marked for a table by a record selection: the lower-cased table name, its data set
    // and the marked record numbers, each between blanks.
    struct Selection
    {
        QString Table;
        data::DataSet* DataSet = nullptr;
        QString RecNos;
    };

    // --- controls
    QWidget* PAWork = nullptr;
    QWidget* PAAnz = nullptr;
    QLabel* LblTabelle = nullptr;
    QPushButton* BtnAlle = nullptr;
    QPushButton* BtnKeinen = nullptr;
    QPushButton* BtnUmkehren = nullptr;
    TZPDBGrid* Grid = nullptr;
    TZPDataSource* SRGrid = nullptr;
    QWidget* PAInfo = nullptr;
    QLabel* DBNr = nullptr;
    QLabel* DBName = nullptr;
    QWidget* PAInput = nullptr;
    QLabel* LblText = nullptr;
    QWidget* PADatum = nullptr;
    TZPDateEdit* EDDatum = nullptr;
    QWidget* PACombo = nullptr;
    QComboBox* EDCombo = nullptr;
    QWidget* PAZahl = nullptr;
    TZPFloatEdit* EDZahl = nullptr;
    QWidget* PAText = nullptr;
    TZPMemo* EDMemo = nullptr;
    QWidget* PAJN = nullptr;
    QGroupBox* RGJN = nullptr;
    QPushButton* BtnBack = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnFertig = nullptr;
    TZPValueListEditor* EDFelder = nullptr;
    QAbstractButton* WordButton = nullptr;

    // --- state
    int InputMode = 0; // 0 free field, 1 field of a table, 2 marking records
    int Kind = 0;
    QString Format;
    bool Saved = false;
    QString FindingKind;
    QList<Selection> Selections;
    bool DataFileWritten = false;
    QString TemplateName;
    int Result = 0;
    // The memo's length limit for a text field of a table (0: none).
    int MemoMaxLength = 0;

    // The items of the yes/no question and the chosen one (-1 none).
    QStringList JNItems() const;
    int JNIndex() const;
    void SetJNIndex(int Index);

    // --- IBefundEditor
    QObject* EditorObject() override { return this; }
    void SetTemplateName(const QString& Name) override { TemplateName = Name; }
    void ResetDocument() override;
    int ShowAndWait() override;
    void StartFieldInput(const QString& Name, const QString& Value, int Kind, const QString& Caption,
                         const QString& Format) override;
    void StartTableFieldInput(const QString& Name, const QString& Value, int Kind, data::DataSet* DataSet,
                              QString& Format, const QString& Table, const QString& Caption) override;
    void StartRecordSelection(data::DataSet* DataSet, const QString& Table) override;
    QString Value() const override { return m_value; }
    void MergeTemplate(const QString& TemplateName, bool WordFlag, QString& FileName,
                       const QVariant& Key) override;
    void OpenInWord(const QString& FileName) override;
    void SetDataModule(QObject* Module) override;
    using TFOBasis::SetDataModule;
    void SetSaveRequest(std::function<void()> Request) override { m_saveRequest = std::move(Request); }
    void SetDocumentText(const QString& Text) override { m_documentText = Text; }
    QString DocumentText() const override { return m_documentText; }
    void SetCurrentTag(const QString& Tag) override { m_currentTag = Tag; }
    QString CurrentTag() const override { return m_currentTag; }
    void ShowFieldList(const QStringList& Lines, int SelectedRow) override;
    void HideFieldList() override;
    int PickedRow() const override { return m_pickedRow; }
    void SetPickedRow(int Row) override { m_pickedRow = Row; }
    QByteArray* DataStream(bool Create) override;
    bool IsRecordSelected(data::DataSet* DataSet) override;
    void ShowDocument() override;
    void CloseEditor() override;

    // --- operations
    void PrepareEditor();
    void LoadField(const QString& Name, const QString& Value, int Kind, const QString& Caption,
                   const QString& Format);
    void StoreInput();
    // The kind of a table field (0 when the data set has no such field); may replace Format.
    int DetermineKind(data::DataSet* DataSet, const QString& Name, QString& Format);
    void SetInfoFields(const QString& Table, data::DataSet* DataSet);
    // Writes the mail-merge data beside the document (once per document), points the document's data
    // field at it and writes the document to FileName.
    void SaveDataFile(const QString& FileName);
    void SaveDocument();
    // "&Word öffnen": the document merged into a file, not stored, opened in the word processor.
    void WordOpen();

    // The findings module bound as data module, nullptr when the module is another one.
    TDMBefund* FindingsModule() const;

    // --- buttons
    void BtnOKClick();
    void BtnFertigClick();
    void BtnBackClick();

    bool CheckFileSave() override { return true; }
    void FormClose(TCloseAction& Action) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPanels();
    void setResult(int result);
    void showKindPanel(QWidget* panel);
    void updateHeights();
    void closeGrid();

    QString m_value;
    QString m_documentText;
    QString m_currentTag;
    int m_pickedRow = 0;
    std::unique_ptr<QByteArray> m_dataStream;
    std::function<void()> m_saveRequest;
    QButtonGroup* m_jnGroup = nullptr;
    QEventLoop* m_loop = nullptr;
};

// Registers "TFOBefund" with the start-up container.
void RegisterTFOBefund();
