/*
 * Writes the selected bookings and the accounts used in bookings to text files in the BMD, RZL,
 * CSV or ACL layout. ExportBuchungen asks for a file name and SchreibeExport walks the master
 * dataset, turning each row into lines with BuchungsZeilen and each account into one with
 * KontoZeile, before both files are written. The rows reach the formatters through Zeile, which
 * reads fields by name, and through calculated fields that round net and VAT beforehand. The
 * account chosen in the wizard is remembered in GewaehltesKonto and decides from which side the
 * CSV and ACL lines show a booking.
 */
#include "reports/journal/DatenFRBuchungExport.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFields.h"
#include "foundation/errors/BusyCursor.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/texts/TextHelpers.h"
#include "platform/core/Currency.h"
#include "platform/data/Field.h"
#include "platform/data/FieldHelpers.h"
#include "platform/data/GermanFormat.h"
#include "reports/journal/JournalSQL.h"
#include "reports/modules/DatenExecFRBankdatei.h"

#include <QFileDialog>
#include <QRegularExpression>
#include <cmath>

namespace {

// The opening-balance account of the chart of accounts.
constexpr int kEroeffnungsbilanz = 173;

// Columns per line. A line starts as that many empty texts and is joined with semicolons, so
// columns that are never assigned still keep their place.
constexpr int kBMDFelder = 23;
constexpr int kRZLFelder = 26;
constexpr int kCSVFelder = 24;
constexpr int kKontoFelder = 24;

// The positions are the indexes BuchungsZeilen assigns: f[9] is bucod, f[10] betrag, f[18] zziel.
// Inserting or moving a name means renumbering there.
const char* const kBMDKopf[kBMDFelder] = {
    "satzart", "konto", "buchdat", "gkto",     "belegnr",    "belegdat",    "mwst",       "steucod",
    "ebkennz", "bucod", "betrag",  "steuer",   "text",       "symbol",      "extbelegnr", "buchart",
    "buchkz",  "uidnr", "zziel",   "skontopz", "skontotage", "gegenbuchkz", "verbuchkz"};

// Two names fewer than the line has columns; KopfZeile adds the last two, because the first of
// them differs between CSV and ACL.
const char* const kCSVKopf[22] = {
    "datum",   "firma",      "buchungsart", "belegnr",    "text",        "kunde",    "sollnr", "sollbez",
    "habennr", "habenbez",   "sollhaben",   "ustproz",    "ustnr",       "ustbez",   "betrag", "ust",
    "brutto",  "adressbuch", "renr",        "sollbetrag", "habenbetrag", "ustbetrag"};

// %1 takes the customer's name and %2 the VAT columns. Zeile looks fields up by these aliases and
// treats an unknown name as an empty value, so a renamed alias shows up as blank or zero columns
// and not as an error.
const char* const kExportSpalten =
    "B.ID, B.DATUM, B.FIRMA, B.BUCHUNGSART, B.BELEGNR, B.TEXT, B.BUCHUNGSTEXT, B.KUNDE, B.SOLLKTO, "
    "B.HABENKTO, "
    "B.SOLLNR, B.SOLLBEZ, B.HABENNR, B.HABENBEZ, B.BETRAG, B.UST, B.BRUTTO, B.RECHNUNG, "
    "SK.KONTOART AS SOLLKONTOART, HK.KONTOART AS HABENKONTOART, SK.UVACODE AS SOLLUVACODE, "
    "HK.UVACODE AS HABENUVACODE, SK.ID AS SOLLKONTOID, HK.ID AS HABENKONTOID, %1, %2, R.JAHR, R.RENR, "
    "R.DATUM AS RECHDATUM, R.RECHNR, R.NETTOBETRAG AS RECHNETTOBETRAG, R.UST AS RECHUST, "
    "R.RECHNUNGSBETRAG AS RECHRECHNUNGSBETRAG, R.EXTRARECHNUNG, R.SAMMELRECHNUNG, R.FAELLIG, R.VONMONAT, "
    "R.BISMONAT, R.RUECKSTAND, R.SKONTO, K.UIDNR, AB.BEZEICHNUNG AS ADRESSBUCH";

// The join yields an account once for each booking that uses it, hence the DISTINCT. USTART is the
// type of the VAT account linked to the account; the left join keeps accounts without one, whose
// USTART then reads as 0.
const char* const kKontoSQL =
    "SELECT DISTINCT KN.ID, KN.BEZEICHNUNG, KN.NUMMER, KN.KONTOART, KN.UST_PROZ, KN.UVACODE, "
    "UK.KONTOART AS USTART FROM KONTONAME KN JOIN BUCHUNG B ON B.SOLLKTO = KN.ID OR B.HABENKTO = KN.ID "
    "LEFT JOIN KONTONAME UK ON UK.ID = KN.USTKONTO ORDER BY KN.NUMMER";

// Amounts: rounded to cents, decimal comma, minus sign, no thousands separator.
QString betrag(Currency Wert)
{
    return Wert.round(2).format(2, Currency::Symbol::None, Currency::Grouping::None);
}

Currency cent(double Wert)
{
    return Currency::fromDouble(Wert, 2);
}

QString zahl(double Wert)
{
    return data::FloatToStr(Wert);
}

// The fields are joined without quotes, so a semicolon inside a text would shift all columns after
// it.
QString ohneSemikolon(const QString& Text)
{
    return RemoveChar(Text, u';');
}

// A booking row read by field name.
struct Zeile
{
    // Refers to the dataset and does not copy the row, so the values change as soon as the dataset
    // moves on. A missing field or a null reads as empty text, 0 or an invalid date.
    const data::DataSet& ds;
    const data::Field* feld(const char* Name) const { return ds.FindField(QString::fromLatin1(Name)); }
    QString s(const char* Name) const
    {
        const data::Field* f = feld(Name);
        return f ? f->AsString() : QString();
    }
    int i(const char* Name) const
    {
        const data::Field* f = feld(Name);
        return f && !f->IsNull() ? f->AsInteger() : 0;
    }
    double d(const char* Name) const
    {
        const data::Field* f = feld(Name);
        return f && !f->IsNull() ? f->AsFloat() : 0.0;
    }
    Currency c(const char* Name) const
    {
        const data::Field* f = feld(Name);
        return f && !f->IsNull() ? f->AsCurrency() : Currency();
    }
    QDate datum(const char* Name) const
    {
        const data::Field* f = feld(Name);
        return f && !f->IsNull() ? f->AsDateTime().date() : QDate();
    }
    // Tells a missing value from a real 0, which i() and d() cannot do.
    bool leer(const char* Name) const
    {
        const data::Field* f = feld(Name);
        return !f || f->IsNull() || f->AsString().trimmed().isEmpty();
    }
};

// The receipt number of the files: the first seven characters of BELEGNR, or the invoice number when
// the receipt is the invoice's.
QString beleg(const Zeile& z)
{
    const QString belegnr = z.s("BELEGNR");
    // Without a linked invoice RENR is empty, so a receipt number that is filled in takes this way
    // and is cut: "123456789" gives "1234567".
    if (belegnr != z.s("RENR")) return belegnr.left(7);
    return z.s("RECHNR");
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Files

TExportDialogFunction StandardExportDialog()
{
    // FilterIndex counts from 1, as the minus one below shows. An index outside the list gives an
    // empty preselection, and a cancelled dialog returns an empty name, which ExportBuchungen
    // takes as the end of the export.
    return [](const QString& Title, const QString& Filter, int FilterIndex, const QString& Folder) {
        // "Text|*.ext|..." becomes Qt's "Text (*.ext);;..."
        const QStringList teile = Filter.split(u'|');
        QStringList filter;
        for (int i = 0; i + 1 < teile.size(); i += 2)
            filter << teile.at(i) + QStringLiteral(" (") + QString(teile.at(i + 1)).replace(u';', u' ') +
                          u')';
        QString gewaehlt = filter.value(FilterIndex - 1);
        QString name = QFileDialog::getSaveFileName(nullptr, Title, Folder, filter.join(QStringLiteral(";;")),
                                                    &gewaehlt);
        // A name typed without an extension gets that of the filter chosen in the dialog:
        // "journal" with "RZL-Datei (*.asc)" becomes "journal.asc". Patterns without a word after
        // the dot, such as *.*, add nothing.
        if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty()) {
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(gewaehlt);
            if (m.hasMatch()) name += u'.' + m.captured(1);
        }
        return name;
    };
}

QString ExportBegleitdatei(const QString& Name, const QString& Zusatz)
{
    // Puts the addition between stem and extension, which relies on the stem being the beginning
    // of Name. With the stem "journal" of "journal.csv" and "_Kontorahmen" the result is
    // "journal_Kontorahmen.csv".
    const QString stamm = TDMExecFRBankdatei::Dateistamm(Name);
    return stamm + Zusatz + Name.mid(stamm.size());
}

void SchreibeExportZeilen(const QString& Name, const QStringList& Zeilen)
{
    TDMExecFRBankdatei::SchreibeDatei(Name, TDMExecFRBankdatei::ListenText(Zeilen));
}

// ---------------------------------------------------------------------------------------------------------
// TDMFRBuchungExport

QString TDMFRBuchungExport::ExportSQL()
{
    return QStringLiteral("SELECT ") +
           QString::fromLatin1(kExportSpalten)
               .arg(QLatin1String(kKundeTitelName), JournalUstSpalten(QStringLiteral("ISTSOLLHABEN"))) +
           QLatin1Char(' ') + JournalBuchungFrom() + QStringLiteral(" ORDER BY B.DATUM, B.ID");
}

// Has to run before the dataset is used for an export: BerechneExportFelder writes to exactly
// these four fields, and BuchungsZeilen reads three of them.
void TDMFRBuchungExport::AddExportFelder(data::DataSet& DataSet)
{
    DataSet.AddField<TZPCurrencyField>(QStringLiteral("RUst"), data::FieldKind::Calculated);
    DataSet.AddField<TZPCurrencyField>(QStringLiteral("RNetto"), data::FieldKind::Calculated);
    DataSet.AddField<data::FloatField>(QStringLiteral("UstProzTat"), data::FieldKind::Calculated);
    data::AddStringField(DataSet, QStringLiteral("Kundendaten"), 20, data::FieldKind::Calculated);
}

// Only the VAT is rounded on its own; the net is the gross less that VAT, so the two always add up
// to the gross in the files. A gross of 100.00 with a VAT of 16.6667 gives 16.67 and 83.33.
void TDMFRBuchungExport::BerechneExportFelder(data::DataSet& DataSet)
{
    const Zeile z{DataSet};
    const Currency rust = cent(z.d("UST"));
    DataSet.FieldByName(QStringLiteral("RUst"))->SetAsCurrency(rust);
    DataSet.FieldByName(QStringLiteral("RNetto"))->SetAsCurrency((z.c("BRUTTO") - rust).round(2));
    const double netto = z.d("BETRAG");
    double tat = 0;
    if (netto != 0) {
        const double r = z.d("UST") * 100 / netto;
        // Compares the rate that results from the amounts with the rate of the booking. One cent
        // of VAT shifts the result by 1/net percentage points, so smaller differences count as
        // rounding and keep the nominal rate. Net 83.33 with VAT 16.67 gives 20.005, within 0.012
        // of 20, so 20 is kept; net 100 with VAT 10 at a rate of 20 gives 10. A net of 0 is left
        // out above, as it cannot be divided by.
        const double satz = z.d("UST_PROZ");
        if (r == 0)
            tat = 0;
        else if (std::fabs(r - satz) > std::fabs(1 / netto))
            tat = std::round(r * 100) / 100;
        else
            tat = satz;
    }
    DataSet.FieldByName(QStringLiteral("UstProzTat"))->SetAsFloat(tat);
    // Year, firm and invoice number padded with zeros to 4, 2 and 6 digits: 2024, 3 and 45 give
    // "202403000045". Longer numbers are not cut, and a booking without an invoice has zeros for
    // year and number.
    DataSet.FieldByName(QStringLiteral("Kundendaten"))
        ->SetAsString(QString::asprintf("%.4d%.2d%.6d", z.i("JAHR"), z.i("FIRMA"), z.i("RECHNR")));
}

TDMFRBuchungExport::TDMFRBuchungExport(QObject* owner) : TDMFRBuchung(owner)
{
    setObjectName(QStringLiteral("DMFRBuchungExport"));
    TAMaster->SetSelectSQL(ExportSQL());
    AddExportFelder(*TAMaster);
    TAMaster->OnCalcFields = [this](data::DataSet& ds) { TAMasterCalcFields(ds); };
    // Replaces the list of all accounts with those that occur in bookings and adds the columns
    // KontoZeile needs. ID, NUMMER and BEZEICHNUNG have to remain, because AktuellesKonto reads
    // them.
    TAKontoName->SetSelectSQL(QString::fromLatin1(kKontoSQL));
    SaveDialog = StandardExportDialog();
}

TDMFRBuchungExport::~TDMFRBuchungExport() = default;

void TDMFRBuchungExport::TAMasterCalcFields(data::DataSet& DataSet)
{
    BerechneExportFelder(DataSet);
}

void TDMFRBuchungExport::ZPSoruceMessage(TZPMessage& Mess)
{
    TDMFRBuchung::ZPSoruceMessage(Mess);
    QString name;
    QVariant wert;
    if (!Auswahl(Mess, name, wert) || name != u"KONTO") return;
    int id = 0, nummer = 0;
    QString bezeichnung;
    // Keeps the id itself, so later moves in the account list, such as the export loop, do not
    // change the choice. 0 means no account: with the value 1 or an empty list the CSV lines keep
    // the sides as booked.
    GewaehltesKonto = wert.toInt() != 1 && AktuellesKonto(id, nummer, bezeichnung) ? id : 0;
}

// RZL files have no heading, so that format gives an empty text. CSV and ACL share their names
// except for the second to last column, which is named ID for CSV and stays blank for ACL, as in
// the lines themselves.
QString TDMFRBuchungExport::KopfZeile(int Format)
{
    QStringList felder;
    if (Format == fmBMD) {
        for (const char* name : kBMDKopf)
            felder << QString::fromLatin1(name);
    } else if (Format == fmCSV || Format == fmACL) {
        for (const char* name : kCSVKopf)
            felder << QString::fromLatin1(name);
        felder << (Format == fmCSV ? QStringLiteral("ID") : QString()) << QString();
    }
    return felder.join(u';');
}

// Relies on the calculated fields of the current row being filled. BMD, CSV and ACL give one line
// for each booking, RZL gives two.
QStringList TDMFRBuchungExport::BuchungsZeilen(int Format, const data::DataSet& Buchung) const
{
    const Zeile z{Buchung};
    const Currency rnetto = z.c("RNetto");
    const Currency rust = z.c("RUst");
    const Currency brutto = z.c("BRUTTO");
    const QString istSollHaben = z.s("ISTSOLLHABEN");
    const int ustart = z.i("USTART");
    const QString datum = z.datum("DATUM").toString(QStringLiteral("dd.MM.yyyy"));

    if (Format == fmBMD) {
        QStringList f(kBMDFelder);
        const int sollArt = z.i("SOLLKONTOART");
        const int habenArt = z.i("HABENKONTOART");
        const QString soll = FilterDigits(z.s("SOLLNR"));
        const QString haben = FilterDigits(z.s("HABENNR"));
        // konto, gkto, bucod, betrag, steuer by the first rule that applies
        const auto setze = [&f](const QString& Konto, const QString& Gegen, const char* Code, Currency Betrag,
                                Currency Steuer) {
            f[1] = Konto;
            f[3] = Gegen;
            f[9] = QString::fromLatin1(Code);
            f[10] = betrag(Betrag);
            f[11] = betrag(Steuer);
        };
        // The order counts, since a booking can meet several rules. A missing account type reads
        // as 0, so the tests for type 0 also need leer. For a debit account of type 6, net 100 and
        // VAT 20, konto is the credit number, gkto the debit number, bucod 2, betrag -100,00 and
        // steuer -20,00. Only the last two rules use the gross amount.
        if (sollArt == 6 && !z.leer("SOLLKONTOART"))
            setze(haben, soll, "2", -rnetto, -rust);
        else if (habenArt == 6)
            setze(soll, haben, "1", rnetto, rust);
        else if (sollArt == 0 && !z.leer("SOLLKONTOART"))
            setze(haben, soll, "2", -rnetto, -rust);
        else if (habenArt == 0 && !z.leer("HABENKONTOART"))
            setze(soll, haben, "2", rnetto, rust);
        else if (sollArt == 7)
            setze(haben, soll, "2", -rnetto, -rust);
        else if (habenArt == 7)
            setze(soll, haben, "1", rnetto, rust);
        else if (istSollHaben == u"H")
            setze(haben, soll, "2", -brutto, rust);
        else
            setze(soll, haben, "1", brutto, -rust);
        const QString buchdat = z.datum("DATUM").toString(QStringLiteral("yyyyMMdd"));
        f[0] = QStringLiteral("0");
        f[2] = buchdat;
        f[4] = FilterDigits(beleg(z));
        f[5] = buchdat;
        f[6] = zahl(z.d("UstProzTat"));
        f[7] = ustart == 11 ? QStringLiteral("03") : QStringLiteral("00");
        f[8] = z.i("SOLLKONTOID") == kEroeffnungsbilanz || z.i("HABENKONTOID") == kEroeffnungsbilanz
                   ? QStringLiteral("1")
                   : QStringLiteral("0");
        f[12] = ReduceToAlphaNum(z.s("TEXT").left(72)) + u' ' + ohneSemikolon(z.s("RENR"));
        f[13] = z.i("RECHNUNG") == 0 ? QStringLiteral("ER") : QStringLiteral("AR");
        f[14] = RemoveChar(ReduceToAlphaNum(z.s("BELEGNR")), u' ').left(12);
        f[15] = QStringLiteral("00");
        f[16] = QStringLiteral("00");
        const QDate rechdatum = z.datum("RECHDATUM");
        const QDate faellig = z.datum("FAELLIG");
        // Days from the invoice date to the due date, 30 for 1 March to 31 March; 0 if either date
        // is missing.
        f[18] = QString::number(rechdatum.isValid() && faellig.isValid() ? rechdatum.daysTo(faellig) : 0);
        f[19] = betrag(z.c("SKONTO"));
        f[20] = QStringLiteral("0");
        f[21] = QStringLiteral("E");
        f[22] = QStringLiteral("A");
        return {f.join(u';')};
    }

    if (Format == fmRZL) {
        QStringList f(kRZLFelder);
        const int sollUva = z.i("SOLLUVACODE");
        const int habenUva = z.i("HABENUVACODE");
        const bool ustKonto = ustart == 11 || ustart == 12;
        QString code = QStringLiteral("0");
        // The type of the VAT account comes before the UVA codes of the two accounts: with USTART
        // 12 the code is 1 even if the credit account has UVA code 8.
        if (ustart == 11)
            code = QStringLiteral("2");
        else if (ustart == 12)
            code = QStringLiteral("1");
        else if (habenUva == 8)
            code = QStringLiteral("2");
        else if (sollUva == 5 || sollUva == 6)
            code = QStringLiteral("3");
        else if (sollUva == 8)
            code = QStringLiteral("15");
        const QString null = QStringLiteral("0");
        f[0] = z.s("SOLLNR");
        f[1] = z.s("HABENNR");
        f[2] = null;
        f[3] = z.datum("DATUM").toString(QStringLiteral("ddMMyyyy"));
        f[5] = QStringLiteral("EUR");
        f[10] = f[11] = f[12] = null;
        f[13] = z.s("BUCHUNGSART");
        f[14] = ohneSemikolon(beleg(z));
        f[15] = QStringLiteral("1");
        f[16] = zahl(z.d("UST_PROZ"));
        f[17] = code;
        f[18] = habenUva == 8 && !ustKonto ? QStringLiteral("14") : QString();
        f[19] = QStringLiteral("1");
        f[23] = ReduceToAlphaNum(z.s("TEXT").left(19) + u' ' + z.s("BUCHUNGSTEXT"));
        const QString name = z.s("KUNDETITELNAME");
        f[24] = ReduceToAlphaNum((name.isEmpty() ? z.s("ADRESSBUCH") : name).left(19));
        f[25] = habenUva == 8 && !ustKonto ? ohneSemikolon(z.s("UIDNR")) : QString();

        QStringList erste = f;
        QStringList zweite = f;
        // Each booking is written once from either account. The second line has the two accounts
        // exchanged, and its amount stands in the opposite one of columns 6 and 7.
        std::swap(zweite[0], zweite[1]);
        const bool h = istSollHaben == u"H";
        // Columns 6 to 8 hold the two sides and the VAT; in each case one line carries the net
        // with the gross on the other. With "H", net 100 and VAT 20 the general case gives 100,00
        // / 0 / 20,00 in the first line and 0 / 120,00 / 0 in the second.
        if (h && ustart == 11) {
            erste[6] = null, erste[7] = betrag(-rnetto), erste[8] = betrag(-rust);
            zweite[6] = betrag(-brutto), zweite[7] = null, zweite[8] = null;
        } else if (h) {
            erste[6] = betrag(rnetto), erste[7] = null, erste[8] = betrag(rust);
            zweite[6] = null, zweite[7] = betrag(brutto), zweite[8] = null;
        } else if (ustart == 12) {
            erste[6] = betrag(-rnetto), erste[7] = null, erste[8] = null;
            zweite[6] = null, zweite[7] = betrag(-brutto), zweite[8] = betrag(-rust);
        } else {
            erste[6] = betrag(brutto), erste[7] = null, erste[8] = null;
            zweite[6] = null, zweite[7] = betrag(rnetto), zweite[8] = betrag(rust);
        }
        // For these two codes the VAT is worked out from the gross and replaces the value set
        // above: a gross of 100 gives 10,00 with UVA code 5 on the debit account and 20,00
        // otherwise. It has to stay after the cases that fill column 8.
        if (code == u"3" || code == u"15") erste[8] = betrag(brutto * (sollUva == 5 ? 0.1 : 0.2));
        return {erste.join(u';'), zweite.join(u';')};
    }

    // CSV and ACL
    QStringList f(kCSVFelder);
    f[0] = datum;
    f[1] = z.s("FIRMA");
    f[2] = z.s("BUCHUNGSART");
    f[3] = ohneSemikolon(z.s("BELEGNR"));
    f[4] = ohneSemikolon(z.s("TEXT"));
    f[5] = z.s("KUNDE");
    int m = 1;
    // If the chosen account is on the credit side, the sides are exchanged so that it stands in
    // the first account columns. S and H are swapped to match, and m turns the signs of the three
    // amounts at the end of the line.
    if (GewaehltesKonto != 0 && z.i("HABENKTO") == GewaehltesKonto) {
        f[6] = z.s("HABENNR");
        f[7] = ohneSemikolon(z.s("HABENBEZ"));
        f[8] = z.s("SOLLNR");
        f[9] = ohneSemikolon(z.s("SOLLBEZ"));
        f[10] = istSollHaben == u"H" ? QStringLiteral("S") : QStringLiteral("H");
        m = -1;
    } else {
        f[6] = z.s("SOLLNR");
        f[7] = ohneSemikolon(z.s("SOLLBEZ"));
        f[8] = z.s("HABENNR");
        f[9] = ohneSemikolon(z.s("HABENBEZ"));
        f[10] = istSollHaben;
    }
    f[11] = zahl(z.d("UST_PROZ"));
    f[12] = z.s("USTNR");
    f[13] = ohneSemikolon(z.s("USTBEZ"));
    f[14] = betrag(rnetto);
    f[15] = betrag(rust);
    f[16] = betrag(brutto);
    f[17] = ohneSemikolon(z.s("ADRESSBUCH"));
    f[18] = z.s("RENR");
    // The gross goes to the side named in f[10], the net to the other. Gross 120, net 100 and VAT
    // 20 with "S" give 120,00 / 100,00 / 20,00. If the same booking is exchanged for the chosen
    // account, it becomes "H" with -100,00 / -120,00 / 20,00.
    if (f[10] == u"S") {
        f[19] = betrag(brutto * m);
        f[20] = betrag(rnetto * m);
        f[21] = betrag(rust * m);
    } else {
        f[19] = betrag(rnetto * m);
        f[20] = betrag(brutto * m);
        f[21] = betrag(-rust * m);
    }
    if (Format == fmCSV) f[22] = z.s("ID");
    return {f.join(u';')};
}

// The VAT code follows the same mapping of USTART 11 and 12 as in the RZL booking lines, with 0
// for everything else. The remaining columns stay empty but keep their separators.
QString TDMFRBuchungExport::KontoZeile(int Format, const data::DataSet& Konto)
{
    const Zeile z{Konto};
    const int ustart = z.i("USTART");
    const QString ustCode =
        ustart == 11 ? QStringLiteral("2") : (ustart == 12 ? QStringLiteral("1") : QStringLiteral("0"));
    QStringList f(kKontoFelder);
    const QString nummer = z.s("NUMMER");
    const QString bezeichnung = ohneSemikolon(z.s("BEZEICHNUNG"));
    if (Format == fmRZL) {
        const int uva = z.i("UVACODE");
        f[0] = nummer;
        // The leading zero is tested first, so it outranks the UVA code: account "0400" with UVA
        // code 1 gets 1 and not 4.
        if (nummer.startsWith(u'0'))
            f[1] = QStringLiteral("1");
        else if (uva == 1)
            f[1] = QStringLiteral("4");
        else if (uva == 2)
            f[1] = QStringLiteral("3");
        else
            f[1] = QStringLiteral("2");
        f[2] = QStringLiteral("EUR");
        // The name is spread over two columns of 40 characters; anything beyond 80 is dropped.
        f[3] = bezeichnung.left(40);
        f[4] = bezeichnung.mid(40, 40);
        f[13] = QStringLiteral("1");
        f[14] = ustCode;
        f[15] = QStringLiteral("0");
        f[16] = zahl(z.d("UST_PROZ"));
    } else {
        f[0] = nummer;
        f[1] = bezeichnung;
        f[2] = zahl(z.d("UST_PROZ"));
        f[3] = ustCode;
    }
    return f.join(u';');
}

void TDMFRBuchungExport::ExportBuchungen(int Format)
{
    if (Format < fmBMD || Format > fmACL || !SaveDialog) return;
    // The entry preselected in the dialog, counted from 1 and looked up by Format. ACL is third
    // and CSV fourth in the filter text below, which is why 4 comes before 3. A new format needs
    // an entry here, in the filter text and in the range check above.
    static const int eintrag[] = {1, 2, 4, 3};
    const QString name = SaveDialog(QStringLiteral("Datenexport Buchungen"),
                                    QStringLiteral("BMD-Datei|*.var|RZL-Datei|*.asc|ACL-Datei|*.acl|"
                                                   "CSV-Datei (Textdatei)|*.csv"),
                                    eintrag[Format], QString());
    if (name.isEmpty()) return;
    SchreibeExport(Format, name);
}

// Both texts are built completely in memory before the first file is written, so an error while
// reading rows leaves the files untouched. Such errors reach the caller as exceptions; failures
// while writing end in a message and false.
bool TDMFRBuchungExport::SchreibeExport(int Format, const QString& Dateiname)
{
    TBusyCursor warten;
    m_buchungen.clear();
    m_konten.clear();
    if (Format != fmRZL) m_buchungen << KopfZeile(Format);
    // A dataset that is already open is not read again; its present rows are exported from the
    // first to the last.
    if (!TAMaster->Active()) TAMaster->Open();
    TAMaster->DisableControls();
    try {
        TAMaster->First();
        while (!TAMaster->Eof()) {
            m_buchungen << BuchungsZeilen(Format, *TAMaster);
            TAMaster->Next();
        }
    } catch (...) {
        // The controls have to be enabled again on both ways out, or views on the bookings would
        // stay frozen after an error.
        TAMaster->EnableControls();
        throw;
    }
    TAMaster->EnableControls();
    // Only BMD has a heading in the account file; the other formats start with the first account.
    if (Format == fmBMD) m_konten << QStringLiteral("kontonr;kontoname;mwst;ustart");
    // Reopened so that the accounts are read afresh. The list stands at its end after the loop and
    // no longer on the account chosen before.
    if (TAKontoName->Active()) TAKontoName->Close();
    TAKontoName->Open();
    TAKontoName->First();
    while (!TAKontoName->Eof()) {
        m_konten << KontoZeile(Format, *TAKontoName);
        TAKontoName->Next();
    }
    try {
        SchreibeExportZeilen(Dateiname, m_buchungen);
        SchreibeExportZeilen(ExportBegleitdatei(Dateiname, QStringLiteral("_Kontorahmen")), m_konten);
    } catch (const std::exception&) {
        MessageDlg(QStringLiteral("Exportdateien konnte nicht erstellt werden!"), TMsgDlgType::Error);
        return false;
    }
    MessageDlg(QStringLiteral("Die Exportdateien wurde erstellt!"), TMsgDlgType::Information);
    return true;
}
