#pragma once

// The booking export module ("TDMFRBuchungExport") as the export wizard uses it; the wizard makes it by class
// name and binds it as its report module.
class IBuchungExport
{
public:
    virtual ~IBuchungExport() = default;
    // Asks for the file name ("Datenexport Buchungen"), writes the booking file and the accounts file beside
    // it ("_Kontorahmen" before the extension) and tells the user how it went. Format: 0 BMD, 1 RZL, 2 CSV,
    // 3 ACL. Cancelling the dialog writes nothing and says nothing.
    virtual void ExportBuchungen(int Format) = 0;
};
