#pragma once

#include <QDialog>

class QButtonGroup;
class QLabel;
class QPushButton;

// The federal-state dialog "Länderspezifische Konfiguration": the user picks the state whose price
// rules apply, and the dialog stores its code as the value "Land" under the user's registry base.
// The list is in the order users look for their state, not in code order.
class TFOLand : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TFOLand)

public:
    explicit TFOLand(QWidget* owner = nullptr);
    ~TFOLand() override;

    // The code of the item at a list position (0..9); -1 for any other position.
    static int CodeFuerPosition(int Position);

    // Checks the choice, stores it and closes; without a choice it only says so.
    void BtnOKClick();

    QButtonGroup* RGBundesland = nullptr;
    QPushButton* BtnOK = nullptr;

private:
    // Stores the code; false when the registry could not be written.
    static bool SpeichereLand(int Code);
};

// The window factory's creator of "TFOLand" and the federal-state question of the configuration.
void RegisterTFOLand();
