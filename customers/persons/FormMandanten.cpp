/*
 * Shows client numbers in one list and the firm numbers of the selected client in another, with
 * buttons that change both through a TDMMandant data module. The handlers do not edit the lists
 * themselves: they call the module and then reload from it, so the display follows what the module
 * returns. A change of selection in the client list refills the firm list. Until the module has
 * been set, the fill methods and button handlers leave without doing anything.
 */
#include "customers/persons/FormMandanten.h"

#include "components/controls/ZPButton.h"
#include "components/edits/ZPEditComponents.h"
#include "customers/persons/DatenMandant.h"
#include "foundation/errors/MessageDlg.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/MessageEdit.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

TFOMandanten::TFOMandanten(QWidget* owner, const QString& name) : TFOBasisMain(owner, name)
{
    setWindowTitle(QStringLiteral("Mandanten anlegen"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Vorhandene Mandanten:"), this), 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Zugeordnete Firmen:"), this), 0, 1);
    LBMandanten = new QListWidget(this);
    LBMandanten->setObjectName(QStringLiteral("LBMandanten"));
    // The list lets the user mark several clients, but SelectedMandant accepts exactly one, so
    // with two marked the firm list is empty and the buttons that need a client do nothing.
    LBMandanten->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LBFirmen = new QListWidget(this);
    LBFirmen->setObjectName(QStringLiteral("LBFirmen"));
    LBFirmen->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(LBMandanten, 1, 0);
    layout->addWidget(LBFirmen, 1, 1);
    auto* text = new QLabel(
        QStringLiteral("Firmennummern werden Mandanten zugeordnet. Die Buchungsjournale summieren die Buchungen "
                       "aller Firmen eines Mandanten. Das Entfernen einer Zuordnung löscht keine Firma."),
        this);
    text->setObjectName(QStringLiteral("LblErklaerung"));
    text->setWordWrap(true);
    layout->addWidget(text, 2, 0, 1, 2);

    auto* buttons = new QWidget(this);
    auto* buttonLayout = new QVBoxLayout(buttons);
    // Captions and hints contain umlauts and are therefore decoded as UTF-8; the object names are
    // plain ASCII.
    const auto button = [&](const char* objectName, const char* caption, const char* hint) {
        auto* b = new QPushButton(QString::fromUtf8(caption), buttons);
        b->setObjectName(QString::fromLatin1(objectName));
        b->setToolTip(QString::fromUtf8(hint));
        buttonLayout->addWidget(b);
        return b;
    };
    BtnNeu = button("BtnNeu", "Neuer Mandant", "Es wird ein neuer Mandant angelegt.");
    BtnLoeschen = button("BtnLoeschen", "Mandant löschen", "Der markierte Mandant wird gelöscht");
    BtnAlleFirmen = button("BtnAlleFirmen", "Alle Firmen zuweisen",
                           "Es werden alle vorhandenen Firmennummern dem aktuellen Mandanten zugeordnet.");
    BtnEntfernen = button("BtnEntfernen", "Zuordnung entfernen",
                          "Die Zuordnung der markierten Firma zum aktuellen Mandanten wird entfernt.");
    buttonLayout->addStretch(1);
    layout->addWidget(buttons, 0, 2, 3, 1);

    // Wraps a handler so that a std::exception ends in ShowError, because Qt does not support
    // exceptions leaving a slot. Direct calls to the handlers bypass this wrapper, and the caller
    // gets the exception.
    const auto guarded = [this](void (TFOMandanten::*step)()) {
        return [this, step] {
            try {
                (this->*step)();
            } catch (const std::exception& e) {
                ShowError(e);
            }
        };
    };
    connect(BtnNeu, &QPushButton::clicked, this, guarded(&TFOMandanten::BtnNeuClick));
    connect(BtnLoeschen, &QPushButton::clicked, this, guarded(&TFOMandanten::BtnLoeschenClick));
    connect(BtnAlleFirmen, &QPushButton::clicked, this, guarded(&TFOMandanten::BtnAlleFirmenClick));
    connect(BtnEntfernen, &QPushButton::clicked, this, guarded(&TFOMandanten::BtnEntfernenClick));
    connect(LBMandanten, &QListWidget::itemSelectionChanged, this, guarded(&TFOMandanten::FillFirmen));
    resize(520, 360);
}

TFOMandanten::~TFOMandanten() = default;

