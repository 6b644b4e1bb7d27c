/*
 * Supplies the customer reports through a chain of modules, each built on the one before. The base
 * links customers to their objects and invoices, and invoices to their postings; TDMFRKundeVorlage
 * adds balances, read from KUNDENSALDEN while the calculated fields are worked out.
 * TDMFRKundeRechnung also drives an inner invoice module that follows the object rows. That module
 * is made in AfterConstruction, not in the constructor, so the forwarding methods check for it
 * first. The report selection and the run parameters are shared with the rest of the program.
 */
#include "reports/modules/DatenFRKunden.h"

#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "foundation/texts/DocumentTexts.h"
#include "platform/data/Field.h"
#include "reports/modules/DatenFRRechnungVarianten.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/wizards/ReportSelection.h"

namespace {

// The customer columns of every customer statement (also the dunning letters'). Dialect 1 refuses a
// table's own name once it has an alias, so the joins name the aliases.
const char* const ku_kKundeSpalten =
    "SELECT K.ID, K.PERSON AS PID, K.NUMMER, K.NUMMER AS KUNDE, K.ZAHLUNGSART, K.RECHTEXT, K.UIDNR, "
    "K.MANDATID, K.DETAILLIERT, K.FORMULARART, K.AKONTO, K.BANK, K.MAHNTYP, K.EMAILSYNTAX, K.SKONTO, "
    "K.RABATT, K.MAHNSPESEN, K.DRUCKRECHNUNG, K.SUCHCODE, K.STEUERNR, P.ANREDE, "
    "U_STR2NAME(P.TITEL, P.VORNAME, P.NAME1) AS TITELNAME, P.TITEL, P.VORNAME, P.NAME1, P.NAME2, P.NAME3, "
    "A.ID AS AID, U_STR2ADRESSE(A.STRASSE, P.HNR, P.HNRTXT) AS ADRESSE, A.STRASSE, P.HNR, P.HNRTXT, "
    "ORT.ID AS ORTID, ORT.STAAT, ORT.PLZ, ORT.ORT, ORT.GEMEINDENR, P.TEL1, P.TEL2, P.FAX, P.EMAIL, P.EMAIL2, "
    "P.EMAILPERMISSION, SP.BIC, SP.IBAN, SP.DATUMUNTERSCHRIFT";

// Brings in the aliases P, A, ORT and SP that ku_kKundeSpalten uses, so the two texts belong
// together behind a FROM that calls KUNDE K. With left joins a customer without a person, address
// or mandate still gives a row, with those columns null.
const char* const ku_kKundeJoins =
    " LEFT JOIN PERSON P ON K.PERSON = P.ID LEFT JOIN ADRESSE A ON P.ADRESSE = A.ID "
    "LEFT JOIN ORT ON A.ORT = ORT.ID LEFT JOIN SEPAMANDAT SP ON K.MANDATID = SP.ID";

TZPDataSet* ku_dataSet(QObject* owner, const char* name, const QString& sql, TZPDataSource* master)
{
    auto* ds = new TZPDataSet(owner);
    ds->setObjectName(QString::fromLatin1(name));
    ds->SetSelectSQL(sql);
    if (master) ds->SetDataSource(master);
    return ds;
}

TZPDataSource* ku_source(QObject* owner, const char* name, TZPDataSet* ds)
{
    auto* s = new TZPDataSource(owner);
    s->setObjectName(QString::fromLatin1(name));
    s->SetDataSet(ds);
    return s;
}

// F must have SetSize even where size stays 0, because the call is compiled for each field type
// used. A size of 0 keeps the field's own default.
template <class F> void ku_rechenfeld(data::DataSet& ds, const char* name, int size = 0)
{
    F* f = ds.AddField<F>(QString::fromLatin1(name), data::FieldKind::Calculated);
    if (size > 0) f->SetSize(size);
}

// A missing field is passed over without an error, so calculation code can run on a dataset that
// lacks some of the fields.
void ku_setze(data::DataSet& ds, const QString& name, const QVariant& value)
{
    if (data::Field* f = ds.FindField(name)) f->SetValue(value);
}

// These names serve twice: as calculated fields and, in upper case, as columns of SPGetSalden. A
// new name must therefore be in that query too, or FieldByName will not find it.
const char* const ku_kSaldenMaster[] = {"Saldo",      "FaelligesSaldo",      "Inkasso",
                                        "SaldoFirma", "FaelligesSaldoFirma", "InkassoFirma"};
// Objects also have the three balances per SAMMELNR, which the customer row lacks because it asks
// with a null SAMMELNR.
const char* const ku_kSaldenObjekt[] = {"Saldo",         "FaelligesSaldo",         "Inkasso",
                                        "SaldoSammelNr", "FaelligesSaldoSammelNr", "InkassoSammelNr",
                                        "SaldoFirma",    "FaelligesSaldoFirma",    "InkassoFirma"};

} // namespace

