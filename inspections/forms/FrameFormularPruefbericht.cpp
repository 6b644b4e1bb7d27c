/*
 * Runs the test report page: it selects property, appliance, dwelling and day in the data module,
 * checks the entries and computes the flue gas results. Leaving a box that names the record sends
 * RecordParams to SelectRecord and reloads the page, while tester and measuring device load their
 * values as soon as they change. ValidateControl sets the error state and, outside pen view,
 * starts CalcEmission for the load stage concerned. CalcEmission reads its input from the page,
 * not from the record, writes limits and results back and colours values over the limit red. It
 * relies on CO2Basis to know which measured gas counts.
 */
#include "inspections/forms/FrameFormularPruefbericht.h"

#include "appliances/emission/TCAEmission.h"
#include "appliances/readers/EmissionRecords.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "inspections/forms/DatenAnlagePruefbericht.h"
#include "inspections/forms/DatenFormularPruefbericht.h"
#include "inspections/forms/ZPControlList.h"
#include "platform/data/Field.h"

#include <QDate>
#include <QLocale>
#include <QPalette>

namespace {

const QString kPB2013Page = QStringLiteral(":/formulare/Pruefbericht2013.rptx");

const QLocale& pbLocale()
{
    // Decimal comma for reading and writing alike: "12,5" is read as 12.5, and results go back to
    // the page in the same form.
    static const QLocale german(QLocale::German, QLocale::Austria);
    return german;
}

// Null, empty and unreadable read as 0.
double pbNumber(const QVariant& value)
{
    bool ok = false;
    const double d = pbLocale().toDouble(value.toString().trimmed(), &ok);
    return ok ? d : 0.0;
}

void pbTextColor(QWidget* control, const QColor& colour)
{
    // Callers look fields up by name and may get null, since not every page has every field.
    if (!control) return;
    QPalette palette = control->palette();
    // Edits draw with Text and labels with WindowText; setting both works for either kind of
    // control.
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::WindowText, colour);
    control->setPalette(palette);
}

bool pbIs(const QWidget* control, const char* name)
{
    return control && control->objectName() == QLatin1String(name);
}

bool pbOneOf(const QWidget* control, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (pbIs(control, n)) return true;
    return false;
}

// The page's loss, CO, NOx and soot controls: the ppm columns and the milligram edits of the same value.
const std::initializer_list<const char*> kVerlustFelder = {"VERLUST", "TL_VERLUST"};
const std::initializer_list<const char*> kCOFelder = {"EM_CO", "TL_CO", "COmg", "TL_COmg"};
const std::initializer_list<const char*> kNOxFelder = {"EM_NOx", "TL_NOx", "NOXmg", "TL_NOXmg"};
const std::initializer_list<const char*> kRussFelder = {"EM_RUSSZAHL"};

} // namespace

TFRFormularPruefbericht::TFRFormularPruefbericht(QWidget* owner, const QString& PageTemplate,
                                                 const QString& name)
    : TFRFormularBasis(owner, PageTemplate, name)
{
    SRObjekt = NewSource("SRObjekt");
    SRPruefer = NewSource("SRPruefer");
    SRKessel = NewSource("SRKessel");
    SREmission = NewSource("SREmission");
    SRWohnung = NewSource("SRWohnung");
    SREingabe = NewSource("SREingabe");
    SRBRennstoff = NewSource("SRBRennstoff");
    SRMessgeraet = NewSource("SRMessgeraet");
    const struct
    {
        const char* box;
        TZPDataSource* source;
        const char* field;
    } lookups[] = {{"EDObjektNr", SRObjekt, "NUMMER"},     {"EDFeuerNr", SRKessel, "BEZEICHNUNG"},
                   {"EDWgNr", SRWohnung, "LFDNR"},         {"EDPruefer", SRPruefer, "BEZEICHNUNG"},
                   {"EDMessgeraet", SRMessgeraet, "NAME"}, {"EDBrennstoff", SRBRennstoff, "KENNUNG"}};
    for (const auto& l : lookups)
        if (auto* box = qobject_cast<TZPLookupEdit*>(Control(l.box))) {
            box->SetLookupSource(l.source);
            box->SetLookupField(QString::fromLatin1(l.field));
        }
    // Marks the boxes that decide which record is shown. BindDataSources looks for this property
    // and hooks their exits, so another selecting box only needs its name here.
    for (const char* n : {"EDObjektNr", "EDFeuerNr", "EDDatum", "EDWgNr"})
        if (QWidget* c = Control(n)) c->setProperty("pbSelects", true);
}

