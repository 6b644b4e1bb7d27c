#pragma once

#include "shell/windows/MessageDialog.h"

class QCheckBox;
class QLabel;

// "Einstellungen übertragen": which parts of a report's settings go over into the current report.
class TFORepUebernehmen : public TMSDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TFORepUebernehmen)

public:
    explicit TFORepUebernehmen(const QString& ReportName, QWidget* parent = nullptr);
    ~TFORepUebernehmen() override;

    QLabel* LBReport() const { return m_report; }
    QCheckBox* CBHintergrund() const { return m_background; }
    QCheckBox* CBOptionen() const { return m_options; }

private:
    QLabel* m_report;
    QCheckBox* m_background;
    QCheckBox* m_options;
};
