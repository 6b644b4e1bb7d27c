// Article import files and their schemas: the input's first part (up to a line "----") is a schema
// text, the rest the supplier's file; both bytes as the file reader decodes them (UTF-8 or
// Windows-1252). Every record's assigned column goes through the article conversions with the
// schema's own format and VAT lines, and the header through the automatic assignment.
#include "foundation/texts/ReportOptionStream.h"
#include "fuzz/FuzzInput.h"
#include "interfaces/CSVImportSchema.h"
#include "interfaces/DatenCSVImportBasis.h"
#include "tariffs/master/ArtikelImportRegeln.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype cut = bytes.indexOf("\n----\n");
    const QString schemaText = TDMCSVImportBasis::DecodeFileText(cut < 0 ? QByteArray() : bytes.left(cut));
    const QString fileText = TDMCSVImportBasis::DecodeFileText(cut < 0 ? bytes : bytes.mid(cut + 6));

    const QStringList mapping = csvschema::SplitLines(schemaText);
    const QString format = csvschema::Option(mapping, QStringLiteral("@TARIFNR"));
    const double ust = artikelimport::ParseZahl(csvschema::Option(mapping, QStringLiteral("@UST"))).value_or(0.0);

    TZPReportOptionStream stream(fileText);
    stream.First();
    const QStringList columns = csvschema::HeaderColumns(stream.HeaderText());
    // The distance table grows with both names: keep the assignment to what a real header holds.
    if (columns.size() <= 64)
        csvschema::AutoAssign({QStringLiteral("TARIFNR"), QStringLiteral("NAME"), QStringLiteral("EKPREIS")}, columns);
    for (int n = 0; !stream.Eof() && n < 10000; stream.Next(), ++n) {
        for (const QString& line : mapping) {
            if (csvschema::IsOptionLine(line)) continue;
            const QString value = csvschema::LineValue(line);
            if (csvschema::IsConstant(value)) {
                csvschema::ConstantText(value);
                continue;
            }
            const QString text = stream.GetFieldValue(value.trimmed());
            artikelimport::FormatArtikelNr(format, text);
            artikelimport::BetragOhneUst(text, ust);
        }
    }
    return 0;
}
