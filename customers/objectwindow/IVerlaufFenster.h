#pragma once

#include <QString>

class QWidget;

// What the object window needs of the history window "Zuletzt bearbeitet", which it creates by its class
// name "TFOHistory" (CreateNeighbour<IVerlaufFenster>, customers/persons/NeighbourSeams.h): the window to show
// and the entries to add (the window keeps the most recent ones).
class IVerlaufFenster
{
public:
    virtual ~IVerlaufFenster() = default;
    virtual QWidget* VerlaufWidget() = 0;
    virtual void AddObjekt(const QString& Text) = 0;
};
