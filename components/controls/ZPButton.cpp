/*
 * Draws a self-painted push button with glyph, caption, latched groups and stock kinds, and
 * manages the glyph images it shows. Each button owns a TButtonGlyph, which cuts its source strip
 * into cells, builds one pixmap per state on first use and stores it in a TGlyphList that glyphs
 * of the same cell size share through the global TGlyphCache. paintEvent picks face and state,
 * lets CalcButtonLayout place glyph and caption, and asks StateImage for the picture. The images
 * have the face colour painted in, so a change of colour, strip or cell count has to go through
 * Invalidate. A click runs Click, which latches first and then closes the window, calls the help
 * hook or ends the dialog.
 */
#include "components/controls/ZPButton.h"

#include "components/controls/ZPBitmaps.h"

#include <QDialog>
#include <QEnterEvent>
#include <QPainter>
#include <QShortcut>

#include <algorithm>

// The conversion to RGB32 drops any alpha channel, so later code can compare pixels as plain
// opaque colours. An unknown name gives a null image, which callers have to expect.
QImage ZPResourceBitmap(const QString& name)
{
    const QImage image = ZPBitmap(name).toImage();
    if (image.isNull()) return image;
    return image.convertToFormat(QImage::Format_RGB32);
}

QPixmap ZPResourcePixmap(const QString& name)
{
    const QImage glyph = ZPResourceBitmap(name);
    if (glyph.isNull()) return {};
    QImage shown = glyph.convertToFormat(QImage::Format_ARGB32);
    // The key colour is the bottom-left pixel. Every pixel of exactly that colour turns
    // see-through, also inside the picture, so the corner has to belong to the background.
    const QRgb transparent = glyph.pixel(0, glyph.height() - 1);
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (glyph.pixel(x, y) == transparent) shown.setPixel(x, y, qRgba(0, 0, 0, 0));
    return QPixmap::fromImage(shown);
}

// ------------------------------------------------------------------------------------------- layout

TButtonLayoutResult CalcButtonLayout(const QRect& client, const QSize& glyphIn, const QSize& textIn,
                                     TButtonLayout layout, int margin, int spacing)
{
    // The sums below are done once along a main axis; the axes are swapped here for glyph above or
    // below the caption and swapped back when the result is filled.
    const bool horizontal = layout == TButtonLayout::blGlyphLeft || layout == TButtonLayout::blGlyphRight;
    // A default QSize is -1 by -1, so an empty size is turned into 0 by 0 to keep the -1 out of
    // the sums.
    const QSize glyphSize = glyphIn.isEmpty() ? QSize(0, 0) : glyphIn;
    const QSize textSize = textIn.isEmpty() ? QSize(0, 0) : textIn;
    // This has to come before the -1 tests: with one part missing, an automatic spacing becomes 0
    // and the remaining part is centred as a block instead of being placed by thirds.
    if (glyphSize.isEmpty() || textSize.isEmpty()) spacing = 0;
    // Main axis (along which glyph and caption follow each other) and cross axis.
    const int room = horizontal ? client.width() : client.height();
    const int crossRoom = horizontal ? client.height() : client.width();
    const int glyphMain = horizontal ? glyphSize.width() : glyphSize.height();
    const int glyphCross = horizontal ? glyphSize.height() : glyphSize.width();
    const int textMain = horizontal ? textSize.width() : textSize.height();
    const int textCross = horizontal ? textSize.height() : textSize.width();

    if (margin == -1) {
        if (spacing == -1) {
            // With room 100, glyph 16 and caption 30 the gap is 54 / 3 = 18: the glyph starts at
            // 18, the caption at 52, and 18 pixels stay free after it.
            const int gap = (room - (glyphMain + textMain)) / 3;
            margin = gap;
            spacing = gap;
        } else {
            // The + 1 rounds an odd remainder up. With room 100, glyph 16, spacing 4 and caption
            // 30 the margin is 51 / 2 = 25, so the glyph starts at 25 and the caption runs from 45
            // to 75.
            margin = (room - (glyphMain + spacing + textMain) + 1) / 2;
        }
    } else if (spacing == -1) {
        // The caption is centred in what margin and glyph leave over: room 100, margin 5, glyph 16
        // and caption 30 give 49 / 2 = 24, so the caption starts at 45.
        spacing = (room - (margin + glyphMain) - textMain) / 2;
    }

    int glyphAt = 0;
    int textAt = 0;
    if (layout == TButtonLayout::blGlyphLeft || layout == TButtonLayout::blGlyphTop) {
        glyphAt = margin;
        textAt = glyphAt + glyphMain + spacing;
    } else {
        // For glyph right or bottom the margin counts from the far edge and the caption lies
        // before the glyph. Room 100, margin 25, glyph 16, spacing 4 and caption 30 put the glyph
        // at 59 and the caption at 25.
        glyphAt = room - margin - glyphMain;
        textAt = glyphAt - spacing - textMain;
    }
    const int glyphCrossAt = (crossRoom - glyphCross + 1) / 2;
    const int textCrossAt = (crossRoom - textCross + 1) / 2;

    TButtonLayoutResult r;
    if (horizontal) {
        r.glyphPos = client.topLeft() + QPoint(glyphAt, glyphCrossAt);
        r.textBounds = QRect(client.topLeft() + QPoint(textAt, textCrossAt), textSize);
    } else {
        r.glyphPos = client.topLeft() + QPoint(glyphCrossAt, glyphAt);
        r.textBounds = QRect(client.topLeft() + QPoint(textCrossAt, textAt), textSize);
    }
    return r;
}

