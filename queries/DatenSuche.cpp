/*
 * Turns the terms of a search page into a SELECT on TAMaster and can narrow its rows afterwards; a
 * fuzzy person list runs beside it. A caller picks a section with SetSearchSQL and stores the
 * terms with SetSearchTerms, then ExecuteSearch asks the server or FilterLocal works on the
 * fetched rows. Both go through ApplySearchTerms, which checks the terms and then fills parameters
 * or collects conditions. That pass also sets m_orderField and m_orderedByName, so ApplyOrder has
 * to run after it.
 */
#include "queries/DatenSuche.h"

#include "foundation/data/SqlClauses.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPStringContainer.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "platform/data/Field.h"
#include "platform/firebird/SqlVar.h"
#include "shell/core/TMMRuvexa.h"

#include <array>

namespace {

// The person columns every person page shows, in the order the sort numbers rely on: the name is
// column 2, street, house number and its suffix columns 4 to 6.
#define SUCHE_PERSON_COLUMNS(KUNDE, SUCHCODE)                                                                      \
    "TRIM(U_STR2SUCHNAME(P.Titel, P.Vorname, P.Name1) || ' ' || COALESCE(P.Name2, '') || ' ' || "                  \
    "COALESCE(P.Name3, '')) AS Name, GETADRESSE(A.Strasse, P.HNR, P.HNRTxt) AS Adresse, A.Strasse, P.HNR, "        \
    "P.HNRTxt, COALESCE(P.Tel1 || ' ', '') || COALESCE(P.Tel2 || ' ', '') || COALESCE(P.Tel3 || ' ', '') AS Tel, " \
    "P.Email, " KUNDE " AS Kunde, " SUCHCODE " AS Suchcode, O.Kehrbuch, R.Kurzbezeichnung, R.Routenname, "         \
    "Ort.Plz, Ort.Ort, O.Aktiviert, P.Name1, P.Name2, P.Name3"

// Needs a row source with the alias S and a PID column in front, and supplies the aliases P, A and
// Ort. Address and place are left joins, so a person without an address still appears. The blank
// at the end separates the condition from the next literal.
#define SUCHE_PERSON_JOINS                                                                                         \
    "JOIN Person P ON S.PID = P.ID LEFT JOIN Adresse A ON P.Adresse = A.ID LEFT JOIN Ort ON A.Ort = Ort.ID "

// Takes name and address from the document row RE, not from Person. The positions match the person
// pages (2 is the shown name, 4 to 6 street, house number and suffix), so the same sort numbers
// serve both.
#define SUCHE_DOCUMENT_COLUMNS                                                                                     \
    "O.Objekt AS Nummer, TRIM(U_STR2SUCHNAME(RE.KundeTitel, RE.KundeVorname, RE.KundeName1) || ' ' || "            \
    "COALESCE(RE.KundeName2, '') || ' ' || COALESCE(RE.KundeName3, '')) AS Name, "                                 \
    "GETADRESSE(RE.KundeStrasse, RE.KundeHNR, RE.KundeHNRTxt) AS Adresse, RE.KundeStrasse AS Strasse, "            \
    "RE.KundeHNR AS HNR, RE.KundeHNRTxt AS HNRTxt, RE.KundeEmail AS Email, RE.Kunde, O.Kehrbuch, "                 \
    "R.Kurzbezeichnung, R.Routenname, (SELECT OB.Suchcode FROM Objekt OB WHERE OB.Nummer = O.Objekt) AS Suchcode, " \
    "RE.KundeStrasse, RE.KundePlz AS Plz, RE.KundeOrt AS Ort, O.Aktiviert, RE.KundeName1, RE.KundeName2, "         \
    "RE.KundeName3"

// In SQL one NULL operand makes a whole concatenation NULL, so without COALESCE a single empty
// column would hide the row from the search. TSVolltext uses this text both as output column and
// in its WHERE, so a local refinement reads what the server searched.
#define SUCHE_VOLLTEXT                                                                                             \
    "COALESCE(O.Objekt, '') || COALESCE(O.Kunde, '') || COALESCE(O.Kehrbuch, '') || COALESCE(O.Suchcode, '') || "  \
    "COALESCE(O.Freitext, '') || COALESCE(O.Objekttyp, '') || COALESCE(O.Text, '') || "                            \
    "COALESCE(O.Vereinbarung, '') || COALESCE(O.Objektart, '') || COALESCE(O.Internebezeichnung, '') || "          \
    "COALESCE(O.Titelname, '') || COALESCE(O.Name1, '') || COALESCE(O.Name2, '') || COALESCE(O.Name3, '') || "     \
    "COALESCE(O.Vorname, '') || COALESCE(O.Titel, '') || COALESCE(O.Anrede, '') || COALESCE(O.Tel1, '') || "      \
    "COALESCE(O.Tel2, '') || COALESCE(O.Tel3, '') || COALESCE(O.Email, '') || COALESCE(O.Email2, '') || "         \
    "COALESCE(O.Adresse, '') || COALESCE(O.Gebiet, '') || COALESCE(O.Plz, '') || COALESCE(O.Ort, '') || "         \
    "COALESCE(O.Bezirk, '') || COALESCE(O.Selektion, '') || COALESCE(O.Frei1, '') || COALESCE(O.Frei2, '') || "   \
    "COALESCE(O.Frei3, '') || COALESCE(O.Frei4, '') || COALESCE(O.Frei5, '') || COALESCE(O.Frei6, '') || "        \
    "COALESCE(O.Frei7, '') || COALESCE(O.Frei8, '') || COALESCE(O.Frei9, '') || COALESCE(O.Frei10, '') || "       \
    "COALESCE(O.Frei11, '') || COALESCE(O.Frei12, '') || COALESCE(O.Frei13, '') || COALESCE(O.Frei14, '') || "    \
    "COALESCE(O.Frei15, '') || COALESCE(O.Terminanmerkung, '') || COALESCE(O.Kehrplantext, '') || "              \
    "COALESCE(O.Mitarbeiternotiz, '')"

// The sections of the result data set, one per search page, each ended by ";".
const char* const kSuchSQL[] = {
    "[TSObjekt]",
    "SELECT O.Nummer, " SUCHE_PERSON_COLUMNS("O.Kunde", "O.Suchcode") ", S.Kennung",
    "FROM Search_Person(:Name, :Adresse, :Plz, :Ort, :Tel, 1) S " SUCHE_PERSON_JOINS
    "LEFT JOIN Objekt O ON S.Objekt = O.Nummer LEFT JOIN Route R ON O.Route = R.ID",
    ";",
    "[TSObjektAlle]",
    "SELECT O.Nummer, " SUCHE_PERSON_COLUMNS("S.Kunde", "O.Suchcode") ", S.Kennung",
    "FROM Search_Person(:Name, :Adresse, :Plz, :Ort, :Tel, 15) S " SUCHE_PERSON_JOINS
    "LEFT JOIN Objekt O ON S.Objekt = O.Nummer LEFT JOIN Route R ON O.Route = R.ID",
    ";",
    "[TSKunde]",
    "SELECT O.Nummer, " SUCHE_PERSON_COLUMNS("S.Kunde", "K.Suchcode") ", S.Kennung, O.SammelNr",
    "FROM Search_Person(:Name, :Adresse, :Plz, :Ort, :Tel, 2) S " SUCHE_PERSON_JOINS
    "LEFT JOIN Objekt O ON S.Kunde = O.Kunde LEFT JOIN Route R ON O.Route = R.ID "
    "LEFT JOIN Kunde K ON S.Kunde = K.Nummer",
    ";",
    "[TSPartei]",
    "SELECT O.Nummer, " SUCHE_PERSON_COLUMNS("COALESCE(S.Kunde, O.Kunde)", "K.Suchcode") ", S.Kennung",
    "FROM Search_Person(:Name, :Adresse, :Plz, :Ort, :Tel, 4) S " SUCHE_PERSON_JOINS
    "LEFT JOIN Objekt O ON S.Objekt = O.Nummer LEFT JOIN Route R ON O.Route = R.ID "
    "LEFT JOIN Kunde K ON O.Kunde = K.Nummer",
    ";",
    "[TSKontakt]",
    "SELECT O.Nummer, " SUCHE_PERSON_COLUMNS("COALESCE(S.Kunde, O.Kunde)", "K.Suchcode") ", S.Kennung",
    "FROM Search_Person(:Name, :Adresse, :Plz, :Ort, :Tel, 8) S " SUCHE_PERSON_JOINS
    "LEFT JOIN Objekt O ON S.Objekt = O.Nummer LEFT JOIN Route R ON O.Route = R.ID "
    "LEFT JOIN Kunde K ON O.Kunde = K.Nummer",
    ";",
    "[TSRechnung]",
    "SELECT " SUCHE_DOCUMENT_COLUMNS ", RE.ReNr, RE.Datum, RE.Rechnungsbetrag, RE.Offen, 'R' AS Kennung",
    "FROM VW_Rechnung RE JOIN Objektabrechnung OA ON OA.Rechnung = RE.ID "
    "JOIN Objekt_Jahr O ON OA.Objekt = O.Objekt AND RE.Jahr = O.Jahr LEFT JOIN Route R ON O.Route = R.ID",
    ";",
    "[TSAuftrag]",
    "SELECT O.Nummer, " SUCHE_PERSON_COLUMNS("O.Kunde", "O.Suchcode") ", AU.AuftragsNr, AU.BelegNr, "
    "'A' AS Kennung",
    "FROM Auftrag AU JOIN Objekt O ON AU.Objekt = O.Nummer JOIN Person P ON O.Bewohner = P.ID "
    "LEFT JOIN Adresse A ON P.Adresse = A.ID LEFT JOIN Ort ON A.Ort = Ort.ID LEFT JOIN Route R ON O.Route = R.ID",
    ";",
    "[TSAngebot]",
    "SELECT " SUCHE_DOCUMENT_COLUMNS ", RE.AnNr AS ReNr, RE.Datum, 'A' AS Kennung",
    "FROM Angebot RE JOIN Objekt_Jahr O ON RE.Objekt = O.Objekt AND RE.Jahr = O.Jahr "
    "LEFT JOIN Route R ON O.Route = R.ID",
    ";",
    "[TSFeuerstaette]",
    "SELECT O.Nummer, " SUCHE_PERSON_COLUMNS("O.Kunde", "O.Suchcode") ", F.Anlagennummer, F.AnlNr, "
    "F.Typbezeichnung, F.Kesselhersteller, F.W_Type, F.W_Baujahr, 'A' AS Kennung",
    "FROM Feuerstaette F JOIN Objekt O ON F.Objekt = O.Nummer JOIN Person P ON O.Bewohner = P.ID "
    "LEFT JOIN Adresse A ON P.Adresse = A.ID LEFT JOIN Ort ON A.Ort = Ort.ID LEFT JOIN Route R ON O.Route = R.ID",
    ";",
    "[TSVolltext]",
    "SELECT O.Nummer, TRIM(U_STR2SUCHNAME(O.Titel, O.Vorname, O.Name1) || ' ' || COALESCE(O.Name2, '') || ' ' || "
    "COALESCE(O.Name3, '')) AS Name, GETADRESSE(O.Strasse, O.HNR, O.HNRTxt) AS Adresse, O.Strasse, O.HNR, "
    "O.HNRTxt, COALESCE(O.Tel1 || ' ', '') || COALESCE(O.Tel2 || ' ', '') || COALESCE(O.Tel3 || ' ', '') AS Tel, "
    "O.Email, O.Kunde, O.Suchcode, O.Kehrbuch, R.Kurzbezeichnung, R.Routenname, O.Plz, O.Ort, O.Aktiviert, "
    "O.Name1, O.Name2, O.Name3, 'O' AS Kennung, " SUCHE_VOLLTEXT " AS Volltext",
    "FROM Kehrobjekte O LEFT JOIN Route R ON O.Route = R.ID WHERE UPPER(" SUCHE_VOLLTEXT ") LIKE :Volltext",
    ";",
    "[TSLCS]",
    "SELECT O.Nummer, O.Name1, O.Adresse, O.Kunde, 'O' AS Kennung FROM Kehrobjekte O "
    "LEFT JOIN Route R ON O.Route = R.ID ORDER BY O.Name1",
    ";",
};

// The fuzzy person list: every occupant, customer and party (contacts ride along), by name.
const char* const kLCSSQL =
    "SELECT CASE WHEN O.Nummer IS NOT NULL THEN O.Nummer WHEN K.Nummer IS NOT NULL THEN NULL "
    "WHEN W.ID IS NOT NULL THEN W.Objekt ELSE KT.Objekt END AS Nummer, "
    "TRIM(U_STR2SUCHNAME(P.Titel, P.Vorname, P.Name1) || ' ' || COALESCE(P.Name2, '') || ' ' || "
    "COALESCE(P.Name3, '')) AS Name, GETADRESSE(A.Strasse, P.HNR, P.HNRTxt) AS Adresse, A.Strasse, P.HNR, "
    "P.HNRTxt, COALESCE(P.Tel1 || ' ', '') || COALESCE(P.Tel2 || ' ', '') || COALESCE(P.Tel3 || ' ', '') AS Tel, "
    "P.Email, COALESCE(O.Kunde, K.Nummer, W.Kunde, KT.Kunde) AS Kunde, "
    "CASE WHEN O.Nummer IS NOT NULL THEN 'O' WHEN K.Nummer IS NOT NULL THEN 'K' WHEN W.ID IS NOT NULL THEN 'P' "
    "ELSE 'B' END AS Kennung, O.Kehrbuch, R.Kurzbezeichnung, R.Routenname, O.Suchcode, Ort.Plz, Ort.Ort, "
    "O.Aktiviert, P.Name1, P.Name2, P.Name3 "
    "FROM Person P JOIN Adresse A ON P.Adresse = A.ID JOIN Ort ON A.Ort = Ort.ID "
    "LEFT JOIN Objekt O ON O.Bewohner = P.ID LEFT JOIN Route R ON O.Route = R.ID "
    "LEFT JOIN Kunde K ON P.ID = K.Person LEFT JOIN Partei W ON W.Person = P.ID "
    "LEFT JOIN Kontakt KT ON KT.PersonID = P.ID "
    "WHERE O.Nummer IS NOT NULL OR K.Nummer IS NOT NULL OR W.ID IS NOT NULL ORDER BY P.Name1";

// Field parts the pages write before their operator.
const std::array<const char*, 37> kSuchFelder = {
    "NUMMER", "Kunde", "Name", "Adresse", "Plz", "Ort", "Tel", "Email", "Kehrbuch", "Kurzbezeichnung",
    "Routenname", "Suchcode", "SammelNr", "RE.Jahr", "RE.Firma", "RE.Rechnr", "RE.ID",
    "u_StringCat(u_StringCat(RE.KUNDEName1,RE.KUNDEName2,RE.KUNDEName3), RE.KUNDEVorname, RE.KUNDETitel)",
    "GetAdresse(RE.KUNDEStrasse, RE.KUNDEHNR, RE.KUNDEHNRTxt)", "RE.KUNDEPlz", "RE.KUNDEOrt",
    "RE.Rechnungsbetrag", "u_Currency(RE.Offen)", "RE.AngebotNr", "AuftragsNr", "Belegnr",
    "u_Currency(AU.Bezahlt)", "ANLNR", "ANLAGENNUMMER", "Typbezeichnung", "Kesselhersteller", "W_TYPE",
    "W_BAUJAHR", "Volltext", "Jahr", "Firma", "Rechnr"};

// The two-character operators must come first, since SplitSearchTerm takes the first entry the
// term contains. With ">" in front, "Jahr>=2020" would be cut into "Jahr" and "=2020", which is no
// number.
const std::array<const char*, 7> kSuchOperatoren = {">=", "<=", ">", "<", "=", "#", "~"};

// Lower-cases while comparing, so that no row text is copied. Plain letters take the short way: the
// filter runs over every person on each keystroke.
template <typename Text> bool containsSubsequenceLower(Text text, const QString& sought)
{
    // The sought letters must occur in order but may have gaps: "mir" is found in "Meier", "rim"
    // is not. Taking the earliest hit is enough, as it leaves the most text for the letters that
    // follow. The sought text must already be lower-cased, because only the row text is converted
    // here; an empty one matches everything.
    const qsizetype wanted = sought.size();
    const QChar* want = sought.constData();
    qsizetype k = 0;
    for (qsizetype i = 0, n = text.size(); i < n && k < wanted; ++i) {
        const char16_t c = QChar(text[i]).unicode();
        const char16_t lower =
            c < 0x80 ? (c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c) : QChar(c).toLower().unicode();
        if (lower == want[k].unicode()) ++k;
    }
    return k == wanted;
}

// The filter runs over every person per keystroke: the text is read where the data set holds it.
bool fieldContainsSubsequence(const data::Field* field, const QString& sought)
{
    if (!field) return false;
    QStringView utf16;
    QLatin1StringView latin1;
    bool latin1Form = false;
    if (field->HeldText(utf16, latin1, latin1Form))
        return latin1Form ? containsSubsequenceLower(latin1, sought) : containsSubsequenceLower(utf16, sought);
    // The temporary string lives until the end of this statement, so the view onto it stays valid
    // during the call.
    return containsSubsequenceLower(QStringView(field->AsString()), sought);
}

// The value will stand unquoted in the SQL, so it must pass as a number first. Blanks are trimmed
// and a decimal comma becomes a point: " 12,50" gives "12.50". The refusal shows the text as
// typed.
QString numberValue(const TSuchTerm& Term)
{
    QString v = Term.Value.trimmed();
    v.replace(u',', u'.');
    if (!queries::isSqlNumber(v)) throw ERuVexaError(SearchTermRefusal(Term.Value));
    return v;
}

} // namespace

