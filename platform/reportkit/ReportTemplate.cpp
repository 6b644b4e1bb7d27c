#include "platform/reportkit/ReportTemplate.h"
#include "platform/reportkit/XmlReading.h"

#include <QFile>
#include <algorithm>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace reportkit {

namespace {

const QString kNamespace = QStringLiteral("urn:reportkit:1");

struct BandKindText
{
    BandKind kind;
    const char* name;
};
const BandKindText kBandKinds[] = {
    {BandKind::ReportTitle, "reportTitle"},   {BandKind::PageHeader, "pageHeader"},
    {BandKind::ColumnHeader, "columnHeader"}, {BandKind::MasterData, "masterData"},
    {BandKind::DetailData, "detailData"},     {BandKind::SubDetailData, "subDetailData"},
    {BandKind::GroupHeader, "groupHeader"},   {BandKind::GroupFooter, "groupFooter"},
    {BandKind::Child, "child"},               {BandKind::ColumnFooter, "columnFooter"},
    {BandKind::PageFooter, "pageFooter"},     {BandKind::ReportSummary, "reportSummary"},
    {BandKind::Overlay, "overlay"},
};

struct ObjectKindText
{
    ObjectKind kind;
    const char* element;
    const char* className;
};
const ObjectKindText kObjectKinds[] = {
    {ObjectKind::Memo, "memo", "Memo"},           {ObjectKind::Picture, "picture", "Picture"},
    {ObjectKind::Line, "line", "Line"},           {ObjectKind::Shape, "shape", "Shape"},
    {ObjectKind::CheckBox, "checkbox", "CheckBox"}, {ObjectKind::Barcode, "barcode", "Barcode"},
    {ObjectKind::RichText, "richtext", "RichText"},
};

const ObjectKindText* objectKindByElement(QStringView element)
{
    for (const auto& k : kObjectKinds)
        if (element == QLatin1String(k.element)) return &k;
    return nullptr;
}

const ObjectKindText& objectKindText(ObjectKind kind)
{
    for (const auto& k : kObjectKinds)
        if (k.kind == kind) return k;
    return kObjectKinds[0];
}

// --- reading

class Reader : XmlReaderBase
{
public:
    explicit Reader(QXmlStreamReader& xml) : XmlReaderBase(xml, "in der Berichtsvorlage") {}

    ReportTemplate readReport()
    {
        ReportTemplate t;
        if (!nextStart() || m_xml.name() != QLatin1String("report"))
            fail(QStringLiteral("Die Vorlage beginnt nicht mit dem Element \"report\""));
        if (m_xml.namespaceUri() != kNamespace)
            fail(QStringLiteral("Die Vorlage hat nicht den Namensraum %1").arg(kNamespace));
        t.name = attr("name");
        t.description = attr("description");
        t.inherits = attr("inherits");
        t.password = attr("password");
        t.passwordProtected = flag("protected", !t.password.isEmpty());
        const QString dp = attr("doublePass");
        if (dp.isEmpty() || dp == QLatin1String("auto"))
            t.doublePass = DoublePass::Auto;
        else
            t.doublePass = boolValue(dp, "doublePass") ? DoublePass::On : DoublePass::Off;
        t.previewZoom = attr("previewZoom");
        if (!t.previewZoom.isEmpty() && !IsPreviewZoom(t.previewZoom))
            fail(QStringLiteral("Der Zoom der Voransicht \"%1\" ist weder \"wholePage\", \"pageWidth\", "
                                "\"twoPages\" noch ein Prozentwert von 10 bis 500")
                     .arg(t.previewZoom));
        while (nextChild()) {
            const auto n = m_xml.name();
            if (n == QLatin1String("variables"))
                readVariables(t);
            else if (n == QLatin1String("functions")) {
                while (nextChild()) {
                    expect("declare");
                    t.functionDeclarations.append(m_xml.readElementText().trimmed());
                }
            } else if (n == QLatin1String("script"))
                t.script = m_xml.readElementText();
            else if (n == QLatin1String("page"))
                t.pages.push_back(readPage());
            else if (n == QLatin1String("dialogPage"))
                t.pages.push_back(readDialogPage());
            else
                unexpected();
        }
        if (m_xml.hasError()) fail(m_xml.errorString());
        return t;
    }

private:
    void expect(const char* name)
    {
        if (m_xml.name() != QLatin1String(name)) unexpected();
    }

