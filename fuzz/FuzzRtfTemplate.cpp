// RTF templates from the template folder: the recognition of their hidden tags, the generation with
// its blocks and loops, and the expression language of the tags, on any bytes.
#include "fuzz/FuzzInput.h"
#include "platform/core/CodePage.h"
#include "platform/data/MemTable.h"
#include "reports/engine/TRTFReport.h"

#include <QDate>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static data::MemTable* table = [] {
        auto* t = new data::MemTable;
        t->FieldDefs().Add(QStringLiteral("name"), data::FieldType::String, 20);
        t->FieldDefs().Add(QStringLiteral("nr"), data::FieldType::Integer);
        t->FieldDefs().Add(QStringLiteral("datum"), data::FieldType::Date);
        t->CreateDataSet();
        t->AppendRecord({QStringLiteral("Bauer"), 2, QDate(2024, 1, 5)});
        t->AppendRecord({QStringLiteral("Anton"), QVariant(), QVariant()});
        return t;
    }();
    const QString input = CodePage::fromWindows1252(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));

    TRTFReport engine;
    engine.OnGetTable = [](TRTFReport*, const QString& name, data::DataSet*& ds) {
        if (name == u"t" || name == u"pos") ds = table;
    };
    engine.OnTag = [](TRTFReport* sender, const QString& name, TArgList& args, int count) -> QVariant {
        if (name == u"plain" && count > 0) {
            QString inserted;
            sender->InsertPlainText(TRTFReport::ValueText(args[0]), inserted);
        }
        return count > 0 ? args[0] : QVariant(name);
    };
    engine.Template = input;
    QString document;
    try {
        engine.Execute(document);
    } catch (const ERTFReportError&) {
    }
    (void)RtfDocumentBytes(document);

    QString converted;
    engine.ConvertTags(converted);

    engine.Evaluate(input);
    return 0;
}
