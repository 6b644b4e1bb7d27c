#include "platform/reportkit/PageMemory.h"
#include "platform/reportkit/PdfFinishing.h"
#include "platform/reportkit/Report.h"
#include "platform/reportkit/TextLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QSet>
#include <QTextDocument>

// qpdf's C interface: its C++ headers do not compile with clang's C++20 (the fuzzing build)
#include <qpdf/qpdf-c.h>
#include <zint.h>

#include <cstring>
#include <mutex>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace reportkit {

namespace {

constexpr double kMeasureDpi = 1200;

const QImage& MeasureDevice()
{
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        const int dpm = int(std::lround(kMeasureDpi / 0.0254));
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return device;
}

struct BarcodeKind
{
    const char* name;
    int symbology;
};
const BarcodeKind kBarcodes[] = {
    {"qr", BARCODE_QRCODE},          {"code128", BARCODE_CODE128},
    {"code39", BARCODE_CODE39},      {"ean13", BARCODE_EANX},
    {"interleaved2of5", BARCODE_C25INTER}, {"datamatrix", BARCODE_DATAMATRIX},
};

// Draws the symbol into the rectangle (device units) from zint's vector output, so that printers and
// PDF get sharp modules at any size. A text that the symbology cannot hold draws nothing.
void DrawBarcode(QPainter& painter, const PreparedObject& o, const QRectF& rect)
{
    int symbology = -1;
    for (const auto& b : kBarcodes)
        if (o.barcodeType.compare(QLatin1String(b.name), Qt::CaseInsensitive) == 0) symbology = b.symbology;
    if (symbology < 0 || o.text.isEmpty()) return;
    zint_symbol* symbol = ZBarcode_Create();
    if (!symbol) return;
    symbol->symbology = symbology;
    symbol->show_hrt = 0;
    symbol->input_mode = o.latin1 ? DATA_MODE : UNICODE_MODE;
    if (symbology == BARCODE_QRCODE) {
        const QString ecc = o.barcodeEcc.toUpper();
        symbol->option_1 = ecc == QLatin1String("L") ? 1 : ecc == QLatin1String("Q") ? 3 : ecc == QLatin1String("H") ? 4 : 2;
    }
    // the payment QR holds ISO 8859-1 bytes: characters outside it cannot be encoded there
    const QByteArray bytes = o.latin1 ? o.text.toLatin1() : o.text.toUtf8();
    if (ZBarcode_Encode_and_Buffer_Vector(symbol, reinterpret_cast<const unsigned char*>(bytes.constData()),
                                          int(bytes.size()), 0)
            < ZINT_ERROR
        && symbol->vector && symbol->vector->width > 0 && symbol->vector->height > 0) {
        const zint_vector* v = symbol->vector;
        double sx = rect.width() / v->width;
        double sy = rect.height() / v->height;
        double ox = rect.left();
        double oy = rect.top();
        if (symbology == BARCODE_QRCODE || symbology == BARCODE_DATAMATRIX) {
            // square modules, centred
            const double s = std::min(sx, sy);
            ox += (rect.width() - v->width * s) / 2;
            oy += (rect.height() - v->height * s) / 2;
            sx = sy = s;
        }
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        for (const zint_vector_rect* r = v->rectangles; r; r = r->next)
            painter.drawRect(QRectF(ox + r->x * sx, oy + r->y * sy, r->width * sx, r->height * sy));
        painter.restore();
    }
    ZBarcode_Delete(symbol);
}

void DrawFrameAndFill(QPainter& painter, const PreparedObject& o, const QRectF& r, double pxPerMm)
{
    if (o.fillColor.isValid()) painter.fillRect(r, o.fillColor);
    if (o.frameColor.isValid()) {
        painter.save();
        painter.setPen(QPen(o.frameColor, std::max(0.1, o.frameWidth * pxPerMm)));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
        painter.restore();
    }
}

// The font a page's drawing set last. Setting a font makes the painter look its glyphs up anew, which
// cost as much as drawing the text, and most objects of a page share a few fonts.
class PageFonts
{
public:
    void set(QPainter& painter, const TextFont& font)
    {
        if (m_set && font == m_font) return;
        painter.setFont(MakeFont(font));
        m_font = font;
        m_set = true;
    }

private:
    TextFont m_font;
    bool m_set = false;
};

void DrawObject(QPainter& painter, const PreparedObject& o, double pxPerMm, PageFonts& fonts)
{
    const QRectF r(o.rect.x() * pxPerMm, o.rect.y() * pxPerMm, o.rect.width() * pxPerMm, o.rect.height() * pxPerMm);
    const QColor penColor = o.frameColor.isValid() ? o.frameColor : QColor(Qt::black);
    switch (o.kind) {
    case ObjectKind::Memo: {
        DrawFrameAndFill(painter, o, r, pxPerMm);
        fonts.set(painter, o.font);
        painter.setPen(o.textColor.isValid() ? o.textColor : QColor(Qt::black));
        painter.drawText(r, TextFlags(o.hAlign, o.vAlign, o.wordWrap), o.text);
        break;
    }
    case ObjectKind::Line: {
        painter.save();
        painter.setPen(QPen(penColor, std::max(0.1, o.frameWidth * pxPerMm)));
        painter.drawLine(r.topLeft(), r.bottomRight());
        painter.restore();
        break;
    }
    case ObjectKind::Shape: {
        painter.save();
        painter.setPen(QPen(penColor, std::max(0.1, o.frameWidth * pxPerMm)));
        painter.setBrush(o.fillColor.isValid() ? QBrush(o.fillColor) : QBrush(Qt::NoBrush));
        if (o.shape == ShapeKind::RoundRectangle)
            painter.drawRoundedRect(r, o.cornerRadius * pxPerMm, o.cornerRadius * pxPerMm);
        else if (o.shape == ShapeKind::Ellipse)
            painter.drawEllipse(r);
        else
            painter.drawRect(r);
        painter.restore();
        if (!o.text.isEmpty()) {
            fonts.set(painter, o.font);
            painter.setPen(o.textColor);
            painter.drawText(r, TextFlags(o.hAlign, VAlign::Center, o.wordWrap), o.text);
        }
        break;
    }
    case ObjectKind::CheckBox: {
        DrawFrameAndFill(painter, o, r, pxPerMm);
        const double side = std::min(r.width(), r.height());
        const QRectF box(r.left(), r.top(), side, side);
        painter.save();
        painter.setPen(QPen(Qt::black, std::max(0.1, 0.2 * pxPerMm)));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
        if (o.text == QLatin1String("1")) {
            const QRectF in = box.adjusted(side * 0.2, side * 0.2, -side * 0.2, -side * 0.2);
            painter.drawLine(in.topLeft(), in.bottomRight());
            painter.drawLine(in.topRight(), in.bottomLeft());
        }
        painter.restore();
        break;
    }
    case ObjectKind::Picture: {
        DrawFrameAndFill(painter, o, r, pxPerMm);
        QImage img = QImage::fromData(o.picture);
        if (img.isNull()) break;
        QRectF target = r;
        if (o.keepAspect) {
            const QSizeF s = QSizeF(img.size()).scaled(r.size(), Qt::KeepAspectRatio);
            target = QRectF(r.topLeft(), s);
        }
        painter.drawImage(target, img);
        break;
    }
    case ObjectKind::Barcode:
        if (o.fillColor.isValid()) painter.fillRect(r, o.fillColor);
        DrawBarcode(painter, o, r);
        break;
    case ObjectKind::RichText: {
        DrawFrameAndFill(painter, o, r, pxPerMm);
        QTextDocument doc;
        doc.documentLayout()->setPaintDevice(painter.device());
        doc.setDefaultFont(MakeFont(o.font));
        doc.setDocumentMargin(0);
        doc.setHtml(o.text);
        doc.setTextWidth(r.width());
        painter.save();
        painter.translate(r.topLeft());
        doc.drawContents(&painter, QRectF(0, 0, r.width(), r.height()));
        painter.restore();
        break;
    }
    }
}

QPageLayout LayoutFor(const PreparedPage& page)
{
    // the page size in portrait measures; the orientation turns it
    const QSizeF portrait = page.orientation == Orientation::Portrait ? QSizeF(page.width, page.height)
                                                                      : QSizeF(page.height, page.width);
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                       page.orientation == Orientation::Portrait ? QPageLayout::Portrait : QPageLayout::Landscape,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

double PxPerMm(const QPaintDevice* device)
{
    return device->logicalDpiX() / 25.4;
}

} // namespace

QFont MakeFont(const TextFont& font)
{
    QFont f(font.family);
    f.setPointSizeF(font.size);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikeOut);
    // the same glyph widths on the measuring device, the screen, the printer and the PDF
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

int TextFlags(HAlign h, VAlign v, bool wordWrap)
{
    int flags = 0;
    switch (h) {
    case HAlign::Left:
        flags |= Qt::AlignLeft;
        break;
    case HAlign::Center:
        flags |= Qt::AlignHCenter;
        break;
    case HAlign::Right:
        flags |= Qt::AlignRight;
        break;
    case HAlign::Justify:
        flags |= Qt::AlignJustify;
        break;
    }
    switch (v) {
    case VAlign::Top:
        flags |= Qt::AlignTop;
        break;
    case VAlign::Center:
        flags |= Qt::AlignVCenter;
        break;
    case VAlign::Bottom:
        flags |= Qt::AlignBottom;
        break;
    }
    if (wordWrap) flags |= Qt::TextWordWrap;
    return flags;
}

double MeasureTextHeight(const TextFont& font, double widthMm, const QString& text, bool wordWrap)
{
    const double pxPerMm = kMeasureDpi / 25.4;
    QFontMetricsF fm(MakeFont(font), &MeasureDevice());
    const QRectF box(0, 0, widthMm * pxPerMm, 1e7);
    const QRectF used = fm.boundingRect(box, TextFlags(HAlign::Left, VAlign::Top, wordWrap), text);
    return used.height() / pxPerMm;
}

double MeasureRichTextHeight(const TextFont& font, double widthMm, const QString& html)
{
    const double pxPerMm = kMeasureDpi / 25.4;
    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(const_cast<QImage*>(&MeasureDevice()));
    doc.setDefaultFont(MakeFont(font));
    doc.setDocumentMargin(0);
    doc.setHtml(html);
    doc.setTextWidth(widthMm * pxPerMm);
    return doc.size().height() / pxPerMm;
}

void RenderPage(QPainter& painter, const PreparedPage& page)
{
    const double pxPerMm = PxPerMm(painter.device());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    PageFonts fonts;
    for (const PreparedObject& o : page.objects)
        if (o.visible) DrawObject(painter, o, pxPerMm, fonts);
    painter.restore();
}

QImage RenderPageImage(const PreparedPage& page, double dpi)
{
    const QSize size(int(std::lround(page.width / 25.4 * dpi)), int(std::lround(page.height / 25.4 * dpi)));
    QImage img(size, QImage::Format_RGB32);
    const int dpm = int(std::lround(dpi / 0.0254));
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    QPainter painter(&img);
    RenderPage(painter, page);
    return img;
}

namespace {

// Calls of the qpdf C interface on one document; handles and errors stay with the session.
struct QpdfSession
{
    qpdf_data q = qpdf_init();
    ~QpdfSession() { qpdf_cleanup(&q); }
    QpdfSession() = default;
    QpdfSession(const QpdfSession&) = delete;
    QpdfSession& operator=(const QpdfSession&) = delete;
    QString error()
    {
        if (!qpdf_has_error(q)) return QString();
        return QString::fromUtf8(qpdf_get_error_full_text(q, qpdf_get_error(q)));
    }
    QByteArray name(qpdf_oh oh)
    {
        return qpdf_oh_is_name(q, oh) ? QByteArray(qpdf_oh_get_name(q, oh)) : QByteArray();
    }
};

// The writer embeds only the glyphs a document uses and tags the font descriptor's name as a subset's,
// but leaves the tag off the fonts' own names, so that readers take the subset for the whole font.
// The fonts get the descriptor's name.
void NameSubsetFonts(QpdfSession& s, int pageCount)
{
    qpdf_data q = s.q;
    QSet<int> seen;
    for (int i = 0; i < pageCount; ++i) {
        const qpdf_oh fonts =
            qpdf_oh_get_key(q, qpdf_oh_get_key(q, qpdf_get_page_n(q, size_t(i)), "/Resources"), "/Font");
        if (!qpdf_oh_is_dictionary(q, fonts)) continue;
        QList<QByteArray> keys;
        qpdf_oh_begin_dict_key_iter(q, fonts);
        while (qpdf_oh_dict_more_keys(q))
            keys.append(qpdf_oh_dict_next_key(q));
        for (const QByteArray& key : std::as_const(keys)) {
            const qpdf_oh font = qpdf_oh_get_key(q, fonts, key.constData());
            const int id = qpdf_oh_get_object_id(q, font);
            if (id > 0 && !seen.contains(id)) {
                seen.insert(id);
                // a composite font names its descendant's name again
                qpdf_oh named = font;
                if (s.name(qpdf_oh_get_key(q, font, "/Subtype")) == "/Type0") {
                    const qpdf_oh descendants = qpdf_oh_get_key(q, font, "/DescendantFonts");
                    if (!qpdf_oh_is_array(q, descendants) || qpdf_oh_get_array_n_items(q, descendants) != 1)
                        continue;
                    named = qpdf_oh_get_array_item(q, descendants, 0);
                }
                const QByteArray fontName =
                    s.name(qpdf_oh_get_key(q, qpdf_oh_get_key(q, named, "/FontDescriptor"), "/FontName"));
                if (!IsSubsetFontName(fontName) || s.name(qpdf_oh_get_key(q, named, "/BaseFont")) == fontName)
                    continue;
                qpdf_oh_replace_key(q, named, "/BaseFont", qpdf_oh_new_name(q, fontName.constData()));
                if (named != font)
                    qpdf_oh_replace_key(q, font, "/BaseFont", qpdf_oh_new_name(q, fontName.constData()));
            }
        }
        // each page's handles are done with; the session would otherwise keep them all
        qpdf_oh_release_all(q);
    }
}

// The writer's document in memory: Qt's writer appends megabytes in small pieces, and a QByteArray took
// fresh memory (and page faults) each time it grew and copied itself over. This one grows in blocks advised
// for huge pages by moving its mapping.
class DocumentBuffer : public QIODevice
{
public:
    DocumentBuffer() = default;
    ~DocumentBuffer() override { pagememory::FreeBuffer(m_data, m_capacity); }
    DocumentBuffer(const DocumentBuffer&) = delete;
    DocumentBuffer& operator=(const DocumentBuffer&) = delete;

