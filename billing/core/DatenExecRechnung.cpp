/*
 * Runs the invoicing procedures and the small invoice updates of the database, one method for each
 * call. The constructor builds the statements once and keeps them for reuse, ApplyTransaction puts
 * the owner's transaction on them, and a call then fills the parameters, executes and reads a
 * result where one is needed. Since the query objects live on between calls, each method sets all
 * parameters of its statement, so that no value of an earlier invoice slips into the next one.
 * Checks of months, payment types and marks come before the first statement runs, and a refused
 * value therefore changes nothing.
 */
#include "billing/core/DatenExecRechnung.h"

#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/texts/ArrayLists.h"
#include "foundation/texts/DateArithmetic.h"
#include "platform/firebird/SqlVar.h"
#include "shell/core/OptionsRegistry.h"

#include <vector>

namespace {

// Option BUCHUNG_AUF_STORNO: cancellations are booked on the own cancellation account.
constexpr int kOptionBuchungAufStorno = 185;

// Treats a variant that holds nothing and a typed variant that holds null alike, so that callers
// need only one test.
bool execIsNull(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

// The day of a date-time at midnight: invoices are dated by the day.
void setRechnungstag(fb::SqlVar& param, const QDateTime& value)
{
    // An invalid date has to clear the parameter explicitly, because the reused query would
    // otherwise send the date of the previous call.
    if (value.isValid())
        param.SetAsDate(value.date());
    else
        param.Clear();
}

QString lieferdatumText(const QVariant& Lieferdatum)
{
    // No delivery date gives an empty text, which SetRechnungTexte then puts in place of its
    // placeholder.
    if (execIsNull(Lieferdatum)) return QString();
    // A plain date is passed on as a date; any other type goes through the date-time conversion.
    if (Lieferdatum.typeId() == QMetaType::QDate) return DateToTextOrEmpty(Lieferdatum.toDate());
    return DateToTextOrEmpty(Lieferdatum.toDateTime());
}

} // namespace

TDMExecRechnung::TDMExecRechnung(QObject* owner) : TDMVater(owner)
{
    setObjectName(QStringLiteral("DMExecRechnung"));
    SPRechnungErstellen = query(
        "SPRechnungErstellen",
        QStringLiteral("EXECUTE PROCEDURE Rechnung_Erstellen (:ID, :Jahr, :Firma, :Rechnungskreis, :Objekt, "
                       ":Kunde, :Datum, :Faellig, :VonMonat, :AbrMonat, :Extra, :SammelNr, :ObjGebMonat, "
                       ":ObjektPerson)"),
        true);
    SPRechnungAktualisieren =
        query("SPRechnungAktualisieren",
              QStringLiteral("EXECUTE PROCEDURE Rechnung_Aktualisieren (:ID, :Objekt, :Rundungsart);"), true);
    SPRechAdrAktualisieren = query("SPRechAdrAktualisieren",
                                   QStringLiteral("EXECUTE PROCEDURE RechAdr_Aktualisieren (:ID);"), true);
    SPUebernehmen =
        query("SPUebernehmen", QStringLiteral("EXECUTE PROCEDURE Rechnung_Uebernehmen (:RechId)"), true);
    SPRechnungStornieren = query(
        "SPRechnungStornieren",
        QStringLiteral("EXECUTE PROCEDURE Rechnung_Stornieren(:RechID, :Stornokonto, :Datum, :Text)"), false);
    SPAusgleichen = query("SPAusgleichen",
                          QStringLiteral("EXECUTE PROCEDURE Rechnungen_Ausgleichen(:VonID, :BisID)"), true);
    SPFirmaAusgleichen =
        query("SPFirmaAusgleichen",
              QStringLiteral("EXECUTE PROCEDURE Rechnungen_Firma_Ausgleichen(:VonID, :BisID)"), true);
    SPResetOffen = query("SPResetOffen", QStringLiteral("EXECUTE PROCEDURE Reset_Offen(:Kunde)"), true);
    SPAuftragAlsVerrechnet =
        query("SPAuftragAlsVerrechnet",
              QStringLiteral("EXECUTE PROCEDURE Auftrag_Als_Verrechnet (:RechID, :Objekt, :Jahr, :AbrMonat)"),
              true);
    SPBarauftragVerbuchen = query("SPBarauftragVerbuchen",
                                  QStringLiteral("EXECUTE PROCEDURE Barauftrag_Verbuchen(:RechID);"), true);
    SPZahlungsart =
        query("SPZahlungsart",
              QStringLiteral("UPDATE RECHNUNG SET ZAHLUNGSART = :ZAHLUNGSART WHERE ID = :ID"), true);
    SPDelete = query("SPDelete", QStringLiteral("DELETE FROM Rechnung WHERE ID=:RECHID"), false);
    SPParameter =
        query("SPParameter",
              QStringLiteral("UPDATE RECHNUNG SET TEXT=:TEXT, FUSSTEXT=:FUSSTEXT, BEITEXT=:BEITEXT, "
                             "SKONTO=:SKONTO, ERTRAGSGRUPPE=:ERTRAGSGRUPPE, LIEFERDATUM=:LIEFERDATUM "
                             "WHERE ID=:RECHID"),
              true);
    // The strict comparison keeps the month from going back: with 6 stored, a call with 6 or 3
    // changes no row and leaves Netto alone, while one with 9 stores 9 and sets Netto to 0.
    SPObjektAlsAbgerechnet = query(
        "SPObjektAlsAbgerechnet",
        // A year never billed has no month (Null): it counts as lower than any.
        QStringLiteral("UPDATE Objekt_Jahr_Rech SET AbrMonat=:AbrMonat, Netto=0 WHERE Objekt=:Objekt AND "
                       "Jahr=:Jahr AND (AbrMonat IS NULL OR AbrMonat<:AbrMonat)"),
        true);
    // bin_or only adds bits and never takes one away: a stored 5 with 2 given becomes 7, and with
    // 4 given it stays 5. Marking the same row twice therefore does no harm.
    SPAbrMonat =
        query("SPAbrMonat",
              QStringLiteral("UPDATE Kehrbuch SET AbrStatus=bin_or(AbrStatus, :AbrStatus) WHERE KBID=:KBID;"),
              true);
}

TDMExecRechnung::~TDMExecRechnung() = default;

// The module is the QObject parent of the query and deletes it with itself, which is why the
// destructor has nothing to do.
TZPQuery* TDMExecRechnung::query(const char* name, const QString& sql, bool startsTransaction)
{
    auto* q = new TZPQuery(this);
    q->setObjectName(QString::fromLatin1(name));
    q->SetSQL(sql);
    q->SetAutoStartTransaction(startsTransaction);
    return q;
}

void TDMExecRechnung::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMVater::ApplyTransaction(Transaction);
    // A statement added to the class must also be listed here, or it would run without the owner's
    // transaction.
    for (TZPQuery* q :
         {SPRechnungErstellen, SPRechnungAktualisieren, SPRechAdrAktualisieren, SPUebernehmen,
          SPRechnungStornieren, SPAusgleichen, SPFirmaAusgleichen, SPResetOffen, SPAuftragAlsVerrechnet,
          SPBarauftragVerbuchen, SPZahlungsart, SPDelete, SPParameter, SPObjektAlsAbgerechnet, SPAbrMonat}) {
        q->SetTransaction(Transaction);
        // Transaction may be null, so it is tested before its database is asked for. A query that
        // already has a database keeps it.
        if (Transaction && !q->Database()) q->SetDatabase(&Transaction->database());
    }
}

