/*
 * Gives data modules their shared save, undo and open/close logic, working over a tree in which
 * modules own data sets, data sources and further modules. A save posts the pending edits,
 * announces itself by program message, commits and announces the end; an undo follows the same
 * frame with cancel and rollback. Several steps are empty here or return null, so that a derived
 * module supplies its own posting and deletion. The rest are field checks, which refuse a value by
 * throwing ERVFieldError, and handlers that a module binds to its data sets and fields.
 */
#include "foundation/modules/TDMModuleVater.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/GlobalBusy.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"

namespace {

constexpr int kOptionAutoSave = 103;

// True while a record is open for change, the two states in which CancelEdits has something to
// discard.
bool editing(const data::DataSet* ds)
{
    return ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert;
}

// The field's own constraint message wins over the caller's default. A check that passes no
// default throws with an empty text when the field has none.
[[noreturn]] void fieldError(const data::Field& field, const QString& defaultText = {})
{
    const QString& own = field.ConstraintErrorMessage();
    throw ERVFieldError(own.isEmpty() ? defaultText : own);
}

} // namespace

TDMModuleVater::TDMModuleVater(QObject* owner) : TDMVater(owner)
{
    ZPSoruce->SetOnMessage([this](TZPMessage& m) { ZPSoruceMessage(m); });
    m_busy = false;
    // Read once here; later changes arrive through OptionChanged. Only "J" switches it on.
    m_autoSave = ReadOptionText(kOptionAutoSave) == QLatin1String("J");
}

TDMModuleVater::~TDMModuleVater()
{
    DisarmOwnEvents();
    // The derived part is already destroyed at this point, so the call names this class's version
    // explicitly.
    TDMModuleVater::DisableControls();
}

void TDMModuleVater::RaiseDeleteError(data::DataSet& DataSet, int ConstraintNumber, data::DataAction& Action)
{
    // Set before the base call, so that the flag stands even when that call throws.
    m_errorSeen = true;
    TDMVater::RaiseDeleteError(DataSet, ConstraintNumber, Action);
}

void TDMModuleVater::RaiseReferenceError(data::DataSet& DataSet, int ConstraintNumber,
                                         data::DataAction& Action)
{
    m_errorSeen = true;
    TDMVater::RaiseReferenceError(DataSet, ConstraintNumber, Action);
}

void TDMModuleVater::RaiseUniqueError(data::DataSet& DataSet, int ConstraintNumber, data::DataAction& Action)
{
    m_errorSeen = true;
    TDMVater::RaiseUniqueError(DataSet, ConstraintNumber, Action);
}

void TDMModuleVater::OptionChanged(int Number, const QVariant& Value)
{
    if (Number == kOptionAutoSave) m_autoSave = Value.toString() == QLatin1String("J");
}

void TDMModuleVater::Commit()
{
    QList<TZPTransaction*> open;
    // The contains test matters when both getters return the same transaction: the list then holds
    // one entry, prepare is skipped and it is committed once.
    for (TZPTransaction* t : {Transaction(), ThirdTransaction()})
        if (t && t->Active() && !open.contains(t)) open << t;
    // With two transactions a refused second commit would leave half the save written: both are
    // prepared first (the database's commit checks run there), and a refusal undoes both.
    if (open.size() > 1) {
        try {
            for (TZPTransaction* t : open)
                t->prepare();
        } catch (...) {
            Rollback();
            // The rollback has already discarded the changes, so nothing is left to save. The
            // rethrow keeps Save from sending MSG_AFTER_SAVE.
            SetModified(false);
            throw;
        }
    }
    for (TZPTransaction* t : open)
        t->CommitRetaining();
    // Reached only after every commit has succeeded, and sent once per request because the flag is
    // cleared right after.
    if (m_notifyCommit) SendProgramMessage(MSG_COMMITTED, 1, this);
    m_notifyCommit = false;
}

void TDMModuleVater::Rollback()
{
    for (TZPTransaction* t : {Transaction(), ThirdTransaction(), ReadTransaction()}) {
        if (!t || !t->Active()) continue;
        t->Rollback();
        // Restarted at once, so a transaction that was active stays usable; one that was inactive
        // is left alone.
        t->StartTransaction();
    }
    m_notifyCommit = false;
}

// Opens this module's own data sets only; a Tag of 1 keeps a data set closed until someone opens
// it explicitly. OpenAll adds the nested modules.
void TDMModuleVater::OpenDataSets()
{
    for (data::DataSet* ds : OwnedComponents<data::DataSet>(this))
        if (ds->Tag() != 1) ds->Open();
}

