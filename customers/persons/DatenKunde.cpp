/*
 * Loads and saves customers together with their person and address, and shows their properties,
 * invoices and the bank accounts beside them. The constructor sets up the SQL, the calculated
 * fields and the handlers; InitDetails then ties the property and invoice lists to the current
 * customer through :NUMMER. Master and input data run in the writing transaction, the three lists
 * in the reading one when there is one. While a customer is edited, the dunning type follows the
 * payment type. A delete is first checked against properties and invoices, and a refusal by the
 * database is reported in the customer's terms.
 */
#include "customers/persons/DatenKunde.h"

#include "customers/persons/INotizModule.h"
#include "customers/persons/NeighbourSeams.h"
#include "customers/persons/NummerVorschlag.h"
#include "foundation/data/NamedComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPFields.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/DocumentTexts.h"
#include "platform/data/Field.h"

namespace {

// Has no WHERE and no ORDER BY, because the constructor appends the WHERE of the refresh to this
// very text. The alias PID must stay, as insert and update bind :PID.
const QString kKdMasterSelect = QStringLiteral(
    "SELECT K.ID, K.PERSON AS PID, K.NUMMER, K.ZAHLUNGSART, K.RECHTEXT, K.UIDNR, K.DETAILLIERT, K.FORMULARART, "
    "K.AKONTO, K.BANK, K.MAHNTYP, K.SKONTO, K.RABATT, K.MAHNSPESEN, K.SUCHCODE, K.VERRECHNUNGSART, "
    "K.AUFTRAGSREFERENZ, K.EMAILSYNTAX, K.STEUERNR, K.ERECHNUNG, K.DRUCKRECHNUNG, K.MANDATID, A.ID AS AID, "
    "A.STRASSE, ORT.ID AS ORTID, ORT.STAAT, ORT.PLZ, ORT.ORT, ORT.GEMEINDENR, "
    "U_STR2NAME(P.TITEL, P.VORNAME, P.NAME1) AS TITELNAME, U_STR2ADRESSE(A.STRASSE, P.HNR, P.HNRTXT) AS ADRESSE, "
    "P.ANREDE, P.TITEL, P.VORNAME, P.NAME1, P.NAME2, P.NAME3, P.TEL1, P.TEL2, P.FAX, P.EMAIL, P.EMAILPERMISSION, "
    "P.BLZ, P.KTONR, SM.BIC, SM.IBAN "
    "FROM KUNDE K LEFT JOIN PERSON P ON P.ID = K.PERSON LEFT JOIN ADRESSE A ON A.ID = P.ADRESSE "
    "LEFT JOIN ORT ON ORT.ID = A.ORT LEFT JOIN SEPAMANDAT SM ON SM.ID = K.MANDATID");

// The customer comes from the OBJEKT_JAHR row of the year in O.JAHR; rows of other years do not
// put a property on the list.
const QString kKdObjektSelect = QStringLiteral(
    "SELECT O.ID, O.NUMMER, O.AKTIVIERT, O.OBJEKTTYP, O.JAHR, OJ.KUNDE, OJ.PREISKLASSE, OJ.ALIQUOT, "
    "OJ.JAHRESABSCHLUSS, OJ.FIRMA, OJ.MODUS, OJ.PAUSCHALBETRAG, OJ.ABRECHNEN, OJ.OBJGEB, OJ.SAMMELNR, "
    "OJ.KEHRBUCHTEXT, U_STR2NAME(P.TITEL, P.VORNAME, P.NAME1) AS TITELNAME, P.NAME1, P.NAME2, P.NAME3, P.TEL1, "
    "P.TEL2, U_STR2ADRESSE(A.STRASSE, P.HNR, P.HNRTXT) AS ADRESSE, ORT.PLZ, ORT.ORT "
    "FROM OBJEKT O JOIN OBJEKT_JAHR OJ ON OJ.OBJEKT = O.NUMMER AND OJ.JAHR = O.JAHR "
    "LEFT JOIN PERSON P ON P.ID = OJ.BEWOHNER LEFT JOIN ADRESSE A ON A.ID = P.ADRESSE "
    "LEFT JOIN ORT ON ORT.ID = A.ORT WHERE OJ.KUNDE = :NUMMER ORDER BY OJ.SAMMELNR, O.NUMMER");

// The property an invoice is addressed by is the first of its shares ("#OBJEKT" of the e-mail texts).
const QString kKdRechnungSelect = QStringLiteral(
    "SELECT R.ID, R.JAHR, R.FIRMA, R.RECHNR, R.RENR, R.KUNDE, R.DATUM, R.VONMONAT, R.BISMONAT, R.NETTOBETRAG, "
    "R.UST, R.RUECKSTAND, R.MAHNSPESEN, R.VERZUGSZINSEN, R.RECHNUNGSBETRAG, R.SAMMELRECHNUNG, R.EXTRARECHNUNG, "
    "R.STATUS, R.RECHNUNGART, R.UEBERNOMMEN, R.SAMMELNR, R.SOLL, R.HABEN, R.SALDO, R.EINGANG, "
    "(SELECT MIN(OA.OBJEKT) FROM OBJEKTABRECHNUNG OA WHERE OA.RECHNUNG = R.ID) AS OBJEKT, K.EMAILSYNTAX, "
    "K.AUFTRAGSREFERENZ, B.ID AS EZID, B.JAHR AS EZJAHR, B.LFDNR AS EZLFDNR, B.DATEINAME AS EZDATEI, "
    "B.DATUM AS EZDATUM "
    "FROM VW_RECHNUNG R JOIN KUNDE K ON K.NUMMER = R.KUNDE LEFT JOIN BANKEINZUG B ON B.ID = R.BANKEINZUG "
    "WHERE R.KUNDE = :NUMMER ORDER BY R.ID DESC");

// PERSON and NUMMER are set by the update statement in front of this list. ID and MANDATID are in
// neither, so saving a customer leaves both as they are.
const QString kKdSetColumns = QStringLiteral(
    "ZAHLUNGSART = :ZAHLUNGSART, RECHTEXT = :RECHTEXT, UIDNR = :UIDNR, DETAILLIERT = :DETAILLIERT, "
    "FORMULARART = :FORMULARART, AKONTO = :AKONTO, BANK = :BANK, MAHNTYP = :MAHNTYP, SKONTO = :SKONTO, "
    "RABATT = :RABATT, MAHNSPESEN = :MAHNSPESEN, SUCHCODE = :SUCHCODE, VERRECHNUNGSART = :VERRECHNUNGSART, "
    "AUFTRAGSREFERENZ = :AUFTRAGSREFERENZ, EMAILSYNTAX = :EMAILSYNTAX, STEUERNR = :STEUERNR, "
    "ERECHNUNG = :ERECHNUNG, DRUCKRECHNUNG = :DRUCKRECHNUNG");

// Size 0 leaves the field's own size alone, as for the currency fields; the text fields pass their
// limit.
template <class F> F* kdCalculated(TZPDataSet* ds, const char* name, int size = 0)
{
    F* f = ds->AddField<F>(QString::fromLatin1(name), data::FieldKind::Calculated);
    if (size > 0) f->SetSize(size);
    return f;
}

// A missing field and a Null date both give an empty text, which TARechnungCalcFields takes as "no
// receipt yet".
QString kdDatum(const data::Field* field)
{
    return field && !field->IsNull() ? field->AsDateTime().date().toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// Null counts as 0, so one empty amount does not spoil a sum: net 100, tax 20 and a Null arrears
// give 120.
double kdBetrag(const data::DataSet& ds, const char* name)
{
    const data::Field* f = NamedField(ds, name);
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

} // namespace

// Shown both by the check ahead of a delete and by the handler of a delete the database refused.
const QString TDMKunde::kLoeschWarnung = QStringLiteral(
    "Ein Kunde kann nur gelöscht werden, wenn keine Leistungen\n\rsowie keine Rechnungen zum Kunden vorhanden sind.");

TDMKunde::TDMKunde(QObject* owner) : TDMMasterPerson(owner)
{
    setObjectName(QStringLiteral("DMKunde"));
    TAMaster->SetSelectSQL(kKdMasterSelect);
    TAMaster->SetOrderClause(QStringLiteral("K.NUMMER"));
    // Rereads one customer through the same joins, so the person, address and mandate columns are
    // refreshed with it.
    TAMaster->SetRefreshSQL(kKdMasterSelect + QStringLiteral(" WHERE K.NUMMER = :NUMMER"));
    TAMaster->SetInsertSQL(QStringLiteral(
        "INSERT INTO KUNDE (ID, PERSON, NUMMER, ZAHLUNGSART, RECHTEXT, UIDNR, DETAILLIERT, FORMULARART, AKONTO, BANK, "
        "MAHNTYP, SKONTO, RABATT, MAHNSPESEN, SUCHCODE, VERRECHNUNGSART, AUFTRAGSREFERENZ, EMAILSYNTAX, STEUERNR, "
        "ERECHNUNG, DRUCKRECHNUNG) VALUES (:ID, :PID, :NUMMER, :ZAHLUNGSART, :RECHTEXT, :UIDNR, :DETAILLIERT, "
        ":FORMULARART, :AKONTO, :BANK, :MAHNTYP, :SKONTO, :RABATT, :MAHNSPESEN, :SUCHCODE, :VERRECHNUNGSART, "
        ":AUFTRAGSREFERENZ, :EMAILSYNTAX, :STEUERNR, :ERECHNUNG, :DRUCKRECHNUNG)"));
    // OLD_NUMMER is the number before the edit, so a renumbered customer is still found: changing
    // 120 to 125 sets NUMMER = 125 where NUMMER = 120.
    TAMaster->SetUpdateSQL(QStringLiteral("UPDATE KUNDE SET PERSON = :PID, NUMMER = :NUMMER, ") + kKdSetColumns +
                           QStringLiteral(" WHERE NUMMER = :OLD_NUMMER"));
    TAMaster->SetDeleteSQL(QStringLiteral("DELETE FROM KUNDE WHERE NUMMER = :OLD_NUMMER"));
    fb::FibDataSet::AutoUpdateOptions key;
    key.keyFields = QStringLiteral("NUMMER");
    TAMaster->SetAutoUpdateOptions(key);
    // The dunning type of a new customer is set right after the insert, never the column's default.
    TAMaster->OnApplyDefaultValue = [](data::DataSet&, data::Field& field, bool& applied) {
        // Other fields return with "applied" untouched and keep the usual handling of their
        // defaults.
        if (field.FieldName().compare(QLatin1String("MAHNTYP"), Qt::CaseInsensitive) != 0) return;
        field.Clear();
        applied = true;
    };
    TAMaster->AfterInsert = [this](data::DataSet& ds) { TAMasterAfterInsert(ds); };
    // This handler holds the event alone, so the base class step has to be called from it; the
    // module's own field handlers are set first.
    TAMaster->AfterOpen = [this](data::DataSet& ds) {
        TAMasterAfterOpen(ds);
        TDMVaterMaster::TAMasterAfterOpen(ds);
    };
    BindStateChange(TAMaster);

    TAEingabe->SetSelectSQL(QStringLiteral("SELECT * FROM EINGABE ORDER BY TYP, WERT"));

    SRObjekt = NamedSource(this, "SRObjekt");
    TAObjekt = NamedDataSet(this, "TAObjekt", kKdObjektSelect);
    TAObjekt->SetDeleteSQL(QStringLiteral("DELETE FROM OBJEKT WHERE NUMMER = :OLD_NUMMER"));
    // Only the property type can be saved from this list; the other columns are for display.
    TAObjekt->SetUpdateSQL(QStringLiteral("UPDATE OBJEKT SET OBJEKTTYP = :OBJEKTTYP WHERE NUMMER = :OLD_NUMMER"));
    SRObjekt->SetDataSet(TAObjekt);

    SRRechnung = NamedSource(this, "SRRechnung");
    TARechnung = NamedDataSet(this, "TARechnung", kKdRechnungSelect);
    TARechnung->SetDeleteSQL(QStringLiteral("DELETE FROM RECHNUNG WHERE ID = :OLD_ID"));
    kdCalculated<data::CurrencyField>(TARechnung, "Endbetrag");
    kdCalculated<data::CurrencyField>(TARechnung, "Spesen");
    kdCalculated<data::StringField>(TARechnung, "StrArt", 10);
    // The limits must hold the longest text the calc handler sets: "Korr.Gedr." here, and a date
    // or "Mahnspesen" in StrEingang, each take 10 of the 12 characters.
    kdCalculated<data::StringField>(TARechnung, "StrStatus", 12);
    kdCalculated<data::StringField>(TARechnung, "StrEingang", 12);
    kdCalculated<data::StringField>(TARechnung, "StrBankeinzugKurz", 30);
    kdCalculated<data::StringField>(TARechnung, "StrBankeinzugLang", 80);
    for (const char* name : {"TextBetreff", "TextDateiname", "TextAnrede", "TextErtragsGruppe"})
        kdCalculated<data::StringField>(TARechnung, name, 255);
    TARechnung->OnCalcFields = [this](data::DataSet& ds) { TARechnungCalcFields(ds); };
    SRRechnung->SetDataSet(TARechnung);

    SRBankkonto = NamedSource(this, "SRBankkonto");
    // The left join keeps accounts whose bank code has no row in BANK.
    TABankkonto = NamedDataSet(
        this, "TABankkonto",
        QStringLiteral("SELECT BK.*, B.BANKNAME FROM BANKKONTO BK LEFT JOIN BANK B ON B.BLZ = BK.BLZ ORDER BY BK.BLZ"));
    kdCalculated<data::StringField>(TABankkonto, "StrBankkonto", 120);
    TABankkonto->OnCalcFields = [this](data::DataSet& ds) { TABankkontoCalcFields(ds); };
    SRBankkonto->SetDataSet(TABankkonto);

    for (TZPDataSet* ds : {TAObjekt, TARechnung}) {
        BindErrorEvents(ds);
        // The window opens the list of the page it shows.
        ds->SetTag(1);
    }
    // Tagged like the other two lists but outside the loop, so BindErrorEvents is not called for
    // it.
    TABankkonto->SetTag(1);

    // The database keeps no reference from properties or invoices to the customer row: the module
    // looks before it deletes.
    SPKundeVerwendet = NamedQuery(
        this, "SPKundeVerwendet",
        QStringLiteral("SELECT FIRST 1 1 FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM OBJEKT WHERE KUNDE = :NUMMER) "
                       "OR EXISTS (SELECT 1 FROM OBJEKT_JAHR WHERE KUNDE = :NUMMER) "
                       "OR EXISTS (SELECT 1 FROM RECHNUNG WHERE KUNDE = :NUMMER)"));
    // MIN over no rows gives Null: at the highest number the query still returns one row, but
    // without a value.
    SPGetNewNumber = NamedQuery(this, "SPGetNewNumber",
                                QStringLiteral("SELECT MIN(Nummer) FROM Kunde WHERE Nummer>:AktuelleNummer"));
    // COUNT returns a row in any case; 0 means that the number is free.
    SPNummerVergeben = NamedQuery(this, "SPNummerVergeben",
                                  QStringLiteral("SELECT COUNT(*) FROM KUNDE WHERE NUMMER = :NUMMER"));
}

TDMKunde::~TDMKunde()
{
    // The destructor body runs before the base class destructors, so the mandate module goes while
    // the base parts of this module are still there. Deleting null, when no mandate was ever asked
    // for, does nothing.
    delete m_sepaMandat;
    m_sepaMandat = nullptr;
}

void TDMKunde::InitDetails()
{
    // The notes module takes conditions only: the notes of the properties whose customer is the current
    // one, which is what joining property and customer to the notes would give.
    if (auto* notiz = NeighbourModule<INotizModule>(NotizModule()))
        notiz->AddSelectLines(QStringLiteral("WHERE Notiz.Objekt IN (SELECT O.Nummer FROM Objekt O WHERE O.Kunde=:Nummer)"),
                              QStringLiteral("ORDER BY Erstelldatum DESC"));
    // Both selects contain :NUMMER, which comes from the current customer through this link. The
    // links are in place before the base class sets up its details.
    TAObjekt->SetDataSource(SRMaster);
    TARechnung->SetDataSource(SRMaster);
    TDMMasterPerson::InitDetails();
}

void TDMKunde::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMMasterPerson::ApplyTransaction(Transaction);
    for (TZPDataSet* ds : {TAMaster, TAEingabe})
        if (ds) ds->SetTransaction(Transaction);
    // The lists are put on the read transaction after the base call, so whatever that call gave
    // them does not stay. Without a read transaction this step is left out.
    if (TZPTransaction* read = ReadTransaction()) ApplyReadTransaction(read);
}

void TDMKunde::ApplyReadTransaction(TZPTransaction* Transaction)
{
    TDMMasterPerson::ApplyReadTransaction(Transaction);
    for (TZPDataSet* ds : {TAObjekt, TARechnung, TABankkonto})
        if (ds) ds->SetTransaction(Transaction);
}

// The mandate module is made on the first call and kept in m_sepaMandat for the later ones. It
// receives the transaction when it is made, provided that it is a TDMFIBVater.
TDMModuleVater* TDMKunde::GetSepaMandat()
{
    if (!m_sepaMandat) {
        m_sepaMandat = CreateModuleOfClass(QStringLiteral("TDMSepaMandat"), this);
        if (auto* fib = qobject_cast<TDMFIBVater*>(m_sepaMandat)) fib->SetTransaction(Transaction());
    }
    return m_sepaMandat;
}

// ---- numbers

void TDMKunde::GetNewNummer(QVariant& Nummer)
{
    // A closed or empty list has no current number; the proposal then starts from an empty text.
    const QString aktuell = TAMaster->Active() && !TAMaster->IsEmpty() ? NamedText(TAMaster, "NUMMER") : QString();
    Nummer = ProposeNummerNach(*SPGetNewNumber, *SPNummerVergeben, aktuell);
}

// ---- field rules

QString TDMKunde::ZahlungsartText(const QString& Wert)
{
    // An unknown or empty value gives an empty text and no error, since this is used for display.
    // The way back, ZahlungsartWert, raises instead.
    const QString w = Wert.trimmed();
    if (w == QLatin1String("0")) return QStringLiteral("Erlagschein");
    if (w == QLatin1String("1")) return QStringLiteral("Bankeinzug");
    if (w == QLatin1String("2")) return QStringLiteral("Bar");
    return QString();
}

QString TDMKunde::ZahlungsartWert(const QString& Text)
{
    const QString t = Text.trimmed();
    // Takes the digit or its name in any case: "1" and "bankeinzug" both give "1". An empty text
    // matches none of the three and raises.
    for (const QString& wert : {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")})
        if (t == wert || t.compare(ZahlungsartText(wert), Qt::CaseInsensitive) == 0) return wert;
    throw ERVFieldError(QStringLiteral("Unbekannte Zahlungsart"));
}

// The position in the list is the stored value, from 0 for "Erlagschein" to 8 for
// "Parteienabrechnung". A new text may only be added at the end; put in between, it would change
// the meaning of the stored numbers behind it.
const QStringList& TDMKunde::Formulararten()
{
    static const QStringList texte = {
        QStringLiteral("Erlagschein"),    QStringLiteral("Sammelrech"),    QStringLiteral("Spezial"),
        QStringLiteral("Vorschreibung"),  QStringLiteral("Lastschriften"), QStringLiteral("Einmalrechnung"),
        QStringLiteral("Emailrechnung"),  QStringLiteral("eRechnung"),     QStringLiteral("Parteienabrechnung")};
    return texte;
}

QString TDMKunde::FormularartText(int Wert)
{
    // Values outside 0 to 8 give an empty text instead of reading past the list.
    return Wert >= 0 && Wert < Formulararten().size() ? Formulararten().at(Wert) : QString();
}

QVariant TDMKunde::FormularartWert(const QString& Text)
{
    // Upper and lower case count here, unlike in ZahlungsartWert: "Spezial" gives 2, "spezial" is
    // not found and gives an empty variant.
    const qsizetype index = Formulararten().indexOf(Text.trimmed());
    return index < 0 ? QVariant() : QVariant(int(index));
}

// The dunning type is set in any case, while payment type and printed invoice are filled only when
// still Null, so that a value already there stays.
void TDMKunde::NeuerKunde(data::DataSet& DataSet, int ID)
{
    SetNamed(&DataSet, "ID", ID);
    SetNamed(&DataSet, "MAHNTYP", QStringLiteral("0"));
    if (NamedIsNull(&DataSet, "ZAHLUNGSART")) SetNamed(&DataSet, "ZAHLUNGSART", QStringLiteral("0"));
    if (NamedIsNull(&DataSet, "DRUCKRECHNUNG")) SetNamed(&DataSet, "DRUCKRECHNUNG", QStringLiteral("J"));
}

QString TDMKunde::MahntypFuerZahlungsart(const QString& Zahlungsart)
{
    // Direct debit ("1") leads to dunning type "3"; every other payment type, an empty one
    // included, leads to "0".
    return Zahlungsart.trimmed() == QLatin1String("1") ? QStringLiteral("3") : QStringLiteral("0");
}

void TDMKunde::TAMasterAfterOpen(data::DataSet& DataSet)
{
    if (data::Field* f = DataSet.FindField(QStringLiteral("ZAHLUNGSART"))) {
        f->OnGetText = [](data::Field& sender, QString& text, bool) {
            text = sender.IsNull() ? QString() : ZahlungsartText(sender.AsString());
        };
        // ZahlungsartWert raises before the assignment, so an unknown text leaves the field's
        // value unchanged.
        f->OnSetText = [](data::Field& sender, const QString& text) { sender.SetAsString(ZahlungsartWert(text)); };
        // The dunning type follows a new payment type at once, where the clerk sees it and may still
        // choose another one before saving.
        f->OnChange = [this](data::Field& sender) { ZahlungsartGeaendert(sender); };
    }
    for (const char* name : {"RABATT", "SKONTO"})
        if (auto* f = dynamic_cast<TZPCurrencyField*>(DataSet.FindField(QString::fromLatin1(name)))) {
            f->SetCurrency(false);
            f->SetAttachString(QStringLiteral(" %"));
        }
    // What the customer's numbers mean: a balance either way, fees and a cash discount never below
    // nothing, the discount a share of the invoice.
    data::SetValueRanges(DataSet, {{"AKONTO", -9999999.99, 9999999.99},
                                   {"MAHNSPESEN", 0, 9999.99},
                                   {"SKONTO", 0, 100}});
}

void TDMKunde::TAMasterAfterInsert(data::DataSet& DataSet)
{
    NeuerKunde(DataSet, NewID());
}

// Example with stored payment type "0" and dunning type "2": choosing "1" sets the dunning type to
// "3", and going back to "0" brings back "2", not the general "0".
void TDMKunde::ZahlungsartGeaendert(data::Field& Art)
{
    data::DataSet* ds = Art.DataSet();
    // Only an edit of an existing customer is followed. During an insert NeuerKunde itself sets
    // the payment type, and the dunning type "0" it chose stays.
    if (!ds || ds->State() != data::DataSetState::Edit) return;
    data::Field* mahntyp = ds->FindField(QStringLiteral("MAHNTYP"));
    if (!mahntyp) return;
    // Back at the stored payment type, the stored dunning type is back too.
    if (Art.OldValue().toString() == Art.AsString())
        mahntyp->SetValue(mahntyp->OldValue());
    else
        mahntyp->SetAsString(MahntypFuerZahlungsart(Art.AsString()));
}

// ---- invoice texts

void TDMKunde::TARechnungCalcFields(data::DataSet& DataSet)
{
    // Endbetrag takes in the arrears but neither dunning charges nor default interest; those two
    // are added up separately in Spesen.
    SetNamed(&DataSet, "Endbetrag",
             kdBetrag(DataSet, "NETTOBETRAG") + kdBetrag(DataSet, "UST") + kdBetrag(DataSet, "RUECKSTAND"));
    SetNamed(&DataSet, "Spesen", kdBetrag(DataSet, "MAHNSPESEN") + kdBetrag(DataSet, "VERZUGSZINSEN"));

    QString art;
    if (NamedText(DataSet, "SAMMELRECHNUNG") == QLatin1String("J")) art = QStringLiteral("Sammel");
    const QString extra = NamedText(DataSet, "EXTRARECHNUNG");
    // EXTRARECHNUNG is looked at last and wins: an invoice marked "J" in both columns shows
    // "Extra", not "Sammel".
    if (extra == QLatin1String("J")) art = QStringLiteral("Extra");
    else if (extra == QLatin1String("X")) art = QStringLiteral("Teil");
    SetNamed(&DataSet, "StrArt", art);

    // STATUS is the index into this list ("1" is "Erstellt", "5" is "Bezahlt"), so the order must
    // not change.
    static const QStringList status = {QStringLiteral("Gelöscht"),   QStringLiteral("Erstellt"),
                                       QStringLiteral("Gedruckt"),   QStringLiteral("Korr."),
                                       QStringLiteral("Korr.Gedr."), QStringLiteral("Bezahlt"),
                                       QStringLiteral("Teilw. bez"), QStringLiteral("Storniert"),
                                       QStringLiteral("Mahnung")};
    bool ok = false;
    // The ok flag is needed because toInt gives 0 on failure: without it an empty or unreadable
    // status would show as "Gelöscht". Numbers from 9 up give an empty text.
    const int s = NamedText(DataSet, "STATUS").trimmed().toInt(&ok);
    SetNamed(&DataSet, "StrStatus", ok && s >= 0 && s < status.size() ? status.at(s) : QString());

    const data::Field* lfdnr = NamedField(DataSet, "EZLFDNR");
    // The left join leaves these columns Null for an invoice without a direct debit; both texts
    // are then emptied.
    if (!lfdnr || lfdnr->IsNull()) {
        SetNamed(&DataSet, "StrBankeinzugKurz", QString());
        SetNamed(&DataSet, "StrBankeinzugLang", QString());
    } else {
        const QString datum = kdDatum(NamedField(DataSet, "EZDATUM"));
        SetNamed(&DataSet, "StrBankeinzugKurz", lfdnr->AsString() + u'-' + datum);
        // Number 12 of the year 2024 reads "Bankeinzug Nr 12-2024 vom ", then the date and " in
        // Datei"; the short text is the number, a hyphen and the date.
        SetNamed(&DataSet, "StrBankeinzugLang",
                 QStringLiteral("Bankeinzug Nr ") + lfdnr->AsString() + u'-' + NamedText(DataSet, "EZJAHR") +
                     QStringLiteral(" vom ") + datum + QStringLiteral(" in Datei"));
    }

    // A receipt date goes before the dunning stage: once EINGANG is filled, "2. Mahnung" is no
    // longer shown. Any other RECHNUNGART without a date leaves the text empty.
    QString eingang = kdDatum(NamedField(DataSet, "EINGANG"));
    if (eingang.isEmpty()) {
        const QString rechnungart = NamedText(DataSet, "RECHNUNGART").trimmed();
        if (rechnungart == QLatin1String("1")) eingang = QStringLiteral("1. Mahnung");
        else if (rechnungart == QLatin1String("2")) eingang = QStringLiteral("2. Mahnung");
        else if (rechnungart == QLatin1String("3")) eingang = QStringLiteral("3. Mahnung");
        else if (rechnungart == QLatin1String("I")) eingang = QStringLiteral("Inkasso");
        else if (rechnungart == QLatin1String("M")) eingang = QStringLiteral("Mahnspesen");
    }
    SetNamed(&DataSet, "StrEingang", eingang);

    // The syntax is a column of the customer, joined to each invoice; when it is Null, the e-mail
    // texts are not worked out.
    if (!NamedIsNull(&DataSet, "EMAILSYNTAX")) ApplyEmailSyntax(DataSet);
}

void TDMKunde::TABankkontoCalcFields(data::DataSet& DataSet)
{
    SetNamed(&DataSet, "StrBankkonto",
             NamedText(DataSet, "BLZ") + QStringLiteral(" - ") + NamedText(DataSet, "KTONR") + QStringLiteral("  /  ") +
                 NamedText(DataSet, "BANKNAME"));
}

// ---- refused deletes and messages

bool TDMKunde::IsKundenDataSet(const data::DataSet& DataSet) const
{
    // Compares addresses, so just these three data sets of this very module count. Bank accounts
    // and input data are left to the person handler.
    return &DataSet == TAMaster || &DataSet == TAObjekt || &DataSet == TARechnung;
}

void TDMKunde::RaiseDeleteError(data::DataSet& DataSet, int ConstraintNumber, data::DataAction& Action)
{
    if (!IsKundenDataSet(DataSet)) {
        TDMMasterPerson::RaiseDeleteError(DataSet, ConstraintNumber, Action);
        return;
    }
    // The error handler has already written the failure down; the user learns the rule and the delete
    // ends without a second message.
    MessageDlg(kLoeschWarnung, TMsgDlgType::Warning, mbOK);
    Action = data::DataAction::Abort;
}

void TDMKunde::RaiseDatabaseException(data::DataSet& DataSet, const QString& ServerMessage)
{
    // A refused delete leaves the data set browsing; a refused post is in edit or insert state.
    if (IsKundenDataSet(DataSet) && DataSet.State() == data::DataSetState::Browse) {
        if (&DataSet == TAMaster) throw ERVDeleteError(QStringLiteral("Der Kunde kann nicht gelöscht werden"));
        if (&DataSet == TAObjekt) throw ERVDeleteError(QStringLiteral("Das Objekt kann nicht gelöscht werden"));
        // Only TARechnung is left at this point. Another data set added to IsKundenDataSet needs
        // its own branch above, or its refusal would be reported as one of an invoice.
        throw ERVDeleteError(QStringLiteral("Die Rechnung kann nicht gelöscht werden"));
    }
    TDMMasterPerson::RaiseDatabaseException(DataSet, ServerMessage);
}

void TDMKunde::DeleteRecord()
{
    // The check needs a current row that is not being edited; in any other state the base class
    // decides alone.
    if (TAMaster->Active() && !TAMaster->IsEmpty() && TAMaster->State() == data::DataSetState::Browse) {
        SPKundeVerwendet->Close();
        SPKundeVerwendet->ParamByName(QStringLiteral("NUMMER")).SetValue(NamedValue(TAMaster, "NUMMER"));
        SPKundeVerwendet->ExecQuery();
        // The query returns its single row only when one of the three EXISTS holds, so a row means
        // that the customer is in use.
        const bool verwendet = !SPKundeVerwendet->Eof();
        SPKundeVerwendet->Close();
        if (verwendet) {
            MessageDlg(kLoeschWarnung, TMsgDlgType::Warning, mbOK);
            // EAbort ends the action without a further message, and the base class delete below is
            // not reached.
            throw data::EAbort();
        }
    }
    TDMMasterPerson::DeleteRecord();
}

void TDMKunde::ZPSoruceMessage(TZPMessage& Mess)
{
    TDMMasterPerson::ZPSoruceMessage(Mess);
    if (Mess.Msg != MSG_LOCATE) return;
    const QVariantList args = Mess.Value.toList();
    // Expects a pair of field name and value such as ("KUNDENR", 120); the size is tested first
    // because both entries are read. KUNDENR is the message's name for the column NUMMER.
    if (args.size() < 2 || args.at(0).toString().compare(QLatin1String("KUNDENR"), Qt::CaseInsensitive) != 0) return;
    // Locate needs an open data set, and the message may come before the list was first shown.
    if (!TAMaster->Active()) TAMaster->Open();
    TAMaster->Locate(QStringLiteral("NUMMER"), args.at(1));
}
