#pragma once

#include <QString>

// Who this installation is to the operator: the firm it is licensed to and its installation number, as
// the set-up wrote them into the machine registry ("SOFTWARE\Ruvexa\", values "Firma" and
// "Installationsnummer"). The SMS package order, the update client and the support archive identify
// the installation by them.
struct TInstallationIdentity
{
    QString Firma;
    QString Installationsnummer;
};

// Empty texts for values that are not set, also when the registry cannot be read.
TInstallationIdentity InstallationIdentity();
