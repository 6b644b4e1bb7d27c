/*
 * Keeps the notes of table NOTIZ: it sets up their SQL, fills in keys and defaults, filters them
 * and can move a note into a text record. Values reach a new note in two steps: the insert handler
 * sets what is known at once, and the post handler fills only what is still null, partly from the
 * linked master. Moving a note inserts its date and content into the target's TEXT, posts that
 * record and then deletes the note. The target text may be plain or RTF, which decides how the
 * note is written.
 */
#include "documents/modules/DatenNotizBasis.h"

#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/modules/ModuleRegistry.h"
#include "platform/data/Field.h"

#include <QDateTime>

namespace {

constexpr int kTypNotiz = 200002;
constexpr int kTabelleObjekt = 100001;

const QString kNotizSelect = QStringLiteral("SELECT * FROM NOTIZ");
const QString kOffeneFilter = QStringLiteral("QUITTIERT='N'");

bool notizEditing(const data::DataSet* ds)
{
    return ds->Active() &&
           (ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert);
}

// Fills a gap without overwriting: a field that has a value keeps it, and a null value is not
// written.
void setIfNull(data::DataSet& ds, const char* name, const QVariant& value)
{
    data::Field* f = ds.FieldByName(QString::fromLatin1(name));
    if (f->IsNull() && !value.isNull()) f->SetValue(value);
}

// The first "\par" control word of an RTF text, -1 for none. "\pard" is another word and "\\par" an
// escaped backslash followed by plain text; neither ends a paragraph.
qsizetype firstParagraphMark(const QString& text)
{
    const QString word = QStringLiteral("\\par");
    for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1)) {
        const qsizetype after = at + word.size();
        // A letter straight after the match means a longer control word; a digit, a space or the
        // end of the text lets it count.
        if (after < text.size() && text.at(after).isLetter()) continue;
        qsizetype backslashes = 0;
        for (qsizetype i = at - 1; i >= 0 && text.at(i) == u'\\'; --i)
            ++backslashes;
        // An even number of preceding backslashes means they pair off among themselves, so this
        // one starts a control word. With one before it the match is skipped, with two it is
        // accepted.
        if (backslashes % 2 == 0) return at;
    }
    return -1;
}

} // namespace

TDMNotizBasis::TDMNotizBasis(QObject* owner) : TDMMaster(owner)
{
    setObjectName(QStringLiteral("DMNotiz"));
    TAMaster->SetSelectSQL(kNotizSelect);
    TAMaster->SetRefreshSQL(QStringLiteral("SELECT * FROM NOTIZ WHERE ID = :ID"));
    TAMaster->SetInsertSQL(QStringLiteral(
        "INSERT INTO NOTIZ (ID, OBJEKT, DATENSATZ, TABELLE, TYP, INHALT, BILD, ERSTELLDATUM, WARNDATUM, "
        "QUITTIERT, ZUSTAENDIG, MOBILE) VALUES (:ID, :OBJEKT, :DATENSATZ, :TABELLE, :TYP, :INHALT, :BILD, "
        ":ERSTELLDATUM, :WARNDATUM, :QUITTIERT, :ZUSTAENDIG, :MOBILE)"));
    TAMaster->SetUpdateSQL(QStringLiteral(
        "UPDATE NOTIZ SET OBJEKT = :OBJEKT, DATENSATZ = :DATENSATZ, TABELLE = :TABELLE, TYP = :TYP, "
        "INHALT = :INHALT, BILD = :BILD, ERSTELLDATUM = :ERSTELLDATUM, WARNDATUM = :WARNDATUM, "
        "QUITTIERT = :QUITTIERT, ZUSTAENDIG = :ZUSTAENDIG, MOBILE = :MOBILE WHERE ID = :OLD_ID"));
    TAMaster->SetDeleteSQL(QStringLiteral("DELETE FROM NOTIZ WHERE ID = :OLD_ID"));
    TAMaster->SetLoadToMem(true);
    // This only names the condition; SetFilterOffene switches the filtering on or off.
    TAMaster->SetFilter(kOffeneFilter);
    TAMaster->AddField<data::StringField>(QStringLiteral("StrTyp"), data::FieldKind::Calculated)->SetSize(20);
    TAMaster->OnCalcFields = [](data::DataSet& ds) {
        SetNamed(ds, "StrTyp", TypText(NamedValue(ds, "TYP")));
    };
    TAMaster->AfterInsert = [this](data::DataSet& ds) { TAMasterAfterInsert(ds); };
    TAMaster->BeforePost = [this](data::DataSet& ds) { TAMasterBeforePost(ds); };
    // The handler already present is kept and called at the end, since assigning a new one would
    // otherwise drop it.
    auto inheritedAfterOpen = TAMaster->AfterOpen;
    TAMaster->AfterOpen = [inheritedAfterOpen](data::DataSet& ds) {
        // The move into a text writes the time of creation too.
        if (auto* erstellt = dynamic_cast<TZPDateField*>(ds.FindField(QStringLiteral("ERSTELLDATUM")))) {
            erstellt->SetWithTime(true);
            erstellt->SetDisplayFormat(QStringLiteral("dd.mm.yyyy"));
        }
        if (data::Field* warnung = ds.FindField(QStringLiteral("WARNDATUM")))
            warnung->OnValidate = &TDMNotizBasis::DATUMValidate;
        if (inheritedAfterOpen) inheritedAfterOpen(ds);
    };
    BindErrorEvents(TAMaster);

    TAEingabe->SetSelectSQL(QStringLiteral("SELECT * FROM Eingabe WHERE Typ=2"));
}

