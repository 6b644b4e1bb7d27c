/*
 * Adds to the report catalogue the work that changes a stored report or moves it to and from
 * files. Changes are posted to TAReport but wait in its transaction for the user's save. Template
 * work follows one path: LoadReport on the current row, the template without its background into
 * Engine, the engine's own step, then SaveToDataSet. LoadedReportId goes back to -1 whenever the
 * engine holds something other than a report prepared for a run, so that the next LoadReport does
 * not take it for ready.
 */
#include "programs/berigo/DatenREPAuswahlDesigner.h"

#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/texts/ReportOptionStream.h"
#include "platform/core/CodePage.h"
#include "platform/data/Field.h"
#include "programs/berigo/BerigoDialogs.h"
#include "programs/berigo/DatenREPEngine2Designer.h"
#include "programs/berigo/DatenREPEngine4Designer.h"
#include "programs/berigo/FormEditReportName.h"
#include "programs/berigo/FormPasswort.h"
#include "reports/engine/TFRReportOptions.h"
#include "reports/engines/ReportRowBlobs.h"
#include "shell/core/ApplicationPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSaveFile>
#include <QStringList>
#include <stdexcept>

namespace {

// The line end of every exchange file, whatever the platform.
const QLatin1String kCrLf("\r\n");

// Written under a temporary name and renamed, so that a failure never leaves a half file behind.
void writeWhole(const QString& fileName, const QByteArray& bytes)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ERuVexaError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(fileName));
}

QByteArray ansi(const QString& text)
{
    return CodePage::toWindows1252(text);
}

QString chooseFile(bool save, const QString& filter)
{
    return berigo::ChooseFile(save, filter, GetAppPath(apReports));
}

// A null field gives no bytes, so its export is an empty file. Text from a field that is no blob
// goes out as UTF-8, unlike the Windows-1252 text of the other exchange files.
QByteArray blobBytes(data::Field* field)
{
    if (field->IsNull()) return {};
    if (auto* blob = dynamic_cast<data::BlobField*>(field)) return blob->AsBytes();
    return field->AsString().toUtf8();
}

} // namespace

TDMREPAuswahlDesigner::TDMREPAuswahlDesigner(QObject* owner) : TDMREPAuswahl(owner)
{
    setObjectName(QStringLiteral("DMREPAuswahlDesigner"));
    // The fixed 'J' keeps active reports in every result and the parameter can only widen it: "J"
    // gives the active ones alone, "N" adds the inactive ones.
    TAReport->SetSelectSQL(
        QStringLiteral("SELECT * FROM Report WHERE Aktiv='J' OR Aktiv=:Aktiv ORDER BY Name"));
    TAReport->Params().Reset({QStringLiteral("Aktiv")});
    TAReport->ParamByName(QStringLiteral("Aktiv")).SetAsString(QStringLiteral("J"));
    // every change waits in the catalogue's transaction for the user's save
    CommitEachChange = false;
    // the insert trigger keys a row posted without ID
    TAReport->AfterOpen = [](data::DataSet& ds) { ds.FieldByName(QStringLiteral("ID"))->SetRequired(false); };
}

TDMREPAuswahlDesigner::~TDMREPAuswahlDesigner() = default;

QString TDMREPAuswahlDesigner::ProgramVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("3.8.0") : version;
}

