#include "shell/windows/FormVater.h"

#include "components/controls/ZPCustomBox.h"
#include "components/controls/ZPFormStorage.h"
#include "components/controls/ZPFormVorlage.h"
#include "components/edits/ZPDBMemo.h"
#include "components/richtext/ZPRichEdit.h"
#include "foundation/errors/IErrorHandler.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "platform/core/ObjectTree.h"
#include "platform/registry/Registry.h"
#include "shell/core/TMM.h"
#include "shell/windows/WindowPlacement.h"

#include <QHash>
#include <QLayout>
#include <QList>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QShowEvent>

namespace {

QObject* findOwned(const QObject* owner, const QString& name)
{
    for (QObject* child : owner->children())
        if (child->objectName() == name) return child;
    return nullptr;
}

// Panels and frames: every owned widget that owns widgets in turn. The last container holding the
// name wins, as the containers are searched one after the other.
QObject* findInContainers(const QObject* owner, const QString& name)
{
    QObject* found = nullptr;
    for (QObject* child : owner->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty()) continue;
        if (QObject* hit = findOwned(widget, name))
            found = hit;
        else if (QObject* deep = findInContainers(widget, name))
            found = deep;
    }
    return found;
}

} // namespace

TFOVater::TFOVater(QWidget* owner, const QString& name)
    : QWidget(owner, owner ? Qt::Window : Qt::WindowFlags())
{
    setObjectName(name);
    setWindowTitle(name);
    m_formStorage = new TZPFormStorage(this);
    m_formStorage->setObjectName(QStringLiteral("FormStorage"));
    m_formStorage->AfterRestorePlacement = [this] { FormStorageAfterRestorePlacement(); };
}

TFOVater::~TFOVater()
{
    DisconnectDescendants(this);
}

void TFOVater::AfterConstruction()
{
    // The controls' own rules for a built window first (a date edit starts with today), before the
    // descendants' construction steps set their values.
    ZPFormLoaded(this);
    AttachMemoTextHandlers();
    m_constructed = true;
}

void TFOVater::DoWindowEvent(int /*Code*/) {}

QObject* TFOVater::FindComponentDeep(const QString& Name) const
{
    if (QObject* own = findOwned(this, Name)) return own;
    return findInContainers(this, Name);
}

void TFOVater::ScaleForm(int M, int D)
{
    if (D == 0) return;
    m_scaleFactor = double(M) / double(D);
    QFont f = font();
    if (f.pointSizeF() > 0) f.setPointSizeF(f.pointSizeF() * m_scaleFactor);
    setFont(f);
    // A window not sized yet takes its size from its scaled content when it is first shown.
    if (testAttribute(Qt::WA_Resized)) resize(int(width() * m_scaleFactor), int(height() * m_scaleFactor));
}

QString TFOVater::FormStoragePath() const
{
    return formStorage()->KeyOf(objectName()).mid(1);
}

TZPAppStorage* TFOVater::formStorage() const
{
    // Windows made without the message module (tools, tests) store where it would.
    static TZPAppStorage fallback;
    TMM* mm = TMM::instance();
    return mm ? mm->AppStorage() : &fallback;
}

namespace {

// A placement that cannot be stored costs the user only the window's position; the program log says
// so once per run and settings file (every window would fail the same way).
void reportPlacementNotStored(const QString& window, const QString& reason)
{
    static QSet<QString> reported;
    const QString where = QString::fromStdString(Registry::rootFile(RegistryRoot::CurrentUser));
    if (reported.contains(where)) return;
    reported.insert(where);
    const QString text = QStringLiteral("Die Fensterposition von \"%1\" kann nicht gespeichert werden: %2")
                             .arg(window, reason);
    if (IErrorHandler* handler = GlobalErrorHandler())
        handler->SetError(QString(), text);
    else
        qWarning("%s", qUtf8Printable(text));
}

} // namespace

void TFOVater::SavePlacement()
{
    if (!m_storageActive || objectName().isEmpty()) return;
    m_formStorage->SetAppStorage(formStorage());
    try {
        m_formStorage->SavePlacement();
    } catch (const RegistryError& e) {
        reportPlacementNotStored(objectName(), QString::fromUtf8(e.what()));
    }
}

