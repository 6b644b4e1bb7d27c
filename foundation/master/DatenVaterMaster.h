#pragma once

#include "foundation/modules/TDMModuleVater.h"

#include <QPointer>
#include <QVariant>
#include <functional>

class TZPDataSet;
class TZPDataSource;
class TZPFilter;

// A record filter frame that a module asks whether a row of its master data set is shown (the findings
// filter of the findings window is one). The module detaches it when the frame's component goes.
class IRecordFilterFrame
{
public:
    virtual ~IRecordFilterFrame() = default;
    virtual void FilterRecord(data::DataSet& DataSet, bool& Accept) = 0;
    // The frame tells the component (the module) when it is freed.
    virtual void FreeNotification(QObject* Component) = 0;
    // The frame's own component, whose end detaches the frame.
    virtual QObject* GetComponent() = 0;
};

// The base of the master-data modules of every subsystem: one master data set TAMaster with the
// source SRMaster that windows bind and the master link MSMaster. Save and undo keep the current row,
// undo asks before it throws changes away, a new record is inserted and posted at once, the module is
// linked once to a master module, and every program option reaches the module right after it is built.
// Switching the SQL filter FLTMaster of TAMaster on or off tells the windows (MSG_FILTER_ACTIVE).
class TDMVaterMaster : public TDMModuleVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMVaterMaster)

public:
    explicit TDMVaterMaster(QObject* owner = nullptr);
    ~TDMVaterMaster() override;

    TZPDataSet* TAMaster = nullptr;
    TZPDataSource* SRMaster = nullptr;
    TZPDataSource* MSMaster = nullptr;
    TZPFilter* FLTMaster = nullptr;

    // Set by a descendant that asked a question of its own covering the loss: the next undo asks
    // nothing. The undo clears it again, so that a later undo does not drop unsaved work unasked.
    bool SkipUndoQuestion = false;
    // An owner learns here that the master data set was opened.
    std::function<void(data::DataSet& DataSet)> OnMasterAfterOpen;

    // Inherited (binding, starting the owned transactions), then InitDetails, then SendAllOptions.
    void AfterConstruction() override;
    // Empty: descendants build their detail queries and links before the options arrive.
    virtual void InitDetails();
    // MSG_OPTION_INIT for every option 1 to 290, in ascending order, to the module itself.
    virtual void SendAllOptions();
    // The key of a new master record.
    virtual void GetNewNummer(QVariant& Nummer) = 0;

    // Clears the error-seen flag and posts TAMaster.
    void PostEdits() override;
    // Deletes the current row of TAMaster unless it is empty.
    void DeleteRecord() override;
    // Posts, commits and returns to the row that was current; SRMaster is switched back on also when a
    // step fails.
    void Save() override;
    // Inserts a row into TAMaster and posts it at once.
    void NewRecord() override;
    // Asks "ACHTUNG: Änderungen werden NICHT gespeichert !" when updates are pending (Cancel changes
    // nothing), rolls back and returns to the row that was current.
    void Undo() override;
    // Links MSMaster to the master-data module's TAMaster, once; other modules and later calls change
    // nothing.
    void SetMasterModule(TDMModuleVater* Module) override;
    // MSMaster's data set when one is linked, else TAMaster.
    data::DataSet* GetMasterDataSet() override;
    data::DataSet* GetMainDataSet() override;

    void ZPSoruceMessage(TZPMessage& Mess) override;
    // MSG_FILTER_ACTIVE to every source, 1 when the filter became active, else 0.
    void FLTMasterActiveChange(bool Active);
    void TAMasterAfterOpen(data::DataSet& DataSet);

    // Attaches (nullptr detaches) the record filter frame; TAMaster then asks it about every row.
    void SetFilterFrame(IRecordFilterFrame* Frame);
    IRecordFilterFrame* FilterFrame() const { return m_filterComponent ? m_filterFrame : nullptr; }
    void FilterRecord(data::DataSet& DataSet, bool& Accept);

protected:
    // Save and undo around the kept position of the master data set.
    void KeepingPosition(const std::function<void()>& Step);

private:
    IRecordFilterFrame* m_filterFrame = nullptr;
    QPointer<QObject> m_filterComponent;
    QMetaObject::Connection m_filterConnection;
};
