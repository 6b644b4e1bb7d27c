/*
 * Two list modules, one for the contact kinds and one for the persons that a ranking of kinds
 * picks, plus a helper that rewrites the conditions of a contact filter. Each constructor makes
 * the module's own transaction, gives TAMaster its select and only then hands the transaction
 * over. GetKontakte closes the list, fills the procedure's parameters and opens it again; the calc
 * handler then adds the country text to the rows.
 */
#include "customers/persons/DatenKontakt.h"

#include "foundation/data/NamedFields.h"
#include "foundation/data/SqlClauses.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/texts/BusinessCodes.h"
#include "platform/data/Field.h"

namespace {

// The procedure drives the join, so its rows keep their order of priority.
const QString kKontaktSelect = QStringLiteral(
    "SELECT P.ID, P.VORNAME, P.NAME1, P.NAME2, P.NAME3, P.ANREDE, P.TITEL, "
    "U_STR2NAME(P.TITEL, P.VORNAME, P.NAME1) AS TITELNAME, U_STR2ADRESSE(A.STRASSE, P.HNR, P.HNRTXT) AS ADRESSE, "
    "A.STRASSE, A.GEBIET, P.HNR, P.HNRTXT, O.PLZ, O.ORT, O.STAAT, P.TEL1, P.TEL2, P.TEL3, P.FAX, P.EMAIL, "
    "P.SMSINDEX, KO.KONTAKTART, KO.INFO AS KONTAKTINFO "
    "FROM GET_KONTAKTID(:OBJEKT, :PARTEIID, :MAXRESULTS, :K1, :K2, :K3, :K4, :K5) KO "
    "JOIN PERSON P ON P.ID = KO.ID LEFT JOIN ADRESSE A ON A.ID = P.ADRESSE LEFT JOIN ORT O ON O.ID = A.ORT");

TZPTransaction* kontaktTransaction(QObject* owner)
{
    auto* t = new TZPTransaction(owner);
    t->setObjectName(QStringLiteral("Trans"));
    return t;
}

} // namespace

TDMKontaktart::TDMKontaktart(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMKontaktart"));
    Trans = kontaktTransaction(this);
    TAMaster->SetSelectSQL(QStringLiteral("SELECT ID, BEZEICHNUNG FROM KONTAKTART ORDER BY ID"));
    SetTransaction(Trans);
}

TDMKontaktart::~TDMKontaktart() = default;

void TDMKontaktart::GetNewNummer(QVariant& Nummer)
{
    Nummer.clear();
}

TDMKontakt::TDMKontakt(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMKontakt"));
    Trans = kontaktTransaction(this);
    TAMaster->SetSelectSQL(kKontaktSelect);
    // LAND is not a column of the select; TAMasterCalcFields fills it.
    TAMaster->AddField<data::StringField>(QStringLiteral("LAND"), data::FieldKind::Calculated)->SetSize(255);
    TAMaster->OnCalcFields = [this](data::DataSet& ds) { TAMasterCalcFields(ds); };
    SetTransaction(Trans);
}

TDMKontakt::~TDMKontakt() = default;

void TDMKontakt::GetNewNummer(QVariant& Nummer)
{
    Nummer.clear();
}

data::DataSet* TDMKontakt::GetKontakte(int MaxResults, int K1, int K2, int K3, int K4, int K5)
{
    // Closed first, so that the Open below runs the procedure with the new parameters instead of
    // keeping the old rows.
    TAMaster->Close();
    if (data::DataSet* row = MSMaster->DataSet()) {
        // The choice goes by whether the field exists, not by its value: a row with a Null NUMMER
        // passes Null and does not fall back to OBJEKT.
        TAMaster->ParamByName(QStringLiteral("OBJEKT"))
            .SetValue(NamedField(row, "NUMMER") ? NamedValue(row, "NUMMER") : NamedValue(row, "OBJEKT"));
        TAMaster->ParamByName(QStringLiteral("PARTEIID")).SetValue(NamedValue(row, "PARTEIID"));
    }
    TAMaster->ParamByName(QStringLiteral("MAXRESULTS")).SetValue(MaxResults);
    const int kinds[] = {K1, K2, K3, K4, K5};
    // The index counts from 0, the parameters from 1: i = 0 sets K1 from kinds[0], i = 4 sets K5.
    for (int i = 0; i < 5; ++i) TAMaster->ParamByName(QStringLiteral("K%1").arg(i + 1)).SetValue(kinds[i]);
    TAMaster->Open();
    return TAMaster;
}

void TDMKontakt::TAMasterCalcFields(data::DataSet& DataSet)
{
    const QString staat = NamedText(DataSet, "STAAT").trimmed();
    // "A" gets an empty text, so only other countries are named. The trim above matters here,
    // since a padded "A" would go to the name lookup.
    SetNamed(DataSet, "LAND", staat == QLatin1String("A") ? QString() : GetCountryName(staat));
}

void ApplyKontaktFilter(TZPFilter* Filter, const QString& Art, const QString& Wert)
{
    if (!Filter) return;
    Filter->BeginUpdate();
    try {
        // "OBJEKT" files its condition under the name "K.PARTEIID" as well, so these three names
        // cover what an earlier call can have left.
        for (const char* name : {"K.PARTEIID", "W.KUNDE", "TEXT"}) Filter->RemoveCondition(QString::fromLatin1(name));
        if (Art == QLatin1String("PARTEI"))
            Filter->SetEqualCondition(QStringLiteral("K.PARTEIID"), Wert);
        else if (Art == QLatin1String("KUNDE"))
            Filter->SetEqualCondition(QStringLiteral("W.KUNDE"), Wert);
        else if (Art == QLatin1String("OBJEKT"))
            Filter->AddNamedCondition(QStringLiteral("K.PARTEIID"), QStringLiteral("K.PARTEIID IS NULL"));
        else if (Art == QLatin1String("TEXT"))
            // A typed name may hold apostrophes: it goes in as a literal, never as SQL.
            Filter->AddNamedCondition(QStringLiteral("TEXT"),
                                      QStringLiteral("(NAME1 CONTAINING ") + queries::sqlQuoted(Wert) + u')');
        // Reached for an unknown kind too, with none of the three conditions set.
        Filter->SetActive(true);
    } catch (...) {
        // Every BeginUpdate needs its EndUpdate, also when a condition raises; the error then goes
        // on to the caller.
        Filter->EndUpdate();
        throw;
    }
    Filter->EndUpdate();
}
