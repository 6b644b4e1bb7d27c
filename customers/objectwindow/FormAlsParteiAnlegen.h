#pragma once

#include "customers/objects/DatenObjektAlsParteiListe.h"
#include "customers/objects/FormAlsParteiAnlegenSeam.h"
#include "shell/windows/FormVater.h"

#include <QPointer>

class QLabel;
class QRadioButton;
class TDBField;
class TZPBitBtn;
class TZPCheckBox;
class TZPDataSource;
class TZPDBGrid;
class TZPDBText;
class TZPEdit;
class TZPFloatEdit;
class TZPLookupEdit;

namespace data {
class DataSet;
}

// "Aktuelles Objekt in Partei umwandeln": the current property of the property window becomes a party
// of the chosen target. The window proposes the party's staircase, floor, door and running number from
// the source's house number and number; OK runs the conversion of the list module, whose changes wait
// for the property window's save. The window stays open, so that the next property follows.
class TFOAlsParteiAnlegen : public TFOVater, public IAlsParteiFenster
{
    Q_OBJECT

public:
    explicit TFOAlsParteiAnlegen(QWidget* owner = nullptr);
    ~TFOAlsParteiAnlegen() override;

    QWidget* AlsParteiWidget() override { return this; }
    void SetModule(TDMModuleVater* Module) override;
    void SetOnDone(TDoneEvent Event) override { OnDone = std::move(Event); }
    void Zeigen(const QString& Objekt) override;

    TDMObjektAlsParteiListe* Module() const { return m_module.data(); }
    void FillFromSource(data::DataSet* DataSet);

    void FormShow();
    void FormClose();
    void FormKeyDown(int Key);
    void CBParteiVerwendenClick();
    void DBText11Click();
    void BitBtn1Click();
    void BtnOkClick();

    TDoneEvent OnDone;

    TZPLookupEdit* EDZielObjekt = nullptr;
    TZPLookupEdit* EDName2 = nullptr;
    TZPEdit* EDHausNr = nullptr;
    TZPEdit* EDStiege = nullptr;
    TZPEdit* EDGeschoss = nullptr;
    TZPEdit* EDTuer = nullptr;
    TZPFloatEdit* EDLfdNr = nullptr;
    TZPCheckBox* CBParteiVerwenden = nullptr;
    TZPLookupEdit* EDWohnung = nullptr;
    TZPCheckBox* CBAktualisieren = nullptr;
    QRadioButton* RBKPartei = nullptr;
    QRadioButton* RBKObjekt = nullptr;
    TZPDBText* DBText11 = nullptr;
    TZPCheckBox* CBRechChange = nullptr;
    TZPDBGrid* DBGrid1 = nullptr;
    TZPDBGrid* DBGrid2 = nullptr;
    TZPBitBtn* BtnOk = nullptr;
    TZPBitBtn* BitBtn1 = nullptr;
    TZPDataSource* SRZiel = nullptr;
    TZPDataSource* SRWohnung = nullptr;
    TDBField* DBNummer = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<TZPDBText*> m_quelleTexte;
    QPointer<TDMObjektAlsParteiListe> m_module;
};

// Registers the window by its class name for the property window.
void RegisterAlsParteiAnlegenWindow();