    // The next start element at any depth; false at the end of the document.
    bool nextStart()
    {
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement()) return true;
        }
        if (m_xml.hasError()) fail(m_xml.errorString());
        return false;
    }

    bool boolValue(const QString& v, const char* name)
    {
        if (v == QLatin1String("true")) return true;
        if (v == QLatin1String("false")) return false;
        fail(QStringLiteral("Attribut \"%1\" muss true oder false sein").arg(QLatin1String(name)));
    }
    bool flag(const char* name, bool fallback)
    {
        return has(name) ? boolValue(attr(name), name) : fallback;
    }
    void readVariables(ReportTemplate& t)
    {
        while (nextChild()) {
            expect("category");
            VariableCategory cat;
            cat.name = attr("name");
            while (nextChild()) {
                expect("variable");
                cat.variables.push_back({attr("name"), attr("expr")});
                m_xml.skipCurrentElement();
            }
            t.variableCategories.push_back(std::move(cat));
        }
    }

    Page readPage()
    {
        Page p;
        const QString kind = attr("kind");
        if (kind.isEmpty() || kind == QLatin1String("report"))
            p.kind = PageKind::Report;
        else if (kind == QLatin1String("data"))
            p.kind = PageKind::Data;
        else
            fail(QStringLiteral("Unbekannte Seitenart \"%1\"").arg(kind));
        p.name = attr("name");
        if (has("paper")) p.paper = attr("paper");
        if (p.paper == QLatin1String("A4")) {
            p.paperWidth = 210, p.paperHeight = 297;
        } else if (p.paper == QLatin1String("A5")) {
            p.paperWidth = 148, p.paperHeight = 210;
        } else if (p.paper == QLatin1String("A3")) {
            p.paperWidth = 297, p.paperHeight = 420;
        } else if (p.paper == QLatin1String("Letter")) {
            p.paperWidth = 215.9, p.paperHeight = 279.4;
        } else if (p.paper != QLatin1String("custom")) {
            fail(QStringLiteral("Unbekanntes Papierformat \"%1\"").arg(p.paper));
        }
        p.paperWidth = number("width", p.paperWidth);
        p.paperHeight = number("height", p.paperHeight);
        if (p.paperWidth < 10 || p.paperHeight < 10)
            fail(QStringLiteral("Das Papierformat ist zu klein"));
        const QString o = attr("orientation");
        if (o == QLatin1String("landscape"))
            p.orientation = Orientation::Landscape;
        else if (!o.isEmpty() && o != QLatin1String("portrait"))
            fail(QStringLiteral("Unbekannte Ausrichtung \"%1\"").arg(o));
        if (has("margins")) {
            const QStringList m = attr("margins").split(QLatin1Char(','));
            if (m.size() != 4) fail(QStringLiteral("\"margins\" braucht vier Werte"));
            double v[4];
            for (int i = 0; i < 4; ++i) {
                bool ok = false;
                v[i] = m[i].trimmed().toDouble(&ok);
                if (!ok || v[i] < 0 || v[i] > 1000) fail(QStringLiteral("\"margins\" ist ungültig"));
            }
            p.marginLeft = v[0], p.marginTop = v[1], p.marginRight = v[2], p.marginBottom = v[3];
        }
        p.bin = attr("bin");
        while (nextChild()) {
            if (m_xml.name() == QLatin1String("band"))
                p.bands.push_back(readBand());
            else
                p.objects.push_back(readObject());
        }
        return p;
    }

    Band readBand()
    {
        Band b;
        if (!BandKindFromName(attr("kind"), &b.kind))
            fail(QStringLiteral("Unbekannte Bandart \"%1\"").arg(attr("kind")));
        b.name = attr("name");
        b.description = attr("description");
        b.height = number("height", b.height);
        if (b.height < 0) fail(QStringLiteral("Negative Bandhöhe"));
        b.dataSet = attr("dataSet");
        b.master = attr("master");
        b.condition = attr("condition");
        b.parent = attr("parent");
        b.printIf = attr("printIf");
        b.startNewPage = flag("startNewPage", false);
        b.printOnTop = flag("printOnTop", false);
        b.onBeforePrint = attr("onBeforePrint");
        b.outlineText = attr("outlineText");
        while (nextChild())
            b.objects.push_back(readObject());
        return b;
    }

    ReportObject readObject()
    {
        const ObjectKindText* k = objectKindByElement(m_xml.name());
        if (!k) unexpected();
        ReportObject o;
        o.kind = k->kind;
        o.name = attr("name");
        o.className = attr("class");
        o.tag = attr("tag");
        o.description = attr("description");
        o.x = number("x", 0);
        o.y = number("y", 0);
        o.width = number("w", 0);
        o.height = number("h", 0);
        if (has("font")) o.font = TextFont::fromText(attr("font"));
        if (o.font.size <= 0 || o.font.size > 500) fail(QStringLiteral("Ungültige Schriftgröße"));
        o.textColor = color("color", o.textColor);
        o.fillColor = color("fill", QColor());
        o.frameColor = color("frame", QColor());
        o.frameWidth = number("frameWidth", o.frameWidth);
        o.visible = flag("visible", true);
        o.onBeforePrint = attr("onBeforePrint");
        o.displayFormat = attr("format");
        const QString align = attr("align");
        if (align == QLatin1String("center"))
            o.hAlign = HAlign::Center;
        else if (align == QLatin1String("right"))
            o.hAlign = HAlign::Right;
        else if (align == QLatin1String("justify"))
            o.hAlign = HAlign::Justify;
        else if (!align.isEmpty() && align != QLatin1String("left"))
            fail(QStringLiteral("Unbekannte Ausrichtung \"%1\"").arg(align));
        const QString valign = attr("valign");
        if (valign == QLatin1String("center"))
            o.vAlign = VAlign::Center;
        else if (valign == QLatin1String("bottom"))
            o.vAlign = VAlign::Bottom;
        else if (!valign.isEmpty() && valign != QLatin1String("top"))
            fail(QStringLiteral("Unbekannte Ausrichtung \"%1\"").arg(valign));
        o.wordWrap = flag("wordWrap", true);
        o.stretch = flag("stretch", false);
        const QString source = attr("source");
        if (source == QLatin1String("field"))
            o.pictureSource = PictureSource::Field;
        else if (source == QLatin1String("stream"))
            o.pictureSource = PictureSource::Stream;
        else if (!source.isEmpty() && source != QLatin1String("template"))
            fail(QStringLiteral("Unbekannte Bildquelle \"%1\"").arg(source));
        o.pictureField = attr("field");
        o.pictureStream = attr("stream");
        o.keepAspect = flag("keepAspect", true);
        const QString shape = attr("shape");
        if (shape == QLatin1String("roundRect"))
            o.shape = ShapeKind::RoundRectangle;
        else if (shape == QLatin1String("ellipse"))
            o.shape = ShapeKind::Ellipse;
        else if (!shape.isEmpty() && shape != QLatin1String("rect"))
            fail(QStringLiteral("Unbekannte Form \"%1\"").arg(shape));
        o.cornerRadius = number("radius", o.cornerRadius);
        if (has("type")) o.barcodeType = attr("type");
        if (has("ecc")) o.barcodeEcc = attr("ecc");
        const QString charset = attr("charset");
        if (charset == QLatin1String("latin1"))
            o.latin1 = true;
        else if (!charset.isEmpty() && charset != QLatin1String("utf8"))
            fail(QStringLiteral("Unbekannter Zeichensatz \"%1\"").arg(charset));
        const QString content = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError()) fail(m_xml.errorString());
        if (o.kind == ObjectKind::Picture)
            o.picture = QByteArray::fromBase64(content.trimmed().toLatin1());
        else
            o.text = content;
        return o;
    }

    Page readDialogPage()
    {
        Page p;
        p.kind = PageKind::Dialog;
        p.name = attr("name");
        p.caption = attr("caption");
        while (nextChild()) {
            expect("control");
            p.controls.push_back(readControl());
        }
        return p;
    }

    DialogControl readControl(int depth = 0)
    {
        // panels nest controls; a depth no form has would only exhaust the stack
        if (depth > 64) fail(QStringLiteral("Die Steuerelemente sind zu tief verschachtelt"));
        DialogControl c;
        c.className = attr("class");
        c.name = attr("name");
        c.x = number("x", 0);
        c.y = number("y", 0);
        c.width = number("w", 0);
        c.height = number("h", 0);
        while (nextChild()) {
            const auto n = m_xml.name();
            if (n == QLatin1String("property")) {
                c.properties.insert(attr("name"), attr("value"));
                m_xml.skipCurrentElement();
            } else if (n == QLatin1String("item")) {
                c.items.append(m_xml.readElementText());
            } else if (n == QLatin1String("event")) {
                c.events.insert(attr("name"), attr("handler"));
                m_xml.skipCurrentElement();
            } else if (n == QLatin1String("control")) {
                c.children.push_back(readControl(depth + 1));
            } else {
                unexpected();
            }
        }
        return c;
    }
};

