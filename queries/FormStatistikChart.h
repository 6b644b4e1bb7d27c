#pragma once

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QChart;
class QChartView;
class QComboBox;
class QPushButton;
class TDMCalcStatistik;

// "Arbeitsstatistik": the sums of the work statistics as pies per employee or bars per date. Qt Charts
// draws no three-dimensional charts: "3D-Ansicht" switches a drop shadow and the plot-area background
// instead.
class TFOStatistikChart : public QWidget
{
    Q_OBJECT

public:
    explicit TFOStatistikChart(TDMCalcStatistik* Module, QWidget* parent = nullptr);
    ~TFOStatistikChart() override;

    void SetChartType(int Type);
    int ChartType() const { return m_chartType; }
    // Series 0..4: Objekte, Leistungen (Stk), Wegzeit, Kehrzeit (HLZeit), Gesamtzeit.
    void SetSeriesVisible(int Index, bool Visible);
    bool SeriesVisible(int Index) const;
    void SetMitarbeiterListe(const QStringList& Liste);
    // Reads TASumme (as filtered) into both charts.
    void Refresh();
    void Drucken();

    QChart* ChartMitarbeiter() const { return m_chartMitarbeiter; }
    QChart* ChartDatum() const { return m_chartDatum; }
    QChartView* ViewMitarbeiter() const { return m_viewMitarbeiter; }
    QChartView* ViewDatum() const { return m_viewDatum; }
    QComboBox* CBMitarbeiter() const { return m_cbMitarbeiter; }
    QCheckBox* CB3D() const { return m_cb3D; }
    QCheckBox* CBBeschriftung() const { return m_cbBeschriftung; }
    QPushButton* BtnAnzeigen() const { return m_btnAnzeigen; }

private:
    void apply3D();

    TDMCalcStatistik* m_module;
    int m_chartType = 0;
    QChart* m_chartMitarbeiter;
    QChart* m_chartDatum;
    QChartView* m_viewMitarbeiter;
    QChartView* m_viewDatum;
    QList<QCheckBox*> m_series;
    QCheckBox* m_cb3D;
    QCheckBox* m_cbBeschriftung;
    QComboBox* m_cbMitarbeiter;
    QPushButton* m_btnAnzeigen;
    QPushButton* m_btnDrucken;
};
