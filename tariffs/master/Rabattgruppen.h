#pragma once

#include <QVariant>

class QObject;
class TZPDataSet;
class TZPFilter;

// What every module that keeps discount groups shares: the statements of RABATTGRUPPE, the list of
// address-book entries to choose a supplier from, and the filter on one supplier.

// Insert, update (by ID), delete and refresh of RABATTGRUPPE; new rows take their ID from G$ID.
void SetRabattgruppeSQL(TZPDataSet* DataSet);
// "TAAdrBuch": every address-book entry with its person's NAME1, by BEZEICHNUNG.
TZPDataSet* CreateAdressbuchListe(QObject* Owner);
// Only that supplier's groups (Null: the groups without supplier), in one update bracket; the key goes
// into the condition as a number.
void SetRabattLieferantFilter(TZPFilter* Filter, const QVariant& LieferID);
