#include "reports/modules/DatenExecFRBankeinzug.h"

#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/errors/TZPErrorLog.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "foundation/texts/DocumentTexts.h"
#include "foundation/texts/FormatSettings.h"
#include "foundation/texts/TextHelpers.h"
#include "platform/core/CodePage.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/wizards/ReportSelection.h"

#include <cmath>
#include <memory>

namespace {

// A number in C's format with the program's decimal comma (the format holds only the number).
QString komma(const char* format, double value)
{
    return QString::asprintf(format, value).replace(u'.', u',');
}

// Delphi's "%-N.Ms" / "%N.Ms": padded to N, cut to M characters.
QString feld(const QString& s, int breite, int max = -1, bool links = true)
{
    const QString t = max >= 0 ? s.left(max) : s;
    return links ? t.leftJustified(breite, u' ') : t.rightJustified(breite, u' ');
}

bool zuVielStellen(const QString& text, int max)
{
    const int n = int(GetSignificantDigits(text).size());
    return n < 1 || n > max;
}

} // namespace

TDMExecFRBankeinzug::TDMExecFRBankeinzug(QObject* owner) : TDMExecFRBankdatei(owner)
{
    setObjectName(QStringLiteral("DMExecFRBankeinzug"));
}

TDMExecFRBankeinzug::~TDMExecFRBankeinzug() = default;

QString TDMExecFRBankeinzug::EdifactText(const QString& Text, int MaxLen)
{
    QString out;
    out.reserve(Text.size() + 8);
    for (QChar c : Text) {
        if (c == u'\'' || c == u'+' || c == u':' || c == u'?') {
            out += u'?';
            out += c;
            continue;
        }
        if (c == u'\n' || c == u'\r') {
            out += u' ';
            continue;
        }
        const int code = CodePage::windows1252Code(c);
        if ((code >= 32 && code <= 126) || (code >= 160 && code <= 255)) out += c;
    }
    while (out.endsWith(u' '))
        out.chop(1);
    if (MaxLen > 0 && out.size() > MaxLen) {
        out.truncate(MaxLen);
        // A cut between "?" and the character it releases would release the next separator instead.
        int fragen = 0;
        for (int i = int(out.size()) - 1; i >= 0 && out.at(i) == u'?'; --i)
            ++fragen;
        if (fragen % 2 == 1) out.chop(1);
    }
    return out;
}

QString TDMExecFRBankeinzug::EdifactBetrag(Currency Amount)
{
    return Amount.round(2).format(2, Currency::Symbol::None, Currency::Grouping::None);
}

QString TDMExecFRBankeinzug::waehrung() const
{
    return FormatSettings().CurrencyString == u"öS" ? QStringLiteral("ATS") : QStringLiteral("EUR");
}

bool TDMExecFRBankeinzug::KundeNurEinmal(data::DataSet& Row) const
{
    const Currency saldo = Currency::fromDouble(FeldWert(Row, "SALDO"));
    return saldo >= Currency::fromDouble(0.01) || saldo <= Currency::fromDouble(-0.01);
}

void TDMExecFRBankeinzug::PruefeZeile(bool)
{
    data::DataSet& row = *TAMaster();
    const QString wer = FeldText(row, "KUNDE") + u' ' + FeldText(row, "KUNDETITELNAME").trimmed() +
                        QStringLiteral(":   Blz=") + FeldText(row, "KUNDEBLZ") + QStringLiteral("  KtoNr=") +
                        FeldText(row, "KUNDEKTONR");
    if (zuVielStellen(FeldText(row, "KUNDEKTONR"), 11))
        ErrLog->Add(wer + QStringLiteral(":   Kontonummer maximal 11stellig !"));
    if (zuVielStellen(FeldText(row, "KUNDEBLZ"), 5))
        ErrLog->Add(wer + QStringLiteral(":   Blz maximal 5stellig !"));
}

