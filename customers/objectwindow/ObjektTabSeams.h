#pragma once

#include <functional>

class QWidget;
class TDMModuleVater;
namespace data {
class DataSource;
}

// What the property tabs of the object window use of the modules and frames of the appliance,
// documents and inspections subsystems beyond their data sets. The modules are the sub-modules of the
// property input module (made there by class name); the frames are made by class name through
// customers/persons/NeighbourSeams.h ("TFROLE", "TFREvidenzen") and take the place of the window's stand-ins.
// While one is missing the window does without it.

// "TDMMangel": the defects of the property, a sub-module of the appliance module; its TAMaster is the
// defect list.
class IObjektMangel
{
public:
    virtual ~IObjektMangel() = default;
    // The filter that hides deactivated defects (STATUS 7 and above).
    virtual void SetHideDeaktiviert(bool Hide) = 0;
    // The activation switch for the current defect: reactivating sets a defect above 6 back to 1,
    // deactivating sets one of 6 or lower to 7 with BEANSTANDUNG "N"; other cases change nothing.
    virtual void SetMangelAktiv(bool Aktiv) = 0;
    // The delete line rule: a deactivated defect is deleted, any other deactivated.
    virtual void DeleteMangel() = 0;
};

// "TFROLE": the sketch frame of the sketches tab.
class IObjektOLEFrame
{
public:
    virtual ~IObjektOLEFrame() = default;
    virtual QWidget* FrameWidget() = 0;
    virtual void SetModule(TDMModuleVater* OLE) = 0;
    // The frame's own data source (switched with the sketch list).
    virtual data::DataSource* FrameSource() = 0;
    virtual void HideObject() = 0;
    virtual void InsertObject() = 0;
    virtual void EditObject() = 0;
};

// "TFREvidenzen": the task frame of the special-work tab.
class IObjektEvidenzenFrame
{
public:
    virtual ~IObjektEvidenzenFrame() = default;
    virtual QWidget* FrameWidget() = 0;
    virtual void SetModule(TDMModuleVater* Evidenzen) = 0;
    // The source of the frame's list (switched with the done tasks).
    virtual data::DataSource* FrameSource() = 0;
    virtual void AddEvidenz() = 0;
    // The list of the checked list-kind button; the window asks for it when its page opens.
    virtual void ShowCheckedList() {}
    // The window shows the done data on a double click on the task's done date, instead of the frame.
    virtual void SetDurchDatumDblClick(std::function<void()> Handler) { (void)Handler; }
};

#include <functional>

// The process-wide state of the template generation of the document templates: true while a template
// is being generated. The documents subsystem registers its reader; without one nothing is generated.
void SetVorlageGenerierungReader(std::function<bool()> Reader);
bool VorlageWirdGeneriert();
