// The common user functions of the report modules (TDMFR), their declarations and their help texts.
#include "components/controls/ZPDBStringFields.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/sms/UnitSignature.h"
#include "foundation/texts/BusinessCodes.h"
#include "foundation/texts/DelimitedFields.h"
#include "foundation/texts/DocumentTexts.h"
#include "foundation/texts/ScheduleDisplay.h"
#include "foundation/texts/TextHelpers.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/firebird/FibDataSet.h"
#include "reports/engine/TDMFRBasis.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/ICalcStatistik.h"
#include "shell/wizards/ReportSelection.h"

#include <QBuffer>
#include <QDateTime>
#include <cmath>

namespace {

// Both option numbers are looked up at the moment of a call: 56 as an integer in ufRechZeitraum,
// 58 as a text in frEarliest.
constexpr int kOptionAbrechnungszeitraum = 56;
constexpr int kOptionRouteStartzeit = 58;

// The help of the one declaration row whose help entry is nullptr (UF_FILTER).
// RegisterUserFunctions joins these lines with CR+LF; the adjacent literals at the end form a
// single third line.
const char* const kFilterHelp[] = {
    "Filtert beliebige Tabelle auf EINEN Wert", "Gibt TRUE zurück, wenn die Filterung aktiv ist",
    "Wird die Condition in ()-Klammer gesetzt, so wird die gesamte Condition als "
    "Filterkriterum eingesetzt."};

// Declarations and help texts in the order the designer lists them.
const char* const kDeclarations[][2] = {
    {"function UF_Uhrzeit(VonZeit, BisZeit: Integer; FormatStr: String): String",
     "Gibt die gewünschte Kehrzeit aus den übergebenen Daten in hh:mm-hh:mm zurück"},
    {"function UF_CR: String", "Gibt CR+LF zurück"},
    {"function UF_Land(Value: Variant): String", "Gibt für die angegebene Staatenkennung den Staat zurück"},
    {"function UF_DECRYPTSIGNATURE(Unterschriftsfeld, Schlüsselfeld: Variant): Boolean",
     "Erstellt aus den übergebenen Unteschriftsfeldern das entschlüsselte Bitmap zur späteren Verwendung"},
    {"function UF_DECRYPTSIGNATURE2(Unterschriftsfeld, Schlüsselfeld: Variant): Boolean",
     "Erstellt aus den übergebenen Unteschriftsfeldern das entschlüsselte Bitmap zur späteren Verwendung "
     "(2te "
     "Unterschrift)"},
    {"function UF_DECRYPTSIGNATURE3(Unterschriftsfeld, Schlüsselfeld: Variant): Boolean",
     "Erstellt aus den übergebenen Unteschriftsfeldern das entschlüsselte Bitmap zur späteren Verwendung "
     "(3te "
     "Unterschrift)"},
    {"function UF_PROTECTED: Boolean", "Gibt TRUE zurück, wenn der Report Passwortgeschützt ist."},
    {"function UF_FILTER(EinAus: Integer; Filterfeld: Variant; Condition: Variant): Boolean", nullptr},
    {"function UF_LOCALFILTER(EinAus: Integer; Filterfeld: Variant; Condition: Variant): Boolean",
     "Gleich wie UF_Filter, jedoch nur lokale Filterung"},
    {"function UF_NOTFILTER(EinAus: Integer; Filterfeld: Variant; Condition: Variant): Boolean",
     "Gleich wie UF_Filter, jedoch invertiert. (NOT-CONDITION)"},
    {"procedure UF_Order(Filterfeld: Variant; AufAb: String)",
     "Sortierung der angegebenen Tabelle nach dem Filterfeld auf(0) oder ab(1).  Beispiel:  "
     "UF_Order('[TABRechnung.'SAMMELNR;ID']', '01');"},
    {"procedure UF_DBOrder(Filterfeld: Variant; AufAb: String)",
     "Sortierung der angegebenen Tabelle nach dem Filterfeld auf(0) oder ab(1).  Beispiel:  "
     "UF_DBOrder('[TABRechnung.'SAMMELNR;ID']', '01');"},
    {"function UF_LOCATE(Suchfeld: Variant; Condition: Variant): Boolean",
     "Positioniert die angegebene Tabelle auf den gewünschten Wert"},
    {"function UF_GETCURRENTFIELD(Datenbankfeld: Variant): Variant",
     "Gibt den aktuellen Wert aus dem gerade aktiven Datenfeld der Objektverwaltung zurück"},
    {"function UF_GETCURRENTANLAGE(Datenbankfeld: Variant): Variant",
     "Gibt den aktuellen Wert aus dem gerade aktiven Anlagenfeld (aus Anlagenexplorer) zurück"},
    {"function UF_Stringfeld(Datenbankfeld: Variant; Stringfeldname: String): Variant",
     "Bringt den Wert des aktuellen Stringfelds zurück"},
    {"procedure UF_LoadSelectedAnlage", "Ladet die Variablen ausw_Anlage_xxx aus dem Anlagenbaum"},
    {"procedure UF_ShowStatistik", "Zeigt die berechnete Statistik an"},
    {"procedure UF_ClearStatistik", "Löscht die Tabellen im Statistik-Modul"},
    {"procedure UF_CalcStatistik(Objekt: String)",
     "Legt für das übergebene Objekt einen Datensatz im Statistik-Modul an"},
    {"function UF_MitarbeiterName(KurzBez: String): String",
     "Gibt den vollen Mitarbeiternamen für die Kurzbezeichnung zurück"},
    {"function UF_MitarbeiterFuerTermin(KurzBez: String; Datum: TDateTime): String",
     "Gibt den vollen Mitarbeiternamen für die Kurzbezeichnung zurück, der zum angegebenen Datum beschäftigt "
     "war"},
    {"function UF_Zeit(Zeit: Variant; Rundungstyp: Integer): String",
     "Gibt die Uhrzeit aus dem Datum in hh:mm (gerundet) zurück"},
    {"function UF_SmoothTime(Zeit: Variant; Stunden, MinOffset: Integer): String",
     "Gibt die geglättete Uhrzeit aus dem Datum in hh:mm (gerundet) zurück"},
    {"function UF_Zeitanzeige(Datum: TDateTime; VonZeit, BisZeit: Integer): String",
     "Gibt die Zeit entsprechend dem in Extas/Optionen/Druckoptionen angegebem Format zurück"},
    {"function UF_Kehrtag(Kehrtag: String; Monat: Integer; MitJahr: Integer): String",
     "Gibt für den übergebenen Kehrtagstring (aus TALeistungKEHRTAG) und den angegebenen Monat den Kehrtag "
     "zurück"},
    {"function UF_KKZ(Kehrkennung: String): String",
     "Gibt das in den Optionen angegebene Kehrkennzeichen für die Kehrkennung (Char) zurück"},
    {"function UF_KKZ1(Kehrkennung: String): String",
     "Gibt das in den Optionen angegebene Kehrkennzeichen für die Kehrkennung (Char) zurück"},
    {"procedure UF_Calculate(ObjektNr: String; MitStatistik: Integer)",
     "Startet für das aktuelle Objekt die Preisberechnung"},
    {"procedure UF_CalculateGroup(ObjektNr: String; MitStatistik: Integer)",
     "Startet für das aktuelle Objekt die Preisberechnung und fasst gleiche Leistungen zusammen"},
    {"procedure UF_PREIS(EinAus: Integer; Probe: Integer; MitPauschale: Integer)",
     "Initialisiert die Preisberechnung"},
    {"procedure UF_CloseDataSet(DataSet: String)", "Schließt das angegebene Dataset"},
    {"procedure UF_ClearPreis", "Löscht die zuvor berechneten Preise"},
    {"function UF_QRCode(BIC, IBAN, Empfaenger, Kundendaten: String; Betrag: Currency; Text: String): String",
     "Berechnet den QR-Code für die übergebenen Parameter"},
};

// A date and time from an argument: a date-time, a date, a German date or time text or the day count
// templates use (days since 30 December 1899); invalid when it is none of them.
QDateTime frDateTime(const QVariant& value)
{
    // A missing argument arrives as Null from GetParam and ends as an invalid date-time. The
    // callers test isValid and print an empty text then.
    if (value.isNull() || !value.isValid()) return {};
    if (value.typeId() == QMetaType::QDateTime) return value.toDateTime();
    if (value.typeId() == QMetaType::QDate) return QDateTime(value.toDate(), QTime(0, 0));
    static const QDate dayZero(1899, 12, 30);
    // A bare time is set on day zero, so the result is valid and its time part can be formatted;
    // its date means nothing.
    if (value.typeId() == QMetaType::QTime) return QDateTime(dayZero, value.toTime());
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        // Each format has to match the whole text, so "5.3.2024" fails the two formats with a time
        // and is taken by the third, at midnight. The day and month may have one digit, the year
        // needs four.
        for (const char* format : {"d.M.yyyy H:mm:ss", "d.M.yyyy H:mm", "d.M.yyyy", "yyyy-MM-ddTHH:mm:ss"}) {
            const QDateTime dt = QDateTime::fromString(text, QLatin1String(format));
            if (dt.isValid()) return dt;
        }
        for (const char* format : {"H:mm:ss", "H:mm"}) {
            const QTime t = QTime::fromString(text, QLatin1String(format));
            if (t.isValid()) return QDateTime(dayZero, t);
        }
        // What is left is a day count written as text. The fraction is the time of day: 1.5
        // becomes 31 December 1899, 12:00.
        double days = 0;
        if (!TryTextToFloat(text, days)) return {};
        return QDateTime(dayZero, QTime(0, 0)).addMSecs(qint64(std::llround(days * 86400000.0)));
    }
    bool ok = false;
    const double days = value.toDouble(&ok);
    // Infinity, NaN and counts beyond three million days in either direction stop here, because
    // the rounding to whole milliseconds below needs a finite number that fits into 64 bits.
    if (!ok || !std::isfinite(days) || std::abs(days) > 3e6) return {};
    return QDateTime(dayZero, QTime(0, 0)).addMSecs(qint64(std::llround(days * 86400000.0)));
}

