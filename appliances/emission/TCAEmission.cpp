/*
 * Works out the limits and calculated results of a flue-gas measurement and writes them into its
 * row. The constants come from Emission.ini, kept in a memory table with one row per fuel section,
 * or from an appliance's own text. CalcFields drives a row: ReadMessung loads appliance values and
 * constants, CalcLimits derives the limits, and CalcMessWerte runs once for full load and once for
 * part load before the results are written. A script for the region may answer for limits and
 * formulas; where it gives no answer, built-in rules apply. The script shares the constants table
 * and its current row.
 */
#include "appliances/emission/TCAEmission.h"

#include "appliances/emission/EmissionFormulas.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/system/FileRoutines.h"
#include "foundation/texts/TSectionStringList.h"
#include "foundation/texts/TextHelpers.h"
#include "platform/core/CodePage.h"
#include "platform/core/Currency.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "platform/data/Variants.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/interfaces/IScriptStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Indexed by ScriptRoutine in ObtainScript and CallScript, so order and count must follow that
// enum; a swapped entry would call the wrong routine without any error.
const char* const kScriptRoutineNames[] = {"LoadParamFields", "CalcFormel",  "GetGrenzwertTyp",
                                           "GetO2Bezug",      "GetHaGrenz",  "GetHSGrenz",
                                           "GetCOGrenz",      "GetNOxGrenz", "GetRussGrenz"};

constexpr double kCOFaktor = 1.25;   // ppm to mg/m³
constexpr double kNOxFaktor = 2.054; // ppm to mg/m³

// CallScript returns an empty variant for a routine it cannot call, and a routine may itself
// return Null. Callers treat both alike and move on to their fallback.
bool isNoAnswer(const QVariant& value)
{
    return data::IsNullValue(value);
}

// The value lines of the section whose header stands at `header`: up to the next line beginning "[".
QStringList sectionLines(const QStringList& lines, qsizetype header)
{
    QStringList out;
    for (qsizetype i = header + 1; i < lines.size() && !lines.at(i).startsWith(u'['); ++i)
        out << lines.at(i);
    return out;
}

// The trimmed value of the first "key=value" line whose key equals the name without regard to case.
QString keyValue(const QStringList& lines, const QString& name)
{
    // The first matching line wins. A missing key and a key without a value both give an empty
    // string, so callers cannot tell them apart. Blanks around the key are ignored: "Hu = 10"
    // answers to "hu" with "10".
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) continue;
        if (QStringView(line).left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

// A missing key and text that is no number both read as 0, so an incomplete constants text still
// yields a full record instead of an error.
double textNumber(const QStringList& lines, const char* name)
{
    double value = 0;
    if (!TryTextToFloat(keyValue(lines, QString::fromLatin1(name)), value)) value = 0;
    return value;
}

qint32 textInteger(const QStringList& lines, const char* name)
{
    int value = 0;
    if (!TryTextToInt(keyValue(lines, QString::fromLatin1(name)), value)) value = 0;
    return value;
}

// The constants of one fuel, read by name from whatever holds them (the constants table's row, an
// appliance's own constants text): one list of the names for both.
template <typename Integer, typename Number, typename Text>
TKParam readConstants(Integer integer, Number number, Text text)
{
    // Each name must be a column of the constants table as the constructor defines it, since
    // GetConstantsByName looks it up with FieldByName. A new constant therefore needs a column
    // there and a line here.
    TKParam K;
    K.K1 = integer("K1");
    K.Typ = integer("Typ");
    K.Formel = text("Formel");
    K.Hu = number("Hu");
    K.HuB = number("HuB");
    K.VL = number("VL");
    K.VAtr = number("VAtr");
    K.Vw = number("Vw");
    K.CO2Max = number("CO2Max");
    K.A = number("A");
    K.F1 = number("F1");
    K.F2 = number("F2");
    K.A2 = number("A2");
    K.B = number("B");
    K.F = number("F");
    K.O2Bezug = integer("O2Bezug");
    return K;
}

// The calculated values of a load stage go; what its owner set stays.
void clearStage(TMessWerte& M)
{
    // The flag has to survive the reset because ReadMessung reads it for the next row to decide
    // whether EINHEIT counts.
    const bool einheitAusDatensatz = M.EinheitAusDatensatz;
    M = TMessWerte{};
    M.EinheitAusDatensatz = einheitAusDatensatz;
}

// Resets only what CalcLimits derives. The appliance inputs that LoadKesselWerte has just read,
// such as Nennleistung and Baujahr, stay.
void clearLimits(TKesselWerte& W)
{
    W.Brennstoffgruppe = 0;
    W.hAN = W.hSN = W.COGrenz = W.NOxGrenz = 0;
    W.RussGrenz = 0;
    W.Heizwert = W.CO2max = W.mN = W.mtat = W.PB = 0;
    W.Grenzwerttyp = 0;
    W.O2Bezug = 0;
}

// Tells a writer whether a value of exactly 0 means "nothing found" and empties the field, or is a
// result to be shown as 0.
enum class Zero
{
    AsNull,
    AsZero
};

// An optional column is looked up with FindField, and the writers skip it when the data set lacks
// it. A required one goes through FieldByName.
data::Field* targetField(data::DataSet& ds, const char* name, bool optional)
{
    const QString n = QString::fromLatin1(name);
    return optional ? ds.FindField(n) : ds.FieldByName(n);
}

// Cents, halves to the even cent.
void writeRounded(data::DataSet& ds, const char* name, double value, Zero zero, bool optional = true)
{
    data::Field* f = targetField(ds, name, optional);
    if (!f) return;
    // The test comes before rounding: only an exact 0 becomes Null, while 0.001 is written as
    // 0.00.
    if (value == 0 && zero == Zero::AsNull)
        f->Clear();
    else
        f->SetAsCurrency(RoundToCents(value));
}

// 100 - value in cents (the loss of an efficiency, the least efficiency of a loss limit); Null while the
// value is 0, which means none was found.
void writeRestOfHundred(data::DataSet& ds, const char* name, double value)
{
    data::Field* f = ds.FindField(QString::fromLatin1(name));
    if (!f) return;
    // An hAN of 11 gives an nkMin of 89. Without this test a missing limit would show as 100.
    if (value == 0)
        f->Clear();
    else
        f->SetAsCurrency(RoundToCents(100 - value));
}

// Unlike writeRounded, this writes a 0 as 0 and keeps four decimals, so a limit of 33.33 ppm CO
// appears as 41.6625 mg/m³ and not as 41.66.
void writeFourDecimals(data::DataSet& ds, const char* name, double value)
{
    if (data::Field* f = ds.FindField(QString::fromLatin1(name)))
        f->SetAsCurrency(Currency::fromDouble(value, 4));
}

void writeInteger(data::DataSet& ds, const char* name, qint32 value, Zero zero)
{
    data::Field* f = ds.FindField(QString::fromLatin1(name));
    if (!f) return;
    if (value == 0 && zero == Zero::AsNull)
        f->Clear();
    else
        f->SetAsInteger(value);
}

// The columns of one load stage in a measurement row.
struct StageColumns
{
    // ReadMessung fills this by position, so a changed member order must be repeated in both of
    // its column lists.
    const char* co2;
    const char* o2;
    const char* luft;
    const char* abgas;
    const char* wasser;
    const char* co;
    const char* nox;
    const char* verlust;
};

// Sets only the measured inputs. Basis, unit, reference form and radiation loss are left as they
// are, which lets ReadMessung copy them from full load to part load beforehand. All eight columns
// are looked up as required fields.
void readStage(const data::DataSet& ds, const StageColumns& c, TMessWerte& M)
{
    const auto value = [&ds](const char* name) {
        return ds.FieldByName(QString::fromLatin1(name))->AsFloat();
    };
    M.CO2Gemessen = value(c.co2);
    M.O2Gemessen = value(c.o2);
    M.TLuft = value(c.luft);
    M.TAbgas = value(c.abgas);
    M.TWasser = value(c.wasser);
    M.CO = value(c.co);
    M.NOx = value(c.nox);
    M.Verlust = value(c.verlust);
}

// Every field that SetLimitFields or CalcFields writes: a row without constants shows none of them.
const char* const kCalculatedFieldNames[] = {"nkMin",       "hAN",          "hSN",
                                             "COGrenz",     "NOxGrenz",     "RussGrenz",
                                             "mN",          "mtat",         "PB",
                                             "CO2Max",      "O2Bezug",      "Grenzwerttyp",
                                             "COmg",        "NOxmg",        "CO2",
                                             "O2",          "COUnverd",     "COBezug",
                                             "NOUnverd",    "NOBezug",      "Lambda",
                                             "CalcVerlust", "Wirkungsgrad", "PNtat",
                                             "hs",          "hA",           "COGrenzmg",
                                             "NOxGrenzmg",  "COVerd",       "NOVerd",
                                             "O2Bez",       "COUnverdmg",   "COBezugMg",
                                             "NOxBezugMg",  "TL_COVerd",    "TL_NOVerd",
                                             "TL_COBezug",  "TL_COBezugMg", "TL_NOxBezugMg",
                                             "TL_COMg",     "TL_NOxMg",     "TL_COUnverdmg"};

// The unit factor of a limit shown in the row's unit: 1 for ppm, the mg factor for mg/m³ and the
// oxygen-referenced factor for mg/kWh (1 when its division fails).
double limitUnitFactor(int einheit, double mgFaktor, double kWhFaktor, double o2)
{
    switch (einheit) {
    case 1:
        return mgFaktor;
    case 2:
        // kWhFaktor already contains the 21 of 21 / (21 - O2): 26.25 is 21 * 1.25 and 43.134 is 21
        // * 2.054. At 3 % oxygen CO gets 26.25 / 18, about 1.458. Pure air would divide by zero.
        return o2 == 21 ? 1.0 : kWhFaktor / (21 - o2);
    default:
        return 1.0;
    }
}

} // namespace

