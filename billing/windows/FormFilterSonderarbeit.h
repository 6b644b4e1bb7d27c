#pragma once

#include "billing/windows/DatenRechnungSonderarbeit.h"
#include "shell/windows/FormVater.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TFRTermintyp;

// "Filterassistent für Sonderarbeiten": which special works the billing window lists. Its OK button
// hands the choice to the window (OnApply), which applies it to the module's list.
class TFOFilterSonderarbeit : public TFOVater
{
    Q_OBJECT

public:
    explicit TFOFilterSonderarbeit(QWidget* owner = nullptr,
                                   const QString& name = QStringLiteral("FOFilterSonderarbeit"));
    ~TFOFilterSonderarbeit() override;

    // The filter the controls show.
    TSonderarbeitFilter GetFilter();
    // The object types offered.
    void SetObjekttypen(const QStringList& Typen);
    // Appointment type 1 disabled and type 3 unticked; then the stored choice.
    void SetDefaults();
    // After a new inspection: no dates, billed or not, planned appointments of types 2 and 4.
    void ResetNeu();
    // Writes the stored values; RestoreWerte reads them, false when that failed (after which the
    // controls show done work of the last seven days).
    void SaveWerte();
    bool RestoreWerte();

    std::function<void(const TSonderarbeitFilter&)> OnApply;

    TFRTermintyp* FRTermintyp = nullptr;
    QCheckBox* CBVon = nullptr;
    QDateEdit* DTVon = nullptr;
    QCheckBox* CBBis = nullptr;
    QDateEdit* DTBis = nullptr;
    QCheckBox* CBJahr = nullptr;
    QSpinBox* SEJahr = nullptr;
    QLineEdit* EDMitarbeiter = nullptr;
    QLineEdit* EDBezeichnung = nullptr;
    QCheckBox* CBVerrechnet = nullptr;
    QComboBox* CBObjekttyp = nullptr;
    QLineEdit* EDFBArt = nullptr;
    QCheckBox* CBAuftrag = nullptr;
    QPushButton* BTOk = nullptr;

    void BTOkClick();

private:
    void datumBoxClick();
};
