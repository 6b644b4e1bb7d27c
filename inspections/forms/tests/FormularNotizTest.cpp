// The pen note form on a schema database (MaengelTestRows.h: object "A1", employee "Z"), driven through
// its window and page as the pen import opens it: the document row it files for the pen page, the checks
// of its page, the template and the window on screen.
#include "inspections/forms/FormFormularNotiz.h"

#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "inspections/forms/DatenCreateFormular.h"
#include "inspections/forms/DatenFormularNotiz.h"
#include "inspections/forms/DigmaPenData.h"
#include "inspections/forms/FrameFormularNotiz.h"
#include "inspections/forms/ZPControlList.h"
#include "inspections/forms/tests/FormularTemplateCheck.h"
#include "inspections/forms/tests/MaengelTestRows.h"
#include "platform/data/Field.h"
#include "platform/firebird/Statement.h"
#include "reports/dynform/TDMDynForm.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// Fixture that builds a real note window on the test database, finds its page and data module, and
// lets a test push pen pages through them. The module works in the fixture's own transaction, so
// seen() reads what the page wrote without depending on a commit. The usual path is penPage(),
// which fills and loads the page, then store(), then a query on OLE or BEFUND to see which table
// took the document.
class FormularNotiz : public PruefberichtDatabaseTest
{
public:
    void SetUp() override
    {
        PruefberichtDatabaseTest::SetUp();
        MaengelTestRows([this](const char* sql) { execute(sql); });
        // Both document tables start empty, so the plain SELECT and COUNT queries of the tests see
        // nothing but rows filed by the page or inserted by the test itself.
        execute("DELETE FROM OLE");
        execute("DELETE FROM BEFUND");
        RegisterDynForms();
        window = std::make_unique<TFOFormularNotiz>();
        page = window->findChild<TFRFormularNotiz*>();
        dm = qobject_cast<TDMFormularNotiz*>(window->FormularModule());
        // A fatal assertion in SetUp keeps googletest from running the test body, so the tests can
        // use page and dm without checking them again.
        ASSERT_NE(page, nullptr);
        ASSERT_NE(dm, nullptr);
        dm->SetTransaction(&connection->Transaction());
    }
    void TearDown() override
    {
        // The window goes first: its module still points at the connection's transaction, which
        // belongs to the base fixture. The pen page is a member and outlives the window.
        window.reset();
        PruefberichtDatabaseTest::TearDown();
    }
    // A pen page of the note form with its PDF key, written on the day.
    void penPage(int PdfID, const QVariant& Tag, const QString& Objekt, const QString& Typ,
                 const QString& Mitarbeiter = QStringLiteral("Z"))
    {
        pen = std::make_unique<TDigmaPenData>();
        pen->FormName = QStringLiteral("Notizen");
        pen->PdfID = PdfID;
        // Tag is a QVariant so that a test can also pass a null one, a page without a readable
        // date.
        pen->PageDate = Tag;
        pen->AddValue(QStringLiteral("objektnr"), Objekt);
        pen->AddValue(QStringLiteral("formulartyp"), Typ);
        pen->AddValue(QStringLiteral("verhandlungsleiter"), Mitarbeiter);
        // The window gets a raw pointer while the fixture keeps ownership, so pen must stay alive
        // for as long as the page may still load or store from it.
        window->SetPenData(pen.get(), true);
        // Tests send several pen pages through the same window. The state of the previous load is
        // therefore reset before Reload fills the controls with the new values.
        page->ResetDone();
        page->Reload();
    }
    QWidget* control(const char* name) { return page->findChild<QWidget*>(QString::fromLatin1(name)); }
    QString text(const char* name) { return TZPControlList::GetControlValue(control(name)).toString(); }
    // Linear search by object name. The tests dereference the result directly, so the name has to
    // be that of a control in the page's list; any other name gives null.
    TZPControlProp* prop(const char* name)
    {
        TZPControlList* list = page->ControlList();
        for (int i = 0; i < list->Count(); ++i)
            if (list->Prop(i)->Control->objectName() == QLatin1String(name)) return list->Prop(i);
        return nullptr;
    }
    bool store()
    {
        // Cleared first, so that afterwards boxes holds the messages of this store alone and a
        // test can count them.
        boxes.clear();
        return page->Store();
    }
    // Runs in the transaction the module writes in. The columns of a row come back one after the
    // other in a flat list, for example {text, date} for kOle. The tests also send their DELETE
    // statements through it and ignore the result.
    QVariantList seen(const char* sql)
    {
        return fb::testing::seenIn(connection->DB(), connection->Transaction(), QString::fromUtf8(sql));
    }
    // Midnight of a day in 2024, in April unless a month is given: day(10) is 10.4.2024 00:00.
    static QDateTime day(int d, int m = 4) { return QDateTime(QDate(2024, m, d), QTime(0, 0)); }

