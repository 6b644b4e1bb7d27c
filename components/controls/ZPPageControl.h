#pragma once

#include <QColor>
#include <QFrame>
#include <QPointer>
#include <QTabWidget>
#include <functional>

// The page control with coloured tabs and highlighted pages, the step-by-step navigation of wizard-like
// windows over its pages, the panel the user resizes by its bottom-right corner and the small square
// that takes the keys of its window.
//
// A page is any widget of the page control; its properties "Tag" (pages with a Tag other than 0 never
// take part in the page manager's navigation) and "Highlighted" are read by name, so that `TTabSheet`
// and plain widgets both serve.

// The font styles of a highlighted tab, as a set of these bits.
enum TFontStyle
{
    fsBold = 1,
    fsItalic = 2,
    fsUnderline = 4,
    fsStrikeOut = 8
};

class TTabSheet : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TTabSheet)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_PROPERTY(bool Highlighted READ Highlighted WRITE SetHighlighted)

public:
    explicit TTabSheet(QWidget* parent = nullptr) : QWidget(parent) {}

    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }
    bool Highlighted() const { return m_highlighted; }
    // Repaints the tab bar of its page control.
    void SetHighlighted(bool on);

private:
    int m_tag = 0;
    bool m_highlighted = false;
};

class TZPTabBar;

class TZPPageControl : public QTabWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPPageControl)

public:
    explicit TZPPageControl(QWidget* parent = nullptr);
    ~TZPPageControl() override;

    // Own painting of the tabs in the colours below (off: the platform's tabs).
    bool OwnerDraw() const { return m_ownerDraw; }
    void SetOwnerDraw(bool on);
    bool BorderInvisible() const { return m_borderInvisible; }
    // The page area fills the whole control (no frame around the pages).
    void SetBorderInvisible(bool on);
    QColor TabColor() const { return m_tabColor; }
    void SetTabColor(const QColor& c);
    QColor TabFontColor() const { return m_tabFontColor; }
    void SetTabFontColor(const QColor& c);
    QColor TabFontColorHighlighted() const { return m_tabFontColorHighlighted; }
    void SetTabFontColorHighlighted(const QColor& c);
    QColor TabColorActive() const { return m_tabColorActive; }
    void SetTabColorActive(const QColor& c);
    QColor TabFontColorActive() const { return m_tabFontColorActive; }
    void SetTabFontColorActive(const QColor& c);
    int FontStyleHighlighted() const { return m_fontStyleHighlighted; }
    void SetFontStyleHighlighted(int styles);

    // Enabled of the control, of every page and of every control placed directly on a page.
    void SetAllEnabled(bool enabled);
    // Paints the tab of that index (owner drawing); nothing for an index without a page.
    void DrawTab(class QPainter& painter, int index, const QRect& tabRect, bool active);
    static bool PageHighlighted(const QWidget* page);

private:
    TZPTabBar* m_bar;
    bool m_ownerDraw = false;
    bool m_borderInvisible = false;
    QColor m_tabColor;
    QColor m_tabFontColor;
    QColor m_tabFontColorHighlighted;
    QColor m_tabColorActive;
    QColor m_tabFontColorActive;
    int m_fontStyleHighlighted = 0;
};

using TPageNotifyEvent = std::function<void(QWidget* Page)>;
using TPageCheckEvent = std::function<void(QWidget* Page, bool& Accept)>;

class TZPPageManager : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPPageManager)

public:
    explicit TZPPageManager(QObject* parent = nullptr);
    ~TZPPageManager() override;

    QTabWidget* PageOwner() const { return m_pageOwner; }
    void SetPageOwner(QTabWidget* owner) { m_pageOwner = owner; }

    // The active page's index, -1 without a page control.
    int GetPageIndex() const;
    QWidget* ActivePage() const;
    // The first or last page with Tag 0; nullptr when none.
    QWidget* GetFirstPage() const;
    QWidget* GetLastPage() const;
    // The nearest page with Tag 0 after or before the active one, else the active page itself.
    QWidget* GetNextPage() const;
    QWidget* GetPriorPage() const;
    void NextPage();
    void PriorPage();
    // Only a page of the page control with Tag 0: leave the old page, activate, enter the new one.
    void SetActivePage(QWidget* page);

    TPageNotifyEvent OnPageEnter;
    TPageNotifyEvent OnPageLeave;
    TPageNotifyEvent OnNextPage;
    TPageCheckEvent OnCheckNextPage;
    TPageCheckEvent OnCheckPrevPage;

private:
    static bool Takes(const QWidget* page);

    QPointer<QTabWidget> m_pageOwner;
};

using TZPNotify = std::function<void(QObject* sender)>;

// A panel that the user resizes by dragging near its right edge (within 9 pixels); AfterResize runs
// when the button is released. PaintMarker draws a size grip in the bottom-right corner.
class TZPSizeablePanel : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPSizeablePanel)

public:
    explicit TZPSizeablePanel(QWidget* parent = nullptr);
    ~TZPSizeablePanel() override;

    bool PaintMarker() const { return m_paintMarker; }
    void SetPaintMarker(bool on);
    bool Resizing() const { return m_resizing; }
    // Where the grip is drawn.
    QRect GripRect() const;

    TZPNotify AfterResize;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    bool m_paintMarker = true;
    bool m_resizing = false;
    QPoint m_lastPoint; // global
};

using TZPKeyEvent = std::function<void(QObject* sender, int& key, Qt::KeyboardModifiers shift)>;
using TZPKeyPressEvent = std::function<void(QObject* sender, QChar& key)>;

// A small focusable square (30 by 30) that receives the keys of its window; it shows Color while it
// has the focus. The keypad Enter moves the focus on like Tab, the main Enter key stays a key.
class TZPKeyEvents : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPKeyEvents)

public:
    explicit TZPKeyEvents(QWidget* parent = nullptr);
    ~TZPKeyEvents() override;

    QColor Color() const { return m_color; }
    void SetColor(const QColor& color);
    bool TabStop() const { return focusPolicy() & Qt::TabFocus; }
    void SetTabStop(bool on);
    // The colour the square shows now.
    QColor ShownColor() const { return m_shown; }
    QSize sizeHint() const override { return QSize(30, 30); }

    TZPKeyEvent OnKeyDown;
    TZPKeyEvent OnKeyUp;
    TZPKeyPressEvent OnKeyPress;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QColor ParentBackground() const;

    QColor m_color;
    QColor m_shown;
};