// Operators are tried in list order, not by their place in the term: "Name~a<b" is cut at "<", and
// IsSearchField then refuses the field "Name~a". A term without an operator becomes the field as a
// whole, with an empty value and the previous term's operator.
TSuchTerm SplitSearchTerm(const QString& Term, const QString& PreviousOperator)
{
    QString op = PreviousOperator;
    for (const char* candidate : kSuchOperatoren) {
        if (Term.contains(QLatin1String(candidate))) {
            op = QLatin1String(candidate);
            break;
        }
    }
    TSuchTerm result;
    result.Operator = op;
    // indexOf finds an empty text at position 0, so without this test a first term that has no
    // operator would end up in Value with an empty Field.
    const qsizetype at = op.isEmpty() ? -1 : Term.indexOf(op);
    if (at < 0) {
        result.Field = Term;
        return result;
    }
    result.Field = Term.left(at);
    result.Value = Term.mid(at + op.size());
    return result;
}

// The whole text has to match one entry, down to the blanks inside the function expressions. A
// page that writes a new field part needs an entry in kSuchFelder, or its terms are refused.
bool IsSearchField(const QString& Field)
{
    for (const char* known : kSuchFelder)
        if (Field.compare(QLatin1String(known), Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString SearchTermRefusal(const QString& Text)
{
    return QStringLiteral("Im Filterausdruck ist an dieser Stelle nur eine Zahl oder ein Parameter erlaubt: ") +
           Text;
}

TDMSuche::TDMSuche(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMSuche"));
    ReadTrans = new TZPTransaction(this);
    ReadTrans->setObjectName(QStringLiteral("ReadTrans"));
    SetReadTransaction(ReadTrans);
    TAMaster->SetTransaction(ReadTrans);

    SQLStrings = new TZPStringContainer(this);
    SQLStrings->setObjectName(QStringLiteral("SQLStrings"));
    SQLStrings->SetEndKennung(QStringLiteral(";"));
    QStringList lines;
    for (const char* line : kSuchSQL)
        lines << QString::fromUtf8(line);
    SQLStrings->SetStrings(lines);

    FLTOrder = new TZPOrder(this);
    FLTOrder->setObjectName(QStringLiteral("FLTOrder"));
    // Sorting stays with the server: the sort texts are SELECT positions such as "4,5,6" or
    // columns such as P.TEL1 that the result does not carry.
    FLTOrder->SetUseLocalSorting(false);
    FLTOrder->SetDataSet(TAMaster);

    FLTLocal = new TZPFilter(this);
    FLTLocal->setObjectName(QStringLiteral("FLTLocal"));
    FLTLocal->SetExecuteLocal(true);
    FLTLocal->SetGroupIndex(0);
    connect(FLTLocal, &TZPChangeSQL::OnActiveChange, this,
            [this](TZPChangeSQL* sender) { FLTMasterActiveChange(sender->Active()); });

    TALCS = new TZPDataSet(this);
    TALCS->setObjectName(QStringLiteral("TALCS"));
    TALCS->SetSelectSQL(QString::fromUtf8(kLCSSQL));
    // Only read: the person list shares the module's read transaction.
    TALCS->SetTransaction(ReadTrans);
    TALCS->OnFilterRecord = [this](data::DataSet& ds, bool& accept) { TALCSFilterRecord(ds, accept); };
    TALCS->SetFiltered(true);
}

TDMSuche::~TDMSuche() = default;

void TDMSuche::SetSearchSQL(const QString& Section)
{
    TAMaster->Close();
    TAMaster->SetSelectSQL(SQLStrings->GetSection(Section).trimmed());
    m_section = Section;
}

void TDMSuche::SetSearchTerms(const QStringList& Terms)
{
    m_terms = Terms;
}

QString TDMSuche::MakeLikePattern(const QString& Value)
{
    return queries::likePattern(Value);
}

// Called for one term after the other, so the last field with a rule decides, and a field without
// one keeps the earlier choice: "Name~mei" followed by "Plz~80" still sorts by column 2. The
// numbers are positions in the SELECT list. "Telefon" is no column but a mark that ApplyOrder
// replaces by three phone columns.
void TDMSuche::SetOrderFor(const QString& Field)
{
    const QString f = Field.toUpper();
    if (f == QLatin1String("NAME"))
        m_orderField = QStringLiteral("2");
    else if (f == QLatin1String("ADRESSE") ||
             f == QLatin1String("GETADRESSE(RE.KUNDESTRASSE, RE.KUNDEHNR, RE.KUNDEHNRTXT)"))
        m_orderField = QStringLiteral("4,5,6");
    else if (f == QLatin1String("TEL"))
        m_orderField = QStringLiteral("Telefon");
    else if (f == QLatin1String("EMAIL"))
        m_orderField = QStringLiteral("EMAIL");
    else if (f == QLatin1String("RECHNUNGSBETRAG") || f == QLatin1String("RE.RECHNUNGSBETRAG"))
        m_orderField = QStringLiteral("RE.RECHNUNGSBETRAG");
}

// The operator decides whether the value is quoted: "Plz=80331" gives (Plz='80331'), "Kunde#12"
// gives (Kunde=12) and "Jahr>=2020" gives (Jahr>=2020). The field is inserted as it stands, so it
// has to be checked with IsSearchField before.
QString TDMSuche::SearchConditionText(const TSuchTerm& Term)
{
    const QString& F = Term.Field;
    const QString& op = Term.Operator;
    // The pattern has only a to z upper-cased; the server (and the client filter) upper-cases the rest
    // by the same rule as the field, so that "mül" finds "Müller".
    if (op == QLatin1String("~"))
        return QStringLiteral("(UPPER(") + F + QStringLiteral(") LIKE UPPER(") +
               queries::sqlQuoted(MakeLikePattern(Term.Value)) + QStringLiteral("))");
    if (op == QLatin1String("#")) return u'(' + F + u'=' + numberValue(Term) + u')';
    if (op == QLatin1String("=")) return u'(' + F + u'=' + queries::sqlQuoted(Term.Value) + u')';
    return u'(' + F + op + numberValue(Term) + u')';
}

void TDMSuche::AddSearchCondition(const TSuchTerm& Term, bool Local)
{
    if (Local) {
        // The client filter knows the result's columns only, not the relations behind them.
        if (Term.Field.contains(u'.')) return;
        FLTLocal->AddCondition(SearchConditionText(Term));
    } else {
        // A WHERE cannot name the select list's columns: a plain field stands for its expression there.
        TSuchTerm resolved = Term;
        // A point or bracket marks a field that is already an expression, such as RE.Jahr or
        // u_Currency(RE.Offen); it is used unchanged.
        if (!Term.Field.contains(u'.') && !Term.Field.contains(u'('))
            resolved.Field = FLTMaster->GetFieldExpression(Term.Field);
        FLTMaster->AddCondition(SearchConditionText(resolved));
    }
}

// Only adds to the filters, so the caller has to clear old conditions first, as ExecuteSearch and
// FilterLocal do. For "Name~mei" and "Kehrbuch=3" on TSObjekt, the first term fills the parameter
// :Name with MEI%, while the second finds no parameter and becomes a condition.
void TDMSuche::ApplySearchTerms(bool Local)
{
    m_orderField.clear();
    fb::SqlVarList& params = TAMaster->Params();
    // Values of the last search would otherwise stay in parameters that no term of this one
    // mentions.
    params.ClearValues();

    // Every term is checked before anything is set, so a refused one leaves no half-built search.
    QList<TSuchTerm> terms;
    QString previous;
    for (const QString& text : std::as_const(m_terms)) {
        TSuchTerm term = SplitSearchTerm(text, previous);
        previous = term.Operator;
        if (!IsSearchField(term.Field)) throw ERuVexaError(SearchTermRefusal(term.Field));
        // Called only for its exception: these operators put the value into the SQL unquoted,
        // while "~" and "=" quote theirs and take any text.
        if (term.Operator != QLatin1String("~") && term.Operator != QLatin1String("="))
            numberValue(term);
        terms << term;
    }
    for (const TSuchTerm& term : std::as_const(terms)) {
        SetOrderFor(term.Field);
        fb::SqlVar* param = TAMaster->FindParam(term.Field);
        // Parameters act only when the SELECT is opened, so a local pass uses conditions even
        // where a parameter of that name exists.
        if (Local || !param) {
            AddSearchCondition(term, Local);
        } else if (term.Operator == QLatin1String("~")) {
            // An empty pattern is set as NULL. The name test at the end relies on this: an empty
            // name does not count as ordering the rows, so the sort by column 2 stays.
            const QString pattern = MakeLikePattern(term.Value);
            param->SetValue(pattern.isEmpty() ? QVariant() : QVariant(pattern));
        } else {
            param->SetValue(term.Value);
        }
    }
    if (fb::SqlVar* jahr = TAMaster->FindParam(QStringLiteral("JAHR"))) jahr->SetValue(GetWorkingYear());
    // A local pass needs no such condition, as its rows already went through the server search. In
    // SQL a NULL also fails this comparison, so rows without a value in AKTIVIERT are left out
    // too.
    if (!Local && !m_includeDeactivated && m_section == QLatin1String("TSObjekt"))
        FLTMaster->AddCondition(QStringLiteral("AKTIVIERT<>'N'"));
    // A name given to the person search procedure orders its rows by the shown name (column 2): without
    // a sort of its own the server sends the first screen before it has found every row.
    const fb::SqlVar* name = TAMaster->FindParam(QStringLiteral("NAME"));
    m_orderedByName = !Local && m_orderField == QLatin1String("2") && name && !name->IsNull() &&
                      TAMaster->SelectSQL().contains(QLatin1String("Search_Person("), Qt::CaseInsensitive);
}

// Translates m_orderField into sort fields. A search by Adresse adds the single entry "4,5,6";
// "Name~mei" on TSObjekt adds none, because m_orderedByName is set and the procedure's own order
// stands.
void TDMSuche::ApplyOrder()
{
    FLTOrder->ClearOrder();
    if (m_orderField.compare(QLatin1String("Telefon"), Qt::CaseInsensitive) == 0) {
        FLTOrder->AddOrderField(QStringLiteral("P.TEL1"));
        FLTOrder->AddOrderField(QStringLiteral("P.TEL2"));
        FLTOrder->AddOrderField(QStringLiteral("P.TEL3"));
    } else if (m_orderField.compare(QLatin1String("Email"), Qt::CaseInsensitive) == 0) {
        FLTOrder->AddOrderField(QStringLiteral("P.EMAIL"));
        FLTOrder->AddOrderField(QStringLiteral("P.EMAIL2"));
    } else if (!m_orderField.isEmpty() && !m_orderedByName) {
        FLTOrder->AddOrderField(m_orderField);
    }
    FLTOrder->SetActive(true);
}

// The order matters: the set is closed and old filters are dropped, then conditions, parameters
// and sort go in, and the SELECT opens last. A local filter left on would hide rows of the new
// result. When a term is refused, the exception leaves the result closed.
void TDMSuche::ExecuteSearch()
{
    TAMaster->Close();
    FLTLocal->SetActive(false);
    TAMaster->SetFilter(QString());
    TAMaster->SetFiltered(false);
    FLTMaster->ClearConditions();
    FLTMaster->SetActive(false);
    FLTOrder->SetActive(false);
    ApplySearchTerms(false);
    ApplyOrder();
    FLTMaster->SetActive(true);
    TAMaster->Open();
}

// Uses FLTLocal only to collect conditions and hands their text to TAMaster as its filter. The
// filter is rebuilt from all current terms each time, so a removed term no longer hides rows.
// "Name~mei" and "Ort~ber" give two bracketed conditions joined by "and".
void TDMSuche::FilterLocal()
{
    FLTLocal->ClearConditions();
    ApplySearchTerms(true);
    QStringList parts;
    for (const TZPConditions::Condition& c : FLTLocal->Conditions().items())
        if (c.enabled) parts << u'(' + c.text + u')';
    QString filter = parts.join(QLatin1String(" and ")).toUpper();
    filter.replace(QLatin1String("%%"), QLatin1String("%"));
    TAMaster->SetFilter(filter);
    TAMaster->SetFiltered(true);
}

// Keeps the section, so the next search runs on the same SELECT. Parameter values stay until
// ApplySearchTerms clears them.
void TDMSuche::ClearSearch()
{
    FLTLocal->SetActive(false);
    TAMaster->Close();
    TAMaster->SetFilter(QString());
    FLTLocal->ClearConditions();
    FLTMaster->ClearConditions();
    FLTOrder->ClearOrder();
    m_terms.clear();
}

// The texts are stored before Open because the filter is already on and reads them. The list stays
// open afterwards, so later calls only filter again.
void TDMSuche::StartFuzzySearch(const QString& Name, const QString& Street)
{
    m_fuzzyName = Name.toLower();
    m_fuzzyStreet = Street.toLower();
    if (!TALCS->Active()) TALCS->Open();
    const int before = TALCS->RecNo();
    // Switching the filter off and on makes the set test its rows again with the new texts.
    TALCS->SetFiltered(false);
    TALCS->SetFiltered(true);
    if (TALCS->RecNo() != before) TALCS->First();
}

// Both texts have to match, and an empty one is not tested: with "mei" and "hpt" a row with
// "Meier" and "Hauptstr. 5" passes, as h, p and t occur there in that order. A missing column
// rejects the row.
void TDMSuche::TALCSFilterRecord(data::DataSet& DataSet, bool& Accept)
{
    Accept = true;
    if (m_fuzzyName.isEmpty() && m_fuzzyStreet.isEmpty()) return;
    // The cached field pointers hold only for the fields they were looked up in, so a changed
    // stamp forces a new lookup before they are used.
    if (DataSet.FieldsStamp() != m_fuzzyFieldsStamp) {
        m_fuzzyNameField = DataSet.FindField(QStringLiteral("NAME"));
        m_fuzzyStreetField = DataSet.FindField(QStringLiteral("ADRESSE"));
        m_fuzzyFieldsStamp = DataSet.FieldsStamp();
    }
    if (!m_fuzzyName.isEmpty()) Accept = fieldContainsSubsequence(m_fuzzyNameField, m_fuzzyName);
    if (Accept && !m_fuzzyStreet.isEmpty()) Accept = fieldContainsSubsequence(m_fuzzyStreetField, m_fuzzyStreet);
}
