/*
 * Gives the windows their common behaviour: staged construction, editing and paging through an
 * attached data module, messages and options, closing, and helpers for data hints, floating
 * editors and drops. Keys become virtual commands, which pass the work to the module and mostly do
 * nothing without one. AfterConstruction has to follow the constructor, because it calls virtual
 * hooks and collects the controls that exist by then. A close passes through closeEvent, which may
 * refuse it, and then FormClose, which sets the close result that ShowAndWait waits for.
 */
#include "shell/windows/FormBasis.h"

#include "components/controls/IconTheme.h"
#include "components/controls/TabOrder.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPCustomBox.h"
#include "components/controls/ZPDBStringFields.h"
#include "components/controls/ZPDBText.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/MessageScope.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "foundation/modules/TDMVater.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/shell/Shell.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/core/TMM.h"
#include "shell/windows/TFODataHint.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QScreen>

// The list window that the paging keys of other windows step while its Tag is 1, see FormKeyDown.
// The guarded pointer turns null when that window is destroyed.
QPointer<TFOBasis> PositioningListWindow;

namespace {

// The upper bound of the loop in SendAllOptions, which asks for the numbers 1 to 290 inclusive. An
// option with a higher number would not be sent at start.
constexpr int kOptionCount = 290;
constexpr int kOptionWorkingYear = 1;
constexpr int kOptionDeleteOk = 99;
constexpr int kOptionZoom = 245;

// The controls that show a field and so have a data hint. Classes not (yet) in the control library
// are recognised by name, so that they take part as soon as they exist.
bool IsDataHintControl(const QWidget* w)
{
    if (qobject_cast<const TZPDBEdit*>(w) || qobject_cast<const TZPDBFloatEdit*>(w) ||
        qobject_cast<const TZPDBMemo*>(w))
        return true;
    static const char* const names[] = {
        "TDBEdit",          "TZPSFEdit",         "TDBText",          "TZPDBLookupEdit", "TZPSFLookupEdit",
        "TZPDBRadioButton", "TZPSFRadioButton",  "TZPDBCheckBox",    "TZPSFCheckBox",   "TDBCheckBox",
        "TDBMemo",          "TZPSFMemo",         "TZPDBComboBox",    "TZPSFComboBox",   "TZPDBDateEdit",
        "TZPSFDateEdit",    "TZPDBTimeComboBox", "TZPSFTimeComboBox"};
    // inherits follows the whole chain of base classes, so a descendant of a named class counts as
    // well.
    for (const char* name : names)
        if (w->inherits(name)) return true;
    return false;
}

// The field link of a data-aware control; nullptr for others.
data::FieldDataLink* ControlDataLink(QWidget* w)
{
    // A control that IsDataHintControl knows but that matches none of these casts is still
    // watched; StrgMouseMove then gets no link and shows no hint for it.
    if (auto* edit = qobject_cast<TZPDBEdit*>(w)) return &edit->DataLink();
    if (auto* edit = qobject_cast<TZPDBFloatEdit*>(w)) return &edit->DataLink();
    if (auto* memo = qobject_cast<TZPDBMemo*>(w)) return &memo->DataLink();
    if (auto* label = qobject_cast<TDBText*>(w)) return &label->DataLink();
    if (auto* box = qobject_cast<TZPDBComboBox*>(w)) return &box->DataLink();
    if (auto* box = qobject_cast<TZPDBTimeComboBox*>(w)) return &box->DataLink();
    if (auto* box = qobject_cast<TZPDBLookupEdit*>(w)) return &box->DataLink();
    return nullptr;
}

// A data set belongs to the module that created it.
QObject* DataSetOwner(data::DataSet* ds)
{
    // The module named by the data set wins over the QObject parent. The parent serves data sets
    // of other classes and those that name no module.
    if (auto* zp = qobject_cast<TZPDataSet*>(ds); zp && zp->Module()) return zp->Module();
    return ds->parent();
}

// A panel grid steps its current panel to the one under the mouse while something is dragged over it.
void StepPanel(QWidget* sender, int y)
{
    if (!sender || !sender->inherits("TDBCtrlGrid")) return;
    // A missing property reads as 0, and the check below then prevents a division by zero. With a
    // panel height of 60, y = 130 selects panel 130 / 60 = 2, counted from 0.
    const int panelHeight = sender->property("PanelHeight").toInt();
    if (panelHeight > 0) sender->setProperty("PanelIndex", y / panelHeight);
}

// The containers a dropped remark goes to: group boxes, plain panels and the panels of a panel grid.
bool IsDropContainer(const QWidget* w)
{
    if (qobject_cast<const QGroupBox*>(w) || w->inherits("TPanel") || w->inherits("TZPDBCtrlGrid") ||
        w->inherits("TDBCtrlPanel"))
        return true;
    // A plain frame drawn as a panel is this toolkit's panel.
    if (w->metaObject() == &QFrame::staticMetaObject) {
        // Only an exact QFrame gets here. Classes derived from it, such as QLabel, do not count as
        // panels, and neither does a frame without one of these shapes.
        const auto shape = static_cast<const QFrame*>(w)->frameShape();
        return shape == QFrame::Panel || shape == QFrame::StyledPanel || shape == QFrame::Box;
    }
    return false;
}

} // namespace

