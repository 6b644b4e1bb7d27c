#pragma once

#include "shell/windows/FormBasisMain.h"

#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class TDMCSVImportBasis;
class TZPBitBtn;
class TZPDataSource;
class TZPLookupEdit;
class TZPValueListEditor;
class TZPXDBGrid;

// The window base of a ";"-separated file import: open a file, assign its columns to the target's
// fields (by dragging, or by name similarity when no stored schema fits), move through the pages and
// import; the window's save commits the import.
class TFOCSVImportBasis : public TFOBasisMain
{
    Q_OBJECT

public:
    explicit TFOCSVImportBasis(QWidget* owner = nullptr, const QString& name = QStringLiteral("FOCSVImportBasis"));
    ~TFOCSVImportBasis() override;

    // The file chosen in "Datei öffnen"; empty on cancel. Replaceable for tests.
    using OpenFileFunction = std::function<QString(QWidget* Parent)>;
    static void SetOpenFileFunction(OpenFileFunction Function);

    void DataModuleChanged() override;

    // Whether the page may be left; the first page takes the mapping from the editor.
    virtual bool CheckPage(int PageIndex);
    // The descendant's schema lines ("@..."): read into and written from its controls.
    virtual void LoadSchemaOptions(const QStringList& Mapping);
    virtual void StoreSchemaOptions(QStringList& Mapping);

    // Handlers.
    void TBLadenClick();
    void BtnSchemaClick();
    void BtnNextClick();
    void BtnZurueckClick();
    void BtnImportClick();
    void TBSaveClick();
    // Unchecking a column empties every row that holds it.
    void LBSpaltenClickCheck(int Row);
    // A column dropped on a row of the editor (0-based, the title row not counted).
    void AssignColumn(int EditorRow, const QString& Column);

    // Opens the file as TBLaden does after the dialog.
    void OpenFile(const QString& FileName);
    const QString& FileName() const { return m_fileName; }
    // Fills the editor from the mapping and checks the columns it names.
    void ShowMapping();
    void AutoAssignColumns();

    TDMCSVImportBasis* ImportModule() const { return m_dm; }
    TZPBitBtn* TBLaden() const { return m_tbLaden; }
    TZPBitBtn* TBSave() const { return m_tbSave; }
    QFrame* PASchema() const { return m_paSchema; }
    TZPLookupEdit* EDSchema() const { return m_edSchema; }
    QPushButton* BtnSchema() const { return m_btnSchema; }
    QTabWidget* PageControl() const { return m_pages; }
    QWidget* TSSpalten() const { return m_tsSpalten; }
    QWidget* TSImport() const { return m_tsImport; }
    QListWidget* LBSpalten() const { return m_lbSpalten; }
    TZPValueListEditor* ValueListEditor() const { return m_editor; }
    QPushButton* BtnNext() const { return m_btnNext; }
    QCheckBox* CBNeu() const { return m_cbNeu; }
    QCheckBox* CBEdit() const { return m_cbEdit; }
    QPushButton* BtnImport() const { return m_btnImport; }
    QPushButton* BtnZurueck() const { return m_btnZurueck; }
    TZPXDBGrid* Grid() const { return m_grid; }

protected:
    // A descendant's page goes before the import page.
    void InsertPage(QWidget* Page, const QString& Caption);
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void readColumns();
    void setColumnChecked(const QString& Column, bool Checked);
    void goToPage(int Index);

    TDMCSVImportBasis* m_dm = nullptr;
    QString m_fileName;
    TZPBitBtn* m_tbLaden = nullptr;
    TZPBitBtn* m_tbSave = nullptr;
    QFrame* m_paSchema = nullptr;
    TZPDataSource* m_srSchema = nullptr;
    TZPDataSource* m_srMaster = nullptr;
    TZPLookupEdit* m_edSchema = nullptr;
    QPushButton* m_btnSchema = nullptr;
    QTabWidget* m_pages = nullptr;
    QWidget* m_tsSpalten = nullptr;
    QWidget* m_tsImport = nullptr;
    QListWidget* m_lbSpalten = nullptr;
    TZPValueListEditor* m_editor = nullptr;
    QPushButton* m_btnNext = nullptr;
    QCheckBox* m_cbNeu = nullptr;
    QCheckBox* m_cbEdit = nullptr;
    QPushButton* m_btnImport = nullptr;
    QPushButton* m_btnZurueck = nullptr;
    TZPXDBGrid* m_grid = nullptr;
    int m_currentPage = 0;
    bool m_paging = false;
};
