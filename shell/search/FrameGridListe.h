#pragma once

#include "shell/search/FrameGridSerienbrief.h"

class TDBField;
class TZPCheckBox;

// The grid list frame: the selection grid with the switch "Objekt immer positionieren", which keeps
// the property or customer window on the row the user moves to. Base of the work list's grid.
class TFRGridListe : public TFRGridSerienbrief
{
    Q_OBJECT

public:
    explicit TFRGridListe(QWidget* parent = nullptr);
    ~TFRGridListe() override;

    // Positions on every click, whether the box becomes ticked or cleared.
    void CBPositionClick();
    // A move to another row (the watched ID changed) positions while the box is ticked.
    void DBField1FieldChanged(QObject* Sender, data::DataSet* DataSet, const QVariant& Value);

    TZPCheckBox* CBPosition() const { return m_cbPosition; }
    TDBField* DBField1() const { return m_dbField1; }

private:
    void UpdatePositionColor();

    TZPCheckBox* m_cbPosition;
    TDBField* m_dbField1;
};