    std::unique_ptr<TFOFormularNotiz> window;
    TFRFormularNotiz* page = nullptr;
    TDMFormularNotiz* dm = nullptr;
    std::unique_ptr<TDigmaPenData> pen;
};

// Joining with || yields NULL as soon as one part is NULL, so a missing form type is turned into
// -1 to keep the rest of the row readable. A sketch of type 12 from PDF 901 reads "DigmaPen A1 12
// 901".
const char* const kOle =
    "SELECT NAME || ' ' || OBJEKT || ' ' || COALESCE(FORMULARTYP, -1) || ' ' || REFERENZID, "
    "DATUM FROM OLE ORDER BY ID";
// The same for findings, with ART and JAHR added. In "Kaminbefund DigmaPen A1 2024 3 902" the
// parts are name, kind, object, year, form type and the PDF key in REFERENZID.
const char* const kBefund =
    "SELECT NAME || ' ' || ART || ' ' || OBJEKT || ' ' || JAHR || ' ' || COALESCE(FORMULARTYP, -1) || ' ' || "
    "REFERENZID, DATUM FROM BEFUND ORDER BY ID";

} // namespace

TEST_F(FormularNotiz, TheFormTypeDecidesBetweenSketchAndFinding)
{
    // Gives form type 3 a name of its own. TYPWERT joins both numbers: 18 * 100000 + 3 = 1800003.
    // Type 4 is given no such row here and shows the fallback to the pen system's name.
    execute("INSERT INTO FIX (ID, TYP, WERT, TYPWERT, NAME) VALUES (1850, 18, 3, 1800003, 'Kaminbefund')");
    const struct
    {
        const char* typ;
        int pdf;
        // Expected content of the two tables. An empty list means that the table must have stayed
        // empty, so each case also proves that the document was not filed twice.
        QVariantList ole;
        QVariantList befund;
    } cases[] = {
        // Above 10 a sketch, named after the pen system.
        {"12", 901, {QStringLiteral("DigmaPen A1 12 901"), day(10)}, {}},
        // Up to 10 a finding named after the fixed value of the type, or after the pen system.
        {"3", 902, {}, {QStringLiteral("Kaminbefund DigmaPen A1 2024 3 902"), day(10)}},
        {"4", 903, {}, {QStringLiteral("DigmaPen DigmaPen A1 2024 4 903"), day(10)}},
        // Neither a number nor empty is a sketch type; the row keeps no type.
        {"abc", 904, {}, {QStringLiteral("DigmaPen DigmaPen A1 2024 -1 904"), day(10)}},
        {"", 905, {}, {QStringLiteral("DigmaPen DigmaPen A1 2024 -1 905"), day(10)}},
        {"10", 906, {}, {QStringLiteral("DigmaPen DigmaPen A1 2024 10 906"), day(10)}},
    };
    for (const auto& c : cases) {
        // The rows of the previous case are removed in the same transaction that stored them.
        seen("DELETE FROM OLE");
        seen("DELETE FROM BEFUND");
        penPage(c.pdf, day(10), QStringLiteral("A1"), QString::fromLatin1(c.typ));
        // The box shows the pen's text unchanged, even "abc", which later ends up as a row without
        // a type.
        EXPECT_EQ(text("ZPEdit2"), QString::fromLatin1(c.typ));
        ASSERT_TRUE(store()) << c.typ << " " << boxes.join(u'|').toStdString();
        EXPECT_EQ(seen(kOle), c.ole) << c.typ;
        EXPECT_EQ(seen(kBefund), c.befund) << c.typ;
        // Asks the table that should hold the document for its key. The module must report that
        // same key as DokumentID, whichever table the row went into.
        const QVariantList key = seen(c.ole.isEmpty() ? "SELECT ID FROM BEFUND" : "SELECT ID FROM OLE");
        ASSERT_EQ(key.size(), 1);
        EXPECT_EQ(dm->DokumentID(), key.first()) << c.typ;
    }
}

