/*
 * Turns a host widget into a rich text editor by building menu, tool bar, ruler, editor and status
 * line into its layout. Actions, tool buttons and ruler markers change the document;
 * SelectionChange brings the state at the cursor back to the buttons, the ruler and the status
 * line. Two flags keep this loop from feeding itself: m_updating silences the font boxes while
 * they are being set, and m_dragging holds the ruler still while a marker is moved. Before another
 * text replaces the current one through menu or drop, the host's check is asked. File name and
 * modified flag are renewed together once a load or save has succeeded.
 */
#include "documents/windows/RtfEditorKit.h"

#include "components/controls/IconTheme.h"
#include "components/richtext/ZPRichEdit.h"
#include "components/rtf/RtfDocument.h"
#include "components/rtf/RtfTokens.h"
#include "foundation/errors/MessageDlg.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFontDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Points to ruler pixels: the screen of 96 pixels per inch the ruler's formulas were made for.
constexpr double kRulerFactor = 4.0 / 3.0;
// The text area keeps this much room at both sides, and the ruler counts from it.
constexpr int kGutter = 6;
constexpr int kMarkerWidth = 10;
constexpr int kMarkerHeight = 8;
constexpr int kRulerHeight = 26;
// Windows' default font is 11 pixels high.
constexpr int kDefaultFontHeight = 11;

// Cuts towards zero, also below it: 8.25 gives 8 and -2.7 gives -2.
int truncated(double value)
{
    return int(std::trunc(value));
}

// An indent marker: a triangle pointing at the text, down for the first line, up for the others.
class RtfRulerMarker : public QWidget
{
public:
    RtfRulerMarker(const QString& name, bool down, QWidget* parent) : QWidget(parent), m_down(down)
    {
        setObjectName(name);
        setFixedSize(kMarkerWidth, kMarkerHeight);
        setCursor(Qt::SizeHorCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(palette().color(QPalette::WindowText));
        p.setBrush(palette().color(QPalette::Button));
        // The half-pixel insets keep the antialiased outline inside the small widget.
        const QPolygonF triangle =
            m_down ? QPolygonF{QPointF(0.5, 0.5), QPointF(width() - 0.5, 0.5),
                               QPointF(width() / 2.0, height() - 0.5)}
                   : QPolygonF{QPointF(width() / 2.0, 0.5), QPointF(width() - 0.5, height() - 0.5),
                               QPointF(0.5, height() - 0.5)};
        p.drawPolygon(triangle);
    }

private:
    bool m_down;
};

// Texts without a "%1" are passed through unchanged, since arg() on them would only produce a Qt
// warning.
QString withFile(const QString& text, const QString& file)
{
    return text.contains(QLatin1String("%1")) ? text.arg(file) : text;
}

} // namespace

// The ruler: a tick at every default tab stop (half an inch) and the three markers.
class TRtfRuler : public QWidget
{
public:
    // The first-line marker sits at the top edge and the other two at the bottom, at 26 - 8 = 18.
    // These heights stay fixed: UpdateRuler and dragging change x alone.
    explicit TRtfRuler(QWidget* parent)
        : QWidget(parent), FirstInd(new RtfRulerMarker(QStringLiteral("FirstInd"), true, this)),
          LeftInd(new RtfRulerMarker(QStringLiteral("LeftInd"), false, this)),
          RightInd(new RtfRulerMarker(QStringLiteral("RightInd"), false, this))
    {
        setObjectName(QStringLiteral("Ruler"));
        setFixedHeight(kRulerHeight);
        FirstInd->move(0, 0);
        LeftInd->move(0, kRulerHeight - kMarkerHeight);
        RightInd->move(0, kRulerHeight - kMarkerHeight);
    }

    QWidget* FirstInd;
    QWidget* LeftInd;
    QWidget* RightInd;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(palette().color(QPalette::Mid));
        const int middle = kRulerHeight / 2;
        p.drawLine(0, kRulerHeight - 1, width(), kRulerHeight - 1);
        for (int i = 1; i <= 100; ++i) {
            // 36 points are half an inch, 48 ruler pixels, so the first ticks stand at 6 + 48 = 54
            // and 6 + 96 = 102.
            const int x = kGutter + truncated(i * 36 * kRulerFactor);
            if (x >= width()) break;
            p.drawLine(x, middle - 3, x, middle + 3);
        }
    }
};

