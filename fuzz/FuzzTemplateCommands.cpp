// RTF templates whose hidden tags call the command set of the template source: every command, every
// question kind and the string fields, on any bytes, with an editor that answers every question.
#include "documents/templates/BefundEditor.h"
#include "documents/templates/SourcesRTF.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/data/MemTable.h"
#include "reports/engine/TRTFReport.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Answers every question with "1" (closing after many, so that no template asks for ever).
class AnsweringEditor : public QObject, public IBefundEditor
{
public:
    int questions = 0;
    QString document, tag, value;
    QByteArray stream;

    QObject* EditorObject() override { return this; }
    void SetTemplateName(const QString&) override {}
    void ResetDocument() override { stream.clear(); }
    int ShowAndWait() override
    {
        value = QStringLiteral("1");
        return ++questions > 200 ? ResultClosed : ResultNext;
    }
    void StartFieldInput(const QString&, const QString& Value, int, const QString&, const QString&) override
    {
        value = Value;
    }
    void StartTableFieldInput(const QString&, const QString& Value, int, data::DataSet*, QString&,
                              const QString&, const QString&) override
    {
        value = Value;
    }
    void StartRecordSelection(data::DataSet*, const QString&) override {}
    QString Value() const override { return value; }
    void MergeTemplate(const QString&, bool, QString& FileName, const QVariant&) override
    {
        FileName.clear();
    }
    void OpenInWord(const QString&) override {}
    void SetDataModule(QObject*) override {}
    void SetSaveRequest(std::function<void()>) override {}
    void SetDocumentText(const QString& Text) override { document = Text; }
    QString DocumentText() const override { return document; }
    void SetCurrentTag(const QString& Tag) override { tag = Tag; }
    QString CurrentTag() const override { return tag; }
    void ShowFieldList(const QStringList&, int) override {}
    void HideFieldList() override {}
    int PickedRow() const override { return 0; }
    void SetPickedRow(int) override {}
    QByteArray* DataStream(bool) override { return &stream; }
    bool IsRecordSelected(data::DataSet*) override { return true; }
    void ShowDocument() override {}
    void CloseEditor() override {}
};

// The template's own tables: "pos" with a string field, also behind "feuerstätte".
class FuzzSource : public TSRCRtf
{
public:
    data::DataSet* table = nullptr;
    void GetTable(const QString& TableName, data::DataSet*& DataSet) override
    {
        const QString name = TableName.trimmed().toLower();
        if (name == u"pos" || name == u"objekt")
            DataSet = table;
        else
            TSRCRtf::GetTable(TableName, DataSet);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static data::MemTable* table = [] {
        auto* t = new data::MemTable;
        t->FieldDefs().Add(QStringLiteral("ID"), data::FieldType::Integer);
        t->FieldDefs().Add(QStringLiteral("NAME1"), data::FieldType::String, 20);
        t->FieldDefs().Add(QStringLiteral("STRINGFELD"), data::FieldType::Memo);
        t->FieldDefs().Add(QStringLiteral("DATUM"), data::FieldType::DateTime);
        t->CreateDataSet();
        t->AppendRecord({1, QStringLiteral("Bauer"), QStringLiteral("Art:\tGas\r\nWert:\t1,5\r\n"),
                         QDateTime(QDate(2024, 1, 5), QTime(10, 15))});
        t->AppendRecord({2, QVariant(), QVariant(), QVariant()});
        return t;
    }();
    static QTemporaryDir folder;
    SetMessageDlgFunction([](const QString&, TMsgDlgType, int) { return int(mrOk); });
    const QString path = folder.filePath(QStringLiteral("Vorlage.rtf"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    AnsweringEditor editor;
    SetBefundEditor(&editor);
    {
        FuzzSource source;
        source.table = table;
        source.SRMaster->SetDataSet(table);
        source.SRFeuer->SetDataSet(table);
        source.Generator->ProcessMessages = false;
        source.SetVorlage(path);
        try {
            source.Execute();
            (void)source.GetResult();
            source.Finish();
        } catch (const std::exception&) {
            // refused input is no finding
        }
        if (table->State() != data::DataSetState::Browse) table->Cancel();
    }
    SetBefundEditor(nullptr);
    SetMessageDlgFunction(nullptr);
    return 0;
}
