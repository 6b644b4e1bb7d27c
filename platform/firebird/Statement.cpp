/*
 * Runs SQL statements on a Firebird attachment through the client library's object interface.
 * prepare replaces named parameters by "?", lets the server describe parameters and columns and
 * sizes the output buffer. execute packs the parameter values into a message and either opens a
 * cursor or runs the statement at once. fetch and fetchRecord then decode the output buffer
 * through one shared template, into a row of QVariants or into packed records. The handles belong
 * to one attachment, so a changed generation number makes execute prepare again.
 */
#include "platform/firebird/Statement.h"

#include "FbInternal.h"
#include "platform/core/PackedRecords.h"
#include "platform/firebird/SqlQuote.h"
#include "platform/firebird/StatementCount.h"

#include <QDateTime>
#include <QHash>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ibase.h>
#include <vector>

using namespace Firebird;

namespace fb {

using detail::call;

namespace {

constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUtf8 = 4;
// The buffer size for reading blobs and the largest piece written at once; a longer segment
// arrives in several reads.
constexpr unsigned kMaxSegment = 32768;

bool isIdentStart(QChar c)
{
    // isLetter also accepts letters beyond ASCII, so an umlaut does not end a parameter name
    // early.
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

bool isIdentChar(QChar c)
{
    return isIdentStart(c) || c.isDigit();
}

// PSQL bodies use ":NAME" for their own variables; those statements are sent as they are.
bool takesParameters(const QString& sql)
{
    static const char* const psql[] = {"CREATE", "ALTER",   "RECREATE", "DECLARE",
                                       "DROP",   "COMMENT", "GRANT",    "REVOKE"};
    qsizetype i = 0;
    // skip leading blanks and comments
    for (;;) {
        while (i < sql.size() && sql.at(i).isSpace())
            ++i;
        if (sql.mid(i, 2) == QLatin1String("--")) {
            while (i < sql.size() && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (sql.mid(i, 2) == QLatin1String("/*")) {
            // An unclosed comment swallows the rest of the text; the first word is then empty and
            // the statement counts as one that takes parameters.
            const qsizetype e = sql.indexOf(QLatin1String("*/"), i + 2);
            i = e < 0 ? sql.size() : e + 2;
        } else {
            break;
        }
    }
    qsizetype j = i;
    while (j < sql.size() && sql.at(j).isLetter())
        ++j;
    const QString first = sql.mid(i, j - i).toUpper();
    for (const char* k : psql)
        if (first == QLatin1String(k)) return false;
    // EXECUTE alone does not decide: "EXECUTE PROCEDURE P(:X)" takes parameters, while EXECUTE
    // BLOCK has a body with variables of its own.
    if (first == QLatin1String("EXECUTE")) {
        const QString rest = sql.mid(j).trimmed();
        if (rest.startsWith(QLatin1String("BLOCK"), Qt::CaseInsensitive)) return false;
    }
    return true;
}

} // namespace

namespace {

// The parameters of a statement's text: ":NAME", "?NAME" and "?" become "?".
void parseInto(const QString& sql, ParsedParams& out)
{
    // Literals and comments are copied whole, so the colon in '12:30' starts no parameter. Each
    // "?" written outside them gets one entry in positions, in text order: "A = :X AND B = ? AND C
    // = :x" becomes "A = ? AND B = ? AND C = ?" with the positions "X", "" and "X".
    out.sql.reserve(sql.size());
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // literal or quoted name
            const qsizetype j = fb::sql::QuotedEnd(sql, i);
            out.sql += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0) j = n;
            out.sql += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            qsizetype j = sql.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out.sql += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('?') && !(i + 1 < n && isIdentStart(sql.at(i + 1)))) {
            // An unnamed parameter is entered with an empty name, which prepare takes as a
            // separate parameter each time.
            out.sql += c;
            out.positions << QString();
            ++i;
        } else if ((c == QLatin1Char(':') || c == QLatin1Char('?')) && i + 1 < n && isIdentStart(sql.at(i + 1))) {
            // Report dataset definitions write "?NAME" for the named parameter ":NAME".

            qsizetype j = i + 1;
            while (j < n && isIdentChar(sql.at(j)))
                ++j;
            // Upper case makes ":name" and "?NAME" the same parameter, and paramIndex relies on it
            // when it looks a name up.
            out.positions << sql.mid(i + 1, j - i - 1).toUpper();
            out.sql += QLatin1Char('?');
            i = j;
        } else {
            // A colon without a letter, "_" or "$" after it lands here too, so the bounds in
            // "A[1:2]" stay as written.
            out.sql += c;
            ++i;
        }
    }
}

// EXECUTE BLOCK declares its input parameters in brackets before its body: "(X INTEGER = ?)"; the
// body's ":NAME" are its own variables. The end of that declaration, or -1 when there is none.
qsizetype blockInputsEnd(const QString& sql)
{
    const qsizetype block = sql.indexOf(QLatin1String("BLOCK"), 0, Qt::CaseInsensitive);
    if (block < 0) return -1;
    qsizetype i = block + 5;
    while (i < sql.size() && sql.at(i).isSpace())
        ++i;
    // Without a bracket right after BLOCK the block has no inputs, and the text is sent unchanged.
    if (i >= sql.size() || sql.at(i) != QLatin1Char('(')) return -1;
    int depth = 0;
    while (i < sql.size()) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            i = fb::sql::QuotedEnd(sql, i);
            continue;
        }
        if (c == QLatin1Char('(')) ++depth;
        // Inner brackets of a type must not end the list: in "(X NUMERIC(10,2) = ?)" the first ")"
        // lowers the depth from 2 to 1, and the last one reaches 0 and gives the position after
        // it.
        if (c == QLatin1Char(')') && --depth == 0) return i + 1;
        ++i;
    }
    return -1;
}

} // namespace

