/*
 * Shows one defect's details in a window around the defect frame and keeps the heights of two
 * splitter panes between sessions. Heights go from storeHeights into the form storage and come
 * back through FormStorageAfterRestorePlacement, which has mdSetHeight turn them into splitter
 * sizes. Showing or activating the window switches the frame's data sources on, and hiding it
 * switches the defect source off. Closing first moves the focus, so that pending input reaches the
 * record.
 */
#include "inspections/windows/FormMangelDetail.h"

#include "components/controls/ZPFormStorage.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "foundation/data/ZPDataSource.h"
#include "inspections/windows/FrameMangel.h"
#include "shell/interfaces/WindowFactory.h"

#include <QCloseEvent>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// Used twice: as the registered default and as the substitute when the stored height is 0 or less.
constexpr int kPanel2Height = 120;
constexpr int kGesetzHeight = 60;

// Sets the height of one pane of a vertical splitter, the others taking the rest.
void mdSetHeight(QSplitter* splitter, int index, int height)
{
    // Sizes of 400 and 100 with index 1 and height 120 become 380 and 120, so the total stays 500.
    // A missing pane or a height of 0 or less changes nothing.
    QList<int> sizes = splitter->sizes();
    if (index >= sizes.size() || height <= 0) return;
    int total = 0;
    for (int s : sizes) total += s;
    // Before the first layout the sizes can add up to 0; the splitter's own height then serves as
    // the total.
    if (total <= 0) total = splitter->height();
    // A height above the total leaves 0 for the others, not a negative size.
    const int rest = qMax(0, total - height);
    const int others = sizes.size() - 1;
    for (int i = 0; i < sizes.size(); ++i) sizes[i] = i == index ? height : (others ? rest / others : 0);
    splitter->setSizes(sizes);
}

} // namespace

TFOMangelDetail::TFOMangelDetail(QWidget* owner, const QString& name) : TFOVater(owner, name)
{
    setWindowTitle(QStringLiteral("Mangeldetails"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    FRMangel = new TFRMangel(this);
    layout->addWidget(FRMangel);
    SetFormStorageActive(true);
    FormStorage()->SetAppStoragePath(QStringLiteral("FOMangelDetail\\"));
    FormStorage()->AddStoredValue(QStringLiteral("Panel2Height"), kPanel2Height);
    FormStorage()->AddStoredValue(QStringLiteral("DBGesetzHeight"), kGesetzHeight);
    FormStorage()->BeforeSavePlacement = [this] { storeHeights(); };
    resize(420, 520);
}

TFOMangelDetail::~TFOMangelDetail() = default;

void TFOMangelDetail::AfterConstruction()
{
    TFOVater::AfterConstruction();
    // Sets the pane heights right after construction, even if no placement has been restored yet.
    // Running it again later does no harm, as it only reads stored values and sets sizes.
    FormStorageAfterRestorePlacement();
}

void TFOMangelDetail::FormStorageAfterRestorePlacement()
{
    TFOVater::FormStorageAfterRestorePlacement();
    const int panel2 = FormStorage()->StoredValue(QStringLiteral("Panel2Height")).toInt();
    const int gesetz = FormStorage()->StoredValue(QStringLiteral("DBGesetzHeight")).toInt();
    mdSetHeight(FRMangel->Splitter, 1, panel2 > 0 ? panel2 : kPanel2Height);
    mdSetHeight(FRMangel->Panel2, 1, gesetz > 0 ? gesetz : kGesetzHeight);
}

void TFOMangelDetail::storeHeights()
{
    // value(1) yields 0 if there is no second pane, and a collapsed pane also counts as 0; on
    // restoring, both lead to the default height.
    FormStorage()->SetStoredValue(QStringLiteral("Panel2Height"), FRMangel->Splitter->sizes().value(1));
    FormStorage()->SetStoredValue(QStringLiteral("DBGesetzHeight"), FRMangel->Panel2->sizes().value(1));
}

void TFOMangelDetail::setSourcesActive(bool Active)
{
    for (TZPDataSource* source : {FRMangel->SRMangel, FRMangel->SRTermin, FRMangel->SRPartei})
        source->SetActive(Active);
}

void TFOMangelDetail::changeEvent(QEvent* event)
{
    TFOVater::changeEvent(event);
    // Losing activation raises the same event, hence the second condition.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) setSourcesActive(true);
}

void TFOMangelDetail::showEvent(QShowEvent* event)
{
    TFOVater::showEvent(event);
    // Offscreen and on some window managers a shown window is never activated.
    setSourcesActive(true);
}

void TFOMangelDetail::hideEvent(QHideEvent* event)
{
    FRMangel->SRMangel->SetActive(false);
    TFOVater::hideEvent(event);
}

void TFOMangelDetail::closeEvent(QCloseEvent* event)
{
    if (isVisible()) {
        // Through the running number and the creation date, so that the control being edited hands
        // its text to the record before the window goes.
        FRMangel->DBLfdNr->setFocus();
        // Two steps are needed: if the cursor is already in DBLfdNr, the first setFocus changes
        // nothing, and only this one makes that control lose the focus.
        FRMangel->DBErfassung->setFocus();
        FormDeactivate();
    }
    TFOVater::closeEvent(event);
}

void RegisterTFOMangelDetail()
{
    RegisterWindowClass(QStringLiteral("TFOMangelDetail"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOMangelDetail>(owner); });
}
