#pragma once

#include "reports/engines/TDMREPEngine2.h"

#include <QString>

class TReportDesigner;

// The band engine of the report generator: designs templates and changes their objects in bulk.
class TDMREPEngine2Designer : public TDMREPEngine2
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMREPEngine2Designer)

public:
    explicit TDMREPEngine2Designer(QObject* owner);
    ~TDMREPEngine2Designer() override;

    // The last pair of "Texte ersetzten", offered again.
    QString ReplaceOld;
    QString ReplaceNew;
    // Where the designer opens, saves and finds templates: the reports folder.
    QString DesignFolder;

    void DesignReport() override;
    bool MergeReport() override;
    bool MatchFields() override;
    bool ReplaceTexts() override;
    void ExportContents() override;
    void RemoveUnusedOptions(TFRReportOptions* frame) override;

    // The same with the file already chosen.
    bool MergeReportFrom(const QString& FileName);
    bool MatchFieldsFrom(const QString& FileName);
    void ExportContentsTo(const QString& FileName);
    // The contents file's text.
    QString ContentsText() const;

    // The file filters of the engine's dialogs.
    static const QString OpenFilter;
    static const QString SaveFilter;

    // Opens the designer on a template of this engine, in the engine's folders.
    void Design(reportkit::ReportTemplate& Template);
};
