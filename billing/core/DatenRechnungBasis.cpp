/*
 * Reads the invoice headers of one property through a view, calculates their amounts and status
 * text, and prices the invoice lines. The constructor gives the header data set its SQL and its
 * calculated fields; the two CalcFields handlers then fill those from the columns of the current
 * row. Line prices also depend on the header, because a line without months of its own takes them
 * from the current header row. Booking, recalculation and the change of payment type go to
 * DMExecRechnung, which works in the same transaction as this module. A header whose SOLL is not
 * zero counts as booked, and then neither a tariff line nor a second booking goes through.
 */
#include "billing/core/DatenRechnungBasis.h"

#include "billing/core/DatenExecRechnung.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFields.h"
#include "foundation/prices/PriceWrappers.h"
#include "platform/data/Field.h"
#include "platform/data/Variants.h"

namespace {

// The columns of an invoice as the invoice lists read them: the property's share and address, the
// header, the account and the bank collection.
const QString kKopfListe = QStringLiteral(
    "SELECT OA.OBJEKT, OA.RECHNUNG, OA.BETRAG, OA.ARBEITSGRUPPE, OA.UST AS Obj_Ust, OA.ANREDE, "
    "u_Str2Name(OA.Titel, OA.Vorname, OA.Name1) TitelName, OA.NAME2, OA.NAME3, "
    "u_Str2Adresse(OA.Strasse, OA.HNR, OA.HNRTxt) Adresse, OA.PLZ, OA.ORT, OA.STAAT, R.ID, R.JAHR, R.FIRMA, "
    "R.RECHNR, R.Zahlungsart, R.KUNDE, R.DATUM, R.RECHNUNGART, R.BANK, R.BANKEINZUG, R.NETTOBETRAG AS NETTO, "
    "R.UST, R.EKSumme, R.RENR, R.EXTRARECHNUNG, R.SAMMELRECHNUNG, R.RECHNUNGSBETRAG, R.TEXT, "
    "R.VERZUGSZINSEN, "
    "R.MAHNSPESEN, R.STATUS, R.DRUCKSTATUS, R.FAELLIG, R.VONMONAT, R.OBJGEBMONAT, R.BISMONAT, R.UEBERNOMMEN, "
    "R.SAMMELNR, R.KUNDEANREDE, u_Str2Name(R.KUNDETitel, R.KUNDEVorname, R.KUNDEName1) KUNDETitelName, "
    "R.KUNDENAME2, R.KUNDENAME3, R.KUNDEEMAIL, R.KUNDEEMAILPERMISSION, "
    "u_Str2Adresse(R.KUNDEStrasse, R.KUNDEHNR, R.KUNDEHNRTxt) KUNDEAdresse, R.KUNDEPLZ, R.KUNDEORT, "
    "R.KUNDESTAAT, R.FUSSTEXT, R.BEITEXT, R.SKONTO, R.RUECKSTAND, R.MahnungID, R.KUNDEBLZ, R.KUNDEKTONR, "
    "R.ERTRAGSGRUPPE, R.ERLOES_SOLL, R.UST_SOLL, R.BERICHTIGUNG, R.BERICHTIGUNGSBETRAG, R.ERLOES_HABEN, "
    "R.UST_HABEN, R.Offen AS RK_Offen, R.EINGANG, R.INKASSO, R.SOLL, R.HABEN, R.SALDO, R.RK_UST AS RKUST, "
    "R.RK_MAHNSPESEN, R.RK_VERZUGSZINSEN, B.ID AS EZID, B.JAHR AS EZJahr, B.LFDNR AS EZLFDNR, "
    "B.DATEINAME AS EZDatei, B.DATUM AS EZDatum");
// The LEFT JOIN keeps invoices without a bank collection in the list; their EZ columns are null.
// The column list is kept apart from this FROM so that other queries can reuse it, but they must
// supply the aliases OA, R and B.
const QString kKopfSpalten = kKopfListe + QStringLiteral(
    " FROM Objektabrechnung OA JOIN VW_Rechnung R ON OA.Rechnung=R.ID "
    "LEFT JOIN Bankeinzug B ON R.Bankeinzug=B.ID ");

// The e-mail permission bits of the customer: an e-mail invoice, and the PDF states of a printed one.
constexpr int kEmailRechnung = 0x01;
// Either this bit or the one above is enough for an e-mail invoice.
constexpr int kEmailRechnungAlt = 0x80;
// Compared as a whole number, not masked: exactly this value and anything above it give different
// texts in StatusText.
constexpr int kPdfUndDruck = 0x4000;

// Null for a missing data set or an unknown column, so the helpers below work with queries that
// lack some columns.
data::Field* rbFeld(const data::DataSet* ds, const char* name)
{
    return ds ? ds->FindField(QString::fromLatin1(name)) : nullptr;
}

// A missing column and a null value both count as zero, so sums need no checks of their own.
Currency rbBetrag(const data::DataSet* ds, const char* name)
{
    const data::Field* f = rbFeld(ds, name);
    return f && !f->IsNull() ? Currency::fromDouble(f->AsFloat()) : Currency();
}

double rbZahl(const data::DataSet* ds, const char* name)
{
    const data::Field* f = rbFeld(ds, name);
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

int rbGanz(const data::DataSet* ds, const char* name)
{
    const data::Field* f = rbFeld(ds, name);
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

// A column the data set does not have is skipped without an error.
void rbSetze(data::DataSet& ds, const char* name, const QVariant& value)
{
    if (data::Field* f = rbFeld(&ds, name)) f->SetValue(value);
}

// False as well when the column is missing or is not a TZPCurrencyField.
bool rbBrutto(const data::DataSet* ds, const char* name)
{
    const auto* money = dynamic_cast<const TZPCurrencyField*>(rbFeld(ds, name));
    return money && money->Brutto();
}

// The current invoice has a debit booking: it is in the journal and gets no further line.
bool rbHatSoll(data::DataSet* Kopf)
{
    return Kopf->Active() && !Kopf->IsEmpty() && !rbBetrag(Kopf, "SOLL").isZero();
}

} // namespace

TDMRechnungBasis::TDMRechnungBasis(QObject* owner) : TDMBasisRechnung(owner)
{
    setObjectName(QStringLiteral("DMRechnungBasis"));

    // The highest ID comes first, so the newest invoice is on top.
    TAMaster->SetSelectSQL(kKopfSpalten + QStringLiteral("WHERE OA.Objekt=:Nummer ORDER BY R.ID DESC"));
    // Read through the view, as the list reads it: an invoice without an account row is found too.
    TAMaster->SetRefreshSQL(kKopfSpalten +
                            QStringLiteral("WHERE OA.Objekt=:OLD_OBJEKT AND OA.Rechnung=:OLD_RECHNUNG"));
    // Headers are made by the invoicing procedures only.
    TAMaster->SetInsertSQL(QString());
    // The rows come from a view and a join, but changes go to RECHNUNG alone. Only the columns
    // named here are saved; an edit to any other column, an amount for instance, does not reach
    // the table. The key is the ID as it was read.
    TAMaster->SetUpdateSQL(QStringLiteral(
        "UPDATE RECHNUNG SET KUNDE = :KUNDE, DATUM = :DATUM, RECHNUNGART = :RECHNUNGART, BANK = :BANK, "
        "BANKEINZUG = :BANKEINZUG, ZAHLUNGSART = :ZAHLUNGSART, TEXT = :TEXT, ERTRAGSGRUPPE = :ERTRAGSGRUPPE, "
        "FAELLIG = :FAELLIG, VONMONAT = :VONMONAT, BISMONAT = :BISMONAT, STATUS = :STATUS, DRUCKSTATUS = "
        ":DRUCKSTATUS, KUNDEANREDE = :KUNDEANREDE, KUNDENAME2 = :KUNDENAME2, KUNDENAME3 = :KUNDENAME3, "
        "KUNDEPLZ "
        "= :KUNDEPLZ, KUNDEORT = :KUNDEORT, KUNDESTAAT = :KUNDESTAAT, KUNDEBLZ = :KUNDEBLZ, KUNDEKTONR = "
        ":KUNDEKTONR, FUSSTEXT = :FUSSTEXT, BEITEXT = :BEITEXT, SKONTO = :SKONTO WHERE ID = :OLD_ID"));
    TAMaster->SetDeleteSQL(QStringLiteral("DELETE FROM RECHNUNG WHERE ID = :OLD_ID"));

    TAMaster->AddField<data::StringField>(QStringLiteral("StrStatus"), data::FieldKind::Calculated)
        ->SetSize(35);
    // Filled by the invoices of a property.
    TAMaster->AddField<data::StringField>(QStringLiteral("StrBankeinzugKurz"), data::FieldKind::Calculated)
        ->SetSize(40);
    TAMaster->AddField<data::StringField>(QStringLiteral("StrBankeinzugLang"), data::FieldKind::Calculated)
        ->SetSize(80);
    for (const char* name : {"Endbetrag", "Offen", "Spesen", "Mahnbetrag"})
        TAMaster->AddField<TZPCurrencyField>(QString::fromLatin1(name), data::FieldKind::Calculated);
    TAMaster->AddField<data::FloatField>(QStringLiteral("SpesenHaben"), data::FieldKind::Calculated)
        ->SetCurrency(true);
    // Filled by the dunning and payment modules.
    TAMaster->AddField<data::StringField>(QStringLiteral("StrMahnung"), data::FieldKind::Calculated);

    DMExecRechnung = new TDMExecRechnung(this);
    DMExecRechnung->AfterConstruction();
    // Handed over here because the module did not exist before; later changes of transaction
    // arrive through ApplyTransaction.
    DMExecRechnung->SetTransaction(Transaction());
}

// Ends before the FROM clause; the caller appends its own.
QString TDMRechnungBasis::KopfSpalten()
{
    return kKopfListe;
}

TDMRechnungBasis::~TDMRechnungBasis()
{
    delete DMExecRechnung;
    // Null again, so that the check in ApplyTransaction does not meet a deleted object.
    DMExecRechnung = nullptr;
}

void TDMRechnungBasis::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMBasisRechnung::ApplyTransaction(Transaction);
    if (DMExecRechnung) DMExecRechnung->SetTransaction(Transaction);
}

void TDMRechnungBasis::AddTarifZeile(const QString& TarifNr)
{
    // A booked invoice ignores the request silently; the caller gets no sign of it.
    if (rbHatSoll(TAMaster)) return;
    TDMBasisRechnung::AddTarifZeile(TarifNr);
}

// Zero is also the answer when no header is open, the list is empty or the invoice is already
// booked, so a caller cannot tell these cases apart by the result.
Currency TDMRechnungBasis::TakeOverRechnung()
{
    PostEdits();
    if (!TAMaster->Active() || TAMaster->IsEmpty()) return Currency();
    if (rbHatSoll(TAMaster)) return Currency();
    // Taken before the call, since the current row may be another one afterwards; the refresh runs
    // only if the ID still matches.
    const QVariant id = TAMaster->FieldByName(QStringLiteral("ID"))->Value();
    const double betrag = DMExecRechnung->ExecRechnungUebernehmen(id.toInt());
    // The call tells the windows that the module changed; one of them may have moved to another invoice.
    if (TAMaster->Active() && !TAMaster->IsEmpty() &&
        TAMaster->FieldByName(QStringLiteral("ID"))->Value() == id)
        TAMaster->Refresh();
    return Currency::fromDouble(betrag);
}

void TDMRechnungBasis::RefreshRechnung(int RechID, const QString& Objekt)
{
    DMExecRechnung->ExecRechnungAktualisieren(RechID, Objekt, false);
}

void TDMRechnungBasis::SetZahlungsart(int RechID, int Zahlungsart)
{
    DMExecRechnung->SetZahlungsart(RechID, Zahlungsart);
}

// The order of the tests decides. With status 1 a printed invoice stays "Erstellt Gedr." even if
// the customer has an e-mail bit. A status not named here, an empty one included, is described by
// its print state: printed with permission 0x4000 gives "PDF+Druck", with 0x4001 "PDF erstellt",
// with 0x0001 "Gedruckt".
QString TDMRechnungBasis::StatusText(const QString& Status, int Druckstatus, int EmailPermission)
{
    const QString status = Status.trimmed();
    if (status == QLatin1String("0")) return QStringLiteral("Gelöscht");
    if (status == QLatin1String("1")) {
        if (Druckstatus != 0) return QStringLiteral("Erstellt Gedr.");
        if (EmailPermission & (kEmailRechnung | kEmailRechnungAlt)) return QStringLiteral("EMailrechnung");
        return QStringLiteral("Erstellt");
    }
    if (status == QLatin1String("3"))
        return Druckstatus == 0 ? QStringLiteral("Korrigiert") : QStringLiteral("Korr. Gedr.");
    if (status == QLatin1String("7")) return QStringLiteral("Storniert");
    if (Druckstatus == 0) return QStringLiteral("Ungedruckt");
    if (EmailPermission == kPdfUndDruck) return QStringLiteral("PDF+Druck");
    if (EmailPermission > kPdfUndDruck) return QStringLiteral("PDF erstellt");
    return QStringLiteral("Gedruckt");
}

void TDMRechnungBasis::TAMasterCalcFields(data::DataSet& DataSet)
{
    TDMBasisRechnung::TAMasterCalcFields(DataSet);
    // Example: gross 100, arrears 20, interest 3 and dunning fees 5 give Endbetrag 120, Spesen 8,
    // Mahnbetrag 108 (without the arrears) and Offen 128.
    const Currency brutto = rbBetrag(&DataSet, "RECHNUNGSBETRAG");
    const Currency endbetrag = brutto + rbBetrag(&DataSet, "RUECKSTAND");
    const Currency spesen = rbBetrag(&DataSet, "VERZUGSZINSEN") + rbBetrag(&DataSet, "MAHNSPESEN");
    rbSetze(DataSet, "Brutto", brutto.toDouble());
    rbSetze(DataSet, "Endbetrag", endbetrag.toDouble());
    rbSetze(DataSet, "Spesen", spesen.toDouble());
    rbSetze(DataSet, "Mahnbetrag", (brutto + spesen).toDouble());
    rbSetze(DataSet, "SpesenHaben",
            (rbBetrag(&DataSet, "RK_VERZUGSZINSEN") + rbBetrag(&DataSet, "RK_MAHNSPESEN")).toDouble());
    rbSetze(DataSet, "Offen", (endbetrag + spesen).toDouble());
    const data::Field* status = rbFeld(&DataSet, "STATUS");
    rbSetze(DataSet, "StrStatus",
            StatusText(status ? status->AsString() : QString(), rbGanz(&DataSet, "DRUCKSTATUS"),
                       rbGanz(&DataSet, "KUNDEEMAILPERMISSION")));
}

void TDMRechnungBasis::TALeistAbrCalcFields(data::DataSet& DataSet)
{
    // A line still being inserted gets no calculated prices from here.
    if (DataSet.State() == data::DataSetState::Insert) return;
    // A line's own months where it has them (a yearly fee on an invoice of one sweep month), else the
    // header's: the months the invoice is totalled with.
    int monate = rbGanz(TAMaster, "BISMONAT") - rbGanz(TAMaster, "VONMONAT") + 1;
    const int von = rbGanz(&DataSet, "VONMONAT");
    const int bis = rbGanz(&DataSet, "BISMONAT");
    // Both months must be set, otherwise the header's count stays. Both ends are included: a
    // header from 1 to 12 counts 12 months, a line from 3 to 3 counts 1.
    if (von > 0 && bis > 0) monate = bis - von + 1;
    // The gross flag of HLPREIS applies to the cost calculation below too.
    const bool brutto = rbBrutto(&DataSet, "HLPREIS");
    const int tariftyp = rbGanz(&DataSet, "TARIFTYP");
    const int isBrutto = rbGanz(&DataSet, "ISBRUTTO");
    const double stk = rbZahl(&DataSet, "STK");
    const double gm = rbZahl(&DataSet, "GM");
    const double anzahl = rbZahl(&DataSet, "ANZAHL");
    const double mindestPreis = rbZahl(&DataSet, "MINDESTPREIS");
    rbSetze(DataSet, "Preis",
            CalcNewPreis(brutto, tariftyp, isBrutto, monate, rbZahl(&DataSet, "HLPREIS"),
                         rbZahl(&DataSet, "NLPREIS"), mindestPreis, stk, gm, anzahl,
                         rbZahl(&DataSet, "ZUSCHLAG")));
    // The cost runs through the same formula with the same months and quantities, but with the
    // cost prices and no surcharge.
    rbSetze(DataSet, "EKSumme",
            CalcNewPreis(brutto, tariftyp, isBrutto, monate, rbZahl(&DataSet, "EKPREIS"),
                         rbZahl(&DataSet, "EKNEBENPREIS"), mindestPreis, stk, gm, anzahl, 0));
}

void TDMRechnungBasis::BindMasterFields()
{
    TDMBasisRechnung::BindMasterFields();
    for (const char* name : {"NETTO", "UST", "EKSUMME", "VERZUGSZINSEN", "MAHNSPESEN", "RUECKSTAND",
                             "RK_MAHNSPESEN", "RK_VERZUGSZINSEN"})
        if (data::Field* f = rbFeld(TAMaster, name)) f->SetDefaultExpression(QStringLiteral("0"));
    // The inner quotes make the default a text, as StatusText compares it. Together with print
    // state 0 a new header reads "Erstellt", unless an e-mail bit is set.
    if (data::Field* status = rbFeld(TAMaster, "STATUS")) status->SetDefaultExpression(QStringLiteral("'1'"));
    if (data::Field* druck = rbFeld(TAMaster, "DRUCKSTATUS"))
        druck->SetDefaultExpression(QStringLiteral("0"));
    // Columns that are not float fields are left as they are.
    for (const char* name : {"SOLL", "HABEN", "SALDO", "RECHNUNGSBETRAG"})
        if (auto* betrag = dynamic_cast<data::FloatField*>(rbFeld(TAMaster, name))) betrag->SetCurrency(true);
}
