/*
 * Lets the user edit NAME and BESCHREIBUNG of a dataset's current row through two bound controls.
 * No dataset is attached to m_source here, so that has to happen from outside before the fields
 * show anything. Each way out that runs through the buttons or reject posts a pending edit; the
 * dialog's result only tells the caller which way was taken.
 */
#include "programs/berigo/FormEditReportName.h"

#include "components/controls/ZPButton.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPEditComponents.h"
#include "foundation/data/ZPDataSource.h"
#include "platform/data/DataSet.h"

#include <QLabel>
#include <QVBoxLayout>

TFOEditReportName::TFOEditReportName(QWidget* parent)
    : TMSDialog(parent), m_source(new TZPDataSource(this)), m_name(new TZPDBEdit(this)),
      m_beschreibung(new TZPDBMemo(this))
{
    setObjectName(QStringLiteral("FOEditReportName"));
    setWindowTitle(QStringLiteral("Name und Beschreibung"));
    m_source->setObjectName(QStringLiteral("Source"));
    m_name->setObjectName(QStringLiteral("DBName"));
    m_name->SetDataSource(m_source);
    m_name->SetDataField(QStringLiteral("NAME"));
    m_beschreibung->setObjectName(QStringLiteral("DBBeschreibung"));
    m_beschreibung->SetDataSource(m_source);
    m_beschreibung->SetDataField(QStringLiteral("BESCHREIBUNG"));
    ContentLayout()->addWidget(new QLabel(QStringLiteral("Name des Reports"), this));
    ContentLayout()->addWidget(m_name);
    ContentLayout()->addWidget(new QLabel(QStringLiteral("Beschreibung"), this));
    ContentLayout()->addWidget(m_beschreibung);
    BtnOK()->setObjectName(QStringLiteral("BitBtn1"));
    BtnOK()->setText(QStringLiteral("OK"));
    BtnOK()->setToolTip(QStringLiteral("Die durchgeführten Änderungen werden gespeichert"));
    BtnCancel()->setObjectName(QStringLiteral("BitBtn2"));
    BtnCancel()->setText(QStringLiteral("Änderungen verwerfen"));
    BtnCancel()->setToolTip(
        QStringLiteral("Die durchgeführten Änderungen werden nicht in die Datenbank gespeichert."));
    // "verwerfen" drops the designed layout only: name and description are kept with either button
    connect(BtnOK(), &QAbstractButton::clicked, this, &TFOEditReportName::BitBtn1Click);
    connect(BtnCancel(), &QAbstractButton::clicked, this, &TFOEditReportName::BitBtn1Click);
    resize(420, 260);
}

TFOEditReportName::~TFOEditReportName() = default;

void TFOEditReportName::BitBtn1Click()
{
    // Posts only while the row is being edited or inserted. Without a dataset, or with nothing
    // pending, the call does nothing, so it may run twice for one closing.
    data::DataSet* ds = m_source->DataSet();
    if (ds && (ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert))
        ds->Post();
}

// Also covers leaving with Escape, which reaches reject without a click on either button. The post
// comes first, so the row is written before the dialog ends.
void TFOEditReportName::reject()
{
    BitBtn1Click();
    TMSDialog::reject();
}
