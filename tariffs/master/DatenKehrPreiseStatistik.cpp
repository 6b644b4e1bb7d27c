/*
 * Walks the yearly billing rows of one year and has the cap module recompute them with the price
 * engine. Execute picks a section of SQLMaster, binds the year and perhaps a pool, opens TAMaster
 * and goes through it row by row. Depending on its flag, a row either gets its price cap applied
 * or has its sums updated through TAMaster. The constructor makes the data sets and the engine,
 * while the cap module is made by the first run that finds rows. They work on one transaction,
 * handed on by ApplyTransaction.
 */
#include "tariffs/master/DatenKehrPreiseStatistik.h"

#include "customers/objects/ObjektLeistungSeams.h"
#include "customers/persons/NeighbourSeams.h"
#include "foundation/data/NamedComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/modules/TDMModuleVater.h"
#include "platform/firebird/SqlVar.h"
#include "tariffs/engine/DatenPreise.h"

namespace {

// Shared by both sections, so each FROM clause must define the aliases O, OJ and OA. OA is the
// same property's row one year earlier; without one, BetragVorjahr and AnzVorjahr are Null.
const QString kStatistikSpalten = QStringLiteral(
    "SELECT O.Kunde, OJ.ID, OJ.OBJEKT, OJ.JAHR, O.Preisklasse, OJ.BETRAG0, OJ.BETRAG1, OJ.BETRAG2, "
    "OJ.BETRAG3, OJ.BETRAG4, OJ.BETRAG5, OJ.ANZ0, OJ.ANZ1, OJ.ANZ2, OJ.ANZ3, OJ.ANZ4, OJ.ANZ5, "
    "OA.Betrag1+OA.Betrag4 BetragVorjahr, OA.Anz1 AnzVorjahr");

} // namespace

QString SQLAbschnitt(const QStringList& Text, const QString& Abschnitt)
{
    const QString kopf = QLatin1Char('[') + Abschnitt + QLatin1Char(']');
    QStringList zeilen;
    bool drin = false;
    for (const QString& zeile : Text) {
        const QString t = zeile.trimmed();
        // A bracketed line ends the section before it, whatever its name. A statement line must
        // therefore not both begin with "[" and end with "]".
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            drin = t.compare(kopf, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (drin) zeilen << zeile;
    }
    // Joining with a blank keeps the words of neighbouring lines apart, so the lines need no
    // trailing spaces.
    QString sql = zeilen.join(QLatin1Char(' ')).trimmed();
    // A statement ends without its terminator here: the client would refuse it.
    while (sql.endsWith(QLatin1Char(';')))
        sql.chop(1);
    return sql;
}

TDMKehrPreiseStatistik::TDMKehrPreiseStatistik(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMKehrPreiseStatistik"));
    Trans = new TZPTransaction(this);
    Trans->setObjectName(QStringLiteral("Transaction"));

    SQLMaster = QStringList{
        QStringLiteral("[Alle]"),
        kStatistikSpalten,
        QStringLiteral("FROM Objekt_Jahr O"),
        QStringLiteral("JOIN OBJEKT_JAHR_RECH OJ ON O.Objekt=OJ.Objekt AND O.Jahr=OJ.Jahr"),
        QStringLiteral("LEFT JOIN Objekt_Jahr_Rech OA ON OJ.Objekt=OA.Objekt AND OA.Jahr=OJ.Jahr-1"),
        QStringLiteral("WHERE OJ.JAHR=:JAHR"),
        QStringLiteral("ORDER BY O.Objekt;"),
        QStringLiteral("[Pool]"),
        kStatistikSpalten,
        QStringLiteral("FROM Poolobjekt PO"),
        QStringLiteral("JOIN Objekt_Jahr O ON PO.Objekt=O.Objekt"),
        QStringLiteral("JOIN OBJEKT_JAHR_RECH OJ ON O.Objekt=OJ.Objekt AND O.Jahr=OJ.Jahr"),
        QStringLiteral("LEFT JOIN Objekt_Jahr_Rech OA ON OJ.Objekt=OA.Objekt AND OA.Jahr=OJ.Jahr-1"),
        QStringLiteral("WHERE OJ.JAHR=:JAHR"),
        QStringLiteral("AND PO.PoolID=:PoolID"),
        QStringLiteral("ORDER BY O.Objekt;"),
    };
    TAMaster->SetSelectSQL(SQLAbschnitt(SQLMaster, QStringLiteral("Alle")));
    // Writes back the sums and counts only. The row is found by its old ID, and the joined columns
    // are there for reading.
    TAMaster->SetUpdateSQL(QStringLiteral(
        "UPDATE OBJEKT_JAHR_RECH SET BETRAG0=:BETRAG0, BETRAG1=:BETRAG1, BETRAG2=:BETRAG2, BETRAG3=:BETRAG3, "
        "BETRAG4=:BETRAG4, BETRAG5=:BETRAG5, ANZ0=:ANZ0, ANZ1=:ANZ1, ANZ2=:ANZ2, ANZ3=:ANZ3, ANZ4=:ANZ4, "
        "ANZ5=:ANZ5 WHERE ID = :OLD_ID"));
    // Opened by a run only: it needs the year.
    TAMaster->SetTag(1);
    BindErrorEvents(TAMaster);

    TAPool = NamedDataSet(this, "TAPool",
                          QStringLiteral("SELECT ID, BEZEICHNUNG, DATUM, JAHR, ORDERSTRING FROM POOL "
                                         "ORDER BY BEZEICHNUNG"));
    // Opened when the window first offers the pools.
    TAPool->SetTag(1);
    SRPool = new TZPDataSource(this);
    SRPool->setObjectName(QStringLiteral("SRPool"));
    SRPool->SetDataSet(TAPool);

    Preise = CreateDataModule<TDMPreise>(this);
    Preise->setObjectName(QStringLiteral("DMPreise"));
    // Comes last because ApplyTransaction uses TAPool unconditionally and passes over Preise while
    // that is null.
    SetTransaction(Trans);
}

TDMKehrPreiseStatistik::~TDMKehrPreiseStatistik()
{
    // The cap module and the engine hold data sets of this transaction: they go first.
    if (auto* cap = dynamic_cast<QObject*>(m_deckelung)) delete cap;
    m_deckelung = nullptr;
    // Deleting a QObject takes it out of its parent's children, so the base destructor does not
    // delete it a second time.
    delete Preise;
    Preise = nullptr;
}

void TDMKehrPreiseStatistik::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMVaterMaster::ApplyTransaction(Transaction);
    TAMaster->SetTransaction(Transaction);
    TAPool->SetTransaction(Transaction);
    // The engine must see the cap lines this run writes before it prices the year again.
    if (Preise) {
        Preise->SetTransaction(Transaction);
        Preise->SetReadTransaction(Transaction);
    }
    // Before the first GetDeckelung there is no cap module to tell; it is given the current
    // transaction when it is made.
    if (auto* cap = dynamic_cast<TDMModuleVater*>(m_deckelung)) cap->SetTransaction(Transaction);
}

