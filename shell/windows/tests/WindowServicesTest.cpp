// The services every window offers its controls: text blocks over the bus, writing a memo's input
// when the window loses the activation, zoom, opening files, the data hint, the floating editor,
// dropping remarks, and the month-code box.
#include "shell/interfaces/tests/ModuleStandIns.h"
#include "shell/windows/FormBasis.h"
#include "shell/windows/FormSelectLeistungColor.h"
#include "shell/windows/FrameSelectColor.h"

#include "components/controls/ZPCustomBox.h"
#include "components/controls/ZPDBText.h"
#include "components/controls/ZPDragButton.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "platform/shell/Shell.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/core/TMMRuvexa.h"
#include "shell/windows/TFODataHint.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A module whose data sets say where they are edited, for the data hint.
class THintModule : public TDMModuleVater
{
public:
    // Builds a table with one record, positioned on it. The four values follow the order of the
    // field definitions, so PLZ is the one that gets a null variant, and the data hint test relies
    // on that null.
    explicit THintModule(QObject* owner = nullptr) : TDMModuleVater(owner)
    {
        table = new data::MemTable(this);
        table->setObjectName(QStringLiteral("TAMaster"));
        table->FieldDefs().Add(QStringLiteral("NAME"), data::FieldType::String, 40);
        table->FieldDefs().Add(QStringLiteral("ORT"), data::FieldType::String, 40);
        table->FieldDefs().Add(QStringLiteral("BEMERKUNG"), data::FieldType::Memo);
        table->FieldDefs().Add(QStringLiteral("PLZ"), data::FieldType::String, 5);
        table->CreateDataSet();
        table->AppendRecord({QStringLiteral("Huber"), QStringLiteral("Linz"), QString(), QVariant()});
        table->First();
    }
    // Gives the same answer for each data set and ignores which one is asked about. The hint's
    // texts are put together from these two names, so changing them changes the strings expected
    // in the hint tests.
    void GetDataSetLocation(data::DataSet*, QString& WindowKind, QString& PageName) override
    {
        WindowKind = QStringLiteral("Kunde");
        PageName = QStringLiteral("Stammdaten");
    }
    data::MemTable* table;
};

// A data window with a memo of text blocks, a data-bound edit and memo on the module, and a box.
class TServiceWindow : public TFOBasis
{
public:
    // Wires the controls to the module's table through one shared data source. The module is
    // handed over last, when the controls already exist; controls a test adds later are not
    // covered by this constructor.
    TServiceWindow() : TFOBasis(nullptr, QStringLiteral("FOService"))
    {
        module = new THintModule(this);
        source = new TZPDataSource(this);
        source->setObjectName(QStringLiteral("SRMaster"));
        source->SetDataSet(module->table);
        auto* layout = new QVBoxLayout(this);
        textMemo = new TZPMemo(this);
        // The category has 31 characters on purpose: long enough to show that a request for a text
        // block cuts it to 20, while storing a text sends it whole.
        textMemo->SetKategorie(QStringLiteral("Befundtexte für die Überprüfung"));
        plainMemo = new TZPMemo(this);
        edName = new TZPDBEdit(this);
        edName->setObjectName(QStringLiteral("EDName"));
        edName->SetDataSource(source);
        edName->SetDataField(QStringLiteral("NAME"));
        edPlz = new TZPDBEdit(this);
        edPlz->SetDataSource(source);
        edPlz->SetDataField(QStringLiteral("PLZ"));
        dbMemo = new TZPDBMemo(this);
        dbMemo->SetDataSource(source);
        dbMemo->SetDataField(QStringLiteral("BEMERKUNG"));
        box = new TZPButtonBox(this);
        lblName = new TZPDBText(this);
        lblName->SetDataSource(source);
        lblName->SetDataField(QStringLiteral("NAME"));
        for (QWidget* w :
             std::initializer_list<QWidget*>{textMemo, plainMemo, edName, edPlz, dbMemo, box, lblName})
            layout->addWidget(w);
        SetDataModule(module);
    }

