// The main window's bus messages, the window openings other windows ask for, the exception display
// and the shutdown.
#include "shell/app/TMF.h"

#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "platform/data/DataTypes.h"
#include "platform/firebird/FbError.h"
#include "platform/ipc/WindowMessages.h"
#include "shell/app/TMFTables.h"
#include "shell/core/ApplicationException.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/core/TMM.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/options/TFOJahr.h"
#include "shell/windows/FormBasisMain.h"
#include "shell/windows/TFOHints.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QSet>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

namespace {

using tmf::u8;

// A maximized window is left as it is, since showNormal() would also undo the maximized state.
void setNormal(QWidget* window)
{
    if (window->isMinimized()) window->showNormal();
}

// The window a module works for: the first window among its owners.
QWidget* windowOfModule(QObject* module)
{
    // The climb starts at the module itself and follows the QObject parents; window() then turns a
    // nested widget into its top-level window. A null module skips the loop and gives nullptr,
    // which case 42 of OpenWindowByMessage answers with the active data window.
    for (QObject* o = module; o; o = o->parent())
        if (auto* w = qobject_cast<QWidget*>(o)) return w->window();
    return nullptr;
}

// Every transaction of the program on the global connection: those of the modules the container owns
// and those of the windows' modules.
void rollbackAllTransactions()
{
    TDMDBConnect* global = TDMDBConnect::Global();
    // The searches overlap: a window with a parent is found below that parent and again as a root
    // of its own. The set keeps a transaction to one entry, and the list keeps the order in which
    // they were found.
    QSet<TZPTransaction*> seen;
    QList<TZPTransaction*> transactions;
    auto collect = [&](QObject* root) {
        if (!root) return;
        for (TZPTransaction* t : root->findChildren<TZPTransaction*>())
            if (!seen.contains(t)) {
                seen.insert(t);
                transactions.append(t);
            }
    };
    collect(QCoreApplication::instance());
    for (QWidget* w : QApplication::topLevelWidgets())
        collect(w);
    if (global) {
        collect(global);
        // findChildren() returns children only, so the connection's own transaction is fetched
        // separately and added unless a search has already met it.
        TZPTransaction* own = &global->Transaction();
        if (!seen.contains(own)) transactions.append(own);
    }
    for (TZPTransaction* t : transactions) {
        // With a global connection, transactions on another database are left alone. Without one
        // this test falls away, and whatever is active among the collected ones is rolled back.
        if (global && &t->database() != &global->DB()) continue;
        try {
            // The test for Active() allows a second run: EndWithoutUser can come here after
            // connectionLost has already rolled back. The try block covers one transaction, so a
            // failure does not keep the rest from their turn.
            if (t->Active()) t->Rollback();
        } catch (...) {
            // the connection is gone: the server drops what was open
        }
    }
}

} // namespace

// --- Messages ---------------------------------------------------------------------------------------

void TMF::setItemCaptionForOption(int Number, const QString& Value)
{
    // The first row with the number decides, so an option may stand in the table only once. With
    // the value "Nord", option 233 has no SetCaption and shows "Nord", while option 221 shows
    // "Kehrbuch (Nord)". An empty value gives "Eigene Liste 1" and "Kehrbuch". An option without a
    // row changes nothing.
    for (const tmf::CaptionRow& row : tmf::CaptionRows()) {
        if (row.Option != Number) continue;
        QAction* item = MenuItem(u8(row.Item));
        if (!item) return;
        if (Value.isEmpty())
            item->setText(u8(row.EmptyCaption));
        else if (row.SetCaption)
            item->setText(u8(row.SetCaption) + QStringLiteral(" (") + Value + QStringLiteral(")"));
        else
            item->setText(Value);
        return;
    }
}

