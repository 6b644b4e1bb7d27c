#pragma once

#include "appliances/data/DatenMessdatenImportPicker.h"
#include "shell/windows/FormVater.h"

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TDBText;
class TDMMessdatenImport;
class TZPDataSource;
class TZPLookupEdit;
class TZPQuery;
class TZPXDBGrid;

// "Feuerstätte auswählen": the import asks which appliance a measurement belongs to when it found
// none: another property, an appliance of the property, or a new appliance.
class TFOMessdatenimportAnlage : public TFOVater
{
    Q_OBJECT

public:
    explicit TFOMessdatenimportAnlage(QWidget* owner = nullptr);
    ~TFOMessdatenimportAnlage() override;

    // Binds the module's appliances and properties, shows the delivered numbers and date, locates the
    // delivered property (else looks the appliance up by its ID and date) and preselects the choice.
    void Prepare(TDMMessdatenImport& Module, const TFeuerRec& Rec);
    // Modal; true on OK.
    bool ShowModal();
    // The choice on OK.
    IFeuerstaettePicker::TAntwort Antwort() const;

    void RB1Click();
    void BtnObjektNrClick();
    void BtnAnlagenIdClick() { SearchByAnlagenID(); }
    void SearchByAnlagenID();

    QLabel* Label1 = nullptr;
    TDBText* LBObjekt = nullptr;
    TDBText* LBTitelName = nullptr;
    TDBText* LBAdresse = nullptr;
    QLabel* LbObj = nullptr;
    QPushButton* BtnObjektNr = nullptr;
    QPushButton* BtnAnlagenId = nullptr;
    QLabel* LBDatum = nullptr;
    TZPXDBGrid* Grid = nullptr;
    QRadioButton* RB1 = nullptr;
    QRadioButton* RB2 = nullptr;
    QRadioButton* RBNeu = nullptr;
    TZPLookupEdit* DBObjekt = nullptr;
    QLineEdit* DBNr = nullptr;
    QDialogButtonBox* Buttons = nullptr;
    TZPDataSource* SRFeuer = nullptr;

private:
    bool locateObjekt(const QString& Objekt);

    TDMMessdatenImport* m_module = nullptr;
    TZPQuery* m_spGetAnlage = nullptr;
    bool m_accepted = false;
};

// The program's picker: the dialog above, shown modally.
class TMessdatenimportAnlagePicker : public IFeuerstaettePicker
{
public:
    TAntwort PickFeuerstaette(TDMMessdatenImport& Module, const TFeuerRec& Rec) override;
};
