#pragma once

#include "shell/windows/FormBasisMain.h"

#include <functional>

class QListWidget;
class QPushButton;
class TDMMandant;

// "Mandanten anlegen": the client numbers and the firm numbers assigned to the selected one.
class TFOMandanten : public TFOBasisMain
{
    Q_OBJECT

public:
    explicit TFOMandanten(QWidget* owner = nullptr, const QString& name = QStringLiteral("FOMandanten"));
    ~TFOMandanten() override;

    void InitControls() override;
    // Fills the client list once the window is complete.
    void AfterConstruction() override;

    TDMMandant* Module() const { return m_module; }

    void FillMandanten();
    // The firms of the selected client.
    void FillFirmen();
    void BtnNeuClick();
    void BtnLoeschenClick();
    void BtnAlleFirmenClick();
    void BtnEntfernenClick();

    // The number of a new client; false when cancelled. Without one, "Eingabe" asks for it.
    std::function<bool(int& Mandant)> AskMandant;

    QListWidget* LBMandanten = nullptr;
    QListWidget* LBFirmen = nullptr;
    QPushButton* BtnNeu = nullptr;
    QPushButton* BtnLoeschen = nullptr;
    QPushButton* BtnAlleFirmen = nullptr;
    QPushButton* BtnEntfernen = nullptr;

private:
    // The client number when exactly one is selected.
    bool SelectedMandant(int& Mandant) const;
    bool AskMandantNummer(int& Mandant);

    TDMMandant* m_module = nullptr;
};

void RegisterMandantenWindow();
