// The word processor as a process per document, driven by a stand-in program that records its
// arguments, writes the document when told and ends when told.
#include "platform/office/WordProcessor.h"
#include "platform/office/testing/OfficeFixtures.h"
#include "platform/office/testing/StandInWordProcessor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using office::WordProcessor;
using office::testing::StandInWordProcessor;

namespace {

class WordProcessorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WordProcessor::SetProgram(standIn.program());
        document = folder.filePath(QStringLiteral("brief.rtf"));
        office::testing::WriteFile(document, "{\\rtf1 alt}");
    }
    void TearDown() override { WordProcessor::SetProgram(QString()); }

    StandInWordProcessor standIn;
    QTemporaryDir folder;
    QString document;
};

TEST_F(WordProcessorTest, EachDocumentRunsInItsOwnProcessWithAPrivateProfileBelowTheTempFolder)
{
    const QString second = folder.filePath(QStringLiteral("zweiter.rtf"));
    office::testing::WriteFile(second, "{\\rtf1 zwei}");
    WordProcessor wp;
    QString error;
    const int a = wp.Open(document, true, &error);
    const int b = wp.Open(second, false, &error);
    ASSERT_GT(a, 0) << error.toStdString();
    ASSERT_GT(b, 0) << error.toStdString();
    EXPECT_EQ(wp.Documents(), (QList<int>{a, b}));
    EXPECT_EQ(wp.FileName(a), document);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !standIn.arguments(QStringLiteral("brief.rtf")).isEmpty() &&
                   !standIn.arguments(QStringLiteral("zweiter.rtf")).isEmpty();
        },
        20000));
    const QStringList argsA = standIn.arguments(QStringLiteral("brief.rtf"));
    const QStringList argsB = standIn.arguments(QStringLiteral("zweiter.rtf"));
    EXPECT_EQ(argsA.last(), document);
    const QString profilePrefix = QStringLiteral("-env:UserInstallation=file://") + QDir::tempPath() + u'/';
    ASSERT_TRUE(argsA.first().startsWith(profilePrefix)) << argsA.first().toStdString();
    EXPECT_NE(argsA.first(), argsB.first());
    EXPECT_FALSE(argsA.contains(QStringLiteral("--invisible")));
    EXPECT_TRUE(argsB.contains(QStringLiteral("--invisible")));
}

TEST_F(WordProcessorTest, AWriteIsReportedOnceWithTheNewContentReadableAndTheEndAfterIt)
{
    WordProcessor wp;
    QStringList events;
    QByteArray contentAtSave;
    QObject::connect(&wp, &WordProcessor::saved, [&](int) {
        events << QStringLiteral("saved");
        contentAtSave = office::testing::ReadFile(document);
    });
    QObject::connect(&wp, &WordProcessor::ended, [&](int) { events << QStringLiteral("ended"); });
    QString error;
    const int id = wp.Open(document, true, &error);
    ASSERT_GT(id, 0) << error.toStdString();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !standIn.arguments(QStringLiteral("brief.rtf")).isEmpty(); }, 20000));

    standIn.write(QStringLiteral("brief.rtf"), "{\\rtf1 neu}");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !events.isEmpty(); }, 20000));
    EXPECT_EQ(contentAtSave, QByteArray("{\\rtf1 neu}"));

    standIn.end(QStringLiteral("brief.rtf"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.contains(QStringLiteral("ended")); }, 20000));
    EXPECT_EQ(events, (QStringList{QStringLiteral("saved"), QStringLiteral("ended")}));
    EXPECT_TRUE(wp.Documents().isEmpty());
}

TEST_F(WordProcessorTest, CloseEndsTheProcessWithoutReportingIt)
{
    WordProcessor wp;
    int endedCount = 0;
    QObject::connect(&wp, &WordProcessor::ended, [&](int) { ++endedCount; });
    const int id = wp.Open(document, true, nullptr);
    ASSERT_GT(id, 0);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !standIn.arguments(QStringLiteral("brief.rtf")).isEmpty(); }, 20000));
    wp.Close(id);
    EXPECT_TRUE(wp.Documents().isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(endedCount, 0);
}

TEST_F(WordProcessorTest, OpenRefusesAMissingFileAndAMissingProgramWithAGermanText)
{
    WordProcessor wp;
    QString error;
    EXPECT_EQ(wp.Open(folder.filePath(QStringLiteral("fehlt.rtf")), true, &error), 0);
    EXPECT_EQ(error, QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden.")
                         .arg(folder.filePath(QStringLiteral("fehlt.rtf"))));

    WordProcessor::SetProgram(folder.filePath(QStringLiteral("kein-programm")));
    EXPECT_TRUE(WordProcessor::FindProgram().isEmpty());
    EXPECT_EQ(wp.Open(document, true, &error), 0);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Das Textverarbeitungsprogramm"))) << error.toStdString();
    EXPECT_TRUE(wp.Documents().isEmpty());
}

