/*
 * Turns prepared reports into namespaced XML and back, and answers lookups, hit tests and removals
 * on their pages. Saving to a file passes through saveToStream to toXml, which builds the whole
 * document in memory before a byte is written. Loading from a file, a device or a byte array ends
 * in PreparedReader, which parses as it reads. Both directions share the namespace and the table
 * of kind names, and an attribute left out when writing relies on the reader's fallback for it, so
 * the two sides must change together.
 */
#include "platform/reportkit/PreparedReport.h"
#include "platform/reportkit/XmlReading.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>

namespace reportkit {

namespace {

// Written by toXml and compared by read(): with another value, printouts already stored are
// refused.
const QString kPreparedNamespace = QStringLiteral("urn:reportkit:prepared:1");

// Indexed by the numeric value of ObjectKind in both directions, so the order must follow that
// enum; a kind without an entry here would make toXml read past the end.
const char* const kKindNames[] = {"memo", "picture", "line", "shape", "checkbox", "barcode", "richtext"};

// Seventeen significant digits bring a double back to the identical value, which the exact
// comparison of reports needs; 0.2 is stored as 0.20000000000000001.
QString exact(double v)
{
    return QString::number(v, 'g', 17);
}

// The alpha value comes first, so opaque red is "#ffff0000". An invalid colour gives an empty
// string, which toXml's opt leaves out, and an absent colour is read back as invalid.
QString colorName(const QColor& c)
{
    return c.isValid() ? c.name(QColor::HexArgb) : QString();
}

class PreparedReader : XmlReaderBase
{
public:
    explicit PreparedReader(QXmlStreamReader& xml) : XmlReaderBase(xml, "im gespeicherten Ausdruck") {}

