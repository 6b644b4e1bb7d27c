// The object search window, headless on the fixture data: typing searches, refines and clears, the
// invoice page waits for a second term, the selection hands over the object or customer number, the
// appliance number follows the federal state, and the fuzzy page filters the persons.
#include "components/controls/ZPPageControl.h"
#include "components/grids/ZPDBGrid.h"
#include "customers/objectwindow/ISuchfenster.h"
#include "customers/persons/FrameSucheName.h"
#include "customers/persons/NeighbourSeams.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/Field.h"
#include "queries/DatenSuche.h"
#include "queries/DialogSuche.h"
#include "queries/QueryClasses.h"
#include "queries/tests/SucheTestData.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/search/SucheFarben.h"

#include <QCheckBox>
#include <QColor>
#include <QDir>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <memory>

namespace {

using schema::testing::SchemaTestDatabase;

class SucheWindowTest : public ::testing::Test
{
protected:
    static inline std::unique_ptr<SchemaTestDatabase> temp;

    static void SetUpTestSuite()
    {
        temp = std::make_unique<SchemaTestDatabase>();
        for (const QString& sql : SucheFixtureStatements())
            temp->db().executeImmediate(sql);
    }
    static void TearDownTestSuite() { temp.reset(); }

    std::unique_ptr<TDMDBConnect> connection;
    TDlgSuche* dlg = nullptr;
    int opens = 0;
    QStringList messages;
    QList<QPair<QString, QString>> selected;

    void SetUp() override
    {
        connection = std::make_unique<TDMDBConnect>();
        connection->DB().setParams(temp->params());
        connection->DB().attach();
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            messages << text;
            return 1;
        });
        RegisterQueryClasses();
        ISuchfenster* seam = CreateNeighbour<ISuchfenster>(s("TDlgSuche"), nullptr);
        dlg = dynamic_cast<TDlgSuche*>(seam);
        ASSERT_NE(dlg, nullptr);
        seam->SetOnSelect([this](const QString& key, const QString& value) { selected.append({key, value}); });
        dlg->DMSuche->OnMasterAfterOpen = [this](data::DataSet&) { ++opens; };
    }
    void TearDown() override
    {
        delete dlg;
        connection.reset();
        SetMessageDlgFunction(nullptr);
    }

    data::DataSet* result() { return dlg->DMSuche->TAMaster; }

    QStringList column(const char* name, data::DataSet* ds = nullptr)
    {
        if (!ds) ds = result();
        QStringList out;
        if (!ds->Active()) return out;
        for (ds->First(); !ds->Eof(); ds->Next())
            out << ds->FieldByName(s(name))->AsString();
        return out;
    }

    void showPage(const char* sheet) { dlg->PageControl->setCurrentWidget(dlg->Sheet(s(sheet))); }

    // Types the text one character after the other, as the user does; what the field already holds as
    // the text's beginning stays.
    static void type(QLineEdit* edit, const QString& text)
    {
        qsizetype from = text.startsWith(edit->text()) ? edit->text().size() + 1 : 1;
        if (from == 1) edit->clear();
        for (qsizetype i = from; i <= text.size(); ++i)
            edit->setText(text.left(i));
    }
};

TEST_F(SucheWindowTest, FourLettersSearchTheFifthRefinesThreeClear)
{
    dlg->CBDeaktiviert->setChecked(true);
    opens = 0;
    type(dlg->FRObjekt->EDName1, s("mei"));
    EXPECT_FALSE(result()->Active());
    type(dlg->FRObjekt->EDName1, s("meie"));
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(column("NUMMER"), (QStringList{s("101"), s("105")}));
    type(dlg->FRObjekt->EDName1, s("meierh"));
    EXPECT_EQ(opens, 1); // refined without a query
    EXPECT_EQ(column("NUMMER"), QStringList{s("105")});
    dlg->FRObjekt->EDName1->setText(s("mei"));
    EXPECT_FALSE(result()->Active());
    EXPECT_EQ(opens, 1);
}

TEST_F(SucheWindowTest, UmlautsOnTheServerAndInTheRefinement)
{
    type(dlg->FRObjekt->EDName1, s("müll"));
    EXPECT_EQ(column("NAME1"), QStringList{s("Müller")});
    type(dlg->FRObjekt->EDName1, s("mülle"));
    EXPECT_EQ(column("NAME1"), QStringList{s("Müller")});
    EXPECT_EQ(opens, 1);
}

TEST_F(SucheWindowTest, InvoiceYearAloneDoesNotSearch)
{
    showPage("TSRechnung");
    dlg->EDRJahr->setText(s("2024"));
    EXPECT_FALSE(result()->Active());
    EXPECT_EQ(opens, 0);
    type(dlg->FRRechnung->EDName1, s("müll"));
    EXPECT_EQ(column("RENR"), QStringList{s("2024/1/5")});
    EXPECT_FALSE(dlg->FRRechnung->EDTel->isVisibleTo(dlg));
}

TEST_F(SucheWindowTest, RefusedAmountShowsTheFilterMessageAndKeepsTheFields)
{
    showPage("TSRechnung");
    dlg->EDRJahr->setText(s("2024"));
    dlg->EDRBetragVon->setText(s("1 or 1=1"));
    EXPECT_EQ(opens, 0);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last(),
              s("Im Filterausdruck ist an dieser Stelle nur eine Zahl oder ein Parameter erlaubt: 1 or 1=1"));
    EXPECT_EQ(dlg->EDRBetragVon->text(), s("1 or 1=1"));
}

