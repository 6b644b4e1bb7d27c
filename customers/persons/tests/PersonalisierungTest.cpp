// Relabelling a window's controls from the firm's "PERSONALISIERUNG" texts, on a real database: captions
// of the control kinds it changes and leaves alone, names the window does not know, panels rebuilt as
// radio buttons, the owner's transaction and the creation by class name.
#include "customers/persons/tests/CustomerTestDatabase.h"

#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPEditComponents.h"
#include "customers/persons/DatenLoadPersonalisierung.h"
#include "customers/persons/PersonClasses.h"
#include "foundation/data/NamedComponents.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "shell/interfaces/IPersonalisierung.h"
#include "shell/windows/FormVater.h"

#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

class PersonalisierungTest : public CustomerDatabaseTest
{
public:
    std::unique_ptr<QObject> owner = std::make_unique<QObject>();

    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        execute("DELETE FROM TEXTE WHERE KATEGORIE = 'PERSONALISIERUNG'");
    }
    void TearDown() override
    {
        owner.reset();
        CustomerDatabaseTest::TearDown();
    }

    void text(int id, const QString& titel, const QString& inhalt,
              const QString& kategorie = QStringLiteral("PERSONALISIERUNG"))
    {
        temp->db().executeImmediate(QStringLiteral("INSERT INTO TEXTE (ID, KATEGORIE, TITEL, INHALT) VALUES "
                                                   "(%1, '%2', '%3', '%4')")
                                        .arg(id)
                                        .arg(kategorie, titel, inhalt));
    }

    void apply(QWidget* window)
    {
        std::unique_ptr<TDMLoadPersonalisierung> module(
            CreateDataModule<TDMLoadPersonalisierung>(owner.get()));
        module->ApplyTo(window);
    }
};

template <class T>
T* personalNamed(QWidget* parent, const char* name, const QString& caption = QStringLiteral("alt"))
{
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    if constexpr (requires { w->setText(caption); }) w->setText(caption);
    return w;
}

TEST_F(PersonalisierungTest, CaptionsOfLabelsRadioButtonsAndDataAwareCheckBoxesOnly)
{
    QWidget window;
    auto* inner = new QFrame(&window); // found inside nested containers too
    auto* label = personalNamed<QLabel>(inner, "LblBrennstoff");
    auto* radio = personalNamed<QRadioButton>(&window, "RBFest");
    auto* zpRadio = personalNamed<TZPRadioButton>(&window, "RBZP");
    auto* dbRadio = personalNamed<TZPDBRadioButton>(&window, "RBOel");
    auto* dbCheck = personalNamed<TZPDBCheckBox>(&window, "CBAlt");
    auto* plainCheck = personalNamed<TZPCheckBox>(&window, "CBPlain");
    auto* edit = personalNamed<TZPEdit>(&window, "EDBezeichnung");
    text(1, s("LblBrennstoff"), s("Energieträger"));
    text(2, s("RBFest"), s("Holz"));
    text(3, s("RBZP"), s("Pellets"));
    text(4, s("RBOel"), s("Heizöl"));
    text(5, s("CBAlt"), s("Altanlage"));
    text(6, s("CBPlain"), s("neu"));
    text(7, s("EDBezeichnung"), s("neu"));
    text(8, s("LblAndere"), s("neu"), s("NOTIZ")); // another category
    text(9, s("RBFest"), s("Falsch"), s("Notiz"));

    apply(&window);

    EXPECT_EQ(label->text(), s("Energieträger"));
    EXPECT_EQ(radio->text(), s("Holz"));
    EXPECT_EQ(zpRadio->text(), s("Pellets"));
    EXPECT_EQ(dbRadio->text(), s("Heizöl"));
    EXPECT_EQ(dbCheck->text(), s("Altanlage"));
    EXPECT_EQ(plainCheck->text(), s("alt"));
    EXPECT_EQ(edit->text(), s("alt"));
}

TEST_F(PersonalisierungTest, AMissingControlChangesNothing)
{
    QWidget window;
    auto* label = personalNamed<QLabel>(&window, "LblKessel");
    auto* panel = new QFrame(&window);
    panel->setObjectName(s("PAKessel"));
    auto* child = personalNamed<QRadioButton>(panel, "RBKessel");
    text(1, s("LblGibtEsNicht"), s("neu"));
    text(2, s("PAGibtEsNicht"), s("A;1\r\nB"));

    apply(&window);

    EXPECT_EQ(label->text(), s("alt"));
    ASSERT_EQ(panel->findChildren<QWidget*>().size(), 1);
    EXPECT_EQ(panel->findChildren<QWidget*>().first(), child);
    EXPECT_EQ(child->text(), s("alt"));
}

