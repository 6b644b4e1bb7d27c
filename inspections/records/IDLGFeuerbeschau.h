#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

#include <functional>
#include <memory>

class QWidget;
class TDMBasisFeuerbeschau;

// "TDLGFeuerbeschau", the dialog "Neue Feuerbeschau" (made by class name, it lives in the window library
// above): the inspection module prefills it from the current row, shows it and reads back what the user
// chose. Its lists (descriptions, employees, parties, the type defaults) come from the module it is given.
class IDLGFeuerbeschau
{
public:
    virtual ~IDLGFeuerbeschau() = default;

    virtual void SetModul(TDMBasisFeuerbeschau* Modul) = 0;
    // Null leaves the party edit empty; otherwise the module's party list stands on that party.
    virtual void SetPartei(const QVariant& ParteiID) = 0;
    virtual void SetMitarbeiter(const QVariant& Kennung) = 0;
    virtual void SetStartzeit(const QTime& Zeit) = 0;
    virtual void SetDatum(const QDate& Datum) = 0;
    // 2 checks "Überprüfung", 4 "Feuerbeschau" (which loads that type's defaults).
    virtual void SetTermintyp(int Termintyp) = 0;
    // True when the user confirmed with OK.
    virtual bool Execute() = 0;

    // 2 when "Überprüfung" is checked, else 4.
    virtual int Termintyp() const = 0;
    virtual QVariant Bezeichnung() const = 0;
    // Months.
    virtual QVariant Periode() const = 0;
    virtual QDate Datum() const = 0;
    virtual QTime Startzeit() const = 0;
    // Minutes.
    virtual QVariant Dauer() const = 0;
    // The employee's code.
    virtual QVariant Mitarbeiter() const = 0;
    // The common deadline ("Mängelfrist"), Null when none was given.
    virtual QVariant Maengelfrist() const = 0;
    virtual QVariant Partei() const = 0;
    // The defects choice: "Ja", "Nein", "Nicht zuhause", or empty when none was made.
    virtual QString Maengel() const = 0;
};

using TDLGFeuerbeschauCreator = std::function<IDLGFeuerbeschau*(QWidget* Parent)>;

// The registered dialog, or nothing while the inspection windows are not built in.
std::unique_ptr<IDLGFeuerbeschau> CreateDLGFeuerbeschau(QWidget* Parent);
// Registers the dialog under "TDLGFeuerbeschau"; an empty creator removes it.
void RegisterDLGFeuerbeschau(TDLGFeuerbeschauCreator Creator);
