#pragma once
// The progress bar under an invoice list and the result page that only a finished run shows, as the
// invoice wizards that change their list (take-over, cancelling) lay them out.
#include "components/ZPPageControl.h"
#include "shell/wizards/WizzardVater.h"

#include <QBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QString>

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
