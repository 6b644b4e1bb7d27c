#pragma once

namespace data {
class DataSet;
}
namespace fb {
class Transaction;
}

// The year-change module ("TDMJahreswechsel", made by class name) as the year rollover window sees it:
// the stored year up to which services exist, the five control lists whose posted rows repair
// themselves through their update statements, the year creation and the database correction. The
// module is a data module (TDMModuleVater): its save commits, its undo rolls back.
class IJahreswechselModule
{
public:
    virtual ~IJahreswechselModule() = default;

    // The list pages in the window's order.
    enum TListe
    {
        ListeKontrolle = 0,
        ListeDeaktiviert,
        ListeTermine,
        ListeRhythmus,
        ListeNichtErledigt,
        ListenAnzahl
    };

    // The master row; its WERT is the stored option JAHRESWECHSEL_BIS.
    virtual data::DataSet* JahrRow() = 0;
    virtual data::DataSet* Liste(int Index) = 0;
    // Creates the services of every object for the year from the year before; nothing for years up to
    // 2000. Database errors are shown by the module itself and end in false; true on success.
    virtual bool JahrAnlegen(int Jahr) = 0;
    virtual void ExecKorrektur() = 0;
    // The transaction the repairs run in (savepoints of a repair click).
    virtual fb::Transaction* RepairTransaction() = 0;
};
