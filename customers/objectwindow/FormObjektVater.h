#pragma once

#include "customers/persons/FormMaskePerson.h"

// Base of the object window: the person-bearing window with the identifier fields labelled for
// properties (number, name, street).
class TFOObjektVater : public TFOMaskePerson
{
    Q_OBJECT

public:
    explicit TFOObjektVater(QWidget* owner = nullptr, const QString& name = QStringLiteral("FOObjektVater"));
};
