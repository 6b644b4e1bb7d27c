/*
 * Wires one master data set to its sources and filter and leads it through construction, saving
 * and undo. AfterConstruction runs the inherited steps, then InitDetails, then SendAllOptions,
 * whose records come back through the message bus to ZPSoruceMessage and end in OptionChanged.
 * Save and Undo switch SRMaster off and run the inherited step inside KeepingPosition, which
 * reopens the data sets and returns to the saved row. A filter frame, when attached, decides on
 * rows through FilterRecord.
 */
#include "foundation/master/DatenVaterMaster.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/texts/ProgramValues.h"

namespace {

constexpr int kOptionCount = 290;

bool inEditState(const data::DataSet* ds)
{
    return ds && (ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert);
}

// Switches the source back on however the step ends.
class SourceOff
{
public:
    explicit SourceOff(data::DataSource* source) : m_source(source) { m_source->SetEnabled(false); }
    ~SourceOff() { m_source->SetEnabled(true); }
    SourceOff(const SourceOff&) = delete;
    SourceOff& operator=(const SourceOff&) = delete;

private:
    data::DataSource* m_source;
};

} // namespace

TDMVaterMaster::TDMVaterMaster(QObject* owner) : TDMModuleVater(owner)
{
    TAMaster = new TZPDataSet(this);
    TAMaster->setObjectName(QStringLiteral("TAMaster"));
    SRMaster = new TZPDataSource(this);
    SRMaster->setObjectName(QStringLiteral("SRMaster"));
    SRMaster->SetAutoOpen(false);
    SRMaster->SetDataSet(TAMaster);
    // The two sources point in opposite directions: SRMaster presents TAMaster, while MSMaster is
    // the source TAMaster itself depends on. MSMaster has no data set until one is linked.
    MSMaster = new TZPDataSource(this);
    MSMaster->setObjectName(QStringLiteral("MSMaster"));
    MSMaster->SetAutoOpen(false);
    TAMaster->SetDataSource(MSMaster);
    FLTMaster = new TZPFilter(this);
    FLTMaster->setObjectName(QStringLiteral("FLTMaster"));
    FLTMaster->SetExecuteLocal(false);
    FLTMaster->SetGroupIndex(0);
    FLTMaster->SetDataSet(TAMaster);
    connect(FLTMaster, &TZPChangeSQL::OnActiveChange, this,
            [this](TZPChangeSQL* filter) { FLTMasterActiveChange(filter->Active()); });
    BindStateChange(TAMaster);
    TAMaster->AfterOpen = [this](data::DataSet& ds) { TAMasterAfterOpen(ds); };
    SkipUndoQuestion = false;
}

TDMVaterMaster::~TDMVaterMaster()
{
    // From here on a dying filter frame must not call SetFilterFrame on a module whose members are
    // going.
    QObject::disconnect(m_filterConnection);
}

void TDMVaterMaster::AfterConstruction()
{
    if (Constructed()) return;
    TDMModuleVater::AfterConstruction();
    InitDetails();
    SendAllOptions();
}

void TDMVaterMaster::InitDetails() {}

void TDMVaterMaster::SendAllOptions()
{
    TZPMessageHandler* handler = ProgramMessageHandler();
    if (!handler) return;
    for (int number = 1; number <= kOptionCount; ++number) {
        // A fresh record for each option, so that a Value or Result changed by a receiver does not
        // carry over to the next number.
        TZPMessage mess;
        mess.Msg = MSG_OPTION_INIT;
        mess.Sender = this;
        mess.Target = this;
        mess.Value = MakeOptionPayload(number, ReadOptionText(number));
        handler->Dispatch(mess);
    }
}

void TDMVaterMaster::PostEdits()
{
    SetErrorSeen(false);
    if (inEditState(TAMaster)) TAMaster->Post();
}

void TDMVaterMaster::DeleteRecord()
{
    if (TAMaster && TAMaster->Active() && !TAMaster->IsEmpty()) TAMaster->Delete();
}

void TDMVaterMaster::KeepingPosition(const std::function<void()>& Step)
{
    // With a linked master this is the master's data set, so its row is the one kept, not that of
    // TAMaster.
    data::DataSet* master = GetMasterDataSet();
    if (!master) {
        Step();
        return;
    }
    TRecordPosition position;
    SaveRecordPosition(master, position);
    Step();
    // The step may have closed the data sets, as Undo does with TAMaster; the position can be
    // restored only in an open one.
    if (!TAMaster->Active()) TAMaster->Open();
    if (!master->Active()) master->Open();
    RestoreRecordPosition(master, position);
}

