/*
 * Binds a rich edit to a data set field that holds plain text or RTF, beside two helpers that load
 * and fetch the text of an unbound edit. The field link drives the control: its callbacks reload
 * the text, switch read-only and ask for the text to be written back. Each reload sets the
 * plain-text mode from the value, and UpdateField writes in whichever mode is then set. Changing
 * keys, pastes and InsertAtCursor pass through EditKeepingSelection first, since the data set has
 * to be in edit before the text changes. Leaving the control ends in DoExit.
 */
#include "components/richtext/ZPRichEdit.h"

#include "components/controls/ZPControlSupport.h"
#include "components/controls/ZPDBStringFields.h"
#include "components/rtf/RtfDocument.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QDate>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTime>

namespace {

bool isRichEditKey(const QKeyEvent& e)
{
    // The keypad flag is masked out, then the modifiers must match exactly: Ctrl+D counts,
    // Ctrl+Shift+D does not.
    const Qt::KeyboardModifiers mods = e.modifiers() & ~Qt::KeypadModifier;
    if (e.key() == Qt::Key_F11) return mods == Qt::NoModifier || mods == Qt::ControlModifier;
    return mods == Qt::ControlModifier && (e.key() == Qt::Key_D || e.key() == Qt::Key_U);
}

// Plain text reaches the field with Windows line breaks, as the memos write it.
QString plainFieldText(const QTextDocument& document)
{
    return document.toPlainText()
        .replace(QChar(QChar::LineSeparator), u'\n')
        .replace(u'\n', QStringLiteral("\r\n"));
}

} // namespace

// -------------------------------------------------------------------------------------- TZPRichEdit

TZPRichEdit::TZPRichEdit(QWidget* parent) : QTextEdit(parent) {}

TZPRichEdit::~TZPRichEdit() = default;

void SetRichEditText(QTextEdit* edit, const QString& text)
{
    if (text.isEmpty()) return;
    if (IsRtfText(text)) {
        ReadRtfDocument(text, *edit->document());
    } else {
        edit->setPlainText(text);
    }
    edit->document()->setModified(false);
}

QString GetRichEditText(const QTextEdit* edit)
{
    return WriteRtfDocument(*edit->document());
}

// ------------------------------------------------------------------------------------ TZPDBRichEdit

TZPDBRichEdit::TZPDBRichEdit(QWidget* parent)
    : TZPRichEdit(parent), m_link(std::make_unique<TZPFieldDataLink>())
{
    m_link->SetControl(this);
    setFrameStyle(QFrame::NoFrame);
    setLineWidth(1);
    setTabChangesFocus(true);
    m_link->OnDataChange = [this] { DataChange(); };
    m_link->OnEditingChange = [this] { EditingChange(); };
    m_link->OnUpdateData = [this] { UpdateField(); };
    m_link->OnFocusControl = [this] { setFocus(Qt::OtherFocusReason); };
    // A reload fires textChanged as well; without the m_loading test, merely showing a record
    // would mark the field as modified.
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (!m_loading) m_link->SetModified();
    });
    setReadOnly(true);
}

TZPDBRichEdit::~TZPDBRichEdit()
{
    // The members are destroyed before the QTextEdit base, so a late textChanged would reach a
    // link that is gone. The callbacks hold this and are cleared for the same reason.
    disconnect(this, &QTextEdit::textChanged, this, nullptr);
    m_link->OnDataChange = nullptr;
    m_link->OnEditingChange = nullptr;
    m_link->OnUpdateData = nullptr;
    m_link->OnFocusControl = nullptr;
}

data::DataSource* TZPDBRichEdit::DataSource() const
{
    return m_link->DataSource();
}

void TZPDBRichEdit::SetDataSource(data::DataSource* source)
{
    m_link->SetDataSource(source);
}

QString TZPDBRichEdit::DataField() const
{
    return m_link->FieldName();
}

void TZPDBRichEdit::SetDataField(const QString& name)
{
    m_link->SetFieldName(name);
}

data::Field* TZPDBRichEdit::Field() const
{
    return m_link->Field();
}

