/*
 * Decides from two per-user registry values whether the main program looks for updates at this
 * start, and records the day once a run has ended. The module's factory calls StartDownload right
 * after construction. IsDue asks IsDueAt with the present time, CreateThread switches the base's
 * download client to information and installer, and ShowResult reports new arrivals and stores
 * today's date. IsDueAt and ShowResult share no member, only the registry key that openUserKey
 * opens for both.
 */
#include "admin/updates/DatenRuvexaLiveUpdate.h"

#include "admin/liveupdate/LiveUpdateClass.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/registry/Registry.h"
#include "shell/app/TCTInit.h"
#include "shell/core/ApplicationPaths.h"

namespace {

const char* const kInterval = "LiveUpdate";
const char* const kLastCheck = "LastUpdateCheck";
const QString kFirstCheck = QStringLiteral("1.1.2006");

// The program's per-user key, opened (and created) from the root.
void openUserKey(Registry& registry)
{
    // Trailing backslashes are cut first, so that the path has one leading backslash and ends in a
    // key name.
    std::string base = GetUserRegistryBase().toStdString();
    while (!base.empty() && base.back() == '\\')
        base.pop_back();
    if (!registry.OpenKey("\\" + base, true)) throw RegistryError("key not opened");
}

QDate germanDate(const QString& text)
{
    // One pattern reads both the first-check default and the two-digit dates that ShowResult
    // writes. An unreadable date throws and so ends in the warning of IsDueAt.
    const QDate date = QDate::fromString(text.trimmed(), QStringLiteral("d.M.yyyy"));
    if (!date.isValid()) throw std::runtime_error("no date");
    return date;
}

} // namespace

TDMRuvexaLiveUpdate::TDMRuvexaLiveUpdate(QObject* owner) : TDMRVLiveUpdate(owner)
{
    setObjectName(QStringLiteral("DMRuvexaLiveUpdate"));
}

bool TDMRuvexaLiveUpdate::IsDueAt(const QDateTime& Now)
{
    try {
        Registry registry(RegistryRoot::CurrentUser);
        openUserKey(registry);
        int days = 99;
        switch (registry.GetDataType(kInterval)) {
        case Registry::DataType::Integer:
            days = registry.ReadInteger(kInterval);
            break;
        case Registry::DataType::String:
            // Text without a leading number makes stoi throw, which ends in the warning below.
            days = std::stoi(registry.ReadString(kInterval));
            break;
        default:
            break;
        }
        // After this setup the stored 0 makes the next start due.
        if (days == 99) {
            registry.WriteInteger(kInterval, 0);
            registry.WriteString(kLastCheck, kFirstCheck.toStdString());
            return false;
        }
        if (days == 0) return true;
        if (days < 0) return false;
        QString last = QString::fromStdString(registry.ReadString(kLastCheck));
        // With 1.3.2024 stored and 7 days, the check is due after 8.3.2024 00:00; that midnight
        // itself is not yet due.
        if (last.isEmpty()) last = kFirstCheck;
        // The stored day counts from its midnight, the present with its time of day.
        return Now > QDateTime(germanDate(last).addDays(days), QTime(0, 0));
    } catch (const std::exception&) {
        MessageDlg(QStringLiteral("Registry für LiveUpdate konnte nicht geschrieben werden."),
                   TMsgDlgType::Warning);
        return false;
    }
}

bool TDMRuvexaLiveUpdate::IsDue()
{
    return IsDueAt(QDateTime::currentDateTime());
}

TLiveUpdateClass* TDMRuvexaLiveUpdate::CreateThread(const QStringList& Installed)
{
    TLiveUpdateClass* thread = TDMRVLiveUpdate::CreateThread(Installed);
    thread->InfoOnly = true;
    thread->AllowInstaller = true;
    return thread;
}

void TDMRuvexaLiveUpdate::ShowResult(TLiveUpdateClass* Thread)
{
    TDMRVLiveUpdate::ShowResult(Thread);
    if (Thread->LoadedCount > 0)
        MessageDlg(
            QStringLiteral("Es sind neue Updates vorhanden!\r\nStarten Sie Ruvexa neu um die Updates zu "
                           "installieren."),
            TMsgDlgType::Information);
    // The downloads were stored and committed by the client's own store module: no transaction is
    // left open here.
    try {
        Registry registry(RegistryRoot::CurrentUser);
        openUserKey(registry);
        registry.WriteString(kLastCheck,
                             QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")).toStdString());
    } catch (const std::exception&) {
        // The next start checks again.
    }
}

void RegisterRuvexaLiveUpdateModule()
{
    RegisterStartupClass(QStringLiteral("TDMRuvexaLiveUpdate"), [](QObject* owner) -> QObject* {
        auto* module = new TDMRuvexaLiveUpdate(owner);
        // Started here and not in a constructor: calls from the base constructor would not reach
        // this class's overrides.
        module->StartDownload();
        return module;
    });
}
