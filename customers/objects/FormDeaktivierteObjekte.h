#pragma once

#include "shell/windows/FormBasisMain.h"

class QPushButton;
class TDMDeaktivierteObjekte;
class TFRAuswahlGrid;

// "Deaktivierte Objekte": the list of deactivated properties, from which one is brought back with
// "Objekt wieder aktivieren"; the change is stored with the window's save.
class TFODeaktivierteObjekte : public TFOBasisMain
{
    Q_OBJECT

public:
    explicit TFODeaktivierteObjekte(QWidget* owner = nullptr,
                                    const QString& name = QStringLiteral("FODeaktivierteObjekte"));
    ~TFODeaktivierteObjekte() override;

    // The window makes its own list module, freed with it.
    void InitControls() override;
    // The grid frame shows the list, which is opened.
    void DataModuleChanged() override;

    TDMDeaktivierteObjekte* Module() const { return m_module; }

    void BtnAktivierenClick();

    TFRAuswahlGrid* FRGrid = nullptr;
    QPushButton* BtnAktivieren = nullptr;

private:
    TDMDeaktivierteObjekte* m_module = nullptr;
};

// Registers the window with the main window's factory ("MENDeaktivierteObjekte").
void RegisterDeaktivierteObjekteWindow();
