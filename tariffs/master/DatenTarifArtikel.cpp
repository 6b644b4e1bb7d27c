/*
 * Extends the tariff data module with the supplier side of an article: a master select that joins
 * address book, person and bank, and two further data sets for address-book entries and discount
 * groups. Supplier name and category are edited as joined columns of the tariff row, and a handler
 * that runs before the row is posted carries them over to the address book. Both further sets run
 * in the transaction handed to the module, so a new supplier and the tariff that refers to it can
 * see each other. The address-book set is opened on demand by the methods that work on it.
 */
#include "tariffs/master/DatenTarifArtikel.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/data/Field.h"
#include "tariffs/master/Rabattgruppen.h"

namespace {

// The list is taken by value, so appending leaves the caller's copy alone; the names go behind the
// ones already in it.
QStringList artikelSpalten(QStringList spalten)
{
    for (const char* name : {"ARTIKELMATCHCODE", "EAN", "LIEFERID", "RABATTID", "RABGRUPPE", "EKPREIS",
                             "EKNEBENPREIS", "ZUSCHLAG", "LAGERBAR", "LAGERMENGE", "BESTELLMENGE", "PALMENGE",
                             "LAGERORT", "GEWICHT", "ARTTXT1", "ARTTXT2", "ARTTXT3", "ORGTXT1", "ORGTXT2",
                             "ORGTXT3", "TEXT", "TEXTINTERN", "SORTTARIF", "GRUNDGESCHOSSE"})
        spalten << QString::fromLatin1(name);
    return spalten;
}

// A missing field counts as unchanged, so a caller may ask for a column that the current select
// does not deliver.
bool feldGeaendert(const data::DataSet& ds, const char* name)
{
    const data::Field* f = ds.FindField(QString::fromLatin1(name));
    return f && f->Value() != f->OldValue();
}

// Shared by the list and the refresh statement so that both deliver the same columns. The trailing
// blank matters because a WHERE is appended directly. The left join keeps entries that have no
// person.
const QString kAdrBuchSelect = QStringLiteral(
    "SELECT AB.ID, AB.PERSON, AB.BEZEICHNUNG, AB.EINTRAGSTYP, AB.VERWENDUNG, AB.AKTIVIERT, P.NAME1, P.TITELNAME, "
    "P.ANSCHRIFT, P.PLZ, P.ORT, P.TEL1, P.TEL2 FROM ADRESSBUCH AB LEFT JOIN PERSONMITBANK P ON P.ID = AB.PERSON ");

} // namespace

TDMTarifArtikel::TDMTarifArtikel(QObject* owner) : TDMTarif(owner)
{
    setObjectName(QStringLiteral("DMTarifArtikel"));
    SetTarifSpalten(artikelSpalten(TarifSpalten()));
    TAEingabe->SetSelectSQL(QStringLiteral("SELECT * FROM EINGABE WHERE TYP IN (40, 50, 60, 61) ORDER BY WERT"));
    // The handler already installed is captured before the assignment replaces it, and it runs
    // first; without the capture, whatever the base class hooked up here would stop running.
    TAMaster->BeforePost = [this, base = TAMaster->BeforePost](data::DataSet& ds) {
        if (base) base(ds);
        TAMasterBeforePostArtikel(ds);
    };

    TAAdrBuch = new TZPDataSet(this);
    TAAdrBuch->setObjectName(QStringLiteral("TAAdrBuch"));
    TAAdrBuch->SetSelectSQL(kAdrBuchSelect +
                            QStringLiteral("WHERE AB.EINTRAGSTYP IN ('Lieferant', 'Installateur') ORDER BY "
                                           "AB.BEZEICHNUNG"));
    // No condition on the entry type here: a row whose EINTRAGSTYP has just been changed is still
    // found by its ID.
    TAAdrBuch->SetRefreshSQL(kAdrBuchSelect + QStringLiteral("WHERE AB.ID = :ID"));
    // An insert hands over just these three values, while an update writes the six entry columns.
    // NAME1 on insert is the one person column written from this set.
    TAAdrBuch->SetInsertSQL(QStringLiteral("EXECUTE PROCEDURE INSERT_ADRESSBUCH(:ID, :NAME1, :EINTRAGSTYP)"));
    TAAdrBuch->SetUpdateSQL(QStringLiteral(
        "EXECUTE PROCEDURE UPDATE_ADRBUCH(:ID, :PERSON, :BEZEICHNUNG, :EINTRAGSTYP, :VERWENDUNG, :AKTIVIERT)"));
    // CreateLieferant leaves ID unset and reads it after the post, so it depends on the data set
    // supplying the key itself.
    TAAdrBuch->KeyFromGenerator();
    BindErrorEvents(TAAdrBuch);
    BindStateChange(TAAdrBuch);
    SRAdrBuch = new TZPDataSource(this);
    SRAdrBuch->setObjectName(QStringLiteral("SRAdrBuch"));
    SRAdrBuch->SetDataSet(TAAdrBuch);

    TARabattgruppen = new TZPDataSet(this);
    TARabattgruppen->setObjectName(QStringLiteral("TARabattgruppen"));
    TARabattgruppen->SetSelectSQL(QStringLiteral("SELECT * FROM RABATTGRUPPE ORDER BY KURZBEZEICHNUNG"));
    SetRabattgruppeSQL(TARabattgruppen);
    BindErrorEvents(TARabattgruppen);
    BindStateChange(TARabattgruppen);
    // A new discount group belongs to the supplier of the current tariff row. While the tariffs
    // are closed there is no such row and LIEFERID stays unset.
    TARabattgruppen->OnNewRecord = [this](data::DataSet& ds) {
        if (TAMaster->Active())
            ds.FieldByName(QStringLiteral("LIEFERID"))->SetValue(TAMaster->FieldByName(QStringLiteral("LIEFERID"))->Value());
    };
    SRRabattgruppen = new TZPDataSource(this);
    SRRabattgruppen->setObjectName(QStringLiteral("SRRabattgruppen"));
    SRRabattgruppen->SetDataSet(TARabattgruppen);
    FLTRabatt = new TZPFilter(this);
    FLTRabatt->setObjectName(QStringLiteral("FLTRabatt"));
    FLTRabatt->SetDataSet(TARabattgruppen);
}

