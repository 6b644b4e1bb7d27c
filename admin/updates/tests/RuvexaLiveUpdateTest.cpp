// The periodic update check: when it is due by the user's registry values, and what the end of a run
// tells the user and writes back.
#include "admin/liveupdate/LiveUpdateClass.h"
#include "admin/updates/DatenRuvexaLiveUpdate.h"
#include "admin/updates/tests/UpdateTestInstallation.h"
#include "platform/registry/Registry.h"

namespace {

using namespace updtest;

class RuvexaLiveUpdateTest : public UpdateInstallation
{
public:
    // The base may end in any number of backslashes. They are cut off and one is put in front,
    // which gives an absolute key however the base is written.
    std::string key() const
    {
        QString base = GetUserRegistryBase();
        while (base.endsWith(u'\\'))
            base.chop(1);
        return "\\" + base.toStdString();
    }
    // Opens the user's key and creates it if needed. Each call gives a separate handle, so values
    // are read afresh after the code under test has written.
    Registry user()
    {
        Registry registry(RegistryRoot::CurrentUser);
        EXPECT_TRUE(registry.OpenKey(key(), true));
        return registry;
    }
};

// Day and month may have one digit. A text that does not fit gives an invalid time, not an error.
QDateTime at(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("d.M.yyyy H:mm:ss"));
}

TEST_F(RuvexaLiveUpdateTest, IsDueFollowsTheIntervalAndTheLastCheck)
{
    // Interval 0 is due even on the day of the last check, and a negative one is not due after
    // twenty years. With 7 days from 1.12. the check falls due when 8.12. begins: one second
    // before midnight on 7.12. is too early, one second after midnight on 8.12. is due. A missing
    // last check counts as due.
    struct Fall
    {
        int interval;          // -1000: missing
        const char* lastCheck; // nullptr: missing
        const char* now;
        bool due;
    } faelle[] = {
        {0, "1.12.2026", "1.12.2026 10:00:00", true},  {-1, "1.1.2006", "1.12.2026 10:00:00", false},
        {7, "1.12.2026", "7.12.2026 23:59:59", false}, {7, "1.12.2026", "8.12.2026 0:00:01", true},
        {7, nullptr, "1.12.2026 10:00:00", true},      {30, "15.11.2026", "1.12.2026 10:00:00", false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message()
                     << f.interval << ' ' << (f.lastCheck ? f.lastCheck : "-") << ' ' << f.now);
        Registry registry = user();
        // Removes the date of the previous case, or the row without a date would be tested with an
        // old one.
        registry.DeleteValue("LastUpdateCheck");
        registry.WriteInteger("LiveUpdate", f.interval);
        if (f.lastCheck) registry.WriteString("LastUpdateCheck", f.lastCheck);
        EXPECT_EQ(TDMRuvexaLiveUpdate::IsDueAt(at(f.now)), f.due);
    }
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(RuvexaLiveUpdateTest, AMissingIntervalIsSetUpAndNotDue)
{
    // The first call writes both defaults and answers no. The interval 0 it leaves behind makes
    // the second call, at the same moment, answer yes.
    EXPECT_FALSE(TDMRuvexaLiveUpdate::IsDueAt(at("1.12.2026 10:00:00")));
    Registry registry = user();
    EXPECT_EQ(registry.ReadInteger("LiveUpdate"), 0);
    EXPECT_EQ(registry.ReadString("LastUpdateCheck"), "1.1.2006");
    // From now on every start checks.
    EXPECT_TRUE(TDMRuvexaLiveUpdate::IsDueAt(at("1.12.2026 10:00:00")));
}

TEST_F(RuvexaLiveUpdateTest, AnUnreadableLastCheckWarnsAndDoesNotCheck)
{
    Registry registry = user();
    registry.WriteInteger("LiveUpdate", 3);
    // Not a date. The check must neither treat it as long ago nor run, and the user gets one
    // warning.
    registry.WriteString("LastUpdateCheck", "gestern");
    EXPECT_FALSE(TDMRuvexaLiveUpdate::IsDueAt(at("1.12.2026 10:00:00")));
    EXPECT_EQ(boxes, QStringList{s("Registry für LiveUpdate konnte nicht geschrieben werden.")});
}

TEST_F(RuvexaLiveUpdateTest, TheEndOfARunTellsTheUserAndWritesTheDate)
{
    struct Fall
    {
        bool indexRead;
        int loaded;
        QStringList boxes;
    } faelle[] = {
        {true, 0, {}},
        {true,
         2,
         {s("Es sind neue Updates vorhanden!\r\nStarten Sie Ruvexa neu um die Updates zu installieren.")}},
        {false,
         0,
         {s("Überprüfung auf aktuelle Updates war nicht erfolgreich:\r\nEs konnte keine Internetverbindung "
            "hergestellt werden.")}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.loaded);
        // An old date, so that today's date afterwards can only come from ShowResult.
        user().WriteString("LastUpdateCheck", "1.1.2006");
        boxes.clear();
        TDMRuvexaLiveUpdate module;
        // The thread is never started. Its result fields are set by hand, which keeps the network
        // out of the test.
        TLiveUpdateClass thread(QStringList{});
        thread.IndexRead = f.indexRead;
        thread.LoadedCount = f.loaded;
        module.ShowResult(&thread);
        EXPECT_EQ(boxes, f.boxes);
        // The date is written in all three cases, also when the index could not be read, so a
        // failed check waits for the next interval like a successful one.
        EXPECT_EQ(QString::fromStdString(user().ReadString("LastUpdateCheck")),
                  QDate::currentDate().toString(s("dd.MM.yyyy")));
    }
}

} // namespace
