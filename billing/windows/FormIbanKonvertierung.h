#pragma once

#include "shell/windows/FormBasisMain.h"

#include <functional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TDMSepaKonvertierung;
class TZPDBGrid;

// "Hilfsprogramm zur IBAN-Konvertierung": the request file for a bank ("Datei für Bank erstellen") and
// the reading of the bank's answer ("Antwortdatei einlesen") with its result list. The window makes its
// module and frees it with itself.
class TFOIbanKonvertierung : public TFOBasisMain
{
    Q_OBJECT

public:
    explicit TFOIbanKonvertierung(QWidget* owner = nullptr,
                                  const QString& name = QStringLiteral("FOIbanKonvertierung"));
    ~TFOIbanKonvertierung() override;

    QTabWidget* PageControl = nullptr;
    QLineEdit* EDBlz = nullptr;
    QPushButton* BtnKundenLaden = nullptr;
    TZPDBGrid* GRKunden = nullptr;
    QLineEdit* EDBank = nullptr;
    QPushButton* BtnDateiErstellen = nullptr;
    QPlainTextEdit* MEHinweis = nullptr;
    QPushButton* BtnDateiEinlesen = nullptr;
    QCheckBox* CBOk = nullptr;
    QCheckBox* CBFehler = nullptr;
    QPushButton* BtnDrucken = nullptr;
    QToolButton* TBSuche = nullptr;
    TZPDBGrid* GRListe = nullptr;

    // The file dialogs and the file manager; tests put stand-ins here.
    std::function<QString(QWidget* Parent)> OnSaveFileName;
    std::function<QString(QWidget* Parent)> OnOpenFileName;
    std::function<void(const QString& File)> OnShowFile;

    TDMSepaKonvertierung* Module() const { return m_module; }

    void InitControls() override;
    void DataModuleChanged() override;
    void FormKeyDown(int Key, Qt::KeyboardModifiers Shift) override;

    void BtnKundenLadenClick();
    void BtnDateiErstellenClick();
    void BtnDateiEinlesenClick();
    void FilterClick();
    void BtnDruckenClick();
    // MSG_LOCATE with ["KUNDE", number] of the result row.
    void SucheKunde();

private:
    TDMSepaKonvertierung* m_module = nullptr;
};

// Registers the window "TFOIbanKonvertierung" with the main window's factory ("MENSepaKonvertierung").
void RegisterIbanKonvertierungWindow();
