#pragma once

#include "shell/wizards/WizzardObjekteAuswahl.h"

#include <functional>

class QCheckBox;
class TTabSheet;
class TZPDateEdit;
class TZPEdit;
class TZPLookupEdit;
class TZPDataSource;

namespace data {
class Field;
}

// "Listung Messungen": selects the flue-gas measurements of a date range for the measurement report
// and writes the listed measurements into the control file ("Steuerdatei") that outside evaluation
// programs read: fixed column names and numeric fuel codes. The header keeps the names those programs
// expect, NAME2 and HNR twice included.
class TWIZMessung : public TWIZObjekteAuswahl
{
    Q_OBJECT
    Q_DISABLE_COPY(TWIZMessung)

public:
    explicit TWIZMessung(QWidget* owner = nullptr, const QString& name = QStringLiteral("WIZMessung"));
    ~TWIZMessung() override;

    TTabSheet* TSMessung = nullptr;
    QCheckBox* CBOel = nullptr;
    QCheckBox* CBFest = nullptr;
    QCheckBox* CBGas = nullptr;
    QCheckBox* CBEigen = nullptr;
    QCheckBox* CBPruefbar = nullptr;
    QCheckBox* CBPruefpflichtig = nullptr;
    QCheckBox* CBBaujahr = nullptr;
    TZPEdit* EDVonBaujahr = nullptr;
    TZPEdit* EDBisBaujahr = nullptr;
    TZPDateEdit* EDVonDatum = nullptr;
    TZPDateEdit* EDBisDatum = nullptr;
    QCheckBox* CBPlausibel = nullptr;
    TZPLookupEdit* EDAnlass = nullptr;
    TZPLookupEdit* EDPruefer = nullptr;
    // The examiners of the lookup module ("TAAdrbuch").
    TZPDataSource* SRAdrBuch = nullptr;
    // The export button of the list page.
    TZPBitBtn* BtnAscii = nullptr;

    // The file the export writes; empty ends without a file. By default the save dialog "Steuerdatei"
    // in the folder of attached files; tests put in their own.
    std::function<QString()> AskFileName;

    void BuildFilter() override;
    void CreateLookupModule() override;
    void PMPageEnter(QWidget* Page) override;

    virtual void FRGridBtnAsciiClick();
    virtual void AsciiWriterWriteFieldName(data::Field* Column, QString& Name, bool& Skip);
    virtual void AsciiWriterWriteFieldData(data::Field* Column, QString& Value, bool& Skip);

    // The header the control file gives a column of that display name.
    static QString ExportColumnName(const QString& DisplayName);
    // The numeric fuel code of a fuel text under its fuel type (the text itself when none applies).
    static QString FuelCode(const QString& Brennstofftyp, const QString& Brennstoff);
    // "F" 1, "Ö" 2, "G" 3, anything else unchanged.
    static QString FuelKindCode(const QString& Brennstoffart);

private:
    QString SaveDialogFileName();
};