// --------------------------------------------------------------------------------- TGlyphList/Cache

int TGlyphList::TakeSlot()
{
    // Finds a free slot without marking it; Add sets the bit. m_used and m_images grow together,
    // so a slot number is valid in both.
    for (int i = 0; i < m_used.size(); ++i)
        if (!m_used.testBit(i)) return i;
    m_used.resize(m_used.size() + 1);
    m_images.append(QPixmap());
    return int(m_used.size()) - 1;
}

int TGlyphList::Add(const QPixmap& image)
{
    const int slot = TakeSlot();
    m_used.setBit(slot);
    m_images[slot] = image;
    ++m_count;
    return slot;
}

// Frees the slot but keeps its place, because other glyphs hold the numbers of later slots. An
// index that is out of range or already free is ignored, which keeps m_count equal to the number
// of set bits.
void TGlyphList::Delete(int index)
{
    if (index < 0 || index >= m_used.size() || !m_used.testBit(index)) return;
    m_used.clearBit(index);
    m_images[index] = QPixmap();
    --m_count;
}

namespace {
// Shared by all glyphs and without any locking. It can be null while glyphs exist, so users test
// it first.
TGlyphCache* g_glyphCache = nullptr;
} // namespace

// The cache owns its lists, so a TGlyphList pointer held by a glyph is good only as long as the
// cache lives.
TGlyphCache::~TGlyphCache()
{
    qDeleteAll(m_lists);
}

TGlyphCache* TGlyphCache::Instance()
{
    return g_glyphCache;
}

TGlyphList* TGlyphCache::ListForSize(QSize cellSize)
{
    for (qsizetype i = m_lists.size() - 1; i >= 0; --i)
        if (m_lists[i]->CellSize() == cellSize) return m_lists[i];
    m_lists.append(new TGlyphList(cellSize));
    return m_lists.last();
}

// Does nothing while another glyph still has images in the list. Otherwise the list is deleted
// here, and the caller must drop its pointer, as Invalidate does.
void TGlyphCache::ReturnList(TGlyphList* list)
{
    if (!list || list->Count() > 0) return;
    m_lists.removeOne(list);
    delete list;
}

// ------------------------------------------------------------------------------------- TButtonGlyph

TButtonGlyph::TButtonGlyph() : m_transparentColor(zpcolors::Olive())
{
    if (!g_glyphCache) g_glyphCache = new TGlyphCache;
}

