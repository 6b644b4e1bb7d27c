/*
 * Adds the sweep-book lines, appointments and route plan to the priced object list and works out
 * what a template prints for them. Detail datasets such as TALeistung and TATermin follow the
 * current master row. TALeistungCalcFields derives a line's month texts, due and done state, last
 * sweep and party from the line, the master row and the shared report selection. Options arrive
 * through ReportOptionChanged: the year travels as a message back to this module and ends in
 * SetJahr, the sort options rebuild the line order. Template functions enter through
 * ExecuteUserFunction, and some of them move, reopen or exchange a dataset.
 */
#include "reports/modules/DatenFRObjektPreisKehrbuch.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPStringContainer.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/prices/PriceWrappers.h"
#include "foundation/texts/DateArithmetic.h"
#include "foundation/texts/ScheduleDisplay.h"
#include "foundation/texts/TextHelpers.h"
#include "platform/data/Field.h"
#include "platform/data/FieldHelpers.h"
#include "platform/firebird/SqlVar.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/wizards/ReportSelection.h"

#include <QDateTime>

namespace {

// The columns of one service line; the party's own running number is WH beside the line's LFDNR. The lines
// are read from the object's plan lines ("+ 0" keeps the engine from reading every sweep-book row and
// looking up its plan line instead, which it prefers while the index statistics are not up to date).
const char* const kLeistungEinzel =
    "SELECT K.KBID, K.PLANLEISTUNG, K.JAHR, K.TARIF, PL.KEHRUNGPLAN, K.KEHRUNG, K.MITARBEITER, K.KEHRINFO, "
    "K.PLANTAG, K.KEHRTAG, K.VERSUCHE, K.ERSCHWERNIS, K.BRENNSTOFF, K.STK, K.GM, K.PAUSCHALE, K.ZUSCHLAG, "
    "K.GEBZUSCHLAG, K.AKTIVIERT, PL.OBJEKT, PL.RAUCHFANG, PL.FEUERSTAETTE, PL.KUNDE, PL.JAHRESMODUS, "
    "PL.JAHRNEXT, PL.PARTEIID, PL.LFDNR, PL.TEXT, PL.BEZEICHNUNG, PL.RECHNUNGSTEXT, PL.LETZTEKEHRUNG, "
    "PL.TEXTFELD1, PL.TEXTFELD2, PL.TEXTFELD3, PL.KURZTEXT, PL.SORTFANG, PL.SORTFEUER, T.KEHRBUCHDRUCK, "
    "T.KEHRLISTENDRUCK, T.VONRECHTS, T.SCHMUTZARBEIT, T.HAUPTZEIT, T.NEBENZEIT, T.SONDERZEIT, T.NAME, "
    "T.NAMEKEHRBUCH, T.NAMERECH, T.KATEGORIE, T.GRUPPENTEXT, T.FILTERNR, T.MOBILEPFLICHT, "
    "B.TEXT AS BRENNSTOFFBEZEICHNUNG, E.TEXT AS ERSCHWERNISBEZEICHNUNG, W.WGSNR, W.STIEGE, W.GESCHOSS, "
    "W.SORTWGSNR, W.LFDNR AS WH, W.KEHRKARTE "
    "FROM PLANLEISTUNG PL JOIN KEHRBUCH K ON K.PLANLEISTUNG = PL.ID + 0 JOIN TARIF T ON K.TARIF = T.TARIFNR "
    "LEFT JOIN BRENNSTOFF B ON B.KENNUNG = K.BRENNSTOFF LEFT JOIN ERSCHWERNIS E ON E.KENNUNG = K.ERSCHWERNIS "
    "LEFT JOIN PARTEI W ON PL.PARTEIID = W.ID "
    "WHERE PL.OBJEKT = :OBJEKT ORDER BY LFDNR, KBID";

// Identical lines of one tariff, schedule, days, employee, difficulty, fuel and text as one line: the
// quantities summed, the smallest keys kept. The memo texts are grouped by their first 4000 characters.
// The grouped rows form a table of their own (PL, with the party W beside it), so that the line orders
// of options 84 and 67 name their columns as in the single statement.
const char* const kLeistungZusammen =
    "SELECT PL.* FROM (SELECT MIN(K.KBID) AS KBID, MIN(K.PLANLEISTUNG) AS PLANLEISTUNG, K.JAHR, K.TARIF, "
    "MIN(PL.KEHRUNGPLAN) AS KEHRUNGPLAN, K.KEHRUNG, K.MITARBEITER, MIN(K.KEHRINFO) AS KEHRINFO, K.PLANTAG, "
    "K.KEHRTAG, MIN(K.VERSUCHE) AS VERSUCHE, K.ERSCHWERNIS, K.BRENNSTOFF, SUM(K.STK) AS STK, MIN(K.GM) AS "
    "GM, "
    "MIN(K.PAUSCHALE) AS PAUSCHALE, MIN(K.ZUSCHLAG) AS ZUSCHLAG, MIN(K.GEBZUSCHLAG) AS GEBZUSCHLAG, "
    "MIN(K.AKTIVIERT) AS AKTIVIERT, PL.OBJEKT, MIN(PL.RAUCHFANG) AS RAUCHFANG, "
    "MIN(PL.FEUERSTAETTE) AS FEUERSTAETTE, MIN(PL.KUNDE) AS KUNDE, MIN(PL.JAHRESMODUS) AS JAHRESMODUS, "
    "MIN(PL.JAHRNEXT) AS JAHRNEXT, MIN(PL.PARTEIID) AS PARTEIID, MIN(PL.LFDNR) AS LFDNR, "
    "CAST(SUBSTRING(PL.TEXT FROM 1 FOR 4000) AS VARCHAR(4000)) AS TEXT, PL.BEZEICHNUNG, "
    "MIN(PL.RECHNUNGSTEXT) AS RECHNUNGSTEXT, MAX(PL.LETZTEKEHRUNG) AS LETZTEKEHRUNG, "
    "MIN(PL.TEXTFELD1) AS TEXTFELD1, MIN(PL.TEXTFELD2) AS TEXTFELD2, MIN(PL.TEXTFELD3) AS TEXTFELD3, "
    "MIN(PL.KURZTEXT) AS KURZTEXT, MIN(PL.SORTFANG) AS SORTFANG, MIN(PL.SORTFEUER) AS SORTFEUER, "
    "T.KEHRBUCHDRUCK, T.KEHRLISTENDRUCK, T.VONRECHTS, T.SCHMUTZARBEIT, T.HAUPTZEIT, T.NEBENZEIT, "
    "T.SONDERZEIT, T.NAME, T.NAMEKEHRBUCH, T.NAMERECH, T.KATEGORIE, T.GRUPPENTEXT, T.FILTERNR, "
    "T.MOBILEPFLICHT, B.TEXT AS BRENNSTOFFBEZEICHNUNG, E.TEXT AS ERSCHWERNISBEZEICHNUNG, "
    "MIN(W.WGSNR) AS WGSNR, MIN(W.STIEGE) AS STIEGE, MIN(W.GESCHOSS) AS GESCHOSS, "
    "MIN(W.SORTWGSNR) AS SORTWGSNR, MIN(W.LFDNR) AS WH, MIN(W.KEHRKARTE) AS KEHRKARTE "
    "FROM PLANLEISTUNG PL JOIN KEHRBUCH K ON K.PLANLEISTUNG = PL.ID + 0 JOIN TARIF T ON K.TARIF = T.TARIFNR "
    "LEFT JOIN BRENNSTOFF B ON B.KENNUNG = K.BRENNSTOFF LEFT JOIN ERSCHWERNIS E ON E.KENNUNG = K.ERSCHWERNIS "
    "LEFT JOIN PARTEI W ON PL.PARTEIID = W.ID "
    "WHERE PL.OBJEKT = :OBJEKT "
    "GROUP BY K.JAHR, K.TARIF, K.KEHRUNG, K.MITARBEITER, K.PLANTAG, K.KEHRTAG, K.ERSCHWERNIS, K.BRENNSTOFF, "
    "PL.OBJEKT, CAST(SUBSTRING(PL.TEXT FROM 1 FOR 4000) AS VARCHAR(4000)), PL.BEZEICHNUNG, "
    "T.KEHRBUCHDRUCK, T.KEHRLISTENDRUCK, T.VONRECHTS, T.SCHMUTZARBEIT, T.HAUPTZEIT, T.NEBENZEIT, "
    "T.SONDERZEIT, T.NAME, T.NAMEKEHRBUCH, T.NAMERECH, T.KATEGORIE, T.GRUPPENTEXT, T.FILTERNR, "
    "T.MOBILEPFLICHT, B.TEXT, E.TEXT) PL LEFT JOIN PARTEI W ON W.ID = PL.PARTEIID "
    "ORDER BY LFDNR, KBID";

// Each name is used twice: with the prefix "Partei" as a calculated field of the lines, and bare
// as a column of TASQLPartei. A name added here therefore needs a column in that statement as
// well.
const char* const kParteiFelder[] = {"KUNDE",   "WGSNR", "STIEGE", "GESCHOSS", "VORNAME",   "NAME1",
                                     "NAME2",   "NAME3", "ANREDE", "TITEL",    "TITELNAME", "ADRESSE",
                                     "STRASSE", "HNR",   "HNRTXT", "PLZ",      "ORT",       "TEL1",
                                     "TEL2",    "FAX",   "EMAIL"};

// The person columns of a party and of its customer, for the party's own lookups.
const char* const kParteiPerson =
    "P.VORNAME, P.NAME1, P.NAME2, P.NAME3, P.ANREDE, P.TITEL, U_STR2NAME(P.TITEL, P.VORNAME, P.NAME1) AS "
    "TITELNAME, U_STR2ADRESSE(A.STRASSE, P.HNR, P.HNRTXT) AS ADRESSE, A.STRASSE, P.HNR, P.HNRTXT, O.PLZ, "
    "O.ORT, P.TEL1, P.TEL2, P.FAX, P.EMAIL, P.ID AS P_ID";

// Without a master source the dataset is a lookup: it either has no parameters or gets them in
// code, as in locate.
TZPDataSet* kbDataSet(QObject* owner, const char* name, const QString& sql, TZPDataSource* master)
{
    auto* ds = new TZPDataSet(owner);
    ds->setObjectName(QString::fromLatin1(name));
    ds->SetSelectSQL(sql);
    if (master) ds->SetDataSource(master);
    return ds;
}

TZPDataSource* kbSource(QObject* owner, const char* name, TZPDataSet* ds)
{
    auto* s = new TZPDataSource(owner);
    s->setObjectName(QString::fromLatin1(name));
    s->SetDataSet(ds);
    return s;
}

// The filters of the lines and appointments start active because SetJahr puts the year into them;
// the others start switched off.
TZPFilter* kbFilter(QObject* owner, const char* name, TZPDataSet* ds, bool active)
{
    auto* f = new TZPFilter(owner);
    f->setObjectName(QString::fromLatin1(name));
    f->SetDataSet(ds);
    f->SetActive(active);
    return f;
}

TZPQuery* kbQuery(QObject* owner, const char* name, const QString& sql)
{
    auto* q = new TZPQuery(owner);
    q->setObjectName(QString::fromLatin1(name));
    q->SetSQL(sql);
    q->SetAutoStartTransaction(true);
    return q;
}

// A calculated field made before the statement can be prepared: the field list is not read for it.
template <class F> F* kbRechenfeld(data::DataSet& ds, const QString& name, int size = 0)
{
    F* f = ds.AddField<F>(name, data::FieldKind::Calculated);
    if (size > 0) f->SetSize(size);
    return f;
}

// 5 March becomes "05.03.", without a year.
QString tagMonat(const QDate& Datum)
{
    return QString::asprintf("%.2d.%.2d.", Datum.day(), Datum.month());
}

// The n-th (1-based) "+"-separated field of a day list, trimmed.
QString tagFeld(const QString& Liste, int n)
{
    // The list holds one entry per month. In "1503++0106" entry 1 is "1503", entry 2 is empty and
    // entry 3 is "0106"; an entry past the end also reads as empty, so short lists need no check.
    return Liste.split(u'+').value(n - 1).trimmed();
}

// Text that is not a whole number gives Sonst. Ok lets a caller tell a real 0 from that fallback.
int zahl(const QString& Text, int Sonst, bool* Ok = nullptr)
{
    bool ok = false;
    const int wert = Text.trimmed().toInt(&ok);
    if (Ok) *Ok = ok;
    return ok ? wert : Sonst;
}

// A column missing from the statement reads as empty text, so the calculations also work with a
// shorter master statement.
QString textVon(const data::DataSet& DataSet, const char* Name)
{
    const data::Field* f = DataSet.FindField(QString::fromLatin1(Name));
    return f ? f->AsString() : QString();
}

// Option 196 decides what a month's appointment shows: 1 the month's name, 2 nothing, 0 the
// appointment's day (Beantwortet stays false, the caller finds it); any other value gives no answer.
bool terminNachOption(int Monat, QVariant& Val, bool& Beantwortet)
{
    Beantwortet = true;
    // When the function returns false, Val has not been touched, and both callers pass that false
    // on.
    switch (GetOptionInt(196)) {
    case 1:
        Val = GetMonthName(Monat, false);
        return true;
    case 2:
        Val = QString();
        return true;
    case 0:
        Beantwortet = false;
        return true;
    default:
        return false;
    }
}

} // namespace