// Pairs each data source directly below Owner with the data set of the same name stem directly
// below Module. A source without a partner, or any source when Module is null, is set to no data
// set, so an earlier binding does not linger. If a partner is no data set the function throws, and
// the sources handled before it keep their new binding.
void BindDataSourcesByName(QObject* Owner, QObject* Module)
{
    for (QObject* child : Owner->children()) {
        auto* source = qobject_cast<data::DataSource*>(child);
        if (!source) continue;
        data::DataSet* dataSet = nullptr;
        if (Module) {
            // The first two characters of the name are swapped for "TA": a source named "DSBefund"
            // looks for "TABefund".
            const QString name = QStringLiteral("TA") + source->objectName().mid(2);
            for (QObject* component : Module->children()) {
                if (component->objectName() != name) continue;
                dataSet = qobject_cast<data::DataSet*>(component);
                if (!dataSet)
                    throw ERuVexaError(
                        QStringLiteral("Ungültige Typumwandlung: %1 ist keine Datenmenge").arg(name));
                break;
            }
        }
        source->SetDataSet(dataSet);
    }
}

EControlError::EControlError(const QString& message, QWidget* control)
    : m_message(message), m_utf8(message.toUtf8()), m_control(control)
{
}

TFOBasis::TFOBasis(QWidget* owner, const QString& name) : TFOVater(owner, name)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xF0, 0xFB, 0xFF)); // $FFFBF0 in BGR order
    setPalette(pal);
    m_zpSource = new TZPMessageSource(this);
    m_zpSource->setObjectName(QStringLiteral("ZPSource"));
    // Without a TMM the source gets no handler from here. The other uses of TMM in this class
    // check for null as well, so a window can be created without it.
    if (TMM* mm = TMM::instance()) m_zpSource->SetMessageHandler(mm->ZP());
    m_zpSource->SetOnMessage(this, &TFOBasis::ZPSourceMessage);
    SetToolButtons(ToolButton(tbSave) | ToolButton(tbReload));
    SetEnabledToolButtons(ToolButton(tbSave) | ToolButton(tbReload));
    ApplyZoom();
}

TFOBasis::~TFOBasis()
{
    // The lambda behind this connection closes the window and hands it over to be freed, so it
    // must not run once destruction has begun.
    if (m_receiverConnection) disconnect(m_receiverConnection);
}

// The order matters to descendants: InitControls runs before AfterInit, and both run before the
// data is loaded and the options arrive. A window that is not visible yet skips the loading.
void TFOBasis::AfterConstruction()
{
    TFOVater::AfterConstruction();
    InitControls();
    AfterInit();
    if (isVisible()) RefreshData();
    SendAllOptions();
    // Runs last because it walks the child widgets that exist at this moment; a control created
    // later is not picked up by this pass.
    AttachDataHintHandlers();
}

// Sends the window the value of each option as MSG_OPTION_INIT. ZPSourceMessage treats that like a
// later change, so OptionChanged is the one place where a window has to react to an option.
void TFOBasis::SendAllOptions()
{
    TMM* mm = TMM::instance();
    if (!mm) return;
    for (int number = 1; number <= kOptionCount; ++number) {
        QVariant value;
        try {
            value = GetOptionValue(number);
        } catch (const std::exception&) {
            continue; // an option the registry does not know
        }
        mm->SendTo(MSG_OPTION_INIT, MakeOptionPayload(number, value), this, this);
    }
}

TWindowModule* TFOBasis::CreateDataModule()
{
    return nullptr;
}

TWindowModule* TFOBasis::GetDataModule() const
{
    return m_dataModule.data();
}

void TFOBasis::InitControls() {}
void TFOBasis::DataModuleChanged() {}

void TFOBasis::CancelEdits()
{
    if (TWindowModule* module = GetDataModule()) module->CancelEdits();
}

// The first matching cast decides the branch, so a type has to be tested ahead of any base class
// that is tested here too. Errors of other types are shown with the text from ErrorTextForClerk.
// The result is 1 in every case.
int TFOBasis::ShowError(const std::exception& E)
{
    if (auto* dataSetError = dynamic_cast<const ERVDataSetError*>(&E)) {
        ShowMessageDlg(dataSetError->message(), TMsgDlgType::Warning, mbOK);
    } else if (auto* controlError = dynamic_cast<const EControlError*>(&E)) {
        ShowMessageDlg(controlError->message(), TMsgDlgType::Warning, mbOK);
        QWidget* control = controlError->control();
        // Runs after the message has been closed, so the user lands in the control that caused the
        // error. A control that is hidden, disabled or takes no focus is left alone.
        if (control && control->isVisible() && control->isEnabled() && control->focusPolicy() != Qt::NoFocus)
            control->setFocus();
    } else if (auto* ruvexaError = dynamic_cast<const ERuVexaError*>(&E)) {
        ShowMessageDlg(ruvexaError->message(), TMsgDlgType::Warning, mbOK);
    } else {
        ShowMessageDlg(ErrorTextForClerk(E), TMsgDlgType::Warning, mbOK);
    }
    return 1;
}

