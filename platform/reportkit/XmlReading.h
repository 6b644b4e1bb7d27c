#pragma once

// The checks both XML readers of the kit share (templates and stored printouts): every failure is a
// TemplateError with a German message and the line, numbers must be finite and within 100 km.
#include "platform/reportkit/ReportTemplate.h"

#include <QXmlStreamReader>
#include <cmath>

namespace reportkit {

class XmlReaderBase
{
protected:
    // what: "in der Berichtsvorlage", "im gespeicherten Ausdruck"
    XmlReaderBase(QXmlStreamReader& xml, const char* what) : m_xml(xml), m_what(QString::fromUtf8(what)) {}

    [[noreturn]] void fail(const QString& message) const
    {
        throw TemplateError(QStringLiteral("Fehler %1 (Zeile %2): %3").arg(m_what).arg(m_xml.lineNumber()).arg(message));
    }
    [[noreturn]] void unexpected() const
    {
        fail(QStringLiteral("Unerwartetes Element \"%1\"").arg(m_xml.name().toString()));
    }
    // The next child start element of the current element; false at its end.
    bool nextChild()
    {
        const bool found = m_xml.readNextStartElement();
        if (!found && m_xml.hasError()) fail(m_xml.errorString());
        return found;
    }
    QString attr(const char* name) const { return m_xml.attributes().value(QLatin1String(name)).toString(); }
    bool has(const char* name) const { return m_xml.attributes().hasAttribute(QLatin1String(name)); }
    double number(const char* name, double fallback) const
    {
        if (!has(name)) return fallback;
        bool ok = false;
        const double v = attr(name).toDouble(&ok);
        if (!ok || !std::isfinite(v) || std::abs(v) > 100000)
            fail(QStringLiteral("Attribut \"%1\" ist keine gültige Zahl").arg(QLatin1String(name)));
        return v;
    }
    // Missing: the fallback; empty or "none": no colour.
    QColor color(const char* name, const QColor& fallback) const
    {
        if (!has(name)) return fallback;
        const QString v = attr(name);
        if (v.isEmpty() || v == QLatin1String("none")) return QColor();
        const QColor c = QColor::fromString(v);
        if (!c.isValid()) fail(QStringLiteral("Attribut \"%1\" ist keine Farbe").arg(QLatin1String(name)));
        return c;
    }

    QXmlStreamReader& m_xml;
    QString m_what;
};

} // namespace reportkit
