#include "reports/modules/DatenFRAllesRechnung.h"

#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "reports/modules/DatenFRRechnungVarianten.h"
#include "shell/core/OptionsRegistry.h"

TDMFRAllesRechnung::TDMFRAllesRechnung(QObject* owner) : TDMFRKehrbuch(owner)
{
    setObjectName(QStringLiteral("DMFRAllesRechnung"));
}

TDMFRAllesRechnung::~TDMFRAllesRechnung()
{
    delete m_rechnung;
    m_rechnung = nullptr;
}

void TDMFRAllesRechnung::AfterConstruction()
{
    TDMFRKehrbuch::AfterConstruction();
    m_rechnung = CreateDataModule<TDMFRRechnungFuerObjekt>(this);
    m_rechnung->setObjectName(QStringLiteral("OBJEKTRECHNUNG"));
    // its data sets are the report's "RechnungMaster", "RechnungObjekt" ...: without the prefix they
    // would take the place of the sweep book's own
    m_rechnung->setProperty("ReportPrefix", QStringLiteral("Rechnung"));
    m_rechnung->MSMaster->SetDataSet(TAMaster);
    if (ReadTrans) m_rechnung->ApplyReadTransaction(ReadTrans);
    // the sweep book shows the arrears of all months
    for (const auto& [nummer, wert] : {std::pair{PARA_RUECKSTAND, QVariant(QStringLiteral("J"))},
                                       std::pair{PARA_RUECKMONAT, QVariant(12)}}) {
        SetRunParameter(nummer, wert);
        if (ProgramMessageHandler())
            SendProgramMessage(MSG_OPTION_CHANGED, MakeOptionPayload(nummer, wert), this);
    }
}

void TDMFRAllesRechnung::ApplyReadTransaction(TZPTransaction* Transaction)
{
    TDMFRKehrbuch::ApplyReadTransaction(Transaction);
    if (m_rechnung && Transaction) m_rechnung->ApplyReadTransaction(Transaction);
}

void TDMFRAllesRechnung::SetEngine(TDMREPEngineBasis* Engine)
{
    // The inner module first: binding a module makes it the engine's handler of the user functions, and
    // that must stay this module, which hands the invoice functions on.
    if (m_rechnung) m_rechnung->SetEngine(Engine);
    TDMFRKehrbuch::SetEngine(Engine);
}

void TDMFRAllesRechnung::RegisterUserFunctions()
{
    TDMFRKehrbuch::RegisterUserFunctions();
    for (const auto& [deklaration, hilfe] : RechnungDruckFunktionen())
        AddUserFunction(deklaration, hilfe);
}

bool TDMFRAllesRechnung::ExecuteUserFunction(const QString& Name, QVariantList& Params, QVariant& Val)
{
    for (const char* name : {"UF_Zeitraum", "UF_OCRB", "UF_Gedruckt"})
        if (m_rechnung && Name.compare(QString::fromLatin1(name), Qt::CaseInsensitive) == 0)
            return m_rechnung->ExecuteUserFunction(Name, Params, Val);
    return TDMFRKehrbuch::ExecuteUserFunction(Name, Params, Val);
}

void TDMFRAllesRechnung::ResetData()
{
    TDMFRKehrbuch::ResetData();
    if (m_rechnung) m_rechnung->ResetData();
}

void TDMFRAllesRechnung::AfterPrint()
{
    TDMFRKehrbuch::AfterPrint();
    if (m_rechnung) m_rechnung->AfterPrint();
}

void TDMFRAllesRechnung::DoProgress(int ProgressType, int Position)
{
    TDMFRKehrbuch::DoProgress(ProgressType, Position);
    // only a printed page marks its invoices; an export leaves them as they are
    if (m_rechnung && ProgressType == 2) m_rechnung->StorePage(Position);
}