// --- writing

QString num(double v)
{
    return QString::number(v, 'g', 10);
}

QString colorText(const QColor& c)
{
    if (!c.isValid()) return QStringLiteral("none");
    return c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb);
}

class Writer
{
public:
    explicit Writer(QXmlStreamWriter& xml) : m_xml(xml) {}

    void write(const ReportTemplate& t)
    {
        m_xml.setAutoFormatting(true);
        m_xml.setAutoFormattingIndent(1);
        m_xml.writeStartDocument();
        m_xml.writeDefaultNamespace(kNamespace);
        m_xml.writeStartElement(QStringLiteral("report"));
        opt("name", t.name);
        opt("description", t.description);
        opt("inherits", t.inherits);
        opt("password", t.password);
        if (t.passwordProtected || !t.password.isEmpty())
            m_xml.writeAttribute(QStringLiteral("protected"),
                                 t.passwordProtected ? QStringLiteral("true") : QStringLiteral("false"));
        if (t.doublePass != DoublePass::Auto)
            m_xml.writeAttribute(QStringLiteral("doublePass"),
                                 t.doublePass == DoublePass::On ? QStringLiteral("true") : QStringLiteral("false"));
        opt("previewZoom", t.previewZoom);
        if (!t.variableCategories.empty()) {
            m_xml.writeStartElement(QStringLiteral("variables"));
            for (const auto& cat : t.variableCategories) {
                m_xml.writeStartElement(QStringLiteral("category"));
                m_xml.writeAttribute(QStringLiteral("name"), cat.name);
                for (const auto& v : cat.variables) {
                    m_xml.writeEmptyElement(QStringLiteral("variable"));
                    m_xml.writeAttribute(QStringLiteral("name"), v.name);
                    m_xml.writeAttribute(QStringLiteral("expr"), v.expression);
                }
                m_xml.writeEndElement();
            }
            m_xml.writeEndElement();
        }
        if (!t.functionDeclarations.isEmpty()) {
            m_xml.writeStartElement(QStringLiteral("functions"));
            for (const QString& d : t.functionDeclarations)
                m_xml.writeTextElement(QStringLiteral("declare"), d);
            m_xml.writeEndElement();
        }
        if (!t.script.isEmpty()) {
            m_xml.writeStartElement(QStringLiteral("script"));
            writeText(t.script);
            m_xml.writeEndElement();
        }
        for (const Page& p : t.pages)
            p.kind == PageKind::Dialog ? writeDialogPage(p) : writePage(p);
        m_xml.writeEndElement();
        m_xml.writeEndDocument();
    }

private:
    void opt(const char* name, const QString& value)
    {
        if (!value.isEmpty()) m_xml.writeAttribute(QLatin1String(name), value);
    }
    void flag(const char* name, bool value, bool fallback)
    {
        if (value != fallback)
            m_xml.writeAttribute(QLatin1String(name), value ? QStringLiteral("true") : QStringLiteral("false"));
    }
    // Text as CDATA where it holds markup characters, so that scripts stay readable; a "]]>" inside
    // cannot go into one CDATA section and is written escaped instead.
    void writeText(const QString& text)
    {
        if ((text.contains(QLatin1Char('<')) || text.contains(QLatin1Char('&')))
            && !text.contains(QLatin1String("]]>")))
            m_xml.writeCDATA(text);
        else
            m_xml.writeCharacters(text);
    }

