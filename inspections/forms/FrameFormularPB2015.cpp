/*
 * Extends the test report page with defect rows, a consumption edit that moves with the fuel type,
 * gas edits that follow the reference gas and a proposed year for the next test. SetBrennstofftyp
 * and SetReferenzgas do the switching; they are reached from validation and again after a record
 * was selected, since the reload can bring other values. The reference gas also sets CO2Basis,
 * which the inherited CalcEmission reads to choose its measured gas. The two derived pages bring
 * their own template and narrow the visible gas edits by overriding SetReferenzgas.
 */
#include "inspections/forms/FrameFormularPB2015.h"

#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "inspections/forms/DatenAnlagePruefbericht.h"
#include "inspections/forms/DatenFormularPB2015.h"
#include "inspections/forms/ZPControlList.h"
#include "inspections/records/DatenBasisFeuerbeschau.h"
#include "inspections/records/DatenMangelFB.h"

#include <QDate>

namespace {

const QString kPB2015Page = QStringLiteral(":/formulare/Pruefbericht2015.rptx");
const QString kPB2016Page = QStringLiteral(":/formulare/Pruefbericht2016.rptx");
const QString kPBOOEPage = QStringLiteral(":/formulare/PruefberichtOOE.rptx");

bool pbName(const QObject* control, const char* name)
{
    return control && control->objectName() == QLatin1String(name);
}

bool pbBound(const TZPControlProp* Prop, const char* DataSet, const char* Field)
{
    return Prop->DataSetName.compare(QLatin1String(DataSet), Qt::CaseInsensitive) == 0 &&
           Prop->FieldName.compare(QLatin1String(Field), Qt::CaseInsensitive) == 0;
}

// Finds the list entry of a control by pointer; null when the control is not in the list.
TZPControlProp* pbProp(TZPControlList* List, const QWidget* Control)
{
    for (int i = 0; i < List->Count(); ++i)
        if (List->Prop(i)->Control == Control) return List->Prop(i);
    return nullptr;
}

void pbShow(QWidget* Control, bool Visible)
{
    if (Control) Control->setVisible(Visible);
}

} // namespace

// An empty template selects the page of 2015; the derived pages pass their own.
TFRFormularPB2015::TFRFormularPB2015(QWidget* owner, const QString& PageTemplate, const QString& name)
    : TFRFormularPruefbericht(owner, PageTemplate.isEmpty() ? kPB2015Page : PageTemplate, name)
{
    SRMangel = NewSource("SRMangel");
    SRMangelInhalt = NewSource("SRMangelInhalt");
    for (const char* n : {"EDMangelNr1", "EDMangelNr2", "EDMangelNr3"})
        if (auto* box = qobject_cast<TZPLookupEdit*>(Control(n))) {
            box->SetLookupSource(SRMangelInhalt);
            box->SetLookupField(QStringLiteral("NUMMER"));
        }
}

TFRFormularPB2015::~TFRFormularPB2015() = default;

TDMFormularPB2015* TFRFormularPB2015::Module2015() const
{
    return qobject_cast<TDMFormularPB2015*>(DataModule());
}

// Case and surrounding blanks do not matter, so " pl " gives "F". The result for "SO" is "?" and
// not empty, so SetBrennstofftyp passes it on as a kind of its own, while an unknown code leaves
// the kind alone.
QString TFRFormularPB2015::BrennstoffartVon(const QString& Code)
{
    const QString code = Code.trimmed().toUpper();
    for (const char* fest : {"SH", "HS", "PL", "KK"})
        if (code == QLatin1String(fest)) return QStringLiteral("F");
    if (code == QLatin1String("EG") || code == QLatin1String("FL")) return QStringLiteral("G");
    if (code == QLatin1String("OH") || code == QLatin1String("HL")) return QStringLiteral("Ö");
    if (code == QLatin1String("SO")) return QStringLiteral("?");
    return QString();
}

void TFRFormularPB2015::BindDataSources()
{
    TFRFormularPruefbericht::BindDataSources();
    TDMFormularPB2015* dm = Module2015();
    if (!dm) return;
    TDMMangelFB* mangel = dm->Inspektion->Mangel();
    SRMangel->SetDataSet(mangel->TAMaster);
    SRMangelInhalt->SetDataSet(mangel->TAInhalt);
    dm->OpenMangelInhalt();
    // The flag stands in the loop condition, so later calls renew the data sets but do not wrap
    // the exits a second time.
    for (int i = 0; !m_mangelExitsBound && i < ControlList()->Count(); ++i) {
        TZPControlProp* prop = ControlList()->Prop(i);
        if (!prop->Control || !prop->Control->objectName().startsWith(QLatin1String("EDMangelNr"))) continue;
        // The earlier exit handler is kept and runs before the title is looked up.
        const TZPControlEvent before = prop->OldOnExit;
        prop->OldOnExit = [this, before](QObject* sender) {
            if (before) before(sender);
            EDMangelNr1Exit(sender);
        };
    }
    m_mangelExitsBound = true;
}