TButtonGlyph::~TButtonGlyph()
{
    // The images go first: that can return the last list, and only then can the cache be found
    // empty and freed.
    Invalidate();
    if (g_glyphCache && g_glyphCache->Empty()) {
        delete g_glyphCache;
        g_glyphCache = nullptr;
    }
}

// Old images are freed before the strip changes. A null glyph leaves the button without a picture
// and keeps the previous cell count and transparent colour.
void TButtonGlyph::SetGlyph(const QImage& glyph)
{
    Invalidate();
    m_original = glyph.isNull() ? QImage() : glyph.convertToFormat(QImage::Format_RGB32);
    if (m_original.isNull()) return;
    m_transparentColor = m_original.pixelColor(0, m_original.height() - 1);
    const int w = m_original.width();
    const int h = m_original.height();
    if (h > 0 && w % h == 0) {
        // A strip of 32 by 16 gives ratio 2 and so two cells; 80 by 16 gives 5 and is taken as one
        // wide picture.
        const int ratio = w / h;
        m_numGlyphs = ratio < 5 ? ratio : 1;
    }
}

void TButtonGlyph::SetNumGlyphs(int count)
{
    count = std::clamp(count, 1, 4);
    if (count == m_numGlyphs) return;
    // The cell size depends on the count, so images of the old cells must go: a 32 by 16 strip has
    // cells of 16 by 16 with two and one of 32 by 16 with one.
    Invalidate();
    m_numGlyphs = count;
}

QSize TButtonGlyph::CellSize() const
{
    if (m_original.isNull()) return {};
    return QSize(m_original.width() / m_numGlyphs, m_original.height());
}

// Gives back the slots before the list, since ReturnList keeps a list that still counts images.
// Afterwards m_list is null and the next StateImage looks up a list for the cell size valid then.
// Calling it twice does no harm.
void TButtonGlyph::Invalidate()
{
    for (int& index : m_indexes) {
        if (index >= 0 && m_list) m_list->Delete(index);
        index = -1;
    }
    if (m_list && g_glyphCache) g_glyphCache->ReturnList(m_list);
    m_list = nullptr;
}

// Cuts the state's cell out of the strip and paints it on an opaque background of the given
// colour. The state's number is the cell's number; a strip too short for it falls back to cell 0.
QPixmap TButtonGlyph::BuildImage(TButtonState state, const QColor& background) const
{
    const QSize cell = CellSize();
    int cellIndex = int(state);
    if (cellIndex >= m_numGlyphs) cellIndex = 0;
    const QImage source = m_original.copy(cellIndex * cell.width(), 0, cell.width(), cell.height());
    QImage out(cell, QImage::Format_RGB32);
    out.fill(background);
    const QRgb transparent = m_transparentColor.rgb();

    if (state == TButtonState::bsDisabled && m_numGlyphs == 1) {
        // Embossed: the dark parts of the picture once in the highlight colour one pixel right and
        // down, then in the shadow colour.
        QImage mask(cell, QImage::Format_RGB32);
        mask.fill(Qt::white);
        for (int y = 0; y < cell.height(); ++y)
            for (int x = 0; x < cell.width(); ++x) {
                // Dark means a grey value below 192: pure red (87) belongs to the embossed shape,
                // while pure yellow (215) and light grey 192 drop out and show the background.
                const QRgb p = source.pixel(x, y);
                if (p != transparent && qGray(p) < 192) mask.setPixel(x, y, qRgb(0, 0, 0));
            }
        // The highlight has to be drawn first. Where two dark pixels touch diagonally, the
        // highlight of one falls on the other, and the shadow pass then puts its colour back on
        // top.
        const QRgb highlight = zpcolors::BtnHighlight().rgb();
        const QRgb shadow = zpcolors::BtnShadow().rgb();
        for (int y = 0; y < cell.height(); ++y)
            for (int x = 0; x < cell.width(); ++x)
                if (mask.pixel(x, y) == qRgb(0, 0, 0) && x + 1 < cell.width() && y + 1 < cell.height())
                    out.setPixel(x + 1, y + 1, highlight);
        for (int y = 0; y < cell.height(); ++y)
            for (int x = 0; x < cell.width(); ++x)
                if (mask.pixel(x, y) == qRgb(0, 0, 0)) out.setPixel(x, y, shadow);
        return QPixmap::fromImage(out);
    }

    // A disabled cell supplied by the strip is drawn as it is, except that exact white and exact
    // mid grey are replaced by the highlight and shadow colours in use.
    const bool disabledCell = state == TButtonState::bsDisabled;
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x) {
            QRgb p = source.pixel(x, y);
            if (p == transparent) continue; // the background shows
            if (disabledCell) {
                if (p == qRgb(255, 255, 255))
                    p = zpcolors::BtnHighlight().rgb();
                else if (p == qRgb(128, 128, 128))
                    p = zpcolors::BtnShadow().rgb();
            }
            out.setPixel(x, y, p);
        }
    return QPixmap::fromImage(out);
}

