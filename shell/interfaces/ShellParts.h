#pragma once

#include "shell/interfaces/ClassRegistry.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class TZPLookupEdit;
class TZPXDBGrid;

namespace data {
class DataSource;
}

// The frames and dialogs of higher subsystems that the shell's window bases embed: they are made by
// class name through the registry below and called only through these interfaces; each registers
// itself when its library starts. The object behind an interface is its frame or dialog widget.

// The selection grid frame ("TFRAuswahlGrid"): the list of records, with its buttons.
class IAuswahlGridFrame
{
public:
    virtual ~IAuswahlGridFrame() = default;
    virtual QWidget* FrameWidget() = 0;
    virtual TZPXDBGrid* GridMaster() = 0;
    // The data source the grid shows ("SRMaster").
    virtual data::DataSource* SRMaster() = 0;
    // The main window positions its property or customer window on the current row.
    virtual void OpenCurrentRecord() = 0;
    // "Auswahl umkehren", "Ausgewählte Objekte aus der Liste entfernen", "Sucht das Objekt (F11)",
    // "Schreibt ALLE aufgelisteten Objekte in ein Objektpool", "Schreibt alle MARKIERTEN Objekte in
    // ein Objektpool".
    virtual void SBAuswahlClick() = 0;
    virtual void SBEntfernenClick() = 0;
    virtual void BtnLocateClick() = 0;
    virtual void BtnPoolClick() = 0;
    virtual void BtnPoolSelectedClick() = 0;
};

// The work list's grid frame ("TFRGridLoadObjekte", a serial-letter selection grid): previous and
// next object of the list, serial letter and mass mail.
class ILoadObjekteFrame : public IAuswahlGridFrame
{
public:
    virtual void BtnBackClick() = 0;
    virtual void BtnNextClick() = 0;
    virtual void BtnSerienbriefClick() = 0;
    virtual void BtnOutlookClick() = 0;
};

// The employee frame ("TFRMitarbeiter"): one employee chosen by code in EDMitarbeiter over
// SRMitarbeiter.
class IMitarbeiterFrame
{
public:
    virtual ~IMitarbeiterFrame() = default;
    virtual QWidget* FrameWidget() = 0;
    virtual QString GetMitarbeiter() = 0;
    virtual void SetMitarbeiter(const QString& Code) = 0;
    virtual data::DataSource* SRMitarbeiter() = 0;
    virtual TZPLookupEdit* EDMitarbeiter() = 0;
};

// The filter dialog "Filter setzen" ("TFOFilter"): edits a list of conditions, one a line, which the
// caller owns. Applying writes the list, then runs the apply hook; the field-name hook turns a
// condition's field names into the data set's select-list expressions.
class IFilterDialog
{
public:
    virtual ~IFilterDialog() = default;
    virtual QWidget* DialogWidget() = 0;
    virtual void SetList(QStringList* List) = 0;
    // The field lists of the eight field boxes (EDFeld1 to EDFeld8).
    virtual void SetFieldNames(const QStringList& Names) = 0;
    virtual void SetApplyHook(std::function<void()> Hook) = 0;
    virtual void SetFieldNameHook(std::function<QString(const QString&)> Hook) = 0;
    // Runs whenever the dialog replaced the list (also when it drops all conditions).
    virtual void SetListChangeHook(std::function<void()> /*Hook*/) {}
};

// The object report module ("TDMFRObjekt") as the work-list window uses it: the day list of one
// employee for one day into its master data set.
class ITageslisteModule
{
public:
    virtual ~ITageslisteModule() = default;
    virtual void LoadTagesliste(const QString& Mitarbeiter, const QDate& Datum) = 0;
};

template <class I> using TShellPartCreator = std::function<I*(QWidget* Parent)>;

// Registers (or, with an empty creator, removes) the maker of a class.
template <class I> void RegisterShellPart(const QString& ClassName, TShellPartCreator<I> Creator)
{
    ClassRegistry<TShellPartCreator<I>>::Register(ClassName, std::move(Creator));
}
// The new part, nullptr when nobody registered the class.
template <class I> I* CreateShellPart(const QString& ClassName, QWidget* Parent)
{
    const TShellPartCreator<I> creator = ClassRegistry<TShellPartCreator<I>>::Find(ClassName);
    return creator ? creator(Parent) : nullptr;
}
