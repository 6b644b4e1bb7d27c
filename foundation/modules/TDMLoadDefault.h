#pragma once

#include "foundation/texts/ArrayLists.h"
#include "platform/core/Currency.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace data {
class DataSet;
}
namespace fb {
class Database;
class SqlVarList;
class Transaction;
} // namespace fb
class TZPDataSet;
class TZPDataSource;
class TZPQuery;
class TZPStringContainer;

// The default loader: the template rows of the reserved object "_Vorlage" (flue, fireplaces and emission
// measurements per fuel type, their periodic tasks) and the small lookup lists many windows share
// (appointment types with colours and periods, billing kinds and accounts, revenue groups, firms,
// employees, input values). Everything is read on its first request and kept for the whole run, so
// changes to templates or lists show after a restart.
//
// One instance is created at start-up; it becomes the global default loader (Global()) until it is
// destroyed. Its data sets read through the global connection with the read transaction "ReadTrans".
// Loading errors reach the caller; the ID lookups answer Null instead.
//
// Main thread only.
class TDMLoadDefault : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMLoadDefault)

public:
    // Binds to the global connection (TDMDBConnect::Global()); ERuVexaError when there is none.
    explicit TDMLoadDefault(QObject* owner = nullptr);
    // Binds to the given database (the connection module of another program, tests).
    explicit TDMLoadDefault(fb::Database& database, QObject* owner = nullptr);
    // Writes the emission unit back as the per-user value "EinheitCO" when the emission templates were
    // loaded.
    ~TDMLoadDefault() override;

    static TDMLoadDefault* Global();

    // The per-user option values (the options registry of the shell installs its reader and writer
    // at start-up; without them there is no per-user value and nothing is written).
    using UserOptionReader = std::function<QString(const QString& name, bool forced)>;
    using UserOptionWriter = std::function<void(const QString& name, const QString& value)>;
    static void SetUserOptionAccess(UserOptionReader reader, UserOptionWriter writer);

    // --- template values. The data-set forms work only on a data set in insert state (false
    // otherwise); the parameter forms fill a prepared statement's parameters (the copy tool). Both
    // fill only what is Null.
    bool SetFangDefaults(data::DataSet& DataSet);
    void SetFangDefaultParams(fb::SqlVarList& Params);
    // Keyed by the record's (the parameter's) BRENNSTOFFART.
    bool SetFeuerDefaults(data::DataSet& DataSet);
    void SetFeuerDefaultParams(fb::SqlVarList& Params);
    bool SetEmissionDefaults(const QString& Fuel, data::DataSet& DataSet);
    void SetEmissionDefaultParams(const QString& Fuel, fb::SqlVarList& Params);

    // The template tasks, one per call; false at the end (the walk then starts anew).
    bool NextFeuerAufgabe(const QString& Fuel, fb::SqlVarList& Params);
    // TaskType Null: any task type.
    bool NextFeuerAufgabeFields(const QString& Fuel, const QVariant& TaskType, data::DataSet& DataSet);
    bool NextFangAufgabe(fb::SqlVarList& Params);
    // Always the first template task of the flue.
    bool NextFangAufgabeFields(data::DataSet& DataSet);

    // The loaded template lists (keys fuel type + ";" + field name), loading them when needed.
    TFieldArrayList& EmissionDefaults();
    TFieldArrayList& FeuerDefaults();
    TFieldArrayList& FangDefaults();

    // The remembered values of the last stored measurement, written by the appliance module after
    // every posted measurement; the date is today at creation.
    QDateTime LastEmissionDatum() const { return m_lastDatum; }
    void SetLastEmission(const QDateTime& Datum, const QVariant& Pruefer, const QVariant& Messgeraet1,
                         const QVariant& Messgeraet2, const QVariant& Messgeraet3);

    // --- lookups
    QString GetTermintypName(const QVariant& ID);
    // The names (Kategorie) of all appointment types, a list of the caller's own.
    QStringList GetTermintypNamen();
    // The type of a name (exact), Null when none.
    QVariant GetTermintypID(const QString& Text);
    // 0 for a Null type, a type that is not listed, or a Null period.
    int GetTermintypPeriode(const QVariant& ID);
    QVariant GetTermintypFarbe(const QVariant& ID);
    QVariant GetTermintypFarbeErledigt(const QVariant& ID);
    // The type's colour (0x00BBGGRR; white when the type has none); the main sweep (type 1 with
    // MainSweep) a tenth darker.
    int GetTerminFarbe(const QVariant& TaskType, bool MainSweep);

    QStringList GetVerrechnungsartNamen();
    QVariant GetVerrechnungsartID(const QString& Name);
    QString GetVerrechnungsartName(const QVariant& Number);
    // The billing kind's revenue account and its VAT percent: (account, 20) when the account has no
    // percent, (Null, 0) when the kind has no account, Null on any error.
    struct Konto
    {
        QVariant ID;
        Currency UstProz;
    };
    Konto GetVerrechnungskonto(const QVariant& Number);
    QString GetErtragsgruppeName(const QVariant& ID);
    // Lines Bezeichnung=TitelName; the lists stay with the module.
    const QStringList& GetFirmenListe();
    const QStringList& GetMitarbeiterListe();
    QString GetMitarbeiterTitelName(const QVariant& Bezeichnung);
    // The employee's search name as it was on that date.
    QString GetMitarbeiterName(const QVariant& Bezeichnung, const QDate& Datum);
    // The input values of that type, a list of the caller's own.
    QStringList GetEingabeWerte(const QVariant& Typ);

    // Fills the list with one line per row of the section's statement: first column "=" second column,
    // and "#" third column when there are three.
    void LoadList(QStringList& List, const QString& Section);
    void LoadTermintypen();
    // The statements of the list sections ("[Termintypen]", "[Verrechnungsarten]", ...).
    TZPStringContainer* ListSQL() const { return m_listSQL; }

    // The components, as the windows and tests find them by name.
    fb::Transaction& ReadTrans() const { return *m_readTrans; }
    TZPDataSet* TAObjekt() const { return m_taObjekt; }
    TZPDataSet* TAKunde() const { return m_taKunde; }
    TZPDataSet* TAFang() const { return m_taFang; }
    TZPDataSet* TAFeuer() const { return m_taFeuer; }
    TZPDataSet* TAEmission() const { return m_taEmission; }
    TZPDataSet* TAFeuerAufgaben() const { return m_taFeuerAufgaben; }
    TZPDataSet* TAFangAufgaben() const { return m_taFangAufgaben; }
    TZPDataSet* TAListen() const { return m_taListen; }
    TZPDataSource* SRFeuer() const { return m_srFeuer; }
    TZPDataSource* SRFang() const { return m_srFang; }
    TZPQuery* SPGetMitarbeiterFuerTermin() const { return m_spMitarbeiter; }

