/*
 * Supplies default values for new records from the rows stored under '_Vorlage', and short lookup
 * lists for task types, accounts, firms and employees. Templates and lists are read on first use
 * through one private read-only transaction and then kept in memory, so later changes in the
 * database are not seen by a filled cache. The filling rules work on the abstract Target, which
 * lets the same code serve a data set's fields and a statement's parameters. Template tasks are
 * handed out one row per call, with the position kept in the open task data sets between calls.
 */
#include "foundation/modules/TDMLoadDefault.h"
#include "foundation/data/ZPStringContainer.h"

#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/errors/ERuVexaError.h"
#include "platform/data/Field.h"
#include "platform/firebird/SqlVar.h"
#include "platform/firebird/Transaction.h"

#include <cmath>

namespace {

// The loader pointer names the instance built last. The option functions belong to no instance, so
// they can be installed before a loader exists and outlive it.
TDMLoadDefault* g_loader = nullptr;
TDMLoadDefault::UserOptionReader g_readUserOption;
TDMLoadDefault::UserOptionWriter g_writeUserOption;

// The :ID parameter is the key of the template row on which the linked data source stands.
// FAELLIGBIS is selected twice, the second time as DATUM, so copyRow can fill a target that uses
// either name.
const QString kVorlageTasks = QStringLiteral(
    "SELECT T.ID, T.OBJEKT, T.FAELLIGBIS, T.FAELLIGBIS DATUM, T.REFERENZ, T.TERMINTYP, T.BEZEICHNUNG, "
    "T.REFERENZID, T.PERIODE, T.PARTEIID, T.TERMINID, T.ERLEDIGTID, T.DATUMDURCHFUEHRUNG, "
    "T.NAECHSTESDATUM, T.STATUSID FROM VWP_ObjektEvidenzen('_Vorlage', 0, 1, 1) T WHERE T.ReferenzID=:ID");

// The fuel-type codes that get the emission unit.
const char* const kFuelCodes[] = {"F", "Ö", "G", "-", "?"};

// What the filling rules write into: a data set's fields or a statement's parameters.
class Target
{
public:
    virtual ~Target() = default;
    virtual QStringList names() const = 0;
    virtual bool has(const QString& name) const = 0;
    virtual QVariant value(const QString& name) const = 0;
    virtual void set(const QString& name, const QVariant& value) = 0;
    // A name the target does not have counts as Null too, because value() then returns an invalid
    // QVariant.
    bool isNull(const QString& name) const
    {
        const QVariant v = value(name);
        return !v.isValid() || v.isNull();
    }
    void setIfNull(const QString& name, const QVariant& v)
    {
        // The has() test keeps unknown names away from set(), as isNull alone cannot tell a
        // missing name from an empty value. A value that is already there is never replaced.
        if (has(name) && isNull(name)) set(name, v);
    }
};

// Keeps only a reference, so the data set must outlive the object; the methods below create one on
// the stack for a single call. Null fields come back as an invalid QVariant, the form isNull
// expects.
class FieldTarget : public Target
{
public:
    explicit FieldTarget(data::DataSet& ds) : m_ds(ds) {}
    QStringList names() const override
    {
        QStringList out;
        for (data::Field* f : m_ds.Fields())
            out << f->FieldName();
        return out;
    }
    bool has(const QString& name) const override { return m_ds.FindField(name) != nullptr; }
    QVariant value(const QString& name) const override
    {
        data::Field* f = m_ds.FindField(name);
        return f && !f->IsNull() ? f->Value() : QVariant();
    }
    void set(const QString& name, const QVariant& value) override
    {
        if (data::Field* f = m_ds.FindField(name)) f->SetValue(value);
    }

private:
    data::DataSet& m_ds;
};

// The counterpart for statement parameters, with the same treatment of Null and of unknown names.
class ParamTarget : public Target
{
public:
    explicit ParamTarget(fb::SqlVarList& params) : m_params(params) {}
    QStringList names() const override { return m_params.Names(); }
    bool has(const QString& name) const override { return m_params.Find(name) != nullptr; }
    QVariant value(const QString& name) const override
    {
        const fb::SqlVar* p = m_params.Find(name);
        return p && !p->IsNull() ? p->Value() : QVariant();
    }
    void set(const QString& name, const QVariant& value) override
    {
        if (fb::SqlVar* p = m_params.Find(name)) p->SetValue(value);
    }

private:
    fb::SqlVarList& m_params;
};

bool isNullValue(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// Every Null of the target gets the template value under prefix + name (when the template has one).
void fillFromTemplate(Target& target, const TFieldArrayList& list, const QString& prefix)
{
    for (const QString& name : target.names()) {
        if (!target.isNull(name)) continue;
        // Template keys are stored in upper case, hence toUpper. With the prefix "G;" the field
        // W_Baujahr is looked up as "G;W_BAUJAHR"; flue templates use an empty prefix and plain
        // field names.
        const QVariant v = list.GetValue(prefix + name.toUpper());
        if (!isNullValue(v)) target.set(name, v);
    }
}

// Runs after the template was applied, so these constants fill only what the template left Null.
void fangFixed(Target& t)
{
    for (const char* name : {"BEFEUERUNG", "KEHRTUER", "PUTZTUER"})
        t.setIfNull(QLatin1String(name), QStringLiteral("J"));
    for (const char* name : {"ZUGANG", "CEZEICHENVORH", "UAZEICHENVORH"})
        t.setIfNull(QLatin1String(name), QStringLiteral("N"));
}

void feuerFixed(Target& t)
{
    // a year of construction 0 in a template means "unknown", never a year
    for (const char* name : {"W_BAUJAHR", "V_BAUJAHR"}) {
        const QString n = QLatin1String(name);
        // Comparing the trimmed text makes the number 0 and the string "0" match alike. This has
        // to follow the template filling, which is where such a 0 comes from.
        if (t.has(n) && !t.isNull(n) && t.value(n).toString().trimmed() == QLatin1String("0"))
            t.set(n, QVariant());
    }
    t.setIfNull(QStringLiteral("T_GEFAESSE"), 0);
    for (const char* name : {"T_TEMPWAECHTER", "T_TAGESBEHAELTER", "EIGENPRUEFUNG", "MESSUNGPERIODISCH",
                             "VBFIXVERLEGT", "ALTANLAGE"})
        t.setIfNull(QLatin1String(name), QStringLiteral("N"));
}

// Copies every field of the current template row into the target where the target has it and is Null.
void copyRow(data::DataSet& source, Target& target)
{
    for (data::Field* f : source.Fields()) {
        if (f->IsNull()) continue;
        target.setIfNull(f->FieldName(), f->Value());
    }
}

// The text of a list value: numbers with a decimal comma and no trailing zeros.
QString lineText(const QVariant& v)
{
    if (isNullValue(v)) return {};
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        // Four fixed decimals guarantee a decimal point, which stops the removal of zeros: 100
        // becomes "100.0000", then "100." and finally "100", and 7.5 becomes "7.5000", "7.5" and
        // then "7,5".
        QString s = QString::number(v.toDouble(), 'f', 4);
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
        return s.replace(u'.', u',');
    }
    return v.toString();
}

// A line is cut at its first "=". Without one the whole line is the name and valueOf returns an
// empty string.
QString nameOf(const QString& line)
{
    const qsizetype p = line.indexOf(u'=');
    return p < 0 ? line : line.left(p);
}

QString valueOf(const QString& line)
{
    // Only the first "=" separates, so the value may contain more of them: "5=A=B" gives "A=B".
    const qsizetype p = line.indexOf(u'=');
    return p < 0 ? QString() : line.mid(p + 1);
}

// Values[name] of a name/value list: names compared without regard to case.
QString valueByName(const QStringList& list, const QString& name)
{
    // The first matching line wins. An absent name and an empty value both give an empty string;
    // hasName tells them apart.
    for (const QString& line : list)
        if (nameOf(line).compare(name, Qt::CaseInsensitive) == 0) return valueOf(line);
    return {};
}

bool hasName(const QStringList& list, const QString& name)
{
    for (const QString& line : list)
        if (nameOf(line).compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString keyText(const QVariant& key)
{
    // Keys must be written as lineText wrote them into the lists. A key that arrives as the double
    // 3.0 becomes "3" and so finds the line "3=...".
    if (key.typeId() == QMetaType::Double) return QString::number(qint64(std::llround(key.toDouble())));
    return key.toString().trimmed();
}

// The name part, as an integer, of the first line whose value is exactly the text; Null otherwise.
QVariant idByValue(const QStringList& list, const QString& text)
{
    for (const QString& line : list) {
        // The comparison is exact, including case. The first line with this value decides: if its
        // name is no integer the answer is Null, without looking at later lines.
        if (valueOf(line) != text) continue;
        bool ok = false;
        const int id = nameOf(line).trimmed().toInt(&ok);
        return ok ? QVariant(id) : QVariant();
    }
    return {};
}

} // namespace

TDMLoadDefault::TDMLoadDefault(QObject* owner) : QObject(owner)
{
    TDMDBConnect* connection = TDMDBConnect::Global();
    // This constructor needs the global connection to exist already; the other one takes its
    // database from the caller and does without it.
    if (!connection) throw ERuVexaError(QStringLiteral("Keine Datenbankverbindung vorhanden"));
    build(connection->DB());
}

TDMLoadDefault::TDMLoadDefault(fb::Database& database, QObject* owner) : QObject(owner)
{
    build(database);
}

void TDMLoadDefault::build(fb::Database& database)
{
    setObjectName(QStringLiteral("DMLoadDefault"));
    m_db = &database;
    // All reading goes through this own transaction, so commitRead never commits changes that a
    // caller has pending elsewhere.
    m_readTrans = std::make_unique<fb::Transaction>(database, fb::TransactionOptions::readOnlyCommitted());
    // Until SetLastEmission is called, new measurements are dated today at midnight.
    m_lastDatum = QDateTime(QDate::currentDate(), QTime(0, 0));

    const auto dataSet = [&](const char* name, const QString& sql) {
        auto* ds = new TZPDataSet(this);
        ds->setObjectName(QLatin1String(name));
        ds->SetModule(this);
        ds->SetDatabase(&database);
        ds->SetTransaction(m_readTrans.get());
        ds->SetSelectSQL(sql);
        return ds;
    };
    m_taObjekt = dataSet("TAObjekt", QStringLiteral("SELECT * FROM Objekt O WHERE Nummer='_Vorlage'"));
    m_taKunde = dataSet("TAKunde", QStringLiteral("SELECT * FROM  Kunde WHERE Nummer='_Vorlage'"));
    m_taFang = dataSet("TAFang", QStringLiteral("SELECT * FROM RAUCHFANG WHERE Objekt='_Vorlage'"));
    m_taFeuer = dataSet("TAFeuer", QStringLiteral("SELECT * FROM VW_FEUER WHERE Objekt='_Vorlage'"));
    // The join brings in BRENNSTOFFART from the firing place, since emission() needs the fuel code
    // of each row to build its keys.
    m_taEmission = dataSet(
        "TAEmission",
        QStringLiteral("SELECT E.*, F.BRENNSTOFFART FROM EMISSION E JOIN Feuerstaette F ON E.Objekt=F.Objekt "
                       "AND E.Feuerstaette=F.Bezeichnung WHERE E.Objekt='_Vorlage'"));
    m_taFeuerAufgaben = dataSet("TAFeuerAufgaben", kVorlageTasks);
    m_taFangAufgaben = dataSet("TAFangAufgaben", kVorlageTasks);
    // This statement is only a start value: LoadList and LoadTermintypen set the SQL of their
    // section before they open the data set.
    m_taListen = dataSet("TAListen", QStringLiteral("SELECT ID, Kategorie FROM Termintypen"));

    // the write statements of the task table; this module never posts a task
    for (TZPDataSet* tasks : {m_taFeuerAufgaben, m_taFangAufgaben}) {
        tasks->SetUpdateSQL(QStringLiteral(
            "EXECUTE PROCEDURE InsUpd_Aufgabe(:ID, :TERMINID, :ERLEDIGTID, :OBJEKT, :PARTEIID, :PERIODE, "
            ":BEZEICHNUNG, :TERMINTYP, :REFERENZID, :REFERENZ, :DATUMDURCHFUEHRUNG, :FAELLIGBIS, 101)"));
        tasks->SetDeleteSQL(QStringLiteral("DELETE FROM AUFGABEN WHERE ID=:OLD_ID"));
        tasks->SetInsertSQL(QStringLiteral(
            "INSERT INTO Aufgaben (ID, OBJEKT, FAELLIGBIS, REFERENZ, TERMINTYP, BEZEICHNUNG, REFERENZID, "
            "PERIODE, PARTEIID, STATUSID) VALUES (:ID, :OBJEKT, :FAELLIGBIS, :REFERENZ, :TERMINTYP, "
            ":BEZEICHNUNG, :REFERENZID, :PERIODE, :PARTEIID, :STATUSID)"));
        tasks->KeyFromGenerator();
    }

    m_srFeuer = new TZPDataSource(this);
    m_srFeuer->setObjectName(QStringLiteral("SRFeuer"));
    m_srFeuer->SetDataSet(m_taFeuer);
    // The link starts switched off. openFeuerAufgaben turns it on after the master stands on the
    // wanted fuel, so the tasks are opened for that row.
    m_srFeuer->SetEnabled(false);
    m_taFeuerAufgaben->SetDataSource(m_srFeuer);
    m_srFang = new TZPDataSource(this);
    m_srFang->setObjectName(QStringLiteral("SRFang"));
    m_srFang->SetDataSet(m_taFang);
    m_srFang->SetEnabled(false);
    m_taFangAufgaben->SetDataSource(m_srFang);

    m_spMitarbeiter = new TZPQuery(this);
    m_spMitarbeiter->setObjectName(QStringLiteral("SPGetMitarbeiterFuerTermin"));
    m_spMitarbeiter->SetDatabase(&database);
    m_spMitarbeiter->SetTransaction(m_readTrans.get());
    m_spMitarbeiter->SetSQL(QStringLiteral(
        "SELECT M.Bezeichnung, P.VorName, u_Str2SuchName(Titel, Vorname, Name1) SuchName FROM Mitarbeiter M "
        "LEFT JOIN vwp_personhistory(M.PersonHistoryID, M.Person, :Datum) X ON X.ID>0 LEFT JOIN Person P ON "
        "X.ID=P.ID WHERE M.Bezeichnung=:Bezeichnung"));

    // The firm and employee statements join Person under the alias P, so they name its key P.ID.
    m_listSQL = new TZPStringContainer(this);
    m_listSQL->setObjectName(QStringLiteral("ListSQL"));
    // The names in brackets are the arguments given to GetSection and must match them. For
    // LoadList the column order counts: the first column becomes the name, the second the value,
    // and a third is appended after "#".
    m_listSQL->SetStrings({
        QStringLiteral("[Termintypen]"),
        QStringLiteral("SELECT ID, Kategorie, DefaultPeriode, Farbe,  FarbeErledigt FROM Termintypen;"),
        QStringLiteral("[Verrechnungsarten]"),
        QStringLiteral("Select Wert, Name FROM Fix WHERE Typ=5;"),
        QStringLiteral("[Verrechnungskonten]"),
        QStringLiteral("Select Fix.Wert, KN.ID, KN.UST_Proz FROM Fix JOIN Kontoname KN ON "
                       "KN.verrechnungsart=Fix.Wert WHERE FIX.Typ=5;"),
        QStringLiteral("[Ertragsgruppen]"),
        QStringLiteral("SELECT Typwert, Name FROM Fixwerte WHERE Typwert>=300000 AND Typwert<301000;"),
        QStringLiteral("[Firmen]"),
        QStringLiteral("Select F.Bezeichnung,  u_Str2Name(P.Titel, P.Vorname, P.Name1) TitelName FROM Firma F "
                       "JOIN Person P ON F.Person=P.ID ORDER BY F.Bezeichnung;"),
        QStringLiteral("[Mitarbeiter]"),
        QStringLiteral("Select F.Bezeichnung,  u_Str2Name(P.Titel, P.Vorname, P.Name1) TitelName FROM "
                       "Mitarbeiter F JOIN Person P ON F.Person=P.ID ORDER BY F.Bezeichnung;"),
        QStringLiteral("[Eingaben]"),
        QStringLiteral("SELECT Wert, Typ FROM Eingabe WHERE Typ=46;"),
    });

    // Registered as the last step, so a build that throws leaves the global pointer as it was.
    g_loader = this;
}

TDMLoadDefault::~TDMLoadDefault()
{
    // The unit is known only if emission() has run, so without a loaded template the stored option
    // stays unchanged. The entry of fuel F stands for all fuels, which emission() starts with one
    // common unit.
    if (m_emission && g_writeUserOption) {
        const QVariant unit = m_emission->GetValue(QStringLiteral("F;EINHEIT"));
        try {
            g_writeUserOption(QStringLiteral("EinheitCO"), lineText(unit));
        } catch (...) {
            // a destructor must not throw; the unit is read again at the next start
        }
    }
    // A loader built later may have taken over the pointer, which then must stay.
    if (g_loader == this) g_loader = nullptr;
}

TDMLoadDefault* TDMLoadDefault::Global()
{
    return g_loader;
}

void TDMLoadDefault::SetUserOptionAccess(UserOptionReader reader, UserOptionWriter writer)
{
    g_readUserOption = std::move(reader);
    g_writeUserOption = std::move(writer);
}

void TDMLoadDefault::commitRead()
{
    // Ends the transaction that a load has started, so filling a cache does not keep it open;
    // without an active one nothing happens.
    if (m_readTrans->isActive()) m_readTrans->commit();
}

// --- templates

TFieldArrayList& TDMLoadDefault::fang()
{
    // The list is built in a local object and stored last. If reading throws, m_fang stays empty
    // and the next call tries again instead of using half a template.
    if (!m_fang) {
        auto list = std::make_unique<TFieldArrayList>();
        m_taFang->Close();
        m_taFang->Open();
        if (!m_taFang->IsEmpty()) {
            m_taFang->First();
            // Null fields are left out; fillFromTemplate treats a name without a value as having
            // no default.
            for (data::Field* f : m_taFang->Fields())
                if (!f->IsNull()) list->Add({f->FieldName().toUpper(), f->Value()});
        }
        m_taFang->Close();
        commitRead();
        m_fang = std::move(list);
    }
    return *m_fang;
}

TFieldArrayList& TDMLoadDefault::feuer()
{
    if (!m_feuer) {
        auto list = std::make_unique<TFieldArrayList>();
        m_taFeuer->Close();
        m_taFeuer->Open();
        for (m_taFeuer->First(); !m_taFeuer->Eof(); m_taFeuer->Next()) {
            // One list holds the templates of all fuels, told apart by the fuel code: a row for
            // "G" stores T_GEFAESSE as "G;T_GEFAESSE".
            const QString prefix = m_taFeuer->FieldByName(QStringLiteral("BRENNSTOFFART"))->AsString() + u';';
            for (data::Field* f : m_taFeuer->Fields())
                if (!f->IsNull()) list->Add({prefix + f->FieldName().toUpper(), f->Value()});
        }
        m_taFeuer->Close();
        commitRead();
        m_feuer = std::move(list);
    }
    return *m_feuer;
}

TFieldArrayList& TDMLoadDefault::emission()
{
    if (!m_emission) {
        auto list = std::make_unique<TFieldArrayList>();
        QString unit = g_readUserOption ? g_readUserOption(QStringLiteral("EinheitCO"), true) : QString();
        // Only 0, 1 and 2 are accepted. Anything else, including the empty text when no reader is
        // installed, becomes 0, which also keeps toInt below from failing.
        if (unit != QLatin1String("0") && unit != QLatin1String("1") && unit != QLatin1String("2"))
            unit = QStringLiteral("0");
        // Each fuel code gets the user's unit before the rows are read, so the unit is there even
        // for a fuel without a template measurement. fromUtf8 is needed because one code is not
        // ASCII.
        for (const char* code : kFuelCodes)
            list->Add({QString::fromUtf8(code) + QStringLiteral(";EINHEIT"), unit.toInt()});
        m_taEmission->Close();
        m_taEmission->Open();
        for (m_taEmission->First(); !m_taEmission->Eof(); m_taEmission->Next()) {
            const QString prefix =
                m_taEmission->FieldByName(QStringLiteral("BRENNSTOFFART"))->AsString() + u';';
            // SetValue is used here and not Add, because the key for EINHEIT may already be in the
            // list from the loop above.
            for (data::Field* f : m_taEmission->Fields())
                if (!f->IsNull()) list->SetValue(prefix + f->FieldName().toUpper(), f->Value());
        }
        m_taEmission->Close();
        commitRead();
        m_emission = std::move(list);
    }
    return *m_emission;
}

TFieldArrayList& TDMLoadDefault::EmissionDefaults()
{
    return emission();
}
TFieldArrayList& TDMLoadDefault::FeuerDefaults()
{
    return feuer();
}
TFieldArrayList& TDMLoadDefault::FangDefaults()
{
    return fang();
}

bool TDMLoadDefault::SetFangDefaults(data::DataSet& DataSet)
{
    // Only a record being inserted is filled; for any other state the data set stays untouched and
    // the result is false.
    if (DataSet.State() != data::DataSetState::Insert) return false;
    FieldTarget t(DataSet);
    fillFromTemplate(t, fang(), QString());
    fangFixed(t);
    return true;
}

// Parameters carry no insert state to check, so each Null parameter with a default is filled
// whatever the statement does. The caller must use this only where that is wanted.
void TDMLoadDefault::SetFangDefaultParams(fb::SqlVarList& Params)
{
    ParamTarget t(Params);
    fillFromTemplate(t, fang(), QString());
    fangFixed(t);
}

bool TDMLoadDefault::SetFeuerDefaults(data::DataSet& DataSet)
{
    if (DataSet.State() != data::DataSetState::Insert) return false;
    FieldTarget t(DataSet);
    // The fuel is taken from the record itself, so BRENNSTOFFART must be set before this call.
    // While it is Null the prefix is just ";" and the template of no real fuel code matches.
    fillFromTemplate(t, feuer(), t.value(QStringLiteral("BRENNSTOFFART")).toString() + u';');
    feuerFixed(t);
    return true;
}

void TDMLoadDefault::SetFeuerDefaultParams(fb::SqlVarList& Params)
{
    ParamTarget t(Params);
    // As with the fields, the BRENNSTOFFART parameter has to be bound first because it selects the
    // template.
    fillFromTemplate(t, feuer(), t.value(QStringLiteral("BRENNSTOFFART")).toString() + u';');
    feuerFixed(t);
}

namespace {
void emissionRemembered(Target& t, const QDateTime& datum, const QVariant& pruefer, const QVariant* geraete)
{
    // The date replaces a value that is already there, even one from the template. Inspector and
    // devices only fill gaps, so template values go before the remembered ones.
    if (t.has(QStringLiteral("DATUM"))) t.set(QStringLiteral("DATUM"), datum);
    if (!isNullValue(pruefer)) t.setIfNull(QStringLiteral("PRUEFER"), pruefer);
    // The array must hold three entries; index 0 goes to MESSGERAET1 and index 2 to MESSGERAET3.
    for (int i = 0; i < 3; ++i)
        if (!isNullValue(geraete[i])) t.setIfNull(QStringLiteral("MESSGERAET%1").arg(i + 1), geraete[i]);
}
} // namespace

bool TDMLoadDefault::SetEmissionDefaults(const QString& Fuel, data::DataSet& DataSet)
{
    if (DataSet.State() != data::DataSetState::Insert) return false;
    FieldTarget t(DataSet);
    // Here the caller names the fuel, unlike in SetFeuerDefaults, which reads it from the record.
    fillFromTemplate(t, emission(), Fuel + u';');
    emissionRemembered(t, m_lastDatum, m_lastPruefer, m_lastMessgeraet);
    return true;
}

void TDMLoadDefault::SetEmissionDefaultParams(const QString& Fuel, fb::SqlVarList& Params)
{
    ParamTarget t(Params);
    fillFromTemplate(t, emission(), Fuel + u';');
    emissionRemembered(t, m_lastDatum, m_lastPruefer, m_lastMessgeraet);
}

// Remembers the last measurement for the next new one. A Null inspector or device is stored as
// well and means that nothing is suggested for it.
void TDMLoadDefault::SetLastEmission(const QDateTime& Datum, const QVariant& Pruefer,
                                     const QVariant& Messgeraet1, const QVariant& Messgeraet2,
                                     const QVariant& Messgeraet3)
{
    m_lastDatum = Datum;
    m_lastPruefer = Pruefer;
    m_lastMessgeraet[0] = Messgeraet1;
    m_lastMessgeraet[1] = Messgeraet2;
    m_lastMessgeraet[2] = Messgeraet3;
}

// --- template tasks

bool TDMLoadDefault::openFeuerAufgaben(const QString& Fuel, const QVariant& TaskType)
{
    // The tasks are closed and the link is off while the master moves. If no template row has this
    // fuel, the method leaves in that state and the tasks stay closed.
    m_taFeuerAufgaben->Close();
    m_srFeuer->SetEnabled(false);
    if (!m_taFeuer->Active()) m_taFeuer->Open();
    if (!m_taFeuer->Locate(QStringLiteral("BRENNSTOFFART"), Fuel)) return false;
    m_srFeuer->SetActive(true);
    if (!m_taFeuerAufgaben->Active()) m_taFeuerAufgaben->Open();
    m_feuerAufgabenFuel = Fuel;
    // The result of Locate is not used here; NextFeuerAufgabeFields compares the type of the
    // current row itself.
    if (!isNullValue(TaskType))
        m_taFeuerAufgaben->Locate(QStringLiteral("TERMINTYP"), TaskType);
    else
        m_taFeuerAufgaben->First();
    return true;
}

bool TDMLoadDefault::NextFeuerAufgabe(const QString& Fuel, fb::SqlVarList& Params)
{
    // The first call for a fuel, or a change of fuel in the middle, starts from the first task
    // again.
    if (!m_taFeuerAufgaben->Active() || m_feuerAufgabenFuel != Fuel) {
        if (!openFeuerAufgaben(Fuel, QVariant())) return false;
    }
    // The end is reported once and closes the data set, so the next call begins anew. With two
    // template tasks the answers are true, true, false and then true again.
    if (m_taFeuerAufgaben->Eof()) {
        m_taFeuerAufgaben->Close();
        return false;
    }
    ParamTarget t(Params);
    // copyRow fills only Null parameters, so a caller that reuses its statement must clear them
    // between calls or the values of the previous task remain.
    copyRow(*m_taFeuerAufgaben, t);
    m_taFeuerAufgaben->Next();
    return true;
}

bool TDMLoadDefault::NextFeuerAufgabeFields(const QString& Fuel, const QVariant& TaskType,
                                            data::DataSet& DataSet)
{
    if (!m_taFeuerAufgaben->Active() || m_feuerAufgabenFuel != Fuel) {
        try {
            if (!openFeuerAufgaben(Fuel, TaskType)) return false;
        } catch (const std::exception&) {
            return false; // the caller goes on without template tasks
        }
    }
    if (m_taFeuerAufgaben->Eof()) {
        m_taFeuerAufgaben->Close();
        return false;
    }
    // With a task type the run ends at the first row of another type. Closing the data set makes
    // the following call position itself again by its own type.
    if (!isNullValue(TaskType)) {
        const QVariant type = m_taFeuerAufgaben->FieldByName(QStringLiteral("TERMINTYP"))->Value();
        if (isNullValue(type) || type.toInt() != TaskType.toInt()) {
            m_taFeuerAufgaben->Close();
            return false;
        }
    }
    FieldTarget t(DataSet);
    copyRow(*m_taFeuerAufgaben, t);
    m_taFeuerAufgaben->Next();
    return true;
}

bool TDMLoadDefault::openFangAufgaben()
{
    m_taFangAufgaben->Close();
    m_srFang->SetEnabled(false);
    if (!m_taFang->Active()) m_taFang->Open();
    // Without a template flue there are no template tasks. Otherwise the first template row is the
    // master for all of them.
    if (m_taFang->IsEmpty()) return false;
    m_taFang->First();
    m_srFang->SetActive(true);
    if (!m_taFangAufgaben->Active()) m_taFangAufgaben->Open();
    m_taFangAufgaben->First();
    return true;
}

bool TDMLoadDefault::NextFangAufgabe(fb::SqlVarList& Params)
{
    // Works like NextFeuerAufgabe without a fuel: one task per call, then a single false that
    // closes the data set for a new start.
    if (!m_taFangAufgaben->Active() && !openFangAufgaben()) return false;
    if (m_taFangAufgaben->Eof()) {
        m_taFangAufgaben->Close();
        return false;
    }
    ParamTarget t(Params);
    copyRow(*m_taFangAufgaben, t);
    m_taFangAufgaben->Next();
    return true;
}

bool TDMLoadDefault::NextFangAufgabeFields(data::DataSet& DataSet)
{
    try {
        if (!m_taFangAufgaben->Active()) {
            if (!openFangAufgaben()) return false;
        } else {
            m_taFangAufgaben->First();
        }
    } catch (const std::exception&) {
        return false;
    }
    if (m_taFangAufgaben->IsEmpty()) return false;
    FieldTarget t(DataSet);
    copyRow(*m_taFangAufgaben, t);
    m_taFangAufgaben->Next();
    return true;
}

// --- lists

void TDMLoadDefault::LoadList(QStringList& List, const QString& Section)
{
    m_taListen->Close();
    m_taListen->SetSelectSQL(m_listSQL->GetSection(Section));
    m_taListen->Open();
    // Lines are appended, so what the list already holds stays. A Null column becomes empty text.
    for (m_taListen->First(); !m_taListen->Eof(); m_taListen->Next()) {
        const auto& f = m_taListen->Fields();
        QString line = lineText(f.at(0)->Value()) + u'=' + lineText(f.at(1)->Value());
        // A third column goes behind "#": the values 2, 17 and 7.5 give "2=17#7,5", the form that
        // GetVerrechnungskonto takes apart.
        if (f.size() == 3) line += u'#' + lineText(f.at(2)->Value());
        List << line;
    }
    m_taListen->Close();
    commitRead();
}

// Reads names, colours and periods in one pass. The four lists are collected locally and replaced
// together at the end, so a failed read keeps the old set and the lists always match each other.
void TDMLoadDefault::LoadTermintypen()
{
    auto types = std::make_unique<QStringList>();
    auto farbe = std::make_unique<TFieldArrayList>();
    auto farbeErledigt = std::make_unique<TFieldArrayList>();
    auto periode = std::make_unique<TFieldArrayList>();
    m_taListen->Close();
    m_taListen->SetSelectSQL(m_listSQL->GetSection(QStringLiteral("Termintypen")));
    m_taListen->Open();
    for (m_taListen->First(); !m_taListen->Eof(); m_taListen->Next()) {
        // The ID is stored as text by lineText; the getters search with keyText, so both must
        // write a number the same way.
        const QString id = lineText(m_taListen->FieldByName(QStringLiteral("ID"))->Value());
        *types << id + u'=' + m_taListen->FieldByName(QStringLiteral("KATEGORIE"))->AsString();
        const auto value = [&](const char* name) {
            data::Field* f = m_taListen->FieldByName(QLatin1String(name));
            return f->IsNull() ? QVariant() : f->Value();
        };
        farbe->Add({id, value("FARBE")});
        farbeErledigt->Add({id, value("FARBEERLEDIGT")});
        periode->Add({id, value("DEFAULTPERIODE")});
    }
    m_taListen->Close();
    commitRead();
    m_termintypen = std::move(types);
    m_farbe = std::move(farbe);
    m_farbeErledigt = std::move(farbeErledigt);
    m_periode = std::move(periode);
}

void TDMLoadDefault::ensureTermintypen()
{
    // The name list also stands for the colours and periods, because LoadTermintypen fills all
    // four at once.
    if (!m_termintypen) LoadTermintypen();
}

const QStringList& TDMLoadDefault::cachedList(std::unique_ptr<QStringList>& list, const QString& section)
{
    // Loading into a local list keeps the cache empty when LoadList throws, so the next call tries
    // again. An empty result is cached like any other and not read a second time.
    if (!list) {
        auto loaded = std::make_unique<QStringList>();
        LoadList(*loaded, section);
        list = std::move(loaded);
    }
    return *list;
}

QString TDMLoadDefault::GetTermintypName(const QVariant& ID)
{
    if (isNullValue(ID)) return {};
    ensureTermintypen();
    return valueByName(*m_termintypen, keyText(ID));
}

QStringList TDMLoadDefault::GetTermintypNamen()
{
    ensureTermintypen();
    QStringList names;
    for (const QString& line : *m_termintypen)
        names << valueOf(line);
    return names;
}

QVariant TDMLoadDefault::GetTermintypID(const QString& Text)
{
    try {
        ensureTermintypen();
        return idByValue(*m_termintypen, Text);
    } catch (...) {
        return {}; // by contract: any error answers Null
    }
}

int TDMLoadDefault::GetTermintypPeriode(const QVariant& ID)
{
    if (isNullValue(ID)) return 0;
    ensureTermintypen();
    const QVariant v = m_periode->GetValue(keyText(ID));
    // A type that is not found and a type without a default period both give 0, like a Null ID.
    return isNullValue(v) ? 0 : v.toInt();
}

QVariant TDMLoadDefault::GetTermintypFarbe(const QVariant& ID)
{
    if (isNullValue(ID)) return {};
    ensureTermintypen();
    return m_farbe->GetValue(keyText(ID));
}

QVariant TDMLoadDefault::GetTermintypFarbeErledigt(const QVariant& ID)
{
    if (isNullValue(ID)) return {};
    ensureTermintypen();
    return m_farbeErledigt->GetValue(keyText(ID));
}

int TDMLoadDefault::GetTerminFarbe(const QVariant& TaskType, bool MainSweep)
{
    const QVariant v = GetTermintypFarbe(TaskType);
    // A type without a colour is shown in white.
    const int colour = isNullValue(v) ? 0xFFFFFF : v.toInt();
    if (isNullValue(TaskType) || TaskType.toInt() != 1 || !MainSweep) return colour;
    // Each colour byte is reduced to 90 percent on its own so that none runs over into the next.
    // For a main sweep of type 1, 0x6432C8 has the parts 200, 50 and 100, which become 180, 45 and
    // 90, giving 0x5A2DB4.
    const auto darker = [](int part) { return int(std::lround(part * 0.9)) & 0xFF; };
    const int r = darker(colour & 0xFF);
    const int g = darker((colour >> 8) & 0xFF);
    const int b = darker((colour >> 16) & 0xFF);
    return r | (g << 8) | (b << 16);
}

QStringList TDMLoadDefault::GetVerrechnungsartNamen()
{
    QStringList names;
    for (const QString& line : cachedList(m_verrechnungsarten, QStringLiteral("Verrechnungsarten")))
        names << valueOf(line);
    return names;
}

QVariant TDMLoadDefault::GetVerrechnungsartID(const QString& Name)
{
    try {
        return idByValue(cachedList(m_verrechnungsarten, QStringLiteral("Verrechnungsarten")), Name);
    } catch (...) {
        return {}; // by contract: any error answers Null
    }
}

QString TDMLoadDefault::GetVerrechnungsartName(const QVariant& Number)
{
    if (isNullValue(Number)) return {};
    return valueByName(cachedList(m_verrechnungsarten, QStringLiteral("Verrechnungsarten")), keyText(Number));
}

TDMLoadDefault::Konto TDMLoadDefault::GetVerrechnungskonto(const QVariant& Number)
{
    Konto result;
    try {
        if (isNullValue(Number)) return result;
        const QStringList& list = cachedList(m_verrechnungskonten, QStringLiteral("Verrechnungskonten"));
        const QString key = keyText(Number);
        // Checked separately because valueByName cannot tell an unknown number from an account
        // with an empty value.
        if (!hasName(list, key)) return result;
        const QString value = valueByName(list, key);
        // The value has the form ID, "#", percentage, as built by LoadList: "17#7,5" gives the ID
        // 17 and the percentage text "7,5".
        const qsizetype hash = value.indexOf(u'#');
        bool ok = false;
        const int id = (hash < 0 ? value : value.left(hash)).trimmed().toInt(&ok);
        if (!ok) return {};
        result.ID = id;
        const QString percent = hash < 0 ? QString() : value.mid(hash + 1).trimmed();
        // A Null percentage in the database arrives as "17#" with nothing behind it, and 20
        // percent is then used.
        if (percent.isEmpty())
            result.UstProz = Currency::fromInt(20);
        else
            result.UstProz = Currency::parse(percent);
        return result;
    } catch (...) {
        return {}; // by contract: any error answers Null
    }
}

QString TDMLoadDefault::GetErtragsgruppeName(const QVariant& ID)
{
    if (isNullValue(ID)) return {};
    return valueByName(cachedList(m_ertragsgruppen, QStringLiteral("Ertragsgruppen")), keyText(ID));
}

const QStringList& TDMLoadDefault::GetFirmenListe()
{
    return cachedList(m_firmen, QStringLiteral("Firmen"));
}

const QStringList& TDMLoadDefault::GetMitarbeiterListe()
{
    return cachedList(m_mitarbeiter, QStringLiteral("Mitarbeiter"));
}

QString TDMLoadDefault::GetMitarbeiterTitelName(const QVariant& Bezeichnung)
{
    if (isNullValue(Bezeichnung)) return {};
    return valueByName(GetMitarbeiterListe(), Bezeichnung.toString().trimmed());
}

QString TDMLoadDefault::GetMitarbeiterName(const QVariant& Bezeichnung, const QDate& Datum)
{
    // This name depends on the date, so it is queried each time and not cached. An invalid date is
    // passed as Null, and an unknown employee gives an empty name.
    m_spMitarbeiter->Close();
    m_spMitarbeiter->ParamByName(QStringLiteral("BEZEICHNUNG")).SetAsString(Bezeichnung.toString());
    if (Datum.isValid())
        m_spMitarbeiter->ParamByName(QStringLiteral("DATUM")).SetAsDate(Datum);
    else
        m_spMitarbeiter->ParamByName(QStringLiteral("DATUM")).Clear();
    m_spMitarbeiter->ExecQuery();
    const QString name =
        m_spMitarbeiter->Eof() ? QString() : m_spMitarbeiter->FN(QStringLiteral("SUCHNAME")).AsString();
    m_spMitarbeiter->Close();
    commitRead();
    return name;
}

QStringList TDMLoadDefault::GetEingabeWerte(const QVariant& Typ)
{
    const QStringList& list = cachedList(m_eingaben, QStringLiteral("Eingaben"));
    const QString type = keyText(Typ);
    QStringList values;
    for (const QString& line : list) {
        // the type is the number after the last "=", so a value may hold "=" itself
        const qsizetype p = line.lastIndexOf(u'=');
        // The line "A=B=46" is split into the value "A=B" and the type "46". The section loads
        // only rows of Typ 46, so other types give an empty list.
        if (p >= 0 && line.mid(p + 1) == type) values << line.left(p);
    }
    return values;
}
