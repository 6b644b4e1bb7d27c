#include "billing/core/DatenRechnungAlle.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPTransaction.h"
#include "shell/core/OptionsRegistry.h"

namespace {

constexpr int kRaOptionJahr = 1;

} // namespace

TDMRechnungAlle::TDMRechnungAlle(QObject* owner) : TDMRechnungObjekt(owner)
{
    setObjectName(QStringLiteral("DMRechnungAlle"));
    // No property: the list is the year's invoices, found by year, firm and number.
    MSMaster->SetDataSet(nullptr);
    TAMaster->SetDataSource(nullptr);
    TAMaster->SetSelectSQL(
        ListenSpalten(QStringLiteral("R")) +
        QStringLiteral("FROM VW_Rechnung R JOIN Objektabrechnung OA ON OA.Rechnung=R.ID "
                       "LEFT JOIN Bankeinzug B ON R.Bankeinzug=B.ID LEFT JOIN SEPAMandat SP "
                       "ON R.MandatID=SP.ID ORDER BY R.Jahr, R.Firma, R.RechNr"));
    int jahr = 0;
    try {
        jahr = GetOptionInt(kRaOptionJahr);
    } catch (const std::exception&) {
        // Without the options loaded there is no working year: the list shows every year.
    }
    SetJahr(jahr);
    FLTRechnung->SetActive(true);
}

void TDMRechnungAlle::AfterConstruction()
{
    TDMRechnungObjekt::AfterConstruction();
    // Its own transactions for every data set, those made after the base's as well.
    SetReadTransaction(ReadTrans);
    SetTransaction(Trans);
}

void TDMRechnungAlle::SetJahr(int Jahr)
{
    if (Jahr == m_jahr) return;
    FLTRechnung->BeginUpdate();
    if (Jahr > 0)
        FLTRechnung->SetEqualExprCondition(QStringLiteral("R.JAHR"), QString::number(Jahr));
    else
        FLTRechnung->RemoveCondition(QStringLiteral("R.JAHR"));
    FLTRechnung->EndUpdate();
    m_jahr = Jahr;
}

void TDMRechnungAlle::SetRechnungOrder(bool ByDate)
{
    ORDRechnung->BeginUpdate();
    try {
        ORDRechnung->ClearOrder();
        if (ByDate) ORDRechnung->AddOrderField(QStringLiteral("R.DATUM"), false);
        for (const char* feld : {"R.JAHR", "R.FIRMA", "R.RECHNR"})
            ORDRechnung->AddOrderField(QString::fromLatin1(feld), false);
        ORDRechnung->SetActive(true);
        ORDRechnung->EndUpdate();
    } catch (...) {
        ORDRechnung->EndUpdate();
        ORDRechnung->SetActive(false);
    }
}