QStringList TDMExecFRBankeinzug::belegZeilen(data::DataSet& Row)
{
    QStringList zeilen;
    if (Detailliert == 0 && !Belegtext.isEmpty()) {
        for (const QString& zeile : Belegtext.split(u'\n')) {
            QString rest = zeile;
            rest.remove(u'\r');
            do {
                zeilen << rest.left(57);
                rest = rest.mid(57);
            } while (!rest.isEmpty());
        }
        return zeilen.mid(0, 17);
    }
    const TReportSelection& auswahl = ReportSelection();
    const QDate datum = auswahl.DatumNeu ? QDate(1899, 12, 30).addDays(qint64(std::floor(auswahl.RechDat)))
                                         : Row.FieldByName(QStringLiteral("DATUM"))->AsDateTime().date();
    const int jahr = FeldZahl(Row, "JAHR");
    zeilen << QString::asprintf("Rechnung %.4d/%.1d/%.6d vom ", jahr, FeldZahl(Row, "FIRMA"),
                                FeldZahl(Row, "RECHNR")) +
                  datum.toString(QStringLiteral("d.M.yyyy"));
    const bool extra = FeldText(Row, "EXTRARECHNUNG") == u"J";
    if (FeldText(Row, "SAMMELRECHNUNG") != u"N") {
        zeilen << QStringLiteral("  Sammelrechnung, Kundennummer?: ") + FeldText(Row, "KUNDE");
    } else {
        data::DataSet* objekt = TAObjekt();
        if (objekt && !objekt->Active()) objekt->Open();
        const auto objektText = [objekt](const char* name) {
            return objekt ? FeldText(*objekt, name).trimmed() : QString();
        };
        QString zeitraum =
            GetAbrechnungszeitraumText(GetOptionStr(56).trimmed().toInt(), FeldZahl(Row, "VONMONAT"),
                                       FeldZahl(Row, "BISMONAT"), FeldText(Row, "ERTRAGSGRUPPE"), extra);
        if (FeldText(Row, "EXTRARECHNUNG") == u"N") zeitraum += u' ' + QString::number(jahr);
        zeilen << feld(objektText("TITELNAME"), 32, 32) + u' ' + zeitraum;
        zeilen << objektText("ADRESSE") + QStringLiteral(", ") + objektText("PLZ") + u' ' + objektText("ORT");
        if (extra && !FeldText(Row, "TEXT").trimmed().isEmpty()) zeilen << FeldText(Row, "TEXT").trimmed();
    }
    const bool details = Detailliert == 1 || (Detailliert == 2 && FeldText(Row, "DETAILLIERT") == u"J") ||
                         (Detailliert != 0 && extra);
    if (details) {
        data::DataSet* leistung = TALeistung();
        if (leistung && !leistung->Active()) leistung->Open();
        QStringList posten;
        bool passt = true;
        if (leistung)
            for (leistung->First(); !leistung->Eof(); leistung->Next()) {
                if (zeilen.size() + posten.size() + 1 > 12) {
                    passt = false;
                    break;
                }
                const int anzahl = FeldZahl(*leistung, "ANZAHL");
                const QString mal = anzahl > 1 && (FeldZahl(*leistung, "TARIFTYP") < 100 ||
                                                   FeldZahl(*leistung, "MONATE") == 12)
                                        ? u'x' + QString::number(anzahl)
                                        : QString();
                const double zuschlag = FeldWert(*leistung, "ZUSCHLAG");
                const QString stk = komma("%5.2g", FeldWert(*leistung, "STK"));
                const QString summe = komma("%8.2f", FeldWert(*leistung, "SUMME"));
                if (zuschlag == 0)
                    posten << stk + u' ' + feld(FeldText(*leistung, "TARIFBEZ"), 36, 36) + u' ' +
                                  feld(mal, 3, 3) + QStringLiteral(" = ") + summe;
                else
                    posten << stk + u' ' + feld(FeldText(*leistung, "TARIFBEZ"), 30, 30) + u' ' +
                                  feld(komma("%4.0f", zuschlag) + u'%', 5, 5, false) + u' ' +
                                  feld(mal, 3, 3) + QStringLiteral("= ") + summe;
            }
        // a receipt with only some of its services would mislead: all of them or none
        if (passt) zeilen << posten;
    }
    zeilen << QStringLiteral("                 Netto:      ") + komma("%9.2f", FeldWert(Row, "NETTO"));
    // the installation's rate, not a fixed 20 %
    const QString prozent = QString::number(GetInstallationUstProz(), 'g', 6).replace(u'.', u',');
    zeilen << QStringLiteral("             ") + prozent + QStringLiteral("% MWSt.:      ") +
                  komma("%9.2f", FeldWert(Row, "UST"));
    if (!Kundenliste.contains(FeldText(Row, "KUNDE"))) {
        const double saldo = FeldWert(Row, "SALDO");
        if (saldo > 0.01)
            zeilen << QStringLiteral("             R\u00fcckstand:      ") + komma("%9.2f", saldo);
        else if (saldo < -0.01)
            zeilen << QStringLiteral("              Guthaben:      ") + komma("%9.2f", saldo);
    }
    zeilen << QStringLiteral("          Gesamtbetrag:      ") + komma("%9.2f", FeldWert(Row, "ZAHLBETRAG"));
    return zeilen.mid(0, 17);
}

