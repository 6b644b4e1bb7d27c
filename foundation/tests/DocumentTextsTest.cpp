/*
 * Checks the routines that build texts for letters, invoices, appointments and payment slips,
 * together with number proposals, document paths and small parsers. Most tests run a table of
 * inputs and expected texts; those that need a record use a memory table. Appointment formats and
 * the registry root folder outlast a single call, so the tests that change them reset them at the
 * end. Option values are supplied through a scope object that has to live as long as the calls
 * that read them.
 */
#include "foundation/texts/DocumentTexts.h"

#include "ProgramValuesScope.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "platform/registry/Registry.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A memory table with text fields of the given names, opened and holding one record of the values.
class OneRecord
{
public:
    OneRecord(std::initializer_list<std::pair<const char*, QVariant>> fields)
    {
        QVariantList values;
        // Definitions and values are collected in the same loop, so their order matches when the
        // record is appended. The definitions must be complete before the table is opened.
        for (const auto& [name, value] : fields) {
            table.FieldDefs().Add(QString::fromUtf8(name), data::FieldType::String, 300);
            values.append(value);
        }
        table.Open();
        table.AppendRecord(values);
    }
    data::MemTable table;
};

TEST(DocumentTexts, GetStiegeGeschossWgsnr)
{
    // Empty parts at the front are dropped with their slash, but once a part is present the later
    // slashes stay: "A" with no floor and number 3 gives "A//3", so the position of each part
    // remains readable.
    const struct
    {
        const char *stiege, *geschoss, *wgsnr, *expected;
    } cases[] = {{"A", "1", "2", "A/1/2"}, {"", "1", "2", "1/2"}, {"A", "", "3", "A//3"},
                 {"", "", "3", "3"},       {"A", "", "", "A//"},  {"", "", "", ""}};
    for (const auto& c : cases) {
        OneRecord record{{"STIEGE", s(c.stiege)}, {"GESCHOSS", s(c.geschoss)}, {"WGSNR", s(c.wgsnr)}};
        EXPECT_EQ(GetStiegeGeschossWgsnr(record.table), s(c.expected)) << c.expected;
    }
}

TEST(DocumentTexts, ApplyEmailSyntaxFillsTheCalculatedTexts)
{
    data::MemTable invoices;
    invoices.FieldDefs().Add(QStringLiteral("EMAILSYNTAX"), data::FieldType::String, 600);
    invoices.FieldDefs().Add(QStringLiteral("RECHNR"), data::FieldType::String, 20);
    invoices.FieldDefs().Add(QStringLiteral("RENR"), data::FieldType::Integer);
    invoices.FieldDefs().Add(QStringLiteral("DATUM"), data::FieldType::Date);
    invoices.FieldDefs().Add(QStringLiteral("Auftragsreferenz"), data::FieldType::String, 20);
    for (const char* name : {"TextBetreff", "TextDateiname", "TextAnrede"})
        invoices.AddField<data::StringField>(QString::fromUtf8(name), data::FieldKind::Calculated)
            ->SetSize(300);
    // Assigned before the table is opened, so that the texts are worked out for each record
    // appended below.
    invoices.OnCalcFields = [](data::DataSet& dataSet) { ApplyEmailSyntax(dataSet); };
    invoices.Open();

    const QString longText(300, u'x');
    // The parts are split at ";" and the letter before the colon chooses the target field: B the
    // subject, D the file name, A the salutation. The unknown letter X has no effect, and
    // "#rechnr" shows that case does not matter.
    invoices.AppendRecord({s("B:Rechnung #RENR vom #DATUM;D:RE_#rechnr;G:#KUNDE;X:y;A:") + longText,
                           s("2024/17"), 17, QDate(2024, 3, 12), QVariant()});
    EXPECT_EQ(invoices.FieldByName(s("TextBetreff"))->AsString(), s("Rechnung 17 vom 12.03.2024"));
    EXPECT_EQ(invoices.FieldByName(s("TextDateiname"))->AsString(), s("RE_2024/17"));
    // 253 characters plus the two of "A:" make 255, so the long salutation is cut although its
    // field could hold 300.
    EXPECT_EQ(invoices.FieldByName(s("TextAnrede"))->AsString(), longText.left(253));

    // missing fields give empty texts; "#RECHNR" is replaced before "#RENR" could match inside it
    invoices.AppendRecord(
        {s("B:#KUNDE|#AUFTRAG|#RECHNR|#ReNr|#id"), s("R-1"), 5, QVariant(), s("Auftrag 9")});
    EXPECT_EQ(invoices.FieldByName(s("TextBetreff"))->AsString(), s("|Auftrag 9|R-1|5|"));
    // This syntax has no D part, so the file name is empty and nothing is carried over from the
    // previous record.
    EXPECT_EQ(invoices.FieldByName(s("TextDateiname"))->AsString(), QString());
}

