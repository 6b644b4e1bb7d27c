/*
 * Provides the invoice print wizards with their settings page "Druckeinstellungen" and carries its
 * values into the report. TWIZRechnungsListe builds the page, checks the bank account when it is
 * left, and on entering the list page writes the settings to the shared print parameters. Arrears
 * and credit settings travel separately as run parameters through SetPrintOptions. The print
 * wizard adds a limit on the number of invoices, the protocol wizard just other defaults. Two free
 * functions for adding a page and limiting a list stand apart from the classes.
 */
#include "billing/printwizards/WizardRechnungsListe.h"

#include "billing/core/DatenWZRechnungDruck.h"
#include "billing/printwizards/FrameDruckeinstellungen.h"
#include "billing/printwizards/FrameMaximal.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPFormStorage.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPDateEdit.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/modules/ClassRegistry.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "reports/modules/DatenFRKunden.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/WizardParts.h"
#include "shell/wizards/ReportSelection.h"

#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Counts days from 30 December 1899, the zero point of Delphi dates, so 1 January 1900 gives 2.0.
// An invalid or empty date gives 0.
double rl_tagZahl(const QDate& date)
{
    return date.isValid() ? double(QDate(1899, 12, 30).daysTo(date)) : 0.0;
}

} // namespace

// Places the page directly before Vor and gives it a vertical layout, which callers rely on to add
// their frame. The page control owns the page. The heading is 1.3 times the normal size, so 10
// points become 13.
TTabSheet* EigeneSeite(TWIZVater* Wizard, QWidget* Vor, const QString& Name, const QString& Titel)
{
    auto* page = new TTabSheet(Wizard->PageControl);
    page->setObjectName(Name);
    Wizard->PageControl->insertTab(Wizard->PageControl->indexOf(Vor), page, Name);
    auto* layout = new QVBoxLayout(page);
    auto* heading = new QLabel(Titel, page);
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    heading->setFont(f);
    layout->addWidget(heading);
    return page;
}

void BegrenzeListe(IReportModule* Report, const TFRMaximal* Maximal)
{
    TZPDataSet* liste = Report ? Report->ReportMaster() : nullptr;
    if (!liste) return;
    // The list is closed before its SQL is replaced and stays closed, so the limit takes effect at
    // the next opening.
    liste->Close();
    liste->SetSelectSQL(Maximal->Begrenze(liste->SelectSQL()));
}

// ---------------------------------------------------------------------------------------------------------

TWIZRechnungsListe::TWIZRechnungsListe(QWidget* owner, const QString& name) : TWIZRechAuswahl(owner, name)
{
    setWindowTitle(QStringLiteral("Rechnungsdruck"));
    // This value is shared by the whole program, so it is reset here and again in the destructor
    // to keep one wizard's choice from reaching the next.
    ReportSelection().Detailliert = 0;
    SRBankkonto = new TZPDataSource(this);
    SRBankkonto->setObjectName(QStringLiteral("SRBankkonto"));
    TSDruck = EigeneSeite(this, TSListe, QStringLiteral("TSDruck"), QStringLiteral("Druckeinstellungen"));
    // The frame receives the data source in its constructor, so SRBankkonto has to exist first.
    FRDruck = new TFRDruckeinstellungen(SRBankkonto, TSDruck);
    TSDruck->layout()->addWidget(FRDruck);
    // the framework must not offer "Erstellen" again after a run
    BtnErstellen->setProperty("Tag", 1);
    // The lambda calls a virtual method, so an override such as the one in the bank file wizard
    // takes effect without a new assignment.
    PM->OnCheckNextPage = [this](QWidget* page, bool& accept) { PMCheckNextPage(page, accept); };
}

TWIZRechnungsListe::~TWIZRechnungsListe()
{
    ReportSelection().Detailliert = 0;
}

void TWIZRechnungsListe::AfterConstruction()
{
    TWIZRechAuswahl::AfterConstruction();
    FRDruck->EDRechDat->SetDate(ProgramNow().date());
    FRDruck->MERechText->SetText(
        LoadStoredText(TFRDruckeinstellungen::TextKategorie(), TFRDruckeinstellungen::TextTitel()));
}

// The module is created by its registered name. If nothing is registered, LookupModule is not set
// here, which is why users of WZModul() test for null.
void TWIZRechnungsListe::CreateLookupModule()
{
    if (TLookupModuleCreator create =
            ClassRegistry<TLookupModuleCreator>::Find(QStringLiteral("TDMWZRechnungDruck")))
        LookupModule = create(this);
}

TDMWZRechnungDruck* TWIZRechnungsListe::WZModul() const
{
    return qobject_cast<TDMWZRechnungDruck*>(LookupModule);
}

