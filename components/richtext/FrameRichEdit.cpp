/*
 * Puts a tool bar above a data-bound rich text editor and keeps the two in step. The bar shows
 * when the editor gains focus and hides when focus moves elsewhere in the window. A formatting
 * command first asks the editor to go into editing, then changes the text or its attributes and
 * reports the field as modified. In the other direction, each cursor or format change is read back
 * into the buttons, the font box and the size box. While that happens a shared flag blocks the
 * commands, so a mere display update does not become an edit.
 */
#include "components/richtext/FrameRichEdit.h"

#include "components/controls/IconTheme.h"
#include "components/controls/ZPDBStringFields.h"
#include "components/richtext/ZPRichEdit.h"
#include "platform/data/DataSet.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QFocusEvent>
#include <QFontComboBox>
#include <QFontDialog>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A row of 33 leaves 4 pixels above and below a button of 25. ToolBarHeight returns this value for
// one row and LayoutToolBar compares against it.
constexpr int kRowHeight = 33;
constexpr int kButtonSize = 25;
constexpr int kGap = 4;

} // namespace

// Builds the editor, the actions, the tool bar and the connections. SelectionChanged and
// LayoutToolBar come last because they use the buttons and m_groups without checking that they
// exist.
TFRRichEdit::TFRRichEdit(QWidget* parent)
    : QWidget(parent), m_editor(new TZPDBRichEdit(this)), m_toolBar(new QWidget(this))
{
    setObjectName(QStringLiteral("FRRichEdit"));
    m_editor->setObjectName(QStringLiteral("Editor"));
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_editor, 1);

    // new input is written in Arial 9
    const QFont input(QStringLiteral("Arial"), 9);
    m_editor->setFont(input);
    // SelectionChanged falls back on this document font when the text at the cursor carries no
    // size or family of its own.
    m_editor->document()->setDefaultFont(input);
    m_editor->setCurrentFont(input);
    m_editor->SetDataField(QStringLiteral("Notes"));
    m_editor->SetPlainText(true);

    // The shortcut works only while the focus is in this frame or a child of it, which also
    // requires adding the action to the frame. Entries in m_actions are found by Action() and
    // switched by SetActionsActive().
    auto makeAction = [this](const QString& name, const QString& text, const QKeySequence& key) {
        auto* a = new QAction(text, this);
        a->setObjectName(name);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        m_actions << a;
        return a;
    };
    QAction* undo = makeAction(QStringLiteral("EditUndo"), QStringLiteral("&Rückgängig"),
                               QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction* cut = makeAction(QStringLiteral("EditCut"), QStringLiteral("&Ausschneiden"),
                              QKeySequence(Qt::CTRL | Qt::Key_X));
    QAction* copy = makeAction(QStringLiteral("EditCopy"), QStringLiteral("&Kopieren"),
                               QKeySequence(Qt::CTRL | Qt::Key_C));
    QAction* paste = makeAction(QStringLiteral("EditPaste"), QStringLiteral("&Einfügen"),
                                QKeySequence(Qt::CTRL | Qt::Key_V));
    QAction* colour = makeAction(QStringLiteral("ColorSelect"), QStringLiteral("&Farbe wählen..."), {});
    QAction* font = makeAction(QStringLiteral("FontSelect"), QStringLiteral("&Schriftart wählen..."), {});
    QAction* plain = makeAction(QStringLiteral("PlainText"), QStringLiteral("Formatierung entfernen"), {});
    plain->setToolTip(QStringLiteral("Formatierung entfernen"));
    // Undo and cut change the text, so they run only if the editor can go into editing. Copy
    // leaves the text alone and needs no such check.
    connect(undo, &QAction::triggered, this, [this] {
        if (m_editor->EditKeepingSelection()) m_editor->undo();
    });
    connect(cut, &QAction::triggered, this, [this] {
        if (m_editor->EditKeepingSelection()) m_editor->cut();
    });
    connect(copy, &QAction::triggered, m_editor, &QTextEdit::copy);
    connect(paste, &QAction::triggered, this, [this] { m_editor->paste(); });
    connect(colour, &QAction::triggered, this, [this] {
        const QColor c = QColorDialog::getColor(m_editor->textColor(), this);
        // A cancelled dialog gives an invalid colour. Because the edit starts only in
        // ApplyCharFormat, cancelling leaves the record untouched.
        if (!c.isValid()) return;
        QTextCharFormat f;
        f.setForeground(c);
        ApplyCharFormat(f);
    });
    connect(font, &QAction::triggered, this, [this] {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, m_editor->currentFont(), this);
        if (!ok) return;
        QTextCharFormat f;
        // The chosen font sets its full set of properties, so family, size, weight and slant in a
        // selection are all replaced, unlike with the single buttons.
        f.setFont(chosen);
        ApplyCharFormat(f);
    });
    connect(plain, &QAction::triggered, this, &TFRRichEdit::RemoveFormatting);

    auto actionButton = [this](QAction* a, const char* icon) {
        auto* b = new QToolButton(m_toolBar);
        a->setIcon(ThemeIcon(icon));
        if (a->toolTip().isEmpty() || a->toolTip() == a->text())
            a->setToolTip(QString(a->text()).remove(u'&'));
        // The button takes its icon, tip and enabled state from the action, so SetActionsActive
        // reaches it too. Buttons made by AddButton have no action and are not affected.
        b->setDefaultAction(a);
        b->setAutoRaise(true);
        b->setFixedSize(kButtonSize, kButtonSize);
        return b;
    };
    QList<QWidget*> edit{actionButton(cut, "edit-cut"), actionButton(copy, "edit-copy"),
                         actionButton(paste, "edit-paste"), actionButton(undo, "edit-undo")};
    m_bold = AddButton(QStringLiteral("TBBold"), "format-text-bold", QStringLiteral("Fett"), true);
    m_italic = AddButton(QStringLiteral("TBItalic"), "format-text-italic", QStringLiteral("Kursiv"), true);
    m_underline = AddButton(QStringLiteral("TBUnderline"), "format-text-underline",
                            QStringLiteral("Unterstrichen"), true);
    QList<QWidget*> style{m_bold, m_italic, m_underline};
    m_fontName = new QFontComboBox(m_toolBar);
    m_fontName->setObjectName(QStringLiteral("FontName"));
    m_fontName->setFixedSize(150, kButtonSize);
    m_fontSize = new QSpinBox(m_toolBar);
    m_fontSize->setObjectName(QStringLiteral("FontSize"));
    m_fontSize->setRange(0, 1638);
    m_fontSize->setFixedSize(55, kButtonSize);
    QList<QWidget*> fonts{m_fontName, m_fontSize};
    m_left =
        AddButton(QStringLiteral("TBLeftAlign"), "format-justify-left", QStringLiteral("Linksbündig"), true);
    m_centre =
        AddButton(QStringLiteral("TBCenter"), "format-justify-center", QStringLiteral("Zentriert"), true);
    m_right = AddButton(QStringLiteral("TBRightAlign"), "format-justify-right",
                        QStringLiteral("Rechtsbündig"), true);
    m_bullets =
        AddButton(QStringLiteral("TBBullets"), "format-list-unordered", QStringLiteral("Aufzählung"), true);
    QList<QWidget*> paragraph{m_left,
                              m_centre,
                              m_right,
                              m_bullets,
                              actionButton(colour, "format-text-color"),
                              actionButton(font, "preferences-desktop-font"),
                              actionButton(plain, "edit-clear")};
    // LayoutToolBar picks the groups by position: 0 edit, 1 style, 2 fonts, 3 paragraph. A changed
    // order here must be followed there.
    m_groups = {edit, style, fonts, paragraph};

    // clicked comes from a click, not from setChecked, so SelectionChanged can set these buttons
    // without starting a format command.
    connect(m_bold, &QToolButton::clicked, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        ApplyCharFormat(f);
    });
    connect(m_italic, &QToolButton::clicked, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontItalic(on);
        ApplyCharFormat(f);
    });
    connect(m_underline, &QToolButton::clicked, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontUnderline(on);
        ApplyCharFormat(f);
    });
    connect(m_left, &QToolButton::clicked, this, [this] { ApplyAlignment(Qt::AlignLeft); });
    connect(m_centre, &QToolButton::clicked, this, [this] { ApplyAlignment(Qt::AlignHCenter); });
    connect(m_right, &QToolButton::clicked, this, [this] { ApplyAlignment(Qt::AlignRight); });
    connect(m_bullets, &QToolButton::clicked, this, &TFRRichEdit::ToggleBullets);
    // Unlike clicked, this signal and the size box's valueChanged also fire when SelectionChanged
    // sets the value, hence the test of the flag.
    connect(m_fontName, &QFontComboBox::currentFontChanged, this, [this](const QFont& f) {
        if (m_updatingToolBar) return;
        QTextCharFormat format;
        format.setFontFamilies({f.family()});
        ApplyCharFormat(format);
    });
    connect(m_fontSize, &QSpinBox::valueChanged, this, [this](int size) {
        // Zero is within the range of the box but is no usable point size, so it is ignored.
        if (m_updatingToolBar || size == 0) return;
        QTextCharFormat format;
        format.setFontPointSize(size);
        ApplyCharFormat(format);
    });
    connect(m_editor, &QTextEdit::cursorPositionChanged, this, &TFRRichEdit::SelectionChanged);
    // A format can change while the cursor stays put, for example bold switched on without a
    // selection, so the cursor signal alone is not enough.
    connect(m_editor, &QTextEdit::currentCharFormatChanged, this, &TFRRichEdit::SelectionChanged);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusChanged(now); });
    m_editor->installEventFilter(this);

    m_toolBar->hide();
    SetActionsActive(false);
    SelectionChanged();
    LayoutToolBar();
}

