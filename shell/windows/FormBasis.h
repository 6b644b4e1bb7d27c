#pragma once

#include "shell/interfaces/TWindowModule.h"
#include "shell/windows/FormVater.h"

#include "foundation/errors/MessageDlg.h"

#include <QHash>
#include <QPointer>
#include <QSize>
#include <QVariant>
#include <exception>

class IActionReceiver;
class QAbstractItemView;
class TZPBitBtn;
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
// The data set of that name owned directly by the module (no search in nested modules); nullptr
// when there is none or Module is nullptr.
data::DataSet* ModuleDataSet(QObject* Module, const QString& Name);

// A tool button of a window: the hint and the icon theme's picture of the freedesktop name as glyph,
// of a fixed size.
TZPBitBtn* ThemeGlyphButton(const char* Name, const char* Hint, const char* Icon, QWidget* Parent,
                            int GlyphSize = 16, QSize ButtonSize = QSize(28, 25));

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
    // The bound module when it is a master-data module (TDMVaterMaster and its descendants), else
    // nullptr.
    TWindowModule* GetMasterModule() const;
    void SetCaptionYear(const QString& Text);

    // Opens the file with its associated program; a failure is shown as an information box with the
    // reason. False when the file could not be opened.
    bool ShellOpen(const QString& FileName);
    // Scales the window by option ZOOM (245) percent when above 0; a value that is no number changes
    // nothing.
    void ApplyZoom();

    // The data hint: every data-aware control of the window reports its mouse moves to StrgMouseMove.
    void AttachDataHintHandlers();
    // With Alt held, fills and shows the data-hint window for the control under the mouse (the data
    // set, field, report names and value of its field; with Shift also the data set's field names);
    // without Alt it hides the hint. Only for a control other than the last one shown.
    virtual void StrgMouseMove(QWidget* Sender, Qt::KeyboardModifiers Shift);
    QWidget* LastHintControl() const { return m_lastHintControl; }

    // The floating in-place editor over a control: the editor takes the control's place (and
    // ExtraWidth more width), is shown and focused. A read-only data label binds the editor to its
    // field first.
    void ShowFocusCtrl(QWidget* Target, QWidget* Editor, int ExtraWidth);
    // The same over the cell of the current row in a grid column (0-based).
    void ShowFocusCtrl(QAbstractItemView* Grid, int Column, QWidget* Editor);
    QWidget* FocusControl() const { return m_focusControl; }
    QAbstractItemView* FocusGrid() const;
    int FocusColumn() const { return m_focusColumn; }
    // The editor's exit hides it; its next and previous steps move to the neighbouring control (by tab
    // order among the focusable siblings) or grid column.
    virtual void FocusCtrlOnExit(QObject* Sender);
    virtual void FocusCtrlOnNext(QObject* Sender);
    virtual void FocusCtrlOnPrev(QObject* Sender);

    // Dragging remarks and defects onto a record. The remark drag button is named "DragBemerkung",
    // the defect drag buttons "DragMangel". OnDragOver accepts the remark button, OnDragOverMangel any
    // drag button; over a panel grid the panel under the mouse becomes the current one. OnDragDrop
    // clicks the remark button (Tag 0, or the defect button Tag 1) of the group box, panel or grid
    // panel that holds Sender.
    virtual bool OnDragOver(QWidget* Sender, QObject* Source, int X, int Y);
    virtual bool OnDragOverMangel(QWidget* Sender, QObject* Source, int X, int Y);
    virtual void OnDragDrop(QWidget* Sender, QObject* Source, int X, int Y);
    // Makes the control a drop target whose drags go to OnDragOver (or OnDragOverMangel) and
    // OnDragDrop.
    void AttachDropTarget(QWidget* Control, bool Mangel = false);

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
    bool eventFilter(QObject* watched, QEvent* event) override;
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
    QPointer<QWidget> m_lastHintControl;
    QPointer<QObject> m_hintDataSet;
    QPointer<QWidget> m_focusControl;
    QPointer<QWidget> m_focusGrid; // a QAbstractItemView
    int m_focusColumn = -1;
    QHash<QObject*, QPointer<QWidget>> m_hintControls;
    QHash<QObject*, bool> m_dropTargets;
};

// The one open list window (object pool or work list) through which F3 and F4 step; nullptr when
// none is registered.
extern QPointer<TFOBasis> PositioningListWindow;
