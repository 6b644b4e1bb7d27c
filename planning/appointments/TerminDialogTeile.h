#pragma once

#include <QString>
#include <QStringList>

class QWidget;
class TZPDataSource;
class TZPLookupEdit;

namespace data {
class MemTable;
}

// What the small appointment dialogs share: the employee lookup and, for callers that hand over the
// employees as a list of codes, the list as a data set of its own.

// A lookup on BEZEICHNUNG with that second column; the caller binds its source.
TZPLookupEdit* MitarbeiterLookup(QWidget* Parent, const char* Name, const char* ZweiteSpalte);

// The codes as the rows of a memory table (BEZEICHNUNG, SUCHNAME empty), bound to the source; the
// table belongs to the source.
void MitarbeiterListeSetzen(TZPDataSource* Quelle, const QStringList& Codes);