TFRRichEdit::~TFRRichEdit()
{
    // The base class destructor can still move the focus. By then this class's part is gone, so
    // FocusChanged must no longer be reachable.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

QToolButton* TFRRichEdit::AddButton(const QString& name, const char* icon, const QString& hint,
                                    bool checkable)
{
    auto* b = new QToolButton(m_toolBar);
    b->setObjectName(name);
    b->setIcon(ThemeIcon(icon));
    b->setToolTip(hint);
    b->setCheckable(checkable);
    b->setAutoRaise(true);
    b->setFixedSize(kButtonSize, kButtonSize);
    return b;
}

// Finds an action by the object name given in the constructor, such as "EditCut"; the comparison
// is case-sensitive and an unknown name gives null.
QAction* TFRRichEdit::Action(const QString& name) const
{
    for (QAction* a : m_actions)
        if (a->objectName() == name) return a;
    return nullptr;
}

// A disabled action does not answer its shortcut either, so the keys go dead together with the
// tool bar.
void TFRRichEdit::SetActionsActive(bool on)
{
    for (QAction* a : std::as_const(m_actions))
        a->setEnabled(on);
}

// The result also tells LayoutToolBar how to split the rows: 33, 66, or anything else for three.
// Width 419 gives 95, 420 gives 66 and 620 gives 33. New heights must be matched there.
int TFRRichEdit::ToolBarHeight(int width)
{
    if (width < 420) return 95;
    if (width < 620) return 66;
    return kRowHeight;
}

void TFRRichEdit::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    LayoutToolBar();
}

