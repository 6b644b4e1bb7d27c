#pragma once

#include <QDate>
#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QRadioButton;

// The employee choice "Statistik für Mitarbeiter" with its box "Alle". It stands in for the planning
// subsystem's employee frame until that frame exists, under a name of its own, since windows and frames
// are found by their class name: the codes come from the statistics module's employee list.
class TStatistikMitarbeiterWahl : public QWidget
{
    Q_OBJECT

public:
    explicit TStatistikMitarbeiterWahl(QWidget* parent = nullptr);

    void SetMitarbeiterListe(const QStringList& Codes);
    // The chosen employee code, empty when "Alle" is checked.
    QString Mitarbeiter() const;
    void SetMitarbeiter(const QString& Code);
    QCheckBox* CBAlle() const { return m_alle; }
    QComboBox* CBMitarbeiter() const { return m_combo; }

private:
    QComboBox* m_combo;
    QCheckBox* m_alle;
};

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
    TStatistikMitarbeiterWahl* FRMitarbeiter() const { return m_mitarbeiter; }
    // The series boxes in series order: Objekte, Leistungen, Wegzeit, Kehrzeit, Gesamtarbeitszeit.
    QList<QCheckBox*> SeriesBoxes() const { return m_series; }

private:
    void chartTypChanged();

    QRadioButton* m_typMitarbeiter;
    QRadioButton* m_typDatum;
    QDateEdit* m_von;
    QDateEdit* m_bis;
    QCheckBox* m_kehrdatum;
    TStatistikMitarbeiterWahl* m_mitarbeiter;
    QList<QCheckBox*> m_series;
};
