#pragma once

#include <QDateTime>
#include <QFrame>

class TZPComboBox;
class TZPDateEdit;

// The period of the journal wizards: from-date, to-date and a month list ("Ein Tag", the twelve months,
// "Ganzes Jahr") that fills both dates in the year of the from-date.
class TFRZeitraum : public QFrame
{
    Q_OBJECT

public:
    explicit TFRZeitraum(QWidget* owner = nullptr, const QString& name = QStringLiteral("FRZeitraum"));
    ~TFRZeitraum() override;

    TZPDateEdit* EDVonDatum = nullptr;
    TZPDateEdit* EDBisDatum = nullptr;
    TZPComboBox* DBMonat = nullptr;

    // A month: its first to its last day in the from-date's year; "Ganzes Jahr": 1.1. to 31.12.; anything
    // else changes nothing.
    void DBMonatChange();
    // While "Ein Tag" is chosen the to-date follows the from-date.
    void EDVonDatumChange();
    void EDVonDatumExit();
    QDateTime GetVonDatum() const;
    // The to-date at the end of its day (+ 0.999 of a day).
    QDateTime GetBisDatum() const;
};