// The background counts only when the image is built; later calls return the stored one whatever
// colour they pass, so a new face colour needs Invalidate first. The pointer leads into a shared
// list that can move its images when another is added: use it at once and do not keep it.
const QPixmap* TButtonGlyph::StateImage(TButtonState state, const QColor& background)
{
    // The down look needs its own cell; with fewer than three cells it is the up look.
    if (state == TButtonState::bsDown && m_numGlyphs < 3) state = TButtonState::bsUp;
    // Slot 3 of m_indexes therefore stays at -1.
    if (state == TButtonState::bsExclusive) state = TButtonState::bsUp;
    int& index = m_indexes[int(state)];
    if (index >= 0 && m_list) return &m_list->Image(index);
    if (m_original.isNull() || CellSize().isEmpty()) return nullptr;
    // Another glyph's destructor may have freed the empty cache while this glyph had no images, so
    // it is created again when needed.
    if (!g_glyphCache) g_glyphCache = new TGlyphCache;
    if (!m_list) m_list = g_glyphCache->ListForSize(CellSize());
    index = m_list->Add(BuildImage(state, background));
    return &m_list->Image(index);
}

// ---------------------------------------------------------------------------------------- TZPBitBtn

namespace {

struct KindRow
{
    // The result Click passes to the dialog; 0 leaves the dialog open.
    int modalResult;
    bool isDefault;
    bool isCancel;
    const char* bitmap;
};

// Indexed by TZPBitBtnKind.
const KindRow kKinds[] = {
    {0, false, false, ""},          {1, true, false, "BBCOK"},     {2, false, true, "BBCCANCEL"},
    {0, false, false, "BBCHELP"},   {6, true, false, "BBCYES"},    {7, false, true, "BBCNO"},
    {0, false, false, "BBCCLOSE"},  {3, false, false, "BBCABORT"}, {4, false, false, "BBCRETRY"},
    {5, false, false, "BBCIGNORE"}, {8, false, false, "BBCALL"},
};

// The kinds' glyphs, loaded on first use and kept for the program's run.
const QImage& KindGlyph(TZPBitBtnKind kind)
{
    // Sized by the table, so a new kind needs its row at the same position as its enum value.
    static QImage glyphs[std::size(kKinds)];
    // Kept apart from the images so that a bitmap that could not be found is not looked up again
    // on each call.
    static bool loaded[std::size(kKinds)] = {};
    const int i = int(kind);
    if (!loaded[i]) {
        if (*kKinds[i].bitmap) glyphs[i] = ZPResourceBitmap(QString::fromLatin1(kKinds[i].bitmap));
        loaded[i] = true;
    }
    return glyphs[i];
}

// The hook lives inside the function so that it is constructed on first use, even when it is set
// during static initialisation.
TZPBitBtn::HelpHook& HelpHookSlot()
{
    static TZPBitBtn::HelpHook hook;
    return hook;
}

} // namespace