// --- construction

TCAEmission::TCAEmission(QObject* Owner) : QObject(Owner)
{
    setObjectName(QStringLiteral("CAEmission"));
    m_konstanten = new data::MemTable(this);
    m_konstanten->setObjectName(QStringLiteral("TAKonstanten"));
    auto& defs = m_konstanten->FieldDefs();
    // The section line keys the rows; it is kept whole so that two long section lines never meet in
    // one truncated key.
    defs.Add(QStringLiteral("SECTION"), data::FieldType::String, 255);
    defs.Add(QStringLiteral("Name"), data::FieldType::String, 40);
    defs.Add(QStringLiteral("Formel"), data::FieldType::String, 20);
    defs.Add(QStringLiteral("Typ"), data::FieldType::Integer);
    defs.Add(QStringLiteral("K1"), data::FieldType::Integer);
    // LoadConstants walks the table's fields and looks for a key of the same name in the section,
    // so a column added here is filled from the ini file without further code.
    for (const char* name : {"Hu", "HuB", "VL", "VAtr", "Vw", "CO2Max", "A", "F1", "F2", "A2", "B", "F"})
        defs.Add(QString::fromLatin1(name), data::FieldType::Float);
    defs.Add(QStringLiteral("O2Bezug"), data::FieldType::Integer);
    m_konstanten->CreateDataSet();
    // The load catches its own failures and keeps them in m_lastError, so a missing file still
    // leaves a usable object; its table then has no rows and fuels are not found by name.
    LoadEmissionIni();
}

TCAEmission* TCAEmission::CreateWithDataSets(QObject* Owner, int Region, data::DataSet* Anlage,
                                             data::DataSet* Emission)
{
    // The order matters. The data sets must be set before ObtainScript, because registration hands
    // their pointers to the script, and LoadParamFields needs the routine flags that ObtainScript
    // fills.
    auto* calculator = new TCAEmission(Owner);
    calculator->m_anlage = Anlage;
    calculator->m_emission = Emission;
    calculator->ObtainScript(Region);
    calculator->LoadParamFields();
    return calculator;
}

TCAEmission::~TCAEmission()
{
    // the script module is a child and goes with the calculator; nothing may call it meanwhile
    m_script = nullptr;
}

data::DataSet* TCAEmission::AnlageDataSet() const
{
    return m_anlage.data();
}

data::DataSet* TCAEmission::EmissionDataSet() const
{
    return m_emission.data();
}

IScriptModule* TCAEmission::ScriptModule() const
{
    // a module that is a component may be freed by others (the store's owner tracking): then none
    if (m_script && m_scriptIsObject && !m_scriptObject) return nullptr;
    return m_script;
}

