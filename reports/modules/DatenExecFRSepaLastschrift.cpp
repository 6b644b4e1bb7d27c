/*
 * Turns the invoices of a run into a SEPA XML file, direct debits as pain.008 or credit transfers
 * back as pain.001, with a tab-separated list of the same bookings. PruefeZeile first reports
 * unusable mandates to ErrLog. WriteDatei then passes the rows to WriteBuchung, which collects
 * Buchung records, and writes both files after the last row, because the XML header already needs
 * the count and total. Both passes share TAMandat: oeffneMandat puts it on the mandate of the row
 * and the caller closes it again. Direct debits also update the mandate in the database, and a
 * rebuilt file depends on the columns saved there.
 */
#include "reports/modules/DatenExecFRSepaLastschrift.h"

#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/TZPErrorLog.h"
#include "foundation/texts/DocumentTexts.h"
#include "platform/core/CodePage.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "shell/core/OptionsRegistry.h"

#include <QXmlStreamWriter>

namespace {

// Reads from the current row, so the query must be open on a mandate. NULL comes back as an empty
// text, which lets callers test both cases with isEmpty().
QString mandat(TZPQuery* q, const char* name)
{
    const fb::SqlVar& v = q->FieldByName(QString::fromLatin1(name));
    return v.IsNull() ? QString() : v.AsString();
}

// Only blanks and letter case are changed, nothing is validated: "at12 3456" becomes "AT123456".
QString ibanText(const QString& iban)
{
    QString s = iban;
    s.remove(u' ');
    return s.toUpper();
}

// Delphi's "%-Ns": the text padded with blanks to at least N characters.
QString links(const QString& s, int n)
{
    // leftJustified pads but does not cut, so a longer text stays whole and only shifts the
    // columns after it.
    return s.leftJustified(n, u' ');
}

} // namespace

// One transaction, collected completely before any XML is written. The amount has its sign already
// turned for credit transfers, and alteIban is filled only when aenderung is set.
struct TDMExecFRSepaLastschrift::Buchung
{
    // Year, firm and invoice number, such as "2024 01 000123".
    QString endToEnd;
    Currency betrag;
    QString mandatsreferenz;
    QDate unterschrift;
    // Decides whether the amendment block with the old IBAN is written for this debit.
    bool aenderung = false;
    QString alteIban;
    QString name;
    QString iban;
    QString verwendung;
};

TDMExecFRSepaLastschrift::TDMExecFRSepaLastschrift(QObject* owner) : TDMExecFRBankdatei(owner)
{
    setObjectName(QStringLiteral("DMExecFRSepaLastschrift"));
    const auto query = [this](const char* name, const char* sql) {
        auto* q = new TZPQuery(this);
        q->setObjectName(QString::fromLatin1(name));
        q->SetSQL(QString::fromLatin1(sql));
        q->SetAutoStartTransaction(true);
        return q;
    };
    TAMandat = query("TAMandat", "SELECT ID, DATUMUNTERSCHRIFT, DATUMLASTUSED, AKTIV, Changed, IBAN, BIC, "
                                 "Changed2, IBAN2, BIC2, OLDIBAN, OLDBIC, NAME, ADRESSE, PLZ, ORT, STAAT, "
                                 "EINZUGID FROM SEPAMANDAT WHERE ID=:ID");
    // Besides the name and address, this copies OLDIBAN and OLDBIC to IBAN2 and BIC2, where
    // SPMandatNochmal finds them when the file is built again.
    UPMandat =
        query("UPMandat", "UPDATE SEPAMANDAT SET DATUMLASTUSED = :DATUMLASTUSED, NAME = :NAME, ADRESSE = "
                          ":ADRESSE, PLZ = :PLZ, ORT = :ORT, STAAT = :STAAT, EINZUGID = :EINZUGID, IBAN2 "
                          "= OLDIBAN, BIC2 = OLDBIC, CHANGED=:CHANGED WHERE ID = :OLD_ID");
    // Copies the second set of columns back over the first, so that WriteBuchung can see the old
    // account again on a rebuild.
    SPMandatNochmal = query(
        "SPMandatNochmal", "UPDATE SepaMandat SET Changed=Changed2, OldBIC=BIC2, OldIBAN=IBAN2 WHERE ID=:ID");
    // A virtual call from the base constructor cannot reach the override in this class, so the
    // three queries created above get their transaction here.
    ApplyTransaction(Transaction());
}

