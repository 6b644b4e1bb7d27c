/*
 * Adds the fuel choice to the inherited inspection page. When the fuel type Kessel.Brennstofftyp
 * is validated or EDObjektNrExit runs, ApplyBrennstofftyp derives the fuel kind from it, passes it
 * to the module and shows the module's result in BRENNSTOFFART. The two lookup sources are made in
 * the constructor and get their data sets only when BindDataSources finds the module.
 */
#include "inspections/forms/FrameFormularFstBeschau.h"

#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "inspections/forms/DatenAnlagePruefbericht.h"
#include "inspections/forms/DatenFormularSichtpruefung.h"
#include "inspections/forms/ZPControlList.h"

namespace {

const QString kFstBeschauPage = QStringLiteral(":/formulare/FstBeschauBurgenland.rptx");

// The fuel kind of a fuel type; "?" for other fuels, empty for an unknown type.
QString fsArt(const QString& Typ)
{
    const struct
    {
        const char* typ;
        const char* art;
    } arten[] = {{"SH", "F"}, {"HS", "F"}, {"PL", "F"}, {"KK", "F"}, {"EG", "G"},
                 {"FL", "G"}, {"OH", "Ö"}, {"HL", "Ö"}, {"SO", "?"}};
    // The comparison is case-sensitive, so the caller passes upper case; the kinds are decoded as
    // UTF-8 because of the Ö.
    for (const auto& a : arten)
        if (Typ == QLatin1String(a.typ)) return QString::fromUtf8(a.art);
    return QString();
}

} // namespace

TFRFormularFstBeschau::TFRFormularFstBeschau(QWidget* owner, const QString& name)
    : TFRFormularSichtpruefung(owner, kFstBeschauPage, name)
{
    SREingabe = NewSource("SREingabe");
    SRBRennstoff = NewSource("SRBRennstoff");
    if (auto* box = qobject_cast<TZPLookupEdit*>(Control(QStringLiteral("EDBrennstoff")))) {
        box->SetLookupSource(SRBRennstoff);
        box->SetLookupField(QStringLiteral("KENNUNG"));
        box->SetColumnStrings({QStringLiteral("KENNUNG;60"), QStringLiteral("TEXT;150")});
        box->setVisible(false);
    }
    if (auto* box = qobject_cast<TZPLookupEdit*>(Control(QStringLiteral("EDHersteller")))) {
        box->SetLookupSource(SREingabe);
        box->SetLookupField(QStringLiteral("WERT"));
    }
}

void TFRFormularFstBeschau::BindDataSources()
{
    TFRFormularSichtpruefung::BindDataSources();
    TDMFormularSichtpruefung* dm = SichtModule();
    if (!dm) return;
    SREingabe->SetDataSet(dm->Anlage->TAEingabe);
    SRBRennstoff->SetDataSet(dm->Anlage->TABrennstoff);
}

void TFRFormularFstBeschau::ValidateControl(TZPControlProp* Prop)
{
    TFRFormularSichtpruefung::ValidateControl(Prop);
    if (Prop->DataSetName.compare(QLatin1String("Kessel"), Qt::CaseInsensitive) == 0 &&
        Prop->FieldName.compare(QLatin1String("Brennstofftyp"), Qt::CaseInsensitive) == 0)
        ApplyBrennstofftyp();
}

void TFRFormularFstBeschau::EDObjektNrExit(QObject* Sender)
{
    TFRFormularSichtpruefung::EDObjektNrExit(Sender);
    // Runs after the inherited handler, so that it works from the fuel type that one leaves in the
    // control.
    ApplyBrennstofftyp();
}

void TFRFormularFstBeschau::ApplyBrennstofftyp()
{
    TDMFormularSichtpruefung* dm = SichtModule();
    if (!dm) return;
    QWidget* pick = Control(QStringLiteral("EDBrennstoff"));
    // Hidden before the early return below, so the pick disappears for an unknown type as well as
    // for a known fuel.
    if (pick) pick->setVisible(false);
    const QString typ = ControlList()
                            ->GetValue(QStringLiteral("Kessel"), QStringLiteral("Brennstofftyp"))
                            .toString()
                            .trimmed();
    const QString art = fsArt(typ.toUpper());
    // A type the page does not offer leaves the kind the appliance has.
    if (art.isEmpty()) return;
    // Must precede the read of dm->Brennstoffart below. "eg " is trimmed and raised to EG and
    // arrives here as G; SO arrives as "?" and also opens the pick.
    dm->ApplyBrennstoffart(art);
    if (art == QLatin1String("?") && pick) pick->setVisible(true);
    // Shown, not loaded: a later load may replace it.
    ControlList()->SetValue(QStringLiteral("Kessel"), QStringLiteral("BRENNSTOFFART"), dm->Brennstoffart,
                            false);
}
