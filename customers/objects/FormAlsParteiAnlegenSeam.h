#pragma once

#include <QString>
#include <functional>

class QObject;
class QWidget;
class TDMModuleVater;

// What the property window needs of the window "Aktuelles Objekt in Partei umwandeln", which it
// creates by its class name "TFOAlsParteiAnlegen" (CreateNeighbour, customers/persons/NeighbourSeams.h).
class IAlsParteiFenster
{
public:
    // Called after every successful conversion with the window as sender; the property window moves
    // to its next property, so that one property after another can be converted.
    using TDoneEvent = std::function<void(QObject* Sender)>;

    virtual ~IAlsParteiFenster() = default;
    virtual QWidget* AlsParteiWidget() = 0;
    // The list module of the property module (TDMObjektAlsParteiListe); the window forgets it when it
    // is freed.
    virtual void SetModule(TDMModuleVater* Module) = 0;
    virtual void SetOnDone(TDoneEvent Event) = 0;
    // Puts the target list on the house of the property Objekt and shows the window in front.
    virtual void Zeigen(const QString& Objekt) = 0;
};

// The property window's button "Objekt als Partei in einem anderen Objekt abspeichern" and Ctrl+F4:
// the window is made on first use (owned by Owner, with the list module and OnDone; later calls find it
// among Owner's children), then shown for the property Objekt. Without a registered window the user
// hears that the function is not available and nullptr comes back.
IAlsParteiFenster* ShowAlsParteiFenster(QWidget* Owner, TDMModuleVater* Liste, const QString& Objekt,
                                        IAlsParteiFenster::TDoneEvent OnDone);