void TZPBitBtn::SetHelpHook(HelpHook hook)
{
    HelpHookSlot() = std::move(hook);
}

TZPBitBtn::TZPBitBtn(QWidget* parent)
    : QPushButton(parent), m_color(zpcolors::BtnFace()), m_colorHot(zpcolors::MoneyGreen()),
      m_colorDown(zpcolors::Green())
{
    // Qt makes push buttons in a dialog auto-default; switched off, a button becomes the default
    // through SetKind or SetDefault and not by taking the focus.
    setAutoDefault(false);
    setAttribute(Qt::WA_Hover);
    // Our handling first, so that the window's own click handlers see the latched state.
    connect(this, &QAbstractButton::clicked, this, &TZPBitBtn::Click);
}

TZPBitBtn::~TZPBitBtn() = default;

QSize TZPBitBtn::minimumSizeHint() const
{
    // The ampersand marks the mnemonic and takes no room of its own, so it is left out of the
    // measuring, as in paintEvent.
    QString plain = text();
    plain.remove(QLatin1Char('&'));
    const QSize textSize =
        plain.isEmpty() ? QSize() : QSize(fontMetrics().horizontalAdvance(plain), fontMetrics().height());
    const QSize glyphSize = m_glyph.CellSize();
    // An automatic spacing of -1 counts as 0 here, since it takes just the room that happens to be
    // free.
    const int gap = textSize.isEmpty() || glyphSize.isEmpty() ? 0 : std::max(m_spacing, 0);
    // the hot frame and the content's inset take two pixels a side, a margin given by hand its own
    const int edge = 2 + std::max(m_margin, 2);
    const bool horizontal = m_layout == TButtonLayout::blGlyphLeft || m_layout == TButtonLayout::blGlyphRight;
    QSize content;
    if (horizontal)
        content = QSize(glyphSize.width() + gap + textSize.width(),
                        std::max(glyphSize.height(), textSize.height()));
    else
        content = QSize(std::max(glyphSize.width(), textSize.width()),
                        glyphSize.height() + gap + textSize.height());
    // With the automatic margin the edge is 2 + 2 = 4, so 8 pixels are added in each direction.
    return content + QSize(2 * edge, 2 * edge);
}

QSize TZPBitBtn::sizeHint() const
{
    return minimumSizeHint().expandedTo(QSize(75, 25));
}

void TZPBitBtn::SetColor(const QColor& color)
{
    // The stored glyph images were filled with the old face colour and have to be built again; the
    // other two colour setters do the same.
    m_color = color;
    m_glyph.Invalidate();
    update();
}

void TZPBitBtn::SetColorHot(const QColor& color)
{
    m_colorHot = color;
    m_glyph.Invalidate();
    update();
}

void TZPBitBtn::SetColorDown(const QColor& color)
{
    m_colorDown = color;
    m_glyph.Invalidate();
    update();
}

void TZPBitBtn::SetDown(bool down)
{
    if (down == m_down) return;
    m_down = down;
    // Group 0 means no group. The others are released with false, which skips this block, so the
    // call does not spread further. Nothing forces one button of a group to stay down.
    if (down && m_groupIndex > 0) {
        QWidget* form = window();
        for (TZPBitBtn* other : form->findChildren<TZPBitBtn*>())
            if (other != this && other->m_groupIndex == m_groupIndex) other->SetDown(false);
    }
    update();
}

// Compares the current settings with the kind's row at the moment of the call and stores bkCustom
// on a difference. A bkOK button whose ModalResult is set to 3 turns custom when Kind is next
// read, and setting it back to 1 after that does not restore bkOK.
TZPBitBtnKind TZPBitBtn::Kind() const
{
    if (m_kind != TZPBitBtnKind::bkCustom) {
        const KindRow& row = kKinds[int(m_kind)];
        if (isDefault() != row.isDefault || m_cancel != row.isCancel || m_modalResult != row.modalResult ||
            m_glyphByHand)
            m_kind = TZPBitBtnKind::bkCustom;
    }
    return m_kind;
}