void TCAEmission::ObtainScript(int Region)
{
    IScriptStore* store = ScriptStore();
    if (!store) return;
    // The store gets this callback to register the tables. It takes the module as an argument
    // because m_script is assigned only after the store has returned.
    const TScriptRegisterEvent onRegister = [this](IScriptModule& module) {
        RegisterScriptVariables(module);
    };
    IScriptModule* module = store->GetScriptModule(this, Region, onRegister);
    // The second attempt goes by name: region 5 looks for a script called "Emission5".
    if (!module)
        module = store->GetScriptModuleByName(this, QStringLiteral("Emission") + QString::number(Region),
                                              onRegister);
    m_script = module;
    m_scriptObject = dynamic_cast<QObject*>(module);
    // Remembers that the module was an object at all. ScriptModule needs this to tell a tracked
    // module that has since been deleted from one that never was a QObject and so cannot be
    // tracked.
    m_scriptIsObject = m_scriptObject != nullptr;
    // looked up once: a script without a routine then costs nothing per calculation
    for (int i = 0; i < srCount; ++i)
        m_hasRoutine[size_t(i)] = module && module->HasFunction(QString::fromLatin1(kScriptRoutineNames[i]));
}

void TCAEmission::RegisterScriptVariables(IScriptModule& Module)
{
    // The names under which a script addresses the tables; renaming one breaks every script that
    // uses it. The constants table is the live object, so its current row is visible to the script
    // too.
    Module.AddObject(QStringLiteral("TAKonstanten"), m_konstanten);
    Module.AddObject(QStringLiteral("TAFeuerstaette"), m_anlage.data());
    Module.AddObject(QStringLiteral("TAEmission"), m_emission.data());
}

QVariant TCAEmission::CallScript(ScriptRoutine Routine, const QVariantList& Args)
{
    // A missing routine, a missing module and a module freed meanwhile all end in an empty
    // variant. Errors raised by the script itself are not caught here and reach the caller.
    if (!m_hasRoutine[size_t(Routine)]) return {};
    IScriptModule* module = ScriptModule();
    if (!module) return {};
    return module->CallFunction(QString::fromLatin1(kScriptRoutineNames[Routine]), QVariant(Args));
}

// Asks the script which columns it wants as extra limit parameters, answered as a list such as "A;
// B; C". A non-empty result switches CallLimitFunction to its eight-argument form.
void TCAEmission::LoadParamFields()
{
    m_paramFields.clear();
    try {
        const QVariant names = CallScript(srLoadParamFields, {});
        if (isNoAnswer(names)) return;
        const QStringList parts = names.toString().split(u';');
        // Only three names count, because TKesselWerte carries Param1 to Param3.
        for (qsizetype i = 0; i < parts.size() && i < 3; ++i)
            m_paramFields << parts.at(i).trimmed();
        // Splitting an empty answer still gives one empty part. Without this check that part would
        // count as a field name and select the eight-argument calls.
        if (m_paramFields.value(0).isEmpty()) m_paramFields.clear();
    } catch (...) {
        // a script that cannot name its fields simply gets the five-argument calls
        m_paramFields.clear();
    }
}

// --- constants

void TCAEmission::LoadEmissionIni()
{
    try {
        // Only a configured IniPath selects the ini folder; otherwise the file is expected beside
        // the program.
        const bool hasIniPath = !ReadConfigValue(false, QStringLiteral("IniPath")).isEmpty();
        const QString folder = hasIniPath ? GetAppPath(apIni) : GetProgramPath();
        const QString path = QDir(folder).filePath(QStringLiteral("Emission.ini"));
        if (!QFileInfo(path).isFile()) throw ERuVexaError(path + QStringLiteral(" nicht vorhanden!"));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw ERuVexaError(path + QStringLiteral(" kann nicht gelesen werden: ") + file.errorString());
        // The bytes are decoded as Windows-1252 explicitly, so umlauts in fuel names compare equal
        // whatever the system's own encoding is.
        const TSectionStringList lines =
            TSectionStringList::fromText(CodePage::fromWindows1252(file.readAll()));
        // Emptied only once the file has been read and decoded. On a repeated load an unreadable
        // file therefore leaves the earlier rows in place, though m_loaded turns false.
        m_konstanten->EmptyTable();
        LoadConstants(lines);
    } catch (const ERuVexaError& e) {
        m_lastError = e.message();
        m_loaded = false;
    } catch (const std::exception& e) {
        m_lastError = QString::fromUtf8(e.what());
        m_loaded = false;
    }
}

void TCAEmission::LoadConstants(const TSectionStringList& Lines)
{
    // Lines of the form "fuel text=Name", which MapFuelName consults before it guesses from the
    // text.
    m_nameMap.clear();
    Lines.ReadSection(QStringLiteral("Bezeichnungen"), m_nameMap);
    if (!m_konstanten->Active()) m_konstanten->CreateDataSet();
    data::Field* section = m_konstanten->FieldByName(QStringLiteral("SECTION"));
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        const QString& line = Lines.at(i);
        // The match ignores case and takes the line as a whole, so "[Brennstoff X]" and
        // "[BRENNSTOFF Y]" each open a row under their full header line.
        if (!line.toLower().contains(QStringLiteral("[brennstoff"))) continue;
        const QStringList values = sectionLines(Lines, i);
        try {
            // A header that occurs twice edits the row already there, so the later section
            // replaces the earlier one instead of adding a second row with the same key.
            if (m_konstanten->Locate(QStringLiteral("SECTION"), line))
                m_konstanten->Edit();
            else
                m_konstanten->Append();
            section->SetAsString(line);
            for (data::Field* f : m_konstanten->Fields()) {
                if (f == section) continue;
                const QString value = keyValue(values, f->FieldName());
                // Clearing matters when a row is edited again: a key that the later section lacks
                // must not keep the earlier section's value.
                if (value.isEmpty())
                    f->Clear();
                else
                    f->SetAsString(value);
            }
            m_konstanten->Post();
        } catch (const std::exception&) {
            // a section with a value that does not convert is left out; the others load
            m_konstanten->Cancel();
        }
    }
    // Set even if single sections were left out. It says that the file could be read, not that
    // every fuel is present.
    m_loaded = true;
}

// Finds the constants name for a free fuel text, first by the loaded name list and then by words
// within the text. An empty result means that neither knows the fuel.
QString TCAEmission::MapFuelName(const QString& FuelText) const
{
    const QString key = FuelText.trimmed();
    if (!key.isEmpty()) {
        for (const QString& line : m_nameMap) {
            const qsizetype eq = line.indexOf(u'=');
            if (eq < 0 || QStringView(line).left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0)
                continue;
            const QString name = line.mid(eq + 1).trimmed();
            if (!name.isEmpty()) return name;
            // An entry without a name ends the list search, even if a later line has the same key,
            // and the word tests below decide.
            break;
        }
    }
    // These tests respect case and their order counts. "Heizöl Extra Leicht" must meet "Heizöl"
    // first and give HEL, since "Leicht" alone gives HL. The last test catches words ending in
    // "gas", such as "Flüssiggas", but not "Gas" by itself.
    if (FuelText.contains(QStringLiteral("Erdgas"))) return QStringLiteral("Erdgas");
    if (FuelText.contains(QString::fromUtf8("Heizöl"))) return QStringLiteral("HEL");
    if (FuelText.contains(QStringLiteral("Leicht"))) return QStringLiteral("HL");
    if (FuelText.contains(QStringLiteral("Holz"))) return QStringLiteral("Holz");
    if (FuelText.contains(QStringLiteral("gas"))) return QStringLiteral("Erdgas");
    return {};
}

