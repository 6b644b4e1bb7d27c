/*
 * Books lines of a batch between a debit and a credit ledger, one at a time or as a split of
 * several lines. The accounts come from the current rows of SollKonto and HabenKonto, so these
 * must be located before Buche or AddSplitBuchung is called. Buche sets signs and document number,
 * leaves the posting to Buchung, then updates the number series and reloads the ledgers.
 * AddSplitBuchung collects lines in a memory table, and BucheSplit sends them through Buche under
 * one savepoint. SetDatum and SetFirma keep ledgers and booking on the same date and firm.
 * Bookings stay in the open transaction; nothing here commits.
 */
#include "billing/windows/DatenStapelbuchen.h"

#include "billing/core/DatenBuchkonto.h"
#include "billing/core/DatenBuchung.h"
#include "billing/windows/Lieferantenliste.h"
#include "foundation/data/NamedComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/IErrorHandler.h"
#include "foundation/texts/TextHelpers.h"
#include "platform/data/Field.h"
#include "platform/firebird/FbError.h"

namespace {

// A 0 counts as a value here; only a missing or Null variant is empty.
bool stapelLeer(const QVariant& Value)
{
    return !Value.isValid() || Value.isNull();
}

// "17" passes, "17a" does not. An empty text passes too, which is why Buche asks separately
// whether the number is empty before it touches the series.
bool nurZiffern(const QString& Text)
{
    for (QChar c : Text)
        if (!c.isDigit()) return false;
    return true;
}

} // namespace

