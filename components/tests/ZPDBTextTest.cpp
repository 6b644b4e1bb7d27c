// Data labels: the field's text, hidden zeros, the window's own text, and the link label that opens
// its text with the desktop's program.
#include "ZPControlTestSupport.h"

#include "components/controls/ZPDBText.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "platform/shell/Shell.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

using namespace zptest;

namespace {

// An in-memory table with a float, an integer and a string column, bound to a data source. Row
// fills the columns by position, so its arguments must follow the order of the field definitions.
struct LabelTable
{
    LabelTable()
    {
        table.FieldDefs().Add(s("BETRAG"), data::FieldType::Float);
        table.FieldDefs().Add(s("ANZAHL"), data::FieldType::Integer);
        table.FieldDefs().Add(s("NAME"), data::FieldType::String, 80);
        table.CreateDataSet();
        source.SetDataSet(&table);
    }
    void Row(const QVariant& betrag, const QVariant& anzahl, const QVariant& name)
    {
        table.AppendRecord({betrag, anzahl, name});
    }
    data::MemTable table;
    data::DataSource source;
};

// Takes the place of the desktop: it notes each request and reports success, so a click opens
// nothing on the machine running the tests. Separate lists keep opened addresses apart from
// started programs.
class RecordingShell : public ShellBackend
{
public:
    bool startDetached(const QString& program, const QStringList&, const QString&) override
    {
        started << program;
        return true;
    }
    bool openUrl(const QUrl& url) override
    {
        opened << url;
        return true;
    }
    QStringList started;
    QList<QUrl> opened;
};

} // namespace

// Hiding depends on the field's type and on its value being exactly zero. A float 0.0 that would
// read 0,00 is blanked, while 0.001 stays, and so does the string 0 in NAME.
TEST(TZPDBText, HideZeroHidesExactZerosOfNumericFieldsOnly)
{
    const struct
    {
        const char* name;
        const char* field;
        QVariant value;
        const char* format;
        bool hideZero;
        const char* shown;
    } cases[] = {
        {"integer 0", "ANZAHL", 0, "", true, ""},
        {"integer 0 without HideZero", "ANZAHL", 0, "", false, "0"},
        {"float 0.00", "BETRAG", 0.0, "0.00", true, ""},
        {"float 0.00 without HideZero", "BETRAG", 0.0, "0.00", false, "0,00"},
        {"float 0.001 stays", "BETRAG", 0.001, "0.000", true, "0,001"},
        {"negative value stays", "BETRAG", -2.5, "0.00", true, "-2,50"},
        {"a text \"0\" is no number", "NAME", s("0"), "", true, "0"},
        {"null stays empty", "BETRAG", QVariant(), "0.00", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LabelTable t;
        // Columns the case does not name stay null.
        QVariantList row{QVariant(), QVariant(), QVariant()};
        // These positions must match the column order in LabelTable.
        const int column = QString::fromUtf8(c.field) == s("BETRAG")   ? 0
                           : QString::fromUtf8(c.field) == s("ANZAHL") ? 1
                                                                       : 2;
        row[column] = c.value;
        t.Row(row[0], row[1], row[2]);
        // The cases with a format all use BETRAG. The cast is unchecked, so that field must be a
        // numeric one. The point in the format marks the decimals, while the output has a comma:
        // 0.0 with 0.00 gives 0,00.
        if (*c.format)
            static_cast<data::NumericField*>(t.table.FieldByName(s("BETRAG")))
                ->SetDisplayFormat(QString::fromUtf8(c.format));
        TZPDBText label;
        label.SetHideZero(c.hideZero);
        label.SetDataSource(&t.source);
        label.SetDataField(QString::fromUtf8(c.field));
        EXPECT_EQ(label.text(), QString::fromUtf8(c.shown));
    }
}

TEST(TZPDBText, FollowsTheRecordAndLetsTheWindowChangeTheText)
{
    LabelTable t;
    t.Row(0.0, 1, s("Huber"));
    t.Row(5.0, 2, s("Maier"));
    // Start on the first row, so that Next below moves to the second.
    t.table.First();
    TZPDBText label;
    // The handler changes the text in place through the reference. Because it leaves empty text
    // alone, the label goes blank after Close instead of showing the bare prefix.
    label.OnGetText = [](QObject*, QString& text) {
        if (!text.isEmpty()) text = s("Kunde ") + text;
    };
    label.SetDataSource(&t.source);
    label.SetDataField(s("NAME"));
    EXPECT_EQ(label.text(), s("Kunde Huber"));
    t.table.Next();
    EXPECT_EQ(label.text(), s("Kunde Maier"));
    // There is no Post here: the label must follow the field while the record is still being
    // edited.
    t.table.Edit();
    t.table.FieldByName(s("NAME"))->SetAsString(s("Moser"));
    EXPECT_EQ(label.text(), s("Kunde Moser"));
    t.table.Close();
    EXPECT_EQ(label.text(), QString());
    // The window base finds the field through the label's properties.
    EXPECT_EQ(label.property("DataField").toString(), s("NAME"));
    EXPECT_EQ(label.property("DataSource").value<QObject*>(), &t.source);
    // inherits compares class names along the meta-object chain, so a lookup for TDBText by name
    // also finds this label.
    EXPECT_TRUE(label.inherits("TDBText"));
}

TEST(TZPDBLinkText, AClickOpensTheTextWithTheDesktopsProgramButNeverStartsAProgram)
{
    QTemporaryDir dir;
    const QString document = dir.filePath(s("Plan.pdf"));
    const QString program = dir.filePath(s("tool"));
    for (const QString& path : {document, program}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // Both files hold the same single byte; apart from the name, the execute permission is what
    // sets the program apart from the document.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const struct
    {
        const char* name;
        QString text;
        QList<QUrl> opened;
    } cases[] = {
        {"a web address", s("https://example.org/anlage"), {QUrl(s("https://example.org/anlage"))}},
        {"a document", document, {QUrl::fromLocalFile(document)}},
        {"a program file", program, {}},
        {"empty", QString(), {}},
    };
    RecordingShell shell;
    // Installed only after the ASSERT above, which leaves the test on failure, so that early
    // return cannot leave the backend pointing at this local object.
    Shell::setBackend(&shell);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, whereas the list of started programs is kept, so one program
        // start would fail that case and the ones after it.
        shell.opened.clear();
        LabelTable t;
        t.Row(QVariant(), QVariant(), c.text);
        TZPDBLinkText link;
        EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
        link.SetDataSource(&t.source);
        link.SetDataField(s("NAME"));
        // The label is never shown or laid out, so it gets a size that contains the click at 5, 5.
        link.resize(200, 20);
        int clicks = 0;
        QObject::connect(&link, &TZPDBLinkText::clicked, [&] { ++clicks; });
        QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(5, 5));
        // The signal fires once even where nothing opens, as with the program file and the empty
        // text.
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(shell.opened, c.opened);
        EXPECT_TRUE(shell.started.isEmpty());
    }
    // The shell is local to this test, so it must be unset before it goes out of scope.
    Shell::setBackend(nullptr);
}