TDMTarifArtikel::~TDMTarifArtikel() = default;

// The inner join drops a tariff whose Kontoname has no match, while the left joins keep a tariff
// without supplier and leave its supplier columns null. ADRBUCH, ADRKATEGORIE and PID are read by
// name in TAMasterBeforePostArtikel, so these aliases must stay.
QString TDMTarifArtikel::MasterSelect() const
{
    return QStringLiteral(
        "SELECT T.*, KN.UST_PROZ, AB.BEZEICHNUNG AS ADRBUCH, AB.EINTRAGSTYP AS ADRKATEGORIE, P.ID AS PID, "
        "P.ADRESSE AS AID, P.ANREDE AS LANREDE, PB.TITELNAME AS LTITELNAME, P.NAME2 AS LNAME2, P.NAME3 AS LNAME3, "
        "P.TEL1 AS LTEL1, P.TEL2 AS LTEL2, P.FAX AS LFAX, P.EMAIL AS LEMAIL, P.BLZ AS LBLZ, P.KTONR AS LKTONR, "
        "P.IBAN AS LIBAN, PB.BANKNAME AS LBANKNAME, PB.PLZ AS LPLZ, PB.ORT AS LORT, PB.ANSCHRIFT AS LADRESSE "
        "FROM Tarif T JOIN Kontoname KN ON T.Kontoname=KN.ID LEFT JOIN Adressbuch AB ON T.LieferID=AB.ID "
        "LEFT JOIN Person P ON AB.ID=P.ID LEFT JOIN PERSONMITBANK PB ON PB.ID = P.ID");
}

// Uses the alias T from MasterSelect; the two have to be changed together.
QString TDMTarifArtikel::MasterKey() const
{
    return QStringLiteral("T.TARIFNR");
}

void TDMTarifArtikel::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMTarif::ApplyTransaction(Transaction);
    TAAdrBuch->SetTransaction(Transaction);
    TARabattgruppen->SetTransaction(Transaction);
}

void TDMTarifArtikel::SetBruttoAnzeige(bool Brutto)
{
    // An open edit is posted first, so that a price just typed is stored under the net or gross
    // reading it was entered in.
    if (TAMaster->Active() && Editing(TAMaster)) TAMaster->Post();
    TDMTarif::SetBruttoAnzeige(Brutto);
    if (!TAMaster->Active()) return;
    // A column that is missing or is not a currency field yields null from the cast and is passed
    // over.
    for (const char* name : {"EKPREIS", "EKNEBENPREIS"})
        if (auto* money = dynamic_cast<TZPCurrencyField*>(TAMaster->FindField(QString::fromLatin1(name)))) {
            money->OnGetUstProz = [this](double& v) { TarifUstProz(v); };
            money->SetBrutto(Brutto);
        }
}

