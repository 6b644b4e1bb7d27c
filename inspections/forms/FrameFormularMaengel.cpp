/*
 * Drives the defect page: a header that selects a record and up to five defect rows. The
 * constructor ties the lookup boxes to sources that have no data set yet; BindDataSources assigns
 * the module's data sets and hooks the exit handlers. Leaving the object, party or date box makes
 * AfterShow select the record, after which the later boxes are reloaded. Validation checks boxes
 * against the module and against each other.
 */
#include "inspections/forms/FrameFormularMaengel.h"

#include "components/controls/TabOrder.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "inspections/forms/DatenFormularMaengel.h"
#include "inspections/forms/ZPControlList.h"
#include "inspections/records/DatenBasisFeuerbeschau.h"
#include "inspections/records/DatenMangelFB.h"

#include <QAbstractButton>
#include <QTime>

namespace {

bool fmName(const QObject* control, const char* name)
{
    return control && control->objectName() == QLatin1String(name);
}

// The row of a control named by its prefix and row digit ("EDNr3" is row 3); 0 for others.
int fmRow(const QObject* control, const char* prefix)
{
    if (!control) return 0;
    const QString name = control->objectName();
    const QString p = QString::fromLatin1(prefix);
    // Exactly one character may follow the prefix, so "EDNr12" gives 0. A character that is no
    // digit converts to 0 as well and falls outside the range 1 to 5.
    if (!name.startsWith(p) || name.size() != p.size() + 1) return 0;
    const int row = name.mid(p.size()).toInt();
    return row >= 1 && row <= 5 ? row : 0;
}

int fmNumber(const QVariant& value, bool* ok)
{
    return value.toString().trimmed().toInt(ok);
}

} // namespace

// The base constructor has already loaded the template's controls, so they can be looked up by
// name here; a box the template lacks is skipped.
TFRFormularMaengel::TFRFormularMaengel(QWidget* owner, const QString& PageTemplate, const QString& name)
    : TFRFormularBasis(owner, PageTemplate, name)
{
    SRObjekt = NewSource("SRObjekt");
    SRMangel = NewSource("SRMangel");
    SRMangelInhalt = NewSource("SRMangelInhalt");
    SRMitarbeiter = NewSource("SRMitarbeiter");
    SRWohnung = NewSource("SRWohnung");
    SRTermin = NewSource("SRTermin");
    const struct
    {
        const char* box;
        TZPDataSource* source;
        const char* field;
    } lookups[] = {{"EDObjektNr", SRObjekt, "NUMMER"},
                   {"EDPartei", SRWohnung, "LFDNR"},
                   {"EDMitarbeiter", SRMitarbeiter, "BEZEICHNUNG"}};
    for (const auto& l : lookups)
        if (auto* box = qobject_cast<TZPLookupEdit*>(Control(QString::fromLatin1(l.box)))) {
            box->SetLookupSource(l.source);
            box->SetLookupField(QString::fromLatin1(l.field));
        }
    for (int row = 1; row <= 5; ++row)
        if (auto* box = qobject_cast<TZPLookupEdit*>(Control(QStringLiteral("EDMangelNr%1").arg(row)))) {
            box->SetLookupSource(SRMangelInhalt);
            box->SetLookupField(QStringLiteral("NUMMER"));
        }
    // The days of the property's inspections; entering the box narrows them to the party's.
    if (auto* datum = qobject_cast<TZPLookupDatumEdit*>(Control(QStringLiteral("EDDatum")))) {
        datum->SetLookupSource(SRTermin);
        datum->SetLookupField(QStringLiteral("ANZDATUM"));
        datum->OnEnter = [this](QObject* sender) { EDDatumEnter(sender); };
    }
    for (const char* button : {"BtnPrev", "BtnNext"})
        if (auto* b = qobject_cast<QAbstractButton*>(Control(QString::fromLatin1(button))))
            connect(b, &QAbstractButton::clicked, this, [this, b] { BtnNextClick(b); });
}

TFRFormularMaengel::~TFRFormularMaengel() = default;

// Null while no module of this type is attached, so callers test it first.
TDMFormularMaengel* TFRFormularMaengel::Module() const
{
    return qobject_cast<TDMFormularMaengel*>(DataModule());
}

