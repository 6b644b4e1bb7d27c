#pragma once

#include "shell/interfaces/IDynForm.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

class IReportScriptMerger;
class TDMFastScript;
class TZPFrxReport;
namespace reportkit {
class Report;
struct DialogControl;
struct Page;
} // namespace reportkit

// The form module of a dynamic form: it turns the dialog pages of a newer-generation template into live
// controls on the containers of its host window, binds them to the host's data sources and runs the
// template's script as their code. The host window owns the controls; the module keeps the list of
// them and the list of their events ("Control_OnClick=Procedure").
class TDMDynForm : public QObject, public IDynForm
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMDynForm)

public:
    explicit TDMDynForm(QObject* owner = nullptr);
    ~TDMDynForm() override;

    // IDynForm
    void SetScriptMerger(QObject* Merger) override;
    void LoadForm(QIODevice& Template, QObject* Consumer) override;
    QVariant CallFunction(const QString& Name, const QVariant& Params) override;

    // The report component asks for a base template while loading one that inherits: the merger loads it.
    void frxReportLoadTemplate(reportkit::Report& Report, const QString& TemplateName);

    TZPFrxReport* frxReport = nullptr;
    TDMFastScript* Script() const { return m_script; }
    // The page containers and the created controls, in creation order.
    QList<QWidget*> Controls() const;
    // "Control_Event=Procedure" lines.
    const QStringList& Events() const { return m_events; }
    IDynFormHost* Host() const { return m_host; }

    // Runs the event of a control: the procedure named for it is called with the control's name.
    void RunEvent(QObject* Sender, const QString& EventName);
    // The mouse moved over a data-aware control without a script procedure for it: with Alt held the
    // window's data hint shows where the control's value comes from.
    void ShowDataHint(QWidget* Control, Qt::KeyboardModifiers Modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildPage(const reportkit::Page& Page);
    void CreateControl(const reportkit::DialogControl& Control, QWidget* Container);
    void ConnectEvents(const reportkit::DialogControl& Control, QWidget* Created, const QString& ClassName);
    QString EventProcedure(const QString& ControlName, const QString& EventName) const;

    TDMFastScript* m_script = nullptr;
    QList<QPointer<QWidget>> m_controls;
    QStringList m_events;
    IDynFormHost* m_host = nullptr;
    QPointer<QObject> m_hostObject;
    IReportScriptMerger* m_merger = nullptr;
    QPointer<QWidget> m_lastHint;
    // the surfaces whose events stand for a control (the control itself, a box's inner edit, a list's
    // viewport), and the controls whose mouse moves show the data hint
    QHash<QObject*, QWidget*> m_surfaces;
    QHash<QWidget*, bool> m_hintControls;
};

// Registers the form module by class name ("TDMDynForm") and the main window's loader of dialog
// reports, which hands a window that hosts a dynamic form to the catalogue's LoadReportTo.
void RegisterDynForms();