bool TCAEmission::GetConstantsByName(const QString& Name, TKParam& K) const
{
    // positioned on the fuel's row, so that the script reads the same section
    if (!m_konstanten->Active() || !m_konstanten->Locate(QStringLiteral("Name"), Name)) return false;
    const auto f = [this](const char* name) { return m_konstanten->FieldByName(QString::fromLatin1(name)); };
    K = readConstants([&](const char* name) { return f(name)->AsInteger(); },
                      [&](const char* name) { return f(name)->AsFloat(); },
                      [&](const char* name) { return f(name)->AsString(); });
    return true;
}

// Any text that is not Null counts as found, and names it lacks become 0 or empty. On false K is
// left untouched.
bool TCAEmission::GetConstantsFromText(const data::Field* Field, TKParam& K)
{
    if (!Field || Field->IsNull()) return false;
    const QStringList lines = TSectionStringList::fromText(Field->AsString());
    K = readConstants([&](const char* name) { return textInteger(lines, name); },
                      [&](const char* name) { return textNumber(lines, name); },
                      [&](const char* name) { return keyValue(lines, QString::fromLatin1(name)); });
    return true;
}

// --- formulas and one load stage

double TCAEmission::CalcFormelWert(int Nr, double P1, double P2, double P3, double P4, double P5, double P6,
                                   double P7)
{
    // The script may replace single formulas by number: it gets the number and all seven
    // parameters and returns Null for those it leaves to the built-in set. Every formula of this
    // class passes through here, so an override applies to limits and load stages alike.
    if (m_hasRoutine[srCalcFormel]) {
        const QVariant answer = CallScript(srCalcFormel, {Nr, P1, P2, P3, P4, P5, P6, P7});
        if (!isNoAnswer(answer)) return VarToFloat(answer);
    }
    return BuiltInEmissionFormula(Nr, P1, P2, P3, P4, P5, P6, P7);
}

// Computes one load stage in place. W must already have passed through CalcLimits, since its
// CO2max, hSN, O2Bezug and PB are used. The steps build on each other: the air ratios need the CO2
// of step 2, the undiluted values need Lambda, and the efficiency needs the losses. In step 13
// "Siegert" and "M7510-4" are recognised without regard to case; any other formula name, even an
// empty one, takes formula 20. In step 7 a reference that is unset or 21 gives way to the
// appliance's.
void TCAEmission::CalcMessWerte(TMessWerte& M, const TKesselWerte& W, const TKParam& K)
{
    // 1. the measured basis
    if (!M.CO2Basis) {
        // The 0 marks CO2 as unknown, and step 2 then derives it from the oxygen.
        M.O2 = M.O2Gemessen;
        M.CO2 = 0;
    } else if (M.CO2Gemessen != 0) {
        M.CO2 = M.CO2Gemessen;
        M.O2 = 0;
    } else if (M.O2Gemessen > 0) {
        // The row is on CO2 basis but has no CO2 reading, so a positive oxygen reading takes over.
        M.O2 = M.O2Gemessen;
        M.CO2 = 0;
    } else {
        M.CO2 = M.CO2Gemessen;
        M.O2 = 0;
    }
    // 2. the other gas
    if (M.CO2 > 0) {
        M.O2 = CalcFormelWert(8, K.CO2Max, M.CO2);
    } else if (M.O2 > 0) {
        M.CO2 = CalcFormelWert(7, K.CO2Max, M.O2);
    } else {
        // Also reached with a negative reading, which is thus dropped and not fed into the
        // formulas.
        M.CO2 = 0;
        M.O2 = 0;
    }
    // 3. values given in mg only
    if (M.COmg > 0 && M.CO == 0) M.CO = M.COmg / kCOFaktor;
    // ReadMessung zeroes both mg values first, so for a measurement row this step does nothing; it
    // serves records whose caller filled in mg alone.
    if (M.NOxmg > 0 && M.NOx == 0) M.NOx = M.NOxmg / kNOxFaktor;
    // 4. units
    const double k = M.O2 == 21 ? 1.0 : 21 / (21 - M.O2);
    // Brings the entered values to ppm and to mg/m³, whichever unit they came in. Any other unit
    // leaves the four results as they were.
    switch (M.Einheit) {
    case 0:
        M.COppm = M.CO;
        M.COmg = M.CO * kCOFaktor;
        M.NOxppm = M.NOx;
        M.NOxmg = M.NOx * kNOxFaktor;
        break;
    case 1:
        M.COppm = M.CO / kCOFaktor;
        M.COmg = M.CO;
        M.NOxppm = M.NOx / kNOxFaktor;
        M.NOxmg = M.NOx;
        break;
    case 2:
        // Takes out the oxygen factor as well: 145.83 mg/kWh at 3 % oxygen are 145.83 / 1.25 /
        // 1.1667, about 100 ppm. COmg is then 125, which is mg/m³ and not the entered mg/kWh.
        M.COppm = M.CO / kCOFaktor / k;
        M.COmg = M.COppm * kCOFaktor;
        M.NOxppm = M.NOx / kNOxFaktor / k;
        M.NOxmg = M.NOxppm * kNOxFaktor;
        break;
    default:
        break;
    }
    // 5. radiation loss: one entered on the appliance stays
    if (W.StrahlungJN && M.hs == 0)
        M.hs = CalcFormelWert(3, W.hSN, M.TWasser, M.TLuft);
    else if (!W.StrahlungJN)
        M.hs = 0;
    // 6. heat capacities and air ratios
    M.cpTr = CalcFormelWert(4, M.TAbgas, M.CO2);
    // The heat capacities feed only the general loss formula 20. Lambda serves the undiluted
    // values in step 9, LambdaKorr the dry gas volume in step 12.
    M.cpW = CalcFormelWert(5, M.TAbgas);
    M.Lambda = CalcFormelWert(6, W.CO2max, M.CO2);
    M.LambdaKorr = CalcFormelWert(9, W.CO2max, M.CO2, K.A);
    // 7. reference oxygen
    if (!M.O2BezugGesetzt || M.O2Bezug == 21) M.O2Bezug = W.O2Bezug;
    // 8. diluted values, in the unit of entry
    if (M.Bezugsart == QLatin1String("B")) {
        // The entered value already refers to O2Bezug and is taken back to the measured oxygen.
        // With a reference of 3 and 12 % measured, 100 becomes 100 * 9 / 18 = 50, and step 10
        // leads it back to 18 * 50 / 9 = 100.
        const double divisor = 21.0 - M.O2Bezug;
        M.COVerd = divisor == 0 ? 0 : M.CO * (21 - M.O2) / divisor;
        M.NOVerd = divisor == 0 ? 0 : M.NOx * (21 - M.O2) / divisor;
    } else if (M.Bezugsart == QLatin1String("U")) {
        // An undiluted entry refers to 0 % oxygen, hence the fixed 21 as divisor: at 12 %
        // measured, 100 becomes 100 * 9 / 21, about 42.86.
        M.COVerd = M.CO * (21 - M.O2) / 21;
        M.NOVerd = M.NOx * (21 - M.O2) / 21;
    } else {
        M.COVerd = M.CO;
        M.NOVerd = M.NOx;
    }
    // 9. undiluted
    M.COUnverd = M.Lambda * M.COVerd;
    M.NOUnverd = M.Lambda * M.NOVerd;
    // 10. referenced; a flue gas of pure air has none
    if (M.O2 != 21) {
        M.COBezug = (21 - M.O2Bezug) * M.COVerd / (21 - M.O2);
        M.NOBezug = (21 - M.O2Bezug) * M.NOVerd / (21 - M.O2);
    } else {
        M.COBezug = 0;
        M.NOBezug = 0;
    }
    // 11. referenced values in mg
    switch (M.Einheit) {
    case 0:
        M.COBezugMg = M.COBezug * kCOFaktor;
        M.NOxBezugMg = M.NOBezug * kNOxFaktor;
        break;
    case 1:
        M.COBezugMg = M.COBezug;
        M.NOxBezugMg = M.NOBezug;
        break;
    case 2:
        M.COBezugMg = M.COBezug * k * kCOFaktor;
        M.NOxBezugMg = M.NOBezug * k * kNOxFaktor;
        break;
    default:
        break;
    }
    // 12. dry flue-gas volume
    M.VAtrIst = CalcFormelWert(12, M.LambdaKorr, K.VAtr, K.VL);
    // 13. flue-gas loss by the fuel's formula
    if (K.Formel.compare(QLatin1String("Siegert"), Qt::CaseInsensitive) == 0)
        M.hA = CalcFormelWert(21, M.TLuft, M.TAbgas, M.CO2, K.F);
    else if (K.Formel.compare(QLatin1String("M7510-4"), Qt::CaseInsensitive) == 0)
        M.hA = CalcFormelWert(22, M.TLuft, M.TAbgas, M.O2, K.A2, K.B);
    else
        M.hA = CalcFormelWert(20, M.TLuft, M.TAbgas, M.VAtrIst, K.Vw, M.cpTr, M.cpW, K.Hu);
    // 14. efficiency: a loss entered by hand wins
    M.Wirkungsgrad = M.Verlust > 0 ? CalcFormelWert(14, M.Verlust, M.hs) : CalcFormelWert(14, M.hA, M.hs);
    // 15. actual output
    M.PNtat = CalcFormelWert(19, M.Wirkungsgrad, W.PB);
}

