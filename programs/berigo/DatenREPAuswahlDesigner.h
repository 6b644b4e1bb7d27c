#pragma once

#include "reports/engine/TDMREPAuswahl.h"

#include <QString>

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
};
