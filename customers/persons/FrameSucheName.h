#pragma once

#include "shell/windows/FrameBasis.h"

#include <QStringList>
#include <functional>

class QLineEdit;

// The name and address fields of the object search: name, street, postcode, place, phone and e-mail.
// Every change of a field reaches OnChange with that field. The phone field carries the property
// "Tag" 1: it is searched on the server at every keystroke, because its stored format differs from what
// is typed.
class TFRSucheName : public TFRBasis
{
    Q_OBJECT

public:
    explicit TFRSucheName(QWidget* owner = nullptr, const QString& name = QStringLiteral("FRSucheName"));

    QLineEdit* EDName1 = nullptr;
    QLineEdit* EDStrasse = nullptr;
    QLineEdit* EDPlz = nullptr;
    QLineEdit* EDOrt = nullptr;
    QLineEdit* EDTel = nullptr;
    QLineEdit* EDEmail = nullptr;

    std::function<void(QObject* Sender)> OnChange;

    // One term per filled field, in this order: "Name~", "Adresse~", "Plz=", "Ort~", "Tel~ " with the
    // number reduced to "+" and digits and one leading "0" dropped, "Email~".
    void AddConditions(QStringList& Conditions) const;
    void Clear();
    // "Name", "Adresse" (street, postcode, place), "Telefon", "Email", else empty.
    QString GetSortFeld(QObject* Edit) const;
    // Hides the phone and e-mail fields with their labels (the invoice and offer pages).
    void HidePhoneAndEmail();

private:
    QList<QWidget*> m_phoneAndEmail;
};