TEST_F(SucheWindowTest, CustomerRowWithoutObjectGivesKunde)
{
    showPage("TSKunde");
    type(dlg->FRKunde->EDName1, s("meis"));
    ASSERT_EQ(column("KUNDE"), QStringList{s("K7")});
    dlg->BtnSpeichernClick();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].first, s("KUNDE"));
    EXPECT_EQ(selected[0].second, s("K7"));
}

TEST_F(SucheWindowTest, DeactivatedRowIsMarkedAndClosesTheResult)
{
    dlg->CBDeaktiviert->setChecked(true);
    type(dlg->FRObjekt->EDName1, s("meie"));
    ASSERT_TRUE(result()->Locate(s("NUMMER"), s("105")));
    dlg->BtnSpeichernClick();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].first, s("NUMMER"));
    EXPECT_EQ(selected[0].second, s("#DEAKTIVIERT#105"));
    EXPECT_FALSE(result()->Active());
}

TEST_F(SucheWindowTest, KeepOpenHandsOverAndStaysOpen)
{
    dlg->SetKeepOpen(true);
    dlg->show();
    type(dlg->FRObjekt->EDName1, s("müll"));
    dlg->Grid(s("TSObjekt"))->OnDblClick();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].second, s("100"));
    EXPECT_TRUE(dlg->isVisible());

    dlg->SetKeepOpen(false);
    dlg->Grid(s("TSObjekt"))->OnDblClick();
    EXPECT_EQ(selected.size(), 2);
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(SucheWindowTest, ApplianceNumberFollowsTheFederalState)
{
    showPage("TSFeuerstaette");
    struct Case
    {
        int land;
        const char* typed;
        const char* term;
    } cases[] = {{0, "W-1", "ANLNR~W-1"}, {7, "ST-9", "ANLAGENNUMMER=ST-9"}};
    for (const Case& c : cases) {
        SetConfiguredLand(c.land);
        dlg->EDFAnlagenNr->setText(s(c.typed));
        QStringList terms;
        ASSERT_TRUE(dlg->GetPageTerms(dlg->Sheet(s("TSFeuerstaette")), terms));
        EXPECT_EQ(terms, QStringList{s(c.term)}) << c.land;
        dlg->RunSearch();
        EXPECT_EQ(column("NUMMER"), QStringList{s("100")}) << c.land;
    }
    SetConfiguredLand(-1);
}

TEST_F(SucheWindowTest, PhoneFieldTermAndServerSearch)
{
    type(dlg->FRObjekt->EDTel, s("0664 / 1234"));
    QStringList terms;
    dlg->GetPageTerms(dlg->Sheet(s("TSObjekt")), terms);
    EXPECT_EQ(terms, QStringList{s("Tel~ 6641234")});
    EXPECT_EQ(column("NUMMER"), QStringList{s("100")});
}

TEST_F(SucheWindowTest, FuzzyPage)
{
    showPage("TSLCS");
    dlg->EDLCS->setText(s("mr"));
    const QStringList names = column("NAME1", dlg->DMSuche->TALCS);
    EXPECT_TRUE(names.contains(s("Meier")));
    EXPECT_TRUE(names.contains(s("Maurer")));
    EXPECT_FALSE(names.contains(s("Rm")));
    dlg->EDLCS->clear();
    EXPECT_TRUE(column("NAME1", dlg->DMSuche->TALCS).contains(s("Rm")));
}

TEST_F(SucheWindowTest, RowColoursOfAllKinds)
{
    dlg->CBAlle->setChecked(true);
    dlg->show();
    dlg->resize(1000, 650);
    type(dlg->FRObjekt->EDName1, s(" mei"));
    QMap<QString, QString> colours;
    for (result()->First(); !result()->Eof(); result()->Next()) {
        QColor c(Qt::white);
        SucheZeilenFarbe(*result(), c);
        colours.insert(result()->FieldByName(s("NAME1"))->AsString() + u'/' +
                           result()->FieldByName(s("KENNUNG"))->AsString(),
                       c.name());
    }
    EXPECT_EQ(colours.value(s("Meier/O")), s("#ffffff"));
    EXPECT_EQ(colours.value(s("Meier/K")), s("#ffc1c1"));
    EXPECT_EQ(colours.value(s("Meierhof/O")), s("#c0dcc0"));
    EXPECT_EQ(colours.value(s("Meiler/P")), s("#ffff00"));
    EXPECT_EQ(colours.value(s("Meinl/B")), s("#00ff00"));
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(dlg->grab().save(folder + s("/suchfenster.png")));
}

TEST_F(SucheWindowTest, ClearFieldsEmptiesEveryEditAndTheResult)
{
    type(dlg->FRObjekt->EDName1, s("müll"));
    dlg->EDKehrbuch->setText(s("x"));
    dlg->ClearFields();
    EXPECT_TRUE(dlg->FRObjekt->EDName1->text().isEmpty());
    EXPECT_TRUE(dlg->EDKehrbuch->text().isEmpty());
    EXPECT_FALSE(result()->Active());
}

} // namespace
