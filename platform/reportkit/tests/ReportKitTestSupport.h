#pragma once
// Memory tables and templates the report kit's tests run on.
#include "platform/data/MemTable.h"
#include "platform/reportkit/Report.h"

#include <QString>
#include <memory>

namespace reportkit::testing {

// The template of that name under platform/reportkit/tests/data.
ReportTemplate LoadFixture(const char* fileName);
QString FixturePath(const char* fileName);

// Posting lines of three customers (Aigner 3 lines, Berger 2, Müller 4), one group per customer.
std::unique_ptr<data::MemTable> MakePostings();

// Invoices (3) and their lines; the lines show only those of the current invoice, as a data module
// links a detail to its master.
struct InvoiceTables
{
    std::unique_ptr<data::MemTable> invoices;
    std::unique_ptr<data::MemTable> lines;
};
InvoiceTables MakeInvoices();

// Runs a command (argument vector, no shell) and gives its standard output; exit code in *code.
QByteArray RunTool(const QString& program, const QStringList& args, int* code = nullptr);

} // namespace reportkit::testing
