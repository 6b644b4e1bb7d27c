/*
 * Builds the wizard that copies one template invoice to the objects on its list. The constructor
 * puts a parameter page in front of the list, adds a result page and binds the run module.
 * Entering the list page hands the parameters to that module, and the template choice goes to it
 * directly, so the module has its input before the create button starts the run. The run itself
 * takes no arguments; its count and total are read back from the module for the result page.
 * Without a module these steps do nothing.
 */
#include "billing/wizards/WizardExtrarechnung.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDateEdit.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/modules/ModuleRegistry.h"
#include "platform/data/GermanFormat.h"
#include "reports/billing/DatenFRObjektExtrarechnung.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/TWindowModule.h"
#include "shell/interfaces/WindowFactory.h"

#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// Option key; the integer stored under it is used as a number of days.
constexpr int kExtraOptionZahlungsfrist = 92;

} // namespace

TWIZExtrarechnung::TWIZExtrarechnung(QWidget* owner, const QString& name) : TWIZObjekteAuswahl(owner, name)
{
    setWindowTitle(QStringLiteral("Extrarechnungen erstellen "));
    BtnVoransicht->hide();
    BtnDruck->hide();
    BtnErstellen->show();

    TSParameter = AddPage(QStringLiteral("TSParameter"));
    // The new page takes the list's index and the list moves one to the right: with the list at 3,
    // the new page ends up at 3 and the list at 4. PMPageEnter and BtnFertigClick depend on this
    // order.
    PageControl->tabBar()->moveTab(PageControl->indexOf(TSParameter), PageControl->indexOf(TSListe));
    auto* seite = new QVBoxLayout(TSParameter);
    auto* titel = new QLabel(QStringLiteral("Rechnungsparameter"), TSParameter);
    QFont fett = titel->font();
    fett.setBold(true);
    titel->setFont(fett);
    seite->addWidget(titel);
    seite->addWidget(new QLabel(
        QStringLiteral("Geben Sie hier die Parameter für die Rechnungserstellung ein"), TSParameter));
    auto* grid = new QGridLayout;
    seite->addLayout(grid);
    EDRFirma = new TZPLookupEdit(TSParameter);
    EDRFirma->setObjectName(QStringLiteral("EDRFirma"));
    EDRFirma->SetLookupSource(SRFirma);
    EDRFirma->SetLookupField(QStringLiteral("BEZEICHNUNG"));
    EDRFirma->SetColumnStrings({QStringLiteral("BEZEICHNUNG;60"), QStringLiteral("NAME1;200")});
    UDKreis = new QSpinBox(TSParameter);
    UDKreis->setObjectName(QStringLiteral("UDKreis"));
    UDKreis->setRange(0, 99);
    EDDatum = new TZPDateEdit(TSParameter);
    EDDatum->setObjectName(QStringLiteral("EDDatum"));
    EDFaellig = new TZPDateEdit(TSParameter);
    EDFaellig->setObjectName(QStringLiteral("EDFaellig"));
    BtnAuswaehlen = new TZPBitBtn(TSParameter);
    BtnAuswaehlen->setObjectName(QStringLiteral("BtnAuswaehlen"));
    BtnAuswaehlen->setText(QStringLiteral("Auswählen"));
    LblMuster = new QLabel(TSParameter);
    LblMuster->setObjectName(QStringLiteral("LblMuster"));
    LblMusterBetrag = new QLabel(TSParameter);
    LblMusterBetrag->setObjectName(QStringLiteral("LblMusterBetrag"));
    const struct
    {
        const char* label;
        QWidget* control;
    } zeilen[] = {{"Firma:", EDRFirma},
                  {"Rechnungskreis: ", UDKreis},
                  {"Rechnungsdatum:", EDDatum},
                  {"Fälligkeit:", EDFaellig},
                  {"Musterrechnung:", BtnAuswaehlen}};
    for (const auto& z : zeilen) {
        // An empty QGridLayout already reports one row, so the five entries land in rows 1 to 5.
        // The number is read once per entry because adding the label raises the count, and the
        // control has to share the label's row.
        const int row = grid->rowCount();
        grid->addWidget(new QLabel(QString::fromUtf8(z.label), TSParameter), row, 0);
        grid->addWidget(z.control, row, 1);
    }
    // After the loop rowCount() is 6, so both labels go into row 5, beside the button that fills
    // them. A new last entry in zeilen would pull them away from it.
    grid->addWidget(LblMuster, grid->rowCount() - 1, 2);
    grid->addWidget(LblMusterBetrag, grid->rowCount() - 1, 3);
    // Column 4 holds nothing and takes the spare width, which keeps the controls together on the
    // left.
    grid->setColumnStretch(4, 1);
    auto* hinweis =
        new QLabel(QStringLiteral("Eine Musterrechnung MUSS ausgewählt werden. Diese ausgewählte "
                                  "Musterrechnung wird dann für jedes Objekt der Liste angelegt."),
                   TSParameter);
    hinweis->setWordWrap(true);
    seite->addWidget(hinweis);
    seite->addStretch(1);
    connect(BtnAuswaehlen, &QPushButton::clicked, this, [this] { BtnAuswaehlenClick(); });

    // Only the run shows the result page.
    TSResult = AddPage(QStringLiteral("TSResult"));
    // Tag 1 keeps the page out of the normal paging; BtnErstellenClick sets it to 0 just before
    // showing it.
    TSResult->SetTag(1);
    auto* result = new QVBoxLayout(TSResult);
    result->addWidget(
        new QLabel(QStringLiteral("Die Verrechnung der ausgewählten Objekte ist abgeschlossen."), TSResult));
    auto* zahlen = new QGridLayout;
    result->addLayout(zahlen);
    LblAnzahl = new QLabel(TSResult);
    LblAnzahl->setObjectName(QStringLiteral("LblAnzahl"));
    LblUmsatz = new QLabel(TSResult);
    LblUmsatz->setObjectName(QStringLiteral("LblUmsatz"));
    zahlen->addWidget(new QLabel(QStringLiteral("Anzahl erstellter Rechnungen: "), TSResult), 0, 0);
    zahlen->addWidget(LblAnzahl, 0, 1);
    zahlen->addWidget(new QLabel(QStringLiteral("Gesamtumsatz: (Brutto)"), TSResult), 1, 0);
    zahlen->addWidget(LblUmsatz, 1, 1);
    zahlen->setColumnStretch(2, 1);
    result->addStretch(1);

    // The cast yields null for a missing module as well as for one of another type, and nothing is
    // bound then. Extrarechnung() returns null in that case, which is why its callers test it.
    if (auto* modul = dynamic_cast<TWindowModule*>(
            CreateModuleOfClass(QStringLiteral("TDMFRObjektExtrarechnung"), nullptr)))
        SetDataModule(modul);
}