// Asks the program for the key that the calling window shows. The question coming back counts as
// no key: for "KUNDE" the answer "4711" is returned, while "kunde" or blanks give an empty text.
// Without a message handler the result is empty as well, so callers need only test isEmpty().
QString AufrufSchluessel(const QString& Frage, QObject* Sender)
{
    if (!ProgramMessageHandler()) return {};
    const QString antwort = SendProgramMessage(MSG_GET_CURRENT_KEY, Frage, Sender).toString().trimmed();
    return antwort.compare(Frage, Qt::CaseInsensitive) == 0 ? QString() : antwort;
}

// The value is stored before the message goes out, so a receiver that reads the parameter already
// sees the new one. Without a handler the parameter is still set.
void SendeLaufparameter(QObject* Sender, int Nummer, const QVariant& Wert)
{
    SetRunParameter(Nummer, Wert);
    if (ProgramMessageHandler())
        SendProgramMessage(MSG_OPTION_CHANGED, MakeOptionPayload(Nummer, Wert), Sender);
}

// ---------------------------------------------------------------------------------------------------------
// TDMFRKundenBasis

QString TDMFRKundenBasis::RechnungSQL(const QString& Extra)
{
    // Extra is pasted between the last column and FROM, so it must be empty or begin with a comma,
    // as ", RK.OFFEN" does. RECHNUNGSKONTO is an inner join: an invoice without its account row is
    // not listed, while one without a bank collection is.
    return QStringLiteral(
               "SELECT R.ID, R.JAHR, R.FIRMA, R.RECHNR, R.RENR, R.KUNDE, R.DATUM, R.FAELLIG, R.VONMONAT, "
               "R.BISMONAT, R.RECHNUNGSBETRAG, R.NETTOBETRAG, R.UST, R.STATUS, R.RECHNUNGART, R.SAMMELNR, "
               "R.EXTRARECHNUNG, R.SAMMELRECHNUNG, R.ZAHLUNGSART, R.TEXT, RK.ID AS RKID, RK.ERLOES_SOLL, "
               "RK.ERLOES_HABEN, RK.UST_SOLL, RK.UST_HABEN, RK.RK_STORNO AS STORNO, RK.EINGANG, RK.INKASSO, "
               "RK.SOLL, RK.HABEN, RK.SALDO, RK.RK_UST AS RKUST, RK.RK_MAHNSPESEN AS MAHNSPESEN, "
               "RK.RK_VERZUGSZINSEN AS VERZUGSZINSEN, B.ID AS BID, B.JAHR AS B_JAHR, B.LFDNR, B.BANKKONTO, "
               "B.DATEINAME, B.EDIFACT, B.EDINAME AS LISTE, B.DATUM AS EINZUGSDATUM, F.NAME AS "
               "ERTRAGSGRUPPE") +
           Extra +
           QStringLiteral(" FROM RECHNUNG R JOIN RECHNUNGSKONTO RK ON R.ID = RK.ID LEFT JOIN BANKEINZUG B ON "
                          "R.BANKEINZUG = B.ID LEFT JOIN FIXWERTE F ON R.ERTRAGSGRUPPE = F.TYPWERT "
                          "WHERE R.KUNDE = :NUMMER ORDER BY R.JAHR, R.FIRMA, R.RECHNR");
}

