#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QObject;
class TZPTransaction;
namespace data {
class DataSet;
}

// "TFOTageslosung", the day-takings window (made by class name): the work recording hands it the objects
// of a day, the clerk takes the money, and the window's values come back into the object table. The window
// keeps its settings as text lines, which the work recording stores beside its exchange files.
class ITageslosung
{
public:
    virtual ~ITageslosung() = default;
    virtual void SetRechnungsdatum(const QDate& Datum) = 0;
    // Its module works in the caller's write and read transactions and loads the caller's object table.
    virtual void LoadObjekte(TZPTransaction* Transaction, TZPTransaction* ReadTransaction,
                             data::DataSet* Objekte) = 0;
    // Restores the values from the exchange file set of that name for the objects of one entry number
    // (-1: all).
    virtual void LoadStateFile(const QString& FileName, int EintragNr) = 0;
    // Reads the settings lines from the ".vx4" file named like the exchange set (the name up to its first
    // dot); a missing or unreadable file leaves the settings as they are.
    virtual void LoadSettings(const QString& FileName) = 0;
    // The settings as lines (the ".vx4" content).
    virtual QStringList SaveSettings() = 0;
    // The close result (mrOk, mrCancel).
    virtual int ShowModal() = 0;
    // The window's module holds changes.
    virtual bool Modified() const = 0;
    // Copies the day-takings values (BetragKASSA, BetragREST, BetragRECH, Kassiert, Verrechnen, BelegNr,
    // EintragNr) into the caller's object table.
    virtual void WriteBackObjekte(data::DataSet* Objekte) = 0;
};

using TTageslosungCreator = std::function<ITageslosung*(QObject* Owner)>;

// The registered window, or nothing when the billing windows are not built in.
std::unique_ptr<ITageslosung> CreateTageslosung(QObject* Owner);
void RegisterTageslosung(TTageslosungCreator Creator);