// The order of the steps matters. The widgets must exist before the actions that use them, the
// actions before the tool bar that looks them up by name, and all of them before the event filters
// and signals that reach into them.
RtfEditorKit::RtfEditorKit(QWidget* host, const Texts& texts, std::function<bool()> checkFileSave)
    : QObject(host), m_host(host), m_texts(texts), m_checkFileSave(std::move(checkFileSave))
{
    setObjectName(QStringLiteral("RtfEditorKit"));
    m_menuBar = new QMenuBar(host);
    m_menuBar->setObjectName(QStringLiteral("MainMenu"));
    m_toolBar = new QToolBar(host);
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_toolBar->setIconSize(QSize(16, 16));
    m_ruler = new TRtfRuler(host);
    m_editor = new TZPRichEdit(host);
    m_editor->setObjectName(QStringLiteral("Editor"));
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_editor->setAcceptRichText(true);
    m_statusBar = new QStatusBar(host);
    m_statusBar->setObjectName(QStringLiteral("StatusBar"));
    m_statusBar->setSizeGripEnabled(false);
    // A width of 0 marks the panel that takes the remaining room; the other two keep a minimum
    // width and do not stretch.
    const int panelWidths[] = {160, 80, 0};
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(m_statusBar);
        m_panels[i]->setObjectName(QStringLiteral("Panel%1").arg(i));
        if (panelWidths[i]) m_panels[i]->setMinimumWidth(panelWidths[i]);
        m_statusBar->addWidget(m_panels[i], panelWidths[i] ? 0 : 1);
    }

    // A vertical layout the host already has is used further; what it holds stays above the kit's
    // widgets.
    auto* layout = qobject_cast<QVBoxLayout*>(host->layout());
    if (!layout) layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(m_menuBar);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_ruler);
    layout->addWidget(m_editor, 1);
    layout->addWidget(m_statusBar);

    const QString folder = QCoreApplication::applicationDirPath();
    const QString filter = QStringLiteral("Rich Text Files (*.RTF *.rtf);;Text Files (*.TXT *.txt)");
    m_openDialog = new QFileDialog(host, QString(), folder, filter);
    m_openDialog->setObjectName(QStringLiteral("OpenDialog"));
    m_openDialog->setOption(QFileDialog::DontUseNativeDialog);
    m_openDialog->setFileMode(QFileDialog::ExistingFile);
    m_saveDialog = new QFileDialog(host, QString(), folder, filter);
    m_saveDialog->setObjectName(QStringLiteral("SaveDialog"));
    m_saveDialog->setOption(QFileDialog::DontUseNativeDialog);
    m_saveDialog->setAcceptMode(QFileDialog::AcceptSave);
    // the kit asks about overwriting in its own words
    m_saveDialog->setOption(QFileDialog::DontConfirmOverwrite);

    BuildActions();
    BuildToolBar();

    // new input: "MS Sans Serif" at the default font's height in points (Qt substitutes a font that exists)
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    // On a 96 dpi screen 11 * 72 / 96 = 8.25 becomes 8 points. The lower bound of 1 keeps the size
    // valid for QFont on very dense screens.
    const QFont input(QStringLiteral("MS Sans Serif"), std::max(1, truncated(kDefaultFontHeight * 72 / dpi)));
    m_editor->document()->setDefaultFont(input);
    m_editor->setCurrentFont(input);
    KeepTextArea();

    // Markers are watched for dragging, the ruler for its width, the viewport for the text margin
    // and drops, the host for drops beside the editor.
    for (QWidget* marker : {m_ruler->FirstInd, m_ruler->LeftInd, m_ruler->RightInd})
        marker->installEventFilter(this);
    m_ruler->installEventFilter(this);
    m_editor->viewport()->installEventFilter(this);
    host->installEventFilter(this);
    host->setAcceptDrops(true);

    connect(m_editor, &QTextEdit::cursorPositionChanged, this, &RtfEditorKit::SelectionChange);
    connect(m_editor, &QTextEdit::currentCharFormatChanged, this, &RtfEditorKit::SelectionChange);
    connect(m_editor, &QTextEdit::selectionChanged, this, &RtfEditorKit::UpdateEditActions);
    connect(m_editor, &QTextEdit::undoAvailable, this, &RtfEditorKit::UpdateEditActions);
    // Connected to this one document object. Files are read into it rather than into a new
    // document, so the connection lasts as long as the editor keeps it.
    connect(m_editor->document(), &QTextDocument::modificationChanged, this, &RtfEditorKit::UpdateStatus);
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, &RtfEditorKit::UpdateEditActions);

    SetFileName(m_texts.Untitled);
    // setting up the input font is no change of the text
    m_editor->document()->setModified(false);
    SelectionChange();
    UpdateEditActions();
}

