#pragma once

class TDMBasisSchema;

// "TFOSchemaDlg", "Schema auswählen" (made by class name): the modal picker of an invoice template. The
// window library registers it; the template module binds it to itself, shows it on its single-lines page
// and copies the template that is current in its list when the picker closes with OK.
class ISchemaDlg
{
public:
    virtual ~ISchemaDlg() = default;
    virtual void SetSchemaModule(TDMBasisSchema* Module) = 0;
    // mrOk ("Schema verwenden") or mrCancel ("Kein Schema", closing the window).
    virtual int ShowModal() = 0;
};