TDMBasisStapelbuchen::TDMBasisStapelbuchen(QObject* owner) : TDMMaster(owner), m_datum(QDate::currentDate())
{
    setObjectName(QStringLiteral("DMStapelbuchen"));
    // The window shows no master records of its own; the save still returns to a row of it.
    TAMaster->SetSelectSQL(QStringLiteral("SELECT 1 AS EINS FROM RDB$DATABASE"));
    TAMaster->SetTag(1);

    ReadTrans = new TZPTransaction(this);
    ReadTrans->setObjectName(QStringLiteral("ReadTrans"));
    TAFirma =
        NamedDataSet(this, "TAFirma", QStringLiteral("SELECT Bezeichnung FROM Firma ORDER BY Bezeichnung"));
    TAFirma->SetTag(1);
    SRFirma = NamedSource(this, "SRFirma", TAFirma);

    TAEingabe->SetSelectSQL(QStringLiteral("SELECT * FROM Eingabe WHERE Typ=51 ORDER BY WERT"));
    // A new row gets the same type the select asks for; with another one it would be missing when
    // the list is next opened.
    TAEingabe->OnNewRecord = [](data::DataSet& ds) { SetNamed(ds, "TYP", 51); };
    TAEingabe->SetTag(1);
    SREingabe = NamedSource(this, "SREingabe", TAEingabe);

    // Rules that differ only in their search term or amount fall together into one row, with their
    // counts added: 3 and 4 make 7 and stand before a rule with 5. SucheBuchungsregel relies on
    // this order, as it takes the first row.
    TABuchungsregel =
        NamedDataSet(this, "TABuchungsregel",
                     QStringLiteral("SELECT SollKto, ZwischenKto, AdrBuch, Buchungsart, "
                                    "MAX(LastBetrag) Betrag, SUM(Anzahl) Anzahl, MIN(StringTerm) "
                                    "StringTerm FROM Buchungsregel "
                                    "GROUP BY SollKto, ZwischenKto, AdrBuch, Buchungsart "
                                    "ORDER BY SUM(Anzahl) DESC"));
    TABuchungsregel->SetTag(1);
    FLTBuchungsregel = new TZPFilter(this);
    FLTBuchungsregel->setObjectName(QStringLiteral("FLTBuchungsregel"));
    FLTBuchungsregel->SetDataSet(TABuchungsregel);
    FLTBuchungsregel->SetActive(true);

    TALieferant = NeueLieferantenliste(this);
    SRLieferant = NamedSource(this, "SRLieferant", TALieferant);

    // Holds the series of one year only. SetDatum binds the year and opens the table.
    TABelegnummer =
        NamedDataSet(this, "TABelegnummer",
                     QStringLiteral("SELECT ID, TYP, KZ, JAHR, LFDNR FROM Belegnummern WHERE Jahr=:Jahr"));
    TABelegnummer->SetInsertSQL(QStringLiteral(
        "INSERT INTO Belegnummern (ID, TYP, KZ, JAHR, LFDNR) VALUES (:ID, :TYP, :KZ, :JAHR, :LFDNR)"));
    TABelegnummer->SetUpdateSQL(QStringLiteral(
        "UPDATE Belegnummern SET TYP=:TYP, KZ=:KZ, JAHR=:JAHR, LFDNR=:LFDNR WHERE ID=:OLD_ID"));
    TABelegnummer->SetRefreshAfterPost(false);
    TABelegnummer->SetTag(1);
    // Fills what Buche does not set itself. KZ is left to Buche, and the year follows the booking
    // date, not today's date.
    TABelegnummer->OnNewRecord = [this](data::DataSet& ds) {
        SetNamed(ds, "ID", NewID());
        SetNamed(ds, "TYP", 1);
        SetNamed(ds, "JAHR", m_datum.year());
        SetNamed(ds, "LFDNR", 0);
    };
    BindErrorEvents(TABelegnummer);
    SRBelegnummer = NamedSource(this, "SRBelegnummer", TABelegnummer);

    // One row for each line of a split. The account numbers and names stand beside the IDs for
    // display only; BucheSplit reads back just the IDs. Amounts are kept as floating-point values
    // and the supplier as text, so BucheSplit converts both again.
    TASplitBuchung = new TZPMemTab(this);
    TASplitBuchung->setObjectName(QStringLiteral("TASplitBuchung"));
    auto& defs = TASplitBuchung->FieldDefs();
    defs.Add(QStringLiteral("HabenKto"), data::FieldType::Integer);
    defs.Add(QStringLiteral("HabenNr"), data::FieldType::String, 10);
    defs.Add(QStringLiteral("HabenBez"), data::FieldType::String, 80);
    defs.Add(QStringLiteral("SollKto"), data::FieldType::Integer);
    defs.Add(QStringLiteral("SollNr"), data::FieldType::String, 10);
    defs.Add(QStringLiteral("SollBez"), data::FieldType::String, 80);
    defs.Add(QStringLiteral("Zwischenkonto"), data::FieldType::Integer);
    defs.Add(QStringLiteral("Text"), data::FieldType::String, 255);
    defs.Add(QStringLiteral("BelegKZ"), data::FieldType::String, 40);
    defs.Add(QStringLiteral("Beleg"), data::FieldType::String, 255);
    defs.Add(QStringLiteral("Buchungsart"), data::FieldType::String, 2);
    defs.Add(QStringLiteral("Buchungstext"), data::FieldType::String, 255);
    defs.Add(QStringLiteral("Lieferant"), data::FieldType::String, 255);
    defs.Add(QStringLiteral("Ust"), data::FieldType::Float);
    defs.Add(QStringLiteral("Brutto"), data::FieldType::Float);
    defs.Add(QStringLiteral("Lieferdatum"), data::FieldType::Date);
    TASplitBuchung->SetTag(1);
    SRSplit = NamedSource(this, "SRSplit", TASplitBuchung);

    auto ledger = [this](const char* name) {
        auto* dm = new TDMBuchkonto(this);
        dm->setObjectName(QString::fromLatin1(name));
        // The ledgers are made with new, so this step is called by hand, after the object name is
        // set.
        dm->AfterConstruction();
        // Looks up the module's own handler at the time of the event, so a window may set
        // OnKontoChanged after the module is built. The sender tells it which ledger moved.
        dm->OnKontoChanged = [this](QObject* sender) {
            if (OnKontoChanged) OnKontoChanged(sender);
        };
        return dm;
    };
    SollKonto = ledger("SollKonto");
    HabenKonto = ledger("HabenKonto");
    ZwischenKonto = ledger("ZwischenKonto");
    // A correction in one ledger shows in the other.
    SollKonto->OnBuchungDeleted = [this](QObject*) { ReloadLedgers(); };
    HabenKonto->OnBuchungDeleted = [this](QObject*) { ReloadLedgers(); };

    Buchung = new TDMBuchung(this);
    Buchung->AfterConstruction();

    // Stands after TAFirma has been created, because ApplyReadTransaction uses that dataset
    // without a check.
    SetReadTransaction(ReadTrans);
}

