/*
 * Controls the master data set of a report: its statement, order and parameters, and the fields it
 * needs before it opens. SelectMasterSQL swaps the statement by section name, and OpenAll clears
 * the order and opens the set. Opening runs the BeforeOpen hook, which calls PrepareMaster to
 * create missing fields on its first run. The module also keeps two person queries, three
 * signature buffers and a statistics part, the last two made on first use.
 */
#include "reports/engine/TDMFRBasis.h"

#include "components/grids/ZPDBGrid.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPStringContainer.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "platform/data/Field.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/ICalcStatistik.h"
#include "shell/interfaces/ShellParts.h"
#include "shell/wizards/ReportSelection.h"

#include <QBuffer>

namespace {

// The person as it was on a date: the history row in force then, else the record's own person.
const char* const kPersonFuerTermin =
    "SELECT M.Bezeichnung, P.VorName, u_Str2SuchName(P.Titel, P.Vorname, P.Name1) AS SuchName FROM %1 M "
    "LEFT JOIN vwp_personhistory(M.PersonHistoryID, M.Person, :Datum) X ON X.ID>0 LEFT JOIN Person P ON "
    "X.ID=P.ID WHERE %2";

TZPQuery* frQuery(QObject* owner, const char* name, const QString& sql)
{
    auto* query = new TZPQuery(owner);
    query->setObjectName(QString::fromLatin1(name));
    query->SetSQL(sql);
    return query;
}

} // namespace

TDMFR::TDMFR(QObject* owner) : TDMFRMaster(owner)
{
    setObjectName(QStringLiteral("DMFR"));
    // Narrows the employee statement set by the base constructor to active employees.
    TAMitarbeiter->SetSelectSQL(MasterMitarbeiterSQL(QStringLiteral("WHERE M.AKTIV='J'")));
    TAMaster->BeforeOpen = [this](data::DataSet&) { TAMasterBeforeOpen(); };
    // One template serves both queries: %1 takes the table and %2 the key condition. Employees are
    // found by designation here, address book entries by ID below; both expect the day in :Datum.
    SPGetMitarbeiterFuerTermin =
        frQuery(this, "SPGetMitarbeiterFuerTermin",
                QString::fromLatin1(kPersonFuerTermin)
                    .arg(QStringLiteral("Mitarbeiter"), QStringLiteral("M.Bezeichnung=:Bezeichnung")));
    SPGetAdressbuchFuerTermin = frQuery(
        this, "SPGetAdressbuchFuerTermin",
        QString::fromLatin1(kPersonFuerTermin).arg(QStringLiteral("Adressbuch"), QStringLiteral("M.ID=:ID")));
}

TDMFR::~TDMFR() = default;

void TDMFR::AfterConstruction()
{
    TDMFRMaster::AfterConstruction();
    // With the remembered name empty, the next SelectMasterSQL with a section name sees a change
    // and loads its statement.
    m_masterSQLName.clear();
    SendProgramMessageTo(MSG_REPORT_SELECTION, QVariantList{QStringLiteral("JAHR"), GetOptionStr(1)}, this,
                         this);
    ReportSelection().Titel.clear();
}

void TDMFR::ApplyReadTransaction(TZPTransaction* Transaction)
{
    TDMFRMaster::ApplyReadTransaction(Transaction);
    // This reaches the data sets placed directly under the module, including those of derived
    // classes. A set owned by one of its children is not found.
    for (TZPDataSet* ds : findChildren<TZPDataSet*>(Qt::FindDirectChildrenOnly))
        ds->SetTransaction(Transaction);
}

void TDMFR::OpenAll()
{
    SetDefaultOrder();
    TAMaster->Open();
}

data::DataSet* TDMFR::GetMasterDataSet()
{
    return TAMaster;
}

data::DataSet* TDMFR::GetMainDataSet()
{
    return GetMasterDataSet();
}

data::DataSource* TDMFR::ReportMasterSource()
{
    return SRMaster;
}

void TDMFR::AfterPrepareMaster() {}

void TDMFR::SetDefaultOrder()
{
    ORDMaster->ClearOrder();
}

void TDMFR::Reload() {}

void TDMFR::ClearParams() {}

void TDMFR::SetMasterParam(const QString& Name, const QVariant& Value)
{
    // A name that the current statement does not have is passed over, so a caller may set a
    // parameter that some sections lack.
    if (fb::SqlVar* param = TAMaster->FindParam(Name)) param->SetValue(Value);
}

QString TDMFR::GetRefIDString()
{
    return QString();
}

