#pragma once

#include <QString>
#include <functional>

// The seams of the object window (registered with RegisterNeighbour, customers/NeighbourSeams.h).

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

namespace data {
class DataSet;
}

// "Objektpool schreiben": the user chooses or names an object pool; after OK every row of a data set is
// written into it (the object number from the key field, "NUMMER" when none is given).
class IObjektpoolDialog
{
public:
    virtual ~IObjektpoolDialog() = default;
    // True after OK.
    virtual bool Execute() = 0;
    virtual void AddObjekte(data::DataSet* DataSet, const QString& KeyField) = 0;
};
