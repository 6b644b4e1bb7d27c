/*
 * Offers a list of appointments for a choice and reports whether one was taken. The caller hands
 * over the data set with SetTerminListe and then calls ShowModal, which processes events in a loop
 * of its own until the window is hidden. A double-click or Enter runs Auswaehlen, which notes mrOk
 * and closes; what was taken is the current record of that data set.
 */
#include "planning/appointments/FormTerminAuswahl.h"

#include "components/controls/ZPFormStorage.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/data/DataSet.h"
#include "shell/interfaces/WindowFactory.h"

#include <QEventLoop>
#include <QPointer>
#include <QVBoxLayout>

TFOTerminAuswahl::TFOTerminAuswahl(QWidget* owner) : TFOVater(owner, QStringLiteral("FOTerminAuswahl"))
{
    setWindowTitle(QStringLiteral("Terminauswahl"));
    SetFormStorageActive(true);
    FormStorage()->SetAppStoragePath(QStringLiteral("TerminAuswaehlen\\"));
    SRTermine = new TZPDataSource(this);
    SRTermine->setObjectName(QStringLiteral("SRTermine"));
    Grid = new TZPXDBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetDataSource(SRTermine);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->SetLayoutSection(QStringLiteral("Kontobeleg"));
    m_gridStorage = new TZPAppStorage(this);
    m_gridStorage->SetRoot(QStringLiteral("Ruvexa"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Grid);
    Grid->OnDblClick = [this] { Auswaehlen(); };
    Grid->OnKeyDown = [this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) Auswaehlen();
    };
    resize(300, 360);
}

TFOTerminAuswahl::~TFOTerminAuswahl()
{
    Grid->OnDblClick = nullptr;
    Grid->OnKeyDown = nullptr;
}

void TFOTerminAuswahl::SetTerminListe(data::DataSet* Liste)
{
    SRTermine->SetDataSet(Liste);
    // The stored columns are applied only to an open data set; a null or closed one is just
    // attached.
    if (Liste && Liste->Active()) {
        try {
            Grid->LoadLayout(*m_gridStorage);
        } catch (const std::exception&) {
            // Without the stored columns the grid shows the data set's own.
        }
    }
}

int TFOTerminAuswahl::ShowModal()
{
    // Preset, so closing the window without Auswaehlen counts as cancelled.
    m_ergebnis = mrCancel;
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop schleife;
    // Events handled in the loop can delete the window; the guard then ends the loop and yields
    // mrCancel without touching the dead object.
    QPointer<TFOTerminAuswahl> guard(this);
    connect(this, &QObject::destroyed, &schleife, &QEventLoop::quit);
    while (guard && isVisible())
        schleife.processEvents(QEventLoop::WaitForMoreEvents);
    return guard ? m_ergebnis : int(mrCancel);
}

void TFOTerminAuswahl::Auswaehlen()
{
    data::DataSet* ds = SRTermine->DataSet();
    // Without a current appointment nothing is taken and the window stays open.
    if (!ds || !ds->Active() || ds->IsEmpty()) return;
    m_ergebnis = mrOk;
    close();
}

void RegisterTFOTerminAuswahl()
{
    RegisterWindowClass(QStringLiteral("TFOTerminAuswahl"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFOTerminAuswahl>(owner);
    });
}