// Splits the text into what the server gets and the parameter names by position. There are three
// cases: an ordinary statement is parsed as a whole, EXECUTE BLOCK just up to the end of its input
// list, and other PSQL or DDL text is passed on as it is with no positions.
ParsedParams parseParams(const QString& sql)
{
    ParsedParams out;
    if (!takesParameters(sql)) {
        const qsizetype inputs = blockInputsEnd(sql);
        // The word BLOCK may also occur in a CREATE or COMMENT statement, so the text must begin
        // with EXECUTE as well.
        if (inputs < 0 || !sql.trimmed().startsWith(QLatin1String("EXECUTE"), Qt::CaseInsensitive)) {
            out.sql = sql;
            return out;
        }
        parseInto(sql.left(inputs), out);
        out.sql += sql.mid(inputs);
        return out;
    }
    parseInto(sql, out);
    return out;
}

struct Statement::Impl
{
    // Neither the database nor the transaction is owned; both have to outlive the statement,
    // because freeing the handles still uses the attachment.
    Database* db = nullptr;
    Transaction* tr = nullptr;
    QString sql;
    ParsedParams parsed;
    IStatement* stmt = nullptr;
    quint64 generation = 0; // the database's attachment the statement was prepared on
    IMessageMetadata* inMeta = nullptr; // as the server describes the parameters
    IMessageMetadata* outMeta = nullptr;
    IMessageMetadata* bindMeta = nullptr; // parameters as we send them
    // The kinds of values bindMeta was made for (type, character set and subtype per parameter) and its
    // layout; the server's own type and length of each parameter. A statement executed in a loop builds
    // its message in the same buffer each time instead of asking the metadata and allocating anew.
    std::vector<std::uint64_t> bindSignature;
    std::vector<unsigned> bindOffset, bindNullOffset, bindLength;
    unsigned bindMessageLength = 0;
    std::vector<unsigned> inType, inLength;
    std::vector<unsigned char> inBuf;
    IResultSet* rs = nullptr;
    StatementType type = StatementType::Unknown;

    QStringList names;       // distinct parameters
    // For "A = :X AND B = :Y AND C = :X" this is 0, 1, 0: three places in the message, two values.
    std::vector<int> slotOf; // position -> distinct parameter
    QVariantList values;     // per distinct parameter
    // One entry per position, like slotOf and not like names, since the server describes each "?"
    // separately.
    std::vector<ColumnInfo> inInfo;

    std::vector<ColumnInfo> columns;
    // Upper-cased result name to column index, for the lookup by name without regard to case.
    QHash<QString, int> columnByName;
    // The layout of outBuf, one entry per column, read once in prepareOutput so that decoding a
    // row does not ask the metadata again.
    std::vector<unsigned> outOffset, outNullOffset, outType, outLength;
    std::vector<unsigned char> outBuf;
    QVariantList row;
    bool rowHeld = false; // row holds the values of a fetch, not nulls
    qint64 affected = 0;

    ~Impl() { freeAll(); }

    // Gives the handles back in order: the cursor first, then the metadata, then the statement the
    // cursor came from. Each member is set to null before its handle is closed, so a second call
    // finds nothing to do. A successful close or free releases the interface by itself, which is
    // why release follows just a failed one. Names and values are left alone.
    void freeAll()
    {
        // A failed close or free (the attachment is gone) leaves the handle to be released.
        auto safe = [](auto fn, auto* handle) {
            try {
                fn();
            } catch (const Error&) {
                handle->release();
            }
        };
        if (rs) {
            IResultSet* r = rs;
            rs = nullptr;
            safe([&] { call([&](ThrowStatusWrapper* st) { r->close(st); }); }, r);
        }
        for (IMessageMetadata** m : {&inMeta, &outMeta, &bindMeta})
            if (*m) {
                (*m)->release();
                *m = nullptr;
            }
        if (stmt) {
            IStatement* s = stmt;
            stmt = nullptr;
            safe([&] { call([&](ThrowStatusWrapper* st) { s->free(st); }); }, s);
        }
        // The signature has to go together with bindMeta, or the layout of the old statement could
        // seem to fit the next one.
        bindSignature.clear();
        bindOffset.clear();
        bindNullOffset.clear();
        bindLength.clear();
        bindMessageLength = 0;
        inType.clear();
        inLength.clear();
    }

    ITransaction* tra()
    {
        // The transaction is started on demand, so the handle may be read only after this call.
        tr->ensureStarted();
        return tr->impl()->tra;
    }

    static ColumnInfo describe(ThrowStatusWrapper* st, IMessageMetadata* m, unsigned i)
    {
        ColumnInfo c;
        c.name = QString::fromUtf8(m->getAlias(st, i));
        c.field = QString::fromUtf8(m->getField(st, i));
        c.relation = QString::fromUtf8(m->getRelation(st, i));
        // The lowest bit of an SQL type code is the flag for "may be null"; it is masked off so
        // that the codes match the constants: 497 becomes 496, SQL_LONG.
        const unsigned t = m->getType(st, i) & ~1u;
        c.nullable = m->isNullable(st, i);
        c.scale = m->getScale(st, i);
        c.subType = m->getSubType(st, i);
        c.charSet = static_cast<int>(m->getCharSet(st, i));
        const unsigned len = m->getLength(st, i);
        c.length = static_cast<int>(len);
        switch (t) {
        case SQL_TEXT:
            c.type = ColumnType::Char;
            break;
        case SQL_VARYING:
            c.type = ColumnType::VarChar;
            break;
        case SQL_SHORT:
            c.type = ColumnType::SmallInt;
            break;
        case SQL_LONG:
            c.type = ColumnType::Integer;
            break;
        case SQL_INT64:
            c.type = ColumnType::BigInt;
            break;
        case SQL_FLOAT:
            c.type = ColumnType::Float;
            break;
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            c.type = ColumnType::Double;
            break;
        case SQL_TIMESTAMP:
            c.type = ColumnType::Timestamp;
            break;
        case SQL_TYPE_DATE:
            c.type = ColumnType::Date;
            break;
        case SQL_TYPE_TIME:
            c.type = ColumnType::Time;
            break;
        case SQL_BLOB:
            // Subtype 1 is text; every other subtype is treated as binary.
            c.type = c.subType == 1 ? ColumnType::TextBlob : ColumnType::BinaryBlob;
            break;
        case SQL_BOOLEAN:
            c.type = ColumnType::Boolean;
            break;
        default:
            // A type without a case here has none in read either and comes back as null.
            c.type = ColumnType::Unknown;
            break;
        }
        // The server reports the length in bytes and reserves four per UTF8 character: a
        // VARCHAR(20) arrives as 80 and is shown as 20. Other character sets keep the byte length.
        if ((c.type == ColumnType::Char || c.type == ColumnType::VarChar) && c.charSet == kCharsetUtf8)
            c.length = static_cast<int>(len / 4);
        return c;
    }