TDMFRKundenBasis::TDMFRKundenBasis(QObject* owner) : TDMFR(owner)
{
    setObjectName(QStringLiteral("DMFRKundenBasis"));
    TAMaster->SetSelectSQL(QString::fromLatin1(ku_kKundeSpalten) + QStringLiteral(" FROM KUNDE K") +
                           QString::fromLatin1(ku_kKundeJoins) + QStringLiteral(" ORDER BY K.NUMMER"));
    // The customer columns contain no year, but the object statement asks for :JAHR; this field
    // gives the master row a value of that name.
    ku_rechenfeld<data::IntegerField>(*TAMaster, "Jahr");
    TAMaster->OnCalcFields = [this](data::DataSet& ds) { TAMasterCalcFields(ds); };

    // the flat amount is stored net and shown gross at the installation's VAT rate
    TAObjekt = ku_dataSet(
        this, "TAObjekt",
        QStringLiteral(
            "SELECT O.ID, O.NUMMER, O.OBJEKT, O.JAHR, O.KUNDE, O.FIRMA, O.SAMMELNR, O.PID, O.ANREDE, "
            "O.TITEL, "
            "O.VORNAME, O.NAME1, O.NAME2, O.NAME3, O.TITELNAME, O.ADRESSE, O.STRASSE, O.HNR, O.HNRTXT, "
            "O.PLZ, "
            "O.ORT, O.TEL1, O.TEL2, O.EMAIL, O.SUCHCODE, O.OBJEKTTYP, O.INTERNEBEZEICHNUNG, O.AKTIVIERT, "
            "O.PREISKLASSE, PK.NAME AS PREISKLASSENNAME, O.MODUS, O.ALIQUOT, O.ROUTE, "
            "RO.KURZBEZEICHNUNG AS ROUTENKURZ, RO.ROUTENNAME, O.MITARBEITER, O.PAUSCHALBETRAG * CAST(:BRUTTO "
            "AS DOUBLE PRECISION) "
            "AS PAUSCHALBETRAG FROM JAHRESOBJEKTE O LEFT JOIN PREISKLASSE PK ON PK.ID = O.PREISKLASSE "
            "LEFT JOIN ROUTE RO ON RO.ID = O.ROUTE WHERE O.KUNDE = :NUMMER AND O.JAHR = :JAHR "
            "ORDER BY O.NUMMER"),
        SRMaster);
    SRObjekt = ku_source(this, "SRObjekt", TAObjekt);
    // At a VAT rate of 20 % the factor is 1.2, so a stored flat amount of 50 is delivered as 60.
    // Setting it at each opening lets a changed rate take effect without a new module.
    TAObjekt->BeforeOpen = [this](data::DataSet&) {
        // the parameter is set when the statement's parameters exist; a later statement may drop it
        if (auto* p = TAObjekt->FindParam(QStringLiteral("BRUTTO")))
            p->SetValue(1.0 + GetInstallationUstProz() / 100.0);
    };

    TARechnung = ku_dataSet(this, "TARechnung", RechnungSQL(QString()), SRMaster);
    SRRechnung = ku_source(this, "SRRechnung", TARechnung);
    // Hangs on the invoice, not on the customer: both rows have a column ID, and with SRMaster the
    // postings would be searched by the customer's ID.
    TABuchung = ku_dataSet(
        this, "TABuchung",
        QStringLiteral(
            "SELECT B.ID, B.DATUM, B.FIRMA, B.BUCHUNGSART, B.BELEGNR AS BELEG, B.TEXT, B.KUNDE, B.SOLLNR, "
            "B.SOLLBEZ, B.HABENNR, B.HABENBEZ, B.BETRAG, B.UST, B.BRUTTO FROM BUCHUNGSJOURNAL B "
            "WHERE B.RECHNUNG = :ID ORDER BY B.DATUM, B.ID"),
        SRRechnung);

    SPGetSalden = new TZPQuery(this);
    SPGetSalden->setObjectName(QStringLiteral("SPGetSalden"));
    SPGetSalden->SetSQL(QStringLiteral(
        "SELECT SALDO, FAELLIGESSALDO, INKASSO, SALDOSAMMELNR, FAELLIGESSALDOSAMMELNR, INKASSOSAMMELNR, "
        "SALDOFIRMA, FAELLIGESSALDOFIRMA, INKASSOFIRMA FROM KUNDENSALDEN (:KUNDE, :DATUM, :FIRMA, "
        ":SAMMELNR)"));
    // LeseSalden runs this query from calculated fields and starts no transaction itself, so the
    // query has to start one when needed.
    SPGetSalden->SetAutoStartTransaction(true);
    // Comes last, when the datasets and the query exist. In a constructor the call does not reach
    // overrides of derived classes, which must pass the transaction to their own parts themselves.
    if (ReadTrans) ApplyReadTransaction(ReadTrans);
}

TDMFRKundenBasis::~TDMFRKundenBasis() = default;

