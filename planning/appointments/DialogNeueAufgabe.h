#pragma once

#include "shell/windows/DialogBasis.h"

#include <QVariant>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class TZPDataSource;
namespace data {
class DataSet;
}

// "Neue Aufgabe anlegen": a new periodic task of a flue or an appliance. The caller binds its
// appointment types (ID, KATEGORIE, OPTIONS, DEFAULTTEXT, DEFAULTPERIODE) to SRTermintyp; the dialog
// offers those whose options hold every bit of the mask and writes the task into the caller's data set
// on OK, either as done on a day ("Letzte") or as due on a day ("Nächste").
class TDLGNeueAufgabe : public TDLGBasis
{
    Q_OBJECT

public:
    explicit TDLGNeueAufgabe(QWidget* owner = nullptr);
    ~TDLGNeueAufgabe() override;

    // Shows the dialog modally and on OK inserts the task into the data set; true when a task was
    // inserted.
    bool Execute(data::DataSet* Aufgaben, int Maske);

    // The types of the mask as radio items; the first is chosen.
    void FillKategorien(int Maske);
    // Choosing a type fills text, period and the date label from it.
    void KategorieClick(int Index);
    // "Nächste" and "Letzte" show or hide the employee list.
    void NaechsteLetzteClick();
    // The task row from the dialog's values; false when the chosen type is not in the type source.
    bool InsertAufgabe(data::DataSet* Aufgaben);

    TZPDataSource* SRTermintyp = nullptr;
    QGroupBox* RGKategorie = nullptr;
    QButtonGroup* Kategorien = nullptr;
    QSpinBox* EDPeriode = nullptr;
    QLineEdit* EDText = nullptr;
    QRadioButton* RBNaechste = nullptr;
    QRadioButton* RBLetzte = nullptr;
    QLabel* LbDatum = nullptr;
    QLineEdit* EDDatum = nullptr;
    QLabel* LbMitarbeiter = nullptr;
    QComboBox* EDMitarbeiter = nullptr;

private:
    QList<QVariant> m_ids;
};

// Registers "TDLGNeueAufgabe" with the window factory.
void RegisterTDLGNeueAufgabe();
