/*
 * Maintains the appointment types in a transaction that the module creates for itself. A new row
 * gets a proposed number as soon as it is inserted, and before each post the displayed template
 * name and the two option fields are turned into the columns that are stored. The number is not
 * reserved, so two users can propose the same one; RaiseUniqueError handles that collision by
 * giving the unsaved row another number and asking for a second save.
 */
#include "planning/appointments/DatenTerminKategorie.h"

#include "foundation/data/NamedComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/modules/ModuleRegistry.h"
#include "platform/data/Field.h"

namespace {

constexpr int kTermintypenPrimaryKey = 750;
// 16777215 is 0xFFFFFF, all three colour channels at 255.
constexpr int kWeiss = 16777215;

// The text stops before the WHERE, with a blank at its end, so that the list and the refresh of a
// single row can append their own conditions and still return the same columns. OPTIONS is split
// by bit: a value of 3 gives FuerFang 1 and FuerFeuer 2, a value of 2 gives 0 and 2.
const QString kTermintypenSelect = QStringLiteral(
    "SELECT TT.ID, TT.KATEGORIE, TT.FARBE, TT.FARBEERLEDIGT, TT.DoSync, TT.MUSTERRECHNUNGID, TT.SORTNR, "
    "TT.TARIF, "
    "TT.DEFAULTPERIODE, TT.Defaulttext, TT.Options, TT.Formular, TT.Anzeige, TT.Versand, "
    "BIN_AND(TT.Options,1) "
    "FuerFang, BIN_AND(TT.Options,2) FuerFeuer, MR.Bezeichnung Musterrechnung, T.Name FROM TERMINTYPEN TT "
    "LEFT "
    "JOIN Musterrechnung MR ON TT.MusterrechnungID=MR.ID LEFT JOIN Tarif T ON TT.Tarif=T.TarifNr ");

} // namespace

TDMTerminKategorie::TDMTerminKategorie(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMTerminKategorie"));
    Trans = new TZPTransaction(this);
    Trans->setObjectName(QStringLiteral("Transaction"));
    TAMaster->SetSelectSQL(kTermintypenSelect + QStringLiteral("WHERE TT.ID>0 ORDER BY TT.SortNr, TT.ID"));
    TAMaster->SetRefreshSQL(kTermintypenSelect + QStringLiteral("WHERE TT.ID = :ID"));
    // Only columns of TERMINTYPEN are written. The joined template name and the two option fields
    // are not among the parameters; they reach the table through MUSTERRECHNUNGID and OPTIONS,
    // which TAMasterBeforePost fills.
    TAMaster->SetInsertSQL(QStringLiteral(
        "INSERT INTO TERMINTYPEN (ID, KATEGORIE, FARBE, FARBEERLEDIGT, DOSYNC, SORTNR, MUSTERRECHNUNGID, "
        "TARIF, "
        "DEFAULTPERIODE, DEFAULTTEXT, OPTIONS, FORMULAR, ANZEIGE, VERSAND) VALUES (:ID, :KATEGORIE, :FARBE, "
        ":FARBEERLEDIGT, :DOSYNC, :SORTNR, :MUSTERRECHNUNGID, :TARIF, :DEFAULTPERIODE, :DEFAULTTEXT, "
        ":OPTIONS, "
        ":FORMULAR, :ANZEIGE, :VERSAND)"));
    TAMaster->SetUpdateSQL(QStringLiteral(
        "UPDATE TERMINTYPEN SET KATEGORIE = :KATEGORIE, FARBE = :FARBE, FARBEERLEDIGT = :FARBEERLEDIGT, "
        "DOSYNC = "
        ":DOSYNC, SORTNR = :SORTNR, MUSTERRECHNUNGID = :MUSTERRECHNUNGID, TARIF = :TARIF, DEFAULTPERIODE = "
        ":DEFAULTPERIODE, DEFAULTTEXT = :DEFAULTTEXT, OPTIONS = :OPTIONS, FORMULAR = :FORMULAR, ANZEIGE = "
        ":ANZEIGE, VERSAND = :VERSAND WHERE ID = :OLD_ID"));
    TAMaster->SetDeleteSQL(QStringLiteral("DELETE FROM TERMINTYPEN WHERE ID = :OLD_ID"));
    TAMaster->AfterInsert = [this](data::DataSet& ds) { TAMasterAfterInsert(ds); };
    TAMaster->BeforePost = [this](data::DataSet& ds) { TAMasterBeforePost(ds); };
    BindErrorEvents(TAMaster);
    BindStateChange(TAMaster);

    TAMusterrechnung =
        NamedDataSet(this, "TAMusterrechnung", QStringLiteral("SELECT ID, BEZEICHNUNG FROM MUSTERRECHNUNG"));
    TATarif = NamedDataSet(this, "TATarif", QStringLiteral("SELECT TARIFNR, NAME FROM TARIF"));
    SRMusterrechnung = NamedSource(this, "SRMusterrechnung", TAMusterrechnung);
    SRTarif = NamedSource(this, "SRTarif", TATarif);
    // The types are numbered by the table itself, not by the key generator.
    SPGetID->SetSQL(QStringLiteral("SELECT MAX(ID) FROM Termintypen"));
    // This comes last, when the data sets that are to work in the transaction exist.
    SetTransaction(Trans);
}

