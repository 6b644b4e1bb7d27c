/*
 * Builds the datasets behind the booking journal and its sums and turns the choices of the journal
 * wizard into filter conditions. The constructors run from base to derived, and a later one
 * replaces the master statement an earlier one has set. Selections arrive as messages: Auswahl
 * unpacks name and value, the base class restricts the master bookings, and the derived class then
 * restricts the day, debit and credit lists. Period, firm and account are also written to the
 * shared ReportSelection. The conditions refer to the bookings by the alias B, so a statement that
 * is filtered here has to keep that alias.
 */
#include "reports/journal/DatenFRBuchung.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "platform/data/Field.h"
#include "reports/journal/JournalSQL.h"
#include "reports/modules/DatenFRKunden.h"
#include "shell/wizards/ReportSelection.h"

#include <QDateTime>

namespace {

// The account row the debit and credit lists of the journal show when no account was chosen.
constexpr int kStandardBuchungskonto = 159;

// The firms of the clients with their letterhead data.
const char* const kFirmaSQL =
    "SELECT VM.MANDANT, F.BEZEICHNUNG, F.MAHNGEBUEHR_1, F.MAHNGEBUEHR_2, F.MAHNGEBUEHR_3, F.MAHNTEXT_1, "
    "F.MAHNTEXT_2, F.MAHNTEXT_3, F.TEXT1, F.TEXT2, F.TEXT3, F.TEXT4, F.TEXT5, F.WERBUNG, F.FIRMENBUCHNR, "
    "F.LOGO, "
    "F.DVRNR, F.UIDNR, F.DGNR, F.CREDITORID, F.BETRIEBNR, F.STEUERNR, P.VORNAME, P.NAME1, P.NAME2, P.NAME3, "
    "P.ANREDE, P.TITEL, U_STR2NAME(P.TITEL, P.VORNAME, P.NAME1) AS TITELNAME, "
    "U_STR2ADRESSE(A.STRASSE, P.HNR, P.HNRTXT) AS ADRESSE, A.STRASSE, P.HNR, P.HNRTXT, O.STAAT, O.PLZ, "
    "O.ORT, "
    "P.TEL1, P.TEL2, P.FAX, P.EMAIL, P.ID AS P_ID, P.BLZ, P.KTONR, BN.BANKNAME, BN.SWIFT "
    "FROM VW_MANDANTEN VM JOIN FIRMA F ON F.BEZEICHNUNG = VM.FIRMA JOIN PERSON P ON P.ID = F.PERSON "
    "LEFT JOIN ADRESSE A ON A.ID = P.ADRESSE LEFT JOIN ORT O ON O.ID = A.ORT LEFT JOIN BANK BN ON BN.BLZ = "
    "P.BLZ "
    "ORDER BY VM.MANDANT, F.BEZEICHNUNG";

// The journal's columns with two gaps: %1 is the date expression, with or without the time of day,
// %2 the customer's title and name. One arg call fills both, so a percent sign inside an inserted
// text is not taken for another placeholder.
const char* const kBuchungSpalten =
    "B.ID, %1 AS DATUM, B.FIRMA, B.BUCHUNGSART, B.BELEGNR, B.TEXT, B.BUCHUNGSTEXT, B.KUNDE, B.SOLLKTO, "
    "B.HABENKTO, B.SOLLNR, B.SOLLBEZ, B.HABENNR, B.HABENBEZ, %2, B.BETRAG, B.UST, B.BRUTTO, B.RECHNUNG, "
    "AB.BEZEICHNUNG AS ADRESSBUCH, R.RENR, R.DATUM AS RECHDATUM, R.NETTOBETRAG AS RECHNETTOBETRAG, "
    "R.UST AS RECHUST, R.RECHNUNGSBETRAG AS RECHRECHNUNGSBETRAG, R.EXTRARECHNUNG, R.SAMMELRECHNUNG, "
    "R.FAELLIG, "
    "R.VONMONAT, R.BISMONAT, R.RUECKSTAND, R.SKONTO";

// The debit (credit) sums per day and counter account; %1 the side whose account is listed.
const char* const kSeitenSQL =
    "SELECT U_STRIPTIME(B.DATUM) AS DATUM, K.ID AS KONTOID, K.NUMMER AS KONTONR, K.BEZEICHNUNG AS KONTONAME, "
    "SUM(B.BETRAG) AS BETRAG, SUM(B.UST) AS UST, SUM(B.BRUTTO) AS BRUTTO "
    "FROM VWX_BUCHUNG B JOIN KONTONAME K ON K.ID = B.%1 "
    "GROUP BY 1, 2, 3, 4 ORDER BY 1, 3";

TZPDataSet* jnDataSet(QObject* owner, const char* name, const QString& sql)
{
    auto* ds = new TZPDataSet(owner);
    ds->setObjectName(QString::fromLatin1(name));
    ds->SetSelectSQL(sql);
    return ds;
}

TZPDataSource* jnSource(QObject* owner, const char* name, TZPDataSet* ds)
{
    auto* s = new TZPDataSource(owner);
    s->setObjectName(QString::fromLatin1(name));
    s->SetDataSet(ds);
    return s;
}

TZPFilter* jnFilter(QObject* owner, const char* name, TZPDataSet* ds)
{
    auto* f = new TZPFilter(owner);
    f->setObjectName(QString::fromLatin1(name));
    f->SetDataSet(ds);
    return f;
}

TZPOrder* jnOrder(QObject* owner, const char* name, TZPDataSet* ds)
{
    auto* o = new TZPOrder(owner);
    o->setObjectName(QString::fromLatin1(name));
    o->SetDataSet(ds);
    return o;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Selection values

QPair<QString, QString> JournalZeitraum(const QVariant& Wert)
{
    // Anything but a list of at least two entries gives two empty texts. Dates become German text,
    // with the time only if the value carries one: the date 1 March 2024 gives "01.03.2024", the
    // same day as a date-time "01.03.2024 00:00:00".
    const QVariantList paar = Wert.toList();
    if (paar.size() < 2) return {};
    const auto text = [](const QVariant& v) {
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
        return v.toString().trimmed();
    };
    return {text(paar.at(0)), text(paar.at(1))};
}

// The formats have to match the whole text, so each spelling of the time needs its own try; ISO is
// the last resort. An empty or unreadable text gives an invalid date, which the callers store as
// it is.
QDate JournalDatum(const QString& Text)
{
    for (const char* format : {"dd.MM.yyyy hh:mm:ss", "dd.MM.yyyy hh:mm", "dd.MM.yyyy"}) {
        const QDateTime d = QDateTime::fromString(Text, QString::fromLatin1(format));
        if (d.isValid()) return d.date();
    }
    return QDate::fromString(Text, Qt::ISODate);
}

// ---------------------------------------------------------------------------------------------------------
// TDMFRBasisJournal

TDMFRBasisJournal::TDMFRBasisJournal(QObject* owner) : TDMFR(owner)
{
    setObjectName(QStringLiteral("DMFRBasisJournal"));
    TAFirma->SetSelectSQL(QString::fromLatin1(kFirmaSQL));
    TAKontoName = jnDataSet(this, "TAKontoName",
                            QStringLiteral("SELECT ID, Bezeichnung, Nummer FROM KontoName ORDER BY Nummer"));
    SRKontoName = jnSource(this, "SRKontoName", TAKontoName);
    TAMandant = jnDataSet(this, "TAMandant",
                          QStringLiteral("SELECT DISTINCT MANDANT FROM VW_MANDANTEN ORDER BY MANDANT"));
    SRMandant = jnSource(this, "SRMandant", TAMandant);
    // Has to follow the creation of the datasets above, so that they exist when the transaction is
    // applied.
    if (ReadTrans) ApplyReadTransaction(ReadTrans);
}

TDMFRBasisJournal::~TDMFRBasisJournal() = default;

// A message without a target counts as addressed to every module. The name is returned trimmed and
// in upper case, which is why the callers compare it with upper-case literals; the value is passed
// on unchanged. On false, Name and Wert keep what the caller put in.
bool TDMFRBasisJournal::Auswahl(const TZPMessage& Mess, QString& Name, QVariant& Wert) const
{
    if (Mess.Msg != MSG_REPORT_SELECTION || (Mess.Target && Mess.Target != this)) return false;
    const QVariantList paar = Mess.Value.toList();
    if (paar.size() < 2) return false;
    Name = paar.at(0).toString().trimmed().toUpper();
    Wert = paar.at(1);
    return true;
}

// Opens the account list on demand, so a selection also works before anything has shown the list.
// The number is read as text and converted, so an account number that is no integer comes back as
// 0. Without a row the three outputs stay untouched.
bool TDMFRBasisJournal::AktuellesKonto(int& ID, int& Nummer, QString& Name) const
{
    if (!TAKontoName->Active()) TAKontoName->Open();
    if (TAKontoName->IsEmpty()) return false;
    ID = TAKontoName->FieldByName(QStringLiteral("ID"))->AsInteger();
    Nummer = TAKontoName->FieldByName(QStringLiteral("NUMMER"))->AsString().trimmed().toInt();
    Name = TAKontoName->FieldByName(QStringLiteral("BEZEICHNUNG"))->AsString();
    return true;
}

// Accepts one to five digits after trimming, which always fit an int: "0099" gives 99, while
// "12a", "-1" and "100000" are refused and leave Nummer as it was. The caller puts the resulting
// number into SQL text, so this check must not be loosened to free text.
bool TDMFRBasisJournal::MandantNummer(const QVariant& Wert, int& Nummer)
{
    const QString text = Wert.toString().trimmed();
    if (text.isEmpty() || text.size() > 5) return false;
    for (QChar c : text)
        if (!c.isDigit()) return false;
    Nummer = text.toInt();
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// TDMFRBuchungBasis

QString TDMFRBuchungBasis::BuchungSQL(const QString& Spalten)
{
    return QStringLiteral("SELECT ") + Spalten + QLatin1Char(' ') + JournalBuchungFrom() +
           QStringLiteral(" ORDER BY B.DATUM, B.ID");
}

TDMFRBuchungBasis::TDMFRBuchungBasis(QObject* owner) : TDMFRBasisJournal(owner)
{
    setObjectName(QStringLiteral("DMFRBuchungBasis"));
    TAMaster->SetSelectSQL(BuchungSQL(
        QString::fromLatin1(kBuchungSpalten).arg(QStringLiteral("B.DATUM"), QLatin1String(kKundeTitelName))));
    FLTMaster->SetActive(true);
}

TDMFRBuchungBasis::~TDMFRBuchungBasis() = default;

// Repeats the order that BuchungSQL writes into the statement. The ID decides between bookings
// with the same date and keeps their sequence stable.
void TDMFRBuchungBasis::SetDefaultOrder()
{
    TDMFRBasisJournal::SetDefaultOrder();
    ORDMaster->AddOrderField(QStringLiteral("B.Datum"));
    ORDMaster->AddOrderField(QStringLiteral("B.ID"));
    ORDMaster->Apply();
}

void TDMFRBuchungBasis::ClearParams()
{
    TDMFRBasisJournal::ClearParams();
    const QString kunde = AufrufSchluessel(QStringLiteral("KUNDE"), this);
    // Closed before the filter changes, so that the rows of the previous run are gone and the next
    // opening reads with the new customer condition.
    TAMaster->Close();
    // a journal run again from the menu lists every customer, not the one of an earlier window
    if (kunde.isEmpty())
        FLTMaster->RemoveCondition(QStringLiteral("B.Kunde"));
    else
        FLTMaster->SetEqualCondition(QStringLiteral("B.Kunde"), kunde);
    FLTMaster->SetActive(true);
}

// Each choice sets or lifts its condition on the master filter and records the same choice in
// ReportSelection; the two have to be changed together. Messages that are no selection for this
// module end after the base call, and unknown names change nothing.
void TDMFRBuchungBasis::ZPSoruceMessage(TZPMessage& Mess)
{
    TDMFRBasisJournal::ZPSoruceMessage(Mess);
    QString name;
    QVariant wert;
    if (!Auswahl(Mess, name, wert)) return;
    TReportSelection& auswahl = ReportSelection();
    if (name == u"ZEITRAUM") {
        const auto [von, bis] = JournalZeitraum(wert);
        FLTMaster->SetRangeCondition(QStringLiteral("B.Datum"), von, bis);
        auswahl.VonDatum = JournalDatum(von);
        auswahl.BisDatum = JournalDatum(bis);
    } else if (name == u"FIRMA") {
        const QString firma = wert.toString().trimmed();
        if (firma.isEmpty()) {
            FLTMaster->RemoveCondition(QStringLiteral("B.Firma"));
            auswahl.Firma = 0;
        } else {
            FLTMaster->SetEqualCondition(QStringLiteral("B.Firma"), firma);
            auswahl.Firma = firma.toInt();
        }
    } else if (name == u"KONTO") {
        int id = 0, nummer = 0;
        QString bezeichnung;
        // The value 1 stands for no particular account and lifts the restriction. Any other value,
        // including text that is no number, means the current row of TAKontoName; if that list is
        // empty, the restriction is lifted as well.
        if (wert.toInt() != 1 && AktuellesKonto(id, nummer, bezeichnung)) {
            // Matches the account on either side of a booking: id 42 gives (B.SollKto=42 OR
            // B.HabenKto=42). The brackets hold the OR together when other conditions are joined
            // to it, and the name lets the other branch find the condition again.
            FLTMaster->AddNamedCondition(QStringLiteral("KONTONAME"),
                                         QStringLiteral("(B.SollKto=%1 OR B.HabenKto=%1)").arg(id));
            auswahl.KontoID = id;
            auswahl.KontoNr = nummer;
            auswahl.Kontoname = bezeichnung;
        } else {
            FLTMaster->RemoveCondition(QStringLiteral("KONTONAME"));
            auswahl.KontoID = 0;
            auswahl.KontoNr = 0;
            auswahl.Kontoname.clear();
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// TDMFRBuchung

TDMFRBuchung::TDMFRBuchung(QObject* owner) : TDMFRBuchungBasis(owner)
{
    setObjectName(QStringLiteral("DMFRBuchung"));
    // Replaces the statement of the base constructor. DATUM now comes without its time, in the
    // same form as the days in TADatum and in the debit and credit sums.
    TAMaster->SetSelectSQL(
        BuchungSQL(QString::fromLatin1(kBuchungSpalten)
                       .arg(QStringLiteral("U_STRIPTIME(B.DATUM)"), QLatin1String(kKundeTitelName))));

    TADatum =
        jnDataSet(this, "TADatum",
                  QStringLiteral("SELECT DISTINCT u_StripTime(B.Datum) Datum FROM Buchung B ORDER BY 1"));
    FLTDatum = jnFilter(this, "FLTDatum", TADatum);
    SRDatum = jnSource(this, "SRDatum", TADatum);
    // The sides are crossed on purpose: TASoll is filtered by the chosen account in SOLLKTO but
    // joins and groups by HABENKTO, so each row names the counter account of the debits. TAHaben
    // does the same the other way round.
    TASoll = jnDataSet(this, "TASoll", QString::fromLatin1(kSeitenSQL).arg(QStringLiteral("HABENKTO")));
    FLTSoll = jnFilter(this, "FLTSoll", TASoll);
    ORDSoll = jnOrder(this, "ORDSoll", TASoll);
    TAHaben = jnDataSet(this, "TAHaben", QString::fromLatin1(kSeitenSQL).arg(QStringLiteral("SOLLKTO")));
    FLTHaben = jnFilter(this, "FLTHaben", TAHaben);
    ORDHaben = jnOrder(this, "ORDHaben", TAHaben);
    for (TZPFilter* f : {FLTDatum, FLTSoll, FLTHaben})
        f->SetActive(true);
    // The base constructor has already done this for its own datasets; the ones created here did
    // not exist then.
    if (ReadTrans) ApplyReadTransaction(ReadTrans);
}

TDMFRBuchung::~TDMFRBuchung() = default;

void TDMFRBuchung::RegisterUserFunctions()
{
    TDMFRBuchungBasis::RegisterUserFunctions();
    AddUserFunction(
        QStringLiteral("procedure UF_NACHDATUM(AusEin: Integer)"),
        QStringLiteral("Setzt die Soll- und Haben-Buchungen als Detaildatensatz zum aktuellen Datum "
                       "(0=Aus/1=Ein)"));
}

bool TDMFRBuchung::ExecuteUserFunction(const QString& Name, QVariantList& Params, QVariant& Val)
{
    // Names other than this one go to the base class, so its functions stay available to the
    // reports.
    if (Name.compare(QLatin1String("UF_NachDatum"), Qt::CaseInsensitive) != 0)
        return TDMFRBuchungBasis::ExecuteUserFunction(Name, Params, Val);
    NachDatum(GetParam(Params, 0, true).toInt() == 1);
    Val = true;
    return true;
}

// The condition with :Datum and the data source that supplies its value are switched on or off
// together, as one is of no use without the other. Both lists are closed first and reopened at the
// end, so they are open after the call whatever their state was before.
void TDMFRBuchung::NachDatum(bool Ein)
{
    TAHaben->Close();
    TASoll->Close();
    for (TZPFilter* f : {FLTSoll, FLTHaben})
        f->BeginUpdate();
    // Every BeginUpdate needs its EndUpdate, also when a condition or data source cannot be set;
    // otherwise the filters would stay in update mode.
    try {
        for (TZPFilter* f : {FLTSoll, FLTHaben}) {
            if (Ein)
                f->SetCondition(QStringLiteral("NACH_DATUM"), QStringLiteral("u_StripTime(B.Datum)=:Datum"),
                                true);
            else
                f->RemoveCondition(QStringLiteral("NACH_DATUM"));
        }
        for (TZPDataSet* ds : {TASoll, TAHaben})
            ds->SetDataSource(Ein ? SRDatum : nullptr);
    } catch (...) {
        for (TZPFilter* f : {FLTSoll, FLTHaben})
            f->EndUpdate();
        throw;
    }
    for (TZPFilter* f : {FLTSoll, FLTHaben})
        f->EndUpdate();
    // The day list has to be open before the two detail lists, because its current row provides
    // the day they are opened with.
    if (Ein && !TADatum->Active()) TADatum->Open();
    TASoll->Open();
    TAHaben->Open();
}

// The base class has already handled the master filter for period, firm and account; here the same
// choice reaches the other lists. The day list follows the period only, so a day can come up for
// which the debit and credit lists are empty.
void TDMFRBuchung::ZPSoruceMessage(TZPMessage& Mess)
{
    TDMFRBuchungBasis::ZPSoruceMessage(Mess);
    QString name;
    QVariant wert;
    if (!Auswahl(Mess, name, wert)) return;
    if (name == u"ZEITRAUM") {
        const auto [von, bis] = JournalZeitraum(wert);
        for (TZPFilter* f : {FLTDatum, FLTSoll, FLTHaben})
            f->SetRangeCondition(QStringLiteral("B.Datum"), von, bis);
    } else if (name == u"FIRMA") {
        const QString firma = wert.toString().trimmed();
        for (TZPFilter* f : {FLTSoll, FLTHaben}) {
            if (firma.isEmpty())
                f->RemoveCondition(QStringLiteral("B.Firma"));
            else
                f->SetEqualCondition(QStringLiteral("B.Firma"), firma);
        }
    } else if (name == u"MANDANT") {
        // the client is typed by the user: only a number reaches the statement; the clients' view knows
        // client 99 with every firm, which the wizard offers first
        int mandant = 0;
        const bool gewaehlt = MandantNummer(wert, mandant);
        // The base class does not know this choice, so the master filter is included here, unlike
        // in the branches above. An empty or invalid client lifts the condition on all three
        // filters.
        for (TZPFilter* f : {FLTMaster, FLTSoll, FLTHaben}) {
            if (gewaehlt)
                f->AddNamedCondition(
                    QStringLiteral("Mandant"),
                    QStringLiteral(
                        "(EXISTS (Select * FROM VW_Mandanten M WHERE B.Firma=M.Firma AND M.Mandant=%1))")
                        .arg(mandant));
            else
                f->RemoveCondition(QStringLiteral("Mandant"));
        }
    } else if (name == u"KONTO") {
        int id = kStandardBuchungskonto, nummer = 0;
        QString bezeichnung;
        // The base class lifts the account condition when no account is chosen, but these two
        // lists always need one account, since they show the counter accounts to it. The value 1
        // or an empty account list therefore falls back to the standard account, which is also
        // what ReportSelection then holds.
        if (wert.toInt() == 1 || !AktuellesKonto(id, nummer, bezeichnung)) id = kStandardBuchungskonto;
        FLTSoll->AddNamedCondition(QStringLiteral("KONTONAME"), QStringLiteral("B.SollKto=%1").arg(id));
        FLTHaben->AddNamedCondition(QStringLiteral("KONTONAME"), QStringLiteral("B.HabenKto=%1").arg(id));
        ReportSelection().Buchungskonto = id;
    }
}

// ---------------------------------------------------------------------------------------------------------
// TDMFRBuchungSumme

TDMFRBuchungSumme::TDMFRBuchungSumme(QObject* owner) : TDMFRBuchung(owner)
{
    setObjectName(QStringLiteral("DMFRBuchungSumme"));
}

TDMFRBuchungSumme::~TDMFRBuchungSumme() = default;

// Sends the month and firm of the calling window to this module as if the wizard had chosen them,
// so the filters of all lists and ReportSelection are set by the same code as for a real
// selection. Target has to be this module for Auswahl to accept the message as its own.
void TDMFRBuchungSumme::ClearParams()
{
    const auto selbst = [this](const QString& Name, const QVariant& Wert) {
        TZPMessage mess;
        mess.Msg = MSG_REPORT_SELECTION;
        mess.Sender = this;
        mess.Target = this;
        mess.Value = QVariantList{Name, Wert};
        ZPSoruceMessage(mess);
    };
    if (ProgramMessageHandler()) {
        const QVariantList monat =
            SendProgramMessage(MSG_GET_CURRENT_KEY, QStringLiteral("MONAT"), this).toList();
        // Without both ends of the period nothing is sent, and a period set earlier stays in
        // force.
        if (monat.size() >= 2) selbst(QStringLiteral("ZEITRAUM"), QVariantList{monat.at(0), monat.at(1)});
    }
    const QString firma = AufrufSchluessel(QStringLiteral("FIRMA"), this);
    // Sent even when empty, because an empty firm is what removes the firm condition of an earlier
    // run.
    selbst(QStringLiteral("FIRMA"), firma);
}