    THintModule* module;
    TZPDataSource* source;
    TZPMemo* textMemo;
    TZPMemo* plainMemo;
    TZPDBEdit* edName;
    TZPDBEdit* edPlz;
    TZPDBMemo* dbMemo;
    TZPButtonBox* box;
    TZPDBText* lblName;
};

// Stands in for the desktop, so that opening a file starts no program. A test sets canOpen to
// choose between success and refusal.
class RecordingShell : public ShellBackend
{
public:
    bool startDetached(const QString&, const QStringList&, const QString&) override { return true; }
    bool openUrl(const QUrl& url) override
    {
        // The path is recorded before the result is decided, so a refused file is listed as well.
        // Converting back to a local path lets a test compare it with the name it passed in.
        opened << url.toLocalFile();
        return canOpen;
    }
    QStringList opened;
    bool canOpen = true;
};

// Gives each test its own message bus, records what the window sends over it, and replaces the
// message box, the shell and the option reader with versions a test can inspect. Tests set answer
// before an action and then look at received or boxes.
class WindowServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mm = std::make_unique<TMMRuvexa>();
        textBlocks = new TZPMessageSource(mm.get());
        textBlocks->SetMessageHandler(mm->ZP());
        textBlocks->SetOnMessage([this](TZPMessage& m) {
            // Option, toolbar and activation messages are not recorded. Without this filter the
            // exact counts in the tests would also include traffic that merely comes from opening
            // or activating a window.
            if (m.Msg == MSG_OPTION_INIT || m.Msg == MSG_OPTION_CHANGED || m.Msg == MSG_TOOLBAR_VISIBLE ||
                m.Msg == MSG_TOOLBAR_ENABLED || m.Msg == MSG_WINDOW_ACTIVATED)
                return;
            // Recorded before the answer is written into the message, so received holds the value
            // that was asked with and not the reply.
            received.push_back({m.Msg, m.Value, m.Sender});
            // Only requests that expect a text back are answered. With a null answer Result stays
            // untouched, which to the window looks as if nobody handled the message.
            if ((m.Msg == MSG_TEXTBAUSTEIN_INSERT || m.Msg == MSG_TEXTBAUSTEIN_SHOW) && !answer.isNull()) {
                m.Result = 1;
                m.Value = answer;
            }
        });
        // No real box may open here, since it would wait for a user. The text is kept and the
        // caller is told that OK was pressed.
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            boxes << text;
            return int(mrOk);
        });
        // 100 is the neutral zoom, giving a scale factor of 1.0, so that positions and sizes in
        // the tests are not scaled.
        SetOption(245, 100);
        SetOptionTextReader(GetOptionStr);
    }
    // The window goes first, while the bus it talks to still exists. The replaced functions are
    // global and one of them captures this fixture, so they must be taken out before the next test
    // starts.
    void TearDown() override
    {
        delete window.data();
        SetMessageDlgFunction(nullptr);
        Shell::setBackend(nullptr);
        SetOptionTextReader(nullptr);
        mm.reset();
    }

    // Remembers the window so that TearDown can delete it. Only the latest one is remembered, so a
    // test should call this once.
    TServiceWindow* open()
    {
        auto* w = TFOVater::CreateForm<TServiceWindow>();
        window = w;
        return w;
    }
    // Waits until the window really has the activation, because key presses and focus checks
    // depend on it. The assertion leaves only this helper: on failure the test is marked as failed
    // but its body carries on.
    void showActive(QWidget* w)
    {
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }

    struct Received
    {
        int msg;
        QVariant value;
        QObject* sender;
    };
    std::unique_ptr<TMMRuvexa> mm;
    TZPMessageSource* textBlocks = nullptr;
    std::vector<Received> received;
    // Null by default, meaning that no one on the bus answers. Setting it makes each later insert
    // or show request succeed with this value.
    QVariant answer;
    QStringList boxes;
    // Becomes null by itself when the window is deleted, so a test may delete its window early and
    // the delete in TearDown then does nothing.
    QPointer<TFOBasis> window;
};