TDMNotizBasis::~TDMNotizBasis() = default;

// Notes get no number from here: the result is null.
void TDMNotizBasis::GetNewNummer(QVariant& Nummer)
{
    Nummer = QVariant();
}

void TDMNotizBasis::PostEdits()
{
    // The error mark is cleared first, so that it tells about this posting alone. If the first
    // post throws, the note is not posted.
    SetErrorSeen(false);
    if (notizEditing(TAEingabe)) TAEingabe->Post();
    if (notizEditing(TAMaster)) TAMaster->Post();
}

void TDMNotizBasis::CancelEdits()
{
    if (notizEditing(TAMaster)) TAMaster->Cancel();
    if (notizEditing(TAEingabe)) TAEingabe->Cancel();
}

QString TDMNotizBasis::TypText(const QVariant& Typ)
{
    static const char* const texte[] = {"Privat", "Notiz", "Termin", "Beschwerde", "Verrechnung", "Lob"};
    bool ok = false;
    const int typ = Typ.toInt(&ok);
    // The six texts stand for 200001 to 200006, so 200003 gives index 2, "Termin". Anything
    // outside that range or not a number gives an empty text.
    if (!ok || typ < 200001 || typ > 200006) return {};
    return QString::fromLatin1(texte[typ - 200001]);
}

QString TDMNotizBasis::RtfEscaped(const QString& Text)
{
    QString out;
    out.reserve(Text.size() + 16);
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += u'\\';
            out += c;
        } else if (c == u'\r') {
            // A carriage return with its line feed is one line break, so the line feed is skipped
            // here.
            if (i + 1 < Text.size() && Text.at(i + 1) == u'\n') ++i;
            out += QStringLiteral("\\line ");
        } else if (c == u'\n') {
            out += QStringLiteral("\\line ");
        } else if (c == u'\t') {
            out += QStringLiteral("\\tab ");
        } else if (c.unicode() > 127) {
            // RTF numbers are signed 16-bit; "?" is what readers without Unicode show.
            out += QStringLiteral("\\u%1?").arg(int(qint16(c.unicode())));
        } else {
            out += c;
        }
    }
    return out;
}

void TDMNotizBasis::SetFilterOffene(bool Offene)
{
    TAMaster->SetFilter(kOffeneFilter);
    TAMaster->SetFiltered(Offene);
}

void TDMNotizBasis::AddSelectLines(const QString& Condition, const QString& Order)
{
    // The statement is exchanged while the data set is closed, and it is reopened only if it was
    // open before.
    const bool offen = TAMaster->Active();
    if (offen) TAMaster->Close();
    // Each call starts again from the plain select, so earlier conditions do not pile up.
    // Condition and Order must bring their own keywords: "WHERE ID = 5" and "ORDER BY ID" are
    // simply joined on with spaces.
    QStringList zeilen{kNotizSelect};
    if (!Condition.isEmpty()) zeilen << Condition;
    if (!Order.isEmpty()) zeilen << Order;
    TAMaster->SetSelectSQL(zeilen.join(u' '));
    if (offen) TAMaster->Open();
}

void TDMNotizBasis::SetObjekt(const QVariant& Value)
{
    // The value is kept as well as filtered on, because TAMasterAfterInsert writes it into new
    // notes.
    Objekt = Value;
    // The update bracket holds the clearing, the new condition and the activation together as one
    // change. A null value selects the notes whose OBJEKT is null instead of lifting the filter.
    FLTMaster->BeginUpdate();
    FLTMaster->ClearConditions();
    // A value with an apostrophe is written doubled by the filter, never spliced as it is.
    if (Value.isNull())
        FLTMaster->SetNullCondition(QStringLiteral("OBJEKT"));
    else
        FLTMaster->SetCondition(
            QStringLiteral("OBJEKT"),
            TZPFilter::EqualConditionText(QStringLiteral("OBJEKT"), Value.toString(), false), true);
    FLTMaster->SetActive(true);
    FLTMaster->EndUpdate();
}

