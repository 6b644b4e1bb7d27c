#pragma once

#include "appliances/readers/MessdatenLeser.h"

#include <QStringList>
#include <vector>

// A sink that keeps every record handed on and every log line: the readers without a database. Knows
// two fuels ("Heizöl EL" → "HEL" with the constants of light fuel oil, "Erdgas").
class RecordingMessdatenSink : public IMessdatenSink
{
public:
    struct Written
    {
        TFeuerRec rec;
        int layout = 0; // 0 for WriteMessung, else the CSV layout
    };

    TFeuerRec rec;
    std::vector<Written> written;
    QStringList log;

    TFeuerRec& ImportRec() override { return rec; }
    void ClearImportRecord() override { rec = TFeuerRec(); }
    void WriteMessung() override
    {
        written.push_back({rec, 0});
        ClearImportRecord();
    }
    void WriteCSVRow(int Layout) override
    {
        written.push_back({rec, Layout});
        ClearImportRecord();
    }
    void LogLine(const QString& Line) override { log << Line; }
    QString MapFuelName(const QString& FuelText) override
    {
        if (FuelText == QStringLiteral("Heizöl EL"))
            return QStringLiteral("HEL");
        return FuelText;
    }
    bool GetConstantsByName(const QString& Name, TKParam& K) override
    {
        if (Name == QStringLiteral("HEL")) {
            K = TKParam();
            K.Typ = 2;
            K.CO2Max = 15.4;
            K.O2Bezug = 3;
            return true;
        }
        if (Name == QStringLiteral("Erdgas")) {
            K = TKParam();
            K.Typ = 3;
            K.CO2Max = 11.8;
            K.O2Bezug = 3;
            return true;
        }
        return false;
    }
};
