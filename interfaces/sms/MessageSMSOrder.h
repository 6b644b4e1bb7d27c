#pragma once

#include "shell/windows/MessageVater.h"

class QLabel;
class TZPBitBtn;
class TZPRadioBox;

// "Bestellung": the choice of an SMS package with its price, which depends on whether the messages
// carry a sender name.
class TMSSmsOrder : public TMSVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TMSSmsOrder)

public:
    explicit TMSSmsOrder(QWidget* parent = nullptr);
    ~TMSSmsOrder() override;

    // Fills the package list with the prices with or without sender name.
    void SetSenderPrices(bool HasSenderName);
    bool HasSenderName() const { return m_hasSenderName; }
    // Euro of a package; 0 outside 0 to 5.
    int PackagePrice(int Index) const;
    // SMS of the chosen package; 0 when none is chosen.
    int PackageCount() const;
    int SelectedPrice() const;
    void EDAnzahlClick();

    QLabel* LbAnzahl = nullptr;
    QLabel* LbEuro = nullptr;
    TZPRadioBox* EDAnzahl = nullptr;
    TZPBitBtn* BtnCancel = nullptr;
    TZPBitBtn* BtnOK = nullptr;

private:
    bool m_hasSenderName = false;
};
