#pragma once

#include <QFlags>
#include <QString>
#include <QtGlobal>
#include <exception>
#include <stdexcept>

// Shared vocabulary of the data-set family: states, field types, events and the errors of data access.
namespace data {

enum class DataSetState
{
    Inactive,
    Browse,
    Edit,
    Insert,
    SetKey,
    CalcFields,
    Filter
};

enum class FieldKind
{
    Data,
    Calculated,
    Lookup
};

enum class FieldType
{
    Unknown,
    String,
    FixedChar,
    SmallInt,
    Integer,
    LargeInt,
    Boolean,
    Float,
    Currency,
    BCD,
    Date,
    Time,
    DateTime,
    Memo,
    Blob
};

// What a data set does after its post, delete or edit error event ran.
enum class DataAction
{
    Fail,  // raise the error again
    Abort, // end the operation silently (EAbort)
    Retry  // run the operation again
};

// Notifications a data set sends to its data sources and they to their links.
enum class DataEvent
{
    FieldChange,     // info: the field
    RecordChange,    // info: the field or none
    DataSetChange,   // the records shown changed as a whole
    DataSetScroll,   // the current record moved
    LayoutChange,    // fields or their display changed
    UpdateRecord,    // controls must hand their pending text to the fields
    UpdateState,     // the state changed
    CheckBrowseMode, // the data set leaves edit or insert state
    FocusControl     // info: the field whose control should take the focus
};

enum LocateOption
{
    loCaseInsensitive = 0x1,
    loPartialKey = 0x2
};
Q_DECLARE_FLAGS(LocateOptions, LocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(LocateOptions)

enum FilterOption
{
    foCaseInsensitive = 0x1,
    foNoPartialCompare = 0x2
};
Q_DECLARE_FLAGS(FilterOptions, FilterOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(FilterOptions)

// Identifies one record of a data set for as long as the record is held; 0 is no record.
using Bookmark = quint64;

// A misuse of a data set or field, or a value that does not fit a field; the message is German.
class EDatabaseError : public std::runtime_error
{
public:
    explicit EDatabaseError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString& message() const noexcept { return m_message; }

private:
    QString m_message;
};

// Ends an operation without a message (an error handler answered "abort", or a handler stopped it).
class EAbort : public std::exception
{
public:
    const char* what() const noexcept override { return "Operation abgebrochen"; }
};

} // namespace data
