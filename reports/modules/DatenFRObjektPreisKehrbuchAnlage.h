#pragma once

#include "appliances/readers/EmissionRecords.h"
#include "reports/modules/DatenFRObjektPreisKehrbuch.h"

#include <QStringList>
#include <memory>

class TCAEmission;

// The sweep book with the installations of an object: appliances with their last and next check, flues,
// parties, open defects, the measurements of each appliance with every value the emission calculator
// works out, notes, the address book and the task records of flues and appliances. Templates switch
// which appliances and flues they see, ask for the last measurement and write a measuring-device file.
class TDMFRObjektPreisKehrbuchAnlage : public TDMFRObjektPreisKehrbuch
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRObjektPreisKehrbuchAnlage)

public:
    explicit TDMFRObjektPreisKehrbuchAnlage(QObject* owner = nullptr);
    ~TDMFRObjektPreisKehrbuchAnlage() override;

    TZPDataSet* TAFeuer = nullptr;
    TZPDataSource* SRFeuer = nullptr;
    TZPFilter* FLTFeuer = nullptr;
    TZPDataSet* TAFang = nullptr;
    TZPDataSource* SRFang = nullptr;
    TZPFilter* FLTFang = nullptr;
    TZPDataSet* TAPartei = nullptr;
    TZPDataSource* SRPartei = nullptr;
    TZPFilter* FLTPartei = nullptr;
    TZPOrder* ORDPartei = nullptr;
    TZPDataSet* TAMangel = nullptr;
    TZPDataSource* SRMangel = nullptr;
    TZPFilter* FLTMangel = nullptr;
    TZPDataSet* TAMessung = nullptr;
    TZPDataSource* SRMessung = nullptr;
    TZPFilter* FLTMessung = nullptr;
    TZPDataSet* TANotiz = nullptr;
    TZPDataSource* SRNotiz = nullptr;
    TZPFilter* FLTNotiz = nullptr;
    TZPDataSet* TAAdrBuch = nullptr;
    TZPDataSource* SRAdrBuch = nullptr;
    TZPFilter* FLTAdrBuch = nullptr;
    TZPDataSet* TAFangAufgaben = nullptr;
    TZPDataSource* SRFangAufgaben = nullptr;
    TZPFilter* FLTFangAufgaben = nullptr;
    TZPDataSet* TAFeuerAufgaben = nullptr;
    TZPDataSource* SRFeuerAufgaben = nullptr;
    TZPFilter* FLTFeuerAufgaben = nullptr;

    void ReportOptionChanged(int Nummer, const QVariant& Value) override;
    void ClearParams() override;
    void SetListentyp(int Listentyp) override;
    void RegisterUserFunctions() override;
    bool ExecuteUserFunction(const QString& Name, QVariantList& Params, QVariant& Val) override;
    void ApplyReadTransaction(TZPTransaction* Transaction) override;

    void TAFeuerCalcFields(data::DataSet& DataSet);
    void TAFangCalcFields(data::DataSet& DataSet);
    void TAMessungCalcFields(data::DataSet& DataSet);

    TCAEmission* Emission() const { return m_emission; }
    int Gaseinheit() const { return m_kessel.GasEinheit; }
    // The measuring-device lines gathered so far; nullptr before the first appliance.
    const QStringList* ZIVLines() const { return m_ziv.get(); }

private:
    void applyParteiOrder(const QVariant& Value);
    void filterFeuerstaette(const QString& Modus);
    void filterFang(const QString& Modus);
    QVariant letzteMessung();
    void exportZIV(const QString& P0, const QString& P1, const QString& P2);

    TCAEmission* m_emission = nullptr;
    TKesselWerte m_kessel;
    TMessWerte m_messVoll;
    TMessWerte m_messTeil;
    TKParam m_param;
    std::unique_ptr<QStringList> m_ziv;
};