void TFRRichEdit::LayoutToolBar()
{
    const int height = ToolBarHeight(width());
    m_toolBar->setFixedHeight(height);
    // one row from 620 pixels, two below (the fonts in their own), three below 420
    QList<QList<QWidget*>> rows;
    if (height == kRowHeight) {
        rows = {m_groups.at(0) + m_groups.at(1) + m_groups.at(2) + m_groups.at(3)};
    } else if (height == 66) {
        rows = {m_groups.at(0) + m_groups.at(1) + m_groups.at(3), m_groups.at(2)};
    } else {
        rows = {m_groups.at(0) + m_groups.at(1), m_groups.at(2), m_groups.at(3)};
    }
    // The row height is 33 for one or two rows and 95 / 3 = 31 for three, where a button starts 3
    // pixels below the top of its row, at 3, 34 and 65.
    const int rowHeight = height / int(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        int x = kGap;
        for (QWidget* w : rows.at(r)) {
            w->move(x, r * rowHeight + (rowHeight - w->height()) / 2);
            x += w->width() + 2;
        }
    }
}

bool TFRRichEdit::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_editor && e->type() == QEvent::FocusIn) {
        m_toolBar->show();
        SetActionsActive(true);
    }
    // The event is only observed and passed on, so the editor still handles its own focus.
    return QWidget::eventFilter(watched, e);
}

// Hides the tool bar once the focus leaves the frame. A null widget, meaning that nothing in the
// application has the focus, counts as leaving.
void TFRRichEdit::FocusChanged(QWidget* now)
{
    // The font and size boxes take the focus themselves; without this test the bar would vanish as
    // soon as one was used.
    if (now && (now == this || isAncestorOf(now))) return;
    // a dialog of the frame (colour, font) takes the focus without leaving the frame
    if (now && now->window() != window()) return;
    m_toolBar->hide();
    SetActionsActive(false);
}