// Everything is created in code, with datasets and calculated fields in place before the first
// statement is prepared. The read transaction is applied at the very end because it goes to all of
// these objects.
TDMFRObjektPreisKehrbuch::TDMFRObjektPreisKehrbuch(QObject* owner) : TDMFRObjektPreis(owner)
{
    setObjectName(QStringLiteral("DMFRObjektPreisKehrbuch"));

    // Holds both forms of the line statement by section name, so that leistungZusammen can
    // exchange them at run time. The dataset starts with the single form.
    SQLLeistung = new TZPStringContainer(this);
    SQLLeistung->setObjectName(QStringLiteral("SQLLeistung"));
    SQLLeistung->SetStrings({QStringLiteral("[Einzel]"), QString::fromLatin1(kLeistungEinzel) + u';',
                             QStringLiteral("[Zusammen]"), QString::fromLatin1(kLeistungZusammen) + u';'});

    TALeistung = kbDataSet(this, "TALeistung", QString::fromLatin1(kLeistungEinzel), SRMaster);
    TALeistung->OnCalcFields = [this](data::DataSet& ds) { TALeistungCalcFields(ds); };
    SRLeistung = kbSource(this, "SRLeistung", TALeistung);
    FLTLeistung = kbFilter(this, "FLTLeistung", TALeistung, true);
    ORDLeistung = new TZPOrder(this);
    ORDLeistung->setObjectName(QStringLiteral("ORDLeistung"));
    ORDLeistung->SetDataSet(TALeistung);
    {
        data::DataSet& ds = *TALeistung;
        kbRechenfeld<data::IntegerField>(ds, QStringLiteral("AnzahlKehrungen"));
        kbRechenfeld<data::BooleanField>(ds, QStringLiteral("KehrungDurchfuehren"));
        kbRechenfeld<data::StringField>(ds, QStringLiteral("KennzeichenKehrung"), 1);
        kbRechenfeld<data::BooleanField>(ds, QStringLiteral("KehrungErledigt"));
        for (int m = 1; m <= 12; ++m)
            kbRechenfeld<data::StringField>(ds, QStringLiteral("Mon_%1").arg(m), 8);
        kbRechenfeld<data::StringField>(ds, QStringLiteral("Schema"), 60);
        kbRechenfeld<data::StringField>(ds, QStringLiteral("SchemaFett"), 60);
        kbRechenfeld<data::StringField>(ds, QStringLiteral("LetzterKehrtag"), 15);
        kbRechenfeld<data::StringField>(ds, QStringLiteral("LetzterKehrmonat"), 15);
        AddParteiRechenfelder(ds);
    }

    // The newest year comes first, which lets letzteKehrung stop at the first year that yields a
    // result.
    TAKehrtage =
        kbQuery(this, "TAKehrtage",
                QStringLiteral("SELECT Jahr, Kehrung, Kehrtag FROM Kehrbuch WHERE Planleistung=:Planleistung "
                               "AND Jahr<=:Jahr ORDER BY Jahr DESC"));
    TASQLPartei = kbQuery(this, "TASQLPartei",
                          QStringLiteral("SELECT W.KUNDE, W.WGSNR, W.STIEGE, W.GESCHOSS, ") +
                              QString::fromLatin1(kParteiPerson) +
                              QStringLiteral(" FROM PARTEI W LEFT JOIN PERSON P ON P.ID = W.PERSON LEFT JOIN "
                                             "ADRESSE A ON A.ID = P.ADRESSE LEFT JOIN ORT O ON O.ID = A.ORT "
                                             "WHERE W.ID=:ParteiID"));

    TATermin = kbDataSet(this, "TATermin",
                         QStringLiteral("SELECT T.*, B.KURZ AS STATUSKZ, B.BEZ AS STATUS FROM VW_TERMIN T "
                                        "LEFT JOIN BEARBSTATUS B ON B.ID = T.STATUSID "
                                        "WHERE T.OBJEKT = :OBJEKT ORDER BY T.DATUM"),
                         SRMaster);
    TATermin->OnCalcFields = [this](data::DataSet& ds) { TACalcUhrzeit(ds); };
    SRTermin = kbSource(this, "SRTermin", TATermin);
    FLTTermin = kbFilter(this, "FLTTermin", TATermin, true);
    // The completed appointments come from a view of their own but have the same columns, so both
    // datasets share the handler that splits date and time.
    TATerminErledigt =
        kbDataSet(this, "TATerminErledigt",
                  QStringLiteral("SELECT T.*, B.KURZ AS STATUSKZ, B.BEZ AS STATUS FROM VW_TERMINERL T "
                                 "LEFT JOIN BEARBSTATUS B ON B.ID = T.STATUSID "
                                 "WHERE T.OBJEKT = :OBJEKT ORDER BY T.DATUM"),
                  SRMaster);
    TATerminErledigt->OnCalcFields = [this](data::DataSet& ds) { TACalcUhrzeit(ds); };
    SRTerminErledigt = kbSource(this, "SRTerminErledigt", TATerminErledigt);
    FLTTerminErledigt = kbFilter(this, "FLTTerminErledigt", TATerminErledigt, true);
    for (TZPDataSet* ds : {TATermin, TATerminErledigt}) {
        kbRechenfeld<data::DateField>(*ds, QStringLiteral("Tag"));
        kbRechenfeld<data::TimeField>(*ds, QStringLiteral("Uhrzeit"));
    }

    TAEvidenz = kbDataSet(
        this, "TAEvidenz",
        QStringLiteral(
            "SELECT A.*, S.KURZ AS STATUSKZ, S.BEZ AS STATUS, TT.TARIF, TT.MUSTERRECHNUNGID, "
            "F.BEZEICHNUNG AS KESSELNR, F.TYPBEZEICHNUNG AS KESSELNAME, F.BRENNSTOFF, "
            "F.KESSELHERSTELLER, F.W_TYPE, F.NENNLEISTUNG_MAX "
            "FROM VWP_OBJEKTEVIDENZEN(:OBJEKT, 0, 1, 3) A LEFT JOIN BEARBSTATUS S ON S.ID = A.STATUSID "
            "LEFT JOIN TERMINTYPEN TT ON TT.ID = A.TERMINTYP LEFT JOIN FEUERSTAETTE F ON F.ID = "
            "A.REFERENZID ORDER BY A.DATUM, A.FAELLIGBIS"),
        SRMaster);
    SREvidenz = kbSource(this, "SREvidenz", TAEvidenz);
    FLTEvidenz = kbFilter(this, "FLTEvidenz", TAEvidenz, false);
    TABefund = kbDataSet(this, "TABefund",
                         QStringLiteral("SELECT ID, OBJEKT, NAME, ART, DATUM, INHALT, NR, JAHR, STRINGFELD, "
                                        "REFERENZID FROM BEFUND WHERE OBJEKT = :OBJEKT"),
                         SRMaster);
    SRBefund = kbSource(this, "SRBefund", TABefund);
    FLTBefund = kbFilter(this, "FLTBefund", TABefund, false);
    // Builds ", RT.TERMIN1" up to ", RT.TERMIN12"; ufKehrgang reads the columns by these names.
    QString termine;
    for (int n = 1; n <= 12; ++n)
        termine += QStringLiteral(", RT.TERMIN%1").arg(n);
    TARoutentermin = kbDataSet(
        this, "TARoutentermin",
        QStringLiteral("SELECT RT.ROUTE AS ROUTEID, R.KURZBEZEICHNUNG, R.ROUTENNAME, R.PLANUNGSTYP, "
                       "R.KEHRTAG, RT.ANZAHLKEHRUNGEN, RT.MITARBEITER") +
            termine +
            QStringLiteral(" FROM ROUTE_TERMINE RT JOIN ROUTE R ON R.ID = RT.ROUTE "
                           "WHERE RT.ROUTE=:ROUTEID AND RT.JAHR=:JAHR"),
        SRMaster);
    SRRoutenTermin = kbSource(this, "SRRoutenTermin", TARoutentermin);
    FLTRoutenTermin = kbFilter(this, "FLTRoutenTermin", TARoutentermin, false);

    SPGetKehrmonate =
        kbQuery(this, "SPGetKehrmonate", QStringLiteral("SELECT KEHRUNG FROM GET_KEHRUNG(:OBJEKT, :JAHR)"));
    // :DATUM stands in the call twice, so one assigned value limits the period to a single day.
    SPGetKehrzeit =
        kbQuery(this, "SPGetKehrzeit",
                QStringLiteral("SELECT * FROM GET_KEHRZEIT(:OBJEKT, :JAHR, :MONAT, :DATUM, :DATUM, "
                               ":MITARBEITER, NULL, :STATUSERLEDIGT)"));

    TABrennstoff =
        kbDataSet(this, "TABrennstoff",
                  QStringLiteral("SELECT KENNUNG, TEXT FROM BRENNSTOFF ORDER BY KENNUNG"), nullptr);
    SRBrennstoff = kbSource(this, "SRBrennstoff", TABrennstoff);
    FLTBrennstoff = kbFilter(this, "FLTBrennstoff", TABrennstoff, false);
    TAErschwernis = kbDataSet(
        this, "TAErschwernis",
        QStringLiteral("SELECT KENNUNG, TEXT, BETRAG, ZUSCHLAG FROM ERSCHWERNIS ORDER BY KENNUNG"), nullptr);
    SRErschwernis = kbSource(this, "SRErschwernis", TAErschwernis);
    FLTErschwernis = kbFilter(this, "FLTErschwernis", TAErschwernis, false);

    // Both keys are set in locate. The object condition keeps a party number from finding a party
    // that belongs to another object than the master row's.
    TALocatePartei = kbDataSet(
        this, "TALocatePartei",
        QStringLiteral(
            "SELECT W.ID, W.OBJEKT, W.WGSNR, W.STIEGE, W.GESCHOSS, W.LFDNR, W.KUNDE AS PARTEIKUNDE, ") +
            QString::fromLatin1(kParteiPerson) +
            QStringLiteral(
                ", KP.VORNAME AS KUNDEVORNAME, KP.NAME1 AS KUNDENAME1, KP.NAME2 AS KUNDENAME2, "
                "KP.NAME3 AS KUNDENAME3, KP.ANREDE AS KUNDEANREDE, KP.TITEL AS KUNDETITEL "
                "FROM PARTEI W LEFT JOIN PERSON P ON P.ID = W.PERSON LEFT JOIN ADRESSE A ON A.ID = "
                "P.ADRESSE LEFT JOIN ORT O ON O.ID = A.ORT LEFT JOIN KUNDE K ON K.NUMMER = W.KUNDE "
                "LEFT JOIN PERSON KP ON KP.ID = K.PERSON WHERE W.Objekt=:Objekt AND W.ID=:ID"),
        nullptr);
    TALocateMessgeraet =
        kbDataSet(this, "TALocateMessgeraet",
                  QStringLiteral("SELECT ID, NR, ZWECK, NAME, TYPE, SERNO, PRUEFSTELLE, PRUEFDATUM, PRUEFER "
                                 "FROM MESSGERAET WHERE ID=:ID"),
                  nullptr);

    // the list type of a master statement narrows the lines of the descendants before it opens
    auto vorher = TAMaster->BeforeOpen;
    // Wraps the handler of the base classes, which also sets the master's filter switch and would
    // be lost by a plain assignment. A NULL list type counts as 0; a statement without the
    // parameter does not change the list type.
    TAMaster->BeforeOpen = [this, vorher](data::DataSet& ds) {
        if (vorher) vorher(ds);
        if (fb::SqlVar* p = TAMaster->FindParam(QStringLiteral("Listentyp")))
            SetListentyp(p->IsNull() ? 0 : p->Value().toInt());
    };

    // Option 59 is the extra travel time per object that CalcKehrzeit adds; a blank option counts
    // as 0.
    try {
        m_wegzeitProObjekt = GetOptionStr(59).trimmed().isEmpty() ? 0.0 : ParseGermanFloat(GetOptionStr(59));
    } catch (const std::exception&) {
        m_wegzeitProObjekt = 0; // an unreadable option adds no travel time
    }
    // the order follows options 84 and 67 when AfterConstruction hands every option to the module
    m_lfdAnz = GetOptionInt(84);
    m_lfdAnz2 = GetOptionInt(67);
    // The base constructor's call could only reach the base version, because this class did not
    // exist yet. The datasets made here get the transaction through this call.
    if (ReadTrans) ApplyReadTransaction(ReadTrans);
}

