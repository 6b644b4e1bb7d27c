#pragma once

#include "billing/windows/FormRechnungSingle.h"

class QLabel;
class TDMRechnungAlle;
class TFOSucheRechnung;
class TFRRechNr;
class TZPLookupEdit;

// "Rechnungsverwaltung": every invoice of a year, whatever property it belongs to, in the invoice window,
// found by year, firm and number or through "Rechnungssuche" (F12).
class TFORechnung : public TFORechnungSingle
{
    Q_OBJECT

public:
    explicit TFORechnung(QWidget* owner = nullptr);
    ~TFORechnung() override;

    void DataModuleChanged() override;
    TDMRechnungAlle* RechnungAlle() const { return m_modul; }

    // F12 and the main window's search panel: the invoice chosen in "Rechnungssuche", in its year.
    void Suchen();
    // "Sucht das Objekt": the open property and customer windows move to the invoice's.
    void ObjektSuchen();

    TFRRechNr* FRRechNr = nullptr;
    TZPLookupEdit* CBObjekt = nullptr;
    TZPLookupEdit* CBKunde = nullptr;
    QPushButton* BtnObjektSuchen = nullptr;
    TFOSucheRechnung* Suche() const { return m_suche; }

protected:
    void FormKeyDown(int Key, Qt::KeyboardModifiers Shift) override;
    void FormClose(TCloseAction& Action) override;
    void ZPSourceMessage(TZPMessage& Mess) override;

private:
    void nummerVerlassen(class QLineEdit* Edit, Qt::FocusReason Grund);
    TDMRechnungAlle* m_modul = nullptr;
    TFOSucheRechnung* m_suche = nullptr;
};

// "TFORechnung" for the window factory.
void RegisterRechnungVerwaltung();
