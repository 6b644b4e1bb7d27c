#pragma once

#include <QDate>
#include <QDateTime>
#include <QFrame>

class QComboBox;
class TZPDateEdit;

// A period of days for the print wizards: from and to date and a choice of "Ein Tag", a month of the
// from-date's year or the whole year. While "Ein Tag" is chosen the to-date follows the from-date.
class TFRZeitraum : public QFrame
{
    Q_OBJECT

public:
    explicit TFRZeitraum(QWidget* parent = nullptr);
    ~TFRZeitraum() override;

    TZPDateEdit* EDVonDatum = nullptr;
    TZPDateEdit* EDBisDatum = nullptr;
    // "Ein Tag", "Jänner" .. "Dezember", "Ganzes Jahr".
    QComboBox* DBMonat = nullptr;

    // A month sets its first and last day, "Ganzes Jahr" 1 January to 31 December, both in the year of
    // the from-date; "Ein Tag" changes nothing.
    void DBMonatChange();
    // While "Ein Tag" is chosen, the to-date takes the from-date.
    void EDVonDatumChange();

    QDate GetVonDatum() const;
    // The end of the to-date's day.
    QDateTime GetBisDatum() const;
    QDate BisTag() const;
    // Both dates.
    void SetTag(const QDate& Tag);
};
