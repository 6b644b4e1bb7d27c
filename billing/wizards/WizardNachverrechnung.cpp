/*
 * Builds the wizard for a catch-up billing of the selected objects. Its own page, placed before
 * the list, collects limit, text, tariff and credit option, and a separate look-up module supplies
 * the tariffs. Choosing a tariff replaces the text with the tariff's name. Unlike settings handed
 * over on a page change, these values are read from the controls at the moment the create button
 * is clicked and passed to the run module as arguments. The run returns amount and count, which go
 * on a result page that is locked until then.
 */
#include "billing/wizards/WizardNachverrechnung.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/modules/TDMWZBasis.h"
#include "platform/data/GermanFormat.h"
#include "reports/billing/DatenFRObjektAbrechnung.h"
#include "shell/interfaces/ClassRegistry.h"
#include "shell/interfaces/TWindowModule.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/interfaces/WizardParts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QTabBar>
#include <QVBoxLayout>

TWIZNachverrechnung::TWIZNachverrechnung(QWidget* owner, const QString& name)
    : TWIZObjekteAuswahl(owner, name)
{
    setWindowTitle(QStringLiteral("Nachverrechnung"));
    BtnVoransicht->hide();
    BtnDruck->hide();
    BtnErstellen->show();
    // special works and findings play no part in a catch-up
    TSEvidenz->SetTag(1);
    // As with the page above, tag 1 takes this inherited page out of the paging without removing
    // it, so base class code can go on using its pointer.
    TSBefunde->SetTag(1);

    SRTarif = new TZPDataSource(this);
    SRTarif->setObjectName(QStringLiteral("SRTarif"));

    TSNachverrechnung = AddPage(QStringLiteral("TSNachverrechnung"));
    // Gives the new page the list's position and pushes the list one to the right: from list 4 and
    // new page 6 to new page 4 and list 5. The settings are thus seen before the run can be
    // started from the list.
    PageControl->tabBar()->moveTab(PageControl->indexOf(TSNachverrechnung), PageControl->indexOf(TSListe));
    auto* seite = new QVBoxLayout(TSNachverrechnung);
    auto* grid = new QGridLayout;
    seite->addLayout(grid);
    EDGrenze = new TZPFloatEdit(TSNachverrechnung);
    EDGrenze->setObjectName(QStringLiteral("EDGrenze"));
    EDGrenze->SetDisplayMode(TDisplayMode::dmCurrency);
    EDGrenze->SetScale(2);
    // Starting limit of 1.00 euro, shown with two decimals; the user can change it before the run.
    EDGrenze->SetValue(1);
    grid->addWidget(new QLabel(QStringLiteral("Bagatellgrenze:"), TSNachverrechnung), 0, 0);
    grid->addWidget(EDGrenze, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Euro"), TSNachverrechnung), 0, 2);
    auto* hinweis = new QLabel(
        QStringLiteral("(Unter diesem Betrag wird keine Nachverrechnung durchgeführt!)"), TSNachverrechnung);
    hinweis->setWordWrap(true);
    grid->addWidget(hinweis, 1, 1, 1, 3);
    EDText = new TZPEdit(TSNachverrechnung);
    EDText->setObjectName(QStringLiteral("EDText"));
    // Start text, which stands until the user edits it or EDTarifChange finds a tariff name.
    EDText->setText(QStringLiteral("Nachverrechnung Tarifanpassung 2011"));
    grid->addWidget(new QLabel(QStringLiteral("Text zur Nachverrechnung:"), TSNachverrechnung), 2, 0);
    grid->addWidget(EDText, 2, 1, 1, 3);
    EDTarif = new TZPLookupEdit(TSNachverrechnung);
    EDTarif->setObjectName(QStringLiteral("EDTarif"));
    EDTarif->SetLookupSource(SRTarif);
    EDTarif->SetLookupField(QStringLiteral("TARIFNR"));
    EDTarif->SetColumnStrings({QStringLiteral("TARIFNR;80"), QStringLiteral("NAME;200")});
    grid->addWidget(new QLabel(QStringLiteral("Tarif für die Nachverrechnung:"), TSNachverrechnung), 3, 0);
    grid->addWidget(EDTarif, 3, 1);
    CBGuthaben = new QCheckBox(QStringLiteral("Auch Guthaben nachverrechnen"), TSNachverrechnung);
    CBGuthaben->setObjectName(QStringLiteral("CBGuthaben"));
    CBGuthaben->setToolTip(QStringLiteral("Wenn angehakt, werden auch Gutschriften erstellt"));
    grid->addWidget(CBGuthaben, 4, 1, 1, 3);
    grid->setColumnStretch(3, 1);
    seite->addStretch(1);
    // Set after EDText exists, because the handler writes into it. The call goes through the
    // virtual method, so a derived class can replace the reaction.
    EDTarif->OnChange = [this](QObject*) { EDTarifChange(); };

    // Only the run shows the result page.
    TSResult = AddPage(QStringLiteral("TSResult"));
    // Locked with tag 1 until BtnErstellenClick has results to show.
    TSResult->SetTag(1);
    auto* result = new QVBoxLayout(TSResult);
    result->addWidget(new QLabel(
        QStringLiteral("Die Nachverrechnung der ausgewählten Objekte ist abgeschlossen."), TSResult));
    auto* zahlen = new QGridLayout;
    result->addLayout(zahlen);
    LblAnzahl = new QLabel(TSResult);
    LblAnzahl->setObjectName(QStringLiteral("LblAnzahl"));
    LblUmsatz = new QLabel(TSResult);
    LblUmsatz->setObjectName(QStringLiteral("LblUmsatz"));
    zahlen->addWidget(new QLabel(QStringLiteral("Anzahl korrigierter Objekte:"), TSResult), 0, 0);
    zahlen->addWidget(LblAnzahl, 0, 1);
    zahlen->addWidget(new QLabel(QStringLiteral("Gesamtumsatz der Nachverrechnung:  (brutto)"), TSResult), 1,
                      0);
    zahlen->addWidget(LblUmsatz, 1, 1);
    zahlen->setColumnStretch(2, 1);
    result->addStretch(1);

    // If no module of this type can be created, nothing is bound, and BtnErstellenClick returns
    // before the run.
    if (auto* modul = dynamic_cast<TWindowModule*>(
            CreateModuleOfClass(QStringLiteral("TDMFRObjektNachverrechnung"), nullptr)))
        SetDataModule(modul);
}

TWIZNachverrechnung::~TWIZNachverrechnung() = default;

TDMFRObjektNachverrechnung* TWIZNachverrechnung::Nachverrechnung() const
{
    // Gives null when no module is bound or the bound one has another type; the caller has to test
    // for it.
    return dynamic_cast<TDMFRObjektNachverrechnung*>(GetDataModule());
}

void TWIZNachverrechnung::CreateLookupModule()
{
    // Find gives a null creator when the name is not registered. LookupModule is then left
    // untouched, which is why PMPageEnter checks it before use.
    if (TLookupModuleCreator create =
            ClassRegistry<TLookupModuleCreator>::Find(QStringLiteral("TDMWZObjektTarif")))
        LookupModule = create(this);
}

void TWIZNachverrechnung::PMPageEnter(QWidget* Page)
{
    TWIZObjekteAuswahl::PMPageEnter(Page);
    BtnVoransicht->hide();
    BtnDruck->hide();
    // Leaving the results for another page locks them again, so that paging forward cannot reach
    // the figures of an earlier run.
    if (Page != TSResult) TSResult->SetTag(1);
    if (Page == TSNachverrechnung && LookupModule) {
        if (auto* tarife = LookupModule->findChild<TZPDataSet*>(QStringLiteral("TATarif"))) {
            // The table is opened on the first visit to the page; on later visits it is already
            // active and is not reopened.
            if (!tarife->Active()) tarife->Open();
            // Proposes tariff "nv" where the field is blank and the table contains it. The order
            // of the tests matters: with a tariff already entered, Locate is not called, so
            // neither the entry nor the table's current record changes.
            if (EDTarif->Text().trimmed().isEmpty() &&
                tarife->Locate(QStringLiteral("TARIFNR"), QStringLiteral("nv")))
                EDTarif->SetText(QStringLiteral("nv"));
        }
    }
}

void TWIZNachverrechnung::EDTarifChange()
{
    const QVariant name = LookupValue(QStringLiteral("TATarif"), QStringLiteral("TARIFNR"),
                                      EDTarif->Text().trimmed(), QStringLiteral("NAME"));
    // A null result means no name was found, for instance while a number is half typed, and the
    // text is kept. A found name overwrites the text, including one typed by hand, so the tariff
    // is best chosen first.
    if (!name.isNull()) EDText->setText(name.toString());
}

void TWIZNachverrechnung::BtnErstellenClick()
{
    TWIZObjekteAuswahl::BtnErstellenClick();
    TDMFRObjektNachverrechnung* modul = Nachverrechnung();
    if (!modul) return;
    // Disabled before the run starts, so that a second click cannot start another one meanwhile.
    // With no module the method has already returned and the button keeps its state.
    BtnErstellen->setEnabled(false);
    Currency betrag;
    int anzahl = 0;
    // betrag and anzahl are filled by reference and shown below. The tariff number is trimmed
    // because it serves as a key; the text is passed as typed. The limit is converted from the
    // edit's double to Currency here.
    modul->CreateNachverrechnung(EDTarif->Text().trimmed(), EDText->text(), betrag, anzahl,
                                 CBGuthaben->isChecked(), Currency::fromDouble(EDGrenze->Value()));
    // Has to come before SetActivePage, as the page is still locked at this point.
    TSResult->SetTag(0);
    PM->SetActivePage(TSResult);
    LblAnzahl->setText(QString::number(anzahl));
    LblUmsatz->setText(data::FloatToStrCurrency(betrag.toDouble()));
}

void RegisterNachverrechnungWindow()
{
    // The class name is the factory's key for this window; the widget passed to the callback is
    // not used.
    RegisterWindowClass(QStringLiteral("TWIZNachverrechnung"),
                        [](QWidget*) -> QWidget* { return TFOVater::CreateForm<TWIZNachverrechnung>(); });
}