TEST_F(PersonalisierungTest, PanelLinesBecomeDataAwareAndPlainRadioButtons)
{
    data::MemTable table;
    table.FieldDefs().Add(s("BRENNSTOFFART"), data::FieldType::String, 1);
    table.Open();
    table.AppendRecord({s("1")});
    TZPDataSource source;
    source.SetDataSet(&table);

    QWidget window;
    auto* panel = new QFrame(&window);
    panel->setObjectName(s("PABrennstoff"));
    panel->setGeometry(0, 0, 200, 100);
    auto* first = personalNamed<QLabel>(panel, "LblErster");
    first->setGeometry(8, 5, 50, 20);
    auto* old = personalNamed<TZPDBRadioButton>(panel, "RBAlt");
    old->setGeometry(8, 30, 50, 20);
    old->SetDataSource(&source);
    old->SetDataField(s("BRENNSTOFFART"));
    text(1, s("PABrennstoff"), s("Öl;1\r\nGas\r\n"));

    apply(&window);

    const QList<QRadioButton*> buttons = panel->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 2);
    ASSERT_EQ(buttons.size(), 2);
    auto* oel = qobject_cast<TZPDBRadioButton*>(buttons.at(0));
    ASSERT_NE(oel, nullptr);
    EXPECT_EQ(oel->text(), s("Öl"));
    EXPECT_EQ(oel->AssignedValue(), s("1"));
    EXPECT_EQ(oel->DataSource(), &source);
    EXPECT_EQ(oel->DataField(), s("BRENNSTOFFART"));
    EXPECT_TRUE(oel->isChecked()); // the field holds "1"
    QRadioButton* gas = buttons.at(1);
    EXPECT_EQ(gas->metaObject(), &QRadioButton::staticMetaObject);
    EXPECT_EQ(gas->text(), s("Gas"));
    // Placed from the first child's position down, as wide as the panel allows.
    EXPECT_EQ(oel->geometry().topLeft(), QPoint(8, 5));
    EXPECT_EQ(oel->width(), 200 - 8 - 2);
    EXPECT_EQ(gas->geometry().topLeft(), QPoint(8, oel->geometry().bottom() + 1));
    EXPECT_EQ(gas->width(), 200 - 8 - 2);
    EXPECT_EQ(panel->height(), gas->y() + gas->height() + 3);
}

TEST_F(PersonalisierungTest, WindowsFindTheirControlsThroughTheirComponentLookup)
{
    TFOVater window;
    auto* frame = new QWidget(&window);
    auto* label = personalNamed<QLabel>(frame, "LblTief");
    text(1, s("LblTief"), s("gefunden"));
    apply(&window);
    EXPECT_EQ(label->text(), s("gefunden"));
}

TEST_F(PersonalisierungTest, ReadsInTheTransactionOfItsOwningModule)
{
    auto* module = new TDMVater(owner.get());
    auto* insert = NamedQuery(module, "Q",
                              s("INSERT INTO TEXTE (ID, KATEGORIE, TITEL, INHALT) "
                                "VALUES (20, 'PERSONALISIERUNG', 'LblOffen', 'ungespeichert')"));
    auto* trans = new TZPTransaction(module);
    module->SetTransaction(trans);
    module->AfterConstruction();
    insert->ExecQuery();

    QWidget window;
    auto* label = personalNamed<QLabel>(&window, "LblOffen");
    std::unique_ptr<TDMLoadPersonalisierung> personal(CreateDataModule<TDMLoadPersonalisierung>(module));
    EXPECT_EQ(personal->TAPersonalisierung->Transaction(), trans);
    personal->ApplyTo(&window);
    EXPECT_EQ(label->text(), s("ungespeichert")); // not yet committed: only that transaction sees it
    trans->Rollback();
}

TEST_F(PersonalisierungTest, MadeByClassNameOnceTheCustomerLibraryIsRegistered)
{
    RegisterPersonalisierungClass(nullptr);
    QWidget window;
    auto* label = personalNamed<QLabel>(&window, "LblName");
    text(1, s("LblName"), s("neu"));
    EXPECT_EQ(CreatePersonalisierung(owner.get()), nullptr);
    EXPECT_FALSE(ApplyPersonalisierung(owner.get(), &window));
    EXPECT_EQ(label->text(), s("alt"));

    RegisterPersonClasses();
    EXPECT_TRUE(ApplyPersonalisierung(owner.get(), &window));
    EXPECT_EQ(label->text(), s("neu"));
    EXPECT_TRUE(owner->findChildren<TDMLoadPersonalisierung*>().isEmpty()); // freed again
}

} // namespace
