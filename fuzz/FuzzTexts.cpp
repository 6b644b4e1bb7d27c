// Money, numbers, dates and version numbers typed by users or read from files, and the 8-bit code pages.
#include "foundation/data/DBConnectRoutines.h"
#include "foundation/errors/EConvertError.h"
#include "fuzz/FuzzInput.h"
#include "platform/core/CodePage.h"
#include "platform/core/Currency.h"
#include "platform/data/GermanFormat.h"

#include <QByteArrayView>
#include <QDateTime>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzz::text(data, size);
    try {
        Currency::parse(text);
    } catch (const std::exception&) {
    }
    double d = 0;
    qint64 n = 0;
    QDateTime dt;
    QDate date;
    QTime time;
    data::TryStrToFloat(text, &d);
    data::TryStrToInt64(text, &n);
    data::TryStrToDateTime(text, &dt);
    data::TryStrToDate(text, &date);
    data::TryStrToTime(text, &time);
    for (int (*version)(const QString&) : {VersionToInt2, VersionToInt3, VersionToInt4}) {
        try {
            version(text);
        } catch (const EConvertError&) {
        }
    }
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    CodePage::toWindows1252(CodePage::fromWindows1252(bytes));
    CodePage::toOem850(CodePage::fromOem850(bytes));
    CodePage::toWindows1252(text);
    return 0;
}