    // Fetches the whole content behind a blob id within the current transaction. The buffer lies
    // on the stack, and the pieces are appended until the server reports the end.
    QByteArray readBlob(ISC_QUAD id)
    {
        QByteArray data;
        call([&](ThrowStatusWrapper* st) {
            IBlob* blob = db->impl()->att->openBlob(st, tra(), &id, 0, nullptr);
            char buf[kMaxSegment];
            unsigned got = 0;
            try {
                for (;;) {
                    const int r = blob->getSegment(st, sizeof buf, buf, &got);
                    // RESULT_SEGMENT means that the segment is longer than the buffer; the part
                    // received is valid data, and the next call continues with the rest.
                    if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT)
                        data.append(buf, static_cast<qsizetype>(got));
                    else
                        break;
                }
                blob->close(st);
            } catch (...) {
                // close releases the blob when it succeeds, so the handle has to be released here
                // just when something was thrown before that.
                blob->release();
                throw;
            }
        });
        return data;
    }

    // Creates a new blob in the current transaction and returns the id that goes into the
    // parameter message. Empty data skips the loop and yields an empty blob, not a null.
    ISC_QUAD writeBlob(const QByteArray& data)
    {
        ISC_QUAD id{};
        call([&](ThrowStatusWrapper* st) {
            IBlob* blob = db->impl()->att->createBlob(st, tra(), &id, 0, nullptr);
            try {
                // 70000 bytes are written as pieces of 32768, 32768 and 4464.
                for (qsizetype pos = 0; pos < data.size(); pos += kMaxSegment) {
                    const auto len =
                        static_cast<unsigned>(std::min<qsizetype>(kMaxSegment, data.size() - pos));
                    blob->putSegment(st, len, data.constData() + pos);
                }
                blob->close(st);
            } catch (...) {
                blob->release();
                throw;
            }
        });
        return id;
    }

    // Describes the result columns and sets up the buffer and an empty row for them. A statement
    // without a result gets no columns, which is how execute knows that there is no row to decode.
    void prepareOutput(ThrowStatusWrapper* st)
    {
        columns.clear();
        columnByName.clear();
        outOffset.clear();
        outNullOffset.clear();
        outType.clear();
        outLength.clear();
        const unsigned count = outMeta->getCount(st);
        for (unsigned i = 0; i < count; ++i) {
            ColumnInfo c = describe(st, outMeta, i);
            const QString key = c.name.toUpper();
            // When two columns share a name, the name finds the first one; the later ones can be
            // reached by index.
            if (!columnByName.contains(key)) columnByName.insert(key, static_cast<int>(i));
            columns.push_back(std::move(c));
            outOffset.push_back(outMeta->getOffset(st, i));
            outNullOffset.push_back(outMeta->getNullOffset(st, i));
            outType.push_back(outMeta->getType(st, i) & ~1u);
            outLength.push_back(outMeta->getLength(st, i));
        }
        // Allocated once per prepare; each fetch overwrites the same bytes, so a row has to be
        // decoded before the next one is fetched.
        outBuf.assign(outMeta->getMessageLength(st), 0);
        row = QVariantList(static_cast<qsizetype>(count));
        rowHeld = false;
    }

    // Reads the value of column i of the fetched row into out, which takes it as one of: null(),
    // integer(int), longLong(qint64), real(double), boolean(bool), date(QDate), time(QTime),
    // dateTime(QDate, QTime), utf8(text, size), bytes(data, size) or value(QVariant). The values of a row
    // and the packed records of a data set are both made here, so that they cannot differ.
    template <class Out> void read(unsigned i, Out& out)
    {
        const unsigned char* base = outBuf.data();
        // The null flag is a short of its own in the message, and anything but 0 means null. It is
        // tested first because the value bytes of a null field have no meaning.
        if (*reinterpret_cast<const short*>(base + outNullOffset[i])) return out.null();
        const unsigned char* p = base + outOffset[i];
        const ColumnInfo& c = columns[i];
        // NUMERIC and DECIMAL values arrive as whole numbers with a negative scale: 1250 with
        // scale -2 is divided by 10 to the power of 2 and gives 12.5. Without a scale the number
        // stays a 64-bit integer and keeps every digit.
        auto scaled = [&](qint64 v) {
            if (c.scale == 0) return out.longLong(v);
            return out.real(static_cast<double>(v) / std::pow(10.0, -c.scale));
        };
        switch (outType[i]) {
        case SQL_TEXT: {
            const char* raw = reinterpret_cast<const char*>(p);
            // Binary CHAR keeps its full length, since blanks and zero bytes at its end may be
            // data.
            if (c.charSet == static_cast<int>(kCharsetOctets)) return out.bytes(raw, outLength[i]);
            // CHAR is padded to its byte length; the padding is not part of the value.
            qsizetype e = outLength[i];
            while (e > 0 && (raw[e - 1] == ' ' || raw[e - 1] == '\0'))
                --e;
            return out.utf8(raw, e);
        }
        case SQL_VARYING: {
            // A VARYING field starts with its length in two bytes, and the text follows without a
            // terminator. buildInput writes the same form.
            const unsigned short len = *reinterpret_cast<const unsigned short*>(p);
            if (c.charSet == static_cast<int>(kCharsetOctets))
                return out.bytes(reinterpret_cast<const char*>(p + 2), len);
            return out.utf8(reinterpret_cast<const char*>(p + 2), len);
        }
        case SQL_SHORT: {
            const qint16 v = *reinterpret_cast<const qint16*>(p);
            // Unscaled SMALLINT and INTEGER values both come out as int; only scaled ones become
            // double.
            return c.scale ? scaled(v) : out.integer(static_cast<int>(v));
        }
        case SQL_LONG: {
            const qint32 v = *reinterpret_cast<const qint32*>(p);
            return c.scale ? scaled(v) : out.integer(static_cast<int>(v));
        }
        case SQL_INT64: {
            qint64 v;
            // Copied instead of read through a cast pointer, so the value need not be aligned in
            // the buffer.
            std::memcpy(&v, p, sizeof v);
            return scaled(v);
        }
        case SQL_FLOAT:
            return out.real(static_cast<double>(*reinterpret_cast<const float*>(p)));
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double v;
            std::memcpy(&v, p, sizeof v);
            return out.real(v);
        }
        case SQL_TIMESTAMP: {
            const auto* ts = reinterpret_cast<const ISC_TIMESTAMP*>(p);
            return out.dateTime(decodeDate(ts->timestamp_date), decodeTime(ts->timestamp_time));
        }
        case SQL_TYPE_DATE:
            return out.date(decodeDate(*reinterpret_cast<const ISC_DATE*>(p)));
        case SQL_TYPE_TIME:
            return out.time(decodeTime(*reinterpret_cast<const ISC_TIME*>(p)));
        case SQL_BOOLEAN:
            return out.boolean(*p != 0);
        case SQL_BLOB: {
            // The message holds just the id of the blob. Its content costs further calls to the
            // server and needs the transaction that the row was read in.
            ISC_QUAD id;
            std::memcpy(&id, p, sizeof id);
            const QByteArray data = readBlob(id);
            // Text blobs are read as UTF-8 into a QString; binary ones, and text marked as OCTETS,
            // stay a QByteArray.
            if (c.subType == 1 && c.charSet != static_cast<int>(kCharsetOctets))
                return out.value(QString::fromUtf8(data));
            return out.value(data);
        }
        default:
            return out.null();
        }
    }

    // The values of a row as QVariants.
    struct ToVariant
    {
        QVariant v;
        // An invalid QVariant is the null of the whole class; isNull tests for exactly this.
        void null() { v = QVariant(); }
        void integer(int x) { v = QVariant(x); }
        void longLong(qint64 x) { v = QVariant(x); }
        void real(double x) { v = QVariant(x); }
        void boolean(bool x) { v = QVariant(x); }
        void date(const QDate& x) { v = QVariant(x); }
        void time(const QTime& x) { v = QVariant(x); }
        void dateTime(const QDate& d, const QTime& t) { v = QVariant(QDateTime(d, t)); }
        void utf8(const char* s, qsizetype n) { v = QVariant(QString::fromUtf8(s, n)); }
        void bytes(const char* s, qsizetype n) { v = QVariant(QByteArray(s, n)); }
        void value(QVariant x) { v = std::move(x); }
    };

    // The values of a row into a packed record, without a QVariant or a heap block of their own.
    struct ToPacked
    {
        // Held by reference: the values go straight into the caller's store, between its
        // BeginRecord and EndRecord.
        data::PackedRecords& records;
        int index;
        // Nothing is written for a null, so the field stays as BeginRecord leaves it.
        void null() {}
        void integer(int x) { records.SetInt(index, x); }
        void longLong(qint64 x) { records.SetLongLong(index, x); }
        void real(double x) { records.SetDouble(index, x); }
        void boolean(bool x) { records.SetBool(index, x); }
        void date(const QDate& x) { records.SetDate(index, x); }
        void time(const QTime& x) { records.SetTime(index, x); }
        void dateTime(const QDate& d, const QTime& t) { records.SetDateTime(index, d, t); }
        void utf8(const char* s, qsizetype n) { records.SetTextUtf8(index, s, n); }
        void bytes(const char* s, qsizetype n) { records.SetBytes(index, s, n); }
        void value(const QVariant& x) { records.SetValue(index, x); }
    };

    QVariant decode(unsigned i)
    {
        ToVariant out;
        read(i, out);
        return std::move(out.v);
    }

    static QDate decodeDate(ISC_DATE d)
    {
        unsigned y = 0, m = 0, day = 0;
        detail::util()->decodeDate(d, &y, &m, &day);
        return QDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(day));
    }

    static QTime decodeTime(ISC_TIME t)
    {
        unsigned h = 0, m = 0, s = 0, frac = 0;
        detail::util()->decodeTime(t, &h, &m, &s, &frac);
        // The server counts time in tenths of a millisecond: a fraction of 1234 becomes 123 ms,
        // and the last digit is dropped.
        return QTime(static_cast<int>(h), static_cast<int>(m), static_cast<int>(s),
                     static_cast<int>(frac / 10));
    }

    static ISC_DATE encodeDate(const QDate& d)
    {
        return detail::util()->encodeDate(static_cast<unsigned>(d.year()), static_cast<unsigned>(d.month()),
                                          static_cast<unsigned>(d.day()));
    }

    static ISC_TIME encodeTime(const QTime& t)
    {
        // The reverse of decodeTime: 123 ms are sent as 1230 tenths of a millisecond.
        return detail::util()->encodeTime(static_cast<unsigned>(t.hour()), static_cast<unsigned>(t.minute()),
                                          static_cast<unsigned>(t.second()),
                                          static_cast<unsigned>(t.msec() * 10));
    }

    // What one parameter value is sent as, given the server's own type for it.
    struct Bind
    {
        unsigned type;
        unsigned length;
        int scale = 0;
        int subType = 0;
        unsigned charSet = 0;
    };
    // The texts, binds and layout key of the message being built, kept between executions: a statement
    // run for every record of a bulk write then asks the heap for none of them, where three blocks of
    // a hundred parameters each went through the allocator's slow path every time.
    std::vector<QByteArray> bindBytes;
    std::vector<Bind> binds;
    std::vector<std::uint64_t> bindKey;

    static bool isText(const ColumnInfo& c)
    {
        return c.type == ColumnType::Char || c.type == ColumnType::VarChar;
    }

    // Chooses the type a value is sent as, mostly from the value's own type, and leaves the
    // conversion to the column type to the server. The server's type matters for nulls, blobs,
    // booleans, dates and times. Texts and byte arrays are also put into bytes, from which
    // buildInput later fills the message.
    Bind bindFor(const QVariant& v, const ColumnInfo& server, unsigned serverType, unsigned serverLen,
                 QByteArray& bytes)
    {
        const bool blobTarget = serverType == SQL_BLOB;
        // A null carries no data, so the server's own description is used and the null flag says
        // the rest.
        if (!v.isValid() || v.isNull())
            return {serverType, serverLen, server.scale, server.subType,
                    static_cast<unsigned>(server.charSet)};
        switch (v.typeId()) {
        case QMetaType::Bool:
            if (serverType == SQL_BOOLEAN) return {SQL_BOOLEAN, 1};
            // For a column that is not BOOLEAN the value goes as 1 or 0.
            return {SQL_INT64, 8};
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            // One width for every integer type, so that changing between int and qint64 values
            // does not alter the signature and force new metadata.
            return {SQL_INT64, 8};
        case QMetaType::Double:
        case QMetaType::Float:
            return {SQL_DOUBLE, 8};
        case QMetaType::QDate:
            if (serverType == SQL_TYPE_DATE) return {SQL_TYPE_DATE, 4};
            // A column of another type gets a full timestamp; buildInput sets midnight as its
            // time.
            return {SQL_TIMESTAMP, 8};
        case QMetaType::QDateTime:
            return {SQL_TIMESTAMP, 8};
        case QMetaType::QTime:
            if (serverType == SQL_TYPE_TIME) return {SQL_TYPE_TIME, 4};
            return {SQL_TIMESTAMP, 8};
        case QMetaType::QByteArray:
            bytes = v.toByteArray();
            if (blobTarget) return {SQL_BLOB, 8, 0, server.subType, static_cast<unsigned>(server.charSet)};
            // An empty value still declares one byte, so the field length is never 0; the length
            // stored in the message remains 0.
            return {SQL_VARYING, static_cast<unsigned>(std::max<qsizetype>(bytes.size(), 1)), 0, 0,
                    kCharsetOctets};
        default:
            // Strings and every type without a case above are sent as UTF-8 text, which the server
            // converts to the type of the column.
            bytes = v.toString().toUtf8();
            if (blobTarget) return {SQL_BLOB, 8, 0, server.subType, server.subType == 1 ? kCharsetUtf8 : 0u};
            return {SQL_VARYING, static_cast<unsigned>(std::max<qsizetype>(bytes.size(), 1)), 0, 0,
                    kCharsetUtf8};
        }
    }

    // Builds the parameter message. The metadata is kept while the kinds of values stay the same
    // and the texts still fit, so that a statement executed in a loop is not described anew each time.
    std::vector<unsigned char>& buildInput(ThrowStatusWrapper* st)
    {
        // Counts the positions in the text, not the distinct names; a parameter used twice is
        // written into the message twice.
        const unsigned count = static_cast<unsigned>(inType.size());
        std::vector<QByteArray>& bytes = bindBytes;
        bytes.resize(count);
        binds.clear();
        binds.reserve(count);
        std::vector<std::uint64_t>& signature = bindKey;
        signature.clear();
        signature.reserve(count);
        for (unsigned i = 0; i < count; ++i) {
            const QVariant& v = values.at(slotOf[i]);
            Bind b = bindFor(v, inInfo[i], inType[i], inLength[i], bytes[i]);
            binds.push_back(b);
            // The type fills bits 0 to 15, the character set bits 16 to 31 and the subtype the
            // upper half: VARYING (448) in UTF8 (4) with subtype 0 gives 448 + 4 * 65536 = 262592.
            // The length is left out, because texts of different length may share a layout.
            signature.push_back(std::uint64_t(b.type) | std::uint64_t(b.charSet & 0xffffu) << 16 |
                                std::uint64_t(std::uint32_t(b.subType)) << 32);
        }
        bool reuse = bindMeta && signature == bindSignature;
        if (reuse) {
            // A shorter text fits into a longer field, so just a VARYING that outgrew its field
            // forces a new layout.
            for (unsigned i = 0; i < count && reuse; ++i)
                if (binds[i].type == SQL_VARYING && binds[i].length > bindLength[i]) reuse = false;
        }
        if (!reuse) {
            IMetadataBuilder* b = inMeta->getBuilder(st);
            try {
                for (unsigned i = 0; i < count; ++i) {
                    const Bind& x = binds[i];
                    // The set bit marks each parameter as nullable, without which the null flag
                    // could not be used.
                    b->setType(st, i, x.type | 1u);
                    unsigned len = x.length;
                    if (x.type == SQL_VARYING) {
                        // The field length is rounded up to a power of two from 32 on, so that
                        // small differences between texts do not rebuild the metadata: 50 bytes
                        // get 64, and later texts of up to 64 bytes fit as well. 20000 bytes would
                        // get 32768 and are held at 32765.
                        unsigned cap = 32;
                        while (cap < len)
                            cap *= 2;
                        len = std::min(cap, 32765u);
                        if (len < x.length) len = x.length;
                    }
                    b->setLength(st, i, len);
                    b->setScale(st, i, x.scale);
                    b->setSubType(st, i, x.subType);
                    b->setCharSet(st, i, x.charSet);
                }
                IMessageMetadata* m = b->getMetadata(st);
                b->release();
                if (bindMeta) bindMeta->release();
                bindMeta = m;
                bindSignature = signature;
                bindOffset.resize(count);
                bindNullOffset.resize(count);
                bindLength.resize(count);
                for (unsigned i = 0; i < count; ++i) {
                    // The library decides where each field lies, so the offsets are read back from
                    // the finished metadata rather than computed here.
                    bindOffset[i] = bindMeta->getOffset(st, i);
                    bindNullOffset[i] = bindMeta->getNullOffset(st, i);
                    bindLength[i] = bindMeta->getLength(st, i);
                }
                bindMessageLength = bindMeta->getMessageLength(st);
            } catch (...) {
                b->release();
                throw;
            }
        }
        std::vector<unsigned char>& buf = inBuf;
        // assign keeps the memory of the earlier message but clears it, so that nulls and gaps
        // between the fields carry no bytes of the last execution.
        buf.assign(bindMessageLength, 0);
        for (unsigned i = 0; i < count; ++i) {
            const QVariant& v = values.at(slotOf[i]);
            unsigned char* p = buf.data() + bindOffset[i];
            auto* nullFlag = reinterpret_cast<short*>(buf.data() + bindNullOffset[i]);
            if (!v.isValid() || v.isNull()) {
                *nullFlag = -1;
                continue;
            }
            *nullFlag = 0;
            switch (binds[i].type) {
            case SQL_BOOLEAN:
                *p = v.toBool() ? 1 : 0;
                break;
            case SQL_INT64: {
                const qint64 x = v.typeId() == QMetaType::Bool ? (v.toBool() ? 1 : 0) : v.toLongLong();
                std::memcpy(p, &x, sizeof x);
                break;
            }
            case SQL_DOUBLE: {
                const double x = v.toDouble();
                std::memcpy(p, &x, sizeof x);
                break;
            }
            case SQL_TYPE_DATE: {
                const ISC_DATE x = encodeDate(v.toDate());
                std::memcpy(p, &x, sizeof x);
                break;
            }
            case SQL_TYPE_TIME: {
                const ISC_TIME x = encodeTime(v.toTime());
                std::memcpy(p, &x, sizeof x);
                break;
            }
            case SQL_TIMESTAMP: {
                ISC_TIMESTAMP x;
                if (v.typeId() == QMetaType::QTime) {
                    // A bare time of day lands on the zero day of the program's date arithmetic.
                    x.timestamp_date = encodeDate(QDate(1899, 12, 30));
                    x.timestamp_time = encodeTime(v.toTime());
                } else {
                    // A date without a time becomes the start of that day.
                    const QDateTime dt =
                        v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
                    x.timestamp_date = encodeDate(dt.date());
                    x.timestamp_time = encodeTime(dt.time());
                }
                std::memcpy(p, &x, sizeof x);
                break;
            }
            case SQL_VARYING: {
                const auto len = static_cast<unsigned short>(bytes[i].size());
                std::memcpy(p, &len, sizeof len);
                std::memcpy(p + 2, bytes[i].constData(), len);
                break;
            }
            case SQL_BLOB: {
                // Every execution writes a new blob, even for an unchanged value, and does so
                // before the statement itself runs. The blob belongs to the same transaction that
                // execute uses.
                const ISC_QUAD id = writeBlob(bytes[i]);
                std::memcpy(p, &id, sizeof id);
                break;
            }
            default: {
                // the server's own type: only reached for nulls, handled above
                *nullFlag = -1;
                break;
            }
            }
        }
        // The message holds its own copies; the texts are not kept until the next execution.
        for (QByteArray& b : bytes)
            b.clear();
        return buf;
    }
};

