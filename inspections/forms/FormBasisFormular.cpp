/*
 * Drives the pages of one form window as a group. The pages are looked up among the direct
 * children on each call, so no separate list has to be kept in step. For a pen page, SetPenData
 * comes first and ShowForm second, which lets the module select its records before the pages load.
 * Layout happens both when a child is polished and before the window is shown.
 */
#include "inspections/forms/FormBasisFormular.h"

#include "inspections/forms/DatenFormularBasis.h"
#include "inspections/forms/FrameFormularBasis.h"

#include <QChildEvent>
#include <QIODevice>
#include <QVBoxLayout>

TFOBasisFormular::TFOBasisFormular(QWidget* owner, const QString& name)
    : TFOBasis(owner, name), m_pageLayout(new QVBoxLayout(this))
{
    m_pageLayout->setContentsMargins(0, 0, 0, 0);
    m_pageLayout->setSpacing(0);
}

TFOBasisFormular::~TFOBasisFormular() = default;

TDMFormularBasis* TFOBasisFormular::FormularModule() const
{
    return qobject_cast<TDMFormularBasis*>(GetDataModule());
}

QList<TFRFormularBasis*> TFOBasisFormular::Pages() const
{
    return findChildren<TFRFormularBasis*>(Qt::FindDirectChildrenOnly);
}

// All pages are reloaded before the first AfterShow runs, so that step can count on its sibling
// pages being loaded. The window itself appears last, already filled.
void TFOBasisFormular::ShowForm()
{
    // The context arrives synchronously, so the pages load from the records it selected.
    if (TDMFormularBasis* module = FormularModule()) module->RequestData();
    const QList<TFRFormularBasis*> pages = Pages();
    for (TFRFormularBasis* page : pages) {
        page->ResetDone();
        page->Reload();
    }
    for (TFRFormularBasis* page : pages)
        page->AfterShow();
    show();
}

// The module gets mode and page before the pages enter the pen view. A null page only withdraws
// the reader and leaves the pages as they are.
void TFOBasisFormular::SetPenData(TDigmaPenData* Page, bool PenMode)
{
    if (TDMFormularBasis* module = FormularModule()) {
        module->PenMode = PenMode;
        module->SetPenData(Page);
    }
    if (PenMode && Page)
        for (TFRFormularBasis* page : Pages())
            page->EnterPenView();
}

void TFOBasisFormular::ShowHandwriting(QIODevice& Stream)
{
    for (TFRFormularBasis* page : Pages()) {
        // Each page reads the same stream, so it is rewound; otherwise the second page would start
        // where the first stopped.
        if (!Stream.isSequential()) Stream.seek(0);
        page->ShowHandwriting(Stream);
    }
    m_handwritingShown = true;
}

void TFOBasisFormular::ShowFormImage()
{
    for (TFRFormularBasis* page : Pages())
        page->ShowFormImage();
    m_handwritingShown = false;
}

void TFOBasisFormular::SetInputVisible(bool Visible)
{
    for (TFRFormularBasis* page : Pages())
        page->SetInputVisible(Visible);
}

void TFOBasisFormular::SetZoom(int Percent)
{
    for (TFRFormularBasis* page : Pages())
        page->SetZoom(Percent);
}

void TFOBasisFormular::AfterShow()
{
    for (TFRFormularBasis* page : Pages())
        page->AfterShow();
}

// A page that answers false does not keep the later ones from storing; a window without pages
// answers false.
bool TFOBasisFormular::Store()
{
    bool stored = false;
    for (TFRFormularBasis* page : Pages())
        stored = page->Store();
    return stored;
}

void TFOBasisFormular::TakePages()
{
    // Pages already in the layout are skipped, which makes repeated calls from childEvent and
    // setVisible harmless.
    for (TFRFormularBasis* page : Pages())
        if (m_pageLayout->indexOf(page) < 0) m_pageLayout->addWidget(page, 1);
}

void TFOBasisFormular::setVisible(bool visible)
{
    if (visible) TakePages();
    TFOBasis::setVisible(visible);
}

void TFOBasisFormular::childEvent(QChildEvent* event)
{
    // A page announces itself while it is still being built; only once polished is it known as a page.
    if (event->type() == QEvent::ChildPolished) TakePages();
    TFOBasis::childEvent(event);
}

void TFOBasisFormular::FormClose(TCloseAction& Action)
{
    // The window and its module live until their owner frees them; the form is shown again later.
    Action = TCloseAction::Hide;
}
