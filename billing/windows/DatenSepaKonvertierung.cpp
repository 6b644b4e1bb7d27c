/*
 * Exchanges IBAN and BIC data of direct-debit customers with a bank through text files. On the way
 * out, LadeKunden selects the customers by bank code and SchreibeAnfrage writes them as
 * fixed-width lines behind a header. On the way back, LeseAntwort decodes the file and drops its
 * header, and VerarbeiteAntwort takes each line through parsing, checking, the customer lookup and
 * the update. Both directions share TAMaster, whose conditions are swapped for the task at hand,
 * and a single transaction. The outcome of each answer line becomes a row of the in-memory
 * TAListe, which a filter divides into completed rows and others.
 */
#include "billing/windows/DatenSepaKonvertierung.h"

#include "billing/windows/DatenSepaMandat.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/BusyCursor.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/system/FileRoutines.h"
#include "foundation/texts/BusinessCodes.h"
#include "platform/core/CodePage.h"
#include "platform/data/Field.h"

#include <QCoreApplication>
#include <QFile>

namespace {

constexpr int kAnfrageBreite = 170;

// Because of the inner joins and the WHERE clause, a customer without a mandate, or with another
// Zahlungsart than 1, is not in this set. The answer run opens the same statement, so it reports
// such a customer as not found.
const QString kKundenSelect =
    QStringLiteral("SELECT K.Nummer Kunde, K.MandatID, K.Person, P.BLZ, P.KtoNr, u_Str2SuchName(P.Titel, "
                   "P.Vorname, P.NAME1) Name, "
                   "A.Strasse, P.Hnr||P.HnrTxt HausNr, Ort.PLZ, Ort.Ort, Ort.Staat Staat, SM.ID, "
                   "SM.DatumUnterschrift, SM.Aktiv, "
                   "SM.Iban, SM.Bic FROM Kunde K JOIN Person P ON K.Person=P.ID JOIN Adresse A ON "
                   "P.Adresse=A.ID JOIN Ort ON "
                   "A.Ort=Ort.ID JOIN SEPAMandat SM ON K.mandatid=SM.ID WHERE K.Zahlungsart=1");

// Position counts from 1. The value is cut or padded to exactly Breite characters, so the line
// keeps its length and later columns do not shift: position 77, width 6 and "42" fill the indexes
// 76 to 81 with "42" and four blanks.
void setzeFeld(QString& Zeile, int Position, int Breite, const QString& Wert)
{
    Zeile.replace(Position - 1, Breite, Wert.left(Breite).leftJustified(Breite, u' '));
}

// The counterpart of setzeFeld. A line that ends before the column gives an empty text, so short
// lines need no length check.
QString feld(const QString& Zeile, int Position, int Breite)
{
    return Zeile.mid(Position - 1, Breite).trimmed();
}

} // namespace

// Accepts two layouts. With at least six semicolons the line is taken as separated, and its first
// piece is ignored. Otherwise it is cut by columns: 24, 52, 64 and 75 are where IbanAnfrageKunde
// put name, customer, BIC and IBAN, while the new BIC and IBAN are read from 102 and 113, which
// the request leaves blank.
TIbanAntwortZeile LiesIbanAntwortZeile(const QString& Zeile)
{
    TIbanAntwortZeile z;
    const QStringList felder = Zeile.split(u';');
    if (felder.size() >= 7) {
        z.Name = felder.at(1).trimmed();
        z.Kunde = felder.at(2).trimmed();
        z.BicAlt = felder.at(3).trimmed();
        z.IbanAlt = felder.at(4).trimmed();
        z.Bic = felder.at(5).trimmed();
        z.Iban = felder.at(6).trimmed();
    } else {
        z.Name = feld(Zeile, 24, 28);
        z.Kunde = feld(Zeile, 52, 12);
        z.BicAlt = feld(Zeile, 64, 11);
        z.IbanAlt = feld(Zeile, 75, 20);
        z.Bic = feld(Zeile, 102, 11);
        z.Iban = feld(Zeile, 113, 20);
    }
    // The list column KUNDE holds 10 characters, but the fixed column is 12 wide. A longer number
    // counts as none, and verarbeiteZeile then looks up no customer for it.
    if (z.Kunde.size() > 10) z.Kunde.clear();
    return z;
}

