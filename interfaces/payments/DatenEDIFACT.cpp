/*
 * Reads an EDIFACT payment file into a memory table with one row per payment. Loading replaces the
 * stream, then Import walks through the segments in file order: ProcessSegment collects values in
 * Rec, and a LIN, SEQ or CNT segment makes EmitPayment turn them into a row and clear the
 * payment's part of Rec. Values of the message and of the firm's account stay for the payments
 * that follow. The row filter and the totals work on the finished table. The hooks for customer
 * lookup, debit date and totals must be set before loading, because Import already uses them.
 */
#include "interfaces/payments/DatenEDIFACT.h"

#include "foundation/data/ZPMemTab.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "foundation/texts/BusinessCodes.h"
#include "foundation/texts/ProgramValues.h"
#include "interfaces/payments/UnitEdifact.h"
#include "platform/data/Field.h"

#include <QFile>
#include <QIODevice>
#include <optional>

namespace {

constexpr auto kDateFormat = "dd.MM.yyyy";

// The number a text of digits only stands for; none for anything else (the conversion error that moves
// on to the next reference).
std::optional<int> digitsToInt(const QString& text)
{
    // Nine digits reach 999999999 at most, which fits an int; ten could overflow.
    if (text.isEmpty() || text.size() > 9) return std::nullopt;
    // isDigit also accepts digits of other scripts, so the second test limits the text to 0 to 9.
    for (const QChar c : text)
        if (!c.isDigit() || c.unicode() > '9') return std::nullopt;
    return text.toInt();
}

// Text in any other form gives an invalid date, not an error, so callers have to test isValid.
QDate readDate(const QString& text)
{
    return QDate::fromString(text, QLatin1String(kDateFormat));
}

// Pairs the two calls by scope, so bound controls are switched on again even when an exception
// from EmitPayment leaves Import.
class ControlsDisabled
{
public:
    explicit ControlsDisabled(data::DataSet& ds) : m_ds(ds) { m_ds.DisableControls(); }
    ~ControlsDisabled() { m_ds.EnableControls(); }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    data::DataSet& m_ds;
};

} // namespace

// The fields must exist before the filter is switched on, because the filter looks them up by
// name.
TDMEdifact::TDMEdifact(QObject* owner) : QObject(owner), m_stream(std::make_unique<TZPEdifactStream>())
{
    setObjectName(QStringLiteral("DMEdifact"));
    MemTab = new TZPMemTab(this);
    MemTab->setObjectName(QStringLiteral("MemTab"));
    DefineFields();
    MemTab->OnFilterRecord = [this](data::DataSet& ds, bool& accept) { MemTabFilterRecord(ds, accept); };
    MemTab->SetFiltered(true);
}

TDMEdifact::~TDMEdifact() = default;