void TFRFormularPB2015::AddControlProp(TZPControlProp* Prop)
{
    TFRFormularPruefbericht::AddControlProp(Prop);
    // Each defect is stored as a group of its own, after everything else: "Nummer2" in group 3.
    if (Prop->DataSetName.compare(QLatin1String("MANGEL"), Qt::CaseInsensitive) == 0) {
        QString field;
        int nummer = 0;
        TDMFormularPB2015::SplitMangelName(Prop->FieldName, field, nummer);
        Prop->Group = nummer + 1;
    } else {
        // Replaces whatever group the base class gave the control. The lowest defect group is
        // above 0 for numbers from 1 on, which keeps the defects behind the rest.
        Prop->Group = 0;
    }
}

void TFRFormularPB2015::ControlChanged(QObject* Sender)
{
    TFRFormularPruefbericht::ControlChanged(Sender);
    // The gas is read from the field and not from the sender, so both boxes lead to the same
    // result whichever was clicked.
    if (pbName(Sender, "CheckCO2") || pbName(Sender, "CheckO2"))
        SetReferenzgas(ControlList()->GetValue(QStringLiteral("Emission"), QStringLiteral("Frei1")));
}

void TFRFormularPB2015::EDObjektNrExit(QObject* Sender)
{
    // The base selects the record and reloads the page. Only then do fuel type and reference gas
    // belong to the new record, so the layout that depends on them is set afterwards.
    TFRFormularPruefbericht::EDObjektNrExit(Sender);
    SetBrennstofftyp(
        ControlList()->GetValue(QStringLiteral("Kessel"), QStringLiteral("Brennstofftyp")).toString());
    SetReferenzgas(ControlList()->GetValue(QStringLiteral("Emission"), QStringLiteral("Frei1")));
}

void TFRFormularPB2015::EDMangelNr1Exit(QObject* Sender)
{
    TDMFormularPB2015* dm = Module2015();
    auto* box = qobject_cast<QWidget*>(Sender);
    if (!dm || !box) return;
    // The rest of the box name is the row: "EDMangelNr2" gives "2", and the title goes to the
    // field "Titel2".
    const QString n = box->objectName().mid(QStringLiteral("EDMangelNr").size());
    ControlList()->SetValue(QStringLiteral("Mangel"), QStringLiteral("Titel") + n,
                            dm->GetMangelTitel(TZPControlList::GetControlValue(box).toString()), false);
}

void TFRFormularPB2015::SetBrennstofftyp(const QString& Code)
{
    const QString code = Code.trimmed().toUpper();
    QWidget* verbrauch = Control("EDVerbrauch");
    // The page holds one placeholder for each place the edit can take, named after the code: "PL"
    // looks for "EDVerbrauchPL". An empty code would find EDVerbrauch itself, so it is excluded.
    // Without a placeholder the edit stays where it is.
    QWidget* platz =
        code.isEmpty() ? nullptr : Control(QByteArray("EDVerbrauch" + code.toLatin1()).constData());
    if (verbrauch && platz) {
        verbrauch->setGeometry(platz->geometry());
        // The zoom places the controls from their design boxes: the consumption keeps its new one.
        TZPControlProp* von = pbProp(ControlList(), platz);
        TZPControlProp* nach = pbProp(ControlList(), verbrauch);
        if (von && nach) {
            nach->Left = von->Left;
            nach->Top = von->Top;
            nach->Width = von->Width;
            nach->Height = von->Height;
        }
    }
    const QString art = BrennstoffartVon(code);
    TDMFormularPB2015* dm = Module2015();
    // An unknown or empty code keeps the fuel kind already set.
    if (art.isEmpty() || !dm) return;
    dm->ChangeBrennstoffart(art);
    // Shows the kind the module holds after the change, not the one requested, so page and module
    // agree.
    ControlList()->SetValue(QStringLiteral("Kessel"), QStringLiteral("Brennstoffart"), dm->Brennstoffart,
                            false);
}

void TFRFormularPB2015::SetGasVisible(bool CO2, bool O2)
{
    pbShow(Control("EDCO1"), CO2);
    pbShow(Control("EDCO2"), CO2);
    pbShow(Control("EDO21"), O2);
    pbShow(Control("EDO22"), O2);
}

void TFRFormularPB2015::SetReferenzgas(const QVariant& Value)
{
    const QString gas = Value.toString();
    // A value other than "CO2" or "O2", such as an empty one, hides all four edits.
    SetGasVisible(gas == QLatin1String("CO2"), gas == QLatin1String("O2"));
    QWidget* co2 = Control("EDCO2");
    // Uses isHidden because isVisible is also false while the page itself is not shown yet. If the
    // page has no EDCO2, the calculation goes by O2.
    CO2Basis = co2 && !co2->isHidden();
}