TDMExecFRSepaLastschrift::~TDMExecFRSepaLastschrift() = default;

// The mandate queries run in the same transaction as the base class is given, so mandate updates
// are committed or rolled back together with the other work in it.
void TDMExecFRSepaLastschrift::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMExecFRBankdatei::ApplyTransaction(Transaction);
    for (TZPQuery* q : {TAMandat, UPMandat, SPMandatNochmal})
        if (q) q->SetTransaction(Transaction);
}

// Reduces a text to characters for the XML file. Line breaks become blanks one by one, so "\r\n"
// gives two; trailing blanks are removed before the cut, and MaxLen 0 means no cut.
QString TDMExecFRSepaLastschrift::SepaText(const QString& Text, int MaxLen)
{
    QString out;
    out.reserve(Text.size());
    for (QChar c : Text) {
        switch (c.unicode()) {
        case u'é':
        case u'è':
            out += u'e';
            continue;
        case u'á':
        case u'à':
            out += u'a';
            continue;
        case u'ó':
        case u'ò':
            out += u'o';
            continue;
        case u'í':
        case u'ì':
            out += u'i';
            continue;
        // Quotes and accents standing alone are dropped without a blank in their place: "D'Or"
        // becomes "DOr".
        case u'"':
        case u'\'':
        case u'`':
        case u'´':
            continue;
        case u'\n':
        case u'\r':
            out += u' ';
            continue;
        default:
            break;
        }
        // Umlauts and ß lie between 160 and 255 and pass. Control characters and the codes 127 to
        // 159, where Windows-1252 has the euro sign and the typographic quotes, are left out.
        const int code = CodePage::windows1252Code(c);
        if ((code >= 32 && code <= 126) || (code >= 160 && code <= 255)) out += c;
    }
    while (out.endsWith(u' '))
        out.chop(1);
    if (MaxLen > 0) out.truncate(MaxLen);
    return out;
}

// XML decimals need a point and no grouping, so 1234,5 becomes "1234.50".
QString TDMExecFRSepaLastschrift::SepaBetrag(Currency Amount)
{
    return Amount.round(2).format(2, Currency::Symbol::None, Currency::Grouping::None).replace(u',', u'.');
}

QString TDMExecFRSepaLastschrift::BankDateiName(const QString& FileName) const
{
    return Dateistamm(FileName) + QStringLiteral(".xml");
}

// True when the amount to pay differs from the invoice amount by at least one cent; a missing or
// NULL field counts as zero. With 150,00 to pay on an invoice of 100,00 the difference is 50,00,
// and WriteBuchung then books this customer only once; with 100,00 and 100,00 further invoices are
// booked too.
bool TDMExecFRSepaLastschrift::KundeNurEinmal(data::DataSet& Row) const
{
    const data::Field* zahl = Row.FindField(QStringLiteral("ZAHLBETRAG"));
    const data::Field* rech = Row.FindField(QStringLiteral("RECHNUNGSBETRAG"));
    const Currency a = zahl && !zahl->IsNull() ? Currency::fromDouble(zahl->AsFloat()) : Currency();
    const Currency b = rech && !rech->IsNull() ? Currency::fromDouble(rech->AsFloat()) : Currency();
    const Currency d = a - b;
    return d >= Currency::fromDouble(0.01) || d <= Currency::fromDouble(-0.01);
}