// The text sizes here are repeated as cut lengths in EmitPayment; whoever changes one has to
// change the other. The display widths concern the grid only and do not limit what is stored.
void TDMEdifact::DefineFields()
{
    using data::FieldType;
    auto& defs = MemTab->FieldDefs();
    defs.Add(QStringLiteral("Jahr"), FieldType::Integer);
    defs.Add(QStringLiteral("Firma"), FieldType::Integer);
    defs.Add(QStringLiteral("RechNr"), FieldType::Integer);
    defs.Add(QStringLiteral("Kundennr"), FieldType::String, 10);
    defs.Add(QStringLiteral("KUNDENDATEN"), FieldType::String, 15);
    defs.Add(QStringLiteral("KUNDENDATEN1"), FieldType::String, 15);
    defs.Add(QStringLiteral("LINDatum"), FieldType::Date);
    defs.Add(QStringLiteral("Datum"), FieldType::Date);
    defs.Add(QStringLiteral("FehlerText"), FieldType::String, 80);
    defs.Add(QStringLiteral("Betrag"), FieldType::Currency);
    defs.Add(QStringLiteral("BetragZahlschein"), FieldType::Currency);
    defs.Add(QStringLiteral("BetragOriginal"), FieldType::Currency);
    defs.Add(QStringLiteral("Waehrung"), FieldType::String, 3);
    defs.Add(QStringLiteral("KundeIBAN"), FieldType::String, 45);
    defs.Add(QStringLiteral("FirmaIBAN"), FieldType::String, 45);
    defs.Add(QStringLiteral("FirmaBlz"), FieldType::String, 20);
    defs.Add(QStringLiteral("FirmaKtoNr"), FieldType::String, 20);
    defs.Add(QStringLiteral("Referenz"), FieldType::String, 255);
    defs.Add(QStringLiteral("KundeName"), FieldType::String, 255);
    defs.Add(QStringLiteral("Text"), FieldType::String, 4096);
    defs.Add(QStringLiteral("KundenAngabe"), FieldType::String, 4096);
    defs.Add(QStringLiteral("Ueberweisung"), FieldType::Boolean);
    defs.Add(QStringLiteral("Gebucht"), FieldType::Boolean);
    defs.Add(QStringLiteral("EDIError"), FieldType::Boolean);
    defs.Add(QStringLiteral("BuchError"), FieldType::Boolean);
    defs.Add(QStringLiteral("Nachrichtenreferenz"), FieldType::String, 30);
    defs.Add(QStringLiteral("Erstellungsdatum"), FieldType::String, 25);
    defs.Add(QStringLiteral("Referenzdatum"), FieldType::String, 25);
    // A returned direct debit: the booking leaves it to the clerk.
    defs.Add(QStringLiteral("Ruecklastschrift"), FieldType::Boolean);
    MemTab->CreateFieldsForDefs();
    const std::pair<const char*, int> widths[] = {{"Jahr", 5},        {"Firma", 5},      {"RechNr", 7},
                                                  {"FehlerText", 30}, {"Referenz", 25},  {"KundeName", 20},
                                                  {"FirmaBlz", 10},   {"FirmaKtoNr", 12}};
    for (const auto& [name, width] : widths)
        MemTab->FieldByName(QString::fromLatin1(name))->SetDisplayWidth(width);
    MemTab->Open();
}

// The reference of the current line, built as qualifier, colon and number. It is not cleared
// between payments, so the payments under one LIN share it.
QString TDMEdifact::GetReference() const
{
    return Rec.Referenz;
}

void TDMEdifact::replaceStream(QByteArray Data)
{
    m_stream = std::make_unique<TZPEdifactStream>(std::move(Data));
}

// A missing or unreadable file returns false before the stream is replaced, so the rows of the
// previous import stay in the table.
bool TDMEdifact::LoadFromFile(const QString& FileName)
{
    QFile file(FileName);
    if (FileName.isEmpty() || !file.exists() || !file.open(QIODevice::ReadOnly)) return false;
    replaceStream(file.readAll());
    return Import();
}

bool TDMEdifact::LoadFromStream(QIODevice& Stream)
{
    replaceStream(Stream.readAll());
    return Import();
}

// The date of the last line read, or the program's current date if there is none that can be read.
QDate TDMEdifact::GetMessageDate() const
{
    const QDate d = readDate(Rec.LINDatum);
    return d.isValid() ? d : ProgramNow().date();
}

// Everything is reset except the transfer mark, which Import clears itself straight afterwards.
void TDMEdifact::ResetMessage()
{
    const bool transfer = Rec.Ueberweisung;
    Rec = TEdifactRec{};
    Rec.Ueberweisung = transfer;
    Level = 0;
}

// Returns true once a message type was read, even if no payment came of it. Rows are written only
// on a LIN, SEQ or CNT segment, so values collected after the last of these do not become a
// payment when the stream ends.
bool TDMEdifact::Import()
{
    MemTab->EmptyTable();
    ResetMessage();
    Rec.Ueberweisung = false;
    m_skipRest = false;
    m_stream->Seek(0);
    {
        // The inner block ends before Refresh, so the controls are active again when the finished
        // table is shown.
        ControlsDisabled disabled(*MemTab);
        // m_skipRest is set when the user cancels the question for the debit date. Rows written up
        // to then stay.
        while (!m_stream->Eof() && !m_skipRest) {
            m_stream->NextSegment();
            ProcessSegment();
        }
    }
    // Segments outside a message are no payments of a bank file: a foreign file leaves no rows.
    if (Rec.MessageType.isEmpty()) MemTab->EmptyTable();
    MemTab->Refresh();
    CalcTotals();
    return !Rec.MessageType.isEmpty();
}

