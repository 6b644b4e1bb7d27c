#pragma once

#include <QString>
#include <functional>

// The seams of the object window (registered with RegisterNeighbour, customers/persons/NeighbourSeams.h).

// What the object window needs of the object search window, which it creates by its class name
// "TDlgSuche" (CreateNeighbour<ISuchfenster>): where a chosen record goes (key field "NUMMER" or "KUNDE" and
// the value as text; "#DEAKTIVIERT#" before the number of a deactivated object) and whether the window
// stays open after a choice.
class ISuchfenster
{
public:
    virtual ~ISuchfenster() = default;
    virtual void SetOnSelect(std::function<void(const QString& KeyFieldName, const QString& Value)> OnSelect) = 0;
    virtual void SetKeepOpen(bool KeepOpen) = 0;
};

// "Objektpool schreiben", made by its class name "TDLGObjektpool" (CreateNeighbour<IObjektpoolDialog>).
#include "shell/interfaces/IObjektpoolDialog.h"