// An integer argument; the default for a missing one, 0 for one that is no number.
int frInt(const QVariant& value, int defaultValue = 0)
{
    // The default stands only for a Null argument. An unreadable text still gives 0, also where
    // the caller's default is 2, as in ufSmoothTime.
    if (value.isNull() || !value.isValid()) return defaultValue;
    if (value.typeId() == QMetaType::QString) {
        double d = 0;
        return TryTextToFloat(value.toString().trimmed(), d) ? int(d) : 0;
    }
    bool ok = false;
    const double d = value.toDouble(&ok);
    // The conversion cuts towards zero and does not round: 2.9 gives 2 and -2.9 gives -2.
    return ok ? int(d) : 0;
}

// An amount argument as Currency. A value that already is one passes through unchanged and so
// never takes the way over double; text is parsed, other types go through double, and whatever
// cannot be read, Null included, becomes the default Currency.
Currency frCurrency(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<Currency>()) return value.value<Currency>();
    if (value.typeId() == QMetaType::QString) {
        Currency c;
        return Currency::tryParse(value.toString(), &c) ? c : Currency();
    }
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? Currency::fromDouble(d) : Currency();
}

// A field part that the filters may write into a condition: a column name, qualified or not.
bool frFieldName(const QString& field)
{
    // The loop below would let an empty name pass, and a condition without a column would follow
    // from it.
    if (field.isEmpty()) return false;
    // The name goes into the condition text without quotes, so only letters, digits, underscore
    // and dot are let through. A list such as "SAMMELNR;ID", which the order functions take, is
    // refused here.
    for (const QChar c : field)
        if (!c.isLetterOrNumber() && c != u'_' && c != u'.') return false;
    return true;
}