TDMFRObjektPreisKehrbuch::~TDMFRObjektPreisKehrbuch() = default;

void TDMFRObjektPreisKehrbuch::ApplyReadTransaction(TZPTransaction* Transaction)
{
    TDMFRObjektPreis::ApplyReadTransaction(Transaction);
    // TALeistung stands for all objects below, which the constructor makes after it; before that
    // there is nothing to pass on.
    if (!TALeistung) return;
    for (TZPDataSet* ds : {TALeistung, TATermin, TATerminErledigt, TAEvidenz, TABefund, TARoutentermin,
                           TABrennstoff, TAErschwernis, TALocatePartei, TALocateMessgeraet})
        ds->SetTransaction(Transaction);
    for (TZPQuery* q : {TAKehrtage, TASQLPartei, SPGetKehrmonate, SPGetKehrzeit})
        q->SetTransaction(Transaction);
}

// Reacts to three options. The year of option 1 is not set directly but sent as a selection
// message to this module, so it takes the same path through ZPSoruceMessage, base classes
// included, as a year chosen elsewhere. Options 84 and 67 are the first and second sort key of the
// lines.
void TDMFRObjektPreisKehrbuch::ReportOptionChanged(int Nummer, const QVariant& Value)
{
    TDMFRObjektPreis::ReportOptionChanged(Nummer, Value);
    if (Nummer == 1) {
        SendProgramMessageTo(MSG_REPORT_SELECTION, QVariantList{QStringLiteral("JAHR"), Value.toString()},
                             this, this);
    } else if (Nummer == 84 || Nummer == 67) {
        (Nummer == 84 ? m_lfdAnz : m_lfdAnz2) = Value.isNull() ? 0 : zahl(Value.toString(), 0);
        applyLeistungOrder();
    }
}