// Takes over the whole record, flags and results included; nothing of the destination's earlier
// content remains.
void TCAEmission::CopyMessWerte(const TMessWerte& Source, TMessWerte& Dest)
{
    Dest = Source;
}

double TCAEmission::ReferencedToStored(const QString& Bezugsart, double Value, double O2, double O2Bezug)
{
    // This is the way back from a referenced value to the form in which the row stores it, the
    // inverse of steps 8 and 10 of CalcMessWerte. Form "B" stores the referenced value itself, so
    // it needs no oxygen and is settled before the test for pure air.
    if (Bezugsart == QLatin1String("B")) return Value;
    // a flue gas of pure air, or a reference of pure air, has no stored form
    if (O2 == 21 || O2Bezug == 21) return 0;
    const long double v = Value;
    // A referenced 100 with reference 3 and 12 % measured is stored as 100 * 21 / 18, about
    // 116.67, in form "U", and as 100 * 9 / 18 = 50 in the plain form below. CalcMessWerte turns
    // both into 100 again.
    if (Bezugsart == QLatin1String("U")) return static_cast<double>(v * 21 / (21 - O2Bezug));
    return static_cast<double>(v * (21 - O2) / (21 - O2Bezug));
}

// --- measurement rows

bool TCAEmission::ReadMessung(data::DataSet& DataSet, TKesselWerte& W, TMessWerte& Mv, TMessWerte& Mt,
                              TKParam& K)
{
    const auto f = [&DataSet](const char* name) { return DataSet.FieldByName(QString::fromLatin1(name)); };
    // Written before the constants are looked up, and not among the fields CalcFields clears, so
    // the temperature difference shows even for a fuel without constants.
    DataSet.FieldByName(QStringLiteral("Differenz"))
        ->SetAsCurrency(f("EM_ABGASTEMP")->AsCurrency() - f("EM_HEIZRAUMTEMP")->AsCurrency());
    // The records are reused from row to row. The reset has to precede LoadKesselWerte, which puts
    // the appliance's own radiation loss into hs.
    Mv.hs = 0;
    Mv.O2Bezug = 0;
    Mv.COmg = 0;
    Mv.NOxmg = 0;
    // Besides the code "C", a row with a CO2 reading but no oxygen reading counts as CO2 based,
    // whatever its B04 says.
    Mv.CO2Basis = f("B04")->AsString() == QLatin1String("C") ||
                  (f("EM_CO2")->AsFloat() > 0 && f("EM_O2")->AsFloat() == 0);
    Mv.Bezugsart = f("B05")->AsString();
    W.StrahlungJN = f("STRAHLUNG_JN")->AsString() == QLatin1String("J");
    if (!LoadKesselWerte(DataSet, W, Mv, K)) {
        // nothing of an earlier row may show through the reused records
        clearStage(Mv);
        clearStage(Mt);
        return false;
    }
    // Writes the limits without unit conversion. CalcFields later overwrites COGrenz and NOxGrenz
    // with the values in the row's unit, so this must come first.
    SetLimitFields(DataSet, W);
    // EINHEIT counts only if the record's owner has asked for it; otherwise the values are taken
    // as ppm.
    Mv.Einheit = Mv.EinheitAusDatensatz ? f("EINHEIT")->AsInteger() : 0;
    // the part load shares the basis, reference form, unit and radiation loss of the full load
    CopyMessWerte(Mv, Mt);

    const data::Field* o2Bezug = f("O2_BEZUG");
    // Null must stay distinct from 0: only a Null or a 21 makes CalcMessWerte use the appliance's
    // reference, while an entered 0 is kept.
    const bool o2BezugGesetzt = !o2Bezug->IsNull();
    const qint32 o2BezugWert = o2Bezug->AsInteger();

    static const StageColumns kFullLoad{"EM_CO2",     "EM_O2", "EM_HEIZRAUMTEMP", "EM_ABGASTEMP",
                                        "EM_H2OTEMP", "EM_CO", "EM_NOX",          "VERLUST"};
    static const StageColumns kPartLoad{"TL_CO2",     "TL_O2", "TL_HEIZRAUMTEMP", "TL_ABGASTEMP",
                                        "TL_H2OTEMP", "TL_CO", "TL_NOX",          "TL_VERLUST"};
    readStage(DataSet, kFullLoad, Mv);
    readStage(DataSet, kPartLoad, Mt);
    for (TMessWerte* stage : {&Mv, &Mt}) {
        // Set for both stages after the copy above, since the row has a single reference oxygen
        // and the copy still held 0.
        stage->O2Bezug = o2BezugWert;
        stage->O2BezugGesetzt = o2BezugGesetzt;
    }

    CalcMessWerte(Mv, W, K);
    CalcMessWerte(Mt, W, K);
    return true;
}