// A byte order mark selects UTF-8 and is cut off, since it would otherwise shift the columns of
// the first line; without it the bytes are read as Windows-1252. Decoding comes before any cutting
// because the columns count characters, not bytes. An empty file gives an empty list.
QStringList IbanAntwortZeilen(const QByteArray& Datei)
{
    const QString text =
        Datei.startsWith("\xEF\xBB\xBF") ? QString::fromUtf8(Datei.mid(3)) : CodePage::fromWindows1252(Datei);
    QStringList zeilen = text.split(u'\n');
    for (QString& z : zeilen)
        if (z.endsWith(u'\r')) z.chop(1);
    // The line end of the last line leaves no line of its own.
    if (!zeilen.isEmpty() && zeilen.last().isEmpty()) zeilen.removeLast();
    return zeilen;
}

QString IbanAnfrageKopf(const QString& Firma, const QString& Bank, int Anzahl, const QDate& Datum)
{
    QString z(kAnfrageBreite, u' ');
    setzeFeld(z, 1, 38, Firma);
    setzeFeld(z, 39, 38, Bank);
    setzeFeld(z, 77, 6, QString::number(Anzahl));
    setzeFeld(z, 83, 8, Datum.toString(QStringLiteral("yyyyMMdd")));
    setzeFeld(z, 91, 1, QStringLiteral("A"));
    return z;
}

// The bank code and account number are cut out of the IBAN by the Austrian layout: country, two
// check digits, five digits of bank code, eleven of account. "AT611904300234573201" gives "19043"
// and "00234573201". Everything after column 94 stays blank.
QString IbanAnfrageKunde(const QString& Iban, const QString& Name, const QString& Kunde, const QString& Bic)
{
    QString z(kAnfrageBreite, u' ');
    setzeFeld(z, 1, 7, QStringLiteral("0000000"));
    setzeFeld(z, 8, 5, Iban.mid(4, 5));
    setzeFeld(z, 13, 11, Iban.mid(9, 11));
    setzeFeld(z, 24, 28, Name);
    setzeFeld(z, 52, 12, Kunde);
    setzeFeld(z, 64, 11, Bic);
    setzeFeld(z, 75, 20, Iban);
    return z;
}

