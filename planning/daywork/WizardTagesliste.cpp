/*
 * Runs the wizard for the daily list: one page of its own for employee, firm, date range,
 * appointment type and e-mail choice, placed before the list page of the inherited object
 * selection. The constructor builds the page, and AfterConstruction moves inherited fields into
 * the grid row left free for them. BuildFilter turns the input into conditions on the inherited
 * master filter and then calls SetSelectionValues, which copies it into the shared
 * ReportSelection. SetReportParams hands list type, dates and appointment filter to the data
 * module. The list title travels separately, read in AfterConstruction and written back on leaving
 * the page.
 */
#include "planning/daywork/WizardTagesliste.h"

#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/texts/DateArithmetic.h"
#include "reports/engine/ReportClassRegistry.h"
#include "shell/core/TMM.h"
#include "shell/interfaces/TWindowModule.h"
#include "shell/interfaces/WizardParts.h"
#include "shell/windows/FormVater.h"
#include "shell/wizards/FrameTermintyp.h"
#include "shell/wizards/FrameZeitraum.h"
#include "shell/wizards/ReportSelection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// bin_and keeps the bits shared with 130, that is 128 and 2, and one of them is enough: a value of
// 2 or 128 matches, 4 does not.
const QString kEmailMit = QStringLiteral("(bin_and(PO.Emailpermission, 130)>0)");
// The exact counterpart of kEmailMit. The NULL test is needed because a comparison with NULL is
// not true in SQL, so rows without a value would fall out of both lists.
const QString kEmailOhne =
    QStringLiteral("(bin_and(PO.Emailpermission, 130)=0 OR PO.EmailPermission IS NULL)");

} // namespace

