#pragma once

#include "shell/windows/FrameBasis.h"

#include <QColor>
#include <QDateTime>
#include <QVariant>

class QFrame;
class QLabel;
class QPushButton;
class TFRRisikoklassen;
class TZPDBDateEdit;
class TZPDBEdit;
class TZPDBEingabeCombo;
class TZPDBLookupCombo;
class TZPDBMemo;
class TZPDBText;
class TZPDBTimeComboBox;
class TZPDataSource;
class TZPXDBGrid;

// One fire inspection or check of a property: the property with its type and risk class, the party, the
// execution data with the processing status, and the defects, onto which catalogue entries are dropped.
class TFRBasisFeuerbeschau : public TFRBasis
{
    Q_OBJECT

public:
    explicit TFRBasisFeuerbeschau(QWidget* owner = nullptr,
                                  const QString& name = QStringLiteral("FRBasisFeuerbeschau"));
    ~TFRBasisFeuerbeschau() override;

    // Binds the sources to the lists of a fire inspection module; other modules leave them unbound.
    void BindDataSources() override;
    void DeactivateSources();
    void ActivateSources();

    // Text and colour of the status button for a processing status.
    static void StatusAnzeige(const QVariant& StatusID, QString& Text, QColor& Farbe);
    // Font colour of an inspection row of the list: black until carried out, green without defects
    // (104), red with (106).
    static QColor TerminFarbe(const QVariant& ErledigtID, const QVariant& StatusID);
    // Font colour of a defect: green when remedied, red after its deadline, else black.
    static QColor MangelFarbe(const QVariant& Behebungsdatum, const QVariant& Warndatum,
                              const QDateTime& Jetzt);

    // Only the catalogue's grid may drop on the defects.
    static bool AcceptsDragFrom(const QObject* Source);
    // A catalogue entry dropped on the defects: the module adds the remembered entry.
    void GridMangelDragDrop(QObject* Source);
    // Opens "Bearbeitungsstatus" on the current status and sets the chosen one.
    void BtnStatusClick();
    void BtnNeuTerminClick();
    // The check box "Behoben" of the current defect: remedied today, or open again.
    void BehobenUmschalten();
    // Follows the current inspection: what shows depends on whether it was carried out and for whom.
    void DBErledigtIDChange();

    TZPDataSource* SRMaster = nullptr;
    TZPDataSource* SRMangel = nullptr;
    TZPDataSource* SRPartei = nullptr;
    TZPDataSource* SREingabe = nullptr;
    TZPDataSource* SRMitarbeiter = nullptr;

    QFrame* PAObjekt = nullptr;
    QLabel* LBObjTyp = nullptr;
    TZPDBEingabeCombo* DBObjTyp = nullptr;
    QLabel* LBRisiko = nullptr;
    TFRRisikoklassen* FRRisikoklassen = nullptr;
    QFrame* PAAnzPartei = nullptr;
    QLabel* LBPartei = nullptr;
    TZPDBLookupCombo* DBPartei = nullptr;
    TZPDBEingabeCombo* DBParteiObjTyp = nullptr;
    QFrame* PAFB = nullptr;
    TZPDBDateEdit* DBDatum = nullptr;
    TZPDBTimeComboBox* DBStartzeit = nullptr;
    TZPDBEdit* DBDauer = nullptr;
    TZPDBLookupCombo* DBMitarbeiter = nullptr;
    TZPDBEingabeCombo* DBSachverstaendige = nullptr;
    TZPDBMemo* DBNotiz = nullptr;
    TZPDBMemo* DBAnwesend = nullptr;
    QPushButton* BtnStatus = nullptr;
    QFrame* PANichtDurchgefuehrt = nullptr;
    QPushButton* BtnNeuTermin = nullptr;
    TZPXDBGrid* GridMangel = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void StatusZeigen();
};

// The frame the window "Feuerbeschau" shows.
class TFRFeuerbeschau : public TFRBasisFeuerbeschau
{
    Q_OBJECT

public:
    explicit TFRFeuerbeschau(QWidget* owner = nullptr)
        : TFRBasisFeuerbeschau(owner, QStringLiteral("FRFeuerbeschau"))
    {
    }
};

// The fire inspection frame other windows (the special works billing) embed by its class name.
void RegisterTFRBasisFeuerbeschau();