bool TFOVater::RestorePlacement()
{
    if (!m_storageActive || objectName().isEmpty()) return false;
    m_formStorage->SetAppStorage(formStorage());
    try {
        return m_formStorage->RestorePlacement();
    } catch (const RegistryError&) {
        return false;
    }
}

void TFOVater::FormStorageAfterRestorePlacement()
{
    if (windowState() & Qt::WindowMinimized) setWindowState(windowState() & ~Qt::WindowMinimized);
}

namespace {

// Makes the layouts of a window ask its controls again. A control that the code hid, showed, moved to
// another panel or gave another text leaves its former size in the layouts above it until the event
// loop has passed the news up level by level; a window shown before that takes its first size from the
// former sizes. Every layout of the window forgets what it measured (nested ones too), and every
// control tells the layout it sits in that its sizes are to be asked again.
void remeasureLayouts(QWidget* window)
{
    for (QLayout* layout : window->findChildren<QLayout*>())
        if (const QWidget* owner = layout->parentWidget(); owner && owner->window() == window)
            layout->invalidate();
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->window() == window) w->updateGeometry();
}

// The windows that wait for a window's first show to show beside it, by that window.
QHash<const QObject*, QList<QPointer<QWidget>>>& companionsWaiting()
{
    static QHash<const QObject*, QList<QPointer<QWidget>>> waiting;
    return waiting;
}

void waitFor(QWidget* Anchor, QWidget* Window)
{
    auto& waiting = companionsWaiting();
    if (!waiting.contains(Anchor))
        QObject::connect(Anchor, &QObject::destroyed, [Anchor] { companionsWaiting().remove(Anchor); });
    QList<QPointer<QWidget>>& list = waiting[Anchor];
    if (!list.contains(Window)) list << Window;
}

} // namespace

void TFOVater::setVisible(bool visible)
{
    if (visible && isWindow() && !m_restored && !isVisible()) {
        // A window that serves another one not shown yet shows with it, once that one has its place:
        // shown first, it would stand where that one is going to be.
        auto* anchor = qobject_cast<TFOVater*>(m_anchor.data());
        if (anchor && anchor != this && !anchor->isVisible() && !testAttribute(Qt::WA_Moved)) {
            waitFor(anchor, this);
            return;
        }
        // Before the first show: the window takes its size and its minimum from what it shows now.
        remeasureLayouts(this);
        // Content larger than the screen scrolls in a window that fits the screen with the frame the
        // window manager draws.
        if (ScrollWhenLargerThanScreen(this, frameReserve())) remeasureLayouts(this);
    }
    QWidget::setVisible(visible);
}

void TFOVater::showEvent(QShowEvent* event)
{
    if (!m_restored && isWindow()) {
        m_restored = true;
        // A window that neither its stored placement nor its code has sized takes the size its
        // content asks for. Qt's own first size keeps a window within two thirds of the screen, which
        // cuts a wide form; this one is bounded by the whole screen.
        const bool restored = RestorePlacement();
        if (!restored && !testAttribute(Qt::WA_Resized)) resize(DefaultSize());
        // A size its code or a larger screen gave it shrinks to this screen, as far as its content lets
        // it (content larger than the screen scrolls).
        FitIntoScreen(this, frameReserve());
        if (!restored) {
            // A window that serves another one opens beside it instead of where the window system
            // puts a new window, which may be over the record it is for.
            // Any other window opens below the main window's menu and tool bar, which stay in reach.
            if (m_anchor && m_anchor != this && m_anchor->isVisible() && !testAttribute(Qt::WA_Moved)) {
                PlaceBeside(this, m_anchor);
            } else if (!testAttribute(Qt::WA_Moved)) {
                PlaceInWindowArea(this);
            } else {
                // where its code put it, by the frame the window manager draws
                PlaceFrameOnScreen(this);
            }
        } else if (m_anchor && m_anchor != this && m_anchor->isVisible() &&
                   FrameGeometry(this).intersects(FrameGeometry(m_anchor))) {
            // A place stored beside another window of the same kind would cover the one it serves now.
            PlaceBeside(this, m_anchor);
        } else if (!m_anchor) {
            // A place stored by a taller window of the same name (every report's selection shares one)
            // may reach below the screen.
            PlaceFrameAboveScreenBottom(this);
        }
        PlaceAgainWhenFramed(this);
    }
    QWidget::showEvent(event);
    // The windows that wait to show with this one go beside it now that it has its place.
    const QList<QPointer<QWidget>> companions = companionsWaiting().take(this);
    for (const QPointer<QWidget>& companion : companions)
        if (companion) companion->show();
}

