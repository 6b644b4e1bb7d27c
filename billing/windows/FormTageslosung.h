#pragma once

#include "billing/windows/DlgRechnungObjekt.h"
#include "shell/interfaces/ITageslosung.h"

class QComboBox;
class TDMRechnungTageslosung;
class TZPAppStorage;
class TZPDBCurrencyEdit;
class TZPDBGrid;
class TZPDataSource;

// "Rechnungen erstellen": the day takings of one day list, opened by the work recording through
// ITageslosung. The grid shows every object with what is due, the arrears and the cash; "Abrechnen"
// bills the ticked objects and books the ticked cash. Its settings travel as the lines of the day list's
// ".vx4" file (SaveSettings, LoadSettings); the grid's layout is kept under "Ruvexa\Tageslosung".
class TFOTageslosung : public TDLGBarRechnung, public ITageslosung
{
    Q_OBJECT

public:
    explicit TFOTageslosung(QWidget* owner = nullptr);
    ~TFOTageslosung() override;

    TZPDataSource* SRObjekt = nullptr;
    TZPDBGrid* Grid = nullptr;
    TZPDBCurrencyEdit* DBPreis = nullptr;
    TZPDBCurrencyEdit* DBRest = nullptr;
    TZPDBCurrencyEdit* DBKassa = nullptr;
    QComboBox* EDAbrechnen = nullptr;
    QComboBox* EDEingang = nullptr;
    QPushButton* BtnKontenEingang = nullptr;

    // The bound module when it is the day takings', else nullptr.
    TDMRechnungTageslosung* GetTageslosungModule() const;

    // --- ITageslosung
    void SetRechnungsdatum(const QDate& Datum) override;
    void LoadObjekte(TZPTransaction* Transaction, TZPTransaction* ReadTransaction,
                     data::DataSet* Objekte) override;
    void LoadStateFile(const QString& FileName, int EintragNr) override;
    void LoadSettings(const QString& FileName) override;
    QStringList SaveSettings() override;
    int ShowModal() override;
    bool Modified() const override;
    void WriteBackObjekte(data::DataSet* Objekte) override;

    // The ".vx4" content (name=value lines) applied: the boxes, the month and the filter texts.
    void ApplySettings(const QByteArray& Inhalt);
    void DataModuleChanged() override;
    // A filter box changed: its text picks the mode; a text that is none of the items changes nothing.
    void EDAbrechnenChange(QComboBox* Sender);
    // A click on "Verrechnen" or "Kassa" ticks or unticks the row and posts it at once.
    void GridCellClick(int Column);
    // Leaving an amount edit posts the row.
    void DBPreisExit();
    void GridPaintColumnCell(int Column, QColor& Background, QColor& Font);
    void GridCellFont(int Column, QFont& Font);
    // The values of the controls into the module.
    void WerteUebernehmen();

    void AfterConstruction() override;

protected:
    // "Abrechnen": bills the ticked objects and closes with OK; an error of the invoice creation keeps
    // the window open.
    void BtnSpeichernClick() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void monatGeaendert();
    QString spalteFeld(int Column) const;
    TZPAppStorage* m_gridStorage = nullptr;
    bool m_layoutGelesen = false;
    // The grid's current row.
    quint64 m_aktuell = 0;
};

void RegisterTageslosungWindow();
