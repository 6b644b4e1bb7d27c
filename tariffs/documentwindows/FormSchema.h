#pragma once

#include "billing/windows/FormBasisRechnung.h"
#include "tariffs/documents/ISchemaDlg.h"

#include <QVariant>

class QLabel;
class TDMSchema;
class TDMSchemaDlg;
class TZPBitBtn;
class TZPDBEdit;
class TZPLookupEdit;

namespace data {
class DataSet;
}

// "Musterrechnungen verwalten": the invoice editing window reduced to a template's name, texts and lines.
// It warns while a line of the template shown differs from the tariff's current prices and offers to take
// them over.
class TFOBasisSchema : public TFOBasisRechnung
{
    Q_OBJECT

public:
    explicit TFOBasisSchema(QWidget* owner = nullptr, const QString& name = QStringLiteral("FOBasisSchema"));
    ~TFOBasisSchema() override;

    // --- slots
    // A new template named by the user; without a name nothing stays.
    void NewRecord() override;
    // The module's pending edits are posted, then the invoice base's save.
    void SaveChanges() override;

    // The bound module when it is a template module, else nullptr; every handler does nothing without one.
    TDMSchema* GetSchemaModule() const;

    // --- handlers
    // Renames the current template.
    void TBMstEditClick();
    void TBMstNeuClick();
    // After the question: the lines take the tariff's prices, with Yes also the linked open orders.
    void BtnPreiseAktClick();
    // The price colours of the line painted, and the price button and warning of its template.
    void GridLeistAbrPaintCurrent(data::DataSet* DataSet);
    // Any page but the lines clears the price button and the warning.
    void PageControlChange();

    TZPBitBtn* BtnPreiseAkt = nullptr;
    // "ACHTUNG: Tarifpreise sind nicht aktualisiert!"
    QLabel* LblPreiseAkt = nullptr;
    QWidget* PASchema = nullptr;
    TZPLookupEdit* EDSuche = nullptr;

protected:
    // False in the picker: it never warns.
    bool m_warnen = true;

private:
    QVariant m_letztesSchema;
};

// "Schema auswählen": the modal picker of the template to copy ("TFOSchemaDlg").
class TFOSchemaDlg : public TFOBasisSchema, public ISchemaDlg
{
    Q_OBJECT

public:
    explicit TFOSchemaDlg(QWidget* owner = nullptr);

    // Inherited, then the line insert and delete buttons enabled and the grid's colours.
    void NewRecord() override;
    // Only while the matching button is enabled and visible.
    void InsertLine() override;
    void DeleteLine() override;

    void SetSchemaModule(TDMBasisSchema* Module) override;
    int ShowModal() override;

    TZPBitBtn* BtnSchemaVerwenden = nullptr;
    TZPBitBtn* BtnKeinSchema = nullptr;

protected:
    void FormStorageAfterRestorePlacement() override;

private:
    void setzeFarben(const QColor& Grid, const QColor& Auswahl);
};

// The template window of the main window's factory ("TFOSchema"): it owns a template module working in a
// transaction of its own and asks before it closes over unsaved changes.
class TFOSchema : public TFOBasisSchema
{
    Q_OBJECT

public:
    explicit TFOSchema(QWidget* owner = nullptr);
    // The module goes first, unbound from the window.
    ~TFOSchema() override;

    void AfterConstruction() override;
    void NewRecord() override;
    void DeleteRecord() override;
    void UpdatePage() override;
    virtual void SyncControls();
    // Without any template the rename, delete and line tools and the line grid are disabled.
    void UpdateButtons();

    TDMSchemaDlg* Modul() const { return m_modul; }
    TZPDBEdit* DBSkonto = nullptr;

protected:
    // "Änderungen nicht gespeichert!" decides: Yes saves, No discards, Cancel keeps the window.
    void FormClose(TCloseAction& Action) override;

private:
    TDMSchemaDlg* m_modul = nullptr;
};

// Registers "TFOSchema" and "TFOSchemaDlg" with the window factory.
void RegisterTariffDocumentWindowsClasses();