// Builds the order from two keys, option 84 first and option 67 behind it. With 84 = 3 and 67 = 1
// the lines run by STIEGE, GESCHOSS, SORTWGSNR and then PL.LFDNR. The old order is cleared first,
// as the fields would otherwise add up. The names with PL and W need these aliases in both forms
// of the line statement.
void TDMFRObjektPreisKehrbuch::applyLeistungOrder()
{
    if (!ORDLeistung) return;
    ORDLeistung->ClearOrder();
    const auto felder = [this](std::initializer_list<const char*> namen) {
        for (const char* name : namen)
            ORDLeistung->AddOrderField(QString::fromLatin1(name));
    };
    switch (m_lfdAnz) {
    case 1:
        felder({"PL.LFDNR"});
        break;
    case 2:
        felder({"SORTFANG"});
        break;
    case 3:
        felder({"STIEGE", "GESCHOSS", "SORTWGSNR"});
        break;
    case 4:
        felder({"TARIF", "GM"});
        break;
    case 5:
        // This is the running number of the party; case 1 uses that of the plan line.
        felder({"W.LFDNR"});
        break;
    default:
        break;
    }
    switch (m_lfdAnz2) {
    case 0:
        felder({"KBID"});
        break;
    case 1:
        felder({"PL.LFDNR"});
        break;
    case 2:
        felder({"SORTFANG"});
        break;
    case 3:
        felder({"TARIF", "GM"});
        break;
    default:
        break;
    }
    ORDLeistung->SetActive(true);
    ORDLeistung->Apply();
}

// The base classes see every message first. This class then takes only a selection message aimed
// at itself, with a list of name and value whose name is JAHR; a list with fewer than two entries
// is ignored.
void TDMFRObjektPreisKehrbuch::ZPSoruceMessage(TZPMessage& Mess)
{
    TDMFRObjektPreis::ZPSoruceMessage(Mess);
    if (Mess.Msg != MSG_REPORT_SELECTION || Mess.Target != this) return;
    const QVariantList werte = Mess.Value.toList();
    if (werte.size() < 2 || werte.at(0).toString().compare(QStringLiteral("JAHR"), Qt::CaseInsensitive) != 0)
        return;
    SetJahr(werte.at(1).toString());
}

// Limits lines and appointments to a year. Outside the day list the lines get the fixed year. In
// the day list the condition compares with the parameter :JAHR, because rows of different years
// can stand in one list. Which form is used depends on the master section at the time of the call.
// The old condition is removed first, since the two forms share one name.
void TDMFRObjektPreisKehrbuch::SetJahr(const QString& Jahr)
{
    if (MasterSQLName().compare(QStringLiteral("Tagesliste"), Qt::CaseInsensitive) != 0) {
        FLTLeistung->RemoveCondition(QStringLiteral("JAHR"));
        FLTLeistung->SetEqualCondition(QStringLiteral("JAHR"), Jahr);
    } else {
        // each line follows the year of its appointment row
        FLTLeistung->RemoveCondition(QStringLiteral("JAHR"));
        FLTLeistung->AddNamedCondition(QStringLiteral("JAHR"), QStringLiteral("(JAHR = :JAHR)"));
    }
    FLTTermin->SetEqualCondition(QStringLiteral("JAHR"), Jahr);
}

