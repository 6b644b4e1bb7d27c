#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <array>
#include <exception>
#include <functional>

class IActionReceiver;
class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QToolButton;
class TFOBasis;
class TFOHints;
class TZPMessageSource;
struct TZPMessage;

// The main program's main window: a narrow strip at the top of the screen with the main menu, the tool
// bar and the status line. Every data window is a separate top-level window owned by it, created on
// demand through the window factory (WindowFactory.h) and listed in the "&Anzeige" menu; at most one
// window per class is open (an open one is brought to the front). The tool bar follows the button sets
// of the active data window. The main window turns bus messages into window openings, starts the
// companion programs, reports its life to the task server, shows exceptions as German messages and
// closes every data window before the program ends.
//
// Menu items, tool buttons and the "&Anzeige" items carry the object names the program's code and the
// tests use ("MENFirma", "SBSave", "MISuche", ...); a window or report whose subsystem is not there yet
// answers with "Diese Funktion ist in dieser Version noch nicht verfügbar.".
class TMF : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY(TMF)

public:
    explicit TMF(QWidget* parent = nullptr);
    // Frees the tips window and tells the task server that the program ends (notice 56).
    ~TMF() override;

    // The main window of the run, nullptr when none exists.
    static TMF* instance();

    // After construction: the caption, the start batch, the report menus of the program ini and the
    // stored side panels.
    void AfterConstruction();

    // The window factory.
    void OeffneFenster(QObject* Sender);
    QWidget* CreateMenuWindow(QObject* Sender);
    bool ShowOpenWindow(const QString& Class);
    QWidget* FindOpenWindow(const QString& Class, const QString& Name = QString()) const;
    QWidget* CreateRegisteredWindow(const QString& Class);
    void AddWindowMenuItem(QWidget* Window);
    void CheckWindowMenuItem(QWidget* Window);
    // The registered class of a menu item or tool button ("TFOKunde" for "MENKunde"); empty when the
    // item opens no window of its own.
    static QString WindowClassOfItem(const QString& ItemName);
    // The option that names the report of a report item (223 for "MENKehrliste"); 0 for other items.
    static int ReportOptionOfItem(const QString& ItemName);

    // The active data window and the tool bar.
    bool SetActiveWindow(QWidget* Window);
    TFOBasis* GetActiveDataWindow() const;
    void UpdateToolBar();
    void UpdateSaveButton();
    // Enables what acts on a data window only while it can act: the data window's buttons while one
    // is open, "Sortiertabelle anzeigen" while the sort table is open or the data window has a master
    // list, "Word Version" while the data window's module answers it.
    void UpdateCommandStates();

    // Side panels of the object window: Which is a message id of the "&Anzeige" table, 0 for all
    // checked items.
    void ApplySidePanels(int Which = 0);
    void StoreSidePanels();
    void RestoreSidePanels();
    void AddReportMenus(const std::array<QStringList, 5>& Lists);

    // Bus messages and the window openings other windows ask for.
    void HandleMessage(TZPMessage& Mess);
    QWidget* OpenWindowByMessage(int Code, QObject* Sender, const QVariant& Value, IActionReceiver* Receiver,
                                 QObject* Module);

    // Shows an exception that reached the event loop as its German message; a lost database connection
    // (SQL code -902) closes every window, rolls back every transaction and ends the program.
    void HandleException(const std::exception& E);
    // The entry for the program's event dispatch: hands the exception to the main window, or shows it
    // as a plain error message when there is none.
    static void HandleApplicationException(const std::exception& E);

    // Shutdown: closes every data window of the list; false when one of them refused.
    void FormCloseQuery(bool& CanClose);
    // The end the session or a signal asks for, where nobody can answer: every question of the close
    // gets "No" (unsaved changes are dropped, not half saved), every notice OK; the windows close,
    // open transactions are rolled back and the main window closes.
    void EndWithoutUser();
    void CheckMinimize();
    void ShowHint(const QString& Hint);
    void ChangeFederalState();
    bool RunStartBatch();
    // Companion programs and outside tools, by the name of the menu item.
    void MENWandoraClick(QObject* Sender);
    // The task-server window: looked for until found; the first find posts notice 55.
    bool FindTaskServer();
    bool TaskServerFound() const { return m_taskServerFound; }

    // The caption of the run: "RuVexa", the title of the program ini, the federal state and the version.
    static QString BuildCaption(const QString& Title, int FederalState);
    static QString FederalStateCaption(int Code);

    // State.
    QList<QWidget*> WindowList() const;
    QWidget* ActiveDataWindowRef() const { return m_activeWindow.data(); }
    QWidget* ObjectWindow() const { return m_objectWindow.data(); }
    QWidget* SmsWindow() const { return m_smsWindow.data(); }
    QWidget* SortTable() const { return m_sortTable.data(); }
    bool Busy() const { return m_busy; }
    TFOHints* TipsWindow() const { return m_tips; }
    QMenu* WindowMenu() const { return m_windowMenu; }
    QStatusBar* StatusLine() const { return m_statusLine; }
    // A menu item, "&Anzeige" item or edit action by object name; nullptr when there is none.
    QAction* MenuItem(const QString& Name) const;
    QToolButton* ToolButton(const QString& Name) const;

    // The report catalogue runs the report of a menu point by name and returns its selection wizard or
    // window (or nullptr); without one the report points answer that they are not available yet.
    using TReportRunner = std::function<QWidget*(const QString& Report, const QString& ItemName)>;
    static void SetReportRunner(TReportRunner Runner);
    // Presets of the invoice wizards the catalogue returned (form choice, print mode, check boxes),
    // filled in by the catalogue together with its runner.
    using TReportPresets = std::function<void(QWidget* Window, const QString& ItemName)>;
    static void SetReportPresets(TReportPresets Presets);
    // Loads the dialog report of that name into an appliance window (messages 67).
    using TDialogReportLoader = std::function<void(QWidget* Window, const QString& Report)>;
    static void SetDialogReportLoader(TDialogReportLoader Loader);
    // The background task module: whether tasks are still running, and the switch that makes it accept
    // no new ones. Without them the shutdown does not wait.
    static void SetTaskModuleHooks(std::function<bool()> TasksRunning, std::function<void()> AcceptNoTasks);

