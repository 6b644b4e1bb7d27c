/*
 * Runs a note page whose header picks a property and an employee through two lookup boxes. The
 * constructor ties the boxes to two data sources, and BindDataSources later attaches the module's
 * data sets and hooks the exits of the boxes. Leaving the property box selects a record in the
 * module and reloads the page from there, leaving the employee box loads the employee's values
 * again. ValidateControl looks both entries up through the same module.
 */
#include "inspections/forms/FrameFormularNotiz.h"

#include "components/controls/TabOrder.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "inspections/forms/DatenFormularNotiz.h"
#include "inspections/forms/ZPControlList.h"

namespace {

const QString kNotizPage = QStringLiteral(":/formulare/Notiz.rptx");

bool nfName(const QObject* control, const char* name)
{
    return control && control->objectName() == QLatin1String(name);
}

void nfValid(TZPControlProp* Prop, bool Valid, const char* Error)
{
    Prop->SetError(!Valid);
    Prop->ErrorText = Valid ? QString() : QString::fromUtf8(Error);
}

} // namespace

TFRFormularNotiz::TFRFormularNotiz(QWidget* owner, const QString& name)
    : TFRFormularBasis(owner, kNotizPage, name)
{
    const auto source = [this](const char* n) {
        auto* s = new TZPDataSource(this);
        s->setObjectName(QString::fromLatin1(n));
        s->SetAutoOpen(false);
        return s;
    };
    SRObjekt = source("SRObjekt");
    SRMitarbeiter = source("SRMitarbeiter");
    const struct
    {
        const char* box;
        TZPDataSource* source;
        const char* field;
        QStringList columns;
    } lookups[] = {
        {"EDObjektNr", SRObjekt, "NUMMER", {QStringLiteral("Nummer;90"), QStringLiteral("TitelName;350")}},
        {"EDMitarbeiter",
         SRMitarbeiter,
         "BEZEICHNUNG",
         {QStringLiteral("Bezeichnung;30"), QStringLiteral("TitelName;200")}}};
    // The cast yields null when the page has no such box or a control of another type, and the
    // entry is then skipped.
    for (const auto& l : lookups)
        if (auto* box = qobject_cast<TZPLookupEdit*>(Control(l.box))) {
            box->SetLookupSource(l.source);
            box->SetLookupField(QString::fromLatin1(l.field));
            box->SetColumnStrings(l.columns);
        }
}

TFRFormularNotiz::~TFRFormularNotiz() = default;

TDMFormularNotiz* TFRFormularNotiz::Module() const
{
    return qobject_cast<TDMFormularNotiz*>(DataModule());
}

QWidget* TFRFormularNotiz::Control(const char* Name) const
{
    return findChild<QWidget*>(QString::fromLatin1(Name));
}

void TFRFormularNotiz::BindDataSources()
{
    TFRFormularBasis::BindDataSources();
    TDMFormularNotiz* dm = Module();
    if (!dm) return;
    SRObjekt->SetDataSet(dm->TAObjekt);
    SRMitarbeiter->SetDataSet(dm->TAMitarbeiter);
    // The handlers below wrap the ones already there, so a second pass would wrap its own wrapper
    // and run each exit twice. The data sets above are still assigned on every call.
    if (m_exitsBound) return;
    m_exitsBound = true;
    for (int i = 0; i < ControlList()->Count(); ++i) {
        TZPControlProp* prop = ControlList()->Prop(i);
        const bool objekt = nfName(prop->Control, "EDObjektNr");
        if (!objekt && !nfName(prop->Control, "EDMitarbeiter")) continue;
        // The earlier handler is copied before it is replaced and runs first. The flag objekt is
        // copied too, because prop and the loop are gone when the exit fires.
        const TZPControlEvent before = prop->OldOnExit;
        prop->OldOnExit = [this, before, objekt](QObject* sender) {
            if (before) before(sender);
            if (objekt)
                EDObjektNrExit(sender);
            else
                EDMitarbeiterExit(sender);
        };
    }
}

void TFRFormularNotiz::ValidateControl(TZPControlProp* Prop)
{
    TFRFormularBasis::ValidateControl(Prop);
    TDMFormularNotiz* dm = Module();
    QWidget* c = Prop->Control;
    if (!dm || !c) return;
    const QString value = TZPControlList::GetControlValue(c).toString().trimmed();
    // An empty property number is refused without a lookup, while an empty employee is left to
    // LocateMitarbeiter to decide.
    if (nfName(c, "EDObjektNr"))
        nfValid(Prop, !value.isEmpty() && dm->LocateObjekt(value), "Objektnummer nicht vorhanden");
    else if (nfName(c, "EDMitarbeiter"))
        nfValid(Prop, dm->LocateMitarbeiter(value), "Kein gültiger Mitarbeiter");
}

void TFRFormularNotiz::EDObjektNrExit(QObject* Sender)
{
    TDMFormularNotiz* dm = Module();
    auto* control = qobject_cast<QWidget*>(Sender);
    if (!dm || !control) return;
    // The record has to be selected before the reload, which would otherwise show the values of
    // the previous property.
    dm->SelectRecord(TZPControlList::GetControlValue(control));
    ReloadAfter(TabOrderOf(control));
}

void TFRFormularNotiz::EDMitarbeiterExit(QObject*)
{
    // Clears the mark on the employee's controls first, so that the load also fills those that
    // already hold the previous employee's values.
    for (int i = 0; i < ControlList()->Count(); ++i)
        if (ControlList()->Prop(i)->DataSetName.compare(QLatin1String("Mitarbeiter"), Qt::CaseInsensitive) ==
            0)
            ControlList()->Prop(i)->Done = false;
    LoadDataSet(QStringLiteral("Mitarbeiter"));
}