void TDMFRKundenBasis::SetDefaultOrder()
{
    TDMFR::SetDefaultOrder();
    // The search code goes before the number, so customers who share a code are still listed by
    // number. Without the flag the number alone decides.
    if (OrderBySuchcode) ORDMaster->AddOrderField(QStringLiteral("K.SUCHCODE"));
    ORDMaster->AddOrderField(QStringLiteral("K.NUMMER"));
    ORDMaster->Apply();
}

void TDMFRKundenBasis::ZPSoruceMessage(TZPMessage& Mess)
{
    TDMFR::ZPSoruceMessage(Mess);
    if (Mess.Msg != MSG_RECH_SELECTION) return;
    const QVariantList werte = Mess.Value.toList();
    if (werte.size() < 2) return;
    if (werte.at(0).toString().trimmed().compare(QStringLiteral("SUCHCODE"), Qt::CaseInsensitive) != 0)
        return;
    const QVariant wert = werte.at(1);
    // A Bool is taken as it is. Otherwise "J" or a number other than 0 switches the order on; "N",
    // "j" and "0" switch it off, since text that is no number converts to 0. Only the flag changes
    // here, and SetDefaultOrder turns it into an order.
    OrderBySuchcode =
        wert.typeId() == QMetaType::Bool ? wert.toBool() : (wert.toString() == u"J" || wert.toInt() != 0);
}

void TDMFRKundenBasis::ClearParams()
{
    TDMFR::ClearParams();
    const QString kunde = AufrufSchluessel(QStringLiteral("KUNDE"), this);
    // The master is closed before its filter changes, so that the next opening reads with the new
    // condition.
    TAMaster->Close();
    // a list run again from the menu lists every customer, not the one of an earlier window
    if (kunde.isEmpty())
        FLTMaster->RemoveCondition(QStringLiteral("K.Nummer"));
    else
        FLTMaster->SetEqualCondition(QStringLiteral("K.Nummer"), kunde);
    FLTMaster->SetActive(true);
    const QString sammelnr = AufrufSchluessel(QStringLiteral("SAMMELNR"), this);
    const QString objekt = AufrufSchluessel(QStringLiteral("OBJEKT"), this);
    // Both entries are written on each call, so no key of an earlier window stays behind. An empty
    // answer is stored as a null variant, which a reader can tell from an empty text.
    ReportSelection().SammelNr = sammelnr.isEmpty() ? QVariant() : QVariant(sammelnr);
    ReportSelection().AnlageObjekt = objekt.isEmpty() ? QVariant() : QVariant(objekt);
}

void TDMFRKundenBasis::TAMasterCalcFields(data::DataSet& DataSet)
{
    ku_setze(DataSet, QStringLiteral("Jahr"), GetOptionInt(1));
}

// ---------------------------------------------------------------------------------------------------------
// TDMFRKundeVorlage

TDMFRKundeVorlage::TDMFRKundeVorlage(QObject* owner) : TDMFRKundenBasis(owner)
{
    setObjectName(QStringLiteral("DMFRKundeVorlage"));
    for (const char* name : ku_kSaldenMaster)
        ku_rechenfeld<TZPCurrencyField>(*TAMaster, name);
    ku_rechenfeld<data::StringField>(*TAMaster, "MandatsReferenz", 35);
    ku_rechenfeld<data::DateTimeField>(*TAMaster, "DatumSaldo");

    // This statement has neither :JAHR nor :BRUTTO: it lists the customer's objects without a
    // year, and the BeforeOpen handler of the base finds no parameter to set. The alias O must
    // stay, as the object filter of TDMFRKundeRechnung names O.NUMMER.
    TAObjekt->SetSelectSQL(
        QStringLiteral("SELECT O.* FROM KEHROBJEKTE O WHERE O.KUNDE = :NUMMER ORDER BY O.NUMMER"));
    for (const char* name : ku_kSaldenObjekt)
        ku_rechenfeld<TZPCurrencyField>(*TAObjekt, name);
    TAObjekt->OnCalcFields = [this](data::DataSet& ds) { TAObjektCalcFields(ds); };
}

TDMFRKundeVorlage::~TDMFRKundeVorlage() = default;

// Starts with customer balances on and object balances off; a template changes this with
// UF_CalcSaldo.
void TDMFRKundeVorlage::AfterConstruction()
{
    TDMFRKundenBasis::AfterConstruction();
    KundenSaldo = true;
    ObjektSaldo = false;
    SendeLaufparameter(this, 1003, QStringLiteral("N"));
}