// Mess carries the question and, for MSG_OPEN_SMS, the answer too: that case writes the window
// into Mess.Data. Messages without a case are passed over, so the bus may carry codes that do not
// concern the main window.
void TMF::HandleMessage(TZPMessage& Mess)
{
    TMM* mm = TMM::instance();
    switch (Mess.Msg) {
    case MSG_TOOLBAR_VISIBLE:
    case MSG_TOOLBAR_ENABLED:
    case MSG_TOOLBAR_UPDATE:
        UpdateToolBar();
        break;
    case MSG_WINDOW_ACTIVATED:
        if (auto* window = qobject_cast<QWidget*>(Mess.Sender)) SetActiveWindow(window);
        UpdateToolBar();
        UpdateSaveButton();
        break;
    case MSG_MODIFIED:
        UpdateSaveButton();
        break;
    case MSG_OPTION_CHANGED: {
        TOptionPayload option;
        // A payload that cannot be read leaves the captions as they are.
        if (ReadOptionPayload(Mess.Value, option))
            setItemCaptionForOption(option.Number, OptionValueText(option.Value));
        break;
    }
    case MSG_WINDOW_CLOSED:
        // The closed window is told by its class name, the year window also by its instance. The
        // menu item and button that stand for it are unticked here, or they would go on showing it
        // as open.
        if (Mess.Sender && Mess.Sender->inherits("TFOSettings")) {
            if (QAction* item = MenuItem(QStringLiteral("MENOptionen"))) item->setChecked(false);
            if (QToolButton* button = ToolButton(QStringLiteral("SBOptionen"))) button->setChecked(false);
        } else if (Mess.Sender && (Mess.Sender->inherits("TFOJahr") || Mess.Sender == TFOJahr::instance())) {
            if (QToolButton* button = ToolButton(QStringLiteral("SBJahr"))) button->setChecked(false);
        }
        break;
    case MSG_OPEN_OBJEKT:
        if (QAction* item = MenuItem(QStringLiteral("MENObjekt"))) OeffneFenster(item);
        break;
    case MSG_COMMITTED:
        postTaskServerNotice(54);
        break;
    case MSG_HINTS:
        // The value 1 shows the tips. Any other value hides them, including one that toInt()
        // cannot convert and returns as 0.
        if (m_tips && Mess.Value.toInt() == 1) {
            // The tips serve the window that asks for them and go beside it (a window asks while it is
            // being made; the tips then move once it is shown).
            if (auto* sender = qobject_cast<QWidget*>(Mess.Sender); sender && sender->window() != this)
                m_tips->SetAnchorWindow(sender->window());
            m_tips->show();
        } else if (m_tips) {
            m_tips->hide();
        }
        break;
    case MSG_FORMULAR_OPEN: {
        const int value = Mess.Value.toInt();
        // A closed appliance or inspection window stays registered while hidden; it must not answer for
        // the record the user has in front of him.
        const auto shown = [this](const char* klasse) -> QWidget* {
            QWidget* w = FindOpenWindow(QString::fromLatin1(klasse));
            return w && w->isVisible() ? w : nullptr;
        };
        // Value 1 looks for TFOAnlage and then TFOAnlagenExplorer, value 2 for TFOFeuerbeschau. If
        // none is visible, the object window answers, and last the one kept in m_objectWindow,
        // which is not tested for being visible. A window without a data module is not asked.
        QWidget* window = nullptr;
        if (value == 1) {
            window = shown("TFOAnlage");
            if (!window) window = shown("TFOAnlagenExplorer");
        } else if (value == 2) {
            window = shown("TFOFeuerbeschau");
        }
        if (!window) window = shown("TFOObjekt");
        if (!window) window = m_objectWindow.data();
        if (auto* basis = qobject_cast<TFOBasis*>(window))
            if (basis->GetDataModule()) basis->ProvideRecordData(value, Mess.Sender);
        break;
    }
    case MSG_OPEN_ANLAGENEXPLORER:
    case MSG_OPEN_ANLAGE:
    case MSG_OPEN_FEUERBESCHAU:
    case MSG_OPEN_FOTOS:
    case MSG_OPEN_INFOS:
        // Mess.Data is an untyped pointer, so the sender must have stored a QObject*. A derived
        // pointer stored without that conversion may hold another address, and this cast cannot
        // notice it.
        OpenWindowByMessage(Mess.Msg, Mess.Sender, Mess.Value, nullptr, static_cast<QObject*>(Mess.Data));
        break;
    case MSG_OPEN_MANGELKATALOG:
        // This message passes its receiver on and gives no module, so the window keeps its own
        // transaction.
        OpenWindowByMessage(Mess.Msg, Mess.Sender, Mess.Value, Mess.Receiver, nullptr);
        break;
    case MSG_KEY_F12_ANLAGE:
        if (mm)
            if (TFOBasis* window = GetActiveDataWindow()) mm->SendTo(MSG_SEARCH_PANEL, 0, window, this);
        break;
    case MSG_OPEN_SMS: {
        if (QAction* item = MenuItem(QStringLiteral("MENSmsVersand"))) OeffneFenster(item);
        QWidget* sms = FindOpenWindow(QStringLiteral("TFOSms"));
        // If the lookup finds nothing after OeffneFenster, the window remembered from an earlier
        // message serves; a window found now replaces the remembered one.
        if (!sms) sms = m_smsWindow.data();
        if (sms) m_smsWindow = sms;
        // The sender reads the window from here. It goes in as a QObject*, so the reader must cast
        // the void pointer back to QObject* before anything else; nullptr means that there is no
        // window.
        Mess.Data = sms ? static_cast<void*>(static_cast<QObject*>(sms)) : nullptr;
        break;
    }
    default:
        break;
    }
}

