#pragma once

#include <QString>
#include <QVariant>

// The notice of a product picker whose module started the catalogue synchronisation.
QString KesaSyncNotice();

// Starts the catalogue's synchronisation program when the flue calculation program's data file
// ("ala_WSRC.txt" in its folder, HKCU "SOFTWARE\Kesa\aladin" "ProgDir") is later than the last
// synchronisation (option KESALASTSYNC, 1.1.2010 when that is no date) plus 5 days. True when it was
// started. Errors are ignored: the pickers work with the data they have.
bool CheckKesaSync(const QVariant& LastSync, const QString& ConfigName);
// Starts "Spiegora.exe" with the configuration name; true when it started.
bool StartKesaSync(const QString& ConfigName);
