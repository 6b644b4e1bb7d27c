#pragma once

#include "customers/objectwindow/ObjektAktionenSeams.h"
#include "shell/windows/FormVater.h"

class QSplitter;
class TZPDBMemo;
class TZPDataSource;

// "Kehrplantexte": the property's sweep-plan text above and its appointment remark below, on the
// property row the object window binds. Leaving the window posts the row, so that the texts are kept
// when the user goes back to the object window.
class TFOKehrplanText : public TFOVater, public IObjektHilfsfenster
{
    Q_OBJECT

public:
    explicit TFOKehrplanText(QWidget* owner = nullptr);
    ~TFOKehrplanText() override;

    // Posts the property row while it is being edited.
    void Verlassen();

    // IObjektHilfsfenster: binds the source to the property data set.
    QWidget* Fenster() override { return this; }
    void Binden(QObject* Module, data::DataSet* Objekt) override;

    TZPDataSource* SRObjekt = nullptr;
    TZPDBMemo* EDKehrplantext = nullptr;
    TZPDBMemo* EDTerminanmerkung = nullptr;
    QSplitter* Splitter = nullptr;

protected:
    bool event(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

void RegisterTFOKehrplanText();