TWIZExtrarechnung::~TWIZExtrarechnung() = default;

void TWIZExtrarechnung::AfterConstruction()
{
    TWIZObjekteAuswahl::AfterConstruction();
    // after the inherited initialisation, which sets the date edits itself
    const QDate heute = QDate::currentDate();
    EDDatum->SetDate(heute);
    // Counts from today: with an option value of 14, a wizard opened on 3 March proposes 17 March.
    EDFaellig->SetDate(heute.addDays(GetOptionInt(kExtraOptionZahlungsfrist)));
}

TDMFRObjektExtrarechnung* TWIZExtrarechnung::Extrarechnung() const
{
    return dynamic_cast<TDMFRObjektExtrarechnung*>(GetDataModule());
}

void TWIZExtrarechnung::PMPageEnter(QWidget* Page)
{
    TWIZObjekteAuswahl::PMPageEnter(Page);
    // Hidden again after the inherited call, so that its handling of the buttons cannot bring them
    // back.
    BtnVoransicht->hide();
    BtnDruck->hide();
    // Entering another page locks the result page again, so paging on after a changed selection
    // does not show old figures.
    if (Page != TSResult) TSResult->SetTag(1);
    if (Page == TSListe) {
        if (TDMFRObjektExtrarechnung* modul = Extrarechnung()) {
            // An empty field is passed on as an invalid QVariant, not as company 0; the text "12"
            // becomes the integer 12.
            const QString firma = EDRFirma->Text().trimmed();
            modul->Rechnungskreis = UDKreis->value();
            // The due date comes before the invoice date in this argument list. Both are passed as
            // the start of the day.
            modul->SetRunParams(firma.isEmpty() ? QVariant() : QVariant(firma.toInt()), QVariant(), QString(),
                                EDFaellig->Date().startOfDay(), EDDatum->Date().startOfDay());
        }
    }
}

void TWIZExtrarechnung::BtnAuswaehlenClick()
{
    TDMFRObjektExtrarechnung* modul = Extrarechnung();
    if (!modul) return;
    QString name;
    Currency betrag;
    // Fills name and betrag by reference. The labels merely display them; the run does not read
    // the labels.
    modul->SelectMusterrechnung(name, betrag);
    LblMuster->setText(name);
    LblMusterBetrag->setText(data::FloatToStrCurrency(betrag.toDouble()));
}

void TWIZExtrarechnung::BtnFertigClick()
{
    // Compares tab positions: with the parameter page at 3, pages 3 and up take the inherited way,
    // and pages 0 to 2 go through the loop below.
    if (PageControl->indexOf(PM->ActivePage()) >= PageControl->indexOf(TSParameter)) {
        TWIZObjekteAuswahl::BtnFertigClick();
        return;
    }
    // Cleared first, since a value left from an earlier click would end the loop before its first
    // step.
    StopFinish = false;
    while (PM->ActivePage() != TSParameter && !StopFinish) {
        // a page check that refuses leaves the page as it was: stop there
        QWidget* before = PM->ActivePage();
        PM->NextPage();
        if (PM->ActivePage() == before) return;
    }
    // The loop can also end through StopFinish on an earlier page, and the template choice must
    // not open there.
    if (PM->ActivePage() == TSParameter) BtnAuswaehlenClick();
}

void TWIZExtrarechnung::BtnErstellenClick()
{
    TWIZObjekteAuswahl::BtnErstellenClick();
    TDMFRObjektExtrarechnung* modul = Extrarechnung();
    if (!modul) return;
    modul->CreateRechnungen();
    // Unlocked before the page is activated. PMPageEnter leaves the tag alone for this page, so it
    // stays reachable until another page is entered.
    TSResult->SetTag(0);
    PM->SetActivePage(TSResult);
    LblAnzahl->setText(QString::number(modul->Anzahl));
    LblUmsatz->setText(data::FloatToStrCurrency(modul->Summe.toDouble()));
}

void RegisterExtrarechnungWindow()
{
    // The string is the key under which the factory finds the window. The callback ignores the
    // widget it is given and leaves creation to CreateForm.
    RegisterWindowClass(QStringLiteral("TWIZExtrarechnung"),
                        [](QWidget*) -> QWidget* { return TFOVater::CreateForm<TWIZExtrarechnung>(); });
}
