#pragma once

#include "shell/wizards/DatenLoadTermintypen.h"

class TZPQuery;

// The pick lists of the task dialog on top of the type and state lists: the task descriptions and
// every employee, also the inactive ones.
class TDMLoadAufgabe : public TDMLoadTermintypen
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMLoadAufgabe)

public:
    explicit TDMLoadAufgabe(QObject* owner = nullptr);

    TZPDataSet* TAEingabeBez = nullptr;
    TZPQuery* SPGetMitarbeiter = nullptr;

    // Clears the list; every description WERT with its ID.
    void LoadBezeichnungen(QStringList& List, QVariantList& Objects);
    // Appends one line per employee: the code, " - " and the search name when there is one, trimmed.
    void LoadMitarbeiter(QStringList& List);
};