// Returns false without a query when the row has no MANDATID. After a query TAMandat stays open
// even if no mandate was found, so callers close it on every path.
bool TDMExecFRSepaLastschrift::oeffneMandat(data::DataSet& Row)
{
    TAMandat->Close();
    const data::Field* id = Row.FindField(QStringLiteral("MANDATID"));
    if (!id || id->IsNull()) return false;
    TAMandat->ParamByName(QStringLiteral("ID")).SetAsInteger(id->AsInteger());
    TAMandat->ExecQuery();
    return !TAMandat->Eof() && TAMandat->FieldByName(QStringLiteral("ID")).AsInteger() == id->AsInteger();
}

// Checks the current row of TAMaster and logs at most one error for it, in the order mandate,
// IBAN, signature date. Only a row without an error goes on to the foreign account test and the
// rebuild step.
void TDMExecFRSepaLastschrift::PruefeZeile(bool Ueberweisung)
{
    data::DataSet& row = *TAMaster();
    const QString wer = FeldText(row, "KUNDE") + u' ' + FeldText(row, "KUNDETITELNAME").trimmed();
    if (!oeffneMandat(row)) {
        ErrLog->Add(wer +
                    QStringLiteral(":   Kein SEPA-Mandat vorhanden --> Ev. müssen sie die Rechnungsadresse "
                                   "aktualisieren?"));
    } else if (mandat(TAMandat, "IBAN").trimmed().isEmpty()) {
        ErrLog->Add(wer + QStringLiteral(":   IBAN für Mandat nicht vorhanden!"));
    } else if (!Ueberweisung && TAMandat->FieldByName(QStringLiteral("DATUMUNTERSCHRIFT")).IsNull()) {
        // a direct debit must name the day the mandate was signed: the bank refuses the file without it
        ErrLog->Add(wer + QStringLiteral(":   Kein Unterschriftsdatum beim SEPA-Mandat angegeben!"));
    } else {
        // One IBAN that does not begin with AT is enough to set the flag, and later Austrian rows
        // do not reset it here.
        if (mandat(TAMandat, "IBAN").trimmed().left(2).compare(QStringLiteral("AT"), Qt::CaseInsensitive) !=
            0)
            Auslandskonto = true;
        if (Bearbeitung == 2) {
            // the rebuilt file carries the amendment data of the first one
            const int id = TAMandat->FieldByName(QStringLiteral("ID")).AsInteger();
            // The ID is read before this close because the row is gone afterwards. The write pass
            // opens the mandate anew and so reads the restored columns.
            TAMandat->Close();
            SPMandatNochmal->Close();
            SPMandatNochmal->ParamByName(QStringLiteral("ID")).SetAsInteger(id);
            SPMandatNochmal->ExecQuery();
            SPMandatNochmal->Close();
        }
    }
    TAMandat->Close();
}

// The text of option 136 replaces the default opening. Cleaning and the cut to 140 characters, the
// SEPA limit for remittance text, come last, so a long opening costs the billing period at the
// end. Year 2024, firm 1, invoice 123 gives "RechNr:  2024 01 000123".
QString TDMExecFRSepaLastschrift::verwendung(data::DataSet& Row) const
{
    QString v = GetOptionStr(136);
    if (v.isEmpty()) v = QStringLiteral("Rauchfangkehrer-Re. ") + SepaText(FirmaText("TITELNAME"));
    if (KundennrDrucken) v += QStringLiteral("  Kundennr: ") + FeldText(Row, "KUNDE");
    v += QString::asprintf("  RechNr:  %.4d %.2d %.6d", FeldZahl(Row, "JAHR"), FeldZahl(Row, "FIRMA"),
                           FeldZahl(Row, "RECHNR"));
    const bool extra = FeldText(Row, "EXTRARECHNUNG") == u"J";
    v += QStringLiteral("  ") +
         GetAbrechnungszeitraumText(GetOptionStr(56).trimmed().toInt(), FeldZahl(Row, "VONMONAT"),
                                    FeldZahl(Row, "BISMONAT"), FeldText(Row, "ERTRAGSGRUPPE"), extra);
    // The year is added only for an explicit "N"; an empty field counts neither as an extra
    // invoice nor as a normal one here.
    if (FeldText(Row, "EXTRARECHNUNG") == u"N") v += u' ' + QString::number(FeldZahl(Row, "JAHR"));
    return SepaText(v, 140);
}