void TDMKehrPreiseStatistik::GetNewNummer(QVariant& Nummer)
{
    Nummer = QVariant();
}

IDeckelung* TDMKehrPreiseStatistik::GetDeckelung()
{
    // A failed creation leaves the pointer null, so the next call tries again.
    if (!m_deckelung) {
        m_deckelung = CreateNeighbourModule<IDeckelung>(QStringLiteral("TDMExecDeckelung"), this);
        // Not linked to TAMaster as its master: its own rows would then take OBJEKT and JAHR from the
        // run's row, and the previous year's sums would land in the run year's row.
        if (auto* m = dynamic_cast<TDMModuleVater*>(m_deckelung)) m->SetTransaction(Transaction());
    }
    return m_deckelung;
}

void TDMKehrPreiseStatistik::Abbrechen()
{
    // Execute clears the flag when it starts, so a call before the run has no effect.
    // OnFortschritt runs just before the flag is tested and is a good place to call this from.
    m_abbrechen = true;
}

void TDMKehrPreiseStatistik::Execute(int Jahr, const QVariant& Pool, bool Deckelung)
{
    // 1.
    m_abbrechen = false;
    TAMaster->Close();
    // Null, an invalid value and an empty text mean no pool. Numbers such as 0 or -1 count as a
    // pool ID.
    const bool mitPool = Pool.isValid() && !Pool.isNull() && !Pool.toString().isEmpty();
    TAMaster->SetSelectSQL(
        SQLAbschnitt(SQLMaster, mitPool ? QStringLiteral("Pool") : QStringLiteral("Alle")));
    // The parameter exists in the "[Pool]" statement only, so it may be set only after that
    // statement has been chosen.
    if (mitPool) TAMaster->ParamByName(QStringLiteral("POOLID")).SetValue(Pool.toInt());
    TAMaster->ParamByName(QStringLiteral("JAHR")).SetValue(Jahr);
    TAMaster->Open();
    // Going to the end fetches the remaining rows, so that the count used for the percentage
    // covers the whole result.
    TAMaster->Last();
    const int anzahl = TAMaster->RecordCount();
    TAMaster->First();
    // Cleared before the early return, so that a year without rows does not keep the list of the
    // previous run.
    m_geaendert.clear();
    if (anzahl == 0) return;

    // Asked for only once there are rows: a year without any ends quietly even when the cap module
    // cannot be made.
    IDeckelung* deckelung = GetDeckelung();
    if (!deckelung)
        throw ERuVexaError(
            QStringLiteral("Die Preisstatistik kann ohne Verrechnungsmodul nicht erneuert werden."));

    // 2.
    int n = 0;
    while (!TAMaster->Eof()) {
        ++n;
        const QString objekt = NamedText(TAMaster, "OBJEKT");
        // The property is listed when ApplyDeckelung reports true. Without caps the list stays
        // empty, and the sums go through the row TAMaster stands on.
        if (Deckelung) {
            if (deckelung->ApplyDeckelung(Preise, objekt, Jahr)) m_geaendert << objekt;
        } else {
            deckelung->UpdateJahresSummen(Preise, TAMaster, Jahr);
        }
        // Widened to 64 bits because n * 100 would overflow an int from 21,474,837 rows on. Of 3
        // rows, the first reports 33 and the last 100; anzahl is not 0 here.
        if (OnFortschritt) OnFortschritt(objekt, int(qint64(n) * 100 / anzahl));
        if (m_abbrechen) break;
        TAMaster->Next();
    }
}
