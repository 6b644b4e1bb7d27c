// The template field converter: the renaming rules as tables, and whole templates on disk.
#include "programs/maintenance/textora/DataTextora.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// One row for both renaming suites: the tag's text, the two halves of a conversion pair and the
// text expected afterwards.
struct ReplaceCase
{
    const char* text;
    const char* oldText;
    const char* newText;
    const char* expected;
};

class ReplaceOneTest : public ::testing::TestWithParam<ReplaceCase>
{
};

TEST_P(ReplaceOneTest, RenamesTheFirstOccurrence)
{
    const ReplaceCase& c = GetParam();
    QString text = s(c.text);
    TDMTextora::ReplaceOne(text, s(c.oldText), s(c.newText));
    EXPECT_EQ(text, s(c.expected));
}

// In "X.FREI10" the match is followed by "0", so the text stays; in "if(X.FREI2>0)" it is followed
// by ">", so the field is renamed. The result takes the spelling of the new name, as "x.frei1 "
// turning into "X.FELD1 " shows. An empty old name leaves the text alone.
INSTANTIATE_TEST_SUITE_P(
    Rules, ReplaceOneTest,
    ::testing::Values(ReplaceCase{"X.FREI1", "X.FREI1", "X.FELD1", "X.FELD1"},
                      // a digit after "FREI1" is another field
                      ReplaceCase{"X.FREI10", "X.FREI1", "X.FELD1", "X.FREI10"},
                      ReplaceCase{"if(X.FREI2>0)", "X.FREI2", "X.FELD2", "if(X.FELD2>0)"},
                      ReplaceCase{"x.frei1 ", "X.FREI1", "X.FELD1", "X.FELD1 "},
                      // only at the end of the old name does "FREI1" count
                      ReplaceCase{"X.FREI1A9", "X.FREI1A", "X.NEU", "X.NEU9"},
                      // without regard to case, first occurrence only
                      ReplaceCase{"kunde.NAME+kunde.name", "Kunde.Name", "Kunde.Nachname",
                                  "Kunde.Nachname+kunde.name"},
                      ReplaceCase{"kunde.ort", "Kunde.Name", "Kunde.Nachname", "kunde.ort"},
                      ReplaceCase{"kunde.ort", "", "neu", "kunde.ort"}));

class ReplaceFieldTest : public ::testing::TestWithParam<ReplaceCase>
{
};

// One pair written with ".." has to rename the field in its "..", ".", ".#" and ".*" forms.
TEST_P(ReplaceFieldTest, RenamesEveryFormOfTheField)
{
    const ReplaceCase& c = GetParam();
    QString text = s(c.text);
    TDMTextora::ReplaceField(text, s(c.oldText), s(c.newText));
    EXPECT_EQ(text, s(c.expected));
}

// For the other forms the first ".." of both names is exchanged: "Befund..Art" gives "Befund.Art",
// "Befund.#Art" and "Befund.*Art". With "T..X..Y" the single-dot form is thus "T.X..Y", which
// matches "t.x..y" and yields "T.X..Z". In the last row the first match lies inside "X.FREI10", so
// the later "X.FREI1" stays as well.
INSTANTIATE_TEST_SUITE_P(
    Forms, ReplaceFieldTest,
    ::testing::Values(ReplaceCase{"befund..art", "Befund..Art", "Befund..Typ", "Befund..Typ"},
                      ReplaceCase{"befund.art", "Befund..Art", "Befund..Typ", "Befund.Typ"},
                      ReplaceCase{"befund.*art", "Befund..Art", "Befund..Typ", "Befund.*Typ"},
                      // the ".#" form is renamed twice, a third stays
                      ReplaceCase{"befund.#art;befund.#art;befund.#art", "Befund..Art", "Befund..Typ",
                                  "Befund.#Typ;Befund.#Typ;befund.#art"},
                      // one of each form in one tag
                      ReplaceCase{"a..f a.f a.#f a.*f", "A..F", "A..G", "A..G A.G A.#G A.*G"},
                      // the ".." replacements are case-sensitive and take the first ".." only
                      ReplaceCase{"t.x..y", "T..X..Y", "T..X..Z", "T.X..Z"},
                      // the first occurrence decides: followed by a digit, nothing is renamed
                      ReplaceCase{"X.FREI10 X.FREI1", "X..FREI1", "X..FELD1", "X.FREI10 X.FREI1"}));

