/*
 * Extends the inspection window with a module of its own, filters by type and buttons for
 * remedying, findings and reassignment. Button and filter clicks go through Run, so an exception
 * from the module is shown in the window and does not escape into Qt's event loop. The window
 * builds its controls before binding the module, and on destruction it releases everything bound
 * to the module before deleting it. The findings window and, where needed, a private document
 * store are created when first asked for.
 */
#include "inspections/windows/FormFeuerbeschau.h"

#include "components/controls/ZPButton.h"
#include "customers/objects/ObjektEingabeSeams.h"
#include "documents/modules/DatenBlobBasis.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/TDMFIBVater.h"
#include "inspections/records/DatenBasisFeuerbeschau.h"
#include "inspections/windows/FormFBBefunde.h"
#include "inspections/windows/FrameBasisFeuerbeschau.h"
#include "shell/interfaces/WindowFactory.h"

#include <QCheckBox>
#include <QToolBar>
#include <QVariantList>

// Print, save, reload, new and delete of the main window's tool bar.
constexpr TToolButtons kFeuerbeschauButtons = 61;

TFOFeuerbeschau::TFOFeuerbeschau(QWidget* owner)
    : TFOBasisFeuerbeschau(owner, QStringLiteral("FOFeuerbeschau"))
{
    setWindowTitle(QStringLiteral("Feuerbeschau"));
    const auto knopf = [this](const char* name, const char* hinweis, const char* symbol) {
        TZPBitBtn* b = ThemeGlyphButton(name, hinweis, symbol, ToolBar1, 22, QSize(36, 34));
        ToolBar1->addWidget(b);
        return b;
    };
    ToolBar1->addSeparator();
    TBBehoben = knopf("TBBehoben", "Alle Mängel als \"Behoben\" markieren", "dialog-ok-apply");
    TBBefund = knopf("TBBefund", "Befunde zur Feuerbeschau anzeigen", "folder-documents");
    TBChangeObjekt = knopf("TBChangeObjekt", "Anderem Objekt zuweisen", "go-next");
    ToolBar1->addSeparator();
    const auto box = [this](const char* name, const char* text) {
        auto* b = new QCheckBox(QString::fromUtf8(text), ToolBar1);
        b->setObjectName(QString::fromLatin1(name));
        b->setChecked(true);
        ToolBar1->addWidget(b);
        // Unlike toggled, clicked is not emitted by setChecked, so setting a box from code does
        // not filter the list.
        connect(b, &QCheckBox::clicked, this, [this] { CBFilterClick(); });
        return b;
    };
    CBFB = box("CBFB", "Feuerbeschau");
    CBSP = box("CBSP", "Überprüfung");
    connect(TBBehoben, &QAbstractButton::clicked, this, [this] { TBBehobenClick(); });
    connect(TBBefund, &QAbstractButton::clicked, this, [this] { TBBefundClick(); });
    connect(TBChangeObjekt, &QAbstractButton::clicked, this, [this] { TBChangeObjektClick(); });

    m_dm = ::CreateDataModule<TDMFeuerbeschau>(this);
    SetDataModule(m_dm);
    SetToolButtons(kFeuerbeschauButtons);
    SetEnabledToolButtons(kFeuerbeschauButtons);
}

TFOFeuerbeschau::~TFOFeuerbeschau()
{
    // The findings window and the frame hold sources on the module's data sets: they let go first.
    delete m_befunde.data();
    // The frame and then the window give up the module before it is deleted. A findings window
    // that was never opened is a null pointer above, which delete ignores.
    FRFeuerbeschau->SetDataModule(nullptr);
    SetDataModule(nullptr);
    delete m_dm;
}

void TFOFeuerbeschau::SetSourcesActive(bool Active)
{
    for (TZPDataSource* s : {FRFeuerbeschau->SRMaster, FRFeuerbeschau->SRMangel, FRFeuerbeschau->SRPartei,
                             FRFeuerbeschau->SRMitarbeiter})
        s->SetActive(Active);
    // Called by hand after the switch, in both directions, so that the frame reacts to the current
    // row even though the user changed nothing.
    FRFeuerbeschau->DBErledigtIDChange();
}

void TFOFeuerbeschau::RefreshData()
{
    TFOBasisFeuerbeschau::RefreshData();
    // The base reloads first; the sources are switched on afterwards, whatever state they were in.
    SetSourcesActive(true);
}