TWIZTagesliste::TWIZTagesliste(QWidget* owner, const QString& name)
    : TWIZObjekteAuswahlKesselPreise(owner, name)
{
    setWindowTitle(QStringLiteral("Tagesliste"));
    TSTermin = new TTabSheet(PageControl);
    TSTermin->setObjectName(QStringLiteral("TSTermin"));
    // Has to be in place before the loop below, which walks over the tabs by index and compares
    // each page with TSTermin.
    PageControl->insertTab(0, TSTermin, QStringLiteral("TSTermin"));
    // Only the appointment page and the list take part.
    for (int i = 0; i < PageControl->count(); ++i)
        if (auto* page = qobject_cast<TTabSheet*>(PageControl->widget(i));
            page && page != TSTermin && page != TSListe)
            page->SetTag(1);

    auto* layout = new QVBoxLayout(TSTermin);
    auto* titel = new QLabel(QStringLiteral("Tagesliste"), TSTermin);
    QFont fett = titel->font();
    fett.setBold(true);
    fett.setPointSizeF(fett.pointSizeF() * 1.3);
    titel->setFont(fett);
    layout->addWidget(titel);
    StaticText13 =
        new QLabel(QStringLiteral("Geben Sie hier den gewünschten Terminbereich, sowie die "
                                  "Mitarbeiterkennung an. Über den Termintyp wird bestimmt, welche "
                                  "Art von Terminen ausgewählt werden soll."),
                   TSTermin);
    StaticText13->setObjectName(QStringLiteral("StaticText13"));
    StaticText13->setWordWrap(true);
    layout->addWidget(StaticText13);

    auto* felder = new QGridLayout;
    // Kept as a member because AfterConstruction still has to fill row 1; the constructor uses
    // only rows 0 and 2.
    m_felder = felder;
    Label6 = new QLabel(QStringLiteral("Mitarbeiter: "), TSTermin);
    Label6->setObjectName(QStringLiteral("Label6"));
    EDGeselle = new TZPLookupEdit(TSTermin);
    EDGeselle->setObjectName(QStringLiteral("EDGeselle"));
    EDGeselle->SetLookupSource(SRMitarbeiter);
    EDGeselle->SetLookupField(QStringLiteral("BEZEICHNUNG"));
    EDGeselle->SetColumnStrings({QStringLiteral("BEZEICHNUNG;50"), QStringLiteral("TITELNAME;150")});
    // Case does not matter and the start of a code is enough, so "ab" can find "ABC".
    EDGeselle->SetLocateOptions(data::LocateOptions(data::loCaseInsensitive | data::loPartialKey));
    felder->addWidget(Label6, 0, 0);
    felder->addWidget(EDGeselle, 0, 1);
    Label5 = new QLabel(QStringLiteral("Listentitel:"), TSTermin);
    Label5->setObjectName(QStringLiteral("Label5"));
    EDTitel = new TZPEdit(TSTermin);
    EDTitel->setObjectName(QStringLiteral("EDTitel"));
    EDTitel->setToolTip(QStringLiteral("Ein Arbeitstitel für die Liste kann hier eingegeben werden"));
    EDTitel->setMinimumWidth(300);
    felder->addWidget(Label5, 2, 0);
    felder->addWidget(EDTitel, 2, 1, 1, 2);
    felder->setColumnStretch(3, 1);
    layout->addLayout(felder);

    auto* mitte = new QHBoxLayout;
    RGListentyp1 = new TZPRadioBox(TSTermin);
    RGListentyp1->setObjectName(QStringLiteral("RGListentyp1"));
    RGListentyp1->setTitle(QStringLiteral("Listentyp "));
    RGListentyp1->SetItems({QStringLiteral("Nur Objekte"), QStringLiteral("Nur Parteien"),
                            QStringLiteral("Objekte UND Parteien"), QStringLiteral("Partei, SONST Objekt"),
                            QStringLiteral("Alle mit KEHRKARTE"), QStringLiteral("Alle Termine")});
    // Zero-based: 5 is "Alle Termine", the last item. SetReportParams passes this index on, so the
    // order of the items is part of what the report receives.
    RGListentyp1->SetItemIndex(5);
    mitte->addWidget(RGListentyp1);
    auto* rechts = new QVBoxLayout;
    FRZeitraum = new TFRZeitraum(TSTermin);
    rechts->addWidget(FRZeitraum);
    CBTerminEmail = new QCheckBox(QStringLiteral("Emailversand"), TSTermin);
    CBTerminEmail->setObjectName(QStringLiteral("CBTerminEmail"));
    CBTerminEmail->setToolTip(QStringLiteral("NUR EMAILVersand / KEINE Emailversand"));
    // Three states are needed: ticked and unticked each restrict the list, while the partial state
    // set here as default means no restriction. BuildFilter evaluates them.
    CBTerminEmail->setTristate(true);
    CBTerminEmail->setCheckState(Qt::PartiallyChecked);
    rechts->addWidget(CBTerminEmail);
    rechts->addStretch(1);
    mitte->addLayout(rechts, 1);
    layout->addLayout(mitte);

    GBTermintyp = new QGroupBox(QStringLiteral("Termintyp "), TSTermin);
    GBTermintyp->setObjectName(QStringLiteral("GBTermintyp"));
    auto* typen = new QVBoxLayout(GBTermintyp);
    FRTermintypTag = new TFRTermintyp(GBTermintyp);
    FRTermintypTag->setObjectName(QStringLiteral("FRTermintypTag"));
    typen->addWidget(FRTermintypTag);
    layout->addWidget(GBTermintyp, 1);

    BindStrgMouseMove(EDGeselle);
    BindStrgMouseMove(CBTerminEmail);
    PM->OnPageLeave = [this](QWidget* page) { PMPageLeave(page); };
}

TWIZTagesliste::~TWIZTagesliste() = default;

