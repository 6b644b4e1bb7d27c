#pragma once
// "Datenimport DigmaPen": the pages written with the digital pen, each shown in its paper form, where
// the clerk corrects what the pen read and takes the form over into the database.
#include "shell/windows/FormBasisMain.h"

#include <QPointer>

class QAction;
class QPushButton;
class QTabWidget;
class QToolBar;
class TDBField;
class TDMImportDigmaPen;
class TFOBasisFormular;
class TFOShowPDF;
class TZPDataSource;
class TZPXDBGrid;

class TFOImportDigmaPen : public TFOBasisMain
{
    Q_OBJECT

public:
    explicit TFOImportDigmaPen(QWidget* owner = nullptr,
                               const QString& name = QStringLiteral("FOImportDigmaPen"));
    ~TFOImportDigmaPen() override;

    void InitControls() override;
    void DataModuleChanged() override;
    void FormKeyDown(int Key, Qt::KeyboardModifiers Shift) override;
    void ZPSourceMessage(TZPMessage& Mess) override;
    void SaveChanges() override;
    void PriorRecord() override;
    void NextRecord() override;

    TDMImportDigmaPen* Module() const { return m_module; }
    TFOBasisFormular* CurrentForm() const { return m_form; }
    TFOShowPDF* PdfWindow() const;

    // The row colour of a page status (Null: white).
    static QColor StatusColor(const QVariant& Status);
    // The form names the list toggles let through.
    QStringList FilterFormNames() const;

    void TBOpenClick();
    void TBArchivClick();
    void TBSaveClick();
    void TBDatabaseClick(bool PenMode);
    void TBPDFClick();
    void TBPngClick();
    void TBEingabeClick();
    void TBZoomKleinClick();
    void TBFBClick();
    void TBPoolClick();
    void TBSucheObjektClick();
    void BtnStoreClick();
    void BtnDeleteClick();
    // The record moved: no page may be taken over until it is shown.
    void DBIdFieldChanged();
    // The record stayed put for a moment: its page is shown from the pen.
    void DBIdDelayedFieldChange();
    void ShowCurrentPage(bool PenMode);

    QToolBar* ToolBar = nullptr;
    QAction* TBOpen = nullptr;
    QAction* TBArchiv = nullptr;
    QAction* TBSave = nullptr;
    QAction* TBPen = nullptr;
    QAction* TBDatabase = nullptr;
    QAction* TBPDF = nullptr;
    QAction* TBPng = nullptr;
    QAction* TBEingabe = nullptr;
    QAction* TBZoomKlein = nullptr;
    QAction* TBZoomMittel = nullptr;
    QAction* TBZoomGross = nullptr;
    QAction* TBRecWeiss = nullptr;
    QAction* TBRecGruen = nullptr;
    QAction* TBFB = nullptr;
    QAction* TBNotiz = nullptr;
    QAction* TBPB = nullptr;
    QAction* TBPool = nullptr;
    QAction* TBSucheObjekt = nullptr;
    QPushButton* BtnPrior = nullptr;
    QPushButton* BtnNext = nullptr;
    QPushButton* BtnDelete = nullptr;
    QPushButton* BtnStore = nullptr;
    TZPXDBGrid* GridTermine = nullptr;
    TZPDataSource* SRDigmaPen = nullptr;
    QTabWidget* PageControl = nullptr;
    TDBField* DBId = nullptr;

private:
    void dock(TFOBasisFormular* Form);
    void showHandwriting(TFOBasisFormular* Form);
    void locateObjekt();
    template <class F> void guarded(F&& f);

    TDMImportDigmaPen* m_module = nullptr;
    QPointer<TFOBasisFormular> m_form;
    QPointer<QWidget> m_pdf; // a TFOShowPDF
};

// Registers the window with the main window's factory ("MENDigmaPen").
void RegisterImportDigmaPenClasses();
