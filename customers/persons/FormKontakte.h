#pragma once

#include "shell/windows/FormBasis.h"

#include <QVariantList>

class TFRKontakte;

// "Kontaktprioritäten": the user's two rankings of contact kinds, kept in the window's settings
// ("OKontakt1".."OKontakt5", "OKontaktAnzahl" for property contacts, "KKontakt1".."KKontakt5",
// "KKontaktAnzahl" for customer contacts). While it is open, the selection wizards get the rankings
// from it as the answer to the selection request.
class TFOKontakte : public TFOBasis
{
    Q_OBJECT

public:
    explicit TFOKontakte(QWidget* owner = nullptr);
    ~TFOKontakte() override;

    TFRKontakte* FRKontakte = nullptr;

    // [number of property contacts, property K1..K5, number of customer contacts, customer K1..K5].
    QVariantList SelectionValues() const;

    void ZPSourceMessage(TZPMessage& Mess) override;
    void FormClose(TCloseAction& Action) override;

protected:
    // Each list's number and ranking from the stored settings.
    void FormStorageAfterRestorePlacement() override;

private:
    void applySettings();
    // The settings from the frame, before they are written.
    void FormStorageBeforeSavePlacement();
};

void RegisterKontakteWindow();
