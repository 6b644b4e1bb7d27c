#include "programs/berigo/DatenREPAuswahlBerigo.h"

#include "foundation/MessageDlg.h"
#include "foundation/ZPDataSet.h"
#include "platform/data/Field.h"
#include "reports/engine/ReportClassRegistry.h"

TDMREPAuswahlBerigo::TDMREPAuswahlBerigo(QObject* owner) : TDMREPAuswahlDesigner(owner)
{
    setObjectName(QStringLiteral("DMREPAuswahlBerigo"));
    TAMaster = new TZPDataSet(this);
    TAMaster->setObjectName(QStringLiteral("TAMaster"));
    TAMaster->SetSelectSQL(QStringLiteral(
        "SELECT T.ID, T.TYPNAME, T.REPORTID, T.VERWENDUNG, REP.NAME, REP.TYP, REP.DMTYP, REP.WIZARDTYP, "
        "REP.ERSTELLTVON, REP.DATUM, REP.WSQ, REP.REPORT, REP.BESCHREIBUNG FROM REPORTTYP T LEFT JOIN Report "
        "REP ON T.ReportID=REP.ID"));
    TAMaster->SetUpdateSQL(QStringLiteral(
        "UPDATE REPORTTYP SET TYPNAME = :TYPNAME, REPORTID = :REPORTID, VERWENDUNG = :VERWENDUNG WHERE ID = "
        ":OLD_ID"));
    BindErrorEvents(TAMaster);
    // the base bound its data sets before the upper level existed
    SetTransaction(Trans);
}

void TDMREPAuswahlBerigo::ApplyTransaction(TZPTransaction* Transaction)
{
    // the upper level always works in the report data set's transaction, so that one save or one
    // rollback covers both levels
    TDMREPAuswahlDesigner::ApplyTransaction(Transaction);
    if (TAMaster && TAReport) TAMaster->SetTransaction(TAReport->Transaction());
}

TDMREPAuswahlBerigo::~TDMREPAuswahlBerigo() = default;

TReportModuleCreator TDMREPAuswahlBerigo::GetModuleClass(int DmTyp)
{
    return GetReportModuleClass(DmTyp);
}

TReportWizardCreator TDMREPAuswahlBerigo::GetWizardClass(int WizardTyp)
{
    return GetReportWizardClass(WizardTyp);
}

void TDMREPAuswahlBerigo::ConvertToFR4(int Id)
{
    OpenReports();
    if (!LoadReport(Id, false)) return;
    if (fieldInt(QStringLiteral("FRVERSION")) >= 3) return;
    // the template alone goes into the file, under the names the engine's load gave it
    Engine->LoadFromDataSet(TAReport, false);
    LoadedReportId = -1;
    const QString fileName = Engine->GetFileName();
    if (!Engine->SaveToFile(fileName, false)) return;
    TAReport->Edit();
    TAReport->FieldByName(QStringLiteral("FRVERSION"))->SetAsInteger(4);
    TAReport->FieldByName(QStringLiteral("REPORT"))->Clear();
    TAReport->FieldByName(QStringLiteral("HINTERGRUND"))->Clear();
    TAReport->Post();
    MessageDlg(QStringLiteral("Der Report wurde als Datei ") + fileName +
                   QStringLiteral(" abgespeichert und muß nun im Designer neu geladen werden."),
               TMsgDlgType::Information);
    ChangeReport(Id);
}
