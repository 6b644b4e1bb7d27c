/*
 * Sets up the import of defect entries into MANGELINHALT, under one MANGELKATALOG row chosen
 * beforehand. PrepareKatalog has to succeed first: it leaves TAKatalog standing on the target
 * catalogue, and TAMaster follows that row through SRKatalog, so it holds the entries of that
 * catalogue. ImportFields and ImportKeyField name the columns to import and the one that
 * identifies an entry. On a post TAMasterPreparePost stamps the key of TAKatalog's current row on
 * the entry, so moving TAKatalog during an import would send entries to another catalogue.
 */
#include "inspections/records/DatenCSVImportMangel.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/data/Field.h"

#include <QDate>

namespace {

// ID and KATALOGID are not imported columns: TAMasterPreparePost fills them.
const char* const kMangelImportFelder[] = {"NUMMER", "TITEL",        "INHALT", "VORSCHLAG", "GRUPPE",
                                           "FRIST",  "FEUERBESCHAU", "GESETZ", "KATEGORIE", "BEFUND"};

QStringList mangelImportFelder()
{
    QStringList felder;
    for (const char* f : kMangelImportFelder)
        felder << QString::fromLatin1(f);
    return felder;
}

} // namespace

TDMCSVImportMangel::TDMCSVImportMangel(QObject* owner) : TDMCSVImportBasis(owner)
{
    setObjectName(QStringLiteral("DMCSVImportMangel"));
    TAKatalog = new TZPDataSet(this);
    TAKatalog->setObjectName(QStringLiteral("TAKatalog"));
    TAKatalog->SetSelectSQL(
        QStringLiteral("SELECT ID, BEZEICHNUNG, DATUM, AKTIV FROM MANGELKATALOG ORDER BY ID DESC"));
    TAKatalog->SetInsertSQL(
        QStringLiteral("INSERT INTO MANGELKATALOG(BEZEICHNUNG, DATUM, AKTIV, INVERWENDUNG) "
                       "VALUES(:BEZEICHNUNG, :DATUM, 'J', 'J')"));
    TAKatalog->SetUpdateSQL(QStringLiteral(
        "UPDATE MANGELKATALOG SET BEZEICHNUNG = :BEZEICHNUNG, DATUM = :DATUM WHERE ID = :OLD_ID"));
    // The key comes from the database's trigger: the list is read again after a new catalogue.
    TAKatalog->SetRefreshAfterPost(false);
    // The insert leaves ID to the database, so the field is still Null at Post; as a required
    // field it would keep a new catalogue from being stored.
    TAKatalog->AfterOpen = [](data::DataSet& ds) {
        if (data::Field* id = ds.FindField(QStringLiteral("ID"))) id->SetRequired(false);
    };
    BindErrorEvents(TAKatalog);
    SRKatalog = new TZPDataSource(this);
    SRKatalog->setObjectName(QStringLiteral("SRKatalog"));
    SRKatalog->SetDataSet(TAKatalog);

    TAMaster->SetSelectSQL(QStringLiteral(
        "SELECT ID, NUMMER, TITEL, INHALT, VORSCHLAG, GRUPPE, FRIST, FEUERBESCHAU, GESETZ, KATEGORIE, "
        "KATALOGID, BEFUND FROM MANGELINHALT WHERE KatalogID=:ID"));
    TAMaster->SetInsertSQL(QStringLiteral(
        "INSERT INTO MANGELINHALT (ID, NUMMER, TITEL, INHALT, VORSCHLAG, GRUPPE, FRIST, FEUERBESCHAU, "
        "GESETZ, "
        "KATEGORIE, KATALOGID, BEFUND) VALUES (:ID, :NUMMER, :TITEL, :INHALT, :VORSCHLAG, :GRUPPE, :FRIST, "
        ":FEUERBESCHAU, :GESETZ, :KATEGORIE, :KATALOGID, :BEFUND)"));
    // The number is what a record is matched by: an update never changes it.
    TAMaster->SetUpdateSQL(QStringLiteral("UPDATE MANGELINHALT SET TITEL = :TITEL, INHALT = :INHALT, "
                                          "VORSCHLAG = :VORSCHLAG, GRUPPE = :GRUPPE, FRIST = "
                                          ":FRIST, FEUERBESCHAU = :FEUERBESCHAU, GESETZ = :GESETZ, KATEGORIE "
                                          "= :KATEGORIE, KATALOGID = :KATALOGID, "
                                          "BEFUND = :BEFUND WHERE ID = :OLD_ID AND NUMMER = :OLD_NUMMER"));
    TAMaster->SetDataSource(SRKatalog);
    TAMaster->OnPreparePost = [this](data::DataSet& ds) { TAMasterPreparePost(ds); };
    // The handler already installed is kept and runs first; a plain assignment would drop it.
    TAMaster->AfterOpen = [base = TAMaster->AfterOpen](data::DataSet& ds) {
        if (base) base(ds);
        for (const char* verborgen : {"ID", "KATALOGID"})
            if (data::Field* f = ds.FindField(QString::fromLatin1(verborgen))) f->SetVisible(false);
    };
    BindErrorEvents(TAMaster);
    SetTransaction(Trans);
}

