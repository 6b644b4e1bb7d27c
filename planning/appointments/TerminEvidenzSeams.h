#pragma once

#include <QDate>
#include <QStringList>
#include <QVariant>

class QObject;
class QWidget;

// The task module of a property ("TDMEvidenzen") and its grid ("TFRGridEvidenzen") belong to the
// inspections; the appointment editor makes them by class name and goes without tasks until they are
// registered: the choice "Evidenzen" stays hidden and no task is asked for.

// The task module as the appointment editor loads it.
class ITerminEvidenzenModul
{
public:
    virtual ~ITerminEvidenzenModul() = default;
    // The tasks of the property, for the employee code and the appointment's day.
    virtual void LoadObjekt(const QVariant& Objekt, const QVariant& Mitarbeiter, const QDate& Datum) = 0;
    // The appointment type new tasks get.
    virtual void SetTermintyp(const QVariant& Termintyp) = 0;
};

// The task grid below the editor.
class ITerminEvidenzenGrid
{
public:
    virtual ~ITerminEvidenzenGrid() = default;
    virtual QWidget* Frame() = 0;
    // The task module the grid shows (the object made as "TDMEvidenzen").
    virtual void SetModul(QObject* Modul) = 0;
    virtual void SetTermintyp(const QVariant& Termintyp) = 0;
    virtual void Refresh() = 0;
    // Whether a task of that type and party exists; the grid is positioned on it.
    virtual bool FindAufgabe(const QVariant& Termintyp, const QVariant& ParteiID) = 0;
    // Marks the current task for the appointment, or forgets the mark.
    virtual void MarkAufgabe() = 0;
    virtual void ClearMarkierung() = 0;
    virtual bool HatMarkierung() const = 0;
    // The marked task's values as name=value lines (AUFGABENID, REFERENZ, REFERENZID, PERIODE, PARTEIID).
    virtual QStringList MarkierteWerte() const = 0;
    // F6, F7, F8.
    virtual void InsertRecord() = 0;
    virtual void EditRecord() = 0;
    virtual void DeleteRecord() = 0;
};