TEST(DocumentTexts, ReplaceObjektPlaceholders)
{
    OneRecord object{{"ADRESSE", s("Hauptstraße 1")}, {"PLZ", s("8010")},   {"ORT", s("Graz")},
                     {"TITELNAME", s("Huber")},       {"NAME2", s("Anna")}, {"LIEFERDATUM", QVariant()}};
    // A field that exists but is NULL gives an empty text, while a placeholder whose field is
    // missing stays in the text as written. Names match in any case.
    EXPECT_EQ(
        ReplaceObjektPlaceholders(
            object.table, s("[objektadresse] - [ObjektName]/[OBJEKTNAME2]/[ObjektName3]/[Lieferdatum]")),
        s("Hauptstraße 1, 8010 Graz - Huber/Anna/[ObjektName3]/"));
    EXPECT_EQ(ReplaceObjektPlaceholders(object.table, s("ohne Klammer ObjektName]")),
              s("ohne Klammer ObjektName]"));

    OneRecord noPlace{{"ADRESSE", s("Hauptstraße 1")}, {"PLZ", s("8010")}};
    // The address needs street, postcode and town. With ORT missing the whole placeholder stays
    // instead of giving half an address.
    EXPECT_EQ(ReplaceObjektPlaceholders(noPlace.table, s("[Objektadresse]")), s("[Objektadresse]"));
}