// Writes a value as an SQL string literal: a'b becomes 'a''b'. Without the doubling, an apostrophe
// in the value would end the literal early and break the condition.
QString frQuoted(const QString& value)
{
    QString text = value;
    return u'\'' + text.replace(u'\'', QLatin1String("''")) + u'\'';
}

// "ddmm" as "dd.mm"; empty for an empty slot.
QString frTagMonat(const QString& slot)
{
    // Slices by position: "1505" gives "15.05", and whatever follows the fourth character is
    // dropped.
    const QString s = slot.trimmed();
    if (s.isEmpty()) return QString();
    return s.left(2) + u'.' + s.mid(2, 2);
}

// The earliest time of a visit window (option 58); 06:00 when it cannot be read as a time.
QTime frEarliest()
{
    const QString text = GetOptionStr(kOptionRouteStartzeit).trimmed();
    // The last format accepts a bare hour, so an option text of "7" means 07:00.
    for (const char* format : {"H:mm", "H:mm:ss", "H"}) {
        const QTime t = QTime::fromString(text, QLatin1String(format));
        if (t.isValid()) return t;
    }
    return QTime(6, 0);
}

void frEmpty(QBuffer& buffer)
{
    // QBuffer ignores setData while it is open, so the order close, set, open matters. It is
    // opened for reading and writing because the decryption writes into it and the picture is read
    // from the same buffer later.
    buffer.close();
    buffer.setData(QByteArray());
    buffer.open(QIODevice::ReadWrite);
}

} // namespace

// Adds this layer's declarations to the module's list. The list only describes functions; what a
// call does is decided by userFunctionTable. UF_PREIS, for example, is declared here without a
// table entry, so at this level its call goes on to the inherited operation.
void TDMFR::RegisterUserFunctions()
{
    // The inherited declarations come first, as the contract of this operation asks, and so stand
    // ahead of this layer's in UserFunctionList.
    TDMFRMaster::RegisterUserFunctions();
    for (const auto& row : kDeclarations) {
        QString help;
        // A row without its own help takes the kFilterHelp lines. The separator is put before each
        // line except the first, so the text does not end with a line break.
        if (row[1])
            help = QString::fromUtf8(row[1]);
        else
            for (const char* line : kFilterHelp)
                help += (help.isEmpty() ? QString() : QStringLiteral("\r\n")) + QString::fromUtf8(line);
        // The literals hold umlauts in UTF-8, hence the explicit conversion of both texts.
        AddUserFunction(QString::fromUtf8(row[0]), help);
    }
}

// Maps a function name to its handler. A new function needs a handler with this signature and an
// entry here, and a row in kDeclarations if it is to be listed with its help.
const QHash<QString, TDMFR::UserFunction>& TDMFR::userFunctionTable()
{
    // Built once, on the first call, and shared by all modules of this class. The keys have to be
    // in capitals, because ExecuteUserFunction looks up the name in capitals; a key with a small
    // letter would never be found.
    static const QHash<QString, UserFunction> table = {
        {QStringLiteral("UF_UHRZEIT"), &TDMFR::ufUhrzeit},
        {QStringLiteral("UF_LAND"), &TDMFR::ufLand},
        {QStringLiteral("UF_DECRYPTSIGNATURE"), &TDMFR::ufDecryptSignature},
        {QStringLiteral("UF_DECRYPTSIGNATURE2"), &TDMFR::ufDecryptSignature2},
        {QStringLiteral("UF_DECRYPTSIGNATURE3"), &TDMFR::ufDecryptSignature3},
        {QStringLiteral("UF_EINAUS"), &TDMFR::ufEinAus},
        {QStringLiteral("UF_CALCSTATISTIK"), &TDMFR::ufCalcStatistik},
        {QStringLiteral("UF_SHOWSTATISTIK"), &TDMFR::ufShowStatistik},
        {QStringLiteral("UF_CLEARSTATISTIK"), &TDMFR::ufClearStatistik},
        {QStringLiteral("UF_RECHZEITRAUM"), &TDMFR::ufRechZeitraum},
        {QStringLiteral("UF_STRINGFELD"), &TDMFR::ufStringfeld},
        {QStringLiteral("UF_GETCURRENTFIELD"), &TDMFR::ufGetCurrentField},
        {QStringLiteral("UF_GETCURRENTANLAGE"), &TDMFR::ufGetCurrentAnlage},
        {QStringLiteral("UF_LOCATE"), &TDMFR::ufLocate},
        {QStringLiteral("UF_LOCALFILTER"), &TDMFR::ufLocalFilter},
        {QStringLiteral("UF_FILTER"), &TDMFR::ufFilter},
        {QStringLiteral("UF_NOTFILTER"), &TDMFR::ufNotFilter},
        {QStringLiteral("UF_ORDER"), &TDMFR::ufOrder},
        {QStringLiteral("UF_DBORDER"), &TDMFR::ufDBOrder},
        {QStringLiteral("UF_KKZ"), &TDMFR::ufKKZ},
        {QStringLiteral("UF_KKZ1"), &TDMFR::ufKKZ1},
        {QStringLiteral("UF_KEHRTAG"), &TDMFR::ufKehrtag},
        {QStringLiteral("UF_MITARBEITERNAME"), &TDMFR::ufMitarbeiterName},
        {QStringLiteral("UF_MITARBEITERFUERTERMIN"), &TDMFR::ufMitarbeiterFuerTermin},
        {QStringLiteral("UF_ADRESSBUCHFUERTERMIN"), &TDMFR::ufAdressbuchFuerTermin},
        {QStringLiteral("UF_ZEIT"), &TDMFR::ufZeit},
        {QStringLiteral("UF_SMOOTHTIME"), &TDMFR::ufSmoothTime},
        {QStringLiteral("UF_ZEITANZEIGE"), &TDMFR::ufZeitanzeige},
        {QStringLiteral("UF_QRCODE"), &TDMFR::ufQRCode},
        {QStringLiteral("UF_LOADSELECTEDANLAGE"), &TDMFR::ufLoadSelectedAnlage},
        {QStringLiteral("UF_CLOSEDATASET"), &TDMFR::ufCloseDataSet},
    };
    return table;
}