TDMBasisStapelbuchen::~TDMBasisStapelbuchen() = default;

void TDMBasisStapelbuchen::GetNewNummer(QVariant& Nummer)
{
    // The master select yields a constant row, so there is no number to give out.
    Nummer.clear();
}

void TDMBasisStapelbuchen::ApplyReadTransaction(TZPTransaction* Transaction)
{
    // Only the firm list reads apart: the series, suppliers, rules and ledgers must see the bookings and
    // rows of the open transaction, which the main transaction gives them.
    TAFirma->SetTransaction(Transaction);
}

// An invalid date is ignored and the previous one stays in force. Otherwise the number series are
// opened again for the year of the date: going from 31 December 2023 to 1 January 2024 switches to
// the rows of 2024.
void TDMBasisStapelbuchen::SetDatum(const QDate& Value)
{
    if (!Value.isValid()) return;
    m_datum = Value;
    TABelegnummer->Close();
    // The table is closed before the parameter changes, since the new year takes effect only when
    // the query is opened again.
    TABelegnummer->ParamByName(QStringLiteral("Jahr")).SetValue(m_datum.year());
    TABelegnummer->Open();
    SollKonto->SetDatum(m_datum);
    HabenKonto->SetDatum(m_datum);
    // The booking carries the date at midnight, without a time of day.
    Buchung->Buchungsdatum = QDateTime(m_datum, QTime(0, 0));
}

// Ledgers and booking have to agree on the firm; otherwise a line would be posted for one firm
// while the ledgers show another.
void TDMBasisStapelbuchen::SetFirma(int Value)
{
    m_firma = Value;
    SollKonto->SetFirma(Value);
    HabenKonto->SetFirma(Value);
    Buchung->Firma = Value;
}

// True tells the caller that the date and the credit account may have moved. With the working year
// 2024, "EB" sets 1 January 2024 and "SB" sets 31 December 2024; any other code changes nothing
// and returns false. Case and characters after the second do not matter.
bool TDMBasisStapelbuchen::SetBuchungsart(const QString& Code, int Arbeitsjahr)
{
    const QString art = Code.left(2).toUpper();
    if (art == QLatin1String("EB")) {
        HabenKonto->LocateKonto(173);
        SetDatum(QDate(Arbeitsjahr, 1, 1));
        return true;
    }
    if (art == QLatin1String("SB")) {
        HabenKonto->LocateKonto(174);
        SetDatum(QDate(Arbeitsjahr, 12, 31));
        return true;
    }
    return false;
}

