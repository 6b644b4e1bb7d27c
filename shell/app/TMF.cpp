/*
 * Drives the main strip across the top of the screen, from whose menus and tool bar separate data
 * windows are opened and commanded. Tables from TMFTables supply the object names, and a click is
 * resolved by that name in itemClicked or toolButtonClicked, which handle it or pass it to
 * OeffneFenster. That creates the window and enters it in m_windows. SetActiveWindow records the
 * window in front, and GetActiveDataWindow derives from it the window that the commands act on.
 * Button and menu states are computed from there, so a change of window or module has to be
 * followed by the update methods.
 */
#include "shell/app/TMF.h"

#include "components/controls/IconTheme.h"
#include "components/controls/ZPDragButton.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/system/ShellRoutines.h"
#include "foundation/texts/SmallHelpers.h"
#include "platform/data/DataSet.h"
#include "platform/ipc/WindowMessages.h"
#include "platform/registry/Registry.h"
#include "shell/app/TAboutBox.h"
#include "shell/app/TCTInit.h"
#include "shell/app/TMFTables.h"
#include "shell/core/ApplicationException.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/core/StartBatch.h"
#include "shell/core/TDM.h"
#include "shell/core/TMM.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/options/TFOJahr.h"
#include "shell/windows/FormBasis.h"
#include "shell/windows/TDMHints.h"
#include "shell/windows/TFOHints.h"
#include "shell/windows/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMoveEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>
#include <algorithm>

namespace tmf {

// A static inside the function is built at the first call, so a hook can be set before the main
// window exists. The reference lets the setter assign it and callers test whether it is empty.
std::function<QWidget*(const QString&, const QString&)>& ReportRunnerHook()
{
    static std::function<QWidget*(const QString&, const QString&)> hook;
    return hook;
}
std::function<void(QWidget*, const QString&)>& ReportPresetsHook()
{
    static std::function<void(QWidget*, const QString&)> hook;
    return hook;
}
std::function<void(QWidget*, const QString&)>& DialogReportLoaderHook()
{
    static std::function<void(QWidget*, const QString&)> hook;
    return hook;
}
std::function<bool()>& TasksRunningHook()
{
    static std::function<bool()> hook;
    return hook;
}
std::function<void()>& AcceptNoTasksHook()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace tmf

namespace {

using tmf::u8;

// Set first thing in the constructor and cleared in the destructor, unless another instance has
// replaced it by then.
TMF* g_mainWindow = nullptr;

// Marks the menu items that stand for open windows. CheckWindowMenuItem needs it to leave the
// check marks of the side panels in the same menu alone.
const char* const kWindowItemProperty = "tmfWindowItem";
const char* const kSettingsKey = "\\Software\\Ruvexa\\Settings";

const tmf::SidePanelRow* sidePanelByItem(const QString& name)
{
    for (const auto& row : tmf::SidePanels())
        if (name == u8(row.Item)) return &row;
    return nullptr;
}

const tmf::SidePanelRow* sidePanelByButton(const QString& name)
{
    // Some rows have no button, so the pointer is tested before it is converted and compared.
    for (const auto& row : tmf::SidePanels())
        if (row.Button && name == u8(row.Button)) return &row;
    return nullptr;
}

const tmf::SidePanelRow* sidePanelByMessage(int id)
{
    for (const auto& row : tmf::SidePanels())
        if (row.Message == id) return &row;
    return nullptr;
}

const tmf::CompanionRow* companionByItem(const QString& name)
{
    for (const auto& row : tmf::Companions())
        if (name == u8(row.Item)) return &row;
    return nullptr;
}

} // namespace

// Menus and tool bar are built before the strip is placed, because its height comes from their
// size hint. The strip is announced with SetMainStrip last, once it has its place.
TMF::TMF(QWidget* parent) : QMainWindow(parent)
{
    g_mainWindow = this;
    // Windows below the main window report their escaped exceptions through this display.
    SetApplicationExceptionHandler(&TMF::HandleApplicationException);
    setObjectName(QStringLiteral("MF"));
    setWindowTitle(QStringLiteral("RuVexa"));
    // A single border with the system menu and minimise only.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Clicks on the strip must leave the active data window active, so that its keys and the tool-bar
    // commands act on it: the window is not activated when shown and does not take the focus; the
    // buttons never take it either. The window manager decides the rest.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    // Qt shows hints only in the active window, which this one never is.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setFocusPolicy(Qt::NoFocus);

    // Without a TMM the strip has no message source and HandleMessage is not connected.
    if (TMM* mm = TMM::instance()) {
        m_zpSource = new TZPMessageSource(this, mm->ZP());
        m_zpSource->setObjectName(QStringLiteral("ZPMessageSource1"));
        m_zpSource->SetOnMessage(this, &TMF::HandleMessage);
    }

    // The standard edit actions on the focused edit control.
    const struct
    {
        const char* name;
        QKeySequence key;
        const char* slot;
    } edits[] = {{"EditCut", QKeySequence::Cut, "cut"},
                 {"EditCopy", QKeySequence::Copy, "copy"},
                 {"EditPaste", QKeySequence::Paste, "paste"}};
    for (const auto& e : edits) {
        auto* action = new QAction(this);
        action->setObjectName(u8(e.name));
        action->setShortcut(e.key);
        const QByteArray slot = e.slot;
        connect(action, &QAction::triggered, this, [slot] {
            // The slot is looked up by name on whatever widget has the focus, so line edits and
            // text edits both work without a cast. A widget without such a slot is left unchanged,
            // and without a focus nothing happens.
            if (QWidget* focus = QApplication::focusWidget())
                QMetaObject::invokeMethod(focus, slot.constData());
        });
    }

    buildMenus();
    buildToolBar();
    // no data window yet
    UpdateCommandStates();
    m_statusLine = new QStatusBar(this);
    m_statusLine->setObjectName(QStringLiteral("StatusLine"));
    m_statusLine->setSizeGripEnabled(false);
    setStatusBar(m_statusLine);

    m_tips = new TFOHints(this);
    // A filter on the application sees the events of widgets in the other windows too, which lets
    // their tooltips reach ShowHint.
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);

    placeOnScreen();
    // the other windows open below the menu and the tool bar
    SetMainStrip(this);
}

