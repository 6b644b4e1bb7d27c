#pragma once

#include <QVariant>

class QObject;
namespace data {
class DataSet;
class DataSource;
} // namespace data

// The modules of other subsystems the appliance module works with, each behind the few operations it
// uses and made by class name (foundation/modules/ModuleRegistry.h) when its subsystem registered it. Until
// then the module goes without them: no defects, no one-off services from tasks, no copy tool.

// The defects of a property ("TDMMangel").
class IAnlageMangel
{
public:
    virtual ~IAnlageMangel() = default;
    // The source the defects follow (the property row).
    virtual void SetMasterSource(data::DataSource* Source) = 0;
    virtual void OpenMangel() = 0;
    virtual void PostMangel() = 0;
    virtual bool LocateMangel(const QVariant& ID) = 0;
    virtual QVariant CurrentMangelID() = 0;
    // A new defect of a measurement: property, record ID, done-record ID, party, deadline, table code
    // and the catalogue entry it was chosen from.
    virtual void NewMangel(const QVariant& Objekt, const QVariant& DatensatzID, const QVariant& ErledigtID,
                           const QVariant& ParteiID, const QVariant& Frist, int Tabelle,
                           const QVariant& KatalogID, const QVariant& EintragID) = 0;
    // Copies the defect of that ID and answers the copy's ID (Null when there is none).
    virtual QVariant CopyMangel(const QVariant& ID) = 0;
};

// The task-to-service module ("TDMExecLeistungZuEvidenz"): offers a one-off service of a done task.
class IAnlageLeistungZuEvidenz
{
public:
    virtual ~IAnlageLeistungZuEvidenz() = default;
    virtual void EinmaligeLeistung(const QVariant& Kunde, const QVariant& Objekt, const QVariant& Datum, int LfdNr,
                                   const QVariant& Mitarbeiter, const QVariant& ParteiID,
                                   const QVariant& Bezeichnung, const QString& Tarif) = 0;
};

// The copy tool ("TDMCopyTool"): copies flues and appliances into another property.
class IAnlageCopyTool
{
public:
    virtual ~IAnlageCopyTool() = default;
    virtual int Art() const = 0;
    virtual void SetQuelle(const QVariant& Objekt) = 0;
    virtual void AddFang(const QVariant& ID) = 0;
    virtual void AddFeuer(const QVariant& ID) = 0;
    virtual void SetZiel(const QVariant& Objekt, const QVariant& ParteiID) = 0;
    // Shows the copy dialog ("Anlagedaten in ein anderes Objekt kopieren").
    virtual void ShowDialog() = 0;
};
