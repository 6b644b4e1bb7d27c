/*
 * Draws statistics records as pies per employee and as grouped bars per date, with a side panel
 * that controls both charts. Refresh is the one path for data: it empties both charts, walks
 * TASumme of the module once and fills pies and bars in the same pass. The series check boxes hold
 * the visibility state themselves, so changes by code and by the user both reach Refresh through
 * the toggled signal. SetChartType only chooses which view is shown, and printing follows that
 * choice.
 */
#include "queries/FormStatistikChart.h"

#include "foundation/data/ZPMemoryData.h"
#include "platform/data/Field.h"
#include "queries/DatenCalcStatistik.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QValueAxis>
#include <QVBoxLayout>

namespace {

// The three texts have separate roles: row 1 is named "Leistungen" in the charts, reads the field
// "Stk" and is switched by the box "Anzahl Leistungen".
struct ChartSerie
{
    const char* pieTitle;
    const char* field;
    const char* box;
};

// The position in this table is the series index used by m_series, SeriesVisible and the bar sets.
// The loops in the constructor and in Refresh run to a literal 5, so they must change together
// with the number of rows.
const ChartSerie kChartSerien[] = {
    {"Objekte", "Objekte", "Anzahl Objekte"},   {"Leistungen", "Stk", "Anzahl Leistungen"},
    {"Wegzeit", "WegZeit", "Wegzeit"},          {"Kehrzeit", "HLZeit", "Kehrzeit"},
    {"Gesamtzeit", "Gesamtzeit", "Gesamtarbeitszeit"},
};

} // namespace

TFOStatistikChart::TFOStatistikChart(TDMCalcStatistik* Module, QWidget* parent) : QWidget(parent), m_module(Module)
{
    setObjectName(QStringLiteral("FOStatistikChart"));
    setWindowTitle(QStringLiteral("Arbeitsstatistik "));
    auto* layout = new QHBoxLayout(this);
    auto* charts = new QVBoxLayout;
    layout->addLayout(charts, 1);

    // The chart gets no parent because the QChartView below takes ownership of it.
    m_chartMitarbeiter = new QChart;
    m_chartMitarbeiter->setTitle(QStringLiteral("Arbeitsleistung Mitarbeiter"));
    m_viewMitarbeiter = new QChartView(m_chartMitarbeiter, this);
    m_viewMitarbeiter->setObjectName(QStringLiteral("DBChartMitarbeiter"));
    m_viewMitarbeiter->setRenderHint(QPainter::Antialiasing);
    m_chartDatum = new QChart;
    m_chartDatum->setTitle(QStringLiteral("Arbeitsauslastung nach Tagen"));
    m_viewDatum = new QChartView(m_chartDatum, this);
    m_viewDatum->setObjectName(QStringLiteral("DBChartDatum"));
    m_viewDatum->setRenderHint(QPainter::Antialiasing);
    charts->addWidget(m_viewMitarbeiter);
    charts->addWidget(m_viewDatum);

    auto* side = new QVBoxLayout;
    layout->addLayout(side);
    for (int i = 0; i < 5; ++i) {
        auto* box = new QCheckBox(QString::fromUtf8(kChartSerien[i].box), this);
        box->setObjectName(QStringLiteral("CBSerie%1").arg(i + 1));
        // Checked before the signal is connected, so building the panel cannot start Refresh while
        // m_cbBeschriftung, which Refresh reads, is still unset.
        box->setChecked(true);
        connect(box, &QCheckBox::toggled, this, [this] { Refresh(); });
        side->addWidget(box);
        m_series << box;
    }
    m_cb3D = new QCheckBox(QStringLiteral("3D-Ansicht"), this);
    m_cb3D->setObjectName(QStringLiteral("CB3D"));
    m_cb3D->setChecked(true);
    connect(m_cb3D, &QCheckBox::toggled, this, [this] { apply3D(); });
    side->addWidget(m_cb3D);
    m_cbBeschriftung = new QCheckBox(QStringLiteral("Beschriftung"), this);
    m_cbBeschriftung->setObjectName(QStringLiteral("CBBeschriftung"));
    connect(m_cbBeschriftung, &QCheckBox::toggled, this, [this] { Refresh(); });
    side->addWidget(m_cbBeschriftung);
    m_btnDrucken = new QPushButton(QStringLiteral("Drucken"), this);
    m_btnDrucken->setObjectName(QStringLiteral("BtnDrucken"));
    connect(m_btnDrucken, &QPushButton::clicked, this, [this] { Drucken(); });
    side->addWidget(m_btnDrucken);
    side->addWidget(new QLabel(QStringLiteral("Auswahl Mitarbeiter:"), this));
    m_cbMitarbeiter = new QComboBox(this);
    m_cbMitarbeiter->setObjectName(QStringLiteral("CBMitarbeiter"));
    side->addWidget(m_cbMitarbeiter);
    m_btnAnzeigen = new QPushButton(QStringLiteral("Anzeigen"), this);
    m_btnAnzeigen->setObjectName(QStringLiteral("BtnAnzeigen"));
    connect(m_btnAnzeigen, &QPushButton::clicked, this,
            [this] { m_module->FilterMitarbeiter(m_cbMitarbeiter->currentText()); });
    side->addWidget(m_btnAnzeigen);
    side->addStretch(1);
    resize(900, 560);
    SetChartType(0);
    // The 3D box was checked before its signal was connected, so the starting look has to be
    // applied by a direct call.
    apply3D();
}