// Unlike opening, closing ignores Tag and descends into the nested modules, so data sets opened by
// hand are closed too.
void TDMModuleVater::CloseDataSets()
{
    for (data::DataSet* ds : OwnedComponents<data::DataSet>(this))
        ds->Close();
    for (TDMModuleVater* module : OwnedComponents<TDMModuleVater>(this))
        module->CloseDataSets();
}

void TDMModuleVater::OpenAll()
{
    OpenDataSets();
    // A nested module with Tag 1 is skipped together with everything below it.
    for (TDMModuleVater* module : OwnedComponents<TDMModuleVater>(this))
        if (module->Tag() != 1) module->OpenAll();
}

void TDMModuleVater::PostEdits() {}

void TDMModuleVater::CancelEdits()
{
    for (data::DataSet* ds : OwnedComponents<data::DataSet>(this))
        if (editing(ds)) ds->Cancel();
    for (TDMModuleVater* module : OwnedComponents<TDMModuleVater>(this))
        module->CancelEdits();
}

void TDMModuleVater::DeleteRecord() {}

void TDMModuleVater::PrepareClose() {}

// The order matters: edits are posted before the commit so that they are part of it. An exception
// in any step leaves the later ones undone, so a failed PostEdits neither commits nor clears the
// modified mark.
void TDMModuleVater::Save()
{
    PostEdits();
    SendProgramMessage(MSG_BEFORE_SAVE, 1, this);
    Commit();
    SetModified(false);
    SendProgramMessage(MSG_AFTER_SAVE, 1, this);
}

void TDMModuleVater::NewRecord() {}

void TDMModuleVater::Delete()
{
    DeleteRecord();
    // Nothing is committed here; the deletion waits for Save or Undo.
    SetModified(true);
}

void TDMModuleVater::Undo()
{
    // The value 0 marks an undo, 1 a save. ZPSoruceMessage posts only on 1, so an undo does not
    // write the edits it is about to discard.
    SendProgramMessage(MSG_BEFORE_SAVE, 0, this);
    CancelEdits();
    Rollback();
    SetModified(false);
    SendProgramMessage(MSG_AFTER_SAVE, 0, this);
}

void TDMModuleVater::EnableDataSources()
{
    // Tag 1 exempts the module and all modules below it, here and in DisableDataSources;
    // EnableControls and DisableControls make no such exception.
    if (Tag() == 1) return;
    for (data::DataSource* source : OwnedComponents<data::DataSource>(this)) {
        if (auto* zp = qobject_cast<TZPDataSource*>(source))
            zp->SetActive(true);
        else
            source->SetEnabled(true);
    }
    for (TDMModuleVater* module : OwnedComponents<TDMModuleVater>(this))
        module->EnableDataSources();
}

void TDMModuleVater::DisableDataSources()
{
    if (Tag() == 1) return;
    for (data::DataSource* source : OwnedComponents<data::DataSource>(this)) {
        if (auto* zp = qobject_cast<TZPDataSource*>(source))
            zp->SetActive(false);
        else
            source->SetEnabled(false);
    }
    for (TDMModuleVater* module : OwnedComponents<TDMModuleVater>(this))
        module->DisableDataSources();
}

void TDMModuleVater::EnableControls()
{
    for (data::DataSet* ds : OwnedComponents<data::DataSet>(this))
        ds->EnableControls();
    for (TDMModuleVater* module : OwnedComponents<TDMModuleVater>(this))
        module->EnableControls();
}

void TDMModuleVater::DisableControls()
{
    for (data::DataSet* ds : OwnedComponents<data::DataSet>(this))
        ds->DisableControls();
    for (TDMModuleVater* module : OwnedComponents<TDMModuleVater>(this))
        module->DisableControls();
}

void TDMModuleVater::SetMasterModule(TDMModuleVater*) {}

data::DataSet* TDMModuleVater::GetMasterDataSet()
{
    return nullptr;
}

QObject* TDMModuleVater::GetBefundInterface()
{
    return nullptr;
}

data::DataSet* TDMModuleVater::GetMainDataSet()
{
    return nullptr;
}

data::DataSet* TDMModuleVater::GetFirmaDataSet()
{
    return nullptr;
}

void TDMModuleVater::AutoSave()
{
    if (!m_autoSave || !UpdatesPending()) return;
    PostEdits();
    SendProgramMessage(MSG_BEFORE_SAVE, 1, this);
    // Commits directly instead of through Commit(), so MSG_COMMITTED is not sent and a requested
    // notification stays pending for the next Commit().
    if (TZPTransaction* t = Transaction(); t && t->Active()) t->CommitRetaining();
    SetModified(false);
    SendProgramMessage(MSG_AFTER_SAVE, 1, this);
}

void TDMModuleVater::SetNotifyCommit(bool Value)
{
    TZPTransaction* t = Transaction();
    if (!t) return;
    // The flag goes to the module that is the transaction's parent, which may be another than this
    // one; that module's Commit() sends the message.
    if (auto* owner = qobject_cast<TDMModuleVater*>(t->parent())) owner->m_notifyCommit = Value;
}

