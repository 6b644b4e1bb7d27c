/*
 * Tool buttons that work on records. The remark button caches in m_hasRemark whether a remark row
 * exists for the current key; painting and clicking depend on that flag, which is refreshed by a
 * timer after key changes or at once by UpdateState. Its lookup moves the cursor of the remark
 * data set, so whoever shares that set sees the row change. The drag button turns a press followed
 * by enough movement into a platform drag, and the delete button only swaps its glyph.
 */
#include "components/controls/ZPDragButton.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPCustomBox.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

// ---------------------------------------------------------------------------------------- TZPButton

TZPButton::TZPButton(QWidget* parent) : QToolButton(parent) {}

TZPButton::~TZPButton() = default;

void TZPButton::SetGlyphResource(const QString& name)
{
    const QPixmap glyph = ZPResourcePixmap(name);
    // An unknown name keeps the previous icon and size.
    if (glyph.isNull()) return;
    setIcon(QIcon(glyph));
    // The icon takes the glyph's own size so that it is not scaled.
    setIconSize(glyph.size());
}

void TZPButton::UpdateState()
{
    update();
}

// ---------------------------------------------------------------------------------- TZPBemerkButton

TZPBemerkButton::TZPBemerkButton(QWidget* parent) : TZPButton(parent)
{
    SetGlyphResource(QStringLiteral("BEMERKUNG"));
    setAutoRaise(true);
    m_timer.SetInterval(m_delay);
    m_timer.OnTimer = [this](QObject*) { DelayedCheck(); };
    m_key.OnFieldChanged = [this](QObject*, data::DataSet*, const QVariant&) { FieldChanged(); };
}

TZPBemerkButton::~TZPBemerkButton()
{
    m_timer.Stop();
    // m_key is destroyed only after this body, so its callback must not reach the button any more.
    m_key.OnFieldChanged = nullptr;
}

void TZPBemerkButton::SetDataSource(data::DataSource* source)
{
    m_key.SetDataSource(source);
}

void TZPBemerkButton::SetBemerkungSource(data::DataSource* source)
{
    m_remarkSource = source;
}

void TZPBemerkButton::SetDelay(int milliseconds)
{
    m_delay = milliseconds;
    m_timer.SetInterval(milliseconds);
}

QVariant TZPBemerkButton::KeyValue() const
{
    if (!m_key.DataSet()) return {};
    return m_key.GetValue();
}

void TZPBemerkButton::FieldChanged()
{
    // Only schedules the lookup; until the timer fires, m_hasRemark still holds the answer for the
    // previous key.
    m_timer.StartOnce();
}

void TZPBemerkButton::DelayedCheck()
{
    data::DataSet* remarks = m_remarkSource ? m_remarkSource->DataSet() : nullptr;
    // With a data set missing or closed the last answer stays, whereas UpdateState would set it to
    // false in the same situation.
    if (!m_key.DataSet() || !remarks || !remarks->Active()) return;
    m_hasRemark = HasRemark();
    update();
}

bool TZPBemerkButton::HasRemark()
{
    data::DataSet* remarks = m_remarkSource ? m_remarkSource->DataSet() : nullptr;
    if (!m_key.DataSet() || !remarks || !isEnabled() || !remarks->Active()) return false;
    // Locate moves the cursor, which must not leave a row that is being edited or inserted.
    if (remarks->State() == data::DataSetState::Edit || remarks->State() == data::DataSetState::Insert)
        return false;
    // Runs before the key is checked, so the handler is called for a null key as well.
    if (BeforeLookup) BeforeLookup(remarks);
    const QVariant key = KeyValue();
    if (key.isNull() || !key.isValid()) return false;
    // The result of Locate is not used; the row the cursor ends on is compared with the key below,
    // which also covers a search that found nothing.
    remarks->Locate(m_remarkKey, key);
    data::Field* column = remarks->FindField(m_remarkKey);
    if (!column || remarks->IsEmpty() || column->IsNull()) return false;
    // The text comparison lets keys of different types match, for example an integer key 42 and a
    // text column holding "42".
    return column->Value() == key || column->AsString() == key.toString();
}