// The list type changes nothing at this level, so the value is not even named.
void TDMFRObjektPreisKehrbuch::SetListentyp(int) {}

// Splits DATUM into a day and a time field. A NULL date clears both, and a dataset without one of
// the three fields is skipped.
void TDMFRObjektPreisKehrbuch::TACalcUhrzeit(data::DataSet& DataSet)
{
    const data::Field* datum = DataSet.FindField(QStringLiteral("DATUM"));
    data::Field* tag = DataSet.FindField(QStringLiteral("Tag"));
    data::Field* uhrzeit = DataSet.FindField(QStringLiteral("Uhrzeit"));
    if (!datum || !tag || !uhrzeit) return;
    if (datum->IsNull()) {
        tag->Clear();
        uhrzeit->Clear();
        return;
    }
    const QDateTime wert = datum->AsDateTime();
    // The day is stored with midnight, so that equal days compare as equal.
    tag->SetValue(QDateTime(wert.date(), QTime(0, 0)));
    // 30 December 1899 is day zero of the date format of Delphi and OLE, so the value carries only
    // the time of day.
    uhrzeit->SetValue(QDateTime(QDate(1899, 12, 30), wert.time()));
}

// Computes the fields of one service line. The order matters: the date search in step 3 finds the
// month that the bold schedule and the last sweep need afterwards. It also writes that month into
// the shared selection, where later calculations read it.
void TDMFRObjektPreisKehrbuch::TALeistungCalcFields(data::DataSet& DataSet)
{
    const auto feld = [&DataSet](const QString& name) { return DataSet.FieldByName(name); };
    // Pads with F, the code for a month without a sweep, and cuts to exactly 12 characters: "TF"
    // becomes T and eleven F. The accesses by month number further down rely on this length.
    QString k = textVon(DataSet, "KEHRUNG").leftJustified(12, u'F', true);

    // 1. the main sweep's month: where the count of busy months of the work state reaches HK
    int hauptMonat = 0;
    {
        // Twelve zeros are appended so that a short or empty work state can still be read for all
        // months.
        const QString status =
            TAMaster->Active() ? textVon(*TAMaster, "ARBEITSSTATUS") + QString(12, u'0') : QString(12, u'0');
        const data::Field* hkFeld = TAMaster->Active() ? TAMaster->FindField(QStringLiteral("HK")) : nullptr;
        const int hk = hkFeld && !hkFeld->IsNull() ? hkFeld->AsInteger() : 0;
        int anzahl = 0;
        // With HK = 2 and a state starting "010010", February is the first busy month and May the
        // second, so the main month is 5. If HK is 0 or is not reached, it stays 0, which means no
        // main month.
        for (int m = 1; m <= 12 && hk > 0; ++m) {
            if (status.at(m - 1) != u'0') ++anzahl;
            if (anzahl == hk) {
                hauptMonat = m;
                break;
            }
        }
    }

    // 2. one text per month
    FillMonatsTexte(DataSet, k);

    // 3. the current month and its state
    data::Field* durchfuehren = feld(QStringLiteral("KehrungDurchfuehren"));
    data::Field* kennzeichen = feld(QStringLiteral("KennzeichenKehrung"));
    data::Field* erledigt = feld(QStringLiteral("KehrungErledigt"));
    const auto zuruecksetzen = [&] {
        durchfuehren->SetValue(false);
        kennzeichen->SetValue(QString());
        erledigt->SetValue(false);
    };
    // NULL is the starting state: if no month can be determined, the three fields stay empty
    // rather than false.
    durchfuehren->Clear();
    kennzeichen->Clear();
    erledigt->Clear();
    const QString kehrtag = textVon(DataSet, "KEHRTAG");
    TReportSelection& auswahl = ReportSelection();
    int aktMonat = 0;
    // In the date range the current month is not given but searched: the month whose entry in the
    // line's day list holds one of the days counts. In other ranges the month of the selection is
    // used if it lies between 1 and 12.
    if (auswahl.Bereich == 1) {
        const data::Field* masterDatum =
            TAMaster->Active() ? TAMaster->FindField(QStringLiteral("DATUM")) : nullptr;
        // The row's appointment date starts the search if the master has one, otherwise the first
        // day of the selection.
        QDate tag = masterDatum ? masterDatum->AsDateTime().date()
                                : (auswahl.Termin > 0 ? DayNumberToDateTime(auswahl.Termin).date() : QDate());
        const QDate bis = auswahl.TerminBis > 0 ? DayNumberToDateTime(auswahl.TerminBis).date() : QDate();
        const int typ = auswahl.Termintyp;
        // Appointment types 1, 4, 5 and 6 search the days already swept, the others the planned
        // days.
        const QString liste =
            typ == 1 || typ == 4 || typ == 5 || typ == 6 ? kehrtag : textVon(DataSet, "PLANTAG");
        // Goes day by day and stops at the first hit; 5 March is looked up as "0503". An invalid
        // start or end skips the loop and leaves the fields NULL, whereas each day without a hit
        // sets them to false.
        while (tag.isValid() && bis.isValid() && tag <= bis) {
            const int m = GetMonatFuerDatum(liste, QString::asprintf("%.2d%.2d", tag.day(), tag.month()));
            if (m > 0) {
                aktMonat = m;
                // The hit is also kept in the shared selection, where preisFelder uses it for rows
                // without a month of their own.
                auswahl.Monat = m;
                break;
            }
            zuruecksetzen();
            tag = tag.addDays(1);
        }
    } else if (auswahl.Monat >= 1 && auswahl.Monat <= 12) {
        aktMonat = auswahl.Monat;
    }
    if (aktMonat > 0) {
        const QChar code = k.at(aktMonat - 1);
        const bool eingetragen = !tagFeld(kehrtag, aktMonat).isEmpty();
        // A sweep is due if the month has one, is not marked S and has no day entered. T without
        // an entry is due and not done; T with the entry "0503" is done. S counts as done even
        // without a day, and F is neither due nor done.
        durchfuehren->SetValue(code != u'F' && code != u'S' && !eingetragen);
        kennzeichen->SetValue(GetKehrschemaZeichen(code, u' ', false));
        erledigt->SetValue(code == u'S' ? true : code == u'F' ? false : eingetragen);
    }

    // 4. and 5. the schedule line with its month texts, and the current month alone
    const QString info =
        GetOptionInt(209) == 1 ? textVon(DataSet, "KEHRINFO") : textVon(DataSet, "MITARBEITER");
    // Option 209 set to 1 puts the line's KEHRINFO beside the schedule; otherwise it is the
    // employee.
    feld(QStringLiteral("Schema"))->SetValue(FormatKehrschema(k, info, hauptMonat));
    // Twelve blanks with only the current month's code keep that month at its position: month 3
    // gives two blanks, the code and nine blanks.
    QString fett(12, u' ');
    if (aktMonat > 0) fett[aktMonat - 1] = k.at(aktMonat - 1);
    feld(QStringLiteral("SchemaFett"))->SetValue(FormatKehrschema(fett, info, hauptMonat));

    // 6. the last sweep
    letzteKehrung(DataSet,
                  aktMonat > 0 ? aktMonat : (auswahl.Monat >= 1 && auswahl.Monat <= 12 ? auswahl.Monat : 0));

    // 7. the party
    parteiFelder(DataSet);
}