// A hook that has been set replaces the dialog altogether, its false counting as a cancel.
bool TDMEdifact::AskDebitDate(QDate& Datum)
{
    if (OnAskDebitDate) return OnAskDebitDate(Datum);
    return ShowDebitDateDialog(Datum);
}

// Level records the position in the message: 1 after UNH, 2 after LIN, 3 after SEQ. The same
// segment means different things by level, so a DTM at level 2 dates the line and one at level 3
// the single payment. Unknown tags and qualifiers are passed over.
void TDMEdifact::ProcessSegment()
{
    const TZPEdifactStream& s = *m_stream;
    const QString& tag = s.Tag();
    const QString qualifier = s.GetComponent(1, 0);
    const bool dirdeb = Rec.MessageType == QLatin1String("DIRDEB");
    if (tag == QLatin1String("UNH")) {
        Level = 1;
        Rec.MessageType = s.GetComponent(2, 0);
    } else if (tag == QLatin1String("DTM")) {
        QString lineDate = s.GetDate();
        // In a DIRDEB message the user confirms the date at a DTM segment. The proposal is the
        // segment's own date or, if that cannot be read, today's.
        if (dirdeb) {
            QDate proposed = readDate(lineDate);
            if (!proposed.isValid()) proposed = ProgramNow().date();
            QDate d = proposed;
            const bool confirmed = AskDebitDate(d);
            // The date shown counts for this segment even when the user cancelled.
            if (!confirmed || !d.isValid()) d = proposed;
            lineDate = d.toString(QLatin1String(kDateFormat));
            Rec.LINDatum = lineDate;
            if (!confirmed) m_skipRest = true;
        }
        if (qualifier == QLatin1String("137")) {
            Rec.Erstellungsdatum = s.GetDate();
        } else if (qualifier == QLatin1String("171")) {
            Rec.Referenzdatum = s.GetDate();
        } else if (qualifier == QLatin1String("202") || qualifier == QLatin1String("155") ||
                   qualifier == QLatin1String("156")) {
            // In a collection file the confirmed debit date is the line date.
            if (Level == 2)
                Rec.LINDatum = lineDate;
            else if (Level == 3)
                Rec.Datum = s.GetDate();
        }
    } else if (tag == QLatin1String("LIN")) {
        Level = 2;
        // Closes the previous payment before the DTM of the new line can replace LINDatum, on
        // which a payment without a date of its own falls back.
        EmitPayment();
    } else if (tag == QLatin1String("MOA")) {
        // Amounts above the level of a single payment are ignored, so the total of a line is not
        // taken for a payment.
        if (Level != 3 || qualifier == QLatin1String("128")) return;
        if (qualifier == QLatin1String("9")) {
            Rec.Betrag = s.GetAmount();
            Rec.Waehrung = s.GetComponent(1, 2);
        } else if (qualifier == QLatin1String("98") || qualifier == QLatin1String("119") ||
                   qualifier == QLatin1String("57")) {
            // These amounts replace an earlier one but bring no currency. Only qualifier 9 sets
            // that, and EmitPayment drops a payment without it.
            Rec.Betrag = s.GetAmount();
        }
    } else if (tag == QLatin1String("RFF")) {
        if (Level == 2) {
            Rec.Referenz = qualifier + u':' + s.GetComponent(1, 1);
        } else if (Level == 3) {
            const QString ref = s.GetComponent(1, 1);
            if (qualifier == QLatin1String("AEF"))
                Rec.AEF = ref;
            else if (qualifier == QLatin1String("PQ"))
                Rec.PQ = ref;
            else if (qualifier == QLatin1String("CR"))
                Rec.CR = ref;
            else
                return;
            // The references are strung together without a gap, for example AEF:123PQ:456. Other
            // qualifiers have already returned above.
            Rec.KundenAngabe += qualifier + u':' + ref;
        }
    } else if (tag == QLatin1String("SEQ")) {
        Level = 3;
        EmitPayment();
    } else if (tag == QLatin1String("FII")) {
        // The qualifiers differ in rank: AS overwrites with what it has, MS only fills gaps, and
        // BF replaces both values even with empty ones. As the firm's account outlives the
        // payment, it holds until another FII changes it.
        const QString konto = s.GetComponent(2, 0);
        const QString blz = s.GetComponent(3, 0);
        if (qualifier == QLatin1String("AS")) {
            if (!konto.isEmpty()) Rec.FirmaKtoNr = konto;
            if (!blz.isEmpty()) Rec.FirmaBlz = blz;
        } else if (qualifier == QLatin1String("MS")) {
            if (Rec.FirmaKtoNr.isEmpty()) Rec.FirmaKtoNr = konto;
            if (Rec.FirmaBlz.isEmpty()) Rec.FirmaBlz = blz;
        } else if (qualifier == QLatin1String("BF") || (dirdeb && qualifier == QLatin1String("MR"))) {
            Rec.FirmaKtoNr = konto;
            Rec.FirmaBlz = blz.isEmpty() ? s.GetComponent(3, 3) : blz;
        } else if (!dirdeb && (qualifier == QLatin1String("OR") || qualifier == QLatin1String("PB"))) {
            Rec.KundeName = (s.GetComponent(2, 1) + u' ' + s.GetComponent(2, 2)).trimmed();
        }
    } else if (tag == QLatin1String("CNT")) {
        EmitPayment();
    } else if (tag == QLatin1String("FTX")) {
        // The blank keeps two texts apart, so ExtractReference does not read the digits of one on
        // into the next.
        if (!Rec.Text.isEmpty()) Rec.Text += u' ';
        Rec.Text += s.GetElement(4);
    }
}