// Translates the displayed account text back into its ID. Empty or unknown text gives 0, which
// callers treat as "no account".
int TWIZRechnungsListe::GewaehltesBankkonto() const
{
    const QVariant id = LookupValue(QStringLiteral("TABankkonto"), QStringLiteral("StrBankkonto"),
                                    FRDruck->EDBank->Text().trimmed(), QStringLiteral("ID"));
    return id.isNull() ? 0 : id.toInt();
}

void TWIZRechnungsListe::BuildFilter()
{
    TWIZRechAuswahl::BuildFilter();
    SendProgramMessage(MSG_RECH_SELECTION,
                       QVariantList{QStringLiteral("KUNDE"), FRDruck->CBSortKunde->isChecked()}, this);
}

void TWIZRechnungsListe::SetPrintOptions()
{
    TWIZRechAuswahl::SetPrintOptions();
    SendeLaufparameter(this, PARA_RUECKSTAND, FRDruck->Rueckstand());
    SendeLaufparameter(this, PARA_RUECKMONAT, FRDruck->EDMonat->value());
    SendeLaufparameter(this, PARA_GUTHABEN, FRDruck->Guthaben());
}

void TWIZRechnungsListe::PMCheckNextPage(QWidget* Page, bool& Accept)
{
    // Accept is changed just when the bank check on the settings page fails; StopFinish then also
    // halts a run to the last page.
    if (Page != TSDruck || FRDruck->PruefeBank()) return;
    Accept = false;
    StopFinish = true;
}

bool TWIZRechnungsListe::SetzeDruckParameter()
{
    TParaRechDruck& para = ParaRechDruck();
    para.DatumNeu = FRDruck->CBDatumNeu->isChecked();
    para.RechDat = rl_tagZahl(FRDruck->EDRechDat->Date());
    para.FaelligDat = rl_tagZahl(FRDruck->EDFaelligDat->Date());
    // The ID stays 0 unless the firm's account is requested and present. The account row is
    // located before the frame takes over the parameters.
    const int id = FRDruck->CBBankFirma->isChecked() && !FRDruck->BankFehlt() ? GewaehltesBankkonto() : 0;
    if (id > 0)
        if (TDMWZRechnungDruck* wz = WZModul()) wz->LocateBankkonto(id);
    return FRDruck->UebernehmeParameter(this, id);
}

void TWIZRechnungsListe::PMPageEnter(QWidget* Page)
{
    // The settings are written before the base handles the list page, so it already finds the
    // current values.
    if (Page == TSListe) SetzeDruckParameter();
    if (Page == TSDruck) {
        if (TDMWZRechnungDruck* wz = WZModul()) {
            try {
                if (!wz->TABankkonto->Active()) wz->TABankkonto->Open();
            } catch (const std::exception& e) {
                ShowError(e);
            }
        }
    }
    TWIZRechAuswahl::PMPageEnter(Page);
}

// ---------------------------------------------------------------------------------------------------------

TWIZRechnungsDruck::TWIZRechnungsDruck(QWidget* owner, const QString& name) : TWIZRechnungsListe(owner, name)
{
    setWindowTitle(QStringLiteral("Rechnungsdruck "));
    FRMaximal = new TFRMaximal(QStringLiteral("Rechnungen zum Druck laden"), 500, TSBereich);
    auto* bereich = static_cast<QVBoxLayout*>(TSBereich->layout());
    // Index count() - 1 inserts before the last layout item: with three items the frame becomes
    // the third and the old last one moves to fourth.
    bereich->insertWidget(bereich->count() - 1, FRMaximal);
    if (FormStorage())
        FormStorage()->SetStoredProps(
            FormStorage()->StoredProps() +
            QStringList{QStringLiteral("CBMaximal.checked"), QStringLiteral("EDMaximal.value")});
}

TWIZRechnungsDruck::~TWIZRechnungsDruck() = default;

void TWIZRechnungsDruck::SetPrintOptions()
{
    // The run parameters go out first, then the list's SQL is limited.
    TWIZRechnungsListe::SetPrintOptions();
    BegrenzeListe(GetReportModule(), FRMaximal);
}

// ---------------------------------------------------------------------------------------------------------

TWIZRechnungsProtokoll::TWIZRechnungsProtokoll(QWidget* owner, const QString& name)
    : TWIZRechnungsListe(owner, name)
{
    setWindowTitle(QStringLiteral("Rechnungsprotokoll"));
    TSDruck->SetTag(1);
    CBGedruckt->setChecked(true);
    // Starts the e-mail box in its third state, distinct from both ticked and unticked.
    CBEmail->setCheckState(Qt::PartiallyChecked);
}

TWIZRechnungsProtokoll::~TWIZRechnungsProtokoll() = default;
