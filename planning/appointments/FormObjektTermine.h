#pragma once

#include "customers/objectwindow/ObjektAktionenSeams.h"
#include "shell/windows/FormBasis.h"

#include <QPointer>

class QAbstractButton;
class TDMTerminChangeObjekt;
class TFOTerminChangeSingle;
class TZPDataSource;
class TZPXDBGrid;

// "Termine": the appointments of the property and year the object window shows, coloured by type, with
// done date, order and performer. New and edited appointments go through the editor on the same module;
// the list tells the other windows after each change (MSG_TERMINE_RELOADED) and hands the current
// appointment to the order page (MSG_TERMIN_ZUORDNEN) once that page reported an order.
class TFOObjektTermine : public TFOBasis, public IObjektHilfsfenster
{
    Q_OBJECT

public:
    explicit TFOObjektTermine(QWidget* owner = nullptr);
    ~TFOObjektTermine() override;

    // IObjektHilfsfenster
    QWidget* Fenster() override { return this; }
    void Binden(QObject* Module, data::DataSet* Objekt) override;

    TDMTerminChangeObjekt* Modul() const;
    void DataModuleChanged() override;
    void ZPSourceMessage(TZPMessage& Mess) override;
    void FormKeyDown(int Key, Qt::KeyboardModifiers Shift) override;
    void SaveChanges() override;
    void DeleteLine() override;

    void NeuClick();
    void EditClick();
    void DeleteClick();
    void ErledigtClick();
    void ZuordnenClick();
    // Made on first use and kept.
    TFOTerminChangeSingle* Editor();

    TZPDataSource* SRTermine = nullptr;
    TZPXDBGrid* GridTermine = nullptr;
    QAbstractButton* TBNeu = nullptr;
    QAbstractButton* TBEdit = nullptr;
    QAbstractButton* TBDelete = nullptr;
    QAbstractButton* TBErledigt = nullptr;
    QAbstractButton* TBZuordnen = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Saves the module after a new, changed or deleted appointment and tells the calendars.
    void StoreAndAnnounce();
    QPointer<TFOTerminChangeSingle> m_editor;
};

void RegisterTFOObjektTermine();
