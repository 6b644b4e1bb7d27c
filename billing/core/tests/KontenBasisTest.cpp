// The accounts module of the invoice windows on a real database: the kinds its lists offer, the default
// accounts it keeps and announces, and the choice through "Buchhaltungskonten einstellen" (a stand-in
// dialog answers here; the real one is tested with the windows).
#include "billing/core/DatenKontenBasis.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/errors/ERuVexaError.h"
#include "platform/data/Field.h"
#include "shell/interfaces/WindowFactory.h"

#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Answers as the test says and notes what the module handed over.
class AntwortKontenDialog : public QWidget, public IKontenEinstellenDialog
{
public:
    static inline int gezeigtSoll = -1;
    static inline int gezeigtHaben = -1;
    static inline int antwort = mrOk;
    static inline bool standardSoll = false;
    static inline bool standardHaben = false;
    static inline int wahlSoll = 0; // the row the user left the debit list on
    static inline int wahlHaben = 0;

    void SetKonten(data::DataSet* Soll, int SollID, data::DataSet* Haben, int HabenID) override
    {
        gezeigtSoll = SollID;
        gezeigtHaben = HabenID;
        m_soll = Soll;
        m_haben = Haben;
    }
    int ShowModal() override
    {
        if (wahlSoll) m_soll->Locate(QStringLiteral("ID"), wahlSoll);
        if (wahlHaben) m_haben->Locate(QStringLiteral("ID"), wahlHaben);
        return antwort;
    }
    bool StandardSoll() const override { return standardSoll; }
    bool StandardHaben() const override { return standardHaben; }

private:
    data::DataSet* m_soll = nullptr;
    data::DataSet* m_haben = nullptr;
};

class KontenBasisTest : public ModuleDatabaseTest
{
public:
    std::unique_ptr<TDMKontenBasis> dm;
    int geaendert = 0;

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        dm.reset(CreateDataModule<TDMKontenBasis>());
        dm->OnKontenChanged = [this](QObject* sender) {
            EXPECT_EQ(sender, dm.get());
            ++geaendert;
        };
        dm->SetSollKontoarten(QStringLiteral("1"));
        dm->SetHabenKontoarten(QStringLiteral("6,7"));
        AntwortKontenDialog::antwort = mrOk;
        AntwortKontenDialog::standardSoll = AntwortKontenDialog::standardHaben = false;
        AntwortKontenDialog::wahlSoll = AntwortKontenDialog::wahlHaben = 0;
    }
    void TearDown() override
    {
        UnregisterWindowClass(QStringLiteral("TDLGKontenEinstellen"));
        dm.reset();
        ModuleDatabaseTest::TearDown();
    }
    static QList<int> ids(data::DataSet* liste)
    {
        if (!liste->Active()) liste->Open();
        QList<int> result;
        for (liste->First(); !liste->Eof(); liste->Next())
            result << liste->FieldByName(QStringLiteral("ID"))->AsInteger();
        std::sort(result.begin(), result.end());
        return result;
    }
    void dialogRegistrieren()
    {
        RegisterWindowClass(QStringLiteral("TDLGKontenEinstellen"),
                            [](QWidget*) -> QWidget* { return new AntwortKontenDialog; });
    }
};

} // namespace

TEST_F(KontenBasisTest, TheListsOfferOnlyTheKindsTheOwnerAllows)
{
    // the revenue accounts of a new database: 4000, 4010 and 4015 of 10 %
    EXPECT_EQ(ids(dm->TASollkonto), (QList<int>{150, 164, 182}));
    EXPECT_EQ(ids(dm->TAHabenkonto), (QList<int>{153}));
    dm->SetHabenKontoarten(QStringLiteral(" 0 , 7"));
    EXPECT_EQ(ids(dm->TAHabenkonto), (QList<int>{153, 159}));
    // Only numbers reach the statement: anything else is refused and the list stays as it was.
    for (const char* falsch : {"6) OR (1=1", "", "6,,7", "sieben"})
        EXPECT_THROW(dm->SetHabenKontoarten(QString::fromLatin1(falsch)), ERuVexaError) << falsch;
    EXPECT_EQ(ids(dm->TAHabenkonto), (QList<int>{153, 159}));
}

TEST_F(KontenBasisTest, AnAccountOfTheListBecomesTheDefaultAndZeroIsTheDefaultAccountItself)
{
    dm->SetSollKonto(164);
    EXPECT_EQ(dm->SollKontoID, 164);
    EXPECT_EQ(dm->SollKontoName, QStringLiteral("Erlöse"));
    EXPECT_EQ(geaendert, 1);

    dm->SetSollKonto(153); // a cash account is no revenue account
    EXPECT_EQ(dm->SollKontoID, 164);
    EXPECT_EQ(dm->SollKontoName, QStringLiteral("Erlöse"));
    EXPECT_EQ(geaendert, 1);

    dm->SetSollKonto(0);
    EXPECT_EQ(dm->SollKontoID, 0);
    EXPECT_TRUE(dm->SollKontoName.isEmpty());
    EXPECT_EQ(geaendert, 2);

    dm->SetHabenKonto(153);
    EXPECT_EQ(dm->HabenKontoID, 153);
    EXPECT_EQ(dm->HabenKontoName, QStringLiteral("Kassa"));
    EXPECT_EQ(dm->SollKontoID, 0);
    EXPECT_EQ(geaendert, 3);
}

TEST_F(KontenBasisTest, EditKontenTakesTheChosenAccountsAndTheTickedDefaults)
{
    dialogRegistrieren();
    dm->SetHabenKonto(153);
    geaendert = 0;
    AntwortKontenDialog::wahlSoll = 150;
    AntwortKontenDialog::standardHaben = true;
    dm->EditKonten();
    EXPECT_EQ(AntwortKontenDialog::gezeigtSoll, 0);
    EXPECT_EQ(AntwortKontenDialog::gezeigtHaben, 153);
    EXPECT_EQ(dm->SollKontoID, 150);
    EXPECT_EQ(dm->SollKontoName, QStringLiteral("Erlöse Kehrgebühren"));
    EXPECT_EQ(dm->HabenKontoID, 0);
    EXPECT_TRUE(dm->HabenKontoName.isEmpty());
    EXPECT_EQ(geaendert, 2);

    // Anything but OK leaves the accounts.
    AntwortKontenDialog::antwort = mrCancel;
    AntwortKontenDialog::standardSoll = true;
    dm->EditKonten();
    EXPECT_EQ(dm->SollKontoID, 150);
    EXPECT_EQ(geaendert, 2);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(KontenBasisTest, WithoutTheDialogEditKontenSaysSoAndChangesNothing)
{
    dm->SetSollKonto(164);
    dm->EditKonten();
    EXPECT_EQ(boxes,
              QStringList{QStringLiteral("Diese Funktion ist in dieser Version noch nicht verfügbar.")});
    EXPECT_EQ(dm->SollKontoID, 164);
}
