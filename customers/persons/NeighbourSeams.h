#pragma once

#include "foundation/modules/ClassRegistry.h"
#include "foundation/modules/ModuleRegistry.h"

#include <QString>
#include <functional>

class QWidget;
class TDMModuleVater;

// The seams to the modules, dialogs and windows of higher subsystems that this subsystem calls. Each is
// a small interface with the operations this subsystem uses, made by class name; the owning subsystem
// registers its class when it is built. Until then a module is absent (callers go without it) and a
// dialog or window shows "Diese Funktion ist in dieser Version noch nicht verfügbar.".

// "Diese Funktion ist in dieser Version noch nicht verfügbar."
void ShowNotAvailable();

// A module of a higher subsystem behind its interface; nullptr when the class is not registered or
// does not offer the interface.
template <class I> I* CreateNeighbourModule(const QString& ClassName, QObject* Owner)
{
    TDMModuleVater* module = CreateModuleOfClass(ClassName, Owner);
    I* seam = dynamic_cast<I*>(module);
    if (module && !seam) delete module;
    return seam;
}

// The interface of a module this subsystem already holds (the notes module of a master module ...),
// nullptr when it has none.
template <class I> I* NeighbourModule(TDMModuleVater* Module)
{
    return dynamic_cast<I*>(Module);
}

template <class I> using TNeighbourCreator = std::function<I*(QWidget* Parent)>;

// Registers (an empty creator removes) the dialog or window of a class behind its interface.
template <class I> void RegisterNeighbour(const QString& ClassName, TNeighbourCreator<I> Creator)
{
    ClassRegistry<TNeighbourCreator<I>>::Register(ClassName, std::move(Creator));
}

template <class I> bool IsNeighbourRegistered(const QString& ClassName)
{
    return ClassRegistry<TNeighbourCreator<I>>::Contains(ClassName);
}

// The new dialog or window; when nobody registered the class the user is told so and nullptr comes
// back.
template <class I> I* CreateNeighbour(const QString& ClassName, QWidget* Parent)
{
    const TNeighbourCreator<I> creator = ClassRegistry<TNeighbourCreator<I>>::Find(ClassName);
    if (!creator) {
        ShowNotAvailable();
        return nullptr;
    }
    return creator(Parent);
}
