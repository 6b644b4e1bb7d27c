#pragma once

#include "foundation/modules/TDMFIBVater.h"

#include <QPointer>

class TFastPreview;
namespace reportkit {
class Report;
}

// The report host of the protocols: the report component with its template from the program folder
// ("FR/ChangeProtokoll.fr3" unless a descendant or a test names another file), the report variable
// "COMPUTERNAME", and printing as a preview, or in the designer while the program is in maintenance mode.
class TDMSyncPrintBasis : public TDMFIBVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMSyncPrintBasis)

public:
    explicit TDMSyncPrintBasis(QObject* owner = nullptr);
    ~TDMSyncPrintBasis() override;

    reportkit::Report* frxReport = nullptr;
    // Empty: "ChangeProtokoll.fr3" in the program's "FR" folder.
    QString TemplateFile;

    // The template when its file exists (else the component's empty page), the data preparation, then
    // the designer in maintenance mode or the preview.
    void Print();
    // The local computer's name, upper case and trimmed.
    static QString ComputerName();
    // The template file Print reads.
    QString TemplatePath() const;

protected:
    // Runs before the report is shown; nothing here.
    virtual void PrepareData();
    // The preview window with the prepared pages; false when the report could not be prepared (its error
    // is shown).
    virtual void ShowPreview();
    virtual void DesignReport();

private:
    QPointer<TFastPreview> m_preview;
};
