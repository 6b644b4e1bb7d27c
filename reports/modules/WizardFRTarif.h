#pragma once

#include "shell/wizards/WizzardAuswahl.h"

class QCheckBox;
class QGroupBox;
class TZPDateEdit;
class TZPEdit;

// "Tarifliste": tariffs by number, group or category range, by the texts of their names, articles,
// categories and supplier, by filter number and active flag; their prices by validity and price class.
class TWIZFRTarif : public TWIZAuswahl
{
    Q_OBJECT
    Q_DISABLE_COPY(TWIZFRTarif)

public:
    explicit TWIZFRTarif(QWidget* owner = nullptr, const QString& name = QStringLiteral("WIZFRTarif"));
    ~TWIZFRTarif() override;

    TZPEdit* EDMatchcode = nullptr;
    TZPEdit* EDBezeichnung = nullptr;
    TZPEdit* EDArt1 = nullptr;
    TZPEdit* EDKat1 = nullptr;
    TZPEdit* EDLieferant = nullptr;
    TZPEdit* EDFilter = nullptr;
    QCheckBox* CBDeaktiviert = nullptr;
    QGroupBox* GBGueltigkeit = nullptr;
    TZPLookupEdit* EDPreisklasse = nullptr;
    QCheckBox* CBGueltigVon = nullptr;
    TZPDateEdit* EDDatumVon = nullptr;
    QCheckBox* CBGueltigBis = nullptr;
    TZPDateEdit* EDDatumBis = nullptr;
    TZPDataSource* SRPreisklasse = nullptr;
    // The price filter on the report module's TAPreis.
    TZPFilter* FLTPreis = nullptr;

    // The validity dates: the working year.
    void AfterConstruction() override;
    void CreateLookupModule() override;
    void DataModuleChanged() override;
    void BuildFilter() override;

    virtual void RGAuswahlClick();
    virtual void CBGueltigVonClick();

    // The LIKE condition of a typed text: upper-cased, apostrophes doubled, a leading blank kept.
    static QString LikeCondition(const QString& Expression, const QString& Text);
};
