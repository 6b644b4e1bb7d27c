// The commands a template calls: output formats, definitions and aliases, findings fields written by
// the template itself and the hour window of an appointment.
#include "documents/templates/Befund.h"
#include "documents/templates/BefundEditor.h"
#include "documents/templates/SourcesRTF.h"

#include "components/rtf/RtfTokens.h"
#include "customers/objects/ObjektEingabeSeams.h"
#include "documents/modules/DatenBlobBasis.h"
#include "foundation/errors/EConvertError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "foundation/texts/DocumentTexts.h"
#include "foundation/texts/ProgramValues.h"
#include "foundation/texts/TextHelpers.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "reports/engine/CheckedFormat.h"

#include <QDate>
#include <QDateTime>

#include <optional>

namespace {

// Number of the option whose text cmdSmoothTime reads as "H:mm" for the earliest start; a text
// that does not parse gives 6:00 there.
constexpr int kOptionRouteStartzeit = 58;

const QString kKeinParameterAusgabe = QStringLiteral("Kein Parameter im Befehl AUSGABE");
const QString kZuWenigSchreibefeld = QStringLiteral("Zu wenig Parameter im Befehl SCHREIBEFELD");
const QString kZuWenigEingabe = QStringLiteral("Zu wenig Parameter im Eingabebefehl");
const QString kKeinTabellenname = QStringLiteral("Kein Tabellenname angegeben");
const QString kKeinFeldname = QStringLiteral("Kein Feldname angegeben");
const QString kZuWenigFilter = QStringLiteral("Zu wenig Parameter im Befehl FILTER");

// Converts template values the way the report engine does, so comparisons such as the one with "0"
// in askFeld work on the engine's own text form.
QString text(const QVariant& value)
{
    return TRTFReport::ValueText(value);
}

// Expects the name as ParseCommand leaves it, in lower case and without the silent suffix. The
// numbers are shared with cmdEingabe, fieldKind and the recorded findings fields (2 number, 5
// date), so renumbering one place alone breaks the others; 0 means the command asks nothing.
int inputKind(const QString& command)
{
    if (command == u"text") return 1;
    if (command == u"zahl") return 2;
    if (command == u"liste") return 3;
    if (command == u"janein" || command == u"jn" || command == u"stopreport") return 4;
    if (command == u"datum") return 5;
    if (command == u"freifeld" || command == u"feld" || command == u"input") return 6;
    return 0;
}

// Turns the conversion exception into an empty result, so that callers can choose between leaving
// a value as it is (cmdAusgabe) and giving up the write (cmdSchreibeExtrem).
std::optional<double> readNumber(const QString& value)
{
    try {
        return ParseGermanFloat(value.trimmed());
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

// The whole trimmed text must be an integer: "830" is read, while "8.5" and an empty text give no
// value.
std::optional<qint64> readInteger(const QString& value)
{
    bool ok = false;
    const qint64 n = value.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

// The four-digit format is tried first, and the century is corrected for the two-digit one alone.
// Qt reads "1.2.24" as 1924, which lies before 1950 and becomes 2024; "1.2.75" stays 1975, and a
// written-out "1.2.1930" is left as it is.
std::optional<QDate> readDate(const QString& value)
{
    const QString t = value.trimmed();
    for (const char* format : {"d.M.yyyy", "d.M.yy"}) {
        QDate date = QDate::fromString(t, QLatin1String(format));
        if (date.isValid()) {
            if (date.year() < 1950 && QLatin1String(format) == QLatin1String("d.M.yy"))
                date = date.addYears(100);
            return date;
        }
    }
    return std::nullopt;
}

// The text of a yes/no answer in the wording of the format ("janein" or "io").
QString answerText(const QString& value, bool inOrdnung)
{
    // Case and surrounding blanks do not matter for J, N and X. Other values, an empty one
    // included, come back unchanged, so the fallback in cmdAusgabe can still apply to them.
    const QString v = value.trimmed().toUpper();
    if (v == u"J") return inOrdnung ? QStringLiteral("In Ordnung") : QStringLiteral("Ja");
    if (v == u"N") return inOrdnung ? QStringLiteral("Nicht in Ordnung") : QStringLiteral("Nein");
    if (v == u"X") return QStringLiteral("Nicht erforderlich");
    return value;
}

// Index of the line "name=..." in lines (name compared ignoring case), -1 without one.
qsizetype indexOfName(const QStringList& lines, const QString& name)
{
    // Lines without "=" are passed over, and the first match wins; setNamed keeps that unambiguous
    // by replacing an existing name.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qsizetype eq = lines.at(i).indexOf(u'=');
        if (eq >= 0 && lines.at(i).left(eq).compare(name, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

// Expects the complete "name=..." text in line, not just the right-hand part. Replacing in place
// means a later definition overrides the earlier one instead of being hidden behind it.
void setNamed(QStringList& lines, const QString& name, const QString& line)
{
    const qsizetype i = indexOfName(lines, name);
    if (i >= 0)
        lines[i] = line;
    else
        lines.append(line);
}

} // namespace

// Splits a tag into the form the handlers read. A final "s" marks the silent variant and is cut
// off: "ausgabes" becomes "ausgabe" with Silent set. This also hits names that end in "s" by
// themselves, so "alias" arrives as "alia" and counts as silent; ExecuteTag compares with the
// shortened names.
TCommandParams TSRCRtf::ParseCommand(const QString& FunctionName, const TArgList& Args, int ArgCnt)
{
    TCommandParams p;
    QString name = FunctionName.trimmed().toLower();
    p.Silent = (name.size() >= 2 && name.endsWith(u's')) || name == u"stopreport";
    if (name.size() >= 2 && name.endsWith(u's')) name.chop(1);
    p.Command = name;
    p.Kind = inputKind(name);
    p.Count = ArgCnt;
    // A missing argument and an empty one both give an empty string. Handlers that must tell them
    // apart check Count, as cmdAlias does. The text is trimmed here, so handlers that need the
    // blanks take the raw Args instead.
    const auto arg = [&](int i) {
        return i < ArgCnt && i < Args.size() ? text(Args.at(i)).trimmed() : QString();
    };
    p.Name = arg(0);
    p.Arg2 = arg(1);
    p.Arg3 = arg(2);
    p.Arg4 = arg(3);
    p.Arg5 = arg(4);
    // "kunde.NAME" gives table "kunde" and field "NAME"; in "kunde..ID" the dot is at 5 and the
    // field starts at 7. Without a dot Table stays empty and Field is the whole name, which
    // cmdSchreibeFeld takes as a findings field.
    const qsizetype dot = p.Name.indexOf(u'.');
    if (dot < 0) {
        p.Field = p.Name;
    } else {
        p.Table = p.Name.left(dot);
        // "table..ID" names the field ID of the table as well
        p.Field = p.Name.mid(p.Name.mid(dot, 2) == u".." ? dot + 2 : dot + 1);
    }
    return p;
}

// Runs one tag. The parsed command is kept in the member Command, from which the handlers take
// their parameters, so it must be filled before one is called. The comparisons are tried from top
// to bottom, and a name that matches none is looked up as a findings field at the end.
QVariant TSRCRtf::ExecuteTag(const QString& FunctionName, TArgList& Args, int ArgCnt)
{
    Command = ParseCommand(FunctionName, Args, ArgCnt);
    // Resolving has side effects templates rely on (prices calculated, the document key taken), so it
    // happens for every command that names a table.
    if (!Command.Table.isEmpty()) {
        Command.Source = ResolveSource(Command.Table);
        Command.DataSet = ResolveTable(Command.Table);
    }
    const QString& c = Command.Command;
    if (c == u"ausgabe" || c == u"ag") return cmdAusgabe(Args);
    if (c == u"define") {
        cmdDefine();
        return QVariant();
    }
    // A tag written "definealias" arrives without its last letter, because ParseCommand takes the
    // "s" for the silent suffix. The same holds for "clearalias" and "alias" below.
    if (c == u"definealia") {
        cmdDefineAlias();
        return QVariant();
    }
    if (c == u"defineelse") {
        AliasElse = Command.Name;
        return QVariant();
    }
    if (c == u"clearalia") {
        Aliase.clear();
        return QVariant();
    }
    if (c == u"alia") {
        cmdAlias();
        return QVariant();
    }
    if (c == u"coalesce") {
        cmdCoalesce(Args);
        return QVariant();
    }
    if (c == u"addtext") return cmdAddText(Args);
    if (c == u"ifset") return cmdIfSet();
    if (c == u"word" || c == u"version") {
        WordSwitch = true;
        return QVariant();
    }
    if (c == u"speichern") {
        cmdSpeichern();
        return QVariant();
    }
    if (c == u"neuenummer") return cmdNeueNummer();
    if (c == u"neuemessung") {
        cmdNeueMessung();
        return QVariant();
    }
    if (c == QString::fromUtf8("einheitändern")) return cmdEinheitAendern();
    if (c == QString::fromUtf8("gemeindeeinfügen")) return cmdGemeindeEinfuegen();
    if (c == u"updterminstat") {
        cmdUpdTerminStat();
        return QVariant();
    }
    if (c == u"druckeangebot") {
        cmdDruckeAngebot();
        return QVariant();
    }
    if (c == u"adressbuch") return cmdAdressbuch();
    if (c == u"startpdf") {
        cmdStartPdf();
        return QVariant();
    }
    if (c == u"checkanlage") {
        cmdCheckAnlage();
        return QVariant();
    }
    if (c == u"adresse") {
        cmdAdresse();
        return QVariant();
    }
    // Ends here without inserting something; otherwise the name would fall through to the lookup
    // of findings fields.
    if (c == u"bild") return QVariant();
    if (c == u"schreibefeld") {
        cmdSchreibeFeld();
        return QVariant();
    }
    if (c == u"schreibemax" || c == u"schreibemin") {
        cmdSchreibeExtrem(c == u"schreibemax");
        return QVariant();
    }
    if (c == u"smoothtime") {
        cmdSmoothTime();
        return QVariant();
    }
    if (c == u"option") return cmdOption();
    if (c == u"suchen") return cmdSuchen();
    if (c == u"filter") {
        cmdFilter();
        return QVariant();
    }
    if (c == u"filteroff") {
        cmdFilterOff();
        return QVariant();
    }
    if (c == u"dateiformat") {
        if (Command.Name.size() < 2) {
            insertError(QStringLiteral("Dateiformat in \"FORMAT\" ist nicht angegeben"));
            return QVariant();
        }
        // The extension goes to the blob store of the current source; without a source or a store
        // the command has no effect.
        if (IBlobdata* store = Source() ? Source()->Blobdata() : nullptr) store->SetExtension(Command.Name);
        return QVariant();
    }
    if (c == u"auswahl") {
        cmdAuswahl();
        return QVariant();
    }
    if (c == u"zeitanzeige") {
        cmdZeitanzeige(Args);
        return QVariant();
    }
    if (c == u"ladescript") {
        cmdLadeScript();
        return QVariant();
    }
    if (c == u"execscript") return cmdExecScript(Args);
    if (c == u"registerdspost") {
        cmdRegisterDsPost();
        return QVariant();
    }
    if (c == u"stringfeld") return cmdStringFeld();
    if (c == u"setstringfeld") {
        cmdSetStringFeld();
        return QVariant();
    }
    if (c == u"strf") return cmdStrf(m_stringSource, m_stringColumn);
    // A command can itself name a string field source. It is then handled like "strf", but with
    // that source and the fixed column STRINGFELD instead of the two remembered members.
    if (TZPDataSource* sf = stringFieldSource(c)) return cmdStrf(sf, QStringLiteral("STRINGFELD"));
    if (c == u"chk" || c == u"nchk") return cmdChk(c == u"nchk");
    if (c == u"eingabe") return cmdEingabe();
    if (c == u"feld" || c == u"input" || c == u"freifeld") {
        // The flag is cleared before the question and set by jumpBack. The mark moves to this
        // place only if the question was not left by a jump; cmdFrage follows the same pattern.
        m_jumped = false;
        const QVariant value = askFeld();
        if (!m_jumped) Generator->SetMark();
        return value;
    }
    if (c == u"text" || c == u"zahl" || c == u"liste" || c == u"janein" || c == u"jn" || c == u"datum" ||
        c == u"stopreport")
        return cmdFrage();
    // An unknown command is not reported as an error: its name is taken as that of a findings
    // field.
    return befundFeldWert();
}

void TSRCRtf::cmdSpeichern()
{
    // Saves nothing yet. The switch makes finishMerge produce the document at the end of the run,
    // with the kind, name and key noted here.
    SaveSwitch = true;
    BefundArt = Command.Name;
    DokumentName = Command.Arg3;
    // An empty second parameter keeps the key already held instead of clearing it.
    if (!Command.Arg2.isEmpty()) Key = Command.Arg2;
    TDMModuleVater* befund = Source() ? Source()->BefundModule() : nullptr;
    if (!befund) return;
    befund->setProperty("BefundArt", BefundArt);
    if (auto* blob = qobject_cast<TDMBlobBasis*>(befund)) blob->DefaultName = DokumentName;
}

// Central place where the silent variant takes effect: the handler still computes and returns its
// value, but no text appears. Always is for commands that must insert in spite of the flag, such
// as cmdAlias.
void TSRCRtf::insertText(const QString& Text, bool Always)
{
    if (Command.Silent && !Always) return;
    QString inserted;
    Generator->InsertPlainText(TrimRight(Text), inserted);
}

void TSRCRtf::insertError(const QString& Message)
{
    QString error;
    Generator->FormatError(Message, error);
}

// A name that was never recorded yields an empty text. Since that text is also noted in
// LastInsertedText, an "ifset" that follows returns nothing in this case.
QVariant TSRCRtf::befundFeldWert()
{
    QString value;
    if (BefundFelder->Find(Command.Command, QString())) {
        TBefundFeld feld;
        BefundFelder->GetFeld(BefundFelder->Current(), feld);
        value = feld.Value;
    }
    if (!Command.Silent) {
        LastInsertedText = TrimRight(value);
        insertText(value);
    }
    return value;
}

// Formats the first argument by the second and uses the third when the result is empty. The format
// branches exclude one another and the first that matches decides, so their order is part of the
// behaviour.
QVariant TSRCRtf::cmdAusgabe(const TArgList& Args)
{
    if (Command.Count < 1) {
        insertError(kKeinParameterAusgabe);
        return QVariant();
    }
    const QString value = text(Args.at(0));
    const QString& format = Command.Arg2;
    const QString& fallback = Command.Arg3;
    // With "nozero" a value that is no number counts as zero, too. The early return inserts
    // nothing and leaves LastInsertedText as the previous output set it.
    if (fallback.compare(QLatin1String("nozero"), Qt::CaseInsensitive) == 0 &&
        readNumber(value).value_or(0) == 0)
        return QVariant();
    const QString lower = format.toLower();
    const QString trimmed = value.trimmed();
    QString result = value;
    QString definedRtf;
    if (lower.contains(QLatin1String("janein")) || lower.contains(QLatin1String("jn")) ||
        lower.contains(QLatin1String("io"))) {
        // "janein" and "jn" take precedence; the "In Ordnung" wording is used when the format
        // holds "io" and neither of them.
        const bool io = !(lower.contains(QLatin1String("janein")) || lower.contains(QLatin1String("jn")));
        result = answerText(value, io);
        // A small "d" asks for the formatted text stored by cmdDefine under the worded answer: "J"
        // with "janeind" looks up "Ja". Without such a definition the plain wording is inserted.
        if (format.contains(u'd')) {
            const qsizetype i = indexOfName(Definitionen, result);
            if (i >= 0) definedRtf = Definitionen.at(i).mid(Definitionen.at(i).indexOf(u'=') + 1);
        }
    } else if (format.startsWith(QLatin1String("%e"))) {
        // Text after "%e" is appended: "12" with "%e m" gives "12 m". "%p" puts its text in front
        // in the same way. An empty value gets neither, so no lone unit appears and the fallback
        // can apply.
        if (!trimmed.isEmpty()) result = value + format.mid(2);
    } else if (format.startsWith(QLatin1String("%p"))) {
        if (!trimmed.isEmpty()) result = format.mid(2) + value;
    } else if (format.contains(QLatin1String("%u"))) {
        // Reads the number as hours and minutes written together: 830 gives 830 / 100 = 8 and 830
        // % 100 = 30, hence "08:30". Zero, negative numbers and other texts leave the value
        // unformatted.
        if (const auto n = readInteger(trimmed); n && *n > 0)
            result = QString(format).replace(QLatin1String("%u"),
                                             QString::asprintf("%.2d:%.2d", int(*n / 100), int(*n % 100)));
    } else if (format.contains(QLatin1String("%sx"))) {
        // Must be tested before "%s", which it contains; otherwise the "x" would remain in the
        // output. It differs in the treatment of an empty value: here the result stays empty,
        // while "%s" still yields the text around the placeholder.
        if (!trimmed.isEmpty()) result = QString(format).replace(QLatin1String("%sx"), value);
    } else if (format.contains(QLatin1String("%s"))) {
        result = QString(format).replace(QLatin1String("%s"), value);
    } else if (!format.isEmpty()) {
        // A format without a percent sign is taken as the number of decimals: "2" becomes "%.2f".
        const QString pattern = format.contains(u'%') ? format : QStringLiteral("%.") + format + u'f';
        QString formatted, error;
        // A value that is no number, or a format that does not fit it, leaves the value as it was.
        if (const auto number = readNumber(value);
            number && CheckedFormat(pattern, {*number}, formatted, error))
            result = formatted;
    }
    if (result.isEmpty() && !fallback.isEmpty()) result = fallback;
    if (!Command.Silent) {
        // Remembered for "ifset". The wording is noted even when the formatted definition is
        // inserted in its place, and a silent output does not change it.
        LastInsertedText = TrimRight(result);
        if (!definedRtf.isEmpty()) {
            QString inserted;
            Generator->InsertFormatted(definedRtf, inserted);
        } else {
            insertText(result);
        }
    }
    return result;
}

// Stores the name as escaped text behind the engine's plain-text prefix. The appended brace
// presupposes that the prefix leaves one RTF group open; a change on either side would unbalance
// the group that cmdAusgabe later inserts.
void TSRCRtf::cmdDefine()
{
    if (Command.Name.isEmpty()) return;
    setNamed(Definitionen, Command.Name,
             Command.Name + u'=' + Generator->GetPlainTextPrefix() + EscapeRtfText(Command.Name) + u'}');
}

void TSRCRtf::cmdDefineAlias()
{
    // Requires at least one character before the "=". A right-hand side may be empty: "A=" makes
    // the alias of A an empty text.
    const qsizetype eq = Command.Name.indexOf(u'=');
    if (eq <= 0) return;
    setNamed(Aliase, Command.Name.left(eq), Command.Name);
}

// Tries the defined alias, then the second parameter, then the text of "defineelse", and last the
// name itself. The second parameter is judged by Count, so one given as empty wins over the
// general replacement and inserts nothing.
void TSRCRtf::cmdAlias()
{
    QString result;
    const qsizetype i = indexOfName(Aliase, Command.Name);
    if (i >= 0)
        result = Aliase.at(i).mid(Aliase.at(i).indexOf(u'=') + 1);
    else if (Command.Count >= 2)
        result = Command.Arg2;
    else if (!AliasElse.isEmpty())
        result = AliasElse;
    else
        result = Command.Name;
    // Inserted regardless of Silent, because the name "alias" ends in "s" and would otherwise
    // suppress its own output.
    insertText(result, true);
}

void TSRCRtf::cmdCoalesce(const TArgList& Args)
{
    if (Command.Count < 1) {
        insertError(kKeinParameterAusgabe);
        return;
    }
    // The first non-empty argument is inserted and ends the search. Blanks count as text, since
    // the raw arguments are not trimmed. The direct call passes by insertText, so the silent flag
    // has no influence and LastInsertedText stays unchanged.
    for (const QVariant& arg : Args) {
        const QString t = text(arg);
        if (t.isEmpty()) continue;
        QString inserted;
        Generator->InsertPlainText(t, inserted);
        return;
    }
}

QVariant TSRCRtf::cmdAddText(const TArgList& Args)
{
    if (Command.Count < 1) {
        insertError(kKeinParameterAusgabe);
        return QVariant();
    }
    // The raw arguments are joined without a separator, so blanks between the parts must come from
    // the template. The inserted text loses its trailing blanks, the returned one keeps them.
    QString joined;
    for (const QVariant& arg : Args)
        joined += text(arg);
    insertText(joined);
    return joined;
}

QVariant TSRCRtf::cmdIfSet()
{
    // Depends on the last non-silent output of "ausgabe" or of a findings field; the question
    // commands in between do not set this text themselves.
    if (LastInsertedText.isEmpty()) return QVariant();
    // The engine inserts the value itself.
    if (!Command.Silent) Generator->TagHandled = false;
    return Command.Name;
}

// Has two targets: a name without a table is recorded among the findings fields, one with a table
// is written to the current record of its data set and posted at once.
void TSRCRtf::cmdSchreibeFeld()
{
    if (Command.Count < 2) {
        insertError(kZuWenigSchreibefeld);
        return;
    }
    if (Command.Field.isEmpty()) {
        insertError(kKeinFeldname);
        return;
    }
    if (Command.Table.isEmpty()) {
        // The earlier entry is removed first, so the new one carries the position of this tag.
        // navigate compares that position with the current tag to decide on the direction.
        if (BefundFelder->Find(Command.Name, QString())) BefundFelder->Delete(BefundFelder->Current());
        TBefundFeld feld;
        feld.Name = Command.Name;
        feld.Value = Command.Arg2;
        feld.Kind = 1;
        feld.Position = Generator->CurrentTag;
        BefundFelder->SetFeld(feld);
        return;
    }
    data::DataSet* ds = Command.DataSet;
    if (!ds) return;
    if (!ds->Active()) ds->Open();
    // A record already being edited or inserted is used as it is; Edit is called only from another
    // state. The Post below then also stores changes that were already pending in it.
    if (ds->State() != data::DataSetState::Edit && ds->State() != data::DataSetState::Insert) ds->Edit();
    data::Field* field = ds->FindField(Command.Field);
    if (!field) {
        ds->Cancel();
        return;
    }
    field->SetAsString(Command.Arg2);
    ds->Post();
}

void TSRCRtf::cmdSchreibeExtrem(bool Maximum)
{
    if (Command.Count < 2) {
        insertError(kZuWenigSchreibefeld);
        return;
    }
    if (Command.Field.isEmpty()) {
        insertError(kKeinFeldname);
        return;
    }
    const QString& name = Command.Name;
    const QString& value = Command.Arg2;
    // Replaces the entry as a whole, with value, kind and tag position, as cmdSchreibeFeld does
    // for names without a table.
    const auto record = [&](quint8 kind) {
        if (BefundFelder->Find(name, QString())) BefundFelder->Delete(BefundFelder->Current());
        TBefundFeld feld;
        feld.Name = name;
        feld.Value = value;
        feld.Kind = kind;
        feld.Position = Generator->CurrentTag;
        BefundFelder->SetFeld(feld);
    };
    if (!BefundFelder->Find(name, QString())) {
        record(0);
        return;
    }
    TBefundFeld recorded;
    BefundFelder->GetFeld(BefundFelder->Current(), recorded);
    const bool empty = recorded.Value.trimmed().isEmpty();
    const auto decide = [&](auto current, auto given, quint8 kind) {
        // The comparison is strict: an equal value leaves the recorded entry and its position
        // untouched.
        if (empty || (Maximum ? given > current : given < current)) record(kind);
    };
    const QString& type = Command.Arg3;
    if (type == u"Datum") {
        // A value that cannot be read as the given type leaves the record unchanged without a
        // message; the integer and float branches do the same.
        const auto given = readDate(value);
        if (!given) return;
        std::optional<QDate> current = QDate();
        if (recorded.Kind == 5 && !empty) current = readDate(recorded.Value);
        if (!current) return;
        decide(*current, *given, 5);
    } else if (type == u"Int") {
        const auto given = readInteger(value);
        if (!given) return;
        std::optional<qint64> current = 0;
        if (recorded.Kind == 2 && !empty) current = readInteger(recorded.Value);
        if (!current) return;
        decide(*current, *given, 2);
    } else if (type == u"Float") {
        auto given = readNumber(value);
        if (!given) return;
        // compared as a currency amount
        *given = std::round(*given * 10000.0) / 10000.0;
        std::optional<double> current = 0.0;
        if (recorded.Kind == 2 && !empty) current = readNumber(recorded.Value);
        if (!current) return;
        decide(*current, *given, 2);
    } else {
        // With another type name, or none, nothing is compared and the newest value replaces the
        // record. The names "Datum", "Int" and "Float" are case-sensitive.
        record(0);
    }
}

void TSRCRtf::cmdSmoothTime()
{
    if (Command.Count < 1) {
        insertError(kKeinParameterAusgabe);
        return;
    }
    if (Command.Field.isEmpty()) {
        insertError(kKeinFeldname);
        return;
    }
    QVariant value;
    // Lets the engine evaluate the name, so a table field or a variable can supply the time. Text
    // in the German notation is not understood by toDateTime and is parsed below, with or without
    // seconds.
    Generator->GetVar(Command.Name, value);
    QDateTime time = value.toDateTime();
    if (!time.isValid()) {
        const auto t = value.toString();
        time = QDateTime::fromString(t, QStringLiteral("d.M.yyyy H:mm"));
        if (!time.isValid()) time = QDateTime::fromString(t, QStringLiteral("d.M.yyyy H:mm:ss"));
    }
    // The width is two hours unless the third parameter holds a positive integer; 0, negative
    // numbers and text are ignored.
    int hours = 2;
    if (const auto n = readInteger(Command.Arg3); n && *n > 0) hours = int(*n);
    QTime earliest =
        QTime::fromString(ReadOptionText(kOptionRouteStartzeit).trimmed(), QStringLiteral("H:mm"));
    if (!earliest.isValid()) earliest = QTime(6, 0);
    insertText(FormatHourWindow(hours, 30, time, earliest), true);
}

// Returns the option's text without inserting it itself. Unlike a missing parameter, which puts an
// error text into the document, a number that cannot be read raises EConvertError and leaves the
// handler.
QVariant TSRCRtf::cmdOption()
{
    if (Command.Count < 1) {
        insertError(kKeinParameterAusgabe);
        return QVariant();
    }
    bool ok = false;
    const int number = Command.Name.toInt(&ok);
    if (!ok) throw EConvertError::invalidInteger(Command.Name);
    return ReadOptionText(number);
}

// The second parameter is either a type word or, if none matches, already the default of a text
// input. (Name, ZAHL, 5, Menge) asks for a number with default "5" and caption "Menge"; (Name, 5,
// Menge) asks for text with the same default and caption.
QVariant TSRCRtf::cmdEingabe()
{
    if (Command.Count < 1) {
        insertError(kZuWenigEingabe);
        return QVariant();
    }
    // The mark is set before the input here, whereas the other questions set it after they were
    // answered.
    Generator->SetMark();
    QString standard, caption, format;
    int kind = 1;
    const QString& typ = Command.Arg2;
    if (typ == u"TEXT") {
        kind = 1;
    } else if (typ == u"ZAHL") {
        kind = 2;
        format = QStringLiteral("-1");
    } else if (typ.startsWith(QLatin1String("KOMMA"))) {
        kind = 2;
        // The digits after the word become the format: "KOMMA2" gives "2", and "KOMMA" alone gives
        // "0".
        format = QString::number(GetDigitsOnly(typ.mid(5)).toInt());
    } else if (typ == u"JN") {
        kind = 4;
    } else if (typ == u"COMBO") {
        kind = 3;
    } else if (typ == u"DATUM") {
        kind = 5;
    } else {
        standard = typ;
        if (Command.Count == 3) caption = Command.Arg3;
    }
    // After a type word the default and the caption move one place to the right. An empty second
    // parameter is treated the same way and keeps the text type.
    if (standard.isEmpty() && Command.Count > 2) {
        standard = Command.Arg3;
        caption = Command.Arg4;
    }
    if (caption.isEmpty()) caption = Command.Name;
    // Questions are put to the user only in state 1. cmdAuswahl sets another state when its window
    // is closed, after which the remaining questions return no value.
    if (GetVorlageGenerierung() != 1) return QVariant();
    IBefundEditor* editor = BefundEditor();
    if (!editor) return QVariant();
    Command.Kind = kind;
    Command.Caption = caption;
    Qualifier.clear();
    editor->StartFieldInput(Command.Name, standard, kind, caption, format);
    QVariant value;
    // Back on a free field only passes over it.
    AcceptInput(false, value);
    if (InputResult == IBefundEditor::ResultBack) InputResult = IBefundEditor::ResultNext;
    return value;
}

void TSRCRtf::showFieldList()
{
    IBefundEditor* editor = BefundEditor();
    if (!editor) return;
    if (BefundFelder->Count() == 0) {
        editor->HideFieldList();
        return;
    }
    QStringList lines;
    BefundFelder->GetDisplayList(lines);
    const QString label = Command.Caption.isEmpty() ? Command.Name : Command.Caption;
    // Must be built exactly like the part before "=" in the display list, since the current row is
    // found by comparing the two. Without a match the first row is selected.
    const QString key = Qualifier.isEmpty() ? label : label + QStringLiteral(" (") + Qualifier + u')';
    int row = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const qsizetype eq = lines.at(i).indexOf(u'=');
        if (lines.at(i).left(eq) == key) {
            row = i;
            break;
        }
    }
    editor->ShowFieldList(lines, row);
}

// Called at the start of a question while the user travels to a row picked in the list. Mode 1
// goes back from mark to mark, mode 2 goes forward. True means this question is not asked: with
// the target at tag 5, tag 8 jumps back in mode 1 and tag 3 is passed over in mode 2.
bool TSRCRtf::navigate(QVariant& Value)
{
    IBefundEditor* editor = BefundEditor();
    const int picked = editor ? editor->PickedRow() : 0;
    // Rows count from 1 and 0 means nothing picked, hence the minus one when the entry is read.
    // The upper bound also covers a list that has become shorter since the pick.
    if (picked >= 1 && picked <= BefundFelder->Count() && NavigationMode != 0) {
        TBefundFeld target;
        BefundFelder->GetFeld(picked - 1, target);
        const int here = Generator->CurrentTag;
        // At the picked field itself the way ends and it is asked: jumping there as well would
        // bring the engine back to it for ever.
        if (NavigationMode == 1 && here > target.Position) {
            jumpBack();
            return true;
        }
        if (NavigationMode == 2 && here < target.Position) {
            passOver(Value);
            return true;
        }
    }
    // Reached at the target or beyond it, or without a usable pick: the way ends, so that later
    // questions are asked normally again.
    if (editor && NavigationMode != 0) editor->SetPickedRow(0);
    NavigationMode = 0;
    return false;
}

void TSRCRtf::passOver(QVariant& Value)
{
    // a field passed over keeps its answer in the document too
    Value = recordedValue();
    if (!Command.Silent && Value.isValid()) insertText(Value.toString());
}

// An invalid result means never answered, which passOver tells apart from an answer that was left
// empty.
QVariant TSRCRtf::recordedValue()
{
    if (!BefundFelder->Find(Command.Name, QString())) return QVariant();
    TBefundFeld feld;
    BefundFelder->GetFeld(BefundFelder->Current(), feld);
    return feld.Value;
}

void TSRCRtf::jumpBack()
{
    // Tells cmdFrage and ExecuteTag not to set the mark after this question.
    m_jumped = true;
    Generator->JumpToMark();
}

QVariant TSRCRtf::cmdFrage()
{
    m_jumped = false;
    const QVariant value = askFrage();
    if (!m_jumped) Generator->SetMark();
    return value;
}

// Travelling through the list comes first, so a question that is passed over neither opens an
// input nor changes the default. In the normal case an earlier answer replaces the template's
// default, so someone who goes back finds what was entered before.
QVariant TSRCRtf::askFrage()
{
    Qualifier.clear();
    if (QVariant passed; navigate(passed)) return passed;
    if (Command.Command == u"stopreport") InputResult = 1;
    if (GetVorlageGenerierung() != 1) return QVariant();
    IBefundEditor* editor = BefundEditor();
    if (!editor) return QVariant();
    // Must be set before showFieldList, which finds the current row by the caption.
    Command.Caption = Command.Arg4;
    showFieldList();
    QString standard = Command.Arg2;
    if (BefundFelder->Find(Command.Name, QString())) {
        TBefundFeld feld;
        BefundFelder->GetFeld(BefundFelder->Current(), feld);
        standard = feld.Value;
    }
    editor->StartFieldInput(Command.Name, standard, Command.Kind,
                            Command.Caption.isEmpty() ? Command.Name : Command.Caption, Command.Arg3);
    QVariant value;
    // A fifth parameter of "1" is handed on as the force flag of the input.
    AcceptInput(Command.Arg5 == u"1", value);
    if (InputResult == IBefundEditor::ResultBack) afterBack(value);
    return value;
}

// Decides where "back" leads. A picked field before this one starts the backward way, a later one
// starts the forward way and keeps the recorded answer here; without a pick, or with this field
// picked, it is a plain jump to the mark.
void TSRCRtf::afterBack(QVariant& Value)
{
    IBefundEditor* editor = BefundEditor();
    const int picked = editor ? editor->PickedRow() : 0;
    if (picked >= 1 && picked <= BefundFelder->Count()) {
        TBefundFeld target;
        BefundFelder->GetFeld(picked - 1, target);
        if (target.Position < Generator->CurrentTag) {
            // back from here at once: a field after this one would otherwise have to start the way
            NavigationMode = 1;
            jumpBack();
        } else if (target.Position > Generator->CurrentTag) {
            NavigationMode = 2;
            passOver(Value);
        } else {
            jumpBack();
        }
    } else {
        jumpBack();
    }
    if (Command.Command == u"stopreport") jumpBack();
}

namespace {

// Chooses the input by the column type, with the same numbers as inputKind. An unknown column, or
// one of another type, is entered as text.
int fieldKind(const data::Field* field)
{
    if (!field) return 1;
    switch (field->DataType()) {
    case data::FieldType::SmallInt:
    case data::FieldType::Integer:
    case data::FieldType::LargeInt:
    case data::FieldType::Float:
    case data::FieldType::Currency:
    case data::FieldType::BCD:
        return 2;
    case data::FieldType::Date:
    case data::FieldType::DateTime:
        return 5;
    default:
        return 1;
    }
}

// A missing data set or column gives an empty text, so a qualifier can be built without checking
// first.
QString fieldText(data::DataSet* ds, const char* name)
{
    const data::Field* field = ds ? ds->FindField(QString::fromLatin1(name)) : nullptr;
    return field ? field->AsString() : QString();
}

} // namespace

// Asks for a table field: reads the stored value, offers it as the default and leaves the writing
// to AcceptInput. The early exits for a missing field or table name insert an error text instead
// of asking.
QVariant TSRCRtf::askFeld()
{
    Qualifier.clear();
    if (QVariant passed; navigate(passed)) return passed;
    if (Command.Field.isEmpty()) {
        insertError(kKeinFeldname);
        return QVariant();
    }
    if (Command.Table.isEmpty()) {
        insertError(kKeinTabellenname);
        return QVariant();
    }
    QVariant id;
    Generator->GetVar(Command.Table + QStringLiteral("..ID"), id);
    // An ID of 0 is treated as no record to write to, so the question is left out.
    if (text(id) == u"0") return QVariant();
    QString currentText;
    // String fields are read through stringEntry with the fourth parameter, matching the way
    // AcceptInput writes them; ordinary columns come from the engine's variable.
    if (isStringFeld(Command.Field)) {
        currentText = text(stringEntry(Command.Source, Command.Field, Command.Arg4, Command.Arg2));
    } else {
        QVariant current;
        Generator->GetVar(Command.Table + u'.' + Command.Field, current);
        currentText = text(current);
    }
    if (currentText.isEmpty()) currentText = Command.Arg2;
    const QString table = Command.Table.toLower();
    data::DataSet* ds = Command.DataSet;
    // The qualifier tells records of the same table apart in the field list, for instance two
    // chimneys asked with the same caption. It must be set before showFieldList builds its key.
    if (TableNameMatches(table, QStringLiteral("rauchfang")) ||
        TableNameMatches(table, QStringLiteral("feuerstätte")))
        Qualifier = fieldText(ds, "BEZEICHNUNG");
    else if (TableNameMatches(table, QStringLiteral("mangel")))
        Qualifier = fieldText(ds, "INHALT");
    else if (TableNameMatches(table, QStringLiteral("emission")))
        Qualifier = fieldText(ds, "FEUERSTAETTE") + u' ' + fieldText(ds, "DATUM");
    QString standard = Command.Arg2;
    // A stored "-" stands for no value, as in AcceptInput, which clears the column for it; the
    // template's default is offered then.
    if (!currentText.isEmpty() && currentText != u"-") standard = currentText;
    // A stored value other than the template's default is asked also after "Fertigstellen".
    const bool force = standard != currentText || Command.Arg5 == u"1";
    if (GetVorlageGenerierung() != 1) return QVariant();
    IBefundEditor* editor = BefundEditor();
    if (!editor) return QVariant();
    Command.Caption = Command.Arg4;
    showFieldList();
    // The command keeps the kind for table fields, while the editor gets the kind that fits the
    // column. "JN" as fifth parameter requests a yes/no input whatever the column type.
    Command.Kind = 6;
    const int kind = Command.Arg5 == u"JN" ? 4 : fieldKind(ds ? ds->FindField(Command.Field) : nullptr);
    QString format = Command.Arg3;
    editor->StartTableFieldInput(Command.Name, standard, kind, ds, format, Command.Table,
                                 Command.Caption.isEmpty() ? Command.Name : Command.Caption);
    QVariant value;
    AcceptInput(force, value);
    if (InputResult == IBefundEditor::ResultBack) afterBack(value);
    return value;
}

bool TSRCRtf::isStringFeld(const QString& Field)
{
    return Field.compare(QLatin1String("stringfeld"), Qt::CaseInsensitive) == 0;
}

// Ends a pending edit, and does nothing in other states. It must run before the cursor moves or
// the data set is closed. A failing Post is cancelled and reported here, so callers do not see the
// exception.
void TSRCRtf::postWritten(data::DataSet* DataSet)
{
    if (!DataSet) return;
    if (DataSet->State() != data::DataSetState::Edit && DataSet->State() != data::DataSetState::Insert)
        return;
    try {
        DataSet->Post();
    } catch (const std::exception& e) {
        // The run goes on with the record as it was; the user learns why the answer was not stored.
        DataSet->Cancel();
        MessageDlg(ErrorTextForClerk(e), TMsgDlgType::Error, mbOK);
    }
}

// Takes the answer and puts it into the record without posting it. The Post follows when a later
// question belongs to another data set or to none, so consecutive answers to one record are stored
// together.
void TSRCRtf::AcceptInput(bool Force, QVariant& Value)
{
    TSRCBasisRTF::AcceptInput(Force, Value);
    data::DataSet* ds = Command.Table.isEmpty() ? nullptr : Command.DataSet;
    // Runs before the new value is written, so the previous record is closed off first. Answers to
    // the same data set skip it and continue the open edit.
    if (LastWrittenDataSet && LastWrittenDataSet != ds) postWritten(LastWrittenDataSet);
    if (ds && Shown && Value.isValid() && isStringFeld(Command.Field)) {
        setStringEntry(Command.Source, Command.Field, Command.Arg4, Value.toString());
    } else if (ds && Shown && Value.isValid()) {
        if (data::Field* field = ds->FindField(Command.Field)) {
            try {
                if (!ds->Active()) ds->Open();
                if (ds->State() != data::DataSetState::Edit && ds->State() != data::DataSetState::Insert)
                    ds->Edit();
                // "-" empties the column instead of storing the character.
                if (Value.toString() == u"-")
                    field->Clear();
                else
                    field->SetAsString(Value.toString());
            } catch (const std::exception& e) {
                ds->Cancel();
                MessageDlg(ErrorTextForClerk(e), TMsgDlgType::Error, mbOK);
            }
        }
    }
    // Becomes null after a question without a table; the edit was posted just above in that case.
    LastWrittenDataSet = ds;
}

void TSRCRtf::Finish()
{
    // The document is merged before the script is run.
    finishMerge();
    finishScript();
}

void TSRCRtf::finishMerge()
{
    IBefundEditor* editor = BefundEditor();
    if (!editor) return;
    // A closed or cancelled input produces no document, whatever switches the template has set.
    if (InputResult == IBefundEditor::ResultClosed || Cancelled) {
        editor->CloseEditor();
        return;
    }
    if (WordSwitch) editor->CloseEditor();
    QString fileName;
    // With "speichern" the document is merged under the noted key, and WordSwitch is merely passed
    // on. Without it, "word" alone merges and opens the result in Word; with neither command
    // nothing is merged here.
    if (SaveSwitch) {
        editor->MergeTemplate(Vorlage, WordSwitch, fileName, Key);
    } else if (WordSwitch) {
        editor->MergeTemplate(Vorlage, true, fileName, Key);
        editor->OpenInWord(fileName);
    }
}

// Besides the result, the position of the cursor matters: on success it stays on the record found,
// so the following tags read that one. Without a match it returns to the first record. The
// comparison is exact, including case.
QVariant TSRCRtf::cmdSuchen()
{
    if (Command.Count < 2) {
        insertError(QStringLiteral("Zu wenig Parameter im Befehl SUCHEN"));
        return QVariant();
    }
    data::DataSet* ds = Command.DataSet;
    if (!ds) return false;
    if (!ds->Active()) ds->Open();
    // A pending answer is stored before the cursor leaves its record; cmdFilter does the same
    // before it drops records.
    postWritten(ds);
    const data::Field* field = ds->FindField(Command.Field);
    if (!field) return false;
    for (ds->First(); !ds->Eof(); ds->Next())
        if (field->AsString() == Command.Arg2) return true;
    ds->First();
    return false;
}

// Keeps the records whose field equals the second parameter exactly. After a drop the cursor is
// not advanced, because the next record takes the place of the dropped one: of A, B, A with the
// filter "A", both A records remain. IsEmpty ends the loop when nothing matched.
void TSRCRtf::cmdFilter()
{
    if (Command.Count < 2) {
        insertError(kZuWenigFilter);
        return;
    }
    data::DataSet* ds = Command.DataSet;
    if (!ds) return;
    if (!ds->Active()) ds->Open();
    postWritten(ds);
    const data::Field* field = ds->FindField(Command.Field);
    if (!field) return;
    // Only the records held go; the database keeps them and filteroff reads them again.
    ds->First();
    while (!ds->Eof() && !ds->IsEmpty()) {
        if (field->AsString() != Command.Arg2) {
            const int before = ds->RecordCount();
            ds->DropRecord();
            // a data set that keeps its records would loop for ever
            if (ds->RecordCount() == before) ds->Next();
        } else {
            ds->Next();
        }
    }
    ds->First();
}

void TSRCRtf::cmdFilterOff()
{
    if (Command.Count < 1) {
        insertError(kZuWenigFilter);
        return;
    }
    const QString name = Command.Name.trimmed();
    // The engine's own state of the table is reset as well, under the name compared without regard
    // to case.
    for (int i = 0; i < Generator->TableCount(); ++i)
        if (Generator->GetTable(i).Name.compare(name, Qt::CaseInsensitive) == 0) Generator->ResetTable(i);
    // The name usually has no dot, so ExecuteTag has not resolved it and the table is looked up
    // here. Pending changes are posted before closing; reopening brings back the records dropped
    // by cmdFilter.
    data::DataSet* ds = ResolveTable(name.toLower());
    if (!ds) return;
    postWritten(ds);
    ds->Close();
    ds->Open();
}

void TSRCRtf::cmdAuswahl()
{
    if (Command.Count < 1) {
        insertError(QStringLiteral("Zu wenig Eingabeparameter in AUSWAHL"));
        return;
    }
    // Once the user has chosen to finish, no further selection is shown.
    if (InputResult == IBefundEditor::ResultFinish) return;
    data::DataSet* ds = ResolveTable(Command.Name);
    IBefundEditor* editor = BefundEditor();
    if (!ds || !editor || GetVorlageGenerierung() != 1) return;
    if (!ds->Active()) ds->Open();
    ds->First();
    // With no record or a single one there is nothing to choose, and the window is not opened.
    if (ds->RecordCount() <= 1) return;
    editor->StartRecordSelection(ds, Command.Name);
    const int result = editor->ShowAndWait();
    InputResult = result;
    // Closing the window ends the whole run: the engine is told to stop, and the changed state
    // keeps later questions from being asked.
    if (result == IBefundEditor::ResultClosed) {
        Generator->Aborted = true;
        SetVorlageGenerierung(4);
    }
    ds->First();
}

// Accepts a date value, "d.M.yyyy H:mm" or a bare date, tried in this order. An empty appointment
// inserts nothing.
void TSRCRtf::cmdZeitanzeige(const TArgList& Args)
{
    if (Command.Count < 3) {
        insertError(kKeinParameterAusgabe);
        return;
    }
    const QVariant termin = Args.at(0);
    if (text(termin).trimmed().isEmpty()) return;
    QDateTime zeit = termin.toDateTime();
    if (!zeit.isValid())
        zeit = QDateTime::fromString(text(termin).trimmed(), QStringLiteral("d.M.yyyy H:mm"));
    if (!zeit.isValid())
        zeit = QDateTime(QDate::fromString(text(termin).trimmed(), QStringLiteral("d.M.yyyy")), QTime(0, 0));
    const int von = Command.Arg2.toInt();
    const int bis = Command.Arg3.toInt();
    // Midnight stands for a date without a time. "5.3.2024" therefore uses the start hour from the
    // second parameter, while "5.3.2024 8:30" uses its own time; an unreadable appointment also
    // falls back to the parameter.
    const bool eigeneZeit = zeit.isValid() && zeit.time() != QTime(0, 0);
    insertText(FormatTerminZeit(eigeneZeit ? TimeToHHMM(zeit) : von, bis, zeit), true);
}