RtfEditorKit::~RtfEditorKit()
{
    // The clipboard belongs to the application and outlives the kit, so its signal is cut before
    // the members go away.
    if (QClipboard* clipboard = QGuiApplication::clipboard()) disconnect(clipboard, nullptr, this, nullptr);
}

QWidget* RtfEditorKit::Ruler() const
{
    return m_ruler;
}

// Finds an action by its object name among the host's children, nullptr for an unknown name. The
// kit's own callers use the result unchecked, so the names given in BuildActions must match theirs
// exactly.
QAction* RtfEditorKit::Action(const QString& name) const
{
    return m_host->findChild<QAction*>(name);
}

QString RtfEditorKit::StatusText(int panel) const
{
    return panel >= 0 && panel < 3 ? m_panels[panel]->text() : QString();
}

bool RtfEditorKit::Modified() const
{
    return m_editor->document()->isModified();
}

void RtfEditorKit::BuildActions()
{
    // Makes one action, owned by the host. The object name is its key for Action(), and the tool
    // tip is the menu text without "&" and "...": "Speichern &Unter..." becomes "Speichern Unter".
    auto make = [this](const char* name, const char* text, const QKeySequence& key, const char* icon,
                       auto slot) {
        auto* a = new QAction(QString::fromUtf8(text), m_host);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        if (icon) a->setIcon(ThemeIcon(icon));
        a->setToolTip(QString::fromUtf8(text).remove(u'&').remove(QStringLiteral("...")));
        // Added to the host as well, so that the shortcut works in the whole window and not just
        // through the menu.
        m_host->addAction(a);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu* datei = m_menuBar->addMenu(QStringLiteral("&Datei"));
    datei->setObjectName(QStringLiteral("MENDatei"));
    QAction* neu =
        make("FileNew", "&Neu", QKeySequence(Qt::CTRL | Qt::Key_N), "document-new", [this] { FileNew(); });
    // Hiding takes the entry out of the menu, disabling also switches off its shortcut.
    neu->setVisible(m_texts.NewDocument);
    neu->setEnabled(m_texts.NewDocument);
    datei->addAction(neu);
    datei->addAction(make("FileOpen", "&Öffnen", QKeySequence(Qt::CTRL | Qt::Key_O), "document-open",
                          [this] { FileOpen(); }));
    datei->addAction(make("FileSave", "&Speichern", QKeySequence(Qt::CTRL | Qt::Key_S), "document-save",
                          [this] { FileSave(); }));
    datei->addAction(
        make("FileSaveAs", "Speichern &Unter...", {}, "document-save-as", [this] { FileSaveAs(); }));
    datei->addSeparator();
    datei->addAction(make("FilePrint", "&Drucken", QKeySequence(Qt::CTRL | Qt::Key_P), "document-print",
                          [this] { FilePrint(); }));
    datei->addSeparator();
    // Closes the host like its close button does, so the host's own handling of a close applies
    // here too.
    datei->addAction(make("FileExit", "&Ende", QKeySequence(Qt::ALT | Qt::Key_X), "application-exit",
                          [this] { m_host->close(); }));
    QMenu* bearbeiten = m_menuBar->addMenu(QStringLiteral("&Bearbeiten"));
    bearbeiten->setObjectName(QStringLiteral("MENBearbeiten"));
    bearbeiten->addAction(make("EditUndo", "&Rückgängig", QKeySequence(Qt::CTRL | Qt::Key_Z), "edit-undo",
                               [this] { m_editor->undo(); }));
    bearbeiten->addSeparator();
    bearbeiten->addAction(make("EditCut", "&Ausschneiden", QKeySequence(Qt::CTRL | Qt::Key_X), "edit-cut",
                               [this] { m_editor->cut(); }));
    bearbeiten->addAction(make("EditCopy", "&Kopieren", QKeySequence(Qt::CTRL | Qt::Key_C), "edit-copy",
                               [this] { m_editor->copy(); }));
    bearbeiten->addAction(make("EditPaste", "&Einfügen", QKeySequence(Qt::CTRL | Qt::Key_V), "edit-paste",
                               [this] { m_editor->paste(); }));
    bearbeiten->addSeparator();
    bearbeiten->addAction(
        make("EditFont", "&Font...", {}, "preferences-desktop-font", [this] { ChooseFont(); }));
    // the editor's own key bindings would act a second time
    for (const char* name : {"EditUndo", "EditCut", "EditCopy", "EditPaste"})
        Action(QString::fromLatin1(name))->setShortcutContext(Qt::WidgetShortcut);
}

void RtfEditorKit::BuildToolBar()
{
    // A button that belongs to no action; the caller connects it. Checkable ones display the
    // format at the cursor as well as changing it.
    auto button = [this](const char* name, const char* hint, const char* icon, bool checkable) {
        auto* b = new QToolButton(m_toolBar);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromUtf8(hint));
        b->setIcon(ThemeIcon(icon));
        b->setCheckable(checkable);
        b->setAutoRaise(true);
        m_toolBar->addWidget(b);
        return b;
    };
    m_toolBar->addAction(Action(QStringLiteral("FileOpen")));
    m_toolBar->addAction(Action(QStringLiteral("FileSave")));
    if (m_texts.WordProcessor) {
        // what the word processor does with the document is the findings window's affair
        QToolButton* word = button("TBWord", "Textverarbeitung", "x-office-document", false);
        word->setEnabled(false);
    }
    m_toolBar->addAction(Action(QStringLiteral("FilePrint")));
    m_toolBar->addSeparator();
    for (const char* name : {"EditCut", "EditCopy", "EditPaste", "EditUndo"})
        m_toolBar->addAction(Action(QString::fromLatin1(name)));
    m_toolBar->addSeparator();
    m_fontName = new QFontComboBox(m_toolBar);
    m_fontName->setObjectName(QStringLiteral("FontName"));
    m_fontName->setToolTip(QStringLiteral("Schriftart"));
    m_fontName->setFixedWidth(150);
    m_toolBar->addWidget(m_fontName);
    m_fontSize = new QSpinBox(m_toolBar);
    m_fontSize->setObjectName(QStringLiteral("FontSize"));
    m_fontSize->setToolTip(QStringLiteral("Schriftgröße"));
    m_fontSize->setRange(1, 1638);
    // Set before valueChanged is connected further down, so this first value formats nothing.
    m_fontSize->setValue(12);
    m_toolBar->addWidget(m_fontSize);
    m_toolBar->addSeparator();
    m_bold = button("BoldButton", "Fett", "format-text-bold", true);
    m_italic = button("ItalicButton", "Kursiv", "format-text-italic", true);
    m_underline = button("UnderlineButton", "Unterstrichen", "format-text-underline", true);
    m_toolBar->addSeparator();
    m_left = button("LeftAlign", "Linksbündig", "format-justify-left", true);
    m_centre = button("CenterAlign", "Zentriert", "format-justify-center", true);
    m_right = button("RightAlign", "Rechtsbündig", "format-justify-right", true);
    m_toolBar->addSeparator();
    m_bullets = button("BulletsButton", "Aufzählungszeichen", "format-list-unordered", true);

    connect(m_fontName, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        // SelectionChange sets this box too, which raises the same signal. Without the check,
        // moving the cursor into other text would format that text.
        if (m_updating) return;
        MergeFormat([&](QTextCharFormat& f) { f.setFontFamilies({font.family()}); });
    });
    connect(m_fontSize, &QSpinBox::valueChanged, this, [this](int size) {
        if (m_updating) return;
        MergeFormat([&](QTextCharFormat& f) { f.setFontPointSize(size); });
    });
    // The buttons use clicked, which setChecked does not raise, so they need no check of
    // m_updating.
    connect(m_bold, &QToolButton::clicked, this, [this](bool on) {
        MergeFormat([&](QTextCharFormat& f) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
    });
    connect(m_italic, &QToolButton::clicked, this,
            [this](bool on) { MergeFormat([&](QTextCharFormat& f) { f.setFontItalic(on); }); });
    connect(m_underline, &QToolButton::clicked, this,
            [this](bool on) { MergeFormat([&](QTextCharFormat& f) { f.setFontUnderline(on); }); });
    connect(m_left, &QToolButton::clicked, this, [this] { SetAlignment(Qt::AlignLeft); });
    connect(m_centre, &QToolButton::clicked, this, [this] { SetAlignment(Qt::AlignHCenter); });
    connect(m_right, &QToolButton::clicked, this, [this] { SetAlignment(Qt::AlignRight); });
    connect(m_bullets, &QToolButton::clicked, this, [this] { ToggleBullets(); });
}