void TDMFR::DoProgress(int, int) {}

// Ctrl and click asks the program to locate the clicked number. The text ' 4711 ' is trimmed and
// sent as '4711'; 'Haus 12' is ignored for its space, and so is any text longer than ten
// characters. The result is false even when the message was sent.
bool TDMFR::ObjectClicked(Qt::MouseButton, Qt::KeyboardModifiers Shift, const QString& Text, const QString&,
                          const QString&)
{
    if (!ProgramMessageHandler() || !Shift.testFlag(Qt::ControlModifier)) return false;
    const QString nummer = Text.trimmed();
    if (nummer.size() > 10 || nummer.contains(u' ')) return false;
    SendProgramMessage(MSG_LOCATE, QVariantList{QStringLiteral("OBJEKT"), nummer}, this);
    return false;
}

void TDMFR::ResetDataSets()
{
    CloseDataSets();
    SetReadTransaction(ReadTransaction());
}

void TDMFR::SelectMasterSQL(const QString& Name)
{
    // The same name again keeps the set open with its conditions; just the order is checked once
    // more.
    if (Name != m_masterSQLName) {
        // The set is closed and both sets of conditions are dropped before the new statement goes
        // in, as they may name columns that it does not have.
        TAMaster->Close();
        FLTMaster->ClearConditions();
        TAMaster->ClearConditions();
        TAMaster->SetSelectSQL(SQLStrings->GetSection(Name));
        m_masterSQLName = Name;
    }
    checkMasterOrder();
}

// Only a statement over the appointments can be ordered by their date.
void TDMFR::checkMasterOrder()
{
    if (TAMaster->SelectSQL().contains(QLatin1String("FROM Termin TX"), Qt::CaseInsensitive)) return;
    const int at = ORDMaster->Order().indexOf(QStringLiteral("TX.Datum"));
    if (at >= 0) ORDMaster->Order().remove(at);
    ORDMaster->ForceApply();
}

void TDMFR::TAMasterBeforeOpen()
{
    PrepareMaster(nullptr);
}

void TDMFR::PrepareMaster(QWidget* Grid)
{
    // This block runs once. BeforeOpen calls PrepareMaster without a grid and sets the flag too,
    // so a grid that should get the date column has to be passed before the set is first opened.
    if (!m_masterPrepared) {
        // a master without a statement yet has no fields to make
        if (!TAMaster->SelectSQL().trimmed().isEmpty()) TAMaster->CreateMissingFields();
        auto* grid = qobject_cast<TZPXDBGrid*>(Grid);
        // a grid of the master's own fields shows the date already; a chosen column list gets it
        if (grid && grid->Columns().size() > 1 && TAMaster->FindField(QStringLiteral("DATUM"))) {
            QList<TZPGridColumn> columns = grid->Columns();
            TZPGridColumn datum;
            datum.FieldName = QStringLiteral("DATUM");
            columns << datum;
            grid->SetColumns(columns);
        }
    }
    // Unlike the block above, this step runs on each call, so an implementation has to bear being
    // repeated.
    AfterPrepareMaster();
    m_masterPrepared = true;
}

QBuffer* TDMFR::signature(int Index)
{
    // Index must be 0, 1 or 2, as the three getters pass it. The buffer is kept and handed out
    // again with its old content and position, so whoever uses it next must clear or rewind it as
    // needed.
    if (!m_signatures[Index]) {
        m_signatures[Index] = new QBuffer(this);
        m_signatures[Index]->open(QIODevice::ReadWrite);
    }
    return m_signatures[Index];
}

QBuffer* TDMFR::GetSignatureStream()
{
    return signature(0);
}

QBuffer* TDMFR::GetSignatureStream2()
{
    return signature(1);
}

QBuffer* TDMFR::GetSignatureStream3()
{
    return signature(2);
}

ICalcStatistik* TDMFR::Statistik()
{
    if (m_statistik) return m_statistik;
    m_statistik = CreateShellPart<ICalcStatistik>(QStringLiteral("TDMCalcStatistik"), nullptr);
    // The interface itself is no QObject, so the object behind it is found by a cast. As a child
    // it goes with this module.
    if (auto* module = dynamic_cast<QObject*>(m_statistik)) {
        module->setParent(this);
        module->setObjectName(objectName() + QStringLiteral("_STATISTIK"));
        // If the part is deleted earlier, the pointer is cleared and the next call makes a new
        // one.
        connect(module, &QObject::destroyed, this, [this] { m_statistik = nullptr; });
    }
    return m_statistik;
}