// Clears what belongs to a single payment. The line date, the reference, the firm's account and
// the dates of the message stay, because the next payment under the same line needs them.
void TDMEdifact::clearPayment()
{
    Rec.Betrag = Currency();
    Rec.Waehrung.clear();
    Rec.Kundennr.clear();
    Rec.AEF.clear();
    Rec.PQ.clear();
    Rec.CR.clear();
    Rec.KundeName.clear();
    Rec.Datum.clear();
    Rec.Text.clear();
    Rec.KundenAngabe.clear();
    // A payer's account belongs to its payment only: kept, it would drop a later credit without
    // debtor account as the firm's own transfer, or show up on the next payer's row.
    Rec.KundeIBAN.clear();
    Rec.Ruecklastschrift = false;
    Rec.RueckgabeGrund.clear();
}

// With a reason cut to ten characters, as EmitPayment passes it, the text has at most 72
// characters and fits the 80 of FehlerText.
QString TDMEdifact::RuecklastschriftText(const QString& Grund)
{
    return (Grund.isEmpty() ? QStringLiteral("Rücklastschrift")
                            : QStringLiteral("Rücklastschrift (Grund %1)").arg(Grund)) +
           QStringLiteral(": nicht gebucht, bitte von Hand buchen");
}

// Turns the collected values into a row. Faulty payments are written too, marked in EDIError, so
// that the clerk sees them; only payments without amount or currency and the firm's own transfers
// are left out.
void TDMEdifact::EmitPayment()
{
    // The destructor clears the payment on every way out, the early returns and an exception
    // included. Otherwise values would carry over into the next payment.
    struct Clear
    {
        TDMEdifact* self;
        ~Clear() { self->clearPayment(); }
    } clear{this};
    // Also covers the first LIN or SEQ of a message, where nothing has been collected yet.
    if (Rec.Betrag.isZero() || Rec.Waehrung.isEmpty()) return;

    QString firmaIban = Rec.FirmaIBAN;
    if (firmaIban.isEmpty()) {
        // A bank code that is no number gives this payment no firm account; the error row says so.
        if (const auto blz = digitsToInt(Rec.FirmaBlz.trimmed()))
            firmaIban = BuildIbanAT(Rec.FirmaKtoNr, *blz);
    }
    // The same account on both sides means a transfer within the firm, which is no payment of a
    // customer. The test on empty keeps two unknown accounts from counting as equal.
    if (!firmaIban.isEmpty() && firmaIban.compare(Rec.KundeIBAN, Qt::CaseInsensitive) == 0) return;

    bool fehler = false;
    QString fehlerText;
    int jahr = 0, firma = 0, rechNr = 0;
    const bool rechnung = FindInvoiceReference(jahr, firma, rechNr);
    // The customer number is looked up only when no invoice was found, and a hit is stored in
    // Rec.Kundennr. Of several errors the last one set is shown, so the order of these blocks is
    // their rank, from the reference up to the returned debit.
    if (!rechnung && !FindCustomerNumber()) {
        fehler = true;
        fehlerText = QStringLiteral("Ungültige Rechnungsnr/Kundennr");
    }
    if (firmaIban.isEmpty()) {
        fehler = true;
        fehlerText = QStringLiteral("Firmenkonto unbekannt");
    }
    if (Rec.Datum.isEmpty()) Rec.Datum = Rec.LINDatum;
    const QDate datum = readDate(Rec.Datum);
    if (!datum.isValid()) {
        fehler = true;
        fehlerText = QStringLiteral("Falsches Zahlungsdatum");
    }
    if (Rec.Ruecklastschrift) {
        // Whatever else is wrong with it, a return is never posted as a payment.
        fehler = true;
        fehlerText = RuecklastschriftText(Rec.RueckgabeGrund.left(10));
    }
    Currency euro = Rec.Betrag;
    // The raw value has four decimals, so this divides by the fixed rate of 13.7603 schillings per
    // euro: 1376.03 ATS become 100 euros. BetragOriginal and Waehrung keep what the file said.
    if (Rec.Waehrung == QLatin1String("ATS")) euro = Rec.Betrag.divided(Currency::fromRaw(137603)).round(4);
    const QDate linDatum = readDate(Rec.LINDatum);

    MemTab->Append();
    try {
        auto set = [this](const char* name, const QVariant& value) {
            MemTab->FieldByName(QString::fromLatin1(name))->SetValue(value);
        };
        auto text = [&set](const char* name, const QString& value, int size) { set(name, value.left(size)); };
        // A row names either a customer or an invoice. If neither was found, all four fields stay
        // empty and FehlerText gives the reason.
        if (!Rec.Kundennr.isEmpty()) {
            text("Kundennr", Rec.Kundennr, 10);
        } else if (rechnung) {
            set("Jahr", jahr);
            set("Firma", firma);
            set("RechNr", rechNr);
        }
        text("KUNDENDATEN", Rec.AEF, 15);
        text("KUNDENDATEN1", Rec.AEF, 15);
        set("LINDatum", linDatum.isValid() ? QVariant(linDatum) : QVariant());
        set("Datum", datum.isValid() ? QVariant(datum) : QVariant());
        text("FehlerText", fehlerText, 80);
        MemTab->FieldByName(QStringLiteral("Betrag"))->SetAsCurrency(euro);
        MemTab->FieldByName(QStringLiteral("BetragZahlschein"))->SetAsCurrency(Currency());
        MemTab->FieldByName(QStringLiteral("BetragOriginal"))->SetAsCurrency(Rec.Betrag);
        text("Waehrung", Rec.Waehrung, 3);
        text("KundeIBAN", Rec.KundeIBAN, 45);
        text("FirmaIBAN", firmaIban, 45);
        text("FirmaBlz", Rec.FirmaBlz, 20);
        text("FirmaKtoNr", Rec.FirmaKtoNr, 20);
        text("Referenz", Rec.Referenz, 255);
        text("KundeName", Rec.KundeName, 255);
        text("Text", Rec.Text, 4096);
        text("KundenAngabe", Rec.KundenAngabe, 4096);
        // A return is shown with the payments, not hidden among the firm's own transfers.
        set("Ueberweisung", Rec.Ueberweisung && !Rec.Ruecklastschrift);
        set("Ruecklastschrift", Rec.Ruecklastschrift);
        set("Gebucht", false);
        set("EDIError", fehler);
        set("BuchError", false);
        text("Nachrichtenreferenz", Rec.Text, 30);
        text("Erstellungsdatum", Rec.Erstellungsdatum, 25);
        text("Referenzdatum", Rec.Referenzdatum, 25);
        MemTab->Post();
    } catch (...) {
        // Drops the half-filled row so that the table does not stay in the middle of an insert,
        // then lets the caller see the error.
        MemTab->Cancel();
        throw;
    }
}