TEST_F(WindowServicesTest, MemoWithCategoryInsertsTheAnsweredTextBlock)
{
    TServiceWindow* w = open();
    showActive(w);
    w->textMemo->setFocus();
    w->textMemo->setPlainText(QStringLiteral("Befund: "));
    // setPlainText leaves the cursor at the start of the text. It is moved to the end so that the
    // block is expected behind \"Befund: \" and not in front of it.
    w->textMemo->moveCursor(QTextCursor::End);

    QTest::keyClick(w->textMemo, Qt::Key_F11); // nobody answers: nothing is inserted
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].msg, MSG_TEXTBAUSTEIN_INSERT);
    EXPECT_EQ(received[0].value.toString(), QStringLiteral("Befundtexte für die ")); // 20 characters
    // The window is the sender, not the memo: the memo only calls its handler and the window
    // passes the request on to the bus.
    EXPECT_EQ(received[0].sender, w);
    EXPECT_EQ(w->textMemo->toPlainText(), QStringLiteral("Befund: "));

    answer = QStringLiteral("Rußablagerungen im Rauchrohr");
    QTest::keyClick(w->textMemo, Qt::Key_F11);
    EXPECT_EQ(w->textMemo->toPlainText(), QStringLiteral("Befund: Rußablagerungen im Rauchrohr"));

    received.clear();
    QTest::keyClick(w->textMemo, Qt::Key_F11, Qt::ControlModifier);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].msg, MSG_TEXTBAUSTEIN_STORE);
    // Storing sends a list of the category and the memo's whole text. Here the category keeps all
    // its 31 characters, unlike in the insert request above.
    EXPECT_EQ(received[0].value.toList(),
              (QVariantList{QStringLiteral("Befundtexte für die Überprüfung"),
                            QStringLiteral("Befund: Rußablagerungen im Rauchrohr")}));

    // A memo without a category is left alone.
    EXPECT_FALSE(w->plainMemo->OnTextInsert);
    EXPECT_FALSE(w->plainMemo->OnStoreText);
}

TEST_F(WindowServicesTest, StoredTextsGoOverTheBus)
{
    TServiceWindow* w = open();
    // Without an answer the caller gets an empty string, although the request itself, a list of
    // the two names, has still gone out.
    EXPECT_EQ(w->LoadStoredText(QStringLiteral("Brief"), QStringLiteral("Gruß")), QString());
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].msg, MSG_TEXTBAUSTEIN_SHOW);
    EXPECT_EQ(received[0].value.toList(), (QVariantList{QStringLiteral("Brief"), QStringLiteral("Gruß")}));

    answer = QStringLiteral("Mit freundlichen Grüßen");
    EXPECT_EQ(w->LoadStoredText(QStringLiteral("Brief"), QStringLiteral("Gruß")),
              QStringLiteral("Mit freundlichen Grüßen"));

    received.clear();
    // Storing under a given name uses a different message from the memo's Ctrl+F11 and appends the
    // text as the third entry of the list.
    w->StoreText(QStringLiteral("Brief"), QStringLiteral("Gruß"), QStringLiteral("Hochachtungsvoll"));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].msg, MSG_TEXTBAUSTEIN_CONTEXT);
    EXPECT_EQ(received[0].value.toList(), (QVariantList{QStringLiteral("Brief"), QStringLiteral("Gruß"),
                                                        QStringLiteral("Hochachtungsvoll")}));
}

TEST_F(WindowServicesTest, LosingTheActivationWritesTheMemoToItsField)
{
    TServiceWindow* w = open();
    showActive(w);
    w->dbMemo->setFocus();
    QTest::keyClicks(w->dbMemo, QStringLiteral("Zugang verstellt"));
    data::Field* field = w->module->table->FieldByName(QStringLiteral("BEMERKUNG"));
    EXPECT_EQ(field->AsString(), QString()); // still only in the memo

    QWidget other;
    // Showing a second top-level window takes the activation away from the first one, which is the
    // event under test.
    showActive(&other);
    EXPECT_EQ(field->AsString(), QStringLiteral("Zugang verstellt"));
    // The input is written to the field but not posted: the table stays in edit mode, so the user
    // can still cancel the change.
    EXPECT_EQ(w->module->table->State(), data::DataSetState::Edit);
}

