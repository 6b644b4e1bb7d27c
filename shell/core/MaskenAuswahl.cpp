/*
 * Holds the chosen mask bits for the whole program, starting with 2.
 */
#include "shell/core/MaskenAuswahl.h"

namespace {
int g_maskenAuswahl = 2;
}

int MaskenAuswahl()
{
    return g_maskenAuswahl;
}

void SetMaskenAuswahl(int Bits)
{
    g_maskenAuswahl = Bits;
}