// "FREI1" ends at position 7 in both texts: "X.FREI1" has 7 characters, so the answer is false,
// while "X.FREI10" has 8 and gives true. False also means that the part does not occur, as with
// "Y" or with the wrong case when case counts.
TEST(ContainsNotAtEnd, TellsWhereTheFirstOccurrenceEnds)
{
    EXPECT_FALSE(ContainsNotAtEnd(s("FREI1"), s("X.FREI1"), true));
    EXPECT_TRUE(ContainsNotAtEnd(s("FREI1"), s("X.FREI10"), true));
    EXPECT_FALSE(ContainsNotAtEnd(s("frei1"), s("X.FREI10"), false));
    EXPECT_TRUE(ContainsNotAtEnd(s("frei1"), s("X.FREI10"), true));
    EXPECT_FALSE(ContainsNotAtEnd(s("Y"), s("X.FREI1"), true));
    // the first occurrence decides, not a later one at the end
    EXPECT_TRUE(ContainsNotAtEnd(s("A"), s("A.A"), true));
}

// The first line gives 3, "Version(x)" is passed over, "VERSION(7) neu" gives 7 in spite of its
// case and the text behind it, and "Version()" changes nothing. The second call has no version
// line and so keeps 7.
TEST(Conversion, VersionComesFromTheLastValidLine)
{
    TDMTextora dm;
    EXPECT_EQ(dm.ConversionVersion(), 0);
    dm.SetConversion({s("version(3)"), s("A..B=A..C"), s("Version(x)"), s("VERSION(7) neu"), s("Version()")});
    EXPECT_EQ(dm.ConversionVersion(), 7);
    dm.SetConversion({s("A..B=A..C")});
    EXPECT_EQ(dm.ConversionVersion(), 7);
}

TEST(Conversion, FilesAreReadInUtf8OrWindows1252)
{
    // The bytes f6 and df are not valid UTF-8 here, so the Windows-1252 reading applies and gives
    // "ö" and "ß". The literal is split because the "e" would otherwise be taken as another digit
    // of the hex escape. The final line break adds no empty line.
    EXPECT_EQ(TDMTextora::ConversionLines("Befund..Gr\xf6\xdf"
                                          "e=X\r\nY\r\n"),
              (QStringList{s("Befund..Größe=X"), s("Y")}));
    EXPECT_EQ(TDMTextora::ConversionLines("Befund..Größe=X\nY"), (QStringList{s("Befund..Größe=X"), s("Y")}));
}

// The first "=" divides a line and blanks belong to the names: the pair is " Alt " and " Neu =x".
// In "a Alt b" the blanks around the word are therefore replaced too, giving "a Neu =xb". A line
// without "=" does no harm and the pairs after it still count.
TEST(Conversion, PairsKeepTheirBlanksAndWordIsNoChange)
{
    TDMTextora dm;
    dm.SetConversion({s(" Alt = Neu =x"), s("ohne Gleichheitszeichen"), s("word=Wort")});
    QString text = s("a Alt b");
    dm.RTFReportBeforeInsertText(text);
    EXPECT_EQ(text, s("a Neu =xb"));
    QString word = s("WORD");
    dm.RTFReportBeforeInsertText(word);
    EXPECT_EQ(word, s("Wort"));
}

// A template of plain RTF around tags written as the engine writes them back.
QByteArray Template(const QByteArray& tag1, const QByteArray& version, const QByteArray& tag2)
{
    // The single byte fc in the plain text is no valid UTF-8. It has to survive reading and
    // writing unchanged, or the comparison of whole files fails.
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fcharset0 Arial;}}\r\n\\pard Befund f\xfcr {\\v " + tag1 +
           ";} am Ort\\par\r\n{\\v " + version + ";}\\par {\\v " + tag2 + ";} Ende\\par\r\n}";
}

