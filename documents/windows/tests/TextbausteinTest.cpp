// Text blocks against a schema database: the picker's lists by category, the requests of the bus that
// the loader answers (insert, store, show, store by title), the dialog for a new block, and F11 and
// Ctrl+F11 in a memo of a window; the picker and the dialog on the office's smallest screen
// (screenshots in build/screenshots/).
#include "documents/windows/DocumentClasses.h"
#include "documents/windows/FormTextbaustein.h"
#include "documents/windows/LademodulTextbaustein.h"
#include "documents/windows/MessageTextNeu.h"

#include "components/controls/ZPButton.h"
#include "components/edits/ZPDBMemo.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageIds.h"
#include "shell/app/TCTInit.h"
#include "shell/core/TMMRuvexa.h"
#include "shell/windows/FormVater.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The literals hold umlauts and ß, so they are decoded as UTF-8; comparisons with database texts
// depend on it.
QString t(const char* text)
{
    return QString::fromUtf8(text);
}

// A mask window with a findings memo, as the windows with text-block fields have them.
class TBefundFenster : public TFOVater
{
public:
    TBefundFenster() : TFOVater(nullptr, QStringLiteral("FOBefundFenster"))
    {
        auto* layout = new QVBoxLayout(this);
        Befund = new TZPMemo(this);
        Befund->setObjectName(QStringLiteral("Befund"));
        // The category goes along with the memo's F11 requests: it decides which blocks the picker
        // lists and under which category Ctrl+F11 stores a new one.
        Befund->SetKategorie(QStringLiteral("Befundtext"));
        layout->addWidget(Befund);
    }
    TZPMemo* Befund = nullptr;
};

// Starts each test with four blocks, one per category. Their IDs begin at 900091, so a query with
// ID < 900000 finds just the blocks a test has stored with generated keys. The '_Alle' block
// belongs to every field and turns up beside a category's own blocks.
class Textbausteine : public ModuleDatabaseTest
{
public:
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        // The tests compare whole lists and row counts, so rows already in the table have to go
        // first.
        execute("DELETE FROM TEXTE");
        // The doubled apostrophe stores the category O'Brien, which breaks any statement or filter
        // that puts a category between quotes without escaping it.
        for (const char* sql :
             {"INSERT INTO TEXTE (ID, KATEGORIE, TITEL, INHALT) VALUES (900091, 'Befundtext', 'T1', 'Ruß')",
              "INSERT INTO TEXTE (ID, KATEGORIE, TITEL, INHALT) VALUES (900092, '_Alle', 'T2', 'Gruß')",
              "INSERT INTO TEXTE (ID, KATEGORIE, TITEL, INHALT) VALUES (900093, 'Mangel', 'T3', 'Riss')",
              "INSERT INTO TEXTE (ID, KATEGORIE, TITEL, INHALT) VALUES (900094, 'O''Brien', 'T4', 'Irland')"})
            execute(sql);
        mm = std::make_unique<TMMRuvexa>();
        RegisterDocumentClasses();
        // The picker is created before the loader and checked to be the one instance() returns,
        // since the loader's insert request has to open this very window.
        picker = qobject_cast<TFOTextBaustein*>(CreateStartupClass(t("TFOTextBaustein"), nullptr));
        ASSERT_NE(picker, nullptr);
        ASSERT_EQ(TFOTextBaustein::instance(), picker.data());
        loader.reset(qobject_cast<TLMTextbaustein*>(CreateStartupClass(t("TLMTextbaustein"), nullptr)));
        ASSERT_NE(loader, nullptr);
    }
    // Takes down in reverse order: the loader before the picker it works with, and both before the
    // main module whose handler carries the messages. It also runs when an assertion in SetUp
    // failed; the pointers may then be null, which reset and delete accept.
    void TearDown() override
    {
        loader.reset();
        delete picker.data();
        mm.reset();
        ModuleDatabaseTest::TearDown();
    }

    // Gives the rows in data set order as "Befundtext/T1". The walk leaves the cursor at the end,
    // so a test that needs a certain row afterwards has to call First or Locate.
    QStringList listed()
    {
        QStringList rows;
        data::DataSet* ds = picker->TAMaster;
        ds->First();
        while (!ds->Eof()) {
            rows << NamedText(ds, "KATEGORIE") + u'/' + NamedText(ds, "TITEL");
            ds->Next();
        }
        return rows;
    }
    // Receivers write their answer into the message itself, so Result and Value are read from m
    // after Dispatch has returned. For a request that opens a window this is after the window has
    // closed.
    TZPMessage send(int Msg, const QVariant& Value)
    {
        TZPMessage m;
        m.Msg = Msg;
        m.Value = Value;
        mm->ZP()->Dispatch(m);
        return m;
    }
    // Runs Step once the next modal loop runs: the picker's or a dialog's.
    static void whenModal(std::function<void(QWidget*)> Step)
    {
        // The timer fires only in a running event loop, so the step has to be queued before the
        // call that opens the window; that call blocks until the window closes. The step must
        // therefore close it, or the test never goes on.
        QTimer::singleShot(0, [Step] {
            QWidget* modal = QApplication::activeModalWidget();
            Step(modal);
        });
    }
    // Answers the next "Neuen Textbaustein anlegen" with a name and the box.
    static void answerNewBlock(const QString& Name, bool ForAll)
    {
        // Name and ForAll are captured by value because the step runs after this function has
        // returned.
        whenModal([Name, ForAll](QWidget* w) {
            auto* dialog = qobject_cast<TMSTextNeu*>(w);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), t("Neuen Textbaustein anlegen"));
            QTest::keyClicks(dialog->EDBezeichnung, Name);
            if (ForAll) QTest::mouseClick(dialog->CBAlle, Qt::LeftButton);
            QTest::mouseClick(dialog->BtnOK(), Qt::LeftButton);
        });
    }

    std::unique_ptr<TMMRuvexa> mm;
    QPointer<TFOTextBaustein> picker;
    std::unique_ptr<TLMTextbaustein> loader;
};