// Fills the calculated fields of a row. Full load goes to the plain names and part load to those
// beginning with "TL_". A row without constants gets all of these fields emptied, so that no
// result of an earlier calculation stays visible.
void TCAEmission::CalcFields(data::DataSet& DataSet, TKesselWerte& W, TMessWerte& Mv, TMessWerte& Mt,
                             TKParam& K)
{
    if (!ReadMessung(DataSet, W, Mv, Mt, K)) {
        for (const char* name : kCalculatedFieldNames)
            if (data::Field* f = DataSet.FindField(QString::fromLatin1(name))) f->Clear();
        return;
    }
    writeRounded(DataSet, "COmg", Mv.COmg, Zero::AsNull);
    writeRounded(DataSet, "NOxmg", Mv.NOxmg, Zero::AsNull);
    writeRounded(DataSet, "CO2", Mv.CO2, Zero::AsNull);
    writeRounded(DataSet, "O2", Mv.O2, Zero::AsNull);
    writeRounded(DataSet, "COUnverd", Mv.COUnverd, Zero::AsNull);
    writeRounded(DataSet, "COBezug", Mv.COBezug, Zero::AsNull);
    writeRounded(DataSet, "NOUnverd", Mv.NOUnverd, Zero::AsNull);
    writeRounded(DataSet, "NOBezug", Mv.NOBezug, Zero::AsNull);
    writeRounded(DataSet, "Lambda", Mv.Lambda, Zero::AsNull);
    writeRestOfHundred(DataSet, "CalcVerlust", Mv.Wirkungsgrad);
    writeRounded(DataSet, "Wirkungsgrad", Mv.Wirkungsgrad, Zero::AsNull);
    writeRounded(DataSet, "PNtat", Mv.PNtat, Zero::AsNull);
    writeRounded(DataSet, "hs", Mv.hs, Zero::AsNull);
    writeRounded(DataSet, "hA", Mv.hA, Zero::AsNull);

    // limits in the unit of the row; O2 as the row shows it
    const int einheit = DataSet.FieldByName(QStringLiteral("EINHEIT"))->AsInteger();
    const data::Field* o2Field = DataSet.FindField(QStringLiteral("O2"));
    // The O2 field was written a few lines above, so the limits use the oxygen rounded to cents,
    // 3.00 for 3.004. The exact value serves only where the row has no such column.
    const double o2 = o2Field ? o2Field->AsFloat() : Mv.O2;
    // A limit of 100 ppm at 3 % oxygen appears as 100, 125 or 145.83 for units 0, 1 and 2. The
    // column is required here, unlike most others.
    writeRounded(DataSet, "COGrenz", W.COGrenz * limitUnitFactor(einheit, kCOFaktor, 26.25, o2), Zero::AsNull,
                 false);
    // In mg/m³ whatever unit the row has.
    writeFourDecimals(DataSet, "COGrenzmg", W.COGrenz * kCOFaktor);
    writeRounded(DataSet, "NOxGrenz", W.NOxGrenz * limitUnitFactor(einheit, kNOxFaktor, 43.134, o2),
                 Zero::AsNull, false);
    writeFourDecimals(DataSet, "NOxGrenzmg", W.NOxGrenz * kNOxFaktor);
    // SetLimitFields has left this Null for a limit of 0; in a measurement row the 0 is to be
    // seen.
    writeInteger(DataSet, "RussGrenz", W.RussGrenz, Zero::AsZero);

    writeRounded(DataSet, "COVerd", Mv.COVerd, Zero::AsZero);
    writeRounded(DataSet, "NOVerd", Mv.NOVerd, Zero::AsZero);
    writeInteger(DataSet, "Grenzwerttyp", W.Grenzwerttyp, Zero::AsZero);
    // The reference this stage was really calculated with, which may come from the row; the
    // O2Bezug field holds the appliance's.
    writeInteger(DataSet, "O2Bez", Mv.O2Bezug, Zero::AsZero);
    // Taken from the stored EM_COUNVERD and not from the calculated value. The outer test keeps
    // rows without the target column from needing the source column.
    if (DataSet.FindField(QStringLiteral("COUnverdmg")))
        writeFourDecimals(DataSet, "COUnverdmg",
                          DataSet.FieldByName(QStringLiteral("EM_COUNVERD"))->AsFloat() * kCOFaktor);
    writeRounded(DataSet, "COBezugMg", Mv.COBezugMg, Zero::AsZero);
    writeRounded(DataSet, "NOxBezugMg", Mv.NOxBezugMg, Zero::AsZero);

    writeRounded(DataSet, "TL_COVerd", Mt.COVerd, Zero::AsZero);
    writeRounded(DataSet, "TL_NOVerd", Mt.NOVerd, Zero::AsZero);
    writeRounded(DataSet, "TL_COBezug", Mt.COBezug, Zero::AsZero);
    writeRounded(DataSet, "TL_COBezugMg", Mt.COBezugMg, Zero::AsZero);
    writeRounded(DataSet, "TL_NOxBezugMg", Mt.NOxBezugMg, Zero::AsZero);
    writeRounded(DataSet, "TL_COMg", Mt.COmg, Zero::AsZero);
    writeRounded(DataSet, "TL_NOxMg", Mt.NOxmg, Zero::AsZero);
    // Rounds before it multiplies: 10.004 becomes 10.00 and then 12.50, whereas multiplying first
    // would give 12.505.
    if (data::Field* f = DataSet.FindField(QStringLiteral("TL_COUnverdmg")))
        f->SetAsCurrency(RoundToCents(Mt.COUnverd).multiplied(Currency::fromDouble(kCOFaktor)));
}

