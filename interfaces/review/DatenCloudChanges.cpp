/*
 * Lists the changes that VWP_CLOUD returns and sends the decision on each through the procedure
 * APPROVE, which takes the place of an update statement on TAMaster. Approve only sets APPROVAL
 * and posts; the post runs the procedure. The detail sets take CLOUDID from the current master row
 * through SRMaster. ShowFields opens the one that fits the kind of change, pairs each current
 * column with its previous one by the suffix _ALT, fills the tree and closes the set again.
 */
#include "interfaces/review/DatenCloudChanges.h"

#include "foundation/data/NamedComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/modules/TDMLoadDefault.h"
#include "interfaces/review/ChangeTimeField.h"
#include "platform/data/Field.h"

#include <QTreeWidget>

namespace {

// Each name goes into the select twice, once for Termin and once for Termin_Cloud, so a column
// added here must exist in both tables.
const char* const kTerminFields[] = {
    "DATUM",      "HK",   "MITARBEITER", "MONAT",   "TERMINTYP",     "BEZEICHNUNG", "TEXT",
    "BASISDATUM", "ZEIT", "VONZEIT",     "BISZEIT", "DRINGLICHKEIT", "PARTEIID",    "STRINGFELD"};
const char* const kPersonFields[] = {"NAME1",  "NAME2", "NAME3", "ADRESSE",  "TEL1",    "TEL2",
                                     "EMAIL",  "FAX",   "TITEL", "ANREDE",   "VORNAME", "HNR",
                                     "HNRTXT", "WWW",   "TEL3",  "SMSINDEX", "EMAIL2",  "EMAILPERMISSION"};

// The current columns of the record and its previous ones from the cloud table, joined by the record's key.
template <size_t N>
QString detailSelect(const char* const (&fields)[N], const char* current, const char* cloud, const char* join)
{
    // For DATUM with the prefixes "T" and "TH" the list gets "T.DATUM" and, after the last current
    // column, "TH.DATUM AS DATUM_ALT". ShowFields relies on exactly this suffix.
    QStringList columns;
    for (const char* f : fields)
        columns << QStringLiteral("%1.%2").arg(QLatin1String(current), QLatin1String(f));
    for (const char* f : fields)
        columns << QStringLiteral("%1.%2 AS %2_ALT").arg(QLatin1String(cloud), QLatin1String(f));
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QLatin1String(join);
}

// Shown whatever they hold: what a person recognises the record by.
bool alwaysShown(const QString& name, bool termin)
{
    static const QStringList terminFields{QStringLiteral("DATUM"), QStringLiteral("MITARBEITER"),
                                          QStringLiteral("BEZEICHNUNG")};
    static const QStringList personFields{QStringLiteral("NAME1"), QStringLiteral("NAME2"),
                                          QStringLiteral("NAME3")};
    return (termin ? terminFields : personFields).contains(name, Qt::CaseInsensitive);
}

} // namespace

