/*
 * Matches the lines of a bank file, held in DMEdifact's memory table, with invoices and posts them
 * through the booking of the base class. BucheAlle walks the lines and calls BucheZeile, which
 * looks for the invoice, copies its data into the line, finds the receiving account and ends in
 * Buchen. The outcome is kept in the line: Buchen sets Gebucht, ReportFehler fills FehlerText, and
 * BucheAlle counts from these fields. While m_automatik is set, differences in the amount become
 * line errors instead of going to the base class. A run that was not stopped may then mark the
 * direct debit run and the file.
 */
#include "billing/windows/DatenAusbuchenBank.h"

#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "interfaces/payments/DatenEdifactXML.h"
#include "platform/data/Field.h"
#include "shell/core/OptionsRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <vector>

namespace {

// Option numbers. The first gives the year in which a bare invoice number is looked up, the second
// a switch for the first search step, the third the reader's two-digit years, the fourth the mask
// for KUNDENDATEN1.
constexpr int kBankOptionArbeitsjahr = 1;
constexpr int kBankOptionErsteRechnung = 166;
constexpr int kBankOptionAusbuchenKorr = 182;
constexpr int kBankOptionMaskeRetourdaten = 273;
// The longest customer number the padded candidate of KUNDENDATEN1 may reach.
constexpr int kBankKandidatMax = 10;

// Digits only, without leading zeros: bank codes and account numbers compare by what is significant.
QString bankSignifikant(const QString& Text)
{
    // "000-20111" becomes "20111". A text without digits, or of zeros alone, becomes empty, which
    // FindBankkonto treats as no account number.
    QString ziffern;
    for (QChar c : Text)
        if (c.isDigit()) ziffern += c;
    int i = 0;
    while (i < ziffern.size() && ziffern.at(i) == u'0')
        ++i;
    return ziffern.mid(i);
}

QString bankIbanText(const QString& Text)
{
    // Removes blanks inside the text too, so "at61 1904" and "AT611904" compare as equal.
    QString t = Text;
    t.remove(u' ');
    return t.trimmed().toUpper();
}

Currency bankBetragFeld(const data::DataSet* ds, const char* name)
{
    // A missing or NULL field counts as zero. Rounding to two places allows amounts to be compared
    // exactly.
    const data::Field* f = NamedField(ds, name);
    return f && !f->IsNull() ? Currency::fromDouble(f->AsFloat()).round(2) : Currency();
}

// The line's field, however the reader spells its name.
data::Field* bankZeilenFeld(data::DataSet* ds, const char* name)
{
    return ds ? ds->FindField(QString::fromLatin1(name)) : nullptr;
}

} // namespace

