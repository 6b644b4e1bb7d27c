/*
 * Adds a page to the inherited CSV import on which the user chooses the target catalogue, either a
 * new one by name or an existing one from a lookup. InitControls sees to a data module,
 * DataModuleChanged opens its data sets and binds the lookup to them, and CheckPage hands the
 * chosen mode and name to the module's PrepareKatalog. The state of RBNeu alone decides the mode,
 * both for the panel on show and for the check.
 */
#include "inspections/windows/FormCSVImportMangel.h"

#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/modules/TDMFIBVater.h"
#include "inspections/records/DatenCSVImportMangel.h"
#include "platform/data/Field.h"
#include "shell/interfaces/WindowFactory.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

TFOCSVImportMangel::TFOCSVImportMangel(QWidget* owner)
    : TFOCSVImportBasis(owner, QStringLiteral("FOCSVImportMangel"))
{
    setWindowTitle(QString::fromUtf8("Import Mängelkatalog"));
    TSKatalog = new QWidget(PageControl());
    TSKatalog->setObjectName(QStringLiteral("TSKatalog"));
    auto* layout = new QVBoxLayout(TSKatalog);
    RBNeu = new QRadioButton(QString::fromUtf8("Neuen Mängelkatalog anlegen"), TSKatalog);
    RBNeu->setObjectName(QStringLiteral("RBNeu"));
    RBNeu->setChecked(true);
    RBAendern = new QRadioButton(QString::fromUtf8("Bestehenden Mängelkatalog ändern"), TSKatalog);
    RBAendern->setObjectName(QStringLiteral("RBAendern"));

    PANeu = new QWidget(TSKatalog);
    PANeu->setObjectName(QStringLiteral("PANeu"));
    auto* neu = new QHBoxLayout(PANeu);
    neu->addWidget(new QLabel(QStringLiteral("Name des Katalogs:"), PANeu));
    EDName = new QLineEdit(PANeu);
    EDName->setObjectName(QStringLiteral("EDName"));
    neu->addWidget(EDName, 1);

    PAAendern = new QWidget(TSKatalog);
    PAAendern->setObjectName(QStringLiteral("PAAendern"));
    auto* aendern = new QHBoxLayout(PAAendern);
    aendern->addWidget(new QLabel(QString::fromUtf8("Katalog auswählen:"), PAAendern));
    m_srKatalog = new TZPDataSource(this);
    m_srKatalog->setObjectName(QStringLiteral("SRKatalogAuswahl"));
    EDKatalog = new TZPLookupEdit(PAAendern);
    EDKatalog->setObjectName(QStringLiteral("EDKatalog"));
    aendern->addWidget(EDKatalog, 1);
    // RBNeu is checked before its toggled signal is connected, so the starting state of the two
    // panels has to be set by hand.
    PAAendern->setVisible(false);

    layout->addWidget(RBNeu);
    layout->addWidget(RBAendern);
    layout->addWidget(PANeu);
    layout->addWidget(PAAendern);
    layout->addStretch();
    // RBAendern needs no handler: buttons with one parent exclude each other, so checking it turns
    // RBNeu off and this runs with on = false.
    connect(RBNeu, &QRadioButton::toggled, this, [this](bool on) {
        PANeu->setVisible(on);
        PAAendern->setVisible(!on);
    });
    InsertPage(TSKatalog, QStringLiteral("Katalog"));
}

TFOCSVImportMangel::~TFOCSVImportMangel()
{
    // The lookup goes before the source it shows.
    delete EDKatalog;
    EDKatalog = nullptr;
}

void TFOCSVImportMangel::InitControls()
{
    TFOCSVImportBasis::InitControls();
    // A module that is already set is kept, so the import can also run on one supplied from
    // outside.
    if (!GetDataModule()) SetDataModule(::CreateDataModule<TDMCSVImportMangel>(this));
}

void TFOCSVImportMangel::DataModuleChanged()
{
    // A module of another class gives null: the base is still told, but the lookup stays unbound
    // and CheckPage leaves its decision to the base.
    m_dm = qobject_cast<TDMCSVImportMangel*>(GetDataModule());
    if (m_dm) m_dm->OpenDataSets();
    TFOCSVImportBasis::DataModuleChanged();
    if (!m_dm) return;
    m_srKatalog->SetDataSet(m_dm->TAKatalog);
    EDKatalog->SetLookupSource(m_srKatalog);
    EDKatalog->SetLookupField(QStringLiteral("BEZEICHNUNG"));
    EDKatalog->RefreshText();
}

bool TFOCSVImportMangel::CheckPage(int PageIndex)
{
    if (!m_dm || PageControl()->widget(PageIndex) != TSKatalog)
        return TFOCSVImportBasis::CheckPage(PageIndex);
    const bool neu = RBNeu->isChecked();
    // The lookup shows the catalogue it stands on; its name is what the import looks for.
    QString name = EDName->text();
    // With RBAendern checked and the lookup on "Brandschutz", the call is PrepareKatalog(false,
    // "Brandschutz") and any text in EDName is ignored. A closed or empty catalogue table has no
    // current row to read, so the name is then empty.
    if (!neu)
        name = m_dm->TAKatalog->Active() && !m_dm->TAKatalog->IsEmpty()
                   ? m_dm->TAKatalog->FieldByName(QStringLiteral("BEZEICHNUNG"))->AsString()
                   : QString();
    return m_dm->PrepareKatalog(neu, name);
}

void RegisterTFOCSVImportMangel()
{
    RegisterWindowClass(QStringLiteral("TFOCSVImportMangel"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFOCSVImportMangel>(owner);
    });
}
