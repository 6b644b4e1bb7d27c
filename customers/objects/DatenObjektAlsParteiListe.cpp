/*
 * Adds the lists a user picks from to the conversion: all properties once as targets and once as
 * sources. The party list hangs on the target list, so it shows the parties of the selected target
 * after a short delay. When the base class starts a conversion it calls the OpenWohnung override,
 * which moves the target list and loads the parties at once. The module is registered under its
 * class name so that it can be created by name.
 */
#include "customers/objects/DatenObjektAlsParteiListe.h"

#include "foundation/data/NamedComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/modules/ModuleRegistry.h"
#include "platform/data/Field.h"

namespace {

// Parties wait until the user stops scrolling through the targets.
constexpr int kAlsParteiWohnungWartezeit = 300;

// Used for both lists. The left joins keep properties without a resident, address or town.
const QString kAlsParteiObjektListe = QStringLiteral(
    "SELECT O.ID, O.NUMMER, O.OBJEKTTYP, O.KUNDE, O.FIRMA, O.MITARBEITER, O.SUCHCODE, O.BEWOHNER, "
    "O.PAUSCHALBETRAG, O.PREISKLASSE, O.MODUS, O.ALIQUOT, P.ANREDE, P.TITEL, P.NAME1, P.NAME2, P.NAME3, "
    "P.TEL1, "
    "P.TEL2, P.FAX, U_STR2ADRESSE(A.STRASSE, P.HNR, P.HNRTXT) AS ADRESSE, "
    "U_STR2NAME(P.TITEL, P.VORNAME, P.NAME1) AS TITELNAME, ORT.PLZ, ORT.ORT, P.HNR, P.HNRTXT, A.STRASSE, "
    "O.BEARBEITUNG, O.KEHRBUCH "
    "FROM OBJEKT O LEFT JOIN PERSON P ON P.ID = O.BEWOHNER LEFT JOIN ADRESSE A ON A.ID = P.ADRESSE "
    "LEFT JOIN ORT ON ORT.ID = A.ORT ORDER BY O.NUMMER");

} // namespace

TDMObjektAlsParteiListe::TDMObjektAlsParteiListe(QObject* owner) : TDMObjektAlsPartei(owner)
{
    setObjectName(QStringLiteral("DMObjektAlsParteiListe"));
    TAZielListe = NamedDataSet(this, "TAZielListe", kAlsParteiObjektListe);
    TAZielListe->SetLoadToMem(true);
    SRZielliste = NamedSource(this, "SRZielliste", TAZielListe);
    TAQuellListe = NamedDataSet(this, "TAQuellListe", kAlsParteiObjektListe);
    // The query has no such column, so the field is added by hand and filled for each row below.
    TAQuellListe->AddField<data::StringField>(QStringLiteral("HAUSNR"), data::FieldKind::Calculated)
        ->SetSize(50);
    // Joins the two parts just as ReadQuelleAdresse does, so the list shows the very text that is
    // later split into staircase, floor and door.
    TAQuellListe->OnCalcFields = [](data::DataSet& ds) {
        const QString hnr = NamedIsNull(&ds, "HNR") ? QString() : NamedText(ds, "HNR");
        NamedField(ds, "HAUSNR")->SetValue(hnr + NamedText(ds, "HNRTXT"));
    };
    // The parties of the current target: NUMMER comes from the target list's row.
    TAWohnung->SetDataSource(SRZielliste);
    TAWohnung->SetMasterScrollDelay(kAlsParteiWohnungWartezeit);
    for (TZPDataSet* ds : {TAZielListe, TAQuellListe})
        BindErrorEvents(ds);
}

TDMObjektAlsParteiListe::~TDMObjektAlsParteiListe()
{
    TAQuellListe->OnCalcFields = nullptr;
}

void TDMObjektAlsParteiListe::ApplyTransaction(TZPTransaction* Transaction)
{
    // The base class passes the transaction to its own statements, and only the two lists added
    // here remain.
    TDMObjektAlsPartei::ApplyTransaction(Transaction);
    for (TZPDataSet* ds : {TAZielListe, TAQuellListe})
        ds->SetTransaction(Transaction);
}

// Suggests a target by replacing the last two characters with "00", so "100203" looks for
// "100200". A number of two characters or fewer looks for "00". Nothing happens while the list is
// closed.
void TDMObjektAlsParteiListe::LocateZiel(const QString& Objekt)
{
    if (!TAZielListe->Active()) return;
    const QString haus = Objekt.left(std::max<qsizetype>(0, Objekt.size() - 2)) + QStringLiteral("00");
    TAZielListe->Locate(QStringLiteral("NUMMER"), haus);
}

// Replaces the base version, which would keep an already open party list without checking which
// target it belongs to.
void TDMObjektAlsParteiListe::OpenWohnung(const QString& Ziel)
{
    // The party list follows the target list: bring that onto the target first, so that an existing
    // party is looked for among the target's own parties.
    if (!TAZielListe->Active()) TAZielListe->Open();
    if (NamedText(TAZielListe, "NUMMER") != Ziel) TAZielListe->Locate(QStringLiteral("NUMMER"), Ziel);
    // Without waiting for the end of scrolling.
    ReopenDataSet(TAWohnung);
}

// Has to run before the module is requested by its name.
void RegisterObjektAlsParteiModule()
{
    RegisterModuleClass(QStringLiteral("TDMObjektAlsParteiListe"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TDMObjektAlsParteiListe>(owner);
    });
}