void TMF::placeOnScreen()
{
    QScreen* screen = this->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // The strip across the top of the screen, its frame included: placed by its inner area, a window
    // system draws the title bar above the screen's edge and the border beyond its side. The frame is
    // known only once the window is shown, which places the strip again.
    const int frameWidth = frameGeometry().width() - width();
    resize(area.width() - frameWidth, sizeHint().height());
    move(area.topLeft());
}

TMF::~TMF()
{
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    // The data windows go first, while the list that follows them still exists.
    const QList<QWidget*> windows = WindowList();
    // The windows were copied to a plain list first, so the member list is already empty while
    // they are being deleted.
    m_windows.clear();
    for (QWidget* window : windows) {
        // Keeps windowDestroyed from running for the windows deleted here.
        disconnect(window, nullptr, this, nullptr);
        delete window;
    }
    delete m_tips;
    m_tips = nullptr;
    // Counterpart of notice 55 from FindTaskServer. It is posted just when the server was found
    // earlier.
    postTaskServerNotice(56);
    if (g_mainWindow == this) g_mainWindow = nullptr;
}

TMF* TMF::instance()
{
    return g_mainWindow;
}

// The hook lives outside the instance, so it can be set before the main window is created. Until
// then runReport answers that the function is not available.
void TMF::SetReportRunner(TReportRunner Runner)
{
    tmf::ReportRunnerHook() = std::move(Runner);
}

void TMF::SetReportPresets(TReportPresets Presets)
{
    tmf::ReportPresetsHook() = std::move(Presets);
}

void TMF::SetDialogReportLoader(TDialogReportLoader Loader)
{
    tmf::DialogReportLoaderHook() = std::move(Loader);
}

void TMF::SetTaskModuleHooks(std::function<bool()> TasksRunning, std::function<void()> AcceptNoTasks)
{
    tmf::TasksRunningHook() = std::move(TasksRunning);
    tmf::AcceptNoTasksHook() = std::move(AcceptNoTasks);
}

void TMF::buildMenus()
{
    for (const tmf::MenuRow& row : tmf::Menus()) {
        QMenu* menu = menuBar()->addMenu(u8(row.Caption));
        menu->setObjectName(u8(row.Name));
        for (const tmf::MenuItemRow& item : row.Items) {
            // An empty name in the table stands for a separator.
            if (!*item.Name) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(u8(item.Caption));
            action->setObjectName(u8(item.Name));
            action->setVisible(!item.Hidden);
            // Qt toggles a checkable item before it emits triggered, so itemClicked already reads
            // the new state.
            connect(action, &QAction::triggered, this, [this, action] { itemClicked(action); });
        }
        // The side panel items and a separator are appended to this menu after its table rows, so
        // the items of open windows added later stand below them.
        if (QLatin1String(row.Name) == QLatin1String("MMAnzeige")) {
            m_windowMenu = menu;
            for (const tmf::SidePanelRow& panel : tmf::SidePanels()) {
                QAction* action = menu->addAction(u8(panel.Caption));
                action->setObjectName(u8(panel.Item));
                action->setCheckable(true);
                action->setChecked(panel.Default);
                connect(action, &QAction::triggered, this, [this, action] { itemClicked(action); });
            }
            menu->addSeparator();
        }
    }
    for (const char* name : {"MENOptionen", "MENPreise"})
        if (QAction* action = MenuItem(u8(name))) action->setCheckable(true);
    // MENPreise mirrors the side panel item MIPreise. RestoreSidePanels copies the stored state
    // over once it is read.
    if (QAction* preise = MenuItem(QStringLiteral("MENPreise"))) preise->setChecked(false);
}

void TMF::buildToolBar()
{
    UseIconTheme();
    m_toolBar = new QWidget(this);
    m_toolBar->setObjectName(QStringLiteral("PAToolBar"));
    auto* layout = new QHBoxLayout(m_toolBar);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(1);
    for (const tmf::ButtonRow& row : tmf::Buttons()) {
        // The remark drag button is dragged onto a record, so it is the library's drag button.
        const bool drag = qstrcmp(row.Name, "DragBemerkung") == 0;
        // clicked is emitted after a checkable button has toggled, so toolButtonClicked reads the
        // new state from the button.
        QToolButton* button = drag ? new TZPDragButton(m_toolBar) : new QToolButton(m_toolBar);
        button->setObjectName(u8(row.Name));
        button->setText(u8(row.Text));
        if (!drag) button->setIcon(ThemeIcon(row.Icon));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // An empty hint in the table falls back to the button's text.
        button->setToolTip(u8(*row.Hint ? row.Hint : row.Text));
        // Pointing at a button shows its hint in the status line too.
        button->setStatusTip(button->toolTip());
        button->setCheckable(row.Checkable);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, button] { toolButtonClicked(button); });
    }
    layout->addStretch(1);
    if (QToolButton* sortTable = ToolButton(QStringLiteral("SBSuchTab"))) sortTable->hide();
    setCentralWidget(m_toolBar);
}

// Searches the whole child tree, so it finds items inside the menus as well as the edit actions
// owned by the window itself. The first match is returned, or null, which callers have to test.
QAction* TMF::MenuItem(const QString& Name) const
{
    for (QAction* action : findChildren<QAction*>(Name))
        return action;
    return nullptr;
}

QToolButton* TMF::ToolButton(const QString& Name) const
{
    // Null before the tool bar is built, as well as for an unknown name.
    return m_toolBar ? m_toolBar->findChild<QToolButton*>(Name) : nullptr;
}

// Gives the windows in the order they were entered and leaves out those already destroyed.
QList<QWidget*> TMF::WindowList() const
{
    QList<QWidget*> list;
    for (const QPointer<QWidget>& w : m_windows)
        if (w) list.append(w.data());
    return list;
}

void TMF::notAvailable()
{
    MessageDlg(QStringLiteral("Diese Funktion ist in dieser Version noch nicht verfügbar."),
               TMsgDlgType::Information, mbOK);
}

// Title "Muster" with state 10 gives "RuVexa Muster (Sbg+NÖ) Version:" followed by the version. A
// blank title adds nothing, not even its space.
QString TMF::BuildCaption(const QString& Title, int FederalState)
{
    // The blanks that pushed the version to the right of a wide caption are one blank here: a window
    // manager centres or cuts the caption itself.
    QString caption = QStringLiteral("RuVexa");
    if (!Title.trimmed().isEmpty()) caption += u' ' + Title.trimmed();
    return caption + FederalStateCaption(FederalState) + QStringLiteral(" Version:") + GetProgramVersion();
}

