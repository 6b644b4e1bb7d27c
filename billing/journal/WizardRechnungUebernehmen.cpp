/*
 * Takes invoices that were already created into the bookkeeping journal, building on the invoice
 * selection wizard. The two check boxes decide whether unprinted invoices are included and whether
 * they are marked as printed; the first extends the filter, the second is passed to the module
 * when the run starts. The run reports to the progress bar and result page added behind the list.
 */
#include "billing/journal/WizardRechnungUebernehmen.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "reports/modules/DatenFRRechnungVarianten.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/wizards/RechnungslaufSeiten.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TWIZRechnungUebernehmen::TWIZRechnungUebernehmen(QWidget* owner, const QString& name)
    : TWIZRechAuswahl(owner, name)
{
    setWindowTitle(QStringLiteral("Erstellte Rechnungen in Buchhaltung übernehmen"));
    BtnErstellen->setText(QStringLiteral("Übernehmen"));
    BtnErstellen->setProperty("Tag", 0);
    BtnErstellen->show();
    BtnErstellen->setEnabled(false);

    CBNurGedruckt = new QCheckBox(QStringLiteral("Nur gedruckte Rechnungen übernehmen"), Panel3);
    CBNurGedruckt->setObjectName(QStringLiteral("CBNurGedruckt"));
    CBNurGedruckt->setChecked(true);
    CBMarkieren = new QCheckBox(QStringLiteral("Rechnung als \"Gedruckt\" markieren"), Panel3);
    CBMarkieren->setObjectName(QStringLiteral("CBMarkieren"));
    CBMarkieren->setChecked(true);
    CBMarkieren->setToolTip(
        QStringLiteral("Markiert die noch ungedruckten Rechnungen automatisch bei der Übernahme "
                       "als \"Gedruckt\"."));
    // The stretch moves from the last used row to an empty one below the boxes. With 5 rows, row 4
    // loses it, the boxes go into row 5 and row 6 takes it.
    if (auto* grid = qobject_cast<QGridLayout*>(Panel3->layout())) {
        const int row = grid->rowCount();
        grid->setRowStretch(row - 1, 0);
        grid->addWidget(CBNurGedruckt, row, 0, 1, 2);
        grid->addWidget(CBMarkieren, row, 2, 1, 2);
        grid->setRowStretch(row + 1, 1);
    }
    connect(CBNurGedruckt, &QCheckBox::toggled, this, [this] { CBNurGedrucktClick(); });
    // The box was checked before the signal was connected, so the first adjustment is made by
    // hand.
    CBNurGedrucktClick();

    const TRechnungslaufSeiten seiten = AddRechnungslaufSeiten(
        *this, TSListe, QStringLiteral("Die Rechnungen wurden ins Journal übernommen."));
    PBFortschritt = seiten.Fortschritt;
    TSErgebnis = seiten.Ergebnis;
    LblErgebnis = seiten.ErgebnisText;
}

TWIZRechnungUebernehmen::~TWIZRechnungUebernehmen() = default;

void TWIZRechnungUebernehmen::AfterConstruction()
{
    TWIZRechAuswahl::AfterConstruction();
    // the wizard frees its bound module with itself
    m_modul = ::CreateDataModule<TDMFRRechnungChange>(nullptr);
    SetDataModule(m_modul);
    CBGedruckt->setChecked(true);
}

void TWIZRechnungUebernehmen::CBNurGedrucktClick()
{
    // When only printed invoices are taken over there is nothing left to mark. The box is hidden
    // but keeps its check mark, so BtnErstellenClick has to look at both.
    CBMarkieren->setVisible(!CBNurGedruckt->isChecked());
}

void TWIZRechnungUebernehmen::BuildFilter()
{
    TWIZRechAuswahl::BuildFilter();
    // STATUS is a character: every printed or sent state, "A" included, which a numeric comparison would miss
    if (CBNurGedruckt->isChecked())
        FLTMaster->AddCondition(QStringLiteral("(R.Status IN ('2', '4', '9', 'A'))"));
}

void TWIZRechnungUebernehmen::BtnErstellenClick()
{
    TWIZRechAuswahl::BtnErstellenClick();
    if (!m_modul) return;
    // isHidden tells whether the box itself was hidden; isVisible would also be false whenever its
    // page is not the one shown, and the choice would be lost.
    const bool markieren = !CBMarkieren->isHidden() && CBMarkieren->isChecked();
    // The function refers to local variables, so it must be called before this method returns.
    RunRechnungslauf(*this, PBFortschritt, TSErgebnis, *m_modul->TAMaster,
                     [&] { return m_modul->UebernehmeRechnungen(markieren); });
}

void TWIZRechnungUebernehmen::PMPageEnter(QWidget* Page)
{
    // The result page is exempt, so its Tag stays unchanged while it is being entered.
    TWIZRechAuswahl::PMPageEnter(Page);
    // paging on from a new list must not reach the result of an earlier take-over
    if (Page != TSErgebnis) TSErgebnis->SetTag(1);
}

void RegisterRechnungUebernehmenWindow()
{
    RegisterWindowClass(QStringLiteral("TWIZRechnungUebernehmen"),
                        [](QWidget*) -> QWidget* { return TFOVater::CreateForm<TWIZRechnungUebernehmen>(); });
}