// --- appliance values and limits

bool TCAEmission::LoadKesselWerte(data::DataSet& DataSet, TKesselWerte& W, TMessWerte& M, TKParam& K)
{
    const auto f = [&DataSet](const char* name) { return DataSet.FieldByName(QString::fromLatin1(name)); };
    W.Nennleistung = f("NENNLEISTUNG_MAX")->AsFloat();
    W.Baujahr = f("W_BAUJAHR")->AsInteger();
    W.Duesengroesse = f("V_DUESENGROESSE")->AsFloat();
    W.Durchsatz = f("V_DURCHSATZ")->AsFloat();
    // Two facts share one number from 0 to 3: the kind of feeding gives 0 for "A" or 1, and an
    // appliance that heats only water adds 2. An "A" appliance for hot water alone is thus 2.
    W.Beschickung = f("BESCHICKUNGSART")->AsString() == QLatin1String("A") ? 0 : 1;
    if (f("WARMWASSER")->AsString() == QLatin1String("J") && f("HEIZUNG")->AsString() != QLatin1String("J"))
        W.Beschickung += 2;
    W.FAV = f("FAV")->AsString() == QLatin1String("J");
    // A loss other than 0 entered here survives step 5 of CalcMessWerte as long as STRAHLUNG_JN is
    // "J"; a 0 is then replaced by the formula.
    M.hs = f("STRAHLUNG")->AsFloat();
    // fresh for every appliance: a field this data set lacks must not keep the previous one's value
    W.Param1 = W.Param2 = W.Param3 = QVariant();
    QVariant* params[] = {&W.Param1, &W.Param2, &W.Param3};
    try {
        for (qsizetype i = 0; i < m_paramFields.size() && i < 3; ++i)
            *params[i] = DataSet.FieldByName(m_paramFields.at(i))->Value();
    } catch (const std::exception&) {
        // a named field this data set does not carry ends the parameters; the rest stay Null
    }
    // Comes last because the limits depend on the appliance values set above, the script
    // parameters included.
    return LoadConstantsAndLimits(DataSet, W, M, K);
}

bool TCAEmission::LoadConstantsAndLimits(data::DataSet& DataSet, TKesselWerte& W, TMessWerte&, TKParam& K)
{
    const data::Field* text = DataSet.FindField(QStringLiteral("BRENNSTOFFKOEFFIZIENTEN"));
    // The appliance's own constants take precedence, and the table is searched by fuel name only
    // when that text is absent or Null.
    const bool found =
        text && !text->IsNull()
            ? GetConstantsFromText(text, K)
            : GetConstantsByName(DataSet.FieldByName(QStringLiteral("BRENNSTOFF"))->AsString(), K);
    if (!found) {
        // W may still hold the limits of the previous appliance, which must not be taken for this
        // one's.
        clearLimits(W);
        return false;
    }
    // burners of another kind than "B" on gas have their own codes, ten above the fuel's
    if (DataSet.FieldByName(QStringLiteral("BRENNSTOFFART"))->AsString() == QLatin1String("G") &&
        DataSet.FieldByName(QStringLiteral("BRENNERTYP"))->AsString() != QLatin1String("B"))
        K.K1 += 10;
    // The burner shift has to come first, because scripts, formulas and the ranges in CalcLimits
    // all go by K1. The caller's K keeps the shifted code.
    CalcLimits(W, K);
    return true;
}

QString TCAEmission::MissingConstantsText(data::DataSet& DataSet) const
{
    const data::Field* text = DataSet.FindField(QStringLiteral("BRENNSTOFFKOEFFIZIENTEN"));
    // Follows the same order as LoadConstantsAndLimits, so an empty result means that constants
    // will be found. Columns are looked up as optional, since this only explains and should not
    // fail itself.
    if (text && !text->IsNull()) return {};
    const data::Field* fuelField = DataSet.FindField(QStringLiteral("BRENNSTOFF"));
    const QString fuel = fuelField ? fuelField->AsString() : QString();
    TKParam k;
    if (!fuel.isEmpty() && GetConstantsByName(fuel, k)) return {};
    QString message =
        fuel.trimmed().isEmpty()
            ? QStringLiteral("Die Feuerstätte hat keinen Brennstoff: die Messung hat keine Grenzwerte und keine "
                             "Beurteilung.")
            : QStringLiteral("Für den Brennstoff \"%1\" gibt es keine Emissionskonstanten: die Messung hat keine "
                             "Grenzwerte und keine Beurteilung.")
                  .arg(fuel);
    // A file that could not be read may be the real cause, so its error is appended to the
    // message.
    if (!m_loaded && !m_lastError.isEmpty()) message += u'\n' + m_lastError;
    return message;
}

QVariant TCAEmission::CallLimitFunction(ScriptRoutine Routine, const TKesselWerte& W, const TKParam& K)
{
    if (!m_hasRoutine[size_t(Routine)]) return {};
    const QVariant nenn(W.Nennleistung), jahr(W.Baujahr), k1(K.K1), beschickung(W.Beschickung), fav(W.FAV);
    // With parameter fields there is one call with eight arguments and no second try. Otherwise
    // five arguments are tried, and on Null four without FAV, for scripts whose function answers
    // only that form.
    if (!m_paramFields.isEmpty())
        return CallScript(Routine, {nenn, jahr, k1, beschickung, fav, W.Param1, W.Param2, W.Param3});
    const QVariant answer = CallScript(Routine, {nenn, jahr, k1, beschickung, fav});
    if (!isNoAnswer(answer)) return answer;
    return CallScript(Routine, {nenn, jahr, k1, beschickung});
}

