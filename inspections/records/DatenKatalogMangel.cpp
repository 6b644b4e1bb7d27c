/*
 * Feeds a two-level lookup: the current row of TAKatalog supplies the :ID for which TAInhalt reads
 * its entries. The setters each change one aspect of that list, through named conditions in
 * FLTInhalt, the order field in ORDInhalt or the in-memory search in OnFilterRecord. They can be
 * called in any order, because each replaces or removes its own condition alone.
 */
#include "inspections/records/DatenKatalogMangel.h"

#include "foundation/data/SqlClauses.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "platform/data/Field.h"

namespace {

// SetSortFilter sets and removes its condition under this one name, so a new text replaces the
// previous condition instead of adding to it.
const QString kSortNrBedingung = QStringLiteral("SORTNR");

} // namespace

TDMKatalogMangel::TDMKatalogMangel(QObject* owner) : TDMModuleVater(owner)
{
    setObjectName(QStringLiteral("DMKatalogMangel"));
    ReadTrans = new TZPTransaction(this);
    ReadTrans->setObjectName(QStringLiteral("ReadTrans"));

    TAKatalog = new TZPDataSet(this);
    TAKatalog->setObjectName(QStringLiteral("TAKatalog"));
    TAKatalog->SetSelectSQL(QStringLiteral(
        "SELECT ID, BEZEICHNUNG, DATUM FROM MANGELKATALOG WHERE InVerwendung='J' ORDER BY ID DESC"));
    BindErrorEvents(TAKatalog);
    SRKatalog = new TZPDataSource(this);
    SRKatalog->setObjectName(QStringLiteral("SRKatalog"));
    SRKatalog->SetDataSet(TAKatalog);

    TAInhalt = new TZPDataSet(this);
    TAInhalt->setObjectName(QStringLiteral("TAInhalt"));
    TAInhalt->SetSelectSQL(QStringLiteral("SELECT * FROM MANGELINHALT WHERE KatalogID=:ID AND Aktiv='J'"));
    TAInhalt->SetDataSource(SRKatalog);
    // Only the title is converted here; SetSuche has already put m_suche in upper case, which
    // makes the comparison independent of case.
    TAInhalt->OnFilterRecord = [this](data::DataSet& ds, bool& accept) {
        accept = ds.FieldByName(QStringLiteral("TITEL"))->AsString().toUpper().contains(m_suche);
    };
    TAInhalt->AfterOpen = [](data::DataSet& ds) {
        for (const char* memo : {"INHALT", "VORSCHLAG"})
            if (data::Field* f = ds.FindField(QString::fromLatin1(memo))) f->SetVisible(false);
    };
    BindErrorEvents(TAInhalt);
    SRInhalt = new TZPDataSource(this);
    SRInhalt->setObjectName(QStringLiteral("SRInhalt"));
    SRInhalt->SetDataSet(TAInhalt);

    FLTInhalt = new TZPFilter(this);
    FLTInhalt->setObjectName(QStringLiteral("FLTInhalt"));
    FLTInhalt->SetDataSet(TAInhalt);
    FLTInhalt->SetActive(true);
    ORDInhalt = new TZPOrder(this);
    ORDInhalt->setObjectName(QStringLiteral("ORDInhalt"));
    ORDInhalt->SetUseLocalSorting(false);
    ORDInhalt->AddOrderField(QStringLiteral("NUMMER"));
    ORDInhalt->SetDataSet(TAInhalt);
    ORDInhalt->SetActive(true);

    // Comes after both data sets are made, because ApplyReadTransaction uses their pointers
    // without a check.
    SetReadTransaction(ReadTrans);
}

TDMKatalogMangel::~TDMKatalogMangel() = default;

void TDMKatalogMangel::ApplyReadTransaction(TZPTransaction* Transaction)
{
    TDMModuleVater::ApplyReadTransaction(Transaction);
    TAKatalog->SetTransaction(Transaction);
    TAInhalt->SetTransaction(Transaction);
}

void TDMKatalogMangel::ApplyTransaction(TZPTransaction* /*Transaction*/)
{
    // The picker never writes: everything stays on the read transaction.
}

// The old field has to be cleared first, or the new one would only be a further sort key. The
// update bracket makes clearing and adding one change.
void TDMKatalogMangel::SetSortNummer(bool ByNummer)
{
    if (ByNummer == m_sortNummer) return;
    m_sortNummer = ByNummer;
    ORDInhalt->BeginUpdate();
    ORDInhalt->ClearOrder();
    ORDInhalt->AddOrderField(ByNummer ? QStringLiteral("NUMMER") : QStringLiteral("SORTNR"));
    ORDInhalt->EndUpdate();
}

void TDMKatalogMangel::SetArtFilter(bool Feuerbeschau, bool Befund)
{
    FLTInhalt->BeginUpdate();
    try {
        for (const auto& [feld, an] :
             {std::pair{"FEUERBESCHAU", Feuerbeschau}, std::pair{"BEFUND", Befund}}) {
            const QString name = QString::fromLatin1(feld);
            if (an)
                FLTInhalt->SetEqualCondition(name, QStringLiteral("J"));
            else
                FLTInhalt->RemoveCondition(name);
        }
    } catch (...) {
        // EndUpdate must also run when a condition throws, or the filter would stay in its update
        // state; the success path calls it separately below.
        FLTInhalt->EndUpdate();
        throw;
    }
    FLTInhalt->EndUpdate();
}

void TDMKatalogMangel::SetSortFilter(const QString& Text)
{
    if (Text.isEmpty()) {
        FLTInhalt->RemoveCondition(kSortNrBedingung);
        return;
    }
    // A literal, not spliced text: an apostrophe typed into the edit stays part of the number.
    FLTInhalt->SetCondition(kSortNrBedingung,
                            QStringLiteral("(SORTNR LIKE %1)").arg(queries::sqlQuoted(Text + u'%')), true);
    FLTInhalt->ApplyPending();
}

// The check comes before any change, so a text that is no whole number throws with m_gruppe and
// the condition as they were. Blanks around the number are dropped: " 007 " is kept as "007" and
// filters on 7.
void TDMKatalogMangel::SetGruppe(const QString& Text)
{
    const QString gruppe = Text.trimmed();
    bool zahl = false;
    gruppe.toInt(&zahl);
    if (!zahl) throw ERuVexaError(QStringLiteral("Die Mängelgruppe muss eine ganze Zahl sein."));
    m_gruppe = gruppe;
    if (gruppe.toInt() == 0)
        FLTInhalt->RemoveCondition(QStringLiteral("GRUPPE"));
    else
        FLTInhalt->SetEqualCondition(QStringLiteral("GRUPPE"), QString::number(gruppe.toInt()));
}

void TDMKatalogMangel::SetSuche(const QString& Text)
{
    m_suche = Text.toUpper();
    // Switching the filter off and on again makes the rows be judged against the new text; with an
    // empty text it simply stays off.
    TAInhalt->SetFiltered(false);
    TAInhalt->SetFiltered(!m_suche.isEmpty());
}
