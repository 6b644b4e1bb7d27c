#pragma once

#include "shell/windows/FormBasisMain.h"

class IMonatsabschluss;
class QFrame;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TZPDataSet;
class TZPDataSource;
class TZPDBGrid;
class TZPLookupEdit;
class TZPTransaction;

// "Monatsabschluss": closes a month of the bookkeeping for a client (a group of firms). The window makes its
// month-closing module ("TDMFRMonatsabschluss") by class name for the working year and client 99; closing
// and resetting happen in the module's transaction and become effective with "Speichern".
class TFOMonatsabschluss : public TFOBasisMain
{
    Q_OBJECT

public:
    explicit TFOMonatsabschluss(QWidget* owner = nullptr,
                                const QString& name = QStringLiteral("FOMonatsabschluss"));
    ~TFOMonatsabschluss() override;

    QSpinBox* EDJahr = nullptr;
    TZPLookupEdit* EDFirma = nullptr;
    QLabel* LblFirma = nullptr;
    TZPDBGrid* GRMonat = nullptr;
    QPushButton* BtnAktualisieren = nullptr;
    QTabWidget* PageControl = nullptr;
    QWidget* TSMonatsabschluss = nullptr;
    QWidget* TSKonten = nullptr;
    QWidget* TSErfolg = nullptr;
    QWidget* TSJournale = nullptr;
    TZPDBGrid* GROffen = nullptr;
    TZPDBGrid* GRKonten = nullptr;
    TZPDBGrid* GRErfolg = nullptr;
    QPushButton* BtnDurchfuehren = nullptr;
    QPushButton* BtnRuecksetzen = nullptr;
    QPushButton* BtnSpeichern = nullptr;
    QFrame* PNLAbgeschlossen = nullptr;
    QPushButton* BtnVoransichtJahr = nullptr;
    QPushButton* BtnVoransichtMonat = nullptr;
    TZPDataSource* SRMandant = nullptr;
    TZPDataSource* SRMonat = nullptr;
    TZPDataSource* SROffen = nullptr;
    TZPDataSource* SRKonten = nullptr;
    TZPDataSource* SRErfolg = nullptr;
    // "SELECT DISTINCT Mandant FROM Mandanten ORDER BY Mandant", in a read transaction of the window.
    TZPDataSet* TAMandant = nullptr;

    IMonatsabschluss* Abschluss() const { return m_abschluss; }

    void InitControls() override;
    void DataModuleChanged() override;
    void ZPSourceMessage(TZPMessage& Mess) override;

    // Year, client and "Aktualisieren": the module builds the months of the year for the client.
    void Aktualisieren();
    // The client text as a number; 99 (all firms) when empty. False (with a message) when it is no number.
    bool MandantAusText(int& Mandant);
    void MonatGewaehlt();
    void BtnDurchfuehrenClick();
    void BtnRuecksetzenClick();
    void BtnSpeichernClick();
    void PageChanged();
    // The report with the module; one more attempt after an error.
    void Voransicht(const QString& Report);

private:
    // The client text found exactly in the client list; otherwise the message and false.
    bool MandantGeprueft(int& Mandant);
    TZPTransaction* m_lesen = nullptr;
    IMonatsabschluss* m_abschluss = nullptr;
};

// Registers the window "TFOMonatsabschluss" with the main window's factory.
void RegisterMonatsabschlussWindow();
