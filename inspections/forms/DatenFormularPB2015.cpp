/*
 * Fills the boxes of the 2015 report from the pen page or the database and, on storing, records
 * its defects on the inspection found for the appliance. Loading runs through the base class,
 * which calls back into GetPenValue or GetDBValue here; both handle data set "MANGEL" themselves,
 * whose field names end in the defect's running number. Storing goes group by group: the end of
 * group 0 posts the appliance and its measurement and looks up the inspection, and each later
 * group with a defect number is written by storeMangel. The defect and catalogue cursors are
 * shared, so lookups move the row that later reads and writes use.
 */
#include "inspections/forms/DatenFormularPB2015.h"

#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "inspections/forms/DatenAnlagePruefbericht.h"
#include "inspections/forms/DigmaPenData.h"
#include "inspections/forms/ZPControlList.h"
#include "inspections/records/DatenBasisFeuerbeschau.h"
#include "inspections/records/DatenMangelFB.h"
#include "platform/data/Field.h"

#include <QSet>

namespace {

// Text of blanks alone counts as empty too, so a box holding just a space is treated like one left
// blank.
bool pbEmpty(const QVariant& v)
{
    return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty();
}

bool pbIs(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The fuel types of the page in the order the pen's boxes are read, with their consumption fields.
struct TPenBrennstoff
{
    // Doubles as the stem of the consumption field: a tick in "pellets" sends the reader to
    // "pellets_verbrauch" for the amount.
    const char* feld;
    const char* code;
};
const TPenBrennstoff kPenBrennstoffe[] = {
    {"stueckholz", "SH"},           {"hackgut", "HS"},        {"pellets", "PL"},     {"erdgas", "EG"},
    {"heizoel_extra_leicht", "OH"}, {"heizoel_leicht", "HL"}, {"fluessiggas", "FL"}, {"kohle_koks", "KK"},
    {"brennstoff_sonstige", "SO"},
};

// Page fields written as they stand.
struct TPenText
{
    const char* name;
    const char* feld;
};
// Looked up before the base table, so a name found in both takes the page field given here:
// EMISSION.TL_COUNVERD reads "co_tl" and not the base's "co_0p_tl".
const TPenText kPenTexte[] = {
    {"KESSEL.LFDNR", "parteinr"},
    {"EMISSION.TL_COUNVERD", "co_tl"},
    {"EMISSION.EM_COUNVERD", "co_vl"},
    {"EMISSION.TL_H2OTEMP", "kesselwassertemp_tl"},
    {"EMISSION.EM_H2OTEMP", "kesselwassertemp_vl"},
    {"EMISSION.TL_CO", "co_prozent_tl"},
    {"EMISSION.EM_CO", "co_prozent_vl"},
    {"EMISSION.TL_VERLUST", "abgasverlust_tl"},
    {"EMISSION.VERLUST", "abgasverlust_vl"},
};

const QString kKeineInspektion =
    QStringLiteral("Feuerbeschau wurde noch nicht angelegt, bzw. Durchführungsdatum noch nicht eingetragen.");

} // namespace

TDMFormularPB2015::TDMFormularPB2015(QObject* owner) : TDMFormularPruefbericht(owner)
{
    setObjectName(QStringLiteral("DMFormularPB2015"));
    FormularRec.Termintyp = 3;
    FormularRec.Bezeichnung = QStringLiteral("Messung");
    // Ends up in column TABELLE of each defect that storeMangel writes.
    FormularRec.Tabelle = 100001;
    Inspektion = CreateDataModule<TDMPruefbericht>(this);
    // The inspection module takes its master row from the same object data set as the form, so its
    // completions belong to the object the form shows.
    Inspektion->MSMaster->SetDataSet(TAObjekt);
    Inspektion->SetTransaction(TDMFIBVater::Transaction());
}

TDMFormularPB2015::~TDMFormularPB2015() = default;

// --- the inspection and its defects

void TDMFormularPB2015::FindInspektion()
{
    // Cleared before the checks, so an early return leaves no inspection from an earlier lookup in
    // force. HasMangel, GetDBValue and storeMangel all go by this flag.
    InspektionGefunden = false;
    // Without its appliance the form has no inspection: another appliance's would lend it its defects.
    TZPDataSet* feuer = Anlage->TAFeuer;
    if (!KesselFound || !feuer->Active() || feuer->IsEmpty() || !TAObjekt->Active() || TAObjekt->IsEmpty())
        return;
    // The completion is picked by party, appliance and day together; the party and appliance come
    // from the current row of TAFeuer, so that row must already be the form's own.
    InspektionGefunden = Inspektion->SetTerminFilter(true, NamedValue(*feuer, "PARTEIID"),
                                                     NamedValue(*feuer, "ID"), InspektionDatum);
    if (!InspektionGefunden) return;
    TZPDataSet* termin = Inspektion->TAMaster;
    // Copied out of the row, so these values stay as they were even when the completions are moved
    // or reopened later.
    InspektionObjekt = NamedValue(*termin, "OBJEKT");
    InspektionParteiID = NamedValue(*termin, "PARTEIID");
    InspektionDurchfuehrung = NamedValue(*termin, "DATUMDURCHFUEHRUNG");
    InspektionReferenzID = NamedValue(*termin, "REFERENZID");
    InspektionReferenz = NamedValue(*termin, "REFERENZ");
    TZPDataSet* maengel = Inspektion->Mangel()->TAMaster;
    if (!maengel->Active()) maengel->Open();
}

void TDMFormularPB2015::OpenMangelInhalt()
{
    // An open catalogue is left as it is, so callers may ask before each lookup without loading it
    // again.
    if (!Inspektion->Mangel()->TAInhalt->Active()) Inspektion->Mangel()->OpenAktivKatalog();
}

QString TDMFormularPB2015::GetMangelTitel(const QString& Nummer)
{
    if (Nummer.trimmed().isEmpty()) return QString();
    OpenMangelInhalt();
    TZPDataSet* inhalt = Inspektion->Mangel()->TAInhalt;
    // Locate moves the catalogue to the entry found, which NamedText then reads; whoever needs
    // another entry afterwards has to locate it again.
    return inhalt->Locate(QStringLiteral("NUMMER"), Nummer.trimmed()) ? NamedText(*inhalt, "TITEL")
                                                                      : QString();
}

bool TDMFormularPB2015::MangelNummerExists(const QString& Nummer)
{
    // A defect box left blank is no error, so the check passes without opening the catalogue.
    if (Nummer.trimmed().isEmpty()) return true;
    OpenMangelInhalt();
    return Inspektion->Mangel()->TAInhalt->Locate(QStringLiteral("NUMMER"), Nummer.trimmed());
}

bool TDMFormularPB2015::HasMangel(int LfdNr)
{
    TZPDataSet* maengel = Inspektion->Mangel()->TAMaster;
    // Without an inspection the defect rows in the data set may belong to something else, so they
    // are not searched.
    if (!InspektionGefunden) return false;
    if (!maengel->Active()) maengel->Open();
    // Besides answering, this makes the defect the current row. GetMangelValue reads from that row
    // and storeMangel edits it, both without locating again.
    return maengel->Locate(QStringLiteral("LFDNR"), LfdNr);
}

QVariant TDMFormularPB2015::GetMangelValue(const QString& Field, int LfdNr)
{
    if (!HasMangel(LfdNr)) return QVariant();
    const data::Field* f = Inspektion->Mangel()->TAMaster->FindField(Field);
    // An unknown field name and an empty column both give Null; neither raises an error.
    return f && !f->IsNull() ? f->Value() : QVariant();
}

void TDMFormularPB2015::SplitMangelName(const QString& FieldName, QString& Field, int& Nummer)
{
    // Walks back over the trailing digits: "Nummer2" stops behind the "r" and gives NUMMER and 2.
    // A name without digits gives number 0.
    qsizetype end = FieldName.size();
    while (end > 0 && FieldName.at(end - 1).isDigit())
        --end;
    // Upper case here lets the callers compare the field with plain == against names such as
    // "NUMMER".
    Field = FieldName.left(end).toUpper();
    Nummer = FieldName.mid(end).toInt();
}

// --- loading

void TDMFormularPB2015::GetFieldValue(QWidget* Control, const QString& DataSetName, const QString& FieldName,
                                      QVariant& Value, bool& Done, bool& Again)
{
    // The base call below reaches GetDBValue through virtual dispatch, possibly by way of
    // GetPenValue. The flag carries the wish for a second pass back up, because GetDBValue has no
    // Again parameter.
    m_again = false;
    TDMFormularPruefbericht::GetFieldValue(Control, DataSetName, FieldName, Value, Done, Again);
    if (m_again) Again = true;
}

void TDMFormularPB2015::GetDBValue(QWidget* Control, const QString& DataSetName, const QString& FieldName,
                                   QVariant& Value)
{
    // Values further down the page decide what the first pass showed above them (the appliance the
    // object's exit found, the inspection of its day): every load takes a second pass.
    m_again = true;
    if (!pbIs(DataSetName, "MANGEL")) {
        TDMFormularPruefbericht::GetDBValue(Control, DataSetName, FieldName, Value);
        return;
    }
    // Defect boxes show nothing until an inspection is found; this also covers LFDNR, which could
    // otherwise be answered from the name alone.
    if (!InspektionGefunden) {
        Value = QVariant();
        return;
    }
    QString field;
    int nummer = 0;
    SplitMangelName(FieldName, field, nummer);
    // The running number comes from the box's own name, so "LfdNr2" shows 2 even when the
    // inspection has no second defect yet.
    Value = field == QLatin1String("LFDNR") ? QVariant(nummer) : GetMangelValue(field, nummer);
}

void TDMFormularPB2015::GetPenValue(QWidget* Control, const QString& DataSetName, const QString& FieldName,
                                    QVariant& Value, bool& Done)
{
    try {
        // The 2015 mapping goes first because some names read other page fields than in the base
        // form: EMISSION.EXPLKLAPPE is "explosionsklappe_ja" here and "zugregler_ja" there. The
        // base is asked just for names that MapPenValue does not know.
        if (MapPenValue(DataSetName + u'.' + FieldName, Value, Done)) return;
        TDMFormularPruefbericht::GetPenValue(Control, DataSetName, FieldName, Value, Done);
    } catch (const std::exception&) {
        // A page field the pen wrote unreadably leaves its box empty; the clerk types it from the page.
        Value = QVariant();
        Done = true;
    }
}

bool TDMFormularPB2015::MapPenValue(const QString& Name, QVariant& Value, bool& Done)
{
    const auto ticked = [this](const char* feld) { return penTicked(QString::fromLatin1(feld)); };
    const auto written = [this](const char* feld) { return penValue(QString::fromLatin1(feld)); };
    // A blank field counts as 0, while unreadable text throws: "3" gives 3, "" gives 0, and "3,5"
    // raises the error that GetPenValue turns into an empty box.
    const auto asInteger = [&](const char* feld) -> QVariant {
        const QString text = written(feld).toString().trimmed();
        if (text.isEmpty()) return 0;
        bool ok = false;
        const int n = text.toInt(&ok);
        if (!ok)
            throw ERuVexaError(
                QStringLiteral("'%1' ist keine ganze Zahl (Feld %2).").arg(text, QString::fromLatin1(feld)));
        return n;
    };
    // Ends the mapping with a final value. A plain "return true" without it means that the name is
    // known but Value and Done stay as the caller passed them.
    const auto done = [&](const QVariant& v) {
        Value = v;
        Done = true;
        return true;
    };

    for (const TPenText& t : kPenTexte)
        if (pbIs(Name, t.name)) return done(written(t.feld));
    if (pbIs(Name, "KESSEL.FAV"))
        return done(ticked("fav_gewerblich") ? QStringLiteral("J") : QStringLiteral("N"));
    if (pbIs(Name, "KESSEL.BRENNSTOFFTYP") || pbIs(Name, "KESSEL.VERBRAUCH") ||
        pbIs(Name, "EMISSION.VERBRAUCH")) {
        const bool typ = pbIs(Name, "KESSEL.BRENNSTOFFTYP");
        // The first ticked box in table order wins. With "stueckholz" and "pellets" both ticked
        // the type is "SH" and the amount comes from "stueckholz_verbrauch", so type and amount
        // always match.
        for (const TPenBrennstoff& b : kPenBrennstoffe)
            if (ticked(b.feld))
                return done(typ ? QVariant(QString::fromLatin1(b.code))
                                : written((QByteArray(b.feld) + "_verbrauch").constData()));
        // No fuel ticked is still an answer: returning false would let the base read its own field
        // "brennstoff" for the fuel type.
        return done(QVariant());
    }
    if (pbIs(Name, "EMISSION.FREI2")) return done(asInteger("datum_naechste_pruefung_jahr"));
    const auto yesNo = [&](const char* ja, const char* nein) {
        // The yes box is looked at first and wins when both are ticked; with neither ticked the
        // value is Null, not "N".
        return done(ticked(ja)     ? QVariant(QStringLiteral("J"))
                    : ticked(nein) ? QVariant(QStringLiteral("N"))
                                   : QVariant());
    };
    if (pbIs(Name, "EMISSION.STROEMUNG")) return yesNo("zugregler_ja", "zugregler_Nein");
    if (pbIs(Name, "EMISSION.EXPLKLAPPE")) return yesNo("explosionsklappe_ja", "explosionsklappe_Nein");
    if (pbIs(Name, "EMISSION.FREI1"))
        return done(ticked("co2_ja")  ? QVariant(QStringLiteral("CO2"))
                    : ticked("o2_ja") ? QVariant(QStringLiteral("O2"))
                                      : QVariant());
    // One pair of page fields carries CO2 or O2, whichever gas the page ticked; the other gas keeps its box.
    const struct
    {
        const char* name;
        const char* gas;
        const char* feld;
    } gase[] = {{"EMISSION.TL_O2", "o2_ja", "co2_o2_tl"},
                {"EMISSION.EM_O2", "o2_ja", "co2_o2_vl"},
                {"EMISSION.TL_CO2", "co2_ja", "co2_o2_tl"},
                {"EMISSION.EM_CO2", "co2_ja", "co2_o2_vl"}};
    for (const auto& g : gase)
        if (pbIs(Name, g.name)) {
            // With "co2_ja" ticked and "co2_o2_tl" holding 12, EMISSION.TL_CO2 becomes 12, and
            // EMISSION.TL_O2 falls through to the plain return with its value untouched.
            if (ticked(g.gas)) return done(written(g.feld));
            return true;
        }
    if (pbIs(Name, "EMISSION.RUSS1")) return done(asInteger("russzahl_tl"));
    if (pbIs(Name, "EMISSION.EM_RUSSZAHL")) return done(asInteger("russzahl_vl"));
    if (pbIs(Name, "EMISSION.O2_BEZUG")) {
        // No box ticked: the box keeps what it shows and stays open for the database's value.
        const struct
        {
            const char* feld;
            int wert;
        } bezug[] = {{"co_3prozent", 3}, {"co_6prozent", 6}, {"co_11prozent", 11}};
        for (const auto& b : bezug)
            if (ticked(b.feld)) return done(b.wert);
        return true;
    }
    // The question is turned round: defects ticked means the appliance is not in order, hence "N"
    // for "maengel_ja".
    if (pbIs(Name, "EMISSION.OK"))
        return done(ticked("maengel_ja")     ? QStringLiteral("N")
                    : ticked("maengel_nein") ? QStringLiteral("J")
                                             : QString());
    if (Name.startsWith(QLatin1String("MANGEL."), Qt::CaseInsensitive)) {
        QString field;
        int nummer = 0;
        // Skips the seven characters of "MANGEL.", so "MANGEL.Nummer2" is split as "Nummer2".
        SplitMangelName(Name.mid(7), field, nummer);
        // The page has three defect lines with a number each; other defect fields, such as the
        // deadline, go on to the base class.
        if (nummer < 1 || nummer > 3 || (field != QLatin1String("NUMMER") && field != QLatin1String("TITEL")))
            return false;
        const QString typed = written(QStringLiteral("mangel%1_nummer").arg(nummer).toLatin1().constData())
                                  .toString()
                                  .trimmed();
        // The title is not read from the page but looked up by the number written there, so a
        // number missing from the active catalogue shows an empty title.
        return done(field == QLatin1String("NUMMER") ? typed : GetMangelTitel(typed));
    }
    return false;
}

// --- storing

void TDMFormularPB2015::BeginGroup(TZPControlProp* Prop)
{
    // A control without properties counts as group 0.
    TDMFormularPruefbericht::BeginGroup(Prop);
    const int group = Prop ? Prop->Group : 0;
    // Each store has to find its inspection afresh at the end of group 0; until then none is
    // known.
    if (group == 0) {
        InspektionGefunden = false;
        InspektionObjekt = InspektionParteiID = InspektionDurchfuehrung = QVariant();
        InspektionReferenzID = InspektionReferenz = QVariant();
    } else if (group == 2) {
        MangelNummer.clear();
        MangelWarndatum = QVariant();
        MangelLfdNr = 0;
    }
}

void TDMFormularPB2015::SetFieldValue(QWidget* Control, const QString& DataSetName, const QString& FieldName,
                                      QVariant& Value, bool& Done, bool& Again)
{
    TDMFormularPruefbericht::SetFieldValue(Control, DataSetName, FieldName, Value, Done, Again);
    if (!pbIs(DataSetName, "MANGEL")) return;
    QString field;
    int nummer = 0;
    SplitMangelName(FieldName, field, nummer);
    // Defect values are just remembered here. The row is written when the group ends, and a blank
    // number leaves MangelNummer empty, which makes EndGroup pass the group over.
    if (field == QLatin1String("NUMMER"))
        MangelNummer = pbEmpty(Value) ? QString() : Value.toString().trimmed();
    else if (field == QLatin1String("WARNDATUM"))
        MangelWarndatum = Value;
    else if (field == QLatin1String("LFDNR"))
        MangelLfdNr = pbEmpty(Value) ? nummer : Value.toInt();
}

void TDMFormularPB2015::EndGroup(int Group)
{
    TDMFormularPruefbericht::EndGroup(Group);
    // Once the store has an error, neither the posting nor the defects of the remaining groups go
    // ahead.
    if (!ErrorText.isEmpty()) return;
    if (Group == 0) {
        // Posting must come first: FindInspektion needs KesselFound, which the base sets in
        // PostEdits for a new appliance, and the key of the posted appliance row.
        PostEdits();
        FindInspektion();
    } else if (Group > 1 && !MangelNummer.isEmpty()) {
        storeMangel(Group);
    }
}

void TDMFormularPB2015::storeMangel(int Group)
{
    TDMMangelFB* mangel = Inspektion->Mangel();
    OpenMangelInhalt();
    TZPDataSet* inhalt = mangel->TAInhalt;
    // Also positions the catalogue on the entry whose ID and KATALOGID are used below. A number
    // that is not in the catalogue ends the store with an error instead of leaving a defect
    // without an entry.
    if (!inhalt->Locate(QStringLiteral("NUMMER"), MangelNummer))
        throw EFormularError(QStringLiteral("Mängelnummer nicht im Katalog definiert.  LfdNr: ") +
                             QString::number(Group));
    // Group 0 holds the report and defects start at group 2, so group 2 writes defect 1 and group
    // 4 defect 3.
    const int lfdNr = Group - 1;
    TZPDataSet* maengel = mangel->TAMaster;
    if (!HasMangel(lfdNr)) {
        // Without its inspection the defect would have nowhere to go, and the form would be stored as
        // if it had been recorded.
        if (!InspektionGefunden) throw EFormularError(kKeineInspektion);
        // The action that adds a defect is not asked for its key. The IDs present before are
        // collected, and the first ID not among them afterwards is taken as the new row.
        QSet<QString> vorher;
        if (!maengel->Active()) maengel->Open();
        for (maengel->First(); !maengel->Eof(); maengel->Next())
            vorher.insert(NamedText(*maengel, "ID"));
        const QVariant inhaltID = NamedValue(*inhalt, "ID");
        QVariant result;
        Inspektion->ReceiveAction(71, QVariantList{NamedValue(*inhalt, "KATALOGID"), inhaltID}, result);
        QVariant neu;
        for (maengel->First(); neu.isNull() && !maengel->Eof(); maengel->Next())
            if (!vorher.contains(NamedText(*maengel, "ID"))) neu = NamedValue(*maengel, "ID");
        // The search loop has already stepped past the new row when it ends, so the row is located
        // again before it is edited. Finding no new ID is reported like a missing inspection.
        if (neu.isNull() || !maengel->Locate(QStringLiteral("ID"), neu))
            throw EFormularError(kKeineInspektion);
        // The catalogue list may have moved while the defect was added.
        inhalt->Locate(QStringLiteral("ID"), inhaltID);
    }
    maengel->Edit();
    SetNamed(*maengel, "TABELLE", FormularRec.Tabelle);
    SetNamed(*maengel, "MANGELID", NamedValue(*inhalt, "ID"));
    SetNamed(*maengel, "NUMMER", MangelNummer);
    // The page has no deadline per defect: its defects are to be remedied by the measurement's deadline.
    QVariant warndatum = MangelWarndatum;
    if (pbEmpty(warndatum) && Anlage->TAEmission->Active() && !Anlage->TAEmission->IsEmpty())
        warndatum = NamedValue(*Anlage->TAEmission, "FRIST");
    SetNamed(*maengel, "WARNDATUM", warndatum);
    // The defect refers to the record the inspection names as its reference; when it names none,
    // to the object itself.
    SetNamed(*maengel, "DATENSATZ",
             pbEmpty(InspektionReferenzID) ? NamedValue(*TAObjekt, "ID") : InspektionReferenzID);
    // Gives a newly added defect the form's own number, so that HasMangel finds this row on the
    // next store and it is updated, not added twice.
    SetNamed(*maengel, "LFDNR", lfdNr);
    maengel->Post();
}

void TDMFormularPB2015::PostEdits()
{
    TDMFormularPruefbericht::PostEdits();
    // The base returns quietly when the store has an error, so the check is repeated before the
    // inspection is posted.
    if (ErrorText.isEmpty()) Inspektion->PostEdits();
}

void TDMFormularPB2015::CancelEdits()
{
    TDMFormularPruefbericht::CancelEdits();
    Inspektion->CancelEdits();
}

// --- finding the records

bool TDMFormularPB2015::LocateObjekt(const QString& Nummer)
{
    const bool found = TDMFormularPruefbericht::LocateObjekt(Nummer);
    TZPDataSet* termin = Inspektion->TAMaster;
    // Open completions read for another object number are fetched again; for the same number they
    // stay open and keep their position.
    if (found && termin->Active() &&
        termin->ParamByName(QStringLiteral("NUMMER")).Value().toString() != Nummer) {
        termin->Close();
        termin->Open();
    }
    return found;
}

void TDMFormularPB2015::SelectRecord(const QVariant& Value)
{
    InspektionGefunden = false;
    TDMFormularPruefbericht::SelectRecord(Value);
    const QVariantList p = Value.toList();
    // The base gives no result when it does not find the object, and the current row may then be a
    // different one. Its number is compared before an inspection is looked up for it.
    const bool objekt =
        TAObjekt->Active() && !TAObjekt->IsEmpty() && NamedText(*TAObjekt, "NUMMER") == p.value(0).toString();
    if (!objekt || p.size() < 5) return;
    // The fifth value is the day of the measurement, the same one the base uses to find the
    // measurement row.
    InspektionDatum = p.value(4);
    FindInspektion();
}
