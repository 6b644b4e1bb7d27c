#pragma once

#include "shell/windows/MessageDialog.h"

class QLineEdit;
class QRadioButton;
class QWidget;

// "Auswahl der zu ladenden Tourfolgen": all objects, a range of Tourfolge, or the objects window's current
// work list (offered only when that window has one).
class TMSAuswahlTourfolge : public TMSDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TMSAuswahlTourfolge)

public:
    explicit TMSAuswahlTourfolge(QWidget* parent = nullptr);
    ~TMSAuswahlTourfolge() override;

    // 0 all objects, 1 the Tourfolge range, 2 the current work list.
    int Auswahl() const;
    void SetArbeitslisteVerfuegbar(bool Verfuegbar);
    // The condition on J.Tourfolge with the parameters VONTOURFOLGE and BISTOURFOLGE: a typed apostrophe
    // stays a character of the value.
    QString FilterText() const;
    QString VonTourfolge() const;
    QString BisTourfolge() const;

    QRadioButton* RBAlle = nullptr;
    QRadioButton* RBVonBis = nullptr;
    QRadioButton* RBArbeitsliste = nullptr;
    QWidget* PNVonBis = nullptr;
    QLineEdit* EDVonTourfolge = nullptr;
    QLineEdit* EDBisTourfolge = nullptr;
};

// The condition of a Tourfolge range (texts as typed) with the parameters VONTOURFOLGE and BISTOURFOLGE;
// a single blank without a range.
QString TourfolgeBedingung(const QString& Von, const QString& Bis);
