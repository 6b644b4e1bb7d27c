#pragma once

#include "shell/interfaces/ClassRegistry.h"

#include <QString>
#include <exception>
#include <functional>
#include <memory>

class QObject;
class QWidget;

// The personalisation module ("TDMLoadPersonalisierung"): relabels the controls of a window from the
// texts the firm stored for them. It is made by class name, so that the windows it serves need not link
// the library that builds it; until that library registers it, windows keep their own captions.
class IPersonalisierung
{
public:
    virtual ~IPersonalisierung() = default;
    // Relabels the controls of the window that the stored texts name; names the window does not know
    // change nothing.
    virtual void ApplyTo(QWidget* Window) = 0;
};

// The creator gets the owner (the module of the window, whose transaction the texts are read in when it
// is a data module) and returns the finished module, owned by that owner; deleting it frees it.
using TPersonalisierungCreator = std::function<IPersonalisierung*(QObject* Owner)>;

inline const QString& PersonalisierungClassName()
{
    static const QString name = QStringLiteral("TDMLoadPersonalisierung");
    return name;
}

// Registers (or, with an empty creator, removes) the module.
inline void RegisterPersonalisierungClass(TPersonalisierungCreator Creator)
{
    ClassRegistry<TPersonalisierungCreator>::Register(PersonalisierungClassName(), std::move(Creator));
}

// The new module, nullptr when nobody registered it.
inline IPersonalisierung* CreatePersonalisierung(QObject* Owner)
{
    const TPersonalisierungCreator creator =
        ClassRegistry<TPersonalisierungCreator>::Find(PersonalisierungClassName());
    return creator ? creator(Owner) : nullptr;
}

// Makes the module, applies it once to the window and frees it again. The captions are a courtesy:
// a module that is missing or fails leaves the window as it was, so errors end here (false).
inline bool ApplyPersonalisierung(QObject* Owner, QWidget* Window)
{
    try {
        std::unique_ptr<IPersonalisierung> module(CreatePersonalisierung(Owner));
        if (!module) return false;
        module->ApplyTo(Window);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
