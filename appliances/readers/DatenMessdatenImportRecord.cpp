/*
 * Resets a record to the defaults its member initialisers give.
 */
#include "appliances/readers/DatenMessdatenImportRecord.h"

void ClearImportRecord(TFeuerRec& Rec)
{
    Rec = TFeuerRec();
}
