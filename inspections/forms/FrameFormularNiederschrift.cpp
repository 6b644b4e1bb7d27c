/*
 * Adds a lookup for the object type and a check of the begin and end times to the defect page. The
 * constructor creates the data source and ties it to its box, BindDataSources gives it the
 * module's data set and hooks the exit of the box, and that exit shows the Objekttyp values again.
 */
#include "inspections/forms/FrameFormularNiederschrift.h"

#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "inspections/forms/DatenFormularNiederschrift.h"
#include "inspections/forms/ZPControlList.h"

#include <QTime>

namespace {

const QString kNiederschriftPage = QStringLiteral(":/formulare/Niederschrift.rptx");

} // namespace

TFRFormularNiederschrift::TFRFormularNiederschrift(QWidget* owner, const QString& name)
    : TFRFormularMaengel(owner, kNiederschriftPage, name)
{
    SREingabe = NewSource("SREingabe");
    if (auto* box = qobject_cast<TZPLookupEdit*>(Control(QStringLiteral("EDObjekttyp")))) {
        box->SetLookupSource(SREingabe);
        box->SetLookupField(QStringLiteral("KENNUNG"));
    }
}

void TFRFormularNiederschrift::BindDataSources()
{
    TFRFormularMaengel::BindDataSources();
    auto* dm = qobject_cast<TDMFormularNiederschrift*>(DataModule());
    if (!dm) return;
    SREingabe->SetDataSet(dm->TAEingabe);
    // The data set is handed over on each call, the handler only once: OnExit adds to what is
    // there, so a second call would reload twice on each exit.
    if (m_objekttypBound) return;
    m_objekttypBound = true;
    OnExit(QStringLiteral("EDObjekttyp"), [this](QObject* s) { EDObjekttypExit(s); });
}

void TFRFormularNiederschrift::AddControlProp(TZPControlProp* Prop)
{
    TFRFormularMaengel::AddControlProp(Prop);
    // The object type is written after the inspection and its defect rows.
    if (Prop->DataSetName.compare(QLatin1String("OBJEKTTYP"), Qt::CaseInsensitive) == 0) Prop->Group = 7;
}

void TFRFormularNiederschrift::ValidateControl(TZPControlProp* Prop)
{
    TFRFormularMaengel::ValidateControl(Prop);
    const QString name = Prop->Control ? Prop->Control->objectName() : QString();
    if (name != QLatin1String("EDBeginn") && name != QLatin1String("EDEnde")) return;
    QWidget* beginn = Control(QStringLiteral("EDBeginn"));
    QWidget* ende = Control(QStringLiteral("EDEnde"));
    const QVariant von = beginn ? TZPControlList::GetControlValue(beginn) : QVariant();
    const QVariant bis = ende ? TZPControlList::GetControlValue(ende) : QVariant();
    // Only the time of day is compared and a null value on either side passes: 10:00 to 09:30 is
    // an error, 10:00 to 10:00 is not.
    const bool falsch = !von.isNull() && !bis.isNull() && bis.toDateTime().time() < von.toDateTime().time();
    // Both edits run the same comparison, and the message lands on the one being validated.
    SetValid(Prop, !falsch, QStringLiteral("Ende der Beschau liegt vor dem Anfang!"));
}

void TFRFormularNiederschrift::EDObjekttypExit(QObject*)
{
    ReloadDataSet(QStringLiteral("Objekttyp"));
}
