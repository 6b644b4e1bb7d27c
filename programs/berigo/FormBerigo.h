#pragma once

#include "programs/berigo/FormRepAuswahl.h"

class QAction;
class QMenuBar;
class QPushButton;
class TDBField;
class TZPDBCheckBox;
class TZPDBText;

// The report generator's main window: the catalogue window with the main menu, the file export, the
// derivation of generation-4 templates, the key of the current template and its active switch.
class TFOBerigo : public TFORepAuswahl
{
    Q_OBJECT
    Q_DISABLE_COPY(TFOBerigo)

public:
    explicit TFOBerigo(QWidget* owner = nullptr, TDMREPAuswahlBerigo* module = nullptr);
    ~TFOBerigo() override;

    QMenuBar* MainMenu = nullptr;
    QPushButton* BtnDatei = nullptr;
    QPushButton* BtnInherit = nullptr;
    TZPDBText* DBID = nullptr;
    TZPDBCheckBox* DBAktiv = nullptr;
    // Watches FRVERSION: derivation needs generation 4.
    TDBField* DBVersion = nullptr;

    // Menu items by their caption's object names.
    QAction* MENVerwerfen = nullptr;
    QAction* MENSpeichern = nullptr;
    QAction* MENDatei = nullptr;
    QAction* MENAuswahl = nullptr;
    QAction* MENVoransicht = nullptr;
    QAction* MENOptionen = nullptr;
    QAction* MENKopieren = nullptr;
    QAction* MENLogo = nullptr;
    QAction* MENAendern = nullptr;
    QAction* MENCopySettings = nullptr;
    QAction* MENPasteSettings = nullptr;
    QAction* MENMerge = nullptr;
    QAction* MENFelder = nullptr;
    QAction* MENTexte = nullptr;
    QAction* MENInhalte = nullptr;
    QAction* MENConvert = nullptr;
    QAction* MENOptLaden = nullptr;
    QAction* MENOptSpeichern = nullptr;
    QAction* MENOptEntfernen = nullptr;
    QAction* MENDefaults = nullptr;
    QAction* MENDebug = nullptr;
    QAction* MENInaktive = nullptr;
    QAction* MENBeenden = nullptr;

    // --- the commands of the menu and the main window's buttons
    void DateiErstellen();
    void Ableiten();
    void EinstellungenKopieren();
    void EinstellungenEinfuegen();
    void DebugModus(bool On);
    void InaktiveAnzeigen(bool Show);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenu();
};