void TZPDBRichEdit::DataChange()
{
    const QString value = m_link->Field() ? m_link->AsString() : QString();
    m_loading = true;
    // SetPlainText switches the mode; setPlainText further down, which differs in one letter's
    // case, is Qt's and replaces the content. Without a field the value is empty, which counts as
    // plain and clears the control.
    SetPlainText(!IsRtfText(value));
    if (PlainText()) {
        // a formatted value before would lend the plain one the formats it left at the cursor
        QTextCharFormat own;
        own.setFont(CreatedFont());
        setCurrentCharFormat(own);
        // Undoes the line breaks of plainFieldText, so a memo's "a\r\nb" is shown as two lines and
        // written back unchanged.
        setPlainText(QString(value).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    } else {
        ReadRtfDocument(value, *document());
    }
    document()->setModified(false);
    m_loading = false;
    EditingChange();
}

void TZPDBRichEdit::EditingChange()
{
    setReadOnly(!m_link->Editing());
}

void TZPDBRichEdit::UpdateField()
{
    m_link->SetAsString(PlainText() ? plainFieldText(*document()) : WriteRtfDocument(*document()));
}

bool TZPDBRichEdit::EditKeepingSelection()
{
    if (m_link->Editing()) return true;
    // putting the record into edit reloads the control from the field, which moves every cursor
    const int anchor = textCursor().anchor();
    const int position = textCursor().position();
    if (!m_link->Edit()) return false;
    QTextCursor restored(document());
    // characterCount includes the closing paragraph mark, so the last valid position is one less:
    // "abc" counts 4 and allows 0 to 3. Setting the anchor first and moving with KeepAnchor
    // preserves the direction of the selection.
    restored.setPosition(std::min(anchor, document()->characterCount() - 1));
    restored.setPosition(std::min(position, document()->characterCount() - 1), QTextCursor::KeepAnchor);
    setTextCursor(restored);
    return true;
}

void TZPDBRichEdit::InsertAtCursor(const QString& text)
{
    if (!EditKeepingSelection()) return;
    textCursor().insertText(text);
}

void TZPDBRichEdit::ConvertToPlainText()
{
    // Text not yet in the field is stored first, because a reload on entering edit would otherwise
    // replace it with the old value.
    if (m_link->Modified()) UpdateField();
    if (!EditKeepingSelection()) return;
    // This has to follow EditKeepingSelection: a reload there sets the mode again from the field,
    // which may still hold RTF.
    SetPlainText(true);
    const QString text = toPlainText() + u' ';
    setPlainText(text);
    m_link->SetModified();
    UpdateField();
}

bool TZPDBRichEdit::OwnKeys(QKeyEvent* e)
{
    if (!isRichEditKey(*e)) return false;
    if (e->key() == Qt::Key_F11) {
        if (e->modifiers() & Qt::ControlModifier) {
            const QString text = toPlainText();
            if (!text.isEmpty() && OnStoreText) OnStoreText(m_kategorie, text);
        } else {
            // The handler fills in text and accept by reference; with no handler accept stays
            // false, nothing is inserted, and the key still counts as handled.
            QString text;
            bool accept = false;
            if (OnTextInsert) OnTextInsert(m_kategorie, text, accept);
            if (accept) InsertAtCursor(text);
        }
        return true;
    }
    if (e->key() == Qt::Key_D)
        InsertAtCursor(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")) + u' ');
    else
        InsertAtCursor(QTime::currentTime().toString(QStringLiteral("hh:mm")) + u' ');
    return true;
}

QFont TZPDBRichEdit::CreatedFont() const
{
    return m_fontTaken ? m_createdFont : font();
}

bool TZPDBRichEdit::event(QEvent* e)
{
    if (e->type() == QEvent::Polish && !m_fontTaken) {
        m_createdFont = font();
        m_fontTaken = true;
    }
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (zpcontrols::IsKeypadEnter(*k)) {
            // Enter on the keypad is replayed as Tab through this same method, so the Tab branch
            // below notes it for OnKeyExit. The accepted state is copied back because the Tab
            // event is a local object.
            QKeyEvent tab = zpcontrols::TabFromKeypadEnter(*k);
            const bool done = event(&tab);
            e->setAccepted(tab.isAccepted());
            return done;
        }
        if (zpcontrols::IsTabKey(*k)) {
            m_tabPressed = true;
            m_backward = zpcontrols::IsBackTab(*k);
        }
    } else if (e->type() == QEvent::ShortcutOverride) {
        if (isRichEditKey(*static_cast<QKeyEvent*>(e))) {
            // Accepting the override makes Qt deliver the key as a key press, which reaches
            // OwnKeys, instead of triggering a shortcut bound to the same keys.
            e->accept();
            return true;
        }
    } else if (e->type() == ZPExitNotificationEventType()) {
        DoExit();
        return true;
    }
    return TZPRichEdit::event(e);
}

void TZPDBRichEdit::keyPressEvent(QKeyEvent* e)
{
    if (OwnKeys(e)) return;
    if (e->key() == Qt::Key_Escape) {
        m_link->Reset();
        return;
    }
    const bool changes = !e->text().isEmpty() || e->key() == Qt::Key_Backspace ||
                         e->key() == Qt::Key_Delete || e->key() == Qt::Key_Return ||
                         e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut) ||
                         e->matches(QKeySequence::Undo);
    // Cursor keys carry no text and so leave the data set in browse. The result is not tested, as
    // the base class receives the key either way.
    if (changes) EditKeepingSelection();
    TZPRichEdit::keyPressEvent(e);
}

void TZPDBRichEdit::insertFromMimeData(const QMimeData* source)
{
    if (!EditKeepingSelection()) return;
    TZPRichEdit::insertFromMimeData(source);
}

void TZPDBRichEdit::focusOutEvent(QFocusEvent* e)
{
    TZPRichEdit::focusOutEvent(e);
    // Switching windows or opening a popup, such as the context menu, does not count as leaving
    // the control.
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) return;
    DoExit();
}

void TZPDBRichEdit::DoExit()
{
    // When the guarded step reports false, neither exit handler runs and m_tabPressed keeps its
    // value.
    if (!zpcontrols::GuardExitStep(this, [this] {
            if (m_link->Modified()) m_link->UpdateRecord();
        }))
        return;
    if (OnExit) OnExit(this);
    if (m_tabPressed && OnKeyExit) OnKeyExit(this, m_backward);
    m_tabPressed = false;
}