bool TDMFR::ExecuteUserFunction(const QString& Name, QVariantList& Params, QVariant& Val)
{
    // For an unknown name QHash::value returns a null member pointer, which the next line tests.
    // Any spelling of a name reaches its handler: "UF_Zeit" and "uf_zeit" both look up "UF_ZEIT".
    const UserFunction function = userFunctionTable().value(Name.toUpper());
    if (!function) return TDMFRMaster::ExecuteUserFunction(Name, Params, Val);
    (this->*function)(Params, Val);
    // The handler's own result is not used: a name from the table counts as answered even when its
    // data set or field was not found. Such a handler tells the template about it through Val, if
    // at all.
    return true;
}

// --- time texts ------------------------------------------------------------------------------------------

bool TDMFR::ufUhrzeit(QVariantList& Params, QVariant& Val)
{
    QString patterns = GetParamStr(Params, 2, true);
    // A format given as a quoted script literal loses one matching pair of quotes: 'hh:mm' becomes
    // hh:mm. The length test keeps a single quote character from counting as both ends.
    if (patterns.size() >= 2 && (patterns.front() == u'\'' || patterns.front() == u'"') &&
        patterns.back() == patterns.front())
        patterns = patterns.mid(1, patterns.size() - 2);
    Val = FormatVonBisZeit(frInt(GetParam(Params, 0, true)), frInt(GetParam(Params, 1, true)), patterns);
    return true;
}

bool TDMFR::ufZeit(QVariantList& Params, QVariant& Val)
{
    const QDateTime zeit = frDateTime(GetParam(Params, 0, true));
    // The time is the first argument of the template but the second of the formatter. A missing
    // rounding type counts as 0.
    Val = zeit.isValid() ? FormatTimeRounded(frInt(GetParam(Params, 1, true)), zeit) : QString();
    return true;
}

bool TDMFR::ufSmoothTime(QVariantList& Params, QVariant& Val)
{
    const QDateTime zeit = frDateTime(GetParam(Params, 0, true));
    // Without further arguments the window is 2 hours long with an offset of 0.
    const int stunden = frInt(GetParam(Params, 1, true), 2);
    const int minOffset = frInt(GetParam(Params, 2, true), 0);
    // The lower limit from option 58 is read anew for each call and handed over as a time, so the
    // formatter never sees an unreadable option text.
    Val = zeit.isValid() ? FormatHourWindow(stunden, minOffset, zeit, frEarliest()) : QString();
    return true;
}

bool TDMFR::ufZeitanzeige(QVariantList& Params, QVariant& Val)
{
    const QDateTime datum = frDateTime(GetParam(Params, 0, true));
    // A missing VonZeit counts as 2 and a missing BisZeit as 0; the date-time comes last here.
    Val = datum.isValid() ? FormatTerminZeit(frInt(GetParam(Params, 1, true), 2),
                                             frInt(GetParam(Params, 2, true), 0), datum)
                          : QString();
    return true;
}

// The argument holds slots of the form "ddmm" separated by "+". Monat is the number of the slot
// that GetField takes out, and frTagMonat puts the dot in; an empty slot prints nothing.
bool TDMFR::ufKehrtag(QVariantList& Params, QVariant& Val)
{
    // MitJahr (the third argument) does not change the text
    Val = frTagMonat(GetField(GetParamStr(Params, 0, true), u'+', frInt(GetParam(Params, 1, true), 0)));
    return true;
}

bool TDMFR::ufKKZ(QVariantList& Params, QVariant& Val)
{
    const QString code = GetParamStr(Params, 0, true);
    // Only the first character of the argument counts. An empty argument is replaced by a blank,
    // because front() must not be called on an empty string.
    const QString zeichen =
        GetKehrschemaZeichen(code.isEmpty() ? QChar(u' ') : code.front(), QChar(u' '), false);
    // A sign of "-" is printed as nothing here. This is the only difference from ufKKZ1, which
    // prints the "-".
    Val = zeichen == QLatin1String("-") ? QString() : zeichen;
    return true;
}

bool TDMFR::ufKKZ1(QVariantList& Params, QVariant& Val)
{
    const QString code = GetParamStr(Params, 0, true);
    // The same look-up as in ufKKZ, with the sign handed on as it is, "-" included.
    Val = GetKehrschemaZeichen(code.isEmpty() ? QChar(u' ') : code.front(), QChar(u' '), false);
    return true;
}

