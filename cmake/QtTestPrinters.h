#pragma once
// Readable failure output for Qt values in every test binary (forced include), and the one helper
// that nearly every test file wants.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QByteArray& s, std::ostream* os)
{
    *os << "QByteArray(" << s.size() << ")";
}
inline void PrintTo(const QDate& d, std::ostream* os)
{
    *os << d.toString(Qt::ISODate).toStdString();
}
inline void PrintTo(const QDateTime& d, std::ostream* os)
{
    *os << d.toString(Qt::ISODateWithMs).toStdString();
}
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']';
}
inline void PrintTo(const QVariant& v, std::ostream* os)
{
    *os << "QVariant(" << (v.isValid() ? v.typeName() : "invalid") << ": " << v.toString().toStdString()
        << ')';
}
inline void PrintTo(const QVariantList& l, std::ostream* os)
{
    *os << '[';
    for (const QVariant& v : l) {
        PrintTo(v, os);
        *os << ' ';
    }
    *os << ']';
}

// A text of a test written as it stands in the (UTF-8) source.
inline QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}
