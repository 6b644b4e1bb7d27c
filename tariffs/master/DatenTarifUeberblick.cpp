/*
 * Shows how the sweep book of one year uses its tariffs and replaces a tariff number in the
 * services behind a row. Three lists hang together: the tariff row supplies year, tariff and sweep
 * count to the object list, and the object list drives the services. ShowJahr has to run first,
 * because it opens the tariff rows and links the services to the objects. Reading and writing
 * share one transaction, so replaced numbers show up in the lists before they are saved.
 */
#include "tariffs/master/DatenTarifUeberblick.h"

#include "foundation/data/NamedComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "platform/data/Field.h"
#include "platform/firebird/SqlVar.h"
#include "serverfunctions/RVUdfLib.h"

#include <QScopeGuard>

namespace {

// The count of the server's function on the sweep schedule: the rows and the replacement count alike.
int anzahlKehrungen(const QString& Kehrung)
{
    // The temporary byte array lives until the call has returned, so the pointer stays valid for
    // the function.
    return GetAnzahlKehrungen(Kehrung.toLatin1().constData());
}

} // namespace

TDMSchnellLeistungTarif::TDMSchnellLeistungTarif(QObject* owner) : TDMSchnellLeistung(owner)
{
    setObjectName(QStringLiteral("DMSchnellLeistungTarif"));
    // The filter compares as text, which is why SetTarifFilter stores the tariff as a string.
    TAMaster->OnFilterRecord = [this](data::DataSet& ds, bool& accept) {
        accept = m_tarif.isNull() || NamedText(ds, "TARIF") == m_tarif.toString();
    };
}

TDMSchnellLeistungTarif::~TDMSchnellLeistungTarif() = default;

void TDMSchnellLeistungTarif::SetTarifFilter(const QVariant& Tarif)
{
    // Invalid and null values both end up as a null variant, meaning no filter.
    m_tarif = Tarif.isValid() && !Tarif.isNull() ? QVariant(Tarif.toString()) : QVariant();
    TAMaster->SetFiltered(!m_tarif.isNull());
    // An open list is read again through the new filter; a closed one stays closed.
    if (TAMaster->Active()) {
        TAMaster->Close();
        TAMaster->Open();
    }
}

TDMTarifUeberblick::TDMTarifUeberblick(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMTarifUeberblick"));
    Trans = new TZPTransaction(this);
    Trans->setObjectName(QStringLiteral("Transaction"));

    // The grouping is by column position: tariff, year, name and sweep count. A tariff used with
    // one and with two sweeps gives two rows. An object with three matching entries adds 3 to
    // Anzahl but 1 to Objekte.
    TAMaster->SetSelectSQL(QStringLiteral(
        "SELECT K.Tarif, K.Jahr, T.Name, f_getanzahlkehrungen(K.Kehrung) Kehrungen, "
        "COUNT(*) Anzahl, Count(Distinct Objekt) Objekte "
        "FROM KEHRBUCH K JOIN PLANLEISTUNG P ON K.PLANLEISTUNG=P.ID JOIN TARIF T ON K.TARIF=T.TARIFNR "
        "WHERE K.Jahr=:Jahr GROUP BY 1,2,3,4"));
    // Opened by "Anzeigen" with its year.
    TAMaster->SetTag(1);
    BindErrorEvents(TAMaster);

    // EXISTS lists an object once, however many of its sweep-book entries match the tariff row.
    TAObjekt = NamedDataSet(
        this, "TAObjekt",
        QStringLiteral(
            "SELECT O.OBJEKT, O.JAHR, O.SUCHNAME, O.ADRESSE, O.NAME2, O.NAME3, O.TEL1, O.TEL2, O.FAX, "
            "O.EMAIL, O.STRASSE, O.HNR, O.HNRTXT, O.PLZ, O.ORT, O.KEHRBUCH, R.KURZBEZEICHNUNG ROUTEKURZ, "
            "R.ROUTENNAME, O.OBJEKTTYP FROM JahresObjekte O LEFT JOIN ROUTE R ON R.ID=O.ROUTE "
            "WHERE EXISTS (SELECT 1 FROM KEHRBUCH K JOIN PLANLEISTUNG P ON K.PLANLEISTUNG=P.ID "
            "WHERE P.OBJEKT=O.OBJEKT AND K.Jahr=:Jahr AND K.Tarif=:Tarif "
            "AND f_getanzahlkehrungen(K.Kehrung)=:Kehrungen) AND O.Jahr=:JAHR ORDER BY O.OBJEKT"));
    // The tariff row gives year, tariff and number of sweeps; opened while the objects are shown.
    TAObjekt->SetDataSource(SRMaster);
    TAObjekt->SetTag(1);
    BindErrorEvents(TAObjekt);
    SRObjekt = new TZPDataSource(this);
    SRObjekt->setObjectName(QStringLiteral("SRObjekt"));
    SRObjekt->SetDataSet(TAObjekt);

    TATarif = NamedDataSet(
        this, "TATarif",
        QStringLiteral("SELECT T.TARIFNR, T.NAME, (SELECT HAUPTBETRAG FROM VWP_AktPreis(T.TarifNr, NULL)) "
                       "AS HAUPTBETRAG FROM TARIF T WHERE T.Aktiviert='J' ORDER BY T.TARIFNR"));
    SRTarif = new TZPDataSource(this);
    SRTarif->setObjectName(QStringLiteral("SRTarif"));
    SRTarif->SetDataSet(TATarif);

    Leistungen = CreateDataModule<TDMSchnellLeistungTarif>(this);
    // Linked when "Anzeigen" is pressed.
    Leistungen->SetTag(1);
    Leistungen->TAMaster->SetTag(1);
    // Comes after the services module is created, because the Apply methods pass over a null
    // Leistungen and it would be left without these transactions.
    SetTransaction(Trans);
    SetReadTransaction(Trans);
}

