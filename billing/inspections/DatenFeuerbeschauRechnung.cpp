/*
 * Records a fire inspection for the special work currently selected in billing, or as a new
 * appointment when there is none. The work's row reaches the module through MSMaster; arbeit()
 * checks that it is usable, and both the key look-up and CreateFeuerbeschau read from it.
 * CreateFeuerbeschau fills a dialog from that row, runs it and hands the answers to AddTermin. The
 * dialog window is built on first use, kept for later calls and bound to this module's data sets,
 * so the two must be separated before the module goes.
 */
#include "billing/inspections/DatenFeuerbeschauRechnung.h"

#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "inspections/records/DatenMangelFB.h"
#include "inspections/records/IDLGFeuerbeschau.h"
#include "platform/data/DataSet.h"
#include "shell/interfaces/WindowFactory.h"

#include <QScopeGuard>
#include <QWidget>

namespace {

// Compares as trimmed text, so a number 12 equals the text "12 ", and null equals an empty text.
bool fbrGleich(const QVariant& a, const QVariant& b)
{
    return a.toString().trimmed() == b.toString().trimmed();
}

} // namespace

// The conditions rely on the alias A from MasterSelect. SQL equality with null is not true, so a
// work without ErledigtID leaves TAMaster empty.
TDMFeuerbeschauRechnung::TDMFeuerbeschauRechnung(QObject* owner) : TDMBasisFeuerbeschau(owner)
{
    setObjectName(QStringLiteral("DMFeuerbeschauRechnung"));
    // Only the task rows of the billed work: its appointment or its task, with its done record.
    TAMaster->SetSelectSQL(MasterSelect(QStringLiteral(":Nummer")) +
                           QStringLiteral("WHERE (A.Termintyp>=1) AND (A.TerminID=:ID OR A.ID=:AufgabenID) "
                                          "AND A.ErledigtID=:ErledigtID ORDER BY A.Datum DESC"));

    TAObjekt = new TZPDataSet(this);
    TAObjekt->setObjectName(QStringLiteral("TAObjekt"));
    TAObjekt->SetSelectSQL(QStringLiteral(
        "SELECT O.Nummer, O.Kunde, O.TitelName, O.Name2, O.Adresse, O.Strasse, O.HNR, O.HNRTxt, "
        "O.PLZ, O.Ort FROM KehrObjekte O ORDER BY O.Nummer"));
    BindErrorEvents(TAObjekt);
}

TDMFeuerbeschauRechnung::~TDMFeuerbeschauRechnung()
{
    // The dialog's look-ups point into this module's data sets.
    if (m_dialog) m_dialog->SetModul(nullptr);
    if (m_dialogFenster)
        if (auto* objekte = m_dialogFenster->findChild<TZPDataSource*>(QStringLiteral("SRObjekt")))
            objekte->SetDataSet(nullptr);
    // TAObjekt is a child object and still exists here; it is deleted later by the QObject
    // destructor. m_dialog points into this window and must not be used afterwards.
    m_dialogFenster.reset();
}

// The base class does not know TAObjekt, so it needs the transaction separately to read in the
// same one as the other data sets.
void TDMFeuerbeschauRechnung::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMBasisFeuerbeschau::ApplyTransaction(Transaction);
    TAObjekt->SetTransaction(Transaction);
}

// Null stands for no current work: no link, a closed data set or an empty one.
data::DataSet* TDMFeuerbeschauRechnung::arbeit() const
{
    data::DataSet* ds = MSMaster ? MSMaster->DataSet() : nullptr;
    return ds && ds->Active() && !ds->IsEmpty() ? ds : nullptr;
}

// The names cross over: the work's ID is the appointment, its AUFGABENID the task. Without a work
// the arguments stay untouched.
bool TDMFeuerbeschauRechnung::GetHookValue(QVariant& ID, QVariant& TerminID, QVariant& ErledigtID)
{
    data::DataSet* ds = arbeit();
    if (!ds) return false;
    ID = NamedValue(*ds, "AUFGABENID");
    TerminID = NamedValue(*ds, "ID");
    ErledigtID = NamedValue(*ds, "ERLEDIGTID");
    return true;
}

QVariantList TDMFeuerbeschauRechnung::PdfSchluessel() const
{
    if (!TAMaster->Active() || TAMaster->IsEmpty()) return {QVariant(), QVariant()};
    return {NamedValue(*TAMaster, "PDFID"), NamedValue(*TAMaster, "ARCHIVID")};
}