// Each test starts with a template of version 5, a conversion of version 6 and one pair that
// matches its first tag, so a conversion is due unless the test changes one of these.
class ConvertFileTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    TDMTextora dm;
    QString path;

    void SetUp() override
    {
        path = dir.filePath(s("Abnahme.rtf"));
        Write(path, Template("Befund..FREI1", "Version(5)", "Word"));
        dm.SetConversion({s("Version(6)"), s("Befund..FREI1=Befund..FELD1")});
    }
    static void Write(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened reads as empty, which then fails the comparison with a
    // template's bytes.
    static QByteArray Read(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Empty as well when the folder "Alt" does not exist, so an empty list alone says nothing
    // about the folder.
    QStringList Copies() const { return QDir(dir.filePath(s("Alt"))).entryList(QDir::Files); }
};

TEST_F(ConvertFileTest, AnOlderTemplateIsRewrittenAndKept)
{
    const QByteArray original = Read(path);
    EXPECT_TRUE(dm.ConvertFile(path));
    EXPECT_FALSE(dm.BackupFailed());
    // Only the field is renamed: the version tag still says 5 after a conversion of version 6.
    EXPECT_EQ(Read(path), Template("Befund..FELD1", "Version(5)", "Word"));
    const QStringList copies = Copies();
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(copies.first().startsWith(s("Abnahme")));
    EXPECT_TRUE(copies.first().endsWith(s(".rtf")));
    // The copy's name carries 12 more characters between "Abnahme" and ".rtf", 23 in all.
    EXPECT_EQ(copies.first().size(), QString(s("Abnahme.rtf")).size() + 12);
    EXPECT_EQ(Read(dir.filePath(s("Alt/")) + copies.first()), original);

    QProcess unrtf;
    // A separate RTF reader has to accept the rewritten file. The test needs the unrtf program on
    // the machine; without it waitForFinished() returns false and the test fails.
    unrtf.start(s("unrtf"), {s("--text"), path});
    ASSERT_TRUE(unrtf.waitForFinished(60000));
    EXPECT_EQ(unrtf.exitCode(), 0);
    EXPECT_TRUE(QString::fromLatin1(unrtf.readAllStandardOutput()).contains(s("am Ort")));
}

// Template and conversion are both at version 5. Equal is enough to leave the file alone, although
// its field would match.
TEST_F(ConvertFileTest, ACurrentTemplateStaysUntouched)
{
    dm.SetConversion({s("Version(5)"), s("Befund..FREI1=Befund..FELD1")});
    const QByteArray original = Read(path);
    EXPECT_FALSE(dm.ConvertFile(path));
    EXPECT_EQ(Read(path), original);
    EXPECT_TRUE(Copies().isEmpty());
}

TEST_F(ConvertFileTest, ASecondRunWithinTheMinuteWritesNothing)
{
    const QByteArray original = Read(path);
    ASSERT_TRUE(dm.ConvertFile(path));
    // Puts the old field back; otherwise the next run would find nothing to rename and return
    // false before a backup is in question.
    Write(path, original);
    // The minute may turn between the runs; then the second copy is made and the check is repeated.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int before = int(Copies().size());
        EXPECT_TRUE(dm.ConvertFile(path));
        // A new copy means that the minute turned and the backup succeeded. The template is
        // restored and the next attempt meets the copy just made.
        if (int(Copies().size()) != before) {
            Write(path, original);
            continue;
        }
        // ConvertFile still returned true because the tags changed in memory; only this flag and
        // the unchanged file show that nothing was written.
        EXPECT_TRUE(dm.BackupFailed());
        EXPECT_EQ(Read(path), original);
        return;
    }
    ADD_FAILURE() << "no two runs fell into one minute";
}

TEST_F(ConvertFileTest, ATemplateWithoutMatchingFieldsIsNotChanged)
{
    // Version 1 is below the conversion's 6, so the version does not stop the run; the result is
    // false because no tag matches the pair.
    Write(path, Template("Kunde.Name", "Version(1)", "Word"));
    EXPECT_FALSE(dm.ConvertFile(path));
    EXPECT_TRUE(Copies().isEmpty());
    // The backup folder is created even when no copy goes into it.
    EXPECT_TRUE(QFileInfo(dir.filePath(s("Alt"))).isDir());
}

} // namespace