// Tries the three references and then the free text, and takes the first that gives a plausible
// year, firm and number. The parameters are written only on success.
bool TDMEdifact::FindInvoiceReference(int& Jahr, int& Firma, int& RechNr) const
{
    const int thisYear = ProgramNow().date().year();
    for (const QString& text : {Rec.AEF, Rec.PQ, Rec.CR, ExtractReference(Rec.Text)}) {
        if (text.isEmpty()) continue;
        qsizetype sep = 0;
        while (sep < text.size() && text[sep].isDigit() && text[sep].unicode() <= '9')
            ++sep;
        std::optional<int> j, f, n;
        // Without a separator the parts stand at fixed places: 202501000123 is year 2025, firm 01,
        // number 000123, giving 123. Too short a text leaves a part empty, and the next reference
        // is tried.
        if (sep == text.size() || sep <= 1) {
            j = digitsToInt(text.mid(0, 4));
            f = digitsToInt(text.mid(4, 2));
            n = digitsToInt(text.mid(6, 6));
        } else {
            // The first character that is no digit serves as separator, whatever it is: 2025/1/123
            // and 2025-1-123 both give 2025, 1 and 123.
            const QStringList parts = text.split(text[sep]);
            if (parts.size() < 3) continue;
            j = digitsToInt(parts[0]);
            f = digitsToInt(parts[1]);
            n = digitsToInt(parts[2]);
        }
        if (!j || !f || !n) continue;
        int jahr = *j;
        if (jahr < 100 && TwoDigitYears) jahr += 2000;
        // The year may lie at most two years ahead, and the firm has one digit. A year such as 25
        // passes only if TwoDigitYears has made it 2025.
        if (jahr > 2000 && jahr <= thisYear + 2 && *f < 10) {
            Jahr = jahr;
            Firma = *f;
            RechNr = *n;
            return true;
        }
    }
    return false;
}

