#pragma once

#include "shell/windows/FormBasisMain.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TDMPauschalerhoehung;
class TZPFloatEdit;

// "Pauschalerhöhung durchführen": raises or lowers the flat amounts of the object years and of the
// services by a percentage. Runs wait in the module's transaction until "Speichern"; the sum shown is the
// gross sum of the object flat amounts of the year in "Jahr:". The window makes its module and frees it
// with itself.
class TFOPauschalerhoehung : public TFOBasisMain
{
    Q_OBJECT

public:
    explicit TFOPauschalerhoehung(QWidget* owner = nullptr,
                                  const QString& name = QStringLiteral("FOPauschalerhoehung"));
    ~TFOPauschalerhoehung() override;

    TZPFloatEdit* EDProzent = nullptr;
    QRadioButton* RBErhoehung = nullptr;
    QRadioButton* RBSenkung = nullptr;
    // "Runden auf ": the rounding kinds 0 to 4 in the order of TPauschalRundung.
    QGroupBox* RBRunden = nullptr;
    QCheckBox* CBObjekt = nullptr;
    QCheckBox* CBLeistung = nullptr;
    QSpinBox* EDJahr = nullptr;
    QLabel* LblSumme = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnSave = nullptr;
    QPushButton* BtnCancel = nullptr;

    TDMPauschalerhoehung* Module() const;
    // The chosen rounding kind (0 to 4).
    int RundungsArt() const;
    void SetRundungsArt(int Art);

    // The year edit gets the working year, the sum is shown.
    void AfterConstruction() override;
    void InitControls() override;
    void UpdateControls() override;

    void BtnOKClick();
    void BtnSaveClick();
    void BtnCancelClick();
    void CBLeistungClick();
    // Rereads and shows the gross sum of the year's object flat amounts.
    void ZeigeSumme();

    // Unsaved runs: the base window's question first; when it is cancelled, the window asks once more,
    // since it cannot stay open unsaved behind the user's back (Yes saves, No discards, Cancel stays).
    void FormCloseQuery(bool& CanClose) override;

private:
    QButtonGroup* m_rundung = nullptr;
};

// Registers the window "TFOPauschalerhoehung" with the main window's factory ("MENPauschalerhoehung").
void RegisterPauschalerhoehungWindow();
