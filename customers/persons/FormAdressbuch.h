#pragma once

#include "shell/windows/FormBasisBemerkung.h"

#include <QDate>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class TDMAdressbuch;
class TFRPerson;
class TZPDataSource;
class TZPDBCheckBox;
class TZPDBEdit;
class TZPDBEingabeCombo;
class TZPDBGrid;
class TZPOrder;

// "Adressbuch": the entries in a multi-select grid with their filter, the person frame of the current
// entry, its category, identifier, activity and uses, where its person is used, the person change and
// the merge of marked entries.
class TFOAdressbuch : public TFOBasisBemerkung
{
    Q_OBJECT

public:
    explicit TFOAdressbuch(QWidget* owner = nullptr, const QString& name = QStringLiteral("FOAdressbuch"));
    ~TFOAdressbuch() override;

    void AfterConstruction() override;
    void InitControls() override;
    void DataModuleChanged() override;
    void NewRecord() override;
    void ShowObjekt() override;
    void UpdateControls() override;
    void FormKeyDown(int Key, Qt::KeyboardModifiers Shift) override;

    TDMAdressbuch* Module() const { return m_module; }

    // The filter group's state into the module's filter.
    void ApplyFilter();
    // "Mitarbeiterwechsel": asks the date; on OK the entry gets a new person.
    void BtnMitarbeiterwechselClick();
    // "Zusammenfassen": merges the marked entries.
    void BtnZusammenfassenClick();
    // The person frame follows the entry's person.
    void LoadPerson();

    // The date of the person change; false when cancelled. Without one, "Datum Dialog" is shown.
    std::function<bool(QDate& Datum)> AskDatum;

    TZPDBGrid* Grid = nullptr;
    TZPDBGrid* GridVerwendung = nullptr;
    TFRPerson* FRPerson = nullptr;
    QLineEdit* EDName = nullptr;
    QLineEdit* EDStrasse = nullptr;
    QLineEdit* EDKategorie = nullptr;
    QLineEdit* EDKennung = nullptr;
    QCheckBox* CBNurAktive = nullptr;
    QCheckBox* CBFilter[7] = {};
    QPushButton* BtnFilter = nullptr;
    TZPDBEingabeCombo* CBKategorie = nullptr;
    TZPDBEdit* EDBezeichnung = nullptr;
    TZPDBCheckBox* CBAktiv = nullptr;
    TZPDBCheckBox* CBVerwendung[7] = {};
    QPushButton* BtnMitarbeiterwechsel = nullptr;
    QPushButton* BtnZusammenfassen = nullptr;
    TZPDataSource* SRMaster = nullptr;
    TZPDataSource* SREingabe = nullptr;
    TZPDataSource* SRVerwendung = nullptr;
    TZPOrder* ORDMaster = nullptr;

private:
    TDMAdressbuch* m_module = nullptr;
    QVariant m_shownPerson;
};

void RegisterAdressbuchWindow();