void TDMModuleVater::SetBusy(TDMModuleVater* Module, bool Value)
{
    // A plain flag, not a counter: one false ends the busy state however often true was set. With
    // a null Module only the global state and the message remain.
    if (Module) Module->m_busy = Value;
    SetGlobalBusy(Value);
    SendProgramMessage(MSG_BUSY, Value ? 1 : 0, Module);
}

void TDMModuleVater::StateChange(QObject* Sender)
{
    if (qobject_cast<data::DataSet*>(Sender)) SetModified(true);
}

void TDMModuleVater::GetID(data::DataSet& DataSet)
{
    DataSet.FieldByName(QStringLiteral("ID"))->SetAsInteger(NewID());
}

void TDMModuleVater::CheckNotEmpty(data::Field& Sender)
{
    if (Sender.AsString().isEmpty())
        fieldError(Sender,
                   QStringLiteral("Feld darf nicht leer sein.\n\r\n\rBitte geben Sie einen Wert ein."));
}

void TDMModuleVater::CheckNotNull(data::Field& Sender)
{
    if (Sender.IsNull()) fieldError(Sender);
}

void TDMModuleVater::CheckNotNegativ(data::Field& Sender)
{
    if (Sender.AsInteger() < 0) fieldError(Sender);
}

// Zero is refused as well: 1 passes, 0 and -1 throw.
void TDMModuleVater::CheckPositiv(data::Field& Sender)
{
    if (Sender.AsInteger() <= 0) fieldError(Sender, QStringLiteral("Wert darf nicht negativ sein."));
}

void TDMModuleVater::CheckYear(data::Field& Sender)
{
    // Null counts as "not given" and passes. Both limits are valid: 1900 and 2100 pass, 1899 and
    // 2101 throw.
    if (Sender.IsNull()) return;
    const int year = Sender.AsInteger();
    if (year < 1900 || year > 2100) fieldError(Sender, QStringLiteral("Ungültige Jahresangabe"));
}

void TDMModuleVater::CheckProz100(data::Field& Sender)
{
    if (Sender.IsNull()) return;
    const int percent = Sender.AsInteger();
    if (percent < 0 || percent > 100) fieldError(Sender);
}

// Accepts exactly "J", "N" or "X", case-sensitive; an empty text is refused.
void TDMModuleVater::CheckBoolean(data::Field& Sender)
{
    const QString text = Sender.AsString();
    if (text != QLatin1String("N") && text != QLatin1String("J") && text != QLatin1String("X"))
        throw ERVFieldError(Sender.DisplayName() + QStringLiteral(": Ungültiger Wert."));
}

void TDMModuleVater::OnGetBoolean(data::Field& Sender, QString& Text, bool)
{
    const QString value = Sender.AsString();
    if (value == QLatin1String("J"))
        Text = QStringLiteral("Ja");
    else if (value == QLatin1String("N"))
        Text = QStringLiteral("Nein");
    else
        Text.clear();
}

// Whatever is not a clear yes or no becomes "X", which OnGetBoolean shows as empty. The comparison
// is case-sensitive, so "ja" is stored as "X" too. The result therefore always satisfies
// CheckBoolean.
void TDMModuleVater::OnSetBoolean(data::Field& Sender, const QString& Text)
{
    if (Text == QLatin1String("Ja") || Text == QLatin1String("J"))
        Sender.SetAsString(QStringLiteral("J"));
    else if (Text == QLatin1String("Nein") || Text == QLatin1String("N"))
        Sender.SetAsString(QStringLiteral("N"));
    else
        Sender.SetAsString(QStringLiteral("X"));
}

void TDMModuleVater::ZPSoruceMessage(TZPMessage& Mess)
{
    if (Mess.Msg == MSG_BEFORE_SAVE && Mess.Value.toInt() == 1) PostEdits();
}

void TDMModuleVater::BindStateChange(TZPDataSet* DataSet)
{
    // The handler keeps a bare pointer to this module, so it must not fire after the module is
    // gone.
    if (DataSet) DataSet->OnChange = [this](QObject* sender) { StateChange(sender); };
}

void TDMModuleVater::BindGetID(data::DataSet* DataSet)
{
    if (DataSet) DataSet->AfterInsert = [this](data::DataSet& ds) { GetID(ds); };
}

void TDMModuleVater::BindBooleanField(data::Field* Field)
{
    if (!Field) return;
    Field->OnGetText = &TDMModuleVater::OnGetBoolean;
    Field->OnSetText = &TDMModuleVater::OnSetBoolean;
    Field->OnValidate = &TDMModuleVater::CheckBoolean;
}
