#pragma once
// The window of a paper form: it carries the form's pages and its module, and is kept for reuse, so
// closing it only hides it.
#include "shell/windows/FormBasis.h"

class TDMFormularBasis;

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

    // The context of the module (RequestData), then the window.
    virtual void ShowForm();
    void FormClose(TCloseAction& Action) override;

private:
    bool m_handwritingShown = false;
};
