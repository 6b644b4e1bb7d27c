/*
 * Adapts the defect form to the fire inspection by adding start and end times, a risk class and a
 * billing kind. Each override first offers the value to the inherited Beschau helpers, which
 * handle the inspection's times and texts, and passes on what neither they nor this class handle.
 * The risk class does double duty: it is a value of the property row, and through SetRisikoklasse
 * it sets FormularRec.Periode, which is written with the inspection. It therefore has to be known
 * before the header group ends.
 */
#include "inspections/forms/DatenFormularFeuerbeschau.h"

#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "platform/data/Field.h"

namespace {

bool fbIs(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

TDMFormularFeuerbeschau::TDMFormularFeuerbeschau(QObject* owner) : TDMFormularMaengel(owner)
{
    setObjectName(QStringLiteral("DMFormularFeuerbeschau"));
    // Repeated here because the call in the base constructor runs the base version: virtual calls
    // do not reach a class whose constructor has not started.
    InitFormularRec(FormularRec);
}

TDMFormularFeuerbeschau::~TDMFormularFeuerbeschau() = default;

void TDMFormularFeuerbeschau::InitFormularRec(TRecFormular& Rec)
{
    Rec.Termintyp = 4;
    Rec.Bezeichnung = QStringLiteral("Feuerbeschau");
    // The same period as class "G", so it holds until a class is picked.
    Rec.Periode = 180;
    Rec.Tabelle = 100001;
}

// Matches the exact capital letter. Anything else, such as the "?" of a page without a ticked box,
// keeps the period set last.
void TDMFormularFeuerbeschau::SetRisikoklasse(const QString& Klasse)
{
    if (Klasse == QLatin1String("G"))
        FormularRec.Periode = 180;
    else if (Klasse == QLatin1String("M"))
        FormularRec.Periode = 108;
    else if (Klasse == QLatin1String("H"))
        FormularRec.Periode = 36;
}

void TDMFormularFeuerbeschau::SetFieldValue(QWidget* Control, const QString& DataSetName,
                                            const QString& FieldName, QVariant& Value, bool& Done,
                                            bool& Again)
{
    // Values taken here skip the inherited normalisation, so the helper turns empty texts into
    // Null itself.
    if (SetBeschauValue(DataSetName, FieldName, Value)) return;
    TDMFormularMaengel::SetFieldValue(Control, DataSetName, FieldName, Value, Done, Again);
    if (!fbIs(DataSetName, "OBJEKT") || (!fbIs(FieldName, "OBJEKTART") && !fbIs(FieldName, "FBART"))) return;
    // The edit goes to the row TAObjekt stands on, so the property must be located before these
    // fields are stored; without a row the value is not written and the period stays.
    if (!TAObjekt->Active() || TAObjekt->IsEmpty()) return;
    TAObjekt->Edit();
    SetNamed(*TAObjekt, fbIs(FieldName, "OBJEKTART") ? "OBJEKTART" : "FBART", Value);
    TAObjekt->Post();
    if (fbIs(FieldName, "OBJEKTART")) SetRisikoklasse(Value.toString());
}

void TDMFormularFeuerbeschau::GetDataValue(QWidget* Control, const QString& DataSetName,
                                           const QString& FieldName, QVariant& Value, bool& Done, bool& Again)
{
    if (!GetBeschauDataValue(DataSetName, FieldName, Value))
        TDMFormularMaengel::GetDataValue(Control, DataSetName, FieldName, Value, Done, Again);
}

void TDMFormularFeuerbeschau::GetPenValue(QWidget* Control, const QString& DataSetName,
                                          const QString& FieldName, QVariant& Value, bool& Done, bool& Again)
{
    if (GetBeschauPenValue(DataSetName, FieldName, Value)) {
        Done = true;
    } else if (fbIs(DataSetName, "OBJEKT") && fbIs(FieldName, "FBART")) {
        Value = PenText(QStringLiteral("objekttyp"));
        Done = true;
    } else if (fbIs(DataSetName, "OBJEKT") && fbIs(FieldName, "OBJEKTART")) {
        const struct
        {
            const char* feld;
            const char* klasse;
        } boxes[] = {{"risikoklasse_gering", "G"}, {"risikoklasse_mittel", "M"}, {"risikoklasse_hoch", "H"}};
        Value = QStringLiteral("?");
        // The first ticked box wins: with both mittel and hoch ticked the class is "M" and the
        // period 108.
        for (const auto& b : boxes)
            if (PenText(QString::fromLatin1(b.feld))
                    .toString()
                    .trimmed()
                    .compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
                Value = QString::fromLatin1(b.klasse);
                break;
            }
        // The period already follows the page while it is being loaded, not only once it is
        // stored.
        SetRisikoklasse(Value.toString());
        Done = true;
    } else {
        TDMFormularMaengel::GetPenValue(Control, DataSetName, FieldName, Value, Done, Again);
    }
}
