#include "components/edits/ZPDBMemo.h"

#include "components/controls/ZPControlSupport.h"
#include "components/controls/ZPDBStringFields.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QApplication>
#include <QDate>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTime>
#include <QTimer>

namespace {

// Fields and other programs keep Windows line breaks; the memo works with "\n".
QString fromFieldText(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

QString toFieldText(QString text)
{
    return text.replace(u'\n', QStringLiteral("\r\n"));
}

bool isMemoKey(const QKeyEvent& e)
{
    const Qt::KeyboardModifiers mods = e.modifiers() & ~Qt::KeypadModifier;
    if (e.key() == Qt::Key_F11) return mods == Qt::NoModifier || mods == Qt::ControlModifier;
    return mods == Qt::ControlModifier && (e.key() == Qt::Key_D || e.key() == Qt::Key_Z);
}

} // namespace

// ------------------------------------------------------------------------------------------ TZPMemo

TZPMemo::TZPMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    // Tab moves on (the memo does not want tabs), so the keypad Enter can do the same.
    setTabChangesFocus(true);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { Change(); });
    UpdateMandatoryColor();
}

TZPMemo::~TZPMemo()
{
    // The text edit may still report its text while it is taken down; nothing of this class is left then.
    disconnect(this, &QPlainTextEdit::textChanged, this, nullptr);
}

void TZPMemo::SetText(const QString& text)
{
    setPlainText(text);
}

void TZPMemo::SetMandatory(bool on)
{
    m_rule.SetMandatory(on);
    UpdateMandatoryColor();
}

void TZPMemo::SetColor(const QColor& color)
{
    m_rule.SetNormalColor(*this, color, document()->isEmpty());
}

void TZPMemo::UpdateMandatoryColor()
{
    m_rule.Apply(*this, document()->isEmpty());
}

void TZPMemo::InsertTextBlock()
{
    QString text;
    bool insert = false;
    if (OnTextInsert) OnTextInsert(m_kategorie, text, insert);
    if (insert) InsertText(text);
}

void TZPMemo::InsertText(const QString& text)
{
    QTextCursor cursor = textCursor();
    cursor.insertText(text);
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
}

void TZPMemo::StoreTextBlock()
{
    const QString text = toPlainText();
    if (text.isEmpty()) return;
    if (OnStoreText) OnStoreText(m_kategorie, toFieldText(text));
    if (toPlainText() != text) setPlainText(text);
}

bool TZPMemo::event(QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (zpcontrols::IsKeypadEnter(*k)) {
            QKeyEvent tab = zpcontrols::TabFromKeypadEnter(*k);
            const bool done = event(&tab);
            e->setAccepted(tab.isAccepted());
            return done;
        }
        m_exitDirection = 0;
        if (zpcontrols::IsTabKey(*k)) {
            m_exitDirection = zpcontrols::IsBackTab(*k) ? 1 : 2;
            m_tabPressed = true;
        }
    } else if (e->type() == QEvent::ShortcutOverride) {
        // The memo's keys win over the window's shortcuts while it has the focus.
        if (isMemoKey(*static_cast<QKeyEvent*>(e))) {
            e->accept();
            return true;
        }
    } else if (e->type() == ZPExitNotificationEventType()) {
        DoExit();
        return true;
    }
    return QPlainTextEdit::event(e);
}

bool TZPMemo::MemoKeys(QKeyEvent* e)
{
    if (!isMemoKey(*e)) return false;
    if (e->key() == Qt::Key_F11) {
        if (e->modifiers() & Qt::ControlModifier)
            StoreTextBlock();
        else
            InsertTextBlock();
        return true;
    }
    if (!DateTimeKeys()) return false;
    if (e->key() == Qt::Key_D)
        InsertText(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")) + u' ');
    else
        InsertText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) + u' ');
    return true;
}

void TZPMemo::keyPressEvent(QKeyEvent* e)
{
    if (MemoKeys(e)) return;
    QPlainTextEdit::keyPressEvent(e);
}

void TZPMemo::focusInEvent(QFocusEvent* e)
{
    QPlainTextEdit::focusInEvent(e);
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) return;
    m_tabPressed = false;
    m_exitDirection = 0;
}

void TZPMemo::focusOutEvent(QFocusEvent* e)
{
    QPlainTextEdit::focusOutEvent(e);
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) return;
    DoExit();
}

void TZPMemo::DoExit()
{
    if (OnExit) OnExit(this);
    if (m_tabPressed && OnKeyExit) OnKeyExit(this, m_exitDirection == 1);
    m_tabPressed = false;
}

void TZPMemo::Change()
{
    UpdateMandatoryColor();
    if (OnChange) OnChange(this);
}

bool TZPMemo::GuardExitStep(const std::function<void()>& step)
{
    return zpcontrols::GuardExitStep(this, step);
}

// ---------------------------------------------------------------------------------------- TZPDBMemo

TZPDBMemo::TZPDBMemo(QWidget* parent) : TZPDBMemo(std::make_unique<TZPFieldDataLink>(), parent) {}

TZPDBMemo::TZPDBMemo(std::unique_ptr<TZPFieldDataLink> link, QWidget* parent)
    : TZPMemo(parent), m_link(std::move(link))
{
    m_link->SetControl(this);
    Bind();
}