// Unlike the object placeholders, an unknown name disappears here. A stray "]" is dropped, and a
// "[" that is not closed removes the rest of the text.
TEST(DocumentTexts, ReplaceFieldPlaceholders)
{
    OneRecord person{{"ANREDE", s("Frau")}, {"NAME", s("Huber")}};
    const struct
    {
        const char *text, *expected;
    } cases[] = {
        {"Liebe [ANREDE] [name],", "Liebe Frau Huber,"},
        {"[FEHLT]Termin", "Termin"},
        {"a]b", "ab"},
        {"Termin [NAME", "Termin "},
        {"[[NAME]]", ""}, // the name "[NAME" is no field
        {"[]x", "x"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceFieldPlaceholders(s(c.text), person.table), s(c.expected)) << c.text;
}

TEST(DocumentTexts, GetNextFreeNummer)
{
    data::MemTable objects;
    objects.FieldDefs().Add(QStringLiteral("OBJEKTNR"), data::FieldType::String, 10);
    EXPECT_EQ(GetNextFreeNummer(objects, s("OBJEKTNR")), 1); // opened, and empty
    EXPECT_TRUE(objects.Active());

    // Only digits at the start count, after leading blanks: the values read are 12, 0, 30 and 0,
    // so the next number is 31. If "A77" counted as 77 it would be 78.
    for (const char* nr : {"12", "A77", " 30x", ""})
        objects.AppendRecord({s(nr)});
    objects.First();
    // The table is left on its second record so that the check below can show that the scan
    // returns to it.
    objects.Next();
    EXPECT_EQ(GetNextFreeNummer(objects, s("OBJEKTNR")), 31);
    EXPECT_EQ(objects.RecNo(), 2);
    EXPECT_FALSE(objects.ControlsDisabled());

    EXPECT_THROW(GetNextFreeNummer(objects, s("FEHLT")), data::EDatabaseError);
    // The controls must be enabled again after the exception too, or the table would stay cut off
    // from its display.
    EXPECT_FALSE(objects.ControlsDisabled());
}

TEST(DocumentTexts, EncodeUmlauts)
{
    // Each replacement has a dot on both sides, so two neighbours such as "öß" produce a double
    // dot between them.
    EXPECT_EQ(EncodeUmlauts(s("Größe Maß")), s("Gr.oe..ss.e.Ma.ss."));
    EXPECT_EQ(EncodeUmlauts(s("ÄÖÜ äöü")), s(".AE..OE..UE.."
                                             ".ae..oe..ue."));
    EXPECT_EQ(EncodeUmlauts(QString()), QString());
}

TEST(DocumentTexts, AddAreaCodeAndIfEmptyText)
{
    // A number that starts with 0 or + after its blanks already has a code and is left alone. An
    // empty area code still puts a blank in front.
    const struct
    {
        const char *areaCode, *number, *expected;
    } cases[] = {{"0316", "123456", "0316 123456"},
                 {"0316", " 0664 12", " 0664 12"}, // unchanged, blanks included
                 {"0316", "+43 1 234", "+43 1 234"},
                 {"0316", "   ", ""},
                 {"", "12", " 12"}};
    for (const auto& c : cases)
        EXPECT_EQ(AddAreaCode(s(c.areaCode), s(c.number)), s(c.expected)) << c.number;
    EXPECT_EQ(IfEmptyText(QString(), s("-")), s("-"));
    // A single blank is not empty, so the substitute is not used.
    EXPECT_EQ(IfEmptyText(s(" "), s("-")), s(" "));
}

TEST(DocumentTexts, FormatVonBisZeitChoosesThePatternByTheTimesGiven)
{
    // Five patterns separated by "/": start only, end only, both equal, two different times, no
    // time. A shorter list is matched from its end: "keine Zeit" alone serves as the no-time
    // pattern, and the other cases keep the built-in texts.
    const char* full = "von %s/bis %s/um %s/%s bis %s/-";
    const struct
    {
        // Times are numbers in the form HHMM, so 930 prints as 09:30. Two different times are
        // printed in the order given, even when the end lies before the start.
        int von, bis;
        const char *patterns, *expected;
    } cases[] = {
        {800, 0, "", "ab 08:00"},
        {0, 1200, "", "bis 12:00"},
        {800, 800, "", "ca. 08:00"},
        {800, 1200, "", "08:00-12:00"},
        {0, 0, "", ""},
        {-5, 1200, "", ""}, // only an exact 0 counts as "no start"
        {800, -1, "", ""},  // a negative end counts as no time only in the last rule
        {800, 0, full, "von 08:00"},
        {1200, 800, full, "12:00 bis 08:00"},
        {0, 0, full, "-"},
        {800, 1200, "keine Zeit", "08:00-12:00"},
        {0, 0, "keine Zeit", "keine Zeit"},
        {800, 1200, "%s bis %s Uhr (%s)/", "08:00 bis 12:00 Uhr ()"}, // a "%s" without a value stays empty
        {930, 0, "100%% ab %s/x/y/z/w", "100% ab 09:30"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatVonBisZeit(c.von, c.bis, s(c.patterns)), s(c.expected))
            << c.von << " " << c.bis << " " << c.patterns;
}

TEST(DocumentTexts, FormatTerminZeitUsesTheFixedOrTheWishedFormat)
{
    ProgramValuesScope values;
    values.options[58] = s("07:00");
    values.options[276] = s("um VonZeit Uhr");
    values.options[277] = s("ca. Runden(2,30)");
    // Formats are built once and then kept, so they have to be cleared after the options are set;
    // otherwise ones from an earlier call could still be in use.
    ClearZeitFormate();
    const QDate day(2024, 5, 14);

    // an appointment with its own time is fixed and starts at that time
    EXPECT_EQ(FormatTerminZeit(800, 1200, QDateTime(day, QTime(9, 15))), s("um 09:15 Uhr"));
    // without a time of day the wished window from vonHHMM on applies, never before option 58
    EXPECT_EQ(FormatTerminZeit(900, 1200, QDateTime(day, QTime(0, 0))), s("ca. 08:00-10:00"));
    // A two-hour window around 07:10 would begin before 07:00. The start is held there and the
    // window keeps its length, ending at 09:00.
    EXPECT_EQ(FormatTerminZeit(710, 1200, QDateTime(day, QTime(0, 0))), s("ca. 07:00-09:00"));
    // a time of day equal to vonHHMM (also 00:00 with vonHHMM 0) counts as fixed
    EXPECT_EQ(FormatTerminZeit(0, 1200, QDateTime(day, QTime(0, 0))), s(" Uhr")); // 00:xx shows no time

    // the formats stay until the options registry rebuilds them
    values.options[276] = s("fix VonZeit-BisZeit");
    EXPECT_EQ(FormatTerminZeit(800, 1200, QDateTime(day, QTime(9, 15))), s("um 09:15 Uhr"));
    // Rebuilding takes the new text and the earliest time as arguments and affects just the format
    // of that option number; the wished format is replaced separately below.
    RebuildZeitFormat(276, s("fix VonZeit-BisZeit"), s("07:00"));
    // The start comes from the appointment's own time, 09:15 instead of 800, while the end still
    // comes from the HHMM argument.
    EXPECT_EQ(FormatTerminZeit(800, 1200, QDateTime(day, QTime(9, 15))), s("fix 09:15-12:00"));
    RebuildZeitFormat(277, s("zwischen VonZeit und BisZeit"), s("07:00"));
    EXPECT_EQ(FormatTerminZeit(800, 1200, QDateTime(day, QTime(0, 0))), s("zwischen 08:00 und 12:00"));
    RebuildZeitFormat(58, s("x"), s("07:00")); // no format option: nothing changes
    EXPECT_EQ(FormatTerminZeit(800, 1200, QDateTime(day, QTime(9, 15))), s("fix 09:15-12:00"));
    // Drops the formats built from this test's options so that later calls do not use them.
    ClearZeitFormate();
}

TEST(DocumentTexts, PaymentSlipAmount)
{
    // Amounts are in ten-thousandths: 123400 is 12.34 and prints as 1234 cents, padded to 11
    // digits. 1350 is 13.5 cents and rounds to 14, while 12.5 rounds to 12. The width is a
    // minimum, so the last amount keeps its 15 digits.
    const struct
    {
        qint64 units;
        const char* expected;
    } cases[] = {{123400, "00000001234<"},
                 {1250, "00000000012<"}, // 0,125 rounds half to even
                 {1350, "00000000014<"},
                 {0, "00000000000<"},
                 {12345678901230000, "123456789012300<"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatZahlscheinBetrag(Currency::fromRaw(c.units)), s(c.expected)) << c.units;
}

TEST(DocumentTexts, PaymentSlipCodeLine)
{
    // The three numbers are padded to 4, 2 and 6 digits, the account to 11, the bank code to 8 and
    // the amount to 11. Here the amount is cut to its first 11 digits when longer, so such a value
    // is no longer the real sum.
    const struct
    {
        int zahl1, zahl2, zahl3;
        qint64 units;
        const char *konto, *blz, *expected;
    } cases[] = {
        {1, 2, 3, 123400, "0012345", "020111", "000102000003< 00000012345+ 00020111> 00000001234<"},
        // separators in the account and bank code are dropped with the leading zeros
        {4711, 99, 123456, 5000000, "AT-12.345", "20 111",
         "471199123456< 00000012345+ 00020111> 00000050000<"},
        // longer texts are cut to their first 11 or 8 characters
        {1, 0, 0, 12345678901230000, "1234567890123", "123456789",
         "000100000000< 12345678901+ 12345678> 12345678901<"},
        {0, 0, 0, 0, "", "", "000000000000< 00000000000+ 00000000> 00000000000<"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatZahlscheinCodeZeile(c.zahl1, c.zahl2, c.zahl3, Currency::fromRaw(c.units), s(c.konto),
                                            s(c.blz)),
                  s(c.expected))
            << c.expected;
}

TEST(DocumentTexts, BillingPeriodTexts)
{
    ProgramValuesScope values;
    // Options 200 to 203 name the instalments and option 204 is the word put in front of the
    // period.
    values.options[200] = s("1. Teilrechnung");
    values.options[201] = s("2. Teilrechnung");
    values.options[202] = s("3. Teilrechnung");
    values.options[203] = s("Schlussrechnung");
    values.options[204] = s("für ");
    const struct
    {
        // For kind 2 the end month alone picks the instalment: 3, 6 and 9 give the first to third,
        // so 1 to 9 is the third, and an end in May gives nothing. Kinds 3 and 13 use names such
        // as quarter or third when the months fit one; kind 0 spells out the months even for 1 to
        // 3.
        int art, von, bis;
        bool pauschal;
        const char* expected;
    } cases[] = {
        {3, 1, 3, false, "für 1. Quartal"},
        {3, 2, 3, false, "für Feb - Mär"},
        {3, 7, 12, false, "für 2. Halbjahr"},
        {3, 1, 12, false, "für Jahr"},
        {3, 5, 8, false, "für 2. Drittel"},
        {13, 10, 12, false, "für 4. Quartal"},
        {21, 1, 12, false, "Endabrechnung "},
        {20, 1, 12, true, "Vorgabe"},       // flat rate wins over the final bill
        {21, 1, 6, false, "für Jän - Jun"}, // 21 counts as 11: no named period
        {1, 1, 6, false, "für Jun"},
        {11, 1, 13, false, ""}, // no month name: nothing, not even option 204
        {2, 1, 5, false, ""},
        {2, 1, 3, false, "für 1. Teilrechnung"},
        {2, 4, 6, false, "für 2. Teilrechnung"},
        {2, 1, 9, false, "für 3. Teilrechnung"},
        {12, 1, 12, false, "für Schlussrechnung"},
        {0, 1, 3, false, "für Jän - Mär"},
        {3, 0, 3, false, "Vorgabe"},
        {3, 1, 3, true, "Vorgabe"},
        {3, 12, 0, false, "für Dez - "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetAbrechnungszeitraumText(c.art, c.von, c.bis, s("Vorgabe"), c.pauschal), s(c.expected))
            << c.art << " " << c.von << " " << c.bis;
}

// With no following number the digits are counted up and their width is kept while it suffices:
// "A099" gives "A100" and "A0099" gives "A0100". Between two numbers the middle is taken, such as
// 55 for "K010" and "K100", padded to "K055".
TEST(DocumentTexts, ProposeNummer)
{
    const struct
    {
        const char *letzte, *naechste, *expected;
    } cases[] = {
        // after the last number
        {"A99", "", "A100"},
        {"A099", "", "A100"},
        {"A09", "", "A10"},
        {"A0099", "", "A0100"},
        {"K0815", "", "K0816"},
        {"12", "", "13"},
        {"K12-3", "", "K13"}, // what follows the digits is dropped
        {"ABC", "", "AB1"},   // no digit: the last character is read, as 0
        {"A00", "", "A01"},
        {"", "", "1"},
        {"9999999999", "", "10000000000"},
        // between two numbers: digits of equal length
        {"10", "20", "15"},
        {"10", "11", "10a"},
        {"K001", "K009", "K005"},
        {"K010", "K100", "K055"},
        {"1000000000", "1000000001", "100000000?"}, // "1000000000a" is too long
        // common start, no digits to halve
        {"ABC", "ABD", "ABCa"},
        {"A1", "A1a", "A10a"},
        {"123456789", "123456789a", "123456789?"},
        {"A12345678", "A1234567x", "A12345678a"},
        // no common start
        {"X15", "Y1", "X16"},
        {"X20", "Y1", "X30"},
        {"X90", "Y1", "X100"},
        {"X05", "Y1", "X6"},
        {"X9", "Y1", "X9a"},
        {"", "Y1", "a"},
    };
    // Between neighbours a letter is appended, up to ten characters in all; beyond that the last
    // character becomes "?". The limit does not hold without a following number, where
    // "9999999999" grows to eleven. With no common start a number ending in 0 goes on by ten, so
    // "X20" gives "X30" but "X15" gives "X16".
    for (const auto& c : cases)
        EXPECT_EQ(ProposeNummer(s(c.letzte), s(c.naechste)), s(c.expected))
            << c.letzte << " / " << c.naechste;
}

TEST(DocumentTexts, GetNummerZahlAndIdRange)
{
    // The first run of digits counts, so "12b3" is 12. A number too large for an int gives 0, the
    // same as no digits at all.
    const struct
    {
        const char* text;
        int expected;
    } numbers[] = {{"A0815", 815}, {"007", 7}, {"12b3", 12},      {"ABC", 0},
                   {"", 0},        {"A00", 0}, {"99999999999", 0}};
    for (const auto& c : numbers)
        EXPECT_EQ(GetNummerZahl(s(c.text)), c.expected) << c.text;

    // Each block of 100 million ids is one range, and its upper half adds 20: 150000001 lies in
    // block 1 above the middle and gives 21. The exact middle still belongs to the lower half, so
    // 250000000 gives 2.
    const struct
    {
        qint64 id;
        int range;
    } ranges[] = {{150000001, 21}, {250000000, 2}, {50000000, 0}, {50000001, 20}, {1, 0}, {399999999, 23}};
    for (const auto& c : ranges)
        EXPECT_EQ(GetIdRange(c.id), c.range) << c.id;
}

TEST(DocumentTexts, DocumentPaths)
{
    ProgramValuesScope values;
    values.documentFolder = s("/srv/ruvexa/Doc/");
    // The folder is recognised in any case, and the rest of the path keeps its own spelling.
    EXPECT_EQ(RemoveDocumentPath(s("/SRV/ruvexa/doc/Briefe/a.doc")), s("Briefe/a.doc"));
    EXPECT_EQ(RemoveDocumentPath(s("/other/a.doc")), s("/other/a.doc"));
    EXPECT_EQ(AddDocumentPath(s("x.doc")), s("/srv/ruvexa/Doc/x.doc"));
    // A path with a drive letter or a leading slash is already complete and gets no folder in
    // front.
    EXPECT_EQ(AddDocumentPath(s("C:\\x.doc")), s("C:\\x.doc"));
    EXPECT_EQ(AddDocumentPath(s("/home/x.doc")), s("/home/x.doc"));
    EXPECT_EQ(AddDocumentPath(RemoveDocumentPath(s("/srv/ruvexa/Doc/b.odt"))), s("/srv/ruvexa/Doc/b.odt"));
}

TEST(DocumentTexts, DisableWordMetafileExport)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Points the registry at a temporary directory so that the test neither reads nor changes the
    // user's real settings.
    Registry::setRootFolder(RegistryRoot::CurrentUser, dir.path().toStdString());
    EXPECT_FALSE(DisableWordMetafileExport()); // no word processor at all

    auto options = [](int version) {
        return "\\Software\\Microsoft\\Office\\" + std::to_string(version) + ".0\\Word\\Options";
    };
    Registry registry(RegistryRoot::CurrentUser);
    ASSERT_TRUE(registry.OpenKey(options(12), true));
    registry.WriteString("ExportPictureWithMetafile", "1");
    ASSERT_TRUE(registry.OpenKey(options(14), true));
    registry.WriteString("ExportPictureWithMetafile", "0");
    ASSERT_TRUE(registry.OpenKey(options(16), true)); // key without the value: counts as "1"
    ASSERT_TRUE(registry.OpenKey(options(15), true));
    registry.WriteInteger("ExportPictureWithMetafile", 1); // unreadable as text: left alone
    registry.CloseKey();

    // True means that at least one version was changed: 12 held "1" and 16 had no value. Version
    // 14 was already "0" and gives no reason for a change.
    EXPECT_TRUE(DisableWordMetafileExport());
    for (int version : {12, 14, 16}) {
        ASSERT_TRUE(registry.OpenKeyReadOnly(options(version)));
        EXPECT_EQ(registry.ReadString("ExportPictureWithMetafile"), "0") << version;
    }
    ASSERT_TRUE(registry.OpenKeyReadOnly(options(15)));
    EXPECT_EQ(registry.ReadInteger("ExportPictureWithMetafile"), 1);
    // Looking for version 13 must not create its key.
    EXPECT_FALSE(registry.KeyExists(options(13)));
    EXPECT_FALSE(DisableWordMetafileExport()); // nothing left to change
    // The root folder is set by a static call and would still point to the temporary directory
    // after that has been deleted.
    Registry::setRootFolder(RegistryRoot::CurrentUser, "");
}

TEST(DocumentTexts, SplitHersteller)
{
    // The maker may stand anywhere in the text, and the words before it are lost: "Gastherme"
    // appears in neither result. When several names match, the order of the table decides, not the
    // length of the name.
    const struct
    {
        const char *text, *maker, *rest;
    } cases[] = {
        {"Vaillant VC 20", "Vaillant", "VC 20"},
        {"FRÖLING P4 Pellet", "FRÖLING", "P4 Pellet"},
        {"Elco Klöckner Euron", "Elco Klöckner", "Euron"}, // the longer name stands first in the table
        {"Gastherme Vaillant VC", "Vaillant", "VC"},
        {"Ideal Stelrad X", "Stelrad", "X"}, // STELRAD precedes IDEAL STELRAD in the table
        {"Unbekannte Therme", "", "Unbekannte Therme"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        // Both start with an old text so that the cases with an empty result show that the outputs
        // are overwritten even when no maker is found.
        QString maker = s("alt"), rest = s("alt");
        SplitHersteller(s(c.text), maker, rest);
        EXPECT_EQ(maker, s(c.maker)) << c.text;
        EXPECT_EQ(rest, s(c.rest)) << c.text;
    }
}

TEST(DocumentTexts, MonthNames)
{
    // The old entry must be gone afterwards: filling replaces the list, so it has 12 entries and
    // not 13.
    QStringList list{s("alt")};
    FillMonthNames(list);
    ASSERT_EQ(list.size(), 12);
    EXPECT_EQ(list.first(), s("Jänner"));
    EXPECT_EQ(list.last(), s("Dezember"));
    EXPECT_EQ(GetMonthNumber(s("März")), 3);
    EXPECT_EQ(GetMonthNumber(s("Dezember")), 12);
    // Only the full name in its exact case is recognised; anything else gives 0, which is no
    // month.
    EXPECT_EQ(GetMonthNumber(s("märz")), 0);
    EXPECT_EQ(GetMonthNumber(s("Mär")), 0);
}

TEST(DocumentTexts, SmallTextRoutines)
{
    // One or two dots count as a single separator and a third stays with the second part. Without
    // a dot the whole text goes to the second part, not the first.
    const struct
    {
        const char *text, *before, *after;
    } dots[] = {
        {"a.b", "a", "b"}, {"a..b", "a", "b"}, {"a...b", "a", ".b"}, {"ab", "", "ab"}, {".b", "", "b"}};
    for (const auto& c : dots) {
        QString before, after;
        SplitAtDot(s(c.text), before, after);
        EXPECT_EQ(before, s(c.before)) << c.text;
        EXPECT_EQ(after, s(c.after)) << c.text;
    }

    // The position counts from 1 and ends up just behind the separator: the ";" is character 4, so
    // reading goes on at 5.
    int position = 1;
    EXPECT_EQ(ReadTrimmedToken(s(" a ; b"), u';', position), s("a"));
    EXPECT_EQ(position, 5);
    QStringList list;
    // The separator at the end does not add an empty entry.
    SplitTrimmed(list, s("a; b ;"), u';');
    EXPECT_EQ(list, (QStringList{s("a"), s("b")}));

    // An empty text has no character that breaks the rule and passes. Umlauts do not count as
    // letters here.
    EXPECT_TRUE(IsAlphaNumericText(QString()));
    EXPECT_TRUE(IsAlphaNumericText(s("Ab12")));
    EXPECT_FALSE(IsAlphaNumericText(s("Äb")));
    EXPECT_FALSE(IsAlphaNumericText(s("a b")));

    // Three readable numbers are needed or all three results are 0, so "1/x/3" does not keep its
    // 1. A fourth number is ignored.
    const struct
    {
        const char* text;
        int a, b, c;
    } slashes[] = {
        {"1/2/3", 1, 2, 3}, {"7/8/9/10", 7, 8, 9}, {"1/x/3", 0, 0, 0}, {"4/5", 0, 0, 0}, {"", 0, 0, 0}};
    for (const auto& c : slashes) {
        // Starting at -1 shows that the zeros are really written on failure and not just left
        // over.
        int a = -1, b = -1, d = -1;
        SplitSlashNumbers(s(c.text), a, b, d);
        EXPECT_EQ(a, c.a) << c.text;
        EXPECT_EQ(b, c.b) << c.text;
        EXPECT_EQ(d, c.c) << c.text;
    }
}

} // namespace