// Stores just the two addresses; the server is not contacted before prepare.
Statement::Statement(Database& db, Transaction& tr) : d(std::make_unique<Impl>())
{
    d->db = &db;
    d->tr = &tr;
}

// Defined here because the destructor of the unique_ptr needs the complete Impl, whose own
// destructor frees the handles.
Statement::~Statement() = default;

// Replaces whatever was prepared before, including an open cursor, and leaves every parameter
// null. Values therefore have to be set after it. It starts the transaction when that is not
// running yet.
void Statement::prepare(const QString& sql)
{
    d->freeAll();
    d->sql = sql;
    d->parsed = parseParams(sql);
    d->names.clear();
    d->slotOf.clear();
    for (const QString& name : d->parsed.positions) {
        // A repeated name shares one index, while each unnamed "?" gets a new one: the positions
        // "X", "", "X", "" lead to the names "X", "", "" and to slotOf 0, 1, 0, 2.
        int idx = name.isEmpty() ? -1 : static_cast<int>(d->names.indexOf(name));
        if (idx < 0) {
            idx = static_cast<int>(d->names.size());
            d->names << name;
        }
        d->slotOf.push_back(idx);
    }
    d->values = QVariantList(d->names.size());
    IAttachment* att = d->db->impl()->att;
    if (!att) throw Error(QStringLiteral("Keine Verbindung zur Datenbank."));
    const QByteArray text = detail::toServer(d->parsed.sql);
    // Remembered so that execute can tell whether the handle still belongs to the current
    // attachment.
    d->generation = d->db->impl()->generation;
    call([&](ThrowStatusWrapper* st) {
        // The length 0 tells the library that the text ends with a zero byte, which a QByteArray
        // provides. The flag fetches the descriptions along with the prepare, which saves round
        // trips for the metadata calls below.
        d->stmt = att->prepare(st, d->tra(), 0, text.constData(), static_cast<unsigned>(d->db->dialect()),
                               IStatement::PREPARE_PREFETCH_METADATA);
        d->inMeta = d->stmt->getInputMetadata(st);
        d->outMeta = d->stmt->getOutputMetadata(st);
        d->inInfo.clear();
        const unsigned inCount = d->inMeta->getCount(st);
        for (unsigned i = 0; i < inCount; ++i) {
            d->inInfo.push_back(Impl::describe(st, d->inMeta, i));
            d->inType.push_back(d->inMeta->getType(st, i) & ~1u);
            d->inLength.push_back(d->inMeta->getLength(st, i));
        }
        // buildInput walks the server's parameters and indexes slotOf with them. If the text was
        // read differently here than by the server, values would go to the wrong places or be read
        // beyond the end.
        if (inCount != d->slotOf.size())
            throw Error(QStringLiteral("Die Parameter der Anweisung passen nicht zu ihrem Text."));
        // The type decides later whether execute opens a cursor or runs the statement directly.
        switch (d->stmt->getType(st)) {
        case isc_info_sql_stmt_select:
            d->type = StatementType::Select;
            break;
        case isc_info_sql_stmt_select_for_upd:
            d->type = StatementType::SelectForUpdate;
            break;
        case isc_info_sql_stmt_insert:
            d->type = StatementType::Insert;
            break;
        case isc_info_sql_stmt_update:
            d->type = StatementType::Update;
            break;
        case isc_info_sql_stmt_delete:
            d->type = StatementType::Delete;
            break;
        case isc_info_sql_stmt_ddl:
            d->type = StatementType::Ddl;
            break;
        case isc_info_sql_stmt_exec_procedure:
            d->type = StatementType::ExecProcedure;
            break;
        case isc_info_sql_stmt_start_trans:
            d->type = StatementType::StartTransaction;
            break;
        case isc_info_sql_stmt_commit:
            d->type = StatementType::Commit;
            break;
        case isc_info_sql_stmt_rollback:
            d->type = StatementType::Rollback;
            break;
        case isc_info_sql_stmt_set_generator:
            d->type = StatementType::SetGenerator;
            break;
        case isc_info_sql_stmt_savepoint:
            d->type = StatementType::Savepoint;
            break;
        case isc_info_sql_stmt_get_segment:
            d->type = StatementType::GetSegment;
            break;
        case isc_info_sql_stmt_put_segment:
            d->type = StatementType::PutSegment;
            break;
        default:
            d->type = StatementType::Unknown;
            break;
        }
        d->prepareOutput(st);
    });
}