    void writePage(const Page& p)
    {
        m_xml.writeStartElement(QStringLiteral("page"));
        if (p.kind == PageKind::Data) m_xml.writeAttribute(QStringLiteral("kind"), QStringLiteral("data"));
        m_xml.writeAttribute(QStringLiteral("name"), p.name);
        if (p.kind == PageKind::Report) {
            m_xml.writeAttribute(QStringLiteral("paper"), p.paper);
            if (p.paper == QLatin1String("custom")) {
                m_xml.writeAttribute(QStringLiteral("width"), num(p.paperWidth));
                m_xml.writeAttribute(QStringLiteral("height"), num(p.paperHeight));
            }
            m_xml.writeAttribute(QStringLiteral("orientation"), p.orientation == Orientation::Portrait
                                                                    ? QStringLiteral("portrait")
                                                                    : QStringLiteral("landscape"));
            m_xml.writeAttribute(QStringLiteral("margins"), QStringLiteral("%1,%2,%3,%4")
                                                                .arg(num(p.marginLeft), num(p.marginTop),
                                                                     num(p.marginRight), num(p.marginBottom)));
            opt("bin", p.bin);
        }
        for (const Band& b : p.bands)
            writeBand(b);
        for (const ReportObject& o : p.objects)
            writeObject(o);
        m_xml.writeEndElement();
    }