void TDMExecRechnung::ExecRechnungErstellen(const QString& Objekt, const QString& Kunde,
                                            const QVariant& ObjektPerson, int Jahr, int VonMonat,
                                            int AbrMonat, int Firma, const QDateTime& Datum,
                                            const QDateTime& Faellig, int Extra, int ObjGebMonat,
                                            const QVariant& SammelNr, int Rechnungskreis, bool NewNumber,
                                            QVariant& RechID)
{
    // Set before anything can fail: when the database refuses the invoice, the caller finds 0 and
    // not an old key.
    RechID = 0;
    TZPQuery* q = SPRechnungErstellen;
    // The wish for a new number travels in the ID parameter, as -1 for yes and 0 for no. The
    // numbering itself is left to the procedure.
    q->ParamByName(QStringLiteral("ID")).SetAsInteger(NewNumber ? -1 : 0);
    q->ParamByName(QStringLiteral("Jahr")).SetAsInteger(Jahr);
    q->ParamByName(QStringLiteral("Firma")).SetAsInteger(Firma);
    q->ParamByName(QStringLiteral("Rechnungskreis")).SetAsInteger(Rechnungskreis);
    q->ParamByName(QStringLiteral("Objekt")).SetAsString(Objekt);
    q->ParamByName(QStringLiteral("Kunde")).SetAsString(Kunde);
    setRechnungstag(q->ParamByName(QStringLiteral("Datum")), Datum);
    setRechnungstag(q->ParamByName(QStringLiteral("Faellig")), Faellig);
    q->ParamByName(QStringLiteral("VonMonat")).SetAsInteger(VonMonat);
    q->ParamByName(QStringLiteral("AbrMonat")).SetAsInteger(AbrMonat);
    q->ParamByName(QStringLiteral("SammelNr")).SetAsVariant(SammelNr);
    // Month 0 stands for no month and is passed as Null, so that the procedure does not receive a
    // month 0.
    if (ObjGebMonat == 0)
        q->ParamByName(QStringLiteral("ObjGebMonat")).Clear();
    else
        q->ParamByName(QStringLiteral("ObjGebMonat")).SetAsInteger(ObjGebMonat);
    q->ParamByName(QStringLiteral("ObjektPerson")).SetAsVariant(ObjektPerson);
    // Code 1 becomes "J" and 2 becomes "X"; every other value, 0 included, becomes "N".
    q->ParamByName(QStringLiteral("Extra"))
        .SetAsString(Extra == 1   ? QStringLiteral("J")
                     : Extra == 2 ? QStringLiteral("X")
                                  : QStringLiteral("N"));
    q->ExecQuery();
    // The key is read before Close, as the result row belongs to the open query.
    RechID = q->FieldByName(QStringLiteral("RechID")).AsInteger();
    q->Close();
}