void TWIZTagesliste::AfterConstruction()
{
    // The base goes first; the code below rearranges fields that belong to it, such as EDFirma and
    // CBSortUhrzeit.
    TWIZObjekteAuswahlKesselPreise::AfterConstruction();
    QGridLayout* felder = m_felder;
    CBSortUhrzeit->setParent(TSTermin);
    // The firm and its label come over from the object filter page, into the row under the employee.
    Label14 = nullptr;
    // The label is found by its exact text, trailing blank included, among the direct children of
    // the panel that holds EDFirma. This has to happen before EDFirma changes its parent below.
    if (QWidget* panel = EDFirma->parentWidget())
        for (QLabel* label : panel->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (label->text() == QStringLiteral("Firma: ")) Label14 = label;
    // With no match a new label takes the place, so Label14 is never null from here on.
    if (!Label14) Label14 = new QLabel(QStringLiteral("Firma: "), TSTermin);
    Label14->setObjectName(QStringLiteral("Label14"));
    Label14->setParent(TSTermin);
    EDFirma->setParent(TSTermin);
    {
        felder->addWidget(Label14, 1, 0);
        felder->addWidget(EDFirma, 1, 1);
        felder->addWidget(CBSortUhrzeit, 1, 2);
    }
    // QWidget::setParent hides a widget, so the three that were moved have to be shown again.
    for (QWidget* w : std::initializer_list<QWidget*>{Label14, EDFirma, CBSortUhrzeit})
        w->show();
    PageControl->setCurrentWidget(TSTermin);
    // Brings back the title stored by PMPageLeave, so it outlives a single wizard window.
    EDTitel->setText(ReportSelection().Titel);
}

void TWIZTagesliste::GetCaptionText(QString& Text)
{
    Text = QStringLiteral("Tagesliste");
}

void TWIZTagesliste::PresetSelection(const QString& Employee, const QDate& Date)
{
    TWIZObjekteAuswahlKesselPreise::PresetSelection(Employee, Date);
    // EDGeselle looks up its rows in this dataset, so it is opened before the code is set.
    if (data::DataSet* ds = SRMitarbeiter->DataSet(); ds && !ds->Active()) ds->Open();
    EDGeselle->SetText(Employee);
    FRZeitraum->SetTag(Date);
}

void TWIZTagesliste::PMPageLeave(QWidget* Page)
{
    // The title is stored just on leaving the appointment page; leaving other pages must not touch
    // it.
    if (Page == TSTermin) ReportSelection().Titel = EDTitel->text();
}

// Fields left empty add no condition, so they do not narrow the list. The text fields are trimmed
// first, which makes blanks count as empty.
void TWIZTagesliste::BuildFilter()
{
    TZPFilter* f = FLTMaster;
    // Groups the changes to the filter. Each way out of the block below has to reach EndUpdate
    // once, which is why the catch branch calls it before passing the exception on.
    f->BeginUpdate();
    try {
        const QString firma = EDFirma->Text().trimmed();
        if (!firma.isEmpty()) f->SetEqualCondition(QStringLiteral("OB.Firma"), firma);
        const QString geselle = EDGeselle->Text().trimmed();
        if (!geselle.isEmpty()) f->SetEqualCondition(QStringLiteral("OB.TerminMitarbeiter"), geselle);
        const QString typen = FRTermintypTag->GetTermintypenIn();
        // GetTermintypenIn supplies the part after IN, which is put in as it stands; an empty one
        // would leave broken SQL, hence the test.
        if (!typen.isEmpty())
            f->AddCondition(QStringLiteral("(OB.Termintyp IN ") + typen + QStringLiteral(")"));
        const QVariant status = FRTermintypTag->GetStatus();
        if (!status.isNull() && status.isValid())
            f->SetEqualCondition(QStringLiteral("OB.StatusID"), status.toString(),
                                 FRTermintypTag->StatusNicht());
        // Both restrictions share one name, and the partial state removes the condition by that
        // name. Going from ticked back to partial thus lifts the restriction.
        switch (CBTerminEmail->checkState()) {
        case Qt::Checked:
            f->AddNamedCondition(QStringLiteral("EMAILPERMISSION"), kEmailMit);
            break;
        case Qt::Unchecked:
            f->AddNamedCondition(QStringLiteral("EMAILPERMISSION"), kEmailOhne);
            break;
        default:
            f->RemoveCondition(QStringLiteral("EMAILPERMISSION"));
            break;
        }
    } catch (...) {
        f->EndUpdate();
        throw;
    }
    f->EndUpdate();
    // Runs after the filter is complete and is skipped if building it threw, so the selection
    // values then keep their former state.
    SetSelectionValues();
}

void TWIZTagesliste::SetSelectionValues()
{
    // The selection values the lists print and read.
    FRTermintypTag->GetTerminFilter(); // keeps the appointment filter as the report run parameter
    const QDate von = FRZeitraum->GetVonDatum();
    const QDate bis = FRZeitraum->BisTag();
    TReportSelection& auswahl = ReportSelection();
    auswahl.Termintyp = 1; // by date range ("ausw_termintyp" 2)
    // An invalid start date gives 0 for month, year and day number. A start of 15 March 2024 gives
    // month 3 and year 2024.
    auswahl.Monat = von.isValid() ? von.month() : 0;
    auswahl.Jahr = qint16(von.isValid() ? von.year() : 0);
    // The module is told the year as a name and value pair of strings. Without a main module or a
    // data module nothing is sent, but the selection is still filled.
    if (TMM* mm = TMM::instance())
        if (TWindowModule* module = GetDataModule())
            mm->SendTo(MSG_REPORT_SELECTION,
                       QVariantList{QStringLiteral("JAHR"), QString::number(auswahl.Jahr)}, module, this);
    const QString code = EDGeselle->Text().trimmed();
    // The field holds the employee's code, while the selection carries the name from TITELNAME. No
    // code skips the lookup, and a null result ends as an empty name.
    const QVariant name = code.isEmpty()
                              ? QVariant()
                              : LookupValue(QStringLiteral("TAMitarbeiter"), QStringLiteral("BEZEICHNUNG"),
                                            code, QStringLiteral("TITELNAME"));
    auswahl.Mitarbeiter = name.isNull() ? QString() : name.toString();
    auswahl.Termin = von.isValid() ? DateTimeToDayNumber(von.startOfDay()) : 0;
    // The day number is taken from the start of the day, so the time of day plays no part; 0
    // stands for no end date.
    auswahl.TerminBis = bis.isValid() ? DateTimeToDayNumber(bis.startOfDay()) : 0;
}

void TWIZTagesliste::SetReportParams()
{
    // The base sets its parameters first; those below are added only when there is a report
    // module.
    TWIZObjekteAuswahlKesselPreise::SetReportParams();
    if (!GetReportModule()) return;
    // dynamic_cast returns null both for a missing data module and for one that does not implement
    // IReportParams, so one test covers the two cases.
    auto* params = dynamic_cast<IReportParams*>(GetDataModule());
    if (!params) return;
    // The item index from 0 to 5 is passed, not the text: "Nur Objekte" is 0 and "Partei, SONST
    // Objekt" is 3.
    params->SetMasterParam(QStringLiteral("Listentyp"), RGListentyp1->ItemIndex());
    params->SetMasterParam(QStringLiteral("VonDatum"), FRZeitraum->GetVonDatum());
    params->SetMasterParam(QStringLiteral("BisDatum"), FRZeitraum->GetBisDatum());
    params->SetMasterParam(QStringLiteral("ErledigtTyp"), FRTermintypTag->GetTerminFilter());
}

// Makes the wizard available to the reports under its class name; each call of the registered
// function creates a new one, without an owner.
void RegisterTageslisteWizard()
{
    RegisterReportWizardClass(QStringLiteral("TWIZTagesliste"),
                              []() -> TWIZVater* { return TFOVater::CreateForm<TWIZTagesliste>(); });
}
