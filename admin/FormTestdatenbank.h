#pragma once

#include "shell/windows/FormBasisMain.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class TDMTestdatenbank;
class TUpDown;
class TZPBitBtn;
class TZPMemo;

// "Testdatenbank verwalten": makes (or renews) the test database from the live one, or takes the
// appointment planning of a year over from the test database; the planning taken over is kept only when
// the window saves.
class TFOTestdatenbank : public TFOBasisMain
{
    Q_OBJECT

public:
    explicit TFOTestdatenbank(QWidget* owner = nullptr,
                              const QString& name = QStringLiteral("FOTestdatenbank"));
    ~TFOTestdatenbank() override;

    void AfterConstruction() override;
    void BtnStartClick();
    void RBTestAnlegenClick();
    TDMTestdatenbank* Module() const;

    TZPMemo* Memo2 = nullptr;
    QRadioButton* RBTestAnlegen = nullptr;
    QRadioButton* RBTerminplanung = nullptr;
    QWidget* PAJahr = nullptr;
    QLabel* LblJahr = nullptr;
    QLineEdit* EDJahr = nullptr;
    TUpDown* UDJahr = nullptr;
    TZPBitBtn* BtnStart = nullptr;

private:
    void createTestDatabase();
    void importPlanning();
};

void RegisterTestdatenbankWindow();
