#include "programs/berigo/DatenREPAuswahlBerigo.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/errors/MessageDlg.h"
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
    // every edit waits for the user's save, and the window's save button follows it
    BindStateChange(TAMaster);
    BindStateChange(TAReport);
    // the statement names every column, so the table's own defaults never apply to a new row
    TAReport->OnNewRecord = [catalogueDefaults = TAReport->OnNewRecord](data::DataSet& ds) {
        if (catalogueDefaults) catalogueDefaults(ds);
        const auto field = [&ds](const char* name) { return ds.FieldByName(QString::fromLatin1(name)); };
        field("DMTYP")->SetAsInteger(0);
        field("WIZARDTYP")->SetAsInteger(0);
        field("FRVERSION")->SetAsInteger(0);
        field("DMNAME")->SetAsString(QStringLiteral("DATEN"));
        field("BASEID")->Clear();
        field("AKTIV")->SetAsString(QStringLiteral("J"));
        field("OPTID")->Clear();
    };
    // the base bound its data sets before the upper level existed
    SetTransaction(Trans);
}

void TDMREPAuswahlBerigo::PostEdits()
{
    // a renamed type stays in edit until the save; a template until the tree's selection moves
    for (data::DataSet* ds : {static_cast<data::DataSet*>(TAMaster), static_cast<data::DataSet*>(TAReport)})
        if (ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert) ds->Post();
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
