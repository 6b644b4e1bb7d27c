/*
 * Derives variants of the invoice module TDMFRRechnung by changing what it inherits: the selects
 * of TAMaster and TALeistung, the filter and order of the master, or the engine and store that
 * work beside it. Three variants read their key values from an outer data set through MSMaster,
 * which their constructors create and attach to TAMaster but leave without a data set. The user of
 * such a module has to bind MSMaster first, because the parameters of the master select are filled
 * from its current record. The change variant instead hands the whole of TAMaster to a store that
 * runs the list in one go.
 */
#include "reports/modules/DatenFRRechnungVarianten.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPStringContainer.h"
#include "foundation/data/ZPTransaction.h"
#include "platform/data/DataSet.h"
#include "reports/modules/DatenExecFRStoreListe.h"
#include "shell/core/OptionsRegistry.h"
#include "tariffs/master/DatenPreiseDruck.h"

namespace {

// The module is passed as the source's QObject parent, so Qt deletes the source together with it.
TZPDataSource* aeussereQuelle(QObject* owner)
{
    auto* s = new TZPDataSource(owner);
    s->setObjectName(QStringLiteral("MSMaster"));
    return s;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------

TDMFRRechnungPreis::TDMFRRechnungPreis(QObject* owner) : TDMFRRechnung(owner)
{
    setObjectName(QStringLiteral("DMFRRechnungPreis"));
    m_preise = CreateDataModule<TDMPreiseDruck>(this);
    m_preise->setObjectName(objectName() + QStringLiteral("_CALC"));
    // a renamed module renames its engine, which the report engines find by that suffix
    connect(this, &QObject::objectNameChanged, m_preise,
            [this](const QString& name) { m_preise->setObjectName(name + QStringLiteral("_CALC")); });
    // The report takes the data sets of a module and its inner modules in the order they were made, a
    // later one of the same name in place of an earlier: the engine's own lines ("TALeistung") must not
    // replace the invoice lines, so the invoice's data sets move behind the engine.
    const QObjectList eigene = children();
    // The loop runs over a copy of the child list, since each setParent changes children() itself.
    for (QObject* child : eigene)
        if (qobject_cast<data::DataSet*>(child)) {
            // Qt ignores a setParent to the parent an object already has, so the child is detached
            // first and then appended at the end. Children in the order TAMaster, TALeistung,
            // engine become engine, TAMaster, TALeistung, and the data sets keep their order among
            // themselves.
            child->setParent(nullptr);
            child->setParent(this);
        }
    // While the base constructor runs, a virtual call cannot reach this class, and the engine does
    // not exist yet. A read transaction that is already set is therefore applied again here.
    if (ReadTrans) ApplyReadTransaction(ReadTrans);
}

TDMFRRechnungPreis::~TDMFRRechnungPreis()
{
    // Left to ~QObject, the engine would outlive the invoice parts of the module. Deleting it here
    // ends it while they still exist, and also takes it out of the child list, so it is not
    // deleted twice.
    delete m_preise;
    m_preise = nullptr;
}

void TDMFRRechnungPreis::ApplyReadTransaction(TZPTransaction* Transaction)
{
    // A null Transaction goes to the base only; the engine then keeps the transaction it has.
    TDMFRRechnung::ApplyReadTransaction(Transaction);
    // a report only reads: the engine loads the service items on the read transaction too
    if (m_preise && Transaction) {
        m_preise->SetTransaction(Transaction);
        m_preise->SetReadTransaction(Transaction);
    }
}

void TDMFRRechnungPreis::ResetData()
{
    TDMFRRechnung::ResetData();
    if (m_preise) m_preise->ClearStatistik();
}

bool TDMFRRechnungPreis::ExecuteUserFunction(const QString& Name, QVariantList& Params, QVariant& Val)
{
    // A name the invoice module handles never reaches the engine, so the invoice function wins
    // where both know the same name.
    if (TDMFRRechnung::ExecuteUserFunction(Name, Params, Val)) return true;
    return m_preise &&
           m_preise->ExecuteUserFunction(Name, GetParam(Params, 0, true), GetParam(Params, 1, true),
                                         GetParam(Params, 2, true), Val);
}

// ---------------------------------------------------------------------------------------------------------

TDMFRRechnungPartei::TDMFRRechnungPartei(QObject* owner) : TDMFRRechnung(owner)
{
    setObjectName(QStringLiteral("DMFRRechnungPartei"));
    // The same grouped select goes into the [LeistungGruppe] block and into TALeistung, so the
    // stored text and the active one start out equal. In the container each statement follows its
    // block name and ends with a semicolon; TALeistung gets the text without it.
    const QString gruppe = LeistungGruppeSQL(true);
    SQLLeistung->SetStrings({QStringLiteral("[LeistungGruppe]"), gruppe + u';',
                             QStringLiteral("[LeistungDetail]"), LeistungDetailSQL() + u';'});
    TALeistung->SetSelectSQL(gruppe);
}

TDMFRRechnungPartei::~TDMFRRechnungPartei() = default;

// ---------------------------------------------------------------------------------------------------------

TDMFRRechnungChange::TDMFRRechnungChange(QObject* owner) : TDMFRRechnung(owner)
{
    setObjectName(QStringLiteral("DMFRRechnungChange"));
}

TDMFRRechnungChange::~TDMFRRechnungChange() = default;

TDMExecFRStoreDruck* TDMFRRechnungChange::CreateStore()
{
    return CreateDataModule<TDMExecFRStoreRechnung>(this);
}

bool TDMFRRechnungChange::StornoRechnungen(bool Loeschen)
{
    // Both list actions use the same store, so each sets its own error text before StoreAll;
    // otherwise a refusal could show the text of the action run before.
    Store()->ErrorText = QStringLiteral("Fehler beim Rechnung stornieren");
    // a run stopped with "Abbruch" cancels none of the list: a half-cancelled selection cannot be told
    // from the untouched rest afterwards
    return Store()->StoreAll(TAMaster, Loeschen ? 10 : 2, true);
}

bool TDMFRRechnungChange::UebernehmeRechnungen(bool Gedruckt)
{
    // Set before the run for the same reason as in StornoRechnungen. The codes 5 and 4 below
    // differ only in whether the invoices are also marked as printed.
    Store()->ErrorText = QStringLiteral("Fehler beim Übernehmen der Erstellten Rechnung");
    // the journal gets the whole list or nothing of it, also when the user stops the run
    return Store()->StoreAll(TAMaster, Gedruckt ? 5 : 4, true);
}

// ---------------------------------------------------------------------------------------------------------

TDMFRRechnungKonto::TDMFRRechnungKonto(QObject* owner) : TDMFRRechnung(owner)
{
    setObjectName(QStringLiteral("DMFRRechnungKonto"));
    QString sql = MasterSQL(QString(), QString());
    // The match needs this exact text, blanks included: if MasterSQL words its FROM differently,
    // nothing is replaced and both columns are missing without an error. The casts give the Null
    // columns a type, text for MITARBEITER and integer for ROUTE.
    sql.replace(QStringLiteral(" FROM VW_RECHNUNG R "),
                QStringLiteral(", CAST(NULL AS VARCHAR(1)) AS MITARBEITER, CAST(NULL AS INTEGER) AS ROUTE "
                               "FROM VW_RECHNUNG R "));
    TAMaster->SetSelectSQL(sql);
}

TDMFRRechnungKonto::~TDMFRRechnungKonto() = default;

// ---------------------------------------------------------------------------------------------------------

TDMFRRechnungFuerObjekt::TDMFRRechnungFuerObjekt(QObject* owner) : TDMFRRechnung(owner)
{
    setObjectName(QStringLiteral("DMFRRechnungFuerObjekt"));
    MSMaster = aeussereQuelle(this);
    // The inner join leaves out invoices without a row in OBJEKTABRECHNUNG. :OBJEKT is filled from
    // the record MSMaster stands on.
    TAMaster->SetSelectSQL(MasterSQL(QStringLiteral("JOIN OBJEKTABRECHNUNG OA ON R.ID = OA.RECHNUNG"),
                                     QStringLiteral("OA.OBJEKT = :OBJEKT"),
                                     QStringLiteral("R.JAHR, R.FIRMA, R.RECHNR")));
    TAMaster->SetDataSource(MSMaster);
}

TDMFRRechnungFuerObjekt::~TDMFRRechnungFuerObjekt() = default;

void TDMFRRechnungFuerObjekt::StorePage(int Seitennr)
{
    if (Store()) Store()->PagePrinted(Seitennr, false);
}

// ---------------------------------------------------------------------------------------------------------

TDMFRRechnungFuerKunde::TDMFRRechnungFuerKunde(QObject* owner) : TDMFRRechnungPreis(owner)
{
    setObjectName(QStringLiteral("DMFRRechnungFuerKunde"));
    MSMaster = aeussereQuelle(this);
    // These conditions are part of the select itself, so removing conditions from FLTMaster does
    // not lift them. By SQL's rules for Null, a row with no STATUS fails the <> '7' test and is
    // left out as well.
    TAMaster->SetSelectSQL(MasterSQL(QStringLiteral("JOIN OBJEKTABRECHNUNG OA ON R.ID = OA.RECHNUNG"),
                                     QStringLiteral("R.KUNDE = :KUNDE AND OA.OBJEKT = :OBJEKT AND "
                                                    "R.SAMMELRECHNUNG = 'N' AND R.EXTRARECHNUNG = 'N' AND "
                                                    "R.STATUS <> '7'"),
                                     QStringLiteral("R.DATUM, R.RECHNR")));
    TAMaster->SetDataSource(MSMaster);
}

TDMFRRechnungFuerKunde::~TDMFRRechnungFuerKunde() = default;

void TDMFRRechnungFuerKunde::ClearParams()
{
    TDMFRRechnungPreis::ClearParams();
    bool ok = false;
    // The option is text and may be blank or no number; then ok stays false and no year condition
    // is set here. Going through int also normalises it: " 2024 " becomes 2024 and enters the
    // condition as "2024".
    const int jahr = GetOptionStr(1).trimmed().toInt(&ok);
    if (ok) FLTMaster->SetEqualExprCondition(QStringLiteral("R.JAHR"), QString::number(jahr));
    FLTMaster->SetActive(true);
}

void TDMFRRechnungFuerKunde::SetDefaultOrder()
{
    // Calls TDMFR directly, past the invoice classes in between, so that no order of theirs is put
    // before date and number.
    TDMFR::SetDefaultOrder();
    ORDMaster->AddOrderField(QStringLiteral("R.DATUM"));
    ORDMaster->AddOrderField(QStringLiteral("R.RECHNR"));
}

// Name is the key of the condition: switching it off needs the same Name, and Text is then
// ignored.
void TDMFRRechnungFuerKunde::SetCondition(const QString& Name, const QString& Text, bool Active)
{
    if (Active)
        FLTMaster->SetCondition(Name, Text, true);
    else
        FLTMaster->RemoveCondition(Name);
    FLTMaster->Apply();
}

// The field name is also the key, so a field holds one range at a time, and SetCondition with that
// name and Active false removes it too.
void TDMFRRechnungFuerKunde::SetRangeCondition(const QString& Field, const QString& Von, bool Active,
                                               const QString& Bis)
{
    if (Active)
        FLTMaster->SetRangeCondition(Field, Von, Bis);
    else
        FLTMaster->RemoveCondition(Field);
    FLTMaster->Apply();
}

// ---------------------------------------------------------------------------------------------------------

TDMFRRechnungSrc::TDMFRRechnungSrc(QObject* owner) : TDMFRRechnung(owner)
{
    setObjectName(QStringLiteral("DMFRRechnungSrc"));
    MSMaster = aeussereQuelle(this);
    TAMaster->SetDataSource(MSMaster);
}

TDMFRRechnungSrc::~TDMFRRechnungSrc() = default;

void TDMFRRechnungSrc::AfterConstruction()
{
    TDMFRRechnung::AfterConstruction();
    // The inherited select stays as it is; this condition narrows it to one invoice, with :ID
    // taken from the record of MSMaster.
    FLTMaster->SetCondition(QStringLiteral("MasterID"), QStringLiteral("(R.ID=:ID)"), true);
    FLTMaster->Apply();
    FLTMaster->SetActive(true);
}