// Builds the .dat text: the header, five rows of type 0 made from the report's columns, then the
// option rows. With DMTYP 0 and version 3.8.0 the second of the five is "0;DMTyp;;0;3.8.0;". The
// position of a value between the semicolons tells what it is, so empty places must stay.
QByteArray TDMREPAuswahlDesigner::OptionsFileBytes() const
{
    const auto text = [this](const char* name) { return fieldText(QString::fromLatin1(name)); };
    // quoted the way the options editor writes REPORT.OPTIONS, so a quote in a value survives
    const auto q = [](const QString& value) { return TZPReportOptionStream::QuoteField(value, true); };
    QStringList lines;
    lines << TZPReportOptionStream::Header;
    lines << QStringLiteral("0;Typ;") + text("ID") + u';' + text("TYP") + u';' + q(text("BESCHREIBUNG")) +
                 u';';
    lines << QStringLiteral("0;DMTyp;;") + text("DMTYP") + u';' + ProgramVersion() + u';';
    // Four columns share this row: BASEID 12, FRVERSION 4, an empty OPTID and AKTIV "J" give
    // "0;FRVERSION;12;4;;J".
    lines << QStringLiteral("0;FRVERSION;") + text("BASEID") + u';' + text("FRVERSION") + u';' +
                 text("OPTID") + u';' + text("AKTIV");
    lines << QStringLiteral("0;DMName;;") + text("DMNAME") + QStringLiteral(";;");
    lines << QStringLiteral("0;WizardTyp;;") + text("WIZARDTYP") + QStringLiteral(";;");

    TZPReportOptionStream options(text("OPTIONS"));
    for (options.First(); !options.Eof(); options.Next()) {
        const auto field = [&](const char* name) { return options.GetFieldValue(QString::fromLatin1(name)); };
        // Rows of type 0 were just written from the columns. OPTIONS can hold older ones, since
        // LoadOptionsFrom stores a file's whole text there; without this they would appear twice.
        if (field("Typ") == QLatin1String("0")) continue;
        lines << field("Typ") + u';' + field("Name") + u';' + q(field("Text")) + u';' + q(field("Wert")) +
                     u';' + q(field("Notiz")) + u';' + q(field("Format"));
    }
    return ansi(lines.join(kCrLf) + kCrLf);
}

bool TDMREPAuswahlDesigner::ExportReportFiles()
{
    return ExportReportFilesTo(GetAppPath(apReports));
}

bool TDMREPAuswahlDesigner::ExportReportFilesTo(const QString& Folder)
{
    try {
        if (TAReport->IsEmpty()) return false;
        const QDir dir(Folder);
        const QString name = fieldText(QStringLiteral("NAME"));
        const auto path = [&](const char* ext) { return dir.filePath(name + QLatin1String(ext)); };
        writeWhole(path(".frf"), blobBytes(TAReport->FieldByName(QStringLiteral("REPORT"))));
        writeWhole(path(".frh"), blobBytes(TAReport->FieldByName(QStringLiteral("HINTERGRUND"))));
        data::Field* wsq = TAReport->FieldByName(QStringLiteral("WSQ"));
        // A null WSQ gives no file at all, while a null REPORT or HINTERGRUND still gives an empty
        // one.
        if (!wsq->IsNull()) writeWhole(path(".wsq"), ansi(wsq->AsString()));
        writeWhole(path(".dat"), OptionsFileBytes());
        return true;
    } catch (const std::exception&) {
        // the caller shows success only; a failed export changes nothing visible
        return false;
    }
}

void TDMREPAuswahlDesigner::ShowInactiveReports(bool Show)
{
    // The parameter takes effect when the query is opened, so the data set is closed and opened
    // around the change.
    TAReport->Close();
    TAReport->ParamByName(QStringLiteral("Aktiv"))
        .SetAsString(Show ? QStringLiteral("N") : QStringLiteral("J"));
    TAReport->Open();
}

const QString TDMREPAuswahlDesigner::OpenFilter = QStringLiteral(
    "Fast Report File (*.frf);;Report Logo File (*.frh);;Report-Optionen (*.dat);;Alle Dateien (*)");
const QString TDMREPAuswahlDesigner::SaveFilter =
    QStringLiteral("Textdatei (*.txt);;Report-Optionen (*.dat);;Alle Dateien (*)");

void TDMREPAuswahlDesigner::SetFileChooser(TFileChooser Chooser)
{
    berigo::SetFileChooser(std::move(Chooser));
}