QWidget* TFRFormularMaengel::Control(const QString& Name) const
{
    return findChild<QWidget*>(Name);
}

TZPDataSource* TFRFormularMaengel::NewSource(const char* Name)
{
    auto* source = new TZPDataSource(this);
    source->setObjectName(QString::fromLatin1(Name));
    source->SetAutoOpen(false);
    return source;
}

// Clears the text on success, so no earlier error stays behind.
void TFRFormularMaengel::SetValid(TZPControlProp* Prop, bool Valid, const QString& Error)
{
    Prop->SetError(!Valid);
    Prop->ErrorText = Valid ? QString() : Error;
}

// Chains Handler behind the exit event already stored, which keeps running first. The props are
// there only once the base BindDataSources has collected the controls. Each call wraps once more,
// so hooking the same handler twice would run it twice.
void TFRFormularMaengel::OnExit(const QString& Name, const std::function<void(QObject*)>& Handler)
{
    for (int i = 0; i < ControlList()->Count(); ++i) {
        TZPControlProp* prop = ControlList()->Prop(i);
        if (!prop->Control || prop->Control->objectName() != Name) continue;
        const TZPControlEvent before = prop->OldOnExit;
        prop->OldOnExit = [before, Handler](QObject* sender) {
            if (before) before(sender);
            Handler(sender);
        };
    }
}

void TFRFormularMaengel::BindDataSources()
{
    TFRFormularBasis::BindDataSources();
    TDMFormularMaengel* dm = Module();
    if (!dm) return;
    TDMMangelFB* mangel = dm->Feuerbeschau->Mangel();
    SRObjekt->SetDataSet(dm->TAObjekt);
    SRMangel->SetDataSet(mangel->TAMaster);
    SRMangelInhalt->SetDataSet(mangel->TAInhalt);
    SRMitarbeiter->SetDataSet(dm->TAMitarbeiter);
    SRWohnung->SetDataSet(mangel->TAPartei);
    SRTermin->SetDataSet(dm->Feuerbeschau->TAMaster);
    mangel->OpenAktivKatalog();
    // The data sets above are assigned at every call, the exit handlers only at the first call
    // that finds a module.
    if (m_exitsBound) return;
    m_exitsBound = true;
    for (const char* n : {"EDObjektNr", "EDPartei", "EDDatum"})
        OnExit(QString::fromLatin1(n), [this](QObject* s) { EDObjektNrExit(s); });
    OnExit(QStringLiteral("EDMitarbeiter"), [this](QObject* s) { EDMitarbeiterExit(s); });
    for (int row = 1; row <= 5; ++row)
        OnExit(QStringLiteral("EDMangelNr%1").arg(row), [this](QObject* s) { EDMangelNr1Exit(s); });
    OnExit(QStringLiteral("EDBlattNr"), [this](QObject* s) { EDBlattNrExit(s); });
}

void TFRFormularMaengel::AddControlProp(TZPControlProp* Prop)
{
    TFRFormularBasis::AddControlProp(Prop);
    // Needs the names the base has just parsed; an unbound control gets no group here.
    if (!Prop->DataSetName.isEmpty())
        Prop->Group = TDMFormularMaengel::StoreGroup(Prop->DataSetName, Prop->FieldName);
}

