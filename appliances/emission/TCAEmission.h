#pragma once

#include "appliances/readers/EmissionRecords.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>

class IScriptModule;
class QObject;
class TSectionStringList;

namespace data {
class DataSet;
class Field;
class MemTable;
} // namespace data

// The emission calculator: turns a flue-gas measurement into CO2 and O2, the air ratio, CO and NOx in
// each of their forms, the flue-gas loss, the efficiency and the actual output, and finds the limits
// of the appliance. It owns no database access: it reads the appliance and measurement columns of the
// data sets its callers hand it, takes the per-fuel constants from "Emission.ini" (or from a constants
// text stored on the appliance) and writes calculated fields of those data sets.
//
// Every formula result and every limit is first asked of the regional script ("Emission" + region
// code, from the script store) and falls back to the built-in rules when the script gives no answer.
// The script sees the constants table as "TAKonstanten", the appliance data set as "TAFeuerstaette"
// and the measurement data set as "TAEmission"; each calculator holds its own script module.
class TCAEmission : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TCAEmission)

public:
    // Without a script: the built-in rules apply. Reads "Emission.ini".
    explicit TCAEmission(QObject* Owner = nullptr);
    // With the regional script of the region code and the two data sets the script sees (either may
    // be null).
    static TCAEmission* CreateWithDataSets(QObject* Owner, int Region, data::DataSet* Anlage,
                                           data::DataSet* Emission);
    ~TCAEmission() override;

    // --- constants
    // Reads "Emission.ini" from the configuration's ini folder (else the program folder). A failure is
    // kept as LastError() and clears Loaded(); nothing is shown.
    void LoadEmissionIni();
    // Replaces the name map by the "Bezeichnungen" section and loads every fuel section (a line
    // containing "[brennstoff") into the constants table; a section with a value that does not
    // convert is left out.
    void LoadConstants(const TSectionStringList& Lines);
    QString MapFuelName(const QString& FuelText) const;
    bool GetConstantsByName(const QString& Name, TKParam& K) const;
    // From an appliance's constants text: key=value lines, unreadable numbers 0; false when the field
    // is absent or Null.
    static bool GetConstantsFromText(const data::Field* Field, TKParam& K);

    // --- calculation
    // Formula Nr through the script's "CalcFormel", else the built-in table.
    double CalcFormelWert(int Nr, double P1 = 0, double P2 = 0, double P3 = 0, double P4 = 0, double P5 = 0,
                          double P6 = 0, double P7 = 0);
    void CalcMessWerte(TMessWerte& M, const TKesselWerte& W, const TKParam& K);
    // Reads a measurement row (with the joined appliance columns) into the records and computes both
    // load stages; false, with the computed values of both stages cleared, when the appliance's fuel
    // has no constants.
    bool ReadMessung(data::DataSet& DataSet, TKesselWerte& W, TMessWerte& Mv, TMessWerte& Mt, TKParam& K);
    // The calculated fields of a measurement row; they stay Null when the fuel has no constants.
    void CalcFields(data::DataSet& DataSet, TKesselWerte& W, TMessWerte& Mv, TMessWerte& Mt, TKParam& K);
    static void CopyMessWerte(const TMessWerte& Source, TMessWerte& Dest);
    // A value the user typed referenced to the reference oxygen, in the stored form of Bezugsart.
    static double ReferencedToStored(const QString& Bezugsart, double Value, double O2, double O2Bezug);

    // --- appliance values and limits
    bool LoadKesselWerte(data::DataSet& DataSet, TKesselWerte& W, TMessWerte& M, TKParam& K);
    bool LoadConstantsAndLimits(data::DataSet& DataSet, TKesselWerte& W, TMessWerte& M, TKParam& K);
    void CalcLimits(TKesselWerte& W, const TKParam& K);
    // For callers that fill the records themselves: constants and limits, then the load stage.
    void CalcFromValues(data::DataSet& DataSet, TKesselWerte& W, TMessWerte& M);
    // Why the appliance of a row (the appliance data set, or a measurement row with its columns) gets
    // no values: empty when its fuel has constants, else a text naming the fuel, and the reason
    // "Emission.ini" gave none when it could not be read.
    QString MissingConstantsText(data::DataSet& DataSet) const;
    bool CalcApplianceFields(data::DataSet& DataSet, TKesselWerte& W, TMessWerte& M, TKParam& K);
    static void SetLimitFields(data::DataSet& DataSet, const TKesselWerte& W);

    // --- script
    void LoadParamFields();
    void RegisterScriptVariables(IScriptModule& Module);

    // --- state
    bool Loaded() const { return m_loaded; }
    const QString& LastError() const { return m_lastError; }
    data::MemTable* TAKonstanten() const { return m_konstanten; }
    const QStringList& NameMap() const { return m_nameMap; }
    // The regional script module, null when there is none (or it was freed).
    IScriptModule* ScriptModule() const;
    const QStringList& ParamFieldNames() const { return m_paramFields; }
    data::DataSet* AnlageDataSet() const;
    data::DataSet* EmissionDataSet() const;

private:
    // The script routines the calculator calls; their presence is looked up once per module.
    enum ScriptRoutine
    {
        srLoadParamFields,
        srCalcFormel,
        srGetGrenzwertTyp,
        srGetO2Bezug,
        srGetHaGrenz,
        srGetHSGrenz,
        srGetCOGrenz,
        srGetNOxGrenz,
        srGetRussGrenz,
        srCount
    };

    void ObtainScript(int Region);
    QVariant CallScript(ScriptRoutine Routine, const QVariantList& Args);
    // One of the five limit functions with the argument lists of the parameter fields.
    QVariant CallLimitFunction(ScriptRoutine Routine, const TKesselWerte& W, const TKParam& K);

    data::MemTable* m_konstanten = nullptr;
    bool m_loaded = false;
    QString m_lastError;
    QStringList m_nameMap;
    IScriptModule* m_script = nullptr;
    QPointer<QObject> m_scriptObject; // the module as a component, to notice its destruction
    bool m_scriptIsObject = false;
    std::array<bool, srCount> m_hasRoutine{};
    QStringList m_paramFields;
    QPointer<data::DataSet> m_anlage;
    QPointer<data::DataSet> m_emission;
};
