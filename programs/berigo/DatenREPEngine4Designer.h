#pragma once

#include "reports/engines/TDMREPEngine4.h"

#include <QString>
#include <QStringList>

// The newer engine of the report generator: designs templates, derives them from a base template and
// replaces texts; merging, matching and the contents export stay without effect on its templates.
class TDMREPEngine4Designer : public TDMREPEngine4
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMREPEngine4Designer)

public:
    explicit TDMREPEngine4Designer(QObject* owner);
    ~TDMREPEngine4Designer() override;

    // The last pair of "Texte ersetzten", offered again.
    QString ReplaceOld;
    QString ReplaceNew;
    // The key of the template a new one is derived from (set by the catalogue's derivation); 0: none.
    int BaseKey = 0;
    // Where the designer opens and saves templates, and the folder of its templates (the temp folder).
    QString DesignFolder;
    QString TemplateFolder;

    void DesignReport() override;
    bool ReplaceTexts() override;
    void RemoveUnusedOptions(TFRReportOptions* frame) override;

    // The designer's template list: the base key alone.
    void frxDesigner1GetTemplateList(QStringList& List);
    // Loads the template of a key from REPORT, with its base chain, as the one the new template inherits.
    bool LoadTemplateEntry(const QString& Entry, reportkit::ReportTemplate& Into);
    // A new template on the base key: the report is cleared and the designer opened.
    void DesignDerived(int Key);
};
