/*
 * Turns a calendar appointment into an invoice by trying up to three sources. Verrechnen drives it
 * on the current TAMaster row: the work order first and, when that yields no invoice, the offer or
 * the sample invoice, depending on the row. The order, offer and extra-invoice modules are created
 * on demand and kept, so both Apply methods must pass a changed transaction on to those that
 * already exist. Invoice IDs come back either as a return value, which Verrechnen writes to
 * TerminErledigt, or through callbacks ending in SetRechID. Both ways rely on TAMaster staying on
 * the billed appointment.
 */
#include "planning/employeecalendar/DatenMitarbeiterkalenderRuvexa.h"

#include "billing/core/DatenRechnungErstellen.h"
#include "billing/core/RechnungObjektDialoge.h"
#include "customers/objects/ObjektLeistungSeams.h"
#include "foundation/data/NamedComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/ModuleRegistry.h"
#include "reports/billing/DatenFRObjektExtrarechnung.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/WindowFactory.h"
#include "tariffs/documents/DatenAngebot.h"
#include "tariffs/documents/DatenAuftrag.h"

#include <QWidget>

namespace {

// R_ZAHLUNGSFRIST: days from the invoice date to the due date.
constexpr int kOptionZahlungsfrist = 92;

// Blank text counts as empty, but a numeric 0 does not, because its text is "0". Callers that get
// an ID as a number therefore have to test for a value above 0 as well.
bool leer(const QVariant& v)
{
    return v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty();
}

} // namespace

TDMMitarbeiterkalenderRuvexa::TDMMitarbeiterkalenderRuvexa(QObject* owner) : TDMMitarbeiterkalender(owner)
{
    setObjectName(QStringLiteral("DMMitarbeiterkalenderRuvexa"));
    // The invoice dialog takes a firm by the list's ID: here that is the firm's number.
    TAFirma = NamedDataSet(
        this, "TAFirma",
        QStringLiteral(
            "SELECT F.BEZEICHNUNG ID, F.BEZEICHNUNG, BK.BLZ, BK.KTONR, F.UIDNR, F.DVRNR, F.FIRMENBUCHNR, "
            "P.ANREDE, P.TITEL, P.VORNAME, P.NAME1, P.NAME2, P.NAME3, A.STRASSE, P.HNR, P.HNRTXT, O.PLZ, "
            "O.ORT, P.TEL1, P.TEL2, P.TEL3, P.EMAIL "
            "FROM FIRMA F "
            "LEFT JOIN PERSON P ON P.ID=F.PERSON "
            "LEFT JOIN ADRESSE A ON A.ID=P.ADRESSE "
            "LEFT JOIN ORT O ON O.ID=A.ORT "
            "LEFT JOIN BANKKONTO BK ON BK.ID=F.BANK "
            "ORDER BY F.BEZEICHNUNG"));
    TAFirma->SetCachedUpdates(true);
    // Runs directly on the done table, past TAMaster, and links the invoice and sets the status in
    // one statement.
    SPTerminRechnung = NamedQuery(
        this, "SPTerminRechnung",
        QStringLiteral("UPDATE TerminErledigt SET RechID=:RECHID, RechStat=1 WHERE ID=:ErledigtID"));
    // A virtual call made while the base constructor runs cannot reach the overrides of this
    // class, so the components created above get their transactions here.
    ApplyTransaction(Transaction());
    ApplyReadTransaction(ReadTransaction());
}

// Defined here because the unique_ptr in the header needs the complete QWidget type to delete the
// dialog.
TDMMitarbeiterkalenderRuvexa::~TDMMitarbeiterkalenderRuvexa() = default;

void TDMMitarbeiterkalenderRuvexa::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMMitarbeiterkalender::ApplyTransaction(Transaction);
    if (SPTerminRechnung) SPTerminRechnung->SetTransaction(Transaction);
    // Companions not made yet are null and are skipped; they take the current transactions when
    // they are created. A new companion module has to be added to this list and to the one in
    // ApplyReadTransaction.
    for (TDMModuleVater* m : std::initializer_list<TDMModuleVater*>{m_auftrag, m_angebot, m_terminRechnung})
        if (m) m->SetTransaction(Transaction);
}