TEST_F(FormularNotiz, StoringThePageAgainUpdatesItsRow)
{
    // Both starting types stay on their side of the limit of 10 when they change: 12 becomes 14
    // and remains a sketch, 3 becomes 5 and remains a finding.
    for (const char* typ : {"12", "3"}) {
        seen("DELETE FROM OLE");
        seen("DELETE FROM BEFUND");
        // QByteArray compares the characters; comparing the two const char pointers directly would
        // compare addresses.
        const bool skizze = QByteArray(typ) == "12";
        penPage(911, day(10), QStringLiteral("A1"), QString::fromLatin1(typ));
        ASSERT_TRUE(store()) << boxes.join(u'|').toStdString();
        // The same PDF key 911 with a new date and type. The key is what ties the second store to
        // the row of the first.
        penPage(911, day(12), QStringLiteral("A1"), skizze ? QStringLiteral("14") : QStringLiteral("5"));
        ASSERT_TRUE(store()) << boxes.join(u'|').toStdString();
        const char* sql =
            skizze ? "SELECT FORMULARTYP, DATUM FROM OLE" : "SELECT FORMULARTYP, DATUM FROM BEFUND";
        EXPECT_EQ(seen(sql), (QVariantList{skizze ? 14 : 5, day(12)})) << typ;
        // The sum over both tables must be 1, which rules out a second row in the same table as
        // well as one in the other.
        EXPECT_EQ(seen("SELECT COUNT(*) FROM OLE").value(0).toInt() +
                      seen("SELECT COUNT(*) FROM BEFUND").value(0).toInt(),
                  1);
    }
}

TEST_F(FormularNotiz, ThePageKeepsTheTimeItWasWrittenAt)
{
    // A time with hours, minutes and seconds, so that a DATUM cut down to the day would differ
    // from it.
    const QDateTime geschrieben(QDate(2024, 4, 10), QTime(14, 5, 9));
    for (const char* typ : {"12", "3"}) {
        seen("DELETE FROM OLE");
        seen("DELETE FROM BEFUND");
        penPage(931, geschrieben, QStringLiteral("A1"), QString::fromLatin1(typ));
        ASSERT_TRUE(store()) << boxes.join(u'|').toStdString();
        EXPECT_EQ(seen(QByteArray(typ) == "12" ? "SELECT DATUM FROM OLE" : "SELECT DATUM FROM BEFUND"),
                  QVariantList{geschrieben})
            << typ;
    }
}

TEST_F(FormularNotiz, AnUnknownPropertyOrAnUnreadablePageDateFilesNothing)
{
    const struct
    {
        const char* objekt;
        QVariant tag;
        const char* message;
    } cases[] = {
        {"XX", day(10), "Objektnummer existiert nicht!"},
        // A page the reader found no date on would be filed without date and year.
        {"A1", QVariant(), "Das Datum der Stiftseite ist ungültig!"},
    };
    for (const auto& c : cases) {
        // Type "3" would be filed as a finding if object and date were accepted, so the empty
        // tables checked below come from the refusal.
        penPage(921, c.tag, QString::fromLatin1(c.objekt), QStringLiteral("3"));
        EXPECT_FALSE(store()) << c.message;
        ASSERT_EQ(boxes.size(), 1);
        // Compared at the end of the text, because the recorded box may carry something in front
        // of the message.
        EXPECT_TRUE(boxes.first().endsWith(QString::fromUtf8(c.message))) << boxes.first().toStdString();
        EXPECT_EQ(seen("SELECT COUNT(*) FROM BEFUND"), QVariantList{0});
        EXPECT_EQ(seen("SELECT COUNT(*) FROM OLE"), QVariantList{0});
    }
}

