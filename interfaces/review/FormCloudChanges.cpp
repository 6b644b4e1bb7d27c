/*
 * Shows cloud changes in a grid, repeats the current one in a header and compares its field values
 * in a tree. InitControls sees to it that a data module exists, and DataModuleChanged ties the
 * module's TAMaster to the one source that grid and header share. That source's dataChanged signal
 * drives cloudIdChanged, which remembers the last CLOUDID and has the tree refilled when another
 * record becomes current. Both buttons go through approve to the module, and the grid then
 * repaints from the APPROVAL values.
 */
#include "interfaces/review/FormCloudChanges.h"
#include "interfaces/review/ReviewColumns.h"

#include "components/controls/ZPDBText.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "interfaces/review/DatenCloudChanges.h"
#include "platform/data/Field.h"
#include "shell/interfaces/WindowFactory.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

// Only widgets and connections are made here. m_dm stays null until DataModuleChanged, so the
// handlers connected below check it before they touch data.
TFOCloudChanges::TFOCloudChanges(QWidget* owner) : TFOBasisMain(owner, QStringLiteral("FOCloudChanges"))
{
    setWindowTitle(QStringLiteral("Änderungen aus der Cloud"));
    resize(1100, 640);
    m_srMaster = new TZPDataSource(this);
    m_srMaster->setObjectName(QStringLiteral("SRMaster"));
    auto* layout = new QVBoxLayout(this);

    auto* header = new QGroupBox(QStringLiteral("Änderung"), this);
    header->setObjectName(QStringLiteral("PAHeader"));
    auto* headerLayout = new QHBoxLayout(header);
    QFormLayout* forms[2] = {new QFormLayout, new QFormLayout};
    int i = 0;
    for (const auto& [field, caption] :
         {std::pair{"OBJEKT", "Objekt:"}, std::pair{"TITELNAME", "Name:"}, std::pair{"NAME2", "Name 2:"},
          std::pair{"NAME3", "Name 3:"}, std::pair{"ADRESSE", "Adresse:"}, std::pair{"PLZ", "Plz:"},
          std::pair{"ORT", "Ort:"}, std::pair{"StrTyp", "Art:"}}) {
        auto* text = new TDBText(header);
        text->setObjectName(QStringLiteral("DB") + QString::fromLatin1(field));
        text->SetDataSource(m_srMaster);
        text->SetDataField(QString::fromLatin1(field));
        // Integer division spreads the eight rows over two columns: i = 0 to 3 (OBJEKT to NAME3)
        // go to forms[0], i = 4 to 7 (ADRESSE to StrTyp) to forms[1]. A ninth pair would give
        // index 2, past the end of the array.
        forms[i++ / 4]->addRow(QString::fromUtf8(caption), text);
    }
    headerLayout->addLayout(forms[0], 1);
    headerLayout->addLayout(forms[1], 1);
    layout->addWidget(header);

    auto* buttons = new QHBoxLayout;
    BtnOK = new QPushButton(QStringLiteral("Annehmen"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setToolTip(QStringLiteral("Akzeptiert die aktuelle Änderung"));
    BtnCancel = new QPushButton(QStringLiteral("Zurücksetzen"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setToolTip(QStringLiteral("Setzt den Datensatz wieder auf den alten Wert"));
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancelClick(); });

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    Grid = new TZPXDBGrid(splitter);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetColumns(ReviewColumns({{"OBJEKT", "Objekt"},
                                    {"TITELNAME", "Name"},
                                    {"ADRESSE", "Adresse"},
                                    {"PLZ", "Plz", 50},
                                    {"ORT", "Ort"},
                                    {"NAME2", "Name2"},
                                    {"NAME3", "Name3"},
                                    {"StrTyp", "Art", 130},
                                    {"USER_NAME", "Benutzer"},
                                    {"CHANGE_TIME", "Geändert", 125}}));
    Grid->SetDataSource(m_srMaster);
    // The colour comes from the current record of TAMaster, so the row being painted has to be the
    // current one while this runs. Values other than A and D keep the background passed in.
    Grid->OnPaintColumnCell = [this](int, QColor& background, QColor&) {
        if (!m_dm) return;
        const QString approval = NamedText(m_dm->TAMaster, "APPROVAL");
        if (approval == QLatin1String("A"))
            background = Qt::green;
        else if (approval == QLatin1String("D"))
            background = Qt::red;
    };
    LVFields = new QTreeWidget(splitter);
    LVFields->setObjectName(QStringLiteral("LVFields"));
    LVFields->setRootIsDecorated(false);
    LVFields->setHeaderLabels(
        {QStringLiteral("Feld"), QStringLiteral("Aktuell"), QStringLiteral("Alte Version")});
    LVFields->header()->setSectionResizeMode(QHeaderView::Interactive);
    LVFields->setColumnWidth(0, 130);
    LVFields->setColumnWidth(1, 150);
    splitter->addWidget(Grid);
    splitter->addWidget(LVFields);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);
    // A notification that names a single field is ignored; only one without a field can mean that
    // another record is current.
    connect(m_srMaster, &data::DataSource::dataChanged, this, [this](data::Field* field) {
        if (!field) cloudIdChanged();
    });
}

TFOCloudChanges::~TFOCloudChanges() = default;

void TFOCloudChanges::InitControls()
{
    TFOBasisMain::InitControls();
    SetToolButtons(ToolButton(tbSave));
    SetEnabledToolButtons(ToolButton(tbSave));
    // A module that is already set is kept; a new one is created only when there is none.
    if (!GetDataModule()) SetDataModule(::CreateDataModule<TDMCloudChanges>(this));
}

void TFOCloudChanges::DataModuleChanged()
{
    TFOBasisMain::DataModuleChanged();
    // The cast yields null for a module of another type, and the window then stays unbound. The
    // closing UpdateControls fills the tree for the first record without waiting for a
    // notification.
    m_dm = qobject_cast<TDMCloudChanges*>(GetDataModule());
    if (!m_dm) return;
    m_srMaster->SetDataSet(m_dm->TAMaster);
    if (!m_dm->TAMaster->Active()) m_dm->TAMaster->Open();
    UpdateControls();
}

void TFOCloudChanges::UpdateControls()
{
    TFOBasisMain::UpdateControls();
    // Runs after the base class, so the source ends up enabled whatever the base method did.
    m_srMaster->SetEnabled(true);
    cloudIdChanged();
}

void TFOCloudChanges::cloudIdChanged()
{
    if (!m_dm || !m_dm->TAMaster->Active()) return;
    // An empty list counts as an invalid id. Going from id 7 to id 8 refills the tree, a repeated
    // notification for 8 returns early, and losing the last record refills it once more.
    const QVariant id = m_dm->TAMaster->IsEmpty() ? QVariant() : NamedValue(m_dm->TAMaster, "CLOUDID");
    if (id == m_cloudId) return;
    // Stored before the call, so a failing ShowFields reports its error once and not again with
    // every notification for the same record.
    m_cloudId = id;
    try {
        m_dm->ShowFields(LVFields);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOCloudChanges::approve(bool Accept)
{
    if (!m_dm) return;
    try {
        m_dm->Approve(Accept);
    } catch (const std::exception& e) {
        ShowError(e);
    }
    // Repaints after a failure too, because the colours are read from APPROVAL during painting and
    // nothing else here asks for them.
    Grid->viewport()->update();
}

void TFOCloudChanges::BtnOKClick()
{
    approve(true);
}

void TFOCloudChanges::BtnCancelClick()
{
    approve(false);
}

void RegisterTFOCloudChanges()
{
    RegisterWindowClass(QStringLiteral("TFOCloudChanges"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFOCloudChanges>(owner);
    });
}
