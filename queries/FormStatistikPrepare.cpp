/*
 * Collects the parameters for a statistics run: chart type, period, employees, the date flag and
 * the wanted series. It calculates nothing and hands out its widgets, so the caller presets and
 * reads them directly. Only the chart type acts on another input: chartTypChanged fixes the
 * employee choice to all while employees are being compared.
 */
#include "queries/FormStatistikPrepare.h"

#include "shell/wizards/FrameMitarbeiter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFOStatistikPrepare::TFOStatistikPrepare(int Jahr, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FOStatistikPrepare"));
    setWindowTitle(QStringLiteral("Statistikparameter eingeben"));
    auto* layout = new QVBoxLayout(this);

    auto* typ = new QGroupBox(QStringLiteral("Charttyp "), this);
    typ->setObjectName(QStringLiteral("RGCharttyp"));
    auto* typLayout = new QVBoxLayout(typ);
    m_typMitarbeiter = new QRadioButton(QStringLiteral("Vergleich Mitarbeiter"), typ);
    m_typDatum = new QRadioButton(QStringLiteral("Vergleich Datum"), typ);
    m_typMitarbeiter->setChecked(true);
    typLayout->addWidget(m_typMitarbeiter);
    typLayout->addWidget(m_typDatum);
    layout->addWidget(typ);

    auto* form = new QFormLayout;
    // The period starts as the whole year: 2024 gives 01.01.2024 to 31.12.2024.
    m_von = new QDateEdit(QDate(Jahr, 1, 1), this);
    m_von->setObjectName(QStringLiteral("EDVon"));
    m_von->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_von->setCalendarPopup(true);
    m_bis = new QDateEdit(QDate(Jahr, 12, 31), this);
    m_bis->setObjectName(QStringLiteral("EDBis"));
    m_bis->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_bis->setCalendarPopup(true);
    form->addRow(QStringLiteral("Von Datum:"), m_von);
    form->addRow(QStringLiteral("Bis Datum:"), m_bis);
    layout->addLayout(form);

    auto* mitarbeiter = new QGroupBox(QStringLiteral("Statistik für Mitarbeiter"), this);
    auto* mitLayout = new QVBoxLayout(mitarbeiter);
    m_mitarbeiter = new TFRMitarbeiterAlle(mitarbeiter);
    mitLayout->addWidget(m_mitarbeiter);
    layout->addWidget(mitarbeiter);

    m_kehrdatum = new QCheckBox(QStringLiteral("Nach tatächlichem Kehrdatum"), this);
    m_kehrdatum->setObjectName(QStringLiteral("CBKehrdatum"));
    layout->addWidget(m_kehrdatum);

    auto* series = new QGroupBox(this);
    auto* seriesLayout = new QVBoxLayout(series);
    const char* const names[] = {"Anzahl Objekte", "Anzahl Leistungen", "Wegzeit", "Kehrzeit",
                                 "Gesamtarbeitszeit"};
    for (int i = 0; i < 5; ++i) {
        auto* box = new QCheckBox(QString::fromUtf8(names[i]), series);
        box->setObjectName(QStringLiteral("CBSerie%1").arg(i + 1));
        // The two counts and the total time start checked, Wegzeit and Kehrzeit do not. The order
        // is the same as in the boxes of TFOStatistikChart, so an index means the same series in
        // both windows.
        box->setChecked(i == 0 || i == 1 || i == 4);
        seriesLayout->addWidget(box);
        m_series << box;
    }
    layout->addWidget(series);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbruch"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // One connection is enough: the buttons share a parent and exclude each other, so this one
    // toggles on a change in either direction. The direct call afterwards sets the starting state,
    // because the button was checked before the connection existed.
    connect(m_typMitarbeiter, &QRadioButton::toggled, this, [this] { chartTypChanged(); });
    chartTypChanged();
}

int TFOStatistikPrepare::ChartTyp() const
{
    return m_typDatum->isChecked() ? 1 : 0;
}

// Any value other than 0 selects the date comparison. The explicit call also covers the case where
// the button was already checked and sends no signal.
void TFOStatistikPrepare::SetChartTyp(int Typ)
{
    (Typ == 0 ? m_typMitarbeiter : m_typDatum)->setChecked(true);
    chartTypChanged();
}

// A comparison of employees needs all of them, so "Alle" is checked and the frame locked. Going
// back to dates unlocks the frame but leaves "Alle" checked.
void TFOStatistikPrepare::chartTypChanged()
{
    const bool datum = ChartTyp() == 1;
    if (!datum) m_mitarbeiter->CBAlle()->setChecked(true);
    m_mitarbeiter->setEnabled(datum);
}