bool Statement::isPrepared() const
{
    return d->stmt != nullptr;
}

const QString& Statement::sql() const
{
    return d->sql;
}

StatementType Statement::type() const
{
    return d->type;
}

Transaction& Statement::transaction() const
{
    return *d->tr;
}

void Statement::setTransaction(Transaction& tr)
{
    // An open cursor belongs to the old transaction and must be closed before the statement moves
    // to another. The prepared statement and its parameter values are kept.
    close();
    d->tr = &tr;
}

int Statement::paramCount() const
{
    // Distinct parameters, so a name used three times counts once.
    return static_cast<int>(d->names.size());
}

const QStringList& Statement::paramNames() const
{
    return d->names;
}

int Statement::paramIndex(const QString& name) const
{
    // An empty name finds the first unnamed parameter; the further ones can be reached by index.
    return static_cast<int>(d->names.indexOf(name.toUpper()));
}

ColumnInfo Statement::paramInfo(int index) const
{
    // A parameter used in several places may have a different type at each; the first place is the
    // one described.
    for (size_t i = 0; i < d->slotOf.size(); ++i)
        if (d->slotOf[i] == index) return d->inInfo[i];
    return {};
}

void Statement::setParam(int index, const QVariant& value)
{
    if (index < 0 || index >= d->values.size())
        throw Error(QStringLiteral("Parameter %1 gibt es nicht.").arg(index));
    // The value is just stored; its conversion, and any error from it, comes with execute.
    d->values[index] = value;
}

