/*
 * Lets the user pick one appointment type from a modal list. The constructor lays out the list and
 * the two buttons and then fills the list from the global default data, keeping each type's ID in
 * its entry's user role. The caller shows the dialog and, once it ended with OK or a double click,
 * asks GetTermintyp, which hands back that stored ID and not the name on screen.
 */
#include "tariffs/documentwindows/MsgTermintyp.h"

#include "components/controls/ZPButton.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMLoadDefault.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>

namespace {

constexpr int kListeBreite = 400;
constexpr int kZeilenHoehe = 18;

} // namespace

TMSTermintyp::TMSTermintyp(QWidget* parent) : TMSVater(parent)
{
    setObjectName(QStringLiteral("MSTermintyp"));
    setWindowTitle(QStringLiteral("Termintyp ändern"));
    auto* grid = new QGridLayout(this);
    auto* frage = new QLabel(QStringLiteral("Bitte gewünschten Termintyp auswählen:"), this);
    frage->setObjectName(QStringLiteral("LblTermintyp"));
    grid->addWidget(frage, 0, 0, 1, 3);
    LBTermintypen = new QListWidget(this);
    LBTermintypen->setObjectName(QStringLiteral("LBTermintypen"));
    // Two columns: the entries run down the first column and on into the second.
    LBTermintypen->setFlow(QListView::TopToBottom);
    LBTermintypen->setWrapping(true);
    LBTermintypen->setResizeMode(QListView::Adjust);
    // A cell is 400 / 2 - 4 = 196 pixels wide, so two columns take 392 of the list's 400 and 8
    // remain for the frame; wider cells would push the second column out.
    LBTermintypen->setGridSize(QSize(kListeBreite / 2 - 4, kZeilenHoehe));
    LBTermintypen->setFixedWidth(kListeBreite);
    LBTermintypen->setMinimumHeight(200);
    connect(LBTermintypen, &QListWidget::itemDoubleClicked, this, [this] { LBTermintypenDblClick(); });
    grid->addWidget(LBTermintypen, 1, 0, 1, 3);
    BtnCancel = AddButton("BtnCancel", QStringLiteral("Abbrechen"), TZPBitBtnKind::bkCancel);
    BtnOK = AddButton("BtnOK", QStringLiteral("OK"), TZPBitBtnKind::bkOK);
    grid->addWidget(BtnCancel, 2, 1);
    grid->addWidget(BtnOK, 2, 2);
    grid->setColumnStretch(0, 1);
    FillTermintypen();
}

TMSTermintyp::~TMSTermintyp() = default;

void TMSTermintyp::FillTermintypen()
{
    LBTermintypen->clear();
    TDMLoadDefault* vorgaben = TDMLoadDefault::Global();
    // Without default data the list stays empty and GetTermintyp can only return Null.
    if (!vorgaben) return;
    for (const QString& name : vorgaben->GetTermintypNamen()) {
        auto* item = new QListWidgetItem(name, LBTermintypen);
        item->setData(Qt::UserRole, vorgaben->GetTermintypID(name));
    }
}

QVariant TMSTermintyp::GetTermintyp() const
{
    for (int i = 0; i < LBTermintypen->count(); ++i)
        if (LBTermintypen->item(i)->isSelected()) return LBTermintypen->item(i)->data(Qt::UserRole);
    return {};
}

void TMSTermintyp::LBTermintypenDblClick()
{
    done(mrOk);
}
