/*
 * Sets up an editable data set on the address-book rows of suppliers; the joined NAME1 is for
 * reading, as neither write statement passes it.
 */
#include "billing/windows/Lieferantenliste.h"

#include "foundation/data/NamedComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/modules/TDMModuleVater.h"

TZPDataSet* NeueLieferantenliste(TDMModuleVater* Module)
{
    TZPDataSet* ds =
        NamedDataSet(Module, "TALieferant",
                     QStringLiteral("SELECT A.ID, A.BEZEICHNUNG, A.PERSON, A.EINTRAGSTYP, P.NAME1 "
                                    "FROM Adressbuch A LEFT JOIN Person P ON P.ID = A.Person "
                                    "WHERE A.Eintragstyp='Lieferant' "
                                    "ORDER BY A.Bezeichnung"));
    ds->SetInsertSQL(QStringLiteral("EXECUTE PROCEDURE Insert_Adressbuch(:ID, :Bezeichnung, 'Lieferant')"));
    // Keyed on OLD_ID rather than ID, so the statement can change the key itself; Person is
    // written here but not by the insert.
    ds->SetUpdateSQL(QStringLiteral(
        "UPDATE Adressbuch SET ID=:ID, Bezeichnung=:Bezeichnung, Person=:Person WHERE ID=:OLD_ID"));
    ds->SetRefreshAfterPost(false);
    ds->SetTag(1);
    Module->BindGetID(ds);
    Module->BindErrorEvents(ds);
    return ds;
}
