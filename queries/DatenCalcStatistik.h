#pragma once

#include "foundation/modules/TDMVater.h"
#include "shell/interfaces/ICalcStatistik.h"

#include <QDate>
#include <QStringList>
#include <array>
#include <functional>

class TFOStatistikChart;
class TFOStatistikPrepare;
class TZPDataSet;
class TZPMemoryData;
class TZPTransaction;

// The work statistics: sums of the sweep-book lines of the working year per employee (chart type 0)
// or per employee and date (chart type 1), kept in TASumme and shown by the chart window.
// STK, GM and the tariff times are money-type numbers and are summed as Currency.
class TDMCalcStatistik : public TDMVater, public ICalcStatistik
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMCalcStatistik)

public:
    explicit TDMCalcStatistik(QObject* owner = nullptr, int Jahr = 0);
    ~TDMCalcStatistik() override;

    // Shows the parameter dialog modally; tests answer it. Default: exec() accepted.
    static std::function<bool(TFOStatistikPrepare& Dialog)> RunDialog;

    TZPDataSet* TALeistung = nullptr;
    TZPDataSet* TAMitarbeiter = nullptr;
    TZPMemoryData* TASumme = nullptr;
    TZPTransaction* Trans = nullptr;

    void Clear() override;
    bool AskParameters() override;
    void AddObjekt(const QString& Nummer) override;
    void ShowChart() override;
    void SetChartType(int Type);
    void FilterMitarbeiter(const QString& Code);

    // The date of month m (1..12): without the actual-date flag the first of the month; with it the
    // "DDMM" beginning of the "+"-separated field m of Kehrtag; an empty or unreadable field gives
    // 1 January 1800.
    static QDate MonatsDatum(int Jahr, int Monat, bool NachKehrdatum, const QString& Kehrtag);

    int Jahr() const { return m_jahr; }
    int ChartType() const { return m_chartType; }
    QDate Von() const { return m_von; }
    QDate Bis() const { return m_bis; }
    bool NachKehrdatum() const { return m_nachKehrdatum; }
    QString Mitarbeiter() const { return m_mitarbeiter; }
    void SetParameters(int ChartType, const QDate& Von, const QDate& Bis, bool NachKehrdatum,
                       const QString& Mitarbeiter);
    const QStringList& MitarbeiterListe() const { return m_mitarbeiterListe; }
    // Stays 0: nothing in the system sets a travel time per property.
    double Wegzeit() const { return m_wegzeit; }
    TFOStatistikChart* ChartWindow() const { return m_chart; }
    TFOStatistikPrepare* PrepareDialog() const { return m_prepare; }

private:
    bool inPeriod(int Monat, const QString& Kehrung, const QString& Kehrtag) const;
    void processLine();
    void locateRow(const QString& Mitarbeiter, const QDate& Datum);

    int m_jahr;
    int m_chartType = 0;
    QDate m_von;
    QDate m_bis;
    bool m_nachKehrdatum = false;
    QString m_mitarbeiter;
    QStringList m_mitarbeiterListe;
    std::array<bool, 12> m_monatNeu{};
    double m_wegzeit = 0;
    TFOStatistikChart* m_chart = nullptr;
    TFOStatistikPrepare* m_prepare = nullptr;
};
