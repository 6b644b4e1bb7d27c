/*
 * Extends the visual inspection form with a fuel text, a remark kept as a named value and a period
 * that depends on the risk class. The remark travels through m_bemerkung in both directions:
 * loading parses UTEXT into the list and shows its entry "Test", storing puts the entry back and
 * hands the whole list to UText. Both directions must use the same entry name, or a stored remark
 * would not be shown again.
 */
#include "inspections/forms/DatenFormularFstBeschau.h"

#include "components/controls/ZPDBStringFields.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "inspections/forms/DatenAnlagePruefbericht.h"

namespace {

bool fsIs(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

TDMFormularFstBeschau::TDMFormularFstBeschau(QObject* owner)
    : TDMFormularSichtpruefung(owner), m_bemerkung(std::make_unique<TStringFields>())
{
    setObjectName(QStringLiteral("DMFormularFstBeschau"));
    // The base constructors cannot reach this class's override, so the record is filled again
    // here.
    InitFormularRec(FormularRec);
}

TDMFormularFstBeschau::~TDMFormularFstBeschau() = default;

void TDMFormularFstBeschau::InitFormularRec(TRecFormular& Rec)
{
    Rec.Termintyp = 4;
    Rec.Bezeichnung = QStringLiteral("Feuerstättenbeschau");
    Rec.Periode = 144;
    Rec.Tabelle = 100012;
}

// A class other than these three exact letters keeps the current period; 144 from InitFormularRec
// equals class "G".
void TDMFormularFstBeschau::SetRisikoklasse(const QString& Klasse)
{
    if (Klasse == QLatin1String("G"))
        FormularRec.Periode = 144;
    else if (Klasse == QLatin1String("M"))
        FormularRec.Periode = 108;
    else if (Klasse == QLatin1String("H"))
        FormularRec.Periode = 60;
}

void TDMFormularFstBeschau::GetDataValue(QWidget* Control, const QString& DataSetName,
                                         const QString& FieldName, QVariant& Value, bool& Done, bool& Again)
{
    if (!fsIs(DataSetName, "TERMIN") || !fsIs(FieldName, "TEXT")) {
        TDMFormularSichtpruefung::GetDataValue(Control, DataSetName, FieldName, Value, Done, Again);
        return;
    }
    QVariant bemerkung;
    // Asks the inherited method for another field than the caller did: the box is bound to TEXT,
    // but its content lives in UTEXT.
    TDMFormularSichtpruefung::GetDataValue(Control, DataSetName, QStringLiteral("UTEXT"), bemerkung, Done,
                                           Again);
    m_bemerkung->SetText(bemerkung.toString());
    const QString text = m_bemerkung->GetValueText(QStringLiteral("Test"));
    // An absent or empty entry is answered as Null, not as an empty string.
    Value = text.isEmpty() ? QVariant() : QVariant(text);
}

void TDMFormularFstBeschau::SetFieldValue(QWidget* Control, const QString& DataSetName,
                                          const QString& FieldName, QVariant& Value, bool& Done, bool& Again)
{
    if (fsIs(DataSetName, "KESSEL") && fsIs(FieldName, "BRENNSTOFF")) {
        // With an error already recorded or the boiler not ready, the fuel is left unwritten.
        if (!ErrorText.isEmpty() || !kesselBereit()) return;
        const QString code = Value.toString().trimmed();
        // The column takes the text belonging to the code, not the code itself; a blank code
        // clears it to Null.
        SetNamed(*Anlage->TAFeuer, "BRENNSTOFF",
                 code.isEmpty() ? QVariant() : QVariant(Anlage->GetBrennstoffText(code)));
        return;
    }
    if (fsIs(DataSetName, "TERMIN") && fsIs(FieldName, "TEXT")) {
        // Runs before the list is filled, because Value is passed by reference and the inherited
        // method may change it.
        TDMFormularSichtpruefung::SetFieldValue(Control, DataSetName, FieldName, Value, Done, Again);
        m_bemerkung->SetValue(QStringLiteral("Test"), Value);
        // The text of the whole list is taken, so entries set through Bemerkung() are stored along
        // with the remark.
        UText = m_bemerkung->GetText();
        return;
    }
    // The period of the risk class is the one the inspection is written with.
    if (fsIs(DataSetName, "OBJEKT") && fsIs(FieldName, "OBJEKTART")) SetRisikoklasse(Value.toString());
    // The risk class also goes on to the inherited method; setting the period does not replace
    // storing the value.
    TDMFormularSichtpruefung::SetFieldValue(Control, DataSetName, FieldName, Value, Done, Again);
}