QString TMF::FederalStateCaption(int Code)
{
    // The caption is narrow: the one combined region is abbreviated there.
    const QString name = Code == 10 ? QStringLiteral("Sbg+NÖ") : FederalStateName(Code);
    // An empty name yields an empty text, so the caption gets no empty brackets. Otherwise the
    // leading blank is part of the result.
    if (name.isEmpty()) return QString();
    return QStringLiteral(" (") + name + QStringLiteral(")");
}

// The constructor does not call this. Until it runs, the caption is the bare program name, the
// report items are absent and the side panels hold the defaults of their table.
void TMF::AfterConstruction()
{
    setWindowTitle(BuildCaption(GetProgramSettingStr(QStringLiteral("TITEL")), GetConfiguredLand()));
    RunStartBatch();
    if (TDM* dm = TDM::instance()) AddReportMenus(dm->MenuLists());
    // Restoring needs the panel items of buildMenus. It sets check marks without opening panels,
    // since setChecked does not emit triggered.
    RestoreSidePanels();
    UpdateCommandStates();
}

bool TMF::RunStartBatch()
{
    return ::RunStartBatch();
}

// The position in the array links list, menu and name prefix, so the three must keep the same
// order. The second entry of the third list becomes an item of MMFibu named REPFibu1. A second
// call would append the entries again.
void TMF::AddReportMenus(const std::array<QStringList, 5>& Lists)
{
    static const char* const menus[] = {"MMRechnungslegung", "MMBuchung", "MMFibu", "MMAusgabelisten",
                                        "MMArbeitsplanung"};
    static const char* const prefixes[] = {"REPRech", "REPBuchung", "REPFibu", "REPListen",
                                           "REPArbeitsplanung"};
    for (int i = 0; i < 5; ++i) {
        auto* menu = findChild<QMenu*>(u8(menus[i]));
        if (!menu) continue;
        for (int k = 0; k < Lists[i].size(); ++k) {
            QAction* action = menu->addAction(Lists[i][k]);
            action->setObjectName(u8(prefixes[i]) + QString::number(k));
            // CreateMenuWindow reads the report name from here; the object name holds just prefix
            // and number.
            action->setData(Lists[i][k]);
            connect(action, &QAction::triggered, this, [this, action] { OeffneFenster(action); });
        }
    }
}

// --- Window factory ---------------------------------------------------------------------------------

QString TMF::WindowClassOfItem(const QString& ItemName)
{
    // The first matching row wins. The empty result for an unknown name tells toolButtonClicked
    // that the button opens no window.
    for (const tmf::WindowRow& row : tmf::WindowRows())
        if (ItemName == u8(row.Item)) return u8(row.Class);
    return QString();
}

int TMF::ReportOptionOfItem(const QString& ItemName)
{
    for (const tmf::ReportRow& row : tmf::ReportRows())
        if (ItemName == u8(row.Item)) return row.Option;
    // CreateMenuWindow takes 0 as "no report", so 0 is not usable as an option number in the
    // table.
    return 0;
}

