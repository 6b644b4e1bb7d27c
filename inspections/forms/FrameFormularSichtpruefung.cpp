/*
 * Extends the defect form's page with the appliance under inspection. The appliance box looks up
 * in the module's appliance data set, which BindDataSources connects as soon as the page has a
 * module of the right kind; without one the handlers return early. Showing the page and leaving
 * the appliance field both read the key values from the controls through Shown and let the module
 * select the record. The page is then reloaded from it, in pen view when shown, or from the field
 * just left onwards.
 */
#include "inspections/forms/FrameFormularSichtpruefung.h"

#include "components/controls/TabOrder.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "inspections/forms/DatenAnlagePruefbericht.h"
#include "inspections/forms/DatenFormularSichtpruefung.h"
#include "inspections/forms/ZPControlList.h"

#include <QDate>

namespace {

bool spProp(const TZPControlProp* Prop, const char* DataSet, const char* Field)
{
    return Prop->DataSetName.compare(QLatin1String(DataSet), Qt::CaseInsensitive) == 0 &&
           Prop->FieldName.compare(QString::fromUtf8(Field), Qt::CaseInsensitive) == 0;
}

} // namespace

TFRFormularSichtpruefung::TFRFormularSichtpruefung(QWidget* owner, const QString& PageTemplate,
                                                   const QString& name)
    : TFRFormularMaengel(owner, PageTemplate, name)
{
    SRKessel = NewSource("SRKessel");
    if (auto* box = qobject_cast<TZPLookupEdit*>(Control(QStringLiteral("EDFeuerNr")))) {
        box->SetLookupSource(SRKessel);
        box->SetLookupField(QStringLiteral("BEZEICHNUNG"));
        box->SetColumnStrings({QStringLiteral("Anlagennummer;50"), QStringLiteral("Bezeichnung;50"),
                               QStringLiteral("Typbezeichnung;150")});
    }
}

TFRFormularSichtpruefung::~TFRFormularSichtpruefung() = default;

TDMFormularSichtpruefung* TFRFormularSichtpruefung::SichtModule() const
{
    return qobject_cast<TDMFormularSichtpruefung*>(DataModule());
}

// A date is turned into text, so the module gets it as dd.MM.yyyy; a control the page lacks gives
// a null value.
QVariant TFRFormularSichtpruefung::Shown(const char* Name) const
{
    QWidget* c = Control(QString::fromLatin1(Name));
    QVariant v = c ? TZPControlList::GetControlValue(c) : QVariant();
    if (v.typeId() == QMetaType::QDate) v = v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    return v;
}

void TFRFormularSichtpruefung::BindDataSources()
{
    TFRFormularMaengel::BindDataSources();
    TDMFormularSichtpruefung* dm = SichtModule();
    if (!dm) return;
    SRKessel->SetDataSet(dm->Anlage->TAFeuer);
    // The data set is connected on each call, but the exit handler only once, or leaving the field
    // would run it several times.
    if (m_kesselExitBound) return;
    m_kesselExitBound = true;
    OnExit(QStringLiteral("EDFeuerNr"), [this](QObject* s) { EDObjektNrExit(s); });
}

void TFRFormularSichtpruefung::AddControlProp(TZPControlProp* Prop)
{
    TFRFormularMaengel::AddControlProp(Prop);
    // What the appliance's state shows is stored with the inspection.
    if (Prop->DataSetName.compare(QLatin1String("KESSELSTATUS"), Qt::CaseInsensitive) == 0) Prop->Group = 0;
}

void TFRFormularSichtpruefung::ValidateControl(TZPControlProp* Prop)
{
    TFRFormularMaengel::ValidateControl(Prop);
    QWidget* c = Prop->Control;
    // The control list's ValidateAll also passes props without a control; there is nothing to
    // check in them.
    if (!c) return;
    if (spProp(Prop, "Kessel", "W_Baujahr"))
        SetValid(Prop, CheckYear(c), QStringLiteral("Ungültiges Baujahr (1940 bis 2100)"));
    else if (spProp(Prop, "Kessel", "Nennleistung_Max"))
        SetValid(Prop, CheckFloat(c), QStringLiteral("Ungültige Zahl bei Nennleistung"));
    else if (spProp(Prop, "Kessel", "Bezeichnung"))
        SetValid(Prop, !TZPControlList::GetControlValue(c).toString().trimmed().isEmpty(),
                 QStringLiteral("Keine Feuerstätte angegeben!"));
}

void TFRFormularSichtpruefung::AfterShow()
{
    TDMFormularSichtpruefung* dm = SichtModule();
    if (!dm) return;
    dm->SelectRecord(QVariantList{Shown("EDObjektNr"), Shown("EDFeuerNr"), Shown("EDDatum")});
    if (PenView()) Reload();
}

void TFRFormularSichtpruefung::EDObjektNrExit(QObject* Sender)
{
    TDMFormularSichtpruefung* dm = SichtModule();
    auto* control = qobject_cast<QWidget*>(Sender);
    if (!dm || !control) return;
    // Must come before the test of KesselFound below, which tells whether this selection found an
    // appliance.
    dm->SelectRecord(
        QVariantList{Shown("EDObjektNr"), Shown("EDPartei"), Shown("EDFeuerNr"), Shown("EDDatum")});
    const int tab = TabOrderOf(control);
    // A new appliance starts from the defaults, not from what the previous one showed.
    if (!PenView() && !dm->KesselFound) ClearDataSetAfter(QStringLiteral("Kessel"), tab);
    // Runs after the clearing, so that defaults the module supplies land in emptied controls.
    ReloadAfter(tab);
}
