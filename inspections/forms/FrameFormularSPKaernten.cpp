/*
 * Adds the one check the Carinthian page needs beyond the shared visual inspection: two more year
 * fields of the appliance, held to the same year test as its year of construction.
 */
#include "inspections/forms/FrameFormularSPKaernten.h"

#include "inspections/forms/ZPControlList.h"

namespace {

const QString kSPKaerntenPage = QStringLiteral(":/formulare/SichtpruefungKaernten.rptx");

} // namespace

TFRFormularSPKaernten::TFRFormularSPKaernten(QWidget* owner, const QString& name)
    : TFRFormularSichtpruefung(owner, kSPKaerntenPage, name)
{
}

void TFRFormularSPKaernten::ValidateControl(TZPControlProp* Prop)
{
    TFRFormularSichtpruefung::ValidateControl(Prop);
    if (!Prop->Control || Prop->DataSetName.compare(QLatin1String("Kessel"), Qt::CaseInsensitive) != 0)
        return;
    // Read as UTF-8, since the umlaut in the second name would not match as Latin-1.
    for (const char* jahr : {"#Letzte Feuerbeschau", "#Letzte Sichtprüfung"})
        if (Prop->FieldName.compare(QString::fromUtf8(jahr), Qt::CaseInsensitive) == 0)
            SetValid(Prop, CheckYear(Prop->Control), QStringLiteral("Ungültiges Jahr (1940 bis 2100)"));
}