void TDMExecRechnung::ExecRechnungAktualisieren(int ID, const QString& Objekt, bool Rundung)
{
    TZPQuery* q = SPRechnungAktualisieren;
    q->ParamByName(QStringLiteral("ID")).SetAsInteger(ID);
    q->ParamByName(QStringLiteral("Objekt")).SetAsString(Objekt);
    q->ParamByName(QStringLiteral("Rundungsart")).SetAsInteger(Rundung ? 1 : 0);
    q->ExecQuery();
}

void TDMExecRechnung::ExecRechAdrAktualisieren(int ID)
{
    // Addressed by position: :ID is the only parameter of this statement. A further one placed
    // before it in the SQL would receive the key instead.
    SPRechAdrAktualisieren->Params()[0].SetAsInteger(ID);
    SPRechAdrAktualisieren->ExecQuery();
    SetModified(true);
}

double TDMExecRechnung::ExecRechnungUebernehmen(int RechID)
{
    SPUebernehmen->ParamByName(QStringLiteral("RechId")).SetAsInteger(RechID);
    SPUebernehmen->ExecQuery();
    // Takes the first output column of the procedure as the amount, so the order of its outputs
    // matters here.
    const double betrag = SPUebernehmen->Fields(0).AsDouble();
    SetModified(true);
    return betrag;
}

void TDMExecRechnung::ExecRechnungStornieren(int RechID, const QString& Text, const QDateTime& Datum)
{
    TZPQuery* q = SPRechnungStornieren;
    q->ParamByName(QStringLiteral("RechID")).SetAsInteger(RechID);
    // The full date-time goes in here, whereas ExecRechnungErstellen cuts its dates down to the
    // day.
    q->ParamByName(QStringLiteral("Datum")).SetAsDateTime(Datum);
    q->ParamByName(QStringLiteral("Text")).SetAsString(Text);
    q->ParamByName(QStringLiteral("Stornokonto"))
        .SetAsInteger(GetOptionBool(kOptionBuchungAufStorno) ? 0 : -1);
    q->ExecQuery();
    SetModified(true);
}

