#pragma once

#include "customers/objects/DatenObjektAlsPartei.h"

// The conversion module as the property window uses it: the list of every property to choose the
// target from, with the party list following the chosen target, and the list of every property as
// sources.
class TDMObjektAlsParteiListe : public TDMObjektAlsPartei
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMObjektAlsParteiListe)

public:
    explicit TDMObjektAlsParteiListe(QObject* owner = nullptr);
    ~TDMObjektAlsParteiListe() override;

    TZPDataSet* TAZielListe = nullptr;
    TZPDataSource* SRZielliste = nullptr;
    TZPDataSet* TAQuellListe = nullptr;

    void ApplyTransaction(TZPTransaction* Transaction) override;
    // Puts the target list on the property whose number is Objekt without its last two characters
    // followed by "00" (the house of a flat numbered like it); nothing when the list is closed or there
    // is no such property.
    void LocateZiel(const QString& Objekt);

protected:
    void OpenWohnung(const QString& Ziel) override;
};

// Registers the list module by its class name; the property module makes it on first use.
void RegisterObjektAlsParteiModule();
