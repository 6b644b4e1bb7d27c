#pragma once

#include "shell/windows/FormBasis.h"

#include <QColor>
#include <functional>

class QColorDialog;
class QPushButton;
class TDMTerminKategorie;
class TZPDataSource;
class TZPDBGrid;

// "Terminkategorien verwalten": the appointment types in one grid, edited in place. The two colour
// columns show the colour instead of a number and are changed through the colour dialog; "Speichern"
// stores and closes, "Abbruch" undoes after the module's question.
class TFOTerminKategorie : public TFOBasis
{
    Q_OBJECT

public:
    explicit TFOTerminKategorie(QWidget* owner = nullptr);
    ~TFOTerminKategorie() override;

    void InitControls() override;
    void DataModuleChanged() override;

    TDMTerminKategorie* Module() const { return m_dm; }

    void BtnEinfuegenClick();
    void BtnLoeschenClick();
    void BtnSpeichernClick();
    void BtnAbbruchClick();
    // The colour of the current colour column through the colour dialog; nothing outside those columns.
    void FarbeAendern();
    // "Farbe ändern" only on the columns FARBE and FARBEERLEDIGT.
    void ColumnEntered(int Column);

    TZPDBGrid* Grid = nullptr;
    QPushButton* BtnEinfuegen = nullptr;
    QPushButton* BtnLoeschen = nullptr;
    QPushButton* BtnFarbe = nullptr;
    QPushButton* BtnAbbruch = nullptr;
    QPushButton* BtnSpeichern = nullptr;
    // Not native, so that the same dialog shows on every desktop and a test can answer it.
    QColorDialog* ColorDialog = nullptr;

private:
    void toggleCheck(int Column);

    TDMTerminKategorie* m_dm = nullptr;
    TZPDataSource* m_srMaster = nullptr;
};

void RegisterTFOTerminKategorie();
