/*
 * Ties a window's own data sets to the window's life and routes remark requests to a note window
 * held by a weak pointer. The data sets open after construction, close and reopen on undo, and
 * close again in the destructor. Edit and new requests share one runner, which looks up the note
 * window at each call and turns a database error into a message box.
 */
#include "shell/windows/FormBasisBemerkung.h"

#include "foundation/errors/IErrorHandler.h"
#include "platform/data/DataSet.h"
#include "platform/firebird/FbError.h"
#include "shell/interfaces/INoteWindow.h"

TFOBasisBemerkung::TFOBasisBemerkung(QWidget* owner, const QString& name) : TFOBasisMain(owner, name) {}

TFOBasisBemerkung::~TFOBasisBemerkung()
{
    // The child data sets still exist here, since QObject deletes children in its own destructor.
    // A virtual call in a destructor stops at this class, so a descendant's override does not run.
    CloseDataSets();
}

void TFOBasisBemerkung::AfterConstruction()
{
    TFOBasisMain::AfterConstruction();
    // Children may have added data sets of their own while being built; they open with the window.
    OpenDataSets();
    // Copied once: a source set on the owner later does not reach this window.
    if (auto* ownerWindow = qobject_cast<TFOBasisBemerkung*>(parent()))
        if (ownerWindow->BemerkungSource()) SetBemerkungSource(ownerWindow->BemerkungSource());
}

void TFOBasisBemerkung::OpenDataSets()
{
    for (data::DataSet* ds : findChildren<data::DataSet*>(QString(), Qt::FindDirectChildrenOnly))
        if (ds->Tag() != 1) ds->Open();
}

void TFOBasisBemerkung::CloseDataSets()
{
    for (data::DataSet* ds : findChildren<data::DataSet*>(QString(), Qt::FindDirectChildrenOnly))
        ds->Close();
}

void TFOBasisBemerkung::CancelChanges()
{
    TFOBasisMain::CancelChanges();
    // This also closes data sets with Tag 1, which OpenDataSets then leaves closed.
    CloseDataSets();
    OpenDataSets();
}

void TFOBasisBemerkung::FormClose(TCloseAction& Action)
{
    TFOBasisMain::FormClose(Action);
    // Set after the base call, so it replaces whatever action the base chose.
    Action = TCloseAction::Hide;
}

void TFOBasisBemerkung::SetBemerkungSource(QObject* Source)
{
    m_source = Source;
}

INoteWindow* TFOBasisBemerkung::NoteWindow() const
{
    return dynamic_cast<INoteWindow*>(m_source.data());
}

QString TFOBasisBemerkung::LockedNoteText()
{
    return QStringLiteral("Die aktuelle Bemerkung wird gerade in einem anderen Fenster,\n\roder von einem "
                          "anderen User bearbeitet und ist daher derzeit gesperrt");
}

void TFOBasisBemerkung::RunNoteStep(const std::function<void(INoteWindow&)>& step)
{
    INoteWindow* note = NoteWindow();
    // Without a living note window the request is dropped silently.
    if (!note) return;
    try {
        step(*note);
    } catch (const fb::Error& e) {
        QString text;
        // Tested first, so a lock conflict never reaches the global error handler.
        if (e.sqlCode() == -913) {
            text = LockedNoteText();
        } else if (IErrorHandler* handler = GlobalErrorHandler()) {
            handler->HandleError(e, m_source.data());
            text = handler->GetMessage();
        }
        // Covers both a missing handler and one that supplies no text.
        if (text.isEmpty()) text = e.message();
        ShowMessageDlg(text, TMsgDlgType::Error, mbOK);
        if (auto* window = qobject_cast<TFOBasis*>(m_source.data()))
            if (TWindowModule* module = window->GetDataModule()) module->CancelEdits();
    }
}

void TFOBasisBemerkung::BemerkungEdit(QObject* Sender, const QVariant& MasterId, int Typ,
                                      const QVariant& DetailId)
{
    RunNoteStep([&](INoteWindow& note) { note.ShowNotes(Sender, MasterId, Typ, DetailId); });
}

void TFOBasisBemerkung::BemerkungNew(QObject* Sender, const QVariant& MasterId, int Typ,
                                     const QVariant& DetailId)
{
    RunNoteStep([&](INoteWindow& note) { note.AddNote(Sender, MasterId, Typ, DetailId); });
}