    qint64 size() const override { return m_size; }
    // The bytes written, without a copy: valid while the buffer lives and is not written to.
    QByteArray bytes() const { return QByteArray::fromRawData(m_data, qsizetype(m_size)); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 n = std::min(maxSize, m_size - pos());
        if (n <= 0) return 0;
        std::memcpy(data, m_data + pos(), size_t(n));
        return n;
    }
    qint64 writeData(const char* data, qint64 length) override
    {
        const qint64 end = pos() + length;
        if (end > qint64(m_capacity)) {
            const size_t capacity = pagememory::BufferCapacity(std::max(size_t(end), 2 * m_capacity));
            void* grown = pagememory::GrowBuffer(m_data, m_capacity, capacity);
            if (!grown) return -1;
            m_data = static_cast<char*>(grown);
            m_capacity = capacity;
        }
        std::memcpy(m_data + pos(), data, size_t(length));
        m_size = std::max(m_size, end);
        return length;
    }

private:
    char* m_data = nullptr;
    size_t m_capacity = 0;
    qint64 m_size = 0;
};

// Qt's PDF writer takes two buffers of 10 MB for every page it finishes and frees them again. With
// glibc's starting settings the heap then grows and is trimmed back on every page, and the memory
// comes back as fresh pages the kernel faults in and clears: most of the export's time went there.
// The settings below are the ones glibc's own adjustment ends at (blocks up to 32 MB from the heap,
// up to 64 MB kept free at its top); set once, they hold for the process.
void KeepHeapForPageBuffers()
{
#ifdef __GLIBC__
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    });
#endif
}

} // namespace