TDMAusbuchenBank::TDMAusbuchenBank(QObject* owner) : TDMAusbuchen(owner)
{
    setObjectName(QStringLiteral("DMAusbuchenBank"));
    DMEdifact = new TDMEdifactXML(this);
    DMEdifact->setObjectName(QStringLiteral("DMEdifact"));
    DMEdifact->TwoDigitYears = GetOptionBool(kBankOptionAusbuchenKorr);
    // The reader asks through this callback whether a text is a customer number; Nummer stays as
    // it was if no customer is found.
    DMEdifact->OnLookupKunde = [this](const QString& Text, QString& Nummer) { CheckKundenNr(Text, Nummer); };

    // The receiving account of a line is found by its IBAN as well.
    TABankkonto->SetSelectSQL(QStringLiteral(
        "SELECT B.ID, B.Blz, B.KtoNr, B.Konto, B.IBAN, Bank.SWIFT, Bank.Bankname FROM Bankkonto B JOIN Bank "
        "ON B.Blz=Bank.Blz WHERE B.Aktiv='J' ORDER BY B.Blz"));

    TABankeinzug = new TZPDataSet(this);
    TABankeinzug->setObjectName(QStringLiteral("TABankeinzug"));
    TABankeinzug->SetSelectSQL(QStringLiteral(
        "SELECT BANKEINZUG.ID, BANKEINZUG.EDIFACT, BANKEINZUG.JAHR, BANKEINZUG.LFDNR, BANKEINZUG.DATUM, "
        "BANKEINZUG.GESAMTSUMME, BANKEINZUG.GEBUCHT, BANKEINZUG.EINGANG, BANKEINZUG.EDINAME FROM BANKEINZUG "
        "WHERE GEBUCHT='N' ORDER BY Datum DESC, ID DESC"));
    // Writes back just the posted flag and the date of receipt; the other columns of a run cannot
    // be changed through this data set.
    TABankeinzug->SetUpdateSQL(
        QStringLiteral("UPDATE BANKEINZUG SET GEBUCHT = :GEBUCHT, EINGANG = :EINGANG WHERE ID = :OLD_ID"));
    TABankeinzug->AddField<data::StringField>(QStringLiteral("Anzeige"), data::FieldKind::Calculated)
        ->SetSize(120);
    // Builds a text such as "Einzug am 05.03.2026: 1234,50€", with a decimal comma and no
    // thousands separator. Without a date the place after "am" stays empty.
    TABankeinzug->OnCalcFields = [](data::DataSet& ds) {
        const data::Field* datum = NamedField(ds, "DATUM");
        const QString tag =
            datum && !datum->IsNull() ? datum->AsDateTime().date().toString(QStringLiteral("dd.MM.yyyy")) : QString();
        const Currency summe = bankBetragFeld(&ds, "GESAMTSUMME");
        SetNamed(ds, "Anzeige",
                 NamedText(ds, "EDINAME").trimmed() + QStringLiteral(" am ") + tag + QStringLiteral(": ") +
                     QString::number(summe.toDouble(), 'f', 2).replace(u'.', u',') + QStringLiteral("€"));
    };

    TAKunde = new TZPDataSet(this);
    TAKunde->setObjectName(QStringLiteral("TAKunde"));
    TAKunde->SetSelectSQL(QStringLiteral("SELECT Nummer FROM Kunde WHERE Nummer=:Nummer"));

    // These two data sets did not exist yet when the base constructor ran, so they join its
    // transaction here. ApplyTransaction has to include them as well when the transaction changes.
    for (TZPDataSet* ds : {TABankeinzug, TAKunde})
        ds->SetTransaction(Transaction());
}

TDMAusbuchenBank::~TDMAusbuchenBank() = default;

void TDMAusbuchenBank::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMAusbuchen::ApplyTransaction(Transaction);
    for (TZPDataSet* ds : {TABankeinzug, TAKunde})
        if (ds) ds->SetTransaction(Transaction);
}

void TDMAusbuchenBank::CheckKundenNr(const QString& Text, QString& Nummer)
{
    const QString kandidat = Text.trimmed();
    if (kandidat.isEmpty()) return;
    try {
        // Closed first so that Open runs the query again with the new number.
        TAKunde->Close();
        TAKunde->ParamByName(QStringLiteral("Nummer")).SetValue(kandidat);
        TAKunde->Open();
        if (!TAKunde->IsEmpty()) Nummer = NamedText(TAKunde, "NUMMER").trimmed();
    } catch (const std::exception&) {
        // A number the query cannot take is no customer of ours.
    }
}

// Accepts the full amount of the invoice or its balance, without tolerance. If 120.00 was invoiced
// and 100.00 is still open, payments of 120.00 and 100.00 fit, but 99.99 does not.
bool TDMAusbuchenBank::betragPasst(Currency Betrag) const
{
    return Betrag == bankBetragFeld(TAMaster, "Endbetrag") || Betrag == bankBetragFeld(TAMaster, "SALDO");
}

bool TDMAusbuchenBank::kundeMitBetrag(const QString& Kunde, Currency Betrag, bool Rueckwaerts)
{
    if (!SelectKunde(Kunde, false)) return false;
    // The loaded row must carry exactly this customer number; the success of SelectKunde alone is
    // not enough.
    if (NamedText(TAMaster, "KUNDE").trimmed() != Kunde) return false;
    if (!Rueckwaerts) return betragPasst(Betrag);
    // The customer's invoices from the newest back to the first.
    TAMaster->Last();
    // Prior on the first row leaves the record number unchanged, which ends the loop. On success
    // the cursor stays on the fitting invoice, and the caller goes on with that row.
    for (;;) {
        if (betragPasst(Betrag)) return true;
        const int vorher = TAMaster->RecNo();
        TAMaster->Prior();
        if (TAMaster->RecNo() == vorher) return false;
    }
}

