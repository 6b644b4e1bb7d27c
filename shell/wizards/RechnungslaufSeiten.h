#pragma once
// The progress bar under an invoice list and the result page that only a finished run shows, as the
// invoice wizards that change their list (take-over, cancelling) lay them out.
#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "foundation/data/ZPDataSource.h"
#include "shell/wizards/WizzardAuswahl.h"
#include "shell/wizards/WizzardVater.h"

#include <QBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QString>

#include <functional>

struct TRechnungslaufSeiten
{
    QProgressBar* Fortschritt = nullptr;
    TTabSheet* Ergebnis = nullptr;
    QLabel* ErgebnisText = nullptr;
};

inline TRechnungslaufSeiten AddRechnungslaufSeiten(TWIZVater& Wizard, QWidget* ListPage,
                                                   const QString& Result)
{
    TRechnungslaufSeiten seiten;
    seiten.Fortschritt = new QProgressBar(ListPage);
    seiten.Fortschritt->setObjectName(QStringLiteral("PBFortschritt"));
    seiten.Fortschritt->setFormat(QStringLiteral("%v von %m Rechnungen"));
    seiten.Fortschritt->hide();
    if (auto* liste = qobject_cast<QBoxLayout*>(ListPage->layout())) liste->addWidget(seiten.Fortschritt);

    // The result page takes part in no paging: only the run shows it.
    seiten.Ergebnis = Wizard.AddPage(QStringLiteral("TSErgebnis"));
    seiten.Ergebnis->SetTag(1);
    auto* ergebnis = new QVBoxLayout(seiten.Ergebnis);
    seiten.ErgebnisText = new QLabel(Result, seiten.Ergebnis);
    seiten.ErgebnisText->setObjectName(QStringLiteral("LblErgebnis"));
    ergebnis->addWidget(seiten.ErgebnisText);
    ergebnis->addStretch(1);
    return seiten;
}

// Runs the change over the list with the bar counting the finished rows (each ends with a whole-record
// change of the list's source). A run that went through shows the result page; the list page then takes
// part in no paging until a new list is made.
inline void RunRechnungslauf(TWIZAuswahl& Wizard, QProgressBar* Fortschritt, TTabSheet* Ergebnis,
                             data::DataSet& Liste, const std::function<bool()>& Run)
{
    Fortschritt->setRange(0, qMax(Liste.RecordCount(), 1));
    Fortschritt->setValue(0);
    Fortschritt->show();
    int erledigt = 0;
    const QMetaObject::Connection zaehler =
        QObject::connect(Wizard.SRMaster, &data::DataSource::dataChanged, &Wizard,
                         [Fortschritt, &erledigt](data::Field* field) {
                             if (!field) Fortschritt->setValue(qMin(++erledigt, Fortschritt->maximum()));
                         });
    const bool ok = Run();
    QObject::disconnect(zaehler);
    Fortschritt->hide();
    if (!ok) return;
    Ergebnis->SetTag(0);
    Wizard.PM->SetActivePage(Ergebnis);
    Wizard.BtnErstellen->setEnabled(false);
    Wizard.TSListe->SetTag(1);
}