void TFOBasis::RefreshData() {}
void TFOBasis::WindowDeactivated() {}
void TFOBasis::AfterInit() {}

void TFOBasis::OptionChanged(int Number, const QVariant& Value)
{
    if (Number == kOptionWorkingYear) SetCaptionYear(Value.toString());
}

void TFOBasis::NewRecord() {}

void TFOBasis::CancelChanges()
{
    if (TWindowModule* module = GetDataModule()) module->Undo();
}

// Reports the outcome through m_lastSaveSucceeded instead of throwing the two handled kinds of
// error. With no module there is nothing to save, and that counts as success. Exceptions of other
// types pass through to the caller and leave the flag true.
void TFOBasis::SaveChanges()
{
    m_lastSaveSucceeded = true;
    TWindowModule* module = GetDataModule();
    if (!module) return;
    try {
        module->Save();
    } catch (const ERuVexaError& e) {
        // Cleared before the message opens, so code that runs while it is shown already reads the
        // failure.
        m_lastSaveSucceeded = false;
        ShowError(e);
    } catch (const data::EDatabaseError& e) {
        // A value a control holds that its field refuses (a date the calendar does not know): the record
        // stays as typed, for the correction.
        m_lastSaveSucceeded = false;
        ShowError(e);
    }
}

void TFOBasis::DeleteRecord()
{
    TWindowModule* module = GetDataModule();
    if (!module) return;
    // Only an explicit Yes deletes; closing the question with any other result leaves the record
    // alone.
    if (ShowMessageDlg(QStringLiteral("Datensatz löschen ?"), TMsgDlgType::Information, mbYes | mbNo) !=
        mrYes)
        return;
    try {
        module->Delete();
    } catch (const ERuVexaError& e) {
        ShowError(e);
    }
}

void TFOBasis::InsertLine() {}

void TFOBasis::EditLine()
{
    if (TWindowModule* module = GetDataModule()) module->PostEdits();
}

// Removes no row itself: it settles the confirmation, keeps the answer in m_deleteLineConfirmed,
// marks the module as modified and posts the pending edits.
void TFOBasis::DeleteLine()
{
    bool confirmed = true;
    // The question appears only when the option is exactly "J". With any other value the deletion
    // counts as confirmed without asking.
    if (GetOptionStr(kOptionDeleteOk) == QLatin1String("J"))
        confirmed = ShowMessageDlg(QStringLiteral("Zeile löschen ?"), TMsgDlgType::Confirmation,
                                   mbOK | mbCancel) == mrOk;
    m_deleteLineConfirmed = confirmed;
    if (confirmed) {
        if (TWindowModule* module = GetDataModule()) {
            module->SetModified(true);
            module->PostEdits();
        }
    }
}

void TFOBasis::PriorRecord()
{
    if (TWindowModule* module = GetDataModule()) {
        // Posting comes before the move: if it throws, the cursor stays on the record whose values
        // were refused.
        module->PostEdits();
        if (data::DataSet* master = module->GetMasterDataSet()) master->Prior();
    }
}

void TFOBasis::NextRecord()
{
    if (TWindowModule* module = GetDataModule()) {
        module->PostEdits();
        if (data::DataSet* master = module->GetMasterDataSet()) master->Next();
    }
}

// Sends the OBJEKT value of the current master record with MSG_ADD_TO_POOL. If the module, the
// TMM, the master data set or the field is missing, nothing is sent.
void TFOBasis::ShowObjekt()
{
    TWindowModule* module = GetDataModule();
    TMM* mm = TMM::instance();
    if (!module || !mm) return;
    data::DataSet* master = module->GetMasterDataSet();
    if (!master) return;
    if (data::Field* field = master->FindField(QStringLiteral("OBJEKT")))
        mm->Send(MSG_ADD_TO_POOL, field->AsString(), this);
}

void TFOBasis::ProvideRecordData(int /*Kind*/, QObject* /*Requester*/) {}

// Shows the window and handles events in a nested loop until FormClose stores a result other than
// 0. A refused close leaves the result at 0 and the waiting goes on, and merely hiding the window
// does not end it either. The window must not be freed while the loop runs, since the loop reads
// its member.
int TFOBasis::ShowAndWait()
{
    m_closeResult = 0;
    show();
    // WaitForMoreEvents lets the loop sleep until something happens instead of spinning.
    while (m_closeResult == 0)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    return m_closeResult;
}

void TFOBasis::SetDataModule(TWindowModule* Module)
{
    m_dataModule = Module; // the guard clears itself when the module is destroyed
    // Detaching with a null module does not call the hook, so an override may count on having a
    // module.
    if (Module) DataModuleChanged();
}