// Creates the party fields that parteiFelder clears and FillParteiFields fills. The four short
// keys get 10 characters, the texts of person and address 255.
void TDMFRObjektPreisKehrbuch::AddParteiRechenfelder(data::DataSet& DataSet)
{
    for (const char* name : kParteiFelder)
        kbRechenfeld<data::StringField>(DataSet, QStringLiteral("Partei") + QString::fromLatin1(name),
                                        name == QLatin1String("KUNDE") || name == QLatin1String("WGSNR") ||
                                                name == QLatin1String("STIEGE") ||
                                                name == QLatin1String("GESCHOSS")
                                            ? 10
                                            : 255);
    kbRechenfeld<data::IntegerField>(DataSet, QStringLiteral("ParteiP_ID"));
}

// K must have 12 characters, which the caller's padding provides. The count starts at 12 and loses
// one for each F: "TFFTFFFFFFFS" leaves 3 sweeps. With a quantity of 2, January shows "2",
// February nothing, and December "2" followed by the sign for S.
void TDMFRObjektPreisKehrbuch::FillMonatsTexte(data::DataSet& DataSet, const QString& K)
{
    const QString stk = textVon(DataSet, "STK");
    int anzahl = 12;
    for (int m = 1; m <= 12; ++m) {
        const QChar code = K.at(m - 1);
        QString text;
        if (code == u'F')
            --anzahl;
        else if (code == u'T' || code == u'J')
            text = stk;
        else
            text = stk + GetKehrschemaZeichen(code, u' ', false);
        DataSet.FieldByName(QStringLiteral("Mon_%1").arg(m))->SetValue(text);
    }
    DataSet.FieldByName(QStringLiteral("AnzahlKehrungen"))->SetValue(anzahl);
}

// The fields are emptied first, so a line without a party, or with a key that finds no row, shows
// no values of another party.
void TDMFRObjektPreisKehrbuch::parteiFelder(data::DataSet& DataSet)
{
    for (const char* name : kParteiFelder)
        DataSet.FieldByName(QStringLiteral("Partei") + QString::fromLatin1(name))->Clear();
    DataSet.FieldByName(QStringLiteral("ParteiP_ID"))->Clear();
    const data::Field* partei = DataSet.FindField(QStringLiteral("PARTEIID"));
    if (partei && !partei->IsNull()) FillParteiFields(DataSet);
}

// Finds the last sweep from the newest year back to the oldest. A year with an entered day gives
// the day and ends the search; otherwise its last month with a sweep gives a month text. So the
// loop fills at most one of the two texts, and LETZTEKEHRUNG of the plan line helps out only when
// no day was found.
void TDMFRObjektPreisKehrbuch::letzteKehrung(data::DataSet& DataSet, int AktMonat)
{
    data::Field* kehrtagFeld = DataSet.FieldByName(QStringLiteral("LetzterKehrtag"));
    data::Field* kehrmonatFeld = DataSet.FieldByName(QStringLiteral("LetzterKehrmonat"));
    QString letzterTag, letzterMonat;
    const data::Field* jahrFeld = DataSet.FindField(QStringLiteral("JAHR"));
    const int eigenesJahr = jahrFeld ? jahrFeld->AsInteger() : 0;
    TAKehrtage->Close();
    TAKehrtage->ParamByName(QStringLiteral("Planleistung"))
        .SetValue(DataSet.FieldByName(QStringLiteral("PLANLEISTUNG"))->Value());
    // Later years are left out by the statement, so the line's own year is the newest one
    // examined.
    TAKehrtage->ParamByName(QStringLiteral("Jahr")).SetValue(eigenesJahr);
    TAKehrtage->ExecQuery();
    for (; !TAKehrtage->Eof(); TAKehrtage->Next()) {
        const int jahr = TAKehrtage->Fields(0).AsInteger();
        const QString kehrung = TAKehrtage->Fields(1).AsString();
        const QString tag = GetLetzterKehrtermin(12, kehrung, TAKehrtage->Fields(2).AsString());
        if (!tag.isEmpty()) {
            letzterTag = tag + u'.' + QString::number(jahr);
            break;
        }
        bool gefunden = false;
        // Runs backwards to meet the latest month first; the smaller of 12 and the text length
        // protects against short schedules.
        for (int m = qMin<int>(12, kehrung.size()); m >= 1; --m) {
            if (kehrung.at(m - 1) == u'F') continue;
            // In the line's own year only months before the current one count as past, in earlier
            // years any month does. With month 6 and sweeps in 3, 6 and 9, the own year gives
            // March; if the sweeps were only in 6 and 9, the search moves on to the year before.
            // Month 0 lifts the limit.
            if (jahr < eigenesJahr || AktMonat == 0 || m < AktMonat) {
                letzterMonat = GetMonthName(m, false) + u' ' + QString::number(jahr);
                gefunden = true;
                break;
            }
        }
        if (gefunden) break;
    }
    TAKehrtage->Close();
    const data::Field* letzte = DataSet.FindField(QStringLiteral("LETZTEKEHRUNG"));
    // The month text from the date is taken only if the loop found none, so a planned month
    // already found is kept beside the recorded day.
    if (letzterTag.isEmpty() && letzte && !letzte->IsNull()) {
        const QDate datum = letzte->AsDateTime().date();
        letzterTag = datum.toString(QStringLiteral("dd.MM.yyyy"));
        if (letzterMonat.isEmpty())
            letzterMonat = GetMonthName(datum.month(), false) + u' ' + QString::number(datum.year());
    }
    kehrtagFeld->SetValue(letzterTag);
    kehrmonatFeld->SetValue(letzterMonat);
}

// Runs one query per line and expects a PARTEIID that is not NULL, which parteiFelder has checked.
// Without a matching row the fields stay as parteiFelder left them.
void TDMFRObjektPreisKehrbuch::FillParteiFields(data::DataSet& DataSet)
{
    TASQLPartei->Close();
    TASQLPartei->ParamByName(QStringLiteral("ParteiID"))
        .SetValue(DataSet.FieldByName(QStringLiteral("PARTEIID"))->Value());
    TASQLPartei->ExecQuery();
    if (!TASQLPartei->Eof()) {
        for (const char* name : kParteiFelder)
            DataSet.FieldByName(QStringLiteral("Partei") + QString::fromLatin1(name))
                ->SetValue(TASQLPartei->FieldByName(QString::fromLatin1(name)).AsVariant());
        DataSet.FieldByName(QStringLiteral("ParteiP_ID"))
            ->SetValue(TASQLPartei->FieldByName(QStringLiteral("P_ID")).AsVariant());
    }
    TASQLPartei->Close();
}

