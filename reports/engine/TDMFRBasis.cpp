#include "reports/engine/TDMFRBasis.h"

#include "shell/interfaces/IScriptStore.h"

#include "foundation/ClassRegistry.h"
#include "foundation/ZPDataSet.h"
#include "foundation/ZPDataSource.h"
#include "foundation/ZPFilter.h"
#include "foundation/ZPTransaction.h"
#include "shell/interfaces/ICalcStatistik.h"
#include "shell/interfaces/ShellParts.h"

#include <QBuffer>

TDMFRBasis::TDMFRBasis(QObject* owner) : TWindowModule(owner)
{
    setObjectName(QStringLiteral("DMFRBasis"));
}

// The engine's user-function handler holds the module weakly and answers nothing once it is gone.
TDMFRBasis::~TDMFRBasis() = default;

void TDMFRBasis::SetEngine(TDMREPEngineBasis* Engine)
{
    m_engine = Engine;
    if (m_reader) m_reader->SetEngine(Engine);
    if (Engine) RegisterWithEngine();
}

void TDMFRBasis::RegisterWithEngine()
{
    if (!m_engine) return;
    QList<QPair<QString, QString>> declarations;
    if (m_reader) declarations += m_reader->UserFunctionDeclarations();
    declarations += OwnUserFunctions();
    m_engine->AddUserFunctions(declarations);
    QPointer<TDMFRBasis> self(this);
    m_engine->OnUserFunction = [self](const QString& name, QVariantList& params, QVariant& result) {
        if (!self) return false;
        if (self->m_reader && self->m_reader->CallUserFunction(name, params, result)) return true;
        return self->CallOwnUserFunction(name, params, result);
    };
}

void TDMFRBasis::RegisterScriptObjects(IScriptModule& Program)
{
    if (!objectName().isEmpty()) Program.AddObject(objectName(), this);
    for (TZPDataSource* source : findChildren<TZPDataSource*>(Qt::FindDirectChildrenOnly))
        if (!source->objectName().isEmpty()) Program.AddObject(source->objectName(), source);
    QPointer<TDMFRBasis> self(this);
    for (const auto& function : OwnUserFunctions())
        Program.AddFunction(function.first, [self, declaration = function.first](QVariantList& args) {
            QVariant result;
            if (!self) return result;
            // The routine's name is the word after "function" or "procedure".
            const QString name = declaration.section(u' ', 1, 1, QString::SectionSkipEmpty).section(u'(', 0, 0).section(u':', 0, 0);
            self->CallOwnUserFunction(name.trimmed(), args, result);
            return result;
        });
}

bool TDMFRBasis::CallOwnUserFunction(const QString&, QVariantList&, QVariant&)
{
    return false;
}

void TDMFRBasis::ResetData()
{
    PrintedFlag = false;
    if (m_reader) m_reader->ReopenDataSets();
}

void TDMFRBasis::CreateWSQReader()
{
    if (m_reader) return;
    const TReportDataReaderCreator create =
        ClassRegistry<TReportDataReaderCreator>::Find(QStringLiteral("TDMLeseWSQReport"));
    if (!create) return;
    m_reader = create(this, ReadTransaction() ? ReadTransaction() : Transaction());
    if (!m_reader) return;
    // the reader is a component of the module; forget it when it goes first
    connect(m_reader->ReaderObject(), &QObject::destroyed, this, [this] { m_reader = nullptr; });
    m_reader->SetEngine(m_engine);
    QPointer<TDMFRBasis> self(this);
    m_reader->SetOnCalcDataSet([self](const QString& dataSetName) {
        if (self && self->m_engine)
            self->m_engine->CallScriptFunction(QStringLiteral("CalcDataSet"), {dataSetName.mid(2)});
    });
}

void TDMFRBasis::DoProgress(int, int) {}

bool TDMFRBasis::ObjectClicked(Qt::MouseButton, Qt::KeyboardModifiers, const QString&, const QString&,
                               const QString&)
{
    return false;
}

QBuffer* TDMFRBasis::signature(int index)
{
    if (!m_signatures[index]) {
        m_signatures[index] = new QBuffer(this);
        m_signatures[index]->open(QIODevice::ReadWrite);
    }
    return m_signatures[index];
}