// Passes on a format that holds just the changed properties. Merging it into a mixed selection
// therefore leaves the rest alone: making it bold keeps the different fonts and sizes.
void RtfEditorKit::MergeFormat(const std::function<void(QTextCharFormat&)>& change)
{
    QTextCharFormat f;
    change(f);
    // with a selection the selection takes it, without one the input attributes
    m_editor->mergeCurrentCharFormat(f);
    // Reads the buttons back from the document, so they show what has really been set.
    SelectionChange();
}

void RtfEditorKit::SetAlignment(Qt::Alignment alignment)
{
    // AlignAbsolute makes left and right mean the sides of the page also in right-to-left
    // paragraphs, where Qt would otherwise swap them.
    m_editor->setAlignment(alignment | Qt::AlignAbsolute);
    // A click on the button that is already down lifts it; this call presses it again, as the
    // alignment is unchanged.
    SelectionChange();
}

// Takes the selected paragraphs out of the list the cursor is in, or makes a new list when it is
// in none. Without a selection only the cursor's paragraph leaves the list; the other items keep
// their bullets.
void RtfEditorKit::ToggleBullets()
{
    QTextCursor c = m_editor->textCursor();
    // The edit block makes the whole change a single undo step.
    c.beginEditBlock();
    if (QTextList* list = c.currentList()) {
        // Runs backwards, because each removal moves the later items one place down and a forward
        // loop would skip some.
        for (int i = list->count() - 1; i >= 0; --i) {
            QTextBlock block = list->item(i);
            // Leaves out items that lie wholly before or after the selection. A block at position
            // 10 with length 5 ends before 15: a selection starting at 15 skips it, one starting
            // at 14 still includes it.
            if (block.position() > c.selectionEnd() ||
                block.position() + block.length() <= c.selectionStart())
                continue;
            list->remove(block);
            // Read after the removal, so that the format no longer refers to the list; an earlier
            // copy would put the paragraph back into it.
            QTextBlockFormat bf = block.blockFormat();
            // Qt adds the list's indent to a paragraph it removes; without this the text would
            // stay indented.
            bf.setIndent(0);
            QTextCursor(block).setBlockFormat(bf);
        }
    } else {
        QTextListFormat lf;
        lf.setStyle(QTextListFormat::ListDisc);
        c.createList(lf);
    }
    c.endEditBlock();
    SelectionChange();
}

