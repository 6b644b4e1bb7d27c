/*
 * Gives record windows their shared behaviour: function keys and bus messages become virtual
 * calls, and the record operations implemented here work through the bound data module, doing
 * nothing without one. AfterConstruction must follow the constructor, because it runs the virtual
 * set-up steps and then sends the window its options. Edits are posted before stepping to another
 * record and before closing, so a post that throws stops the step or keeps the window open.
 * Closing stores a nonzero result, which ends the loop in ShowAndWait. While the busy counter is
 * raised, activation is not announced.
 */
#include "shell/FormBasis.h"

#include "foundation/ConnectionGlobals.h"
#include "foundation/ERuVexaError.h"
#include "foundation/MessageIds.h"
#include "foundation/TZPMessageHandler.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "shell/OptionsRegistry.h"
#include "shell/TMM.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>

QPointer<TFOBasis> PositioningListWindow;

namespace {

constexpr int kOptionCount = 290;
constexpr int kOptionWorkingYear = 1;
constexpr int kOptionDeleteOk = 99;

} // namespace

void BindDataSourcesByName(QObject* Owner, QObject* Module)
{
    for (QObject* child : Owner->children()) {
        auto* source = qobject_cast<data::DataSource*>(child);
        if (!source) continue;
        data::DataSet* dataSet = nullptr;
        if (Module) {
            // The first two characters are swapped for "TA": a source named "DSMaster" looks for
            // "TAMaster".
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
        // Also runs without a match, so a source bound earlier is reset to nullptr.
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
    if (TMM* mm = TMM::instance()) m_zpSource->SetMessageHandler(mm->ZP());
    m_zpSource->SetOnMessage(this, &TFOBasis::ZPSourceMessage);
    SetToolButtons(ToolButton(tbSave) | ToolButton(tbReload));
    // Save and reload are bits 2 and 3, so both sets start as 4 | 8 = 12.
    SetEnabledToolButtons(ToolButton(tbSave) | ToolButton(tbReload));
}

TFOBasis::~TFOBasis()
{
    // Cut before the base classes are torn down, so the lambda from SetActionReceiver cannot run
    // on a half-destroyed window.
    if (m_receiverConnection) disconnect(m_receiverConnection);
}

// These steps are virtual and would not reach a derived class from the constructor. Options go out
// last, so OptionChanged finds the controls that InitControls made.
void TFOBasis::AfterConstruction()
{
    TFOVater::AfterConstruction();
    InitControls();
    AfterInit();
    if (isVisible()) RefreshData();
    SendAllOptions();
}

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
        // Sender and addressee are both this window. ZPSourceMessage treats MSG_OPTION_INIT like
        // MSG_OPTION_CHANGED, so one OptionChanged override covers the start values and later
        // changes.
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

int TFOBasis::ShowError(const std::exception& E)
{
    if (auto* dataSetError = dynamic_cast<const ERVDataSetError*>(&E)) {
        ShowMessageDlg(dataSetError->message(), TMsgDlgType::Warning, mbOK);
    } else if (auto* controlError = dynamic_cast<const EControlError*>(&E)) {
        ShowMessageDlg(controlError->message(), TMsgDlgType::Warning, mbOK);
        // Read only after the box has closed: the guarded pointer is null if the control was
        // destroyed meanwhile.
        QWidget* control = controlError->control();
        if (control && control->isVisible() && control->isEnabled() && control->focusPolicy() != Qt::NoFocus)
            control->setFocus();
    } else if (auto* ruvexaError = dynamic_cast<const ERuVexaError*>(&E)) {
        ShowMessageDlg(ruvexaError->message(), TMsgDlgType::Warning, mbOK);
    } else {
        ShowMessageDlg(QString::fromUtf8(E.what()), TMsgDlgType::Warning, mbOK);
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

void TFOBasis::SaveChanges()
{
    // Set before the module check, so a window without a module counts as saved.
    m_lastSaveSucceeded = true;
    TWindowModule* module = GetDataModule();
    if (!module) return;
    try {
        module->Save();
    } catch (const ERuVexaError& e) {
        m_lastSaveSucceeded = false;
        ShowError(e);
    }
}

void TFOBasis::DeleteRecord()
{
    TWindowModule* module = GetDataModule();
    if (!module) return;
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

// Removes no row itself: it records the answer for DeleteLineConfirmed, marks the module modified
// and posts. The question appears only if option 99 is "J"; with another value the deletion counts
// as confirmed.
void TFOBasis::DeleteLine()
{
    bool confirmed = true;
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
        // Posting comes first, so an exception leaves the master on the current record.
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

int TFOBasis::ShowAndWait()
{
    // A result left from an earlier showing would end the loop at once. Only the base FormClose
    // sets this private field again, so an override must call it or the wait goes on.
    m_closeResult = 0;
    show();
    while (m_closeResult == 0)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    return m_closeResult;
}

void TFOBasis::SetDataModule(TWindowModule* Module)
{
    // Only a guarded reference is kept; binding nullptr does not call DataModuleChanged.
    m_dataModule = Module; // the guard clears itself when the module is destroyed
    if (Module) DataModuleChanged();
}

void TFOBasis::SetCaptionYear(const QString& Text)
{
    QString caption = windowTitle();
    const int dash = caption.indexOf(QLatin1Char('-')); // 0-based; 1-based position is dash + 1
    // Cuts the old year with the blank before the dash: in "Liste - 2023" the dash is at 6, p is 7
    // and left(5) keeps "Liste". Without a dash p is size + 2, so the whole caption stays.
    const int p = dash >= 0 ? dash + 1 : int(caption.size()) + 2;
    caption = caption.left(std::max(0, p - 2)) + QStringLiteral(" - ") + Text;
    const QString title = GetProgramSettingStr(QStringLiteral("TITEL"));
    // The contains test keeps the prefix from piling up when the year changes again.
    if (!title.isEmpty() && !caption.contains(title)) caption = title + QStringLiteral(": ") + caption;
    setWindowTitle(caption);
}

int TFOBasis::ShowMessageDlg(const QString& Msg, TMsgDlgType DlgType, int Buttons)
{
    BeginBusy();
    // Lowers the counter on return and on an exception alike; a counter left raised would silence
    // changeEvent for good.
    struct EndGuard
    {
        TFOBasis* form;
        ~EndGuard() { form->EndBusy(); }
    } guard{this};
    return MessageDlg(Msg, DlgType, Buttons);
}

void TFOBasis::SetToolButtons(TToolButtons Set)
{
    // Stored before the broadcast, which carries no set: a receiver has to read it through
    // ToolButtons().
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
    // The former owner must lose its hold first, or its destruction would still close this window.
    if (m_receiverConnection) disconnect(m_receiverConnection);
    m_actionReceiver = Receiver;
    if (Receiver && ReceiverOwner)
        // The window lives as long as the one that opened it.
        m_receiverConnection = connect(ReceiverOwner, &QObject::destroyed, this, [this] {
            // Cleared before close(), so close handlers cannot reach a receiver whose owner is
            // being destroyed.
            m_actionReceiver = nullptr;
            close();
            deleteLater();
        });
}

void TFOBasis::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    const bool ctrl = Shift & Qt::ControlModifier;
    // Steps the registered list window instead of this one while that list has Tag 1. Holding Ctrl
    // bypasses the list: F3 then moves this window's own master, provided it is active.
    auto step = [&](bool prior) {
        TFOBasis* list = PositioningListWindow.data();
        if (list && !ctrl && list->Tag() == 1) {
            prior ? list->PriorRecord() : list->NextRecord();
            return;
        }
        TWindowModule* module = GetDataModule();
        data::DataSet* master = module ? module->GetMasterDataSet() : nullptr;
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
        // Restore and refresh messages count only when this window is the sender; option messages
        // are accepted from others too.
        if (Mess.Sender == this) WindowDeactivated();
        break;
    case MSG_WINDOW_REFRESH:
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
    Action = TCloseAction::Hide;
    if (auto* ownerForm = qobject_cast<TFOBasis*>(parent())) ownerForm->show();
    // Never 0, which would mean "still open" to ShowAndWait: a window closed without a modal
    // result reports mrCancel.
    m_closeResult = m_modalResult != 0 ? m_modalResult : mrCancel;
}

void TFOBasis::keyPressEvent(QKeyEvent* event)
{
    // The base class gets the event afterwards even if the key was handled here.
    FormKeyDown(event->key(), event->modifiers());
    TFOVater::keyPressEvent(event);
}

void TFOBasis::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    // An override can refuse first; in that case nothing is posted.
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
        event->ignore();
        return;
    }
    // Hide is the default. An override of FormClose that calls the base must set its own action
    // afterwards, because the base writes Hide again.
    TCloseAction action = TCloseAction::Hide;
    FormClose(action);
    event->accept();
    if (action == TCloseAction::Free)
        deleteLater();
    else if (action == TCloseAction::None)
        event->ignore();
}

void TFOBasis::changeEvent(QEvent* event)
{
    TFOVater::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
    // A message box raises the counter, so activation changes during it are not announced as a
    // fresh activation.
    if (m_busyCount == 0)
        if (TMM* mm = TMM::instance()) mm->Send(MSG_WINDOW_ACTIVATED, 0, this);
    // Set after the message, so SetMayRefresh(false) holds until this activation has been
    // announced and then lapses.
    m_mayRefresh = true;
}
