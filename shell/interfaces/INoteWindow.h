#pragma once

#include <QVariant>

class QObject;

// What the remark-window base asks of the note window ("TBEMNotiz", made by class name): show the
// notes of a record, or add one. Caller is the remark button (or window) that asked; the note window
// tells it when it closes. MasterId is the object number, Typ the table code of the record, DetailId
// its key.
class INoteWindow
{
public:
    virtual ~INoteWindow() = default;
    // Shown beside the window.
    virtual void ShowNotes(QObject* Caller, const QVariant& MasterId, int Typ, const QVariant& DetailId) = 0;
    // A new note for the record, shown modally.
    virtual void AddNote(QObject* Caller, const QVariant& MasterId, int Typ, const QVariant& DetailId) = 0;
};