void TFOBasis::SetCaptionYear(const QString& Text)
{
    QString caption = windowTitle();
    // The year stands behind the separator " - " this writes; a hyphen inside a name ("Ruvexa-Texteditor")
    // is part of the name and no separator.
    const int dash = caption.indexOf(QLatin1String(" - ")); // 0-based; its "-" is at 1-based dash + 2
    // For "Kunden - 2023" dash is 6 and p is 8, so left(6) keeps "Kunden" and the new text follows
    // the separator. Without a separator "Kunden" has size 6, p is again 8 and the whole caption
    // is kept.
    const int p = dash >= 0 ? dash + 2 : int(caption.size()) + 2;
    caption = caption.left(std::max(0, p - 2)) + QStringLiteral(" - ") + Text;
    const QString title = GetProgramSettingStr(QStringLiteral("TITEL"));
    // The title is put in front only while the caption lacks it, so repeated year changes do not
    // pile it up.
    if (!title.isEmpty() && !caption.contains(title)) caption = title + QStringLiteral(": ") + caption;
    setWindowTitle(caption);
}

int TFOBasis::ShowMessageDlg(const QString& Msg, TMsgDlgType DlgType, int Buttons)
{
    BeginBusy();
    // The guard calls EndBusy on every way out, also when MessageDlg throws, so each BeginBusy
    // here has its counterpart.
    struct EndGuard
    {
        TFOBasis* form;
        ~EndGuard() { form->EndBusy(); }
    } guard{this};
    return MessageDlg(Msg, DlgType, Buttons);
}

void TFOBasis::SetToolButtons(TToolButtons Set)
{
    // Stored before the broadcast, so that a listener reading the set back during the message gets
    // the new one.
    m_toolButtons = Set;
    if (TMM* mm = TMM::instance()) mm->ZP()->Broadcast(MSG_TOOLBAR_VISIBLE);
}

void TFOBasis::SetEnabledToolButtons(TToolButtons Set)
{
    m_enabledToolButtons = Set;
    if (TMM* mm = TMM::instance()) mm->ZP()->Broadcast(MSG_TOOLBAR_ENABLED);
}

void TFOBasis::SetActionReceiver(IActionReceiver* Receiver)
{
    QObject* ReceiverOwner = Receiver ? Receiver->GetReceiverOwner() : nullptr;
    // The link to the former receiver's owner has to go first; otherwise the end of that owner
    // would still close this window. A receiver that names no owner leaves the window without such
    // a link.
    if (m_receiverConnection) disconnect(m_receiverConnection);
    m_actionReceiver = Receiver;
    if (Receiver && ReceiverOwner)
        // The window lives as long as the one that opened it.
        m_receiverConnection = connect(ReceiverOwner, &QObject::destroyed, this, [this] {
            // Cleared before close, because the close runs overridable code that should no longer
            // find the receiver.
            m_actionReceiver = nullptr;
            close();
            FreeWhenNoMessageIsOpen(this);
        });
}

// Translates the function and paging keys into the virtual commands, so a descendant changes a
// command and not the key handling. F3 and Page Up step back, F4 and Page Down step forward.
void TFOBasis::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    const bool ctrl = Shift & Qt::ControlModifier;
    auto step = [&](bool prior) {
        // A positioning list with Tag 1 takes the step in place of this window. Holding Ctrl
        // bypasses the list and pages this window's own records.
        TFOBasis* list = PositioningListWindow.data();
        if (list && !ctrl && list->Tag() == 1) {
            prior ? list->PriorRecord() : list->NextRecord();
            return;
        }
        TWindowModule* module = GetDataModule();
        data::DataSet* master = module ? module->GetMasterDataSet() : nullptr;
        // Paging needs an open master data set; without one the key has no effect.
        if (master && master->Active()) prior ? PriorRecord() : NextRecord();
    };
    switch (Key) {
    case Qt::Key_F2:
        SaveChanges();
        break;
    case Qt::Key_F3:
    case Qt::Key_PageUp:
        step(true);
        break;
    case Qt::Key_F4:
    case Qt::Key_PageDown:
        step(false);
        break;
    case Qt::Key_F5:
        NewRecord();
        break;
    case Qt::Key_F6:
        InsertLine();
        break;
    case Qt::Key_F7:
        EditLine();
        break;
    case Qt::Key_F8:
        DeleteLine();
        break;
    case Qt::Key_F12:
        if (TMM* mm = TMM::instance()) mm->Send(MSG_KEY_F12, 0, this);
        break;
    default:
        break;
    }
}

void TFOBasis::ZPSourceMessage(TZPMessage& Mess)
{
    switch (Mess.Msg) {
    case MSG_WINDOW_RESTORE:
        // The sender is compared because a window may receive the message about another window;
        // only the one it concerns reacts.
        if (Mess.Sender == this) WindowDeactivated();
        break;
    case MSG_WINDOW_REFRESH:
        // changeEvent sets m_mayRefresh when the window has become active. While the flag is
        // false, a refresh request is passed over.
        if (Mess.Sender == this && m_mayRefresh) {
            try {
                RefreshData();
            } catch (const std::exception&) {
                // A failed reload leaves the shown data; the next activation tries again.
            }
        }
        break;
    case MSG_OPTION_CHANGED:
    case MSG_OPTION_INIT: {
        TOptionPayload option;
        // A payload that cannot be read is ignored, and the window keeps its present setting.
        if (ReadOptionPayload(Mess.Value, option)) OptionChanged(option.Number, option.Value);
        break;
    }
    default:
        break;
    }
}

void TFOBasis::FormCloseQuery(bool& /*CanClose*/) {}