TDMCloudChanges::TDMCloudChanges(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMCloudChanges"));
    Trans = new TZPTransaction(this);
    Trans->setObjectName(QStringLiteral("Transaction"));

    TAMaster->SetSelectSQL(QStringLiteral(
        "Select HI.*, JO.Titelname, JO.Name2, JO.Name3, JO.Adresse, JO.PLZ, JO.Ort "
        "from VWP_CLOUD(:Approved) HI "
        "JOIN JAHRESOBJEKTE JO ON HI.Objekt=JO.Objekt AND JO.Jahr=EXTRACT(YEAR FROM Current_TimeStamp)"));
    TAMaster->SetUpdateSQL(QStringLiteral("EXECUTE procedure APPROVE (:TYP, :CLOUDID, :APPROVAL)"));
    TAMaster->SetRefreshAfterPost(false);
    TAMaster->ParamByName(QStringLiteral("APPROVED")).SetValue(QStringLiteral("N"));
    TAMaster->AddField<data::StringField>(QStringLiteral("StrTyp"), data::FieldKind::Calculated)->SetSize(30);
    TAMaster->OnCalcFields = [](data::DataSet& ds) {
        SetNamed(ds, "StrTyp", TypText(NamedValue(ds, "TYP").toInt()));
    };
    TAMaster->AfterOpen = [](data::DataSet& ds) { ShowChangeTime(ds, QStringLiteral("CHANGE_TIME")); };

    TATermin = NamedDataSet(this, "TATermin",
                            detailSelect(kTerminFields, "T", "TH",
                                         " FROM Termin_Cloud TH JOIN Termin T ON TH.ID=T.ID "
                                         "WHERE TH.CloudID=:CloudID"));
    TATermin->AddField<data::StringField>(QStringLiteral("StrTermintyp"), data::FieldKind::Calculated)
        ->SetSize(255);
    TATermin->OnCalcFields = [](data::DataSet& ds) {
        // Without a global default module the caption stays empty.
        SetNamed(ds, "StrTermintyp",
                 TDMLoadDefault::Global()
                     ? TDMLoadDefault::Global()->GetTermintypName(NamedValue(ds, "TERMINTYP"))
                     : QString());
    };
    TATermin->AfterOpen = [](data::DataSet& ds) {
        ShowChangeTime(ds, QStringLiteral("DATUM"));
        ShowChangeTime(ds, QStringLiteral("DATUM_ALT"));
    };
    TAPerson = NamedDataSet(this, "TAPerson",
                            detailSelect(kPersonFields, "P", "PH",
                                         " FROM PERSON_CLOUD PH JOIN Person P ON PH.ID=P.ID "
                                         "WHERE PH.CloudID=:CloudID"));
    for (TZPDataSet* ds : {TATermin, TAPerson})
        ds->SetDataSource(SRMaster);
    BindErrorEvents(TAMaster);
    SetTransaction(Trans);
}

TDMCloudChanges::~TDMCloudChanges()
{
    // Taken off while the sets still exist, so that no calculation runs during the teardown by the
    // base classes.
    TAMaster->OnCalcFields = nullptr;
    TATermin->OnCalcFields = nullptr;
}

void TDMCloudChanges::GetNewNummer(QVariant& Nummer)
{
    Nummer.clear();
}

QString TDMCloudChanges::TypText(int Typ)
{
    switch (Typ) {
    case 1:
        return QStringLiteral("TERMIN");
    case 2:
        return QStringLiteral("OBJEKTANSCHRIFT");
    case 3:
        return QStringLiteral("KUNDENANSCHRIFT");
    default:
        return QString();
    }
}

void TDMCloudChanges::Approve(bool Accept)
{
    if (!TAMaster->Active() || TAMaster->IsEmpty()) return;
    TAMaster->Edit();
    SetNamed(TAMaster, "APPROVAL", Accept ? QStringLiteral("A") : QStringLiteral("D"));
    TAMaster->Post();
    TAMaster->Next();
}

void TDMCloudChanges::ShowFields(QTreeWidget* ListView)
{
    if (!ListView || !TAMaster->Active() || TAMaster->IsEmpty()) return;
    const int typ = NamedValue(TAMaster, "TYP").toInt();
    // Kinds 2 and 3 both concern the address of a person and share TAPerson.
    TZPDataSet* detail = typ == 1 ? TATermin : (typ == 2 || typ == 3) ? TAPerson : nullptr;
    if (!detail) return;
    // Opened afresh to read the record of the current change. The tree is cleared only afterwards,
    // so a select that raises leaves its old content.
    detail->Close();
    detail->Open();
    ListView->clear();
    for (data::Field* field : detail->Fields()) {
        const QString name = field->FieldName();
        // A previous value gets no line of its own; it is fetched below as the partner of its
        // current column.
        if (name.contains(QLatin1String("_ALT"), Qt::CaseInsensitive)) continue;
        const QString current = field->DisplayText();
        QString old;
        if (!field->Calculated())
            if (data::Field* previous = detail->FindField(name + QStringLiteral("_ALT")))
                old = previous->DisplayText();
        // An equal previous value counts as none: an unchanged TEL1 gives no line, an unchanged
        // NAME1 a line with an empty third column. A previous value that was itself empty is
        // treated the same way, so a newly filled EMAIL gives no line either.
        if (old == current) old.clear();
        if (field->Calculated() || alwaysShown(name, detail == TATermin) || !old.isEmpty())
            new QTreeWidgetItem(ListView, QStringList{name, current, old});
    }
    detail->Close();
}
