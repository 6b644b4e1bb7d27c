#pragma once

#include <QString>

class QObject;
class QWidget;

namespace data {
class DataSet;
}

// What the notice window needs of the start-up notice module: stepping through the categories that
// have entries, the list of the current category, and the two actions on its current row. The module
// lives in the administration subsystem; the window knows it only through this interface.
class ICheckAllModule
{
public:
    virtual ~ICheckAllModule() = default;

    // Steps to the next (Forward) or previous category with entries and loads its list. Index is the
    // category, -1 for the introduction page; AtEnd tells that no later category has entries.
    virtual void MoveCategory(bool Forward, int& Index, QString& Caption, bool& AtEnd) = 0;
    // The list of the current category ("TATable"); closed where a category has no list.
    virtual data::DataSet* TATable() = 0;
    // Acknowledges the current row (defects, photos, bank collections); the grid keeps its sort order.
    virtual void Quittieren(QWidget* Grid) = 0;
    // Settles the current appointment conflict: the program's version wins with KeepOwn, else Outlook's.
    virtual void ResolveOutlookConflict(bool KeepOwn) = 0;
    // The object that implements the module; the window watches its destroyed() signal.
    virtual QObject* GetModuleObject() = 0;
};
