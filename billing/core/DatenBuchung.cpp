/*
 * Turns a gross amount and a pair of accounts into bookings through the database procedure
 * Mache_Buchung. BucheKunde and BucheFIBU work out net and VAT and hand over to buche, which adds
 * firm, document number and texts from the properties, runs the statement and converts database
 * failures into EBuchungsException. Those properties are read at the moment of booking and are not
 * reset afterwards, so a caller sets them before each booking that needs other values.
 * ApplyTransaction has to supply the transaction before the first statement runs.
 */
#include "billing/core/DatenBuchung.h"

#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/IErrorHandler.h"
#include "foundation/texts/TextHelpers.h"
#include "platform/firebird/FbError.h"

#include <QStringList>

namespace {

constexpr int kKundenkonto = 159;
// SetText does the cutting, so ApplyBuchungsregeln also learns only from words within these
// characters.
constexpr int kTextLaenge = 40;

TZPQuery* buchungQuery(QObject* owner, const char* name, const QString& sql)
{
    auto* query = new TZPQuery(owner);
    query->setObjectName(QString::fromLatin1(name));
    query->SetSQL(sql);
    return query;
}

// A valid, non-null but empty string still counts as a value here, which is why BucheFIBU checks
// the trimmed text as well.
bool leererWert(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

} // namespace

TDMBuchung::TDMBuchung(QObject* owner) : TDMVater(owner), Buchungsdatum(QDateTime::currentDateTime())
{
    setObjectName(QStringLiteral("DMBuchung"));
    // buche fills these parameters by name, so the names must agree with it; the procedure itself
    // takes them by position, so their order here matters too.
    SPBuchung = buchungQuery(
        this, "SPBuchung",
        QStringLiteral(
            "EXECUTE PROCEDURE Mache_Buchung (:Buchungsart, :SollKonto, :HabenKonto, :Datum, :Firma, "
            ":Betrag, :Ust, :Beleg, :Text, :BuchungsText, :Kunde, :AdrBuch, :Rechnung, :UstBuchArt)"));
    SPRegel = buchungQuery(
        this, "SPRegel",
        QStringLiteral("EXECUTE PROCEDURE ApplyBuchungsregel (:SollKonto, :HabenKonto, :ZwischenKonto,"
                       " :Buchungsart, :Betrag, :AdrBuch, :StringTerm);"));
    SPDeleteBuchung =
        buchungQuery(this, "SPDeleteBuchung", QStringLiteral("DELETE FROM Buchung WHERE ID=:ID"));
}

TDMBuchung::~TDMBuchung() = default;

void TDMBuchung::ApplyTransaction(TZPTransaction* Transaction)
{
    // The base goes first so that the loop below has the last word on these three queries.
    TDMVater::ApplyTransaction(Transaction);
    // The bookings belong to the caller's transaction, whatever else the module reads in.
    for (TZPQuery* query : {SPBuchung, SPRegel, SPDeleteBuchung})
        query->SetTransaction(Transaction);
}

void TDMBuchung::SetText(const QString& Text)
{
    m_text = Text.left(kTextLaenge);
}

QString TDMBuchung::MonatsabschlussText()
{
    return QStringLiteral(
        "Aktion kann nicht durchgeführt werden !\n\rDas Rechnungs/Buchungs-Datum wurde bereits "
        "durch den Monatsabschluß abgeschlossen.\n\r\n\rABHILFE: Erstellen Sie die "
        "Rechnung/Buchung mit einem späteren Datum.");
}

QString TDMBuchung::UstKontoText()
{
    return QStringLiteral("Dem Konto ist kein Umsatzsteuerkonto zugewiesen. Ust-Buchung nicht möglich !");
}

QString TDMBuchung::FehlgeschlagenText()
{
    return QStringLiteral("Buchung fehlgeschlagen");
}

// Net is the gross divided by 1 plus the rate, and VAT is the remainder instead of a calculation
// of its own, so both add up to a gross in whole cents. 100.00 at 19 percent with Runden: 100 /
// 1.19 = 84.0336, net 84.03, VAT 15.97.
void TDMBuchung::NettoUndUst(Currency Brutto, double UstProz, bool Runden, Currency& Netto, Currency& Ust)
{
    Netto = Brutto.divided(UstProz / 100 + 1);
    if (Runden) Netto = Netto.round(2);
    Ust = Brutto - Netto;
    // Changes something only when the gross has fractions of a cent: 10.005 at 0 percent gives net
    // 10.00 and a remainder of 0.005, which becomes 0.00.
    if (Runden) Ust = Ust.round(2);
}

void TDMBuchung::buche(const QVariant& Buchungsart, int SollKonto, int HabenKonto, const QDate& Datum,
                       const QVariant& Kunde, const QVariant& AdrBuch, const QVariant& Rechnung,
                       Currency Betrag, Currency Ust, const QString& UstBuchArt, bool UstKontoFehler)
{
    try {
        // BucheFIBU passes an invalid date when its first-step date is empty; it is stopped here
        // before any parameter is filled.
        if (!Datum.isValid()) throw ERuVexaError(QStringLiteral("Kein Buchungsdatum"));
        SPBuchung->Close();
        SPBuchung->ParamByName(QStringLiteral("Buchungsart")).SetValue(Buchungsart);
        SPBuchung->ParamByName(QStringLiteral("SollKonto")).SetAsInteger(SollKonto);
        SPBuchung->ParamByName(QStringLiteral("HabenKonto")).SetAsInteger(HabenKonto);
        SPBuchung->ParamByName(QStringLiteral("Datum")).SetAsDate(Datum);
        SPBuchung->ParamByName(QStringLiteral("Firma")).SetValue(Firma);
        SPBuchung->ParamByName(QStringLiteral("Betrag")).SetAsCurrency(Betrag);
        SPBuchung->ParamByName(QStringLiteral("Ust")).SetAsCurrency(Ust);
        SPBuchung->ParamByName(QStringLiteral("Beleg")).SetAsString(BelegNr);
        SPBuchung->ParamByName(QStringLiteral("Text")).SetAsString(m_text);
        SPBuchung->ParamByName(QStringLiteral("BuchungsText")).SetAsString(Buchungstext);
        SPBuchung->ParamByName(QStringLiteral("Kunde")).SetValue(Kunde);
        SPBuchung->ParamByName(QStringLiteral("AdrBuch")).SetValue(AdrBuch);
        SPBuchung->ParamByName(QStringLiteral("Rechnung")).SetValue(Rechnung);
        SPBuchung->ParamByName(QStringLiteral("UstBuchArt")).SetAsString(UstBuchArt);
        SPBuchung->ExecQuery();
        SPBuchung->Close();
    } catch (const fb::Error& e) {
        SPBuchung->Close();
        // The log keeps the database's own words; the user gets the booking's message.
        if (IErrorHandler* handler = GlobalErrorHandler()) handler->HandleError(e, SPBuchung);
        // The cause is recognised by words in the database's message, so a changed wording there
        // would fall through to the general text.
        if (e.message().contains(QLatin1String("abgeschlossenes Monat")))
            throw EBuchungsException(MonatsabschlussText());
        // Only BucheFIBU asks for this text; the same refusal of a customer booking ends in the
        // general one.
        if (UstKontoFehler && e.message().contains(QLatin1String("UST_BUCHUNG")))
            throw EBuchungsException(UstKontoText());
        throw EBuchungsException(FehlgeschlagenText());
    } catch (const std::exception&) {
        SPBuchung->Close();
        throw EBuchungsException(FehlgeschlagenText());
    }
}

void TDMBuchung::BucheKunde(int SollKonto, int HabenKonto, const QVariant& Rechnung,
                            const QVariant& Buchungsart, Currency Brutto, double UstProz, bool Runden)
{
    // Leaves before SetModified, so a skipped booking does not mark the module as changed.
    // Negative gross amounts pass and are booked.
    if (SollKonto == HabenKonto || Brutto.isZero()) return;
    Currency netto;
    Currency ust;
    try {
        NettoUndUst(Brutto, UstProz, Runden, netto, ust);
    } catch (const std::exception&) {
        throw EBuchungsException(FehlgeschlagenText());
    }
    // The debit account alone decides: 159 on the credit side gives H like any other pair.
    const QString ustBuchArt = SollKonto == kKundenkonto ? QStringLiteral("S") : QStringLiteral("H");
    const QVariant kunde = Kunde;
    // Customer bookings carry Kunde and Rechnung and leave AdrBuch empty; BucheFIBU does the
    // reverse.
    buche(leererWert(Buchungsart) ? QVariant() : QVariant(Buchungsart.toString()), SollKonto, HabenKonto,
          Buchungsdatum.date(), kunde, QVariant(), Rechnung, netto, ust, ustBuchArt, false);
    // Reached only when buche did not throw.
    SetModified(true);
}

bool TDMBuchung::BucheFIBU(int SollKonto, int HabenKonto, int ZwischenKonto,
                           const QVariant& DatumErsterSchritt, const QVariant& AdrBuch,
                           const QVariant& Buchungsart, Currency Brutto, Currency Ust)
{
    if (SollKonto == HabenKonto || Brutto.isZero()) return false;
    Currency netto;
    try {
        netto = Brutto - Ust;
    } catch (const std::exception&) {
        throw EBuchungsException(FehlgeschlagenText());
    }
    QVariant art;
    // A kind made of blanks alone is booked as Null; any other text is passed on untrimmed.
    if (!leererWert(Buchungsart) && !Buchungsart.toString().trimmed().isEmpty()) art = Buchungsart.toString();
    const QString haben = QStringLiteral("H");
    if (ZwischenKonto <= 0) {
        buche(art, SollKonto, HabenKonto, Buchungsdatum.date(), QVariant(), AdrBuch, QVariant(), netto, Ust,
              haben, true);
    } else {
        // With an intermediate account the first-step date is compulsory: without one the date
        // stays invalid and buche refuses the booking.
        const QDate ersterTag =
            leererWert(DatumErsterSchritt) ? QDate() : DatumErsterSchritt.toDateTime().date();
        // Gross 119 with VAT 19: this step moves net 100 and VAT 19 to the intermediate account,
        // the next moves 119 on from there.
        buche(art, SollKonto, ZwischenKonto, ersterTag, QVariant(), AdrBuch, QVariant(), netto, Ust, haben,
              true);
        // The VAT was booked in the first step, so the whole gross goes on with a VAT of 0;
        // repeating it would book the tax twice.
        buche(art, ZwischenKonto, HabenKonto, Buchungsdatum.date(), QVariant(), AdrBuch, QVariant(), Brutto,
              Currency(), haben, true);
    }
    // Set before the rules are learned, since the booking stands even if learning fails.
    SetModified(true);
    try {
        ApplyBuchungsregeln(SollKonto, HabenKonto, ZwischenKonto, art, Brutto, AdrBuch);
    } catch (const std::exception&) {
        // Learning proposals for later bookings must never cost the booking made: a failed rule statement
        // is undone on its own and the booking stays in the transaction.
    }
    return true;
}

// Errors are not translated here as buche does. The module is marked modified once the statement
// has run, even if no row had this ID.
void TDMBuchung::DeleteBuchung(int ID)
{
    SPDeleteBuchung->Close();
    SPDeleteBuchung->ParamByName(QStringLiteral("ID")).SetAsInteger(ID);
    SPDeleteBuchung->ExecQuery();
    SPDeleteBuchung->Close();
    SetModified(true);
}

void TDMBuchung::ApplyBuchungsregeln(int SollKonto, int HabenKonto, int ZwischenKonto,
                                     const QVariant& Buchungsart, Currency Brutto, const QVariant& AdrBuch)
{
    QStringList woerter;
    GetSearchWords(m_text, woerter);
    // Each word repeats the call with the same accounts and amount; only StringTerm changes. An
    // error ends the loop and leaves the remaining words unlearned; BucheFIBU swallows it, a
    // direct caller receives it.
    for (const QString& wort : woerter) {
        SPRegel->Close();
        SPRegel->ParamByName(QStringLiteral("SollKonto")).SetAsInteger(SollKonto);
        SPRegel->ParamByName(QStringLiteral("HabenKonto")).SetAsInteger(HabenKonto);
        SPRegel->ParamByName(QStringLiteral("ZwischenKonto"))
            .SetValue(ZwischenKonto == 0 ? QVariant() : QVariant(ZwischenKonto));
        SPRegel->ParamByName(QStringLiteral("Buchungsart")).SetValue(Buchungsart);
        SPRegel->ParamByName(QStringLiteral("Betrag")).SetAsCurrency(Brutto);
        SPRegel->ParamByName(QStringLiteral("AdrBuch")).SetValue(AdrBuch);
        SPRegel->ParamByName(QStringLiteral("StringTerm")).SetAsString(wort);
        SPRegel->ExecQuery();
        SPRegel->Close();
    }
}
