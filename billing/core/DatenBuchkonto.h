#pragma once

#include "foundation/master/DatenVaterMaster.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>

class TZPDataSet;
class TZPFilter;
class TZPQuery;
class TZPTimer;
class TZPTransaction;

// The account ledger: the bookings of one account (the current row of the active accounts TAMaster) for
// a day, a month, a year or all time, with the running balance, through the procedures VWP_KONTOBUCHUNGEN
// (TABuchung) and VWP_KONTOSUMMEN (TASaldo). The setters only store their value and restart the one-shot
// timer; its tick (ApplyParams) writes the procedures' parameters that differ and reopens both only when
// one did, so typing a date or scrolling through the accounts reloads once, half a second after the last
// change. The module writes nothing but DeleteBuchung, in its main transaction, and never commits: the
// owning window's save does.
class TDMBuchkonto : public TDMVaterMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMBuchkonto)

public:
    // The flags of Anzeige.
    static constexpr int AnzeigeFirma = 1;
    static constexpr int AnzeigeSoll = 2;
    static constexpr int AnzeigeHaben = 4;
    // The kinds of Zeitraum.
    static constexpr int ZeitraumTag = 0;
    static constexpr int ZeitraumMonat = 1;
    static constexpr int ZeitraumJahr = 2;
    static constexpr int ZeitraumAlle = 3;
    static constexpr int ReloadDelay = 500;

    explicit TDMBuchkonto(QObject* owner = nullptr);
    ~TDMBuchkonto() override;

    // TAMaster (the base's): the active accounts by number.
    // The bookings of the account with every output column of VWP_KONTOBUCHUNGEN, the invoice's customer
    // as KUNDETITELNAME and KUNDEADRESSE, and the calculated LieferantKunde.
    TZPDataSet* TABuchung = nullptr;
    // The side condition on ISTSOLLHABEN.
    TZPFilter* FLTBuchung = nullptr;
    // VWP_KONTOSUMMEN with the same parameters; the calculated VonDatum and BisDatum show the dates.
    TZPDataSet* TASaldo = nullptr;
    // "DELETE FROM Buchung WHERE ID=:ID"
    TZPQuery* SPDeleteBuchung = nullptr;
    // 500 ms, one tick per start: ApplyParams.
    TZPTimer* ZPTimer = nullptr;

    QDate Datum() const { return m_datum; }
    int Zeitraum() const { return m_zeitraum; }
    QVariant Firma() const { return m_firma; }
    int Anzeige() const { return m_anzeige; }
    // The period of the last ApplyParams.
    QDate VonDatum() const { return m_vonDatum; }
    QDate BisDatum() const { return m_bisDatum; }

    // Each stores its value and (re)starts the timer.
    void SetDatum(const QDate& Value);
    // 0 day, 1 month, 2 year, 3 all; anything else raises ERuVexaError and changes nothing.
    void SetZeitraum(int Value);
    // The firm number, Null for none.
    void SetFirma(const QVariant& Value);
    void SetAnzeige(int Value);

    // The period of a kind around a day: the day itself; the first to the last day of its month; 1 January
    // to 31 December of its year; 1.1.1900 to 31.12.2100 for all.
    static void Periode(const QDate& Datum, int Zeitraum, QDate& Von, QDate& Bis);
    // TYP of the procedures: 1 for the VAT accounts (kinds 11 "Ust" and 12 "Vorsteuer"), else 0.
    static int KontoTyp(const QVariant& Kontoart);

    // Opens the account list and goes to the account; whether it is there (its scroll reloads).
    bool LocateKonto(const QVariant& ID);
    // Opens the account list, reopens the bookings on the current row and reopens the balances.
    void Reload();
    // The timer's tick: the period, then every parameter that differs and the side condition; the
    // procedures are reopened only when a parameter changed. OnRefreshed at the end.
    virtual void ApplyParams();
    // Deletes the current booking (the database takes its VAT and additional rows along, or refuses with
    // its error, which reaches the caller and changes nothing), reopens bookings and balances on the row
    // that takes its place, fires OnBuchungDeleted and marks the module modified. Nothing without a row.
    void DeleteBuchung();

    // The special filter: rows whose field equals the value. It filters exactly while it is active, the
    // value is not Null and the field name is not empty.
    void SetFilterField(const QString& Name);
    void SetFilterValue(const QVariant& Value);
    void SetFilterActive(bool Value);
    const QString& FilterField() const { return m_filterField; }
    const QVariant& FilterValue() const { return m_filterValue; }
    bool FilterActive() const { return m_filterActive; }
    // The special filter filters the bookings now.
    bool Filtering() const;

    // The sender is the module.
    std::function<void(QObject* Sender)> OnKontoChanged;
    std::function<void(QObject* Sender)> OnRefreshed;
    std::function<void(QObject* Sender)> OnBuchungDeleted;

    // The bookings, the balances and the delete follow the main transaction.
    void ApplyTransaction(TZPTransaction* Transaction) override;
    // The ledger makes no records.
    void GetNewNummer(QVariant& Nummer) override;

private:
    void restart();
    void applyFilter();
    // Writes the parameter when it differs; whether it did.
    static bool setParam(TZPDataSet* DataSet, const char* Name, const QVariant& Value);

    QDate m_datum;
    int m_zeitraum = ZeitraumTag;
    QVariant m_firma;
    int m_anzeige = AnzeigeSoll | AnzeigeHaben;
    QDate m_vonDatum;
    QDate m_bisDatum;
    // The side shown alone ("S" or "H"), empty for both.
    QString m_seite;
    QString m_filterField;
    QVariant m_filterValue;
    bool m_filterActive = false;
};

// The ledger of the voucher overview: all its data sets in a transaction of its own, and the firm
// numbers (TAFirma, "SELECT Bezeichnung FROM Firma") for the firm box.
class TDMBuchkontoBeleg : public TDMBuchkonto
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMBuchkontoBeleg)

public:
    explicit TDMBuchkontoBeleg(QObject* owner = nullptr);
    ~TDMBuchkontoBeleg() override;

    // The module's transaction ("Transaction").
    TZPTransaction* Trans = nullptr;
    TZPDataSet* TAFirma = nullptr;

    void AfterConstruction() override;
    void ApplyTransaction(TZPTransaction* Transaction) override;
};