void TDMFRKundeVorlage::RegisterUserFunctions()
{
    TDMFRKundenBasis::RegisterUserFunctions();
    AddUserFunction(QStringLiteral("procedure UF_CalcSaldo(Kundensaldo, Objektsaldo: Integer)"),
                    QStringLiteral("Schaltet die Saldenberechnung ein (1) oder aus (0)"));
}

bool TDMFRKundeVorlage::ExecuteUserFunction(const QString& Name, QVariantList& Params, QVariant& Val)
{
    if (Name.compare(QStringLiteral("UF_CalcSaldo"), Qt::CaseInsensitive) == 0) {
        // Only "1" switches a balance on; "0", "2" or an empty text switches it off. Both switches
        // are set on each call, so UF_CalcSaldo(0, 1) also ends the customer balances. Val stays
        // empty because the function is declared as a procedure.
        KundenSaldo = GetParamStr(Params, 0, true).trimmed() == u"1";
        ObjektSaldo = GetParamStr(Params, 1, true).trimmed() == u"1";
        Val = QVariant();
        return true;
    }
    return TDMFRKundenBasis::ExecuteUserFunction(Name, Params, Val);
}

QDate TDMFRKundeVorlage::SaldoDatum()
{
    // a list run without a date choice shows the balances of today, not empty ones
    const QDate bis = ReportSelection().BisDatum;
    return bis.isValid() ? bis : ProgramNow().date();
}

// Runs the balance query and leaves it open, so the caller reads the columns from SPGetSalden and
// then closes it. False means that no row came back and no column may be read. A null Firma or
// SammelNr reaches the procedure as null.
bool TDMFRKundeVorlage::LeseSalden(const QString& Kunde, const QVariant& Firma, const QVariant& SammelNr)
{
    const QDate bis = SaldoDatum();
    SPGetSalden->Close();
    SPGetSalden->ParamByName(QStringLiteral("KUNDE")).SetValue(Kunde);
    SPGetSalden->ParamByName(QStringLiteral("DATUM")).SetValue(bis.isValid() ? QVariant(bis) : QVariant());
    SPGetSalden->ParamByName(QStringLiteral("FIRMA")).SetValue(Firma);
    SPGetSalden->ParamByName(QStringLiteral("SAMMELNR")).SetValue(SammelNr);
    SPGetSalden->ExecQuery();
    return !SPGetSalden->Eof();
}

void TDMFRKundeVorlage::TAMasterCalcFields(data::DataSet& DataSet)
{
    TDMFRKundenBasis::TAMasterCalcFields(DataSet);
    const data::Field* mandat = DataSet.FindField(QStringLiteral("MANDATID"));
    // The reference is made from the customer number, not from MANDATID, which only tells whether
    // there is a mandate. A null or 0 there clears the reference; with a MANDATID of 5, customer
    // "4711" gets the encoded text of "4711".
    if (!mandat || mandat->IsNull() || mandat->AsInteger() < 1)
        ku_setze(DataSet, QStringLiteral("MandatsReferenz"), QVariant());
    else
        ku_setze(DataSet, QStringLiteral("MandatsReferenz"),
                 EncodeUmlauts(DataSet.FieldByName(QStringLiteral("KUNDE"))->AsString()));
    // The balances cost one procedure call for each calculated row, so a template that shows none
    // can save them by switching them off.
    if (!KundenSaldo) return;
    const int firma = ReportSelection().Firma;
    // A selected Firma of 0 is passed as null; another number is passed as it stands.
    const bool gelesen = LeseSalden(DataSet.FieldByName(QStringLiteral("KUNDE"))->AsString(),
                                    firma == 0 ? QVariant() : QVariant(firma), QVariant());
    ku_setze(DataSet, QStringLiteral("DatumSaldo"), SaldoDatum());
    // The column name is the field name in upper case: "FaelligesSaldo" reads FAELLIGESSALDO.
    // Without a result row the fields are set to null, so no balance of another customer can
    // remain.
    for (const char* name : ku_kSaldenMaster) {
        const QString feld = QString::fromLatin1(name);
        ku_setze(DataSet, feld, gelesen ? SPGetSalden->FieldByName(feld.toUpper()).Value() : QVariant());
    }
    SPGetSalden->Close();
}