TZPDBMemo::~TZPDBMemo()
{
    m_link->OnDataChange = nullptr;
    m_link->OnEditingChange = nullptr;
    m_link->OnUpdateData = nullptr;
    m_link->OnFocusControl = nullptr;
}

void TZPDBMemo::Bind()
{
    m_link->OnDataChange = [this] { DataChange(); };
    m_link->OnEditingChange = [this] { EditingChange(); };
    m_link->OnUpdateData = [this] { UpdateData(); };
    m_link->OnFocusControl = [this] { setFocus(Qt::OtherFocusReason); };
    setReadOnly(true);
}

data::DataSource* TZPDBMemo::DataSource() const
{
    return m_link->DataSource();
}

void TZPDBMemo::SetDataSource(data::DataSource* source)
{
    m_link->SetDataSource(source);
}

QString TZPDBMemo::DataField() const
{
    return m_link->FieldName();
}

void TZPDBMemo::SetDataField(const QString& name)
{
    m_link->SetFieldName(name);
}

data::Field* TZPDBMemo::Field() const
{
    return m_link->Field();
}

bool TZPDBMemo::ReadOnly() const
{
    return m_link->ReadOnly();
}

void TZPDBMemo::SetReadOnly(bool on)
{
    m_link->SetReadOnly(on);
}

void TZPDBMemo::SetAutoDisplay(bool on)
{
    if (on == m_autoDisplay) return;
    m_autoDisplay = on;
    if (on) LoadFromField();
}

void TZPDBMemo::ShowText(const QString& text)
{
    // The same text again keeps the caret and the selection (putting the record into edit reloads it).
    if (text == toPlainText()) return;
    m_loading = true;
    setPlainText(text);
    m_loading = false;
}

void TZPDBMemo::EditingChange()
{
    setReadOnly(!(m_link->Editing() && m_loaded));
}

void TZPDBMemo::DataChange()
{
    data::Field* f = m_link->Field();
    if (!f) {
        ShowText(QString());
        m_loaded = false;
    } else if (!f->IsBlob()) {
        ShowText(fromFieldText(m_link->ControlText(m_focused)));
        m_loaded = true;
    } else if (m_autoDisplay || (m_link->Editing() && m_loaded)) {
        m_loaded = false;
        LoadFromField();
    } else {
        ShowText(QStringLiteral("(%1)").arg(f->DisplayLabel()));
        m_loaded = false;
    }
    EditingChange();
}

void TZPDBMemo::LoadFromField()
{
    data::Field* f = m_link->Field();
    if (m_loaded || !f || !f->IsBlob()) return;
    try {
        ShowText(fromFieldText(m_link->AsString()));
        m_loaded = true;
    } catch (const std::exception& error) {
        ShowText(QStringLiteral("(%1)").arg(zpcontrols::ExceptionText(error)));
    }
    EditingChange();
}

void TZPDBMemo::UpdateData()
{
    m_link->SetAsString(toFieldText(toPlainText()));
}

void TZPDBMemo::Change()
{
    if (!m_loading) m_link->SetModified();
    TZPMemo::Change();
}

void TZPDBMemo::InsertText(const QString& text)
{
    if (!m_loaded || !m_link->Edit()) return;
    TZPMemo::InsertText(text);
}

void TZPDBMemo::keyPressEvent(QKeyEvent* e)
{
    if (!m_loaded) {
        if (e->key() == Qt::Key_Return) LoadFromField();
        return;
    }
    if (MemoKeys(e)) return;
    if (e->key() == Qt::Key_Escape) {
        m_link->Reset();
        return;
    }
    const QChar c = zpcontrols::TypedChar(*e);
    if (!c.isNull() && !m_link->IsValidChar(c)) {
        QApplication::beep();
        return;
    }
    if (!c.isNull() || e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Return ||
        e->key() == Qt::Key_Delete || e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut) ||
        e->matches(QKeySequence::Undo) ||
        (e->key() == Qt::Key_Insert && (e->modifiers() & Qt::ShiftModifier)))
        m_link->Edit();
    QPlainTextEdit::keyPressEvent(e);
}

void TZPDBMemo::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (!m_loaded) {
        LoadFromField();
        return;
    }
    TZPMemo::mouseDoubleClickEvent(e);
}

void TZPDBMemo::focusInEvent(QFocusEvent* e)
{
    TZPMemo::focusInEvent(e);
    if (m_focused) return;
    m_focused = true;
    // A text column shows its edit text while the memo has the focus.
    if (!m_link->Field() || !m_link->Field()->IsBlob()) m_link->Reset();
}

void TZPDBMemo::DoExit()
{
    if (!GuardExitStep([this] { m_link->UpdateRecord(); })) return;
    m_focused = hasFocus();
    if (!m_focused && (!m_link->Field() || !m_link->Field()->IsBlob())) m_link->Reset();
    TZPMemo::DoExit();
}

// ---------------------------------------------------------------------------------------- TZPSFMemo

TZPSFMemo::TZPSFMemo(QWidget* parent)
    : TZPDBMemo(std::make_unique<TZPStringFieldDataLink>(), parent),
      m_sfLink(static_cast<TZPStringFieldDataLink*>(&DataLink()))
{
}

TZPSFMemo::~TZPSFMemo() = default;

QString TZPSFMemo::StringFieldName() const
{
    return m_sfLink->StringFieldName();
}

void TZPSFMemo::SetStringFieldName(const QString& name)
{
    m_sfLink->SetStringFieldName(name);
    DataChange();
}
