#pragma once

#include <QBitArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPushButton>
#include <functional>

// The push button of every window: drawn by itself (hover and focus frame, its own face colours for
// the normal, hot and pressed state, the glyph and caption placed by Margin, Spacing and Layout), a
// latched Down state shared by a group, and the stock kinds whose glyphs come from the program's
// bitmap resources. The glyph images of a button are built once per state with the face colour in
// effect and kept in image lists shared per cell size by the whole program.

enum class TZPBitBtnKind
{
    bkCustom,
    bkOK,
    bkCancel,
    bkHelp,
    bkYes,
    bkNo,
    bkClose,
    bkAbort,
    bkRetry,
    bkIgnore,
    bkAll
};

enum class TButtonLayout
{
    blGlyphLeft,
    blGlyphRight,
    blGlyphTop,
    blGlyphBottom
};

// The image a glyph shows: up 0, disabled 1, down 2 (a fourth cell is never drawn).
enum class TButtonState
{
    bsUp,
    bsDisabled,
    bsDown,
    bsExclusive
};

enum class TButtonStyle
{
    bsAutoDetect,
    bsWin31,
    bsNew
};

// The system colours the drawing uses (the Windows defaults, so that every desktop shows the same).
namespace zpcolors {
inline QColor BtnFace()
{
    return QColor(240, 240, 240);
}
inline QColor BtnShadow()
{
    return QColor(160, 160, 160);
}
inline QColor BtnHighlight()
{
    return QColor(255, 255, 255);
}
inline QColor WindowFrame()
{
    return QColor(100, 100, 100);
}
inline QColor MoneyGreen()
{
    return QColor(192, 220, 192);
}
inline QColor Green()
{
    return QColor(0, 128, 0);
}
inline QColor Olive()
{
    return QColor(128, 128, 0);
}
inline QColor GrayText()
{
    return QColor(128, 128, 128);
}
} // namespace zpcolors

// A bitmap of the program's resources by name ("BBCOK", "BEMERKUNG", ...); null when there is none.
QImage ZPResourceBitmap(const QString& name);
// The same bitmap with its bottom-left colour see-through, for the speed buttons' icons.
QPixmap ZPResourcePixmap(const QString& name);

// Where glyph and caption go inside the content rectangle. Margin -1 centres the block of glyph,
// spacing and caption; Spacing -1 centres the caption in the room after margin and glyph; both -1
// split the free room in three equal gaps. Without a glyph or a caption the spacing counts 0.
struct TButtonLayoutResult
{
    QPoint glyphPos;
    QRect textBounds;
};
TButtonLayoutResult CalcButtonLayout(const QRect& client, const QSize& glyphSize, const QSize& textSize,
                                     TButtonLayout layout, int margin, int spacing);

// An image list of one cell size: slots are taken and freed, the list counts the used ones.
class TGlyphList
{
public:
    explicit TGlyphList(QSize cellSize) : m_cellSize(cellSize) {}
    QSize CellSize() const { return m_cellSize; }
    int Count() const { return m_count; }
    // Stores the image in the first free slot (or a new one at the end) and returns the slot.
    int Add(const QPixmap& image);
    void Delete(int index);
    const QPixmap& Image(int index) const { return m_images.at(index); }

private:
    int TakeSlot();

    QSize m_cellSize;
    QList<QPixmap> m_images;
    QBitArray m_used;
    int m_count = 0;
};

// The program's image lists, at most one per cell size in use.
class TGlyphCache
{
public:
    ~TGlyphCache();
    // The last list of that size, or a new one.
    TGlyphList* ListForSize(QSize cellSize);
    // A list whose count fell to 0 is removed and freed.
    void ReturnList(TGlyphList* list);
    bool Empty() const { return m_lists.isEmpty(); }
    int ListCount() const { return int(m_lists.size()); }

    // The program-wide cache: created with the first glyph, freed when a glyph goes while it is empty.
    static TGlyphCache* Instance();

private:
    QList<TGlyphList*> m_lists;
};

// The glyph of one button: the source strip of 1 to 4 cells and the images built from it per state.
class TButtonGlyph
{
public:
    TButtonGlyph();
    ~TButtonGlyph();
    TButtonGlyph(const TButtonGlyph&) = delete;
    TButtonGlyph& operator=(const TButtonGlyph&) = delete;

    const QImage& Glyph() const { return m_original; }
    // Takes the transparent colour from the bitmap (its bottom-left pixel); a width that is a whole
    // multiple of the height below 5 gives that many cells, any other width one.
    void SetGlyph(const QImage& glyph);
    int NumGlyphs() const { return m_numGlyphs; }
    // 1 to 4; more is taken as 4, less as 1.
    void SetNumGlyphs(int count);
    QColor TransparentColor() const { return m_transparentColor; }
    QSize CellSize() const;

