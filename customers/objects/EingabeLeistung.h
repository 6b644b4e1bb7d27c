#pragma once

#include <QWidget>

class QPushButton;
class TFRLeistungDetail;

// The detail window of one service item of the object window. While it shows, the data sources of
// the property, the customer list, the item and its party, flue and appliance lists are on; closing
// commits the focused input and refreshes the item.
class TEINLeistung : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TEINLeistung)

public:
    explicit TEINLeistung(QWidget* owner = nullptr);
    ~TEINLeistung() override;

    TFRLeistungDetail* FRLeistung = nullptr;
    QPushButton* BtnOK = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SwitchSources(bool on);
};
