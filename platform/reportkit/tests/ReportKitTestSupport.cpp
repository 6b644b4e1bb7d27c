/*
 * Supplies the report kit's tests with fixture templates from the source tree, small in-memory
 * tables with fixed contents, and a way to run external programs. A table is built in one order:
 * field definitions, CreateDataSet(), records, and then the cursor is put on the first row. The
 * invoice pair is also wired together: a filter on the lines reads the current invoice, and
 * scrolling the invoices refreshes the lines.
 */
#include "platform/reportkit/tests/ReportKitTestSupport.h"

#include "platform/core/BuildPaths.h"
#include "platform/core/Currency.h"
#include "platform/data/Field.h"

#include <QDate>
#include <QProcess>

namespace reportkit::testing {

QString FixturePath(const char* fileName)
{
    return ruvexa::BuildSourceDir() + QStringLiteral("/platform/reportkit/tests/data/") + QString::fromUtf8(fileName);
}

ReportTemplate LoadFixture(const char* fileName)
{
    return ReportTemplate::fromFile(FixturePath(fileName));
}

std::unique_ptr<data::MemTable> MakePostings()
{
    auto t = std::make_unique<data::MemTable>();
    t->FieldDefs().Add(QStringLiteral("KUNDE"), data::FieldType::String, 40);
    t->FieldDefs().Add(QStringLiteral("TEXT"), data::FieldType::String, 80);
    t->FieldDefs().Add(QStringLiteral("BETRAG"), data::FieldType::Currency);
    t->FieldDefs().Add(QStringLiteral("DATUM"), data::FieldType::Date);
    t->CreateDataSet();
    // Amounts are text with a decimal comma and go through Currency::parse. The customers' totals
    // are 1291,75 for Aigner, 1000080,10 for Berger and 61,00 for Müller; changing a row changes
    // what reports over this table print.
    const struct
    {
        const char* kunde;
        const char* text;
        const char* betrag;
        int day;
    } rows[] = {
        {"Aigner", "Kehrung Fang 1", "1234,5", 3},   {"Aigner", "Messung", "45,25", 4},
        {"Aigner", "Anfahrt", "12", 5},              {"Berger", "Kehrung", "80,1", 6},
        {"Berger", "Überprüfung", "1000000", 7},     {"Müller", "Kehrung Fang 1", "10", 8},
        {"Müller", "Kehrung Fang 2", "20", 9},       {"Müller", "Abgasmessung", "30,55", 10},
        {"Müller", "Anfahrt", "0,45", 11},
    };
    for (const auto& r : rows)
        t->AppendRecord({QString::fromUtf8(r.kunde), QString::fromUtf8(r.text),
                         QVariant::fromValue(Currency::parse(QString::fromUtf8(r.betrag))), QDate(2025, 3, r.day)});
    t->First();
    return t;
}

InvoiceTables MakeInvoices()
{
    InvoiceTables out;
    out.invoices = std::make_unique<data::MemTable>();
    out.invoices->FieldDefs().Add(QStringLiteral("RECHNR"), data::FieldType::Integer);
    out.invoices->FieldDefs().Add(QStringLiteral("NAME"), data::FieldType::String, 40);
    out.invoices->CreateDataSet();
    out.invoices->AppendRecord({101, QStringLiteral("Aigner")});
    out.invoices->AppendRecord({102, QStringLiteral("Berger")});
    out.invoices->AppendRecord({103, QStringLiteral("Müller")});

    out.lines = std::make_unique<data::MemTable>();
    out.lines->FieldDefs().Add(QStringLiteral("RECHNR"), data::FieldType::Integer);
    out.lines->FieldDefs().Add(QStringLiteral("TEXT"), data::FieldType::String, 40);
    out.lines->FieldDefs().Add(QStringLiteral("BETRAG"), data::FieldType::Currency);
    out.lines->CreateDataSet();
    const struct
    {
        int nr;
        const char* text;
        const char* betrag;
    } rows[] = {{101, "Kehrung", "50"}, {101, "Messung", "25,5"}, {102, "Kehrung", "60"},
                {103, "Kehrung", "70"}, {103, "Anfahrt", "5"},    {103, "Messung", "30"}};
    for (const auto& r : rows)
        out.lines->AppendRecord({r.nr, QString::fromUtf8(r.text), QVariant::fromValue(Currency::parse(QString::fromUtf8(r.betrag)))});

    // The callbacks hold plain pointers to the tables, not to the unique_ptrs in out, so they stay
    // valid when the struct is returned or moved. They own nothing: both tables must be kept
    // together for as long as either is used.
    data::MemTable* invoices = out.invoices.get();
    data::MemTable* lines = out.lines.get();
    lines->OnFilterRecord = [invoices](data::DataSet& ds, bool& accept) {
        // The checks come first so that RECHNR is read only from an open, non-empty master;
        // otherwise no line is accepted. On invoice 101 the lines with 50 and 25,5 pass, on 102
        // only the one with 60.
        accept = invoices->Active() && !invoices->IsEmpty()
                 && ds.FieldByName(QStringLiteral("RECHNR"))->AsInteger()
                        == invoices->FieldByName(QStringLiteral("RECHNR"))->AsInteger();
    };
    lines->SetFiltered(true);
    invoices->AfterScroll = [lines](data::DataSet&) { lines->Refresh(); };
    invoices->First();
    // Applies the filter for invoice 101 explicitly, so the first view of the lines does not hang
    // on First() having fired AfterScroll.
    lines->Refresh();
    return out;
}

QByteArray RunTool(const QString& program, const QStringList& args, int* code)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(120000);
    // QProcess gives a meaningful exit code only after a normal exit, so a crash is reported as
    // -1.
    if (code) *code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput();
}

} // namespace reportkit::testing