// --- Window openings by message ---------------------------------------------------------------------

QWidget* TMF::findOrCreate(const QString& Class)
{
    // An open window comes back without being shown or raised here; the end of OpenWindowByMessage
    // does that.
    if (QWidget* window = FindOpenWindow(Class)) return window;
    // Windows asked for over the bus whose subsystem is not there stay away without a word: the side
    // panels ask for them every time the object window opens.
    if (!IsWindowClassRegistered(Class)) return nullptr;
    return CreateRegisteredWindow(Class);
}

// A null result has several causes that the caller cannot tell apart: the window was open and
// ShowOpenWindow has dealt with it, the class is not registered, or the creation gave nothing.
// Callers therefore set up new windows only; the explorer is looked up again for this reason.
QWidget* TMF::createUnlessOpen(const QString& Class)
{
    if (ShowOpenWindow(Class)) return nullptr;
    if (!IsWindowClassRegistered(Class)) return nullptr;
    return CreateRegisteredWindow(Class);
}

// Nothing happens unless the window is a TFOBasis and the object a TWindowModule. Null arguments
// end here as well, because qobject_cast returns null for null.
void TMF::bindToModule(QWidget* Window, QObject* Module)
{
    auto* basis = qobject_cast<TFOBasis*>(Window);
    auto* module = qobject_cast<TWindowModule*>(Module);
    if (basis && module) basis->SetDataModule(module);
}