void Statement::setParam(const QString& name, const QVariant& value)
{
    const int idx = paramIndex(name);
    if (idx < 0) throw Error(QStringLiteral("Parameter %1 gibt es nicht.").arg(name));
    d->values[idx] = value;
}

bool Statement::trySetParam(const QString& name, const QVariant& value)
{
    const int idx = paramIndex(name);
    if (idx < 0) return false;
    d->values[idx] = value;
    return true;
}

QVariant Statement::param(int index) const
{
    // An index out of range gives an invalid variant, while setParam raises an error for it.
    return d->values.value(index);
}

void Statement::clearParams()
{
    for (QVariant& v : d->values)
        v = QVariant();
}

namespace {
// One counter for the statements of the whole program, shared by all threads. Relaxed order is
// enough, because no other data depends on the number.
std::atomic<std::uint64_t> executedStatements{0};
} // namespace

std::uint64_t ExecutedStatementCount()
{
    return executedStatements.load(std::memory_order_relaxed);
}

// Sends the current parameter values and runs the statement. A select leaves an open cursor and no
// new row until fetch is called; another statement that returns values has its single row ready at
// once. It can be called repeatedly after one prepare, with parameters changed in between.
void Statement::execute()
{
    if (!d->stmt) throw Error(QStringLiteral("Die Anweisung ist nicht vorbereitet."));
    // Counted before the run, so an execution that fails counts too.
    executedStatements.fetch_add(1, std::memory_order_relaxed);
    if (d->generation != d->db->impl()->generation) {
        // The connection was closed and opened again since: the same text on the new attachment,
        // with the parameter values already set.
        const QVariantList values = d->values;
        // prepare resets the parameter values, hence the copy taken before. The text is copied as
        // well, because prepare assigns to d->sql and its argument would otherwise refer to that
        // same string.
        prepare(QString(d->sql));
        d->values = values;
    }
    // The cursor of an earlier execution has to be closed before the same statement can open
    // another.
    close();
    d->affected = 0;
    call([&](ThrowStatusWrapper* st) {
        ITransaction* tra = d->tra();
        void* in = nullptr;
        IMessageMetadata* meta = nullptr;
        // Without parameters both the message and its metadata stay null. The metadata is taken
        // after buildInput, since that call may replace bindMeta.
        if (!d->slotOf.empty()) {
            std::vector<unsigned char>& message = d->buildInput(st);
            if (!message.empty()) in = message.data();
            meta = d->bindMeta;
        }
        const bool cursor = d->type == StatementType::Select || d->type == StatementType::SelectForUpdate;
        if (cursor) {
            d->rs = d->stmt->openCursor(st, tra, meta, in, d->outMeta, 0);
        } else {
            // A procedure or a RETURNING clause delivers its values straight into outBuf; without
            // columns there is nothing to receive.
            d->stmt->execute(st, tra, meta, in, d->outMeta, d->columns.empty() ? nullptr : d->outBuf.data());
            d->affected = static_cast<qint64>(d->stmt->getAffectedRecords(st));
        }
    });
    // The one row of such a statement is decoded here, so that value and row work without a fetch.
    if (d->rs == nullptr && !d->columns.empty()) {
        for (unsigned i = 0; i < d->columns.size(); ++i)
            d->row[i] = d->decode(i);
        d->rowHeld = true;
    }
}