void TFOBasis::FormClose(TCloseAction& Action)
{
    // Closing must not lose what the user typed: the post ran before the close was allowed (see
    // closeEvent); a post that fails here as well cancels, as the window is going anyway.
    try {
        if (TWindowModule* module = GetDataModule())
            module->PostEdits();
        else
            CancelEdits();
    } catch (const std::exception&) {
        CancelEdits();
    }
    // Hide is only the preset: an override that calls this method first can choose another action,
    // which closeEvent then carries out.
    Action = TCloseAction::Hide;
    if (auto* ownerForm = qobject_cast<TFOBasis*>(parent())) ownerForm->show();
    // The result must not stay 0, because ShowAndWait takes 0 for "still open". A window closed
    // without a button has a modal result of 0 and so reports mrCancel.
    m_closeResult = m_modalResult != 0 ? m_modalResult : mrCancel;
}

void TFOBasis::keyPressEvent(QKeyEvent* event)
{
    // A key gets here only if the focused child did not use it up. The base class receives it
    // afterwards even when FormKeyDown has acted on it.
    FormKeyDown(event->key(), event->modifiers());
    TFOVater::keyPressEvent(event);
}

void TFOBasis::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    // The veto is asked for first, so a close refused by a descendant posts nothing.
    FormCloseQuery(canClose);
    if (canClose) {
        // The pending edits are posted while the close can still be refused: a record the database
        // rejects keeps the window open with the user's values and the reason shown.
        if (TWindowModule* module = GetDataModule()) {
            try {
                module->PostEdits();
            } catch (const std::exception& e) {
                ShowError(e);
                canClose = false;
            }
        }
    }
    if (!canClose) {
        // The window stays open and FormClose has not run, so the close result is unchanged and a
        // waiting ShowAndWait keeps waiting.
        event->ignore();
        return;
    }
    TCloseAction action = TCloseAction::Hide;
    FormClose(action);
    event->accept();
    // Hide needs no branch, because Qt hides a widget whose close event is accepted. None takes
    // the acceptance back, though FormClose has already run by then.
    if (action == TCloseAction::Free)
        FreeWhenNoMessageIsOpen(this);
    else if (action == TCloseAction::None)
        event->ignore();
}

void TFOBasis::changeEvent(QEvent* event)
{
    TFOVater::changeEvent(event);
    // ActivationChange is sent on losing the activation as well; only becoming the active window
    // counts here.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
    if (m_busyCount == 0)
        if (TMM* mm = TMM::instance()) mm->Send(MSG_WINDOW_ACTIVATED, 0, this);
    // Set after the message has been sent, so this activation does not itself permit a refresh
    // asked for while the message is still being handled.
    m_mayRefresh = true;
}

TWindowModule* TFOBasis::GetMasterModule() const
{
    TWindowModule* module = GetDataModule();
    // The class is compared by its name in the meta-object, so a module with another base gives
    // nullptr, just like no module.
    return module && module->inherits("TDMVaterMaster") ? module : nullptr;
}

// Returns true only when the file was handed over for opening. In every other case the user has
// already been told the reason, so the caller need not show a message of its own.
bool TFOBasis::ShellOpen(const QString& FileName)
{
    const ShellStatus status = Shell::open(FileName);
    if (status == ShellStatus::Ok) return true;
    QString text;
    switch (status) {
    case ShellStatus::FileNotFound:
    case ShellStatus::PathNotFound:
        text = QStringLiteral("Die Datei wurde im angegebenen Pfad nicht gefunden");
        break;
    case ShellStatus::AccessDenied:
        text = QStringLiteral("Die Datei wird gerade verwendet und kann daher nicht angezeigt werden");
        break;
    case ShellStatus::NoAssociation:
        text = QStringLiteral("Der Datei ist keine Anwendung zugeordnet");
        break;
    default:
        text = QStringLiteral("Die Datei kann nicht geöffnet werden");
        break;
    }
    ShowMessageDlg(text, TMsgDlgType::Information, mbOK);
    return false;
}

void TFOBasis::ApplyZoom()
{
    try {
        const int zoom = GetOptionInt(kOptionZoom);
        // The option is a percentage: 120 asks for the ratio 120 to 100. Zero and negative values
        // leave the size unchanged.
        if (zoom > 0) ScaleForm(zoom, 100);
    } catch (const std::exception&) {
        // A zoom that is no number leaves the window at its own size.
    }
}

void TFOBasis::AttachDataHintHandlers()
{
    for (QWidget* w : findChildren<QWidget*>()) {
        if (!IsDataHintControl(w)) continue;
        // The mouse moves over a scrolling control reach its viewport, not the control.
        QWidget* surface = w;
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) surface = area->viewport();
        // Without tracking, Qt reports mouse moves only while a button is held down.
        surface->setMouseTracking(true);
        surface->installEventFilter(this);
        // Keyed by the widget that receives the events, with the control as the value, so
        // eventFilter gets from a viewport or an inner edit back to its control.
        m_hintControls.insert(surface, w);
        // A box's inner edit covers it.
        if (auto* box = qobject_cast<TZPCustomBox*>(w)) {
            box->InnerEdit()->setMouseTracking(true);
            box->InnerEdit()->installEventFilter(this);
            m_hintControls.insert(box->InnerEdit(), w);
        }
    }
}

