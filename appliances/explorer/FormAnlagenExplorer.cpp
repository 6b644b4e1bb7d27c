/*
 * Hosts the appliance tree as a window: it creates the data module, binds the frame to it and
 * connects both to the rest of the program. A node selected in the frame goes out as program
 * messages, and some incoming messages are answered from the explorer context. The filter boxes
 * are restored from the application storage at the first show and written back when the program
 * hides the window. The frame is enabled only while the window is shown, and the destructor
 * detaches it before the module goes.
 */
#include "appliances/explorer/FormAnlagenExplorer.h"

#include "appliances/data/AnlTreeData.h"
#include "appliances/explorer/DatenAnlagenExplorer.h"
#include "appliances/explorer/FrameAnlagenExplorer.h"
#include "components/controls/ZPFormStorage.h"
#include "components/grids/ZPTreeView.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/texts/TNodeData.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace {

const QString kStoragePath = QStringLiteral("FOAnlagenExplorer\\");

// Null and invalid values become empty text, so a missing key leaves its field in a joined list
// empty.
QString anlexText(const QVariant& v)
{
    return v.isNull() || !v.isValid() ? QString() : v.toString();
}

// The stored switches, with the value each takes when nothing is stored.
struct AnlexSwitch
{
    const char* name;
    bool initial;
};
// Entry i belongs to box i of the arrays in the save and restore methods, so all three must keep
// the same order and length. Entry 2, for instance, is stored as CBSonderarbeit but drives the box
// CBErledigt: the position links them, not the name.
constexpr AnlexSwitch kSwitches[] = {
    {"CBEmission", true},        {"CBMangel", true},       {"CBSonderarbeit", true}, {"CBAlt", false},
    {"CBMangelErledigt", false}, {"CBBehoben", false},     {"CBPartei", true},       {"BtnMask2_Down", false},
    {"BtnMask3_Down", false},    {"BtnMask4_Down", false},
};

} // namespace

