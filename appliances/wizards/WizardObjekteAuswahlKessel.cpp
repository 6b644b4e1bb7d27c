/*
 * Adds an appliance page to the object selection and turns it into two filters. FLTFeuer limits
 * the appliance data set "TAFeuer" of the report's data module; FLTMaster gets an EXISTS condition
 * with the same restrictions, so that objects without a matching appliance drop out. BuildFilter
 * runs the base class first, then BuildApplianceFilter fills FLTFeuer, and AddApplianceCondition
 * derives the master condition from its finished text. CBKesselClick keeps the controls in step
 * with the boxes that govern them.
 */
#include "appliances/wizards/WizardObjekteAuswahlKessel.h"

#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/SqlClauses.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/modules/TDMWZBasis.h"
#include "shell/interfaces/TWindowModule.h"
#include "shell/interfaces/WizardParts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Days from today to the default end of the due-date range.
constexpr int kesselBisTage = 61;

// Gives the box its object name and starting state; the parent takes ownership.
QCheckBox* kesselCheck(const QString& name, const QString& caption, bool ticked, QWidget* parent)
{
    auto* box = new TZPCheckBox(caption, parent);
    box->setObjectName(name);
    box->setChecked(ticked);
    return box;
}

template <class T> T* kesselControl(const QString& name, QWidget* parent)
{
    auto* control = new T(parent);
    control->setObjectName(name);
    return control;
}

// The number is kept as text; BuildApplianceFilter checks it before it reaches the SQL.
TZPEdit* kesselNumberEdit(const QString& name, const QString& text, QWidget* parent)
{
    auto* edit = kesselControl<TZPEdit>(name, parent);
    edit->setText(text);
    return edit;
}

