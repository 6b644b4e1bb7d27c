#pragma once

#include "inspections/windows/DialogFeuerbeschau.h"

// "Neue Feuerbeschau" for a property still to be chosen instead of a party: the billing of fire
// inspection jobs binds the properties (NUMMER, TITELNAME, ADRESSE, PLZ, ORT) to SRObjekt.
class TDLGFeuerbeschauObjekt : public TDLGFeuerbeschau
{
    Q_OBJECT

public:
    explicit TDLGFeuerbeschauObjekt(QWidget* owner = nullptr);
    ~TDLGFeuerbeschauObjekt() override;

    // The chosen property's number; Null until one of the list is chosen.
    QVariant Objekt() const;
    // Refuses OK until a property of the list is chosen.
    void BtnSpeichernClick() override;

    TZPDataSource* SRObjekt = nullptr;
    TZPLookupEdit* EDObjekt = nullptr;

protected:
    // The party stays hidden for good.
    void ParteiChanged() override;
};

// Registers "TDLGFeuerbeschauObjekt" as a window class.
void RegisterTDLGFeuerbeschauObjekt();