// Searches free text for year, firm and number, written together or with slashes, and returns them
// as twelve digits, the form that FindInvoiceReference splits at fixed places. "2025/1/123"
// becomes 202501000123; without a usable find the result is empty.
QString TDMEdifact::ExtractReference(const QString& Text) const
{
    const int workingYear = ReadOptionInt(1);
    QString buffer[3];
    int part = 1;
    for (const QChar c : Text) {
        if (c.isDigit() && c.unicode() <= '9') {
            // The year is checked when a fifth digit follows directly. With a working year of 2025
            // only 2024 and 2025 pass; in 1234202501000123 the 1234 is dropped and the search
            // starts again at the 2.
            if (buffer[0].size() == 4 && part == 1) {
                const int year = buffer[0].toInt();
                if (year < workingYear - 1 || year > workingYear)
                    buffer[0].clear();
                else
                    part = 2;
            }
            if (buffer[1].size() == 2 && part == 2) part = 3;
            // Digits after the sixth of the number are ignored, since part 4 has no buffer.
            if (buffer[2].size() == 6 && part == 3) part = 4;
            if (part <= 3) buffer[part - 1] += c;
        } else if (c == u'/') {
            ++part;
        } else if (c == u' ' && buffer[2].isEmpty()) {
            buffer[0].clear();
            buffer[1].clear();
            part = 1;
        } else if (!buffer[2].isEmpty()) {
            break;
        } else {
            buffer[0].clear();
            buffer[1].clear();
            buffer[2].clear();
        }
    }
    if (buffer[0].isEmpty() || buffer[1].isEmpty() || buffer[2].isEmpty()) return {};
    const auto year = digitsToInt(buffer[0]);
    const auto firm = digitsToInt(buffer[1]);
    const auto number = digitsToInt(buffer[2]);
    if (!year || !firm || !number) return {};
    // For a year written with slashes this is the only check, as the one in the loop applies to
    // digits without a gap.
    if (ProgramNow().date().year() < *year || *firm >= 10) return {};
    return QStringLiteral("%1%2%3")
        .arg(*year, 4, 10, QLatin1Char('0'))
        .arg(*firm, 2, 10, QLatin1Char('0'))
        .arg(*number, 6, 10, QLatin1Char('0'));
}