    void writeBand(const Band& b)
    {
        m_xml.writeStartElement(QStringLiteral("band"));
        m_xml.writeAttribute(QStringLiteral("kind"), BandKindName(b.kind));
        m_xml.writeAttribute(QStringLiteral("name"), b.name);
        opt("description", b.description);
        m_xml.writeAttribute(QStringLiteral("height"), num(b.height));
        opt("dataSet", b.dataSet);
        opt("master", b.master);
        opt("condition", b.condition);
        opt("parent", b.parent);
        opt("printIf", b.printIf);
        flag("startNewPage", b.startNewPage, false);
        flag("printOnTop", b.printOnTop, false);
        opt("onBeforePrint", b.onBeforePrint);
        opt("outlineText", b.outlineText);
        for (const ReportObject& o : b.objects)
            writeObject(o);
        m_xml.writeEndElement();
    }

    void writeObject(const ReportObject& o)
    {
        const ObjectKindText& k = objectKindText(o.kind);
        m_xml.writeStartElement(QLatin1String(k.element));
        m_xml.writeAttribute(QStringLiteral("name"), o.name);
        opt("class", o.className);
        opt("tag", o.tag);
        opt("description", o.description);
        m_xml.writeAttribute(QStringLiteral("x"), num(o.x));
        m_xml.writeAttribute(QStringLiteral("y"), num(o.y));
        m_xml.writeAttribute(QStringLiteral("w"), num(o.width));
        m_xml.writeAttribute(QStringLiteral("h"), num(o.height));
        if (!(o.font == TextFont())) m_xml.writeAttribute(QStringLiteral("font"), o.font.toText());
        if (o.textColor != QColor(Qt::black)) m_xml.writeAttribute(QStringLiteral("color"), colorText(o.textColor));
        if (o.fillColor.isValid()) m_xml.writeAttribute(QStringLiteral("fill"), colorText(o.fillColor));
        if (o.frameColor.isValid()) m_xml.writeAttribute(QStringLiteral("frame"), colorText(o.frameColor));
        if (o.frameWidth != 0.2) m_xml.writeAttribute(QStringLiteral("frameWidth"), num(o.frameWidth));
        flag("visible", o.visible, true);
        opt("onBeforePrint", o.onBeforePrint);
        switch (o.kind) {
        case ObjectKind::Memo:
            opt("format", o.displayFormat);
            writeAlign(o);
            flag("wordWrap", o.wordWrap, true);
            flag("stretch", o.stretch, false);
            break;
        case ObjectKind::RichText:
            flag("stretch", o.stretch, false);
            break;
        case ObjectKind::Picture:
            if (o.pictureSource == PictureSource::Field) {
                m_xml.writeAttribute(QStringLiteral("source"), QStringLiteral("field"));
                m_xml.writeAttribute(QStringLiteral("field"), o.pictureField);
            } else if (o.pictureSource == PictureSource::Stream) {
                m_xml.writeAttribute(QStringLiteral("source"), QStringLiteral("stream"));
                m_xml.writeAttribute(QStringLiteral("stream"), o.pictureStream);
            }
            flag("keepAspect", o.keepAspect, true);
            break;
        case ObjectKind::Shape:
            m_xml.writeAttribute(QStringLiteral("shape"), o.shape == ShapeKind::RoundRectangle ? QStringLiteral("roundRect")
                                                          : o.shape == ShapeKind::Ellipse      ? QStringLiteral("ellipse")
                                                                                               : QStringLiteral("rect"));
            if (o.shape == ShapeKind::RoundRectangle) m_xml.writeAttribute(QStringLiteral("radius"), num(o.cornerRadius));
            writeAlign(o);
            break;
        case ObjectKind::Barcode:
            m_xml.writeAttribute(QStringLiteral("type"), o.barcodeType);
            if (o.barcodeType == QLatin1String("qr")) m_xml.writeAttribute(QStringLiteral("ecc"), o.barcodeEcc);
            if (o.latin1) m_xml.writeAttribute(QStringLiteral("charset"), QStringLiteral("latin1"));
            break;
        case ObjectKind::Line:
        case ObjectKind::CheckBox:
            break;
        }
        if (o.kind == ObjectKind::Picture) {
            if (o.pictureSource == PictureSource::Template && !o.picture.isEmpty())
                m_xml.writeCharacters(QString::fromLatin1(o.picture.toBase64()));
        } else if (!o.text.isEmpty()) {
            writeText(o.text);
        }
        m_xml.writeEndElement();
    }

