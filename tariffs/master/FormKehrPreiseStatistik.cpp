/*
 * Lets the user start a price calculation for one year, over all objects or one pool, and shows
 * its progress. The work is done in the data module's Execute, which runs on the window's own
 * thread; the progress callback processes pending events, and that keeps the cancel button usable.
 * Because those events can also include a request to close the window, m_laeuft marks the run and
 * FormCloseQuery refuses while it is set. After the run the changed objects can be written to a
 * pool, and the user is reminded to save.
 */
#include "tariffs/master/FormKehrPreiseStatistik.h"

#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/BusyCursor.h"
#include "foundation/errors/MessageDlg.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/IObjektpoolDialog.h"
#include "shell/interfaces/ShellParts.h"
#include "shell/interfaces/WindowFactory.h"
#include "tariffs/master/DatenKehrPreiseStatistik.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QVBoxLayout>
#include <memory>

namespace {

// The federal state whose installations cap the yearly sweep price.
constexpr int kLandKaernten = 8;

} // namespace

TFOKehrPreiseStatistik::TFOKehrPreiseStatistik(QWidget* owner)
    : TFOBasisMain(owner, QStringLiteral("FOKehrPreiseStatistik"))
{
    setWindowTitle(QStringLiteral("Preisstatistik aktualisieren"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);

    auto* lblJahr = new QLabel(QStringLiteral("Jahr:"), this);
    m_edJahr = new QSpinBox(this);
    m_edJahr->setObjectName(QStringLiteral("EDJahr"));
    m_edJahr->setRange(1998, 2100);
    // qBound keeps the option's value within the range of the spin box: 0 becomes 1998, 2150
    // becomes 2100, and 2024 stays as it is.
    m_edJahr->setValue(qBound(1998, GetOptionInt(1), 2100));
    lblJahr->setBuddy(m_edJahr);
    auto* jahrZeile = new QHBoxLayout;
    jahrZeile->addWidget(lblJahr);
    jahrZeile->addWidget(m_edJahr);
    jahrZeile->addStretch(1);
    grid->addLayout(jahrZeile, 0, 0, 1, 2);

    m_rbAlle = new QRadioButton(QStringLiteral("Alle Objekte"), this);
    m_rbAlle->setObjectName(QStringLiteral("RBAlle"));
    m_rbAlle->setChecked(true);
    grid->addWidget(m_rbAlle, 1, 0, 1, 2);
    m_rbPool = new QRadioButton(QStringLiteral("Ausgewähltes Objektpool"), this);
    m_rbPool->setObjectName(QStringLiteral("RBPool"));
    grid->addWidget(m_rbPool, 2, 0, 1, 2);
    m_srPool = new TZPDataSource(this);
    m_srPool->setObjectName(QStringLiteral("SRPool"));
    m_edPool = new TZPLookupEdit(this);
    m_edPool->setObjectName(QStringLiteral("EDPool"));
    m_edPool->setToolTip(QStringLiteral("Name des Pools"));
    m_edPool->SetTrackLookup(true);
    m_edPool->setMinimumWidth(260);
    m_edPool->setVisible(false);
    grid->addWidget(m_edPool, 3, 0, 1, 2);
    // The two radio buttons share a parent and exclude each other. Choosing RBAlle therefore
    // unchecks RBPool, and this one connection also hides the edit again, with an = false.
    connect(m_rbPool, &QRadioButton::toggled, this, [this](bool an) { poolWaehlen(an); });

    m_cbDeckelung = new QCheckBox(QStringLiteral("Deckelung anlegen"), this);
    m_cbDeckelung->setObjectName(QStringLiteral("CBDeckelung"));
    m_cbDeckelung->setToolTip(QStringLiteral(
        "Berechnet für das angegebene Jahr die Deckelung. Voraussetzung: Tarif KDeckel muss existieren!"));
    // Only Carinthia caps the sweep price; the installation's state does not change while the window lives.
    m_deckelungErlaubt = GetConfiguredLand() == kLandKaernten;
    m_cbDeckelung->setVisible(m_deckelungErlaubt);
    grid->addWidget(m_cbDeckelung, 4, 0, 1, 2);

    m_fortschritt = new QProgressBar(this);
    m_fortschritt->setObjectName(QStringLiteral("Fortschritt"));
    m_fortschritt->setRange(0, 100);
    m_fortschritt->setValue(0);
    layout->addWidget(m_fortschritt);
    m_lblObjekt = new QLabel(this);
    m_lblObjekt->setObjectName(QStringLiteral("LblObjekt"));
    m_lblObjekt->setMinimumWidth(200);
    layout->addWidget(m_lblObjekt);
    layout->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_btnDurchfuehren = new QPushButton(QStringLiteral("Durchführen"), this);
    m_btnDurchfuehren->setObjectName(QStringLiteral("BtnDurchfuehren"));
    m_btnDurchfuehren->setToolTip(
        QStringLiteral("Legt das Jahr neu bzw. aktualisiert die Daten gemäß den Einstellungen im Vorjahr."));
    buttons->addWidget(m_btnDurchfuehren);
    m_btnAbbruch = new QPushButton(QStringLiteral("Abbruch"), this);
    m_btnAbbruch->setObjectName(QStringLiteral("BtnAbbruch"));
    m_btnAbbruch->setVisible(false);
    buttons->addWidget(m_btnAbbruch);
    m_btnSchliessen = new QPushButton(QStringLiteral("Schließen"), this);
    m_btnSchliessen->setObjectName(QStringLiteral("BtnSchliessen"));
    buttons->addWidget(m_btnSchliessen);
    layout->addLayout(buttons);

    connect(m_btnDurchfuehren, &QPushButton::clicked, this, [this] { BtnDurchfuehrenClick(); });
    // During a run this click is delivered by the processEvents call in the progress callback, so
    // it arrives while Execute is still on the stack.
    connect(m_btnAbbruch, &QPushButton::clicked, this, [this] {
        if (m_dm) m_dm->Abbrechen();
    });
    connect(m_btnSchliessen, &QPushButton::clicked, this, [this] { close(); });
    resize(420, 300);
}

TFOKehrPreiseStatistik::~TFOKehrPreiseStatistik() = default;

void TFOKehrPreiseStatistik::InitControls()
{
    TFOBasisMain::InitControls();
    SetToolButtons(ToolButton(tbSave));
    SetEnabledToolButtons(ToolButton(tbSave));
    // A module that is already set is kept; a new one is created only when there is none.
    if (!GetDataModule()) {
        m_dm = ::CreateDataModule<TDMKehrPreiseStatistik>(this);
        SetDataModule(m_dm);
    }
}

void TFOKehrPreiseStatistik::DataModuleChanged()
{
    TFOBasisMain::DataModuleChanged();
    // The cast gives null for a module of another type, and BtnDurchfuehrenClick then does
    // nothing.
    m_dm = qobject_cast<TDMKehrPreiseStatistik*>(GetDataModule());
    if (!m_dm) return;
    m_srPool->SetDataSet(m_dm->TAPool);
    m_edPool->SetLookupSource(m_srPool);
    m_edPool->SetLookupField(QStringLiteral("BEZEICHNUNG"));
    // The callback captures this window, so the module must not call it after the window is gone.
    m_dm->OnFortschritt = [this](const QString& Objekt, int Prozent) {
        m_fortschritt->setValue(Prozent);
        m_lblObjekt->setText(Objekt);
        // This is where "Abbruch" is heard.
        QApplication::processEvents();
    };
}

void TFOKehrPreiseStatistik::FormCloseQuery(bool& CanClose)
{
    // Disabling BtnSchliessen does not cover the title bar's close button, whose event can arrive
    // through processEvents in the middle of a run.
    if (m_laeuft) {
        CanClose = false;
        return;
    }
    TFOBasisMain::FormCloseQuery(CanClose);
}

void TFOKehrPreiseStatistik::poolWaehlen(bool an)
{
    m_edPool->setVisible(an);
    // The pool list is loaded when RBPool is first chosen and then stays open. Switching to RBAlle
    // and back therefore keeps the text already entered, because the clearing below is skipped.
    if (!an || !m_dm || m_dm->TAPool->Active()) return;
    try {
        m_dm->TAPool->Open();
        // The lookup shows the list's first pool; the user has chosen none yet.
        m_edPool->SetText(QString());
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

int TFOKehrPreiseStatistik::gewaehlterPool() const
{
    // Uses m_dm without a test, so the caller must have made sure that a module is there.
    const QString name = m_edPool->Text().trimmed();
    data::DataSet* pool = m_dm->TAPool;
    if (name.isEmpty() || !pool->Active() || pool->IsEmpty()) return -1;
    // The current row is compared first, and Locate moves the dataset only when the names differ.
    // A typed name that matches no pool gives -1.
    if (NamedText(pool, "BEZEICHNUNG") != name && !pool->Locate(QStringLiteral("BEZEICHNUNG"), name))
        return -1;
    return NamedValue(pool, "ID").toInt();
}

void TFOKehrPreiseStatistik::BtnDurchfuehrenClick()
{
    if (!m_dm) return;
    // 1.
    auto cursor = std::make_unique<TBusyCursor>();
    // The buttons are switched and m_laeuft is set before Execute, since the first progress report
    // can already deliver clicks.
    m_btnDurchfuehren->setVisible(false);
    m_btnAbbruch->setVisible(true);
    m_btnSchliessen->setEnabled(false);
    m_laeuft = true;
    // Restores the window on every way out, including the return in the catch block. The guard is
    // declared after cursor, which it holds by reference, so it is destroyed first and the
    // reference is still valid. Resetting an already empty cursor has no effect. Since the guard
    // runs only at the end of the method, the window still counts as running while the message
    // boxes below are open.
    const auto zurueck = qScopeGuard([this, &cursor] {
        m_laeuft = false;
        cursor.reset();
        m_btnAbbruch->setVisible(false);
        m_btnDurchfuehren->setVisible(true);
        m_btnSchliessen->setEnabled(true);
    });
    // 2.
    QVariant pool;
    // With RBAlle the QVariant stays invalid. With RBPool it always holds a number, -1 if no pool
    // was found, so the two cases remain distinct for Execute.
    if (m_rbPool->isChecked()) pool = gewaehlterPool();
    try {
        // 3.
        m_dm->Execute(m_edJahr->value(), pool, m_deckelungErlaubt && m_cbDeckelung->isChecked());
        // 4.
        const QStringList geaendert = m_dm->GeaenderteObjekte();
        // Without changed objects the question is not asked. No and Cancel have the same effect:
        // the pool is skipped and the closing message still appears.
        if (!geaendert.isEmpty() &&
            MessageDlg(QStringLiteral("Sollen alle geänderten Objekte in ein Objektpool geschrieben werden?"),
                       TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel) == mrYes) {
            std::unique_ptr<IObjektpoolDialog> dialog(
                CreateShellPart<IObjektpoolDialog>(QStringLiteral("TDLGObjektpool"), this));
            // The keys are written only if the dialog could be created and was confirmed. The
            // unique_ptr deletes it at the end of this block, before the window that is its parent
            // could.
            if (dialog && dialog->Execute()) dialog->WriteKeys(geaendert, QStringLiteral("OBJEKT"));
        }
    } catch (const std::exception& e) {
        // The rows written so far wait for the user's save or undo.
        cursor.reset();
        ShowError(e);
        return;
    }
    // 5.
    cursor.reset();
    MessageDlg(QStringLiteral("Fertig! - Bitte jetzt speichern!"), TMsgDlgType::Information);
}

void RegisterTFOKehrPreiseStatistik()
{
    RegisterWindowClass(QStringLiteral("TFOKehrPreiseStatistik"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFOKehrPreiseStatistik>(owner);
    });
}
