#pragma once

#include <QDate>
#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QRadioButton;
class TFRMitarbeiterAlle;

// "Statistikparameter eingeben": chart type, period, employee, the actual-date flag and the five series.
class TFOStatistikPrepare : public QDialog
{
    Q_OBJECT

public:
    explicit TFOStatistikPrepare(int Jahr, QWidget* parent = nullptr);

    // 0 "Vergleich Mitarbeiter", 1 "Vergleich Datum".
    int ChartTyp() const;
    void SetChartTyp(int Typ);
    QDateEdit* EDVon() const { return m_von; }
    QDateEdit* EDBis() const { return m_bis; }
    QCheckBox* CBKehrdatum() const { return m_kehrdatum; }
    // "Statistik für Mitarbeiter" with "Alle"; its list is the statistics module's employees.
    TFRMitarbeiterAlle* FRMitarbeiter() const { return m_mitarbeiter; }
    // The series boxes in series order: Objekte, Leistungen, Wegzeit, Kehrzeit, Gesamtarbeitszeit.
    QList<QCheckBox*> SeriesBoxes() const { return m_series; }

private:
    void chartTypChanged();

    QRadioButton* m_typMitarbeiter;
    QRadioButton* m_typDatum;
    QDateEdit* m_von;
    QDateEdit* m_bis;
    QCheckBox* m_kehrdatum;
    TFRMitarbeiterAlle* m_mitarbeiter;
    QList<QCheckBox*> m_series;
};
