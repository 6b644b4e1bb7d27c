#pragma once

#include "shell/windows/FormBasisMain.h"

class QLabel;
class QPushButton;
class QRadioButton;
class TDMTageslisteKorrigieren;
class TFRAuswahlGrid;
class TFRMitarbeiter;
class TFRTermintyp;
class TZPDataSource;
class TZPDateEdit;
class TZPLookupEdit;

// "Mitarbeiter für Tagesliste ändern": lists the appointments of a day list, of a route or all of the
// working year whose employee differs from the object's, and gives the marked ones (or the current one)
// another employee. The changes wait in the module's transaction until the window is saved.
class TFOTageslisteKorrigieren : public TFOBasisMain
{
    Q_OBJECT

public:
    explicit TFOTageslisteKorrigieren(QWidget* owner = nullptr,
                                      const QString& name = QStringLiteral("FOTageslisteKorrigieren"));
    ~TFOTageslisteKorrigieren() override;

    void AfterConstruction() override;
    // The window makes its own module, freed with it.
    void InitControls() override;
    // The employee frames, the route lookup and the grid show the module's lists.
    void DataModuleChanged() override;
    void UpdateControls() override;

    TDMTageslisteKorrigieren* Module() const { return m_module; }

    // The three radio buttons: they exclude each other; the employees are hidden in mode 3.
    void RB1Click(QObject* Sender);
    // "Ansehen" lists, "Ändern" changes the marked rows or the current one.
    void BtnExecute(QObject* Sender);
    // A criterion changed: the module takes it (leaving "Von" also sets "bis").
    void EDChange(QObject* Sender);

    QRadioButton* RB1 = nullptr;
    QRadioButton* RB2 = nullptr;
    QRadioButton* RB3 = nullptr;
    TZPDateEdit* EDVonDatum = nullptr;
    TZPDateEdit* EDBisDatum = nullptr;
    TZPLookupEdit* EDRoute = nullptr;
    TZPDataSource* SRRoute = nullptr;
    QWidget* PAMitarbeiter = nullptr;
    TFRMitarbeiter* FRMitarbeiterAlt = nullptr;
    TFRMitarbeiter* FRMitarbeiterNeu = nullptr;
    TFRTermintyp* FRTermintyp = nullptr;
    QPushButton* BtnView = nullptr;
    QPushButton* BtnSingle = nullptr;
    TFRAuswahlGrid* FRGrid = nullptr;

private:
    // The mode from the radio buttons, then the value of the control.
    void TakeValue(QObject* Control);
    void ChangeMarked();

    TDMTageslisteKorrigieren* m_module = nullptr;
};

// Registers the window with the main window's factory ("MenTageslisteKorr").
void RegisterTageslisteKorrigierenWindow();