void TFRFormularMaengel::ValidateControl(TZPControlProp* Prop)
{
    TFRFormularBasis::ValidateControl(Prop);
    TDMFormularMaengel* dm = Module();
    QWidget* c = Prop->Control;
    if (!dm || !c) return;
    const QString value = TZPControlList::GetControlValue(c).toString().trimmed();
    const auto valid = [Prop](bool Valid, const char* Error) {
        SetValid(Prop, Valid, QString::fromUtf8(Error));
    };
    if (fmName(c, "EDObjektNr")) {
        // An empty number fails without a search, as && stops before LocateObjekt.
        valid(!value.isEmpty() && dm->LocateObjekt(value), "Objektnummer nicht vorhanden");
    } else if (fmName(c, "EDMitarbeiter")) {
        valid(dm->IsValidMitarbeiter(value), "Kein gültiger Mitarbeiter");
    } else if (fmRow(c, "EDMangelNr")) {
        valid(dm->IsValidMangelNr(value), "Mangel ist nicht im Katalog definiert");
    } else if (const int row = fmRow(c, "EDNr")) {
        // The running number is required as soon as the row's defect number is filled; EDNr3 is
        // paired with EDMangelNr3.
        QWidget* nummer = Control(QStringLiteral("EDMangelNr%1").arg(row));
        const bool hatMangel =
            nummer && !TZPControlList::GetControlValue(nummer).toString().trimmed().isEmpty();
        if (hatMangel && value.isEmpty()) return valid(false, "Keine fortlaufende Mängelnummer angegeben!");
        bool okNr = false, okBlatt = false;
        const int lfdNr = fmNumber(value, &okNr);
        QWidget* blattBox = Control(QStringLiteral("EDBlattNr"));
        const int blatt = blattBox ? fmNumber(TZPControlList::GetControlValue(blattBox), &okBlatt) : 0;
        // A sheet holds five defects: running number 5 gives (5 - 1) / 5 + 1 = 1 and 6 gives 2,
        // which must equal the sheet number. If either one is no number, the comparison is skipped
        // and the row counts as valid.
        valid(!okNr || !okBlatt || blatt == (lfdNr - 1) / 5 + 1,
              "Fortlaufende Mängelnummer passt nicht zur Seitennummer!");
    }
}

void TFRFormularMaengel::AfterShow()
{
    TDMFormularMaengel* dm = Module();
    if (!dm) return;
    const auto shown = [this](const char* name) {
        QWidget* c = Control(QString::fromLatin1(name));
        return c ? TZPControlList::GetControlValue(c) : QVariant();
    };
    // A date value goes to SelectRecord as text in day, month, year order; a missing box still
    // holds its place in the list as an invalid variant.
    QVariant datum = shown("EDDatum");
    if (datum.typeId() == QMetaType::QDate) datum = datum.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    dm->SelectRecord(QVariantList{shown("EDObjektNr"), shown("EDPartei"), datum});
    if (PenView()) Reload();
}

void TFRFormularMaengel::EDObjektNrExit(QObject* Sender)
{
    // Selects the record first, so that ReloadAfter works on the new one.
    AfterShow();
    // What was typed up to this box stays; the boxes after it show the record the header now selects.
    if (auto* control = qobject_cast<QWidget*>(Sender)) ReloadAfter(TabOrderOf(control));
}

void TFRFormularMaengel::ReloadDataSet(const QString& Name)
{
    // Only the controls of this data set lose their Done mark before LoadDataSet runs; the others
    // keep theirs.
    for (int i = 0; i < ControlList()->Count(); ++i)
        if (ControlList()->Prop(i)->DataSetName.compare(Name, Qt::CaseInsensitive) == 0)
            ControlList()->Prop(i)->Done = false;
    LoadDataSet(Name);
}

void TFRFormularMaengel::EDMitarbeiterExit(QObject*)
{
    ReloadDataSet(QStringLiteral("Mitarbeiter"));
}

void TFRFormularMaengel::EDDatumEnter(QObject*)
{
    if (TDMFormularMaengel* dm = Module()) dm->RefilterByParty();
}

void TFRFormularMaengel::EDMangelNr1Exit(QObject* Sender)
{
    TDMFormularMaengel* dm = Module();
    // EDMangelNr3 yields row 3, so the title goes to Titel3 of Mangel. The cast below relies on
    // this row test, as the handler is hooked to controls of that name.
    const int row = fmRow(Sender, "EDMangelNr");
    if (!dm || !row) return;
    const QString nummer = TZPControlList::GetControlValue(static_cast<QWidget*>(Sender)).toString();
    ControlList()->SetValue(QStringLiteral("Mangel"), QStringLiteral("Titel%1").arg(row),
                            dm->GetMangelTitel(nummer), true);
}

void TFRFormularMaengel::BtnNextClick(QObject* Sender)
{
    // BtnNext passes true; BtnPrev, the other button connected, passes false.
    if (TDMFormularMaengel* dm = Module()) dm->ChangePage(fmName(Sender, "BtnNext"));
}

void TFRFormularMaengel::EDBlattNrExit(QObject*)
{
    // The running number check in ValidateControl compares with this box, so a new sheet number
    // can turn any row right or wrong.
    ControlList()->ValidateAll();
}