void TDMExecRechnung::ExecRechnungenAusgleichen(int VonID, int BisID, int VonFirma, int BisFirma)
{
    // An invoice cannot be balanced against itself; equal keys return without a question, a
    // statement or a modified mark.
    if (VonID == BisID) return;
    TZPQuery* q = SPAusgleichen;
    // Between two firms, for example 1 and 2, the user has to agree first. Any answer but OK
    // leaves before the database is touched.
    if (VonFirma != BisFirma) {
        const int answer = MessageDlg(
            QStringLiteral(
                "Die beiden Rechnungen sind unterschiedlichen Firmen zugeordnet.\n\rEin Ausgleich wird "
                "durch Umbuchungen auf das Konto 9900 durchgeführt !"),
            TMsgDlgType::Information, mbOK | mbCancel);
        if (answer != mrOk) return;
        // Both procedures name their parameters VonID and BisID, so the lines below serve either
        // one.
        q = SPFirmaAusgleichen;
    }
    q->ParamByName(QStringLiteral("VonID")).SetAsInteger(VonID);
    q->ParamByName(QStringLiteral("BisID")).SetAsInteger(BisID);
    q->ExecQuery();
    SetModified(true);
}

void TDMExecRechnung::ExecResetOffen(const QString& Kunde)
{
    SPResetOffen->Params()[0].SetAsString(Kunde);
    SPResetOffen->ExecQuery();
    SetModified(true);
}

void TDMExecRechnung::ExecAuftragAlsVerrechnet(const QString& Objekt, int AbrMonat, int RechID, int Jahr,
                                               QVariant& Result)
{
    TZPQuery* q = SPAuftragAlsVerrechnet;
    q->ParamByName(QStringLiteral("RechID")).SetAsInteger(RechID);
    q->ParamByName(QStringLiteral("Objekt")).SetAsString(Objekt);
    q->ParamByName(QStringLiteral("Jahr")).SetAsInteger(Jahr);
    q->ParamByName(QStringLiteral("AbrMonat")).SetAsInteger(AbrMonat);
    q->ExecQuery();
    // Handed out as a variant, without forcing it into a number, and fetched before the query is
    // closed.
    Result = q->Fields(0).AsVariant();
    SetModified(true);
    q->Close();
}

void TDMExecRechnung::ExecBarauftragVerbuchen(int RechID)
{
    SPBarauftragVerbuchen->ParamByName(QStringLiteral("RechID")).SetAsInteger(RechID);
    SPBarauftragVerbuchen->ExecQuery();
    SetModified(true);
    SPBarauftragVerbuchen->Close();
}

// In each pair the name carries the KBID and the value the bits to add, so the pair "120" with 4
// adds bit 4 to row 120. Reading and writing are two separate passes.
void TDMExecRechnung::SetKehrbuchAbrStatus(const TFieldArrayList& Pairs)
{
    // Every pair is read before the first row changes, so that a bad one leaves all rows as they were.
    std::vector<std::pair<int, int>> rows;
    for (int i = 0; i < Pairs.Size(); ++i) {
        const TFieldRec pair = Pairs.GetField(i);
        bool keyOk = false;
        const int kbid = pair.Name.trimmed().toInt(&keyOk);
        // Null is refused on its own, so that it cannot pass for the number 0.
        bool bitsOk = !execIsNull(pair.Value);
        const int bits = bitsOk ? pair.Value.toInt(&bitsOk) : 0;
        if (!keyOk || !bitsOk)
            throw ERuVexaError(
                QStringLiteral("Ungültige Abrechnungsmarke \"%1\" für die Kehrbuchzeile \"%2\".")
                    .arg(pair.Value.toString(), pair.Name));
        rows.emplace_back(kbid, bits);
    }
    // The rows are written one by one. If the database fails in the middle, the earlier ones stay
    // changed in the transaction, and undoing them is up to its owner.
    for (const auto& [kbid, bits] : rows) {
        SPAbrMonat->ParamByName(QStringLiteral("KBID")).SetAsInteger(kbid);
        SPAbrMonat->ParamByName(QStringLiteral("AbrStatus")).SetAsInteger(bits);
        SPAbrMonat->ExecQuery();
        SPAbrMonat->Close();
        // Marked within the loop: an empty list leaves the owner unmodified, and a failure at a
        // later row still leaves the mark for the rows already written.
        SetModified(true);
    }
}

