#pragma once

#include "shell/windows/MessageDialog.h"

class QLabel;
class TDMChangeObjekt;
class TZPDataSource;
class TZPLookupEdit;

// "Anderes Objekt zuweisen": picks another property; after OK the caller takes the lookup's text as the
// new property number. The dialog owns its list module.
class TDlgChangeObjekt : public TMSDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TDlgChangeObjekt)

public:
    explicit TDlgChangeObjekt(QWidget* parent = nullptr);
    ~TDlgChangeObjekt() override;

    TDMChangeObjekt* DM = nullptr;
    TZPDataSource* SRObjekt = nullptr;
    // "Objekt:" with the columns NUMMER, SUCHNAME, ADRESSE, PLZ, ORT.
    TZPLookupEdit* CBObjekt = nullptr;
    QLabel* LAName = nullptr;
    QLabel* LAAdresse = nullptr;
    QLabel* LAPlz = nullptr;
    QLabel* LAOrt = nullptr;

    // Opens the list, positions it on the property and shows it in the lookup.
    void SetObjekt(const QString& Nummer);

private:
    void zeigeObjekt();
};