TFRFormularPruefbericht::~TFRFormularPruefbericht() = default;

TZPDataSource* TFRFormularPruefbericht::NewSource(const char* Name)
{
    auto* source = new TZPDataSource(this);
    source->setObjectName(QString::fromLatin1(Name));
    source->SetAutoOpen(false);
    return source;
}

// Null when there is no module or one of another type; the callers check for it.
TDMFormularPruefbericht* TFRFormularPruefbericht::Module() const
{
    return qobject_cast<TDMFormularPruefbericht*>(DataModule());
}

QWidget* TFRFormularPruefbericht::Control(const char* Name) const
{
    return findChild<QWidget*>(QString::fromLatin1(Name));
}

void TFRFormularPruefbericht::BindDataSources()
{
    TFRFormularBasis::BindDataSources();
    TDMFormularPruefbericht* dm = Module();
    if (!dm) return;
    // The exit of the boxes that name the record selects it; bound once, however often the module is.
    for (int i = 0; !m_exitsBound && i < ControlList()->Count(); ++i) {
        TZPControlProp* prop = ControlList()->Prop(i);
        if (!prop->Control || !prop->Control->property("pbSelects").toBool()) continue;
        // The handler is copied before it is replaced and still runs first, so the selection comes
        // after what was hooked before.
        const TZPControlEvent before = prop->OldOnExit;
        prop->OldOnExit = [this, before](QObject* sender) {
            if (before) before(sender);
            EDObjektNrExit(sender);
        };
    }
    // Reached only with a module, so a call made before there is one leaves the flag clear and a
    // later call can still hook the exits.
    m_exitsBound = true;
    SRObjekt->SetDataSet(dm->TAObjekt);
    TDMAnlagePruefbericht* anlage = dm->Anlage;
    SRPruefer->SetDataSet(anlage->TAPruefer);
    SRKessel->SetDataSet(anlage->TAFeuer);
    SREmission->SetDataSet(anlage->TAEmission);
    SRWohnung->SetDataSet(anlage->TAWohnung);
    SREingabe->SetDataSet(anlage->TAEingabe);
    SRBRennstoff->SetDataSet(anlage->TABrennstoff);
    SRMessgeraet->SetDataSet(anlage->TAMessgeraet);
}

// Collects what identifies the record as a plain list without names: property number, then running
// number, designation and plant number of the appliance, then the day. SelectRecord can tell the
// values apart by position only, so the order must stay.
QVariant TFRFormularPruefbericht::RecordParams() const
{
    const auto value = [this](const char* ds, const char* field) {
        return ControlList()->GetValue(QString::fromLatin1(ds), QString::fromLatin1(field));
    };
    QVariant datum;
    if (QWidget* edit = Control("EDDatum")) {
        // The day is taken from the edit itself and not from a field of the list. A null date
        // becomes an empty QVariant.
        const QVariant shown = TZPControlList::GetControlValue(edit);
        datum = shown.isValid() && !shown.isNull() ? shown : QVariant();
    }
    return QVariantList{value("Objekt", "Nummer"), value("Kessel", "LFDNR"), value("Kessel", "Bezeichnung"),
                        value("Kessel", "ANLAGENNUMMER"), datum};
}

void TFRFormularPruefbericht::EDObjektNrExit(QObject* Sender)
{
    TDMFormularPruefbericht* dm = Module();
    if (!dm) return;
    // Selects first, because KesselFound and EmissionFound below describe the outcome of this
    // selection.
    dm->SelectRecord(RecordParams());
    if (!PenView()) {
        auto* control = qobject_cast<QWidget*>(Sender);
        const int tab = control ? control->property("TabOrder").toInt() : 0;
        // When the module found no appliance or no measurement, their values are cleared before
        // the reload, so that those of the previous record do not stay on the page. The tab
        // position of the box just left is handed on, or 0 when the sender is no widget.
        if (!dm->KesselFound) ClearDataSetAfter(QStringLiteral("KESSEL"), tab);
        if (!dm->EmissionFound) ClearDataSetAfter(QStringLiteral("EMISSION"), tab);
    }
    Reload();
}

void TFRFormularPruefbericht::AfterShow()
{
    TDMFormularPruefbericht* dm = Module();
    if (!dm) return;
    dm->SelectRecord(RecordParams());
    // In the normal view the record is only selected and the page keeps what it shows.
    if (PenView()) Reload();
}