TEST_F(WindowServicesTest, ZoomScalesByTheOption)
{
    struct Case
    {
        QVariant zoom;
        // The factor is the option divided by 100, so 150 gives 1.5. Zero, negative numbers and
        // text that is no number fall back to 1.0, which keeps a window from shrinking to nothing.
        double factor;
    } cases[] = {{150, 1.5}, {80, 0.8}, {0, 1.0}, {-20, 1.0}, {QStringLiteral("groß"), 1.0}};
    for (const Case& c : cases) {
        // The option is set before the form is created, so each case needs a new form.
        SetOption(245, c.zoom);
        auto* w = TFOVater::CreateForm<TFOBasis>(nullptr, QStringLiteral("FOZoom"));
        EXPECT_DOUBLE_EQ(w->ScaleFactor(), c.factor) << c.zoom.toString().toStdString();
        // These forms are not made through open(), so TearDown does not know them and each must be
        // deleted here.
        delete w;
    }
}

TEST_F(WindowServicesTest, ShellOpenNamesTheReason)
{
    RecordingShell shell;
    Shell::setBackend(&shell);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Befund.pdf"));
    QFile f(file);
    // The file has to exist on disk, because a missing file is reported with a different reason
    // from one that no application opens.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF");
    f.close();
    TServiceWindow* w = open();

    EXPECT_TRUE(w->ShellOpen(file));
    EXPECT_EQ(shell.opened, QStringList{file});
    EXPECT_TRUE(boxes.isEmpty());

    // A missing file and a missing folder give the same text, and there canOpen is true so that
    // the shell cannot be the cause. In the last case the file exists and only the shell refuses
    // it.
    struct Case
    {
        QString file;
        bool canOpen;
        const char* text;
    } cases[] = {
        {dir.filePath(QStringLiteral("fehlt.pdf")), true,
         "Die Datei wurde im angegebenen Pfad nicht gefunden"},
        {dir.filePath(QStringLiteral("nicht/da/x.pdf")), true,
         "Die Datei wurde im angegebenen Pfad nicht gefunden"},
        {file, false, "Der Datei ist keine Anwendung zugeordnet"},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so the comparison also proves that exactly one box was shown.
        boxes.clear();
        shell.canOpen = c.canOpen;
        EXPECT_FALSE(w->ShellOpen(c.file));
        EXPECT_EQ(boxes, QStringList{QString::fromUtf8(c.text)}) << c.file.toStdString();
    }
}

TEST_F(WindowServicesTest, MasterModuleOnlyForMasterDataModules)
{
    TServiceWindow* w = open();
    // The window already has a module at this point, but THintModule is not a master module, so
    // the result is null. Having no module at all gives null too, as the end of the test shows.
    EXPECT_EQ(w->GetMasterModule(), nullptr);
    auto* master = new TDMVaterMaster(w);
    w->SetDataModule(master);
    EXPECT_EQ(w->GetMasterModule(), master);
    w->SetDataModule(nullptr);
    EXPECT_EQ(w->GetMasterModule(), nullptr);
}