TDMCSVImportMangel::~TDMCSVImportMangel() = default;

void TDMCSVImportMangel::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMCSVImportBasis::ApplyTransaction(Transaction);
    if (TAKatalog) TAKatalog->SetTransaction(Transaction);
}

QStringList TDMCSVImportMangel::ImportFields()
{
    return mangelImportFelder();
}

QString TDMCSVImportMangel::ImportKeyField()
{
    return QStringLiteral("NUMMER");
}

// Both cases end in the same Locate, which puts TAKatalog on the target row. After an answer of
// false the position of TAKatalog says nothing about the wanted catalogue, so no import may start
// from it.
bool TDMCSVImportMangel::PrepareKatalog(bool Neu, const QString& Name)
{
    TAKatalog->Close();
    TAKatalog->Open();
    if (Neu) {
        if (TAKatalog->Locate(QStringLiteral("BEZEICHNUNG"), Name)) {
            MessageDlg(QStringLiteral(
                           "Mängelkatalog schon vorhanden ! \r\nBitte wählen Sie einen anderen Namen aus."),
                       TMsgDlgType::Error, mbOK);
            return false;
        }
        TAKatalog->Append();
        try {
            TAKatalog->FieldByName(QStringLiteral("BEZEICHNUNG"))->SetAsString(Name);
            TAKatalog->FieldByName(QStringLiteral("DATUM"))->SetValue(QDate::currentDate());
            TAKatalog->Post();
        } catch (...) {
            // A failed post leaves the row in insert state; it is dropped so that the list can be
            // used again, and the error still reaches the caller.
            if (TAKatalog->State() == data::DataSetState::Insert) TAKatalog->Cancel();
            throw;
        }
        // The row just posted does not know its key yet, and TAMasterPreparePost needs it: reading
        // again fetches it.
        TAKatalog->Close();
        TAKatalog->Open();
    }
    if (!TAKatalog->Locate(QStringLiteral("BEZEICHNUNG"), Name)) {
        MessageDlg(QStringLiteral("Mängelkatalog nicht vorhanden ! "), TMsgDlgType::Error, mbOK);
        return false;
    }
    return true;
}

// KATALOGID is set for new and changed entries alike. ID is drawn for a new entry only, since a
// changed one must keep the key by which other records may know it.
void TDMCSVImportMangel::TAMasterPreparePost(data::DataSet& DataSet)
{
    DataSet.FieldByName(QStringLiteral("KATALOGID"))
        ->SetValue(TAKatalog->FieldByName(QStringLiteral("ID"))->Value());
    if (DataSet.State() == data::DataSetState::Insert)
        DataSet.FieldByName(QStringLiteral("ID"))->SetValue(NewID());
}