void TDMVaterMaster::Save()
{
    SourceOff off(SRMaster);
    // Posted before the position is taken, so that the saved row is the posted one; a failing post
    // leaves before the inherited Save runs.
    PostEdits();
    KeepingPosition([this] { TDMModuleVater::Save(); });
}

void TDMVaterMaster::NewRecord()
{
    TDMModuleVater::NewRecord();
    TAMaster->Insert();
    TAMaster->Post();
}

void TDMVaterMaster::Undo()
{
    // A window base that knows the module only by its class name asks the question itself and says so
    // through the dynamic property of the same name.
    const bool skipQuestion = SkipUndoQuestion || property("SkipUndoQuestion").toBool();
    // The question was asked for this undo only.
    SkipUndoQuestion = false;
    // An invalid QVariant removes a dynamic property in Qt. Both marks are cleared before the
    // question, so they are used up whatever follows: a second undo with pending updates asks
    // again.
    setProperty("SkipUndoQuestion", QVariant());
    if (!skipQuestion && UpdatesPending() &&
        MessageDlg(QStringLiteral("ACHTUNG: Änderungen werden NICHT gespeichert !"), TMsgDlgType::Warning,
                   mbOK | mbCancel) != mrOk)
        return;
    // Switched off only after the question, so that Cancel leaves the windows' source untouched.
    SourceOff off(SRMaster);
    KeepingPosition([this] {
        TDMModuleVater::Undo();
        // The rolled-back rows are read again: the records held still show what was thrown away.
        TAMaster->Close();
    });
}

void TDMVaterMaster::SetMasterModule(TDMModuleVater* Module)
{
    TDMModuleVater::SetMasterModule(Module);
    // The first link wins. A module of another class leaves MSMaster unlinked, and the check
    // against this keeps a module from becoming its own master.
    if (MSMaster->DataSet()) return;
    if (auto* master = qobject_cast<TDMVaterMaster*>(Module); master && master != this)
        MSMaster->SetDataSet(master->TAMaster);
}

data::DataSet* TDMVaterMaster::GetMasterDataSet()
{
    return MSMaster->DataSet() ? MSMaster->DataSet() : TAMaster;
}

data::DataSet* TDMVaterMaster::GetMainDataSet()
{
    return GetMasterDataSet();
}

void TDMVaterMaster::ZPSoruceMessage(TZPMessage& Mess)
{
    TDMModuleVater::ZPSoruceMessage(Mess);
    if (Mess.Msg != MSG_OPTION_CHANGED && Mess.Msg != MSG_OPTION_INIT) return;
    TOptionPayload option;
    // A payload that cannot be read is dropped without calling OptionChanged.
    if (ReadOptionPayload(Mess.Value, option)) OptionChanged(option.Number, option.Value);
}

void TDMVaterMaster::FLTMasterActiveChange(bool Active)
{
    SendProgramMessage(MSG_FILTER_ACTIVE, Active ? 1 : 0, this);
}

void TDMVaterMaster::TAMasterAfterOpen(data::DataSet& DataSet)
{
    if (OnMasterAfterOpen) OnMasterAfterOpen(DataSet);
}

void TDMVaterMaster::SetFilterFrame(IRecordFilterFrame* Frame)
{
    // The old connection goes first; otherwise the end of a replaced frame would detach the new
    // one.
    QObject::disconnect(m_filterConnection);
    m_filterFrame = Frame;
    // Held in a QPointer, because m_filterFrame is a plain interface pointer that cannot tell when
    // its object is gone; FilterFrame() hands it out only while this component lives.
    m_filterComponent = Frame ? Frame->GetComponent() : nullptr;
    if (!Frame) return;
    TAMaster->OnFilterRecord = [this](data::DataSet& ds, bool& accept) { FilterRecord(ds, accept); };
    Frame->FreeNotification(this);
    if (m_filterComponent)
        m_filterConnection =
            connect(m_filterComponent.data(), &QObject::destroyed, this, [this] { SetFilterFrame(nullptr); });
}

void TDMVaterMaster::FilterRecord(data::DataSet& DataSet, bool& Accept)
{
    // TAMaster keeps its OnFilterRecord handler after a detach; with no frame, Accept stays as the
    // caller set it.
    if (IRecordFilterFrame* frame = FilterFrame()) frame->FilterRecord(DataSet, Accept);
}