private:
    void build(fb::Database& database);
    void commitRead();
    TFieldArrayList& fang();
    TFieldArrayList& feuer();
    TFieldArrayList& emission();
    void ensureTermintypen();
    const QStringList& cachedList(std::unique_ptr<QStringList>& list, const QString& section);
    bool openFeuerAufgaben(const QString& Fuel, const QVariant& TaskType);
    bool openFangAufgaben();

    fb::Database* m_db = nullptr;
    std::unique_ptr<fb::Transaction> m_readTrans;
    TZPDataSet* m_taObjekt = nullptr;
    TZPDataSet* m_taKunde = nullptr;
    TZPDataSet* m_taFang = nullptr;
    TZPDataSet* m_taFeuer = nullptr;
    TZPDataSet* m_taEmission = nullptr;
    TZPDataSet* m_taFeuerAufgaben = nullptr;
    TZPDataSet* m_taFangAufgaben = nullptr;
    TZPDataSet* m_taListen = nullptr;
    TZPDataSource* m_srFeuer = nullptr;
    TZPDataSource* m_srFang = nullptr;
    TZPQuery* m_spMitarbeiter = nullptr;
    TZPStringContainer* m_listSQL = nullptr;

    std::unique_ptr<TFieldArrayList> m_fang;
    std::unique_ptr<TFieldArrayList> m_feuer;
    std::unique_ptr<TFieldArrayList> m_emission;
    std::unique_ptr<QStringList> m_termintypen;
    std::unique_ptr<TFieldArrayList> m_farbe;
    std::unique_ptr<TFieldArrayList> m_farbeErledigt;
    std::unique_ptr<TFieldArrayList> m_periode;
    std::unique_ptr<QStringList> m_ertragsgruppen;
    std::unique_ptr<QStringList> m_firmen;
    std::unique_ptr<QStringList> m_mitarbeiter;
    std::unique_ptr<QStringList> m_verrechnungsarten;
    std::unique_ptr<QStringList> m_verrechnungskonten;
    std::unique_ptr<QStringList> m_eingaben;
    QString m_feuerAufgabenFuel;

    QDateTime m_lastDatum;
    QVariant m_lastPruefer;
    QVariant m_lastMessgeraet[3];
};