TDMSepaKonvertierung::TDMSepaKonvertierung(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMSepaKonvertierung"));
    Transaction = new TZPTransaction(this);
    Transaction->setObjectName(QStringLiteral("Transaction"));

    TAMaster->SetSelectSQL(kKundenSelect);
    // The parameters carry the names of the selected columns. DatumUnterschrift is therefore sent
    // back from the row that was read, although the answer run only sets IBAN and BIC.
    TAMaster->SetUpdateSQL(
        QStringLiteral("EXECUTE PROCEDURE UPDATE_SEPAMANDAT(:Kunde, :DatumUnterschrift, :Iban, :Bic, NULL)"));
    TAMaster->SetRefreshAfterPost(false);
    TAMaster->SetTag(1);
    BindErrorEvents(TAMaster);
    // The moment of signing keeps its time of day: older contracts are keyed on it.
    OnMasterAfterOpen = [](data::DataSet& ds) {
        if (auto* f = dynamic_cast<TZPDateField*>(ds.FindField(QStringLiteral("DATUMUNTERSCHRIFT"))))
            f->SetWithTime(true);
    };

    TAFirma = new TZPDataSet(this);
    TAFirma->setObjectName(QStringLiteral("TAFirma"));
    TAFirma->SetSelectSQL(QStringLiteral(
        "SELECT F.BEZEICHNUNG, u_Str2Name(P.Titel, P.Vorname, P.name1) Titelname, P.Name1, F.Bank, Bk.Blz, "
        "BK.KtoNr, BK.IBAN, BN.Swift, BN.Bankname FROM Firma F JOIN Person P ON F.Person=P.ID JOIN Bankkonto "
        "BK "
        "ON F.Bank=BK.ID JOIN Bank BN ON BK.BLZ=BN.Blz ORDER BY F.Bezeichnung"));
    TAFirma->SetTag(1);

    TABank = new TZPDataSet(this);
    TABank->setObjectName(QStringLiteral("TABank"));
    TABank->SetSelectSQL(QStringLiteral("SELECT BLZ, SWIFT, BANKNAME, ID FROM BANK WHERE BLZ = :BLZ"));
    TABank->SetInsertSQL(
        QStringLiteral("INSERT INTO BANK (BLZ, SWIFT, BANKNAME, ID) VALUES (:BLZ, :SWIFT, :BANKNAME, :ID)"));
    TABank->SetUpdateSQL(QStringLiteral(
        "UPDATE BANK SET BLZ = :BLZ, SWIFT = :SWIFT, BANKNAME = :BANKNAME WHERE BLZ = :OLD_BLZ"));
    TABank->SetDeleteSQL(QStringLiteral("DELETE FROM BANK WHERE BLZ = :OLD_BLZ"));
    TABank->SetRefreshAfterPost(false);
    TABank->SetTag(1);

    SPGetKunde = new TZPQuery(this);
    SPGetKunde->setObjectName(QStringLiteral("SPGetKunde"));
    SPGetKunde->SetSQL(
        QStringLiteral("SELECT K.Nummer Kunde FROM Kunde K JOIN SEPAMandat SM ON K.mandatid=SM.ID "
                       "WHERE K.Zahlungsart=1 AND SM.IBAN=:OLDIBAN"));

    TAListe = new TZPMemTab(this);
    TAListe->setObjectName(QStringLiteral("TAListe"));
    auto& defs = TAListe->FieldDefs();
    defs.Add(QStringLiteral("KUNDE"), data::FieldType::String, 10);
    defs.Add(QStringLiteral("BLZ"), data::FieldType::String, 6);
    defs.Add(QStringLiteral("KTONR"), data::FieldType::String, 11);
    defs.Add(QStringLiteral("BIC"), data::FieldType::String, 15);
    defs.Add(QStringLiteral("IBAN"), data::FieldType::String, 35);
    defs.Add(QStringLiteral("Name"), data::FieldType::String, 255);
    defs.Add(QStringLiteral("Status"), data::FieldType::String, 5);
    defs.Add(QStringLiteral("Meldung"), data::FieldType::String, 255);
    defs.Add(QStringLiteral("BICAlt"), data::FieldType::String, 15);
    defs.Add(QStringLiteral("IBANAlt"), data::FieldType::String, 35);
    TAListe->OnFilterRecord = [this](data::DataSet& ds, bool& accept) { TAListeFilterRecord(ds, accept); };
    SRListe = new TZPDataSource(this);
    SRListe->setObjectName(QStringLiteral("SRListe"));
    SRListe->SetDataSet(TAListe);

    SetTransaction(Transaction);
}

TDMSepaKonvertierung::~TDMSepaKonvertierung() = default;

void TDMSepaKonvertierung::GetNewNummer(QVariant& Nummer)
{
    // The list has no records of its own to number.
    Nummer.clear();
}

// The two underscores stand for the check digits, so "19043" matches "AT", any two characters,
// "19043" and any account. A shorter entry works as a prefix. The old conditions must go first,
// because an answer run leaves its KUNDE condition behind.
void TDMSepaKonvertierung::LadeKunden(const QString& Blz)
{
    TAMaster->Close();
    TAMaster->ClearConditions();
    // The typed bank code is a parameter: no text of the user's ever becomes part of the statement.
    TAMaster->AddCondition(QStringLiteral("BLZ"), QStringLiteral("SM.IBAN LIKE 'AT__'||:BLZ||'%'"));
    TAMaster->ParamByName(QStringLiteral("BLZ")).SetValue(Blz.trimmed());
    TAMaster->Open();
}