// Adds one booking and one list line, or returns false. False stands for a skipped invoice as well
// as for an error; only the error adds an entry to ErrLog, and WriteDatei goes by that.
bool TDMExecFRSepaLastschrift::WriteBuchung(data::DataSet& Row, bool Ueberweisung, QList<Buchung>& Buchungen,
                                            QStringList& Liste)
{
    const QString kunde = FeldText(Row, "KUNDE");
    if (!oeffneMandat(Row)) {
        // an invoice marked in the check pass must not be missing from the file: the run ends here
        ErrLog->Add(kunde + u' ' + FeldText(Row, "KUNDETITELNAME").trimmed() +
                    QStringLiteral(":   Interner Fehler: MandatsID nicht richtig positioniert!"));
        TAMandat->Close();
        return false;
    }
    const Currency betrag = Betrag(Row);
    // Skipped without a message: the customer was already booked with a differing amount to pay,
    // or the amount belongs to the other direction.
    if (Kundenliste.contains(kunde) || !RichtigeRichtung(betrag, Ueberweisung)) {
        TAMandat->Close();
        return false;
    }
    Buchung b;
    b.endToEnd = SepaText(QString::asprintf("%.4d %.2d %.6d", FeldZahl(Row, "JAHR"), FeldZahl(Row, "FIRMA"),
                                            FeldZahl(Row, "RECHNR")),
                          35);
    // Credit transfers start from a negative amount, while the file needs a positive one: -25,00
    // becomes 25,00.
    b.betrag = Ueberweisung ? -betrag : betrag;
    b.mandatsreferenz = FeldText(Row, "MANDATSREFERENZ");
    const fb::SqlVar& unterschrift = TAMandat->FieldByName(QStringLiteral("DATUMUNTERSCHRIFT"));
    // PruefeZeile accepts a missing date for credit transfers, whose XML does not contain it.
    b.unterschrift = unterschrift.IsNull() ? QDate() : unterschrift.AsDate();
    QString name = mandat(TAMandat, "NAME");
    const QString kundeName = FeldText(Row, "KUNDETITELNAME");
    if (!Ueberweisung) {
        // Letter case does not count as a change: "Huber" and "HUBER" are the same name.
        const bool neuerName = name.toUpper() != kundeName.toUpper();
        // UPMandat does not clear OLDIBAN, so a filled field alone proves nothing: with the same
        // name and CHANGED "N" no amendment is sent.
        const QString alteIban = mandat(TAMandat, "OLDIBAN").trimmed();
        // A name change alone is no amendment the debtor's bank takes (its element names the creditor):
        // only a changed account is sent; the mandate takes the new name and address all the same.
        b.aenderung = !alteIban.isEmpty() && (neuerName || mandat(TAMandat, "CHANGED") == u"J");
        if (b.aenderung) b.alteIban = ibanText(alteIban);
        const bool ganzNeu = neuerName;
        // Name and address change together: a new name brings the whole address from the row,
        // otherwise the mandate's own values are written back. TAMandat must stay open until the
        // last parameter is set.
        UPMandat->Close();
        UPMandat->ParamByName(QStringLiteral("DATUMLASTUSED")).SetAsDateTime(RunDatum());
        UPMandat->ParamByName(QStringLiteral("NAME"))
            .SetValue(ganzNeu ? QVariant(kundeName)
                              : TAMandat->FieldByName(QStringLiteral("NAME")).AsVariant());
        UPMandat->ParamByName(QStringLiteral("ADRESSE"))
            .SetValue(ganzNeu ? QVariant(FeldText(Row, "KUNDEADRESSE"))
                              : TAMandat->FieldByName(QStringLiteral("ADRESSE")).AsVariant());
        UPMandat->ParamByName(QStringLiteral("PLZ"))
            .SetValue(ganzNeu ? QVariant(FeldText(Row, "KUNDEPLZ"))
                              : TAMandat->FieldByName(QStringLiteral("PLZ")).AsVariant());
        UPMandat->ParamByName(QStringLiteral("ORT"))
            .SetValue(ganzNeu ? QVariant(FeldText(Row, "KUNDEORT"))
                              : TAMandat->FieldByName(QStringLiteral("ORT")).AsVariant());
        UPMandat->ParamByName(QStringLiteral("STAAT"))
            .SetValue(ganzNeu ? QVariant(FeldText(Row, "KUNDESTAAT"))
                              : TAMandat->FieldByName(QStringLiteral("STAAT")).AsVariant());
        UPMandat->ParamByName(QStringLiteral("EINZUGID")).SetAsInteger(RunID());
        // Uses up the change mark, so that the next collection does not report the same account
        // change again.
        UPMandat->ParamByName(QStringLiteral("CHANGED")).SetAsString(QStringLiteral("N"));
        UPMandat->ParamByName(QStringLiteral("OLD_ID"))
            .SetAsInteger(TAMandat->FieldByName(QStringLiteral("ID")).AsInteger());
        if (ganzNeu) name = kundeName;
        UPMandat->ExecQuery();
        UPMandat->Close();
        MarkModified();
    }
    b.name = SepaText(name, 70);
    // The name is not replaced above for credit transfers, so a mandate without one falls back to
    // the customer's name here.
    if (b.name.isEmpty()) b.name = kundeName;
    b.iban = ibanText(mandat(TAMandat, "IBAN"));
    b.verwendung = verwendung(Row);
    // Entered only once the booking is certain; an invoice skipped above must not block the
    // customer's later ones.
    if (KundeNurEinmal(Row)) Kundenliste << kunde;
    Liste << QString::asprintf(
        "%s\t%s\t%s\t%s\t%s\t%s", qUtf8Printable(links(FeldText(Row, "RENR"), 14)),
        qUtf8Printable(links(Zeitraum(FeldZahl(Row, "VONMONAT"), FeldZahl(Row, "BISMONAT")), 8)),
        qUtf8Printable(links(kunde.trimmed(), 10)), qUtf8Printable(links(kundeName.trimmed(), 30)),
        qUtf8Printable(links(b.iban, 8)), qUtf8Printable(links(b.betrag.format(2), 12)));
    TAMandat->Close();
    Buchungen << b;
    return true;
}