// The day.month.year form for the due-date range, for instance "01.01.1800" for the open start.
QString kesselDateText(const QDate& date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

// Creates the page, the fuel source and FLTFeuer, and ends with CBKesselClick to bring the
// controls into their first state. CBKessel starts unticked, so the page restricts nothing until
// the user turns it on.
TWIZObjekteAuswahlKessel::TWIZObjekteAuswahlKessel(QWidget* owner, const QString& name)
    : TWIZObjekteAuswahl(owner, name)
{
    TSKessel = AddPage(QStringLiteral("TSKessel"));
    auto* page = new QVBoxLayout(TSKessel);
    auto* title = new QLabel(QStringLiteral("Kesseldaten"), TSKessel);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    page->addWidget(title);
    for (const char* hint : {"Selektieren Sie hier, welche Kessel bearbeitet werden sollen.",
                             "Wenn Sie alle Datensätze im ausgewählten Bereich verarbeiten wollen, so lassen Sie "
                             "hier alle Felder leer."}) {
        auto* label = new QLabel(QString::fromUtf8(hint), TSKessel);
        label->setWordWrap(true);
        page->addWidget(label);
    }

    CBKessel = kesselCheck(QStringLiteral("CBKessel"), QStringLiteral("Feuerstätten in Filterung miteinbeziehen"),
                           false, TSKessel);
    page->addWidget(CBKessel);
    auto* body = new QWidget(TSKessel);
    body->setObjectName(QStringLiteral("PAKessel"));
    page->addWidget(body, 1);
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);

    CBNurObj = kesselCheck(QStringLiteral("CBNurObj"), QStringLiteral("Nur Objekte mit entspr. Feuerstätte"), true,
                           body);
    CBNurObj->setToolTip(
        QStringLiteral("Bei Aktivierung werden alle Objekte, ohne entsprechender Feuerstätte aus der Liste entfernt."));
    CBPruefpflichtig = kesselCheck(QStringLiteral("CBPruefpflichtig"),
                                   QStringLiteral("Nur prüfpflichtige Feuerstätten"), true, body);
    CBPruefpflichtig->setToolTip(QStringLiteral(
        "Sucht alle Feuerstätten nach dem Datum der letzten Messung plus dem angegebenen Prüfintervall"));
    CBPruefbar = kesselCheck(QStringLiteral("CBPruefbar"), QStringLiteral("Nur prüfbare Feuerstätten"), true, body);
    CBEigen = kesselCheck(QStringLiteral("CBEigen"), QStringLiteral("Nur Eigenprüfungen"), true, body);
    CBInBetrieb =
        kesselCheck(QStringLiteral("CBInBetrieb"), QStringLiteral("Nur Feuerstätten in Betrieb"), false, body);
    // Controls on the same grid line use row unchanged; the last one on the line raises it.
    int row = 0;
    for (QCheckBox* box : {CBNurObj, CBPruefpflichtig, CBPruefbar, CBEigen, CBInBetrieb})
        grid->addWidget(box, row++, 0, 1, 3);

    CBBaujahr =
        kesselCheck(QStringLiteral("CBBaujahr"), QStringLiteral("Feuerstätten zwischen Baujahr"), false, body);
    EDVonBaujahr = kesselNumberEdit(QStringLiteral("EDVonBaujahr"), QStringLiteral("1900"), body);
    EDBisBaujahr = kesselNumberEdit(QStringLiteral("EDBisBaujahr"), QStringLiteral("2100"), body);
    grid->addWidget(CBBaujahr, row, 0);
    grid->addWidget(EDVonBaujahr, row, 1);
    grid->addWidget(EDBisBaujahr, row++, 2);
    CBkW = kesselCheck(QStringLiteral("CBkW"), QStringLiteral("nach kW auswählen:"), false, body);
    EDVonkW = kesselNumberEdit(QStringLiteral("EDVonkW"), QStringLiteral("0"), body);
    EDBiskW = kesselNumberEdit(QStringLiteral("EDBiskW"), QStringLiteral("50"), body);
    grid->addWidget(CBkW, row, 0);
    grid->addWidget(EDVonkW, row, 1);
    grid->addWidget(EDBiskW, row++, 2);
    CBAbDat = kesselCheck(QStringLiteral("CBAbDat"), QStringLiteral("Prüfung fällig ab Datum:"), false, body);
    EDPruefDatum = kesselControl<TZPDateEdit>(QStringLiteral("EDPruefDatum"), body);
    EDPruefDatum->SetDate(QDate::currentDate());
    grid->addWidget(CBAbDat, row, 0);
    grid->addWidget(EDPruefDatum, row++, 1);
    CBBisDat = kesselCheck(QStringLiteral("CBBisDat"), QStringLiteral("Prüfung fällig bis Datum:"), true, body);
    // Gets no date here: CBKesselClick, called at the end of the constructor, sets it.
    EDBisDatum = kesselControl<TZPDateEdit>(QStringLiteral("EDBisDatum"), body);
    grid->addWidget(CBBisDat, row, 0);
    grid->addWidget(EDBisDatum, row++, 1);

    auto* fuel = new QGroupBox(QStringLiteral("Brennstoff "), body);
    fuel->setObjectName(QStringLiteral("GBBrennstoff"));
    auto* fuelRow = new QHBoxLayout(fuel);
    CBOel = kesselCheck(QStringLiteral("CBOel"), QStringLiteral("Öl"), true, fuel);
    CBFest = kesselCheck(QStringLiteral("CBFest"), QStringLiteral("Fest"), true, fuel);
    CBGas = kesselCheck(QStringLiteral("CBGas"), QStringLiteral("Gas"), true, fuel);
    CBUnbekannt = kesselCheck(QStringLiteral("CBUnbekannt"), QStringLiteral("?"), false, fuel);
    CBFrei = kesselCheck(QStringLiteral("CBFrei"), QStringLiteral("Frei"), false, fuel);
    for (QCheckBox* box : {CBOel, CBFest, CBGas, CBUnbekannt, CBFrei})
        fuelRow->addWidget(box);
    grid->addWidget(fuel, row++, 0, 1, 3);

    // The object name is the link to the lookup module's fuel data set "TABrennstoffe", which
    // CBKesselClick opens.
    SRBrennstoffe = kesselControl<TZPDataSource>(QStringLiteral("SRBrennstoffe"), this);
    // Shared setup for the two lookup edits: they differ only in name and source, and both find an
    // entry from its first letters in either case.
    auto lookup = [](const QString& name, TZPDataSource* source, QWidget* parent) {
        auto* edit = kesselControl<TZPLookupEdit>(name, parent);
        edit->SetLookupSource(source);
        edit->SetLookupField(QStringLiteral("WERT"));
        edit->SetLocateOptions(data::LocateOptions(data::loCaseInsensitive | data::loPartialKey));
        return edit;
    };
    LblKesselart = new QLabel(QStringLiteral("Kesselart:"), body);
    EDKesselart = lookup(QStringLiteral("EDKesselart"), SREingabe, body);
    LblKesselBez = new QLabel(QStringLiteral("Bezeichnung:"), body);
    EDKesselBez = kesselControl<TZPEdit>(QStringLiteral("EDKesselBez"), body);
    LblBrennstofftyp = new QLabel(QStringLiteral("Brennstofftyp:"), body);
    EDBrennstofftyp = lookup(QStringLiteral("EDBrennstofftyp"), SRBrennstoffe, body);
    // Pairs each label with its edit, so that both land on the same grid line.
    const std::pair<QLabel*, QWidget*> texts[] = {
        {LblKesselart, EDKesselart}, {LblKesselBez, EDKesselBez}, {LblBrennstofftyp, EDBrennstofftyp}};
    for (const auto& [label, edit] : texts) {
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row++, 1, 1, 2);
    }
    CBBrennwert = kesselCheck(QStringLiteral("CBBrennwert"), QStringLiteral("Brennwertgeräte (grau = alle!!!)"),
                              false, body);
    // Three states are needed because "only these", "none of these" and "all" are separate
    // choices. The box is created unticked, which would mean "none", so the partial state is set
    // afterwards as the neutral start.
    CBBrennwert->setTristate(true);
    CBBrennwert->setCheckState(Qt::PartiallyChecked);
    CBBrennwert->setToolTip(QStringLiteral("Haken=Nur Brennwertgeräte / Leer=Keine Brennwertgeräte"));
    grid->addWidget(CBBrennwert, row++, 0, 1, 3);
    grid->setRowStretch(row, 1);
    auto* footer = new QLabel(QStringLiteral("Es werden nur jene Objekte bearbeitet, die eine Leistung enthalten, "
                                             "die den hier eingestellten Filterkriterien entspricht. "),
                              TSKessel);
    footer->setWordWrap(true);
    page->addWidget(footer);

    // These five boxes switch other controls on or off. The clicked signal comes only from the
    // user, not from setChecked, so code that changes one of them must call CBKesselClick itself.
    for (QCheckBox* box : {CBKessel, CBBaujahr, CBAbDat, CBBisDat, CBkW})
        connect(box, &QCheckBox::clicked, this, [this] { CBKesselClick(); });

    FLTFeuer = kesselControl<TZPFilter>(QStringLiteral("FLTFeuer"), this);
    FLTFeuer->SetExecuteLocal(false);
    FLTFeuer->SetGroupIndex(0);

    // The list page stays last.
    PageControl->removeTab(PageControl->indexOf(TSListe));
    PageControl->addTab(TSListe, QStringLiteral("TSListe"));
    // Set after the list page has been moved, as taking out and adding tabs can change the current
    // page.
    PageControl->setCurrentWidget(TSBereich);

    // Has to come last, since it touches controls from the whole page.
    CBKesselClick();
}