void RtfEditorKit::ChooseFont()
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, m_editor->currentFont(), m_host);
    if (!ok) return;
    // setFont fills in the font's properties together, so unlike the single buttons this evens out
    // family, size and style over the selection.
    MergeFormat([&](QTextCharFormat& f) { f.setFont(chosen); });
}

// Sets the tool bar, ruler and status line from the format at the cursor. It runs on cursor and
// format changes and at the end of the methods that change the format. It must not change the
// document, since it would then call itself again through those signals.
void RtfEditorKit::SelectionChange()
{
    // Held until the font name and size are set, so that their change signals are ignored.
    m_updating = true;
    const QTextCharFormat f = m_editor->currentCharFormat();
    m_bold->setChecked(f.fontWeight() >= QFont::Bold);
    m_italic->setChecked(f.fontItalic());
    m_underline->setChecked(f.fontUnderline());
    const QFont font = f.font();
    if (!font.family().isEmpty()) m_fontName->setCurrentFont(QFont(font.family()));
    // A format without a size of its own takes that of its font. A fractional size is cut for the
    // whole-number box, 10.5 shows as 10, and the text itself keeps 10.5 because of m_updating.
    const int size = f.fontPointSize() > 0 ? truncated(f.fontPointSize()) : font.pointSize();
    // A font measured in pixels reports -1 point; the box then keeps its last value.
    if (size > 0) m_fontSize->setValue(size);
    const Qt::Alignment a = m_editor->alignment() & Qt::AlignHorizontal_Mask;
    // Left is what remains when neither centre nor right is set, so justified text shows the left
    // button pressed too.
    m_left->setChecked(!(a & (Qt::AlignHCenter | Qt::AlignRight)));
    m_centre->setChecked(a & Qt::AlignHCenter);
    m_right->setChecked(a & Qt::AlignRight);
    m_bullets->setChecked(m_editor->textCursor().currentList() != nullptr);
    m_updating = false;
    UpdateRuler();
    UpdateStatus();
}