// Builds the whole document in memory, with U choosing credit transfer over direct debit. Both
// schemas prescribe the order of the elements, so the order of the calls below is part of the
// format, and each start needs its matching end.
QByteArray TDMExecFRSepaLastschrift::WriteKopfUndAbschluss(bool U, const QList<Buchung>& Buchungen) const
{
    Currency summe;
    // Added up from the bookings themselves, so the control sum and the count agree with the
    // transactions that follow.
    for (const Buchung& b : Buchungen)
        summe += b.betrag;
    const QString anzahl = QString::number(Buchungen.size());
    const QString zeit = RunDatum().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    const QString creditor = FirmaText("CREDITORID");

    QByteArray out;
    QXmlStreamWriter x(&out);
    x.setAutoFormatting(true);
    x.setAutoFormattingIndent(2);
    x.writeStartDocument();
    x.writeDefaultNamespace(U ? QStringLiteral("urn:iso:std:iso:20022:tech:xsd:pain.001.001.03")
                              : QStringLiteral("urn:iso:std:iso:20022:tech:xsd:pain.008.001.02"));
    x.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("xsi"));
    x.writeStartElement(QStringLiteral("Document"));
    x.writeStartElement(U ? QStringLiteral("CstmrCdtTrfInitn") : QStringLiteral("CstmrDrctDbtInitn"));
    const auto el = [&x](const char* name, const QString& value) {
        x.writeTextElement(QString::fromLatin1(name), value);
    };
    const auto start = [&x](const char* name) { x.writeStartElement(QString::fromLatin1(name)); };
    // Closes the n innermost open elements; a wrong number would move everything after it to
    // another level.
    const auto end = [&x](int n = 1) {
        for (int i = 0; i < n; ++i)
            x.writeEndElement();
    };
    start("GrpHdr");
    // For example "2024-03-05T10:15:00D7" for run number 7.
    el("MsgId", zeit + u'D' + QString::number(RunLfdNr()));
    el("CreDtTm", zeit);
    el("NbOfTxs", anzahl);
    el("CtrlSum", SepaBetrag(summe));
    start("InitgPty"), start("Id"), start("OrgId"), start("Othr");
    el("Id", creditor);
    // Closes Othr, OrgId, Id and InitgPty, and with them GrpHdr.
    end(5);
    start("PmtInf");
    el("PmtInfId", QString::number(RunJahr()) + QStringLiteral("NR") + QString::number(RunLfdNr()));
    el("PmtMtd", U ? QStringLiteral("TRF") : QStringLiteral("DD"));
    // There is a single payment block, so its count and total repeat those of the group header.
    el("NbOfTxs", anzahl);
    el("CtrlSum", SepaBetrag(summe));
    start("PmtTpInf");
    if (U) {
        start("SvcLvl"), el("Cd", QStringLiteral("SEPA")), end();
    } else {
        start("LclInstrm"), el("Cd", QStringLiteral("CORE")), end();
        // Set on the block and therefore valid for every debit in the file.
        el("SeqTp", QStringLiteral("FRST"));
    }
    end();
    el(U ? "ReqdExctnDt" : "ReqdColltnDt", Ausfuehrungsdatum().toString(QStringLiteral("yyyy-MM-dd")));
    // The firm is the creditor when collecting and the debtor when paying back; the customer takes
    // the opposite role in each transaction below.
    start(U ? "Dbtr" : "Cdtr"), el("Nm", SepaText(FirmaText("TITELNAME"), 35)), end();
    start(U ? "DbtrAcct" : "CdtrAcct"), start("Id"), el("IBAN", ibanText(IBAN.trimmed())), end(2);
    start(U ? "DbtrAgt" : "CdtrAgt"), start("FinInstnId"), el("BIC", BIC.trimmed()), end(2);
    if (!U) {
        start("CdtrSchmeId"), start("Id"), start("PrvtId"), start("Othr");
        el("Id", creditor);
        end(4);
    }
    for (const Buchung& b : Buchungen) {
        start(U ? "CdtTrfTxInf" : "DrctDbtTxInf");
        start("PmtId"), el("EndToEndId", b.endToEnd), end();
        // Only pain.001 wraps the amount in Amt; pain.008 has InstdAmt directly in the
        // transaction.
        if (U) start("Amt");
        x.writeStartElement(QStringLiteral("InstdAmt"));
        x.writeAttribute(QStringLiteral("Ccy"), QStringLiteral("EUR"));
        x.writeCharacters(SepaBetrag(b.betrag));
        x.writeEndElement();
        if (U) end();
        if (!U) {
            start("DrctDbtTx"), start("MndtRltdInf");
            el("MndtId", b.mandatsreferenz);
            el("DtOfSgntr", b.unterschrift.toString(QStringLiteral("yyyy-MM-dd")));
            if (b.aenderung) {
                el("AmdmntInd", QStringLiteral("true"));
                start("AmdmntInfDtls"), start("OrgnlDbtrAcct"), start("Id"), el("IBAN", b.alteIban), end(3);
            }
            end(2);
        }
        // The customer's bank is identified by the IBAN alone, and SEPA provides NOTPROVIDED for
        // an agent without a BIC.
        start(U ? "CdtrAgt" : "DbtrAgt"), start("FinInstnId"), start("Othr"),
            el("Id", QStringLiteral("NOTPROVIDED")), end(3);
        start(U ? "Cdtr" : "Dbtr"), el("Nm", b.name), end();
        start(U ? "CdtrAcct" : "DbtrAcct"), start("Id"), el("IBAN", b.iban), end(2);
        start("RmtInf"), el("Ustrd", b.verwendung), end();
        end();
    }
    // Closes PmtInf, the message element and Document.
    end(3);
    x.writeEndDocument();
    return out;
}

