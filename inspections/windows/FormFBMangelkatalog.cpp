/*
 * Puts the catalogue frame into a window and forwards what the user picks there to the action
 * receiver as a pair of catalogue and entry ids. It also carries the frame's two filters and three
 * sizes through the form storage: the constructor registers them with defaults,
 * FormStorageAfterRestorePlacement applies them to the frame, and saveStoredValues reads them back
 * just before saving. The same value names must be used in all three places. The frame's data
 * sources are on while the window is shown and go off when it hides.
 */
#include "inspections/windows/FormFBMangelkatalog.h"

#include "components/controls/ZPFormStorage.h"
#include "components/edits/ZPDBMemo.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "inspections/windows/FrameMangelKatalog.h"
#include "shell/interfaces/WindowFactory.h"

#include <QCheckBox>
#include <QEvent>
#include <QSplitter>
#include <QVBoxLayout>
#include <QVariantList>

namespace {

// The actions of the requesting module's receiver.
constexpr int kActionMangelAnlegen = 71;
constexpr int kActionMangelZiehen = 72;

} // namespace

TFOFBMangelkatalog::TFOFBMangelkatalog(QWidget* owner) : TFOBasis(owner, QStringLiteral("FOFBMangelkatalog"))
{
    setWindowTitle(QString::fromUtf8("Mängelkatalog"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame = new TFRMangelKatalog(this);
    layout->addWidget(m_frame);
    m_frame->OnAddEntry = [this](int katalog, int inhalt) {
        sendAction(kActionMangelAnlegen, katalog, inhalt);
    };
    m_frame->OnSelectEntry = [this](int katalog, int inhalt) {
        sendAction(kActionMangelZiehen, katalog, inhalt);
    };

    SetFormStorageActive(true);
    TZPFormStorage* storage = FormStorage();
    storage->SetAppStoragePath(QStringLiteral("FOFBMangelkatalog\\"));
    storage->AddStoredValue(QStringLiteral("CBFeuerbeschau"), false);
    storage->AddStoredValue(QStringLiteral("CBBefund"), false);
    storage->AddStoredValue(QStringLiteral("Panel2Width"), 232);
    storage->AddStoredValue(QStringLiteral("Panel3Height"), 300);
    // The invalid default means "nothing stored yet", so the memo then keeps the height its frame
    // gave it.
    storage->AddStoredValue(QStringLiteral("DBGesetzHeight"), QVariant());
    storage->BeforeSavePlacement = [this] { saveStoredValues(); };
    resize(520, 640);
}

TFOFBMangelkatalog::~TFOFBMangelkatalog()
{
    // Both callbacks capture this window, but the frame is a child that is destroyed after this
    // body, so it must not be able to call back any more.
    m_frame->OnAddEntry = nullptr;
    m_frame->OnSelectEntry = nullptr;
}

// Dragging entry 58 of catalogue 3 sends ReceiveAction(72, [3, 58]). Without a receiver the pick
// is dropped, and the result is not looked at.
void TFOFBMangelkatalog::sendAction(int Action, int KatalogID, int InhaltID)
{
    IActionReceiver* receiver = GetActionReceiver();
    if (!receiver) return;
    QVariant result;
    receiver->ReceiveAction(Action, QVariantList{KatalogID, InhaltID}, result);
}

void TFOFBMangelkatalog::ZPSourceMessage(TZPMessage& Mess)
{
    if (Mess.Msg == MSG_MANGELKATALOG_HIDE) {
        hide();
        // Deletion waits for the event loop, because the message is still being handled inside
        // this object. The base does not get this message.
        deleteLater();
        return;
    }
    TFOBasis::ZPSourceMessage(Mess);
}

void TFOFBMangelkatalog::FormStorageAfterRestorePlacement()
{
    TFOBasis::FormStorageAfterRestorePlacement();
    TZPFormStorage* storage = FormStorage();
    m_frame->CBFeuerbeschau->setChecked(storage->StoredValue(QStringLiteral("CBFeuerbeschau")).toBool());
    m_frame->CBBefund->setChecked(storage->StoredValue(QStringLiteral("CBBefund")).toBool());
    // The stored width returns as a lower bound, not a fixed width, and a negative value counts as
    // 0.
    m_frame->Panel2->setMinimumWidth(qMax(0, storage->StoredValue(QStringLiteral("Panel2Width")).toInt()));
    if (auto* split = qobject_cast<QSplitter*>(m_frame->Panel3->parentWidget())) {
        const int unten = storage->StoredValue(QStringLiteral("Panel3Height")).toInt();
        const int gesamt = split->height();
        // With a splitter 640 high and a stored 300, the panes get 340 and 300. If the splitter is
        // not higher than the stored value, as before its first layout, nothing is set, since the
        // upper pane would be left with no room.
        if (unten > 0 && gesamt > unten) split->setSizes({gesamt - unten, unten});
    }
    const QVariant gesetz = storage->StoredValue(QStringLiteral("DBGesetzHeight"));
    if (gesetz.isValid() && gesetz.toInt() > 0) m_frame->DBGesetz->setFixedHeight(gesetz.toInt());
}

void TFOFBMangelkatalog::saveStoredValues()
{
    TZPFormStorage* storage = FormStorage();
    storage->SetStoredValue(QStringLiteral("CBFeuerbeschau"), m_frame->CBFeuerbeschau->isChecked());
    storage->SetStoredValue(QStringLiteral("CBBefund"), m_frame->CBBefund->isChecked());
    storage->SetStoredValue(QStringLiteral("Panel2Width"), m_frame->Panel2->width());
    storage->SetStoredValue(QStringLiteral("Panel3Height"), m_frame->Panel3->height());
    storage->SetStoredValue(QStringLiteral("DBGesetzHeight"), m_frame->DBGesetz->height());
}

void TFOFBMangelkatalog::changeEvent(QEvent* event)
{
    TFOBasis::changeEvent(event);
    // The event also comes when the window loses activation, which must not switch the sources on.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) m_frame->SetSourcesActive(true);
}

void TFOFBMangelkatalog::showEvent(QShowEvent* event)
{
    TFOBasis::showEvent(event);
    m_frame->SetSourcesActive(true);
}

void TFOFBMangelkatalog::hideEvent(QHideEvent* event)
{
    m_frame->SetSourcesActive(false);
    TFOBasis::hideEvent(event);
}

void RegisterTFOFBMangelkatalog()
{
    RegisterWindowClass(QStringLiteral("TFOFBMangelkatalog"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFOFBMangelkatalog>(owner);
    });
}