// Fills the data hint for the control under the mouse. Alt shows the hint, Shift together with Alt
// adds the list of field names, and Ctrl underlines a data label whose Tag is 1.
void TFOBasis::StrgMouseMove(QWidget* Sender, Qt::KeyboardModifiers Shift)
{
    // A control whose hint was filled last is skipped, so the many moves over it do not read the
    // data and rebuild the hint each time.
    if (!Sender || Sender == m_lastHintControl) return;
    if (Sender->inherits("TDBText") && Sender->property("Tag").toInt() == 1) {
        QFont f = Sender->font();
        f.setUnderline(Shift & Qt::ControlModifier);
        Sender->setFont(f);
    }
    TFODataHint* hint = TFODataHint::instance();
    if (!(Shift & Qt::AltModifier)) {
        if (hint) hint->hide();
        return;
    }
    if (!hint) return;
    try {
        data::FieldDataLink* link = ControlDataLink(Sender);
        data::DataSet* ds = link ? link->DataSet() : nullptr;
        if (!ds) return;
        // Remembered only once a data set is known; a control without one is looked at again on
        // the next move.
        m_lastHintControl = Sender;
        // Both stay empty when the data set's owner is no TDMVater; the hint is then shown without
        // them.
        QString location, alias;
        if (auto* module = qobject_cast<TDMVater*>(DataSetOwner(ds)))
            module->GetDataSetLocation(ds, location, alias);
        const QString fieldName = link->FieldName();
        const QString quoted = QLatin1Char('"') + fieldName + QLatin1Char('"');
        hint->LblBefund()->setText(location + QStringLiteral("..") + fieldName + QLatin1Char(';'));
        // For the field OBJEKT of a data set named TABefund this reads [TABefund."OBJEKT"].
        hint->LblReport()->setText(QLatin1Char('[') + ds->objectName() + QLatin1Char('.') + quoted +
                                   QLatin1Char(']'));
        hint->LblReportAlias()->setText(QLatin1Char('[') + alias + QLatin1Char('.') + quoted +
                                        QLatin1Char(']'));
        hint->LbAlias()->setText(QStringLiteral("Alias:"));
        data::Field* field = link->Field();
        // A missing field and a Null value both show the marker, which keeps them apart from an
        // empty text.
        hint->LblWert()->setText(!field || field->IsNull() ? QStringLiteral("[NULL]") : field->AsString());
        hint->LblLookup()->clear();
        if (auto* input = qobject_cast<TZPDBEingabeCombo*>(Sender))
            hint->LblLookup()->setText(
                (input->LookupSource() ? input->LookupSource()->objectName() : QString()) + QLatin1Char(' ') +
                input->LookupField());
        // The labels need their new size first, since the width of the hint is worked out from
        // them below.
        for (QLabel* label : {hint->LblBefund(), hint->LblReport(), hint->LblReportAlias(), hint->LblWert(),
                              hint->LblLookup()})
            label->adjustSize();

        QListWidget* names = hint->LBFieldNames();
        int height = 90;
        if (Shift & Qt::ShiftModifier) {
            // The list is refilled only for another data set or when it is empty, so moving
            // between controls of the same data set keeps it.
            if (m_hintDataSet != ds || names->count() == 0) {
                names->clear();
                names->addItems(ds->FieldNames());
                m_hintDataSet = ds;
            }
            // An empty list gives no usable row height, so the height of the font stands in.
            const int itemHeight = names->count() > 0 && names->sizeHintForRow(0) > 0
                                       ? names->sizeHintForRow(0)
                                       : names->fontMetrics().height();
            // With 20 names of 16 pixels this gives 10 * 16 + 30 = 190, and the hint becomes 280
            // high. The division drops a remainder, so 21 names give the same height.
            const int listHeight = (names->count() / 2) * itemHeight + 30;
            names->resize(names->width(), listHeight);
            names->show();
            height = listHeight + 90;
        } else {
            names->hide();
        }
        // With labels 200 and 260 wide and LblBefund at x = 10, the width is 260 + 10 + 50 = 320.
        const int width =
            std::max(hint->LblReport()->width(), hint->LblBefund()->width()) + hint->LblBefund()->x() + 50;
        const QScreen* screen = QGuiApplication::primaryScreen();
        hint->setGeometry(QRect(screen ? screen->geometry().topLeft() : QPoint(), QSize(width, height)));
        hint->show();
    } catch (const std::exception&) {
        // The hint is a help for support staff; a field it cannot read shows no hint.
    }
}