// Returns false for an empty file name or after an error, and in both cases writes neither file.
// Mandate updates of rows before the error have already been executed and are not undone here.
bool TDMExecFRSepaLastschrift::WriteDatei(const QString& FileName, bool Ueberweisung)
{
    if (FileName.isEmpty()) return false;
    // The list applies to one file only; customers from an earlier call must not be skipped in
    // this one.
    Kundenliste.clear();
    QList<Buchung> buchungen;
    QStringList posten;
    bool fehler = false;
    FuerJedeZeile([&](data::DataSet& row) {
        if (fehler) return;
        // The result of WriteBuchung cannot tell a skipped invoice from an error, so the growth of
        // the log decides. After the first error the remaining rows return at once.
        const int vorher = ErrLog->GetCount();
        WriteBuchung(row, Ueberweisung, buchungen, posten);
        fehler = ErrLog->GetCount() != vorher;
    });
    if (fehler) return false;
    data::DataSet* master = TAMaster();
    master->Close();
    master->Open();

    // the counts and the total are those of the transactions written
    Anzahl = int(buchungen.size());
    Summe = Currency();
    for (const Buchung& b : buchungen)
        Summe += b.betrag;
    const QString xmlName = BankDateiName(FileName);
    const QString datum = Ausfuehrungsdatum().toString(QStringLiteral("dd.MM.yyyy"));
    QStringList liste;
    liste << QString::asprintf(
                 Ueberweisung ? "RETOURÜBERWEISUNG - Firma %s %s, %s      IBAN: %s       Datum: %s"
                              : "BANKEINZUG - Firma %s %s, %s      IBAN: %s        Datum: %s",
                 qUtf8Printable(FirmaText("TITEL")), qUtf8Printable(FirmaText("NAME1")),
                 qUtf8Printable(FirmaText("NAME2")), qUtf8Printable(IBAN.trimmed()), qUtf8Printable(datum))
          << QString()
          << QString::asprintf("%-14s\t%-8s\t%-10s\t%-30s\t%-15s\t\t%-12s", "Rechnungsnr", "Zeitraum",
                               "KundenNr", "Kunde", "IBAN", "Betrag");
    liste << posten;
    liste << QString()
          << links(QStringLiteral("Anzahl:"), 14) + u'\t' + links(QString::number(Anzahl), 8) + u'\t' +
                 links(QString(), 10) + u'\t' + links(QString(), 30) + u'\t' +
                 links(QStringLiteral("Summe:\t\t"), 12) + links(Summe.format(2), 12)
          << QString() << QStringLiteral("Dateipfad für XML-Datei:   ") + xmlName << QString()
          << QStringLiteral("Dateiname wurde in die Zwischenablage kopiert!")
          << QStringLiteral("Um die Datei im Telebankingprogramm zu laden klicken sie beim Dateinamen auf "
                            "\"Strg+V\"")
          << QString(85, u'=');
    // Built from the same time and run number as MsgId in the XML, so the name can be matched to
    // the bank message.
    EDIName = (Ueberweisung ? QStringLiteral("SEPA-Überweisung ") : QStringLiteral("SEPA-Lastschrift ")) +
              RunDatum().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) + u'D' +
              QString::number(RunLfdNr());
    SchreibeDatei(ListenName(FileName), ListenText(liste));
    SchreibeDatei(xmlName, WriteKopfUndAbschluss(Ueberweisung, buchungen));
    return true;
}