void TDMFRKundeVorlage::TAObjektCalcFields(data::DataSet& DataSet)
{
    if (!ObjektSaldo) return;
    // A missing field and a null both give a null variant, so an object without a SAMMELNR asks
    // with null rather than with 0 or an empty text.
    const auto wert = [&DataSet](const char* name) {
        const data::Field* f = DataSet.FindField(QString::fromLatin1(name));
        return f && !f->IsNull() ? f->Value() : QVariant();
    };
    // Firma comes from the object row here, not from the report selection as for the customer.
    const bool gelesen = LeseSalden(wert("KUNDE").toString(), wert("FIRMA"), wert("SAMMELNR"));
    for (const char* name : ku_kSaldenObjekt) {
        const QString feld = QString::fromLatin1(name);
        ku_setze(DataSet, feld, gelesen ? SPGetSalden->FieldByName(feld.toUpper()).Value() : QVariant());
    }
    SPGetSalden->Close();
}

// ---------------------------------------------------------------------------------------------------------
// TDMFRKunden

TDMFRKunden::TDMFRKunden(QObject* owner) : TDMFRKundeVorlage(owner)
{
    setObjectName(QStringLiteral("DMFRKunden"));
    // Replaces the whole statement by the same text with one column more; the link to the customer
    // row stays.
    TARechnung->SetSelectSQL(RechnungSQL(QStringLiteral(", RK.OFFEN")));
}

TDMFRKunden::~TDMFRKunden() = default;

// ---------------------------------------------------------------------------------------------------------
// TDMFRKundeRechnung

TDMFRKundeRechnung::TDMFRKundeRechnung(QObject* owner) : TDMFRKundeVorlage(owner)
{
    setObjectName(QStringLiteral("DMFRKundeRechnung"));
    FLTObjekt = new TZPFilter(this);
    FLTObjekt->setObjectName(QStringLiteral("FLTObjekt"));
    FLTObjekt->SetDataSet(TAObjekt);
}

TDMFRKundeRechnung::~TDMFRKundeRechnung()
{
    // The inner module is linked to TAObjekt, and its AfterOpen handler uses this object. It is
    // therefore deleted first, while the outer module and its datasets still exist.
    delete m_rechnung;
    m_rechnung = nullptr;
}

void TDMFRKundeRechnung::AfterConstruction()
{
    TDMFRKundeVorlage::AfterConstruction();
    m_rechnung = CreateDataModule<TDMFRRechnungFuerKunde>(this);
    m_rechnung->setObjectName(QStringLiteral("KUNDERECHNUNG"));
    m_rechnung->setProperty("ReportPrefix", QStringLiteral("Rechnung"));
    // The inner invoices follow the current object, unlike TARechnung, which follows the customer.
    m_rechnung->MSMaster->SetDataSet(TAObjekt);
    // The read transaction may have been set before the inner module existed, so it is handed over
    // now.
    if (ReadTrans) m_rechnung->ApplyReadTransaction(ReadTrans);
    // The objects are opened afresh for every customer, which closes their invoices: once a report has
    // opened the invoices, they follow every opening of the objects.
    auto vorher = TAObjekt->AfterOpen;
    TAObjekt->AfterOpen = [this, vorher](data::DataSet& ds) {
        // The handler found here is kept and runs first, so this step adds to it instead of
        // replacing it.
        if (vorher) vorher(ds);
        if (m_rechnungFolgt && m_rechnung && !m_rechnung->TAMaster->Active()) m_rechnung->TAMaster->Open();
    };
    auto innen = m_rechnung->TAMaster->AfterOpen;
    // Once the report opens the invoices for the first customer, the flag is true. At the second
    // customer TAObjekt opens again, finds the inner master closed and opens it without a further
    // call from the report. The flag holds until ResetData.
    m_rechnung->TAMaster->AfterOpen = [this, innen](data::DataSet& ds) {
        if (innen) innen(ds);
        m_rechnungFolgt = true;
    };
    // arrears of all months
    SendeLaufparameter(this, PARA_RUECKSTAND, QStringLiteral("J"));
    SendeLaufparameter(this, PARA_RUECKMONAT, 12);
}

void TDMFRKundeRechnung::ApplyReadTransaction(TZPTransaction* Transaction)
{
    TDMFRKundeVorlage::ApplyReadTransaction(Transaction);
    // A null transaction is not passed on, so the inner module then keeps the one it has.
    if (m_rechnung && Transaction) m_rechnung->ApplyReadTransaction(Transaction);
}

