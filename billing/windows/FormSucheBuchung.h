#pragma once

#include "shell/search/FormBasisSuche.h"

#include <QVariant>

class QCheckBox;
class QLineEdit;
class TZPDataSet;
class TZPDateEdit;
class TZPFloatEdit;
class TZPTransaction;

// "Suche nach Buchungszeile": booking lines of the journal by customer number, by text (anywhere in
// supplier, text and long text), within a period and an amount range; ordered by date. OK returns the
// line's ID; its other values stay readable through Wert.
class TFOSucheBuchung : public TFOBasisFIBSuche
{
    Q_OBJECT

public:
    explicit TFOSucheBuchung(QWidget* owner = nullptr);
    ~TFOSucheBuchung() override;

    void AfterConstruction() override;

    // "KdNr:" is EDNr.
    QLineEdit* EDText = nullptr;
    QCheckBox* CBZeitraum = nullptr;
    TZPDateEdit* EDVonDatum = nullptr;
    TZPDateEdit* EDBisDatum = nullptr;
    TZPFloatEdit* EDVonBetrag = nullptr;
    TZPFloatEdit* EDBisBetrag = nullptr;
    TZPTransaction* Transaction = nullptr;
    TZPDataSet* TAMaster = nullptr;

    void SetSearchConditions() override;
    void GetLocateValues(QStringList& Values, QString& Fields) override;

    // A value of the line the result stands on; Null when none is open.
    QVariant Wert(const QString& Feld) const;
};
