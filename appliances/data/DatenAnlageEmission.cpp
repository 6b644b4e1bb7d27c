// The measurements of the appliance data module: their statements, the unit of CO and NOx, the CO edit
// table, the tester and device presets, the soot rules and the field messages.
#include "appliances/data/DatenAnlage.h"
#include "appliances/emission/ColumnWords.h"

#include "appliances/emission/EmissionUnits.h"
#include "appliances/emission/TCAEmission.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPMemoryData.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/modules/TDMLoadDefault.h"
#include "platform/data/Field.h"
#include "platform/data/GermanFormat.h"

#include <QDate>
#include <QStringList>
#include <cmath>

namespace {

using emission_units::Gas;

// The parameters of EMISSION_INS1 in their order; VERLUSTMANUELL and LASTCHANGEID are always Null.
const char* const kEmissionInsertParams =
    "TERMINTYP ID OBJEKT FEUERSTAETTE DATUM PRUEFER BELASTUNG ART EM_ABGASTEMP EM_HEIZRAUMTEMP EM_CO2 EM_RUSSZAHL "
    "EM_STAUBGEHALT EM_O2 OELFREIHEIT NOTIZ EM_H2OTEMP EM_DRUCK EM_CO EM_NOX EM_COUNVERD EM_NOUNVERD OK @FREI @B @Z "
    "ANLASS KESSELDICHT REGELUNG HEIZFLAECHE ZUENDVORGANG RAUCHGASKLAPPE EXPLKLAPPE RUSSBELAG STROEMUNG SCHIKANE "
    "BELUEFTUNG ENTLUEFTUNG ROST BRENNSTOFFOK LRG PROGRAMM ZUSATZEINR MESSGERAET1 MESSGERAET2 MESSGERAET3 VERLUST "
    "VERLUSTMANUELL VERBRAUCH STRAHLUNG_JN O2_BEZUG RUSS1 RUSS2 RUSS3 EINHEIT LASTCHANGEID STRINGFELD FRIST "
    "TL_ABGASTEMP TL_HEIZRAUMTEMP TL_CO2 TL_O2 TL_DRUCK TL_CO TL_NOX TL_COUNVERD TL_NOUNVERD TL_VERLUST TL_H2OTEMP "
    "SICHERHEITOK VERBINDUNGSSTKOK ARCHIVID PDFID";

// The appliance columns a measurement reads through VW_FEUER.
const char* const kEmissionFeuerColumns =
    "ANLNR HDBBETRIEB NENNLEISTUNG_MAX NENNBELASTUNG_MIN NENNBELASTUNG_MAX W_BAUJAHR V_DUESENGROESSE V_DURCHSATZ "
    "STRAHLUNG FAV BRENNSTOFFART BRENNSTOFFTYP BRENNERTYP CEZEICHEN HERSTELLERNR BRENNSTOFFKOEFFIZIENTEN BRENNSTOFF "
    "AGGREGATSZUSTAND BESCHICKUNGSART WARMWASSER HEIZUNG TYPBEZEICHNUNG GERAETETYP";

// The visual check items in the order of the column list, "J" on a new measurement.
const char* const kSichtItems[][2] = {
    {"KESSELDICHT", "Kesselverschlüsse dicht"}, {"REGELUNG", "Regelung"},
    {"HEIZFLAECHE", "Heizfläche rein"},         {"ZUENDVORGANG", "Zündvorgang OK"},
    {"RAUCHGASKLAPPE", "Abgasklappe"},          {"EXPLKLAPPE", "Explosionsklappe"},
    {"RUSSBELAG", "Russbelag"},                 {"SCHIKANE", "Schikanen ok"},
    {"STROEMUNG", "Strömungssicherung ok"},     {"BELUEFTUNG", "Zuluft Ok"},
    {"ENTLUEFTUNG", "Entlüftung ok"},           {"ROST", "Rost ok"},
    {"BRENNSTOFFOK", "Brennstoff ok"},          {"LRG", "LRG"},
    {"PROGRAMM", "Programmablauf ok"},          {"ZUSATZEINR", "Zusatzeinrichtungen ok"}};

// Pairs of column and message that TAEmissionAfterOpen installs as the constraint error text of
// the fields. A column the open data set does not have is skipped there, so an entry may name one.
// The texts for EM_RUSSZAHL and RUSS1 to RUSS3 are also what the soot range check throws.
const char* const kEmissionMessages[][2] = {
    {"OBJEKT", "Emissionstabelle ist keinem Objekt zugeordnet"},
    {"DATUM", "Es muß das Meßdatum eingegeben werden"},
    {"FEUERSTAETTE", "Emmissionswerte können nicht ohne Angabe der Feuerstätte angefügt werden"},
    {"PRUEFER", "Der Prüfer muß angegeben werden"},
    {"BELASTUNG", "Ungültige Belastungsangabe"},
    {"EM_ABGASTEMP", "Ungülte Abgastemperatur"},
    {"EM_HEIZRAUMTEMP", "Ungültige Heizraumtemperatur"},
    {"EM_O2", "O2-Gehalt nicht möglich"},
    {"EM_CO2", "CO2-Gehalt nicht realistisch"},
    {"EM_RUSSZAHL", "Rußzahl muß zwischen 0 und 10 liegen"},
    {"EM_STAUBGEHALT", "Ungültiger Staubgehalt"},
    {"FS_ZUG", "Angabe für Förderdruck / Zug ungültig"},
    {"OELFREIHEIT", "Angabe \"Ölfrei\" ungültig"},
    {"EM_H2OTEMP", "Kesselwassertemperatur ungültig"},
    {"EM_DRUCK", "Förderdruck ungültig"},
    {"EM_CO", "Ungültige Angabe für CO"},
    {"EM_NOX", "Ungültige Angabe für NOx"},
    {"EM_COUNVERD", "Ungültige Angabe für COUnverdünnt"},
    {"EM_NOUNVERD", "Ungültige Angabe für NOxUnverdünnt"},
    {"OK", "Ungültige Angabe für \"Anlage ok\""},
    {"RUSS1", "Ungültige Angabe für 1. Russzahl"},
    {"RUSS2", "Ungültige Angabe für 2. Russzahl"},
    {"RUSS3", "Ungültige Angabe für 3. Russzahl"},
    {"EINHEIT", "Einheit muss angegeben werden"},
    {"O2_BEZUG", "Ungültige Angabe für Bezugssauerstoff"},
    {"ANLASS", "Anlass der Messung falsch"},
    {"MESSGERAET1", "Ungültige Angabe für erstes Messgerät"},
    {"MESSGERAET2", "Ungültige Angabe für zweites Messgerät"},
    {"MESSGERAET3", "Ungültige Angabe für drittes Messgerät"},
    {"VERLUST", "Ungültige Angabe für Verlust"},
    {"VERBRAUCH", "Ungültige Angabe für Verbrauch"},
    {"FRIST", "Ungültige Angabe für Mängelbehebungsfrist"},
    {"TL_ABGASTEMP", "Abgastemperator für Teillast ungültig"},
    {"TL_HEIZRAUMTEMP", "Zulufttemperatur für Teillast ungültig"},
    {"TL_CO2", "CO2 für Teillast ungültig"},
    {"TL_O2", "O2 für Teillast ungültig"},
    {"TL_DRUCK", "Förderdruck für Teillast ungültig"},
    {"TL_CO", "CO für Teillast ungültig"},
    {"TL_NOX", "NOx für Teillast ungültig"},
    {"TL_COUNVERD", "COUnverdünnt für Teillast ungültig"},
    {"TL_NOUNVERD", "NOxUnverdünnt für Teillast ungültig"},
    {"TL_VERLUST", "Verlust für Teillast ungültig"},
    {"TL_H2OTEMP", "Kesselwassertemperatur für Teillast ungültig"},
    {"VERBINDUNGSSTKOK", "Ungültiger Wert für Verbindungsstück OK"},
    {"SICHERHEITOK", "Ungültiger Wert für Sicherheitsfunktion OK"}};

// The calculated fields whose suffix follows the unit of the row.
const char* const kEinheitCalculated[] = {"COVerd", "COunverd", "COBezug", "COGrenz", "NOUnverd", "NOVerd",
                                          "NOxGrenz"};

// The eight forms of CO in the edit table.
const char* const kCOForms[] = {"COppm",     "COmg",     "COBezugMg",     "COBezugppm",
                                "TL_COppm", "TL_COmg", "TL_COBezugMg", "TL_COBezugppm"};


// Gives nullptr when the data set lacks the column. Callers either test the result or rely on the
// column being part of the statement.
data::Field* emField(const data::DataSet& ds, const char* name)
{
    return ds.FindField(QString::fromLatin1(name));
}

// A missing column, a Null and a real zero all come back as 0. Callers that use 0 as "not given",
// such as the oxygen fallbacks in messungEdited, depend on this.
double emFloat(const data::DataSet& ds, const char* name)
{
    const data::Field* f = emField(ds, name);
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

// A missing column counts as empty too, so code that writes to the field after a true result needs
// the column to exist.
bool emEmpty(const data::DataSet& ds, const char* name)
{
    const data::Field* f = emField(ds, name);
    return !f || f->IsNull() || f->AsString().isEmpty();
}

// Compares with the value the row had before the edit. A missing column counts as unchanged.
bool emChanged(const data::DataSet& ds, const char* name)
{
    const data::Field* f = emField(ds, name);
    return f && f->OldValue() != f->Value();
}

// True while the row accepts values, in Edit as well as in Insert; a null pointer gives false.
bool emEditing(const data::DataSet* ds)
{
    return ds && (ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert);
}

// The list and the refresh of a single row share this statement, so both deliver the same columns.
// The condition has to use the alias E and may carry an ORDER BY. The left joins keep a
// measurement whose appliance, tester or person is not found; the joined columns are then Null.
// The appliance is matched by property and designation, not by an ID.
QString emSelect(const QString& where)
{
    QStringList cols;
    for (const QString& c : ColumnWords(kEmissionFeuerColumns)) cols << QStringLiteral("F.") + c;
    return QStringLiteral("SELECT E.*, %1, A.BEZEICHNUNG AS PRUEFERNR, P.NAME1 AS PRUEFERNAME FROM EMISSION E "
                          "LEFT JOIN VW_FEUER F ON F.OBJEKT = E.OBJEKT AND F.BEZEICHNUNG = E.FEUERSTAETTE "
                          "LEFT JOIN ADRESSBUCH A ON A.ID = E.PRUEFER LEFT JOIN PERSON P ON P.ID = A.PERSON WHERE %2")
        .arg(cols.join(QStringLiteral(", ")), where);
}

// The oxygen the unit conversion of a column uses: every part-load column converts with TL_O2.
double emConversionO2(const data::DataSet& ds, bool partLoad)
{
    return emFloat(ds, partLoad ? "TL_O2" : "EM_O2");
}

// Installs the pair of text handlers that convert between the stored ppm and the unit of the row.
// Only the text is converted: AsFloat and SetAsFloat work with ppm, while SetText expects a number
// in the row's unit. Columns without a gas keep their normal text.
void emBindConversion(data::Field& field)
{
    const emission_units::ConvertedColumn column = emission_units::ColumnOf(field.FieldName());
    if (column.gas == Gas::None) return;
    // The column description is captured by value because the handlers run long after this
    // function has returned.
    field.OnGetText = [column](data::Field& f, QString& text, bool displayText) {
        if (f.IsNull()) {
            text.clear();
            return;
        }
        // Unit and oxygen are read from the row at the moment of display, so a later change of
        // EINHEIT changes the text but not the stored number.
        const data::DataSet& ds = *f.DataSet();
        const int einheit = static_cast<int>(emFloat(ds, "EINHEIT"));
        const double shown =
            emission_units::StoredToShown(f.AsFloat(), einheit, column.gas, emConversionO2(ds, column.partLoad));
        // Rounds to four decimals to hide the noise of the conversion: 12.345678 becomes
        // 123456.78, then 123457, and shows as 12.3457.
        text = data::FloatToStr(std::round(shown * 10000) / 10000);
        // The unit is added for display only. In the edit text it would come back through
        // OnSetText and fail to parse as a number.
        if (displayText)
            if (const auto* c = dynamic_cast<const TZPCurrencyField*>(&f)) text += c->AttachString();
    };
    field.OnSetText = [column](data::Field& f, const QString& text) {
        const QString t = text.trimmed();
        if (t.isEmpty()) {
            f.Clear();
            return;
        }
        double shown = 0;
        // Text that is not a number throws before anything is assigned, so the field keeps its
        // former value.
        if (!data::TryStrToFloat(t, &shown))
            throw ERVFieldError(QStringLiteral("\"%1\" ist kein gültiger Wert für %2").arg(t, f.FieldName()));
        const data::DataSet& ds = *f.DataSet();
        const int einheit = static_cast<int>(emFloat(ds, "EINHEIT"));
        // The reverse of OnGetText, with the same unit and the same oxygen column. The two must
        // stay in step, or a value would change merely by being shown and entered again.
        f.SetAsFloat(
            emission_units::ShownToStored(shown, einheit, column.gas, emConversionO2(ds, column.partLoad)));
    };
}

} // namespace

// Builds the measurement data set with its statements, calculated fields and events, then the
// one-row memory table for the forms of CO. Insert and update statements both come from
// kEmissionInsertParams. The settings made on the individual fields, such as messages, checks and
// suffixes, follow in the AfterOpen handlers.
void TDMAnlage::buildEmission()
{
    TAEmission = new TZPDataSet(this);
    TAEmission->setObjectName(QStringLiteral("TAEmission"));
    // Newest measurement first; on the same date the higher ID comes first.
    TAEmission->SetSelectSQL(emSelect(QStringLiteral("E.OBJEKT = :NUMMER ORDER BY E.DATUM DESC, E.ID DESC")));
    TAEmission->SetRefreshSQL(emSelect(QStringLiteral("E.ID = :ID")));
    QStringList params;
    // The procedure is called by position, so the two columns that get no value still need a
    // literal NULL in their place: VERLUST, VERLUSTMANUELL, VERBRAUCH becomes ":VERLUST, NULL,
    // :VERBRAUCH". Dropping the NULL would shift every later argument by one.
    for (const QString& p : ColumnWords(kEmissionInsertParams))
        params << (p == QLatin1String("VERLUSTMANUELL") || p == QLatin1String("LASTCHANGEID") ? QStringLiteral("NULL")
                                                                                                : u':' + p);
    TAEmission->SetInsertSQL(QStringLiteral("EXECUTE PROCEDURE EMISSION_INS1(%1)").arg(params.join(QStringLiteral(", "))));
    // The update takes the insert list without TERMINTYP, ARCHIVID, the key and the two columns
    // that are always Null. What is assigned to TERMINTYP on a stored measurement therefore does
    // not reach the table through this statement.
    QStringList sets;
    for (const QString& p : ColumnWords(kEmissionInsertParams))
        if (p != QLatin1String("TERMINTYP") && p != QLatin1String("VERLUSTMANUELL") && p != QLatin1String("LASTCHANGEID") &&
            p != QLatin1String("ARCHIVID") && p != QLatin1String("ID"))
            sets << p + QStringLiteral(" = :") + p;
    // HDBSTATUS is no parameter of the insert procedure, but TAEmissionBeforePost can change it on
    // a stored measurement, so the update has to write it.
    sets << QStringLiteral("HDBSTATUS = :HDBSTATUS");
    TAEmission->SetUpdateSQL(
        QStringLiteral("UPDATE EMISSION SET %1 WHERE ID = :OLD_ID").arg(sets.join(QStringLiteral(", "))));
    TAEmission->SetDeleteSQL(QStringLiteral("DELETE FROM EMISSION WHERE ID = :OLD_ID"));
    TAEmission->KeyFromGenerator();
    TAEmission->SetDataSource(SRMaster);

    // Calculated numbers are TZPCurrencyField because that type carries a suffix, which
    // SetEinheitAnzeige exchanges with the unit. They have no column in the statements and are
    // filled in OnCalcFields.
    const auto calc = [this](const char* name) {
        return TAEmission->AddField<TZPCurrencyField>(QString::fromLatin1(name), data::FieldKind::Calculated);
    };
    for (const char* name :
         {"Differenz", "nkMin", "hAN", "hSN", "COGrenz", "NOxGrenz", "mN", "mtat", "PB", "CO2Max", "hs", "O2", "CO2",
          "CalcVerlust", "hA", "COVerd", "COmg", "COUnverd", "COBezug", "COGrenzMg", "COBezugMg", "NOUnverd", "NOVerd",
          "NOBezug", "NOxmg", "NOxBezugMg", "NOxGrenzMg", "PNtat", "Lambda", "Wirkungsgrad", "TL_COVerd", "TL_NOVerd",
          "TL_COBezug", "TL_COBezugMg", "TL_NOxBezugMg", "TL_COmg", "TL_NOxmg", "TL_COUnverdmg", "COUnverdmg",
          "Faktor_kWh_NOx", "Faktor_kWh_CO", "Heizwert", "StaubGrenz"})
        calc(name);
    for (const char* name : {"RussGrenz", "O2Bezug", "Grenzwerttyp", "O2Bez"})
        TAEmission->AddField<TZPIntegerField>(QString::fromLatin1(name), data::FieldKind::Calculated);
    TAEmission->AddField<data::StringField>(QStringLiteral("HdbAnlNr"), data::FieldKind::Calculated)->SetSize(40);

    TAEmission->OnCalcFields = [this](data::DataSet& ds) { TAEmissionCalcFields(ds); };
    TAEmission->OnNewRecord = [this](data::DataSet& ds) { TAEmissionNewRecord(ds); };
    TAEmission->BeforePost = [this](data::DataSet& ds) { TAEmissionBeforePost(ds); };
    TAEmission->AfterPost = [this](data::DataSet& ds) { TAEmissionAfterPost(ds); };
    TAEmission->AfterOpen = [this](data::DataSet& ds) { TAEmissionAfterOpen(ds); };
    // The suffix belongs to the field and not to the row, so it has to be set again whenever
    // another measurement, possibly in another unit, becomes current. The CO table shows just the
    // current measurement and is refilled for the same reason.
    TAEmission->AfterScroll = [this](data::DataSet& ds) {
        if (data::Field* f = emField(ds, "EINHEIT")) SetEinheitAnzeige(f->IsNull() ? 0 : f->AsInteger());
        RefreshCOTable();
    };
    // The ID is kept before the delete because afterwards the data set no longer stands on the
    // deleted row, and the message sent in AfterDelete needs it.
    TAEmission->BeforeDelete = [this](data::DataSet& ds) { m_deletedEmission = ds.FieldByName(QStringLiteral("ID"))->Value(); };
    TAEmission->AfterDelete = [this](data::DataSet&) {
        SendProgramMessage(MSG_ANLAGE_POSTED, m_deletedEmission, this);
        m_deletedEmission = QVariant();
    };
    // The calculated fields are filled in the data set's calculation state; these say what the row is.
    TAEmission->BeforeInsert = [this](data::DataSet&) { m_emInserting = true; };
    TAEmission->AfterEdit = [this](data::DataSet&) { m_emEditing = true; };
    // Post, cancel and close each clear both flags. An m_emInserting left set would keep the
    // calculated values and the CO table empty for the measurements shown next.
    TAEmission->AfterCancel = [this](data::DataSet&) { m_emInserting = m_emEditing = false; };
    TAEmission->AfterClose = [this](data::DataSet&) {
        m_emInserting = m_emEditing = false;
        // Without this the table would go on showing the CO values of a measurement that is no
        // longer open.
        if (TAMessung && TAMessung->Active()) TAMessung->EmptyTable();
    };
    BindErrorEvents(TAEmission);
    bindState(TAEmission);

    TAMessung = new TZPMemoryData(this);
    TAMessung->setObjectName(QStringLiteral("TAMessung"));
    // The columns are defined here, but the table is opened by the first RefreshCOTable. Its
    // AfterOpen then attaches the text and change handlers.
    for (const char* name : kCOForms) TAMessung->FieldDefs().Add(QString::fromLatin1(name), data::FieldType::Float);
    SRMessung = new TZPDataSource(this);
    SRMessung->setObjectName(QStringLiteral("SRMessung"));
    SRMessung->SetDataSet(TAMessung);
    TAMessung->AfterOpen = [this](data::DataSet& ds) {
        for (const char* name : kCOForms) {
            data::Field* f = emField(ds, name);
            if (!f) continue;
            // Both spellings are tested because the names mix them: COmg has a small m, COBezugMg
            // a capital one. COppm and COBezugppm match neither and show ppm.
            const bool mg = QByteArray(name).contains("mg") || QByteArray(name).contains("Mg");
            f->OnGetText = [mg](data::Field& field, QString& text, bool displayText) {
                if (field.IsNull()) {
                    text.clear();
                    return;
                }
                // Display and edit text are whole numbers, so 99.6 reads 100, while the field
                // itself keeps its decimals.
                text = QString::number(std::round(field.AsFloat()), 'f', 0);
                if (displayText) text += mg ? QStringLiteral(" mg/m³") : QStringLiteral(" ppm");
            };
            // This also fires when the program fills the table. messungEdited then returns at once
            // because m_fillingCO is set.
            f->OnChange = [this](data::Field& field) { messungEdited(field); };
        }
    };
}

// Prepares the fields of the opened measurements: messages, soot check, unit conversion, suffixes
// and the reactions to changed values. Columns that the data set lacks are passed over.
void TDMAnlage::TAEmissionAfterOpen(data::DataSet& DataSet)
{
    ShowPlainNumbers(DataSet);
    for (const auto& m : kEmissionMessages)
        if (data::Field* f = emField(DataSet, m[0])) f->SetConstraintErrorMessage(QString::fromUtf8(m[1]));
    for (const auto& item : kSichtItems)
        if (data::Field* f = emField(DataSet, item[0]))
            f->SetConstraintErrorMessage(QStringLiteral("Ungültige Angabe für \"%1\"").arg(QString::fromUtf8(item[1])));
    for (const char* name : {"EM_RUSSZAHL", "RUSS1", "RUSS2", "RUSS3"})
        if (data::Field* f = emField(DataSet, name)) {
            // Null passes, and 0 and 10 are both still valid. The message is read when the check
            // fails, so it is the one installed from kEmissionMessages above.
            f->OnValidate = [](data::Field& field) {
                if (field.IsNull()) return;
                const int v = field.AsInteger();
                if (v < 0 || v > 10) throw ERVFieldError(field.ConstraintErrorMessage());
            };
            f->OnChange = [this](data::Field& field) { sootChanged(field); };
        }
    int count = 0;
    const char* const* converted = emission_units::ConvertedColumns(&count);
    for (int i = 0; i < count; ++i)
        if (data::Field* f = emField(DataSet, converted[i])) emBindConversion(*f);
    // The cast leaves out missing columns as well as fields of another type, which have no suffix
    // to set.
    const auto attach = [&DataSet](const char* name, const QString& suffix) {
        if (auto* f = dynamic_cast<TZPCurrencyField*>(emField(DataSet, name))) f->SetAttachString(suffix);
    };
    for (const char* name : {"BELASTUNG", "EM_O2", "EM_CO2", "VERLUST", "TL_O2", "TL_CO2", "TL_VERLUST"})
        attach(name, QStringLiteral(" %"));
    for (const char* name : {"EM_ABGASTEMP", "EM_HEIZRAUMTEMP", "EM_H2OTEMP", "TL_ABGASTEMP", "TL_HEIZRAUMTEMP",
                             "TL_H2OTEMP"})
        attach(name, QStringLiteral(" °C"));
    for (const char* name : {"EM_DRUCK", "TL_DRUCK", "FS_ZUG"}) attach(name, QStringLiteral(" Pa"));
    attach("EM_STAUBGEHALT", QStringLiteral(" mg/m³"));
    attach("O2_BEZUG", QStringLiteral(" %"));
    if (data::Field* f = emField(DataSet, "DATUM")) f->OnChange = [this](data::Field&) { m_refresh = true; };
    if (data::Field* f = emField(DataSet, "EINHEIT"))
        f->OnChange = [this](data::Field& field) { SetEinheitAnzeige(field.IsNull() ? 0 : field.AsInteger()); };
    for (const char* name : {"PRUEFERNR", "PRUEFERNAME"})
        if (data::Field* f = emField(DataSet, name)) {
            // Number and name of the tester come from joined tables, yet the user may type either
            // of them. The handler below turns the input into PRUEFER, which is the column that
            // gets stored.
            f->SetReadOnly(false);
            const bool byNumber = QByteArray(name) == "PRUEFERNR";
            f->OnChange = [this, byNumber](data::Field& field) {
                // Filling in the other of the two fields fires its own OnChange. The flag stops
                // that second lookup, which would otherwise write back into the field being typed.
                if (m_inPrueferLookup) return;
                m_inPrueferLookup = true;
                try {
                    if (!TAPruefer->Active()) TAPruefer->Open();
                    const QString key = byNumber ? QStringLiteral("BEZEICHNUNG") : QStringLiteral("NAME1");
                    // Without a match nothing is assigned here; TAEmissionBeforePost deals with
                    // the unknown tester when the measurement is saved. With a match, setting
                    // PRUEFER also fires its own handler, which on a stored measurement presets
                    // the devices.
                    if (!field.IsNull() && TAPruefer->Locate(key, field.Value())) {
                        data::DataSet& ds = *field.DataSet();
                        ds.FieldByName(QStringLiteral("PRUEFER"))->SetValue(TAPruefer->FieldByName(QStringLiteral("ID"))->Value());
                        ds.FieldByName(byNumber ? QStringLiteral("PRUEFERNAME") : QStringLiteral("PRUEFERNR"))
                            ->SetValue(TAPruefer->FieldByName(byNumber ? QStringLiteral("NAME1") : QStringLiteral("BEZEICHNUNG"))->Value());
                    }
                } catch (...) {
                    // Reset before the exception goes on; otherwise every later tester input would
                    // be ignored.
                    m_inPrueferLookup = false;
                    throw;
                }
                m_inPrueferLookup = false;
            };
        }
    // These two belong to the appliance and are only joined in. They are writable so that
    // TAEmissionBeforePost can carry a change over to TAFeuer.
    for (const char* name : {"ANLNR", "HDBBETRIEB"})
        if (data::Field* f = emField(DataSet, name)) f->SetReadOnly(false);
    if (data::Field* f = emField(DataSet, "PRUEFER"))
        f->OnChange = [this](data::Field& field) {
            // Limited to Edit, so a new measurement keeps the devices it got from its defaults
            // when the tester is set.
            if (field.DataSet()->State() == data::DataSetState::Edit && !field.IsNull()) SetMessgeraete(field.Value());
        };
    // Sets the suffixes for the row on which the data set opens; an empty data set uses unit 0.
    SetEinheitAnzeige(DataSet.IsEmpty() ? 0 : static_cast<int>(emFloat(DataSet, "EINHEIT")));
}

// Keeps the three single soot numbers and their mean together. The first input fills the empty
// ones: 2 in RUSS1 gives 2, 2, 2 and the mean 2. Changing RUSS2 to 3 gives 7 / 3 = 2.33, stored as
// 2; changing RUSS3 to 3 as well gives 8 / 3 = 2.67, stored as 3.
void TDMAnlage::sootChanged(data::Field& Field)
{
    data::DataSet& ds = *Field.DataSet();
    // Soot is averaged only on a stored measurement; a new one keeps what was typed.
    if (m_inSoot || ds.State() != data::DataSetState::Edit || Field.IsNull()) return;
    // The assignments below fire this same handler for the other soot fields; the flag ends that
    // recursion.
    m_inSoot = true;
    try {
        const QVariant value = Field.Value();
        for (const char* name : {"RUSS1", "RUSS2", "RUSS3"})
            if (emEmpty(ds, name)) emField(ds, name)->SetValue(value);
        // A mean typed directly is left alone. It only fills single values that are still empty
        // and is not calculated anew from them.
        if (Field.FieldName().compare(QLatin1String("EM_RUSSZAHL"), Qt::CaseInsensitive) != 0) {
            const double sum = emFloat(ds, "RUSS1") + emFloat(ds, "RUSS2") + emFloat(ds, "RUSS3");
            emField(ds, "EM_RUSSZAHL")->SetAsInteger(static_cast<int>(std::lround(sum / 3)));
        }
    } catch (...) {
        m_inSoot = false;
        throw;
    }
    m_inSoot = false;
}

// Writes to the current measurement without starting an edit, so the caller must have one open.
// The search moves the current row of TAMessgeraet and does not restore it.
void TDMAnlage::SetMessgeraete(const QVariant& Pruefer)
{
    if (Pruefer.isNull() || !TAMessgeraet) return;
    if (!TAMessgeraet->Active()) TAMessgeraet->Open();
    QVariantList devices;
    TAMessgeraet->First();
    // Stops at three because a measurement has just the columns MESSGERAET1 to MESSGERAET3.
    // Further devices of the tester are ignored, in the order of the list.
    while (!TAMessgeraet->Eof() && devices.size() < 3) {
        const data::Field* p = TAMessgeraet->FindField(QStringLiteral("PRUEFER"));
        if (p && !p->IsNull() && p->Value().toString() == Pruefer.toString())
            devices << TAMessgeraet->FieldByName(QStringLiteral("ID"))->Value();
        TAMessgeraet->Next();
    }
    for (int i = 0; i < devices.size(); ++i)
        TAEmission->FieldByName(QStringLiteral("MESSGERAET%1").arg(i + 1))->SetValue(devices.at(i));
}

// Changes suffixes only, never values; the matching numbers come from the text handlers, which
// read EINHEIT themselves. Does nothing while the measurements are closed.
void TDMAnlage::SetEinheitAnzeige(int Einheit)
{
    if (!TAEmission || !TAEmission->Active()) return;
    const QString suffix = emission_units::UnitSuffix(Einheit);
    int count = 0;
    const char* const* converted = emission_units::ConvertedColumns(&count);
    for (int i = 0; i < count; ++i)
        if (auto* f = dynamic_cast<TZPCurrencyField*>(emField(*TAEmission, converted[i]))) f->SetAttachString(suffix);
    for (const char* name : kEinheitCalculated)
        if (auto* f = dynamic_cast<TZPCurrencyField*>(emField(*TAEmission, name))) f->SetAttachString(suffix);
}

void TDMAnlage::TAEmissionCalcFields(data::DataSet& DataSet)
{
    const QString betrieb = DataSet.FieldByName(QStringLiteral("HDBBETRIEB"))->AsString();
    const QString anlnr = DataSet.FieldByName(QStringLiteral("ANLNR"))->AsString();
    // Joined as "12-345" from 12 and 345; without the first part the number stands alone, with no
    // leading dash. It is set before the early return because it needs no calculation.
    DataSet.FieldByName(QStringLiteral("HdbAnlNr"))->SetValue(betrieb.isEmpty() ? anlnr : betrieb + u'-' + anlnr);
    // A new measurement shows no calculated values until it is stored.
    if (m_emInserting || !m_emission) return;
    try {
        TKesselWerte w;
        // The gas unit chosen in the options goes in with w. The four result objects are dropped
        // afterwards, since only the calculated fields of the row matter here.
        w.GasEinheit = m_gasEinheit;
        TMessWerte mv;
        TMessWerte mt;
        TKParam k;
        m_emission->CalcFields(DataSet, w, mv, mt, k);
    } catch (const std::exception&) {
        // Without constants or a working script the measurement simply shows no calculated values.
    }
    // During an edit a recalculation means that an input changed, so the CO forms have to follow.
    // If the change came from the CO table itself, m_fillingCO is set and the refresh returns at
    // once.
    if (m_emEditing) RefreshCOTable();
}

// The table has exactly one row, appended the first time and edited from then on. m_fillingCO
// keeps the change events from reaching messungEdited, which would put the measurement into edit
// although the user typed nothing.
void TDMAnlage::RefreshCOTable()
{
    if (!TAMessung || m_fillingCO) return;
    m_fillingCO = true;
    try {
        if (!TAMessung->Active()) TAMessung->Open();
        if (TAMessung->IsEmpty())
            TAMessung->Append();
        else
            TAMessung->Edit();
        writeCOForms(nullptr);
        TAMessung->Post();
    } catch (...) {
        m_fillingCO = false;
        throw;
    }
    m_fillingCO = false;
}

// Needs TAMessung in an editable state and m_fillingCO set by the caller. Without a measurement,
// or while a new one is being entered, the forms are cleared instead of showing 0. On a stored
// measurement a Null source is written as 0.
void TDMAnlage::writeCOForms(const data::Field* except)
{
    const bool any = TAEmission->Active() && !TAEmission->IsEmpty() && !m_emInserting;
    const auto put = [this, any, except](const char* name, double value) {
        data::Field* f = TAMessung->FieldByName(QString::fromLatin1(name));
        if (f == except) return;
        if (any)
            f->SetAsFloat(value);
        else
            f->Clear();
    };
    const data::DataSet& e = *TAEmission;
    put("COppm", any ? emFloat(e, "EM_CO") : 0);
    put("COmg", any ? emFloat(e, "COmg") : 0);
    put("COBezugMg", any ? emFloat(e, "COBezugMg") : 0);
    // 1.25 mg/m³ of CO correspond to 1 ppm, so 125 mg/m³ give 100 ppm. messungEdited uses the same
    // factor in the other direction; the two must agree.
    put("COBezugppm", any ? emFloat(e, "COBezugMg") / 1.25 : 0);
    put("TL_COppm", any ? emFloat(e, "TL_CO") : 0);
    put("TL_COmg", any ? emFloat(e, "TL_COmg") : 0);
    put("TL_COBezugMg", any ? emFloat(e, "TL_COBezugMg") : 0);
    put("TL_COBezugppm", any ? emFloat(e, "TL_COBezugMg") / 1.25 : 0);
}

// Converts the typed form of CO back to stored ppm, writes it to EM_CO or TL_CO and then refreshes
// the other forms. The measurement is put into edit if it is not yet. m_fillingCO stays set
// throughout, so neither the recalculation nor the refreshed forms start this again.
void TDMAnlage::messungEdited(data::Field& Field)
{
    if (m_fillingCO || !TAEmission->Active() || TAEmission->IsEmpty()) return;
    m_fillingCO = true;
    try {
        if (!emEditing(TAEmission)) TAEmission->Edit();
        const data::DataSet& e = *TAEmission;
        const QString name = Field.FieldName();
        const bool partLoad = name.startsWith(QLatin1String("TL_"), Qt::CaseInsensitive);
        // Part load knows only its own measured oxygen. Full load prefers the calculated O2 and
        // falls back to the entered EM_O2 when that is 0.
        double o2 = partLoad ? emFloat(e, "TL_O2") : emFloat(e, "O2");
        if (!partLoad && o2 == 0) o2 = emFloat(e, "EM_O2");
        double o2Bezug = emFloat(e, "O2Bez");
        // When the measurement has no reference oxygen, that of the current appliance is used.
        if (o2Bezug == 0 && TAFeuer->Active() && !TAFeuer->IsEmpty()) o2Bezug = emFloat(*TAFeuer, "O2Bezug");
        // Without the prefix both loads share the branches below: TL_COBezugMg is handled as
        // COBezugMg.
        const QString form = partLoad ? name.mid(3) : name;
        // Clearing a form counts as entering 0. COppm matches none of the branches below and is
        // taken over unchanged.
        const double value = Field.IsNull() ? 0 : Field.AsFloat();
        double ppm = value;
        if (form.compare(QLatin1String("COmg"), Qt::CaseInsensitive) == 0) {
            ppm = value / 1.25;
        } else if (form.startsWith(QLatin1String("COBezug"), Qt::CaseInsensitive)) {
            // First bring the referenced value to ppm: 125 in COBezugMg becomes 100, while
            // COBezugppm is already there. Removing the reference to the oxygen comes after that.
            const double referenced = form.endsWith(QLatin1String("Mg"), Qt::CaseInsensitive) ? value / 1.25 : value;
            // In mode "B" the referenced value is stored as it is. Otherwise it is converted back
            // with measured and reference oxygen, except at exactly 21 % measured oxygen, where 0
            // is stored without a conversion.
            const QString mode = e.FieldByName(QStringLiteral("B05"))->AsString();
            if (mode == QLatin1String("B"))
                ppm = referenced;
            else if (o2 == 21)
                ppm = 0;
            else
                ppm = TCAEmission::ReferencedToStored(mode, referenced, o2, o2Bezug);
        }
        const int einheit = static_cast<int>(emFloat(e, "EINHEIT"));
        SetEinheitAnzeige(einheit);
        // The value is written as text, and OnSetText takes text in the unit of the row. So ppm is
        // first converted to that unit with the same oxygen that OnSetText uses to convert it
        // back.
        const double shown =
            emission_units::StoredToShown(ppm, einheit, Gas::CO, emConversionO2(e, partLoad));
        // Ten decimals keep the way through the text practically free of loss, and the decimal
        // point becomes the German comma: 200.5 is passed as "200,5000000000".
        TAEmission->FieldByName(partLoad ? QStringLiteral("TL_CO") : QStringLiteral("EM_CO"))
            ->SetText(QString::number(shown, 'f', 10).replace(u'.', u','));
        // The other forms follow the new value at once; the typed one keeps what the user entered.
        writeCOForms(&Field);
    } catch (...) {
        m_fillingCO = false;
        throw;
    }
    m_fillingCO = false;
}

// The order decides who wins. The loader's defaults come first; property, appliance and date then
// overwrite them, while the check items and the unit only fill what the defaults left empty.
void TDMAnlage::TAEmissionNewRecord(data::DataSet& DataSet)
{
    if (TDMLoadDefault* loader = TDMLoadDefault::Global()) {
        // The defaults depend on the fuel of the current appliance; without one the loader gets an
        // empty string.
        const QString fuel = TAFeuer->Active() && !TAFeuer->IsEmpty()
                                 ? TAFeuer->FieldByName(QStringLiteral("BRENNSTOFFART"))->AsString()
                                 : QString();
        loader->SetEmissionDefaults(fuel, DataSet);
    }
    DataSet.FieldByName(QStringLiteral("OBJEKT"))->SetValue(objektNummer());
    if (TAFeuer->Active() && !TAFeuer->IsEmpty())
        DataSet.FieldByName(QStringLiteral("FEUERSTAETTE"))->SetValue(TAFeuer->FieldByName(QStringLiteral("BEZEICHNUNG"))->Value());
    // Today at midnight, whatever date the defaults brought.
    DataSet.FieldByName(QStringLiteral("DATUM"))->SetValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
    for (const auto& item : kSichtItems)
        if (emEmpty(DataSet, item[0])) emField(DataSet, item[0])->SetValue(QStringLiteral("J"));
    if (emEmpty(DataSet, "EINHEIT")) DataSet.FieldByName(QStringLiteral("EINHEIT"))->SetAsInteger(0);
}

// Settles the tester, the status, the appointment type and the numbers of the appliance before the
// row is written. A typed number takes precedence over a typed name, since finding one of them
// during input also changes the other.
void TDMAnlage::TAEmissionBeforePost(data::DataSet& DataSet)
{
    // The searches below need the list open; it is opened only if a tester field was changed.
    if (!TAPruefer->Active() && (emChanged(DataSet, "PRUEFERNR") || emChanged(DataSet, "PRUEFERNAME")))
        TAPruefer->Open();
    // A tester typed that the address book does not know yet becomes an entry of kind "Prüfer" there, in
    // the measurement's transaction: the measurement keeps him, and the import lists him.
    const auto newTester = [this, &DataSet](const QString& text) {
        // The typed text becomes the designation of the new entry, even when it was typed as a
        // name. The entry is posted first because its ID then goes into PRUEFER.
        TAPruefer->Append();
        TAPruefer->FieldByName(QStringLiteral("BEZEICHNUNG"))->SetValue(text.trimmed());
        TAPruefer->Post();
        emField(DataSet, "PRUEFER")->SetValue(TAPruefer->FieldByName(QStringLiteral("ID"))->Value());
    };
    if (emChanged(DataSet, "PRUEFERNR") && !emEmpty(DataSet, "PRUEFERNR")) {
        if (TAPruefer->Locate(QStringLiteral("BEZEICHNUNG"), emField(DataSet, "PRUEFERNR")->Value()))
            emField(DataSet, "PRUEFER")->SetValue(TAPruefer->FieldByName(QStringLiteral("ID"))->Value());
        else
            newTester(emField(DataSet, "PRUEFERNR")->AsString());
    } else if (emChanged(DataSet, "PRUEFERNAME") && !emEmpty(DataSet, "PRUEFERNAME")) {
        if (TAPruefer->Locate(QStringLiteral("NAME1"), emField(DataSet, "PRUEFERNAME")->Value()))
            emField(DataSet, "PRUEFER")->SetValue(TAPruefer->FieldByName(QStringLiteral("ID"))->Value());
        else
            newTester(emField(DataSet, "PRUEFERNAME")->AsString());
    }
    // Only changing a stored measurement takes HDBSTATUS from 2 back to 1. Other values and new
    // measurements are left as they are.
    const bool edited = DataSet.State() == data::DataSetState::Edit;
    if (edited && emField(DataSet, "HDBSTATUS")->AsString() == QLatin1String("2"))
        emField(DataSet, "HDBSTATUS")->SetValue(QStringLiteral("1"));
    if (emEmpty(DataSet, "TERMINTYP")) emField(DataSet, "TERMINTYP")->SetAsInteger(3);
    // ANLNR and HDBBETRIEB are columns of the appliance, so a change made in a stored measurement
    // is copied there. The search makes that appliance the current row of TAFeuer; if it is not
    // found, nothing is copied.
    if (edited && (emChanged(DataSet, "ANLNR") || emChanged(DataSet, "HDBBETRIEB")) && TAFeuer->Active() &&
        TAFeuer->Locate(QStringLiteral("BEZEICHNUNG"), emField(DataSet, "FEUERSTAETTE")->Value())) {
        if (!emEditing(TAFeuer)) TAFeuer->Edit();
        for (const char* name : {"ANLNR", "HDBBETRIEB"})
            TAFeuer->FieldByName(QString::fromLatin1(name))->SetValue(emField(DataSet, name)->Value());
        // The appliance stays in edit until the measurement is stored; this flag tells
        // TAEmissionAfterPost to post it.
        m_feuerFromEmission = true;
    }
    // Runs last so that it receives the row with tester, status and appointment type already
    // filled in.
    CommonBeforePost(DataSet);
}

void TDMAnlage::TAEmissionAfterPost(data::DataSet& DataSet)
{
    // Cleared before the calls below, so that a recalculation they cause already treats the row as
    // stored.
    m_emInserting = m_emEditing = false;
    // Date, tester and devices go to the same loader that supplies the defaults in
    // TAEmissionNewRecord.
    if (TDMLoadDefault* loader = TDMLoadDefault::Global())
        loader->SetLastEmission(emField(DataSet, "DATUM")->AsDateTime(), emField(DataSet, "PRUEFER")->Value(),
                                emField(DataSet, "MESSGERAET1")->Value(), emField(DataSet, "MESSGERAET2")->Value(),
                                emField(DataSet, "MESSGERAET3")->Value());
    // The appliance's numbers changed with the measurement are stored with it; the appliance was
    // posted before the measurement and would otherwise stay unsaved.
    if (m_feuerFromEmission) {
        // Reset before posting, so that a post that throws is not tried again by the next
        // measurement.
        m_feuerFromEmission = false;
        if (emEditing(TAFeuer)) TAFeuer->Post();
    }
    afterStored(DataSet);
    // A measurement of a fuel without constants is stored without limits or verdict: the clerk is told
    // which fuel lacks them, so that the measurement is not taken for a passed one.
    if (m_emission) {
        // Asked only after storing: the warning informs and does not hold back the save. An empty
        // text means that there is nothing to report.
        const QString missing = m_emission->MissingConstantsText(DataSet);
        if (!missing.isEmpty()) MessageDlg(missing, TMsgDlgType::Warning, mbOK);
    }
}