// Works in two stages: the switch finds or makes the window, then the part below it ties the
// window to the asking module, shows it and raises it. The variants of MSG_OPEN_ANLAGE do all this
// themselves and return early. The result is nullptr for an unknown code or when no window came of
// the request.
QWidget* TMF::OpenWindowByMessage(int Code, QObject* /*Sender*/, const QVariant& Value,
                                  IActionReceiver* Receiver, QObject* Module)
{
    QWidget* window = nullptr;
    // Set by the cases that make the asker's module itself the window's data module. The shared
    // stage is meant for windows with a module of their own, which takes over the asker's
    // transaction and master.
    bool skipBinding = false;
    switch (Code) {
    case 42:
        window = findOrCreate(QStringLiteral("TFODruck"));
        if (window) {
            bindToModule(window, Module);
            setNormal(window);
            // The form selection opens beside the window whose record it prints.
            if (auto* vater = qobject_cast<TFOVater*>(window)) {
                QWidget* anchor = windowOfModule(Module);
                vater->SetAnchorWindow(anchor ? anchor : GetActiveDataWindow());
            }
        }
        skipBinding = true;
        break;
    case MSG_OPEN_ANLAGENEXPLORER:
        window = createUnlessOpen(QStringLiteral("TFOAnlagenExplorer"));
        // An explorer already open (from the menu, or for another property window) is bound to the
        // module that asks now; left alone it would show no property or the former one.
        if (!window && Module) window = FindOpenWindow(QStringLiteral("TFOAnlagenExplorer"));
        break;
    case MSG_OPEN_ANLAGE:
        if (Module && Module->inherits("TDMAnlage")) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // The destructor takes the wait cursor back on every way out of this block, including
            // an exception while a window is made; setOverrideCursor() works as a stack and needs
            // one restore for each call.
            struct Restore
            {
                ~Restore() { QApplication::restoreOverrideCursor(); }
            } restore;
            const int value = Value.toInt();
            // A variant needs its bit in Value and a report name in its option. Value 10 contains
            // the bits 8 and 2, so the rows 4 and 2 are tried with the options 262 and 260, and
            // row 3 is passed over. Windows are raised in this order, so the last one opened ends
            // on top and is returned.
            const struct
            {
                int n;
                const char* form;
                int option;
                int bit;
            } rows[] = {{4, "FOANLAGE3", 262, 8},
                        {3, "FOANLAGE2", 261, 4},
                        {2, "FOANLAGE1", 260, 2},
                        {1, "FOAnlageFix", 0, 0}};
            QWidget* last = nullptr;
            for (const auto& row : rows) {
                QString report;
                if (row.n == 1) {
                    // The fixed form is the fallback for the case that no variant above has
                    // opened, so its row must stay the last.
                    if (last) continue;
                } else {
                    if (!(value & row.bit)) continue;
                    report = tmf::ReportNameOfOption(row.option);
                    if (report.isEmpty()) continue;
                }
                const QString form = u8(row.form);
                const QString cls = row.n == 1 ? QStringLiteral("TFOAnlageFix") : QStringLiteral("TFOAnlage");
                // The variants 2 to 4 share the class TFOAnlage. The object name given to a new
                // window below tells them apart and must equal the form searched for here.
                QWidget* w = FindOpenWindow(cls, form);
                if (!w) w = FindOpenWindow(QStringLiteral("TFOAnlage"), form);
                if (!w) {
                    if (!IsWindowClassRegistered(cls)) continue;
                    w = CreateRegisteredWindow(cls);
                    if (!w) continue;
                    w->setObjectName(form);
                    if (row.n != 1 && tmf::DialogReportLoaderHook()) {
                        // The report is loaded before the module is bound and before show(), so a
                        // variant that turns out to have no pages is deleted without having
                        // appeared.
                        tmf::DialogReportLoaderHook()(w, report);
                        // A report the catalogue does not hold (the option's default names one a new
                        // installation lacks) leaves the window without a single field: the variant is
                        // skipped as if its option were empty, so the designed form comes instead.
                        bool hasPages = true;
                        // The flag starts as true and counts only if the call succeeds:
                        // invokeMethod() returns false for a window without an invokable HasPages,
                        // and such a window is kept.
                        if (QMetaObject::invokeMethod(w, "HasPages", Q_RETURN_ARG(bool, hasPages)) &&
                            !hasPages) {
                            delete w;
                            continue;
                        }
                    }
                    bindToModule(w, Module);
                    if (auto* basis = qobject_cast<TFOBasis*>(w); basis && Receiver)
                        basis->SetActionReceiver(Receiver);
                } else if (auto* basis = qobject_cast<TFOBasis*>(w);
                           basis && basis->GetDataModule() != Module) {
                    // A window kept from a property window closed since shows the property that asks now.
                    bindToModule(w, Module);
                }
                w->show();
                setNormal(w);
                w->raise();
                last = w;
            }
            return last;
        }
        window = findOrCreate(QStringLiteral("TFOAnlageDlg"));
        break;
    case MSG_OPEN_MANGELKATALOG:
        window = findOrCreate(QStringLiteral("TFOFBMangelkatalog"));
        break;
    case MSG_OPEN_FEUERBESCHAU:
        window = findOrCreate(QStringLiteral("TFOFeuerbeschau"));
        break;
    case MSG_OPEN_FOTOS:
        window = createUnlessOpen(QStringLiteral("TFOFotos"));
        if (window) setNormal(window);
        break;
    case MSG_OPEN_INFOS:
        window = createUnlessOpen(QStringLiteral("TFOInfos"));
        if (window) {
            bindToModule(window, Module);
            setNormal(window);
        }
        skipBinding = true;
        break;
    case 124:
        window = createUnlessOpen(QStringLiteral("TFOBearbeitung"));
        if (window) setNormal(window);
        break;
    case 125:
        window = createUnlessOpen(QStringLiteral("TFOErledigungen"));
        if (window) setNormal(window);
        break;
    default:
        return nullptr;
    }
    if (!window) return nullptr;

    // The order matters: transaction, then master, then event 116, so the window handles the event
    // with both in place. Inside the asker's transaction the window's module also sees rows the
    // asker has not committed yet. An equal transaction is not set again.
    auto* basis = qobject_cast<TFOBasis*>(window);
    if (Module && !skipBinding && basis) {
        if (TWindowModule* own = basis->GetDataModule()) {
            if (auto* given = qobject_cast<TDMFIBVater*>(Module);
                given && given->Transaction() != own->Transaction())
                own->SetTransaction(given->Transaction());
            if (Module->inherits("TDMVaterMaster"))
                if (auto* master = qobject_cast<TDMModuleVater*>(Module)) own->SetMasterModule(master);
            basis->DoWindowEvent(116);
        }
    }
    if (Receiver && basis) basis->SetActionReceiver(Receiver);
    if (window->isHidden()) window->show();
    window->raise();
    return window;
}

