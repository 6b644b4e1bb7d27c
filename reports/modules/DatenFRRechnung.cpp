/*
 * Supplies the data of an invoice print. Each master row is an invoice; below it hang the billed
 * objects, below each object its lines, and below the line its detail text and party, every level
 * taking its parameters from the current row above. The basis class builds the statements, the
 * order and the invoice filter. The derived class calculates balances, amounts to pay, bank
 * details and slip texts per row, answers the functions that templates call, and hands printed
 * invoices and pages to a store, which is created in AfterConstruction and told to commit after
 * the print.
 */
#include "reports/modules/DatenFRRechnung.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPStringContainer.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/prices/LeistungPreisFelder.h"
#include "foundation/texts/BusinessCodes.h"
#include "foundation/texts/DocumentTexts.h"
#include "foundation/texts/TextHelpers.h"
#include "platform/data/Field.h"
#include "platform/data/GermanFormat.h"
#include "platform/firebird/SqlVar.h"
#include "reports/modules/DatenExecFRStore.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/wizards/ReportSelection.h"

#include <QLocale>
#include <cmath>

namespace {

const QString re_kCrLf = QStringLiteral("\r\n");

// The invoice columns of every invoice statement. The status is text ("9" printed, "A" exported), so it
// is compared as text: a numeric comparison fails on an exported invoice.
const char* const re_kMasterSpalten =
    "SELECT R.ID, R.JAHR, R.FIRMA, R.RECHNR, R.KUNDE, R.DATUM, R.RECHNUNGART, R.BANK, R.BANKEINZUG, "
    "R.NETTOBETRAG AS NETTO, R.RENR, R.EXTRARECHNUNG, R.SAMMELRECHNUNG, R.RECHNUNGSBETRAG, R.TEXT, R.UST, "
    "R.STATUS, R.FAELLIG, R.VONMONAT, R.OBJGEBMONAT, R.BISMONAT, R.UEBERNOMMEN, R.SAMMELNR, "
    "R.KUNDEVORNAME, R.KUNDENAME1, R.KUNDENAME2, R.KUNDENAME3, R.KUNDEANREDE, R.KUNDETITEL, R.KUNDESTRASSE, "
    "R.KUNDEHNR, R.KUNDEHNRTXT, R.KUNDEPLZ, R.KUNDEORT, R.KUNDESTAAT, R.KUNDEEMAIL, R.KUNDEEMAILPERMISSION, "
    "U_STR2NAME(R.KUNDETITEL, R.KUNDEVORNAME, R.KUNDENAME1) AS KUNDETITELNAME, "
    "U_STR2SUCHNAME(R.KUNDETITEL, R.KUNDEVORNAME, R.KUNDENAME1) AS KUNDESUCHNAME, "
    "U_STR2ADRESSE(R.KUNDESTRASSE, R.KUNDEHNR, R.KUNDEHNRTXT) AS KUNDEADRESSE, "
    "R.FUSSTEXT, R.BEITEXT, R.SKONTO, R.RUECKSTAND, R.VERZUGSZINSEN, R.MAHNSPESEN, R.LIEFERDATUM, "
    "R.KUNDEBLZ, R.KUNDEKTONR, R.MANDATID, SP.DATUMUNTERSCHRIFT, SP.IBAN, SP.BIC, R.ZAHLUNGSART, "
    "K.AUFTRAGSREFERENZ, K.UIDNR, K.STEUERNR, K.PERSON, K.AKONTO, K.RECHTEXT, K.FORMULARART, K.DETAILLIERT, "
    "K.BANK AS KUNDEBANK, K.MAHNTYP, K.RABATT, K.EMAILSYNTAX, K.DRUCKRECHNUNG, K.MAHNUNG, "
    "K.SKONTO AS KUNDESKONTO, R.ERLOES_SOLL AS RK_ERLOES_SOLL, R.UST_SOLL AS RK_UST_SOLL, "
    "R.ERLOES_HABEN AS RK_ERLOES_HABEN, R.UST_HABEN AS RK_UST_HABEN, R.RK_STORNO, R.EINGANG AS RK_EINGANG, "
    "R.INKASSO AS RK_INKASSO, R.SOLL AS RK_SOLL, R.HABEN AS RK_HABEN, R.SALDO AS RK_SALDO, "
    "R.OFFEN AS RK_OFFEN, R.RK_UST, R.RK_MAHNSPESEN, R.RK_VERZUGSZINSEN, F.NAME AS ERTRAGSGRUPPE, "
    "(SELECT FI.BANK FROM FIRMA FI WHERE FI.BEZEICHNUNG = R.FIRMA) AS FIRMABANK "
    "FROM VW_RECHNUNG R LEFT JOIN FIXWERTE F ON R.ERTRAGSGRUPPE = F.TYPWERT "
    "LEFT JOIN SEPAMANDAT SP ON R.MANDATID = SP.ID JOIN KUNDE K ON R.KUNDE = K.NUMMER ";

// One invoice line's price, as the invoice run worked it out.
const char* const re_kZeilenPreis =
    "f_GetNewPreis(LA.TARIFTYP, LA.ISBRUTTO, (LA.BISMONAT - LA.VONMONAT + 1), LA.HLPREIS, LA.NLPREIS, "
    "LA.MINDESTPREIS, LA.STK, LA.GM, LA.ANZAHL, LA.ZUSCHLAG)";

// The describing columns of a line: the grouped form groups by them.
const char* const re_kZeilenBeschreibung =
    "LA.OBJEKT, LA.RECHNUNG, LA.KONTONAME, LA.TARIF, LA.TARIFBEZ, LA.TARIFTYP, LA.ISBRUTTO, LA.HLPREIS, "
    "LA.NLPREIS, LA.MINDESTPREIS, LA.ANZAHL, LA.ZUSCHLAG, LA.GM, LA.VONMONAT, LA.BISMONAT, LA.KENNZAHL, "
    "LA.EINHEITHL, LA.EINHEITNL, LA.RECHNUNGSTEXT, LA.EKPREIS, LA.EKNEBENPREIS, LA.KEHRTAG, "
    "LA.EXTRALEISTUNG, LA.PROBE, LA.MITARBEITER, KN.UST_PROZ, KN.RECHHINWEIS, KN.ZUSATZPROZ, "
    "KN.STGRUNDLAGE";

// Shared by the grouped and the single form, so both cover the same lines. RECHNUNG and OBJEKT
// come from the current row of TAObjekt. The left join keeps a line whose account has no KONTONAME
// row; its VAT rate is then null.
const char* const re_kZeilenVon =
    " FROM LEISTUNGSABRECHNUNG LA LEFT JOIN KONTONAME KN ON KN.ID = LA.KONTONAME "
    "WHERE LA.RECHNUNG = :RECHNUNG AND LA.OBJEKT = :OBJEKT";

// Creates a set owned by the given object. With a master source, the named parameters of the
// statement are filled from the master's current row, so a parameter needs a field of the same
// name there.
TZPDataSet* reDataSet(QObject* owner, const char* name, const QString& sql, TZPDataSource* master)
{
    auto* ds = new TZPDataSet(owner);
    ds->setObjectName(QString::fromLatin1(name));
    ds->SetSelectSQL(sql);
    if (master) ds->SetDataSource(master);
    return ds;
}

TZPDataSource* reSource(QObject* owner, const char* name, TZPDataSet* ds)
{
    auto* s = new TZPDataSource(owner);
    s->setObjectName(QString::fromLatin1(name));
    s->SetDataSet(ds);
    return s;
}

// For statements that are run by hand with explicit parameters instead of following a master row.
// The query starts its own transaction when needed, so callers just set parameters, execute, read
// and close.
TZPQuery* reQuery(QObject* owner, const char* name, const QString& sql)
{
    auto* q = new TZPQuery(owner);
    q->setObjectName(QString::fromLatin1(name));
    q->SetSQL(sql);
    q->SetAutoStartTransaction(true);
    return q;
}

// A size of 0 keeps the default of the field type. The type must still have SetSize, because the
// call is compiled for every F.
template <class F> F* re_rechenfeld(data::DataSet& ds, const char* name, int size = 0)
{
    F* f = ds.AddField<F>(QString::fromLatin1(name), data::FieldKind::Calculated);
    if (size > 0) f->SetSize(size);
    return f;
}

const data::Field* re_feld(const data::DataSet& ds, const char* name)
{
    return ds.FindField(QString::fromLatin1(name));
}

QString re_text(const data::DataSet& ds, const char* name)
{
    const data::Field* f = re_feld(ds, name);
    return f ? f->AsString() : QString();
}

// Missing and null both read as 0. Code that has to tell them from a real 0, as for RECHNUNGART or
// MANDATID, looks at the field itself through re_feld.
int re_zahl(const data::DataSet& ds, const char* name)
{
    const data::Field* f = re_feld(ds, name);
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

Currency re_geld(const data::DataSet& ds, const char* name)
{
    const data::Field* f = re_feld(ds, name);
    return f && !f->IsNull() ? Currency::fromDouble(f->AsFloat()) : Currency();
}

// A name without a field is skipped silently, so a new calculated value also needs its field added
// in the constructor or in addMasterFields.
void re_setze(data::DataSet& ds, const char* name, const QVariant& value)
{
    if (data::Field* f = ds.FindField(QString::fromLatin1(name))) f->SetValue(value);
}

void re_setzeGeld(data::DataSet& ds, const char* name, Currency value)
{
    if (data::Field* f = ds.FindField(QString::fromLatin1(name))) f->SetAsCurrency(value);
}

// Day numbers count from 30 December 1899, and the fraction is the time of day, which is cut off:
// 45000.75 gives 15 March 2023.
QDate re_tagZahl(double days)
{
    return QDate(1899, 12, 30).addDays(qint64(std::floor(days)));
}

QString re_datumText(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// A month outside 1 to 12 gives an empty text; that covers the 0 which re_zahl returns for a null
// month.
QString re_kurzMonat(int monat)
{
    if (monat < 1 || monat > 12) return {};
    static const char* const namen[] = {"Jän", "Feb", "Mär", "Apr", "Mai", "Jun",
                                        "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
    return QString::fromUtf8(namen[monat - 1]);
}

// A text that the date formatting keeps as it is: runs in double quotes, a double quote itself in single
// quotes.
QString re_literal(const QString& value)
{
    QString out;
    QString run;
    // Closes the run collected so far as one quoted piece. Empty runs are left out, so no empty
    // pair of quotes gets into the format.
    const auto flush = [&] {
        if (!run.isEmpty()) out += u'"' + run + u'"';
        run.clear();
    };
    for (const QChar c : value) {
        if (c == u'"') {
            flush();
            // The run must be closed before the quote is written, to keep the order of the
            // characters: a"b becomes "a"'"'"b".
            out += QStringLiteral("'\"'");
        } else {
            run += c;
        }
    }
    flush();
    return out;
}

// Replaces every occurrence of the placeholder; CaseSensitive only for the date placeholders.
void re_ersetze(QString& ziel, const QString& platzhalter, const QString& wert, Qt::CaseSensitivity cs)
{
    // The value goes in quoted because the finished text still passes through the date formatting,
    // which would otherwise read letters such as d or m in a name as date parts.
    ziel.replace(platzhalter, re_literal(wert), cs);
}

// An answer of the windows that only repeats the request means that nobody answered.
QString re_antwortOhneEcho(const QString& Frage, QObject* Sender)
{
    const QString antwort = SendProgramMessage(MSG_GET_CURRENT_KEY, Frage, Sender).toString().trimmed();
    return antwort.compare(Frage, Qt::CaseInsensitive) == 0 ? QString() : antwort;
}

int re_optionInt(int Nummer)
{
    // A value that cannot be converted counts as 0 as well, so a bad option does not break off the
    // calculation of a row.
    try {
        // A run parameter left empty is 0 without a failed conversion: the print fields ask for every row.
        if (GetOptionStr(Nummer).trimmed().isEmpty()) return 0;
        return GetOptionInt(Nummer);
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

// The signatures and descriptions repeat three of the entries that
// TDMFRRechnung::RegisterUserFunctions registers; a change to one of them has to be made in both
// places.
QList<QPair<QString, QString>> RechnungDruckFunktionen()
{
    return {{QStringLiteral("function UF_Zeitraum(Typ, VonMonat, BisMonat: Integer): String"),
             QStringLiteral("Abrechnungszeitraum für den Rechnungsdruck")},
            {QStringLiteral("function UF_OCRB(BLZ, KtoNr: String; Betrag: Currency): String"),
             QStringLiteral("Gibt für die angegebenen Parameter den OCRB-Code zurück")},
            {QStringLiteral("procedure UF_Gedruckt(RechID: Integer; Saldo: Currency; Seitennr: Integer)"),
             QStringLiteral("Markiert die angegebene Rechnung als \"Gedruckt\"")}};
}

// ---------------------------------------------------------------------------------------------------------
// TDMFRRechnungBasis

QString TDMFRRechnungBasis::MasterSQL(const QString& Joins, const QString& Where, const QString& Order)
{
    // Joins go in front of the WHERE clause, and the extra condition is appended with AND. A Where
    // that contains OR must therefore bring its own brackets, or it would get around the status
    // condition.
    QString sql = QString::fromLatin1(re_kMasterSpalten);
    if (!Joins.isEmpty()) sql += Joins + u' ';
    sql += QStringLiteral("WHERE R.STATUS <> '0'");
    if (!Where.isEmpty()) sql += QStringLiteral(" AND ") + Where;
    if (!Order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + Order;
    return sql;
}

// Lines that agree in all describing columns are merged into one. The price is worked out for each
// line and then summed, not calculated from the summed STK. ID and LFDNR are the smallest of the
// group, so sorting and the detail text follow that line. The size of the detail text is part of
// the grouping, which keeps lines with texts of different length apart.
QString TDMFRRechnungBasis::LeistungGruppeSQL(bool PerPartei)
{
    const QString beschreibung = QString::fromLatin1(re_kZeilenBeschreibung);
    // By party, the parties stay separate rows; otherwise the smallest PARTEIID represents the
    // group. The column has the same name either way, because TAPartei takes its parameter from
    // it.
    return QStringLiteral("SELECT MIN(LA.ID) AS ID, MIN(LA.LFDNR) AS LFDNR, SUM(LA.STK) AS STK, ") +
           (PerPartei ? QStringLiteral("LA.PARTEIID") : QStringLiteral("MIN(LA.PARTEIID) AS PARTEIID")) +
           QStringLiteral(", MIN(LA.KEHRBUCH) AS KEHRBUCH, SUM(") + QString::fromLatin1(re_kZeilenPreis) +
           QStringLiteral(") AS SUMME, ") + beschreibung +
           QStringLiteral(
               ", (LA.BISMONAT - LA.VONMONAT + 1) AS MONATE, U_BLOBSIZE(LA.DETAILTEXT) AS DETAILGROESSE") +
           QString::fromLatin1(re_kZeilenVon) + QStringLiteral(" GROUP BY ") + beschreibung +
           (PerPartei ? QStringLiteral(", LA.PARTEIID") : QString()) +
           QStringLiteral(", U_BLOBSIZE(LA.DETAILTEXT)");
}

// Gives the same column names as the grouped form, so the fields and calculations attached to
// TALeistung work with either statement and UF_LeistungGruppieren can swap them.
QString TDMFRRechnungBasis::LeistungDetailSQL()
{
    return QStringLiteral("SELECT LA.ID, LA.LFDNR, LA.STK, LA.PARTEIID, LA.KEHRBUCH, ") +
           QString::fromLatin1(re_kZeilenPreis) + QStringLiteral(" AS SUMME, ") +
           QString::fromLatin1(re_kZeilenBeschreibung) +
           QStringLiteral(
               ", (LA.BISMONAT - LA.VONMONAT + 1) AS MONATE, U_BLOBSIZE(LA.DETAILTEXT) AS DETAILGROESSE") +
           QString::fromLatin1(re_kZeilenVon);
}

QString TDMFRRechnungBasis::UstSatzSQL()
{
    // The totals of an invoice are the sums per revenue account in the rounding that matches its header
    // (the one its take-over books too): the rows of each rate add up to the invoice's net and VAT.
    return QStringLiteral(
        "SELECT K.UST_PROZ, SUM(S.NETTO) AS NETTO, SUM(S.UST) AS UST, SUM(S.NETTO + S.UST) AS BRUTTO "
        "FROM RECHNUNG_KONTOSUMMEN(:ID, NULL, (SELECT IIF(ABS(COALESCE(SUM(N.NETTO), 0) - :NETTO) < 0.005 "
        "AND ABS(COALESCE(SUM(N.UST), 0) - :UST) < 0.005, 0, 1) FROM RECHNUNG_KONTOSUMMEN(:ID, NULL, 0) N)) "
        "S LEFT JOIN KONTONAME K ON K.ID = S.KONTONAME "
        "GROUP BY K.UST_PROZ HAVING ABS(SUM(S.NETTO)) >= 0.005 OR ABS(SUM(S.UST)) >= 0.005 "
        "ORDER BY K.UST_PROZ");
}

TDMFRRechnungBasis::TDMFRRechnungBasis(QObject* owner) : TDMFR(owner)
{
    setObjectName(QStringLiteral("DMFRRechnungBasis"));
    TAMaster->SetSelectSQL(MasterSQL(QString(), QString()));

    // JAHR is passed through as a column of its own so that the sets below SRObjekt can take their
    // year from the object row. The join on 1 = 1 keeps a billed object that has no data for that
    // year; its OJ columns are then null.
    TAObjekt = reDataSet(
        this, "TAObjekt",
        QStringLiteral(
            "SELECT OA.OBJEKT, OA.RECHNUNG, OA.BETRAG, OA.UST, OA.ARBEITSGRUPPE, OA.ANREDE, OA.TITEL, "
            "OA.VORNAME, OA.NAME1, OA.NAME2, OA.NAME3, OA.STRASSE, OA.HNR, OA.HNRTXT, OA.PLZ, OA.ORT, "
            "OA.STAAT, OA.BESTELLDATUM, OA.BESTELLUNG1, OA.BESTELLUNG2, OA.BESTELLUNG3, OA.BESTELLUNG4, "
            "U_STR2NAME(OA.TITEL, OA.VORNAME, OA.NAME1) AS TITELNAME, "
            "U_STR2ADRESSE(OA.STRASSE, OA.HNR, OA.HNRTXT) AS ADRESSE, CAST(:JAHR AS INTEGER) AS JAHR, "
            "OJ.OJ_ID, OJ.AKTIVIERT, OJ.KUNDE AS OBJEKTKUNDE, OJ.BEWOHNER, OJ.PREISKLASSE, OJ.ALIQUOT, "
            "OJ.MODUS, OJ.PAUSCHALBETRAG, OJ.KEHRBUCH, OJ.ROUTE, OJ.MITARBEITER, OJ.ABRMONAT, "
            "OJ.SUCHCODE, OJ.OBJEKTTYP, OJ.GEMEINDENR, OJ.INTERNEBEZEICHNUNG, OJ.FREITEXT, "
            "OJ.VEREINBARUNG FROM OBJEKTABRECHNUNG OA "
            "LEFT JOIN VWP_OBJEKT_JAHR(OA.OBJEKT, :JAHR) OJ ON 1 = 1 "
            "WHERE OA.RECHNUNG = :ID ORDER BY OA.OBJEKT"),
        SRMaster);
    SRObjekt = reSource(this, "SRObjekt", TAObjekt);

    SQLLeistung = new TZPStringContainer(this);
    SQLLeistung->setObjectName(QStringLiteral("SQLLeistung"));
    // Each section name is followed by its statement. UF_LeistungGruppieren looks the statements
    // up by these names, so they must stay in step with the names used there.
    SQLLeistung->SetStrings({QStringLiteral("[LeistungGruppe]"), LeistungGruppeSQL(false) + u';',
                             QStringLiteral("[LeistungDetail]"), LeistungDetailSQL() + u';'});
    TALeistung = reDataSet(this, "TALeistung", LeistungGruppeSQL(false), SRObjekt);
    TALeistung->AfterOpen = [this](data::DataSet&) { TALeistungAfterOpen(); };
    SRLeistung = reSource(this, "SRLeistung", TALeistung);

    TALeistungText =
        reDataSet(this, "TALeistungText",
                  QStringLiteral("SELECT LA.ID, LA.DETAILTEXT FROM LEISTUNGSABRECHNUNG LA WHERE LA.ID = :ID"),
                  SRLeistung);

    TATermin = reDataSet(this, "TATermin",
                         QStringLiteral("SELECT * FROM VW_TERMIN WHERE OBJEKT = :OBJEKT AND DATUM > 'now' "
                                        "ORDER BY DATUM"),
                         SRObjekt);

    // OBJEKT and JAHR are columns of TAObjekt, whereas BISMONAT is the calculated field that
    // TDMFRRechnung adds to it.
    TAKehrung =
        reDataSet(this, "TAKehrung",
                  QStringLiteral(
                      "SELECT T.*, B.KURZ AS BEARBSTATUSKURZ, B.BEZ AS BEARBSTATUS "
                      "FROM VWP_KEHRTERMIN(:OBJEKT, :JAHR, 2) T LEFT JOIN BEARBSTATUS B ON B.ID = T.STATUSID "
                      "WHERE (T.MONAT <= :BISMONAT)"),
                  SRObjekt);
    re_rechenfeld<data::StringField>(*TAKehrung, "KT", 10);
    re_rechenfeld<data::StringField>(*TAKehrung, "Anzeige", 10);
    TAKehrung->OnCalcFields = [this](data::DataSet& ds) { TAKehrungCalcFields(ds); };

    TAPartei =
        reDataSet(this, "TAPartei",
                  QStringLiteral(
                      "SELECT W.ID, W.OBJEKT, W.WGSNR, W.STIEGE, W.GESCHOSS, W.KUNDE, W.OBJEKTTYP, P.ANREDE, "
                      "P.TITEL, P.VORNAME, P.NAME1, P.NAME2, P.NAME3, "
                      "U_STR2NAME(P.TITEL, P.VORNAME, P.NAME1) AS TITELNAME FROM PARTEI W "
                      "LEFT JOIN PERSON P ON P.ID = W.PERSON WHERE W.ID = :PARTEIID"),
                  SRLeistung);
    FLTPartei = new TZPFilter(this);
    FLTPartei->setObjectName(QStringLiteral("FLTPartei"));
    FLTPartei->SetDataSet(TAPartei);
    FLTPartei->SetCondition(QStringLiteral("ZUM_FANG"), QStringLiteral("(Rauchfang=:FangNr)"), false);
    FLTPartei->SetCondition(QStringLiteral("ZUR_LEISTUNG"), QStringLiteral("(Bezeichnung=:Feuerstaette)"),
                            false);

    TAKehrmonate = reDataSet(
        this, "TAKehrmonate",
        QStringLiteral("SELECT * FROM GET_DURCHGEFUEHRTEKEHRUNG(:OBJEKT, :JAHR, :BISMONAT, 0)"), SRObjekt);
    re_rechenfeld<data::StringField>(*TAKehrmonate, "KurzMonat", 10);
    TAKehrmonate->OnCalcFields = [this](data::DataSet& ds) { TAKehrmonateCalcFields(ds); };

    TAAufgaben = reDataSet(this, "TAAufgaben",
                           QStringLiteral("SELECT * FROM AUFGABEN WHERE OBJEKT = :OBJEKT"), SRObjekt);

    // Hangs on the invoice and not on the object, because the totals per rate cover the whole
    // invoice. ID, NETTO and UST are taken from the master row.
    TAUstSatz = reDataSet(this, "TAUstSatz", UstSatzSQL(), SRMaster);
    for (const char* name : {"NETTO", "UST", "BRUTTO"})
        TAUstSatz->AddField<TZPCurrencyField>(QString::fromLatin1(name));

    // The inner join means that an account whose BLZ is not in BANK yields no row; LoadBank then
    // reports it as not found.
    SPGetBank =
        reQuery(this, "SPGetBank",
                QStringLiteral("SELECT B.ID, B.BLZ, BANK.SWIFT, BANK.BANKNAME, B.KTONR, B.IBAN, B.SENDER, "
                               "B.EMPFAENGER, B.EMPFAENGERZEILE1, B.EMPFAENGERZEILE2 FROM BANKKONTO B "
                               "JOIN BANK ON B.BLZ = BANK.BLZ WHERE B.ID = :RECHBANKID"));
}

TDMFRRechnungBasis::~TDMFRRechnungBasis() = default;

void TDMFRRechnungBasis::AfterConstruction()
{
    TDMFR::AfterConstruction();
    // The flags have to be set before SetDefaultOrder below, which reads the two order flags. The
    // copy parameter starts as "N" because GetSaldo takes any other value for a copy.
    PrepareUhrzeit = false;
    OrderByKunde = false;
    OrderBySuchcode = false;
    SendRunParameter(PARA_RECHNUNGSKOPIE, QStringLiteral("N"));
    // a template that opens the invoices itself, without a wizard, prints them in this order too
    SetDefaultOrder();
}

// The parameter is stored in any case; the message about the change goes out only if a handler is
// there to receive it.
void TDMFRRechnungBasis::SendRunParameter(int Number, const QVariant& Value)
{
    SetRunParameter(Number, Value);
    if (ProgramMessageHandler())
        SendProgramMessage(MSG_OPTION_CHANGED, MakeOptionPayload(Number, Value), this);
}

void TDMFRRechnungBasis::RegisterUserFunctions()
{
    TDMFR::RegisterUserFunctions();
    AddUserFunction(QStringLiteral("procedure UF_PrepareUhrzeit(EinAus: Boolean);"),
                    QStringLiteral("Bereitet die Leistungen auf Druck der Uhrzeit vor"));
}

bool TDMFRRechnungBasis::ExecuteUserFunction(const QString& Name, QVariantList& Params, QVariant& Val)
{
    if (Name.compare(QStringLiteral("UF_PrepareUhrzeit"), Qt::CaseInsensitive) == 0) {
        const QVariant ein = GetParam(Params, 0, true);
        // A script may pass a Boolean or a text. Of the texts, "true" in any case, "1" and a
        // capital "J" switch the preparation on, everything else switches it off. The flag takes
        // effect the next time TALeistung opens, when its rows are sorted.
        const QString t = ein.toString().trimmed();
        PrepareUhrzeit =
            ein.typeId() == QMetaType::Bool
                ? ein.toBool()
                : (t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 || t == u"1" || t == u"J");
        Val = QVariant();
        return true;
    }
    return TDMFR::ExecuteUserFunction(Name, Params, Val);
}

void TDMFRRechnungBasis::AfterPreviewPrint()
{
    TDMFR::AfterPreviewPrint();
    ReopenDataSet(TAMaster);
}

// The search code, if chosen, is added ahead of the other fields. Both flags can be set together,
// which gives K.SUCHCODE, R.KUNDE, R.RECHNR; with neither, the invoices run by year, firm and
// number.
void TDMFRRechnungBasis::SetDefaultOrder()
{
    TDMFR::SetDefaultOrder();
    if (OrderBySuchcode)
        ORDMaster->AddOrderField(QStringLiteral("K.SUCHCODE"));
    else
        ORDMaster->RemoveOrderField(QStringLiteral("K.SUCHCODE"));
    if (OrderByKunde) {
        ORDMaster->AddOrderField(QStringLiteral("R.KUNDE"));
        ORDMaster->AddOrderField(QStringLiteral("R.RECHNR"));
    } else {
        ORDMaster->AddOrderField(QStringLiteral("R.JAHR"));
        ORDMaster->AddOrderField(QStringLiteral("R.FIRMA"));
        ORDMaster->AddOrderField(QStringLiteral("R.RECHNR"));
    }
}

// Expects a list of a kind and a value; shorter lists are ignored. Only the flag is changed here,
// and the order itself follows at the next SetDefaultOrder.
void TDMFRRechnungBasis::ZPSoruceMessage(TZPMessage& Mess)
{
    TDMFR::ZPSoruceMessage(Mess);
    if (Mess.Msg != MSG_RECH_SELECTION) return;
    const QVariantList werte = Mess.Value.toList();
    if (werte.size() < 2) return;
    const QString art = werte.at(0).toString().trimmed();
    const QVariant wert = werte.at(1);
    const bool ein =
        wert.typeId() == QMetaType::Bool ? wert.toBool() : (wert.toString() == u"J" || wert.toInt() != 0);
    if (art.compare(QStringLiteral("KUNDE"), Qt::CaseInsensitive) == 0) OrderByKunde = ein;
    if (art.compare(QStringLiteral("SUCHCODE"), Qt::CaseInsensitive) == 0) OrderBySuchcode = ein;
}

// The answer is returned only if it reads as a whole number, because ClearParams and
// GetRefIDString put the text directly into a condition. An empty result means that no window has
// named an invoice.
QString TDMFRRechnungBasis::CallerRechID()
{
    const QString id = re_antwortOhneEcho(QStringLiteral("RECHID"), this);
    bool ok = false;
    id.toInt(&ok);
    return ok ? id : QString();
}

void TDMFRRechnungBasis::ClearParams()
{
    TDMFR::ClearParams();
    // Drops the account chosen for an earlier run, so that TAMasterCalcFields goes back to the
    // account of the invoice.
    ReportSelection().Bankkonto = 0;
    m_callerRechID = CallerRechID();
    // a module used again from the menu lists every invoice, not the one of an earlier window
    if (m_callerRechID.isEmpty())
        FLTMaster->RemoveCondition(QStringLiteral("R.ID"));
    else
        FLTMaster->SetEqualExprCondition(QStringLiteral("R.ID"), m_callerRechID);
    FLTMaster->SetActive(true);
}

// Asks the windows again instead of using the value kept by ClearParams. Invoice 4711 gives
// "(4711)"; without an invoice the text is empty, not an empty pair of brackets.
QString TDMFRRechnungBasis::GetRefIDString()
{
    const QString id = CallerRechID();
    return id.isEmpty() ? QString() : u'(' + id + u')';
}

// The line statements have no ORDER BY, so the order of the lines is made here after each opening.
// ID comes last to settle equal LFDNR values. With PrepareUhrzeit, lines of the same PROBE and
// KEHRTAG come to stand next to each other.
void TDMFRRechnungBasis::TALeistungAfterOpen()
{
    if (PrepareUhrzeit)
        TALeistung->DoSort({QStringLiteral("PROBE"), QStringLiteral("KEHRTAG"), QStringLiteral("LFDNR"),
                            QStringLiteral("ID")},
                           {true, true, true, true});
    else
        TALeistung->DoSort({QStringLiteral("LFDNR"), QStringLiteral("ID")}, {true, true});
}

// A sweep done on 5 March shows "05.03" in both fields. One not yet done has an empty KT and shows
// its planned month instead, such as "Mär" for 3. A done sweep without a date leaves both empty.
void TDMFRRechnungBasis::TAKehrungCalcFields(data::DataSet& DataSet)
{
    if (re_text(DataSet, "DURCHGEFUEHRT") == u"J") {
        const data::Field* datum = re_feld(DataSet, "DATUM");
        const QString kt = datum && !datum->IsNull()
                               ? datum->AsDateTime().date().toString(QStringLiteral("dd.MM"))
                               : QString();
        re_setze(DataSet, "KT", kt);
        re_setze(DataSet, "Anzeige", kt);
    } else {
        re_setze(DataSet, "KT", QString());
        re_setze(DataSet, "Anzeige", re_kurzMonat(re_zahl(DataSet, "MONAT")));
    }
}

void TDMFRRechnungBasis::TAKehrmonateCalcFields(data::DataSet& DataSet)
{
    re_setze(DataSet, "KurzMonat", re_kurzMonat(re_zahl(DataSet, "MONAT")));
}

// ---------------------------------------------------------------------------------------------------------
// TDMFRRechnung

TDMFRRechnung::TDMFRRechnung(QObject* owner) : TDMFRRechnungBasis(owner)
{
    setObjectName(QStringLiteral("DMFRRechnung"));
    // The same tasks as in the basis, but sorted by due date: UF_NaechsterTermin takes the first
    // match of its type and relies on that being the earliest one.
    TAAufgaben->SetSelectSQL(
        QStringLiteral("SELECT * FROM AUFGABEN WHERE OBJEKT = :OBJEKT ORDER BY FAELLIGBIS"));

    SPGetSaldo = reQuery(this, "SPGetSaldo",
                         QStringLiteral("SELECT SALDO FROM GET_RECHSALDO (:RECHID, :DATUM, :MITINKASSO)"));
    // Collects the columns TERMIN1 to TERMIN12. Each piece starts with its comma, as the list is
    // appended directly behind RT.MITARBEITER.
    QString termine;
    for (int n = 1; n <= 12; ++n)
        termine += QStringLiteral(", RT.TERMIN%1").arg(n);
    TARoutentermin = reDataSet(
        this, "TARoutentermin",
        QStringLiteral("SELECT OJ.JAHR, OJ.ROUTE, R.KURZBEZEICHNUNG, R.ROUTENNAME, RT.ANZAHLKEHRUNGEN, "
                       "RT.MITARBEITER") +
            termine +
            QStringLiteral(" FROM OBJEKT_JAHR OJ JOIN ROUTE R ON R.ID = OJ.ROUTE "
                           "JOIN ROUTE_TERMINE RT ON RT.ROUTE = R.ID AND RT.JAHR = OJ.JAHR "
                           "WHERE OJ.OBJEKT = :OBJEKT AND OJ.JAHR >= EXTRACT(YEAR FROM CAST('NOW' AS DATE)) "
                           "ORDER BY OJ.JAHR"),
        SRObjekt);
    // Compares day, month and year separately and leaves the time aside. A call with only the day
    // thus finds the record, and its DATUM brings back the time that was entered.
    SPGetTerminDaten = reQuery(
        this, "SPGetTerminDaten",
        QStringLiteral("SELECT TE.DATUM, TE.LOCKED, M.BEZEICHNUNG, P.VORNAME, "
                       "U_STR2NAME(P.TITEL, P.VORNAME, P.NAME1) AS TITELNAME FROM TERMINERLEDIGT TE "
                       "LEFT JOIN MITARBEITER M ON TE.MITARBEITER = M.BEZEICHNUNG "
                       "LEFT JOIN VWP_PERSONHISTORY(M.PERSONHISTORYID, M.PERSON, TE.DATUM) X ON X.ID > 0 "
                       "LEFT JOIN PERSON P ON X.ID = P.ID WHERE TE.OBJEKT = :OBJEKT "
                       "AND EXTRACT(MONTH FROM TE.DATUM) = EXTRACT(MONTH FROM CAST(:DATUM AS DATE)) "
                       "AND EXTRACT(DAY FROM TE.DATUM) = EXTRACT(DAY FROM CAST(:DATUM AS DATE)) "
                       "AND TE.JAHR = EXTRACT(YEAR FROM CAST(:DATUM AS DATE)) AND TE.TERMINTYP = :TERMINTYP "
                       "AND TE.MITARBEITER = :MITARBEITER"));

    addMasterFields();
    TAMaster->OnCalcFields = [this](data::DataSet& ds) { TAMasterCalcFields(ds); };

    // Repeats the last month of the invoice on the object row, where TAKehrung and TAKehrmonate
    // look for their BISMONAT parameter.
    re_rechenfeld<data::IntegerField>(*TAObjekt, "BisMonat");
    re_rechenfeld<TZPCurrencyField>(*TAObjekt, "Zwischensumme");
    TAObjekt->OnCalcFields = [this](data::DataSet& ds) { TAObjektCalcFields(ds); };

    // The price fields show gross on option 241; their VAT is the line's own.
    data::DataSet& la = *TALeistung;
    for (const char* name : {"HLPREIS", "NLPREIS", "SUMME", "MINDESTPREIS"}) {
        auto* f = la.AddField<TZPCurrencyField>(QString::fromLatin1(name));
        // Reads the rate from the line set each time a field asks for it, so it belongs to the
        // current line. A line without a rate counts as 0 percent.
        f->OnGetUstProz = [this](double& value) {
            const data::Field* ust = TALeistung->FindField(QStringLiteral("UST_PROZ"));
            value = ust && !ust->IsNull() ? ust->AsFloat() : 0.0;
        };
    }
    re_rechenfeld<data::StringField>(la, "Preistyp", 40);
    re_rechenfeld<data::StringField>(la, "StrErschwernis", 80);
    for (const char* name :
         {"Brutto", "Netto", "Ust", "EKSumme", "Einzelpreis", "EinzelpreisOhneZuschlag",
          "NettopreisOhneZuschlag", "Monatspreis", "MonatspreisOhneZuschlag", "Jahressumme", "Grundgebuehr",
          "GrundgebuehrJahr", "Arbeitsgebuehr", "KehrungenImZeitraum", "SummeAliquot", "SummeNichtAliquot",
          "SummeProbe", "JahresSummeProbe", "JahresSummeAliquot"})
        re_rechenfeld<TZPCurrencyField>(la, name);
    re_rechenfeld<data::StringField>(la, "StrKehrtag", 255);
    TALeistung->OnCalcFields = [this](data::DataSet& ds) { TALeistungCalcFields(ds); };

    // The detail text opens and closes with its lines.
    auto sortieren = TALeistung->AfterOpen;
    // The sorting set by the basis is wrapped, not replaced, and runs before the detail text
    // opens.
    TALeistung->AfterOpen = [this, sortieren](data::DataSet& ds) {
        if (sortieren) sortieren(ds);
        if (!TALeistungText->Active()) TALeistungText->Open();
    };
    TALeistung->AfterClose = [this](data::DataSet&) {
        if (TALeistungText->Active()) TALeistungText->Close();
    };
}

TDMFRRechnung::~TDMFRRechnung()
{
    // The line set outlives this part of the module: it is closed when the base frees its children, and
    // its handlers would then reach the text set and the calculations of a module that is gone.
    if (TALeistung) {
        TALeistung->AfterOpen = nullptr;
        TALeistung->AfterClose = nullptr;
        TALeistung->OnCalcFields = nullptr;
    }
    // Set to null because the other methods test m_store before they use it.
    delete m_store;
    m_store = nullptr;
}

// Adds the calculated fields that TAMasterCalcFields fills. Values for names not listed here are
// dropped by re_setze without notice, and the second number of a text entry is the size of its
// field.
void TDMFRRechnung::addMasterFields()
{
    data::DataSet& ds = *TAMaster;
    for (const char* name :
         {"Saldo", "Endbetrag", "Mahnbetrag", "Offen", "Spesen", "Zahlbetrag", "Restbetrag"})
        re_rechenfeld<TZPCurrencyField>(ds, name);
    const std::pair<const char*, int> texte[] = {
        {"OCRB", 60},
        {"OCRBZahlbetrag", 60},
        {"OCRBRechbetrag", 60},
        {"RechBankKTONR", 15},
        {"RechBankSWIFT", 11},
        {"RechBankIBAN", 34},
        {"RechBankBANKNAME", 80},
        {"RechBankSENDER", 80},
        {"RechBankEMPFAENGER", 80},
        {"RechBankEMPFAENGERZEILE1", 80},
        {"RechBankEMPFAENGERZEILE2", 80},
        {"Kundendaten", 12},
        {"TxtFaellig", 80},
        {"TxtRest", 150},
        // one more than the twelve of a positive amount: a credit's minus sign must not cost the end mark
        {"SEPABetrag", 13},
        {"KundeIBAN", 34},
        {"MandatsReferenz", 35},
        {"TextBetreff", 255},
        {"TextDateiname", 255},
        {"TextAnrede", 255},
        {"TextErtragsGruppe", 255},
        {"QRCode", 331},
    };
    for (const auto& [name, size] : texte)
        re_rechenfeld<data::StringField>(ds, name, size);
    for (const char* name : {"RechBankID", "RechBankBLZ", "Druckart"})
        re_rechenfeld<data::IntegerField>(ds, name);
    for (const char* name : {"Rechnungsdatum", "Faelligkeitsdatum"})
        re_rechenfeld<data::DateField>(ds, name);
}

void TDMFRRechnung::AfterConstruction()
{
    TDMFRRechnungBasis::AfterConstruction();
    // The store exists only from here on. The inherited AfterConstruction has already run by then,
    // which is one reason why the overridden methods check for a missing store.
    m_store = CreateStore();
    // Bit 0x20 of the price mask decides whether the minimum price is treated as an amount of
    // money. ReportOptionChanged tests the same bit before it shows this price gross.
    if (auto* mindest =
            dynamic_cast<TZPCurrencyField*>(TALeistung->FindField(QStringLiteral("MINDESTPREIS"))))
        mindest->SetCurrency((GetInstallationPreisMask() & 0x20) != 0);
    Zahlungsreferenz = re_optionInt(289) == 1;
}

TDMExecFRStoreDruck* TDMFRRechnung::CreateStore()
{
    return CreateDataModule<TDMExecFRStoreDruck>(this);
}

// The store joins the transaction of the data sets; a null transaction is not passed on to it.
void TDMFRRechnung::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMFRRechnungBasis::ApplyTransaction(Transaction);
    if (m_store && Transaction) m_store->ApplyTransaction(Transaction);
}

void TDMFRRechnung::ReportOptionChanged(int Nummer, const QVariant& Value)
{
    TDMFRRechnungBasis::ReportOptionChanged(Nummer, Value);
    // Option 241 switches the price fields of the lines between net and gross at once. The minimum
    // price follows only if the price mask has bit 0x20.
    if (Nummer == 241) {
        m_brutto = Value.toString() == u"J";
        for (const char* name : {"HLPREIS", "NLPREIS", "SUMME"})
            if (auto* f = dynamic_cast<TZPCurrencyField*>(TALeistung->FindField(QString::fromLatin1(name))))
                f->SetBrutto(m_brutto);
        if (auto* f = dynamic_cast<TZPCurrencyField*>(TALeistung->FindField(QStringLiteral("MINDESTPREIS"))))
            f->SetBrutto(m_brutto && (GetInstallationPreisMask() & 0x20) != 0);
    } else if (Nummer == 289) {
        Zahlungsreferenz = Value.toString().trimmed() == u"1";
    }
}

void TDMFRRechnung::RegisterUserFunctions()
{
    TDMFRRechnungBasis::RegisterUserFunctions();
    AddUserFunction(QStringLiteral("function UF_Zeitraum(Typ, VonMonat, BisMonat: Integer): String"),
                    QStringLiteral("Abrechnungszeitraum für den Rechnungsdruck"));
    AddUserFunction(QStringLiteral("function UF_NaechsterTermin(Typ: Integer): String"),
                    QStringLiteral("Nächster Termin für angegebenen Termintyp"));
    AddUserFunction(QStringLiteral("function UF_OCRB(BLZ, KtoNr: String; Betrag: Currency): String"),
                    QStringLiteral("Gibt für die angegebenen Parameter den OCRB-Code zurück"));
    AddUserFunction(
        QStringLiteral("procedure UF_Gedruckt(RechID: Integer; Saldo: Currency; Seitennr: Integer)"),
        QStringLiteral("Markiert die angegebene Rechnung als \"Gedruckt\""));
    AddUserFunction(QStringLiteral("procedure UF_LeistungGruppieren(Ein: Integer)"),
                    QStringLiteral("Schaltet die Gruppierung der Einzelpositionen ein (1) und aus (0)"));
    AddUserFunction(QStringLiteral("function UF_TerminDaten(Kehrtag: String; Mitarbeiter: String; Termintyp: "
                                   "Integer; Format: String): String"),
                    QStringLiteral("Ermittelt den durchführenden Mitarbeiter und die genaue Uhrzeit"));
    AddUserFunction(
        QStringLiteral("function UF_GetKehrterminText(Kehrtag, Mitarbeiter, Fmt: String): String"),
        QStringLiteral("Gibt den Text für die durchgeführten Kehrtermine zurück"));
}

// Returns true as soon as the name is known, even if the result is empty; unknown names go on to
// the basis. Names are compared without regard to case, so the spelling here may differ from the
// registered signature.
bool TDMFRRechnung::ExecuteUserFunction(const QString& Name, QVariantList& Params, QVariant& Val)
{
    const auto ist = [&Name](const char* n) {
        return Name.compare(QString::fromLatin1(n), Qt::CaseInsensitive) == 0;
    };
    const auto intParam = [&](int i) {
        bool ok = false;
        const int v = GetParamStr(Params, i, true).toInt(&ok);
        return ok ? v : 0;
    };
    const int jahr = TAMaster->Active() ? re_zahl(*TAMaster, "JAHR") : 0;
    // Turns four digits for day and month into a date in the invoice's year: "1503" on an invoice
    // of 2024 gives 15 March 2024 at midnight. Shorter texts and impossible days, such as "2902"
    // in 2023, give an invalid date. With the master closed the year is 0, which QDate rejects
    // too.
    const auto tagImJahr = [jahr](const QString& ddmm) -> QDateTime {
        const QString t = ddmm.trimmed();
        if (t.size() < 4) return {};
        const QDate d(jahr, t.mid(2, 2).toInt(), t.left(2).toInt());
        return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
    };
    const auto objekt = [this] {
        return TAObjekt->Active() && !TAObjekt->IsEmpty() ? re_text(*TAObjekt, "OBJEKT") : QString();
    };

    if (ist("UF_ZEITRAUM")) {
        const bool extra = TAMaster->Active() && re_text(*TAMaster, "EXTRARECHNUNG") == u"J";
        Val = GetAbrechnungszeitraumText(intParam(0), intParam(1), intParam(2), QString(), extra);
        return true;
    }
    if (ist("UF_TerminDaten")) {
        const QDateTime tag = tagImJahr(GetParamStr(Params, 0, true));
        // The script passes the appointment type before the format, while TerminDaten takes the
        // format first; hence index 3 ahead of index 2.
        Val = tag.isValid() ? TerminDaten(objekt(), GetParamStr(Params, 1, true),
                                          GetParamStr(Params, 3, true), GetParamStr(Params, 2, true), tag)
                            : QString();
        return true;
    }
    if (ist("UF_GetKehrterminText")) {
        const QString kehrtag = GetParamStr(Params, 0, true);
        const QString mitarbeiter = GetParamStr(Params, 1, true);
        const QString fmt = GetParamStr(Params, 2, true);
        QStringList texte;
        if (!kehrtag.isEmpty()) {
            // The days are separated by plus signs, and the staff text holds one character for
            // each position. With "1503++2006" and "A B", the first entry is 15 March by A, the
            // second is skipped, and the third is 20 June by B. Skipped entries still count, or
            // the staff would shift against the days.
            const QStringList tage = kehrtag.split(u'+');
            for (int m = 1; m <= 12; ++m) {
                const QString tag = tage.value(m - 1).trimmed();
                if (tag.isEmpty()) continue;
                const QDateTime datum = tagImJahr(tag);
                if (!datum.isValid()) continue;
                const QString ma =
                    m <= mitarbeiter.size() ? QString(mitarbeiter.at(m - 1)).trimmed() : QString();
                texte << TerminDaten(objekt(), ma, fmt, QStringLiteral("1"), datum);
            }
        }
        Val = texte.join(re_kCrLf).trimmed();
        return true;
    }
    if (ist("UF_NaechsterTermin")) {
        const QString typ = GetParamStr(Params, 0, true);
        Val = QString();
        if (typ.isEmpty()) return true;
        // The state of the set is noted so that it can be left as it was found; a template may be
        // running through it itself.
        const bool warOffen = TAAufgaben->Active();
        if (!warOffen) TAAufgaben->Open();
        if (TAAufgaben->Locate(QStringLiteral("TERMINTYP"), typ.toInt())) {
            const data::Field* f = TAAufgaben->FindField(QStringLiteral("FAELLIGBIS"));
            if (f && !f->IsNull()) Val = re_datumText(f->AsDateTime().date());
        }
        if (!warOffen) TAAufgaben->Close();
        return true;
    }
    if (ist("UF_LeistungGruppieren")) {
        // The lines are closed before their statement changes and are not reopened here. The next
        // opening brings the new form and sorts it. Only 1 selects the grouped statement, any
        // other value the single lines.
        TALeistung->Close();
        TALeistung->SetSelectSQL(SQLLeistung->GetSection(
            intParam(0) == 1 ? QStringLiteral("LeistungGruppe") : QStringLiteral("LeistungDetail")));
        Val = QVariant();
        return true;
    }
    if (ist("UF_OCRB")) {
        const QVariant betrag = GetParam(Params, 2, true);
        Currency c;
        // An amount that arrives as text is read by the program's own number conversion; if that
        // fails, the amount stays zero.
        if (betrag.typeId() == QMetaType::QString) {
            double d = 0;
            if (data::TryStrToFloat(betrag.toString(), &d)) c = Currency::fromDouble(d);
        } else {
            c = Currency::fromDouble(betrag.toDouble());
        }
        // The script names the bank code first, the code line wants the account number first, so
        // parameters 1 and 0 change places. Year, firm and number are those of the current
        // invoice.
        Val = TAMaster->Active()
                  ? FormatZahlscheinCodeZeile(jahr, re_zahl(*TAMaster, "FIRMA"), re_zahl(*TAMaster, "RECHNR"),
                                              c, GetParamStr(Params, 1, true), GetParamStr(Params, 0, true))
                  : QString();
        return true;
    }
    if (ist("UF_Gedruckt")) {
        // Only hands the invoice, its balance and its page number to the store; AfterPrint tells
        // the store to commit.
        if (m_store)
            m_store->AddPrinted(GetParam(Params, 0, true), GetParam(Params, 1, true),
                                GetParam(Params, 2, true));
        Val = QVariant();
        return true;
    }
    return TDMFRRechnungBasis::ExecuteUserFunction(Name, Params, Val);
}

void TDMFRRechnung::ResetData()
{
    TDMFRRechnungBasis::ResetData();
    // No account counts as loaded any more, so the next row reads its bank data afresh and a
    // change made between two runs shows up.
    m_bankLoaded = -1;
    if (m_store) m_store->ResetPages();
}

void TDMFRRechnung::AfterPrint()
{
    TDMFRRechnungBasis::AfterPrint();
    if (m_store) m_store->CommitOwn();
}

void TDMFRRechnung::ClearParams()
{
    TDMFRRechnungBasis::ClearParams();
    if (m_store) m_store->CommitRecord = true;
}

void TDMFRRechnung::DoProgress(int ProgressType, int Position)
{
    TDMFRRechnungBasis::DoProgress(ProgressType, Position);
    if (!m_store) return;
    if (ProgressType == 2) m_store->PagePrinted(Position, false);
    if (ProgressType == 1) m_store->PagePrinted(Position, true);
}

void TDMFRRechnung::ResetDataSets()
{
    TDMFRRechnungBasis::ResetDataSets();
    if (m_store) m_store->UseOwnTransaction();
}

// Gives the balance of the customer's account without this invoice, so that the caller can add the
// invoice amount. A copy prints the RUECKSTAND stored with the invoice instead of a balance worked
// out today. Any parameter value other than "N" counts as a copy here.
Currency TDMFRRechnung::GetSaldo(data::DataSet& DataSet)
{
    if (GetOptionStr(PARA_RECHNUNGSKOPIE) != u"N") return re_geld(DataSet, "RUECKSTAND");
    const int id = re_zahl(DataSet, "ID");
    const data::Field* datum = re_feld(DataSet, "DATUM");
    const QVariant tag = datum ? datum->Value() : QVariant();
    // The date is part of the key because the balance depends on it as well as on the invoice.
    const QString schluessel = m_saldenHalten ? QString::number(id) + u'|' + tag.toString() : QString();
    double wert = 0.0;
    if (const auto gehalten = m_salden.constFind(schluessel);
        m_saldenHalten && gehalten != m_salden.constEnd()) {
        wert = *gehalten;
    } else {
        // Closed before and after, since the same query serves one invoice after the other with
        // new parameters. No row or a null balance counts as 0.
        SPGetSaldo->Close();
        SPGetSaldo->ParamByName(QStringLiteral("RECHID")).SetValue(id);
        SPGetSaldo->ParamByName(QStringLiteral("DATUM")).SetValue(tag);
        SPGetSaldo->ParamByName(QStringLiteral("MITINKASSO")).SetValue(QStringLiteral("N"));
        SPGetSaldo->ExecQuery();
        wert = SPGetSaldo->Eof() || SPGetSaldo->Fields(0).IsNull() ? 0.0 : SPGetSaldo->Fields(0).AsDouble();
        SPGetSaldo->Close();
        if (m_saldenHalten) m_salden.insert(schluessel, wert);
    }
    // The kept value is the raw one from the query. Rounding and the corrections below are applied
    // on every call, with the figures of the current row.
    Currency saldo = RoundToCents(wert);
    // For an invoice taken over, the full amount is replaced by what is still open. With a balance
    // of 50, 80 open and an amount of 120 the result is 10; the caller adds 120 and arrives at
    // 130, which is 50 plus 80. An invoice not taken over has its AKONTO deducted instead.
    if (re_text(DataSet, "UEBERNOMMEN") == u"J")
        saldo = saldo + re_geld(DataSet, "RK_OFFEN") - re_geld(DataSet, "RECHNUNGSBETRAG");
    else
        saldo = saldo - re_geld(DataSet, "AKONTO");
    return saldo;
}

// Clears the kept balances when switched on as well as off, so none survive from an earlier pass.
// While it is on, a payment booked in the meantime is not seen for invoices already read.
void TDMFRRechnung::HalteSalden(bool Halten)
{
    m_saldenHalten = Halten;
    m_salden.clear();
}

// In the short mode TAMasterCalcFields leaves out bank, dates and slip texts. On switching back,
// the rows of an open master are recalculated to fill in those fields; switching on leaves the
// calculated rows as they are.
void TDMFRRechnung::RechneNurBetraege(bool Nur)
{
    if (Nur == m_nurBetraege) return;
    m_nurBetraege = Nur;
    if (!Nur && TAMaster->Active()) TAMaster->RecalculateFields();
}

// Many invoices share one account, so the account last read is kept and the query is saved for
// repeated calls. False means that there is no such account, which lets the caller turn to the one
// of the firm.
bool TDMFRRechnung::LoadBank(int RechBankID)
{
    if (RechBankID == m_bankLoaded) return true;
    SPGetBank->Close();
    SPGetBank->ParamByName(QStringLiteral("RECHBANKID")).SetValue(RechBankID);
    SPGetBank->ExecQuery();
    const bool gefunden = !SPGetBank->Eof();
    if (gefunden) {
        const auto wert = [this](const char* name) {
            return SPGetBank->FieldByName(QString::fromLatin1(name)).Value();
        };
        // The values are assigned by position, so their order must match the members of m_bank.
        m_bank = {wert("BLZ"),
                  wert("KTONR"),
                  wert("SWIFT"),
                  wert("IBAN"),
                  wert("BANKNAME"),
                  wert("SENDER"),
                  wert("EMPFAENGER"),
                  wert("EMPFAENGERZEILE1"),
                  wert("EMPFAENGERZEILE2")};
        m_bankLoaded = RechBankID;
    }
    SPGetBank->Close();
    return gefunden;
}

namespace {

// The customer number as the mandate reference, when the invoice names a mandate.
QVariant mandatsReferenz(data::DataSet& DataSet)
{
    const data::Field* mandat = re_feld(DataSet, "MANDATID");
    // Without a mandate, or with a number below 1, the reference stays null and not an empty text.
    if (!mandat || mandat->IsNull() || mandat->AsInteger() < 1) return {};
    return EncodeUmlauts(re_text(DataSet, "KUNDE"));
}

} // namespace

// Fills the calculated fields of one invoice row. The steps build on each other: the balance gives
// the amount to pay, and this together with the account goes into the code lines, the slip amount
// and the QR code. In the short mode the method ends after the amounts.
void TDMFRRechnung::TAMasterCalcFields(data::DataSet& DataSet)
{
    // 1. the invoice's firm
    const int firma = re_zahl(DataSet, "FIRMA");
    // Places the firm set on the firm of this invoice; the payee name further down is read from
    // that row.
    if (!m_nurBetraege) {
        if (!TAFirma->Active()) TAFirma->Open();
        TAFirma->Locate(QStringLiteral("BEZEICHNUNG"), firma);
    }

    // 2. balances
    const Currency rechnungsbetrag = re_geld(DataSet, "RECHNUNGSBETRAG");
    const Currency saldo = GetSaldo(DataSet);
    // Example: a balance of -20 and an invoice of 100 give a final amount of 80; with fees of 5,
    // Offen is 85.
    const Currency endbetrag = (saldo + rechnungsbetrag).round(2);
    const Currency mahnspesen = re_geld(DataSet, "MAHNSPESEN");
    const Currency zinsen = re_geld(DataSet, "VERZUGSZINSEN");
    const Currency spesen = mahnspesen + zinsen;
    re_setzeGeld(DataSet, "Saldo", saldo);
    re_setzeGeld(DataSet, "Endbetrag", endbetrag);
    re_setzeGeld(DataSet, "Spesen", spesen);
    re_setzeGeld(DataSet, "Offen", spesen + endbetrag);
    // A dunned invoice already part paid asks for what its account shows open, not for the whole amount
    // again (as the payment window's open amount does); fees charged on it and not yet booked come on top.
    Currency mahnbetrag = spesen + rechnungsbetrag;
    if (!re_geld(DataSet, "RK_HABEN").isZero()) {
        // Example: 65 open on the account, fees of 12, of which 5 are booked. The open amount
        // already holds the 5, so only the remaining 7 are added, giving 72. If more fees are
        // booked than charged, nothing is deducted.
        const Currency ungebucht =
            spesen - re_geld(DataSet, "RK_MAHNSPESEN") - re_geld(DataSet, "RK_VERZUGSZINSEN");
        mahnbetrag = re_geld(DataSet, "RK_OFFEN") + (ungebucht > Currency() ? ungebucht : Currency());
    }
    re_setzeGeld(DataSet, "Mahnbetrag", mahnbetrag);

    // 3. the mandate's IBAN with its middle hidden
    const QString mandatIban = m_nurBetraege ? QString() : re_text(DataSet, "IBAN").trimmed();
    if (mandatIban.isEmpty()) {
        re_setze(DataSet, "KundeIBAN", QVariant());
    } else {
        // Counted in blocks of four characters with a space between them: the first block and
        // everything from the fifth on remain readable, the three blocks between are covered.
        const QString gruppiert = FormatIban(mandatIban, true);
        re_setze(DataSet, "KundeIBAN",
                 gruppiert.left(5) + QStringLiteral(" XXXX XXXX XXXX ") + gruppiert.mid(20));
    }

    // 4. what is to pay
    const bool kopie = GetOptionStr(PARA_RECHNUNGSKOPIE) == u"J";
    const int bisMonat = re_zahl(DataSet, "BISMONAT");
    const int rueckMonat = re_optionInt(PARA_RUECKMONAT);
    const data::Field* rechnungsart = re_feld(DataSet, "RECHNUNGART");
    Currency zahlbetrag;
    // A dunned invoice comes first and asks for the dunning amount, whatever the parameters for
    // credit and arrears say. A copy is excluded, so it prints like an ordinary invoice through
    // one of the two branches below.
    if (rechnungsart && !rechnungsart->IsNull() && !kopie) {
        re_setze(DataSet, "Druckart", 3);
        zahlbetrag = mahnbetrag;
        re_setzeGeld(DataSet, "Restbetrag", spesen);
        QString rest;
        if (!mahnspesen.isZero() && !zinsen.isZero())
            rest = QStringLiteral("Mahnspesen: ") + mahnspesen.format() +
                   QStringLiteral("  +   Verzugszinsen: ") + zinsen.format() + QStringLiteral(" :");
        else if (!mahnspesen.isZero())
            rest = QStringLiteral("Mahnspesen: ");
        else if (!zinsen.isZero())
            rest = QStringLiteral("Verzugszinsen: ");
        re_setze(DataSet, "TxtRest", rest);
    } else if ((GetOptionStr(PARA_GUTHABEN) == u"J" && bisMonat <= rueckMonat &&
                saldo.round(2) < Currency()) ||
               (GetOptionStr(PARA_RUECKSTAND) == u"J" && bisMonat <= rueckMonat)) {
        // The balance is settled together with the invoice. With PARA_GUTHABEN this happens for a
        // credit only, with PARA_RUECKSTAND for any balance, and in both cases only if the invoice
        // ends no later than the month in PARA_RUECKMONAT. A balance of -20 on an invoice of 100
        // asks for 80 and prints "Guthaben:".
        re_setze(DataSet, "Druckart", 1);
        zahlbetrag = endbetrag;
        re_setzeGeld(DataSet, "Restbetrag", saldo);
        re_setze(DataSet, "TxtRest",
                 saldo > Currency()   ? QStringLiteral("Rückstand:")
                 : saldo < Currency() ? QStringLiteral("Guthaben:")
                                      : QString());
    } else {
        // The balance is left out altogether: only the amount of the invoice is asked for, and the
        // remainder is zero.
        re_setze(DataSet, "Druckart", 2);
        zahlbetrag = rechnungsbetrag;
        re_setzeGeld(DataSet, "Restbetrag", Currency());
        re_setze(DataSet, "TxtRest", QString());
    }
    re_setzeGeld(DataSet, "Zahlbetrag", zahlbetrag);
    // The mandate reference is still filled in the short mode; the remaining fields need the bank
    // and are left unset.
    if (m_nurBetraege) {
        re_setze(DataSet, "MandatsReferenz", mandatsReferenz(DataSet));
        return;
    }

    // 5. and 6. the bank account paid to
    int bankID = ReportSelection().Bankkonto;
    // The account chosen for this run comes first, then the one stored with the invoice, then the
    // one of the firm.
    if (bankID <= 0) bankID = re_zahl(DataSet, "BANK");
    const int firmenBank = re_zahl(DataSet, "FIRMABANK");
    if (bankID == 0) bankID = firmenBank;
    // If the account cannot be read, the firm's account takes its place. The number is changed as
    // well, so that RechBankID agrees with the account tried last.
    if (!LoadBank(bankID)) {
        bankID = firmenBank;
        LoadBank(bankID);
    }
    re_setze(DataSet, "RechBankID", bankID);
    re_setze(DataSet, "RechBankBLZ", m_bank.blz);
    re_setze(DataSet, "RechBankKTONR", m_bank.ktonr);
    re_setze(DataSet, "RechBankSWIFT", m_bank.swift);
    re_setze(DataSet, "RechBankBANKNAME", m_bank.bankname);
    re_setze(DataSet, "RechBankSENDER", m_bank.sender);
    re_setze(DataSet, "RechBankEMPFAENGER", m_bank.empfaenger);
    // The payee is the firm: an account without a payee line of its own (nothing asks for one when the
    // firm's account is made) is paid to the firm's name as its letterhead shows it, on the slip and in
    // the QR code, whose payee name a bank requires.
    QString empfaenger = m_bank.zeile1.toString().trimmed();
    // The number is compared because the search in step 1 may have found nothing; without the
    // test, the name of another firm could be printed as the payee.
    if (empfaenger.isEmpty() && TAFirma->Active() && !TAFirma->IsEmpty() &&
        re_zahl(*TAFirma, "BEZEICHNUNG") == firma)
        empfaenger = re_text(*TAFirma, "TITELNAME").trimmed();
    re_setze(DataSet, "RechBankEMPFAENGERZEILE1", empfaenger);
    re_setze(DataSet, "RechBankEMPFAENGERZEILE2", m_bank.zeile2);
    // A stored IBAN that passes the check is kept whatever its country: a German account printed as a
    // computed Austrian one would send the payments astray.
    QString iban = m_bank.iban.toString();
    // Spaces are removed before the check, since the stored number may be written in blocks; the
    // QR code also gets it without them.
    iban.remove(u' ');
    if (iban.isEmpty() || !CheckIban(iban)) iban = BuildIbanAT(m_bank.ktonr.toString(), m_bank.blz.toInt());
    re_setze(DataSet, "RechBankIBAN", iban);
    const QString ktonr = m_bank.ktonr.toString();
    const QString blz = m_bank.blz.isNull() ? QString() : QString::number(m_bank.blz.toInt());

    // 7. dates
    const TReportSelection& auswahl = ReportSelection();
    const data::Field* datumFeld = re_feld(DataSet, "DATUM");
    const data::Field* faelligFeld = re_feld(DataSet, "FAELLIG");
    // New dates chosen for the run replace both the invoice date and the due date. They arrive as
    // day numbers, while the stored ones are real dates.
    const QDate rechnungsdatum = auswahl.DatumNeu                    ? re_tagZahl(auswahl.RechDat)
                                 : datumFeld && !datumFeld->IsNull() ? datumFeld->AsDateTime().date()
                                                                     : QDate();
    const QDate faelligkeitsdatum = auswahl.DatumNeu                        ? re_tagZahl(auswahl.FaelligDat)
                                    : faelligFeld && !faelligFeld->IsNull() ? faelligFeld->AsDateTime().date()
                                                                            : QDate();
    re_setze(DataSet, "Rechnungsdatum", rechnungsdatum.isValid() ? QVariant(rechnungsdatum) : QVariant());
    re_setze(DataSet, "Faelligkeitsdatum",
             faelligkeitsdatum.isValid() ? QVariant(faelligkeitsdatum) : QVariant());

    // 8. payment reference
    const QString kunde = re_text(DataSet, "KUNDE").trimmed();
    const int jahr = re_zahl(DataSet, "JAHR");
    const int rechnr = re_zahl(DataSet, "RECHNR");
    // The customer number serves as the reference only if option 289 is 1 and the number is purely
    // alphanumeric. Otherwise year, firm and invoice number are joined with leading zeros: 2024,
    // firm 1, number 57 gives "202401000057", which just fills the twelve characters of the field.
    const QString kundendaten = Zahlungsreferenz && !kunde.isEmpty() && IsAlphaNumericText(kunde)
                                    ? kunde
                                    : QString::asprintf("%.4d%.2d%.6d", jahr, firma, rechnr);
    re_setze(DataSet, "Kundendaten", kundendaten);

    // 9. payment-slip code lines
    re_setze(DataSet, "OCRB", FormatZahlscheinCodeZeile(jahr, firma, rechnr, endbetrag, ktonr, blz));
    re_setze(DataSet, "OCRBRechbetrag",
             FormatZahlscheinCodeZeile(jahr, firma, rechnr, rechnungsbetrag, ktonr, blz));
    re_setze(DataSet, "OCRBZahlbetrag",
             FormatZahlscheinCodeZeile(jahr, firma, rechnr, zahlbetrag, ktonr, blz));

    // 10. due text
    QString faellig;
    const double skonto = re_feld(DataSet, "SKONTO") ? re_feld(DataSet, "SKONTO")->AsFloat() : 0.0;
    // Direct debit goes before a discount, and a discount before the plain due date. Options 48
    // and 47 replace the whole text of their case if they are filled.
    if (re_text(DataSet, "ZAHLUNGSART").trimmed() == u"1") {
        faellig = GetOptionStr(48).isEmpty()
                      ? QStringLiteral("*** Betrag wird bis zum ") + re_datumText(faelligkeitsdatum) +
                            QStringLiteral(" abgebucht. ***")
                      : GetOptionStr(48);
    } else if (skonto > 0) {
        // With a discount of 2, option 244 as 10 and option 92 as 30, this reads "10 Tage 2%
        // Skonto" and on the next line "oder 30 Tage netto".
        faellig = GetOptionStr(244) + QStringLiteral(" Tage ") + data::FloatToStr(skonto) +
                  QStringLiteral("% Skonto ") + re_kCrLf + QStringLiteral("oder ") + GetOptionStr(92) +
                  QStringLiteral(" Tage netto");
    } else {
        faellig = GetOptionStr(47).isEmpty() ? QStringLiteral("Fällig bis ") + re_datumText(faelligkeitsdatum)
                                             : GetOptionStr(47);
    }
    re_setze(DataSet, "TxtFaellig", faellig);

    // 11. to 13.
    re_setze(DataSet, "SEPABetrag", FormatZahlscheinBetrag(zahlbetrag));
    re_setze(DataSet, "MandatsReferenz", mandatsReferenz(DataSet));
    const QDate datum = datumFeld && !datumFeld->IsNull() ? datumFeld->AsDateTime().date() : QDate();
    re_setze(DataSet, "QRCode",
             BuildEpcQrText(m_bank.swift.toString(), iban, empfaenger, kundendaten, zahlbetrag,
                            QStringLiteral("Rechnung vom ") + re_datumText(datum)));

    // 14. e-mail texts
    const data::Field* syntax = re_feld(DataSet, "EMAILSYNTAX");
    if (syntax && !syntax->IsNull()) ApplyEmailSyntax(DataSet);
}

// The month is null while the master is closed. The subtotal is the net amount of the object, with
// its VAT added when prices are shown gross.
void TDMFRRechnung::TAObjektCalcFields(data::DataSet& DataSet)
{
    re_setze(DataSet, "BisMonat", TAMaster->Active() ? QVariant(re_zahl(*TAMaster, "BISMONAT")) : QVariant());
    Currency summe = re_geld(DataSet, "BETRAG");
    if (showGross()) summe = summe + re_geld(DataSet, "UST");
    re_setzeGeld(DataSet, "Zwischensumme", summe);
}

// CalcLeistungPreisFelder has to run first, because the yearly sum read below is one of its
// results.
void TDMFRRechnung::TALeistungCalcFields(data::DataSet& DataSet)
{
    CalcLeistungPreisFelder(&DataSet);
    const Currency summe = re_geld(DataSet, "SUMME");
    const Currency jahressumme = re_geld(DataSet, "Jahressumme");
    const char* const ziele[] = {"SummeAliquot", "SummeNichtAliquot", "SummeProbe", "JahresSummeProbe",
                                 "JahresSummeAliquot"};
    // All five are zeroed first and one group is filled afterwards, so a template can add up each
    // column over all lines without counting a line twice.
    for (const char* z : ziele)
        re_setzeGeld(DataSet, z, Currency());
    // PROBE goes before the tariff type. Of the other lines, types below 100 count as not aliquot
    // and have no yearly column of their own here; types from 100 on fill both aliquot columns.
    if (re_text(DataSet, "PROBE") == u"J") {
        re_setzeGeld(DataSet, "SummeProbe", summe);
        re_setzeGeld(DataSet, "JahresSummeProbe", jahressumme);
    } else if (re_zahl(DataSet, "TARIFTYP") < 100) {
        re_setzeGeld(DataSet, "SummeNichtAliquot", summe);
    } else {
        re_setzeGeld(DataSet, "JahresSummeAliquot", jahressumme);
        re_setzeGeld(DataSet, "SummeAliquot", summe);
    }
    QStringList tage;
    const QStringList teile = re_text(DataSet, "KEHRTAG").split(u'+');
    // "1503++2006" becomes "15.03, 20.06": empty or short entries are dropped, and no more than
    // twelve are read.
    for (int m = 1; m <= 12 && m <= teile.size(); ++m) {
        const QString t = teile.at(m - 1).trimmed();
        if (t.size() >= 4) tage << t.left(2) + u'.' + t.mid(2, 2);
    }
    re_setze(DataSet, "StrKehrtag", tage.join(QStringLiteral(", ")));
}

// Looks up the record of the given day and passes its values on to TerminDatenText. If there is
// none, name, date and lock stay empty, and the text is made from the date passed in.
QString TDMFRRechnung::TerminDaten(const QString& Objekt, const QString& Mitarbeiter, const QString& Format,
                                   const QString& Termintyp, const QDateTime& Datum)
{
    QVariant titelName;
    QVariant recordDatum;
    QString locked;
    SPGetTerminDaten->Close();
    SPGetTerminDaten->ParamByName(QStringLiteral("OBJEKT")).SetValue(Objekt);
    SPGetTerminDaten->ParamByName(QStringLiteral("DATUM")).SetValue(Datum);
    SPGetTerminDaten->ParamByName(QStringLiteral("MITARBEITER")).SetValue(Mitarbeiter);
    bool ok = false;
    // An empty or unreadable type counts as 1.
    const int typ = Termintyp.trimmed().toInt(&ok);
    SPGetTerminDaten->ParamByName(QStringLiteral("TERMINTYP"))
        .SetValue(Termintyp.trimmed().isEmpty() || !ok ? 1 : typ);
    SPGetTerminDaten->ExecQuery();
    if (!SPGetTerminDaten->Eof()) {
        titelName = SPGetTerminDaten->FieldByName(QStringLiteral("TITELNAME")).Value();
        recordDatum = SPGetTerminDaten->FieldByName(QStringLiteral("DATUM")).Value();
        locked = SPGetTerminDaten->FieldByName(QStringLiteral("LOCKED")).AsString();
    }
    SPGetTerminDaten->Close();
    return TerminDatenText(Format, !Mitarbeiter.trimmed().isEmpty(), titelName, recordDatum, locked, Datum);
}

// Works in three steps: the conditional blocks are resolved, the placeholders are replaced by
// quoted values, and the result is formatted as a date. It uses nothing but its parameters. Text
// in the format that contains date letters has to be quoted by the template.
QString TDMFRRechnung::TerminDatenText(const QString& Format, bool MitarbeiterGegeben,
                                       const QVariant& TitelName, const QVariant& RecordDatum,
                                       const QString& Locked, const QDateTime& Datum)
{
    const bool hatDatum =
        RecordDatum.isValid() && !RecordDatum.isNull() && RecordDatum.toDateTime().isValid();
    const QDateTime datum = hatDatum ? RecordDatum.toDateTime() : Datum;
    const bool gesperrt = Locked.trimmed() == u"J";
    // An hour of 0 means that no time was entered, so a record at midnight counts as a mere day.
    const bool recordStunde = hatDatum && datum.time().hour() != 0;

    QString s = Format;
    // Each pass resolves one block of the form #X{...}: "#D{%D}" becomes "%D" if the record has a
    // date and disappears otherwise. Every pass removes a # and a closing brace, so the loop comes
    // to an end; a block without its braces stops it and stays in the text.
    for (;;) {
        const qsizetype raute = s.indexOf(u'#');
        if (raute < 0) break;
        const qsizetype auf = s.indexOf(u'{', raute);
        const qsizetype zu = s.indexOf(u'}', raute);
        if (auf < 0 || zu < 0) break;
        const QChar buchstabe = raute + 1 < s.size() ? s.at(raute + 1).toUpper() : QChar();
        bool bleibt = true;
        // G needs a given staff member and a name found, D a date in the record, T a time in it, U
        // the lock, and Z both lock and time. Any other letter keeps the contents.
        if (buchstabe == u'G')
            bleibt = MitarbeiterGegeben && TitelName.isValid() && !TitelName.isNull();
        else if (buchstabe == u'D')
            bleibt = hatDatum;
        else if (buchstabe == u'Z')
            bleibt = gesperrt && recordStunde;
        else if (buchstabe == u'T')
            bleibt = recordStunde;
        else if (buchstabe == u'U')
            bleibt = gesperrt;
        const QString innen = auf < zu ? s.mid(auf + 1, zu - auf - 1) : QString();
        s = s.left(raute) + (bleibt ? innen : QString()) + s.mid(zu + 1);
    }

    // Here the date in use counts, which may be the one passed in. The callers in this class pass
    // a day at midnight, so a time appears only if the record brings one.
    const bool stunde = datum.time().hour() != 0;
    const QString tagMonat = datum.date().toString(QStringLiteral("dd.MM"));
    const QString uhrzeit = datum.time().toString(QStringLiteral("hh:mm"));
    re_ersetze(s, QStringLiteral("%G"), TitelName.toString().trimmed(), Qt::CaseInsensitive);
    re_ersetze(s, QStringLiteral("%D"), re_datumText(datum.date()), Qt::CaseSensitive);
    // 15 March at 08:30 gives "15.03 um 08:30"; without a time only "15.03" is left, and %Z
    // becomes empty.
    re_ersetze(s, QStringLiteral("%T"), stunde ? tagMonat + QStringLiteral(" um ") + uhrzeit : tagMonat,
               Qt::CaseSensitive);
    re_ersetze(s, QStringLiteral("%Z"), stunde ? uhrzeit : QString(), Qt::CaseSensitive);
    re_ersetze(s, QStringLiteral("%LF"), re_kCrLf, Qt::CaseInsensitive);
    // Date letters of the format text itself become date parts; the values above are literals.
    return data::FormatDateTime(s, datum);
}
