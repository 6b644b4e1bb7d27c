#include "inspections/forms/FormBasisFormular.h"

#include "inspections/forms/DatenFormularBasis.h"

TFOBasisFormular::TFOBasisFormular(QWidget* owner, const QString& name) : TFOBasis(owner, name) {}

TFOBasisFormular::~TFOBasisFormular() = default;

TDMFormularBasis* TFOBasisFormular::FormularModule() const
{
    return qobject_cast<TDMFormularBasis*>(GetDataModule());
}

void TFOBasisFormular::ShowForm()
{
    if (TDMFormularBasis* module = FormularModule()) module->RequestData();
    show();
}

void TFOBasisFormular::FormClose(TCloseAction& Action)
{
    // The window and its module live until their owner frees them; the form is shown again later.
    Action = TCloseAction::Hide;
}
