#pragma once

#include <QString>
#include <functional>

class QObject;
class TDMModuleVater;

// Data modules made by class name: a module of a higher library (the person module, the notes module
// ...) registers its creator where it is built, and the modules and windows below it make it without
// including it. The creator gets the owner and returns the finished module (constructed and
// AfterConstruction run), owned by that owner.
using TModuleCreator = std::function<TDMModuleVater*(QObject* Owner)>;

// Registers or replaces the creator of a class; an empty creator removes it.
void RegisterModuleClass(const QString& ClassName, TModuleCreator Creator);
void UnregisterModuleClass(const QString& ClassName);
bool IsModuleClassRegistered(const QString& ClassName);
// The new module, nullptr when nobody registered the class: callers then go without it.
TDMModuleVater* CreateModuleOfClass(const QString& ClassName, QObject* Owner);
