/*
 * Lets code read program options, the federal state and the document folder through functions
 * installed at run time, without knowing who supplies them. Each reader sits in a function-local
 * static, so it exists whenever it is first set or read. While none is installed, the reads answer
 * with an empty text or 0.
 */
#include "foundation/ProgramValues.h"

#include "foundation/TextHelpers.h"

#include <utility>

namespace {

OptionValueReader& optionReader()
{
    static OptionValueReader reader;
    return reader;
}

std::function<int()>& federalStateReader()
{
    static std::function<int()> reader;
    return reader;
}

std::function<QString()>& documentFolderReader()
{
    static std::function<QString()> reader;
    return reader;
}

QVariant readOption(int number)
{
    const OptionValueReader& reader = optionReader();
    return reader ? reader(number) : QVariant();
}

} // namespace

void SetOptionValueReader(OptionValueReader reader)
{
    optionReader() = std::move(reader);
}

QString ReadOptionText(int number)
{
    const QVariant value = readOption(number);
    return value.isNull() ? QString() : value.toString();
}

// A value that Qt cannot convert is tried once more as text with TryTextToInt. Null and unreadable
// values both give 0, so callers cannot tell them from a stored 0.
int ReadOptionInt(int number)
{
    const QVariant value = readOption(number);
    if (value.isNull()) return 0;
    bool ok = false;
    const int asInt = value.toInt(&ok);
    if (ok) return asInt;
    int parsed = 0;
    return TryTextToInt(value.toString(), parsed) ? parsed : 0;
}

void SetFederalStateReader(std::function<int()> reader)
{
    federalStateReader() = std::move(reader);
}

int ReadFederalState()
{
    const auto& reader = federalStateReader();
    return reader ? reader() : 0;
}

void SetDocumentFolderReader(std::function<QString()> reader)
{
    documentFolderReader() = std::move(reader);
}

QString ReadDocumentFolder()
{
    const auto& reader = documentFolderReader();
    return reader ? reader() : QString();
}
