#pragma once

#include <QString>
#include <QVariant>

class TDMModuleVater;

// The person dialogs of the master-data subsystem ("TEINPersonAdrBuch" "Adressbucheintrag bearbeiten",
// "TEINPersonDelete" with its "Löschen" button) for windows below that subsystem: made through the
// window factory by class name and used through this interface.
class IPersonEditDialog
{
public:
    // The close result of "Löschen": the caller removes its person reference.
    static constexpr int Deleted = 3;

    virtual ~IPersonEditDialog() = default;
    // Binds the dialog to the person module (a "TDMPerson") and loads the person; NummerCaption
    // "INVISIBLE" hides a number line. An empty ID appends a new person row; the ID shown is returned.
    virtual QVariant EditPerson(TDMModuleVater* PersonModule, const QVariant& PersonID,
                                const QString& NummerCaption) = 0;
    // Shows the dialog modally: mrOk after saving, Deleted, else mrCancel (pending input thrown away).
    virtual int ShowModal() = 0;
};