// Follows the selection, the undo stack and the clipboard through their signals. Copying stays
// possible in a read-only editor, cutting does not.
void RtfEditorKit::UpdateEditActions()
{
    const bool selected = m_editor->textCursor().hasSelection();
    Action(QStringLiteral("EditCut"))->setEnabled(selected && !m_editor->isReadOnly());
    Action(QStringLiteral("EditCopy"))->setEnabled(selected);
    Action(QStringLiteral("EditUndo"))->setEnabled(m_editor->document()->isUndoAvailable());
    Action(QStringLiteral("EditPaste"))->setEnabled(m_editor->canPaste());
}

void RtfEditorKit::UpdateStatus()
{
    const QTextCursor c = m_editor->textCursor();
    // Both numbers count from 1 and are padded to three places, so the cursor at the very start
    // gives "  1" twice. The first one counts paragraphs, not the lines a long paragraph wraps
    // into.
    m_panels[0]->setText(m_texts.Position.arg(c.blockNumber() + 1, 3).arg(c.positionInBlock() + 1, 3));
    m_panels[1]->setText(Modified() ? m_texts.Modified : QString());
}

// Gives the indents of the cursor's paragraph in points. A left margin of 48 pixels with a text
// indent of -24 gives First = 24 / (4/3) = 18 and Left = 18: the first line starts at 18 points,
// the others at 36.
RtfEditorKit::Indents RtfEditorKit::ParagraphIndents() const
{
    // The editor keeps the first line's indent relative to the others, the ruler the others'
    // relative to the first line.
    const QTextBlockFormat b = m_editor->textCursor().blockFormat();
    Indents i;
    i.First = qRound((b.leftMargin() + b.textIndent()) / kRulerFactor);
    i.Left = qRound(-b.textIndent() / kRulerFactor);
    i.Right = qRound(b.rightMargin() / kRulerFactor);
    return i;
}

// The reverse of ParagraphIndents: First 18 and Left 18 become a left margin of 48 pixels and a
// text indent of -24. The format is merged, so alignment and list membership stay, and with a
// selection its paragraphs all take these indents.
void RtfEditorKit::SetParagraphIndents(const Indents& indents)
{
    QTextBlockFormat b;
    b.setLeftMargin((indents.First + indents.Left) * kRulerFactor);
    b.setTextIndent(-indents.Left * kRulerFactor);
    b.setRightMargin(indents.Right * kRulerFactor);
    m_editor->textCursor().mergeBlockFormat(b);
    UpdateRuler();
}

void RtfEditorKit::UpdateRuler()
{
    // During a drag the marker belongs to the mouse; moving it back to the stored indent would
    // make it jump.
    if (m_dragging) return;
    const Indents i = ParagraphIndents();
    // With First and Left at 18 the markers go to 24 + 2 = 26 and 48 + 2 = 50. The 2 is tied to
    // the arithmetic in RulerMarkerReleased: (26 + 5 - 6) / (4/3) = 18.75 is cut back to 18, so a
    // marker released where it stood changes nothing.
    m_ruler->FirstInd->move(truncated(kRulerFactor * i.First) + 2, m_ruler->FirstInd->y());
    m_ruler->LeftInd->move(truncated(kRulerFactor * (i.Left + i.First)) + 2, m_ruler->LeftInd->y());
    // Counted from the right edge: on a ruler 600 wide a right indent of 0 puts the marker at 600
    // - 8 - 6 = 586. Released there, 17 / (4/3) = 12.75 is cut to 12, less the 12 of two gutters,
    // which is 0 again.
    m_ruler->RightInd->move(m_ruler->width() - truncated(kRulerFactor * (i.Right + 6)) - 6,
                            m_ruler->RightInd->y());
}

// Turns marker positions back into indents. The released marker decides which values are computed
// anew; the others come from the paragraph and stay.
void RtfEditorKit::RulerMarkerReleased(QWidget* marker)
{
    Indents i = ParagraphIndents();
    const int d = m_dragOffset;
    if (marker == m_ruler->FirstInd) i.First = truncated((marker->x() + d - kGutter) / kRulerFactor);
    // Left is relative to First, so it is computed again when the first-line marker moves, which
    // keeps the other lines in place. First dragged from 26 to 50 becomes 36, and with the left
    // marker also at 50 Left becomes 36 - 36 = 0.
    if (marker == m_ruler->FirstInd || marker == m_ruler->LeftInd)
        i.Left = truncated((m_ruler->LeftInd->x() + d - kGutter) / kRulerFactor) - i.First;
    else
        i.Right = truncated((m_ruler->width() + d - marker->x() - 2) / kRulerFactor) - 2 * kGutter;
    // This also moves the markers from where the mouse left them to the position of the indent in
    // whole points.
    SetParagraphIndents(i);
    SelectionChange();
}

