#pragma once

#include <QString>

// The selection of service items that the object window is working on: a kind ("PARTEI", "KUNDE",
// "RAUCHFANG", "OBJEKT" or "TEXT") and its value. The object window writes it, the price engine reads it
// while it recomputes that selection; it lives here so that neither includes the other.
struct TLeistungsfilter
{
    QString Art;
    QString Wert;
};

// The program's one selection (main thread only).
TLeistungsfilter& Leistungsfilter();