// Books one line between the accounts the two ledgers stand on and returns whether BucheFIBU
// booked it. The line itself names no debit or credit account.
bool TDMBasisStapelbuchen::Buche(const TStapelZeile& Zeile)
{
    const QString kz = Zeile.BelegKZ.trimmed();
    const QString nr = Zeile.Beleg.trimmed();
    // Mark and digits together make the document number: "ER" and "17" give "ER17". Without a
    // mark, or with anything but digits, the booking gets no number and the series is left alone.
    const bool serie = !kz.isEmpty() && nurZiffern(nr);
    const QString belegNr = serie ? kz + nr : QString();

    Currency brutto = Zeile.Brutto;
    Currency ust = Zeile.Ust;
    const QString art = Zeile.Buchungsart.left(2).toUpper();
    // The sign depends on the code: for PE, FE and AR 120 gross with 20 tax becomes -120 and -20.
    // EB keeps the gross amount and drops the tax, SB drops the tax and turns the gross amount
    // round, and other codes pass both on unchanged.
    if (art == QLatin1String("PE") || art == QLatin1String("FE") || art == QLatin1String("AR")) {
        brutto = -brutto;
        ust = -ust;
    } else if (art == QLatin1String("EB")) {
        ust = Currency();
    } else if (art == QLatin1String("SB")) {
        ust = Currency();
        brutto = -brutto;
    }

    Buchung->BelegNr = belegNr;
    Buchung->SetText(Zeile.Text);
    // The long booking text is not handed on: the bookings keep the short text only.
    Buchung->Buchungstext.clear();

    const QVariant soll = NamedValue(SollKonto->TAMaster, "ID");
    const QVariant haben = NamedValue(HabenKonto->TAMaster, "ID");
    // A ledger without a current account gives Null, which becomes 0 here.
    int sollKonto = soll.toInt();
    int habenKonto = haben.toInt();
    // For UB the two accounts change places; the ledgers on screen stay as they are.
    if (art == QLatin1String("UB")) std::swap(sollKonto, habenKonto);
    // 0 stands for no intermediate account.
    const int zwischen = stapelLeer(Zeile.Zwischenkonto) ? 0 : Zeile.Zwischenkonto.toInt();

    const bool gebucht =
        Buchung->BucheFIBU(sollKonto, habenKonto, zwischen, Zeile.Lieferdatum, Zeile.Lieferant,
                           art.isEmpty() ? QVariant() : QVariant(art), brutto, ust);
    // The series moves only after a successful booking, so a refused line uses up no number.
    if (gebucht && serie && !nr.isEmpty()) {
        const int nummer = nr.toInt();
        // Setting the same date again opens the table for the current year when no date has been
        // set so far.
        if (!TABelegnummer->Active()) SetDatum(m_datum);
        if (TABelegnummer->Locate(QStringLiteral("KZ"), kz)) {
            // LFDNR holds the highest number used and never goes back here: at 20, booking 17
            // leaves 20 and booking 25 raises it to 25.
            if (NamedValue(TABelegnummer, "LFDNR").toInt() < nummer) {
                TABelegnummer->Edit();
                SetNamed(TABelegnummer, "LFDNR", nummer);
                TABelegnummer->Post();
            }
        } else {
            // The first number of a mark in this year starts its series; the ID, type and year
            // come from OnNewRecord.
            TABelegnummer->Append();
            SetNamed(TABelegnummer, "KZ", kz.left(10));
            SetNamed(TABelegnummer, "LFDNR", nummer);
            TABelegnummer->Post();
        }
    }
    if (gebucht) SetModified(true);
    // Reloaded even when nothing was booked, so both ledgers show the state of the open
    // transaction.
    ReloadLedgers();
    return gebucht;
}

// Finds the most used rule that fits the text, the code and, for trigger 3, the current supplier,
// and moves the debit ledger to its account. False means no rule fits, the rule names no account
// or the ledger does not find it.
bool TDMBasisStapelbuchen::SucheBuchungsregel(int Trigger, const QString& Buchungsart, const QString& Text)
{
    QStringList woerter;
    GetSearchWords(Text, woerter);
    FLTBuchungsregel->BeginUpdate();
    try {
        // Conditions of the previous search would otherwise go on narrowing this one. If nothing
        // is added below, the filter is empty and the most used rule of all wins.
        FLTBuchungsregel->ClearConditions();
        if (!woerter.isEmpty()) {
            // The search words hold only letters, digits, umlauts and ß: quoted, they cannot end the list.
            QStringList liste;
            for (const QString& wort : woerter)
                liste << u'\'' + wort + u'\'';
            // One matching word is enough: the words a and b give (StringTerm IN ('a', 'b')).
            FLTBuchungsregel->AddNamedCondition(
                QStringLiteral("STRINGTERM"),
                QStringLiteral("(StringTerm IN (%1))").arg(liste.join(QStringLiteral(", "))));
        }
        if (Trigger == 3) {
            // Without an open list or a current supplier the search goes on without this
            // condition.
            const QVariant id =
                TALieferant->Active() && !TALieferant->IsEmpty() ? NamedValue(TALieferant, "ID") : QVariant();
            if (!stapelLeer(id))
                FLTBuchungsregel->SetEqualExprCondition(QStringLiteral("ADRBUCH"),
                                                        QString::number(id.toInt()));
        }
        if (!Buchungsart.trimmed().isEmpty())
            FLTBuchungsregel->SetEqualCondition(QStringLiteral("BUCHUNGSART"), Buchungsart.trimmed().left(2));
    } catch (...) {
        // Each BeginUpdate needs its EndUpdate, also when a condition throws; the filter would
        // otherwise stay in its update state.
        FLTBuchungsregel->EndUpdate();
        throw;
    }
    FLTBuchungsregel->EndUpdate();
    if (!TABuchungsregel->Active()) TABuchungsregel->Open();
    TABuchungsregel->First();
    if (TABuchungsregel->IsEmpty()) return false;
    const QVariant konto = NamedValue(TABuchungsregel, "SOLLKTO");
    if (stapelLeer(konto)) return false;
    return SollKonto->LocateKonto(konto);
}

