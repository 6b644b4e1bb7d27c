#pragma once

#include "shell/core/TDMDBRuvexa.h"

#include <functional>

// The main program's main data module: its connection is the program's global connection. After the
// login it records the installation's federal state as option DB_LAND; in the forms phase it imports
// the report definitions and script files that an update or a support action left in the program's
// folders; at the end of the run it writes the per-user options to the registry.
class TDM : public TDMDBRuvexa
{
    Q_OBJECT
    Q_DISABLE_COPY(TDM)

public:
    explicit TDM(QObject* owner = nullptr);
    // Writes the per-user options (errors ignored).
    ~TDM() override;

    // The connection module's start; DB_LAND; closes the connection when the run must end.
    void AfterConstruction() override;

    // When connected and the run goes on: the reports, then the scripts.
    void ImportFiles();
    // Every "*.dat" file of the reports folder with its ".frf", ".frh" and ".wsq" files into REPORT,
    // deleting the files; then "Configs.txt" of that folder is deleted. Reports that could not be
    // loaded are named in one warning; their files stay for the next start.
    void ImportReports();
    // One report definition, committed before its files are deleted (a failed commit must not cost
    // the files). An error rolls this report back and gives false; the warning for a name taken by
    // another author's report is shown here and gives true (nothing failed, the files stay).
    bool ImportReport(const QString& Folder, const QString& Name, bool Delete);
    // Every "*.pas" and then every "*.jpg" file of the scripts folder into SCRIPT, each committed and
    // only then deleted. An error rolls back that file, shows "Fehler beim Laden der Scripts!" with
    // the file's name and ends the import; the files not imported stay.
    void ImportScripts();
    // "USER_<n>.*" is the user's variant of script type n, "<n>.*" the shipped script; other files stay
    // (false). The caller commits and deletes the file.
    bool ImportScript(const QString& Folder, const QString& File);
    // Walks all options once, which writes every per-user option's value to the registry; only when
    // connected and the options window has finished loading the options.
    void SaveUserOptions();

    // Set by the options window once it has loaded the options (SaveUserOptions writes only then).
    static void SetOptionsWindowLoaded(bool loaded);

    // The report catalogue's receiver of a newly imported report that belongs to a menu point: the
    // option's current value (the report name the menu point uses) and the new report's ID. Set by the
    // report catalogue while it exists.
    using TReportCatalogueHook = std::function<void(const QString& ReportName, int ReportId)>;
    static void SetReportCatalogue(TReportCatalogueHook hook);
    static const TReportCatalogueHook& ReportCatalogue();

    // The program's main data module, nullptr while none exists.
    static TDM* instance();

    // The folders the import reads (the REPORTS and SKRIPT settings).
    static QString ReportFolder();
    static QString ScriptFolder();

private:
    void rollbackQuietly();
};
