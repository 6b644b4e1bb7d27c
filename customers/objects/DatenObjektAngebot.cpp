/*
 * Adds offers, orders and tours to the property input module, each held as a sub-module made on
 * first request through SubModule. The constructor swaps the count query for one with the offer
 * columns, and LoadAngelegteRecords reads it with RecordCounts(true) and passes the result to
 * SendHeader. Key requests arrive in ZPSoruceMessage, which lets the inherited handler answer
 * first and then looks up the offer or property number itself. The flag for the shown orders page
 * decides whether the offer comes from the offers list or, through the appointment, from the
 * current order.
 */
#include "customers/objects/DatenObjektAngebot.h"

#include "customers/objects/ObjektEingabeSeams.h"
#include "customers/objects/ObjektLeistungSeams.h"
#include "foundation/data/NamedComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/errors/IErrorHandler.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/master/DatenVaterMaster.h"
#include "platform/firebird/FbError.h"

namespace {

// The counts of the offers layer: fifteen kinds (database/README.md).
const QString kAngebotRecordsSelect = QStringLiteral(
    "SELECT PARTEI, KONTAKT, RAUCHFANG, FEUERSTAETTE, MANGEL, LEISTUNG, RECHNUNG, BEFUND, DOKU, OLE, INFO, "
    "VEREINBARUNG, JahrVorhanden, Evidenzen, Angebot, Route1, Route2, Route3, Auftrag FROM Get_AngelegteRecords "
    "(:Objekt, :Jahr, 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15)");

// How long a detail list waits after the last move of the property list before it reads again.
constexpr int kDetailWartezeit = 300;

} // namespace

TDMObjektAngebot::TDMObjektAngebot(QObject* owner) : TDMObjektEingabe(owner)
{
    setObjectName(QStringLiteral("DMObjektAngebot"));
    // Has to go together with RecordCounts(true): that call reads KONTAKT, ANGEBOT and AUFTRAG,
    // which the inherited query text does not select.
    SPGet_Records->SetSQL(kAngebotRecordsSelect);
    for (TZPDataSet* ds : {TAWohnung, TADokument, TAKontakt}) ds->SetMasterScrollDelay(kDetailWartezeit);
    // An order made from an offer keeps the offer's appointment; the newest offer of it counts.
    SPAngebotZumTermin = NamedQuery(this, "SPAngebotZumTermin",
                                    QStringLiteral("SELECT FIRST 1 ID FROM ANGEBOT WHERE TERMINID = :TERMINID "
                                                   "ORDER BY ID DESC"));
}

TDMObjektAngebot::~TDMObjektAngebot()
{
    delete m_auftrag;
    m_auftrag = nullptr;
    delete m_angebot;
    m_angebot = nullptr;
}

TDMModuleVater* TDMObjektAngebot::GetAngebot()
{
    return SubModule(m_angebot, "TDMAngebot", true);
}

TDMModuleVater* TDMObjektAngebot::GetAuftrag()
{
    // Remembered before SubModule fills the slot, so the invoice module is handed over once, when
    // the order module is made, and not at each later call.
    const bool neu = !m_auftrag;
    TDMModuleVater* auftrag = SubModule(m_auftrag, "TDMAuftrag", true);
    if (neu && auftrag)
        if (auto* seam = dynamic_cast<IAuftragModule*>(auftrag)) seam->SetRechnungModule(RechnungModule());
    return auftrag;
}

TDMModuleVater* TDMObjektAngebot::GetTour()
{
    return SubModule(m_tour, "TDMTour", true);
}

void TDMObjektAngebot::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMObjektEingabe::ApplyTransaction(Transaction);
    // Reads the members instead of the getters, so a change of transaction makes no module; one
    // made later takes the transaction in SubModule.
    for (TDMModuleVater* m : {m_angebot, m_auftrag, m_tour})
        if (m) m->SetTransaction(Transaction);
    if (SPAngebotZumTermin) SPAngebotZumTermin->SetTransaction(Transaction);
}