// Offers each reference, then the free text, to the lookup until one is known. An empty answer
// means not found; without a hook there is no customer.
bool TDMEdifact::FindCustomerNumber()
{
    if (!OnLookupKunde) return false;
    for (QString text : {Rec.AEF, Rec.PQ, Rec.CR, Rec.Text}) {
        text = text.trimmed();
        // Cuts at the first blank from the sixth character on, so a number with an early gap stays
        // whole: "12 345 678" becomes "12 345", and "100234 Maier" becomes "100234".
        const qsizetype blank = text.indexOf(u' ', 5);
        if (blank >= 0) text.truncate(blank);
        if (text.isEmpty() || text.size() > 9) continue;
        QString nummer;
        OnLookupKunde(text, nummer);
        if (!nummer.isEmpty()) {
            Rec.Kundennr = nummer;
            return true;
        }
    }
    return false;
}

// Takes over the switches and, if a column is given, limits the view to rows with the value that
// this column has now. The value is remembered, so moving to another row later does not change the
// filter.
void TDMEdifact::SetFilter(const data::Field* Column, bool ShowBooked, bool ShowTransfers, bool ShowCorrect,
                           bool ShowErroneous, bool ShowNotBooked)
{
    m_showBooked = ShowBooked;
    m_showTransfers = ShowTransfers;
    m_showCorrect = ShowCorrect;
    m_showErroneous = ShowErroneous;
    m_showNotBooked = ShowNotBooked;
    if (Column) {
        m_specialField = Column->FieldName();
        m_specialValue = Column->Value();
    } else {
        m_specialField.clear();
        m_specialValue.clear();
    }
    MemTab->Refresh();
    // The totals count the visible rows only, so they have to follow the refresh.
    CalcTotals();
}

// Booked state, error state and transfer mark must all be allowed. With both switches of a pair
// off, no row is shown at all. A null flag counts as false, and a column that does not exist hides
// the row.
void TDMEdifact::MemTabFilterRecord(data::DataSet& DataSet, bool& Accept)
{
    auto flag = [&DataSet](const char* name) {
        const data::Field* f = DataSet.FieldByName(QString::fromLatin1(name));
        return !f->IsNull() && f->Value().toBool();
    };
    const bool gebucht = flag("Gebucht");
    const bool fehler = flag("EDIError");
    Accept = ((m_showBooked && gebucht) || (m_showNotBooked && !gebucht)) &&
             ((m_showErroneous && fehler) || (m_showCorrect && !fehler)) &&
             (m_showTransfers || !flag("Ueberweisung"));
    if (Accept && !m_specialField.isEmpty()) {
        const data::Field* f = DataSet.FindField(m_specialField);
        Accept = f && f->Value() == m_specialValue;
    }
}

// Adds up Betrag, which is in euros even for schilling payments, over the rows that pass the
// filter. A closed table still reports, with zero rows and a zero sum.
void TDMEdifact::CalcTotals()
{
    int count = 0;
    Currency sum;
    if (MemTab->Active()) {
        const data::Field* betrag = MemTab->FieldByName(QStringLiteral("Betrag"));
        count = MemTab->ViewCount();
        for (int i = 0; i < count; ++i) {
            data::DataSet::RecordScope scope(*MemTab, i, false);
            sum += betrag->AsCurrency();
        }
    }
    if (OnTotals) OnTotals(count, sum);
}
