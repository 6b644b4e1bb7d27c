#include "platform/reportkit/PdfFinishing.h"

#include <QBuffer>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <charconv>
#include <vector>

namespace reportkit {

namespace {

// A part of a text, cut to the text's bounds.
QByteArrayView Part(QByteArrayView text, qsizetype pos, qsizetype length = -1)
{
    pos = std::clamp<qsizetype>(pos, 0, text.size());
    if (length < 0 || length > text.size() - pos) length = text.size() - pos;
    return text.sliced(pos, length);
}

bool IsPdfSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool IsPdfDelimiter(char c)
{
    return IsPdfSpace(c) || c == '/' || c == '[' || c == ']' || c == '<' || c == '>' || c == '(' || c == ')';
}

qsizetype SkipSpaces(QByteArrayView text, qsizetype i)
{
    while (i < text.size() && IsPdfSpace(text[i]))
        ++i;
    return i;
}

// Where a name ("/Type") or a keyword ("stream") stands in an object's text as a whole, or -1.
qsizetype FindName(QByteArrayView text, QByteArrayView name, qsizetype from = 0)
{
    for (qsizetype i = text.indexOf(name, from); i >= 0; i = text.indexOf(name, i + 1)) {
        const qsizetype after = i + name.size();
        // a name's slash ends the token before it; a keyword needs a delimiter in front
        if (name[0] != '/' && i > 0 && !IsPdfDelimiter(text[i - 1])) continue;
        if (after == text.size() || IsPdfDelimiter(text[after])) return i;
    }
    return -1;
}

// A non-negative integer at i; its end in *end. -1 when there is none.
qint64 IntegerAt(QByteArrayView text, qsizetype i, qsizetype* end)
{
    qint64 value = -1;
    const auto r = std::from_chars(text.data() + i, text.data() + text.size(), value);
    if (r.ec != std::errc() || value < 0) return -1;
    *end = r.ptr - text.data();
    return value;
}

// "N 0 R" at i (after blanks); N, or -1. *end: after the "R".
int ReferenceAt(QByteArrayView text, qsizetype i, qsizetype* end)
{
    qsizetype k = SkipSpaces(text, i);
    const qint64 number = IntegerAt(text, k, &k);
    if (number <= 0 || number > 10000000) return -1;
    k = SkipSpaces(text, k);
    qint64 generation = IntegerAt(text, k, &k);
    if (generation != 0) return -1;
    k = SkipSpaces(text, k);
    if (k >= text.size() || text[k] != 'R' || (k + 1 < text.size() && !IsPdfDelimiter(text[k + 1])))
        return -1;
    *end = k + 1;
    return int(number);
}

// The object a key of a dictionary refers to, or -1.
int ReferenceOf(QByteArrayView dict, QByteArrayView key)
{
    const qsizetype at = FindName(dict, key);
    if (at < 0) return -1;
    qsizetype end = 0;
    return ReferenceAt(dict, at + key.size(), &end);
}

// The name a key of a dictionary holds ("/Name"), or empty; *start and *end: where it stands.
QByteArray NameOf(QByteArrayView dict, QByteArrayView key, qsizetype* start = nullptr,
                  qsizetype* end = nullptr)
{
    const qsizetype at = FindName(dict, key);
    if (at < 0) return {};
    const qsizetype k = SkipSpaces(dict, at + key.size());
    if (k >= dict.size() || dict[k] != '/') return {};
    qsizetype e = k + 1;
    while (e < dict.size() && !IsPdfDelimiter(dict[e]))
        ++e;
    if (start) *start = k;
    if (end) *end = e;
    return Part(dict, k, e - k).toByteArray();
}

// The text between the brackets that follow a key ("[...]" or "<<...>>", no nesting inside); its
// start and end (the closing bracket's end) in *start and *end.
QByteArrayView BracketsOf(QByteArrayView dict, QByteArrayView key, QByteArrayView open, QByteArrayView close,
                          qsizetype* start = nullptr, qsizetype* end = nullptr)
{
    const qsizetype at = FindName(dict, key);
    if (at < 0) return {};
    const qsizetype k = SkipSpaces(dict, at + key.size());
    if (!Part(dict, k).startsWith(open)) return {};
    const qsizetype e = dict.indexOf(close, k + open.size());
    if (e < 0) return {};
    if (start) *start = at;
    if (end) *end = e + close.size();
    return Part(dict, k + open.size(), e - k - open.size());
}

// Every "N 0 R" in a text.
QList<int> ReferencesIn(QByteArrayView text)
{
    QList<int> out;
    qsizetype i = 0;
    while (i < text.size()) {
        i = SkipSpaces(text, i);
        if (i >= text.size()) break;
        qsizetype end = 0;
        const int number = ReferenceAt(text, i, &end);
        if (number > 0) {
            out.append(number);
            i = end;
        } else {
            while (i < text.size() && !IsPdfSpace(text[i]))
                ++i;
        }
    }
    return out;
}

QByteArray BoxNumber(double value)
{
    QByteArray text = QByteArray::number(value, 'f', 4);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.')) text.chop(1);
    if (text == "-0") text = "0";
    return text;
}

// A text string as UTF-16 with its byte order mark, in hexadecimal.
QByteArray TextString(const QString& text)
{
    QByteArray out = "<FEFF";
    for (const QChar c : text)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    out += '>';
    return out;
}

struct Span
{
    qsizetype start = 0; // "N 0 obj"
    qsizetype end = 0;   // where the next object or the cross-reference table starts
};

// The objects of the writer's document found through its cross-reference table.
class WrittenPdf
{
public:
    explicit WrittenPdf(const QByteArray& raw) : m_raw(raw) {}

