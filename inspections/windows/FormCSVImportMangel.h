#pragma once

#include "interfaces/FormCSVImportBasis.h"

class QLineEdit;
class QRadioButton;
class TDMCSVImportMangel;

// "Import Mängelkatalog": the CSV import with the page "Katalog", which names the catalogue that takes
// the file's entries: a new one under a name not yet taken, or one that is there.
class TFOCSVImportMangel : public TFOCSVImportBasis
{
    Q_OBJECT

public:
    explicit TFOCSVImportMangel(QWidget* owner = nullptr);
    ~TFOCSVImportMangel() override;

    void InitControls() override;
    void DataModuleChanged() override;
    // Leaving "Katalog" creates or finds the catalogue; a taken or a missing name keeps the page.
    bool CheckPage(int PageIndex) override;

    TDMCSVImportMangel* Module() const { return m_dm; }
    QWidget* TSKatalog = nullptr;
    QRadioButton* RBNeu = nullptr;
    QRadioButton* RBAendern = nullptr;
    QWidget* PANeu = nullptr;
    QWidget* PAAendern = nullptr;
    QLineEdit* EDName = nullptr;
    TZPLookupEdit* EDKatalog = nullptr;

private:
    TDMCSVImportMangel* m_dm = nullptr;
    TZPDataSource* m_srKatalog = nullptr;
};

void RegisterTFOCSVImportMangel();