// Sums the sweep time of the current object and puts it into twelve run parameters that templates
// can print: six from PARA_KEHRZEIT on, and six more for the result columns with the prefix E.
// Nothing is returned.
void TDMFRObjektPreisKehrbuch::CalcKehrzeit(int Monat, int NurErledigte, int Jahr)
{
    const auto masterFeld = [this](const char* name) -> const data::Field* {
        return TAMaster->Active() ? TAMaster->FindField(QString::fromLatin1(name)) : nullptr;
    };
    SPGetKehrzeit->Close();
    const data::Field* objekt = masterFeld("OBJEKT");
    SPGetKehrzeit->ParamByName(QStringLiteral("OBJEKT")).SetValue(objekt ? objekt->Value() : QVariant());
    SPGetKehrzeit->ParamByName(QStringLiteral("JAHR")).SetValue(Jahr);
    SPGetKehrzeit->ParamByName(QStringLiteral("STATUSERLEDIGT")).SetValue(NurErledigte);
    // The query keeps parameter values between runs, so date, month and employee are emptied
    // before one of them is chosen.
    SPGetKehrzeit->ParamByName(QStringLiteral("DATUM")).SetValue(QVariant());
    SPGetKehrzeit->ParamByName(QStringLiteral("MONAT")).SetValue(QVariant());
    SPGetKehrzeit->ParamByName(QStringLiteral("MITARBEITER")).SetValue(QVariant());
    // A month below 1 means the row's own period: its date if the master has one, else its month,
    // else the last month of the selection.
    if (Monat < 1) {
        if (const data::Field* datum = masterFeld("DATUM"))
            SPGetKehrzeit->ParamByName(QStringLiteral("DATUM")).SetValue(datum->Value());
        else if (const data::Field* monat = masterFeld("MONAT"))
            SPGetKehrzeit->ParamByName(QStringLiteral("MONAT")).SetValue(monat->Value());
        else
            SPGetKehrzeit->ParamByName(QStringLiteral("MONAT")).SetValue(int(ReportSelection().BisMonat));
    } else {
        SPGetKehrzeit->ParamByName(QStringLiteral("MONAT")).SetValue(Monat);
    }
    SPGetKehrzeit->ExecQuery();
    // No row, an unknown column and NULL all give 0, so each run overwrites the parameters of the
    // object before.
    const auto wert = [this](const QString& name) -> double {
        const fb::SqlVar* v = SPGetKehrzeit->Eof() ? nullptr : SPGetKehrzeit->FindField(name);
        return v && !v->IsNull() ? v->AsDouble() : 0.0;
    };
    const double x = m_wegzeitProObjekt;
    for (int e = 0; e < 2; ++e) {
        const QString p = e ? QStringLiteral("E") : QString();
        const double objekte = wert(p + QStringLiteral("ANZAHLOBJEKTE"));
        const double weg = wert(p + QStringLiteral("WEGZEIT"));
        const double kehr = wert(p + QStringLiteral("KEHRZEIT"));
        // The second pass writes six places further on, so the two groups do not overlap.
        const int basis = PARA_KEHRZEIT + 6 * e;
        SetRunParameter(basis, objekte);
        SetRunParameter(basis + 1, wert(p + QStringLiteral("ANZAHLLEISTUNGEN")));
        // The travel time of option 59 is added per object. With 4 objects, 10 from the query and
        // 2.5 per object this is 20; with a sweep time of 60 the total in the last parameter is
        // 80.
        SetRunParameter(basis + 2, weg + objekte * x);
        SetRunParameter(basis + 3, kehr);
        SetRunParameter(basis + 4, wert(p + QStringLiteral("SCHMUTZZEIT")));
        SetRunParameter(basis + 5, kehr + weg + objekte * x);
    }
    SPGetKehrzeit->Close();
}

// Returns the month codes of the object as stored, for instance "FFTFFT". The text is empty
// without a row and may be short, so a caller that reads by month has to pad it.
QString TDMFRObjektPreisKehrbuch::Kehrmonate(const QString& Objekt, int Jahr)
{
    SPGetKehrmonate->Close();
    SPGetKehrmonate->ParamByName(QStringLiteral("OBJEKT")).SetValue(Objekt);
    SPGetKehrmonate->ParamByName(QStringLiteral("JAHR")).SetValue(Jahr);
    SPGetKehrmonate->ExecQuery();
    const QString kehrung = SPGetKehrmonate->Eof() ? QString() : SPGetKehrmonate->Fields(0).AsString();
    SPGetKehrmonate->Close();
    return kehrung;
}

void TDMFRObjektPreisKehrbuch::RegisterUserFunctions()
{
    TDMFRObjektPreis::RegisterUserFunctions();
    // The help texts contain umlauts, so they are converted from UTF-8 and not from Latin-1.
    const auto add = [this](const char* declaration, const char* help) {
        AddUserFunction(QString::fromUtf8(declaration), QString::fromUtf8(help));
    };
    add("function UF_LocateMessgeraet(MessgeraetId: Variant): Boolean",
        "Positioniert die Tabelle TALocateMessgeraet auf den übergebenen MessgeräteId");
    add("function UF_LocatePartei(ParteiId: Variant): Boolean",
        "Positioniert die Tabelle TALocatePartei auf den übergebenen ParteiId");
    add("function UF_NaechsterTermin(Monat: Variant; Termintyp: Integer): String",
        "Gibt ausgehend vom übergebenen Monat den nächsten Termin zurück");
    add("procedure UF_Leistung_Zusammen(AusEin: Integer)",
        "Fasst gleiche Leistungen zusammen, EinAus=0 --> Ausgeschaltet");
    add("function UF_Kehrmonate(Objekt: String): String",
        "Gibt die Monate der Kehrung für das angegebene Objekt an.");
    add("function UF_Kehrgang(Objekt, Mitarbeiter: String): String",
        "Gibt an, bei welchen Kehrgängen in der Route das Objekt besucht wird.");
    add("function UF_Termin(Monat: Integer): String", "Gibt für das übergebene Monat den Kehrtermin zurück");
    add("procedure UF_CalcKehrzeit(Monat: Integer; NurErledigte, Jahr: Integer)",
        "Berechnet fürs aktuelle Objekt die Kehrzeit:  ZurErledigte=1 --> es werden nur erledigte Kehrungen "
        "berechnet");
    add("procedure UF_Kehrschema(Kehrung: String)",
        "Ergibt das Kehrschema ---X ---X --- aus den Kehrstring (FFFTFFFTF...) ");
}