void TDMMitarbeiterkalenderRuvexa::ApplyReadTransaction(TZPTransaction* Transaction)
{
    TDMMitarbeiterkalender::ApplyReadTransaction(Transaction);
    // The firm list is only read, so it follows the read transaction and not the one that carries
    // the changes.
    if (TAFirma) TAFirma->SetTransaction(Transaction);
    for (TDMModuleVater* m : std::initializer_list<TDMModuleVater*>{m_auftrag, m_angebot, m_terminRechnung})
        if (m) m->SetReadTransaction(Transaction);
}

data::DataSet* TDMMitarbeiterkalenderRuvexa::GetFirmaDataSet()
{
    return TAFirma;
}

TDMFRTerminRechnung* TDMMitarbeiterkalenderRuvexa::TerminRechnung()
{
    if (!m_terminRechnung) {
        m_terminRechnung = CreateDataModule<TDMFRTerminRechnung>(this);
        m_terminRechnung->SetTransaction(Transaction());
        m_terminRechnung->SetReadTransaction(ReadTransaction());
        // The run reports its invoice by callback, which stores the ID in the current appointment
        // row. The run is owned by this module, so the captured pointer stays valid for it.
        m_terminRechnung->OnRechnungErstellt = [this](int RechID) { SetRechID(RechID); };
    }
    return m_terminRechnung;
}

TDMAuftrag* TDMMitarbeiterkalenderRuvexa::Auftrag()
{
    if (!m_auftrag) {
        m_auftrag = CreateDataModule<TDMAuftrag>(this);
        m_auftrag->SetTransaction(Transaction());
        m_auftrag->SetReadTransaction(ReadTransaction());
        // The orders follow the calendar's current appointment (parameter ID).
        m_auftrag->MSMaster->SetDataSet(TAMaster);
        // The order bills sweep orders through the extra-invoice module's invoice creation.
        m_auftrag->SetRechnungErstellen(TerminRechnung()->RechnungErstellen());
    }
    return m_auftrag;
}

TDMAngebotKalender* TDMMitarbeiterkalenderRuvexa::AngebotKalender()
{
    if (!m_angebot) {
        m_angebot = CreateDataModule<TDMAngebotKalender>(this);
        m_angebot->SetTransaction(Transaction());
        m_angebot->SetReadTransaction(ReadTransaction());
        m_angebot->OnAfterCreateRechnung = [this](const QVariant& RechID) { SetRechID(RechID); };
    }
    return m_angebot;
}

// Edits whatever row is current, so the caller must not have moved TAMaster since the billing
// began.
void TDMMitarbeiterkalenderRuvexa::SetRechID(const QVariant& RechnungID)
{
    TAMaster->Edit();
    SetNamed(TAMaster, "RECHID", RechnungID);
    TAMaster->Post();
}

QVariant TDMMitarbeiterkalenderRuvexa::RechnungAusAuftrag()
{
    TDMAuftrag* auftrag = Auftrag();
    // The order is selected by the appointment before the data sets are opened. Without an invoice
    // the result is an invalid variant, which Verrechnen takes as the sign to try the next source.
    auftrag->SelectByTerminID();
    auftrag->OpenDataSets();
    if (auftrag->CreateRechnung(false)) return auftrag->LastRechnungID;
    return {};
}

bool TDMMitarbeiterkalenderRuvexa::RechnungAusAngebot(const QVariant& TerminID)
{
    TDMAngebotKalender* angebot = AngebotKalender();
    // The module is kept between calls, so its list may still be open on an earlier appointment;
    // it is closed before the new key is set. The result only tells success, as the invoice ID
    // arrives through OnAfterCreateRechnung.
    angebot->TAMaster->Close();
    angebot->TAMaster->ParamByName(QStringLiteral("TERMINID")).SetValue(TerminID);
    angebot->OpenDataSets();
    return angebot->CreateRechnung();
}

INeueRechnungDialog* TDMMitarbeiterkalenderRuvexa::RechnungsDialog()
{
    if (!m_dialog) {
        // Created without a parent, so the unique_ptr is the sole owner. A window that does not
        // implement the dialog interface is dropped again, and the next call makes a new attempt.
        m_dialog.reset(CreateWindowOfClass(QStringLiteral("TDlgRechnung"), nullptr));
        if (m_dialog && !dynamic_cast<INeueRechnungDialog*>(m_dialog.get())) m_dialog.reset();
    }
    return m_dialog ? dynamic_cast<INeueRechnungDialog*>(m_dialog.get()) : nullptr;
}

