#pragma once

#include "foundation/modules/TDMVater.h"

#include <QString>
#include <functional>

class TZPDataSet;
class TZPFilter;
class TZPTransaction;
namespace data {
class DataSet;
}

// "TDLGKontenEinstellen", "Buchhaltungskonten einstellen": the dialog in which the user picks the debit
// (revenue) and credit (receipt) account of an invoice window or keeps the default. The accounts module
// makes it through the window factory by that class name.
class IKontenEinstellenDialog
{
public:
    virtual ~IKontenEinstellenDialog() = default;
    // Binds the debit frame to Soll and the credit frame to Haben; an ID above 0 is located, shown and its
    // "Standardkonto verwenden" unticked, 0 leaves the frame empty with the box ticked.
    virtual void SetKonten(data::DataSet* Soll, int SollID, data::DataSet* Haben, int HabenID) = 0;
    // The close result (mrOk, mrCancel).
    virtual int ShowModal() = 0;
    // The side keeps the default account: its box is ticked or its frame shows no account.
    virtual bool StandardSoll() const = 0;
    virtual bool StandardHaben() const = 0;
};

// The accounts of an invoice module: a default debit (revenue) and credit (receipt) account, each chosen
// from a list of the accounts of the kinds the owner allows, or 0 for the default account. The owning
// invoice module gives it its transactions; alone it reads through a read transaction of its own.
class TDMKontenBasis : public TDMVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMKontenBasis)

public:
    explicit TDMKontenBasis(QObject* owner = nullptr);
    ~TDMKontenBasis() override;

    // "SELECT id, Bezeichnung, Nummer, Kontoart, Ust_Proz FROM KontoName", each with its filter.
    TZPDataSet* TASollkonto = nullptr;
    TZPDataSet* TAHabenkonto = nullptr;
    TZPFilter* FLTSoll = nullptr;
    TZPFilter* FLTHaben = nullptr;
    TZPTransaction* ReadTrans = nullptr;

    // 0 and empty: the default account.
    int SollKontoID = 0;
    int HabenKontoID = 0;
    QString SollKontoName;
    QString HabenKontoName;

    // After a default account was set.
    std::function<void(QObject* Sender)> OnKontenChanged;

    // Only accounts of these kinds ("1", "6,7": numbers separated by commas) in the list; anything but
    // such numbers raises ERuVexaError and changes nothing.
    void SetSollKontoarten(const QString& Kontoarten);
    void SetHabenKontoarten(const QString& Kontoarten);
    // An account of the list becomes the default (ID and name); 0 is the default account itself. An ID
    // the list does not hold changes nothing and fires nothing.
    void SetSollKonto(int ID);
    void SetHabenKonto(int ID);
    // "Buchhaltungskonten einstellen"; on OK the ticked sides go back to the default, the others take the
    // account their frame shows.
    void EditKonten();

private:
    void setKontoarten(TZPFilter* Filter, const QString& Kontoarten);
    bool setKonto(TZPDataSet* Liste, int ID, int& KontoID, QString& KontoName);
};