bool TDMFR::ufRechZeitraum(QVariantList& Params, QVariant& Val)
{
    // "J" in the first argument suppresses the period text; any other value, also a missing one,
    // prints it from option 56 and the two numbers that follow.
    if (GetParamStr(Params, 0, true) == QLatin1String("J")) {
        Val = QString();
        return true;
    }
    Val =
        GetAbrechnungszeitraumText(GetOptionInt(kOptionAbrechnungszeitraum), frInt(GetParam(Params, 1, true)),
                                   frInt(GetParam(Params, 2, true)), QString(), false);
    return true;
}

bool TDMFR::ufLand(QVariantList& Params, QVariant& Val)
{
    // The argument goes on as a variant and not as text, so GetCountryName sees the type the field
    // delivered.
    Val = GetCountryName(GetParam(Params, 0, true));
    return true;
}

bool TDMFR::ufQRCode(QVariantList& Params, QVariant& Val)
{
    // The order of the arguments is that of the declaration: BIC, IBAN, Empfaenger, Kundendaten,
    // Betrag, Text. Only the amount keeps a number type; a missing one becomes the default
    // Currency.
    Val = BuildEpcQrText(GetParamStr(Params, 0, true), GetParamStr(Params, 1, true),
                         GetParamStr(Params, 2, true), GetParamStr(Params, 3, true),
                         frCurrency(GetParam(Params, 4, true)), GetParamStr(Params, 5, true));
    return true;
}

// --- data sets -------------------------------------------------------------------------------------------

bool TDMFR::ufEinAus(QVariantList& Params, QVariant&)
{
    // References to data sets are read with Evaluate off, here and in the functions below.
    // Evaluated, "[Firma."NAME1"]" would turn into the firm's name, and FindReportDataSet would
    // have no reference left to resolve.
    data::DataSet* ds = FindReportDataSet(GetParamStr(Params, 1, false));
    // A reference that leads to no data set is passed over in silence: the call counts as answered
    // and the report goes on.
    if (!ds) return true;
    // a data set that cannot open is the report's error
    if (frInt(GetParam(Params, 0, true)) == 1)
        ds->Open();
    else
        ds->Close();
    return true;
}

bool TDMFR::ufCloseDataSet(QVariantList& Params, QVariant&)
{
    // The argument may be the bare name of the data set or a field reference, since
    // FindReportDataSet resolves both.
    if (data::DataSet* ds = FindReportDataSet(GetParamStr(Params, 0, false))) ds->Close();
    return true;
}

// Reads one named entry out of a text field that holds several. The first argument has to stay a
// reference, the second is the entry's name and is evaluated; Val stays Null when the data set or
// the field is not found.
bool TDMFR::ufStringfeld(QVariantList& Params, QVariant& Val)
{
    const QString reference = GetParamStr(Params, 0, false);
    Val = QVariant();
    data::DataSet* ds = FindReportDataSet(reference);
    if (!ds) return true;
    QString table, field;
    SplitFieldReference(reference, table, field);
    data::Field* f = ds->FindField(field);
    if (!f) return true;
    // The field's whole text is parsed again for each call, so the answer follows the current
    // record and nothing is kept between calls.
    TStringFields entries;
    entries.SetText(f->AsString());
    Val = entries.GetValue(GetParamStr(Params, 1, true));
    return true;
}

bool TDMFR::ufLocate(QVariantList& Params, QVariant& Val)
{
    const QString reference = GetParamStr(Params, 0, false);
    // False is set in advance, so each early return below reports "not found".
    Val = false;
    data::DataSet* ds = FindReportDataSet(reference);
    if (!ds) return true;
    QString table, field;
    // The data set is opened before the field is looked up and searched, and it stays open
    // afterwards. On success it stands on the record found, which is what the template's next
    // field accesses then read.
    SplitFieldReference(reference, table, field);
    // database errors are the report's
    if (!ds->Active()) ds->Open();
    if (!ds->FindField(field)) return true;
    // The search value is handed over as trimmed text whatever the type of the field.
    Val = ds->Locate(field, GetParamStr(Params, 1, true));
    return true;
}

// Builds the condition text for the three filter functions. For the field ORT, "Ulm" gives
// ORT='Ulm', "true" gives ORT='J' and an empty condition gives ORT IS NULL. The field name is
// written as it comes, so the callers check it with frFieldName first.
QString TDMFR::filterCondition(const QString& Field, const QString& Condition, bool Whole)
{
    // This test has to come first: a condition in parentheses is complete SQL, and the field is
    // then not added to it. With Whole off the same text is treated as a plain value and quoted.
    if (Whole && Condition.startsWith(u'(')) return Condition;
    if (Condition.isEmpty()) return Field + QStringLiteral(" IS NULL");
    if (Condition.compare(u"True", Qt::CaseInsensitive) == 0) return Field + QStringLiteral("='J'");
    if (Condition.compare(u"False", Qt::CaseInsensitive) == 0) return Field + QStringLiteral("='N'");
    // Numbers are quoted as well: 12 gives ORT='12'.
    return Field + u'=' + frQuoted(Condition);
}

