#pragma once

#include "shell/windows/FormVater.h"

class TZPAppStorage;
class TZPDataSource;
class TZPXDBGrid;

namespace data {
class DataSet;
}

// "Terminauswahl": the appointments the employee calendar offers for a choice (DATUM, MITARBEITER),
// read-only; a double-click or Enter takes the current one. Its placement is kept under
// "TerminAuswaehlen\", its columns with the document line grids under "Ruvexa\Kontobeleg".
class TFOTerminAuswahl : public TFOVater
{
    Q_OBJECT

public:
    explicit TFOTerminAuswahl(QWidget* owner = nullptr);
    ~TFOTerminAuswahl() override;

    void SetTerminListe(data::DataSet* Liste);
    // Shows the window modally; 1 (OK) when an appointment was taken, else 2.
    int ShowModal();
    // Closes the window with OK.
    void Auswaehlen();
    int ModalResult() const { return m_ergebnis; }

    TZPDataSource* SRTermine = nullptr;
    TZPXDBGrid* Grid = nullptr;

private:
    TZPAppStorage* m_gridStorage = nullptr;
    int m_ergebnis = 0;
};

void RegisterTFOTerminAuswahl();