int TDMFeuerbeschauRechnung::CreateFeuerbeschau()
{
    if (!m_dialogFenster) {
        QWidget* fenster = CreateWindowOfClass(QStringLiteral("TDLGFeuerbeschauObjekt"), nullptr);
        auto* dialog = dynamic_cast<IDLGFeuerbeschau*>(fenster);
        if (!dialog) {
            delete fenster;
            MessageDlg(QStringLiteral("Diese Funktion ist in dieser Version noch nicht verfügbar."),
                       TMsgDlgType::Information, mbOK);
            return -1;
        }
        // The window is created without a parent, so this pointer owns it; m_dialog is only a
        // second view of the same object.
        m_dialogFenster.reset(fenster);
        m_dialog = dialog;
        m_dialog->SetModul(this);
        if (auto* objekte = fenster->findChild<TZPDataSource*>(QStringLiteral("SRObjekt")))
            objekte->SetDataSet(TAObjekt);
    }
    if (!TAObjekt->Active()) TAObjekt->Open();
    if (!TAMaster->Active()) TAMaster->Open();
    // The dialog offers the inspection descriptions only, whatever happens below.
    TAEingabe->SetFilter(QStringLiteral("TYP=46"));
    TAEingabe->SetFiltered(true);
    const auto zurueck = qScopeGuard([this] {
        TAEingabe->SetFiltered(false);
        TAEingabe->SetFilter(QString());
    });

    data::DataSet* job = arbeit();
    // Gives null for every name when there is no work, so the steps below need no separate branch
    // for that case.
    const auto wert = [job](const char* name) { return job ? NamedValue(*job, name) : QVariant(); };
    const QVariant objekt = wert("NUMMER");
    const QVariant partei = wert("PARTEIID");
    if (!partei.isNull()) {
        if (!Mangel()->TAPartei->Active()) Mangel()->TAPartei->Open();
        Mangel()->TAPartei->Locate(QStringLiteral("ID"), partei);
    }
    // Set even when null, because the reused dialog could otherwise keep the party of an earlier
    // call.
    m_dialog->SetPartei(partei);
    m_dialog->SetTermintyp(4);
    const QVariant datum = wert("DATUM");
    if (wert("ERLEDIGTID").isNull() && !datum.isNull()) m_dialog->SetDatum(datum.toDateTime().date());
    auto* edObjekt = m_dialogFenster->findChild<TZPLookupEdit*>(QStringLiteral("EDObjekt"));
    if (edObjekt) edObjekt->SetText(objekt.toString());

    if (!m_dialog->Execute()) return -1;

    // If the entered number matches no property, the work's own one is used.
    const QVariant gewaehlt =
        edObjekt && TAObjekt->Locate(QStringLiteral("NUMMER"), edObjekt->Text().trimmed())
            ? NamedValue(*TAObjekt, "NUMMER")
            : objekt;
    // The store overwrites party and reference of the work's records: on the work's own property they
    // keep theirs, on another one they would not belong there.
    const bool eigenesObjekt = fbrGleich(gewaehlt, objekt);
    const bool zeile = TAMaster->Active() && !TAMaster->IsEmpty();
    const QVariant referenzId = eigenesObjekt ? wert("REFERENZID") : QVariant();
    const QVariant referenz = eigenesObjekt && zeile ? NamedValue(*TAMaster, "REFERENZ") : QVariant();
    const int status = StatusFuerMaengel(m_dialog->Maengel());
    // Read before storing, so the result names the work that was current at the call.
    const QVariant id = wert("ID");
    // Only type 2 is kept as chosen; any other answer is stored as 4.
    AddTermin(eigenesObjekt ? partei : QVariant(), referenzId, gewaehlt, m_dialog->Termintyp() == 2 ? 2 : 4,
              m_dialog->Bezeichnung(), status, m_dialog->Periode(), m_dialog->Dauer(),
              m_dialog->Mitarbeiter(), QVariant(), referenz,
              QDateTime(m_dialog->Datum(), m_dialog->Startzeit()));
    // A deadline counts only if it lies after the program's current day: on 12 March, 12 March is
    // dropped and 13 March kept.
    const QVariant frist = m_dialog->Maengelfrist();
    Maengelfrist = !frist.isNull() && frist.toDateTime().date() > ProgramNow().date() ? frist : QVariant();
    // Without a current work the inspection is a new appointment, which the list then shows.
    if (id.isNull()) return NeuerTermin.isNull() ? 0 : NeuerTermin.toInt();
    return id.toInt();
}
