#pragma once

#include <QString>
#include <exception>

// The program's own exception hierarchy. Windows catch ERuVexaError while saving, deleting and
// undoing and show its message; the subclasses let callers react to a kind of failure.
class ERuVexaError : public std::exception
{
public:
    explicit ERuVexaError(const QString& message) : m_message(message), m_utf8(message.toUtf8()) {}
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

#define RUVEXA_ERROR_CLASS(Name)                                                                             \
    class Name : public ERuVexaError                                                                         \
    {                                                                                                        \
    public:                                                                                                  \
        using ERuVexaError::ERuVexaError;                                                                    \
    };

RUVEXA_ERROR_CLASS(EOutlookSyncError)
RUVEXA_ERROR_CLASS(EBuchungsException)
RUVEXA_ERROR_CLASS(ERVDeleteError)
RUVEXA_ERROR_CLASS(ECalculationError)
RUVEXA_ERROR_CLASS(ERVRechError)
RUVEXA_ERROR_CLASS(ERVFieldError)
RUVEXA_ERROR_CLASS(ERVDeadlock)
#undef RUVEXA_ERROR_CLASS

// A record that cannot be stored; the code is the violated constraint's number, 0 when none.
class ERVDataSetError : public ERuVexaError
{
public:
    explicit ERVDataSetError(const QString& message, int code = 0) : ERuVexaError(message), m_code(code) {}
    static ERVDataSetError CreateCode(const QString& message, int code)
    {
        return ERVDataSetError(message, code);
    }
    int code() const noexcept { return m_code; }

private:
    int m_code;
};