void TFRFormularPruefbericht::ControlChanged(QObject* Sender)
{
    TFRFormularBasis::ControlChanged(Sender);
    // On a page without the box Control returns null, which does not match the control that
    // changed.
    if (Sender == Control("EDMessgeraet")) EDMessgeraetChange();
    if (Sender == Control("EDPruefer")) EDPrueferChange();
}

void TFRFormularPruefbericht::EDPrueferChange()
{
    QWidget* edit = Control("EDPruefer");
    TDMFormularPruefbericht* dm = Module();
    if (!edit || !dm) return;
    // An unknown tester clears the values that belong to a tester, rather than leaving those of
    // the one chosen before.
    if (dm->LocatePruefer(TZPControlList::GetControlValue(edit)))
        LoadDataSet(QStringLiteral("PRUEFER"));
    else
        ClearDataSetAfter(QStringLiteral("PRUEFER"), edit->property("TabOrder").toInt());
}

void TFRFormularPruefbericht::EDMessgeraetChange()
{
    QWidget* edit = Control("EDMessgeraet");
    TDMFormularPruefbericht* dm = Module();
    if (!edit || !dm) return;
    const QString text = TZPControlList::GetControlValue(edit).toString();
    TZPDataSet* devices = dm->Anlage->TAMessgeraet;
    // The list is opened on the first text typed; an empty box needs no list and goes straight to
    // clearing.
    if (!text.isEmpty() && !devices->Active()) devices->Open();
    // A device the list does not know shows nothing rather than the device the list stood on.
    if (!text.isEmpty() &&
        devices->Locate(dm->MessgeraetByNumber() ? QStringLiteral("NR") : QStringLiteral("NAME"), text))
        LoadDataSet(QStringLiteral("MESSGERAET"));
    else
        ClearDataSetAfter(QStringLiteral("MESSGERAET"), edit->property("TabOrder").toInt());
}

void TFRFormularPruefbericht::SetValid(TZPControlProp* Prop, bool Valid, const QString& Error)
{
    Prop->SetError(!Valid);
    Prop->ErrorText = Valid ? QString() : Error;
}

void TFRFormularPruefbericht::ValidateControl(TZPControlProp* Prop)
{
    TFRFormularBasis::ValidateControl(Prop);
    QWidget* c = Prop->Control;
    // Starts as valid, so a control without a rule here has its error cleared at the end. Derived
    // pages must therefore call this method first and set their own result after it.
    bool valid = true;
    QString error;
    if (pbIs(c, "EDBaujahr")) {
        valid = CheckYear(c);
        error = QStringLiteral("Ungültiges Baujahr (1940 bis 2100)");
    } else if (pbOneOf(c, {"EDLeistungMax", "EDKesselTemp1", "EDKesselTemp2", "EDAbgastemp1", "EDAbgastemp2",
                           "EDCO1", "EDCO2", "EDCOmg1", "EDCOmg2", "EDCOUnv1", "EDCoUnv2", "EDO21", "EDO22",
                           "EDVerlust1", "EDVerlust2", "EDDruck1", "EDDruck2"})) {
        valid = CheckFloat(c);
        error = QStringLiteral("Ungültige Zahl bei %1").arg(Prop->FieldName);
    } else if (pbOneOf(c, {"EDRuss1", "EDRussM"})) {
        valid = CheckInteger(c);
        error = QStringLiteral("Ungültige Rußzahl bei %1").arg(Prop->FieldName);
        const QString text = TZPControlList::GetControlValue(c).toString().trimmed();
        // A whole number can still be too large: 9 passes, 10 gets the second message. An empty
        // box passes this check.
        if (valid && !text.isEmpty() && text.toInt() >= 10) {
            valid = false;
            error = QStringLiteral("Russzahl muss kleiner 10 sein!");
        }
    } else if (Prop->DataSetName.compare(QLatin1String("Kessel"), Qt::CaseInsensitive) == 0 &&
               Prop->FieldName.compare(QLatin1String("BRENNSTOFFART"), Qt::CaseInsensitive) == 0) {
        // Nothing is checked for the fuel kind; validating it passes the new kind on to the
        // module.
        if (TDMFormularPruefbericht* dm = Module())
            dm->ChangeBrennstoffart(TZPControlList::GetControlValue(c).toString());
    }
    SetValid(Prop, valid, error);
    if (PenView()) return;
    // Leaving a value of a load stage computes that stage again, valid or not.
    if (pbOneOf(c, {"EDDatum", "EDCO2", "EDO22", "EDKesselTemp2", "EDAbgastemp2", "EDCoUnv2"}))
        CalcEmission(true);
    else if (pbOneOf(c, {"EDCO1", "EDO21", "EDKesselTemp1", "EDAbgastemp1", "EDCOUnv1"}))
        CalcEmission(false);
}

