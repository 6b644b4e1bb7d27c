// Opening the paper forms by name: the names offered per federal state, the class of a name, one
// window per class, and the document print window's way in.
#include "inspections/forms/DatenCreateFormular.h"

#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "inspections/forms/DatenFormularBasis.h"
#include "inspections/forms/FormBasisFormular.h"
#include "reports/druck/DruckSeams.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/interfaces/WindowFactory.h"

#include <gtest/gtest.h>

namespace {

// A form module that does no data work: storing and selecting are empty, so the tests exercise
// only how windows are found, made and reused.
class TDMStandInFormular : public TDMFormularBasis
{
public:
    using TDMFormularBasis::TDMFormularBasis;
    int GetFormularKind() override { return 1; }
    void OpenData(const QVariant& Params) override { contexts.append(Params); }
    void AfterStore() override {}
    void SelectRecord(const QVariant&) override {}
    QVariantList contexts;
};

class TFOStandInFormular : public TFOBasisFormular
{
public:
    explicit TFOStandInFormular(QWidget* owner) : TFOBasisFormular(owner, QStringLiteral("FOStandInFormular"))
    {
        // Kept in a member as well as handed to the window, so that a test can ask the module
        // which transaction it was given.
        module = ::CreateDataModule<TDMStandInFormular>(this);
        SetDataModule(module);
    }
    TDMStandInFormular* module = nullptr;
};

class CreateFormular : public ModuleDatabaseTest
{
public:
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        RegisterWindowClass(QStringLiteral("TFOFormularNotiz"), [this](QWidget* owner) {
            ++made;
            return new TFOStandInFormular(owner);
        });
    }
    void TearDown() override
    {
        // The registered factory captures this fixture, which is gone after the test; left in
        // place, a later call would use a dangling pointer.
        UnregisterWindowClass(QStringLiteral("TFOFormularNotiz"));
        // The configured state outlives a test too, so it is set back for the next one.
        SetConfiguredLand(-1);
        ModuleDatabaseTest::TearDown();
    }
    int made = 0;
};

} // namespace

// Lists are compared with their order, so the sequence of the offered names is part of what is
// tested. State 3 gets only the one name that the other four lists begin with.
TEST(CreateFormularNamen, PerFederalState)
{
    const struct
    {
        int land;
        QStringList names;
    } cases[] = {
        {1, {"Prüfbericht 2015", "Prüfbericht", "Niederschrift", "Prüfbericht 2016"}},
        {2, {"Prüfbericht 2015", "Prüfbericht OÖ"}},
        {6, {"Prüfbericht 2015", "Bgld. Feuerstättenbeschau", "Prüfbericht 2016"}},
        {8, {"Prüfbericht 2015", "Sichtpruefung", "Feuerbeschau"}},
        {3, {"Prüfbericht 2015"}},
    };
    for (const auto& c : cases) {
        SetConfiguredLand(c.land);
        // Starts with an old entry to prove that the call replaces the list instead of appending
        // to it.
        QStringList list{QStringLiteral("alt")};
        TDMCreateFormular::GetFormularNamen(list);
        EXPECT_EQ(list, c.names) << c.land;
    }
    SetConfiguredLand(-1);
}

// Several names may lead to one class, and case is ignored for umlauts too. Spellings are not
// converted in general: "pruefbericht 2.0" is known, but "Pruefbericht" alone gives an empty class
// name, as does an empty name.
TEST(CreateFormularNamen, ClassOfANameWithoutRegardToCase)
{
    const struct
    {
        const char* name;
        const char* klasse;
    } cases[] = {
        {"pruefbericht 2.0", "TFOFormularPB2016"},
        {"PRÜFBERICHT 2.0", "TFOFormularPB2016"},
        {"Prüfbericht 2016", "TFOFormularPB2016"},
        {"prüfbericht oö", "TFOFormularPBOOE"},
        {"pbooe", "TFOFormularPBOOE"},
        {"pb2015", "TFOFormularPB2015"},
        {"Prüfbericht", "TFOFormularPruefbericht"},
        {"notizen", "TFOFormularNotiz"},
        {"Niederschrift", "TFOFormularNiederschrift"},
        {"Feuerbeschau", "TFOFormularFeuerbeschau"},
        {"Sichtpruefung", "TFOFormularSichtpruefung"},
        {"bgld. feuerstättenbeschau", "TFOFormularFstBeschau"},
        {"Pruefbericht", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TDMCreateFormular::GetFormularClass(QString::fromUtf8(c.name)),
                  QString::fromLatin1(c.klasse))
            << c.name;
}

TEST_F(CreateFormular, OneWindowPerClassTakesTheCallersTransactionAndDataSet)
{
    TDMCreateFormular create;
    QObject caller;
    TZPDataSource master;
    connection->Transaction().StartTransaction();

    create.ShowFormular(QStringLiteral("Notizen"), &caller, &connection->Transaction(), nullptr);
    ASSERT_EQ(create.Windows().size(), 1);
    auto* window = static_cast<TFOStandInFormular*>(create.Windows().front());
    EXPECT_TRUE(window->isVisible());
    // Compares addresses: the module has to work in the caller's own transaction, not in another
    // one.
    EXPECT_EQ(window->module->TDMFIBVater::Transaction(), &connection->Transaction());
    // Closing only hides the window; it stays in the list, and the pointer is used again below.
    window->close();
    EXPECT_FALSE(window->isVisible());

    // The other spelling resolves to the same class, so the existing window is shown again and the
    // factory does not run a second time.
    create.ShowFormular(QStringLiteral("NOTIZEN"), &caller, &connection->Transaction(), nullptr);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(create.Windows().size(), 1);
    EXPECT_TRUE(window->isVisible());

    // Known but without a registered window, and unknown: no window.
    UnregisterWindowClass(QStringLiteral("TFOFormularSichtpruefung"));
    create.ShowFormular(QStringLiteral("Sichtpruefung"), &caller, nullptr, nullptr);
    create.ShowFormular(QStringLiteral("Gibt es nicht"), &caller, nullptr, nullptr);
    // Both calls must pass without effect: neither the window list nor the factory count has
    // moved.
    EXPECT_EQ(create.Windows().size(), 1);
    EXPECT_EQ(made, 1);
}

TEST_F(CreateFormular, DocumentPrintWindowReachesTheFormsThroughItsSeam)
{
    RegisterInspectionFormsClasses();
    // The stand-in again, in place of the note form's window the registration brought.
    RegisterWindowClass(QStringLiteral("TFOFormularNotiz"), [this](QWidget* owner) {
        ++made;
        return new TFOStandInFormular(owner);
    });
    SetConfiguredLand(8);
    QObject owner;
    IPaperForms* forms = CreatePaperForms(&owner);
    ASSERT_NE(forms, nullptr);
    // The same names in the same order as for state 8 in the table of PerFederalState, this time
    // asked through the interface.
    EXPECT_EQ(forms->GetFormularNamen(), (QStringList{"Prüfbericht 2015", "Sichtpruefung", "Feuerbeschau"}));
    QObject module;
    // "Notizen" is not among the names offered for this state and still opens: the list is an
    // offer, not a limit.
    forms->ShowFormular(QStringLiteral("Notizen"), &module);
    EXPECT_EQ(made, 1);
    // Clears the registration so that it does not carry over into other tests.
    RegisterPaperForms(nullptr);
}