void TDMNotizBasis::TAMasterAfterInsert(data::DataSet& DataSet)
{
    // With AssignKeys off the three keys stay null here, and TAMasterBeforePost fills those it
    // can.
    if (AssignKeys) {
        SetNamed(DataSet, "DATENSATZ", Datensatz);
        SetNamed(DataSet, "TABELLE", Tabelle);
        SetNamed(DataSet, "OBJEKT", Objekt);
    }
    SetNamed(DataSet, "ERSTELLDATUM", QDateTime::currentDateTime());
    SetNamed(DataSet, "QUITTIERT", QStringLiteral("N"));
}

void TDMNotiz::TAMasterAfterInsert(data::DataSet& DataSet)
{
    TDMNotizBasis::TAMasterAfterInsert(DataSet);
    // The type is set already at insert, so it is there while the note is edited; the base class
    // would add it only before the post.
    SetNamed(DataSet, "TYP", kTypNotiz);
    SetNamed(DataSet, "QUITTIERT", QStringLiteral("N"));
}

void TDMNotizBasis::TAMasterBeforePost(data::DataSet& DataSet)
{
    setIfNull(DataSet, "TYP", kTypNotiz);
    data::DataSet* master = MSMaster->DataSet();
    // A closed or empty master has no current row to take keys from, so it is treated as absent.
    if (master && (!master->Active() || master->IsEmpty())) master = nullptr;
    // A linked master gives the parameter its value from its own field of that name.
    if (fb::SqlVar* nummer = TAMaster->FindParam(QStringLiteral("NUMMER"))) {
        // Without a usable master, or when it lacks the field, the parameter's own value is taken.
        const data::Field* feld = master ? master->FindField(QStringLiteral("NUMMER")) : nullptr;
        setIfNull(DataSet, "OBJEKT", feld ? feld->Value() : nummer->Value());
    }
    if (master)
        if (data::Field* id = master->FindField(QStringLiteral("ID")))
            setIfNull(DataSet, "DATENSATZ", id->Value());
    // This default applies even without a master, so a note can have a table but no record ID.
    setIfNull(DataSet, "TABELLE", kTabelleObjekt);
    setIfNull(DataSet, "QUITTIERT", QStringLiteral("N"));
}

void TDMNotizBasis::DATUMValidate(data::Field& Sender)
{
    if (Sender.IsNull()) return;
    const data::Field* erstellt = Sender.DataSet()->FindField(QStringLiteral("ERSTELLDATUM"));
    if (!erstellt || erstellt->IsNull()) return;
    // Only the days are compared: for a note created on the 10th at 15:00, a warning on the 10th
    // at 00:00 passes and one on the 9th is refused. If either date is null there is nothing to
    // compare.
    if (Sender.AsDateTime().date() < erstellt->AsDateTime().date())
        throw ERVFieldError(QStringLiteral("Warnung vor Erstellungsdatum !"));
}

void TDMNotizBasis::MoveNotizToText(data::DataSet* Target)
{
    if (!Target || !TAMaster->Active() || TAMaster->IsEmpty()) return;
    // A note without an ID is not moved, and the target is left as it was.
    if (TAMaster->FieldByName(QStringLiteral("ID"))->IsNull()) return;
    if (!Target->Active()) Target->Open();
    if (Target->State() != data::DataSetState::Edit && Target->State() != data::DataSetState::Insert)
        Target->Edit();
    data::Field* textFeld = Target->FieldByName(QStringLiteral("TEXT"));
    // The old value is kept as a variant, so that a null TEXT can be restored as null and not as
    // an empty string.
    const QVariant vorher = textFeld->Value();
    QString text = textFeld->AsString();
    const QString datum = TAMaster->FieldByName(QStringLiteral("ERSTELLDATUM"))
                              ->AsDateTime()
                              .toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    const QString inhalt = NamedText(TAMaster, "INHALT");
    // The presence of a paragraph mark decides the format. Without one, the note is appended on a
    // new line as plain text, with a real tab after the date.
    const qsizetype absatz = firstParagraphMark(text);
    if (absatz < 0)
        text += QStringLiteral("\r\n") + datum + u'\t' + inhalt;
    else
        text.insert(absatz, QStringLiteral("\\par ") + datum + QStringLiteral("\\tab ") + RtfEscaped(inhalt));
    textFeld->SetValue(text);
    try {
        Target->Post();
    } catch (...) {
        // The record keeps its own text; the note stays where it is.
        if (Target->State() != data::DataSetState::Browse) textFeld->SetValue(vorher);
        throw;
    }
    // The note is deleted only after the target has been posted, so a failed post cannot lose it.
    TAMaster->Delete();
}

void RegisterTDMNotiz()
{
    // Registers the derived TDMNotiz, whose insert handler also sets the type, and not the base
    // class.
    RegisterModuleClass(QStringLiteral("TDMNotiz"),
                        [](QObject* owner) -> TDMModuleVater* { return CreateDataModule<TDMNotiz>(owner); });
}