bool Statement::fetch()
{
    if (!d->rs) return false;
    const int r = call([&](ThrowStatusWrapper* st) { return d->rs->fetchNext(st, d->outBuf.data()); });
    // At the end of the rows the cursor is closed at once. The values of the last row stay
    // readable until the next fetch, takeRow or prepare changes them.
    if (r != IStatus::RESULT_OK) {
        close();
        return false;
    }
    // Each column is decoded right away, blobs included, so the row stays usable when outBuf is
    // overwritten.
    for (unsigned i = 0; i < d->columns.size(); ++i)
        d->row[i] = d->decode(i);
    d->rowHeld = true;
    return true;
}

// The counterpart of fetch for bulk reading: it decodes the same buffer straight into the caller's
// records and returns the finished one, or null at the end of the rows. The row of QVariants is
// not filled.
const data::PackedRecord* Statement::fetchRecord(data::PackedRecords& records)
{
    if (!d->rs) return nullptr;
    const int r = call([&](ThrowStatusWrapper* st) { return d->rs->fetchNext(st, d->outBuf.data()); });
    if (r != IStatus::RESULT_OK) {
        close();
        return nullptr;
    }
    // Values of an earlier fetch must not appear to belong to this record, so the row is set back
    // to nulls. The flag limits this to the first record instead of allocating a new list for
    // each.
    if (d->rowHeld) {
        d->row = QVariantList(static_cast<qsizetype>(d->columns.size()));
        d->rowHeld = false;
    }
    const unsigned count = static_cast<unsigned>(d->columns.size());
    records.BeginRecord(static_cast<int>(count));
    for (unsigned i = 0; i < count; ++i) {
        Impl::ToPacked out{records, static_cast<int>(i)};
        d->read(i, out);
    }
    return records.EndRecord();
}