TFOStatistikChart::~TFOStatistikChart() = default;

// Any value other than 0 is stored as 1. Refresh fills both charts whichever is visible, so
// switching needs no new pass over the data.
void TFOStatistikChart::SetChartType(int Type)
{
    m_chartType = Type == 0 ? 0 : 1;
    m_viewMitarbeiter->setVisible(m_chartType == 0);
    m_viewDatum->setVisible(m_chartType != 0);
}

// Works through the check box, so a real change of state triggers Refresh and setting the same
// state again does not. An index outside the list is ignored.
void TFOStatistikChart::SetSeriesVisible(int Index, bool Visible)
{
    if (Index >= 0 && Index < m_series.size()) m_series[Index]->setChecked(Visible);
}

bool TFOStatistikChart::SeriesVisible(int Index) const
{
    return Index >= 0 && Index < m_series.size() && m_series[Index]->isChecked();
}

void TFOStatistikChart::SetMitarbeiterListe(const QStringList& Liste)
{
    m_cbMitarbeiter->clear();
    m_cbMitarbeiter->addItems(Liste);
}

// Touches only the decoration, not the series, so no Refresh is needed. The hidden chart is set
// too and looks right after SetChartType.
void TFOStatistikChart::apply3D()
{
    const bool on = m_cb3D->isChecked();
    for (QChart* chart : {m_chartMitarbeiter, m_chartDatum}) {
        chart->setDropShadowEnabled(on);
        chart->setPlotAreaBackgroundVisible(on);
        chart->setPlotAreaBackgroundBrush(on ? QBrush(QColor(235, 235, 245)) : QBrush());
    }
}

