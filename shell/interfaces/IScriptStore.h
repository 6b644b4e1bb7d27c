#pragma once

#include <QString>
#include <QVariant>
#include <functional>

class QIODevice;
class QObject;

// The callable face of one script module, as the subsystems below the reports see it: they compile a
// script, make their objects and functions known to it and call its routines by name.
class IScriptModule
{
public:
    // Arguments arrive converted to the declared parameter types; the result goes back to the script.
    using HostFunction = std::function<QVariant(QVariantList& args)>;

    virtual ~IScriptModule() = default;

    virtual bool Compile() = 0;
    virtual bool IsCompiled() const = 0;
    // Null when the module is not compiled, the routine is missing, the argument count differs, or the
    // routine raises; never throws. Params Null (or an empty list) calls a routine without parameters;
    // a variant array (QVariantList) gives the arguments in order, any other value is the only one.
    virtual QVariant CallFunction(const QString& Name, const QVariant& Params) = 0;
    // Whether the compiled script defines a routine of that name, so that a caller calling it very
    // often can ask once and skip the calls of a script that lacks it. A module that cannot tell
    // answers true.
    virtual bool HasFunction(const QString& Name) const
    {
        Q_UNUSED(Name);
        return true;
    }
    // Runs the main block; false when there is no compiled script or it raised.
    virtual bool Execute() = 0;
    // Makes an object known under Name; each module binds its own objects, also when the compiled text
    // is shared with modules of other owners.
    virtual void AddObject(const QString& Name, QObject* Object) = 0;
    // A host function with its declaration as the script sees it ("function X(A: Integer): String").
    // The function belongs to this module: another owner's module of the same text calls its own.
    virtual bool AddFunction(const QString& Declaration, HostFunction Function) = 0;
    virtual void SetScriptText(const QString& Text) = 0;
};

// Called at the end of a module's registration, so that the owner adds its objects and functions.
using TScriptRegisterEvent = std::function<void(IScriptModule& Module)>;

// The script table of the database: texts by number (an installation's own version "N" before the
// delivered "J") and script modules handed out per owner. The store sets the global reference while it
// is empty and clears it when it is destroyed.
class IScriptStore
{
public:
    virtual ~IScriptStore() = default;

    // A module made from the file Name of the script folder; it lives as long as Owner.
    virtual IScriptModule* GetScriptModuleByName(QObject* Owner, const QString& Name,
                                                 TScriptRegisterEvent OnRegister) = 0;
    // A module of script number Number, nullptr when the table has no row of that number. A row whose
    // text does not compile still gives a module: callers check IsCompiled.
    virtual IScriptModule* GetScriptModule(QObject* Owner, int Number, TScriptRegisterEvent OnRegister) = 0;
    // Empty when there is no row.
    virtual QString GetScriptText(int Number) = 0;
    // Writes the installation's own version; the delivered one stays.
    virtual void SetScriptText(int Number, const QString& Text) = 0;
    // The raw DATA of the number, rewound; empty when there is no row.
    virtual void GetScriptStream(int Number, QIODevice& Stream) = 0;
};

IScriptStore* ScriptStore();
void SetScriptStore(IScriptStore* store);