bool TDMFR::ufFilter(QVariantList& Params, QVariant& Val)
{
    // "0" takes this field's condition away, "2" removes all conditions of the filter, and any
    // other value sets the condition.
    const QString einAus = GetParamStr(Params, 0, true);
    const QString reference = GetParamStr(Params, 1, false);
    Val = false;
    data::DataSet* ds = FindReportDataSet(reference);
    // The filter is searched for among the children of the data set's owner, so a data set without
    // an owner cannot be filtered this way.
    if (!ds || !ds->parent()) return true;
    QString table, field;
    SplitFieldReference(reference, table, field);
    if (!frFieldName(field)) return true;
    // Data set and filter are paired by name only: the first two characters are replaced, so
    // "TAFirma" leads to "FLTFirma". Renaming one of the two components without the other cuts the
    // connection.
    auto* filter = ds->parent()->findChild<TZPFilter*>(QStringLiteral("FLT") + ds->objectName().mid(2),
                                                       Qt::FindDirectChildrenOnly);
    if (!filter) return true;
    if (einAus == QLatin1String("0")) {
        // Only the condition stored under this field goes; the others remain, and the filter's
        // active state is not touched.
        filter->RemoveCondition(field);
    } else if (einAus == QLatin1String("2")) {
        filter->ClearConditions();
        filter->SetActive(true);
    } else {
        // The field name doubles as the name of the condition, which is what lets a later call
        // with "0" remove exactly this one.
        filter->AddNamedCondition(field, filterCondition(field, GetParamStr(Params, 2, true), true));
        filter->SetActive(true);
    }
    // The answer is the state of the filter as a whole, not whether this one condition was set. It
    // can therefore still be True after a removal.
    Val = filter->Active();
    return true;
}

bool TDMFR::ufNotFilter(QVariantList& Params, QVariant&)
{
    const QString einAus = GetParamStr(Params, 0, true);
    const QString reference = GetParamStr(Params, 1, false);
    data::DataSet* ds = FindReportDataSet(reference);
    if (!ds) return true;
    QString table, field;
    SplitFieldReference(reference, table, field);
    // A field part still in double quotes is reduced to the text between the first two of them:
    // "ORT" in quotes becomes ORT. frFieldName would refuse the quotes.
    if (field.startsWith(u'"')) field = field.section(u'"', 1, 1);
    if (!frFieldName(field)) return true;
    // The filter is taken from this module itself, where ufFilter looks in the owner of the data
    // set.
    auto* filter =
        findChild<TZPFilter*>(QStringLiteral("FLT") + ds->objectName().mid(2), Qt::FindDirectChildrenOnly);
    if (!filter) return true;
    // Only "0" removes; every other value adds the negated condition, for example (not ORT='Ulm').
    // Whole is off, so the value is always compared with the field. The name is the field again,
    // the same one ufFilter uses for its condition.
    if (einAus == QLatin1String("0"))
        filter->RemoveCondition(field);
    else
        filter->AddNamedCondition(field, QStringLiteral("(not ") +
                                             filterCondition(field, GetParamStr(Params, 2, true), false) +
                                             u')');
    return true;
}

// Filters the records inside the data set through its own Filter property. The statement and the
// TZPFilter conditions that join it are not touched, so this works also for a data set without a
// matching filter component.
bool TDMFR::ufLocalFilter(QVariantList& Params, QVariant& Val)
{
    // Unlike in ufFilter, the switch is read without evaluation, so the template has to pass the
    // literal digit.
    const QString einAus = GetParamStr(Params, 0, false);
    const QString reference = GetParamStr(Params, 1, false);
    Val = false;
    data::DataSet* ds = FindReportDataSet(reference);
    if (!ds) return true;
    QString table, field;
    SplitFieldReference(reference, table, field);
    if (!frFieldName(field)) return true;
    const QString condition = GetParamStr(Params, 2, true);
    QString text = filterCondition(field, condition, true);
    // A Boolean field is tested by its truth; the yes/no columns of the database hold "J" or "N".
    if (data::Field* f = ds->FindField(field); f && f->DataType() == data::FieldType::Boolean) {
        // Replaces the 'J' and 'N' comparisons that filterCondition made. Other conditions on a
        // Boolean field, such as one in parentheses, keep their text.
        if (condition.compare(u"True", Qt::CaseInsensitive) == 0) text = field + QStringLiteral("=TRUE");
        if (condition.compare(u"False", Qt::CaseInsensitive) == 0) text = field + QStringLiteral("=FALSE");
    }
    // The text is set before the switch, so filtering never starts with the condition of an
    // earlier call. With a switch other than "1" the new text is stored but filtering is off.
    ds->SetFilter(text);
    ds->SetFiltered(einAus == QLatin1String("1"));
    Val = ds->Filtered();
    return true;
}

// Sorts the records the data set has already loaded, without changing its statement. With
// 'SAMMELNR;ID' and '01' the lists become SAMMELNR ascending and ID descending.
bool TDMFR::ufOrder(QVariantList& Params, QVariant&)
{
    const QString reference = GetParamStr(Params, 0, false);
    data::DataSet* ds = FindReportDataSet(reference);
    if (!ds) return true;
    QString table, field;
    SplitFieldReference(reference, table, field);
    // The field part can name several columns separated by ";"; quotes go and empty parts are
    // skipped.
    const QStringList fields = field.remove(u'"').split(u';', Qt::SkipEmptyParts);
    // AufAb is read without evaluation and can therefore still carry the apostrophes of the script
    // literal. They have to go, because each position of the text belongs to one field.
    const QString aufAb = GetParamStr(Params, 1, false).remove(u'\'');
    if (!ds->Active()) ds->Open();
    QList<bool> ascending;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // One unknown column ends the call before anything is sorted, so the data set keeps the
        // order it had.
        if (!ds->FindField(fields.at(i))) return true;
        // A field without a digit of its own sorts ascending, as does "0"; any other character
        // means descending.
        ascending << (i >= aufAb.size() || aufAb.at(i) == u'0');
    }
    if (!fields.isEmpty()) ds->DoSort(fields, ascending);
    return true;
}