void TFOFeuerbeschau::showEvent(QShowEvent* event)
{
    TFOBasisFeuerbeschau::showEvent(event);
    // Offscreen and on some window managers a shown window is never activated, so never refreshed.
    SetSourcesActive(true);
}

void TFOFeuerbeschau::ProvideRecordData(int Kind, QObject* Requester)
{
    TFOBasisFeuerbeschau::ProvideRecordData(Kind, Requester);
    data::DataSet* ds = m_dm->TAMaster;
    // Without a current row the three values are null but the message still goes out, so the
    // requester gets an answer. For property 1204 and running number 3 it is [2, 1204, 3, date].
    // Kind makes no difference here.
    const bool zeile = ds->Active() && !ds->IsEmpty();
    const auto wert = [&](const char* name) { return zeile ? NamedValue(*ds, name) : QVariant(); };
    SendProgramMessageTo(MSG_FORMULAR_CONTEXT,
                         QVariantList{2, wert("OBJEKT"), wert("LFDNR"), wert("AnzDatum")}, Requester, this);
}

void TFOFeuerbeschau::ZPSourceMessage(TZPMessage& Mess)
{
    TFOBasisFeuerbeschau::ZPSourceMessage(Mess);
    // A hidden window is left alone, as a save elsewhere must not pull it to the front.
    if (Mess.Msg == MSG_AFTER_SAVE && isVisible()) {
        raise();
        activateWindow();
        setFocus();
    }
}

void TFOFeuerbeschau::FormClose(TCloseAction& Action)
{
    TFOBasisFeuerbeschau::FormClose(Action);
    // Tests the pointer instead of calling Befunde(), which would create the window just to hide
    // it. Hiding it also closes the findings data set.
    if (m_befunde) m_befunde->hide();
}

void TFOFeuerbeschau::TBBehobenClick()
{
    Run([this] { m_dm->SetBehebungsdatum(); });
}

TFOFBBefunde* TFOFeuerbeschau::Befunde()
{
    // The QPointer turns null if the window is destroyed, so the next call makes and binds a new
    // one.
    if (!m_befunde) {
        m_befunde = TFOVater::CreateForm<TFOFBBefunde>(this);
        // As a child widget it would otherwise be drawn inside this window; the flag makes it a
        // window of its own that still belongs to this one.
        m_befunde->setWindowFlag(Qt::Window);
        m_befunde->SRBefunde->SetDataSet(m_dm->TABefunde);
        // Casts sideways from the interface to the QObject that SetBlobdata expects. A null
        // interface stays null and leads to the fallback below.
        QObject* speicher = dynamic_cast<QObject*>(m_dm->GetBlobdata());
        if (!speicher) {
            // Opened from the menu the module has no property window whose store it could use: the
            // findings are then fetched through a store of the window's own, on the module's transactions.
            if (!m_eigenerSpeicher) {
                auto* eigener = ::CreateDataModule<TDMBlobBasis>(this);
                // Each transaction is handed over only if the module has one; otherwise the store
                // keeps what it was created with.
                if (m_dm->Transaction()) eigener->SetTransaction(m_dm->Transaction());
                if (m_dm->ReadTransaction()) eigener->SetReadTransaction(m_dm->ReadTransaction());
                m_eigenerSpeicher = eigener;
            }
            speicher = m_eigenerSpeicher;
        }
        m_befunde->SetBlobdata(speicher);
    }
    return m_befunde;
}

void TFOFeuerbeschau::TBBefundClick()
{
    Run([this] {
        TFOFBBefunde* befunde = Befunde();
        befunde->show();
        // Showing an already visible window changes nothing, so raise is what brings it out from
        // behind others.
        befunde->raise();
    });
}

void TFOFeuerbeschau::TBChangeObjektClick()
{
    Run([this] { m_dm->ChangeObjekt(); });
}

void TFOFeuerbeschau::CBFilterClick()
{
    Run([this] {
        // Both states are passed on whichever box was clicked: with CBFB off and CBSP on, the
        // module gets false and then true.
        m_dm->SetShowFeuerbeschau(CBFB->isChecked());
        m_dm->SetShowUeberpruefung(CBSP->isChecked());
    });
}

void RegisterTFOFeuerbeschau()
{
    RegisterWindowClass(QStringLiteral("TFOFeuerbeschau"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFOFeuerbeschau>(owner);
    });
}