// Derives everything in W that depends on the fuel. Each limit is asked of the script first and
// then taken from a built-in formula; type and reference oxygen have no formula and start at 0.
void TCAEmission::CalcLimits(TKesselWerte& W, const TKParam& K)
{
    QVariant answer = CallScript(srGetGrenzwertTyp, {W.FAV, W.Baujahr});
    // The second call, without arguments, serves scripts that do not distinguish by FAV and year.
    if (isNoAnswer(answer)) answer = CallScript(srGetGrenzwertTyp, {});
    W.Grenzwerttyp = isNoAnswer(answer) ? 0 : VarToInt(answer);

    answer = CallScript(srGetO2Bezug, {K.K1, W.FAV});
    // A 0 here is the signal for the last block to pick a reference by fuel code, so a script
    // cannot choose 0 as its reference.
    W.O2Bezug = isNoAnswer(answer) ? 0 : VarToInt(answer);

    answer = CallLimitFunction(srGetHaGrenz, W, K);
    W.hAN = isNoAnswer(answer) ? CalcFormelWert(1, W.Nennleistung, W.Baujahr, K.K1, W.Beschickung)
                               : VarToFloat(answer);
    answer = CallLimitFunction(srGetHSGrenz, W, K);
    W.hSN = isNoAnswer(answer) ? CalcFormelWert(2, W.Nennleistung, W.Baujahr, K.K1) : VarToFloat(answer);
    answer = CallLimitFunction(srGetCOGrenz, W, K);
    W.COGrenz = isNoAnswer(answer) ? CalcFormelWert(23) : VarToFloat(answer);
    answer = CallLimitFunction(srGetNOxGrenz, W, K);
    W.NOxGrenz = isNoAnswer(answer) ? CalcFormelWert(23) : VarToFloat(answer);
    answer = CallLimitFunction(srGetRussGrenz, W, K);
    W.RussGrenz = VarToInt(isNoAnswer(answer) ? QVariant(CalcFormelWert(24)) : answer);

    W.Heizwert = K.Hu;
    W.CO2max = K.CO2Max;
    W.mN = 0;
    if (K.K1 > 700000) {
        // oil: the throughput field holds the oil pressure in bar
        W.mN = CalcFormelWert(15, W.Duesengroesse);
        W.mtat = CalcFormelWert(16, W.Duesengroesse, W.Durchsatz);
    } else if (K.K1 >= 600000) {
        W.mtat = 0;
    } else {
        // The throughput is converted by formula 18 only for gas unit 1; otherwise it is taken as
        // it stands.
        W.mtat = W.GasEinheit == 1 ? CalcFormelWert(18, W.Durchsatz) : W.Durchsatz;
    }
    // Needs mtat and Heizwert from the lines above, and CalcMessWerte in turn needs PB for the
    // actual output.
    W.PB = CalcFormelWert(17, W.mtat, W.Heizwert);

    if (W.O2Bezug == 0) {
        // The ranges are tested from the top down, so their order decides: 600005 gets group 4 and
        // 6 % oxygen, 600004 group 1 and 11 %. Codes from 500000 up to 599999 match none of them
        // and keep a reference of 0.
        if (K.K1 >= 700000) {
            W.Brennstoffgruppe = 2;
            W.O2Bezug = 3;
        } else if (K.K1 >= 600005) {
            W.Brennstoffgruppe = 4;
            W.O2Bezug = 6;
        } else if (K.K1 >= 600000) {
            W.Brennstoffgruppe = 1;
            W.O2Bezug = 11;
        } else if (K.K1 < 500000) {
            W.Brennstoffgruppe = 3;
            W.O2Bezug = 3;
        } else {
            W.Brennstoffgruppe = 0;
            W.O2Bezug = 0;
        }
    }
}

// For callers that fill W and M themselves: the data set only supplies the fuel constants, and
// nothing is written to it. Without constants M stays as it was, while the limits in W are
// cleared.
void TCAEmission::CalcFromValues(data::DataSet& DataSet, TKesselWerte& W, TMessWerte& M)
{
    TKParam K;
    if (LoadConstantsAndLimits(DataSet, W, M, K)) CalcMessWerte(M, W, K);
}

bool TCAEmission::CalcApplianceFields(data::DataSet& DataSet, TKesselWerte& W, TMessWerte& M, TKParam& K)
{
    if (!LoadKesselWerte(DataSet, W, M, K)) return false;
    try {
        // The three fields share one try, so the first that fails also skips those after it; the
        // limits below are written in either case.
        DataSet.FieldByName(QStringLiteral("Heizwert"))->SetAsFloat(W.Heizwert);
        DataSet.FieldByName(QStringLiteral("Faktor_kWh_CO"))->SetAsFloat(K.F1);
        DataSet.FieldByName(QStringLiteral("Faktor_kWh_NOx"))->SetAsFloat(K.F2);
    } catch (const std::exception&) {
        // appliance data sets without these display fields still get their limits
    }
    SetLimitFields(DataSet, W);
    return true;
}

// Writes the limits as CalcLimits left them, without regard to the row's unit. The columns are
// optional, so appliance and measurement data sets can both be passed.
void TCAEmission::SetLimitFields(data::DataSet& DataSet, const TKesselWerte& W)
{
    writeRestOfHundred(DataSet, "nkMin", W.hAN);
    writeRounded(DataSet, "hAN", W.hAN, Zero::AsNull);
    writeRounded(DataSet, "hSN", W.hSN, Zero::AsNull);
    writeRounded(DataSet, "COGrenz", W.COGrenz, Zero::AsNull);
    writeRounded(DataSet, "NOxGrenz", W.NOxGrenz, Zero::AsNull);
    if (data::Field* russ = DataSet.FindField(QStringLiteral("RussGrenz"))) {
        if (W.RussGrenz == 0)
            russ->Clear();
        else
            russ->SetAsCurrency(Currency::fromInt(W.RussGrenz));
    }
    writeRounded(DataSet, "mN", W.mN, Zero::AsNull);
    writeRounded(DataSet, "mtat", W.mtat, Zero::AsNull);
    writeRounded(DataSet, "PB", W.PB, Zero::AsNull);
    writeRounded(DataSet, "CO2Max", W.CO2max, Zero::AsNull);
    writeInteger(DataSet, "O2Bezug", W.O2Bezug, Zero::AsNull);
    // A type of 0 is written as a number because CalcLimits uses it whenever no script names a
    // type, while the other values here are emptied at 0.
    writeInteger(DataSet, "Grenzwerttyp", W.Grenzwerttyp, Zero::AsZero);
}