bool WritePdf(const PreparedReport& report, const QString& fileName, const PdfOptions& options,
              const std::function<void(int page)>& onPage, QString* error)
{
    auto failWith = [&](const QString& message) {
        if (error) *error = message;
        return false;
    };
    QList<int> pageNumbers = options.pages;
    if (pageNumbers.isEmpty())
        for (int i = 1; i <= report.pageCount(); ++i)
            pageNumbers.append(i);
    for (int n : pageNumbers)
        if (n < 1 || n > report.pageCount()) return failWith(QStringLiteral("Die Seite %1 gibt es im Bericht nicht").arg(n));
    if (pageNumbers.isEmpty()) return failWith(QStringLiteral("Der Bericht hat keine Seiten"));

    KeepHeapForPageBuffers();
    // the writer's document stays in memory for the finishing step
    DocumentBuffer document;
    {
        document.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        QPdfWriter writer(&document);
        writer.setResolution(1200);
        writer.setCreator(options.creator);
        writer.setTitle(options.title);
        writer.setPageLayout(LayoutFor(report.pages[size_t(pageNumbers.first() - 1)]));
        QPainter painter;
        if (!painter.begin(&writer)) return failWith(QStringLiteral("Die PDF-Datei kann nicht angelegt werden"));
        bool first = true;
        for (int n : pageNumbers) {
            const PreparedPage& page = report.pages[size_t(n - 1)];
            if (!first) {
                writer.setPageLayout(LayoutFor(page));
                writer.newPage();
            }
            first = false;
            RenderPage(painter, page);
            if (onPage) onPage(n);
        }
        painter.end();
    }
    const QByteArray raw = document.bytes();

    auto cannotWrite = [&](const QSaveFile& file) {
        return failWith(QStringLiteral("Die PDF-Datei \"%1\" kann nicht geschrieben werden: %2")
                            .arg(fileName, file.errorString()));
    };
    auto save = [&](const char* data, qint64 length) {
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly) || file.write(data, length) != length || !file.commit())
            return cannotWrite(file);
        return true;
    };

    // document information, subset font names and compression; the page boxes take the exact
    // millimetre size (the writer rounds them to whole points), keeping the top edge where the page
    // was drawn. The writer compresses its streams itself: a compressed document needs only those
    // objects written anew; qpdf takes every other one (and one not laid out as the writer lays out).
    if (options.compress) {
        PdfFinish finish;
        finish.title = options.title;
        finish.author = options.author;
        finish.subject = options.subject;
        finish.keywords = options.keywords;
        finish.creator = options.creator;
        finish.producer = QStringLiteral("Ruvexa");
        for (const int n : std::as_const(pageNumbers)) {
            const PreparedPage& page = report.pages[size_t(n - 1)];
            finish.pageSizes.append(QSizeF(page.width / 25.4 * 72, page.height / 25.4 * 72));
        }
        // straight into the file: the finished document is as large as the writer's
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly)) return cannotWrite(file);
        if (FinishWriterPdf(raw, finish, file)) {
            if (!file.commit()) return cannotWrite(file);
            return true;
        }
    }
    QpdfSession session;
    qpdf_data q = session.q;
    qpdf_silence_errors(q);
    qpdf_set_suppress_warnings(q, QPDF_TRUE);
    if (qpdf_read_memory(q, "raw.pdf", raw.constData(), quint64(raw.size()), nullptr) & QPDF_ERRORS)
        return failWith(QStringLiteral("Die PDF-Datei kann nicht fertiggestellt werden: %1").arg(session.error()));
    // the writer's own information dictionary takes the values, so that no object is added
    qpdf_oh info = qpdf_oh_get_key(q, qpdf_get_trailer(q), "/Info");
    if (qpdf_oh_is_dictionary(q, info) && qpdf_oh_is_indirect(q, info)) {
        QList<QByteArray> keys;
        qpdf_oh_begin_dict_key_iter(q, info);
        while (qpdf_oh_dict_more_keys(q))
            keys.append(qpdf_oh_dict_next_key(q));
        for (const QByteArray& key : std::as_const(keys))
            qpdf_oh_remove_key(q, info, key.constData());
    } else {
        info = qpdf_make_indirect_object(q, qpdf_oh_new_dictionary(q));
        qpdf_oh_replace_key(q, qpdf_get_trailer(q), "/Info", info);
    }
    auto put = [&](const char* key, const QString& value) {
        if (!value.isEmpty()) qpdf_oh_replace_key(q, info, key, qpdf_oh_new_unicode_string(q, value.toUtf8().constData()));
    };
    put("/Title", options.title);
    put("/Author", options.author);
    put("/Subject", options.subject);
    put("/Keywords", options.keywords);
    put("/Creator", options.creator);
    put("/Producer", QStringLiteral("Ruvexa"));
    const int pdfPages = qpdf_get_num_pages(q);
    for (int i = 0; i < pdfPages && i < pageNumbers.size(); ++i) {
        const PreparedPage& page = report.pages[size_t(pageNumbers[i] - 1)];
        const qpdf_oh pageObject = qpdf_get_page_n(q, size_t(i));
        const qpdf_oh box = qpdf_oh_get_key(q, pageObject, "/MediaBox");
        if (!qpdf_oh_is_array(q, box) || qpdf_oh_get_array_n_items(q, box) != 4) continue;
        const double top = qpdf_oh_get_numeric_value(q, qpdf_oh_get_array_item(q, box, 3));
        const double w = page.width / 25.4 * 72;
        const double h = page.height / 25.4 * 72;
        const qpdf_oh exact = qpdf_oh_new_array(q);
        for (const double v : {0.0, top - h, w, top})
            qpdf_oh_append_item(q, exact, qpdf_oh_new_real_from_double(q, v, 4));
        qpdf_oh_replace_key(q, pageObject, "/MediaBox", exact);
        qpdf_oh_remove_key(q, pageObject, "/CropBox");
    }
    NameSubsetFonts(session, pdfPages);
    if (qpdf_init_write_memory(q) & QPDF_ERRORS)
        return failWith(QStringLiteral("Die PDF-Datei kann nicht fertiggestellt werden: %1").arg(session.error()));
    qpdf_set_stream_data_mode(q, options.compress ? qpdf_s_compress : qpdf_s_uncompress);
    if (!options.compress) qpdf_set_object_stream_mode(q, qpdf_o_disable);
    if (qpdf_write(q) & QPDF_ERRORS)
        return failWith(QStringLiteral("Die PDF-Datei kann nicht fertiggestellt werden: %1").arg(session.error()));
    return save(reinterpret_cast<const char*>(qpdf_get_buffer(q)), qint64(qpdf_get_buffer_length(q)));
}