TWIZObjekteAuswahlKessel::~TWIZObjekteAuswahlKessel()
{
    // The report module may outlive the wizard's filter binding; leave its data set as it was.
    FLTFeuer->SetDataSet(nullptr);
}

// Binds FLTFeuer to the appliance data set of the new data module, found by its object name.
// Without a module, or without "TAFeuer" in it, the binding stays as it is.
void TWIZObjekteAuswahlKessel::DataModuleChanged()
{
    TWIZObjekteAuswahl::DataModuleChanged();
    TWindowModule* module = GetDataModule();
    if (!module) return;
    if (auto* feuer = module->findChild<TZPDataSet*>(QStringLiteral("TAFeuer"))) FLTFeuer->SetDataSet(feuer);
}

// Opens the entries for the appliance-kind lookup before the base class enters the page. An error
// is shown and does not stop the page change.
void TWIZObjekteAuswahlKessel::PMPageEnter(QWidget* Page)
{
    if (Page == TSKessel) {
        // The cast gives null when there is no module or it lacks the interface, and the step is
        // then skipped.
        if (auto* lookup = dynamic_cast<IObjektLookup*>(LookupModule)) {
            try {
                lookup->OpenEingabe(9);
            } catch (const std::exception& e) {
                ShowError(e);
            }
        }
    }
    TWIZObjekteAuswahl::PMPageEnter(Page);
}