void TDMObjektAngebot::PostEdits()
{
    TDMObjektEingabe::PostEdits();
    for (TDMModuleVater* m : {GetAngebot(), GetAuftrag(), GetTour()})
        if (m) m->PostEdits();
}

void TDMObjektAngebot::LoadAngelegteRecords()
{
    // The count query takes its number and year from the current property, so without a row there
    // is nothing to ask.
    if (!TAMaster->Active() || TAMaster->IsEmpty()) return;
    QVariantList zahlen;
    try {
        zahlen = RecordCounts(true);
    } catch (const fb::Error& e) {
        // The tab marks stay as they were; the handler logs and analyses the error.
        SPGet_Records->Close();
        if (IErrorHandler* handler = GlobalErrorHandler()) handler->HandleError(e, SPGet_Records);
        return;
    }
    SendHeader(zahlen);
}

void TDMObjektAngebot::ZPSoruceMessage(TZPMessage& Mess)
{
    TDMObjektEingabe::ZPSoruceMessage(Mess);
    // An answer given by the inherited handler stands; only an open request for a current key goes
    // on.
    if (Mess.Msg != MSG_GET_CURRENT_KEY || Mess.Handled) return;
    const QString key = Mess.Value.toString().trimmed().toUpper();
    if (key == QLatin1String("ANGEBOTID")) {
        // "0" is the answer when no offer is current, so ANGEBOTID is answered in either case.
        QString antwort = QStringLiteral("0");
        if (m_auftraegeGezeigt)
            antwort = AngebotDesAuftrags();
        else if (auto* angebot = qobject_cast<TDMVaterMaster*>(GetAngebot()))
            if (data::DataSet* liste = angebot->TAMaster; liste->Active() && !liste->IsEmpty() && !NamedIsNull(liste, "ID"))
                antwort = NamedText(liste, "ID");
        Mess.Value = antwort;
        Mess.Result = 1;
        Mess.Handled = true;
    } else if (key == QLatin1String("OBJEKTID")) {
        auto* erledigt = dynamic_cast<data::DataSet*>(
            GetEvidenzen() ? FindModuleComponent(GetEvidenzen(), QStringLiteral("TAErledigt")) : nullptr);
        const QString id = erledigt && erledigt->Active() && !erledigt->IsEmpty() ? NamedText(erledigt, "ID") : QString();
        // Without a current row in TAErledigt the request stays unhandled, unlike ANGEBOTID, which
        // then gets "0".
        if (id.isEmpty()) return;
        Mess.Value = id;
        Mess.Result = 1;
        Mess.Handled = true;
    }
}

QString TDMObjektAngebot::AngebotDesAuftrags()
{
    auto* auftrag = qobject_cast<TDMVaterMaster*>(GetAuftrag());
    data::DataSet* liste = auftrag ? auftrag->TAMaster : nullptr;
    // An order without an appointment has no link to an offer, so the query is not run for it.
    if (!liste || !liste->Active() || liste->IsEmpty() || NamedIsNull(liste, "TERMINID")) return QStringLiteral("0");
    QString id = QStringLiteral("0");
    try {
        SPAngebotZumTermin->Close();
        SPAngebotZumTermin->ParamByName(QStringLiteral("TERMINID")).SetValue(NamedValue(liste, "TERMINID"));
        SPAngebotZumTermin->ExecQuery();
        if (!SPAngebotZumTermin->Eof()) id = SPAngebotZumTermin->FieldByName(QStringLiteral("ID")).Value().toString();
    } catch (const fb::Error& e) {
        // No offer is named then: the printout prints none rather than another one.
        if (IErrorHandler* handler = GlobalErrorHandler()) handler->HandleError(e, SPAngebotZumTermin);
    }
    // Reached after an error as well, so the shared query is closed whichever way the lookup ends.
    SPAngebotZumTermin->Close();
    return id;
}