// Tries several ways in turn, each one only if those before found nothing: the invoice key or
// customer number of the line, KUNDENDATEN as a customer, KUNDENDATEN as an invoice number, and
// last a number cut out of KUNDENDATEN1. The first way does not compare the amount here; the later
// ones require it to fit. On success TAMaster stands on the invoice, which BucheZeile relies on.
bool TDMAusbuchenBank::SucheRechnungZuZeile()
{
    data::DataSet* z = DMEdifact->MemTab;
    const bool ersteOffene = GetOptionBool(kBankOptionErsteRechnung);
    const Currency betrag = bankBetragFeld(z, "Betrag");
    const QString kundenDaten = NamedText(z, "KUNDENDATEN").trimmed();
    bool gefunden = false;
    // Every step that fails by an error counts as not found, so that the next one is tried.
    try {
        const data::Field* jahr = bankZeilenFeld(z, "Jahr");
        const QString kunde = NamedText(z, "Kundennr").trimmed();
        // A year above 2000 means that the line names the invoice itself. The customer number is
        // then not tried in this step, even if the invoice is not found.
        if (jahr && !jahr->IsNull() && jahr->AsInteger() > 2000)
            gefunden = SelectRechnung(jahr->AsInteger(), NamedValue(z, "Firma").toInt(),
                                      NamedValue(z, "RechNr").toInt(), ersteOffene);
        else if (!kunde.isEmpty())
            gefunden = SelectKunde(kunde, ersteOffene);
    } catch (const std::exception&) {
        gefunden = false;
    }
    if (!gefunden && !kundenDaten.isEmpty()) {
        try {
            gefunden = kundeMitBetrag(kundenDaten, betrag, false);
        } catch (const std::exception&) {
            gefunden = false;
        }
    }
    if (!gefunden) {
        bool zahl = false;
        // The conversion fails on letters, inner blanks and numbers too large for an int, and zahl
        // then rules this step out. Leading zeros do no harm: "000123" is invoice 123.
        const int nummer = kundenDaten.toInt(&zahl);
        if (zahl && nummer >= 1 && nummer <= 999998) {
            try {
                // Only the invoice the payment fits: a bare number may be anyone's invoice.
                gefunden = SelectRechnung(GetOptionInt(kBankOptionArbeitsjahr), 1, nummer, false) &&
                           betragPasst(betrag);
            } catch (const std::exception&) {
                gefunden = false;
            }
        }
    }
    if (!gefunden) {
        const QString daten1 = NamedText(z, "KUNDENDATEN1");
        const QString maske = GetOptionStr(kBankOptionMaskeRetourdaten);
        QString kandidat;
        if (!maske.trimmed().isEmpty()) {
            // A 1 in the mask keeps the character at the same position: "0011100" over "ABCDEFG"
            // gives "CDE". The loop ends with the shorter of the two texts.
            for (int i = 0; i < maske.size() && i < daten1.size(); ++i)
                if (maske.at(i) == u'1') kandidat += daten1.at(i);
        } else {
            // Without a mask the twelve characters after the first are used, less their leading
            // zeros: "9000000012345" gives "12345".
            kandidat = daten1.mid(1, 12);
            int i = 0;
            while (i < kandidat.size() && kandidat.at(i) == u'0')
                ++i;
            kandidat = kandidat.mid(i);
        }
        kandidat = kandidat.trimmed();
        // A stored customer number may begin with zeros, so they are put back one at a time.
        // "12345" is tried first, then "012345", and so on up to ten characters, six attempts in
        // all. A candidate that is longer from the start is not tried.
        while (!gefunden && !kandidat.isEmpty() && kandidat.size() <= kBankKandidatMax) {
            try {
                z->Edit();
                // The candidate goes into the line before it is tried, so KUNDENDATEN keeps the
                // last attempt even if none fits.
                SetNamed(z, "KUNDENDATEN", kandidat);
                z->Post();
                gefunden = kundeMitBetrag(kandidat, betrag, true);
            } catch (const std::exception&) {
                gefunden = false;
            }
            if (!gefunden) kandidat.prepend(u'0');
        }
    }
    return gefunden;
}

