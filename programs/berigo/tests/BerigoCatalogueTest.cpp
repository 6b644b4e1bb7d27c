// The report generator's catalogue: the upper level of report types lists every type with its default
// report and waits with its changes in the report data set's transaction.
#include "DesignerTestSupport.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "platform/data/Field.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "programs/berigo/DatenREPAuswahlBerigo.h"

using namespace designertest;

namespace {

QVariant committedValue(fb::Database& db, const QString& sql)
{
    fb::Transaction tr(db);
    tr.start();
    fb::Statement st(db, tr);
    st.prepare(sql);
    st.execute();
    QVariant v = st.fetch() ? st.value(0) : QVariant();
    st.close();
    tr.commit();
    return v;
}

class BerigoCatalogueFixture : public DesignerFixture
{
protected:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        cataloguetest::exec(db(), s("DELETE FROM REPORTTYP WHERE ID IN (901, 902)"));
        cataloguetest::exec(
            db(), s("INSERT INTO REPORTTYP (ID, TYPNAME, REPORTID) VALUES (901, 'Rechnungen', 30)"));
        cataloguetest::exec(db(), s("INSERT INTO REPORTTYP (ID, TYPNAME) VALUES (902, 'Ohne Vorlagen')"));
        berigo = CreateDataModule<TDMREPAuswahlBerigo>(nullptr);
        berigo->TAMaster->Open();
    }
    void TearDown() override
    {
        delete berigo;
        cataloguetest::exec(db(), s("DELETE FROM REPORTTYP WHERE ID IN (901, 902)"));
        DesignerFixture::TearDown();
    }
    TDMREPAuswahlBerigo* berigo = nullptr;
};

} // namespace

TEST_F(BerigoCatalogueFixture, UpperLevelListsEveryTypeWithItsDefaultReport)
{
    data::DataSet& master = *berigo->TAMaster;
    ASSERT_TRUE(master.Locate(s("ID"), 901));
    EXPECT_EQ(master.FieldByName(s("TYPNAME"))->AsString(), s("Rechnungen"));
    EXPECT_EQ(master.FieldByName(s("NAME"))->AsString(), s("Rechnung"));
    EXPECT_EQ(master.FieldByName(s("VERWENDUNG"))->AsString(), s("J"));
    ASSERT_TRUE(master.Locate(s("ID"), 902));
    EXPECT_TRUE(master.FieldByName(s("NAME"))->IsNull());
    EXPECT_EQ(berigo->TAMaster->Transaction(), berigo->TAReport->Transaction());
}

// A changed type name reaches the database only with the report transaction's commit, and a rollback
// drops it.
TEST_F(BerigoCatalogueFixture, ChangesWaitForTheReportTransaction)
{
    const QString name = s("SELECT TYPNAME FROM REPORTTYP WHERE ID=901");
    for (const bool commit : {false, true}) {
        // the data set keeps what it posted; the window reopens it after a save or a rollback
        berigo->TAMaster->Close();
        berigo->TAMaster->Open();
        ASSERT_TRUE(berigo->TAMaster->Locate(s("ID"), 901));
        berigo->TAMaster->Edit();
        berigo->TAMaster->FieldByName(s("TYPNAME"))->SetAsString(s("Rechnungen neu"));
        berigo->TAMaster->Post();
        EXPECT_EQ(committedValue(db(), name).toString(), s("Rechnungen")) << commit;
        if (commit)
            berigo->Trans->Commit();
        else
            berigo->Trans->Rollback();
        EXPECT_EQ(committedValue(db(), name).toString(), commit ? s("Rechnungen neu") : s("Rechnungen"))
            << commit;
    }
}