    bool read()
    {
        const qsizetype startxref = m_raw.lastIndexOf("startxref");
        if (startxref < 0) return false;
        qsizetype k = SkipSpaces(m_raw, startxref + 9);
        const qint64 xref = IntegerAt(m_raw, k, &k);
        if (xref <= 0 || xref >= m_raw.size() || !Part(m_raw, xref).startsWith("xref")) return false;
        // one subsection from object 0, entries of 20 bytes
        k = SkipSpaces(m_raw, xref + 4);
        if (IntegerAt(m_raw, k, &k) != 0) return false;
        k = SkipSpaces(m_raw, k);
        const qint64 size = IntegerAt(m_raw, k, &k);
        if (size < 2 || size > 10000000) return false;
        while (k < m_raw.size() && (m_raw[k] == ' ' || m_raw[k] == '\r' || m_raw[k] == '\n'))
            ++k;
        if (k + size * 20 > m_raw.size()) return false;
        m_size = int(size);
        std::vector<std::pair<qsizetype, int>> starts;
        for (int n = 0; n < m_size; ++n) {
            const QByteArrayView entry = Part(m_raw, k + qsizetype(n) * 20, 20);
            if (entry[17] == 'f') continue;
            qsizetype end = 0;
            const qint64 offset = IntegerAt(entry, 0, &end);
            if (entry[17] != 'n' || end != 10 || offset <= 0 || offset >= xref || n == 0) return false;
            starts.emplace_back(offset, n);
        }
        const qsizetype trailer = m_raw.indexOf("trailer", k + qsizetype(m_size) * 20);
        if (trailer < 0 || trailer > startxref) return false;
        const QByteArrayView dict = Part(m_raw, trailer + 7, startxref - trailer - 7);
        m_info = ReferenceOf(dict, "/Info");
        m_root = ReferenceOf(dict, "/Root");
        // a trailer with more than these (an encryption, document IDs) is not the writer's plain one
        for (const char* other : {"/Encrypt", "/ID", "/Prev", "/XRefStm"})
            if (FindName(dict, other) >= 0) return false;
        if (m_info <= 0 || m_root <= 0 || m_info >= m_size || m_root >= m_size) return false;

        std::sort(starts.begin(), starts.end());
        m_firstObject = starts.empty() ? 0 : starts.front().first;
        for (size_t i = 0; i < starts.size(); ++i) {
            Span span{starts[i].first, i + 1 < starts.size() ? starts[i + 1].first : xref};
            const QByteArray head = QByteArray::number(starts[i].second) + " 0 obj";
            if (!Part(m_raw, span.start).startsWith(head) || span.end <= span.start) return false;
            m_objects.insert(starts[i].second, span);
            m_order.append(starts[i].second);
        }
        return true;
    }

