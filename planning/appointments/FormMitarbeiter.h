#pragma once

#include "customers/persons/FormMaskePerson.h"

class QColorDialog;
class QLabel;
class QLineEdit;
class TDBField;
class TDMMitarbeiter;
class TZPBitBtn;
class TZPDBCheckBox;
class TZPDBEdit;
class TZPDBGrid;
class TZPDBLookupCombo;
class TZPDataSource;

// "Mitarbeiterverwaltung": the employees with code, person, employment data, calendar colour, active
// flag, examiner and the two accounts of a journeyman's takings; the page "Bisherige Mitarbeiter" lists
// the persons who held the code before, each with the day the next one took over.
class TFOMitarbeiter : public TFOMaskePerson
{
    Q_OBJECT

public:
    explicit TFOMitarbeiter(QWidget* owner = nullptr);
    ~TFOMitarbeiter() override;

    void InitControls() override;
    void DataModuleChanged() override;
    void UpdateControls() override;

    TDMMitarbeiter* Module() const { return m_module; }

    // "Mitarbeiterwechsel": the day of the change, then the new, empty person is opened.
    void BtnMitarbeiterwechselClick();
    // The change itself once the day is known (the date dialog's OK).
    void Mitarbeiterwechsel(const QDate& Datum);
    // The colour dialog; on OK the row takes the colour.
    void FarbeAendern();
    // The shape shows the row's FARBE.
    void ShowFarbe();
    // A double click on a former person's name, address or phone opens the person; on the date an edit.
    void GridAltDblClick(int Column);

    TZPBitBtn* BtnMitarbeiterwechsel = nullptr;
    TZPDataSource* SREingabeTyp = nullptr;
    TZPDataSource* SRPruefer = nullptr;
    TZPDataSource* SRKontoName = nullptr;
    TZPDataSource* SRAlt = nullptr;
    TZPDBLookupCombo* CBAnstellungstyp = nullptr;
    TZPDBEdit* EDSozNr = nullptr;
    TZPDBEdit* EDGebDatum = nullptr;
    TZPDBEdit* EDEinstellDatum = nullptr;
    TZPDBEdit* EDWochenstunden = nullptr;
    TZPDBEdit* EDGehalt = nullptr;
    TZPDBLookupCombo* CBPrueferNr = nullptr;
    TZPDBLookupCombo* CBPrueferName = nullptr;
    QLabel* SHFarbe = nullptr;
    TZPBitBtn* BtnFarbe = nullptr;
    TZPDBCheckBox* CBAktiv = nullptr;
    TZPDBLookupCombo* CBErloeskonto = nullptr;
    TZPDBLookupCombo* CBKassakonto = nullptr;
    TZPDBGrid* GridAlt = nullptr;
    TZPDBEdit* EDAltDatum = nullptr;
    QColorDialog* ColorDialog = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TDMMitarbeiter* m_module = nullptr;
    TDBField* m_farbeWatch = nullptr;
    QWidget* m_pageAlt = nullptr;
};

void RegisterTFOMitarbeiter();