// Ends the cursor but keeps the statement prepared, so that it can be executed again. Without an
// open cursor it does nothing.
void Statement::close()
{
    if (!d->rs) return;
    IResultSet* rs = d->rs;
    // Cleared before the call, so that the statement counts as closed even when closing fails.
    // Unlike freeAll, the error is then passed on.
    d->rs = nullptr;
    try {
        call([&](ThrowStatusWrapper* st) { rs->close(st); });
    } catch (const Error&) {
        rs->release();
        throw;
    }
}

bool Statement::isOpen() const
{
    return d->rs != nullptr;
}

qint64 Statement::rowsAffected() const
{
    // Stays 0 for statements that open a cursor, as just the direct execution asks the server for
    // the number.
    return d->affected;
}

int Statement::columnCount() const
{
    return static_cast<int>(d->columns.size());
}

const ColumnInfo& Statement::column(int index) const
{
    // at throws std::out_of_range for an index that does not exist.
    return d->columns.at(static_cast<size_t>(index));
}

int Statement::columnIndex(const QString& name) const
{
    return d->columnByName.value(name.toUpper(), -1);
}

QVariant Statement::value(int index) const
{
    // An index out of range gives an invalid variant, the same as a null; the overload by name
    // raises an error for an unknown field instead.
    return d->row.value(index);
}

QVariant Statement::value(const QString& name) const
{
    const int idx = columnIndex(name);
    if (idx < 0) throw Error(QStringLiteral("Feld %1 gibt es nicht.").arg(name));
    return d->row.value(idx);
}

QVariantList Statement::row() const
{
    return d->row;
}

QVariantList Statement::takeRow()
{
    // Hands the values over without copying them and puts a row of nulls in their place, so that
    // value and isNull keep working for each column index.
    QVariantList out = std::move(d->row);
    d->row = QVariantList(static_cast<qsizetype>(d->columns.size()));
    d->rowHeld = false;
    return out;
}

bool Statement::isNull(int index) const
{
    // The index must lie within the row; QList::at does not replace a wrong one by a default as
    // value does.
    const QVariant& v = d->row.at(index);
    return !v.isValid();
}

QVariantList Statement::selectRow(Database& db, Transaction& tr, const QString& sql,
                                  const QVariantMap& params)
{
    // The statement lives just for this call, and its destructor frees the handles on each way
    // out, including an exception.
    Statement st(db, tr);
    st.prepare(sql);
    // A name that does not occur in the statement raises an error here, before anything is
    // executed.
    for (auto it = params.begin(); it != params.end(); ++it)
        st.setParam(it.key(), it.value());
    st.execute();
    QVariantList out;
    if (st.type() == StatementType::Select || st.type() == StatementType::SelectForUpdate) {
        // No row gives an empty list, which differs from a row of nulls by its size. Rows after
        // the first are not read.
        if (!st.fetch()) return out;
        out = st.row();
        st.close();
        return out;
    }
    // For a procedure or a RETURNING clause execute has already filled the row; a statement
    // without columns returns an empty list.
    return st.row();
}

} // namespace fb
