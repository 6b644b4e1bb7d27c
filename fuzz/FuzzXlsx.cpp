// Workbooks (.xlsx) as the spreadsheet component opens them: a zip archive of XML parts.
#include "fuzz/FuzzInput.h"
#include "platform/office/Workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const auto book = office::Workbook::LoadFromData(
            QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
        for (int i = 0; i < book->SheetCount(); ++i) {
            const office::Worksheet* sheet = book->Sheet(i);
            for (int r = sheet->FirstRow(); r > 0 && r <= sheet->LastRow() && r < sheet->FirstRow() + 50; ++r)
                for (int c = sheet->FirstColumn();
                     c > 0 && c <= sheet->LastColumn() && c < sheet->FirstColumn() + 50; ++c)
                    sheet->GetCell(r, c).value.toString();
        }
    } catch (const office::WorkbookError&) {
    }
    return 0;
}