TDMTerminKategorie::~TDMTerminKategorie() = default;

void TDMTerminKategorie::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMVaterMaster::ApplyTransaction(Transaction);
    for (TZPDataSet* ds : {TAMaster, TAMusterrechnung, TATarif})
        if (ds) ds->SetTransaction(Transaction);
}

void TDMTerminKategorie::GetNewNummer(QVariant& Nummer)
{
    // The key of a new row comes from TAMasterAfterInsert instead.
    Nummer = QVariant();
}

// MAX over an empty table still returns one row, holding Null, which becomes 1; a highest number
// of 12 becomes 13. Gaps below the highest number are not filled. The value is only a proposal, as
// nothing is reserved in the database.
int TDMTerminKategorie::NextTypID()
{
    SPGetID->ExecQuery();
    const QVariant hoechste = SPGetID->Fields(0).Value();
    SPGetID->Close();
    return hoechste.isNull() ? 1 : hoechste.toInt() + 1;
}

void TDMTerminKategorie::TAMasterAfterInsert(data::DataSet& DataSet)
{
    SetNamed(DataSet, "ID", NextTypID());
    SetNamed(DataSet, "DOSYNC", QStringLiteral("J"));
    SetNamed(DataSet, "FARBE", kWeiss);
    SetNamed(DataSet, "FARBEERLEDIGT", kWeiss);
    SetNamed(DataSet, "MUSTERRECHNUNGID", QVariant());
}

// Runs before every post, for new and changed rows alike, and replaces whatever MUSTERRECHNUNGID
// and OPTIONS held before.
void TDMTerminKategorie::TAMasterBeforePost(data::DataSet& DataSet)
{
    const QString name = NamedText(DataSet, "MUSTERRECHNUNG");
    QVariant muster;
    if (!name.isEmpty()) {
        if (!TAMusterrechnung->Active()) TAMusterrechnung->Open();
        if (TAMusterrechnung->Locate(QStringLiteral("BEZEICHNUNG"), name))
            muster = NamedValue(TAMusterrechnung, "ID");
    }
    // An empty name or one that is not found in the templates stores Null, which removes an
    // earlier link.
    SetNamed(DataSet, "MUSTERRECHNUNGID", muster);
    // The sum equals the bit mask because the fields carry the values 1 and 2, not two plain
    // yes/no flags: both set gives 1 + 2 = 3. A Null field counts as 0, and after a post OPTIONS
    // holds nothing but these two bits.
    SetNamed(DataSet, "OPTIONS",
             NamedValue(DataSet, "FUERFANG").toInt() + NamedValue(DataSet, "FUERFEUER").toInt());
}

void TDMTerminKategorie::RaiseUniqueError(data::DataSet& DataSet, int ConstraintNumber,
                                          data::DataAction& Action)
{
    if (&DataSet == TAMaster && ConstraintNumber == kTermintypenPrimaryKey) {
        // Another user stored a new type with this number since it was proposed: the row keeps what was
        // typed and takes the next free number, so that saving again stores it.
        QString nummer;
        // Only an unsaved row may change its number; in any other state the ID stays as it is and
        // the message goes out without the second sentence. If 13 was proposed and the highest
        // number readable is now 13, the row gets 14.
        if (DataSet.State() == data::DataSetState::Insert) {
            const int neu = NextTypID();
            SetNamed(DataSet, "ID", neu);
            nummer =
                QStringLiteral(" Die neue Kategorie erhält jetzt die Nummer %1; bitte noch einmal speichern.")
                    .arg(neu);
        }
        throw ERVDataSetError(
            QStringLiteral(
                "Die Nummer der Terminkategorie wurde inzwischen von einem anderen Benutzer vergeben.") +
                nummer,
            ConstraintNumber);
    }
    // Violations of other constraints, or on other data sets, are left to the base class.
    TDMVaterMaster::RaiseUniqueError(DataSet, ConstraintNumber, Action);
}

void RegisterTDMTerminKategorie()
{
    RegisterModuleClass(QStringLiteral("TDMTerminKategorie"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TDMTerminKategorie>(owner);
    });
}