QString TFRFormularPruefbericht::COGrenzText(double COGrenz)
{
    // The limit is held in ppm and shown in milligrams: 1000 gives "  1250", six places wide.
    // Anything above 999999 is shown as a dash instead of a number.
    return COGrenz > 999999 ? QStringLiteral("-") : QString::asprintf("%6.0f", COGrenz * 1.25);
}

QString TFRFormularPruefbericht::NOxGrenzText(double NOxGrenz)
{
    // Converts ppm to milligrams with 2.054: 100 gives "   205". A limit of 0 or above 9999 leaves
    // the box empty.
    return NOxGrenz == 0 || NOxGrenz > 9999 ? QString() : QString::asprintf("%6.0f", NOxGrenz * 2.054);
}

QString TFRFormularPruefbericht::RussGrenzText(int RussGrenz)
{
    // At least two places, as the printed box holds them.
    return QString::asprintf("%2d", RussGrenz);
}

QString TFRFormularPruefbericht::HanText(double hAN)
{
    // A loss limit above 90 is shown as a dash; 19 is shown as "19".
    return hAN > 90 ? QStringLiteral("-") : QString::asprintf("%2.0f", hAN);
}

// Computes one load stage from what the page shows. It first gathers the measured values, then
// those of the appliance, lets CalcFromValues fill in limits and results, and finally writes and
// colours them. Each early return lies before the first value is written, so earlier figures then
// stay on the page.
void TFRFormularPruefbericht::CalcEmission(bool FullLoad)
{
    TDMFormularPruefbericht* dm = Module();
    TZPControlList* list = ControlList();
    if (!dm) return;
    const QString emission = QStringLiteral("EMISSION");
    const auto colour = [&](std::initializer_list<const char*> fields, bool red) {
        for (const char* f : fields)
            pbTextColor(list->FindControl(emission, QString::fromLatin1(f)),
                        red ? QColor(Qt::red) : QPalette().color(QPalette::WindowText));
    };
    // The limits belong to an appliance. Without one nothing can exceed them, so the colours go
    // back to normal and the values are left alone.
    if (!dm->KesselFound) {
        for (const auto& fields : {kVerlustFelder, kCOFelder, kNOxFelder, kRussFelder})
            colour(fields, false);
        return;
    }
    const auto has = [&](const char* ds, const char* f) {
        return list->FindControl(QString::fromLatin1(ds), QString::fromLatin1(f)) != nullptr;
    };
    const auto value = [&](const char* ds, const char* f) {
        return pbNumber(list->GetValue(QString::fromLatin1(ds), QString::fromLatin1(f)));
    };
    const char* const stage = FullLoad ? "EM_" : "TL_";
    // Puts the prefix of the stage before the field: "CO2" becomes "EM_CO2" for full load and
    // "TL_CO2" for partial load.
    const auto column = [stage](const char* f) { return QByteArray(stage) + f; };

    TMessWerte m;
    m.CO2Gemessen = value("Emission", column("CO2").constData());
    m.O2Gemessen = value("Emission", column("O2").constData());
    m.TLuft = value("Emission", column("HEIZRAUMTEMP").constData());
    m.TAbgas = value("Emission", column("ABGASTEMP").constData());
    m.TWasser = value("Emission", column("H2OTEMP").constData());
    // The page may show CO and NOx in ppm or only in milligrams.
    const char* co = FullLoad ? "EM_CO" : "TL_CO";
    const char* nox = FullLoad ? "EM_NOx" : "TL_NOx";
    // The calculation works in ppm, so milligrams are converted back with the factor of
    // COGrenzText: 125 mg gives 100 ppm.
    m.CO =
        has("Emission", co) ? value("Emission", co) : value("Emission", FullLoad ? "COmg" : "TL_COmg") / 1.25;
    // The same for NOx with its own factor: 205.4 mg gives 100 ppm.
    m.NOx = has("Emission", nox) ? value("Emission", nox)
                                 : value("Emission", FullLoad ? "NOXmg" : "TL_NOXmg") / 2.054;
    m.Verlust = value("Emission", FullLoad ? "VERLUST" : "TL_VERLUST");
    // There is one soot field for both stages, so partial load reads it too.
    const int russ = int(value("Emission", "EM_RUSSZAHL"));
    m.O2Bezug = int(value("Emission", "O2_BEZUG"));
    // An empty or unreadable reference reads as 0 and counts as not set.
    m.O2BezugGesetzt = m.O2Bezug != 0;
    m.CO2Basis = CO2Basis;
    // Only the gas chosen as reference may enter the calculation. The other is set to 0, because
    // its edit can still hold a value after it was hidden.
    if (CO2Basis)
        m.O2Gemessen = 0;
    else
        m.CO2Gemessen = 0;
    // Both temperatures and the reference gas are needed; an empty box reads as 0 and ends the
    // calculation here.
    if (m.TLuft == 0 || m.TAbgas == 0 || (m.CO2Gemessen == 0 && m.O2Gemessen == 0)) return;

    TKesselWerte w;
    w.Nennleistung = value("Kessel", "Nennleistung_MAX");
    w.Baujahr = int(value("Kessel", "W_Baujahr"));
    w.FAV = list->GetValue(QStringLiteral("Kessel"), QStringLiteral("FAV")).toString() == QLatin1String("J");
    TZPDataSet* feuer = dm->Anlage->TAFeuer;
    // The calculation also takes the current appliance record, so the table must be open and hold
    // one.
    if (!feuer->Active() || feuer->IsEmpty() || !dm->Anlage->Emission()) return;
    // Fills both structures: w receives the limits and m the computed loss and undiluted CO used
    // below.
    dm->Anlage->Emission()->CalcFromValues(*feuer, w, m);

    const auto show = [&](const char* f, const QString& text) {
        list->SetValue(emission, QString::fromLatin1(f), text, false);
    };
    show("COGrenzmg", COGrenzText(w.COGrenz));
    show("NOxGrenz", NOxGrenzText(w.NOxGrenz));
    show("RussGrenz", RussGrenzText(w.RussGrenz));
    show("han", HanText(w.hAN));
    // In pen view only the limits are written; the computed loss and CO stay off the page.
    if (!PenView()) {
        show(FullLoad ? "VERLUST" : "TL_VERLUST", pbLocale().toString(m.hA, 'f', 2));
        show(FullLoad ? "EM_COUnverd" : "TL_COUnverd", pbLocale().toString(m.COUnverd, 'f', 2));
    }
    // Compares the computed loss, not the one entered on the page. A value equal to its limit is
    // not coloured, here or below.
    colour(kVerlustFelder, m.hA > w.hAN);
    colour(kCOFelder, m.CO > w.COGrenz);
    // A NOx limit of 0 means there is none; without the first condition each measured value above
    // 0 would turn red.
    colour(kNOxFelder, w.NOxGrenz > 0 && m.NOx > w.NOxGrenz);
    colour(kRussFelder, russ > w.RussGrenz);
}