signals:
    // The main window closed after a successful close query: the program's message loop ends.
    void MainWindowClosed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void placeOnScreen();
    void buildToolBar();
    void itemClicked(QObject* Sender);
    void toolButtonClicked(QToolButton* Button);
    void sidePanelClicked(QAction* Item, bool FromMenu);
    void windowDestroyed(QObject* Window);
    void registerWindow(QWidget* Window);
    QWidget* runReport(const QString& ItemName, const QString& Report);
    void setItemCaptionForOption(int Number, const QString& Value);
    void toggleOptionsWindow(bool On);
    void toggleSortTable();
    void showDocument(const QString& FileName);
    void connectionLost();
    void postTaskServerNotice(int Code);
    void notAvailable();
    QWidget* findOrCreate(const QString& Class);
    QWidget* createUnlessOpen(const QString& Class);
    void bindToModule(QWidget* Window, QObject* Module);
    // The window of the tool-bar classes that Window is or belongs to; null for others.
    static TFOBasis* toolBarWindowOf(QObject* Window);

    TZPMessageSource* m_zpSource = nullptr;
    QStatusBar* m_statusLine = nullptr;
    QWidget* m_toolBar = nullptr;
    QMenu* m_windowMenu = nullptr;
    TFOHints* m_tips = nullptr;
    QList<QPointer<QWidget>> m_windows;
    QPointer<QWidget> m_activeWindow;
    // the last activated window of the tool-bar classes
    QPointer<TFOBasis> m_toolBarWindow;
    QPointer<QWidget> m_objectWindow;
    QPointer<QWidget> m_smsWindow;
    QPointer<QWidget> m_sortTable;
    bool m_busy = false;
    bool m_connectionLost = false;
    bool m_checkingMinimize = false;
    bool m_taskServerFound = false;
    bool m_closing = false;
    bool m_placed = false;
    bool m_fitFrame = false;
};