// Lays the editor over Target and remembers where the focus goes from there. Of m_focusControl and
// m_focusGrid at most one is set, and the step handlers go by which one it is. For a read-only
// label both stay empty, so those handlers move nothing.
void TFOBasis::ShowFocusCtrl(QWidget* Target, QWidget* Editor, int ExtraWidth)
{
    if (!Target || !Editor) return;
    m_focusGrid = nullptr;
    m_focusColumn = -1;
    if (Target->inherits("TDBText")) {
        // A read-only data label: the editor edits the label's field (the boiler display stands for
        // the type name).
        m_focusControl = nullptr;
        if (auto* edit = qobject_cast<TZPDBEdit*>(Editor)) {
            QString fieldName = Target->property("DataField").toString();
            if (fieldName.compare(QLatin1String("Kesselanzeige"), Qt::CaseInsensitive) == 0)
                fieldName = QStringLiteral("TYPBEZEICHNUNG");
            edit->SetDataSource(
                qobject_cast<data::DataSource*>(Target->property("DataSource").value<QObject*>()));
            edit->SetDataField(fieldName);
        }
    } else {
        m_focusControl = Target;
    }
    QWidget* editorParent = Editor->parentWidget();
    // The two widgets may have different parents, so the position goes through global coordinates
    // into those of the editor's parent.
    const QPoint topLeft =
        editorParent ? editorParent->mapFromGlobal(Target->mapToGlobal(QPoint(0, 0))) : Target->pos();
    Editor->setGeometry(topLeft.x(), topLeft.y(), Target->width() + ExtraWidth, Target->height());
    if (auto* edit = qobject_cast<TZPCustomEdit*>(Editor)) {
        // The callbacks hold a guarded pointer, because the editor may live longer than this
        // window.
        QPointer<TFOBasis> self(this);
        // Callbacks that are already assigned are kept, so an editor can bring its own, and
        // showing it again does not replace them.
        if (!edit->OnExit)
            edit->OnExit = [self](QObject* s) {
                if (self) self->FocusCtrlOnExit(s);
            };
        if (!edit->OnNextCtrl)
            edit->OnNextCtrl = [self](QObject* s) {
                if (self) self->FocusCtrlOnNext(s);
            };
        if (!edit->OnPrevCtrl)
            edit->OnPrevCtrl = [self](QObject* s) {
                if (self) self->FocusCtrlOnPrev(s);
            };
    }
    Editor->show();
    // The editor covers Target exactly and has to lie on top of it to be seen.
    Editor->raise();
    Editor->setFocus(Qt::OtherFocusReason);
}

// Lays the editor over a cell of the current row, or of row 0 when there is no current one. Unlike
// the overload for a control, it leaves the editor's callbacks as they are.
void TFOBasis::ShowFocusCtrl(QAbstractItemView* Grid, int Column, QWidget* Editor)
{
    if (!Grid || !Grid->model() || !Editor) return;
    m_focusControl = nullptr;
    m_focusGrid = Grid;
    m_focusColumn = Column;
    const int row = Grid->currentIndex().isValid() ? Grid->currentIndex().row() : 0;
    const QRect cell = Grid->visualRect(Grid->model()->index(row, Column));
    QWidget* editorParent = Editor->parentWidget();
    // visualRect answers in viewport coordinates, so the mapping starts from the viewport and not
    // from the grid, whose headers and frame would shift the editor.
    const QPoint topLeft = editorParent
                               ? editorParent->mapFromGlobal(Grid->viewport()->mapToGlobal(cell.topLeft()))
                               : cell.topLeft();
    Editor->setGeometry(QRect(topLeft, cell.size()));
    Editor->show();
    Editor->raise();
    Editor->setFocus(Qt::OtherFocusReason);
}

QAbstractItemView* TFOBasis::FocusGrid() const
{
    // The cast relies on m_focusGrid being filled only with an item view, as the grid overload of
    // ShowFocusCtrl does.
    return static_cast<QAbstractItemView*>(m_focusGrid.data());
}

void TFOBasis::FocusCtrlOnExit(QObject* Sender)
{
    // The editor is only hidden, so the same one can be shown over the next control.
    if (auto* editor = qobject_cast<QWidget*>(Sender)) editor->hide();
}

namespace {

void StepGridColumn(QAbstractItemView* grid, int delta)
{
    // The grid takes the focus back even when no step is possible. At the edge the cell stays: in
    // column 3 of 4 a step of 1 gives 4, which is out of range.
    grid->setFocus(Qt::OtherFocusReason);
    const QModelIndex current = grid->currentIndex();
    if (!current.isValid()) return;
    const int column = current.column() + delta;
    if (column >= 0 && column < grid->model()->columnCount())
        grid->setCurrentIndex(grid->model()->index(current.row(), column));
}

} // namespace

void TFOBasis::FocusCtrlOnNext(QObject* Sender)
{
    if (m_focusControl) {
        // The floating editor may sit among the control's siblings: it is stepped over.
        QWidget* w = GetNextTabControl(m_focusControl);
        // When the next control is the editor that sent the event, one further step leads past it;
        // otherwise the focus would stay in the editor.
        if (w && w == Sender) w = GetNextTabControl(w);
        if (w) w->setFocus(Qt::TabFocusReason);
    } else if (m_focusGrid) {
        StepGridColumn(FocusGrid(), 1);
    }
}

// Mirrors FocusCtrlOnNext: the search runs backwards, and a grid steps one column to the left.
void TFOBasis::FocusCtrlOnPrev(QObject* Sender)
{
    if (m_focusControl) {
        QWidget* w = GetPriorTabControl(m_focusControl);
        if (w && w == Sender) w = GetPriorTabControl(w);
        if (w) w->setFocus(Qt::BacktabFocusReason);
    } else if (m_focusGrid) {
        StepGridColumn(FocusGrid(), -1);
    }
}