// Works on the current line of the memory table and does nothing if there is none. A step that
// fails writes its reason into the line and returns, so the steps below can count on the ones
// above.
void TDMAusbuchenBank::BucheZeile()
{
    data::DataSet* z = DMEdifact->MemTab;
    if (!z->Active() || z->IsEmpty()) return;
    // Keeps the text of the line before from ending up in this booking.
    Buchungstext.clear();
    if (bankZeilenFeld(z, "Ruecklastschrift") && NamedValue(z, "Ruecklastschrift").toBool()) {
        // The money went back to the payer: posting it against the invoice would book a shortfall.
        const QString text = NamedText(z, "FehlerText").trimmed();
        ReportFehler(text.isEmpty() ? TDMEdifact::RuecklastschriftText(QString()) : text);
        return;
    }
    if (!SucheRechnungZuZeile()) {
        ReportFehler(QStringLiteral("Rechnung nicht gefunden"));
        return;
    }
    // The line takes over the amount and customer of the invoice found before the booking starts,
    // so they remain there even if a later step fails.
    z->Edit();
    SetNamed(z, "BetragZahlschein", NamedValue(TAMaster, "Endbetrag"));
    SetNamed(z, "Kundennr", NamedText(TAMaster, "KUNDE").trimmed());
    z->Post();
    try {
        // An error here is reported for this line and does not leave the method, so a run can go
        // on with the next one.
        TakeOverRechnung();
    } catch (const std::exception& e) {
        ReportFehler(QString::fromUtf8(e.what()));
        return;
    }
    const int konto =
        FindBankkonto(NamedText(z, "FirmaBlz"), NamedText(z, "FirmaKtoNr"), NamedText(z, "FirmaIBAN"));
    if (konto < 1) {
        ReportFehler(QStringLiteral("Empfängerbank ist nicht definiert"));
        return;
    }
    // Locate puts the cursor on the account found before its KONTO is read. An empty KONTO counts
    // as 0.
    if (m_automatik && TABankkonto->Locate(QStringLiteral("ID"), konto) &&
        NamedValue(TABankkonto, "KONTO").toInt() == 0) {
        // Said once in the line instead of a message box for every line of the file.
        ReportFehler(QStringLiteral("Bankkonto ohne Buchhaltungskonto (Allgemeine Daten, Bankkonten)"));
        return;
    }
    SetBuchungstext(NamedText(z, "Referenz"));
    Buchungstext = NamedText(z, "KundeIBAN");
    const data::Field* datum = bankZeilenFeld(z, "Datum");
    const QDate tag = datum && !datum->IsNull() ? datum->AsDateTime().date() : QDate();
    // The general message fills in only where no reason is in the line yet, so it does not replace
    // a more exact one.
    if (!Buchen(konto, bankBetragFeld(z, "Betrag"), tag) && NamedText(z, "FehlerText").isEmpty())
        ReportFehler(QStringLiteral("Fehler beim Buchen"));
}

// Returns false only if OnFortschritt stopped the run. Bookings made up to then are not taken back
// here, but neither the direct debit run nor the file is marked. True means that the lines were
// gone through, not that something was posted.
bool TDMAusbuchenBank::BucheAlle()
{
    data::DataSet* z = DMEdifact->MemTab;
    // Clears the flag on every way out of the block, exceptions included. If it stayed set, later
    // single bookings would also be handled as part of a run.
    struct Automatik
    {
        bool& flag;
        explicit Automatik(bool& f) : flag(f) { flag = true; }
        ~Automatik() { flag = false; }
    };
    bool vollstaendig = true;
    // Ergebnishinweis reads these results after the run, so those of an earlier file must be gone.
    GebuchteZeilen = 0;
    Ruecklastschriften = 0;
    Fehlergruende.clear();
    {
        const Automatik lauf(m_automatik);
        // The lines shown when the run starts; a posted line that the switches hide then is not missed.
        std::vector<data::Bookmark> zeilen;
        for (z->First(); !z->Eof(); z->Next())
            zeilen.push_back(z->GetBookmark());
        const int gesamt = int(zeilen.size());
        int erledigt = 0;
        for (data::Bookmark zeile : zeilen) {
            // Asked before each line with the number already done. Three lines give 0, 1 and 2 of
            // 3, and a final call after the loop reports 3 of 3; the answer to that last call is
            // ignored.
            if (OnFortschritt && !OnFortschritt(erledigt, gesamt)) {
                vollstaendig = false;
                break;
            }
            // A line that can no longer be reached is passed over but still counts as progress, so
            // the total adds up.
            if (z->BookmarkValid(zeile)) {
                z->GotoBookmark(zeile);
                const bool vorher = NamedValue(z, "Gebucht").toBool();
                BucheZeile();
                // Counts the change from not posted to posted, so a line that was posted before
                // the run does not count again. Returned debits are counted apart and their text
                // does not appear among the reasons.
                if (!vorher && NamedValue(z, "Gebucht").toBool()) ++GebuchteZeilen;
                else if (NamedValue(z, "Ruecklastschrift").toBool()) ++Ruecklastschriften;
                else if (const QString grund = NamedText(z, "FehlerText").trimmed(); !grund.isEmpty())
                    ++Fehlergruende[grund];
            }
            ++erledigt;
        }
        if (OnFortschritt && vollstaendig) OnFortschritt(erledigt, gesamt);
    }
    if (!vollstaendig) return false;
    // These message types are payment orders, direct debits and transfers, and only for them is a
    // run looked up in BANKEINZUG.
    static const QStringList eigene = {QStringLiteral("DIRDEB"), QStringLiteral("PAYMUL"),
                                       QStringLiteral("CstmrDrctDbtInitn"), QStringLiteral("CstmrCdtTrfInitn")};
    if (eigene.contains(DMEdifact->GetMessageType())) MarkiereBankeinzug();
    // A file of which nothing was posted stays as it is, to be read again once the reasons are mended.
    if (!Datei.isEmpty() && GebuchteZeilen > 0) MarkiereDatei(Datei);
    return true;
}

