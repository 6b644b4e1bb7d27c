// The placement storage on the registry files of a temporary folder: what the windows stored before
// is read back, a window never restored stores nothing, and the program's true and false texts.
#include "components/controls/ZPFormStorage.h"

#include <QCheckBox>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class ZPFormStorageTest : public ::testing::Test
{
protected:
    void SetUp() override { Registry::setRootFolder(RegistryRoot::CurrentUser, dir.path().toStdString()); }
    void TearDown() override { Registry::setRootFolder(RegistryRoot::CurrentUser, ""); }

    // The values as the windows have stored them all along.
    void storeOldPlacement(const char* window, QRect r, int state)
    {
        Registry reg(RegistryRoot::CurrentUser);
        ASSERT_TRUE(reg.OpenKey(std::string("\\Ruvexa\\FormStorage\\") + window, true));
        reg.WriteInteger("Left", r.left());
        reg.WriteInteger("Top", r.top());
        reg.WriteInteger("Width", r.width());
        reg.WriteInteger("Height", r.height());
        reg.WriteInteger("State", state);
    }

    QTemporaryDir dir;
    TZPAppStorage app;
};

TEST_F(ZPFormStorageTest, APlacementStoredByEarlierVersionsIsRestored)
{
    storeOldPlacement("FOKunde", QRect(40, 30, 500, 400), 0);
    QWidget form;
    form.setObjectName(QStringLiteral("FOKunde"));
    TZPFormStorage storage(&form);
    storage.SetAppStorage(&app);
    QStringList events;
    storage.BeforeRestorePlacement = [&] { events << QStringLiteral("vorher"); };
    storage.AfterRestorePlacement = [&] { events << QStringLiteral("nachher:") + QString::number(form.width()); };

    EXPECT_TRUE(storage.RestorePlacement());
    EXPECT_EQ(form.geometry(), QRect(40, 30, 500, 400));
    EXPECT_EQ(events, (QStringList{"vorher", "nachher:500"}));
    EXPECT_TRUE(storage.Restored());
}

TEST_F(ZPFormStorageTest, AWindowNeverRestoredLeavesTheStoredPlacement)
{
    storeOldPlacement("FOObjekt", QRect(10, 20, 300, 200), 0);
    QWidget form;
    form.setObjectName(QStringLiteral("FOObjekt"));
    form.setGeometry(1, 2, 30, 40);
    TZPFormStorage storage(&form);
    storage.SetAppStorage(&app);
    storage.SavePlacement();
    EXPECT_EQ(app.ReadInteger(QStringLiteral("FOObjekt"), QStringLiteral("Width")), 300);

    storage.RestorePlacement();
    form.resize(640, 480);
    storage.SavePlacement();
    EXPECT_EQ(app.ReadInteger(QStringLiteral("FOObjekt"), QStringLiteral("Width")), 640);
}

TEST_F(ZPFormStorageTest, ChosenPropertiesTravelWithThePlacement)
{
    QWidget form;
    form.setObjectName(QStringLiteral("FOListe"));
    auto* check = new QCheckBox(&form);
    check->setObjectName(QStringLiteral("CBAlle"));
    TZPFormStorage storage(&form);
    storage.SetAppStorage(&app);
    storage.SetStoredProps({QStringLiteral("CBAlle.checked"), QStringLiteral("GibtsNicht.text")});
    EXPECT_FALSE(storage.RestorePlacement()) << "nothing stored yet";
    check->setChecked(true);
    storage.SavePlacement();

    QWidget again;
    again.setObjectName(QStringLiteral("FOListe"));
    auto* check2 = new QCheckBox(&again);
    check2->setObjectName(QStringLiteral("CBAlle"));
    TZPFormStorage storage2(&again);
    storage2.SetAppStorage(&app);
    storage2.SetStoredProps(storage.StoredProps());
    EXPECT_TRUE(storage2.RestorePlacement());
    EXPECT_TRUE(check2->isChecked());
}

TEST_F(ZPFormStorageTest, StoredValuesKeepTheirDefaultsUntilStored)
{
    QWidget form;
    form.setObjectName(QStringLiteral("FOWerte"));
    TZPFormStorage storage(&form);
    storage.SetAppStorage(&app);
    storage.AddStoredValue(QStringLiteral("Anzahl"), 1);
    storage.AddStoredValue(QStringLiteral("Art"), 0);
    EXPECT_FALSE(storage.SetStoredValue(QStringLiteral("Unbekannt"), 5));
    storage.RestorePlacement();
    EXPECT_EQ(storage.StoredValue(QStringLiteral("Anzahl")).toInt(), 1);
    // The window hands its values over just before they are written.
    storage.BeforeSavePlacement = [&] { storage.SetStoredValue(QStringLiteral("Anzahl"), 4); };
    storage.SavePlacement();

    TZPFormStorage again(&form);
    again.SetAppStorage(&app);
    again.AddStoredValue(QStringLiteral("Anzahl"), 1);
    again.AddStoredValue(QStringLiteral("Art"), 7);
    again.AddStoredValue(QStringLiteral("Neu"), 9);
    again.RestorePlacement();
    EXPECT_EQ(again.StoredValue(QStringLiteral("Anzahl")).toInt(), 4);
    EXPECT_EQ(again.StoredValue(QStringLiteral("Art")).toInt(), 0);
    EXPECT_EQ(again.StoredValue(QStringLiteral("Neu")).toInt(), 9) << "never stored";
    EXPECT_EQ(app.ReadInteger(QStringLiteral("FOWerte"), QStringLiteral("Anzahl")), 4);
}

TEST_F(ZPFormStorageTest, TrueAndFalseTexts)
{
    const struct
    {
        const char* stored;
        bool dflt;
        bool read;
    } cases[] = {
        {"J", false, true},   {"NO", true, false}, {"yes", false, true}, {"T", false, true},
        {"f", true, false},   {"N", true, false},  {"1", false, true},   {"0", true, false},
        {"vielleicht", true, true}, {"vielleicht", false, false},
    };
    for (const auto& c : cases) {
        app.WriteString(QStringLiteral("Test"), QStringLiteral("Wert"), QString::fromLatin1(c.stored));
        EXPECT_EQ(app.ReadBoolean(QStringLiteral("Test"), QStringLiteral("Wert"), c.dflt), c.read) << c.stored;
    }
    EXPECT_EQ(app.ReadBoolean(QStringLiteral("Test"), QStringLiteral("Fehlt"), true), true);
    app.WriteBoolean(QStringLiteral("Test"), QStringLiteral("Wert"), false);
    EXPECT_EQ(app.ReadString(QStringLiteral("Test"), QStringLiteral("Wert")), QStringLiteral("FALSE"));
    EXPECT_EQ(app.KeyOf(QStringLiteral("FOKunde")), QStringLiteral("\\Ruvexa\\FormStorage\\FOKunde"));
}

} // namespace