TEST_F(WindowServicesTest, DataHintShowsWhereTheValueComesFrom)
{
    TFODataHint hint;
    TServiceWindow* w = open();
    showActive(w);
    // Sends the mouse event directly, so the modifier keys can be chosen freely and the real
    // pointer does not matter. sendEvent returns after the event is handled, so the hint can be
    // checked at once.
    auto move = [](QWidget* target, Qt::KeyboardModifiers mods) {
        QMouseEvent e(QEvent::MouseMove, QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                      Qt::NoButton, mods);
        QApplication::sendEvent(target, &e);
    };

    move(w->edName, Qt::AltModifier);
    EXPECT_TRUE(hint.isVisible());
    EXPECT_EQ(w->LastHintControl(), w->edName);
    EXPECT_EQ(hint.LblBefund()->text(), QStringLiteral("Kunde..NAME;"));
    // The report form uses the data set's object name, the alias form below it the page name from
    // GetDataSetLocation. Both put the field name in quotes.
    EXPECT_EQ(hint.LblReport()->text(), QStringLiteral("[TAMaster.\"NAME\"]"));
    EXPECT_EQ(hint.LblReportAlias()->text(), QStringLiteral("[Stammdaten.\"NAME\"]"));
    EXPECT_EQ(hint.LblWert()->text(), QStringLiteral("Huber"));
    EXPECT_FALSE(hint.LBFieldNames()->isVisible());

    // With Shift too the field names are listed; a null value shows as such. The memo reports through
    // its viewport.
    move(w->edPlz, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(hint.LblWert()->text(), QStringLiteral("[NULL]"));
    // Four is the number of fields in THintModule's table. This is an assertion because the next
    // check reads the first item, which would be null in an empty list.
    ASSERT_EQ(hint.LBFieldNames()->count(), 4);
    // the list is sorted
    EXPECT_EQ(hint.LBFieldNames()->item(0)->text(), QStringLiteral("BEMERKUNG"));
    EXPECT_TRUE(hint.LBFieldNames()->isVisible());
    move(w->dbMemo->viewport(), Qt::AltModifier);
    EXPECT_EQ(hint.LblBefund()->text(), QStringLiteral("Kunde..BEMERKUNG;"));

    // A data label shows its field's hint as well.
    move(w->lblName, Qt::AltModifier);
    EXPECT_EQ(w->LastHintControl(), w->lblName);
    EXPECT_EQ(hint.LblBefund()->text(), QStringLiteral("Kunde..NAME;"));
    EXPECT_EQ(hint.LblWert()->text(), QStringLiteral("Huber"));

    // Without Alt the hint goes.
    move(w->edName, Qt::NoModifier);
    EXPECT_FALSE(hint.isVisible());
}

TEST_F(WindowServicesTest, DataHintNamesTheLookupOfAnInputCombo)
{
    TFODataHint hint;
    TServiceWindow* w = open();
    data::MemTable list;
    list.FieldDefs().Add(QStringLiteral("WERT"), data::FieldType::String, 40);
    list.FieldDefs().Add(QStringLiteral("TYP"), data::FieldType::Integer);
    list.CreateDataSet();
    // The 12 in TYP is the number given to the combo as its input id below.
    list.AppendRecord({QStringLiteral("Linz"), 12});
    TZPDataSource listSource;
    listSource.setObjectName(QStringLiteral("SREingabe"));
    listSource.SetDataSet(&list);
    auto* combo = new TZPDBEingabeCombo(w);
    combo->SetLookupSource(&listSource);
    combo->SetLookupField(QStringLiteral("WERT"));
    combo->SetEingabeId(12);
    combo->SetDataSource(w->source);
    combo->SetDataField(QStringLiteral("ORT"));
    auto* plainLookup = new TZPDBLookupEdit(w);
    plainLookup->SetLookupSource(&listSource);
    plainLookup->SetLookupField(QStringLiteral("WERT"));
    plainLookup->SetDataSource(w->source);
    plainLookup->SetDataField(QStringLiteral("NAME"));
    // Both lookups were added after the window was built, so the handlers are attached again here
    // to include them.
    w->AttachDataHintHandlers();
    showActive(w);
    auto move = [](QWidget* target) {
        QMouseEvent e(QEvent::MouseMove, QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                      Qt::NoButton, Qt::AltModifier);
        QApplication::sendEvent(target, &e);
    };

    // The mouse moves over the box's inner edit.
    move(combo->InnerEdit());
    // The event went to the inner edit, yet the window reports the combo that owns it.
    EXPECT_EQ(w->LastHintControl(), combo);
    EXPECT_EQ(hint.LblBefund()->text(), QStringLiteral("Kunde..ORT;"));
    EXPECT_EQ(hint.LblWert()->text(), QStringLiteral("Linz"));
    // Made of the lookup source's object name and its lookup field. The value shown above it,
    // Linz, is the content of ORT in the window's own record.
    EXPECT_EQ(hint.LblLookup()->text(), QStringLiteral("SREingabe WERT"));
    // Other lookups name no lookup.
    move(plainLookup->InnerEdit());
    EXPECT_EQ(hint.LblBefund()->text(), QStringLiteral("Kunde..NAME;"));
    EXPECT_EQ(hint.LblLookup()->text(), QString());
    // The lookups refer to listSource and list, which are locals, while the window lives on until
    // TearDown. They are therefore deleted before those locals go out of scope.
    delete combo;
    delete plainLookup;
}

TEST_F(WindowServicesTest, FloatingEditorTakesThePlaceOfTheControl)
{
    TServiceWindow* w = open();
    auto* group = new QGroupBox(w);
    group->setGeometry(40, 30, 300, 200);
    auto* inner = new QWidget(group);
    inner->setGeometry(10, 20, 250, 150);
    auto* first = new QLineEdit(inner);
    first->setGeometry(5, 7, 100, 21);
    auto* second = new QLineEdit(inner);
    second->setGeometry(5, 40, 100, 21);
    auto* editor = new TZPEdit(w);
    editor->hide();
    showActive(w);

    // The editor is a child of the window, but the control sits two parents deeper, so its
    // position must be converted: x is 40 + 10 + 5 = 55 and y is 30 + 20 + 7 = 57. The 30 widens
    // it from 100 to 130.
    w->ShowFocusCtrl(first, editor, 30);
    EXPECT_EQ(editor->geometry(), QRect(40 + 10 + 5, 30 + 20 + 7, 130, 21)) << "offsets of every parent";
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_EQ(w->FocusControl(), first);

    // Tab in the editor: it hides and the next sibling of the control takes the focus.
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(second->hasFocus());

    // Over a grid cell: the cell of the current row; next steps the grid's column.
    auto* grid = new QTableWidget(3, 3, w);
    grid->setGeometry(20, 260, 300, 120);
    // A child added to a window that is already visible stays hidden until it is shown itself.
    grid->show();
    grid->setCurrentCell(1, 1);
    w->ShowFocusCtrl(grid, 1, editor);
    // visualRect counts from the viewport, which lies inside the headers and the frame. Mapping
    // its corner to the window gives the same coordinates the editor uses.
    const QRect expected(grid->viewport()->mapTo(w, grid->visualRect(grid->model()->index(1, 1)).topLeft()),
                         grid->visualRect(grid->model()->index(1, 1)).size());
    EXPECT_EQ(editor->geometry(), expected);
    EXPECT_EQ(w->FocusGrid(), grid);
    // The editor stands over either a control or a grid cell, so choosing the grid clears the
    // control remembered from the first half of the test.
    EXPECT_EQ(w->FocusControl(), nullptr);
    w->FocusCtrlOnNext(editor);
    EXPECT_EQ(grid->currentIndex().column(), 2);
    EXPECT_TRUE(grid->hasFocus());
    w->FocusCtrlOnNext(editor); // no column after the last
    EXPECT_EQ(grid->currentIndex().column(), 2);
    w->FocusCtrlOnPrev(editor);
    EXPECT_EQ(grid->currentIndex().column(), 1);
}

TEST_F(WindowServicesTest, DroppedRemarkGoesToTheRemarkButtonOfItsPanel)
{
    // Records of a real database, the second without a key.
    fb::testing::TempDatabase db;
    db.db().executeImmediate(QStringLiteral("CREATE TABLE OBJEKT_T (ID INTEGER, NAME VARCHAR(20))"));
    db.db().executeImmediate(QStringLiteral("INSERT INTO OBJEKT_T VALUES (7, 'mit Schlüssel')"));
    db.db().executeImmediate(QStringLiteral("INSERT INTO OBJEKT_T VALUES (NULL, 'ohne Schlüssel')"));
    fb::Transaction tr(db.db(), fb::TransactionOptions::readCommitted(false));
    tr.start();
    TZPDataSet objects;
    objects.SetDatabase(&db.db());
    objects.SetTransaction(&tr);
    // The record with key 7 comes first, so opening the data set stands on it and Last() later
    // moves to the one without a key.
    objects.SetSelectSQL(QStringLiteral("SELECT ID, NAME FROM OBJEKT_T ORDER BY ID NULLS LAST"));
    objects.Open();
    TZPDataSource source;
    source.SetDataSet(&objects);
    QStringList errors;
    SetZPControlMessageFunction([&](const QString& text) { errors << text; });

    TServiceWindow* w = open();
    auto* group = new QGroupBox(w);
    auto* target = new QLineEdit(group);
    auto* remark = new TZPBemerkButton(group);
    auto* defect = new TZPBemerkButton(group);
    // The tag tells the two buttons of the same panel apart: the defect button has 1, the remark
    // button keeps its default.
    defect->SetTag(1);
    QList<QVariant> remarks, defects;
    for (TZPBemerkButton* b : {remark, defect}) {
        b->SetDataSource(&source);
        b->SetDataField(QStringLiteral("ID"));
    }
    remark->OnNew = [&](TZPButton*, const QVariant&, const QVariant& detail, int) { remarks << detail; };
    defect->OnNew = [&](TZPButton*, const QVariant&, const QVariant& detail, int) { defects << detail; };
    auto* outside = new QLineEdit(w);
    TZPDragButton dragRemark;
    dragRemark.setObjectName(QStringLiteral("DragBemerkung"));
    TZPDragButton dragDefect;
    dragDefect.setObjectName(QStringLiteral("DragMangel"));
    // Has the expected name but the wrong class. It shows that the name alone does not make
    // something a valid drag source.
    QToolButton other;
    other.setObjectName(QStringLiteral("DragBemerkung"));

    // The plain handler accepts only the remark button, while the one for defects accepts both
    // drag buttons.
    EXPECT_TRUE(w->OnDragOver(target, &dragRemark, 0, 0));
    EXPECT_FALSE(w->OnDragOver(target, &dragDefect, 0, 0));
    EXPECT_TRUE(w->OnDragOverMangel(target, &dragDefect, 0, 0));
    EXPECT_TRUE(w->OnDragOverMangel(target, &dragRemark, 0, 0));
    EXPECT_FALSE(w->OnDragOverMangel(target, &other, 0, 0));

    // The drop looks for the fitting button in the panel around the target and opens a new remark
    // with the key of the current record, here 7.
    w->OnDragDrop(target, &dragRemark, 0, 0);
    EXPECT_EQ(remarks, QList<QVariant>{QVariant(7)});
    EXPECT_TRUE(defects.isEmpty());
    w->OnDragDrop(target, &dragDefect, 0, 0);
    EXPECT_EQ(defects, QList<QVariant>{QVariant(7)});
    w->OnDragDrop(outside, &dragRemark, 0, 0); // no panel holds it
    EXPECT_EQ(remarks.size(), 1);
    EXPECT_TRUE(errors.isEmpty());

    // A record without a key: the error, and no remark is opened.
    objects.Last();
    w->OnDragDrop(target, &dragRemark, 0, 0);
    EXPECT_EQ(remarks.size(), 1);
    EXPECT_EQ(errors, QStringList{QStringLiteral(
                          "Bitte geben Sie einen Wert ein,\n\rbevor Sie eine Bemerkung anfügen!")});
    // The error function and the OnNew handlers capture locals of this test, and the buttons use
    // its data source. The function is cleared and the window deleted here, while all of these
    // still exist.
    SetZPControlMessageFunction({});
    delete window.data();
}

TEST_F(WindowServicesTest, MonthCodeBoxShowsDescriptionAndColour)
{
    // Blue is in the high byte and red in the low one, so 0x00FFFF is yellow and 0xFFFF00 is cyan.
    // The options 3 to 8 belong to the codes T, S, O, V, G and 2 in that order.
    SetOption(3, 0x0000FF); // red in BGR order
    SetOption(4, 0x00FF00);
    SetOption(5, 0xFF0000);
    SetOption(6, 0x00FFFF);
    SetOption(7, 0xFFFF00);
    SetOption(8, 0xFF00FF);
    TFRSelectLeistungColor frame;
    // The frame's normal background, expected for codes that have no colour option of their own.
    const QColor own = frame.palette().color(QPalette::Window);
    struct Case
    {
        const char* code;
        const char* text;
        QColor color;
    } cases[] = {
        {"T", "Noch durchzuführende Kehrung", QColor(255, 0, 0)},
        {"S", "Erledigte Kehrung", QColor(0, 255, 0)},
        {"O", "Objektgebühr", QColor(0, 0, 255)},
        {"V", "Kehrung verweigert", QColor(255, 255, 0)},
        {"G", "Gratiskehrung", QColor(0, 255, 255)},
        {"2", "Sonderpreis", QColor(255, 0, 255)},
        {"F", "Kehrung entfernen", own},
        {"t", "Keine Änderung", own},
        {"", "Keine Änderung", own},
        {"TS", "Keine Änderung", own},
    };
    for (const Case& c : cases) {
        frame.SetSelect(QString::fromUtf8(c.code));
        // The code is returned as it was set, even when it is unknown and the box shows \"Keine
        // Änderung\". Matching is exact: a small t or the two letters TS do not count as T.
        EXPECT_EQ(frame.Selected(), QString::fromUtf8(c.code));
        EXPECT_EQ(frame.EDSelect()->Text(), QString::fromUtf8(c.text)) << c.code;
        EXPECT_EQ(frame.EDSelect()->Color(), c.color) << c.code;
    }
}

TEST_F(WindowServicesTest, PickerUnderTheBoxSetsTheChosenCode)
{
    // Tests of the start-up end the application (as a failed login does); until the application's
    // loop has run once more, every modal loop would return at once.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();

    TFRSelectLeistungColor frame;
    frame.resize(255, 25);
    frame.show();
    // The order matters, because the frame keeps its code between cases. Closing the picker
    // without a choice must leave the F of the case before it, and PANoChange then clears it to an
    // empty code.
    struct Case
    {
        const char* panel; // nullptr: the picker is closed without a choice
        const char* code;
    } cases[] = {{"PAVerweigert", "V"}, {"PAClear", "F"}, {nullptr, "F"}, {"PANoChange", ""}};
    for (const Case& c : cases) {
        QRect placed;
        // Must be queued before the click: Click() returns only when the modal picker is closed,
        // so the picker has to be operated from inside its own event loop.
        QTimer::singleShot(0, [&] {
            auto* picker = qobject_cast<TFOSelectLeistColor*>(QApplication::activeModalWidget());
            ASSERT_NE(picker, nullptr);
            // Read while the picker is still open; the width is compared after it has closed.
            placed = picker->geometry();
            EXPECT_EQ(picker->windowTitle(), QStringLiteral("Kehrkennzeichen auswählen"));
            if (!c.panel) {
                picker->reject();
                return;
            }
            auto* panel = picker->findChild<QWidget*>(QString::fromLatin1(c.panel));
            ASSERT_NE(panel, nullptr);
            QTest::mouseClick(panel, Qt::LeftButton);
        });
        frame.EDSelect()->Click();
        EXPECT_EQ(frame.Selected(), QString::fromUtf8(c.code)) << (c.panel ? c.panel : "closed");
        // The picker is as wide as the box it belongs to.
        EXPECT_EQ(placed.width(), frame.EDSelect()->width());
    }
    EXPECT_TRUE(frame.findChildren<TFOSelectLeistColor*>().isEmpty()); // freed every time
}

} // namespace