QSize TFOVater::frameReserve() const
{
    // the frame the window manager draws, a guess of it where none is known yet
    const QMargins frame = FrameMargins(this);
    if (frame.isNull()) return kFrameReserve;
    return QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
}

QSize TFOVater::DefaultSize() const
{
    QSize size = sizeHint().expandedTo(minimumSizeHint());
    if (const QScreen* s = screen()) {
        // the frame the window manager will draw, at least a title bar's and borders' worth
        const QMargins frame = FrameMargins(this);
        const QSize reserve =
            QSize(frame.left() + frame.right(), frame.top() + frame.bottom()).expandedTo(kFrameReserve);
        size = size.boundedTo(WindowArea(s).size() - reserve);
    }
    return size.expandedTo(minimumSize()).boundedTo(maximumSize());
}

void TFOVater::hideEvent(QHideEvent* event)
{
    if (isWindow() && !event->spontaneous()) SavePlacement();
    QWidget::hideEvent(event);
}

QString TFOVater::LoadStoredText(const QString& Category, const QString& Title)
{
    TMM* mm = TMM::instance();
    if (!mm) return {};
    TZPMessage m;
    m.Msg = MSG_TEXTBAUSTEIN_SHOW;
    m.Sender = this;
    m.Value = QVariantList{Category, Title};
    mm->ZP()->Dispatch(m);
    return m.Result == 1 ? m.Value.toString() : QString();
}

void TFOVater::StoreText(const QString& Category, const QString& Title, const QString& Text)
{
    if (TMM* mm = TMM::instance())
        mm->Send(MSG_TEXTBAUSTEIN_CONTEXT, QVariantList{Category, Title, Text}, this);
}

void TFOVater::OnMemoTextInsert(const QString& Kategorie, QString& Text, bool& Insert)
{
    Insert = false;
    TMM* mm = TMM::instance();
    if (!mm) return;
    TZPMessage m;
    m.Msg = MSG_TEXTBAUSTEIN_INSERT;
    m.Sender = this;
    m.Value = Kategorie.left(20);
    mm->ZP()->Dispatch(m);
    if (m.Result != 1) return;
    Insert = true;
    Text = m.Value.toString();
}

void TFOVater::OnMemoTextStore(const QString& Kategorie, const QString& Text)
{
    if (TMM* mm = TMM::instance()) mm->Send(MSG_TEXTBAUSTEIN_STORE, QVariantList{Kategorie, Text}, this);
}

void TFOVater::AttachMemoTextHandlers()
{
    // memos and rich edits take their text blocks the same way
    const auto attach = [this](auto* control) {
        if (control->Kategorie().isEmpty()) return;
        QPointer<TFOVater> self(this);
        if (!control->OnTextInsert)
            control->OnTextInsert = [self](const QString& kategorie, QString& text, bool& insert) {
                insert = false;
                if (self) self->OnMemoTextInsert(kategorie, text, insert);
            };
        if (!control->OnStoreText)
            control->OnStoreText = [self](const QString& kategorie, const QString& text) {
                if (self) self->OnMemoTextStore(kategorie, text);
            };
    };
    for (TZPMemo* memo : findChildren<TZPMemo*>())
        attach(memo);
    for (TZPDBRichEdit* edit : findChildren<TZPDBRichEdit*>())
        attach(edit);
}

void TFOVater::FormDeactivate()
{
    // The active control may be the inner edit of a box: the box is the control that writes.
    for (QWidget* w = focusWidget(); w && w != this; w = w->parentWidget()) {
        if (qobject_cast<TZPDBMemo*>(w) || qobject_cast<TZPCustomBox*>(w) || w->inherits("TZPDBRichEdit")) {
            SendExitNotification(w);
            return;
        }
    }
}

void TFOVater::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isWindow() && !isActiveWindow()) FormDeactivate();
}
