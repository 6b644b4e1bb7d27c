#pragma once

#include <QString>

class TDMMessdatenImport;
struct TFeuerRec;

// The question the import asks when a measurement has no appliance it could find: the user chooses
// another property, an appliance of the property, or a new appliance. The import hands over itself
// (its TAFeuer is then a detail of SRObjekt, the properties of TAObjekte) and the record; the answer
// says what was chosen, and the import applies it.
class IFeuerstaettePicker
{
public:
    enum TWahl
    {
        Abbrechen, // Cancel: the measurement stays unmatched
        Vorhanden, // an existing appliance: Objekt and Bezeichnung name it
        Neu        // "Neue Feuerstätte anlegen": a new appliance Bezeichnung of property Objekt
    };
    struct TAntwort
    {
        TWahl Wahl = Abbrechen;
        QString Objekt;      // the chosen property
        QString Bezeichnung; // the chosen appliance's BEZEICHNUNG, or the number of the new one
    };

    virtual ~IFeuerstaettePicker() = default;
    // Shows the question modally.
    virtual TAntwort PickFeuerstaette(TDMMessdatenImport& Module, const TFeuerRec& Rec) = 0;
};

// The reader of the import's file kinds: it walks the file, fills Module.ImportRec record by record and
// hands each to Module.WriteMessung (the CSV layouts first write the appliance row).
class IMessdatenLeser
{
public:
    virtual ~IMessdatenLeser() = default;
    // Typ is the interface number of the run (1 XML, 3 to 5 CSV, 0, 2, 6 to 8 ZIV). File errors
    // throw; single records are logged to Module.ErrorLog and skipped.
    virtual void ReadImportFile(TDMMessdatenImport& Module, int Typ, const QString& Datei) = 0;
};