void TDMREPAuswahlDesigner::CopyReport()
{
    // No ID is set before the post: the insert trigger supplies it, which is why the field is made
    // not required after each open. The name is read from the duplicate, so "Rechnung" becomes
    // "Rechnung Kopie".
    TAReport->DuplicateRecord(QStringLiteral("ID"));
    TAReport->FieldByName(QStringLiteral("NAME"))
        ->SetAsString(fieldText(QStringLiteral("NAME")) + QStringLiteral(" Kopie"));
    TAReport->FieldByName(QStringLiteral("ERSTELLTVON"))->SetAsString(GetConfiguredUserName());
    TAReport->Post();
    // the database gave the key: only a fresh read shows the new row with it
    TAReport->Close();
    TAReport->Open();
}

void TDMREPAuswahlDesigner::LoadOptionsFromFile()
{
    const QString fileName = chooseFile(false, OpenFilter);
    if (!fileName.isEmpty()) LoadOptionsFrom(fileName);
}

void TDMREPAuswahlDesigner::SaveOptionsToFile()
{
    const QString fileName = chooseFile(true, SaveFilter);
    if (!fileName.isEmpty()) SaveOptionsTo(fileName);
}

void TDMREPAuswahlDesigner::LoadOptionsFrom(const QString& FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ERuVexaError(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(FileName));
    // The file is read before the row goes into edit, so a file that cannot be opened leaves the
    // row untouched. The text replaces OPTIONS as a whole; nothing is merged.
    const QString text = CodePage::fromWindows1252(file.readAll());
    TAReport->Edit();
    TAReport->FieldByName(QStringLiteral("OPTIONS"))->SetAsString(text);
    TAReport->Post();
}

void TDMREPAuswahlDesigner::SaveOptionsTo(const QString& FileName)
{
    writeWhole(FileName, ansi(fieldText(QStringLiteral("OPTIONS"))));
}

void TDMREPAuswahlDesigner::RemoveDefaults()
{
    if (TAReport->IsEmpty() || !LoadReport(fieldInt(QStringLiteral("ID")), false)) return;
    TFRReportOptions* frame = OptionsWindow->FRReportOptions();
    frame->LoadOptions(fieldText(QStringLiteral("OPTIONS")), true);
    // the generator's frame announces the new rows; the catalogue then stores them into the row
    frame->RemoveDefaults();
}

// Each engine is made on first need and then kept, so adopting and wiring happen once. Versions up
// to 3 share one engine and 4 is the first to get the other.
TDMREPEngineBasis* TDMREPAuswahlDesigner::GetEngine(int FrVersion)
{
    if (FrVersion > 3) {
        if (!m_designer4) {
            m_designer4 = TDMREPEngineBasis::Create<TDMREPEngine4Designer>(this);
            AdoptEngine(m_designer4);
            WireEngine4(m_designer4);
        }
        return m_designer4;
    }
    if (!m_designer2) {
        m_designer2 = TDMREPEngineBasis::Create<TDMREPEngine2Designer>(this);
        AdoptEngine(m_designer2);
    }
    return m_designer2;
}

bool TDMREPAuswahlDesigner::AskPassword(QString& Typed)
{
    TFOPasswort dialog;
    if (berigo::RunDialog(dialog) != QDialog::Accepted) return false;
    Typed = dialog.Passwort()->text();
    return true;
}

bool TDMREPAuswahlDesigner::EditReportName()
{
    TFOEditReportName dialog;
    // The dialog works on the catalogue's current row through its data source, so no name is
    // copied back here; the result tells only whether the user accepted.
    dialog.Source()->SetDataSet(TAReport);
    return berigo::RunDialog(dialog) == QDialog::Accepted;
}

// Prepares the current row for a change of its template. Callers may use Engine only after true;
// false means that there is no row or that it could not be loaded.
bool TDMREPAuswahlDesigner::LoadForDesign()
{
    if (TAReport->IsEmpty() || !LoadReport(fieldInt(QStringLiteral("ID")), false)) return false;
    // the template alone: a background merged in would be written back into it
    Engine->LoadFromDataSet(TAReport, false);
    // a later run prepares the row again, with its background
    LoadedReportId = -1;
    return true;
}