void TZPBitBtn::SetKind(TZPBitBtnKind kind)
{
    if (kind == TZPBitBtnKind::bkCustom) {
        m_kind = kind;
        return;
    }
    const KindRow& row = kKinds[int(kind)];
    setDefault(row.isDefault);
    SetCancel(row.isCancel);
    m_modalResult = row.modalResult;
    // Goes to m_glyph directly, because the button's own SetGlyph would mark the glyph as set by
    // hand and turn the kind into bkCustom.
    m_glyph.SetGlyph(KindGlyph(kind));
    // Must follow SetGlyph, which may derive another count from the strip's proportions.
    m_glyph.SetNumGlyphs(2);
    m_glyphByHand = false;
    m_kind = kind;
    setText(QString());
    updateGeometry();
    update();
}

void TZPBitBtn::SetCancel(bool on)
{
    m_cancel = on;
    // The shortcut is made once and needs a window other than the button itself; a button without
    // a parent gets it from showEvent later. Switching Cancel off keeps the shortcut, and the test
    // of m_cancel in its handler makes it idle.
    if (on && !m_cancelShortcut && window() != this) {
        m_cancelShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), window());
        m_cancelShortcut->setContext(Qt::WindowShortcut);
        connect(m_cancelShortcut, &QShortcut::activated, this, [this] {
            if (m_cancel && isEnabled() && isVisible()) click();
        });
    }
}

void TZPBitBtn::SetGlyph(const QImage& glyph)
{
    m_glyph.SetGlyph(glyph);
    m_glyphByHand = true;
    updateGeometry();
    update();
}

void TZPBitBtn::SetNumGlyphs(int count)
{
    m_glyph.SetNumGlyphs(count);
    updateGeometry();
    update();
}

void TZPBitBtn::SetLayout(TButtonLayout layout)
{
    m_layout = layout;
    updateGeometry();
    update();
}

void TZPBitBtn::SetMargin(int margin)
{
    // -1 stands for the automatic margin and is the lowest value with a meaning.
    if (margin < -1) return;
    m_margin = margin;
    updateGeometry();
    update();
}

void TZPBitBtn::SetSpacing(int spacing)
{
    m_spacing = spacing;
    updateGeometry();
    update();
}

void TZPBitBtn::Click()
{
    // Latches before anything else, since the branches below may close the window. A click on a
    // latched button releases it.
    if (m_groupIndex > 0) SetDown(!m_down);
    QWidget* form = window();
    // Asks Kind() and not m_kind, so changed settings count: a bkClose button given ModalResult 2
    // is bkCustom by now and ends its dialog with 2 instead of calling close.
    switch (Kind()) {
    case TZPBitBtnKind::bkClose:
        if (form != this) {
            form->close();
            // Returns so that no modal result is applied after the window was asked to close.
            return;
        }
        break;
    case TZPBitBtnKind::bkHelp:
        // Goes from the button up through its parents and uses the first help context that is not
        // 0. Without a hook the search ends there and the click goes on to the modal result.
        for (QWidget* w = this; w; w = w->parentWidget()) {
            const int context = w->property("HelpContext").toInt();
            if (context == 0) continue;
            if (HelpHookSlot()) {
                HelpHookSlot()(context, w);
                return;
            }
            break;
        }
        break;
    default:
        break;
    }
    if (m_modalResult != 0)
        if (auto* dialog = qobject_cast<QDialog*>(form)) dialog->done(m_modalResult);
}