// --- Exceptions -------------------------------------------------------------------------------------

void TMF::HandleApplicationException(const std::exception& E)
{
    // Without a main window the exception is still shown, by the plain ShowExceptionMessage.
    if (TMF* mainWindow = instance()) {
        mainWindow->HandleException(E);
        return;
    }
    ShowExceptionMessage(E);
}

void TMF::HandleException(const std::exception& E)
{
    // Read before any box opens, since the box would become the active window itself. The QPointer
    // turns null if the window is destroyed while the box is open.
    QPointer<TFOBasis> dataWindow = qobject_cast<TFOBasis*>(QApplication::activeWindow());
    auto warning = [](const QString& text) { MessageDlg(text, TMsgDlgType::Warning, mbOK); };

    // The first matching type wins, so a type placed behind one of its base types would never be
    // reached. What matches none of them is shown as an error with the text from
    // ErrorTextForClerk.
    if (auto* deadlock = dynamic_cast<const ERVDeadlock*>(&E)) {
        MessageDlg(deadlock->message(), TMsgDlgType::Information, mbOK);
    } else if (dynamic_cast<const ERVDataSetError*>(&E) || dynamic_cast<const ERVFieldError*>(&E) ||
               dynamic_cast<const ERVRechError*>(&E) || dynamic_cast<const ERVDeleteError*>(&E)) {
        warning(static_cast<const ERuVexaError&>(E).message());
    } else if (auto* control = dynamic_cast<const EControlError*>(&E)) {
        warning(control->message());
        QWidget* target = control->control();
        // The control gets the focus only if it can take it. Otherwise dataWindow stays set and
        // the window is activated at the end as usual.
        if (target && target->isVisible() && target->isEnabled() && target->focusPolicy() != Qt::NoFocus) {
            target->setFocus();
            dataWindow = nullptr; // the focus stays at the control
        }
    } else if (auto* db = dynamic_cast<const fb::Error*>(&E)) {
        // A lost connection and a record held by another transaction are told by the engine's status
        // codes (fb::Error); the SQL codes -902 and -913 also stand for other errors.
        if (db->isConnectionLost()) {
            MessageDlg(
                QStringLiteral("Die Verbindung zur Datenbank wurde unterbrochen.\n\r\n\rKontrollieren Sie "
                               "die Netzwerkverbindung zu Ihrem Datenbankserver!"),
                TMsgDlgType::Error, mbOK);
            connectionLost();
            // Leaves before the reactivation below, because connectionLost() has just asked the
            // windows to close.
            return;
        }
        if (db->isLockConflict()) {
            warning(QStringLiteral(
                "Der aktuelle Datensatz kann nicht gelesen werden, da er gerade in einem "
                "anderen Fenster,\n\roder von einem anderen User bearbeitet wird.\n\r\n\rUm "
                "fortzufahren speichern Sie alle offenen Datensätze und versuchen es erneut."));
        } else {
            // Reached only when the status codes reported neither a lost connection nor a lock
            // conflict.
            switch (db->sqlCode()) {
            case -836:
                // The closed month is told by the wording alone. If the database's message lacks
                // these words, the user sees that message unchanged.
                if (db->message().contains(QLatin1String("abgeschlossenes Monat")))
                    warning(QStringLiteral(
                        "Aktion kann nicht durchgeführt werden !\n\rDas Rechnungs/Buchungs-Datum wurde "
                        "bereits durch den Monatsabschluß abgeschlossen.\n\r\n\rABHILFE: Erstellen Sie "
                        "die Rechnung/Buchung mit einem späteren Datum."));
                else
                    warning(db->message());
                break;
            case -802:
                warning(QStringLiteral("Datensatz in der Datenbank verwendet unbekanntes Characterset"));
                break;
            case -551:
                warning(QStringLiteral("Der User hat für diese Aktion keine Zugriffsberechtigung"));
                break;
            case -104:
                warning(QStringLiteral("Diese Datenbankabfrage ist leider nicht möglich!"));
                break;
            default:
                warning(db->message());
                break;
            }
        }
    } else if (auto* dataSet = dynamic_cast<const data::EDatabaseError*>(&E)) {
        // Moving in an empty list is no news for the user.
        if (!dataSet->message().contains(QStringLiteral("Operation bei leerer Datenmenge nicht ausführbar")))
            warning(dataSet->message());
    } else {
        MessageDlg(ErrorTextForClerk(E), TMsgDlgType::Error, mbOK);
    }

    if (dataWindow) {
        // The activation after the box must not reload the window the user was working in.
        dataWindow->SetMayRefresh(false);
        dataWindow->activateWindow();
    }
}

