#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>

class QObject;

namespace data {
class DataSet;
}

// The day-list loading module as the loading windows of the shell reach it: the module lives in the
// planning library above the shell, so the windows see only this seam and the module's tables.
class ILoadObjekteModule
{
public:
    virtual ~ILoadObjekteModule() = default;

    // The memory tables of the list: objects, their services and tasks; the employee list and the
    // master query the objects are loaded from.
    virtual data::DataSet* ObjektTable() = 0;
    virtual data::DataSet* LeistungTable() = 0;
    virtual data::DataSet* EvidenzTable() = 0;
    virtual data::DataSet* MitarbeiterListe() = 0;
    virtual data::DataSet* MasterQuery() = 0;

    // False when the user cancelled the question about unsaved recordings.
    virtual bool PrepareTagesliste(bool MitTerminen) = 0;
    virtual void LoadTagesliste(const QString& Mitarbeiter, const QDate& Datum) = 0;
    virtual void LoadExtern(const QString& FileName) = 0;
    virtual void SaveExtern(const QString& FileName) = 0;
    virtual void LoadAktuellesObjekt() = 0;
    virtual void DoChanged() = 0;
    virtual void SetGekehrtFilter(bool Active, int Value) = 0;
    virtual void SetMitarbeiter(const QString& Code) = 0;
    virtual void SetDatum(const QDateTime& Day) = 0;
    virtual void SetOnChange(std::function<void(QObject* Sender)> Handler) = 0;
    virtual void SetOnObjektScrolled(std::function<void(QObject* Sender)> Handler) = 0;
    virtual bool GetAbbruch() const = 0;
    virtual void SetAbbruch(bool Flag) = 0;
    // True when the list was read from exchange files.
    virtual bool IsExternGeladen() const = 0;
    // The exchange cycle number of the list.
    virtual int GetListenNr() const = 0;
};