// --- the form of 2013

TFRFormularPB2013::TFRFormularPB2013(QWidget* owner, const QString& name)
    : TFRFormularPruefbericht(owner, kPB2013Page, name)
{
}

void TFRFormularPB2013::ValidateControl(TZPControlProp* Prop)
{
    // The base has no rule for the controls below and marks them valid, so their own checks have
    // to follow it.
    TFRFormularPruefbericht::ValidateControl(Prop);
    QWidget* c = Prop->Control;
    if (pbOneOf(c, {"EDLeistungMin", "EDNOx1", "EDNOx2"})) {
        SetValid(Prop, CheckFloat(c), QStringLiteral("Ungültige Zahl bei %1").arg(Prop->FieldName));
    } else if (pbOneOf(c, {"EDRuss2", "EDRuss3"})) {
        SetValid(Prop, CheckInteger(c), QStringLiteral("Ungültige Rußzahl bei %1").arg(Prop->FieldName));
    } else if (pbIs(c, "EDBrennstoff")) {
        TDMFormularPruefbericht* dm = Module();
        const QString code = TZPControlList::GetControlValue(c).toString().trimmed();
        bool valid = true;
        // An empty code passes, as does any code while there is no module to look it up in.
        if (dm && !code.isEmpty()) {
            // The fuel list shows the fuels of the form's fuel kind.
            TZPDataSet* fuels = dm->Anlage->TABrennstoff;
            if (!fuels->Active()) fuels->Open();
            // A code that exists for another fuel kind is refused as well, because the list does
            // not contain it.
            valid = fuels->Locate(QStringLiteral("KENNUNG"), code);
        }
        SetValid(Prop, valid, QStringLiteral("Ungültige Brennstoffkennung für diese Brennstoffart"));
    }
}
