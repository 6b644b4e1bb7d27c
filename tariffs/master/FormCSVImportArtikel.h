#pragma once

#include "interfaces/FormCSVImportBasis.h"

class QComboBox;
class QLineEdit;
class TDMCSVImportArtikel;

// "Artikelstamm importieren": the CSV import with the page "Artikel" for the supplier, the format of
// the article numbers, the validity date of the prices and the VAT the file's prices contain.
class TFOCSVImportArtikel : public TFOCSVImportBasis
{
    Q_OBJECT

public:
    explicit TFOCSVImportArtikel(QWidget* owner = nullptr);
    ~TFOCSVImportArtikel() override;

    void InitControls() override;
    void DataModuleChanged() override;
    // Leaving "Artikel" needs a VAT percent that is a number and a date or none.
    bool CheckPage(int PageIndex) override;
    void LoadSchemaOptions(const QStringList& Mapping) override;
    void StoreSchemaOptions(QStringList& Mapping) override;

    TDMCSVImportArtikel* Module() const { return m_dm; }
    QWidget* TSArtikel() const { return m_tsArtikel; }
    TZPLookupEdit* EDLieferant() const { return m_edLieferant; }
    QLineEdit* EDFormat() const { return m_edFormat; }
    QLineEdit* EDGueltig() const { return m_edGueltig; }
    QComboBox* CBUst() const { return m_cbUst; }

private:
    // Copies the page's values into the module; false with a message when one is not valid.
    bool takeArtikelOptions();

    TDMCSVImportArtikel* m_dm = nullptr;
    TZPDataSource* m_srAdrBuch = nullptr;
    QWidget* m_tsArtikel = nullptr;
    TZPLookupEdit* m_edLieferant = nullptr;
    QLineEdit* m_edFormat = nullptr;
    QLineEdit* m_edGueltig = nullptr;
    QComboBox* m_cbUst = nullptr;
};

void RegisterTFOCSVImportArtikel();