void TDMExecRechnung::SetObjektAbgerechnet(const QString& Objekt, int AbrMonat, int Jahr)
{
    if (AbrMonat < 1 || AbrMonat > 12)
        throw ERuVexaError(QStringLiteral("Der Abrechnungsmonat muss zwischen 1 und 12 liegen."));
    TZPQuery* q = SPObjektAlsAbgerechnet;
    q->ParamByName(QStringLiteral("AbrMonat")).SetAsInteger(AbrMonat);
    q->ParamByName(QStringLiteral("Objekt")).SetAsString(Objekt);
    q->ParamByName(QStringLiteral("Jahr")).SetAsInteger(Jahr);
    q->ExecQuery();
    // The mark is set even when the statement matched no row, because the number of changed rows
    // is not asked for.
    SetModified(true);
    q->Close();
}

void TDMExecRechnung::DeleteRechnung(int RechID)
{
    SPDelete->ParamByName(QStringLiteral("RECHID")).SetAsInteger(RechID);
    SPDelete->ExecQuery();
    // Set once the statement has run without an error, even if no invoice had this key.
    SetModified(true);
}

// Writes all six columns at once. A caller that wants to change only one of them must pass the
// current values of the others, or they are overwritten.
void TDMExecRechnung::SetRechnungTexte(int RechID, const QString& Text, const QVariant& Skonto,
                                       const QVariant& Ertragsgruppe, const QVariant& Lieferdatum,
                                       const QString& Beitext, const QString& Fusstext)
{
    QString text = Text;
    // Replaces every occurrence in the invoice text, in exactly this spelling. Beitext and
    // Fusstext are stored as given, without replacement.
    text.replace(QStringLiteral("[Lieferdatum]"), lieferdatumText(Lieferdatum), Qt::CaseSensitive);
    TZPQuery* q = SPParameter;
    q->ParamByName(QStringLiteral("RECHID")).SetAsInteger(RechID);
    q->ParamByName(QStringLiteral("TEXT")).SetAsString(text);
    q->ParamByName(QStringLiteral("FUSSTEXT")).SetAsString(Fusstext);
    q->ParamByName(QStringLiteral("BEITEXT")).SetAsString(Beitext);
    q->ParamByName(QStringLiteral("SKONTO")).SetAsVariant(Skonto);
    q->ParamByName(QStringLiteral("ERTRAGSGRUPPE")).SetAsVariant(Ertragsgruppe);
    q->ParamByName(QStringLiteral("LIEFERDATUM")).SetAsVariant(Lieferdatum);
    q->ExecQuery();
    SetModified(true);
}

void TDMExecRechnung::SetZahlungsart(int ID, int Zahlungsart)
{
    // The range matches the positions in ZahlungsartTexte; a new payment type needs both places
    // changed together.
    if (Zahlungsart < 0 || Zahlungsart > 3)
        throw ERuVexaError(QStringLiteral("Unbekannte Zahlungsart %1.").arg(Zahlungsart));
    SPZahlungsart->ParamByName(QStringLiteral("ZAHLUNGSART")).SetAsInteger(Zahlungsart);
    SPZahlungsart->ParamByName(QStringLiteral("ID")).SetAsInteger(ID);
    SPZahlungsart->ExecQuery();
    SetModified(true);
}

void RegisterTDMExecRechnung()
{
    ClassRegistry<TExecRechnungCreator>::Register(QStringLiteral("TDMExecRechnung"), [](QObject* Owner) {
        // The module has two bases, and the cast hands out the address of its interface part,
        // which can differ from that of the module.
        return static_cast<IExecRechnung*>(CreateDataModule<TDMExecRechnung>(Owner));
    });
}

const QStringList& ZahlungsartTexte()
{
    // The position in the list is the code stored in the invoice, so new names belong at the end
    // and the order must stay.
    static const QStringList texte{QStringLiteral("Erlagschein"), QStringLiteral("Bankeinzug"),
                                   QStringLiteral("Bar"), QStringLiteral("EZ Bezahlt")};
    return texte;
}

QString RechnungNichtErstellt(const QString& Grund)
{
    const QString text = QStringLiteral("Rechnung kann nicht erstellt werden.");
    // A reason of blanks only counts as none and gives the bare sentence; otherwise it follows
    // after one space, without its outer blanks.
    return Grund.trimmed().isEmpty() ? text : text + QLatin1Char(' ') + Grund.trimmed();
}