void TFOStatistikChart::Refresh()
{
    // The charts delete their series here. This comes before the check for an open table, so
    // without data both charts end up empty instead of showing old figures.
    m_chartMitarbeiter->removeAllSeries();
    m_chartDatum->removeAllSeries();
    for (QAbstractAxis* axis : m_chartDatum->axes()) {
        // removeAxis hands ownership back to the caller, hence the delete. Without this step every
        // Refresh would add another pair of axes.
        m_chartDatum->removeAxis(axis);
        delete axis;
    }
    TZPMemoryData* summe = m_module ? m_module->TASumme : nullptr;
    if (!summe || !summe->Active()) return;

    // One pie per shown series, side by side.
    QList<int> shown;
    for (int i = 0; i < 5; ++i)
        if (SeriesVisible(i)) shown << i;
    auto* bars = new QBarSeries;
    QStringList categories;
    QList<QBarSet*> sets;
    // All five sets are filled whatever the boxes say. Only sets appended to bars get an owner, so
    // the others are deleted after the pass.
    for (int i = 0; i < 5; ++i) {
        auto* set = new QBarSet(QString::fromUtf8(kChartSerien[i].pieTitle));
        sets << set;
    }
    QList<QPieSeries*> pies;
    for (int n = 0; n < shown.size(); ++n) {
        auto* pie = new QPieSeries;
        pie->setName(QString::fromUtf8(kChartSerien[shown[n]].pieTitle));
        // Each pie is centred in an equal share of the width: two pies give a width of 0.5,
        // centres at 0.25 and 0.75 and a size of 0.475. A single pie would reach 0.95 and is held
        // at 0.8.
        const double width = 1.0 / shown.size();
        pie->setHorizontalPosition(width * (n + 0.5));
        pie->setPieSize(qMin(0.8, width * 0.95));
        pies << pie;
    }
    for (summe->First(); !summe->Eof(); summe->Next()) {
        const QString mitarbeiter = summe->FieldByName(QStringLiteral("Mitarbeiter"))->AsString();
        for (int n = 0; n < shown.size(); ++n) {
            const double value =
                summe->FieldByName(QString::fromLatin1(kChartSerien[shown[n]].field))->AsFloat();
            QPieSlice* slice = pies[n]->append(mitarbeiter, value);
            Q_UNUSED(slice);
        }
        // QBarCategoryAxis does not accept a duplicate category, so the name follows the date to
        // keep two employees on the same day apart.
        categories << summe->FieldByName(QStringLiteral("Datum"))->AsDateTime().date().toString(
                          QStringLiteral("dd.MM.yyyy")) +
                          QLatin1Char(' ') + mitarbeiter;
        for (int i = 0; i < 5; ++i)
            sets[i]->append(summe->FieldByName(QString::fromLatin1(kChartSerien[i].field))->AsFloat());
    }
    for (QPieSeries* pie : pies) {
        // The shares need the complete sum, so labels are finished after the pass: 10 out of 40
        // becomes the name followed by "25 %". A sum of 0 gives 0 instead of a division by zero.
        const double sum = pie->sum();
        for (QPieSlice* slice : pie->slices()) {
            const double percent = sum > 0 ? slice->value() / sum * 100.0 : 0.0;
            slice->setLabel(QStringLiteral("%1 %2 %").arg(slice->label(), QLocale().toString(percent, 'f', 0)));
            slice->setLabelVisible(true);
        }
        m_chartMitarbeiter->addSeries(pie);
    }
    for (int i = 0; i < 5; ++i) {
        if (SeriesVisible(i))
            bars->append(sets[i]);
        else
            delete sets[i];
    }
    bars->setLabelsVisible(m_cbBeschriftung->isChecked());
    // attachAxis needs the series and the axis to belong to the same chart already, which fixes
    // the order of the calls below.
    m_chartDatum->addSeries(bars);
    auto* axisX = new QBarCategoryAxis;
    axisX->append(categories);
    m_chartDatum->addAxis(axisX, Qt::AlignBottom);
    bars->attachAxis(axisX);
    auto* axisY = new QValueAxis;
    m_chartDatum->addAxis(axisY, Qt::AlignLeft);
    bars->attachAxis(axisY);
}

void TFOStatistikChart::Drucken()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    // Started only after the dialog is accepted, so the chosen printer settings apply to the page
    // and a cancelled dialog prints nothing.
    QPainter painter(&printer);
    QChartView* view = m_chartType == 0 ? m_viewMitarbeiter : m_viewDatum;
    view->render(&painter);
}
