#pragma once

#include <QFrame>
#include <QList>
#include <QString>

class QLabel;
class TZPMaskEdit;

// Twelve months of planned days ("Plandatum:", DBPlan1..12) and sweep days ("Kehrdatum:",
// DBKehr1..12), each typed as day and month of the frame's year, with the weekday of the sweep day
// below it (T1..T12). The lists are "+"-separated, one "ddmm" field per month. The frame remembers
// the lists last put in, so that it can tell which months the user changed.
class TFRMonatstermine : public QFrame
{
    Q_OBJECT

public:
    explicit TFRMonatstermine(QWidget* parent = nullptr);
    ~TFRMonatstermine() override;

    int Jahr() const { return m_jahr; }
    void SetJahr(int Jahr) { m_jahr = Jahr; }

    // Month n's sweep-day edit (and its planned-day edit) is open when character n of the schedule
    // is a month that takes a sweep.
    void SetKehrmonate(const QString& Kehrung);
    // Remembers the list and shows its months; an edit that gets a day is closed.
    void SetKehrtage(const QString& Liste);
    void SetPlantage(const QString& Liste);
    // The twelve edits as a list, each day "ddmm".
    QString GetKehrtage() const;
    QString GetPlantage() const;
    // Only the months whose day differs from the remembered list.
    QString GetKehrtageGeaendert() const;
    QString GetPlantageGeaendert() const;
    // Fills the open, empty edits from the list.
    void SetDefaultKehrtage(const QString& Liste);
    void SetDefaultPlantage(const QString& Liste);
    void EnableAll();

    TZPMaskEdit* DBPlan(int Monat) const { return m_plan.at(Monat - 1); }
    TZPMaskEdit* DBKehr(int Monat) const { return m_kehr.at(Monat - 1); }
    QLabel* T(int Monat) const { return m_tage.at(Monat - 1); }

private:
    QList<TZPMaskEdit*> m_plan;
    QList<TZPMaskEdit*> m_kehr;
    QList<QLabel*> m_tage;
    QString m_kehrtage;
    QString m_plantage;
    int m_jahr;
};