    // The text of an object that is no stream, between "obj" and "endobj"; empty for a stream or a
    // missing object.
    QByteArrayView body(int number) const
    {
        const auto it = m_objects.constFind(number);
        if (it == m_objects.cend()) return {};
        const QByteArrayView text = Part(m_raw, it->start, it->end - it->start);
        const qsizetype open = text.indexOf("obj") + 3;
        const qsizetype close = text.lastIndexOf("endobj");
        if (close < open) return {};
        const QByteArrayView inner = Part(text, open, close - open);
        if (FindName(inner, "stream") >= 0) return {};
        return inner.trimmed();
    }

    int info() const { return m_info; }
    int root() const { return m_root; }

    // Writes the document with the objects given anew in place of the writer's, and its cross-reference
    // table and trailer. The writer's objects go out as they lie in its document, without a copy.
    void write(const QHash<int, QByteArray>& replaced, QIODevice& out) const
    {
        qint64 written = 0;
        auto put = [&](QByteArrayView bytes) {
            out.write(bytes.data(), bytes.size());
            written += bytes.size();
        };
        put(Part(m_raw, 0, m_firstObject));
        std::vector<qint64> offsets(size_t(m_size), 0);
        for (const int number : m_order) {
            offsets[size_t(number)] = written;
            const auto it = replaced.constFind(number);
            if (it != replaced.cend()) {
                put(QByteArray::number(number) + " 0 obj\n" + *it + "\nendobj\n");
            } else {
                const Span span = m_objects.value(number);
                put(Part(m_raw, span.start, span.end - span.start));
            }
        }
        const qint64 xref = written;
        QByteArray tail = "xref\n0 " + QByteArray::number(m_size) + "\n";
        tail.reserve(tail.size() + qsizetype(m_size) * 20 + 200);
        for (int n = 0; n < m_size; ++n) {
            if (offsets[size_t(n)] > 0)
                tail += QByteArray::number(offsets[size_t(n)]).rightJustified(10, '0') + " 00000 n \n";
            else
                tail += "0000000000 65535 f \n";
        }
        tail += "trailer\n<<\n/Size " + QByteArray::number(m_size) + "\n/Info " + QByteArray::number(m_info) +
                " 0 R\n/Root " + QByteArray::number(m_root) + " 0 R\n>>\nstartxref\n" +
                QByteArray::number(xref) + "\n%%EOF\n";
        put(tail);
    }

private:
    const QByteArray& m_raw;
    QHash<int, Span> m_objects;
    QList<int> m_order; // by position in the file
    qsizetype m_firstObject = 0;
    int m_size = 0;
    int m_info = -1;
    int m_root = -1;
};

// A dictionary's text with the name of a key changed.
bool ReplaceName(QByteArray& dict, QByteArrayView key, const QByteArray& name)
{
    qsizetype start = 0, end = 0;
    if (NameOf(dict, key, &start, &end).isEmpty()) return false;
    dict.replace(start, end - start, name);
    return true;
}

} // namespace

bool IsSubsetFontName(QByteArrayView name)
{
    if (name.size() < 8 || name[0] != '/' || name[7] != '+') return false;
    for (int i = 1; i < 7; ++i)
        if (name[i] < 'A' || name[i] > 'Z') return false;
    return true;
}

QByteArray FinishWriterPdf(const QByteArray& raw, const PdfFinish& finish)
{
    QByteArray out;
    out.reserve(raw.size() + 4096);
    QBuffer device(&out);
    device.open(QIODevice::WriteOnly);
    if (!FinishWriterPdf(raw, finish, device)) return {};
    return out;
}

bool FinishWriterPdf(const QByteArray& raw, const PdfFinish& finish, QIODevice& out)
{
    WrittenPdf pdf(raw);
    if (!pdf.read()) return false;
    QHash<int, QByteArray> replaced;

    // the information dictionary, in the order of its keys
    QByteArray info = "<<\n";
    const std::pair<const char*, const QString*> entries[] = {
        {"/Author", &finish.author},     {"/Creator", &finish.creator}, {"/Keywords", &finish.keywords},
        {"/Producer", &finish.producer}, {"/Subject", &finish.subject}, {"/Title", &finish.title},
    };
    for (const auto& [key, value] : entries)
        if (!value->isEmpty()) info += QByteArray(key) + ' ' + TextString(*value) + '\n';
    info += ">>";
    if (pdf.body(pdf.info()).isEmpty()) return false;
    replaced.insert(pdf.info(), info);

    // the pages, flat under the root of the page tree
    const int pagesRoot = ReferenceOf(pdf.body(pdf.root()), "/Pages");
    const QList<int> pages = ReferencesIn(BracketsOf(pdf.body(pagesRoot), "/Kids", "[", "]"));
    if (pages.isEmpty() || pages.size() != finish.pageSizes.size()) return false;
    QList<int> fonts;
    QSet<int> seenFonts;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        QByteArray page = pdf.body(pages[i]).toByteArray();
        if (NameOf(page, "/Type") != "/Page") return false;
        qsizetype start = 0, end = 0;
        const QList<QByteArray> box = BracketsOf(page, "/MediaBox", "[", "]", &start, &end)
                                          .trimmed()
                                          .toByteArray()
                                          .simplified()
                                          .split(' ');
        bool ok = box.size() == 4;
        const double top = ok ? box[3].toDouble(&ok) : 0;
        if (!ok) return false;
        const QSizeF size = finish.pageSizes[i];
        page.replace(start, end - start,
                     "/MediaBox [" + BoxNumber(0) + ' ' + BoxNumber(top - size.height()) + ' ' +
                         BoxNumber(size.width()) + ' ' + BoxNumber(top) + ']');
        if (!BracketsOf(page, "/CropBox", "[", "]", &start, &end).isNull()) page.remove(start, end - start);
        replaced.insert(pages[i], page);

        const QByteArrayView resources = pdf.body(ReferenceOf(page, "/Resources"));
        if (resources.isEmpty()) return false;
        for (const int font : ReferencesIn(BracketsOf(resources, "/Font", "<<", ">>")))
            if (!seenFonts.contains(font)) {
                seenFonts.insert(font);
                fonts.append(font);
            }
    }

    // the writer tags only the font descriptor's name as a subset's; the fonts take that name
    for (const int font : std::as_const(fonts)) {
        QByteArray dict = pdf.body(font).toByteArray();
        if (dict.isEmpty()) return false;
        int named = font;
        if (NameOf(dict, "/Subtype") == "/Type0") {
            const QList<int> descendants = ReferencesIn(BracketsOf(dict, "/DescendantFonts", "[", "]"));
            if (descendants.size() != 1) continue;
            named = descendants.first();
        }
        QByteArray namedDict = named == font ? dict : pdf.body(named).toByteArray();
        const QByteArray fontName = NameOf(pdf.body(ReferenceOf(namedDict, "/FontDescriptor")), "/FontName");
        if (!IsSubsetFontName(fontName) || NameOf(namedDict, "/BaseFont") == fontName) continue;
        if (!ReplaceName(namedDict, "/BaseFont", fontName)) return false;
        replaced.insert(named, namedDict);
        if (named != font) {
            if (!ReplaceName(dict, "/BaseFont", fontName)) return false;
            replaced.insert(font, dict);
        }
    }
    pdf.write(replaced, out);
    return true;
}

} // namespace reportkit
