#pragma once

class QString;

namespace data {
class DataSet;
}

// What subsystem 5 asks of the notes module ("TDMNotiz", made by class name with the module registry)
// that every TDMMasterEdit owns: the notes of the current master record.
class INotizModule
{
public:
    virtual ~INotizModule() = default;
    // Moves the current note into the TEXT field of the target's current record and deletes the note.
    virtual void MoveNotizToText(data::DataSet* Target) = 0;
    // Only notes not yet acknowledged (QUITTIERT "N"), or all.
    virtual void SetFilterOffene(bool Offene) = 0;
    // The property module's own condition and order lines of the notes statement.
    virtual void AddSelectLines(const QString& Condition, const QString& Order) = 0;
};