// Empty if at least one line was posted and there was no returned debit. Otherwise it lists the
// reasons with their counts, for example "- Rechnung nicht gefunden (2 Zeilen)", or the hint about
// returned debits, or both with a blank line between them.
QString TDMAusbuchenBank::Ergebnishinweis() const
{
    QStringList teile;
    if (GebuchteZeilen == 0) {
        QString text = QStringLiteral("Aus der Datei wurde keine Zahlung gebucht.");
        for (auto it = Fehlergruende.cbegin(); it != Fehlergruende.cend(); ++it)
            text += QStringLiteral("\r\n- %1 (%2 %3)")
                        .arg(it.key())
                        .arg(it.value())
                        .arg(it.value() == 1 ? QStringLiteral("Zeile") : QStringLiteral("Zeilen"));
        if (!Datei.isEmpty())
            text += QStringLiteral("\r\nDie Datei behält ihren Namen und kann nach der Korrektur erneut eingelesen "
                                   "werden.");
        teile << text;
    }
    if (Ruecklastschriften > 0)
        teile << QStringLiteral("Die Datei enthält %1 Rücklastschrift%2. Rücklastschriften werden nicht "
                                "automatisch gebucht: bitte buchen Sie sie von Hand (die Zeilen sind mit "
                                "\"Rücklastschrift\" gekennzeichnet).")
                     .arg(Ruecklastschriften)
                     .arg(Ruecklastschriften == 1 ? QString() : QStringLiteral("en"));
    return teile.join(QStringLiteral("\r\n\r\n"));
}

bool TDMAusbuchenBank::MarkiereBankeinzug()
{
    const QString referenz = DMEdifact->GetReference().trimmed();
    // Without a name every run would match.
    if (referenz.isEmpty()) return false;
    if (!TABankeinzug->Active()) TABankeinzug->Open();
    if (TABankeinzug->IsEmpty()) return false;
    // The row under the cursor is preferred and may contain the reference anywhere in its name.
    // The search through the others is stricter and wants it at the beginning; it takes the first
    // hit, which is the newest run because of the sort order.
    if (!NamedText(TABankeinzug, "EDINAME").contains(referenz, Qt::CaseInsensitive)) {
        bool gefunden = false;
        for (TABankeinzug->First(); !TABankeinzug->Eof(); TABankeinzug->Next())
            if (NamedText(TABankeinzug, "EDINAME").trimmed().startsWith(referenz, Qt::CaseInsensitive)) {
                gefunden = true;
                break;
            }
        if (!gefunden) return false;
    }
    TABankeinzug->Edit();
    SetNamed(TABankeinzug, "GEBUCHT", QStringLiteral("J"));
    SetNamed(TABankeinzug, "EINGANG", QDateTime(DMEdifact->GetMessageDate(), QTime(0, 0)));
    TABankeinzug->Post();
    SetModified(true);
    return true;
}

// Marks a file as dealt with by putting an "x" before its name in the same folder: "retour.xml"
// becomes "xretour.xml". Returns false for an empty path, a folder, a missing file or a failed
// renaming.
bool TDMAusbuchenBank::MarkiereDatei(const QString& FileName)
{
    QString pfad = FileName;
    // Quotation marks around the path would keep the file from being found.
    pfad.remove(u'"');
    const QFileInfo info(pfad);
    if (pfad.isEmpty() || !info.isFile()) return false;
    const QString ziel = info.dir().filePath(QStringLiteral("x") + info.fileName());
    // QFile::rename never replaces an existing file; a failure leaves the file as it was.
    return QFile::rename(info.filePath(), ziel);
}