void TZPBitBtn::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // On a 75 by 25 button the content is 73 by 23 when idle or focused, and 71 by 21 under the
    // mouse without focus, where the frame takes a pixel on each side first.
    QRect r = rect();
    const bool pressed = isDown();
    const bool hot = m_mouseInControl || m_focused;
    if (hot) {
        p.setPen(zpcolors::WindowFrame());
        p.setBrush(Qt::NoBrush);
        // A one-pixel pen draws the right and bottom lines one pixel outside the given rectangle,
        // hence the -1.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
    }
    QColor face;
    // isDown() is the press in progress, m_down the latched state. Both use the down colour, but
    // only a press moves the content and asks for the down image.
    if (pressed || m_down) {
        face = m_colorDown;
        p.fillRect(r, face);
        p.setPen(zpcolors::BtnShadow());
        p.drawRect(r.adjusted(0, 0, -1, -1));
    } else {
        face = hot ? m_colorHot : m_color;
        p.fillRect(r, face);
    }
    // With the focus the content is the client area less one pixel, whatever the frame took.
    if (m_focused)
        r = rect().adjusted(1, 1, -1, -1);
    else
        r.adjust(1, 1, -1, -1);
    if (pressed) r.translate(1, 1);

    TButtonState state = TButtonState::bsUp;
    if (!isEnabled())
        state = TButtonState::bsDisabled;
    else if (pressed)
        state = TButtonState::bsDown;

    const QString caption = text();
    QSize textSize;
    if (!caption.isEmpty()) {
        QString plain = caption;
        plain.remove(QLatin1Char('&'));
        textSize = QSize(fontMetrics().horizontalAdvance(plain), fontMetrics().height());
    }
    const QSize glyphSize = m_glyph.CellSize();
    const TButtonLayoutResult layout =
        CalcButtonLayout(r, glyphSize, textSize, m_layout, m_margin, m_spacing);
    // Kept for LastGlyphRect; it is empty without a glyph and includes the one-pixel shift of a
    // press.
    m_lastGlyphRect = glyphSize.isEmpty() ? QRect() : QRect(layout.glyphPos, glyphSize);
    m_lastTextRect = layout.textBounds;

    if (const QPixmap* image = m_glyph.StateImage(state, face)) p.drawPixmap(layout.glyphPos, *image);
    if (!caption.isEmpty()) {
        p.setFont(font());
        const int flags = Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic | Qt::TextDontClip;
        if (state == TButtonState::bsDisabled) {
            p.setPen(zpcolors::BtnHighlight());
            // The light copy goes one pixel right and down and has to come first, so that the grey
            // text lies on top of it and looks engraved.
            p.drawText(layout.textBounds.translated(1, 1), flags, caption);
            p.setPen(zpcolors::GrayText());
            p.drawText(layout.textBounds, flags, caption);
        } else {
            p.setPen(palette().color(QPalette::ButtonText));
            p.drawText(layout.textBounds, flags, caption);
        }
    }
}

void TZPBitBtn::enterEvent(QEnterEvent* e)
{
    QPushButton::enterEvent(e);
    // paintEvent reads this flag and m_focused for the hot look, so each change of either one asks
    // for a repaint.
    m_mouseInControl = true;
    update();
}

void TZPBitBtn::leaveEvent(QEvent* e)
{
    QPushButton::leaveEvent(e);
    m_mouseInControl = false;
    update();
}

void TZPBitBtn::focusInEvent(QFocusEvent* e)
{
    QPushButton::focusInEvent(e);
    m_focused = true;
    update();
}

void TZPBitBtn::focusOutEvent(QFocusEvent* e)
{
    QPushButton::focusOutEvent(e);
    m_focused = false;
    update();
}

void TZPBitBtn::changeEvent(QEvent* e)
{
    QPushButton::changeEvent(e);
    // Both changes alter what paintEvent draws: the font changes the measured caption, the enabled
    // state the image and the text colours.
    if (e->type() == QEvent::FontChange || e->type() == QEvent::EnabledChange) update();
}

void TZPBitBtn::showEvent(QShowEvent* e)
{
    QPushButton::showEvent(e);
    // The image of the current state is ready before the first painting.
    m_glyph.StateImage(isEnabled() ? TButtonState::bsUp : TButtonState::bsDisabled,
                       m_down ? m_colorDown : m_color);
    if (m_cancel) SetCancel(true); // a window given after the kind was set gets its Escape key now
}
