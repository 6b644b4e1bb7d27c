/*
 * Maps the number of an update component to a folder by range, to a file name by table, and to a
 * version by combining the two. The look-ups keep no state of their own and can be called in any
 * order. ComponentVersion asks for the file name first and for the folder only when there is one,
 * so a number with a folder alone, such as 2 or 4, has no version.
 */
#include "admin/liveupdate/ComponentTable.h"

#include "foundation/system/FileRoutines.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"

namespace {

// A folder below a configured one; empty while the base is not configured, so that nothing ever lands
// relative to the current folder.
QString below(int kind, const char* sub)
{
    const QString base = GetAppPath(kind);
    return base.isEmpty() ? QString() : base + QLatin1String(sub);
}

struct ComponentFile
{
    int nr;
    const char* file;
};

// One file may stand under two numbers, as RVLiveUpdate.exe does under 20 and 30. The number also
// decides the folder, so a new entry must lie in the right range of ComponentFolder: 130 puts
// ChangeProtokoll.fr3 into the apFR folder.
constexpr ComponentFile kComponentFiles[] = {
    {1, "Ruvexa.exe"},
    {20, "RVLiveUpdate.exe"},
    {30, "RVLiveUpdate.exe"},
    {31, "Ruvexa.exe"},
    {32, "Application.ini"},
    {33, "Pflegor.exe"},
    {34, "Startora.exe"},
    {35, "Klonora.exe"},
    {36, "VexaGeselle.exe"},
    {37, "Berigo.exe"},
    {38, "Listora.exe"},
    {39, "Lapiro.exe"},
    {40, "Kontura.exe"},
    {41, "Setzora.exe"},
    {42, "Visitora.exe"},
    {43, "Wandora.exe"},
    {45, "RuvexaTaskSrv.exe"},
    {46, "RVArchiv.exe"},
    {47, "Blobdata.fdb"},
    {60, "Emission.ini"},
    {70, "Emission1.pas"},
    {71, "Emission2.pas"},
    {80, "Outlook.pas"},
    {110, "Ruvexa-Hilfe.pdf"},
    {111, "FIBUVexa.pdf"},
    {112, "Mitarbeiterkalender.pdf"},
    {113, "Lapiro.pdf"},
    {130, "ChangeProtokoll.fr3"},
    {160, "Objektstammblatt.wsq"},
};

} // namespace

QString ComponentFolder(int Nr)
{
    if (Nr == 1 || (Nr >= 20 && Nr <= 49) || (Nr >= 600 && Nr <= 699)) return GetAppPath(apApplication);
    // System libraries have no fixed folder on Linux; the text stays what the packages expect.
    if (Nr == 2) return QStringLiteral("C:\\Windows\\System32\\");
    if (Nr == 4) return below(apData, "Vorlagen/");
    if (Nr >= 50 && Nr <= 59) return GetAppPath(apIni);
    if (Nr >= 60 && Nr <= 99) return GetAppPath(apScript);
    if (Nr >= 100 && Nr <= 119) return GetAppPath(apDoc);
    if (Nr >= 120 && Nr <= 149) return GetAppPath(apFR);
    if (Nr >= 150 && Nr <= 199) return GetAppPath(apSQL);
    if (Nr >= 200 && Nr <= 299) return GetAppPath(apData);
    if (Nr >= 300 && Nr <= 399) return GetAppPath(apProgPath);
    if (Nr >= 400 && Nr <= 499) return GetAppPath(apDataFolder);
    if (Nr >= 500 && Nr <= 599) return GetAppPath(apMaker);
    // Numbers in the gaps, such as 3, 12 or 700, end here without a folder.
    return QString();
}

QString ComponentFileName(int Nr)
{
    for (const ComponentFile& entry : kComponentFiles)
        if (entry.nr == Nr) return QString::fromLatin1(entry.file);
    return QString();
}

QString ComponentVersion(int Nr)
{
    // Number 6 has no entry in the file table, so it must be answered before the look-up, which
    // would return an empty text.
    if (Nr == 6) return GetOptionStr(75);
    const QString file = ComponentFileName(Nr);
    if (file.isEmpty()) return QString();
    return GetFileVersionText(ProgramFileIn(ComponentFolder(Nr), file));
}