void TFRFormularPB2015::ProposeNaechstesJahr()
{
    TDMFormularPB2015* dm = Module2015();
    if (!dm || !dm->KesselFound) return;
    const QVariant jahr = ControlList()->GetValue(QStringLiteral("Emission"), QStringLiteral("FREI2"));
    // A year already entered is kept; the proposal only fills an empty field.
    if (!jahr.isNull() && !jahr.toString().trimmed().isEmpty()) return;
    const QVariant datum = ControlList()->GetValue(QStringLiteral("Emission"), QStringLiteral("DATUM"));
    // The date arrives as text or as a date value, depending on the control. Text has to match
    // dd.MM.yyyy, otherwise the date is invalid and nothing is proposed.
    const QDate tag = datum.typeId() == QMetaType::QString
                          ? QDate::fromString(datum.toString().trimmed(), QStringLiteral("dd.MM.yyyy"))
                          : datum.toDate();
    TZPDataSet* feuer = dm->Anlage->TAFeuer;
    if (!tag.isValid() || !feuer->Active() || feuer->IsEmpty()) return;
    const int intervall = NamedValue(*feuer, "PRUEFINTERVALL").toInt();
    // The integer division counts full years only: a test in 2015 with an interval of 24 gives
    // 2017, with 18 it gives 2016.
    ControlList()->SetValue(QStringLiteral("Emission"), QStringLiteral("FREI2"),
                            QString::number(tag.year() + intervall / 12), false);
}

void TFRFormularPB2015::ValidateControl(TZPControlProp* Prop)
{
    // The base runs first because it ends by setting the state of the control; the checks below
    // then replace it for their own controls.
    TFRFormularPruefbericht::ValidateControl(Prop);
    QWidget* c = Prop->Control;
    const QVariant value = TZPControlList::GetControlValue(c);
    if (pbName(c, "EDNaechstesJahr")) {
        SetValid(Prop, CheckYear(c), QStringLiteral("Ungültiges Jahr der nächsten Prüfung (1940 bis 2100)"));
    } else if (pbName(c, "CheckO2") || pbName(c, "CheckCO2")) {
        SetReferenzgas(value);
    } else if (pbBound(Prop, "KESSEL", "BRENNSTOFFTYP")) {
        SetBrennstofftyp(value.toString());
    } else if (pbBound(Prop, "Dummy", "CO2O2")) {
        // Here everything but "CO2" counts as O2, so one pair of edits always stays visible,
        // unlike in SetReferenzgas.
        const bool co2 = value.toString() == QLatin1String("CO2");
        SetGasVisible(co2, !co2);
        CO2Basis = co2;
    } else if (c && c->objectName().startsWith(QLatin1String("EDMangelNr"))) {
        TDMFormularPB2015* dm = Module2015();
        // Without a module there is no catalogue to ask, and the number passes.
        SetValid(Prop, !dm || dm->MangelNummerExists(value.toString()),
                 QStringLiteral("Mangel ist nicht im Katalog definiert"));
    }
    // The calculations and the proposed year below are left out in pen view.
    if (PenView()) return;
    // These boxes bear on both load stages, so partial load and full load are computed again.
    if (pbName(c, "COCheck3") || pbName(c, "COCheck6") || pbName(c, "COCheck11")) {
        CalcEmission(false);
        CalcEmission(true);
    } else if (pbName(c, "EDDatum")) {
        ProposeNaechstesJahr();
    }
}

// --- the form of 2016

TFRFormularPB2016::TFRFormularPB2016(QWidget* owner, const QString& name)
    : TFRFormularPB2015(owner, kPB2016Page, name)
{
}

void TFRFormularPB2016::ValidateControl(TZPControlProp* Prop)
{
    // Returns before the base classes, so these two boxes get no error state here. The calculation
    // also runs in pen view, as the check for it sits in the skipped code.
    if (pbName(Prop->Control, "CHArt1") || pbName(Prop->Control, "CHArt2")) {
        CalcEmission(true);
        return;
    }
    TFRFormularPB2015::ValidateControl(Prop);
}

void TFRFormularPB2016::SetReferenzgas(const QVariant& Value)
{
    // The base shows EDO21 for "O2", so hiding it has to come afterwards. CO2Basis depends on
    // EDCO2 and is not affected.
    TFRFormularPB2015::SetReferenzgas(Value);
    pbShow(Control("EDO21"), false);
}

// --- the regional form

TFRFormularPBOOE::TFRFormularPBOOE(QWidget* owner, const QString& name)
    : TFRFormularPB2015(owner, kPBOOEPage, name)
{
}

// Replaces the base version without calling it, so CO2Basis is not touched here.
void TFRFormularPBOOE::SetReferenzgas(const QVariant& Value)
{
    // Full load only, and the calculation keeps its gas.
    const QString gas = Value.toString();
    pbShow(Control("EDCO1"), false);
    pbShow(Control("EDO21"), false);
    // One of the two full load edits is shown for a matching gas, and neither for any other value.
    pbShow(Control("EDCO2"), gas == QLatin1String("CO2"));
    pbShow(Control("EDO22"), gas == QLatin1String("O2"));
}