    void writeAlign(const ReportObject& o)
    {
        if (o.hAlign != HAlign::Left)
            m_xml.writeAttribute(QStringLiteral("align"), o.hAlign == HAlign::Center  ? QStringLiteral("center")
                                                          : o.hAlign == HAlign::Right ? QStringLiteral("right")
                                                                                      : QStringLiteral("justify"));
        if (o.vAlign != VAlign::Top)
            m_xml.writeAttribute(QStringLiteral("valign"),
                                 o.vAlign == VAlign::Center ? QStringLiteral("center") : QStringLiteral("bottom"));
    }

    void writeDialogPage(const Page& p)
    {
        m_xml.writeStartElement(QStringLiteral("dialogPage"));
        m_xml.writeAttribute(QStringLiteral("name"), p.name);
        opt("caption", p.caption);
        for (const DialogControl& c : p.controls)
            writeControl(c);
        m_xml.writeEndElement();
    }

    void writeControl(const DialogControl& c)
    {
        m_xml.writeStartElement(QStringLiteral("control"));
        m_xml.writeAttribute(QStringLiteral("class"), c.className);
        m_xml.writeAttribute(QStringLiteral("name"), c.name);
        m_xml.writeAttribute(QStringLiteral("x"), num(c.x));
        m_xml.writeAttribute(QStringLiteral("y"), num(c.y));
        m_xml.writeAttribute(QStringLiteral("w"), num(c.width));
        m_xml.writeAttribute(QStringLiteral("h"), num(c.height));
        for (auto it = c.properties.cbegin(); it != c.properties.cend(); ++it) {
            m_xml.writeEmptyElement(QStringLiteral("property"));
            m_xml.writeAttribute(QStringLiteral("name"), it.key());
            m_xml.writeAttribute(QStringLiteral("value"), it.value());
        }
        for (const QString& item : c.items)
            m_xml.writeTextElement(QStringLiteral("item"), item);
        for (auto it = c.events.cbegin(); it != c.events.cend(); ++it) {
            m_xml.writeEmptyElement(QStringLiteral("event"));
            m_xml.writeAttribute(QStringLiteral("name"), it.key());
            m_xml.writeAttribute(QStringLiteral("handler"), it.value());
        }
        for (const DialogControl& child : c.children)
            writeControl(child);
        m_xml.writeEndElement();
    }

    QXmlStreamWriter& m_xml;
};

QString baseNameOf(const QString& name, const QString& fallback)
{
    // "Memo12" -> "Memo"; a name without letters takes the kind's base name
    QString base;
    for (const QChar c : name) {
        if ((c.isLetter() && c.unicode() < 128) || c == QLatin1Char('_'))
            base.append(c);
        else if (!base.isEmpty() && c.isDigit())
            continue;
        else if (!base.isEmpty())
            break;
    }
    while (!base.isEmpty() && base.back().isDigit())
        base.chop(1);
    return base.isEmpty() ? fallback : base;
}

} // namespace

QString TextFont::toText() const
{
    QString t = family + QLatin1Char(',') + num(size);
    if (bold) t += QStringLiteral(",bold");
    if (italic) t += QStringLiteral(",italic");
    if (underline) t += QStringLiteral(",underline");
    if (strikeOut) t += QStringLiteral(",strikeout");
    return t;
}

