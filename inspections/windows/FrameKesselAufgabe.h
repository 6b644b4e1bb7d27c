#pragma once

#include "shell/windows/FrameBasis.h"

#include <QString>

class QToolButton;
class TZPAppStorage;
class TZPDBGrid;
class TZPDataSource;
class TDMAnlage;
namespace data {
class DataSet;
}

// The periodic tasks of a heating appliance in the appliance window: new tasks from the appointment
// types meant for appliances, deleting one, and entering the day a task was last done.
class TFRKesselAufgabe : public TFRBasis
{
    Q_OBJECT

public:
    explicit TFRKesselAufgabe(QWidget* owner = nullptr,
                              const QString& name = QStringLiteral("FRKesselAufgabe"));
    ~TFRKesselAufgabe() override;

    // The grid shows the appliance module's task list of this kind.
    void BindDataSources() override;
    // Bit mask of the appointment types offered for new tasks: 2 for appliances.
    virtual int GetAufgabenArt() const;

    void BtnAddClick();
    void BtnDelClick();
    void BtnEintragenClick();
    void GridPaintColumnCell(int Column, QColor& Background, QColor& Font);

    TZPDataSource* SRAufgaben = nullptr;
    TZPDBGrid* Grid = nullptr;
    QToolButton* BtnAdd = nullptr;
    QToolButton* BtnDel = nullptr;
    QToolButton* BtnEintragen = nullptr;

protected:
    // The module's task list the frame shows and where its grid layout is kept.
    virtual QString AufgabenListe() const;
    virtual QString LayoutSection() const;
    TDMAnlage* Anlage() const;
    data::DataSet* Aufgaben() const;

private:
    TZPAppStorage* m_storage = nullptr;
    bool m_layoutRead = false;
    void readLayout();
};

// The same for a flue.
class TFRFangAufgabe : public TFRKesselAufgabe
{
    Q_OBJECT

public:
    explicit TFRFangAufgabe(QWidget* owner = nullptr, const QString& name = QStringLiteral("FRFangAufgabe"));
    ~TFRFangAufgabe() override;

    int GetAufgabenArt() const override;

protected:
    QString AufgabenListe() const override;
    QString LayoutSection() const override;
};

// Registers "TFRKesselAufgabe" and "TFRFangAufgabe" with the window factory.
void RegisterTFRKesselAufgabe();
