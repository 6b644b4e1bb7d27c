/*
 * Fetches the rows numbered "_Vorlage" from OBJEKT and KUNDE and copies them into a record holder.
 * The constructor only prepares the two data sets; each load opens one, hands its row to the
 * holder and closes it again, so a later load reads the template afresh. The holder belongs to the
 * caller and is only filled here.
 */
#include "customers/objects/DatenDefaultObjekt.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPRecordHolder.h"

namespace {

TZPDataSet* vorlageDataSet(QObject* owner, const char* name, const QString& select)
{
    auto* ds = new TZPDataSet(owner);
    ds->setObjectName(QString::fromLatin1(name));
    ds->SetSelectSQL(select);
    return ds;
}

} // namespace

TDMDefaultObjekt::TDMDefaultObjekt(QObject* owner) : TDMDefaultBasis(owner)
{
    setObjectName(QStringLiteral("DMDefaultObjekt"));
    // BEWOHNER is read as PID, the name that the data sets of the property module use for the
    // occupant.
    TAObjekt = vorlageDataSet(
        this, "TAObjekt",
        QStringLiteral("SELECT O.ID, O.NUMMER, O.OBJEKTTYP, O.BEWOHNER AS PID, O.KUNDE, O.PREISKLASSE, O.ALIQUOT, "
                       "O.JAHRESABSCHLUSS, O.FIRMA, O.MODUS, O.MITARBEITER, O.SUCHCODE, O.BAUJAHR, O.GEOHOEHE, O.WEGZEIT, "
                       "O.PAUSCHALBETRAG, O.ABRECHNEN, O.OBJGEB, O.KEHRKARTE, O.HK, O.TEXT, O.AUFNAHME, O.FREI1, O.FREI2, "
                       "O.FREI3, O.FREI4, O.FREI5, O.FREI6, O.FREI7, O.FREI8, O.FREI9, O.FREI10, O.FREI11, O.FREI12, "
                       "O.FREI13, O.FREI14, O.FREI15, O.B01, O.B02, O.B03, O.B04, O.B05, O.B06, O.B07, O.B08, O.B09, "
                       "O.B10, O.B11, O.B12, O.B13, O.B14, O.B15, O.Z01, O.Z02, O.Z03, O.Z04, O.Z05, O.Z06, O.Z07, O.Z08, "
                       "O.Z09, O.Z10, O.Z11, O.Z12, O.Z13, O.Z14, O.Z15, O.FREITEXT, O.BEARBEITUNG, O.KEHRBUCH, O.ROUTE, "
                       "O.QUITTIERUNG, O.DRUCKTERMINE, O.DRUCKKEHRTERMINE, O.FEUERBESCHAU, O.GEMEINDENR, O.VEREINBARUNG, "
                       "O.SAMMELNR FROM OBJEKT O WHERE NUMMER = '_Vorlage'"));
    // The holder gets the lump sum as the property module shows it: gross.
    TAObjekt->AfterOpen = [this](data::DataSet& ds) {
        if (auto* f = dynamic_cast<TZPCurrencyField*>(ds.FindField(QStringLiteral("PAUSCHALBETRAG")))) {
            // The rate comes from the module, so the handler is in place before the field is
            // switched to gross.
            f->OnGetUstProz = [this](double& v) { OnGetUstProz(v); };
            f->SetBrutto(true);
        }
    };
    TAKunde = vorlageDataSet(this, "TAKunde",
                             QStringLiteral("SELECT ID, PERSON, NUMMER, ZAHLUNGSART, RECHTEXT, DETAILLIERT, FORMULARART, "
                                            "AKONTO, BANK, MAHNTYP, RABATT, MAHNSPESEN, DRUCKRECHNUNG, SKONTO FROM KUNDE "
                                            "WHERE NUMMER = '_Vorlage'"));
}

TDMDefaultObjekt::~TDMDefaultObjekt() = default;

// Serves both public loads. With no template row the holder keeps its values and only StoreManuell
// goes off; for the customer holder, TDMObjekt then takes over the values of each customer it
// posts, so a new customer starts like the last one saved.
void TDMDefaultObjekt::load(TZPDataSet* DataSet, TZPRecordHolder* Holder)
{
    DataSet->Open();
    if (DataSet->IsEmpty())
        Holder->SetStoreManuell(false);
    else
        Holder->StoreFromDataSet(DataSet);
    DataSet->Close();
}

void TDMDefaultObjekt::LoadObjektVorlage(TZPRecordHolder* Holder)
{
    load(TAObjekt, Holder);
}

void TDMDefaultObjekt::LoadKundeVorlage(TZPRecordHolder* Holder)
{
    load(TAKunde, Holder);
}