void TFOMandanten::InitControls()
{
    TFOBasisMain::InitControls();
    // A data module that is already set is kept; m_module then stays null until AfterConstruction
    // picks it up.
    if (!GetDataModule()) {
        m_module = ::CreateDataModule<TDMMandant>(this);
        SetDataModule(m_module);
    }
}

void TFOMandanten::AfterConstruction()
{
    TFOBasisMain::AfterConstruction();
    // The cast gives null for a module of another type, and the window then stays empty.
    if (!m_module) m_module = qobject_cast<TDMMandant*>(GetDataModule());
    FillMandanten();
}

void TFOMandanten::FillMandanten()
{
    if (!m_module) return;
    QStringList mandanten;
    // The numbers are read before the list is cleared, so an exception here leaves the old entries
    // visible.
    m_module->ListMandanten(mandanten);
    LBMandanten->clear();
    LBMandanten->addItems(mandanten);
    // Reloading drops the selection along with the old items, so this call empties the firm list.
    FillFirmen();
}

void TFOMandanten::FillFirmen()
{
    LBFirmen->clear();
    int mandant = 0;
    if (!m_module || !SelectedMandant(mandant)) return;
    QStringList firmen;
    m_module->ListFirmen(mandant, firmen);
    LBFirmen->addItems(firmen);
}

bool TFOMandanten::SelectedMandant(int& Mandant) const
{
    const QList<QListWidgetItem*> selected = LBMandanten->selectedItems();
    if (selected.size() != 1) return false;
    bool ok = false;
    // On text that is not a number toInt writes 0, which is also a valid client number; callers
    // must go by the return value.
    Mandant = selected.first()->text().toInt(&ok);
    return ok;
}

bool TFOMandanten::AskMandantNummer(int& Mandant)
{
    // A handler set in AskMandant replaces the dialog. Its number still passes the range check in
    // BtnNeuClick.
    if (AskMandant) return AskMandant(Mandant);
    TMSEdit dialog(this);
    dialog.LblName()->setText(QStringLiteral("Mandanten-Nummer eingeben"));
    dialog.EDKennung()->hide();
    dialog.EDZahl()->SetScale(0);
    dialog.EDZahl()->setFocus();
    if (dialog.exec() != mrOk) return false;
    Mandant = int(dialog.EDZahl()->Value());
    return true;
}

void TFOMandanten::BtnNeuClick()
{
    if (!m_module) return;
    int mandant = 0;
    if (!AskMandantNummer(mandant)) return;
    // The client number is a small integer in the database.
    if (mandant < 0 || mandant > std::numeric_limits<qint16>::max()) {
        MessageDlg(QStringLiteral("Bitte geben Sie eine Mandantennummer von 0 bis 32767 ein."), TMsgDlgType::Error,
                   mbOK);
        return;
    }
    const bool neu = m_module->NewMandant(mandant);
    FillMandanten();
    if (!neu) return;
    // The exact match keeps client 1 from finding 12 or 21.
    const QList<QListWidgetItem*> found = LBMandanten->findItems(QString::number(mandant), Qt::MatchExactly);
    if (!found.isEmpty()) {
        LBMandanten->clearSelection();
        found.first()->setSelected(true);
        LBMandanten->setCurrentItem(found.first());
    }
    FillFirmen();
}

void TFOMandanten::BtnLoeschenClick()
{
    int mandant = 0;
    if (!m_module || !SelectedMandant(mandant)) return;
    m_module->DeleteMandant(mandant);
    // Nothing is selected after the reload, so a second click deletes no further client.
    FillMandanten();
}

void TFOMandanten::BtnAlleFirmenClick()
{
    int mandant = 0;
    if (!m_module || !SelectedMandant(mandant)) return;
    m_module->AssignAllFirms(mandant);
    // Only the firms are reloaded, which keeps the client selected for the next step.
    FillFirmen();
}

void TFOMandanten::BtnEntfernenClick()
{
    int mandant = 0;
    if (!m_module || !SelectedMandant(mandant)) return;
    const QList<QListWidgetItem*> firmen = LBFirmen->selectedItems();
    // With three firms marked none is removed; exactly one must be selected.
    if (firmen.size() != 1) return;
    m_module->RemoveFirm(mandant, firmen.first()->text().toInt());
    FillFirmen();
}

void RegisterMandantenWindow()
{
    RegisterWindowClass(QStringLiteral("TFOMandanten"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOMandanten>(owner); });
}
