#pragma once

#include <QString>

// The customer number of a party built from its property number and running number: below eight
// characters "12345-03", with eight the two digits appended, with nine one character (0 to 9, then "A"
// for 10, "B" for 11 ...), with ten or more nothing; never longer than ten characters.
QString BuildParteiKundennummer(const QString& Objekt, int Lfdnr);
