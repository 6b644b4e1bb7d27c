#pragma once

#include "queries/DialogSucheBasis.h"

#include <QMap>

class QCheckBox;
class QLabel;
class QLineEdit;
class TFRSucheName;

// The ten pages of the object search (object, customer, party, contact, invoice, offer, order,
// appliance, full text, fuzzy search) and how each turns its fields into search terms. Each grid keeps
// its column layout under "Ruvexa\Suche\" + its name.
class TDlgSucheObjekt : public TDlgSucheBasis
{
    Q_OBJECT

public:
    explicit TDlgSucheObjekt(QWidget* owner = nullptr, const QString& name = QStringLiteral("DlgSucheObjekt"));
    ~TDlgSucheObjekt() override;

    void AfterConstruction() override;

    bool KeepOpen = false;

    // One data source a page kind, disabled until its page is shown.
    TZPDataSource* SRObjekt = nullptr;
    TZPDataSource* SRKunde = nullptr;
    TZPDataSource* SRRechnung = nullptr;
    TZPDataSource* SRAngebot = nullptr;
    TZPDataSource* SRFeuerstaette = nullptr;
    TZPDataSource* SRVolltext = nullptr;
    TZPDataSource* SRLCS = nullptr;

    // Object page
    QLineEdit* EDNr = nullptr;
    QLineEdit* EDKunde = nullptr;
    QLineEdit* EDKehrbuch = nullptr;
    QLineEdit* EDRoute = nullptr;
    QLineEdit* EDRoutenname = nullptr;
    QLineEdit* EDSuchcode = nullptr;
    QCheckBox* CBAlle = nullptr;
    QCheckBox* CBDeaktiviert = nullptr;
    // Customer, party and contact pages
    QLineEdit* EDKobjekt = nullptr;
    QLineEdit* EDKKunde = nullptr;
    QLineEdit* EDKSuchcode = nullptr;
    QLineEdit* EDKSammelNr = nullptr;
    QLineEdit* EDPObjekt = nullptr;
    QLineEdit* EDPKunde = nullptr;
    QLineEdit* EDTObjekt = nullptr;
    QLineEdit* EDTKunde = nullptr;
    // Invoice page
    QLineEdit* EDRJahr = nullptr;
    QLineEdit* EDRFirma = nullptr;
    QLineEdit* EDRRechNr = nullptr;
    QLineEdit* EDRID = nullptr;
    QLineEdit* EDRBetragVon = nullptr;
    QLineEdit* EDRBetragBis = nullptr;
    QLineEdit* EDRBetragOffen = nullptr;
    // Offer page
    QLineEdit* EDAJahr = nullptr;
    QLineEdit* EDAFirma = nullptr;
    QLineEdit* EDARechnr = nullptr;
    QLineEdit* EDAID = nullptr;
    // Order page
    QLineEdit* EDAAuftragNr = nullptr;
    QLineEdit* EDABelegNr = nullptr;
    QLineEdit* EDABezahlt = nullptr;
    // Appliance page
    QLineEdit* EDFAnlagenNr = nullptr;
    QLineEdit* EDFBezeichnung = nullptr;
    QLineEdit* EDFHersteller = nullptr;
    QLineEdit* EDFType = nullptr;
    QLineEdit* EDFBaujahr = nullptr;
    // Full text and fuzzy pages
    QLineEdit* EDVolltext = nullptr;
    QLineEdit* EDLCS = nullptr;
    QLineEdit* EDLCSStrasse = nullptr;

    // The name frames of the object, customer, party, contact, invoice and offer pages.
    TFRSucheName* FRObjekt = nullptr;
    TFRSucheName* FRKunde = nullptr;
    TFRSucheName* FRPartei = nullptr;
    TFRSucheName* FRKontakt = nullptr;
    TFRSucheName* FRRechnung = nullptr;
    TFRSucheName* FRAngebot = nullptr;

    QWidget* Sheet(const QString& Name) const;
    TZPXDBGrid* Grid(const QString& SheetName) const { return m_grids.value(SheetName); }

    void PageChanged(QWidget* Sheet) override;
    void ActivatePage() override;
    bool GetPageTerms(QWidget* Sheet, QStringList& Terms) override;
    // Stores the column layout of the page's grid; errors are ignored.
    void SaveGridLayout(QWidget* Sheet);

protected:
    bool KeepOpenAfterSelect() const override { return KeepOpen; }
    TZPXDBGrid* ActiveGrid() const override;
    void FormClose(TCloseAction& Action) override;

private:
    QWidget* addPage(const char* Name, const char* Caption, TZPDataSource* Source, const char* GridName);
    QLineEdit* addEdit(QWidget* Sheet, const char* Name, const char* Caption, bool Numeric = false);
    TFRSucheName* addNameFrame(QWidget* Sheet, const char* Name);
    TZPDataSource* pageSource(const QString& SheetName) const;
    QWidget* focusField(const QString& SheetName) const;
    void startFuzzy();

    QMap<QString, TZPXDBGrid*> m_grids;
    QWidget* m_lastSheet = nullptr;
};