bool Report::print(QPrinter& printer, int fromPage, int toPage)
{
    if (m_prepared.pageCount() == 0) {
        m_lastError = QStringLiteral("Der Bericht hat keine Seiten");
        return false;
    }
    if (fromPage <= 0 && toPage <= 0 && printer.printRange() == QPrinter::PageRange) {
        fromPage = printer.fromPage();
        toPage = printer.toPage();
    }
    const int first = fromPage > 0 ? fromPage : 1;
    const int last = toPage > 0 ? std::min(toPage, m_prepared.pageCount()) : m_prepared.pageCount();
    if (first > last) {
        m_lastError = QStringLiteral("Der Seitenbereich %1 bis %2 enthält keine Seite").arg(first).arg(last);
        return false;
    }
    if (m_events.print) m_events.print();
    printer.setFullPage(true);
    printer.setPageLayout(LayoutFor(m_prepared.pages[size_t(first - 1)]));
    QPainter painter;
    if (!painter.begin(&printer)) {
        m_lastError = QStringLiteral("Der Drucker kann nicht angesprochen werden");
        return false;
    }
    for (int n = first; n <= last; ++n) {
        const PreparedPage& page = m_prepared.pages[size_t(n - 1)];
        if (n > first) {
            printer.setPageLayout(LayoutFor(page));
            printer.newPage();
        }
        RenderPage(painter, page);
        if (m_events.progress) m_events.progress(ProgressType::Printing, n);
    }
    painter.end();
    if (m_events.afterPrint) m_events.afterPrint();
    return true;
}

bool Report::exportPdf(const QString& fileName, const PdfOptions& options)
{
    const bool ok = WritePdf(m_prepared, fileName, options, [this](int page) {
        if (m_events.progress) m_events.progress(ProgressType::Exporting, page);
    }, &m_lastError);
    return ok;
}

} // namespace reportkit
