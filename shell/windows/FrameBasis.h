#pragma once

#include "shell/interfaces/TWindowModule.h"

#include <QFrame>
#include <QPointer>

class QToolBar;
class QToolButton;
class TZPAppStorage;
class TZPDataSource;
class TZPXDBGrid;

// Base of the frames that work on a data module: SetDataModule binds every data source of the frame
// ("SR" + stem) to the module's data set "TA" + stem.
class TFRBasis : public QFrame
{
    Q_OBJECT

public:
    explicit TFRBasis(QWidget* owner = nullptr, const QString& name = QStringLiteral("FRBasis"));
    ~TFRBasis() override;

    virtual void BindDataSources();
    virtual void FrameHook();
    virtual void ActivateDataSources();

    // Rebinding moves every data source; nullptr unbinds without touching them. A destroyed module
    // leaves the frame unbound.
    void SetDataModule(QObject* Module);
    QObject* DataModule() const { return m_dataModule.data(); }
    // The nearest owner that is a window; nullptr when none.
    QWidget* GetOwnerForm() const;

private:
    QPointer<QObject> m_dataModule;
    QMetaObject::Connection m_destroyed;
};

// A frame with a line grid and the buttons insert, edit and delete (also F6, F7, F8 in the grid and a
// double click on it); the grid shows SRGrid, which the descendants bind to their line data set. The
// grid's column layout is the user's, under "Ruvexa\Kontobeleg": read when the grid first shows an open
// data set, written when that data set closes and when the frame goes.
class TFRGridBasis : public TFRBasis
{
    Q_OBJECT

public:
    explicit TFRGridBasis(QWidget* owner = nullptr, const QString& name = QStringLiteral("FRGridBasis"));
    ~TFRGridBasis() override;

    virtual void InsertRecord();
    virtual void EditRecord();
    virtual void DeleteRecord();

    TZPDataSource* SRGrid() const { return m_srGrid; }
    QToolButton* TBInsert() const { return m_tbInsert; }
    QToolButton* TBEdit() const { return m_tbEdit; }
    QToolButton* TBDelete() const { return m_tbDelete; }
    TZPXDBGrid* Grid() const { return m_grid; }
    // The storage of the grid's layout (root "Ruvexa" in the user's branch).
    TZPAppStorage* GridStorage() const { return m_gridStorage; }

    // The grid's keys (not consumed, the shift state is not looked at) and double click.
    void GridKeyDown(int Key);
    void GridDblClick() { EditRecord(); }

private:
    TZPDataSource* m_srGrid;
    QToolBar* m_toolBar;
    QToolButton* m_tbInsert;
    QToolButton* m_tbEdit;
    QToolButton* m_tbDelete;
    TZPXDBGrid* m_grid;
    TZPAppStorage* m_gridStorage;
    bool m_layoutRead = false;

    void GridStateChanged();
    void SaveGridLayout();
};
