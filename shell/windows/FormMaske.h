#pragma once

#include "shell/windows/FormMaskeBasis.h"

#include <array>

class QFrame;
class QGroupBox;
class QLabel;
class TDBField;
class TZPBitBtn;
class TZPDataSource;
class TZPLookupEdit;
class TZPPageControl;

// Base of the master-data windows (properties, customers, firms, employees, tariffs): a header with up
// to three identifier search fields over the master data set, a page control with the detail pages
// and a note window. The window owns the data module bound to it and frees it with itself.
//
// Detail pages are added with AddPage; the user's change of page first posts and, with option
// AUTOSAVE, stores the edits; a data error is shown and the page stays.
class TFOMaske : public TFOMaskeBasis
{
    Q_OBJECT

public:
    explicit TFOMaske(QWidget* owner = nullptr, const QString& name = QStringLiteral("FOMaske"));
    ~TFOMaske() override;

    void AfterConstruction() override;

    // True; a descendant may refuse the record just created by F5.
    virtual bool AcceptNewRecord();
    // Empty; runs when an identifier search found a record.
    virtual void IdentFound();

    void DataModuleChanged() override;
    void NewRecord() override;
    void DeleteRecord() override;
    void DeleteLine() override;
    void SaveChanges() override;
    void WindowDeactivated() override;
    void SyncControls() override;
    void UpdateControls() override;

    void FormKeyDown(int Key, Qt::KeyboardModifiers Shift) override;
    virtual void FormKeyPress(QChar Key);
    void FormCloseQuery(bool& CanClose) override;

    // Handlers.
    void DBIdentOK();
    void DBIdent1NotFound(QObject* Edit);
    void DBIdent1Exit();
    void SBIdent1Click();
    void SBReloadClick();
    void TSShow(QWidget* Page);
    void DBCheckStateStateChange(data::DataSet* DataSet);
    void PageControlChange();
    void PageControlChanging(bool& AllowChange);
    void PageControlEnter();

    // A detail page; its showing focuses its first control.
    QWidget* AddPage(const QString& Name, const QString& Caption);
    // The user's change to the page: asks PageControlChanging first; false when the page stayed.
    bool ChangePage(int Index);

    QWidget* NoteWindow() const { return m_noteWindow.data(); }

    QFrame* PARahmen() const { return m_paRahmen; }
    QGroupBox* GPIdentifikation() const { return m_gpIdentifikation; }
    QGroupBox* GPInformation() const { return m_gpInformation; }
    QLabel* LbIdent(int Number) const { return m_lbIdent.at(std::size_t(Number - 1)); }
    TZPLookupEdit* DBIdent(int Number) const { return m_dbIdent.at(std::size_t(Number - 1)); }
    TZPBitBtn* SBIdent1() const { return m_sbIdent1; }
    TZPBitBtn* SBReload() const { return m_sbReload; }
    TZPPageControl* PageControl() const { return m_pageControl; }
    TDBField* DBCheckState() const { return m_dbCheckState; }
    TZPDataSource* SRMaster() const { return m_srMaster; }
    TZPDataSource* SRNotiz() const { return m_srNotiz; }
    TZPDataSource* SREingabe() const { return m_srEingabe; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The control takes the focus when it is showing and enabled, so that the control that had it
    // writes its input.
    static void TakeFocus(QWidget* control);
    void RefreshIdentFields();

    QPointer<QWidget> m_noteWindow;
    QMetaObject::Connection m_focusConnection;
    QFrame* m_paRahmen;
    QGroupBox* m_gpIdentifikation;
    QGroupBox* m_gpInformation;
    std::array<QLabel*, 3> m_lbIdent{};
    std::array<TZPLookupEdit*, 3> m_dbIdent{};
    TZPBitBtn* m_sbIdent1;
    TZPBitBtn* m_sbReload;
    TZPPageControl* m_pageControl;
    TDBField* m_dbCheckState;
    TZPDataSource* m_srMaster;
    TZPDataSource* m_srNotiz;
    TZPDataSource* m_srEingabe;
};
