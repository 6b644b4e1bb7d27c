#pragma once

#include "shell/windows/DialogBasis.h"

class QKeyEvent;
class TZPDataSource;
class TZPDBGrid;
class TZPLookupEdit;
class TZPRadioBox;

namespace data {
class DataSet;
}

// "Bauartentext auswählen": picks a construction-type text (pick list of type 80) for a service line.
// The caller binds SREingabe to its pick list filtered to that type; after OK it writes the current
// WERT into the line's BEZEICHNUNG and KENNUNG into the field chosen under "Kurzkennung speichern "
// (KennungFeld, WriteTo).
class TDLGBauart : public TDLGBasis
{
    Q_OBJECT

public:
    explicit TDLGBauart(QWidget* owner = nullptr, const QString& name = QStringLiteral("DLGBauart"));
    ~TDLGBauart() override;

    TZPDataSource* SREingabe = nullptr;
    TZPLookupEdit* CBBauart = nullptr;
    TZPDBGrid* Grid = nullptr;
    // "Kurztext&1", "Kurztext&2", "Kurztext&3", "&Kehrbuchtext" (preset), "Kur&ztext", "&gar nicht".
    TZPRadioBox* RGKennung = nullptr;

    // TEXTFELD1, TEXTFELD2, TEXTFELD3, TEXT or KURZTEXT by the choice; empty for "gar nicht".
    QString KennungFeld() const;
    // The current text and short mark into the service line, put into edit state when it browses; the
    // caller posts it.
    void WriteTo(data::DataSet& Leistung) const;

    // The list's keys wherever the focus is: Down and Up (left to the grid when it has the focus), Page
    // Down and Page Up by 10 rows; true when the key was taken.
    bool ListKey(int Key, bool GridFocused);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