void TDMFRKundeRechnung::SetEngine(TDMREPEngineBasis* Engine)
{
    // the inner module first: the last bound module answers the user functions
    if (m_rechnung) m_rechnung->SetEngine(Engine);
    TDMFRKundeVorlage::SetEngine(Engine);
}

void TDMFRKundeRechnung::ResetData()
{
    TDMFRKundeVorlage::ResetData();
    // Cleared before the inner reset, so that an opening of the objects does not bring the
    // invoices back before a report has asked for them again.
    m_rechnungFolgt = false;
    if (m_rechnung) m_rechnung->ResetData();
}

void TDMFRKundeRechnung::AfterPrint()
{
    TDMFRKundeVorlage::AfterPrint();
    if (m_rechnung) m_rechnung->AfterPrint();
}

void TDMFRKundeRechnung::DoProgress(int ProgressType, int Position)
{
    TDMFRKundeVorlage::DoProgress(ProgressType, Position);
    // Types other than 1 and 2 stay with the outer module.
    if (m_rechnung && (ProgressType == 1 || ProgressType == 2))
        m_rechnung->DoProgress(ProgressType, Position);
}

void TDMFRKundeRechnung::ClearParams()
{
    TDMFRKundeVorlage::ClearParams();
    // the object the calling window shows restricts the customer's objects, not the customers
    const QString objekt = AufrufSchluessel(QStringLiteral("OBJEKT"), this);
    // The filter lives as long as the module, so an empty key has to remove the condition;
    // otherwise the object of the previous run would still restrict the list.
    if (objekt.isEmpty())
        FLTObjekt->RemoveCondition(QStringLiteral("O.NUMMER"));
    else
        FLTObjekt->SetEqualCondition(QStringLiteral("O.NUMMER"), objekt);
    FLTObjekt->SetActive(true);
    if (m_rechnung) m_rechnung->ClearParams();
}

void TDMFRKundeRechnung::RegisterUserFunctions()
{
    TDMFRKundeVorlage::RegisterUserFunctions();
    for (const auto& [deklaration, hilfe] : RechnungDruckFunktionen())
        AddUserFunction(deklaration, hilfe);
}

bool TDMFRKundeRechnung::ExecuteUserFunction(const QString& Name, QVariantList& Params, QVariant& Val)
{
    // The functions named here are answered by the inner module, which works on the invoice rows.
    // A name not in this list goes to the base classes, as UF_CalcSaldo does, so a further invoice
    // function must be added here to reach the inner module.
    for (const char* name :
         {"UF_ZEITRAUM", "UF_Preis", "UF_Calculate", "UF_CalculateGroup", "UF_OCRB", "UF_Gedruckt"})
        if (m_rechnung && Name.compare(QString::fromLatin1(name), Qt::CaseInsensitive) == 0)
            return m_rechnung->ExecuteUserFunction(Name, Params, Val);
    return TDMFRKundeVorlage::ExecuteUserFunction(Name, Params, Val);
}

// Restricts a customer filter to customers with at least one invoice that meets the enabled
// conditions of the inner module. The statement behind Filter must call the customer table K.
// Without a filter or an inner module nothing changes.
void TDMFRKundeRechnung::SetRechnungFilter(TZPFilter* Filter)
{
    if (!Filter || !m_rechnung) return;
    QString text = QStringLiteral("(EXISTS (SELECT * FROM RECHNUNG R WHERE R.KUNDE=K.NUMMER ");
    // The texts are taken over word for word and must suit the alias R of the subquery: "R.JAHR =
    // 2026" becomes " AND R.JAHR = 2026". Disabled and blank conditions are left out, as a blank
    // one would leave an AND without an operand.
    for (const auto& c : m_rechnung->FLTMaster->Conditions().items())
        if (c.enabled && !c.text.trimmed().isEmpty()) text += QStringLiteral(" AND ") + c.text;
    // Invoices with SAMMELRECHNUNG or EXTRARECHNUNG other than 'N' do not count, so a customer who
    // has only such invoices is not listed.
    text += QStringLiteral(" AND (R.SAMMELRECHNUNG='N') AND (R.EXTRARECHNUNG='N') ))");
    Filter->SetCondition(QStringLiteral("RECHNUNGEN"), text, true);
    Filter->Apply();
}
