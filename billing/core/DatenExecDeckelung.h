#pragma once

#include "customers/objects/ObjektLeistungSeams.h"
#include "foundation/master/DatenVaterMaster.h"
#include "platform/core/Currency.h"

#include <QString>
#include <QVariant>

class TDMPreise;
class TZPQuery;
class TZPTransaction;

// The yearly sweep-price cap of a property. It keeps the property's billed sums and sweep counts per
// tariff category and year in OBJEKT_JAHR_RECH and, when this year's sweep price rose against the
// previous year's by more than the allowance of the cap tariff "KDeckel" (price row of the property's
// price class; none allows no rise), writes a negative flat-amount item of that tariff into the
// property's service items, so that the price engine bills the capped price. A property with a cap kept
// by hand (tariff key 50) is never touched.
//
// It works in the transaction its owner gives it (the property-year module, the price statistics run)
// and never commits; database errors reach the caller.
class TDMExecDeckelung : public TDMVaterMaster, public IDeckelung
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMExecDeckelung)

public:
    explicit TDMExecDeckelung(QObject* owner = nullptr);
    ~TDMExecDeckelung() override;

    // The property's year sums with the previous year's capped sweep price, cap amount and sweep count.
    // TAMaster (inherited) is that data set; its update writes the sums and counts by ID.
    // The cap items of the property and year (tariff keys 50 and 51), key 50 first.
    TZPDataSet* TALeistung = nullptr;
    // The newest cap price of a price class.
    TZPDataSet* TATarifDeckel = nullptr;
    // The sweep schedule, highest running number and sweep count of one tariff category.
    TZPQuery* SPGetKehrung = nullptr;

    void ApplyTransaction(TZPTransaction* Transaction) override;
    void GetNewNummer(QVariant& Nummer) override;

    bool ApplyDeckelung(IPreisEngine* Preise, const QString& Objekt, int Jahr) override;
    void UpdateJahresSummen(IPreisEngine* Preise, data::DataSet* DataSet, int Jahr) override;

private:
    // The engine behind the interface; the category sums are the engine's own.
    static TDMPreise& preisEngine(IPreisEngine* Preise);
    // Prices the property of the data set's row for the year and writes the row's sums; false when the
    // engine could not price the property (the row then keeps what it held).
    bool jahresSummen(TDMPreise& P, data::DataSet* DataSet, int Jahr);
    // Opens TAMaster on the property and year.
    void openMaster(const QString& Objekt, int Jahr);
    // The sweep schedule and count of the category's items of the property's year.
    void kehrungNachArt(const QString& Objekt, int Jahr, int Katart, QString& Kehrung, int& Anzahl);
    // Writes the first cap item, or inserts one when there is none; gives its KBID.
    QVariant schreibeDeckel(Currency Diff, bool Differs, const QString& Kehrung);
};

// Registers the module under "TDMExecDeckelung" for the modules that reach it through IDeckelung.
void RegisterTDMExecDeckelung();
