/*
 * Looks up the municipality of a property with one query and turns the requested columns into a
 * block of text. The constructor stores the SQL, ApplyTransaction hands the query its transaction,
 * and GetAddressText binds the property number, reads the first row and walks a key table. The
 * order and the line ends of the text come from that table, not from the caller's list.
 */
#include "documents/templates/DatenSrcHelper.h"

#include "foundation/data/ZPQuery.h"
#include "platform/firebird/SqlVar.h"

namespace {

// The OR in the join takes the property's own GemeindeNr and turns to the town's only when that is
// NULL. The outer joins keep the row even when no municipality, person or address is found.
const char* const kGemeindeSql =
    "SELECT G.Nr, G.Gemeinde, OG.PLZ, OG.Ort, P.Anrede, "
    "u_Str2Name(P.Titel, P.Vorname, P.Name1) as TitelName, "
    "P.Name1, P.Name2, P.Name3, P.Tel1, P.Tel2, P.Fax, P.EMail, "
    "u_Str2Adresse(A.Strasse, P.Hnr, P.HnrTxt) as Adresse, A.Strasse, P.HNR, P.HNRTxt, P.BLZ, P.KtoNr "
    "FROM Objekt O "
    "JOIN Person PO ON PO.ID = O.Bewohner "
    "JOIN Adresse AO ON AO.ID = PO.Adresse "
    "JOIN Ort OO ON OO.ID = AO.Ort "
    "LEFT JOIN Gemeinde G ON O.GemeindeNR = G.Nr OR (O.GemeindeNr IS NULL AND OO.GemeindeNr = G.Nr) "
    "LEFT JOIN Person P ON P.ID = G.Person "
    "LEFT JOIN Adresse A ON A.ID = P.Adresse "
    "LEFT JOIN Ort OG ON OG.ID = A.Ort "
    "WHERE O.Nummer = :Nummer";

struct AddressKey
{
    const char* key;
    const char* column;
    bool onOneLine; // untrimmed, followed by a blank instead of a line end
};

// In this order; a key counts when it occurs anywhere in the list.
const AddressKey kAddressKeys[] = {
    {"GEMNR", "NR", false},        {"GEMEINDE", "GEMEINDE", false},
    {"ANREDE", "ANREDE", false},   {"TITELNAME", "TITELNAME", false},
    {"NAME2", "NAME2", false},     {"NAME3", "NAME3", false},
    {"ADRESSE", "ADRESSE", false}, {"STRASSE", "STRASSE", false},
    {"HNR", "HNR", false},         {"HNRTEXT", "HNRTXT", false},
    {"PLZ", "PLZ", true},          {"ORT", "ORT", false},
    {"TEL1", "TEL1", false},       {"TEL2", "TEL2", false},
    {"FAX", "FAX", false},         {"EMAIL", "EMAIL", false},
    {"BLZ", "BLZ", true},          {"KTONR", "KTONR", true},
};

} // namespace

TDMSrcHelper::TDMSrcHelper(QObject* owner) : TDMFIBVater(owner)
{
    setObjectName(QStringLiteral("DMSrcHelper"));
    SPGetGemeinde = new TZPQuery(this);
    SPGetGemeinde->setObjectName(QStringLiteral("SPGetGemeinde"));
    SPGetGemeinde->SetSQL(QString::fromLatin1(kGemeindeSql));
}

TDMSrcHelper::~TDMSrcHelper() = default;

void TDMSrcHelper::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMFIBVater::ApplyTransaction(Transaction);
    SPGetGemeinde->SetTransaction(Transaction);
}

void TDMSrcHelper::GetAddressText(const QString& ObjektNummer, const QString& FieldList, QString& Text)
{
    Text.clear();
    SPGetGemeinde->Close();
    SPGetGemeinde->ParamByName(QStringLiteral("Nummer")).SetValue(ObjektNummer);
    SPGetGemeinde->ExecQuery();
    const QString list =
        (FieldList.isEmpty() ? QStringLiteral("ANREDE;TITELNAME;NAME2;ADRESSE;PLZ;ORT;") : FieldList)
            .toUpper();
    // Without a row (no such property, or one without occupant) every column is empty.
    const bool row = SPGetGemeinde->Open() && !SPGetGemeinde->Eof();
    for (const AddressKey& k : kAddressKeys) {
        // A plain substring test: the list "HNRTEXT;" also contains HNR, so both columns are
        // written.
        if (!list.contains(QLatin1String(k.key))) continue;
        const QString value =
            row ? SPGetGemeinde->FieldByName(QString::fromLatin1(k.column)).AsString() : QString();
        if (k.onOneLine) {
            // The blank is written even for an empty value: PLZ "1010" and ORT "Wien" give "1010
            // Wien" and a line end, while without a row the blank alone remains.
            Text += value + u' ';
        } else if (!value.trimmed().isEmpty()) {
            Text += value.trimmed() + QStringLiteral("\r\n");
        }
    }
    SPGetGemeinde->Close();
}