bool TFOBasis::OnDragOver(QWidget* Sender, QObject* Source, int /*X*/, int Y)
{
    // The panel follows the mouse even when the drag is refused below.
    StepPanel(Sender, Y);
    return Source && Source->objectName() == QLatin1String("DragBemerkung");
}

bool TFOBasis::OnDragOverMangel(QWidget* Sender, QObject* Source, int /*X*/, int Y)
{
    StepPanel(Sender, Y);
    return Source && Source->inherits("TZPDragButton");
}

// Finds the container around the drop point and starts a new remark through its matching button.
// The source's object name decides the kind: tag 0 for DragBemerkung, tag 1 for DragMangel; other
// sources do nothing.
void TFOBasis::OnDragDrop(QWidget* Sender, QObject* Source, int /*X*/, int /*Y*/)
{
    if (!Source) return;
    int tag;
    if (Source->objectName() == QLatin1String("DragBemerkung"))
        tag = 0;
    else if (Source->objectName() == QLatin1String("DragMangel"))
        tag = 1;
    else
        return;
    // The search starts at the sender itself and climbs to the nearest container; a drop outside
    // any container has no effect.
    QWidget* container = Sender;
    while (container && !IsDropContainer(container))
        container = container->parentWidget();
    if (!container) return;
    if (container->inherits("TZPDBCtrlGrid")) {
        // The grid's current panel holds the record's controls.
        container = container->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        if (!container) return;
    }
    for (QWidget* child : container->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Only direct children are looked at, and the first match ends the search. A button
        // without a Tag property reads as 0 and so takes the DragBemerkung drops.
        if (!child->inherits("TZPBemerkButton") || child->property("Tag").toInt() != tag) continue;
        // The button's own NewRemark is preferred when the meta-object knows it; otherwise a click
        // stands in for it.
        if (child->metaObject()->indexOfMethod("NewRemark()") >= 0)
            QMetaObject::invokeMethod(child, "NewRemark");
        else if (auto* button = qobject_cast<QAbstractButton*>(child))
            button->click();
        return;
    }
}

void TFOBasis::AttachDropTarget(QWidget* Control, bool Mangel)
{
    if (!Control) return;
    // Qt sends no drag events to a widget that does not accept drops, and the filter would then
    // see nothing.
    Control->setAcceptDrops(true);
    Control->installEventFilter(this);
    // The stored flag chooses the test while dragging: true asks OnDragOverMangel, false asks
    // OnDragOver. Attaching a control again replaces its flag.
    m_dropTargets.insert(Control, Mangel);
}

bool TFOBasis::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        // The move is only observed: it goes on to the base class below, and the control still
        // receives it. A control destroyed in the meantime gives null and is skipped.
        if (QWidget* control = m_hintControls.value(watched).data())
            StrgMouseMove(control, static_cast<QMouseEvent*>(event)->modifiers());
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
        if (m_dropTargets.contains(watched)) {
            // The enter event derives from the move event, so the one cast serves both.
            auto* e = static_cast<QDragMoveEvent*>(event);
            auto* target = static_cast<QWidget*>(watched);
            const QPoint p = e->position().toPoint();
            const bool accept = m_dropTargets.value(watched)
                                    ? OnDragOverMangel(target, e->source(), p.x(), p.y())
                                    : OnDragOver(target, e->source(), p.x(), p.y());
            if (accept)
                e->acceptProposedAction();
            else
                e->ignore();
            // Returning true keeps the event from the control, whose own drag handling would
            // otherwise decide again.
            return true;
        }
        break;
    case QEvent::Drop:
        if (m_dropTargets.contains(watched)) {
            auto* e = static_cast<QDropEvent*>(event);
            const QPoint p = e->position().toPoint();
            OnDragDrop(static_cast<QWidget*>(watched), e->source(), p.x(), p.y());
            e->acceptProposedAction();
            return true;
        }
        break;
    default:
        break;
    }
    return TFOVater::eventFilter(watched, event);
}

data::DataSet* ModuleDataSet(QObject* Module, const QString& Name)
{
    if (!Module) return nullptr;
    // Looks only at the module's direct children; a data set of that name further down gives
    // nullptr.
    return Module->findChild<data::DataSet*>(Name, Qt::FindDirectChildrenOnly);
}

TZPBitBtn* ThemeGlyphButton(const char* Name, const char* Hint, const char* Icon, QWidget* Parent,
                            int GlyphSize, QSize ButtonSize)
{
    auto* b = new TZPBitBtn(Parent);
    b->setObjectName(QString::fromLatin1(Name));
    // The tool tip is read as UTF-8 and may hold umlauts, while the object name above is read as
    // Latin-1.
    b->setToolTip(QString::fromUtf8(Hint));
    UseIconTheme();
    b->SetGlyph(ThemeIcon(Icon).pixmap(GlyphSize, GlyphSize).toImage());
    b->setFixedSize(ButtonSize);
    return b;
}
