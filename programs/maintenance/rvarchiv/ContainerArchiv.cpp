/*
 * Sets the application title and creates the archive window; the rest of the start comes from the
 * TCTBasis base class.
 */
#include "programs/maintenance/rvarchiv/ContainerArchiv.h"

#include "foundation/errors/MessageDlg.h"
#include "programs/maintenance/rvarchiv/FormArchiv.h"

#include <QApplication>

TCTArchiv::TCTArchiv(QObject* owner, const QStringList& arguments) : TCTBasis(owner, arguments) {}

void TCTArchiv::CreateForms()
{
    SetApplicationTitle(QStringLiteral("Archivierungsprogramm"));
    m_window = Own(new TFOArchiv());
}
