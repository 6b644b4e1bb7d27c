#pragma once

#include "shell/FormVater.h"
#include "shell/TWindowModule.h"

#include "foundation/MessageDlg.h"

#include <QPointer>
#include <QVariant>
#include <exception>

class IActionReceiver;
class TZPMessageSource;
struct TZPMessage;

namespace data {
class DataSet;
}

// Bit numbers of the main window's tool-bar buttons in the two 32-bit sets of a data window.
enum TToolButtonKind
{
    tbPrint = 0,
    tbErledigungen = 1,
    tbSave = 2,
    tbReload = 3,
    tbNew = 4,
    tbDelete = 5,
    tbInsertLine = 6,
    tbDeleteLine = 8,
    tbPartyFilter = 9,
    tbSortTable = 10,
    tbDragRemark = 11,
    tbSearch = 13,
    tbNavigate = 14,
    tbMap = 15,
    tbExplorer = 16
};
using TToolButtons = quint32;
constexpr TToolButtons ToolButton(TToolButtonKind kind)
{
    return TToolButtons(1) << unsigned(kind);
}

// Every data source owned by Owner (direct children, in child order) gets the data set named "TA"
// followed by the source's name without its first two characters, owned directly by Module; nullptr
// when the module owns none or Module is nullptr. ERuVexaError when the component of that name is
// not a data set.
void BindDataSourcesByName(QObject* Owner, QObject* Module);

// An error that knows the control in which it arose; ShowError focuses that control.
class EControlError : public std::exception
{
public:
    EControlError(const QString& message, QWidget* control);
    const char* what() const noexcept override { return m_utf8.constData(); }
    const QString& message() const { return m_message; }
    QWidget* control() const { return m_control; }

private:
    QString m_message;
    QByteArray m_utf8;
    QPointer<QWidget> m_control;
};

// Root of the data windows: one bound data module, the fixed protocol of new, save, undo, delete
// and line operations behind the function keys, the tool-bar sets announced on the bus, the busy
// counter around message boxes and the close protocol.
class TFOBasis : public TFOVater
{
    Q_OBJECT

public:
    explicit TFOBasis(QWidget* owner = nullptr, const QString& name = QStringLiteral("FOBasis"));
    ~TFOBasis() override;

    void AfterConstruction() override;

    TZPMessageSource* ZPSource() const { return m_zpSource; }

    // Protocol, in slot order.
    virtual void SendAllOptions();
    virtual TWindowModule* CreateDataModule();
    virtual TWindowModule* GetDataModule() const;
    virtual void InitControls();
    virtual void DataModuleChanged();
    virtual void CancelEdits();
    virtual int ShowError(const std::exception& E);
    virtual void RefreshData();
    virtual void WindowDeactivated();
    virtual void AfterInit();
    virtual void OptionChanged(int Number, const QVariant& Value);
    virtual void NewRecord();
    virtual void CancelChanges();
    virtual void SaveChanges();
    virtual void DeleteRecord();
    virtual void InsertLine();
    virtual void EditLine();
    virtual void DeleteLine();
    virtual void PriorRecord();
    virtual void NextRecord();
    virtual void ShowObjekt();
    virtual int ShowAndWait();
    // Empty; the main window asks for the record context of an inspection form (Kind as the form
    // request's value) so that the window sends it to Requester.
    virtual void ProvideRecordData(int Kind, QObject* Requester);

    void SetDataModule(TWindowModule* Module);
    void SetCaptionYear(const QString& Text);

    void BeginBusy() { ++m_busyCount; }
    void EndBusy() { --m_busyCount; }
    int BusyCount() const { return m_busyCount; }
    // The message box of the window, with the busy counter raised while it is open.
    int ShowMessageDlg(const QString& Msg, TMsgDlgType DlgType, int Buttons);

    TToolButtons ToolButtons() const { return m_toolButtons; }
    TToolButtons EnabledToolButtons() const { return m_enabledToolButtons; }
    void SetToolButtons(TToolButtons Set);
    void SetEnabledToolButtons(TToolButtons Set);

    // The window closes and is released together with the receiver's owner.
    void SetActionReceiver(IActionReceiver* Receiver);
    IActionReceiver* GetActionReceiver() const { return m_actionReceiver; }

    bool MayRefresh() const { return m_mayRefresh; }
    void SetMayRefresh(bool on) { m_mayRefresh = on; }
    int CloseResult() const { return m_closeResult; }
    bool DeleteLineConfirmed() const { return m_deleteLineConfirmed; }
    // False when the last SaveChanges showed an error instead of saving.
    bool LastSaveSucceeded() const { return m_lastSaveSucceeded; }

    // The window's modal result, read into CloseResult on close (0 = none).
    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int result) { m_modalResult = result; }

    // The list windows keep it at 1 while they position the record windows.
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    // Handlers.
    virtual void FormKeyDown(int Key, Qt::KeyboardModifiers Shift);
    virtual void ZPSourceMessage(TZPMessage& Mess);
    // Close permission; the base allows closing.
    virtual void FormCloseQuery(bool& CanClose);
    enum class TCloseAction
    {
        None,
        Hide,
        Free
    };
    virtual void FormClose(TCloseAction& Action);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    TZPMessageSource* m_zpSource = nullptr;
    QPointer<TWindowModule> m_dataModule;
    IActionReceiver* m_actionReceiver = nullptr;
    QMetaObject::Connection m_receiverConnection;
    int m_busyCount = 0;
    bool m_mayRefresh = true;
    TToolButtons m_toolButtons = 0;
    TToolButtons m_enabledToolButtons = 0;
    int m_closeResult = 0;
    int m_modalResult = 0;
    bool m_deleteLineConfirmed = false;
    bool m_lastSaveSucceeded = true;
    int m_tag = 0;
};

// The one open list window (object pool or work list) through which F3 and F4 step; nullptr when
// none is registered.
extern QPointer<TFOBasis> PositioningListWindow;