void RtfEditorKit::KeepTextArea()
{
    // the document margin puts the gutter on every side the text could touch
    if (m_editor->document()->documentMargin() != kGutter) m_editor->document()->setDocumentMargin(kGutter);
}

// Returning true consumes an event. Marker drags and dropped files end here, while resize and
// paint events are used as a signal and still reach their widget.
bool RtfEditorKit::eventFilter(QObject* watched, QEvent* event)
{
    auto* marker = qobject_cast<QWidget*>(watched);
    const bool isMarker =
        marker && (marker == m_ruler->FirstInd || marker == m_ruler->LeftInd || marker == m_ruler->RightInd);
    if (isMarker) {
        // Only the mouse events below are mouse events: the others are never cast to one.
        const QEvent::Type type = event->type();
        auto* mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
                              type == QEvent::MouseButtonRelease
                          ? static_cast<QMouseEvent*>(event)
                          : nullptr;
        switch (type) {
        case QEvent::MouseButtonPress:
            if (mouse->button() != Qt::LeftButton) break;
            m_dragging = true;
            // Half the marker's width, 10 / 2 = 5. RulerMarkerReleased uses it too, to get from
            // the marker's left edge to its middle.
            m_dragOffset = marker->width() / 2;
            return true;
        case QEvent::MouseMove:
            // Moves without a pressed left button are left to the widget.
            if (!m_dragging) break;
            // the marker's middle follows the mouse
            marker->move(marker->mapToParent(mouse->position().toPoint()).x() - m_dragOffset, marker->y());
            return true;
        case QEvent::MouseButtonRelease:
            if (!m_dragging || mouse->button() != Qt::LeftButton) break;
            marker->move(marker->mapToParent(mouse->position().toPoint()).x() - m_dragOffset, marker->y());
            // Cleared before the indents are set, because UpdateRuler does nothing while the flag
            // is on and the markers would stay off their exact position.
            m_dragging = false;
            RulerMarkerReleased(marker);
            return true;
        default:
            break;
        }
        return false;
    }
    if (watched == m_ruler && event->type() == QEvent::Resize) {
        // The right marker is placed from the ruler's width and has to follow it.
        UpdateRuler();
        return false;
    }
    if (watched == m_editor->viewport() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Paint)) {
        // Runs on paint events too, so KeepTextArea touches the document just when the margin
        // differs; otherwise painting would go on causing new layouts.
        KeepTextArea();
        return false;
    }
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        // Enter and move events derive from QDropEvent, so one cast serves both. Drags without a
        // local file, such as a piece of text, are passed on to the editor.
        auto* drag = static_cast<QDropEvent*>(event);
        if (!DroppedFile(drag->mimeData()).isEmpty()) {
            drag->acceptProposedAction();
            return true;
        }
    } else if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString file = DroppedFile(drop->mimeData());
        if (!file.isEmpty()) {
            drop->acceptProposedAction();
            // The drop is consumed even when the check refuses; the editor would otherwise insert
            // the file's address into the text.
            if (m_checkFileSave()) PerformFileOpen(file);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

QString RtfEditorKit::DroppedFile(const QMimeData* data)
{
    if (!data || !data->hasUrls()) return {};
    // The first local file counts; further files and web addresses are ignored.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return url.toLocalFile();
    return {};
}

// Also marks a text without a file: while the name equals the "untitled" text, FileSave asks for
// one.
void RtfEditorKit::SetFileName(const QString& fileName)
{
    m_fileName = fileName;
    // Both values go into a single arg() call, so a "%2" within a file name is not taken for a
    // placeholder.
    m_host->setWindowTitle(
        QStringLiteral("%1 - %2").arg(QFileInfo(fileName).fileName(), m_texts.TitleSuffix));
}

// True means the current text may be given up: it is unchanged, has been saved, or the user does
// not want it. After "Yes" a cancelled save dialog or a failed write gives false, so the text is
// not lost.
bool RtfEditorKit::AskSaveChanges()
{
    if (!Modified()) return true;
    switch (MessageDlg(withFile(m_texts.SaveQuestion, m_fileName), TMsgDlgType::Confirmation,
                       mbYes | mbNo | mbCancel)) {
    case mrYes:
        return FileSave();
    case mrNo:
        return true;
    default:
        return false;
    }
}

void RtfEditorKit::FileNew()
{
    // The text setting is tested here too, since the method can be called without its menu entry.
    if (!m_texts.NewDocument || !m_checkFileSave()) return;
    SetFileName(m_texts.Untitled);
    m_editor->clear();
    // Emptying the editor counts as a change; a new document starts unmodified.
    m_editor->document()->setModified(false);
    SelectionChange();
}

void RtfEditorKit::FileOpen()
{
    if (!m_checkFileSave()) return;
    if (m_openDialog->exec() != QDialog::Accepted || m_openDialog->selectedFiles().isEmpty()) return;
    PerformFileOpen(m_openDialog->selectedFiles().constFirst());
}

// Reads the whole file before touching the editor, so a file that cannot be read leaves text, name
// and modified flag as they were. It does not ask about unsaved changes; callers do that first.
bool RtfEditorKit::PerformFileOpen(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        MessageDlg(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden:\n%2")
                       .arg(fileName, file.errorString()),
                   TMsgDlgType::Error);
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        MessageDlg(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden:\n%2")
                       .arg(fileName, file.errorString()),
                   TMsgDlgType::Error);
        return false;
    }
    const QString rtf = RtfTextFromBytes(bytes);
    // The content decides between RTF and plain text, not the file's extension.
    if (IsRtfText(rtf)) {
        ReadRtfDocument(rtf, *m_editor->document());
    } else {
        // text files from this machine are UTF-8, older ones Windows-1252
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8.decode(bytes);
        // The decoder knows about errors only after decoding. A lone byte FC, the "ü" of
        // Windows-1252, is not valid UTF-8, so the text already made from the bytes is used
        // instead.
        m_editor->setPlainText(utf8.hasError() ? rtf : text);
    }
    KeepTextArea();
    SetFileName(fileName);
    // Comes after the loading and margin steps, which may mark the document as changed.
    m_editor->document()->setModified(false);
    m_editor->moveCursor(QTextCursor::Start);
    SelectionChange();
    return true;
}

