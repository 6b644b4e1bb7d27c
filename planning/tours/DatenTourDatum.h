#pragma once

#include "planning/tours/DatenTour.h"

#include <QDate>
#include <QStringList>
#include <QVariant>

class TSelDays;

// The tour module with the tours' dates of the working year: a tour row carries its date and employee,
// and posting a changed date or employee writes the tour's TOURDATUM row of the working year. Dates
// come one by one (a calendar day dropped on a tour), for all tours from the sweep days of a year
// calendar, or by editing the row; a tour's appointments can be fixed against later rewrites.
class TDMTourDatum : public TDMTour
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMTourDatum)

public:
    explicit TDMTourDatum(QObject* owner = nullptr);
    ~TDMTourDatum() override;

    TZPQuery* SPTourdatum = nullptr;
    TZPQuery* SPTourFixieren = nullptr;

    // Inherited, then the date statements get the transaction.
    void ApplyTransaction(TZPTransaction* Transaction) override;

    // Keeps employee and date as they are about to be posted.
    void TAMasterBeforePost(data::DataSet& DataSet);
    // Writes the date row when employee or date changed; refreshes the row and its list item.
    void TAMasterAfterPost(data::DataSet& DataSet);

    // The tour gets the date and the employee (empty: none) for the working year.
    void SetTourDate(const QString& Mitarbeiter, int Tour, const QDate& Datum);
    // Every tour with a sweep day k gets the date of the k-th working day of the day set.
    void SetDatesFromCalendar(const TSelDays& Tage, const QString& Mitarbeiter);
    // Fixes (or releases) the appointments of the tour's objects (Null: of every tour).
    void SetFixierung(const QVariant& Tour, bool Fixieren);
    using TDMTour::LoadTourList;
    // The active tours whose assignment starts with the text (all without one).
    void LoadTourList(QTreeWidget* Liste, const QString& Zuordnung);
    // One line per object of the tour.
    QStringList TourObjectLines(int Tour);
    // Refills the remembered list's item of the data set's current tour.
    void RefreshListItem(data::DataSet* DataSet);

    bool Massenlauf() const { return m_massenlauf; }

private:
    QVariant m_mitarbeiter;
    QVariant m_datum;
    bool m_massenlauf = false;
};
