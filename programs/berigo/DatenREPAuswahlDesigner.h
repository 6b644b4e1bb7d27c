#pragma once

#include "reports/engine/TDMREPAuswahl.h"

#include <QString>
#include <functional>

class TDMREPEngine2Designer;
class TDMREPEngine4Designer;

// The report generator's catalogue: it shows inactive reports on demand, lets the database key new rows,
// and carries the operations that change templates rather than run them.
class TDMREPAuswahlDesigner : public TDMREPAuswahl
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMREPAuswahlDesigner)

public:
    explicit TDMREPAuswahlDesigner(QObject* owner = nullptr);
    ~TDMREPAuswahlDesigner() override;

    // The version written into the options file: the one the main window shows.
    static QString ProgramVersion();

    // Writes the current row as the file set the main program imports at start (".frf", ".frh", ".wsq"
    // when there is a dataset definition, ".dat") into the reports folder. False on any failure; files
    // already complete stay, none is left half written.
    bool ExportReportFiles();
    // The same into another folder (with or without a trailing separator).
    bool ExportReportFilesTo(const QString& Folder);
    // The options file of the current row.
    QByteArray OptionsFileBytes() const;

    // Shows inactive reports besides the active ones (flag set) or the active ones only.
    void ShowInactiveReports(bool Show);

    // A new row with everything of the current one but its key (the database gives it), named with
    // " Kopie" and made by the logged-in user; posted, not committed.
    void CopyReport();

    // The option rows of the current row from a file and into one, each byte unchanged. The operations
    // without a file name ask for it ("Report-Optionen" files); nothing happens when none is chosen.
    void LoadOptionsFromFile();
    void SaveOptionsToFile();
    void LoadOptionsFrom(const QString& FileName);
    void SaveOptionsTo(const QString& FileName);

    // Drops the stored selection defaults from the current row's option rows.
    void RemoveDefaults();

    // The designer engines, one per generation, made on first use.
    TDMREPEngineBasis* GetEngine(int FrVersion) override;

    // --- operations on the current row's template; a row that cannot be loaded ends them silently
    // The background in the designer until it is valid, then name and description; with OK stored.
    void EditBackground();
    // A new generation-4 template keyed base key + 100 that inherits from the current one.
    void DeriveReport();
    void MergeReportPages();
    void MatchReportFields();
    void ReplaceReportTexts();
    void ExportReportContents();
    void RemoveUnusedOptions();

protected:
    bool AskPassword(QString& Typed) override;
    bool EditReportName() override;
    // Loads the current row and puts its template alone (no background merged in) into its engine.
    bool LoadForDesign();

public:
    // The file dialogs' answer; tests answer instead (an empty name = cancelled).
    using TFileChooser = std::function<QString(bool Save, const QString& Filter, const QString& Folder)>;
    static void SetFileChooser(TFileChooser Chooser);
    static const QString OpenFilter;
    static const QString SaveFilter;

private:
    TDMREPEngine2Designer* m_designer2 = nullptr;
    TDMREPEngine4Designer* m_designer4 = nullptr;
};
