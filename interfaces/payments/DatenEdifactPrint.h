#pragma once

#include "interfaces/payments/DatenEDIFACT.h"

#include <QPointer>

class TFastPreview;

namespace reportkit {
class Report;
}

// The payment reader with its printed list "EDIFACT-Retourdaten": the template goes with the module and
// reads the payment table as "EDITab".
class TDMEdifactPrint : public TDMEdifact
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMEdifactPrint)

public:
    explicit TDMEdifactPrint(QObject* owner = nullptr);
    ~TDMEdifactPrint() override;

    reportkit::Report* frReport = nullptr;

    // Prepares the list over the visible rows and shows it in the report preview.
    void ShowReport();
    // The template of the list, as the module carries it.
    static QByteArray ReportTemplateXml();

protected:
    // False when the report could not be prepared (the report's error is shown).
    bool PrepareReport();
    // The preview window of the report engine, with the prepared pages.
    virtual void ShowPreview();

private:
    QPointer<TFastPreview> m_preview;
};