// Opens the way for a format change; on false the callers must leave the text as it is. The flag
// is reset before the result is tested, so both ways out leave it cleared.
bool TFRRichEdit::BeginFormat()
{
    // the frame's own edit must not be taken for the user's typing
    m_settingEdit = true;
    const bool editing = m_editor->EditKeepingSelection();
    m_settingEdit = false;
    if (!editing) return false;
    m_editor->SetPlainText(false);
    return true;
}

void TFRRichEdit::ApplyCharFormat(const QTextCharFormat& format)
{
    if (m_updatingToolBar || !BeginFormat()) return;
    // with a selection the format goes to it, without one to the input attributes
    m_editor->mergeCurrentCharFormat(format);
    m_editor->SetPlainText(false);
    m_editor->DataLink().SetModified();
}

void TFRRichEdit::ApplyAlignment(Qt::Alignment alignment)
{
    if (m_updatingToolBar || !BeginFormat()) return;
    m_editor->setAlignment(alignment);
    m_editor->SetPlainText(false);
    m_editor->DataLink().SetModified();
    // Alignment and lists belong to the paragraph, not to the character format, so the buttons are
    // refreshed here directly.
    SelectionChanged();
}

// The paragraph at the cursor decides for the whole selection: if it is in a list, the bullets are
// removed from the first to the last selected paragraph, otherwise a new list is made. Without a
// selection both ends are the same paragraph.
void TFRRichEdit::ToggleBullets()
{
    if (m_updatingToolBar || !BeginFormat()) return;
    QTextCursor cursor = m_editor->textCursor();
    if (QTextList* list = cursor.currentList()) {
        const QTextBlock first = m_editor->document()->findBlock(cursor.selectionStart());
        const QTextBlock last = m_editor->document()->findBlock(cursor.selectionEnd());
        for (QTextBlock b = first; b.isValid(); b = b.next()) {
            list->remove(b);
            // The format is read after the removal, since an earlier copy would still refer to the
            // list. Removal passes the list's indent on to the paragraph, and 0 brings it back to
            // the margin.
            QTextBlockFormat f = b.blockFormat();
            f.setIndent(0);
            QTextCursor(b).setBlockFormat(f);
            if (b == last) break;
        }
    } else {
        QTextListFormat format;
        format.setStyle(QTextListFormat::ListDisc);
        cursor.createList(format);
    }
    m_editor->SetPlainText(false);
    m_editor->DataLink().SetModified();
    SelectionChanged();
}

// Unlike the other commands this one posts the record at once, but only from the Edit or Insert
// state and only with a data set attached.
void TFRRichEdit::RemoveFormatting()
{
    m_editor->ConvertToPlainText();
    if (data::DataSet* ds = m_editor->DataLink().DataSet()) {
        if (ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert) ds->Post();
    }
}

// Shows the format at the cursor in the tool bar. The flag must be cleared on every way out, or
// the format commands would stay blocked.
void TFRRichEdit::SelectionChanged()
{
    m_updatingToolBar = true;
    const QTextCharFormat f = m_editor->currentCharFormat();
    m_bold->setChecked(f.fontWeight() >= QFont::DemiBold);
    m_italic->setChecked(f.fontItalic());
    m_underline->setChecked(f.fontUnderline());
    const QTextCursor cursor = m_editor->textCursor();
    m_bullets->setChecked(cursor.currentList() != nullptr);
    // The box holds whole numbers, so 10.5 points show as 10; the flag keeps that 10 from being
    // written back to the text. A size that is not set reads as 0 and gives way to the document
    // font's.
    m_fontSize->setValue(
        int(f.fontPointSize() > 0 ? f.fontPointSize() : m_editor->document()->defaultFont().pointSize()));
    const QStringList families = f.fontFamilies().toStringList();
    m_fontName->setCurrentFont(
        QFont(families.isEmpty() ? m_editor->document()->defaultFont().family() : families.first()));
    const Qt::Alignment a = m_editor->alignment() & Qt::AlignHorizontal_Mask;
    m_centre->setChecked(a & Qt::AlignHCenter);
    m_right->setChecked(a & Qt::AlignRight);
    // Left is whatever is neither centred nor right, so justified text also shows as left.
    m_left->setChecked(!(a & (Qt::AlignHCenter | Qt::AlignRight)));
    m_updatingToolBar = false;
}
