/*
 * Asks which settings are taken from a named report into the current one: the name stands in bold
 * between two lines of text, with a check box below for each part, and the class only shows the
 * choice and copies nothing itself.
 */
#include "reports/engine/TFORepUebernehmen.h"

#include "components/controls/ZPButton.h"

#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QVBoxLayout>

TFORepUebernehmen::TFORepUebernehmen(const QString& ReportName, QWidget* parent)
    : TMSDialog(parent), m_report(new QLabel(ReportName, this)),
      m_background(new QCheckBox(QStringLiteral("Hintergrund / Logo"), this)),
      m_options(new QCheckBox(QStringLiteral("Optionen"), this))
{
    setObjectName(QStringLiteral("FORepUebernehmen"));
    setWindowTitle(QStringLiteral("Einstellungen übertragen"));
    m_report->setObjectName(QStringLiteral("LBReport"));
    // font() returns a copy, so the bold flag shows only once setFont has handed it back.
    QFont bold = m_report->font();
    bold.setBold(true);
    m_report->setFont(bold);
    m_background->setObjectName(QStringLiteral("CBHintergrund"));
    m_options->setObjectName(QStringLiteral("CBOptionen"));
    // Both parts start ticked: confirming without a change means taking over both.
    m_background->setChecked(true);
    m_options->setChecked(true);
    ContentLayout()->addWidget(new QLabel(QStringLiteral("Folgende Einstellungen werden vom Report"), this));
    ContentLayout()->addWidget(m_report);
    ContentLayout()->addWidget(new QLabel(QStringLiteral("in den aktuellen Report übernommen:"), this));
    ContentLayout()->addWidget(m_background);
    ContentLayout()->addWidget(m_options);
    BtnOK()->setText(QStringLiteral("OK"));
    BtnCancel()->setText(QStringLiteral("Abbruch"));
}

TFORepUebernehmen::~TFORepUebernehmen() = default;