// False when nothing was written, be it through a cancelled dialog or an error; AskSaveChanges
// relies on that.
bool RtfEditorKit::FileSave()
{
    if (m_fileName == m_texts.Untitled) return FileSaveAs();
    return SaveToFile(m_fileName);
}

bool RtfEditorKit::FileSaveAs()
{
    if (m_saveDialog->exec() != QDialog::Accepted || m_saveDialog->selectedFiles().isEmpty()) return false;
    const QString fileName = m_saveDialog->selectedFiles().constFirst();
    // An answer other than "Yes" ends the saving altogether; the file dialog is not opened again.
    if (QFileInfo::exists(fileName) &&
        MessageDlg(withFile(m_texts.Overwrite, fileName), TMsgDlgType::Confirmation,
                   mbYes | mbNo | mbCancel) != mrYes)
        return false;
    return SaveToFile(fileName);
}

// QSaveFile writes to a temporary file and puts it in place on commit(), so a failure halfway
// leaves the old file whole. Name and modified flag change only after the commit, so a failed save
// still counts as unsaved.
bool RtfEditorKit::SaveToFile(const QString& fileName)
{
    QSaveFile file(fileName);
    bool ok = file.open(QIODevice::WriteOnly);
    // write() returns -1 on an error. Each step runs only when the one before it has succeeded.
    if (ok) ok = file.write(RtfDocumentBytes(WriteRtfDocument(*m_editor->document()))) >= 0;
    if (ok) ok = file.commit();
    if (!ok) {
        MessageDlg(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden:\n%2")
                       .arg(fileName, file.errorString()),
                   TMsgDlgType::Error);
        file.cancelWriting();
        return false;
    }
    SetFileName(fileName);
    m_editor->document()->setModified(false);
    UpdateStatus();
    return true;
}

void RtfEditorKit::FilePrint()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, m_host);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    if (dialog.exec() != QDialog::Accepted) return;
    // The print job carries the file's name without its folder.
    printer.setDocName(QFileInfo(m_fileName).fileName());
    m_editor->print(&printer);
}