void TDMTarifArtikel::TAMasterBeforePostArtikel(data::DataSet& DataSet)
{
    // Reacts to the change to "N", not to the state: a row that was already deactivated keeps
    // whatever FUERMOBILE is set to.
    if (feldGeaendert(DataSet, "AKTIVIERT") &&
        DataSet.FieldByName(QStringLiteral("AKTIVIERT"))->AsString().trimmed() == u"N")
        DataSet.FieldByName(QStringLiteral("FUERMOBILE"))->SetAsString(QStringLiteral("N"));
    const data::Field* adrbuch = DataSet.FindField(QStringLiteral("ADRBUCH"));
    // Clearing the name ends here too, so an emptied ADRBUCH does not blank the entry in the
    // address book.
    if (!adrbuch || adrbuch->IsNull()) return;
    if (!feldGeaendert(DataSet, "ADRBUCH") && !feldGeaendert(DataSet, "ADRKATEGORIE")) return;
    const QVariant pid = DataSet.FieldByName(QStringLiteral("PID"))->Value();
    if (pid.isNull()) return;
    if (!TAAdrBuch->Active()) TAAdrBuch->Open();
    // The list holds suppliers and installers; for an entry of another type nothing is found and
    // the tariff row is posted without touching the address book.
    if (!TAAdrBuch->Locate(QStringLiteral("ID"), pid)) return;
    TAAdrBuch->Edit();
    TAAdrBuch->FieldByName(QStringLiteral("BEZEICHNUNG"))->SetValue(adrbuch->Value());
    TAAdrBuch->FieldByName(QStringLiteral("EINTRAGSTYP"))
        ->SetValue(DataSet.FieldByName(QStringLiteral("ADRKATEGORIE"))->Value());
    TAAdrBuch->Post();
}

void TDMTarifArtikel::SetRabattLieferant(const QVariant& LieferID)
{
    SetRabattLieferantFilter(FLTRabatt, LieferID);
}

// An open list is reloaded first so that an entry added since it was read can be found. The result
// of the search is not reported to the caller.
void TDMTarifArtikel::LocateLieferant(const QVariant& ID)
{
    if (TAAdrBuch->Active())
        TAAdrBuch->FullRefresh();
    else
        TAAdrBuch->Open();
    TAAdrBuch->Locate(QStringLiteral("ID"), ID);
}

void TDMTarifArtikel::CreatePerson(QVariant& Key)
{
    TDMTarif::CreatePerson(Key);
    if (!TAAdrBuch->Active()) TAAdrBuch->Open();
    TAAdrBuch->Append();
    // Key is read after the base call. ID and PERSON get the same value because MasterSelect joins
    // the person on the entry's ID, not on PERSON.
    TAAdrBuch->FieldByName(QStringLiteral("ID"))->SetValue(Key);
    TAAdrBuch->FieldByName(QStringLiteral("PERSON"))->SetValue(Key);
    TAAdrBuch->FieldByName(QStringLiteral("NAME1"))->SetAsString(QStringLiteral("?"));
    TAAdrBuch->FieldByName(QStringLiteral("BEZEICHNUNG"))->SetAsString(QStringLiteral("?"));
    // Without an entry type the new supplier would be missing from the supplier list it is chosen from.
    TAAdrBuch->FieldByName(QStringLiteral("EINTRAGSTYP"))->SetAsString(QStringLiteral("Lieferant"));
    TAAdrBuch->Post();
}

// The entry is posted before its ID is read and put into the tariff. Without an input callback, or
// when the input is cancelled, nothing is changed.
void TDMTarifArtikel::CreateLieferant()
{
    QString name;
    if (!Eingabe || !Eingabe(QStringLiteral("Neuer Lieferant"), name)) return;
    try {
        if (!TAAdrBuch->Active()) TAAdrBuch->Open();
        TAAdrBuch->Append();
        TAAdrBuch->FieldByName(QStringLiteral("NAME1"))->SetAsString(name);
        TAAdrBuch->FieldByName(QStringLiteral("EINTRAGSTYP"))->SetAsString(QStringLiteral("Lieferant"));
        TAAdrBuch->Post();
        const QVariant id = TAAdrBuch->FieldByName(QStringLiteral("ID"))->Value();
        // An edit that is already open is continued, so its other changes are posted together with
        // the supplier.
        if (!Editing(TAMaster)) TAMaster->Edit();
        TAMaster->FieldByName(QStringLiteral("LIEFERID"))->SetValue(id);
        TAMaster->Post();
        SetModified(true);
    } catch (const std::exception&) {
        // Applies while the new entry is still unposted; if the tariff row failed instead, the
        // address-book set is no longer in edit mode.
        if (Editing(TAAdrBuch)) TAAdrBuch->Cancel();
        MessageDlg(QStringLiteral("Fehler beim Anlegen des Lieferanten"), TMsgDlgType::Error, mbOK);
    }
}