TEST_F(Textbausteine, AFieldsCategoryListsItsOwnBlocksAndThoseForAllFields)
{
    struct Fall
    {
        const char* kategorie;
        QStringList erwartet;
    };
    // A category's own blocks come before those for all fields. "Kamin" has no block of its own
    // and still gets _Alle/T2; "O'Brien" checks that the apostrophe survives the filter.
    const Fall faelle[] = {
        {"Befundtext", {t("Befundtext/T1"), t("_Alle/T2")}},
        {"O'Brien", {t("O'Brien/T4"), t("_Alle/T2")}},
        {"Kamin", {t("_Alle/T2")}},
    };
    for (const Fall& fall : faelle) {
        picker->SetKategorie(t(fall.kategorie));
        picker->OpenData();
        EXPECT_EQ(listed(), fall.erwartet) << fall.kategorie;
        EXPECT_FALSE(picker->CBAlle->isChecked());
        EXPECT_EQ(picker->Kategorie(), t(fall.kategorie));
    }
    // A right list is not enough: no message box may have come up on the way either.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

TEST_F(Textbausteine, AllCategoriesWithTheCategoryEditListsTheCategoriesContainingItsText)
{
    picker->SetKategorie(t("Mangel"));
    picker->OpenData();
    // The window must be shown, because isVisible of the filter panel is true only while its
    // window is visible too.
    picker->show();
    QTest::mouseClick(picker->CBAlle, Qt::LeftButton);
    EXPECT_TRUE(picker->PAFilter->isVisible());
    EXPECT_EQ(listed().size(), 4) << "all categories without a text";
    struct Fall
    {
        const char* text;
        QStringList erwartet;
    };
    // "fund" is part of "Befundtext" and of no other category, so T1 alone remains; _Alle/T2 gets
    // no special treatment while all categories are listed. The empty text matches all four.
    const Fall faelle[] = {
        {"fund", {t("Befundtext/T1")}},
        {"Fund", {}}, // case-sensitive
        {"'", {t("O'Brien/T4")}},
        {"", {t("Befundtext/T1"), t("Mangel/T3"), t("O'Brien/T4"), t("_Alle/T2")}},
    };
    for (const Fall& fall : faelle) {
        // The text is typed key by key, so the list is filtered as it would be for a user. In the
        // last case nothing is typed, and clear() alone has to bring back the full list.
        picker->EDKategorie->clear();
        QTest::keyClicks(picker->EDKategorie, t(fall.text));
        QStringList gelistet = listed();
        // Both sides are sorted because the order across categories is not what is checked here.
        gelistet.sort();
        QStringList erwartet = fall.erwartet;
        erwartet.sort();
        EXPECT_EQ(gelistet, erwartet) << fall.text;
    }
    // Unticked, the edit's text no longer filters and the category's own list is back.
    QTest::keyClicks(picker->EDKategorie, t("fund"));
    QTest::mouseClick(picker->CBAlle, Qt::LeftButton);
    EXPECT_FALSE(picker->PAFilter->isVisible());
    // Mangel, set at the start, is still the picker's category: ticking the box and typing have
    // not replaced it.
    EXPECT_EQ(listed(), (QStringList{t("Mangel/T3"), t("_Alle/T2")}));
    picker->hide();
}

TEST_F(Textbausteine, UpAndDownInTheCategoryEditMoveThroughTheList)
{
    picker->OpenData();
    picker->show();
    // Ticking the box brings up the category edit and lists all four rows, enough to move in both
    // directions.
    QTest::mouseClick(picker->CBAlle, Qt::LeftButton);
    picker->TAMaster->First();
    picker->EDKategorie->setFocus();
    QTest::keyClick(picker->EDKategorie, Qt::Key_Down);
    EXPECT_EQ(picker->TAMaster->RecNo(), 2);
    // Goes from row 2 to row 3 although a fourth follows, so the page key moves a single row in
    // this list. The way back is checked only after both keys, at row 1.
    QTest::keyClick(picker->EDKategorie, Qt::Key_PageDown);
    EXPECT_EQ(picker->TAMaster->RecNo(), 3);
    QTest::keyClick(picker->EDKategorie, Qt::Key_PageUp);
    QTest::keyClick(picker->EDKategorie, Qt::Key_Up);
    EXPECT_EQ(picker->TAMaster->RecNo(), 1);
    picker->hide();
}

TEST_F(Textbausteine, TheInsertRequestAnswersTheChosenTextOrAnEmptyOneWithTwo)
{
    whenModal([this](QWidget* w) {
        EXPECT_EQ(w, picker.data());
        EXPECT_EQ(picker->windowTitle(), t("Textbaustein auswählen"));
        // The focus may sit on an inner widget of the name edit, so a descendant counts as well as
        // the edit itself.
        QWidget* fokus = picker->focusWidget();
        EXPECT_TRUE(fokus == picker->EDBezeichnung || picker->EDBezeichnung->isAncestorOf(fokus));
        // The chosen block is the current row of the data set, so moving the cursor to T1 is the
        // selection that the OK button answers with.
        ASSERT_TRUE(picker->TAMaster->Locate(t("TITEL"), t("T1")));
        QTest::mouseClick(picker->BtnOK, Qt::LeftButton);
    });
    TZPMessage ok = send(MSG_TEXTBAUSTEIN_INSERT, t("Befundtext"));
    EXPECT_EQ(ok.Result, 1);
    EXPECT_EQ(ok.Value.toString(), t("Ruß"));
    EXPECT_FALSE(picker->isVisible());

    whenModal([this](QWidget*) { QTest::mouseClick(picker->BtnAbbruch, Qt::LeftButton); });
    // The request carries the category in Value, and on cancel that has to be replaced: the sender
    // gets an empty text and not "Befundtext" back.
    TZPMessage abbruch = send(MSG_TEXTBAUSTEIN_INSERT, t("Befundtext"));
    EXPECT_EQ(abbruch.Result, 2);
    EXPECT_EQ(abbruch.Value.toString(), QString());

    // A receiver before the loader answered: the loader leaves the request alone.
    TZPMessageSource vorher(mm.get());
    // The order of registration matters: this source signs on first and the loader is created anew
    // after it, so that the request reaches this source before the loader.
    vorher.SetMessageHandler(mm->ZP());
    loader.reset(new TLMTextbaustein(nullptr, picker));
    vorher.SetOnMessage([](TZPMessage& m) {
        m.Result = 1;
        m.Value = t("von anderswo");
    });
    // No modal step is queued here, since the request has to return without opening the picker.
    TZPMessage beantwortet = send(MSG_TEXTBAUSTEIN_INSERT, t("Befundtext"));
    EXPECT_EQ(beantwortet.Value.toString(), t("von anderswo"));
    EXPECT_FALSE(picker->isVisible());
}

TEST_F(Textbausteine, TheStoreRequestStoresANamedBlockForTheCategoryOrForAllFields)
{
    // The ticked box overrides the category in the request: sent with "Befundtext", the block is
    // stored under "_Alle". The second one, with the box left alone, keeps "O'Brien".
    answerNewBlock(t("Kamin verrusst"), true);
    send(MSG_TEXTBAUSTEIN_STORE, QVariantList{t("Befundtext"), t("Der Kamin ist verrußt.")});
    answerNewBlock(t("Nur hier"), false);
    send(MSG_TEXTBAUSTEIN_STORE, QVariantList{t("O'Brien"), t("Text")});
    EXPECT_EQ(
        committed(
            t("SELECT KATEGORIE || '/' || TITEL || '/' || INHALT FROM TEXTE WHERE ID < 900000 ORDER BY ID")),
        (QVariantList{t("_Alle/Kamin verrusst/Der Kamin ist verrußt."), t("O'Brien/Nur hier/Text")}));
    // Keys come from the list generator.
    const QVariantList keys = committed(t("SELECT ID FROM TEXTE WHERE ID < 900000 ORDER BY ID"));
    ASSERT_EQ(keys.size(), 2);
    // The two blocks take neighbouring keys. GEN_ID with a step of 0 reads the generator without
    // advancing it, so the next check shows that no further key was drawn after the second block.
    EXPECT_EQ(keys[1].toInt(), keys[0].toInt() + 1);
    EXPECT_EQ(committed(t("SELECT GEN_ID(E$ID, 0) FROM RDB$DATABASE")), QVariantList{keys[1]});

    // A cancelled dialog stores nothing.
    whenModal(
        [](QWidget* w) { QTest::mouseClick(qobject_cast<TMSTextNeu*>(w)->BtnCancel(), Qt::LeftButton); });
    send(MSG_TEXTBAUSTEIN_STORE, QVariantList{t("Befundtext"), t("weg")});
    // Four blocks from SetUp and two stored above; the cancelled one adds none.
    EXPECT_EQ(committed(t("SELECT COUNT(*) FROM TEXTE")), QVariantList{6});
}

TEST_F(Textbausteine, ShowAndContextRoundTripAndAnErrorReachesTheSenderWithNothingCommitted)
{
    // Category and title must both match. The first request finds no such block, the second names
    // a title that exists only in another category; both leave Result at 0.
    EXPECT_EQ(send(MSG_TEXTBAUSTEIN_SHOW, QVariantList{t("Brief"), t("Gruß")}).Result, 0);
    EXPECT_EQ(send(MSG_TEXTBAUSTEIN_SHOW, QVariantList{t("Mangel"), t("T1")}).Result, 0)
        << "T1 is a Befundtext";

    send(MSG_TEXTBAUSTEIN_CONTEXT, QVariantList{t("Brief"), t("Gruß"), t("Mit freundlichen Grüßen")});
    TZPMessage gezeigt = send(MSG_TEXTBAUSTEIN_SHOW, QVariantList{t("Brief"), t("Gruß")});
    EXPECT_EQ(gezeigt.Result, 1);
    EXPECT_EQ(gezeigt.Value.toString(), t("Mit freundlichen Grüßen"));
    // The same category and title again: the existing block gets the new text and no second one is
    // added, so the query finds a single row.
    send(MSG_TEXTBAUSTEIN_CONTEXT, QVariantList{t("Brief"), t("Gruß"), t("Hochachtungsvoll")});
    EXPECT_EQ(committed(t("SELECT INHALT FROM TEXTE WHERE KATEGORIE = 'Brief'")),
              QVariantList{t("Hochachtungsvoll")});
    EXPECT_EQ(send(MSG_TEXTBAUSTEIN_SHOW, QVariantList{t("O'Brien"), t("T4")}).Value.toString(), t("Irland"));

    // A title longer than the column: the engine refuses it, the sender gets the error.
    EXPECT_ANY_THROW(
        send(MSG_TEXTBAUSTEIN_CONTEXT, QVariantList{t("Brief"), QString(100, u'x'), t("zu lang")}));
    // Four blocks from SetUp and the one letter block; the refused title left no row behind.
    EXPECT_EQ(committed(t("SELECT COUNT(*) FROM TEXTE")), QVariantList{5});
    // A data set left in insert state would carry the refused row into the next request.
    EXPECT_EQ(picker->TAMaster->State() == data::DataSetState::Insert, false);
    // The loader keeps working afterwards.
    send(MSG_TEXTBAUSTEIN_CONTEXT, QVariantList{t("Brief"), t("Ende"), t("Servus")});
    EXPECT_EQ(committed(t("SELECT COUNT(*) FROM TEXTE")), QVariantList{6});
}

TEST_F(Textbausteine, NewBlockAndDeleteInThePicker)
{
    picker->SetKategorie(t("Befundtext"));
    picker->OpenData();
    picker->show();
    // A name is required.
    whenModal([this](QWidget* w) {
        auto* dialog = qobject_cast<TMSTextNeu*>(w);
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->BtnOK(), Qt::LeftButton);
        EXPECT_EQ(boxes, QStringList{t("Bezeichnung für Textbaustein darf nicht leer sein.")});
        EXPECT_TRUE(dialog->isVisible());
        QTest::keyClicks(dialog->EDBezeichnung, t("Neu fuer alle"));
        QTest::mouseClick(dialog->CBAlle, Qt::LeftButton);
        QTest::mouseClick(dialog->BtnOK(), Qt::LeftButton);
    });
    QTest::mouseClick(picker->BtnNeu, Qt::LeftButton);
    // After the dialog the new block is the current row. It already has its key, and the focus is
    // in the memo so that the content can be typed at once.
    EXPECT_EQ(NamedText(picker->TAMaster, "KATEGORIE"), t("_Alle"));
    EXPECT_EQ(NamedText(picker->TAMaster, "TITEL"), t("Neu fuer alle"));
    EXPECT_GT(NamedValue(picker->TAMaster, "ID").toInt(), 0);
    EXPECT_EQ(picker->focusWidget(), picker->DBMemo);
    QTest::keyClicks(picker->DBMemo, t("Inhalt"));

    // Nothing here posts the typed content explicitly; leaving the row and committing must be
    // enough to save it, as the query below shows.
    picker->TAMaster->Locate(t("TITEL"), t("T1"));
    QTest::mouseClick(picker->BtnLoeschen, Qt::LeftButton);
    picker->Transaction->Commit();
    EXPECT_EQ(committed(t("SELECT TITEL || '/' || INHALT FROM TEXTE WHERE KATEGORIE IN ('Befundtext', "
                          "'_Alle') ORDER BY TITEL")),
              (QVariantList{t("Neu fuer alle/Inhalt"), t("T2/Gruß")}));

    // An empty list: "Löschen" does nothing.
    picker->SetKategorie(t("Leer"));
    // The blocks for all fields would appear under "Leer" too, so they have to go as well. The
    // deletion bypasses the picker's data set, which is therefore closed and opened again.
    execute("DELETE FROM TEXTE WHERE KATEGORIE = '_Alle'");
    picker->TAMaster->Close();
    picker->OpenData();
    ASSERT_TRUE(picker->TAMaster->IsEmpty());
    QTest::mouseClick(picker->BtnLoeschen, Qt::LeftButton);
    // The one entry is the message about the missing name: neither deleting T1 nor the click on
    // the empty list added another.
    EXPECT_EQ(boxes.size(), 1);
    picker->hide();
}