void TMF::connectionLost()
{
    // Set before the first close(), so code that runs while the windows close can already see it.
    // Unlike in FormCloseQuery, a refusal does not stop the loop. The rollback follows before the
    // main window itself is closed.
    m_connectionLost = true;
    for (QWidget* window : WindowList()) {
        try {
            window->close();
        } catch (...) {
            // a window that cannot close goes with the main window
        }
    }
    rollbackAllTransactions();
    close();
}

// --- Shutdown ---------------------------------------------------------------------------------------

void TMF::EndWithoutUser()
{
    // From here on message boxes answer themselves. No is tested first: the Yes/No/Cancel question
    // of CheckMinimize would get mrNo, a plain message gets mrOk, and a box with neither button
    // gets mrCancel.
    SetMessageDlgFunction([](const QString&, TMsgDlgType, int Buttons) {
        if (Buttons & mbNo) return int(mrNo);
        if (Buttons & mbOK) return int(mrOk);
        return int(mrCancel);
    });
    // A refused close passes to connectionLost(), which carries on past refusals.
    if (!close()) connectionLost();
    rollbackAllTransactions();
}

void TMF::FormCloseQuery(bool& CanClose)
{
    // The side panels are stored first, while the windows are still open.
    StoreSidePanels();
    if (tmf::TasksRunningHook()) {
        bool waited = false;
        while (tmf::TasksRunningHook()()) {
            if (!waited) QApplication::setOverrideCursor(Qt::WaitCursor);
            waited = true;
            m_statusLine->showMessage(
                QStringLiteral("Noch laufende Datenbankarbeiten werden abgeschlossen! - Bitte warten!"));
            // A local event loop runs for one second per pass, so signals, timers and painting go
            // on while the tasks finish; a sleep would block them. The cursor is set in the first
            // pass only, to match the single restore after the loop.
            QEventLoop loop;
            QTimer::singleShot(1000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        if (waited) QApplication::restoreOverrideCursor();
    }
    // Called once no task is running and before the windows close.
    if (tmf::AcceptNoTasksHook()) tmf::AcceptNoTasksHook()();

    QApplication::setOverrideCursor(Qt::WaitCursor);
    CanCloseAll = true;
    for (QWidget* window : WindowList()) {
        // Windows that are not a TFOBasis are not asked and cannot stop the shutdown.
        if (!qobject_cast<TFOBasis*>(window)) continue;
        // A refused close (Cancel) stops the shutdown; the windows closed before stay closed.
        if (!window->close()) CanCloseAll = false;
        if (!CanCloseAll) break;
    }
    CanClose = CanCloseAll;
    QApplication::restoreOverrideCursor();
}

void TMF::CheckMinimize()
{
    m_checkingMinimize = true;
    // The destructor clears the flag on each return and on an exception, so it cannot stay set
    // after this call.
    struct Clear
    {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{m_checkingMinimize};
    // The box and each SaveChanges() can run code that destroys a listed window; its QPointer is
    // then null and is skipped.
    QList<QPointer<TFOBasis>> unsaved;
    for (QWidget* window : WindowList())
        if (auto* basis = qobject_cast<TFOBasis*>(window))
            if (TWindowModule* module = basis->GetDataModule(); module && module->UpdatesPending())
                unsaved.append(basis);
    if (unsaved.isEmpty()) return;
    const int answer =
        MessageDlg(QStringLiteral("Es sind ungespeicherte Daten vorhanden\r\nRuvexa darf nur minimiert "
                                  "werden, wenn vorher alle Daten gespeichert wurden!\r\nWollen sie "
                                  "jetzt speichern?"),
                   TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel);
    if (answer == mrYes) {
        for (const QPointer<TFOBasis>& window : unsaved)
            if (window) window->SaveChanges();
    } else {
        // No and Cancel have the same result: the main window comes back up with the data still
        // unsaved.
        showNormal();
    }
}