// Notes the line together with the accounts the ledgers stand on now, so the user can move them
// for the next line. Nothing is booked and no number is used until BucheSplit runs.
void TDMBasisStapelbuchen::AddSplitBuchung(const TStapelZeile& Zeile)
{
    if (!TASplitBuchung->Active()) TASplitBuchung->Open();
    TASplitBuchung->Append();
    SetNamed(TASplitBuchung, "HabenKto", NamedValue(HabenKonto->TAMaster, "ID"));
    SetNamed(TASplitBuchung, "HabenNr", NamedValue(HabenKonto->TAMaster, "NUMMER"));
    SetNamed(TASplitBuchung, "HabenBez", NamedValue(HabenKonto->TAMaster, "BEZEICHNUNG"));
    SetNamed(TASplitBuchung, "SollKto", NamedValue(SollKonto->TAMaster, "ID"));
    SetNamed(TASplitBuchung, "SollNr", NamedValue(SollKonto->TAMaster, "NUMMER"));
    SetNamed(TASplitBuchung, "SollBez", NamedValue(SollKonto->TAMaster, "BEZEICHNUNG"));
    SetNamed(TASplitBuchung, "Zwischenkonto",
             stapelLeer(Zeile.Zwischenkonto) ? QVariant() : Zeile.Zwischenkonto);
    SetNamed(TASplitBuchung, "Text", Zeile.Text);
    SetNamed(TASplitBuchung, "BelegKZ", Zeile.BelegKZ);
    SetNamed(TASplitBuchung, "Beleg", Zeile.Beleg);
    SetNamed(TASplitBuchung, "Buchungsart", Zeile.Buchungsart.left(2));
    SetNamed(TASplitBuchung, "Buchungstext", Zeile.Buchungstext);
    SetNamed(TASplitBuchung, "Lieferant",
             stapelLeer(Zeile.Lieferant) ? QVariant() : Zeile.Lieferant.toString());
    SetNamed(TASplitBuchung, "Ust", Zeile.Ust.toDouble());
    SetNamed(TASplitBuchung, "Brutto", Zeile.Brutto.toDouble());
    SetNamed(TASplitBuchung, "Lieferdatum", Zeile.Lieferdatum);
    TASplitBuchung->Post();
}

QString TDMBasisStapelbuchen::NichtGebuchtText()
{
    // Buche answers only yes or no, so the text names both reasons.
    return QStringLiteral("Buchung wurde nicht durchgeführt: Soll- und Habenkonto gleich oder Betrag 0");
}