TEST_F(Textbausteine, F11InAMemoInsertsTheChosenBlockAtTheCursorAndCtrlF11StoresOne)
{
    std::unique_ptr<TBefundFenster> fenster(TFOVater::CreateForm<TBefundFenster>());
    fenster->show();
    fenster->activateWindow();
    fenster->Befund->setFocus();
    fenster->Befund->setPlainText(t("Befund:  Ende"));
    QTextCursor cursor = fenster->Befund->textCursor();
    // Position 8 lies between the two spaces after "Befund:", so inserting "Ruß" gives "Befund:
    // Ruß Ende". textCursor() returns a copy, which takes effect only through setTextCursor.
    cursor.setPosition(8);
    fenster->Befund->setTextCursor(cursor);
    whenModal([this](QWidget* w) {
        EXPECT_EQ(w, picker.data());
        // Shows that the memo's category reached the picker. Listing moves the cursor to the end,
        // hence the Locate before OK.
        EXPECT_EQ(listed(), (QStringList{t("Befundtext/T1"), t("_Alle/T2")}));
        picker->TAMaster->Locate(t("TITEL"), t("T1"));
        QTest::mouseClick(picker->BtnOK, Qt::LeftButton);
    });
    QTest::keyClick(fenster->Befund, Qt::Key_F11);
    EXPECT_EQ(fenster->Befund->toPlainText(), t("Befund: Ruß Ende"));

    answerNewBlock(t("Aus dem Befund"), false);
    QTest::keyClick(fenster->Befund, Qt::Key_F11, Qt::ControlModifier);
    // The stored content is the memo's whole text, including the block inserted before, under the
    // memo's own category because the box was left unticked.
    EXPECT_EQ(committed(t("SELECT KATEGORIE || '/' || INHALT FROM TEXTE WHERE TITEL = 'Aus dem Befund'")),
              QVariantList{t("Befundtext/Befund: Ruß Ende")});
}

TEST_F(Textbausteine, PickerAndDialogFitTheSmallScreen)
{
    picker->SetKategorie(t("Befundtext"));
    picker->OpenData();
    picker->show();
    // With the box ticked the filter panel is visible too, so the layout is checked with its
    // fullest content.
    QTest::mouseClick(picker->CBAlle, Qt::LeftButton);
    layouttest::Settle();
    QStringList fehler = layouttest::LayoutFaults(picker);
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(u'\n').toStdString();
    layouttest::SaveScreenshot(picker, t("textbaustein-auswaehlen"));
    picker->hide();

    TMSTextNeu dialog;
    // Opened with show and not as a modal dialog, so the test goes on and can measure it without a
    // queued step.
    dialog.show();
    layouttest::Settle();
    fehler = layouttest::LayoutFaults(&dialog);
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(u'\n').toStdString();
    layouttest::SaveScreenshot(&dialog, t("neuer-textbaustein"));
}

} // namespace