TFOAnlagenExplorer::TFOAnlagenExplorer(QWidget* owner) : TFOBasisTree(owner, QStringLiteral("FOAnlagenExplorer"))
{
    setWindowTitle(QStringLiteral("Anlagenexplorer"));
    resize(380, 620);
    FormStorage()->SetAppStoragePath(kStoragePath);
    m_dm = ::CreateDataModule<TDMAnlagenexplorer>(owner ? static_cast<QObject*>(owner) : static_cast<QObject*>(this));
    m_frame = new TFRAnlagenexplorer(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    SetDataModule(m_dm);
    m_frame->SetDataModule(m_dm);
    // Stays disabled until showEvent enables it.
    m_frame->SetEnabled(false);
    m_frame->OnNodeSelected = [this](int Ebene, TAnlNodeData* Data) { NodeSelected(Ebene, Data); };
}

TFOAnlagenExplorer::~TFOAnlagenExplorer()
{
    // The frame is a child widget and is destroyed only after this body has run, so it must let go
    // of the module first.
    m_frame->SetDataModule(nullptr);
    delete m_dm;
    m_dm = nullptr;
}

void TFOAnlagenExplorer::DoWindowEvent(int Code)
{
    TFOBasisTree::DoWindowEvent(Code);
    // The main window gave the module its master: the header follows the property row, and a tree
    // already on screen is read again for it (a hidden one is read when it is shown).
    if (Code == 116) {
        m_frame->SRMaster->SetDataSet(m_dm->MSMaster->DataSet());
        if (isVisible()) m_dm->BuildTree(QVariant());
    }
}

void TFOAnlagenExplorer::showEvent(QShowEvent* event)
{
    TFOBasisTree::showEvent(event);
    // Only the first show loads the stored switches; later shows keep the boxes as they stand.
    if (!m_switchesRestored) {
        m_switchesRestored = true;
        FormStorageRestorePlacement();
    }
    m_frame->SetEnabled(true);
    m_frame->SRMaster->SetActive(true);
}

void TFOAnlagenExplorer::hideEvent(QHideEvent* event)
{
    // A spontaneous event comes from the window system, for example on minimising, and writes no
    // switches. The steps below run for both kinds.
    if (!event->spontaneous()) FormStorageSavePlacement();
    m_frame->SRMaster->SetActive(false);
    m_frame->SetEnabled(false);
    SendProgramMessage(MSG_ANLAGENEXPLORER_HIDDEN, QVariant(), this);
    TFOBasisTree::hideEvent(event);
}

void TFOAnlagenExplorer::FormStorageSavePlacement()
{
    TZPAppStorage fallback;
    TZPAppStorage* storage = FormStorage()->AppStorage() ? FormStorage()->AppStorage() : &fallback;
    const QCheckBox* boxes[] = {m_frame->CBEmission, m_frame->CBMangel,         m_frame->CBErledigt,
                                m_frame->CBAlt,      m_frame->CBMangelErledigt, m_frame->CBMangelBehoben,
                                m_frame->CBPartei,   m_frame->CBMask2,          m_frame->CBMask3,
                                m_frame->CBMask4};
    try {
        for (int i = 0; i < 10; ++i)
            storage->WriteBoolean(kStoragePath, QString::fromLatin1(kSwitches[i].name), boxes[i]->isChecked());
    } catch (const std::exception&) {
        // The switches are a convenience: a registry that cannot be written keeps the ones stored before.
    }
}

// Collects all ten values before touching a box, so an entry found damaged late in the loop cannot
// leave a half-restored mixture. The filter is applied once at the end, in either case.
void TFOAnlagenExplorer::FormStorageRestorePlacement()
{
    TZPAppStorage fallback;
    const TZPAppStorage* storage = FormStorage()->AppStorage() ? FormStorage()->AppStorage() : &fallback;
    QCheckBox* boxes[] = {m_frame->CBEmission, m_frame->CBMangel,         m_frame->CBErledigt,
                          m_frame->CBAlt,      m_frame->CBMangelErledigt, m_frame->CBMangelBehoben,
                          m_frame->CBPartei,   m_frame->CBMask2,          m_frame->CBMask3,
                          m_frame->CBMask4};
    bool damaged = false;
    bool values[10];
    try {
        for (int i = 0; i < 10; ++i) {
            const QString name = QString::fromLatin1(kSwitches[i].name);
            values[i] = kSwitches[i].initial;
            // A name that was never stored keeps its initial value and does not count as damage.
            if (!storage->ValueStored(kStoragePath, name)) continue;
            const QString text = storage->ReadString(kStoragePath, name).trimmed();
            bool isNumber = false;
            text.toInt(&isNumber);
            // Text that is neither a whole number nor one of the storage's true or false words
            // makes the whole set damaged and ends the loop.
            const bool known = isNumber || storage->TrueTexts().contains(text, Qt::CaseInsensitive) ||
                               storage->FalseTexts().contains(text, Qt::CaseInsensitive);
            if (!known) {
                damaged = true;
                break;
            }
            values[i] = storage->ReadBoolean(kStoragePath, name, kSwitches[i].initial);
        }
    } catch (const std::exception&) {
        damaged = true;
    }
    // One damaged entry or a read error discards every value read. Seven boxes then take fixed
    // states, and the three mask boxes stay as they are.
    if (damaged) {
        for (QCheckBox* box : {m_frame->CBEmission, m_frame->CBMangel, m_frame->CBErledigt, m_frame->CBPartei})
            box->setChecked(true);
        for (QCheckBox* box : {m_frame->CBAlt, m_frame->CBMangelErledigt, m_frame->CBMangelBehoben})
            box->setChecked(false);
    } else {
        for (int i = 0; i < 10; ++i) boxes[i]->setChecked(values[i]);
    }
    m_frame->ApplyFilter();
}

void TFOAnlagenExplorer::NodeSelected(int Ebene, TAnlNodeData* Data)
{
    if (!Data) return;
    SendProgramMessage(MSG_ANLAGE_SELECT, QVariantList{Ebene, Data->Key}, this);
    SendProgramMessage(MSG_LEISTUNG_LOCATE, QVariantList{Ebene, Data->Number}, this);
}

void TFOAnlagenExplorer::ZPSourceMessage(TZPMessage& Mess)
{
    TFOBasisTree::ZPSourceMessage(Mess);
    QTreeWidgetItem* selected = m_frame->TreeView()->Selected();
    switch (Mess.Msg) {
    case MSG_AFTER_SAVE:
        // Announces the selected node again after a save, but only from a visible window and with
        // a node selected.
        if (isVisible())
            if (const TNodeData* d = TNodeData::FromNode(selected))
                SendProgramMessage(MSG_ANLAGE_SELECT, QVariantList{d->Level, d->Key}, this);
        break;
    case MSG_ANLAGE_QUERY:
        // A hidden explorer leaves the query unhandled.
        if (isVisible()) {
            m_dm->BuildContext(selected);
            Mess.Value = CurrentAnlTreeData().FangNr;
            Mess.Result = 1;
            Mess.Handled = true;
        }
        break;
    case MSG_GET_TEXT: {
        // Rebuilds the context from the selection first, so the text does not depend on an earlier
        // one. Fields are found by position, and the fifth is always empty: Objekt 7, FangID 12,
        // ParteiID 4 and ID 12 with the other keys null give "7;12;;;;;4;12;".
        m_dm->BuildContext(selected);
        const TAnlTreeData& c = CurrentAnlTreeData();
        Mess.Value = anlexText(c.Objekt) + u';' + anlexText(c.FangID) + u';' + anlexText(c.FeuerID) + u';' +
                     anlexText(c.EmissionID) + QStringLiteral(";;") + anlexText(c.ErledigtID) + u';' +
                     anlexText(c.ParteiID) + u';' + QString::number(c.ID) + u';';
        Mess.Result = 1;
        Mess.Handled = true;
        break;
    }
    default:
        break;
    }
}

void TFOAnlagenExplorer::ProvideRecordData(int Kind, QObject* Requester)
{
    TFOBasisTree::ProvideRecordData(Kind, Requester);
    // Reads the context as last published, without rebuilding it from the selection. The first
    // value of each list repeats the kind, and the length differs by kind: five values for 1 and
    // 3, four for 2, three for 5.
    const TAnlTreeData& c = CurrentAnlTreeData();
    QVariantList werte;
    switch (Kind) {
    case 1:
        werte = {1, c.Objekt, c.FeuerNr, c.ParteiID, c.EmissionBezeichnung};
        break;
    case 2:
        werte = {2, c.Objekt, c.ParteiID, QString()};
        break;
    case 3:
        werte = {3, c.Objekt, c.ParteiID, QString(), QString()};
        break;
    case 5:
        werte = {5, c.Objekt, QVariant()};
        break;
    default:
        // Other kinds, such as 4, send no reply from here.
        return;
    }
    SendProgramMessageTo(MSG_FORMULAR_CONTEXT, werte, Requester, this);
}