// Writes the selection that is already open, so LadeKunden has to run before it to limit the
// customers to one bank. The company name comes from the first row of TAFirma, ordered by
// BEZEICHNUNG, and stays blank when there is none.
bool TDMSepaKonvertierung::SchreibeAnfrage(const QString& DateiName, const QString& Bankname)
{
    TBusyCursor busy;
    if (!TAMaster->Active()) TAMaster->Open();
    // A dataset that fetches rows on demand counts only those fetched so far. Going to the end
    // first makes the number in the header agree with the lines that follow.
    TAMaster->Last();
    const int anzahl = TAMaster->RecordCount();
    TAFirma->Close();
    TAFirma->Open();
    const QString firma = TAFirma->IsEmpty() ? QString() : NamedText(TAFirma, "TITELNAME");

    QStringList zeilen;
    zeilen << IbanAnfrageKopf(firma, Bankname, anzahl, QDate::currentDate());
    TAMaster->First();
    while (!TAMaster->Eof()) {
        zeilen << IbanAnfrageKunde(NamedText(TAMaster, "IBAN"), NamedText(TAMaster, "NAME"),
                                   NamedText(TAMaster, "KUNDE"), NamedText(TAMaster, "BIC"));
        TAMaster->Next();
    }
    SaveTextToFile(zeilen.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), DateiName);
    Transaction->Commit();
    return true;
}

void TDMSepaKonvertierung::LeseAntwort(const QString& DateiName)
{
    QFile file(DateiName);
    if (!file.open(QIODevice::ReadOnly))
        throw ERuVexaError(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(DateiName));
    QStringList zeilen = IbanAntwortZeilen(file.readAll());
    // The first line is the header and names no customer. The check is needed because removeFirst
    // must not be called on an empty list.
    if (!zeilen.isEmpty()) zeilen.removeFirst();
    VerarbeiteAntwort(zeilen);
}

// Sets up what verarbeiteZeile relies on: the KUNDE condition on TAMaster and an empty, unfiltered
// TAListe. The commit follows the last line, so an exception on the way leaves this run's changes
// uncommitted. The filter is switched on only when the list is complete.
void TDMSepaKonvertierung::VerarbeiteAntwort(const QStringList& Zeilen)
{
    TBusyCursor busy;
    TAMaster->Close();
    TAMaster->ClearConditions();
    TAMaster->AddCondition(QStringLiteral("KUNDE"), QStringLiteral("K.Nummer=:KUNDE"));
    TAListe->SetFiltered(false);
    if (TAListe->Active())
        TAListe->EmptyTable();
    else
        TAListe->CreateDataSet();
    int n = 0;
    for (const QString& zeile : Zeilen) {
        verarbeiteZeile(zeile);
        // A long file keeps the window answering.
        if (++n % 200 == 0) QCoreApplication::processEvents();
    }
    TAMaster->Close();
    Transaction->Commit();
    TAListe->SetFiltered(true);
    TAListe->First();
}

// Needs the KUNDE condition that VerarbeiteAntwort adds. On success TAMaster stays open on the
// customer's row, ready for Edit.
bool TDMSepaKonvertierung::oeffneKunde(const QString& Kunde)
{
    TAMaster->Close();
    TAMaster->ParamByName(QStringLiteral("KUNDE")).SetValue(Kunde);
    TAMaster->Open();
    return !TAMaster->IsEmpty();
}