TEST_F(FormularNotiz, ThePageShowsThePenValuesAndMarksAnUnknownEmployeeWithoutStoppingTheStore)
{
    penPage(931, day(10), QStringLiteral("A1"), QStringLiteral("3"), QStringLiteral("Q"));
    EXPECT_EQ(text("EDObjektNr"), QStringLiteral("A1"));
    EXPECT_EQ(text("EDMitarbeiter"), QStringLiteral("Q"));
    EXPECT_EQ(text("Label6"), QString());
    // The mark is there right after loading; no box had to be left or validated by hand. It is a
    // hint for the clerk and does not block the store that follows.
    EXPECT_EQ(prop("EDMitarbeiter")->ErrorText, QStringLiteral("Kein gültiger Mitarbeiter"));
    EXPECT_TRUE(prop("EDObjektNr")->ErrorText.isEmpty());
    ASSERT_TRUE(store()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(seen("SELECT COUNT(*) FROM BEFUND"), QVariantList{1});

    // The clerk corrects the employee: leaving the box shows the name.
    TZPControlList::SetControlValue(control("EDMitarbeiter"), QStringLiteral("Z"));
    // Setting a value from code moves no focus, so the exit handler that looks up the name is
    // called directly.
    page->EDMitarbeiterExit(control("EDMitarbeiter"));
    EXPECT_EQ(text("Label6"), QStringLiteral("Zita Zach"));
    page->ValidateControl(prop("EDMitarbeiter"));
    EXPECT_TRUE(prop("EDMitarbeiter")->ErrorText.isEmpty());
    TZPControlList::SetControlValue(control("EDObjektNr"), QStringLiteral("XX"));
    // While editing, an unknown object is marked with a text of its own, different from the
    // message that a store gives for it.
    page->ValidateControl(prop("EDObjektNr"));
    EXPECT_EQ(prop("EDObjektNr")->ErrorText, QStringLiteral("Objektnummer nicht vorhanden"));
}

TEST_F(FormularNotiz, OpeningByADocumentKeyFindsTheSketchOrTheFinding)
{
    execute(
        "INSERT INTO OLE (ID, OBJEKT, NAME, FORMULARTYP, REFERENZID) VALUES (941, 'A1', 'DigmaPen', 12, 1)");
    execute(
        "INSERT INTO BEFUND (ID, OBJEKT, NAME, ART, FORMULARTYP, REFERENZID) VALUES (942, 'A1', 'DigmaPen', "
        "'DigmaPen', 3, 2)");
    // Shares object, kind and form type with 942, so finding 943 below shows that the key decides
    // and not the first matching row.
    execute(
        "INSERT INTO BEFUND (ID, OBJEKT, NAME, ART, FORMULARTYP, REFERENZID) VALUES (943, 'A1', 'Befund', "
        "'DigmaPen', 3, 3)");
    dm->OpenData(QVariantList{3, QStringLiteral("A1"), 943});
    EXPECT_EQ(NamedText(*dm->TAObjekt, "NUMMER"), QStringLiteral("A1"));
    EXPECT_EQ(dm->TABefund->FieldByName(QStringLiteral("ID"))->AsInteger(), 943);
    // First value and object are the same as in the call before; the key 941 alone leads to the
    // sketch in OLE.
    dm->OpenData(QVariantList{3, QStringLiteral("A1"), 941});
    EXPECT_EQ(dm->TAOle->FieldByName(QStringLiteral("ID"))->AsInteger(), 941);
}

TEST_F(FormularNotiz, TheWindowOpensByItsFormNameOnTheHandwritingAndFitsTheScreen)
{
    // Registration comes before the lookups by form name and by class name that follow.
    RegisterInspectionFormsClasses();
    EXPECT_EQ(TDMCreateFormular::GetFormularClass(QStringLiteral("Notizen")),
              QStringLiteral("TFOFormularNotiz"));
    // From here on the fixture's page and dm point to destroyed objects and must not be used; the
    // test works with the window made by name.
    window.reset();
    std::unique_ptr<QWidget> made(CreateWindowOfClass(QStringLiteral("TFOFormularNotiz"), nullptr));
    auto* form = qobject_cast<TFOFormularNotiz*>(made.get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Formular Notiz"));
    EXPECT_TRUE(form->HandwritingShown());
    auto* seite = form->findChild<TFRFormularNotiz*>();
    ASSERT_NE(seite, nullptr);
    // The squared sheet the pen writes on.
    EXPECT_EQ(seite->DesignSize(), QSize(700, 990));
    auto* modul = qobject_cast<TDMFormularNotiz*>(form->FormularModule());
    // A window from the factory knows nothing of the fixture's transaction, so it is set before
    // the first load.
    modul->SetTransaction(&connection->Transaction());
    seite->Reload();
    TZPControlList::SetControlValue(seite->findChild<QWidget*>(QStringLiteral("EDObjektNr")),
                                    QStringLiteral("A1"));
    TZPControlList::SetControlValue(seite->findChild<QWidget*>(QStringLiteral("ZPEdit2")),
                                    QStringLiteral("3"));
    TZPControlList::SetControlValue(seite->findChild<QWidget*>(QStringLiteral("EDMitarbeiter")),
                                    QStringLiteral("Z"));
    // Called without a sender here; the handler fills in the employee's name for the screenshot.
    seite->EDMitarbeiterExit(nullptr);
    form->resize(1366, 768);
    form->show();
    layouttest::Settle();
    EXPECT_TRUE(layouttest::SaveScreenshot(form, QStringLiteral("FormularNotiz")));
    // Closes the window while the connection its module uses is still open.
    made.reset();
}

// Needs no database and so no fixture: the template comes from the Qt resources, and the listed
// words must be found in it.
TEST(FormularNotizTemplate, ValidAndItsBlankFormReadsBackFromPdf)
{
    ExpectValidPageTemplate(
        QStringLiteral(":/formulare/Notiz.rptx"),
        {QStringLiteral("Notiz"), QStringLiteral("Objektnummer"), QStringLiteral("Formulartyp")});
}