// Books the collected lines as one unit inside the transaction. If the third of three lines fails,
// the first two are undone, while bookings made before the split stay. An empty or closed list
// does nothing.
void TDMBasisStapelbuchen::BucheSplit()
{
    if (!TASplitBuchung->Active() || TASplitBuchung->IsEmpty()) return;
    TZPTransaction* trans = Transaction();
    if (!trans->Active()) trans->StartTransaction();
    // A savepoint needs a running transaction, which is why one is started above when none is
    // active.
    trans->savepoint(QStringLiteral("SP"));
    // The savepoint goes however the run ends.
    struct Freigabe
    {
        TZPTransaction* T;
        ~Freigabe()
        {
            try {
                if (T->Active()) T->releaseSavepoint(QStringLiteral("SP"));
            } catch (const std::exception&) {
                // Released with the transaction's end at the latest; nothing is lost.
            }
        }
    } freigabe{trans};
    try {
        for (TASplitBuchung->First(); !TASplitBuchung->Eof(); TASplitBuchung->Next()) {
            // Has to come before Buche, which reads both accounts from the ledgers' current rows.
            SollKonto->LocateKonto(NamedValue(TASplitBuchung, "SollKto"));
            HabenKonto->LocateKonto(NamedValue(TASplitBuchung, "HabenKto"));
            TStapelZeile z;
            // The prefix of 3 and up to 37 characters of text make at most 40.
            z.Text = QStringLiteral("SP:") + NamedText(TASplitBuchung, "Text").left(37);
            z.BelegKZ = NamedText(TASplitBuchung, "BelegKZ");
            z.Beleg = NamedText(TASplitBuchung, "Beleg");
            z.Buchungsart = NamedText(TASplitBuchung, "Buchungsart");
            z.Buchungstext = NamedText(TASplitBuchung, "Buchungstext");
            const QString lieferant = NamedText(TASplitBuchung, "Lieferant");
            // An empty text means no supplier and becomes Null; a plain conversion would turn it
            // into supplier 0.
            z.Lieferant = lieferant.isEmpty() ? QVariant() : QVariant(lieferant.toInt());
            z.Ust = Currency::fromDouble(NamedValue(TASplitBuchung, "Ust").toDouble());
            z.Brutto = Currency::fromDouble(NamedValue(TASplitBuchung, "Brutto").toDouble());
            z.Lieferdatum = NamedValue(TASplitBuchung, "Lieferdatum");
            z.Zwischenkonto = NamedValue(TASplitBuchung, "Zwischenkonto");
            // A line that books nothing would leave the others booked as a part of the whole.
            if (!Buche(z)) throw ERuVexaError(NichtGebuchtText());
        }
    } catch (const std::exception& e) {
        // All or nothing: the lines before the failing one are undone, the list stays for a correction.
        if (trans->Active()) trans->rollbackToSavepoint(QStringLiteral("SP"));
        // The ledgers were reloaded after each line and still show the ones just undone.
        ReloadLedgers();
        // An error that already carries a text for the user, such as the one thrown above, passes
        // on unchanged. Others are turned into the same type, so callers have a single kind to
        // show.
        if (dynamic_cast<const ERuVexaError*>(&e)) throw;
        QString text;
        if (auto* fehler = dynamic_cast<const fb::Error*>(&e)) {
            // The global handler turns the database error into a readable text; without a handler,
            // or when it gives no text, the database's own message is used.
            if (IErrorHandler* handler = GlobalErrorHandler()) {
                handler->AnalyseError(*fehler);
                text = handler->GetMessage();
            }
            if (text.isEmpty()) text = fehler->message();
        } else {
            text = QString::fromUtf8(e.what());
        }
        throw ERuVexaError(text);
    }
    // Reached only when every line was booked, so a repeated call cannot book the same split
    // twice.
    TASplitBuchung->EmptyTable();
}

// A booking or a deletion can touch both sides, so both ledgers are always read again together.
void TDMBasisStapelbuchen::ReloadLedgers()
{
    SollKonto->Reload();
    HabenKonto->Reload();
}

// ---------------------------------------------------------------------------------------------------

TDMStapelbuchen::TDMStapelbuchen(QObject* owner) : TDMBasisStapelbuchen(owner)
{
    // In this class the member hides the inherited method of the same name, so the transaction is
    // handed over with SetTransaction; BucheSplit in the base class fetches it through that
    // method.
    Transaction = new TZPTransaction(this);
    Transaction->setObjectName(QStringLiteral("Transaction"));
    SetTransaction(Transaction);
}

TDMStapelbuchen::~TDMStapelbuchen() = default;