// Each line ends as one list row, whatever happens to it. The status starts as "NFND" and becomes
// "CMPT" only after the new values are posted; the message tells the other cases apart. Blank
// values are tested before validity, so a line without a new IBAN or BIC reads "Keine Änderung"
// and not as invalid.
void TDMSepaKonvertierung::verarbeiteZeile(const QString& Zeile)
{
    const TIbanAntwortZeile z = LiesIbanAntwortZeile(Zeile);
    const QString iban = z.Iban.toUpper();
    const QString bic = z.Bic.toUpper();
    const bool gueltig = CheckIban(iban);
    QString kunde = z.Kunde;
    QString status = QStringLiteral("NFND");
    QString meldung;
    if (iban.isEmpty() || bic.isEmpty()) {
        meldung = QStringLiteral("Keine Änderung");
    } else if (!gueltig) {
        meldung = QStringLiteral("Neuer IBAN ist ungültig !");
    } else if (!IsValidBic(bic)) {
        meldung = QStringLiteral("Neuer BIC ist ungültig !");
    } else if (kunde.isEmpty()) {
        meldung = QStringLiteral("Kunde nicht gefunden");
    } else {
        bool gefunden = oeffneKunde(kunde);
        // When the number finds nobody, the old IBAN is tried, and the first customer whose
        // mandate still carries it is taken.
        if (!gefunden && !z.IbanAlt.isEmpty()) {
            SPGetKunde->Close();
            SPGetKunde->ParamByName(QStringLiteral("OLDIBAN")).SetValue(z.IbanAlt);
            SPGetKunde->ExecQuery();
            const QString anderer =
                SPGetKunde->Eof() ? QString() : SPGetKunde->FieldByName(QStringLiteral("KUNDE")).AsString();
            SPGetKunde->Close();
            if (!anderer.isEmpty()) gefunden = oeffneKunde(anderer);
        }
        if (!gefunden) {
            meldung = QStringLiteral("Kunde nicht gefunden");
        } else {
            // The date of signing stays: the bank learns of the new account as an amendment of the same
            // mandate, which the procedure records.
            TAMaster->Edit();
            SetNamed(TAMaster, "IBAN", iban);
            SetNamed(TAMaster, "BIC", bic);
            TAMaster->Post();
            // The customer may have been found through the old IBAN, so the list shows the number
            // of the one actually changed.
            kunde = NamedText(TAMaster, "KUNDE");
            meldung = QStringLiteral("ok");
            status = QStringLiteral("CMPT");
            // Only an Austrian IBAN has the bank code at this place. The bank's SWIFT follows the
            // new BIC, but a bank code missing from BANK is not added.
            if (iban.startsWith(QLatin1String("AT"))) {
                TABank->Close();
                TABank->ParamByName(QStringLiteral("BLZ")).SetValue(iban.mid(4, 5).toInt());
                TABank->Open();
                if (!TABank->IsEmpty()) {
                    TABank->Edit();
                    SetNamed(TABank, "SWIFT", bic);
                    TABank->Post();
                }
                TABank->Close();
            }
        }
    }
    TAListe->Append();
    SetNamed(TAListe, "KUNDE", kunde);
    SetNamed(TAListe, "BLZ", gueltig ? iban.mid(4, 5) : QString());
    SetNamed(TAListe, "KTONR", gueltig ? iban.mid(9, 11) : QString());
    SetNamed(TAListe, "Name", z.Name);
    // The texts are cut to the sizes of the list columns. The new BIC and IBAN are shown as the
    // file spelled them, while the database received them in capitals.
    SetNamed(TAListe, "BICAlt", z.BicAlt.left(15));
    SetNamed(TAListe, "IBANAlt", z.IbanAlt.left(35));
    SetNamed(TAListe, "BIC", z.Bic.left(15));
    SetNamed(TAListe, "IBAN", z.Iban.left(35));
    SetNamed(TAListe, "Status", status);
    SetNamed(TAListe, "Meldung", meldung);
    TAListe->Post();
}

// The switches are kept even while the list is closed, and take effect once VerarbeiteAntwort
// turns the filter on. A filter that is off stays off.
void TDMSepaKonvertierung::SetListFilter(bool ShowDone, bool ShowOther)
{
    m_showDone = ShowDone;
    m_showOther = ShowOther;
    if (!TAListe->Active()) return;
    // Switching the filter off and on applies the new switches to every row.
    const bool an = TAListe->Filtered();
    TAListe->SetFiltered(false);
    TAListe->SetFiltered(an);
}

// Every status other than "CMPT" counts as not done. With both switches off no row passes.
void TDMSepaKonvertierung::TAListeFilterRecord(data::DataSet& DataSet, bool& Accept)
{
    const bool fertig = NamedText(DataSet, "Status") == QLatin1String("CMPT");
    Accept = (m_showDone && fertig) || (m_showOther && !fertig);
}
