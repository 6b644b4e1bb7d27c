#pragma once

#include "appliances/kesa/DatenBasisKesa.h"
#include "shell/windows/FormBasis.h"

#include <QPointer>
#include <QStringList>

class QFrame;
class QGridLayout;
class QLabel;
class TZPAppStorage;
class TZPBitBtn;
class TZPDataSource;
class TZPDBGrid;
class TZPEdit;
class TZPMemo;

namespace data {
class DataSet;
}

// The product picker: the user narrows the makers and their types by the two search edits, sees the
// chosen type's data in PADaten and takes it with OK (or a double click on a type), which copies the
// product into the caller's record. The derived windows create the product module and fill the detail
// panel; a picker whose catalogue could not be opened stays unusable for the program's run.
class TFOBasisKesa : public TFOBasis
{
    Q_OBJECT

public:
    explicit TFOBasisKesa(QWidget* owner = nullptr, const QString& name = QStringLiteral("FOBasisKesa"));
    ~TFOBasisKesa() override;

    // Inherited steps, then the product module, the notice and the two grids' data; any error leaves
    // the picker unusable and says "KESA-Daten noch nicht vorhanden!".
    void AfterConstruction() override;

    bool Usable() const { return m_usable; }
    TDMBasisKesa* KesaModule() const { return m_kesaModule; }

    // Opens the picker modally on the record's product; on OK the product is copied into the record.
    // Does nothing when the picker is unusable.
    void ChooseProduct(data::DataSet* Record);
    // Clears the search and positions makers and types on the record's KESAHERSTELLERID and KESATYPID,
    // with the search edits showing their names.
    void Preselect(data::DataSet* Record);

    void EDHerstellerChange();
    void EDTypeChange();
    // Cursor down and up in a search edit move that grid's data set; true when the key was used.
    bool EDHerstellerKeyDown(int Key);
    bool EDTypeKeyDown(int Key);
    void GridTypeCellDblClick(int Column);

    TZPEdit* EDHersteller() const { return m_edHersteller; }
    TZPEdit* EDType() const { return m_edType; }
    TZPBitBtn* BtnOK() const { return m_btnOK; }
    TZPBitBtn* BtnCancel() const { return m_btnCancel; }
    QFrame* PADaten() const { return m_paDaten; }
    TZPDBGrid* GridHersteller() const { return m_gridHersteller; }
    TZPDBGrid* GridType() const { return m_gridType; }
    TZPMemo* MEHinweis() const { return m_meHinweis; }
    TZPDataSource* SRHersteller() const { return m_srHersteller; }
    TZPDataSource* SRType() const { return m_srType; }

protected:
    // Creates the product module owned by the window and binds it (SetKesaModule).
    virtual void CreateKesaModule() = 0;
    void SetKesaModule(TDMBasisKesa* Module);

    // The derived window's type columns (fields, in order) and the section their layout is stored under.
    void SetTypeColumns(const QStringList& Fields, const QString& LayoutSection);
    // One line of the detail panel: the caption and a data label per field of the type (or, for
    // KURZBEZEICHNUNG, of the maker), the column as its hint; Unit is appended to a value shown.
    void AddDetail(const QString& Caption, const QStringList& Fields, const QString& Unit = QString());

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool stepGrid(data::DataSet* DataSet, int Key);
    void loadGridLayouts();
    void saveGridLayouts();

    TZPEdit* m_edHersteller;
    TZPEdit* m_edType;
    TZPBitBtn* m_btnOK;
    TZPBitBtn* m_btnCancel;
    QFrame* m_paDaten;
    QGridLayout* m_detailLayout;
    TZPDBGrid* m_gridHersteller;
    TZPDBGrid* m_gridType;
    TZPMemo* m_meHinweis;
    TZPDataSource* m_srHersteller;
    TZPDataSource* m_srType;
    TZPAppStorage* m_gridStorage;
    QPointer<TDMBasisKesa> m_kesaModule;
    bool m_usable = false;
    bool m_layoutsRead = false;
};
