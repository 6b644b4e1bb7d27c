#pragma once

#include "foundation/master/DatenVaterMaster.h"

class TZPFilter;
class TZPTransaction;

// The contact kinds (KONTAKTART), listed by ID, for the ranking lists.
class TDMKontaktart : public TDMVaterMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMKontaktart)

public:
    explicit TDMKontaktart(QObject* owner = nullptr);
    ~TDMKontaktart() override;

    TZPTransaction* Trans = nullptr;

    // The kinds are kept in the master data window; the list makes none.
    void GetNewNummer(QVariant& Nummer) override;
};

// The persons that letters about a property go to, chosen by a ranking of contact kinds through the
// database procedure Get_KontaktID, with their address and the German name of their country.
class TDMKontakt : public TDMVaterMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMKontakt)

public:
    explicit TDMKontakt(QObject* owner = nullptr);
    ~TDMKontakt() override;

    TZPTransaction* Trans = nullptr;

    // Reopens TAMaster with at most MaxResults persons of the kinds K1..K5 (0: none), K1 first. Linked
    // to a master row (the property input module links its property row), that row's NUMMER (or its
    // OBJEKT) is the property and its PARTEIID (Null when it has none) the party; unlinked, the
    // parameters OBJEKT and PARTEIID stay as the caller set them.
    data::DataSet* GetKontakte(int MaxResults, int K1, int K2, int K3, int K4, int K5);
    void GetNewNummer(QVariant& Nummer) override;

private:
    void TAMasterCalcFields(data::DataSet& DataSet);
};

// The contact list filter of the property window's service filter: the conditions "K.PARTEIID",
// "W.KUNDE" and "TEXT" are removed, then kind "PARTEI" keeps the contacts of that party, "KUNDE" those
// of the parties of that customer, "OBJEKT" those of the property itself, and "TEXT" those whose
// name contains the value; any other kind leaves the list unfiltered. The value goes into the SQL only
// as a quoted literal.
void ApplyKontaktFilter(TZPFilter* Filter, const QString& Art, const QString& Wert);