QBuffer* TDMFRBasis::GetSignatureStream()
{
    return signature(0);
}
QBuffer* TDMFRBasis::GetSignatureStream2()
{
    return signature(1);
}
QBuffer* TDMFRBasis::GetSignatureStream3()
{
    return signature(2);
}

void TDMFRBasis::Notify()
{
    if (OnNotify) OnNotify(this);
}

TDMFR::TDMFR(QObject* owner) : TDMFRBasis(owner)
{
    setObjectName(QStringLiteral("DMFR"));
    Trans = new TZPTransaction(this);
    Trans->setObjectName(QStringLiteral("Trans"));
    TAMaster = new TZPDataSet(this);
    TAMaster->setObjectName(QStringLiteral("TAMaster"));
    SRMaster = new TZPDataSource(this);
    SRMaster->setObjectName(QStringLiteral("SRMaster"));
    SRMaster->SetDataSet(TAMaster);
    FLTMaster = new TZPFilter(this);
    FLTMaster->setObjectName(QStringLiteral("FLTMaster"));
    FLTMaster->SetDataSet(TAMaster);
    SetTransaction(Trans);
    SetReadTransaction(Trans);
}

TDMFR::~TDMFR() = default;

void TDMFR::ClearParams()
{
    TAMaster->Params().ClearValues();
}

void TDMFR::SetMasterParam(const QString& Name, const QVariant& Value)
{
    if (fb::SqlVar* param = TAMaster->FindParam(Name)) param->SetValue(Value);
}

void TDMFR::SelectMasterSQL(const QString& Name)
{
    if (Name.isEmpty() || !MasterSQLs.contains(Name)) return;
    const bool wasActive = TAMaster->Active();
    TAMaster->Close();
    TAMaster->SetSelectSQL(MasterSQLs.value(Name));
    if (wasActive) TAMaster->Open();
}

data::DataSource* TDMFR::ReportMasterSource()
{
    return SRMaster;
}

void TDMFR::PrepareMaster(QWidget*)
{
    if (m_masterPrepared) return;
    m_masterPrepared = true;
    if (TAMaster->Active()) TAMaster->CreateMissingFields();
}

data::DataSet* TDMFR::GetMainDataSet()
{
    return TAMaster;
}

data::DataSet* TDMFR::GetMasterDataSet()
{
    return TAMaster;
}

QList<QPair<QString, QString>> TDMFR::OwnUserFunctions()
{
    return {{QStringLiteral("procedure UF_ShowStatistik"), QStringLiteral("Zeigt die berechnete Statistik an")},
            {QStringLiteral("procedure UF_ClearStatistik"), QStringLiteral("Löscht die Tabellen im Statistik-Modul")},
            {QStringLiteral("procedure UF_CalcStatistik(Objekt: String)"),
             QStringLiteral("Legt für das übergebene Objekt einen Datensatz im Statistik-Modul an")}};
}

ICalcStatistik* TDMFR::Statistik()
{
    if (m_statistik) return m_statistik;
    m_statistik = CreateShellPart<ICalcStatistik>(QStringLiteral("TDMCalcStatistik"), nullptr);
    if (auto* module = dynamic_cast<QObject*>(m_statistik)) {
        module->setParent(this);
        module->setObjectName(objectName() + QStringLiteral("_STATISTIK"));
        connect(module, &QObject::destroyed, this, [this] { m_statistik = nullptr; });
    }
    return m_statistik;
}

bool TDMFR::CallOwnUserFunction(const QString& Name, QVariantList& Params, QVariant& Result)
{
    const auto is = [&Name](const char* candidate) {
        return Name.compare(QLatin1String(candidate), Qt::CaseInsensitive) == 0;
    };
    if (!is("UF_ClearStatistik") && !is("UF_CalcStatistik") && !is("UF_ShowStatistik"))
        return TDMFRBasis::CallOwnUserFunction(Name, Params, Result);
    ICalcStatistik* statistik = Statistik();
    if (!statistik) return true;
    if (is("UF_ClearStatistik")) {
        statistik->Clear();
        statistik->AskParameters();
    } else if (is("UF_CalcStatistik")) {
        const QVariant objekt = Engine() ? Engine()->EvaluateExpression(Params.value(0)) : Params.value(0);
        statistik->AddObjekt(objekt.toString());
    } else {
        statistik->ShowChart();
    }
    return true;
}