TextFont TextFont::fromText(const QString& text)
{
    TextFont f;
    const QStringList parts = text.split(QLatin1Char(','));
    if (!parts.value(0).trimmed().isEmpty()) f.family = parts[0].trimmed();
    bool ok = false;
    const double size = parts.value(1).trimmed().toDouble(&ok);
    if (ok) f.size = size;
    else if (parts.size() > 1)
        f.size = 0; // the reader rejects it
    for (int i = 2; i < parts.size(); ++i) {
        const QString s = parts[i].trimmed();
        if (s == QLatin1String("bold")) f.bold = true;
        else if (s == QLatin1String("italic")) f.italic = true;
        else if (s == QLatin1String("underline")) f.underline = true;
        else if (s == QLatin1String("strikeout")) f.strikeOut = true;
    }
    return f;
}

QString ReportObject::effectiveClassName() const
{
    if (!className.isEmpty()) return className;
    return QLatin1String(objectKindText(kind).className);
}

QString BandKindName(BandKind kind)
{
    for (const auto& k : kBandKinds)
        if (k.kind == kind) return QLatin1String(k.name);
    return QString();
}

bool BandKindFromName(const QString& name, BandKind* kind)
{
    for (const auto& k : kBandKinds)
        if (name == QLatin1String(k.name)) {
            *kind = k.kind;
            return true;
        }
    return false;
}

bool IsDataBand(BandKind kind)
{
    return kind == BandKind::MasterData || kind == BandKind::DetailData || kind == BandKind::SubDetailData;
}

const Band* Page::findBand(const QString& bandName) const
{
    for (const Band& b : bands)
        if (b.name.compare(bandName, Qt::CaseInsensitive) == 0) return &b;
    return nullptr;
}

TemplateError::TemplateError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

QString TemplateError::message() const
{
    return m_message;
}

ReportTemplate ReportTemplate::fromXml(const QByteArray& xml)
{
    QXmlStreamReader reader(xml);
    return Reader(reader).readReport();
}

ReportTemplate ReportTemplate::fromFile(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw TemplateError(QStringLiteral("Die Berichtsvorlage \"%1\" kann nicht gelesen werden: %2")
                                .arg(fileName, f.errorString()));
    return fromStream(f);
}

ReportTemplate ReportTemplate::fromStream(QIODevice& device)
{
    QXmlStreamReader reader(&device);
    return Reader(reader).readReport();
}

QByteArray ReportTemplate::toXml() const
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    Writer(xml).write(*this);
    return out;
}

bool ReportTemplate::saveToStream(QIODevice& device) const
{
    const QByteArray xml = toXml();
    return device.write(xml) == xml.size();
}

bool ReportTemplate::saveToFile(const QString& fileName, QString* error) const
{
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || !saveToStream(f) || !f.commit()) {
        if (error)
            *error = QStringLiteral("Die Berichtsvorlage \"%1\" kann nicht gespeichert werden: %2")
                         .arg(fileName, f.errorString());
        return false;
    }
    return true;
}