// Sorts in the database: the ORDER BY of the statement is replaced and the data set is opened
// again, so its records are read anew and the earlier position is lost.
bool TDMFR::ufDBOrder(QVariantList& Params, QVariant&)
{
    const QString reference = GetParamStr(Params, 0, false);
    // Only a Firebird data set has a statement that can be rewritten. For any other kind, as for
    // an unknown reference, the cast gives nullptr and the call does nothing.
    auto* ds = qobject_cast<fb::FibDataSet*>(FindReportDataSet(reference));
    if (!ds) return true;
    QString table, field;
    SplitFieldReference(reference, table, field);
    const QStringList fields = field.remove(u'"').split(u';', Qt::SkipEmptyParts);
    // This check comes before Close, so a call without fields leaves the data set open and in its
    // old order.
    if (fields.isEmpty()) return true;
    const QString aufAb = GetParamStr(Params, 1, false).remove(u'\'');
    ds->Close();
    // The named conditions stay outside the statement and join it again when it opens.
    QString sql = ds->SelectSQL();
    // Everything from the first "ORDER BY " in capitals is cut off. That also removes the clause
    // of an earlier call, so repeated calls do not pile up clauses.
    const qsizetype cut = sql.indexOf(QLatin1String("ORDER BY "));
    if (cut > 0) sql.truncate(cut);
    QStringList parts;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // With 'SAMMELNR;ID' and '01' the clause reads ORDER BY SAMMELNR , ID  DESC; the extra
        // blanks mean nothing to SQL. The columns are not looked up first, so an unknown one shows
        // itself as an error on Open.
        const bool descending = i < aufAb.size() && aufAb.at(i) != u'0';
        parts << fields.at(i) + u' ' + (descending ? QStringLiteral(" DESC ") : QString());
    }
    ds->SetSelectSQL(sql + QStringLiteral("\r\nORDER BY ") + parts.join(QStringLiteral(", ")));
    // database errors are the report's
    ds->Open();
    return true;
}

// --- employees -------------------------------------------------------------------------------------------

bool TDMFR::ufMitarbeiterName(QVariantList& Params, QVariant& Val)
{
    const QString kurz = GetParamStr(Params, 0, true);
    // An unevaluated "1" as second argument asks for the first name. The argument is optional:
    // without it GetParamStr gives an empty text and TITELNAME is used.
    const QString column = GetParamStr(Params, 1, false) == QLatin1String("1") ? QStringLiteral("VORNAME")
                                                                               : QStringLiteral("TITELNAME");
    // The employee table is opened by the first call that needs it and left open for the next
    // ones.
    if (!TAMitarbeiter->Active()) TAMitarbeiter->Open();
    const QVariant name = TAMitarbeiter->Lookup(QStringLiteral("BEZEICHNUNG"), kurz, column);
    Val = name.isNull() ? QString() : name.toString();
    return true;
}

// The shared part of the two look-ups "as of a date". Both queries have a Datum parameter and
// deliver VORNAME and SUCHNAME; they differ in the name of the key parameter, which the caller
// passes.
QVariant TDMFR::mitarbeiterFuerTermin(TZPQuery* Query, const char* KeyParam, const QVariantList& Params)
{
    // Binding, running and reading all lie inside the try, so any standard exception among them
    // ends in an empty name and the printout goes on.
    try {
        Query->Close();
        Query->ParamByName(QString::fromLatin1(KeyParam)).SetValue(GetParamStr(Params, 0, true));
        const QDateTime datum = frDateTime(GetParam(Params, 1, true));
        // A date that cannot be read is passed on as its text, which leaves the decision to the
        // query instead of dropping the call here.
        Query->ParamByName(QStringLiteral("Datum"))
            .SetValue(datum.isValid() ? QVariant(datum) : QVariant(GetParamStr(Params, 1, true)));
        Query->ExecQuery();
        QString name;
        // Only the first row counts, and no row leaves the name empty. An unevaluated "1" as third
        // argument chooses VORNAME, otherwise it is SUCHNAME.
        if (!Query->Eof())
            name = Query
                       ->FieldByName(GetParamStr(Params, 2, false) == QLatin1String("1")
                                         ? QStringLiteral("VORNAME")
                                         : QStringLiteral("SUCHNAME"))
                       .AsString();
        Query->Close();
        return name;
    } catch (const std::exception&) {
        // a template that names no employee or no date prints no name
        Query->Close();
        // The query has been closed on this path too, so the next call starts from the same state
        // as after a success.
        return QString();
    }
}

bool TDMFR::ufMitarbeiterFuerTermin(QVariantList& Params, QVariant& Val)
{
    // The key name has to match the parameter in the query's statement (:Bezeichnung);
    // ufAdressbuchFuerTermin passes "ID" for the same reason.
    Val = mitarbeiterFuerTermin(SPGetMitarbeiterFuerTermin, "Bezeichnung", Params);
    return true;
}

bool TDMFR::ufAdressbuchFuerTermin(QVariantList& Params, QVariant& Val)
{
    Val = mitarbeiterFuerTermin(SPGetAdressbuchFuerTermin, "ID", Params);
    return true;
}

// --- signatures ------------------------------------------------------------------------------------------