TEST_F(WordProcessorTest, SaveAsConvertsToAnotherFormatAndCopiesTheSameFormat)
{
    QString error;
    const QString doc = folder.filePath(QStringLiteral("brief.doc"));
    ASSERT_TRUE(WordProcessor::SaveAs(document, doc, &error)) << error.toStdString();
    EXPECT_EQ(office::testing::ReadFile(doc), QByteArray("converted to doc:{\\rtf1 alt}"));
    const QStringList args = standIn.arguments(QStringLiteral("brief.rtf"));
    EXPECT_TRUE(args.contains(QStringLiteral("--headless")));
    EXPECT_EQ(args.at(args.indexOf(QStringLiteral("--convert-to")) + 1), QStringLiteral("doc"));

    const QString copy = folder.filePath(QStringLiteral("kopie.rtf"));
    ASSERT_TRUE(WordProcessor::SaveAs(document, copy, &error)) << error.toStdString();
    EXPECT_EQ(office::testing::ReadFile(copy), QByteArray("{\\rtf1 alt}"));
}

TEST_F(WordProcessorTest, AFailedConversionLeavesTheTargetAsItWas)
{
    const QString doc = folder.filePath(QStringLiteral("brief.doc"));
    office::testing::WriteFile(doc, "alt");
    standIn.refuseConversion();
    QString error;
    EXPECT_FALSE(WordProcessor::SaveAs(document, doc, &error));
    EXPECT_EQ(
        error,
        QStringLiteral("Die Datei \"%1\" konnte nicht als \"%2\" gespeichert werden.").arg(document, doc));
    EXPECT_EQ(office::testing::ReadFile(doc), QByteArray("alt"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 2); // no temporary left behind
}

TEST(WordProcessorVersion, IsMajorDotMinorOfTheProgramsAnswer)
{
    const struct
    {
        const char* answer;
        const char* version;
    } cases[] = {
        {"LibreOffice 7.4.7.2 40(Build:2)", "7.4"},
        {"LibreOffice 24.2.1.2 420(Build:2)", "24.2"},
        {"Microsoft Word 9.0", "9.0"},
        {"kein Programm", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        StandInWordProcessor standIn(QString::fromUtf8(c.answer));
        WordProcessor::SetProgram(standIn.program());
        EXPECT_EQ(WordProcessor::VersionText(), QString::fromUtf8(c.version)) << c.answer;
    }
    WordProcessor::SetProgram(QStringLiteral("/nirgends/soffice"));
    EXPECT_EQ(WordProcessor::VersionText(), QString());
    WordProcessor::SetProgram(QString());
    EXPECT_EQ(WordProcessor::Program(), QStringLiteral("soffice"));
}

TEST(WordProcessorProperties, AreReadFromDocxAndOdtInTheDocumentsOrder)
{
    const QList<QPair<QString, QString>> props{{QStringLiteral("Kunde"), QStringLiteral("Huber & Söhne")},
                                               {QStringLiteral("Objekt"), QStringLiteral("4711")}};
    const struct
    {
        const char* what;
        QByteArray data;
        int count;
    } cases[] = {
        {"docx", office::testing::DocxWithProperties(props), 2},
        {"odt", office::testing::OdtWithProperties(props), 2},
        {"docx without properties", office::testing::ZipOf({{QStringLiteral("word/document.xml"), "<w/>"}}),
         0},
        {"damaged xml",
         office::testing::ZipOf(
             {{QStringLiteral("docProps/custom.xml"), "<Properties><property name=\"a\">"}}),
         0},
        {"binary .doc", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 old word", 17), 0},
        {"empty", QByteArray(), 0},
    };
    for (const auto& c : cases) {
        const QList<office::CustomProperty> read = office::CustomPropertiesFromData(c.data);
        ASSERT_EQ(read.size(), c.count) << c.what;
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(read[i].name, props[i].first) << c.what;
            EXPECT_EQ(read[i].value, props[i].second) << c.what;
        }
    }
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("brief.odt"));
    office::testing::WriteFile(file, office::testing::OdtWithProperties(props));
    EXPECT_EQ(office::CustomPropertiesOfFile(file).size(), 2);
    EXPECT_TRUE(office::CustomPropertiesOfFile(folder.filePath(QStringLiteral("fehlt.docx"))).isEmpty());
}

} // namespace
