// Object list files of the selection grid: a value list of object numbers that becomes a condition.
#include "fuzz/FuzzInput.h"
#include "platform/core/CodePage.h"
#include "shell/search/FrameAuswahlGrid.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = CodePage::fromWindows1252(QByteArrayView(data, qsizetype(size)));
    QStringList numbers;
    if (!TFRAuswahlGrid::ParseObjectList(text, numbers)) return 0;
    // Whatever is accepted is exactly what the grid writes, and its condition quotes every value.
    if (TFRAuswahlGrid::ObjectListText(numbers) != text) std::abort();
    const QString condition = TFRAuswahlGrid::ObjectListCondition(numbers);
    if (!numbers.isEmpty() && condition.count(u'\'') % 2 != 0) std::abort();
    return 0;
}