TDMTarifUeberblick::~TDMTarifUeberblick() = default;

void TDMTarifUeberblick::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMVaterMaster::ApplyTransaction(Transaction);
    TAMaster->SetTransaction(Transaction);
    TAObjekt->SetTransaction(Transaction);
    TATarif->SetTransaction(Transaction);
    if (Leistungen) Leistungen->SetTransaction(Transaction);
}

void TDMTarifUeberblick::ApplyReadTransaction(TZPTransaction* Transaction)
{
    TDMVaterMaster::ApplyReadTransaction(Transaction);
    if (Leistungen) Leistungen->SetReadTransaction(Transaction);
}

void TDMTarifUeberblick::GetNewNummer(QVariant& Nummer)
{
    Nummer = QVariant();
}

void TDMTarifUeberblick::ShowJahr(int Jahr)
{
    m_jahr = Jahr;
    // Closed from the services outward to the tariff rows, so no dependent list is still open when
    // its master changes. The object list is not reopened here.
    Leistungen->TAMaster->Close();
    TAObjekt->Close();
    TAMaster->Close();
    TAMaster->ParamByName(QStringLiteral("JAHR")).SetValue(Jahr);
    TAMaster->Open();
    // The services follow the object list from now on.
    Leistungen->MSMaster->SetDataSet(TAObjekt);
}

void TDMTarifUeberblick::SetAlleLeistungen(bool Flag)
{
    m_alleLeistungen = Flag;
    UpdateLeistungFilter();
}

void TDMTarifUeberblick::UpdateLeistungFilter()
{
    // Stays null, which shows the services of every tariff, when the flag is set or there is no
    // current tariff row.
    QVariant tarif;
    if (!m_alleLeistungen && TAMaster->Active() && !TAMaster->IsEmpty())
        tarif = NamedValue(TAMaster, "TARIF");
    SetLeistungFilter(tarif);
}

void TDMTarifUeberblick::SetLeistungFilter(const QVariant& Tarif)
{
    Leistungen->SetTarifFilter(Tarif);
}

int TDMTarifUeberblick::ersetzenImObjekt(const QString& Tarif, int Kehrungen, const QString& Neu)
{
    data::DataSet* L = Leistungen->TAMaster;
    // Reopening fetches the services of the object that TAObjekt stands on now. The caller must
    // have taken the tariff filter off.
    L->Close();
    L->Open();
    int geaendert = 0;
    for (L->First(); !L->Eof(); L->Next()) {
        // The sweep count has to match as well: replacing the row for tariff 12 with two sweeps
        // leaves services of tariff 12 with one sweep alone.
        if (NamedText(L, "TARIF") != Tarif || anzahlKehrungen(NamedText(L, "KEHRUNG")) != Kehrungen) continue;
        L->Edit();
        SetNamed(L, "TARIF", Neu);
        L->Post();
        ++geaendert;
    }
    return geaendert;
}

bool TDMTarifUeberblick::Ersetzen(const QString& NeueTarifNr)
{
    // 1.
    if (!TATarif->Active()) TATarif->Open();
    if (NeueTarifNr.trimmed().isEmpty() || !TATarif->Locate(QStringLiteral("TARIFNR"), NeueTarifNr.trimmed()))
        return false;
    // True here means the number is valid, not that something was changed: without a current row
    // or object there is nothing to replace.
    if (!TAMaster->Active() || TAMaster->IsEmpty() || !TAObjekt->Active() || TAObjekt->IsEmpty()) return true;
    // Taken from the row found, not from the input, so the services get the number as it is
    // stored.
    const QString neu = NamedText(TATarif, "TARIFNR");
    const QString tarif = NamedText(TAMaster, "TARIF");
    const int kehrungen = NamedValue(TAMaster, "KEHRUNGEN").toInt();

    // 3. The filter is off while the rows are changed, whatever happens.
    const QVariant filter = Leistungen->TarifFilter();
    // With the filter on the old tariff, a row would stop matching as soon as it got the new
    // number, in the middle of the loop. The guard below puts the filter back on every way out.
    Leistungen->SetTarifFilter(QVariant());
    const auto zurueck = qScopeGuard([this, filter] { Leistungen->SetTarifFilter(filter); });
    // 2.
    if (!m_alleObjekte) {
        ersetzenImObjekt(tarif, kehrungen, neu);
        return true;
    }
    // The loop moves the object list, so the position is kept and restored for the display.
    const data::Bookmark position = TAObjekt->GetBookmark();
    for (TAObjekt->First(); !TAObjekt->Eof(); TAObjekt->Next())
        ersetzenImObjekt(tarif, kehrungen, neu);
    TAObjekt->GotoBookmark(position);
    return true;
}
