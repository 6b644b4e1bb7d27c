#include "planning/appointments/DatenTerminReminder.h"

#include "components/controls/ZPDBComponent.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/IErrorHandler.h"
#include "foundation/modules/ModuleRegistry.h"
#include "planning/appointments/DatenTerminChangeBasis.h"
#include "planning/appointments/FormTerminChangeReminder.h"
#include "platform/shell/Beep.h"
#include "shell/windows/FormVater.h"

namespace {

constexpr int kIntervall = 300000;

// Due: started at most one day ago, at most 15 days ahead, and the reminder time before now; a Null
// reminder never qualifies. "Now" is the server's clock, the same for every workstation.
const QString kFaellig = QStringLiteral(
    "SELECT T.ID, T.DATUM, T.OBJEKT, T.MITARBEITER, T.TERMINTYP, T.BEZEICHNUNG, T.TEXT, T.ZEIT, T.VonZeit, "
    "T.BisZeit, T.PARTEIID, A.Periode, 0 RICHTZEIT, T.REMINDER, TT.Kategorie FROM TERMIN T JOIN TERMINTYPEN "
    "TT "
    "ON TT.ID=T.TERMINTYP LEFT JOIN AUFGABEN A ON A.ID=T.AUFGABENID WHERE T.DATUM >= CURRENT_TIMESTAMP - 1 "
    "AND "
    "T.DATUM <= CURRENT_TIMESTAMP + 15 AND T.DATUM - T.REMINDER/(24*60) < CURRENT_TIMESTAMP ORDER BY "
    "T.DATUM, "
    "T.ID");

} // namespace

TDMTerminReminder::TDMTerminReminder(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMTerminReminder"));
    Trans = new TZPTransaction(this);
    Trans->setObjectName(QStringLiteral("Transaction"));
    TAMaster->SetSelectSQL(kFaellig);
    TAMaster->SetUpdateSQL(QStringLiteral(
        "UPDATE TERMIN SET DATUM = :DATUM, OBJEKT = :OBJEKT, MITARBEITER = :MITARBEITER, TERMINTYP = "
        ":TERMINTYP, "
        "BEZEICHNUNG = :BEZEICHNUNG, TEXT = :TEXT, ZEIT = :ZEIT, VONZEIT = :VONZEIT, BISZEIT = :BISZEIT, "
        "PARTEIID = :PARTEIID, REMINDER = :REMINDER WHERE ID = :OLD_ID"));
    TAMaster->SetInsertSQL(QStringLiteral("INSERT INTO TERMIN (ID, DATUM, OBJEKT, MITARBEITER, TERMINTYP, "
                                          "BEZEICHNUNG, TEXT, ZEIT, VONZEIT, BISZEIT, "
                                          "PARTEIID, REMINDER) VALUES (:ID, :DATUM, :OBJEKT, :MITARBEITER, "
                                          ":TERMINTYP, :BEZEICHNUNG, :TEXT, :ZEIT, "
                                          ":VONZEIT, :BISZEIT, :PARTEIID, :REMINDER)"));
    TAMaster->SetDeleteSQL(QStringLiteral("DELETE FROM TERMIN WHERE ID = :OLD_ID"));
    BindErrorEvents(TAMaster);
    // The start keeps its time of day: the editor shows and stores it.
    TAMaster->AfterOpen = [base = TAMaster->AfterOpen](data::DataSet& ds) {
        if (base) base(ds);
        if (auto* f = dynamic_cast<TZPDateField*>(ds.FindField(QStringLiteral("DATUM"))))
            f->SetWithTime(true);
    };
    SetTransaction(Trans);
    SetReadTransaction(Trans);

    ZPTimer = new TZPTimer(this);
    ZPTimer->setObjectName(QStringLiteral("ZPTimer"));
    ZPTimer->SetInterval(kIntervall);
    ZPTimer->OnTimer = [this](QObject*) { ZPTimerTimer(); };
    ZPTimer->SetEnabled(true);
}

TDMTerminReminder::~TDMTerminReminder()
{
    ZPTimer->Stop();
    delete m_form.data();
}

void TDMTerminReminder::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMVaterMaster::ApplyTransaction(Transaction);
    TAMaster->SetTransaction(Transaction);
}

void TDMTerminReminder::GetNewNummer(QVariant& Nummer)
{
    Nummer = QVariant();
}

TFOTerminChangeReminder* TDMTerminReminder::GetReminderForm()
{
    if (!m_form) {
        m_form = TFOVater::CreateForm<TFOTerminChangeReminder>();
        // The window's edits run in this module's transaction, inside the savepoint the editor sets.
        m_form->CreateTerminChange(Trans);
    }
    // A commit of the last check closed the editor's lists: they are read anew, with today's types
    // and employees.
    m_form->DataModuleChanged();
    return m_form;
}

void TDMTerminReminder::erinnern()
{
    if (!Trans->Active()) Trans->StartTransaction();
    TAMaster->Open();
    for (TAMaster->First(); !TAMaster->Eof(); TAMaster->Next()) {
        TFOTerminChangeReminder* form = GetReminderForm();
        form->LoadFromDataSet(TAMaster);
        Beep(1500, 100);
        Beep(2000, 100);
        // OK stores the row through the editor, "Abbruch" rolls it back to the savepoint.
        form->ShowModal();
    }
    TAMaster->Close();
    Trans->Commit();
}

void TDMTerminReminder::ZPTimerTimer()
{
    ZPTimer->Stop();
    try {
        erinnern();
    } catch (const std::exception& e) {
        // A failed check must not stop the reminding: it is logged, its work undone, and the next check
        // comes as usual.
        if (IErrorHandler* handler = GlobalErrorHandler())
            handler->SetError(QStringLiteral("TERMIN"), QString::fromUtf8(e.what()));
        try {
            TAMaster->Close();
            if (Trans->Active()) Trans->Rollback();
        } catch (const std::exception&) {
            // A connection that is gone is reported by the main window's handler, not here.
        }
    }
    ZPTimer->StartOnce();
}

void RegisterTDMTerminReminder()
{
    RegisterModuleClass(QStringLiteral("TDMTerminReminder"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TDMTerminReminder>(owner);
    });
}