bool IsValidIdentifier(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

QStringList ReportTemplate::allNames() const
{
    QStringList names;
    for (const Page& p : pages) {
        names.append(p.name);
        for (const Band& b : p.bands) {
            names.append(b.name);
            for (const ReportObject& o : b.objects)
                names.append(o.name);
        }
        for (const ReportObject& o : p.objects)
            names.append(o.name);
    }
    return names;
}

QString ReportTemplate::uniqueName(const QString& base) const
{
    QSet<QString> taken;
    for (const QString& n : allNames())
        taken.insert(n.toLower());
    for (int i = 1; i <= 10000; ++i) {
        const QString candidate = base + QString::number(i);
        if (!taken.contains(candidate.toLower())) return candidate;
    }
    return QString();
}

bool ReportTemplate::validateNames(bool checkOnly)
{
    QSet<QString> seen;
    bool allValid = true;
    auto check = [&](QString& name, const QString& kindBase) {
        if (IsValidIdentifier(name) && !seen.contains(name.toLower())) {
            seen.insert(name.toLower());
            return;
        }
        if (checkOnly) {
            allValid = false;
            return;
        }
        // names given so far and names still to come are both taken
        const QString base = baseNameOf(name, kindBase);
        QSet<QString> taken = seen;
        for (const QString& n : allNames())
            taken.insert(n.toLower());
        QString fresh;
        for (int i = 1; i <= 10000 && fresh.isEmpty(); ++i) {
            const QString candidate = base + QString::number(i);
            if (!taken.contains(candidate.toLower())) fresh = candidate;
        }
        if (fresh.isEmpty()) {
            allValid = false;
            return;
        }
        name = fresh;
        seen.insert(fresh.toLower());
    };
    for (Page& p : pages) {
        check(p.name, p.kind == PageKind::Dialog ? QStringLiteral("DialogPage") : QStringLiteral("Page"));
        for (Band& b : p.bands) {
            check(b.name, QStringLiteral("Band"));
            for (ReportObject& o : b.objects)
                check(o.name, objectKindText(o.kind).className);
        }
        for (ReportObject& o : p.objects)
            check(o.name, objectKindText(o.kind).className);
    }
    return allValid;
}

VariableCategory* ReportTemplate::findCategory(const QString& categoryName)
{
    for (VariableCategory& c : variableCategories)
        if (c.name.compare(categoryName, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

const Variable* ReportTemplate::findVariable(const QString& variableName) const
{
    for (const VariableCategory& c : variableCategories)
        for (const Variable& v : c.variables)
            if (v.name.compare(variableName, Qt::CaseInsensitive) == 0) return &v;
    return nullptr;
}

} // namespace reportkit

namespace reportkit {

namespace {
template <class T> void overlayByName(std::vector<T>& base, const std::vector<T>& child)
{
    for (const T& item : child) {
        auto it = std::find_if(base.begin(), base.end(), [&](const T& b) {
            return !item.name.isEmpty() && b.name.compare(item.name, Qt::CaseInsensitive) == 0;
        });
        if (it != base.end())
            *it = item;
        else
            base.push_back(item);
    }
}
} // namespace

bool IsPreviewZoom(const QString& zoom)
{
    if (zoom == QLatin1String("wholePage") || zoom == QLatin1String("pageWidth") ||
        zoom == QLatin1String("twoPages"))
        return true;
    bool ok = false;
    const int percent = zoom.toInt(&ok);
    return ok && percent >= 10 && percent <= 500;
}

void InheritTemplate(ReportTemplate& base, const ReportTemplate& child)
{
    if (!child.name.isEmpty()) base.name = child.name;
    if (!child.description.isEmpty()) base.description = child.description;
    if (!child.password.isEmpty()) {
        base.password = child.password;
        base.passwordProtected = child.passwordProtected;
    }
    if (child.doublePass != DoublePass::Auto) base.doublePass = child.doublePass;
    if (!child.previewZoom.isEmpty()) base.previewZoom = child.previewZoom;
    for (const VariableCategory& category : child.variableCategories) {
        if (VariableCategory* own = base.findCategory(category.name))
            overlayByName(own->variables, category.variables);
        else
            base.variableCategories.push_back(category);
    }
    for (const QString& declaration : child.functionDeclarations)
        if (!base.functionDeclarations.contains(declaration)) base.functionDeclarations << declaration;
    for (const Page& page : child.pages) {
        auto it = std::find_if(base.pages.begin(), base.pages.end(), [&](const Page& b) {
            return !page.name.isEmpty() && b.name.compare(page.name, Qt::CaseInsensitive) == 0;
        });
        if (it == base.pages.end()) {
            base.pages.push_back(page);
            continue;
        }
        std::vector<Band> bands = std::move(it->bands);
        std::vector<ReportObject> objects = std::move(it->objects);
        *it = page;
        it->bands = std::move(bands);
        it->objects = std::move(objects);
        for (const Band& band : page.bands) {
            auto b = std::find_if(it->bands.begin(), it->bands.end(), [&](const Band& own) {
                return own.name.compare(band.name, Qt::CaseInsensitive) == 0;
            });
            if (b == it->bands.end()) {
                it->bands.push_back(band);
                continue;
            }
            std::vector<ReportObject> bandObjects = std::move(b->objects);
            *b = band;
            b->objects = std::move(bandObjects);
            overlayByName(b->objects, band.objects);
        }
        overlayByName(it->objects, page.objects);
    }
}

} // namespace reportkit