void TZPBemerkButton::UpdateState()
{
    // Skips the delay, so the caller sees the new state on return.
    m_hasRemark = HasRemark();
    TZPButton::UpdateState();
}

void TZPBemerkButton::paintEvent(QPaintEvent* e)
{
    // Without a remark there is nothing to click, so nothing is shown.
    if (!m_hasRemark) return;
    TZPButton::paintEvent(e);
}

QVariant TZPBemerkButton::MasterKey()
{
    QVariant master;
    if (OnGetMaster) OnGetMaster(master);
    return master;
}

void TZPBemerkButton::mouseReleaseEvent(QMouseEvent* e)
{
    if (!m_hasRemark) {
        // The press was handled by the base class and left the button down. It is raised here
        // without calling the base, so no clicked signal goes out for an invisible button.
        setDown(false);
        return;
    }
    TZPButton::mouseReleaseEvent(e);
    if (e->button() != Qt::LeftButton) return;
    const QVariant key = KeyValue();
    data::DataSet* remarks = m_remarkSource ? m_remarkSource->DataSet() : nullptr;
    // The cursor may have moved since the last check, so the remark row is searched again before
    // OnEdit opens it.
    if (remarks && remarks->Active()) remarks->Locate(m_remarkKey, key);
    const QVariant master = MasterKey();
    if (OnEdit) OnEdit(this, master, key, m_linkType);
}

void TZPBemerkButton::NewRemark()
{
    const QVariant key = KeyValue();
    // Tested before OnNew, so the user gets the message even when no handler is set.
    if (key.isNull() || !key.isValid()) {
        ShowZPControlError(
            QStringLiteral("Bitte geben Sie einen Wert ein,\n\rbevor Sie eine Bemerkung anfügen!"));
        return;
    }
    if (!OnNew) return;
    const QVariant master = MasterKey();
    OnNew(this, master, key, m_linkType);
}

// ------------------------------------------------------------------------------------ TZPDragButton

TZPDragButton::TZPDragButton(QWidget* parent) : TZPButton(parent)
{
    SetGlyphResource(QStringLiteral("DragButton"));
}

TZPDragButton::~TZPDragButton() = default;

Qt::DropAction TZPDragButton::StartDrag()
{
    // Neither object is deleted here: the drag takes ownership of the mime data, and Qt disposes
    // of the drag after it has ended.
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    // The targets look at the source object; the text only names it for other programs.
    mime->setText(objectName());
    drag->setMimeData(mime);
    if (!icon().isNull()) drag->setPixmap(icon().pixmap(iconSize()));
    // Blocks until the drop or cancel; copy is the default, link the alternative the target may
    // choose.
    return drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
}

void TZPDragButton::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        m_pressPos = e->position().toPoint();
        m_pressed = true;
    }
    TZPButton::mousePressEvent(e);
}

void TZPDragButton::mouseMoveEvent(QMouseEvent* e)
{
    // The distance is horizontal plus vertical: with a start distance of 10, a move by (6, 3)
    // gives 9 and waits, (6, 4) gives 10 and drags. A plain click leaves m_pressed set, so the
    // test of the held button is needed too.
    if (m_pressed && (e->buttons() & Qt::LeftButton) &&
        (e->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared before StartDrag, whose loop processes events, so that a further move cannot
        // start a second drag. The button is raised by hand because the drag takes over the mouse
        // release.
        m_pressed = false;
        setDown(false);
        StartDrag();
        return;
    }
    TZPButton::mouseMoveEvent(e);
}

// ---------------------------------------------------------------------------------- TZPDeleteButton

TZPDeleteButton::TZPDeleteButton(QWidget* parent) : QToolButton(parent)
{
    setFixedSize(15, 15);
    setAutoRaise(true);
    setIconSize(QSize(11, 11));
    // m_active is already true by default; the call is needed to load the matching glyph.
    SetActive(true);
}

TZPDeleteButton::~TZPDeleteButton() = default;

void TZPDeleteButton::SetActive(bool active)
{
    m_active = active;
    setIcon(QIcon(ZPResourcePixmap(active ? QStringLiteral("ACTIVE") : QStringLiteral("NOTACTIVE"))));
}
