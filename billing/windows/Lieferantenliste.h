#pragma once

class TDMModuleVater;
class TZPDataSet;

// The suppliers of the bookkeeping windows (batch booking, re-booking): the address-book entries of type
// "Lieferant" with their person's name, by designation. A new row takes its key from Get_ID and is made
// through Insert_Adressbuch; database errors come as the module's German texts. Named "TALieferant".
TZPDataSet* NeueLieferantenliste(TDMModuleVater* Module);
