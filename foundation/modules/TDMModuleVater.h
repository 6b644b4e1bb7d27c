#pragma once

#include "foundation/modules/TDMVater.h"

#include <QVariant>

class TZPDataSet;
struct TZPMessage;

namespace data {
class Field;
}

// The base of the editable data modules: the save, undo and delete protocol, the open, close, enable
// and disable walks over the module and its nested modules, the field validators and the yes/no
// display, auto-save and the busy switch.
//
// The window calls Save (F2), Undo ("Daten neu laden"), Delete (after its question), NewRecord,
// AutoSave when the user changes a page, and PrepareClose when it closes. A module tells the windows
// through the bus: MSG_MODIFIED when it becomes modified or not, MSG_BEFORE_SAVE / MSG_AFTER_SAVE
// around a save (1) or undo (0) - every module with a source posts its pending edits on
// MSG_BEFORE_SAVE 1, so that all open windows have posted before one of them commits -, MSG_BUSY and
// MSG_COMMITTED.
//
// A descendant overrides PostEdits (post its master data sets), DeleteRecord (delete its current record)
// and NewRecord, and binds its data sets and fields in its constructor:
//   BindErrorEvents(TAMaster);          // database errors as German exceptions
//   BindStateChange(TAMaster);          // editing and deleting make the module modified
//   BindGetID(TAMaster);                // new records get their ID from Get_ID
//   TAMaster->FieldByName("JAHR")->OnValidate = &TDMModuleVater::CheckYear;
//   BindBooleanField(TAMaster->FieldByName("AKTIV"));
class TDMModuleVater : public TDMVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMModuleVater)

public:
    explicit TDMModuleVater(QObject* owner = nullptr);
    // Disables the controls of all data sets (also of the nested modules) first, so that freeing them
    // does not repaint bound controls.
    ~TDMModuleVater() override;

    // The raise operations also note that an error was seen.
    void RaiseDeleteError(data::DataSet& DataSet, int ConstraintNumber, data::DataAction& Action) override;
    void RaiseReferenceError(data::DataSet& DataSet, int ConstraintNumber, data::DataAction& Action) override;
    void RaiseUniqueError(data::DataSet& DataSet, int ConstraintNumber, data::DataAction& Action) override;
    bool ErrorSeen() const { return m_errorSeen; }
    // The master-data chain uses the flag as its one-shot retry guard: it clears the flag before each
    // post and sets it when it retries.
    void SetErrorSeen(bool Value) { m_errorSeen = Value; }

    // Option 103 AUTOSAVE switches auto-save; descendants handle their own options and call this.
    virtual void OptionChanged(int Number, const QVariant& Value);
    // Commit retaining of the main and the third transaction; then MSG_COMMITTED 1 when a commit notice
    // was requested.
    virtual void Commit();
    // Hard rollback and restart of the main, the third and the read transaction.
    virtual void Rollback();
    // Opens the module's own data sets whose Tag is not 1.
    virtual void OpenDataSets();
    // Closes every data set, also those of the nested modules.
    virtual void CloseDataSets();
    // Opens the data sets whose Tag is not 1, here and in the nested modules whose Tag is not 1.
    virtual void OpenAll();
    // Empty here: descendants post their master data sets.
    virtual void PostEdits();
    // Cancels every data set in edit or insert state, also in the nested modules.
    virtual void CancelEdits();
    // Empty here: descendants delete their current record.
    virtual void DeleteRecord();
    // Empty here: called when the owning window closes.
    virtual void PrepareClose();
    // PostEdits; MSG_BEFORE_SAVE 1; Commit; not modified; MSG_AFTER_SAVE 1. An exception ends the
    // sequence where it happens and reaches the caller.
    virtual void Save();
    virtual void NewRecord();
    // DeleteRecord, then modified; the deletion is committed by a later save.
    virtual void Delete();
    // MSG_BEFORE_SAVE 0; CancelEdits; Rollback; not modified; MSG_AFTER_SAVE 0.
    virtual void Undo();
    // Unless the module's Tag is 1: every data source on (off), also in the nested modules.
    virtual void EnableDataSources();
    virtual void DisableDataSources();
    virtual void EnableControls();
    virtual void DisableControls();
    virtual void SetMasterModule(TDMModuleVater* Module);
    virtual data::DataSet* GetMasterDataSet();
    // The interface through which document templates reach finding fields; none here.
    virtual QObject* GetBefundInterface();
    virtual data::DataSet* GetMainDataSet();
    virtual data::DataSet* GetFirmaDataSet();

    // With auto-save on and updates pending: PostEdits; MSG_BEFORE_SAVE 1; commit retaining of the main
    // transaction (not of the third); not modified; MSG_AFTER_SAVE 1.
    void AutoSave();
    bool AutoSaveOn() const { return m_autoSave; }
    // Asks the module that owns the main transaction to send MSG_COMMITTED at its next commit.
    void SetNotifyCommit(bool Value);
    bool NotifyCommitRequested() const { return m_notifyCommit; }
    // The module's busy flag and the global busy switch; MSG_BUSY with 1 or 0 from that module.
    static void SetBusy(TDMModuleVater* Module, bool Value);
    bool Busy() const { return m_busy; }
    // The mask windows keep the name of their active page here.
    void SetPageName(const QString& Text) { m_pageName = Text; }
    const QString& PageName() const { return m_pageName; }

    // --- handlers the descendants bind
    // OnChange of data sets: the module becomes modified.
    void StateChange(QObject* Sender);
    // AfterInsert of data sets with an ID column: ID := NewID.
    void GetID(data::DataSet& DataSet);
    // Field validators (OnValidate): each raises ERVFieldError, with the field's ConstraintErrorMessage
    // or, where there is one, the default text when the field has none.
    static void CheckNotEmpty(data::Field& Sender);
    static void CheckNotNull(data::Field& Sender);
    static void CheckNotNegativ(data::Field& Sender);
    static void CheckPositiv(data::Field& Sender);
    static void CheckYear(data::Field& Sender);
    static void CheckProz100(data::Field& Sender);
    // Anything but "N", "J" or "X" (case-sensitive): the display label + ": Ungültiger Wert.".
    static void CheckBoolean(data::Field& Sender);
    // Yes/no display: "J" shows "Ja", "N" "Nein", anything else nothing; "Ja"/"J" store "J", "Nein"/"N"
    // store "N", any other text "X".
    static void OnGetBoolean(data::Field& Sender, QString& Text, bool DisplayText);
    static void OnSetBoolean(data::Field& Sender, const QString& Text);
    // The bus handler of ZPSoruce: MSG_BEFORE_SAVE with 1 posts the module's edits. Descendants add their
    // reactions and call this first.
    virtual void ZPSoruceMessage(TZPMessage& Mess);

    void BindStateChange(TZPDataSet* DataSet);
    void BindGetID(data::DataSet* DataSet);
    // OnGetText, OnSetText and CheckBoolean of a J/N field.
    static void BindBooleanField(data::Field* Field);

private:
    bool m_errorSeen = false;
    bool m_notifyCommit = false;
    bool m_busy = false;
    bool m_autoSave = false;
    QString m_pageName;
};
