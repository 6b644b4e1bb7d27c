#pragma once

#include "foundation/errors/ERuVexaError.h"

// Raised when a text is not the number, date or time a routine has to read from it. The messages are
// the run time's German conversion texts, so that the error display shows what the user knows.
class EConvertError : public ERuVexaError
{
public:
    using ERuVexaError::ERuVexaError;

    static EConvertError invalidInteger(const QString& text)
    {
        return EConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text));
    }
    static EConvertError invalidFloat(const QString& text)
    {
        return EConvertError(QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(text));
    }
    static EConvertError invalidDate(const QString& text)
    {
        return EConvertError(QStringLiteral("'%1' ist kein gültiges Datum").arg(text));
    }
};