void TDMREPAuswahlDesigner::EditBackground()
{
    if (TAReport->IsEmpty() || !LoadReport(fieldInt(QStringLiteral("ID")), false)) return;
    LoadedReportId = -1;
    Engine->DesignBackground();
    // Without OK the designed background is not written to the row. The reset above has already
    // been done, so the next run loads the report afresh in either case.
    if (!EditReportName()) return;
    Engine->SaveBackgroundToDataSet(TAReport);
    Engine->LoadFromDataSet(TAReport, true);
}

void TDMREPAuswahlDesigner::DeriveReport()
{
    if (TAReport->IsEmpty()) return;
    if (fieldInt(QStringLiteral("FRVERSION")) <= 3) {
        MessageDlg(QStringLiteral("Ableitung ist erst ab Report-Version 4 möglich !"), TMsgDlgType::Error);
        return;
    }
    const int baseKey = fieldInt(QStringLiteral("ID"));
    if (!LoadReport(baseKey, false)) return;
    // the designer finds the base template in the temp folder under its key
    writeWhole(GetAppPath(apTemp) + QString::number(baseKey) + QStringLiteral(".fr3"),
               blobBytes(TAReport->FieldByName(QStringLiteral("REPORT"))));
    // From here the current row is the new one, so the base's key and template had to be taken
    // before. No column is named for leaving out, because ID is set by hand below.
    TAReport->DuplicateRecord(QString());
    TAReport->FieldByName(QStringLiteral("NAME"))
        ->SetAsString(QStringLiteral("Ableitung von ") + fieldText(QStringLiteral("NAME")));
    TAReport->FieldByName(QStringLiteral("ERSTELLTVON"))->SetAsString(GetConfiguredUserName());
    TAReport->FieldByName(QStringLiteral("BASEID"))->SetAsInteger(baseKey);
    // The derived key is fixed by the base: report 12 gives row 112 with BASEID 12. A second
    // derivation of 12 would ask for 112 again.
    TAReport->FieldByName(QStringLiteral("ID"))->SetAsInteger(baseKey + 100);
    // a taken key fails here with the database's message; the row waits in insert state for the user
    TAReport->Post();
    LoadedReportId = -1;
    if (!LoadReport(baseKey + 100, false)) return;
    LoadedReportId = -1;
    // DesignDerived exists only on the generation-4 engine, which a copied FRVERSION above 3
    // selects; with another engine the cast gives null and the step is skipped.
    if (auto* engine = qobject_cast<TDMREPEngine4Designer*>(Engine)) engine->DesignDerived(baseKey);
    Engine->SaveToDataSet(TAReport);
}

void TDMREPAuswahlDesigner::MergeReportPages()
{
    // The save runs only when both the load and the engine's step return true, so a step that
    // returns false leaves the row as it was.
    if (LoadForDesign() && Engine->MergeReport()) Engine->SaveToDataSet(TAReport);
}

void TDMREPAuswahlDesigner::MatchReportFields()
{
    if (LoadForDesign() && Engine->MatchFields()) Engine->SaveToDataSet(TAReport);
}

void TDMREPAuswahlDesigner::ReplaceReportTexts()
{
    if (LoadForDesign() && Engine->ReplaceTexts()) Engine->SaveToDataSet(TAReport);
}

void TDMREPAuswahlDesigner::ExportReportContents()
{
    if (LoadForDesign()) Engine->ExportContents();
}

void TDMREPAuswahlDesigner::RemoveUnusedOptions()
{
    if (!LoadForDesign()) return;
    TFRReportOptions* frame = OptionsWindow->FRReportOptions();
    // The frame is filled from the row first, since the engine is handed the frame and not the
    // OPTIONS text.
    frame->LoadOptions(fieldText(QStringLiteral("OPTIONS")), true);
    Engine->RemoveUnusedOptions(frame);
}
