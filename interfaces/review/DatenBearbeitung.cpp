/*
 * Lists the rows of Bearbeitung for the NUMMER supplied through MSMaster and narrows them to one
 * reference id. A selection message changes m_refId, SetAlles changes m_alles, and both then run
 * ApplyRefFilter, which turns the two values into a condition on FLTMaster.
 */
#include "interfaces/review/DatenBearbeitung.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"

TDMBearbeitung::TDMBearbeitung(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMBearbeitung"));
    TAMaster->SetSelectSQL(QStringLiteral("SELECT B.*, E.Wert Bearbeitungsart FROM Bearbeitung B "
                                          "LEFT JOIN Eingabe E ON B.KZ=E.Kennung AND E.Typ=62 "
                                          "WHERE B.Objekt=:NUMMER ORDER BY B.Datum DESC"));
    TAMaster->SetDataSource(MSMaster);
    BindErrorEvents(TAMaster);
}

TDMBearbeitung::~TDMBearbeitung() = default;

void TDMBearbeitung::GetNewNummer(QVariant& Nummer)
{
    Nummer.clear();
}

void TDMBearbeitung::ApplyRefFilter()
{
    const QString name = QStringLiteral("REFID");
    if (!m_alles && !m_refId.isNull())
        FLTMaster->SetCondition(name,
                                TZPFilter::EqualExprConditionText(QStringLiteral("B.REFID"),
                                                                  QString::number(m_refId.toInt()), false),
                                true);
    else
        FLTMaster->RemoveCondition(name);
    FLTMaster->SetActive(true);
    FLTMaster->ApplyPending();
}

void TDMBearbeitung::SetAlles(bool Value)
{
    m_alles = Value;
    ApplyRefFilter();
}

void TDMBearbeitung::ZPSoruceMessage(TZPMessage& Mess)
{
    TDMVaterMaster::ZPSoruceMessage(Mess);
    // While the whole property is shown, selections are dropped, so switching back filters by the
    // id received before that.
    if (Mess.Msg != MSG_ANLAGE_SELECT || m_alles) return;
    bool ok = false;
    // A payload without a numeric element 1 gives a null id, which removes the condition.
    const int id = Mess.Value.toList().value(1).toInt(&ok);
    m_refId = ok ? QVariant(id) : QVariant();
    ApplyRefFilter();
}

void TDMBearbeitung::ApplyTransaction(TZPTransaction* Transaction)
{
    // The list is closed before the transaction changes and opened again only if it was open.
    const bool wasOpen = TAMaster->Active();
    TAMaster->Close();
    TDMVaterMaster::ApplyTransaction(Transaction);
    if (wasOpen) TAMaster->Open();
}