    PreparedReport read()
    {
        PreparedReport r;
        if (!m_xml.readNextStartElement() || m_xml.name() != QLatin1String("prepared")
            || m_xml.namespaceUri() != kPreparedNamespace)
            fail(QStringLiteral("Die Datei ist kein gespeicherter Ausdruck"));
        r.name = attr("name");
        while (nextChild()) {
            if (m_xml.name() != QLatin1String("page")) unexpected();
            PreparedPage p;
            p.width = number("w", 0);
            p.height = number("h", 0);
            // A missing measure falls back to 0 and is refused here together with everything below
            // one millimetre.
            if (p.width < 1 || p.height < 1) fail(QStringLiteral("Ungültige Seitengröße"));
            p.orientation = attr("orientation") == QLatin1String("landscape") ? Orientation::Landscape
                                                                               : Orientation::Portrait;
            p.bin = attr("bin");
            while (nextChild()) {
                if (m_xml.name() == QLatin1String("outline")) {
                    p.outline.push_back({attr("text"), number("top", 0)});
                    // Moves to the end of the outline element, so that the next step of the loop
                    // meets its sibling and not something inside it.
                    m_xml.skipCurrentElement();
                } else
                    p.objects.push_back(readObject());
            }
            r.pages.push_back(std::move(p));
            if (r.pages.size() > 100000) fail(QStringLiteral("Zu viele Seiten"));
        }
        // The loop over the pages can also end because the XML is malformed or cut off; without
        // this check a truncated file would pass as a shorter report.
        if (m_xml.hasError()) fail(m_xml.errorString());
        return r;
    }

private:
    PreparedObject readObject()
    {
        if (m_xml.name() != QLatin1String("object")) unexpected();
        PreparedObject o;
        const QString kind = attr("kind");
        bool known = false;
        for (int i = 0; i < int(std::size(kKindNames)); ++i)
            if (kind == QLatin1String(kKindNames[i])) {
                o.kind = ObjectKind(i);
                known = true;
            }
        if (!known) fail(QStringLiteral("Unbekannte Objektart \"%1\"").arg(kind));
        o.name = attr("name");
        o.className = attr("class");
        o.tag = attr("tag");
        o.description = attr("description");
        o.rect = QRectF(number("x", 0), number("y", 0), number("w", 0), number("h", 0));
        o.font = TextFont::fromText(attr("font"));
        // MakeFont hands this size to QFont::setPointSizeF, which accepts only values above 0.
        if (o.font.size <= 0 || o.font.size > 500) fail(QStringLiteral("Ungültige Schriftgröße"));
        // The fallback is an invalid colour, not the struct's black, because toXml leaves the
        // attribute out exactly when the colour is invalid.
        o.textColor = color("color", QColor());
        o.fillColor = color("fill", QColor());
        o.frameColor = color("frame", QColor());
        o.frameWidth = number("frameWidth", 0.2);
        // The numbers are clamped to the enum's range before the cast: an align of 7 becomes 3,
        // and -1 becomes 0. A missing attribute gives 0, which has to stay Left here and Top
        // below, since toXml omits those two.
        o.hAlign = HAlign(qBound(0, int(number("align", 0)), 3));
        o.vAlign = VAlign(qBound(0, int(number("valign", 0)), 2));
        // Flags that default to true are cleared only by the exact text "false", and those that
        // default to false are set only by "true"; toXml writes just the value that differs from
        // the default.
        o.wordWrap = attr("wordWrap") != QLatin1String("false");
        o.keepAspect = attr("keepAspect") != QLatin1String("false");
        o.shape = ShapeKind(qBound(0, int(number("shape", 0)), 2));
        o.cornerRadius = number("radius", 2);
        o.barcodeType = attr("type");
        o.barcodeEcc = attr("ecc");
        o.latin1 = attr("latin1") == QLatin1String("true");
        o.onTop = attr("onTop") == QLatin1String("true");
        o.visible = attr("visible") != QLatin1String("false");
        // The attributes have to be read before this loop, because the stream reader holds only
        // those of the element it stands on.
        while (nextChild()) {
            if (m_xml.name() == QLatin1String("text"))
                o.text = m_xml.readElementText();
            else if (m_xml.name() == QLatin1String("picture"))
                o.picture = QByteArray::fromBase64(m_xml.readElementText().trimmed().toLatin1());
            else
                unexpected();
            // readElementText reports a nested element or an early end only through the reader's
            // error state, so it is checked after each child.
            if (m_xml.hasError()) fail(m_xml.errorString());
        }
        return o;
    }
};

} // namespace

// Ignores case; among objects of the same name the first in drawing order wins.
int PreparedPage::indexOf(const QString& objectName) const
{
    for (int i = 0; i < int(objects.size()); ++i)
        if (objects[size_t(i)].name.compare(objectName, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// The pointer leads into the page's own vector and is invalid once objects are added or removed.
const PreparedObject* PreparedPage::find(const QString& objectName) const
{
    const int i = indexOf(objectName);
    return i < 0 ? nullptr : &objects[size_t(i)];
}

// Goes backwards because later objects are drawn over earlier ones. Each rectangle is normalized
// first, as a line may run leftwards or upwards with a negative size, and then grows by 0.5 mm on
// each side: a vertical line at x = 50 is hit from 49.5 to 50.5.
int PreparedPage::hitTest(const QPointF& pointMm) const
{
    for (int i = int(objects.size()) - 1; i >= 0; --i) {
        if (!objects[size_t(i)].visible) continue;
        const QRectF& r = objects[size_t(i)].rect;
        // lines have no area: give them a millimetre either side
        if (r.normalized().adjusted(-0.5, -0.5, 0.5, 0.5).contains(pointMm)) return i;
    }
    return -1;
}

// The remaining objects move up, so indexes and search hits taken earlier no longer fit the page.
bool PreparedPage::removePictures()
{
    const auto before = objects.size();
    std::erase_if(objects, [](const PreparedObject& o) { return o.kind == ObjectKind::Picture; });
    return objects.size() != before;
}

// An empty text matches the objects without a description and removes them all.
bool PreparedPage::removeByDescription(const QString& text)
{
    const auto before = objects.size();
    std::erase_if(objects, [&](const PreparedObject& o) { return o.description == text; });
    return objects.size() != before;
}

// Does not wrap around: after the last match the result is a hit whose found() is false, and
// passing that back in starts again at the first page. Invisible objects are searched too.
SearchHit PreparedReport::find(const QString& text, SearchHit from, Qt::CaseSensitivity cs) const
{
    int page = from.found() ? from.page : 0;
    // After a hit at page 2, object 4, the search resumes at object 5. If that is past the end,
    // the inner loop does nothing and the outer one goes on with page 3, object 0.
    int object = from.found() ? from.object + 1 : 0;
    for (; page < pageCount(); ++page, object = 0) {
        const auto& objects = pages[size_t(page)].objects;
        for (; object < int(objects.size()); ++object) {
            const PreparedObject& o = objects[size_t(object)];
            if (o.kind != ObjectKind::Picture && o.text.contains(text, cs)) return {page, object};
        }
    }
    return {};
}

QByteArray PreparedReport::toXml() const
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    // Called before the root element is started, so the declaration lands on the root and covers
    // the unprefixed elements below it.
    xml.writeDefaultNamespace(kPreparedNamespace);
    xml.writeStartElement(QStringLiteral("prepared"));
    xml.writeAttribute(QStringLiteral("name"), name);
    for (const PreparedPage& p : pages) {
        xml.writeStartElement(QStringLiteral("page"));
        xml.writeAttribute(QStringLiteral("w"), exact(p.width));
        xml.writeAttribute(QStringLiteral("h"), exact(p.height));
        if (p.orientation == Orientation::Landscape)
            xml.writeAttribute(QStringLiteral("orientation"), QStringLiteral("landscape"));
        if (!p.bin.isEmpty()) xml.writeAttribute(QStringLiteral("bin"), p.bin);
        for (const OutlineEntry& e : p.outline) {
            xml.writeStartElement(QStringLiteral("outline"));
            xml.writeAttribute(QStringLiteral("text"), e.text);
            xml.writeAttribute(QStringLiteral("top"), exact(e.top));
            xml.writeEndElement();
        }
        for (const PreparedObject& o : p.objects) {
            xml.writeStartElement(QStringLiteral("object"));
            auto opt = [&](const char* n, const QString& v) {
                if (!v.isEmpty()) xml.writeAttribute(QLatin1String(n), v);
            };
            xml.writeAttribute(QStringLiteral("kind"), QLatin1String(kKindNames[int(o.kind)]));
            opt("name", o.name);
            opt("class", o.className);
            opt("tag", o.tag);
            opt("description", o.description);
            xml.writeAttribute(QStringLiteral("x"), exact(o.rect.x()));
            xml.writeAttribute(QStringLiteral("y"), exact(o.rect.y()));
            xml.writeAttribute(QStringLiteral("w"), exact(o.rect.width()));
            xml.writeAttribute(QStringLiteral("h"), exact(o.rect.height()));
            xml.writeAttribute(QStringLiteral("font"), o.font.toText());
            opt("color", colorName(o.textColor));
            opt("fill", colorName(o.fillColor));
            opt("frame", colorName(o.frameColor));
            xml.writeAttribute(QStringLiteral("frameWidth"), exact(o.frameWidth));
            // Alignments and shapes are stored as enum numbers, so reordering those enums would
            // change the meaning of stored printouts.
            if (o.hAlign != HAlign::Left) xml.writeAttribute(QStringLiteral("align"), QString::number(int(o.hAlign)));
            if (o.vAlign != VAlign::Top) xml.writeAttribute(QStringLiteral("valign"), QString::number(int(o.vAlign)));
            if (!o.wordWrap) xml.writeAttribute(QStringLiteral("wordWrap"), QStringLiteral("false"));
            if (!o.keepAspect) xml.writeAttribute(QStringLiteral("keepAspect"), QStringLiteral("false"));
            // Only shapes store these two; objects of other kinds come back with shape 0 and
            // radius 2.
            if (o.kind == ObjectKind::Shape) {
                xml.writeAttribute(QStringLiteral("shape"), QString::number(int(o.shape)));
                xml.writeAttribute(QStringLiteral("radius"), exact(o.cornerRadius));
            }
            opt("type", o.barcodeType);
            opt("ecc", o.barcodeEcc);
            if (o.latin1) xml.writeAttribute(QStringLiteral("latin1"), QStringLiteral("true"));
            if (o.onTop) xml.writeAttribute(QStringLiteral("onTop"), QStringLiteral("true"));
            if (!o.visible) xml.writeAttribute(QStringLiteral("visible"), QStringLiteral("false"));
            // Child elements follow all the attributes, because starting a child closes the
            // object's start tag.
            if (!o.text.isEmpty()) xml.writeTextElement(QStringLiteral("text"), o.text);
            if (!o.picture.isEmpty())
                xml.writeTextElement(QStringLiteral("picture"), QString::fromLatin1(o.picture.toBase64()));
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

PreparedReport PreparedReport::fromXml(const QByteArray& xml)
{
    QXmlStreamReader reader(xml);
    return PreparedReader(reader).read();
}

// A short write counts as failure. The device must already be open, and it is left open.
bool PreparedReport::saveToStream(QIODevice& device) const
{
    const QByteArray xml = toXml();
    return device.write(xml) == xml.size();
}

PreparedReport PreparedReport::fromStream(QIODevice& device)
{
    QXmlStreamReader reader(&device);
    return PreparedReader(reader).read();
}

bool PreparedReport::saveToFile(const QString& fileName, QString* error) const
{
    QSaveFile f(fileName);
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failure at
    // any of the three steps leaves an existing printout as it was.
    if (!f.open(QIODevice::WriteOnly) || !saveToStream(f) || !f.commit()) {
        if (error)
            *error = QStringLiteral("Der Ausdruck \"%1\" kann nicht gespeichert werden: %2").arg(fileName, f.errorString());
        return false;
    }
    return true;
}

// Failure to open is raised as an exception, like the reader's errors, while saveToFile reports by
// its return value.
PreparedReport PreparedReport::fromFile(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw TemplateError(QStringLiteral("Der Ausdruck \"%1\" kann nicht gelesen werden: %2").arg(fileName, f.errorString()));
    return fromStream(f);
}

} // namespace reportkit