// Sets the enabled state from the boxes, renews the end date and opens the fuel list when it is
// first needed. It runs once from the constructor and again on each click of a governing box.
void TWIZObjekteAuswahlKessel::CBKesselClick()
{
    const bool on = CBKessel->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{
             CBPruefpflichtig, CBNurObj, CBPruefbar, CBEigen, CBInBetrieb, CBAbDat, CBBisDat, CBBaujahr, CBkW, CBFest,
             CBOel, CBGas, LblKesselart, LblKesselBez, LblBrennstofftyp, EDKesselart, EDKesselBez, EDBrennstofftyp,
             CBBrennwert})
        control->setEnabled(on);
    // An edit is usable only when the page's main box and its own box are both ticked; disabled
    // boxes keep their tick, so the main box has to be tested as well.
    EDPruefDatum->setEnabled(on && CBAbDat->isChecked());
    EDBisDatum->setEnabled(on && CBBisDat->isChecked());
    EDVonBaujahr->setEnabled(on && CBBaujahr->isChecked());
    EDBisBaujahr->setEnabled(on && CBBaujahr->isChecked());
    EDVonkW->setEnabled(on && CBkW->isChecked());
    EDBiskW->setEnabled(on && CBkW->isChecked());
    // Set on each call, counted from the current day: on 1 March it gives 1 May.
    EDBisDatum->SetDate(QDate::currentDate().addDays(kesselBisTage));
    // The fuel list is not opened while the appliance page is off, so users who don't need it
    // cause no query.
    if (!on) return;
    try {
        // The null test covers a module without this data set; the Active test keeps a later click
        // from opening it again.
        if (TZPDataSet* fuels = LookupDataSet(QStringLiteral("TABrennstoffe")); fuels && !fuels->Active())
            fuels->Open();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// The base class goes first because the appliance condition is added to the FLTMaster it prepares.
void TWIZObjekteAuswahlKessel::BuildFilter()
{
    TWIZObjekteAuswahl::BuildFilter();
    BuildApplianceFilter();
}

// Rebuilds FLTFeuer from nothing on each run, so no condition of an earlier choice survives.
// BeginUpdate holds the filter back while its conditions are incomplete, which is why each way out
// needs EndUpdate.
void TWIZObjekteAuswahlKessel::BuildApplianceFilter()
{
    TZPFilter* f = FLTFeuer;
    f->BeginUpdate();
    try {
        f->ClearConditions();
        // The list type applies even when the appliance page is off. :ParteiID is a parameter of
        // the appliance query; AddApplianceCondition replaces it for the master.
        const int listentyp = RGListentyp->ItemIndex();
        if (listentyp == 1)
            f->AddCondition(QStringLiteral("(F.ParteiId=:ParteiID)"));
        else if (listentyp >= 2)
            f->AddCondition(
                QStringLiteral("(F.ParteiId=:ParteiID OR (F.ParteiID IS NULL AND f_Absolut(:ParteiID)=0))"));

        if (!CBKessel->isChecked()) {
            f->SetActive(true);
            f->EndUpdate();
            SendObjektSelection(3, 0);
            // No appliance restriction: an earlier run's master condition goes too.
            FLTMaster->RemoveCondition(QStringLiteral("FEUER_VORHANDEN"));
            return;
        }
        SendObjektSelection(3, 1);
        // Applies whenever the page is on; no control on the page changes it.
        f->SetEqualCondition(QStringLiteral("F.ALTANLAGE"), QStringLiteral("N"));
        // Each unticked box excludes its kind. With the starting state only CBFrei and CBUnbekannt
        // are off, which gives F.BRENNSTOFFART<>'-' and F.BRENNSTOFFART<>'?'. The texts are read
        // as UTF-8 because of the 'Ö'.
        const struct
        {
            QCheckBox* box;
            const char* name;
            const char* text;
        } fuels[] = {{CBFest, "BR_FEST", "F.BRENNSTOFFART<>'F'"},
                     {CBOel, "BR_OEL", "F.BRENNSTOFFART<>'Ö'"},
                     {CBGas, "BR_GAS", "F.BRENNSTOFFART<>'G'"},
                     {CBFrei, "BR_FREI", "F.BRENNSTOFFART<>'-'"},
                     {CBUnbekannt, "BR_UNBEKANNT", "F.BRENNSTOFFART<>'?'"}};
        for (const auto& fuel : fuels)
            if (!fuel.box->isChecked())
                f->AddNamedCondition(QString::fromLatin1(fuel.name), QString::fromUtf8(fuel.text));
        if (CBPruefpflichtig->isChecked()) f->SetEqualCondition(QStringLiteral("F.Pruefpflicht"), QStringLiteral("J"));
        if (CBPruefbar->isChecked()) f->SetEqualCondition(QStringLiteral("F.Pruefbar"), QStringLiteral("J"));
        if (CBEigen->isChecked()) f->SetEqualCondition(QStringLiteral("F.Eigenpruefung"), QStringLiteral("J"));
        // The edits take whole numbers only; anything else is refused with the filter's message.
        const auto integerRange = [f](const QString& field, TZPEdit* from, TZPEdit* to) {
            const QString von = from->text().trimmed(), bis = to->text().trimmed();
            if ((von.isEmpty() || CheckFilterInteger(von)) && (bis.isEmpty() || CheckFilterInteger(bis)))
                f->SetRangeCondition(field, von, bis);
        };
        if (CBBaujahr->isChecked()) integerRange(QStringLiteral("F.W_Baujahr"), EDVonBaujahr, EDBisBaujahr);
        if (CBkW->isChecked()) integerRange(QStringLiteral("F.NENNLEISTUNG_MAX"), EDVonkW, EDBiskW);
        if (CBInBetrieb->isChecked()) f->AddNamedCondition(QStringLiteral("BETRIEB"), QStringLiteral("F.BETRIEB>0"));
        // One ticked box is enough for a range; the other side gets a date far outside real data.
        // With only CBBisDat ticked on 1 March the range runs from 01.01.1800 to 01.05. of that
        // year.
        if (CBAbDat->isChecked() || CBBisDat->isChecked()) {
            const QDate von = CBAbDat->isChecked() ? EDPruefDatum->Date() : QDate(1800, 1, 1);
            const QDate bis = CBBisDat->isChecked() ? EDBisDatum->Date() : QDate(2300, 1, 1);
            // EV is the alias of the due-date join. AddApplianceCondition adds that join under the
            // same two boxes, so the test here and the one there must stay alike.
            f->SetRangeCondition(QStringLiteral("EV.Faelligbis"), kesselDateText(von), kesselDateText(bis));
        }
        // Typed texts go in as string literals (an apostrophe stays part of the text).
        if (const QString bez = EDKesselBez->text(); !bez.isEmpty())
            f->AddCondition(QStringLiteral("(F.TypBezeichnung LIKE ") + queries::sqlQuoted(bez + u'%') + u')');
        // An empty edit means no restriction; otherwise the kind must match exactly, unlike the
        // designation, which is matched by its beginning.
        if (const QString art = EDKesselart->Text(); !art.isEmpty())
            f->SetEqualCondition(QStringLiteral("F.Kesselart"), art);
        if (const QString typ = EDBrennstofftyp->Text(); !typ.isEmpty())
            f->AddCondition(QStringLiteral("(F.Brennstoff=") + queries::sqlQuoted(typ) + u')');
        // The grey state adds nothing. The last argument is true for the unticked box and false
        // for the ticked one, so the same comparison with 'J' serves both choices.
        if (CBBrennwert->checkState() != Qt::PartiallyChecked)
            f->SetEqualCondition(QStringLiteral("F.Brennwert"), QStringLiteral("J"),
                                 CBBrennwert->checkState() == Qt::Unchecked);
        f->SetActive(true);
    } catch (...) {
        // Ends the update before the exception goes on, as the filter would otherwise stay held
        // back.
        f->EndUpdate();
        throw;
    }
    f->EndUpdate();
    // Called after EndUpdate because it reads the finished text of FLTFeuer.
    AddApplianceCondition();
}

// Carries the appliance restrictions over to the object list as a named EXISTS condition. The name
// lets a later run, or switching the page off, take it away again.
void TWIZObjekteAuswahlKessel::AddApplianceCondition()
{
    // Without this box all selected objects stay listed, while FLTFeuer still limits the
    // appliances shown for them.
    if (!CBNurObj->isChecked()) {
        FLTMaster->RemoveCondition(QStringLiteral("FEUER_VORHANDEN"));
        return;
    }
    // The table has no condensing flag of its own: the appliance view derives it from the burner type,
    // so the master condition asks the table the same way.
    const QString conditions =
        FilterText(*FLTFeuer)
            .replace(QStringLiteral(":ParteiID"), QStringLiteral("OB.ParteiID"), Qt::CaseInsensitive)
            .replace(QStringLiteral("(F.Brennwert="), QStringLiteral("(IIF(F.BRENNERTYP='B', 'J', 'N')="),
                     Qt::CaseInsensitive);
    // Joined only when a due date is asked for, since nothing else refers to EV. Because the range
    // tests EV.Faelligbis, appliances without a joined row still drop out despite the LEFT JOIN.
    const QString join = CBAbDat->isChecked() || CBBisDat->isChecked()
                             ? QStringLiteral("LEFT JOIN VWP_ObjektEvidenzen(F.Objekt, 0, 1, 1) EV ON F.ID=EV.ReferenzID")
                             : QString();
    // F.Objekt=O.Objekt ties the subquery to the current master row, so the master query must
    // provide the aliases O and OB. For list type 1 the replaced text becomes
    // (F.ParteiId=OB.ParteiID).
    const QString text =
        conditions.isEmpty()
            ? QStringLiteral("(EXISTS (SELECT * FROM Feuerstaette F ") + join + QStringLiteral(" WHERE (F.Objekt=O.Objekt)))")
            : QStringLiteral("(EXISTS (SELECT * FROM Feuerstaette F ") + join +
                  QStringLiteral("  WHERE (F.Objekt=O.Objekt) AND ") + conditions + QStringLiteral("))");
    FLTMaster->AddNamedCondition(QStringLiteral("FEUER_VORHANDEN"), text);
}