int TDMMitarbeiterkalenderRuvexa::RechnungAusMuster(const QVariant& MusterID, const QVariant& Firma,
                                                    int Kreis, const QDateTime& Datum,
                                                    const QDateTime& Faellig, const QDate& Tag,
                                                    const QString& Objekt, const QVariant& Jahr)
{
    TDMFRTerminRechnung* run = TerminRechnung();
    run->SetMusterrechnung(MusterID);
    // The due date is handed over before the invoice date, the reverse of this method's own
    // parameter order. The day of the appointment is passed as its midnight.
    run->SetRunParams(Firma, QDateTime(Tag, QTime(0, 0)), QString(), Faellig, Datum);
    run->Rechnungskreis = Kreis;
    // Object and year narrow the run to the one object billed; the list is closed first so that it
    // opens with these values.
    run->TAMaster->Close();
    run->TAMaster->ParamByName(QStringLiteral("OBJEKT")).SetValue(Objekt);
    run->TAMaster->ParamByName(QStringLiteral("JAHR")).SetValue(Jahr);
    run->TAMaster->Open();
    return run->CreateRechnungen();
}

void TDMMitarbeiterkalenderRuvexa::Verrechnen(const QVariant& TerminID)
{
    // The steps below read the current row and not the key, so a row other than the requested one
    // ends the call.
    if (!TAMaster->Active() || TAMaster->IsEmpty() || NamedValue(TAMaster, "ID") != TerminID) return;
    QVariant rechID = RechnungAusAuftrag();
    const QVariant muster = NamedValue(TAMaster, "MUSTERRECHNUNGID");
    // The order has had its chance for each type by now. With no invoice and no sample, type 6
    // goes to its offer and other types get a message. With a sample, type 6 also takes the dialog
    // branch below and not the offer.
    if (leer(rechID) && leer(muster)) {
        if (NamedValue(TAMaster, "TERMINTYP").toInt() == 6) {
            if (!RechnungAusAngebot(NamedValue(TAMaster, "ID")))
                MessageDlg(QStringLiteral("Für diesen Auftrag ist kein Angebot hinterlegt !"),
                           TMsgDlgType::Error, mbOK);
        } else {
            MessageDlg(QStringLiteral("Für diesen Termintyp ist keine Musterrechnung definiert !"),
                       TMsgDlgType::Information, mbOK);
        }
    } else if (leer(rechID)) {
        INeueRechnungDialog* dlg = RechnungsDialog();
        if (!dlg) return;
        if (!TAFirma->Active()) TAFirma->Open();
        dlg->SetFirmen(TAFirma);
        const QDate tag = NamedValue(TAMaster, "DATUM").toDateTime().date();
        // Cancelling leaves before an invoice is made or a record is changed.
        if (dlg->Ausfuehren() != mrOk) return;
        const QDateTime datum(dlg->GewaehltesDatum(), QTime(0, 0));
        // With the option at 14, an invoice dated 20 March falls due on 3 April.
        const QDateTime faellig = datum.addDays(GetOptionInt(kOptionZahlungsfrist));
        rechID = RechnungAusMuster(muster, dlg->GewaehlteFirma(), dlg->GewaehlterKreis(), datum, faellig, tag,
                                   NamedValue(TAMaster, "OBJEKT").toString(), NamedValue(TAMaster, "JAHR"));
    }
    // The sample run returns 0 or less when it made nothing, which leer() does not catch. After
    // the offer branch rechID is still empty, so this block is skipped and SetRechID has done the
    // storing.
    if (!leer(rechID) && rechID.toInt() > 0) {
        // A done record is only there when the appointment was marked done.
        const QVariant erledigtID = NamedValue(TAMaster, "ERLEDIGTID");
        SPTerminRechnung->ParamByName(QStringLiteral("RECHID")).SetValue(rechID);
        // A Null key matches no row in SQL, so an appointment without a done record changes
        // nothing here.
        SPTerminRechnung->ParamByName(QStringLiteral("ErledigtID")).SetValue(erledigtID);
        SPTerminRechnung->ExecQuery();
        // The update went past the data set, so the rows are read again to pick up the new
        // invoice.
        TAMaster->Close();
        TAMaster->Open();
    }
}

void RegisterTDMMitarbeiterkalenderRuvexa()
{
    RegisterModuleClass(QStringLiteral("TDMMitarbeiterkalenderRuvexa"),
                        [](QObject* owner) -> TDMModuleVater* {
                            return CreateDataModule<TDMMitarbeiterkalenderRuvexa>(owner);
                        });
}
