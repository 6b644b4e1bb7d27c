#pragma once

#include "tariffs/master/DatenPreiseStatistik.h"

// The price engine of the report data modules: it answers the report user functions of prices and keeps
// a grouped copy of the priced lines.
class TDMPreiseDruck : public TDMPreiseStatistik
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMPreiseDruck)

public:
    // Sets the price-print parameters to their start values.
    explicit TDMPreiseDruck(QObject* owner = nullptr);
    ~TDMPreiseDruck() override;

    // The priced lines grouped: lines that differ only in STK, Gesamt and GesamtimJahr are one row.
    TZPMemTab* TAEinzelleistungen = nullptr;

    void CreateRechnungFields() override;
    // "UF_Calculate", "UF_MonPreis", "UF_CalculateGroup", "UF_ClearPreis" and "UF_Preis" (names without
    // regard to case); false for any other name.
    bool ExecuteUserFunction(const QString& Name, const QVariant& P1, const QVariant& P2, const QVariant& P3,
                             QVariant& Val);
    // The engine's own messages, and the price-print values of the reports (MSG_PREISDRUCK_REFRESH).
    void PreisDruckMessage(TZPMessage& Mess);

private:
    void gruppiereZeilen();
    void preisParameter(const QString& P1, const QString& P2, const QString& P3);
};