    // The image of a state on that background, built on first use; nullptr for an empty glyph.
    const QPixmap* StateImage(TButtonState state, const QColor& background);
    // Frees the images of all four states (their slots in the shared list).
    void Invalidate();
    // The slot of a state in the list, -1 while not built (for tests of the sharing).
    int ImageIndex(TButtonState state) const { return m_indexes[int(state)]; }
    TGlyphList* List() const { return m_list; }

private:
    QPixmap BuildImage(TButtonState state, const QColor& background) const;

    QImage m_original;
    int m_numGlyphs = 1;
    QColor m_transparentColor;
    TGlyphList* m_list = nullptr;
    int m_indexes[4] = {-1, -1, -1, -1};
};

class TZPBitBtn : public QPushButton
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPBitBtn)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(QColor ColorHot READ ColorHot WRITE SetColorHot)
    Q_PROPERTY(QColor ColorDown READ ColorDown WRITE SetColorDown)
    Q_PROPERTY(bool Down READ Down WRITE SetDown)
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)
    Q_PROPERTY(int Margin READ Margin WRITE SetMargin)
    Q_PROPERTY(int Spacing READ Spacing WRITE SetSpacing)
    Q_PROPERTY(int HelpContext MEMBER m_helpContext)

public:
    explicit TZPBitBtn(QWidget* parent = nullptr);
    ~TZPBitBtn() override;

    QColor Color() const { return m_color; }
    void SetColor(const QColor& color);
    QColor ColorHot() const { return m_colorHot; }
    void SetColorHot(const QColor& color);
    QColor ColorDown() const { return m_colorDown; }
    void SetColorDown(const QColor& color);

    bool Down() const { return m_down; }
    // True with a group releases every other button of the form in the same group.
    void SetDown(bool down);
    int GroupIndex() const { return m_groupIndex; }
    void SetGroupIndex(int index) { m_groupIndex = index; }

    // bkCustom as soon as Default, Cancel or ModalResult differ from the kind's or a glyph was set by
    // hand (and it then stays bkCustom).
    TZPBitBtnKind Kind() const;
    // Default, Cancel, ModalResult and the kind's glyph (two cells); clears the caption.
    void SetKind(TZPBitBtnKind kind);
    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int result) { m_modalResult = result; }
    bool Cancel() const { return m_cancel; }
    // The Escape key of the window clicks a Cancel button.
    void SetCancel(bool on);
    bool Default() const { return isDefault(); }
    void SetDefault(bool on) { setDefault(on); }

    const QImage& Glyph() const { return m_glyph.Glyph(); }
    // A glyph set by hand makes the kind bkCustom.
    void SetGlyph(const QImage& glyph);
    int NumGlyphs() const { return m_glyph.NumGlyphs(); }
    void SetNumGlyphs(int count);
    TButtonLayout Layout() const { return m_layout; }
    void SetLayout(TButtonLayout layout);
    int Margin() const { return m_margin; }
    // Values below -1 are ignored.
    void SetMargin(int margin);
    int Spacing() const { return m_spacing; }
    void SetSpacing(int spacing);
    TButtonStyle Style() const { return m_style; }
    void SetStyle(TButtonStyle style) { m_style = style; }

    TButtonGlyph& ButtonGlyph() { return m_glyph; }
    // The rectangles of the last painting, relative to the button.
    QRect LastGlyphRect() const { return m_lastGlyphRect; }
    QRect LastTextRect() const { return m_lastTextRect; }

    // What the help kind calls with the help context it found; without a hook it is a normal click.
    using HelpHook = std::function<void(int helpContext, QWidget* control)>;
    static void SetHelpHook(HelpHook hook);

    // The room glyph and caption take with the frame around them; the preferred size is never below a
    // standard button's.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void Click();

    QColor m_color;
    QColor m_colorHot;
    QColor m_colorDown;
    bool m_down = false;
    int m_groupIndex = 0;
    mutable TZPBitBtnKind m_kind = TZPBitBtnKind::bkCustom;
    int m_modalResult = 0;
    bool m_cancel = false;
    bool m_glyphByHand = false;
    TButtonLayout m_layout = TButtonLayout::blGlyphLeft;
    int m_margin = -1;
    int m_spacing = 4;
    TButtonStyle m_style = TButtonStyle::bsAutoDetect;
    int m_helpContext = 0;
    bool m_mouseInControl = false;
    bool m_focused = false;
    TButtonGlyph m_glyph;
    QRect m_lastGlyphRect;
    QRect m_lastTextRect;
    class QShortcut* m_cancelShortcut = nullptr;
};
