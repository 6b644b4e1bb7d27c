#pragma once

#include "billing/windows/FormBasisRechnung.h"
#include "tariffs/documents/IAuftragFenster.h"

#include <QColor>
#include <QFrame>
#include <QVariant>
#include <functional>

class QGroupBox;
class TDMAuftrag;
class TZPDBComboBox;

// The coloured field beside the appointment type; a double click asks to change the type.
class TShapeTermintyp : public QFrame
{
    Q_OBJECT

public:
    explicit TShapeTermintyp(QWidget* Parent = nullptr);
    // Fills the field with the stored colour (0x00BBGGRR).
    void SetFarbe(int BGR);
    QColor Farbe() const;
    std::function<void()> OnDblClick;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// The order window ("TFOAuftrag"): the work orders of one property from the order module that made it,
// one at a time, with their header data, texts and lines, and the order actions. It keeps no data of its
// own; the module owns it, closing only hides it.
class TFOAuftrag : public TFOBasisRechnung, public IAuftragFenster
{
    Q_OBJECT

public:
    explicit TFOAuftrag(QWidget* owner = nullptr);
    ~TFOAuftrag() override;

    // --- slots
    // Inherited, then the firm combo's items from the firm list of the default data.
    void AfterConstruction() override;
    // Inherited, then the appointment lookup on the module's free appointments.
    void DataModuleChanged() override;
    // The line insert and delete buttons only on the lines page and while the order is not locked.
    virtual void SyncControls();
    void UpdatePage() override;

    void SetAuftragModule(TDMAuftrag* Module) override;
    void Zeigen() override;
    // The bound order module, nullptr without one; every handler does nothing without it.
    TDMAuftrag* Auftrag() const;

    // --- handlers
    void BtnKundennrClick();
    void DBKundennrExit();
    // The firm number of the chosen entry "number=name".
    void DBFirmaSetValue(QObject* Sender, QVariant& Value);
    void BtnTerminClick();
    void DBTerminExit();
    // The control state of the current order.
    void DBField1FieldChanged();
    void TBUebernehmenClick();
    void TBRechStornierenClick();
    void TBMstEditClick();
    void TBMstNeuClick();
    void TBMahnungClick();
    void GridLeistAbrPaintCurrent(data::DataSet* DataSet);
    void ShapeTermintypDblClick();

    // --- controls of the data page
    QGroupBox* GBDurchfuehrung = nullptr;
    QGroupBox* GBRechnung = nullptr;
    QGroupBox* GBAuftrag = nullptr;
    TZPDBText* DBDatumDurchfuehrung = nullptr;
    TZPDBText* DBDurchgefuehrtVon = nullptr;
    TZPDBEdit* DBBelegnr = nullptr;
    TZPDBEdit* DBBezahlt = nullptr;
    TZPDBText* DBTitelName = nullptr;
    TZPDBText* DBName2 = nullptr;
    TZPDBText* DBName3 = nullptr;
    TZPDBText* DBAdresse = nullptr;
    TZPDBText* DBPlz = nullptr;
    TZPDBText* DBOrt = nullptr;
    TZPDBText* DBRenr = nullptr;
    TZPDBText* DBRechnungsdatum = nullptr;
    TZPDBText* DBRechnungsbetrag = nullptr;
    TZPDBText* DBDatum = nullptr;
    TZPDBEdit* DBAuftragsnr = nullptr;
    TZPDBComboBox* DBFirma = nullptr;
    TZPDBEdit* DBKundennr = nullptr;
    TZPBitBtn* BtnKundennr = nullptr;
    TZPDBText* DBBezeichnung = nullptr;
    TZPBitBtn* BtnTermin = nullptr;
    TZPDBLookupCombo* DBTermin = nullptr;
    TZPDBText* DBObjekt = nullptr;
    TZPDBText* DBStatus = nullptr;
    TZPDBText* DBTermintyp = nullptr;
    TShapeTermintyp* ShapeTermintyp = nullptr;
    TZPDBText* DBStrErtragsgruppe = nullptr;
    TZPDBEdit* DBSkonto = nullptr;
    TZPDataSource* SRTermine = nullptr;

protected:
    // After the base's closing the appointment lookup is closed; the window is hidden, not freed.
    void FormClose(TCloseAction& Action) override;
    // A double click on the type text changes the type as one on its shape does.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void buildDaten();
    // Runs an action of the module; its error is shown and the order read again as it is stored.
    void aktion(const std::function<void()>& Step);
    QVariant wert(const char* Name) const;

    QVariant m_kundeVorher;
};

// Registers "TFOAuftrag" with the window factory.
void RegisterAuftragFensterClass();