// Opens the window for a menu item or button, shows it if hidden and enters it in the list. The
// sender is identified by its object name, so tool buttons and menu items that share a table entry
// behave alike.
void TMF::OeffneFenster(QObject* Sender)
{
    // A click that arrives while a window is still being created is dropped. Clear resets the flag
    // on every way out, exceptions included; otherwise no window could be opened any more.
    if (m_busy || !Sender) return;
    m_busy = true;
    struct Clear
    {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{m_busy};

    QWidget* window = CreateMenuWindow(Sender);
    // Null is not just a failure: CreateMenuWindow also returns it when an open window was brought
    // to the front.
    if (!window) return;
    const bool queryWindow =
        window->inherits("TFODatenbankabfrage") || window->inherits("TFODatenbankabfrageBlob");
    if (!m_windows.contains(window) || queryWindow) {
        if (window->isHidden()) window->show();
        registerWindow(window);
    } else if (window->isHidden()) {
        window->show();
    }
    // The data window just opened is the tool bar's until another one is activated, also while the
    // windows that come with it (the object window's form selection) take the focus first. Its side
    // panels are applied as before, for the window that has reported its activation.
    TFOBasis* dataWindow = toolBarWindowOf(window);
    // Emptied for the time being so that ApplySidePanels reaches the window that has reported its
    // activation. The new window is entered at the end of the method.
    if (dataWindow) m_toolBarWindow.clear();
    const QString name = Sender->objectName();
    if (name == QLatin1String("MENObjekt") || name == QLatin1String("SBObjekt")) {
        // Has to be set before the panels are applied, because panels that open as windows of
        // their own need the object window.
        m_objectWindow = window;
        ApplySidePanels(0);
        // An explorer the clerk opened from the menu before shows the property of this window now.
        if (QWidget* explorer = FindOpenWindow(QStringLiteral("TFOAnlagenExplorer"));
            explorer && explorer->isVisible())
            if (auto* basis = qobject_cast<TFOBasis*>(window))
                OpenWindowByMessage(MSG_OPEN_ANLAGENEXPLORER, this, QVariant(), nullptr,
                                    basis->GetDataModule());
    } else if (name == QLatin1String("MENSmsVersand")) {
        m_smsWindow = window;
    }
    if (dataWindow) m_toolBarWindow = dataWindow;
}

// Looks the name up in the window table, then in the report table, and last by the prefix REP that
// AddReportMenus gives its items. An unknown name ends in null without a message.
QWidget* TMF::CreateMenuWindow(QObject* Sender)
{
    const QString name = Sender->objectName();
    for (const tmf::WindowRow& row : tmf::WindowRows()) {
        if (name != u8(row.Item)) continue;
        const QString cls = u8(row.Class);
        // Without the flag a class has one window, and a second click brings it to the front. With
        // the flag each click creates another one.
        if (!(row.Flags & tmf::kNewEveryTime) && ShowOpenWindow(cls)) return nullptr;
        if (!IsWindowClassRegistered(cls)) {
            notAvailable();
            return nullptr;
        }
        return CreateWindowOfClass(cls, this);
    }
    if (const int option = ReportOptionOfItem(name)) return runReport(name, tmf::ReportNameOfOption(option));
    if (name.startsWith(QLatin1String("REP"))) {
        auto* action = qobject_cast<QAction*>(Sender);
        // Just menu items carry a report name; a sender of another kind passes an empty one on.
        const QString report = action ? action->data().toString() : QString();
        return runReport(name, report);
    }
    return nullptr;
}

QWidget* TMF::runReport(const QString& ItemName, const QString& Report)
{
    if (!tmf::ReportRunnerHook()) {
        notAvailable();
        return nullptr;
    }
    QWidget* window = tmf::ReportRunnerHook()(Report, ItemName);
    // The presets are applied before OeffneFenster shows a window that is still hidden.
    if (window && tmf::ReportPresetsHook()) tmf::ReportPresetsHook()(window, ItemName);
    return window;
}

// Returns whether a window of the class was open, which tells the caller not to create one.
bool TMF::ShowOpenWindow(const QString& Class)
{
    QWidget* window = FindOpenWindow(Class);
    if (!window) return false;
    // show alone would leave a minimised window minimised.
    if (window->isMinimized()) window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

// inherits compares class names along the inheritance chain, so a derived window matches as well.
// An empty Name accepts any object name, and of several matches the one entered first is returned.
QWidget* TMF::FindOpenWindow(const QString& Class, const QString& Name) const
{
    const QByteArray cls = Class.toLatin1();
    for (const QPointer<QWidget>& w : m_windows)
        if (w && w->inherits(cls.constData()) && (Name.isEmpty() || w->objectName() == Name)) return w.data();
    return nullptr;
}

// Enters the window but does not show it; that is left to the caller.
QWidget* TMF::CreateRegisteredWindow(const QString& Class)
{
    QWidget* window = CreateWindowOfClass(Class, this);
    if (window) registerWindow(window);
    return window;
}

void TMF::registerWindow(QWidget* Window)
{
    if (!Window) return;
    // The test also keeps the destroyed signal from being connected twice for the same window.
    if (!m_windows.contains(Window)) {
        connect(Window, &QObject::destroyed, this, &TMF::windowDestroyed);
        m_windows.append(Window);
    }
    AddWindowMenuItem(Window);
    CheckWindowMenuItem(Window);
}

void TMF::AddWindowMenuItem(QWidget* Window)
{
    if (!m_windowMenu || !Window) return;
    // The item belongs to the window and goes with it.
    auto* action = new QAction(Window->windowTitle(), Window);
    action->setObjectName(QStringLiteral("MIWindow"));
    action->setCheckable(true);
    action->setProperty(kWindowItemProperty, true);
    connect(Window, &QWidget::windowTitleChanged, action, &QAction::setText);
    // Using the window as context ends the connection with it, so the lambda cannot run on a
    // destroyed window.
    connect(action, &QAction::triggered, Window, [this, Window] {
        if (Window->isMinimized()) Window->showNormal();
        Window->show();
        Window->raise();
        Window->activateWindow();
        // The click has toggled the item, which may have removed the mark of the window just
        // raised. This sets it again and clears the others.
        CheckWindowMenuItem(Window);
    });
    m_windowMenu->addAction(action);
}

// An item's parent is its window, which makes this comparison enough to find it. Null, or a window
// without an item, leaves the window items unchecked.
void TMF::CheckWindowMenuItem(QWidget* Window)
{
    if (!m_windowMenu) return;
    for (QAction* action : m_windowMenu->actions())
        if (action->property(kWindowItemProperty).toBool()) action->setChecked(action->parent() == Window);
}

void TMF::windowDestroyed(QObject* Window)
{
    // The references to the window (active data window, object window, sort table) are guarded
    // pointers and clear themselves.
    m_windows.removeIf([Window](const QPointer<QWidget>& w) { return w.isNull() || w.data() == Window; });
    // Once the window is wholly gone: while it is destroyed the guarded pointers may still see it.
    QMetaObject::invokeMethod(this, [this] { UpdateCommandStates(); }, Qt::QueuedConnection);
}

// --- Active window and tool bar ---------------------------------------------------------------------

bool TMF::SetActiveWindow(QWidget* Window)
{
    // False tells the caller that nothing changed; no messages are sent then.
    if (Window == m_activeWindow.data()) return false;
    TMM* mm = TMM::instance();
    // The new window is the active one before the old one stores its edits: a record the old window
    // cannot store shows its reason once. Were the change undone by that error, closing the message
    // would activate the new window again and ask the old one once more, without end.
    const QPointer<QWidget> previous = m_activeWindow;
    m_activeWindow = Window;
    // A window outside the tool-bar classes does not overwrite the remembered one, on which
    // GetActiveDataWindow falls back.
    if (TFOBasis* dataWindow = toolBarWindowOf(Window)) m_toolBarWindow = dataWindow;
    if (mm) {
        if (previous) {
            try {
                // The old window gets its message before the new one is refreshed. An error is
                // displayed here and the change of window goes on.
                mm->Send(MSG_WINDOW_RESTORE, 0, previous.data());
            } catch (const std::exception& e) {
                HandleApplicationException(e);
            }
        }
        mm->Send(MSG_WINDOW_REFRESH, 0, Window);
    }
    // An open sort table follows the active window. If that window has no module or no master data
    // set, the property becomes null.
    if (m_sortTable) {
        auto* basis = qobject_cast<TFOBasis*>(Window);
        TWindowModule* module = basis ? basis->GetDataModule() : nullptr;
        data::DataSet* master = module ? module->GetMasterDataSet() : nullptr;
        m_sortTable->setProperty("MasterDataSet", QVariant::fromValue<QObject*>(master));
    }
    UpdateSaveButton();
    UpdateCommandStates();
    CheckWindowMenuItem(Window);
    return true;
}

// Climbs from the window through its parents, so a dialog owned by a data window counts as that
// data window. Null in gives null out.
TFOBasis* TMF::toolBarWindowOf(QObject* Window)
{
    for (QObject* c = Window; c; c = c->parent()) {
        for (const char* cls : tmf::ToolBarWindowClasses())
            if (c->inherits(cls)) return qobject_cast<TFOBasis*>(c);
    }
    return nullptr;
}

TFOBasis* TMF::GetActiveDataWindow() const
{
    if (TFOBasis* window = toolBarWindowOf(m_activeWindow.data())) return window;
    // A window outside the tool-bar classes (the form selection beside the object window, a list)
    // leaves the tool bar showing the data window before it: its buttons and the menu items that act
    // on the data window still reach that window while it is open.
    if (m_toolBarWindow && m_toolBarWindow->isVisible()) return m_toolBarWindow.data();
    return nullptr;
}

// The window supplies two bit sets, one for which buttons are shown and one for which are enabled.
// The states that depend on more than these sets are settled by the calls at the end.
void TMF::UpdateToolBar()
{
    TFOBasis* window = GetActiveDataWindow();
    if (!window) {
        UpdateCommandStates();
        return;
    }
    const TToolButtons shown = window->ToolButtons();
    const TToolButtons enabled = window->EnabledToolButtons();
    QToolButton* erledigungen = ToolButton(QStringLiteral("SBOpenErledigungen"));
    // isHidden reports whether the button itself was hidden. isVisible would also be false while
    // the whole strip is not shown, and the tip would then come at the wrong moment.
    const bool erledigungenWasHidden = erledigungen && erledigungen->isHidden();
    for (const tmf::BitRow& row : tmf::BitRows()) {
        QToolButton* button = ToolButton(u8(row.Button));
        if (!button) continue;
        // The row holds a bit number and not a mask: number 3 tests the value 8.
        const TToolButtons bit = TToolButtons(1) << unsigned(row.Bit);
        button->setVisible(shown & bit);
        // The save button is left out because it depends on pending changes, which
        // UpdateSaveButton asks the module for.
        if (row.Bit != tbSave) button->setEnabled(enabled & bit);
    }
    // The window's own set does not decide here: the button stays enabled just for the object
    // window or an offer window.
    if (QToolButton* anlage = ToolButton(QStringLiteral("SBAnlage")))
        anlage->setEnabled(window == m_objectWindow.data() || window->inherits("TFOObjektAngebot"));
    // The tip is due when the button turns from hidden to shown, so updates that leave it visible
    // do not repeat it.
    if (erledigungen && erledigungenWasHidden && !erledigungen->isHidden())
        if (TDMHints* hints = TDMHints::instance()) hints->ShowTip(6, erledigungen);
    UpdateSaveButton();
    UpdateCommandStates();
}

namespace {

// The module of the data window that "Word Version" asks.
bool answersWordVersion(TFOBasis* window)
{
    TWindowModule* module = window ? window->GetDataModule() : nullptr;
    return module && module->inherits("TDMObjektEingabe");
}

} // namespace

// Settles the commands that a window's own bit sets do not cover. It is called after a change of
// window, when a window is destroyed and when the sort table opens or closes.
void TMF::UpdateCommandStates()
{
    TFOBasis* window = GetActiveDataWindow();
    if (!window) {
        // Without a data window its buttons have nothing to act on: they would look ready and do
        // nothing. The buttons of the side windows need the object window or a data window alike.
        QStringList buttons{QStringLiteral("SBAnlage")};
        for (const tmf::BitRow& row : tmf::BitRows()) buttons << u8(row.Button);
        for (const tmf::SidePanelRow& row : tmf::SidePanels())
            if (row.Button) buttons << u8(row.Button);
        // This branch just disables. Once a data window is active, UpdateToolBar enables the
        // buttons in its sets again and the loop below handles the rest.
        for (const QString& name : buttons)
            if (QToolButton* button = ToolButton(name)) button->setEnabled(false);
    }
    // The side windows' buttons outside the data window's sets act on it, or open a side window of the
    // object window.
    for (const tmf::SidePanelRow& row : tmf::SidePanels()) {
        if (!row.Button || qstrcmp(row.Button, "SBAnlage") == 0) continue;
        // UpdateToolBar has set such a button from the window's bits, and setting it here would
        // overwrite that.
        const bool inSets = std::any_of(tmf::BitRows().begin(), tmf::BitRows().end(),
                                        [&row](const tmf::BitRow& bit) { return qstrcmp(bit.Button, row.Button) == 0; });
        if (inSets) continue;
        if (QToolButton* button = ToolButton(u8(row.Button)))
            button->setEnabled(row.Opens ? !m_objectWindow.isNull() : window != nullptr);
    }
    TWindowModule* module = window ? window->GetDataModule() : nullptr;
    // Stays true while the sort table is open, even without a sortable window, because the same
    // command closes it.
    const bool sortable = m_sortTable || (module && module->GetMasterDataSet());
    if (QAction* item = MenuItem(QStringLiteral("MENSuchTab"))) item->setEnabled(sortable);
    // With a data window present this button keeps the state it already has.
    if (!window)
        if (QToolButton* button = ToolButton(QStringLiteral("SBSuchTab"))) button->setEnabled(sortable);
    if (QAction* item = MenuItem(QStringLiteral("MENWordVersion"))) item->setEnabled(answersWordVersion(window));
}

void TMF::UpdateSaveButton()
{
    TFOBasis* window = GetActiveDataWindow();
    if (!window) return;
    TWindowModule* module = window->GetDataModule();
    // Without a module there is nothing to save and the button is disabled. The state follows
    // pending updates, so this must run again when they change.
    if (QToolButton* save = ToolButton(QStringLiteral("SBSave")))
        save->setEnabled(module && module->UpdatesPending());
}

// --- Side panels ------------------------------------------------------------------------------------

void TMF::ApplySidePanels(int Which)
{
    // Which is 0 for the panels whose items are checked, or a message number for one panel
    // whatever its check mark. The order comes from its own table and not from the menu.
    for (const int id : tmf::SidePanelOrder()) {
        const tmf::SidePanelRow* row = sidePanelByMessage(id);
        QAction* item = row ? MenuItem(u8(row->Item)) : nullptr;
        if (!item) continue;
        if (!(Which == id || (Which == 0 && item->isChecked()))) continue;
        const bool checked = item->isChecked();
        // These panels are part of the data window, which is sent the check mark as on or off. The
        // others are windows of their own and open for the object window's module; without an
        // object window they are passed over.
        if (!row->Opens) {
            if (TMM* mm = TMM::instance())
                if (TFOBasis* window = GetActiveDataWindow()) mm->SendTo(id, checked, window, this);
        } else if (m_objectWindow) {
            auto* basis = qobject_cast<TFOBasis*>(m_objectWindow.data());
            OpenWindowByMessage(id, this, checked, nullptr, basis ? basis->GetDataModule() : nullptr);
        }
    }
}

void TMF::sidePanelClicked(QAction* Item, bool FromMenu)
{
    const tmf::SidePanelRow* row = sidePanelByItem(Item->objectName());
    if (!row) return;
    // A tool button applies its panel without regard to the check mark. From the menu the mark
    // decides.
    if (FromMenu) {
        // The check mark toggled with the click; an item switched off only stays off.
        if (row->Message == MSG_PREISE_PANEL)
            if (QAction* preise = MenuItem(QStringLiteral("MENPreise")))
                preise->setChecked(Item->isChecked());
        if (!Item->isChecked()) return;
    }
    ApplySidePanels(row->Message);
}

void TMF::StoreSidePanels()
{
    try {
        Registry reg(RegistryRoot::CurrentUser);
        // true asks for the key to be created if it is absent. The values are stored under the
        // item names as 1 or 0, and RestoreSidePanels reads the same names.
        if (!reg.OpenKey(kSettingsKey, true)) return;
        for (const tmf::SidePanelRow& row : tmf::SidePanels())
            if (QAction* item = MenuItem(u8(row.Item))) reg.WriteInteger(row.Item, item->isChecked() ? 1 : 0);
    } catch (const std::exception&) {
        // the panels then come back as they were stored before
    }
}

void TMF::RestoreSidePanels()
{
    try {
        Registry reg(RegistryRoot::CurrentUser);
        if (!reg.OpenKeyReadOnly(kSettingsKey)) return;
        for (const tmf::SidePanelRow& row : tmf::SidePanels()) {
            QAction* item = MenuItem(u8(row.Item));
            // A panel without a stored value keeps the default from its table.
            if (!item || !reg.ValueExists(row.Item)) continue;
            try {
                item->setChecked(reg.ReadInteger(row.Item) != 0);
            } catch (const RegistryError&) {
                // A value that cannot be read as a number is taken as text: "1" and "True" in any
                // case mean on, other text means off.
                const QString text = QString::fromStdString(reg.ReadString(row.Item)).trimmed();
                item->setChecked(text == QLatin1String("1") ||
                                 text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0);
            }
        }
        // Runs after the loop, when MIPreise has its stored state, so that both price items start
        // alike.
        if (QAction* preise = MenuItem(QStringLiteral("MENPreise")))
            if (QAction* mi = MenuItem(QStringLiteral("MIPreise"))) preise->setChecked(mi->isChecked());
    } catch (const std::exception&) {
        // the defaults stay
    }
}

// --- Clicks -----------------------------------------------------------------------------------------

void TMF::itemClicked(QObject* Sender)
{
    // Dispatches by object name, side panels first. A name that no branch knows goes to
    // OeffneFenster at the end, which searches the window and report tables.
    auto* action = qobject_cast<QAction*>(Sender);
    const QString name = Sender->objectName();
    if (action && sidePanelByItem(name)) {
        sidePanelClicked(action, true);
    } else if (name == QLatin1String("MENPreise")) {
        if (QAction* mi = MenuItem(QStringLiteral("MIPreise"))) {
            mi->setChecked(action && action->isChecked());
            // Just switching on applies the panel, as with a click on MIPreise itself.
            if (mi->isChecked()) ApplySidePanels(MSG_PREISE_PANEL);
        }
    } else if (companionByItem(name)) {
        MENWandoraClick(Sender);
    } else if (name == QLatin1String("MENBundesland")) {
        ChangeFederalState();
    } else if (name == QLatin1String("MENOptionen")) {
        toggleOptionsWindow(action && action->isChecked());
    } else if (name == QLatin1String("MENSuchTab")) {
        toggleSortTable();
    } else if (name == QLatin1String("MENAnlagenexplorer")) {
        // The explorer shows the property of the object window when one is open.
        auto* objectWindow = qobject_cast<TFOBasis*>(m_objectWindow.data());
        OpenWindowByMessage(MSG_OPEN_ANLAGENEXPLORER, this, QVariant(), nullptr,
                            objectWindow ? objectWindow->GetDataModule() : nullptr);
    } else if (name == QLatin1String("MENSQLSkript")) {
        if (!IsWindowClassRegistered(QStringLiteral("TFOSQLSkript"))) {
            notAvailable();
            return;
        }
        // Not entered in the window list.
        if (QWidget* window = CreateWindowOfClass(QStringLiteral("TFOSQLSkript"), this)) {
            window->move(0, 90);
            window->show();
        }
    } else if (name == QLatin1String("MENHandbuch")) {
        showDocument(QStringLiteral("Doc/Ruvexa-Hilfe.pdf"));
    } else if (name == QLatin1String("MENKurzanleitung")) {
        showDocument(QStringLiteral("Doc/Kurzanleitung.pdf"));
    } else if (name == QLatin1String("MENInfo")) {
        if (TAboutBox* box = TAboutBox::instance()) box->exec();
    } else if (name == QLatin1String("MENWordVersion")) {
        TFOBasis* window = GetActiveDataWindow();
        QObject* module = window ? window->GetDataModule() : nullptr;
        QString version;
        // The property input module answers through its word-processor automation.
        if (answersWordVersion(window) &&
            QMetaObject::invokeMethod(module, "WordVersion", Q_RETURN_ARG(QString, version)))
            MessageDlg(QStringLiteral("Verwendete Word-Version: ") + version, TMsgDlgType::Information, mbOK);
    } else {
        OeffneFenster(Sender);
    }
}

void TMF::showDocument(const QString& FileName)
{
    QString folder = GetProgramSettingStr(QStringLiteral("PROGRAMMVERZEICHNIS"));
    // Both kinds of separator are accepted at the end: "C:/Ruvexa" becomes
    // "C:/Ruvexa/Doc/Kurzanleitung.pdf". An empty setting leaves a relative path.
    if (!folder.isEmpty() && !folder.endsWith(u'/') && !folder.endsWith(u'\\')) folder += u'/';
    ShellOpenFile(folder + FileName);
}

// Tries the record commands first, then the side panels, then the buttons that open windows, and
// last the special cases. A name should therefore occur in one group, as the first match ends the
// search.
void TMF::toolButtonClicked(QToolButton* Button)
{
    const QString name = Button->objectName();
    TFOBasis* window = GetActiveDataWindow();
    const struct
    {
        const char* button;
        void (TFOBasis::*operation)();
    } commands[] = {{"SBNeu", &TFOBasis::NewRecord},        {"SBSave", &TFOBasis::SaveChanges},
                    {"SBCancel", &TFOBasis::CancelChanges}, {"SBLosch", &TFOBasis::DeleteRecord},
                    {"SBNeueZeile", &TFOBasis::InsertLine}, {"SBDeleteZeile", &TFOBasis::DeleteLine},
                    {"SBPrior", &TFOBasis::PriorRecord},    {"SBNext", &TFOBasis::NextRecord}};
    for (const auto& command : commands) {
        if (name != u8(command.button)) continue;
        if (window) {
            window->show();
            (window->*command.operation)();
        }
        // Returns even without a data window, so a record command is not looked up as something
        // else.
        return;
    }
    if (const tmf::SidePanelRow* row = sidePanelByButton(name)) {
        if (QAction* item = MenuItem(u8(row->Item))) sidePanelClicked(item, false);
        return;
    }
    if (!WindowClassOfItem(name).isEmpty()) {
        OeffneFenster(Button);
        return;
    }
    if (name == QLatin1String("SBPool")) {
        // The first click opens the pool. While it is open, the button calls ShowObjekt on the
        // object window, if there is one.
        if (!FindOpenWindow(QStringLiteral("TFOPool"))) {
            if (QAction* pool = MenuItem(QStringLiteral("MENObjektpool"))) OeffneFenster(pool);
        } else if (auto* objectWindow = qobject_cast<TFOBasis*>(m_objectWindow.data())) {
            objectWindow->ShowObjekt();
        }
    } else if (name == QLatin1String("SBSms")) {
        if (QAction* sms = MenuItem(QStringLiteral("MENSmsVersand"))) OeffneFenster(sms);
    } else if (name == QLatin1String("SBGoogle")) {
        if (TMM* mm = TMM::instance())
            if (window) mm->SendTo(MSG_SHOW_MAP, 0, window, this);
    } else if (name == QLatin1String("SBJahr")) {
        if (TFOJahr* year = TFOJahr::instance()) year->setVisible(Button->isChecked());
    } else if (name == QLatin1String("SBOptionen")) {
        // setChecked does not emit triggered, so the menu item is brought in step without toggling
        // the options window a second time.
        if (QAction* options = MenuItem(QStringLiteral("MENOptionen")))
            options->setChecked(Button->isChecked());
        toggleOptionsWindow(Button->isChecked());
    } else if (name == QLatin1String("SBSuchTab")) {
        toggleSortTable();
    } else if (name == QLatin1String("SBCut") || name == QLatin1String("SBCopy") ||
               name == QLatin1String("SBPaste")) {
        const QString action = name == QLatin1String("SBCut")    ? QStringLiteral("EditCut")
                               : name == QLatin1String("SBCopy") ? QStringLiteral("EditCopy")
                                                                 : QStringLiteral("EditPaste");
        // Runs the action made in the constructor, which works on the focused field. The buttons
        // take no focus, so that is still the field the user was in.
        if (QAction* edit = MenuItem(action)) edit->trigger();
    }
}

// Finds the options window by class name among the top-level windows; it is shown or hidden here,
// not created. Without one, both controls are unchecked again, and the message appears just when
// switching on.
void TMF::toggleOptionsWindow(bool On)
{
    QWidget* options = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("TFOSettings")) options = w;
    if (!options) {
        if (QAction* item = MenuItem(QStringLiteral("MENOptionen"))) item->setChecked(false);
        if (QToolButton* button = ToolButton(QStringLiteral("SBOptionen"))) button->setChecked(false);
        if (On) notAvailable();
        return;
    }
    // Needed for the way through the menu. A click on the tool button has already set the menu
    // item before calling this.
    if (QToolButton* button = ToolButton(QStringLiteral("SBOptionen"))) button->setChecked(On);
    options->setVisible(On);
}

void TMF::toggleSortTable()
{
    // The command is a switch: a second call closes the table. The pointer is guarded, so a table
    // the user closed and destroyed reads as null.
    if (m_sortTable) {
        m_sortTable->close();
        UpdateCommandStates();
        return;
    }
    TFOBasis* window = GetActiveDataWindow();
    TWindowModule* module = window ? window->GetDataModule() : nullptr;
    data::DataSet* master = module ? module->GetMasterDataSet() : nullptr;
    if (!master) return;
    if (!IsWindowClassRegistered(QStringLiteral("TLISuchtabelle"))) {
        notAvailable();
        return;
    }
    QWidget* table = CreateWindowOfClass(QStringLiteral("TLISuchtabelle"), this);
    if (!table) return;
    m_sortTable = table;
    // Queued, so that the states are computed once the table is wholly gone and m_sortTable reads
    // as null.
    connect(table, &QObject::destroyed, this,
            [this] { QMetaObject::invokeMethod(this, [this] { UpdateCommandStates(); }, Qt::QueuedConnection); });
    // The sort table reads the data set it sorts from this property.
    table->setProperty("MasterDataSet", QVariant::fromValue<QObject*>(master));
    table->show();
    UpdateCommandStates();
}

// --- Companion programs -----------------------------------------------------------------------------

namespace {

// The program's own first argument, else the configuration name.
QString companionArgument()
{
    // The first entry is the program itself, so more than one is needed for an argument.
    const QStringList args = TCTBasis::ProgramArguments();
    if (args.size() > 1) return args.at(1);
    return GetConfigName();
}

QStringList argumentList(const QString& argument)
{
    // An empty argument becomes an empty list; a list holding an empty text would pass the program
    // one blank parameter.
    return argument.isEmpty() ? QStringList() : QStringList{argument};
}

} // namespace

void TMF::MENWandoraClick(QObject* Sender)
{
    const tmf::CompanionRow* row = companionByItem(Sender->objectName());
    if (!row) return;
    const QString exe = u8(row->Program);
    const QString argument = companionArgument();
    // The row's kind decides how the program starts, whether it receives the configuration
    // argument and whether this program closes first.
    switch (row->Kind) {
    case tmf::kShell:
        ShellOpenFile(ApplicationProgramFile(exe), argumentList(argument));
        break;
    case tmf::kShellNoArg:
        ShellOpenFile(ApplicationProgramFile(exe), QStringList());
        break;
    case tmf::kCompanion:
        StartCompanionProgram(exe, argument);
        break;
    case tmf::kCompanionNoArg:
        StartCompanionProgram(exe, QString());
        break;
    case tmf::kAskClose:
        if (MessageDlg(u8(row->Question), TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes) return;
        // The program starts also when a data window refused to close.
        close();
        ShellOpenFile(ApplicationProgramFile(exe), argumentList(argument));
        break;
    case tmf::kWechslor:
        if (MessageDlg(u8(row->Question), TMsgDlgType::Confirmation, mbYes | mbNo) == mrYes) {
            close();
            QStringList args = argumentList(argument);
            // Appended after the configuration argument, so it is the first parameter when that
            // argument is empty.
            args.append(QStringLiteral("Admin"));
            const QFileInfo program(ApplicationProgramFile(exe));
            RunAsAdmin(program.absolutePath() + u'/', program.fileName(), args);
        } else {
            // Answering no starts the program too, but with normal rights, without the extra
            // argument and with this program left open.
            ShellOpenFile(ApplicationProgramFile(exe), argumentList(argument));
        }
        break;
    case tmf::kRestore: {
        // For this kind the Program column holds the class name of a window and not a program
        // file.
        if (ShowOpenWindow(exe)) return;
        if (!IsWindowClassRegistered(exe)) {
            notAvailable();
            return;
        }
        // The window may delete itself while it is shown. The guarded pointer then reads as null,
        // and deleting null does nothing.
        QPointer<QWidget> window = CreateWindowOfClass(exe, this);
        // Stays false if the window is neither a dialog nor a data window; it is then deleted
        // without having been shown.
        bool accepted = false;
        if (auto* dialog = qobject_cast<QDialog*>(window.data())) {
            accepted = dialog->exec() == QDialog::Accepted;
        } else if (auto* form = qobject_cast<TFOBasis*>(window.data())) {
            // A data window has no event loop of its own: it waits for its close, blocking the rest.
            form->setWindowModality(Qt::ApplicationModal);
            accepted = form->ShowAndWait() == mrOk;
        }
        delete window.data();
        if (accepted) {
            MessageDlg(QStringLiteral("Ruvexa muss nun neu gestartet werden"), TMsgDlgType::Information,
                       mbOK);
            close();
        }
        break;
    }
    }
}

// --- Federal state ----------------------------------------------------------------------------------

void TMF::ChangeFederalState()
{
    const QString question = QStringLiteral(
        "Die Änderung des Bundeslandes wirkt sich auf die \r\nPreisberechnung aus !\r\nUm die Änderung zu "
        "übernehmen wird Ruvexa danach \r\nautomatisch beendet.\r\n\r\nWollen Sie tatsächlich das "
        "eingestellte "
        "Bundesland ändern.");
    if (MessageDlg(question, TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes) return;
    if (!IsWindowClassRegistered(QStringLiteral("TFOLand"))) {
        notAvailable();
        return;
    }
    QWidget* window = CreateWindowOfClass(QStringLiteral("TFOLand"), this);
    // The result of the dialog is not used. The state is read back from the registry value Land
    // afterwards.
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->exec();
    else if (auto* form = qobject_cast<TFOBasis*>(window))
        form->ShowAndWait();
    delete window;
    const std::string key = Registry::normalizeKey(GetUserRegistryBase().toStdString());
    bool ok = false;
    const int land =
        QString::fromStdString(Registry::readString(RegistryRoot::CurrentUser, key, "Land", "-1"))
            .trimmed()
            .toInt(&ok);
    // A missing value or one that is not a number gives -1. A stored " 3 " is trimmed and gives 3.
    SetConfiguredLand(ok ? land : -1);
    MessageDlg(QStringLiteral("Ruvexa muss nun neu gestartet werden!"), TMsgDlgType::Information, mbOK);
    close();
}

// --- Hints, task server, life cycle -----------------------------------------------------------------

void TMF::ShowHint(const QString& Hint)
{
    // An empty hint clears the status line, while the memo of the hint window keeps its last text.
    if (m_statusLine) m_statusLine->showMessage(Hint);
    if (!Hint.isEmpty() && m_tips) m_tips->Memo()->setPlainText(Hint);
}

bool TMF::eventFilter(QObject* watched, QEvent* event)
{
    // The event is just observed: it goes on to the base class, so the tooltip itself still
    // appears.
    if (event->type() == QEvent::ToolTip)
        if (auto* widget = qobject_cast<QWidget*>(watched)) ShowHint(widget->toolTip());
    return QMainWindow::eventFilter(watched, event);
}

// Called at each show and activation until the server is found, so a server started later is still
// noticed. From then on the flag answers, and notice 55 goes out once.
bool TMF::FindTaskServer()
{
    if (m_taskServerFound) return true;
    if (!FindMessageWindow(QStringLiteral("RuvexaTaskSrv"))) return false;
    m_taskServerFound = true;
    postTaskServerNotice(55);
    return true;
}

void TMF::postTaskServerNotice(int Code)
{
    // Guards the destructor's call as well, so no notice is posted for a server that was not
    // found.
    if (!m_taskServerFound) return;
    PostWindowMessage(QStringLiteral("RuvexaTaskSrv"), QStringLiteral("RuvexaMessage"), Code,
                      GetConfigIndex());
}

void TMF::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A spontaneous event comes from the window system, for instance on restoring a minimised
    // window. The strip is placed at the first show by the program, since its frame can be
    // measured from then on.
    if (!event->spontaneous() && !m_placed) {
        m_placed = true;
        placeOnScreen();
        // a window manager that frames the window later moves it then: the strip is fitted once more
        m_fitFrame = true;
    }
    if (!event->spontaneous())
        if (TDMHints* hints = TDMHints::instance())
            hints->ShowTip(4, ToolButton(QStringLiteral("BtnHistory")));
    // The window takes no focus, so its first show stands for its first activation too.
    FindTaskServer();
}

void TMF::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    if (!m_fitFrame || !event->spontaneous()) return;
    // Cleared before the check, so the move made by placeOnScreen cannot start another correction.
    // The strip is refitted at most once this way, and just if its frame reaches beyond the
    // screen.
    m_fitFrame = false;
    if (const QScreen* screen = this->screen();
        screen && !screen->availableGeometry().contains(frameGeometry()))
        placeOnScreen();
}

void TMF::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FindTaskServer();
    // The flag keeps a state change that arrives while it is set from starting another check.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && !m_checkingMinimize) CheckMinimize();
}

void TMF::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    // After a lost connection the question is skipped and the window closes without it.
    if (!m_connectionLost) FormCloseQuery(canClose);
    if (!canClose) {
        // The strip stays open. Code that called close, such as the start of a companion program,
        // carries on regardless.
        event->ignore();
        return;
    }
    event->accept();
    // Emitted after the close was accepted, so listeners are not told about a refused one.
    emit MainWindowClosed();
}
