/*
 * Reads the three full-load values that the 2016 page names differently and leaves the rest of the
 * mapping to the 2015 form.
 */
#include "inspections/forms/DatenFormularPB2016.h"

TDMFormularPB2016::TDMFormularPB2016(QObject* owner) : TDMFormularPB2015(owner)
{
    setObjectName(QStringLiteral("DMFormularPB2016"));
}

TDMFormularPB2016::~TDMFormularPB2016() = default;

void TDMFormularPB2016::GetPenValue(QWidget* Control, const QString& DataSetName, const QString& FieldName,
                                    QVariant& Value, bool& Done)
{
    // The page of 2016 has one full-load column of its own: CO, NOx and dust as written.
    const struct
    {
        const char* name;
        const char* feld;
    } volllast[] = {{"EM_CO", "co_vl"}, {"EM_NOX", "nox_vl"}, {"EM_STAUBGEHALT", "staub_vl"}};
    if (DataSetName.compare(QLatin1String("EMISSION"), Qt::CaseInsensitive) == 0)
        for (const auto& v : volllast)
            if (FieldName.compare(QLatin1String(v.name), Qt::CaseInsensitive) == 0) {
                // Answered before the 2015 mapping is asked, which would read EM_CO from
                // "co_prozent_vl". Field names outside this table, and those of other data sets,
                // still go there.
                Value = penValue(QString::fromLatin1(v.feld));
                Done = true;
                return;
            }
    TDMFormularPB2015::GetPenValue(Control, DataSetName, FieldName, Value, Done);
}