// Returns the ID of the account, or 0 if there is none, and leaves the cursor on the row found.
// Bank code and account number are compared without leading zeros and separators.
int TDMAusbuchenBank::FindBankkonto(const QString& Blz, const QString& KtoNr, const QString& Iban)
{
    if (!TABankkonto->Active()) TABankkonto->Open();
    if (TABankkonto->IsEmpty()) return 0;
    const QString blz = bankSignifikant(Blz);
    const QString kto = bankSignifikant(KtoNr);
    const QString iban = bankIbanText(Iban);
    // An empty account number identifies no account.
    auto kontoPasst = [&] {
        return !kto.isEmpty() && bankSignifikant(NamedText(TABankkonto, "BLZ")) == blz &&
               bankSignifikant(NamedText(TABankkonto, "KTONR")) == kto;
    };
    // Without an IBAN the current row wins if it fits, which matters when several rows share the
    // same numbers.
    if (iban.isEmpty() && kontoPasst()) return NamedValue(TABankkonto, "ID").toInt();
    for (TABankkonto->First(); !TABankkonto->Eof(); TABankkonto->Next()) {
        const QString zeileIban = bankIbanText(NamedText(TABankkonto, "IBAN"));
        // Either the IBAN or the pair of numbers is enough, so a row stored without an IBAN can
        // still be found. The first fitting row in the order of bank codes is taken.
        if ((!iban.isEmpty() && zeileIban == iban) || kontoPasst()) return NamedValue(TABankkonto, "ID").toInt();
    }
    return 0;
}

// Decides in a run what the base class handles for a single booking. The line gets a reason
// instead, and the run does not stop for it.
void TDMAusbuchenBank::ShowFehlbetrag()
{
    if (!m_automatik) {
        TDMAusbuchen::ShowFehlbetrag();
        return;
    }
    BucheDifferenz = false;
    // A negative difference means that more was paid than is due.
    if (Differenz < Currency()) {
        ReportFehler(QStringLiteral("Überbuchung"));
        return;
    }
    switch (DiffKonto) {
    case 154:
    case 169:
        ReportFehler(QStringLiteral("Skontoabzug nicht berechtigt"));
        break;
    case 155:
        ReportFehler(QStringLiteral("Mahnspesen nicht bezahlt"));
        break;
    case 162:
    case 168:
        ReportFehler(QStringLiteral("Eingezahlter Betrag zu gering"));
        break;
    default:
        // Only here is the booking released; the cases above leave Post untouched and report a
        // reason.
        Post = true;
        break;
    }
}

void TDMAusbuchenBank::ReportFehler(const QString& Text)
{
    TDMAusbuchen::ReportFehler(Text);
    data::DataSet* z = DMEdifact->MemTab;
    // Without a current line the report of the base class is all there is.
    if (!z->Active() || z->IsEmpty()) return;
    z->Edit();
    SetNamed(z, "FehlerText", Text);
    SetNamed(z, "BuchError", true);
    z->Post();
}

// Adds the mark in the line to the booking of the base class. Gebucht is set only after a success,
// and BucheAlle relies on it for its count.
bool TDMAusbuchenBank::Buchen(int Konto, Currency Zahlung, const QDate& Datum)
{
    const bool gebucht = TDMAusbuchen::Buchen(Konto, Zahlung, Datum);
    data::DataSet* z = DMEdifact->MemTab;
    if (gebucht && z->Active() && !z->IsEmpty()) {
        z->Edit();
        SetNamed(z, "Gebucht", true);
        z->Post();
    }
    return gebucht;
}

void TDMAusbuchenBank::Undo()
{
    TDMAusbuchen::Undo();
    // The user may keep the postings when asked; then the lines stay with them.
    if (UpdatesPending()) return;
    // The lines go together with the bookings that were undone, since their marks would no longer
    // be true. The closed list of runs is opened again by MarkiereBankeinzug when it is next
    // needed, and is then read afresh.
    DMEdifact->MemTab->EmptyTable();
    if (TABankeinzug->Active()) TABankeinzug->Close();
}
