#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QListWidget;
class TDMMobileChanges;
class TZPFilter;
namespace data {
class DataSet;
}

// "Filterung für MobileVexa-Änderungen": period, device, acknowledged or open changes and the message
// stems of the mobile-changes list. The settings reach the list on OK and whenever the dialog closes.
class TFOFilterMobileChanges : public QDialog
{
    Q_OBJECT

public:
    TFOFilterMobileChanges(TDMMobileChanges* Module, QWidget* parent = nullptr);
    ~TFOFilterMobileChanges() override;

    QCheckBox* CBVonDatum = nullptr;
    QCheckBox* CBBisDatum = nullptr;
    QDateEdit* EDVonDatum = nullptr;
    QDateEdit* EDBisDatum = nullptr;
    // The device names ("SELECT IDRange, Name FROM Anwender WHERE Typ=5"); a name may also be typed.
    QComboBox* EDGeraet = nullptr;
    // Checked: acknowledged only; unchecked: open only; greyed: both.
    QCheckBox* CBQuittiert = nullptr;
    QListWidget* LB = nullptr;

    // Rewrites the list's conditions from the dialog in one update bracket and reopens the list.
    void ApplyFilter(TZPFilter* Filter);
    // Fills the list with the distinct stems of the rows of the data set, keeping its current row.
    static void LoadStems(data::DataSet* DataSet, QListWidget* StemList);

    void done(int result) override;

private:
    TDMMobileChanges* m_module;
};