// Answers the functions of this class and leaves the rest to the base classes. True means the name
// was handled, not that a value was found: with an empty object or an unreadable month, Val stays
// as the caller passed it.
bool TDMFRObjektPreisKehrbuch::ExecuteUserFunction(const QString& Name, QVariantList& Params, QVariant& Val)
{
    const auto ist = [&Name](const char* name) {
        return Name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    if (ist("UF_Kehrmonate")) {
        const QString objekt = GetParamStr(Params, 0, true);
        if (!objekt.isEmpty()) {
            QString kehrung = Kehrmonate(objekt, ReportSelection().Jahr);
            // Templates get N and J for F and T, other codes stay: "FFTS" becomes "NNJS".
            kehrung.replace(u'F', u'N').replace(u'T', u'J');
            Val = kehrung;
        }
        return true;
    }
    if (ist("UF_Kehrschema")) {
        Val = FormatKehrschema(GetParamStr(Params, 0, true), QString(), 0);
        return true;
    }
    if (ist("UF_LocatePartei")) {
        Val = locate(TALocatePartei, GetParam(Params, 0, true), true);
        return true;
    }
    if (ist("UF_LocateMessgeraet")) {
        Val = locate(TALocateMessgeraet, GetParam(Params, 0, true), false);
        return true;
    }
    if (ist("UF_CalcKehrzeit")) {
        const int monat = zahl(GetParamStr(Params, 0, true), 0);
        const int nurErledigte = zahl(GetParamStr(Params, 1, true), 0);
        int jahr = zahl(GetParamStr(Params, 2, true), 0);
        // A missing or unreadable year falls back to the year of the master row.
        if (jahr == 0 && TAMaster->Active())
            jahr = TAMaster->FieldByName(QStringLiteral("JAHR"))->AsInteger();
        CalcKehrzeit(monat, nurErledigte, jahr);
        return true;
    }
    if (ist("UF_Kehrgang")) {
        const QString objekt = GetParamStr(Params, 0, true);
        if (!objekt.isEmpty()) Val = ufKehrgang(objekt, GetParamStr(Params, 1, true));
        return true;
    }
    if (ist("UF_Termin")) {
        bool ok = false;
        const int monat = zahl(GetParamStr(Params, 0, true), 0, &ok);
        if (ok) ufTermin(monat, Val);
        return true;
    }
    if (ist("UF_NaechsterTermin")) {
        ufNaechsterTermin(GetParamStr(Params, 0, true), GetParamStr(Params, 1, true), Val);
        return true;
    }
    if (ist("UF_Leistung_Zusammen")) {
        // Only the text "0" selects single lines; anything else, an empty parameter included,
        // combines them.
        leistungZusammen(GetParamStr(Params, 0, true) != u"0");
        return true;
    }
    return TDMFRObjektPreis::ExecuteUserFunction(Name, Params, Val);
}

// Opens a lookup dataset on one key and leaves it open, so the template can print its fields. It
// is closed before the key is checked, so a failed call does not leave the previous record
// standing. Text that is not a number, 0 and negative keys return false.
bool TDMFRObjektPreisKehrbuch::locate(TZPDataSet* DataSet, const QVariant& Id, bool MitObjekt)
{
    DataSet->Close();
    bool ok = false;
    const int id = Id.toString().trimmed().toInt(&ok);
    if (!ok || id <= 0) return false;
    if (MitObjekt) {
        const data::Field* objekt =
            TAMaster->Active() ? TAMaster->FindField(QStringLiteral("OBJEKT")) : nullptr;
        DataSet->ParamByName(QStringLiteral("Objekt")).SetValue(objekt ? objekt->Value() : QVariant());
    }
    DataSet->ParamByName(QStringLiteral("ID")).SetValue(id);
    DataSet->Open();
    return !DataSet->Eof();
}

// Exchanges the line statement between the single and the combined form. The filter is off while
// the text is replaced and is switched on again afterwards, followed by the order, so that the new
// statement gets the same conditions and sorting. The lines are open again when it returns.
void TDMFRObjektPreisKehrbuch::leistungZusammen(bool Zusammen)
{
    TALeistung->Close();
    FLTLeistung->SetActive(false);
    TALeistung->SetSelectSQL(
        SQLLeistung->GetSection(Zusammen ? QStringLiteral("Zusammen") : QStringLiteral("Einzel")));
    FLTLeistung->SetActive(true);
    ORDLeistung->Apply();
    TALeistung->Open();
}

// Returns one letter per appointment round of the route: J if the object is swept in that month,
// otherwise N. With rounds in months 2, 5, 8 and 11 and sweeps in 2 and 5 the result is "JJNN". A
// sweep in a month without a round does not appear.
QString TDMFRObjektPreisKehrbuch::ufKehrgang(const QString& Objekt, const QString& Mitarbeiter)
{
    // The twelve F let the loop below read all months even if the object has no schedule.
    const QString s = Kehrmonate(Objekt, ReportSelection().Jahr) + QStringLiteral("FFFFFFFFFFFF");
    if (!TARoutentermin->Active()) TARoutentermin->Open();
    for (TARoutentermin->First(); !TARoutentermin->Eof(); TARoutentermin->Next()) {
        // Only rows planned for 12 sweeps qualify; the first of them fits if no employee is given.
        if (TARoutentermin->FieldByName(QStringLiteral("ANZAHLKEHRUNGEN"))->AsInteger() != 12) continue;
        if (Mitarbeiter.isEmpty() ||
            TARoutentermin->FieldByName(QStringLiteral("MITARBEITER"))->AsString().trimmed() == Mitarbeiter)
            break;
    }
    // without a matching row the last one read stands, as the cursor does after a failed search
    if (TARoutentermin->Eof() && !TARoutentermin->IsEmpty()) TARoutentermin->Last();
    QString ergebnis;
    QList<int> runden;
    if (!TARoutentermin->IsEmpty())
        for (int n = 1; n <= 12; ++n)
            if (!TARoutentermin->FieldByName(QStringLiteral("TERMIN%1").arg(n))->IsNull()) {
                ergebnis += u'N';
                // The position in this list equals the position in the result, which is how a
                // month finds its letter below.
                runden << n;
            }
    for (int m = 1; m <= 12; ++m) {
        if (s.at(m - 1) != u'T') continue;
        const int pos = runden.indexOf(m);
        if (pos >= 0) ergebnis[pos] = u'J';
    }
    return ergebnis;
}

// Gives the day of the earliest type 1 appointment in the month, such as "05.03.", or an empty
// text if there is none. This relies on the statement's order by date. A month outside 1 to 12
// returns false and leaves Val alone.
bool TDMFRObjektPreisKehrbuch::ufTermin(int Monat, QVariant& Val)
{
    if (Monat < 1 || Monat > 12) return false;
    bool beantwortet = false;
    if (!terminNachOption(Monat, Val, beantwortet)) return false;
    if (beantwortet) return true;
    QString text;
    if (!TATermin->Active()) TATermin->Open();
    for (TATermin->First(); !TATermin->Eof(); TATermin->Next()) {
        const QDate datum = TATermin->FieldByName(QStringLiteral("DATUM"))->AsDateTime().date();
        if (TATermin->FieldByName(QStringLiteral("TERMINTYP"))->AsInteger() == 1 && datum.isValid() &&
            datum.month() == Monat) {
            text = tagMonat(datum);
            break;
        }
    }
    Val = text;
    return true;
}

// Takes a date or a month number as the starting point. Types above 1 are looked up in TAEvidenz,
// where the starting point plays no part; type 1 goes through option 196 and the appointments.
bool TDMFRObjektPreisKehrbuch::ufNaechsterTermin(const QString& MonatText, const QString& TermintypText,
                                                 QVariant& Val)
{
    QDate datum;
    int monat = 1;
    if (MonatText.contains(u'.')) {
        // The first ten characters cut off a time behind the date. If they are not a valid date,
        // the search continues as for month 1.
        datum = QDate::fromString(MonatText.left(10), QStringLiteral("dd.MM.yyyy"));
        monat = datum.isValid() ? datum.month() : 1;
    } else {
        monat = zahl(MonatText, 1);
    }
    bool ok = false;
    const int termintyp = TermintypText.trimmed().toInt(&ok);
    if (!ok || termintyp == 0) return false;
    if (termintyp > 1) {
        if (!TAEvidenz->Active()) TAEvidenz->Open();
        for (TAEvidenz->First(); !TAEvidenz->Eof(); TAEvidenz->Next()) {
            if (TAEvidenz->FieldByName(QStringLiteral("TERMINTYP"))->AsInteger() != termintyp) continue;
            const data::Field* d = TAEvidenz->FieldByName(QStringLiteral("DATUM"));
            const data::Field* f = TAEvidenz->FieldByName(QStringLiteral("FAELLIGBIS"));
            // An entry without a date is shown with its due date. The first entry of the type
            // decides, even if it yields only an empty text.
            const QDate wert = (d->IsNull() ? f : d)->AsDateTime().date();
            Val = wert.isValid() ? wert.toString(QStringLiteral("dd.MM.yyyy")) : QString();
            return true;
        }
        return false;
    }
    if (monat < 1 || monat > 12) return false;
    bool beantwortet = false;
    if (!terminNachOption(monat, Val, beantwortet)) return false;
    if (beantwortet) return true;
    QString text;
    if (!TATermin->Active()) TATermin->Open();
    // Needed only when a month was given: it marks that the appointment of that month has been
    // passed.
    bool danach = false;
    for (TATermin->First(); !TATermin->Eof(); TATermin->Next()) {
        const QDateTime wert = TATermin->FieldByName(QStringLiteral("DATUM"))->AsDateTime();
        // With a date, the first later appointment is the answer. With a month, it is the row
        // after the first appointment of the wanted type in that month: for month 3 and
        // appointments on 05.03. and 12.06. the result is "12.06.". The test stands before the
        // flag is set, so the appointment of the month itself is not returned.
        if (datum.isValid() ? wert.date() > datum : danach) {
            text = tagMonat(wert.date());
            break;
        }
        if (!datum.isValid() && wert.date().month() == monat &&
            TATermin->FieldByName(QStringLiteral("TERMINTYP"))->AsInteger() == termintyp)
            danach = true;
    }
    Val = text;
    return true;
}