QString TDMExecFRBankeinzug::WriteVerwendung(data::DataSet& Row)
{
    const QStringList zeilen = belegZeilen(Row);
    QString out;
    for (int i = 0; i < zeilen.size(); ++i) {
        const int nr = i + 1;
        if (nr % 5 == 1) {
            out += QStringLiteral("FTX+PMD+++");
            ++Segmente;
        }
        out += EdifactText(zeilen.at(i).left(57));
        out += nr % 5 == 0 || nr == zeilen.size() ? u'\'' : u':';
    }
    return out;
}

bool TDMExecFRBankeinzug::WriteBuchung(data::DataSet& Row, bool Ueberweisung, QString& Seg,
                                       QStringList& Liste)
{
    const QString kunde = FeldText(Row, "KUNDE");
    const Currency betrag = Betrag(Row);
    if (Kundenliste.contains(kunde) || !RichtigeRichtung(betrag, Ueberweisung)) return false;
    ++Anzahl;
    const Currency wertBetrag = Ueberweisung ? -betrag : betrag;
    Summe += wertBetrag;
    const QString nummer = QString::asprintf("%.4d%.2d%.6d", FeldZahl(Row, "JAHR"), FeldZahl(Row, "FIRMA"),
                                             FeldZahl(Row, "RECHNR"));
    Seg += QStringLiteral("SEQ++") + QString::number(Anzahl) +
           (Ueberweisung ? QString() : QStringLiteral(":83:EBA:137")) + u'\'';
    Seg += QStringLiteral("MOA+9:") + EdifactBetrag(wertBetrag) + u':' + waehrung() + u'\'';
    Seg += QStringLiteral("RFF+CR:") + nummer + u'\'';
    Seg += (Ueberweisung ? QStringLiteral("FII+BF+") : QStringLiteral("FII+PH+")) +
           GetSignificantDigits(FeldText(Row, "KUNDEKTONR")) + u':' +
           EdifactText(FeldText(Row, "KUNDETITELNAME").trimmed(), 35) + u'+' +
           GetSignificantDigits(FeldText(Row, "KUNDEBLZ")) + QStringLiteral("+AT'");
    Seg += QStringLiteral("PRC+11'");
    QString zweck = GetOptionStr(136);
    if (zweck.isEmpty())
        zweck = QStringLiteral("Rauchfangkehrer-Re. ") + feld(EdifactText(FirmaText("TITELNAME")), 28, 28) +
                (KundennrDrucken ? EdifactText(kunde) : nummer);
    else
        zweck = EdifactText(zweck);
    Seg += QStringLiteral("FTX+VWZ+++") + zweck + u'\'';
    Segmente += 6;
    Seg += WriteVerwendung(Row);
    if (KundeNurEinmal(Row)) Kundenliste << kunde;
    const QString fmt = QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7");
    Liste << fmt.arg(feld(FeldText(Row, "RENR"), 14, -1, false),
                     feld(Zeitraum(FeldZahl(Row, "VONMONAT"), FeldZahl(Row, "BISMONAT")), 8, -1, false),
                     feld(kunde.trimmed(), 10, -1, false),
                     feld(FeldText(Row, "KUNDETITELNAME").trimmed(), 30, -1, false),
                     feld(GetSignificantDigits(FeldText(Row, "KUNDEBLZ")), 8, -1, false),
                     feld(GetSignificantDigits(FeldText(Row, "KUNDEKTONR")), 12, -1, false),
                     feld(wertBetrag.format(2), 12, -1, false));
    return true;
}

