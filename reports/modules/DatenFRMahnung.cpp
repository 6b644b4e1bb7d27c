/*
 * Provides the dunning process: a proposal list of invoices whose customers owe more than a
 * minimum, the printed dunning letters, and their cancellation. The modules splice tables and
 * columns into inherited statements by text search, so they depend on the exact wording of those
 * statements. For a letter, the current dunning row drives an inner invoice module through its
 * MID, calculated fields add the bank account, the total and the payment codes, and a store is
 * told what was printed. Inner module and store are created in AfterConstruction, not in the
 * constructor. Proposal and cancellation pass one row or the whole list to a store, with a number
 * for the kind of action.
 */
#include "reports/modules/DatenFRMahnung.h"

#include "billing/core/DatenExecRechnung.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/texts/BusinessCodes.h"
#include "foundation/texts/DocumentTexts.h"
#include "platform/data/DataTypes.h"
#include "platform/data/Field.h"
#include "platform/firebird/SqlVar.h"
#include "reports/modules/DatenExecFRStoreListe.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/wizards/ReportSelection.h"

#include <cmath>

namespace {

const QString mh_kCrLf = QStringLiteral("\r\n");

// The proposal and the dunning invoices have no employee or route of their own.
QString mh_ohneMitarbeiter(QString sql)
{
    // The searched text must occur exactly once, spaces included. replace() changes every match,
    // so a second one in a subselect would gain the columns too, and without a match both columns
    // would be missing.
    sql.replace(QStringLiteral(" FROM VW_RECHNUNG R "),
                QStringLiteral(", CAST(NULL AS VARCHAR(1)) AS MITARBEITER, CAST(NULL AS INTEGER) AS ROUTE "
                               "FROM VW_RECHNUNG R "));
    return sql;
}

// A missing field and a null value both give an invalid QVariant, which callers turn into 0 with
// toInt() or an empty text with toString().
QVariant mh_wert(const data::DataSet& ds, const char* name)
{
    const data::Field* f = ds.FindField(QString::fromLatin1(name));
    return f && !f->IsNull() ? f->Value() : QVariant();
}

// Missing or null amounts count as zero, so the totals below can be added up without checking each
// part.
Currency mh_geld(const data::DataSet& ds, const char* name)
{
    const data::Field* f = ds.FindField(QString::fromLatin1(name));
    return f && !f->IsNull() ? Currency::fromDouble(f->AsFloat()) : Currency();
}

// A data set without the field is left as it is, with no error.
void mh_setze(data::DataSet& ds, const char* name, const QVariant& value)
{
    if (data::Field* f = ds.FindField(QString::fromLatin1(name))) f->SetValue(value);
}

// Adds a field that is filled in OnCalcFields instead of being read from the database. A size of 0
// keeps the default size of the field type.
template <class F> void mh_rechenfeld(data::DataSet& ds, const char* name, int size = 0)
{
    F* f = ds.AddField<F>(QString::fromLatin1(name), data::FieldKind::Calculated);
    if (size > 0) f->SetSize(size);
}

// The lists show the payment type by its name and a memo by its text, as the invoice window does; the
// stored value stays what a template or an export reads.
void mh_listentexte(data::DataSet& ds)
{
    if (data::Field* art = ds.FindField(QStringLiteral("ZAHLUNGSART")))
        art->OnGetText = [](data::Field& f, QString& text, bool displayText) {
            // The stored value is set first and replaced only for display, and only when it is a
            // number that has an entry in ZahlungsartTexte. Text that is no number, a negative
            // code or one past the end of the list appears as stored.
            text = f.AsString();
            if (!displayText || f.IsNull()) return;
            bool zahl = false;
            const int code = text.trimmed().toInt(&zahl);
            if (zahl && code >= 0 && code < ZahlungsartTexte().size()) text = ZahlungsartTexte().at(code);
        };
    for (data::Field* f : ds.Fields())
        if (f->DataType() == data::FieldType::Memo)
            f->OnGetText = [](data::Field& memo, QString& text, bool) { text = memo.AsString(); };
}

void mh_listentexteNachDemOeffnen(data::DataSet& ds)
{
    // Keeps a handler that is already set and runs it first. The text handlers are attached at
    // each open because they are looked up on the fields the data set has at that moment.
    auto vorher = ds.AfterOpen;
    ds.AfterOpen = [vorher](data::DataSet& offen) {
        if (vorher) vorher(offen);
        mh_listentexte(offen);
    };
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// TDMFRErstelleMahnung

TDMFRErstelleMahnung::TDMFRErstelleMahnung(QObject* owner) : TDMFRRechnungKonto(owner)
{
    setObjectName(QStringLiteral("DMFRErstelleMahnung"));
    // The join keeps only customers whose balance is above the minimum, not equal to it: with 100,
    // a balance of 100.00 is left out and 100.01 is listed. The refresh statement has no such
    // join, so after an action the row is found by its ID alone, whatever the customer's balance
    // is by then.
    TAMaster->SetSelectSQL(mh_ohneMitarbeiter(
        MasterSQL(QStringLiteral("JOIN GET_FAELLIGESSALDO(R.KUNDE, :FAELLIGKEITSDATUM, NULL, NULL, 'J') FS "
                                 "ON FS.SALDO > :MINDESTSALDO"),
                  QString())));
    // one invoice re-read after an action, as the list shows it
    TAMaster->SetRefreshSQL(mh_ohneMitarbeiter(MasterSQL(QString(), QStringLiteral("R.ID = :OLD_ID"))));
    auto vorher = TAMaster->BeforeOpen;
    // Both parameters are filled at each open, so a value given to SetMasterParam counts from the
    // next open. Until one is set, the minimum is 100 and the date 1 January 2100. FindParam is
    // checked because a statement may lack the parameter.
    TAMaster->BeforeOpen = [this, vorher](data::DataSet& ds) {
        if (vorher) vorher(ds);
        if (auto* p = TAMaster->FindParam(QStringLiteral("MINDESTSALDO")))
            p->SetValue(m_mindestsaldo.isNull() ? QVariant(100) : m_mindestsaldo);
        if (auto* p = TAMaster->FindParam(QStringLiteral("FAELLIGKEITSDATUM")))
            p->SetValue(m_faelligkeitsdatum.isNull() ? QVariant(QDate(2100, 1, 1)) : m_faelligkeitsdatum);
    };
    mh_listentexteNachDemOeffnen(*TAMaster);
}

TDMFRErstelleMahnung::~TDMFRErstelleMahnung() = default;

TDMExecFRStoreDruck* TDMFRErstelleMahnung::CreateStore()
{
    auto* store = CreateDataModule<TDMExecFRStoreMahnung>(this);
    store->ErrorText = QStringLiteral("Fehler beim Erstellen der Mahnung.");
    return store;
}

TDMExecFRStoreMahnung* TDMFRErstelleMahnung::mahnStore() const
{
    return qobject_cast<TDMExecFRStoreMahnung*>(Store());
}

void TDMFRErstelleMahnung::SetDefaultOrder()
{
    TDMFR::SetDefaultOrder();
    // The customer comes first so that all invoices of one customer stand together, then year,
    // firm and number.
    for (const char* f : {"R.KUNDE", "R.JAHR", "R.FIRMA", "R.RECHNR"})
        ORDMaster->AddOrderField(QString::fromLatin1(f));
}

void TDMFRErstelleMahnung::SetMasterParam(const QString& Name, const QVariant& Value)
{
    TDMFRRechnungKonto::SetMasterParam(Name, Value);
    // The values are only kept here; the BeforeOpen handler puts them into the statement. Setting
    // a null value brings the default back.
    if (Name.compare(QStringLiteral("Mindestsaldo"), Qt::CaseInsensitive) == 0) m_mindestsaldo = Value;
    if (Name.compare(QStringLiteral("Faelligkeitsdatum"), Qt::CaseInsensitive) == 0)
        m_faelligkeitsdatum = Value;
}

void TDMFRErstelleMahnung::refreshRow()
{
    if (TAMaster->Active() && !TAMaster->IsEmpty()) TAMaster->Refresh();
}

// Applies one action to the current row; Kind goes to StoreRow unchanged. It returns false without
// a current row, after an exception, or when StoreRow itself returns false. In this last case the
// row is still re-read, so the list shows what the database holds.
bool TDMFRErstelleMahnung::storeRow(int Kind)
{
    if (!TAMaster->Active() || TAMaster->IsEmpty()) return false;
    bool ok = false;
    try {
        // A transaction that is already running is kept and not started a second time.
        if (Store()->Transaction() && !Store()->Transaction()->Active())
            Store()->Transaction()->StartTransaction();
        // The EAbort handler has to stand before the general one, otherwise a refusal the user
        // already knows about would bring up a second message.
        ok = Store()->StoreRow(TAMaster, Kind);
    } catch (const data::EAbort&) {
        // refused or cancelled: the dunning module has told the user already
        Store()->EndTransaction(false, false);
        return false;
    } catch (const std::exception&) {
        MessageDlg(Store()->ErrorText, TMsgDlgType::Warning, mbOK);
        Store()->EndTransaction(false, false);
        return false;
    }
    refreshRow();
    return ok;
}

bool TDMFRErstelleMahnung::Mahnen()
{
    return storeRow(16);
}

bool TDMFRErstelleMahnung::AlleMahnen()
{
    // One call can change many rows, so the whole list is reopened instead of refreshing a single
    // row, whether or not StoreAll succeeded. The reopening runs BeforeOpen again and so uses the
    // current minimum and date.
    const bool ok = Store()->StoreAll(TAMaster, 16);
    ReopenDataSet(TAMaster);
    return ok;
}

bool TDMFRErstelleMahnung::AlleMahnsperrenAufheben()
{
    const bool ok = Store()->StoreAll(TAMaster, 32);
    ReopenDataSet(TAMaster);
    return ok;
}

void TDMFRErstelleMahnung::Uebergehen()
{
    if (!TAMaster->Active() || TAMaster->IsEmpty()) return;
    // Rows with MAHNTYP 3 are left alone. The value is trimmed first, so blanks padding the column
    // do not spoil the comparison.
    if (TAMaster->FieldByName(QStringLiteral("MAHNTYP"))->AsString().trimmed() == u"3") return;
    storeRow(64);
}

void TDMFRErstelleMahnung::MahnsperreAufheben()
{
    storeRow(32);
}

// Lets a click in the report dun the invoice it belongs to. The clicked object must be a
// TFRRoundRectView whose text is the invoice ID, for example "4711". Locate makes that invoice the
// current row, which is the row Mahnen then works on. Other objects, text that is no number and
// IDs outside the list give false.
bool TDMFRErstelleMahnung::ObjectClicked(Qt::MouseButton, Qt::KeyboardModifiers, const QString& Text,
                                         const QString&, const QString& ClassName)
{
    if (ClassName != u"TFRRoundRectView") return false;
    bool ok = false;
    const int id = Text.trimmed().toInt(&ok);
    if (!ok || !TAMaster->Active()) return false;
    if (!TAMaster->Locate(QStringLiteral("ID"), id)) return false;
    return Mahnen();
}

// ---------------------------------------------------------------------------------------------------------
// TDMFRMahnungBasis

TDMFRMahnungBasis::TDMFRMahnungBasis(QObject* owner) : TDMFRKundeVorlage(owner)
{
    setObjectName(QStringLiteral("DMFRMahnungBasis"));
    // The inherited customer statement is cut into its columns and its joins so that the dunning
    // can go between them. It must contain both " FROM KUNDE K" and " ORDER BY", and no WHERE of
    // its own, because one is appended below.
    QString sql = TAMaster->SelectSQL();
    const qsizetype von = sql.indexOf(QStringLiteral(" FROM KUNDE K"));
    const QString spalten = sql.left(von);
    QString joins = sql.mid(von + QStringLiteral(" FROM KUNDE K").size());
    joins.truncate(joins.indexOf(QStringLiteral(" ORDER BY")));
    // Joining MAHNUNG gives one row per dunning, so a customer with two dunnings appears twice.
    // The EXISTS condition drops dunnings that have no invoice. M.ID is named MID because the
    // invoice statements ask for :MID.
    TAMaster->SetSelectSQL(
        spalten +
        QStringLiteral(", M.ID AS MID, M.KUNDE AS MKUNDE, M.DATUM, M.DRUCKDATUM, M.GEDRUCKT, M.FIRMA, "
                       "M.GESAMTSALDO, M.GESAMTSPESEN, M.GESAMTVERZUGSZINSEN, M.MAHNSTUFE FROM KUNDE K "
                       "JOIN MAHNUNG M ON K.NUMMER = M.KUNDE") +
        joins +
        QStringLiteral(" WHERE EXISTS (SELECT * FROM MAHNUNG_RECHNUNG MR JOIN VW_RECHNUNG R ON "
                       "MR.RECHNUNGID = R.ID WHERE MR.MAHNUNGID = M.ID) ORDER BY K.NUMMER"));
    // The amounts recorded with the dunning stand beside the invoice's account figures. MR.SALDO
    // is renamed to MAHNSALDO so that it does not collide with RK.SALDO.
    TARechnung->SetSelectSQL(QStringLiteral(
        "SELECT R.ID, R.JAHR, R.FIRMA, R.RECHNR, R.RENR, R.KUNDE, R.DATUM, R.FAELLIG, R.RECHNUNGSBETRAG, "
        "R.STATUS, R.RECHNUNGART, RK.SALDO, RK.SOLL, RK.HABEN, MR.MAHNUNGID, MR.RECHNUNGID, MR.SALDO AS "
        "MAHNSALDO, MR.MAHNSTUFE, MR.MAHNSPESEN AS SPESENMAHNUNG, MR.VERZUGSZINSEN AS ZINSENMAHNUNG, "
        "F.NAME AS ERTRAGSGRUPPE FROM MAHNUNG_RECHNUNG MR JOIN RECHNUNG R ON MR.RECHNUNGID = R.ID "
        "JOIN RECHNUNGSKONTO RK ON R.ID = RK.ID LEFT JOIN BANKEINZUG B ON R.BANKEINZUG = B.ID "
        "LEFT JOIN FIXWERTE F ON R.ERTRAGSGRUPPE = F.TYPWERT WHERE MR.MAHNUNGID = :MID ORDER BY R.ID DESC"));
    mh_listentexteNachDemOeffnen(*TAMaster);
}

TDMFRMahnungBasis::~TDMFRMahnungBasis() = default;

// ---------------------------------------------------------------------------------------------------------
// TDMFRRechnungMahnung

TDMFRRechnungMahnung::TDMFRRechnungMahnung(QObject* owner) : TDMFRRechnung(owner)
{
    setObjectName(QStringLiteral("DMFRRechnungMahnung"));
    MSMaster = new TZPDataSource(this);
    MSMaster->setObjectName(QStringLiteral("MSMaster"));
    // Besides belonging to the dunning, an invoice must be of a firm that USER_FIRMA assigns to
    // the current database user. Invoices of other firms do not appear in the letter.
    QString sql = MasterSQL(QStringLiteral("JOIN MAHNUNG_RECHNUNG MR ON MR.RECHNUNGID = R.ID"),
                            QStringLiteral("MR.MAHNUNGID = :MID AND EXISTS (SELECT * FROM USER_FIRMA UF "
                                           "WHERE UF.USERNAME = CURRENT_USER AND UF.FIRMA = R.FIRMA)"),
                            QStringLiteral("R.JAHR, R.FIRMA, R.RECHNR"));
    // Adds the dunning amounts to the select list; TAMasterCalcFieldsMahnung reads them under
    // these names.
    sql.replace(QStringLiteral(" FROM VW_RECHNUNG R "),
                QStringLiteral(", MR.SALDO AS MAHNSALDO, MR.MAHNSTUFE, MR.MAHNSPESEN AS SPESENMAHNUNG, "
                               "MR.VERZUGSZINSEN AS ZINSENMAHNUNG FROM VW_RECHNUNG R "));
    TAMaster->SetSelectSQL(sql);
    // The :MID parameter gets its value through this data source, which
    // TDMFRMahnung::AfterConstruction connects to the dunning list.
    TAMaster->SetDataSource(MSMaster);
    // the invoice's own print fields first, then what the dunning asks of it
    auto rechnungsfelder = TAMaster->OnCalcFields;
    TAMaster->OnCalcFields = [this, rechnungsfelder](data::DataSet& ds) {
        if (rechnungsfelder) rechnungsfelder(ds);
        TAMasterCalcFieldsMahnung(ds);
    };
}

TDMFRRechnungMahnung::~TDMFRRechnungMahnung() = default;

void TDMFRRechnungMahnung::TAMasterCalcFieldsMahnung(data::DataSet& DataSet)
{
    // In a dunning letter the open amount is the dunned balance plus charges and interest: 100.00,
    // 5.00 and 1.20 give 106.20. It overwrites a value set by the invoice's own handler, which has
    // already run.
    if (data::Field* f = DataSet.FindField(QStringLiteral("Offen")))
        f->SetAsCurrency(mh_geld(DataSet, "MAHNSALDO") + mh_geld(DataSet, "SPESENMAHNUNG") +
                         mh_geld(DataSet, "ZINSENMAHNUNG"));
}

// ---------------------------------------------------------------------------------------------------------
// TDMFRMahnung

TDMFRMahnung::TDMFRMahnung(QObject* owner) : TDMFRMahnungBasis(owner)
{
    setObjectName(QStringLiteral("DMFRMahnung"));
    // Replaces the statement of the base class and adds, among others, EXTRARECHNUNG, which
    // UF_ZEITRAUM reads from the current row.
    TARechnung->SetSelectSQL(QStringLiteral(
        "SELECT R.ID, R.JAHR, R.FIRMA, R.RECHNR, R.RENR, R.KUNDE, R.DATUM, R.FAELLIG, R.RECHNUNGSBETRAG, "
        "R.STATUS, R.RECHNUNGART, R.EXTRARECHNUNG, R.VONMONAT, R.BISMONAT, RK.SALDO, RK.SOLL, RK.HABEN, "
        "MR.MAHNUNGID, MR.RECHNUNGID, MR.SALDO AS MAHNSALDO, MR.MAHNSTUFE, MR.MAHNSPESEN AS SPESENMAHNUNG, "
        "MR.VERZUGSZINSEN AS ZINSENMAHNUNG FROM MAHNUNG_RECHNUNG MR JOIN RECHNUNG R ON MR.RECHNUNGID = R.ID "
        "JOIN RECHNUNGSKONTO RK ON R.ID = RK.ID WHERE MR.MAHNUNGID = :MID ORDER BY R.ID DESC"));
    SPGetBank = new TZPQuery(this);
    SPGetBank->setObjectName(QStringLiteral("SPGetBank"));
    // Only active accounts are found, and the inner join also drops an account whose BLZ has no
    // row in BANK. Either case makes LoadBank return false.
    SPGetBank->SetSQL(QStringLiteral(
        "SELECT B.ID, B.BLZ, BANK.SWIFT, BANK.BANKNAME, B.KTONR, B.IBAN, B.SENDER, B.EMPFAENGER, "
        "B.EMPFAENGERZEILE1, B.EMPFAENGERZEILE2 FROM BANKKONTO B JOIN BANK ON B.BLZ = BANK.BLZ "
        "WHERE B.ID = :RECHBANKID AND B.AKTIV = 'J'"));
    SPGetBank->SetAutoStartTransaction(true);
    SPFirmaBank = new TZPQuery(this);
    SPFirmaBank->setObjectName(QStringLiteral("SPFirmaBank"));
    // Gives the firm's own account, used when the customer has none that can be loaded.
    SPFirmaBank->SetSQL(QStringLiteral("SELECT BANK FROM FIRMA WHERE BEZEICHNUNG = :FIRMA"));
    SPFirmaBank->SetAutoStartTransaction(true);
    for (const char* name : {"QRCode"})
        mh_rechenfeld<data::StringField>(*TAMaster, name, 400);
    mh_rechenfeld<TZPCurrencyField>(*TAMaster, "GesamtMahnbetrag");
    mh_rechenfeld<data::StringField>(*TAMaster, "SEPABetrag", 20);
    mh_rechenfeld<data::IntegerField>(*TAMaster, "RechBankID");
    for (const char* name :
         {"RechBankBLZ", "RechBankKTONR", "RechBankSWIFT", "RechBankIBAN", "RechBankBANKNAME",
          "RechBankSENDER", "RechBankEMPFAENGER", "RechBankEMPFAENGERZEILE1", "RechBankEMPFAENGERZEILE2"})
        mh_rechenfeld<data::StringField>(*TAMaster, name, 80);
    // ReadTrans may have been set by a base constructor before the two queries above existed, so
    // it is applied once more.
    if (ReadTrans) ApplyReadTransaction(ReadTrans);
}

TDMFRMahnung::~TDMFRMahnung()
{
    // Both helpers are deleted here, while TAMaster, to which the inner module's data source
    // points, still exists.
    delete m_rechnung;
    m_rechnung = nullptr;
    delete m_store;
    m_store = nullptr;
}

TDMExecFRStoreDruck* TDMFRMahnung::CreateStore()
{
    auto* store = CreateDataModule<TDMExecFRStoreDruck>(this);
    store->ErrorText = QStringLiteral("Mahnung kann nicht als gedruckt markiert werden.");
    return store;
}

void TDMFRMahnung::AfterConstruction()
{
    TDMFRMahnungBasis::AfterConstruction();
    ReportSelection().Bankkonto = 0;
    // The inner invoice module supplies the invoices of the dunning that is being printed.
    m_rechnung = CreateDataModule<TDMFRRechnungMahnung>(this);
    m_rechnung->setObjectName(QStringLiteral("MAHNRECHNUNG"));
    m_rechnung->setProperty("ReportPrefix", QStringLiteral("Rechnung"));
    // Couples the inner module to the dunning list: when the current dunning changes, its MID
    // selects the invoices.
    m_rechnung->MSMaster->SetDataSet(TAMaster);
    if (ReadTrans) m_rechnung->ApplyReadTransaction(ReadTrans);
    // The run parameters are sent after the inner module has been created, so that it is among the
    // modules told about them.
    SendeLaufparameter(this, PARA_RUECKSTAND, QStringLiteral("J"));
    SendeLaufparameter(this, PARA_RUECKMONAT, 12);
    // CreateStore is virtual and therefore called here and not in the constructor, where the
    // override in TDMFRMahnungStornieren would not be reached yet.
    m_store = CreateStore();
    m_store->SelectSQL(QStringLiteral("Mahnung"));
}

void TDMFRMahnung::ApplyReadTransaction(TZPTransaction* Transaction)
{
    TDMFRMahnungBasis::ApplyReadTransaction(Transaction);
    // The constructor can already call this method, before AfterConstruction has created the inner
    // module, hence the check.
    if (m_rechnung && Transaction) m_rechnung->ApplyReadTransaction(Transaction);
}

void TDMFRMahnung::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMFRMahnungBasis::ApplyTransaction(Transaction);
    if (m_store && Transaction) m_store->ApplyTransaction(Transaction);
}

void TDMFRMahnung::SetEngine(TDMREPEngineBasis* Engine)
{
    if (m_rechnung) m_rechnung->SetEngine(Engine);
    TDMFRMahnungBasis::SetEngine(Engine);
}

void TDMFRMahnung::ResetData()
{
    TDMFRMahnungBasis::ResetData();
    // No account ID equals -1 and is above 0, so the first LoadBank of the next run reads from the
    // database again.
    m_bankLoaded = -1;
    if (m_rechnung) m_rechnung->ResetData();
    if (m_store) {
        m_store->ResetPages();
        m_store->SelectSQL(QStringLiteral("Mahnung"));
    }
}

void TDMFRMahnung::ResetDataSets()
{
    TDMFRMahnungBasis::ResetDataSets();
    if (m_store) m_store->UseOwnTransaction();
}

void TDMFRMahnung::AfterPrint()
{
    TDMFRMahnungBasis::AfterPrint();
    if (m_rechnung) m_rechnung->AfterPrint();
    // Counterpart to UseOwnTransaction in ResetDataSets; it comes last, after the base class and
    // the inner module have finished their own work.
    if (m_store) m_store->CommitOwn();
}

void TDMFRMahnung::ClearParams()
{
    TDMFRMahnungBasis::ClearParams();
    // A normal run takes only dunnings not yet marked as printed. When copies are wanted, the
    // condition is removed explicitly, because one set by an earlier call would otherwise still
    // hide the printed ones.
    if (GetOptionStr(PARA_RECHNUNGSKOPIE) != u"J")
        FLTMaster->SetEqualCondition(QStringLiteral("M.GEDRUCKT"), QStringLiteral("N"));
    else
        FLTMaster->RemoveCondition(QStringLiteral("M.GEDRUCKT"));
    FLTMaster->SetActive(true);
}

QString TDMFRMahnung::GetRefIDString()
{
    const QString id = AufrufSchluessel(QStringLiteral("MAHNID"), this);
    // An ID such as 4711 becomes "(4711)"; without an answer the result stays empty and not "()".
    return id.isEmpty() ? QString() : u'(' + id + u')';
}

void TDMFRMahnung::DoProgress(int ProgressType, int Position)
{
    TDMFRMahnungBasis::DoProgress(ProgressType, Position);
    if (!m_store) return;
    // Progress types 1 and 2 both pass the page position to the store and differ only in the flag.
    // Other types end with the base class.
    if (ProgressType == 2) m_store->PagePrinted(Position, false);
    if (ProgressType == 1) m_store->PagePrinted(Position, true);
}

void TDMFRMahnung::RegisterUserFunctions()
{
    TDMFRMahnungBasis::RegisterUserFunctions();
    for (const auto& [deklaration, hilfe] : RechnungDruckFunktionen())
        AddUserFunction(deklaration, hilfe);
}

// Function names are compared without regard to case. Returning true means the call was handled
// here; names not listed go on to the base class.
bool TDMFRMahnung::ExecuteUserFunction(const QString& Name, QVariantList& Params, QVariant& Val)
{
    if (Name.compare(QStringLiteral("UF_Gedruckt"), Qt::CaseInsensitive) == 0) {
        if (m_store)
            m_store->AddPrinted(GetParam(Params, 0, true), GetParam(Params, 1, true),
                                GetParam(Params, 2, true));
        Val = QVariant();
        return true;
    }
    if (Name.compare(QStringLiteral("UF_OCRB"), Qt::CaseInsensitive) == 0) {
        // Set before anything can fail, so a missing invoice or an exception leaves an empty code
        // line.
        Val = QString();
        try {
            data::DataSet* r = m_rechnung ? m_rechnung->TAMaster : nullptr;
            if (r && r->Active() && !r->IsEmpty()) {
                // The third parameter is the amount, rounded to cents. The first two reach the
                // formatter in reverse order, while year, firm and number come from the inner
                // module's current invoice.
                const Currency betrag = Currency::fromDouble(GetParam(Params, 2, true).toDouble()).round(2);
                Val = FormatZahlscheinCodeZeile(mh_wert(*r, "JAHR").toInt(), mh_wert(*r, "FIRMA").toInt(),
                                                mh_wert(*r, "RECHNR").toInt(), betrag,
                                                GetParamStr(Params, 1, true), GetParamStr(Params, 0, true));
            }
        } catch (const std::exception&) {
            // a code line that cannot be made leaves the slip without one, as a missing account does
        }
        return true;
    }
    if (Name.compare(QStringLiteral("UF_ZEITRAUM"), Qt::CaseInsensitive) == 0) {
        // The flag comes from the current row of TARechnung, not from the inner module used for
        // UF_OCRB. Without a current row the period is worded as for an ordinary invoice.
        const bool extra = TARechnung->Active() && !TARechnung->IsEmpty() &&
                           TARechnung->FieldByName(QStringLiteral("EXTRARECHNUNG"))->AsString() == u"J";
        Val = GetAbrechnungszeitraumText(GetParam(Params, 0, true).toInt(), GetParam(Params, 1, true).toInt(),
                                         GetParam(Params, 2, true).toInt(), QString(), extra);
        return true;
    }
    return TDMFRMahnungBasis::ExecuteUserFunction(Name, Params, Val);
}

// Loads an account by its ID and copies the columns into m_bank, so the query can be closed again
// at once. It returns false when SPGetBank finds no row.
bool TDMFRMahnung::LoadBank(int BankID)
{
    // an ID of 0 or below never counts as the account already loaded
    if (BankID == m_bankLoaded && BankID > 0) return true;
    SPGetBank->Close();
    SPGetBank->ParamByName(QStringLiteral("RECHBANKID")).SetValue(BankID);
    SPGetBank->ExecQuery();
    const bool gefunden = !SPGetBank->Eof();
    if (gefunden) {
        m_bank.clear();
        for (const char* n : {"BLZ", "KTONR", "SWIFT", "IBAN", "BANKNAME", "SENDER", "EMPFAENGER",
                              "EMPFAENGERZEILE1", "EMPFAENGERZEILE2"})
            m_bank.insert(QString::fromLatin1(n), SPGetBank->FieldByName(QString::fromLatin1(n)).Value());
        m_bankLoaded = BankID;
    }
    SPGetBank->Close();
    return gefunden;
}

void TDMFRMahnung::TAMasterCalcFields(data::DataSet& DataSet)
{
    TDMFRMahnungBasis::TAMasterCalcFields(DataSet);
    // 1. the firm of the dunning
    const int firma = mh_wert(DataSet, "FIRMA").toInt();
    if (!TAFirma->Active()) TAFirma->Open();
    // Places TAFirma on the firm of this dunning, so that firm data read from it matches the
    // letter.
    TAFirma->Locate(QStringLiteral("BEZEICHNUNG"), firma);
    SPFirmaBank->Close();
    SPFirmaBank->ParamByName(QStringLiteral("FIRMA")).SetValue(firma);
    SPFirmaBank->ExecQuery();
    // A firm without a row gives account 0, the same value as a customer without an account.
    const int firmenBank =
        SPFirmaBank->Eof() ? 0 : SPFirmaBank->FieldByName(QStringLiteral("BANK")).AsInteger();
    SPFirmaBank->Close();

    // 2. the customer's account, else the firm's; a missing or inactive one gives the firm's
    int bankID = mh_wert(DataSet, "BANK").toInt();
    if (bankID == 0) bankID = firmenBank;
    if (!LoadBank(bankID)) {
        bankID = firmenBank;
        if (!LoadBank(bankID)) m_bank.clear();
    }
    mh_setze(DataSet, "RechBankID", bankID);
    QString iban = m_bank.value(QStringLiteral("IBAN")).toString();
    iban.remove(u' ');
    // An IBAN that is empty or fails the check is replaced by an Austrian one built from account
    // number and bank code. The spaces are removed beforehand, so a value stored in groups of four
    // is accepted.
    if (iban.isEmpty() || !CheckIban(iban))
        iban = BuildIbanAT(m_bank.value(QStringLiteral("KTONR")).toString(),
                           m_bank.value(QStringLiteral("BLZ")).toInt());
    // The target name is put together from the prefix and the column, so BLZ goes to RechBankBLZ.
    // IBAN is left out of this list because the checked or rebuilt value is written separately
    // below.
    for (const char* n : {"BLZ", "KTONR", "SWIFT", "BANKNAME", "SENDER", "EMPFAENGER", "EMPFAENGERZEILE1",
                          "EMPFAENGERZEILE2"})
        mh_setze(DataSet, (QByteArray("RechBank") + n).constData(), m_bank.value(QString::fromLatin1(n)));
    mh_setze(DataSet, "RechBankIBAN", iban);

    // 3. to 5.
    const Currency gesamt = mh_geld(DataSet, "GESAMTSALDO") + mh_geld(DataSet, "GESAMTSPESEN") +
                            mh_geld(DataSet, "GESAMTVERZUGSZINSEN");
    // The total of balance, charges and interest is used three times: as a currency field, as a
    // number of cents and as text in the QR code.
    if (data::Field* f = DataSet.FindField(QStringLiteral("GesamtMahnbetrag"))) f->SetAsCurrency(gesamt);
    // Rounding is needed because the product can fall just below the whole number: 19.99 * 100
    // gives 1998.99..., which a plain cast would cut to 1998.
    const qint64 cent = qint64(std::llround(gesamt.toDouble() * 100.0));
    // The cents are padded with zeros to 11 digits and closed with "<": 106.20 becomes 10620 and
    // then "00000010620<".
    mh_setze(DataSet, "SEPABetrag", QString::asprintf("%.11lld<", cent));
    // A dunning without a date gives an empty text, and the QR code then ends with "Mahnung vom ".
    const QVariant datum = mh_wert(DataSet, "DATUM");
    const QString datumText =
        datum.isNull() ? QString() : datum.toDateTime().date().toString(QStringLiteral("dd.MM.yyyy"));
    // The content follows the EPC layout for credit transfers, in which a value is recognised by
    // its line. The empty lines before and after the customer number must therefore stay, even
    // though they hold nothing. The amount always has two decimals and a point, as in EUR106.20.
    mh_setze(DataSet, "QRCode",
             QStringLiteral("BCD\r\n002\r\n2\r\nSCT\r\n") + m_bank.value(QStringLiteral("SWIFT")).toString() +
                 mh_kCrLf + m_bank.value(QStringLiteral("EMPFAENGERZEILE1")).toString() + mh_kCrLf + iban +
                 mh_kCrLf + QStringLiteral("EUR") + QString::number(gesamt.toDouble(), 'f', 2) + mh_kCrLf +
                 mh_kCrLf + mh_wert(DataSet, "NUMMER").toString() + mh_kCrLf + mh_kCrLf +
                 QStringLiteral("Mahnung vom ") + datumText);
}

// ---------------------------------------------------------------------------------------------------------
// TDMFRMahnungStornieren

TDMFRMahnungStornieren::TDMFRMahnungStornieren(QObject* owner) : TDMFRMahnung(owner)
{
    setObjectName(QStringLiteral("DMFRMahnungStornieren"));
    // Deletes only the link between dunning and invoice; the invoice itself stays. The OLD_
    // parameters refer to the row's values as they were read, and both columns are part of the
    // TARechnung statement.
    TARechnung->SetDeleteSQL(QStringLiteral(
        "DELETE FROM MAHNUNG_RECHNUNG WHERE MAHNUNGID = :OLD_MAHNUNGID and RECHNUNGID = :OLD_RECHNUNGID"));
}

TDMFRMahnungStornieren::~TDMFRMahnungStornieren() = default;

TDMExecFRStoreDruck* TDMFRMahnungStornieren::CreateStore()
{
    // Cancelling needs the dunning store and not the plain print store of the base class;
    // StornoAlle checks for exactly this type.
    auto* store = CreateDataModule<TDMExecFRStoreMahnung>(this);
    store->ErrorText = QStringLiteral("Mahnung kann nicht gelöscht werden");
    return store;
}

bool TDMFRMahnungStornieren::StornoAlle()
{
    if (!qobject_cast<TDMExecFRStoreMahnung*>(Store())) return false;
    // Kind 8 is passed here for the whole list and in Storno for the current row alone.
    return Store()->StoreAll(TAMaster, 8);
}

bool TDMFRMahnungStornieren::Storno()
{
    // Without an open list or a current row there is nothing to cancel, and the store is not
    // called.
    if (!TAMaster->Active() || TAMaster->IsEmpty()) return false;
    return Store()->StoreRow(TAMaster, 8);
}
