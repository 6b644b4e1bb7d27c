#pragma once
// The window of a paper form: it carries the form's pages and its module, and is kept for reuse, so
// closing it only hides it.
#include "shell/windows/FormBasis.h"

class QIODevice;
class QVBoxLayout;
class TDigmaPenData;
class TDMFormularBasis;
class TFRFormularBasis;

class TFOBasisFormular : public TFOBasis
{
    Q_OBJECT

public:
    explicit TFOBasisFormular(QWidget* owner = nullptr,
                              const QString& name = QStringLiteral("FOBasisFormular"));
    ~TFOBasisFormular() override;

    bool HandwritingShown() const { return m_handwritingShown; }
    void MarkHandwritingShown() { m_handwritingShown = true; }
    // The bound module when it is a form module, else nullptr.
    TDMFormularBasis* FormularModule() const;

    // The pages among the window's direct children, in creation order.
    QList<TFRFormularBasis*> Pages() const;

    // The context of the module (RequestData), every page loaded afresh, then the window.
    virtual void ShowForm();
    // With pen mode and a page every page shows what the pen wrote and checks it.
    void SetPenData(TDigmaPenData* Page, bool PenMode);
    void ShowHandwriting(QIODevice& Stream);
    void ShowFormImage();
    void SetInputVisible(bool Visible);
    void SetZoom(int Percent);
    void AfterShow();
    // Every page stores; the answer is the last page's.
    bool Store();
    void FormClose(TCloseAction& Action) override;
    // Before it is shown the window lays out the pages it holds.
    void setVisible(bool visible) override;

protected:
    void childEvent(QChildEvent* event) override;

private:
    // Puts every page not laid out yet below the ones before, each taking an equal share of the client
    // area; a page scrolls its form image itself.
    void TakePages();

    QVBoxLayout* m_pageLayout = nullptr;
    bool m_handwritingShown = false;
};
