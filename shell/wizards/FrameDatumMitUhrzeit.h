#pragma once

#include <QDateTime>
#include <QFrame>
#include <QVariant>

class QCheckBox;
class TZPDateEdit;
class TZPTimeComboBox;

// A day with a time window: "Termin:" date, "Uhrzeit:" from "-" to (the half-hour time lists of the
// appointments) and "Fix" for a fixed start.
class TFRDatumMitUhrzeit : public QFrame
{
    Q_OBJECT

public:
    explicit TFRDatumMitUhrzeit(QWidget* parent = nullptr);
    ~TFRDatumMitUhrzeit() override;

    // The day; with "Fix" ticked at the from-time.
    QDateTime GetDatumZeit() const;
    // The times as hours × 100 + minutes; Null for 00:00 or none.
    QVariant GetVonZeit() const;
    QVariant GetBisZeit() const;

    TZPDateEdit* EDDatum = nullptr;
    TZPTimeComboBox* EDVonZeit = nullptr;
    TZPTimeComboBox* EDBisZeit = nullptr;
    QCheckBox* CBFix = nullptr;
};