bool TDMExecFRBankeinzug::WriteDatei(const QString& FileName, bool Ueberweisung)
{
    if (FileName.isEmpty()) return false;
    Kundenliste.clear();
    Anzahl = 0;
    Summe = Currency();
    Segmente = 0;
    QString buchungen;
    QStringList posten;
    FuerJedeZeile([&](data::DataSet& row) { WriteBuchung(row, Ueberweisung, buchungen, posten); });
    data::DataSet* master = TAMaster();
    master->Close();
    master->Open();

    const int jahr = Arbeitsjahr();
    const QString referenz = QString::asprintf("%.4d%.4d", jahr, RunLfdNr());
    QString sender, empfaenger;
    {
        std::unique_ptr<TZPQuery> q(hilfsQuery());
        q->SetSQL(QStringLiteral("SELECT SENDER, EMPFAENGER FROM BANKKONTO WHERE ID = :ID"));
        q->ParamByName(QStringLiteral("ID")).SetValue(Bankkonto);
        q->ExecQuery();
        if (!q->Eof()) {
            sender = q->Fields(0).AsString();
            empfaenger = q->Fields(1).AsString();
        }
        q->Close();
    }
    const QDateTime jetzt = ProgramNow();
    const QDate ausfuehrung = Ausfuehrungsdatum();
    const QString ktoNr = GetSignificantDigits(KtoNr.trimmed());
    const QString blz = GetSignificantDigits(BLZ.trimmed());
    QString bgmName = EdifactText(FirmaText("NAME1").toUpper(), 10);
    bgmName.remove(u' ');
    QString name = EdifactText(FirmaText("TITELNAME"), 35);
    if (!FirmaText("NAME2").isEmpty()) name += u':' + EdifactText(FirmaText("NAME2"), 35);
    if (!FirmaText("NAME3").isEmpty()) name += u':' + EdifactText(FirmaText("NAME3"), 35);

    QString f;
    f += QStringLiteral("UNB+UNOC:3+") + EdifactText(sender, 30) + u'+' + EdifactText(empfaenger, 30) + u'+' +
         jetzt.toString(QStringLiteral("yyMMdd")) + u':' + jetzt.toString(QStringLiteral("HHmm")) + u'+' +
         QString::number(RunID()) + u'\'';
    int zaehler = 8;
    f += QStringLiteral("UNH+") + referenz + u'+' +
         (Ueberweisung ? QStringLiteral("PAYMUL") : QStringLiteral("DIRDEB")) + QStringLiteral(":D:96A:UN'");
    f += QStringLiteral("BGM+452+") + bgmName + QString::number(jahr) +
         QString::asprintf("%.4d", RunLfdNr()) + QStringLiteral("+9'");
    f += QStringLiteral("DTM+137:") + jetzt.toString(QStringLiteral("yyyyMMddHHmmss")) +
         QStringLiteral(":204'");
    f += QStringLiteral("FII+MR+") + ktoNr + u'+' + blz + QStringLiteral("+AT'");
    f += QStringLiteral("NAD+MS+") + EdifactText(FirmaText("DVRNR")) + QStringLiteral(":DVR++") + name +
         u'+' + EdifactText(FirmaText("ADRESSE"), 35) + QStringLiteral("+ ") +
         EdifactText(FirmaText("ORT"), 35) + u'+' + EdifactText(FirmaText("PLZ")) + u'+' +
         EdifactText(FirmaText("STAAT")) + u'\'';
    f += QStringLiteral("CTA+MS+1:") + EdifactText(FirmaText("NAME1"), 35) + u'\'';
    f += QStringLiteral("COM+") + GetDigitsOnly(FirmaText("TEL1")) + QStringLiteral(":TE'");
    f += QStringLiteral("LIN+1'");
    if (ausfuehrung > jetzt.date()) {
        f += QStringLiteral("DTM+203:") + ausfuehrung.toString(QStringLiteral("yyyyMMdd")) +
             QStringLiteral(":102'");
        ++zaehler;
    }
    f += (Ueberweisung ? QStringLiteral("RFF+AEK:RVUEBERW") : QStringLiteral("RFF+AEK:RVEINZUG")) + referenz +
         u'\'';
    f += Ueberweisung ? QStringLiteral("BUS++DO+1+TRF'") : QStringLiteral("BUS++DO+1+DDT'");
    f += QStringLiteral("MOA+9:") + EdifactBetrag(Summe) + u':' + waehrung() + u'\'';
    f += QStringLiteral("FII+OR+") + ktoNr + u':' + EdifactText(FirmaText("NAME1"), 35) +
         QStringLiteral("::EUR+:::") + blz + QStringLiteral("+AT'");
    zaehler += 4;
    f += buchungen;
    zaehler += Segmente;
    f += QStringLiteral("CNT+1:") + EdifactBetrag(Summe) + u'\'';
    f += QStringLiteral("CNT+2:1'");
    f += QStringLiteral("CNT+39:") + QString::number(Anzahl) + u'\'';
    zaehler += 3 + 1;
    Segmente = zaehler;
    f += QStringLiteral("UNT+") + QString::number(zaehler) + u'+' + referenz + u'\'';
    f += QStringLiteral("UNZ+1+") + QString::number(RunID()) + u'\'';

    EDIName = (Ueberweisung ? QStringLiteral("AEK:RVUEBERW") : QStringLiteral("AEK:RVEINZUG")) + referenz;
    const QString fmt = QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7");
    const QString datum = ausfuehrung.toString(QStringLiteral("dd.MM.yyyy"));
    QStringList liste;
    liste << (Ueberweisung ? QStringLiteral("RETOUR\u00dcBERWEISUNG") : QStringLiteral("BANKEINZUG")) +
                 QStringLiteral(" - Firma %1 %2, %3      BLZ: %4  KTONR: %5      Datum: %6")
                     .arg(FirmaText("TITEL"), FirmaText("NAME1"), FirmaText("NAME2"), BLZ.trimmed(),
                          KtoNr.trimmed(), datum)
          << QString()
          << fmt.arg(feld(QStringLiteral("Rechnungsnr"), 14, -1, false),
                     feld(QStringLiteral("Zeitraum"), 8, -1, false),
                     feld(QStringLiteral("KundenNr"), 10, -1, false),
                     feld(QStringLiteral("Kunde"), 30, -1, false), feld(QStringLiteral("BLZ"), 8, -1, false),
                     feld(QStringLiteral("KtoNr"), 12, -1, false),
                     feld(QStringLiteral("Betrag"), 12, -1, false));
    liste << posten << QString()
          << fmt.arg(feld(QStringLiteral("Anzahl:"), 14, -1, false),
                     feld(QString::number(Anzahl), 8, -1, false), feld(QString(), 10, -1, false),
                     feld(QString(), 30, -1, false), feld(QString(), 8, -1, false),
                     feld(QStringLiteral("Summe:"), 12, -1, false), feld(Summe.format(2), 12, -1, false));
    SchreibeDatei(ListenName(FileName), ListenText(liste));
    SchreibeDatei(FileName, CodePage::toWindows1252(f));
    return true;
}
