/*
 * Resets an import record by assigning a default-constructed one.
 */
#include "appliances/DatenMessdatenImportRecord.h"

void ClearImportRecord(TFeuerRec& Rec)
{
    Rec = TFeuerRec();
}
