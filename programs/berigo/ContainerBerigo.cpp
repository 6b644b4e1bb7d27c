/*
 * Starts the report generator's forms: the main window comes first, then the classes of the forms
 * phase are created by name in list order, each handed to Own, while a guarded pointer keeps the
 * main window reachable.
 */
#include "programs/berigo/ContainerBerigo.h"

#include "foundation/errors/MessageDlg.h"
#include "programs/berigo/FormBerigo.h"

TCTBerigo::TCTBerigo(QObject* owner, const QStringList& arguments) : TCTBasis(owner, arguments)
{
    setObjectName(QStringLiteral("CTBerigo"));
}

const QStringList& TCTBerigo::FormsPhaseClasses()
{
    static const QStringList classes = {QStringLiteral("TFOSettings"), QStringLiteral("TFODataHint"),
                                        QStringLiteral("TDMScript"), QStringLiteral("TDMLoadDefault")};
    return classes;
}

void TCTBerigo::CreateForms()
{
    SetApplicationTitle(QStringLiteral("Reportgenerator"));
    m_mainWindow = Own(new TFOBerigo());
    for (const QString& name : FormsPhaseClasses())
        Own(CreateStartupClass(name, this));
}