bool TDMFR::decryptSignature(QVariantList& Params, QVariant& Val, int Index)
{
    // Index 0 to 2 chooses the buffer that GetSignatureStream and its two siblings stand for. It
    // is emptied before anything is looked up, so a record without a signature never shows the
    // picture of the record before it.
    QBuffer* stream = signature(Index);
    frEmpty(*stream);
    Val = false;
    const QString reference = GetParamStr(Params, 0, false);
    const QString keyReference = GetParamStr(Params, 1, false);
    data::DataSet* ds = FindReportDataSet(reference);
    // The key field may belong to another data set than the picture, so each reference is resolved
    // by itself.
    data::DataSet* keySet = FindReportDataSet(keyReference);
    QString table, field, keyField;
    SplitFieldReference(reference, table, field);
    // The table part is overwritten by the second split and not needed; only the two field names
    // are used below.
    SplitFieldReference(keyReference, table, keyField);
    data::Field* picture = ds ? ds->FindField(field) : nullptr;
    data::Field* key = keySet ? keySet->FindField(keyField) : nullptr;
    if (picture && !picture->IsNull() && key) {
        // The signing device encrypted the picture with the key field's time written so, to the second,
        // also where the data set shows that field as a whole day.
        auto* dateField = dynamic_cast<TZPDateField*>(key);
        // The field's display setting is remembered and put back right after the value is read,
        // because the report prints the same field object and would otherwise show a time there.
        const bool withTime = dateField && dateField->WithTime();
        if (dateField) dateField->SetWithTime(true);
        // The format is part of the key: 5 March 2024, 7:08:09 has to become "05.03.2024
        // 07:08:09". Any other spelling gives a different key text.
        const QString keyText = key->AsDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        if (dateField) dateField->SetWithTime(withTime);
        TSignature crypt(nullptr, keyText);
        QBuffer source;
        source.setData(picture->Value().toByteArray());
        source.open(QIODevice::ReadOnly);
        // True is reported only after a successful decryption. On a failure the buffer is emptied
        // again, so that no partly written picture remains in it.
        if (crypt.DecryptUnzipStream(source, *stream))
            Val = true;
        else
            frEmpty(*stream);
    }
    // Writing leaves the position at the end. The reader of the picture starts at the beginning,
    // and after a failure it finds an open, empty buffer.
    stream->seek(0);
    return true;
}

bool TDMFR::ufDecryptSignature(QVariantList& Params, QVariant& Val)
{
    return decryptSignature(Params, Val, 0);
}

bool TDMFR::ufDecryptSignature2(QVariantList& Params, QVariant& Val)
{
    return decryptSignature(Params, Val, 1);
}

bool TDMFR::ufDecryptSignature3(QVariantList& Params, QVariant& Val)
{
    return decryptSignature(Params, Val, 2);
}

// --- windows and statistics ------------------------------------------------------------------------------

bool TDMFR::ufGetCurrentField(QVariantList& Params, QVariant& Val)
{
    // The reference itself is the question to the program's windows, so it must not be evaluated
    // against the report.
    const QString request = GetParamStr(Params, 0, false);
    const QVariant answer = SendProgramMessage(MSG_GET_FIELD_VALUE, request, this);
    // An answer equal to the request is taken as no answer and becomes Null, so the template does
    // not print its own reference text.
    Val = answer == QVariant(request) ? QVariant() : answer;
    return true;
}

bool TDMFR::ufGetCurrentAnlage(QVariantList& Params, QVariant& Val)
{
    const QString request = GetParamStr(Params, 0, false);
    const QVariant answer = SendProgramMessage(MSG_GET_ANLAGE_VALUE, request, this);
    // The same rule as in ufGetCurrentField: the request coming back unchanged means Null.
    Val = answer == QVariant(request) ? QVariant() : answer;
    return true;
}

bool TDMFR::ufLoadSelectedAnlage(QVariantList&, QVariant& Val)
{
    // A reference to the shared selection: what is written here is seen by everyone who reads
    // ReportSelection afterwards.
    TReportSelection& selection = ReportSelection();
    // The order of this list is the order of the parts in the answer, so a new or moved entry
    // shifts the meaning of all that follow.
    QVariant* values[] = {&selection.AnlageObjekt,   &selection.AnlageFang,     &selection.AnlageFeuer,
                          &selection.AnlageEmission, &selection.AnlageMangel,   &selection.AnlageErledigt,
                          &selection.AnlagePartei,   &selection.AnlageCurrentID};
    // The old values go before the question is asked. Without an answer the selection is then Null
    // and not that of an earlier call.
    for (QVariant* value : values)
        *value = QVariant();
    const QVariant answer = SendProgramMessage(MSG_GET_TEXT, Val, this);
    if (answer.isNull() || !answer.isValid() || answer.toString().isEmpty()) return true;
    // Empty parts are kept, so the positions hold: "A;;C" sets AnlageObjekt to "A", AnlageFang to
    // an empty text and AnlageFeuer to "C".
    const QStringList parts = answer.toString().split(u';');
    // Limited by both lengths: a short answer leaves the remaining values Null, and surplus parts
    // are ignored.
    for (qsizetype i = 0; i < parts.size() && i < qsizetype(std::size(values)); ++i)
        *values[i] = parts.at(i);
    return true;
}

bool TDMFR::ufCalcStatistik(QVariantList& Params, QVariant&)
{
    // Statistik() creates the module on first use and keeps it, so the objects of successive calls
    // gather in the same one. With no statistics module registered the call does nothing.
    if (ICalcStatistik* statistik = Statistik()) statistik->AddObjekt(GetParamStr(Params, 0, true));
    return true;
}

bool TDMFR::ufShowStatistik(QVariantList&, QVariant&)
{
    if (ICalcStatistik* statistik = Statistik()) statistik->ShowChart();
    return true;
}

bool TDMFR::ufClearStatistik(QVariantList&, QVariant&)
{
    if (ICalcStatistik* statistik = Statistik()) {
        // The old figures are cleared before the parameters are asked for, so a new run does not
        // start on top of the last one.
        statistik->Clear();
        statistik->AskParameters();
    }
    return true;
}
