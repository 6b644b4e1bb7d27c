#pragma once

#include "reports/modules/DatenFRKehrliste.h"

class TZPDataSource;
class TZPFilter;

// The day list: one master row per day, employee and appointment type of the selection (TADatum, the
// wizard's master), under it the appointment objects of that day with the contact persons chosen by the
// run's contact kinds. Appointments without a time come after those with one on the same day.
class TDMFRTagesliste : public TDMFRKehrliste
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRTagesliste)

public:
    explicit TDMFRTagesliste(QObject* owner = nullptr);
    ~TDMFRTagesliste() override;

    TZPDataSet* TADatum = nullptr;
    TZPDataSource* SRDatum = nullptr;
    TZPFilter* FLTDatum = nullptr;

    data::DataSet* GetMasterDataSet() override;
    void OpenAll() override;
    // Listentyp (negative: 0), the appointment done-state and the contact kinds are kept for TADatum.
    void SetMasterParam(const QString& Name, const QVariant& Value) override;
    // The working year of a selection does not concern a list of days.
    void ZPSoruceMessage(TZPMessage& Mess) override;

    void TADatumCalcFields(data::DataSet& DataSet);

    // The kept run parameter of that name (case ignored); null when never set.
    QVariant Laufparameter(const QString& Name) const;

    // The statement of TAMaster over VWP_TERMINPO1 for the day of TADatum.
    static QString TageslisteSQL();

protected:
    // Replaces the day's statement of TADatum (the calendar lists whole days).
    void SetDatumSQL(const QString& Sql);

private:
    QHash<QString, QVariant> m_parameter;
};

// The day list with times: the same data, in the object lists' order.
class TDMFRTageslisteZeit : public TDMFRTagesliste
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRTageslisteZeit)

public:
    explicit TDMFRTageslisteZeit(QObject* owner = nullptr);
    ~TDMFRTageslisteZeit() override;
};

// The day list as a calendar: each day of an employee with its appointments, the employee's routes of
// the day (their dates can be moved, CHANGE_KEHRROUTE) and the route dates of the whole year.
class TDMFRTageslisteKalender : public TDMFRTagesliste
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRTageslisteKalender)

public:
    explicit TDMFRTageslisteKalender(QObject* owner = nullptr);
    ~TDMFRTageslisteKalender() override;

    TZPDataSet* TARoutenTermine = nullptr;
    TZPDataSource* SRRoutenTermine = nullptr;
    TZPDataSet* TAJahrestermine = nullptr;

    void SetDefaultOrder() override;
    void OpenAll() override;
};

// The work list: the sweep list without an order of its own.
class TDMFRArbeitsliste : public TDMFRKehrliste
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRArbeitsliste)

public:
    explicit TDMFRArbeitsliste(QObject* owner = nullptr);
    ~TDMFRArbeitsliste() override;

    void SetDefaultOrder() override;
};
