// Templates: the XML form, its schema, repair of object names, dialog pages.
#include "platform/core/BuildPaths.h"
#include "platform/reportkit/ReportTemplate.h"
#include "platform/reportkit/tests/ReportKitTestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QDirIterator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reportkit;
using reportkit::testing::FixturePath;
using reportkit::testing::LoadFixture;
using reportkit::testing::RunTool;

namespace {

QString SchemaPath()
{
    return ruvexa::BuildSourceDir() + QStringLiteral("/platform/reportkit/schema/report.rng");
}

// xmllint's verdict on a file; the message on failure.
bool ValidatesAgainstSchema(const QString& file, QString* message)
{
    QProcess p;
    p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--relaxng"), SchemaPath(), file});
    p.waitForFinished(60000);
    *message = QString::fromUtf8(p.readAllStandardError());
    // xmllint writes to standard error for valid files too, so a filled message does not mean
    // failure. The verdict is the exit code, and it counts only after a normal exit.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Sets nothing but the name; the kind and the rest keep the defaults of ReportObject, so a test
// that needs another kind sets it afterwards.
ReportObject Memo(const QString& name)
{
    ReportObject o;
    o.name = name;
    return o;
}

// A template of one page with one band holding the objects.
ReportTemplate OneBand(std::vector<ReportObject> objects)
{
    // The objects end up in pages[0].bands[0] in the order given, which is where the tests look
    // for them. Page and band carry names that do not collide with the object names used below.
    ReportTemplate t;
    Page page;
    page.name = s("Seite1");
    Band band;
    band.name = s("Daten");
    band.objects = std::move(objects);
    page.bands.push_back(std::move(band));
    t.pages.push_back(std::move(page));
    return t;
}

} // namespace

TEST(ReportTemplate, EveryTemplateInTheRepositoryValidatesAgainstTheSchema)
{
    const QString root = ruvexa::BuildSourceDir();
    const QString build = QDir(ruvexa::BuildBinaryDir()).canonicalPath();
    int count = 0;
    QDirIterator it(root, {QStringLiteral("*.rptx")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // Both paths are canonical, so a symbolic link does not hide that a file lies in the build
        // folder. The added slash keeps the match to whole folder names: with /src/build as build
        // folder, /src/build2/a.rptx is not caught here.
        if (QFileInfo(file).canonicalFilePath().startsWith(build + QLatin1Char('/'))) continue;
        // build folders (build/, build-fuzz/ ...) hold copies, not templates of their own
        if (QDir(root).relativeFilePath(file).startsWith(QLatin1String("build"))) continue;
        ++count;
        QString message;
        EXPECT_TRUE(ValidatesAgainstSchema(file, &message)) << file.toStdString() << "\n" << message.toStdString();
        // and the kit reads every one of them
        EXPECT_NO_THROW(ReportTemplate::fromFile(file)) << file.toStdString();
    }
    // Without a lower bound the test would pass when the search finds no template at all. The
    // three fixtures loaded by the next test are enough to reach it.
    EXPECT_GE(count, 3);
}

// Sends each fixture through a file, a stream and an XML text. Templates are compared by their
// toXml() output, so a property that toXml() leaves out would go unnoticed here.
TEST(ReportTemplate, WhatTheKitWritesValidatesAndReadsBackUnchanged)
{
    QTemporaryDir dir;
    for (const char* fixture : {"postings.rptx", "invoices.rptx", "payment.rptx"}) {
        SCOPED_TRACE(fixture);
        const ReportTemplate t = LoadFixture(fixture);
        const QString file = dir.filePath(QString::fromLatin1(fixture));
        QString error;
        ASSERT_TRUE(t.saveToFile(file, &error)) << error.toStdString();
        QString message;
        EXPECT_TRUE(ValidatesAgainstSchema(file, &message)) << message.toStdString();
        const ReportTemplate again = ReportTemplate::fromFile(file);
        EXPECT_EQ(again.toXml(), t.toXml());

        // blob and stream give the same template
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        ASSERT_TRUE(t.saveToStream(buffer));
        // Writing leaves the position at the end of the buffer; without going back, fromStream
        // would start reading after the template.
        buffer.seek(0);
        EXPECT_EQ(ReportTemplate::fromStream(buffer).toXml(), t.toXml());
        EXPECT_EQ(ReportTemplate::fromXml(t.toXml()).toXml(), t.toXml());
    }
}

TEST(ReportTemplate, TheModelKeepsWhatTheFixtureSays)
{
    const ReportTemplate t = LoadFixture("payment.rptx");
    EXPECT_EQ(t.name, s("Zahlschein"));
    EXPECT_EQ(t.doublePass, DoublePass::Off);
    // Has to stop the test on a mismatch, because pages[0] and pages[1] are indexed without a
    // further check.
    ASSERT_EQ(t.pages.size(), 2u);
    const Page& page = t.pages[0];
    EXPECT_EQ(page.width(), 210);
    EXPECT_EQ(page.height(), 297);
    const Band* overlay = page.findBand(s("Hintergrund"));
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->kind, BandKind::Overlay);
    EXPECT_EQ(overlay->description, s("HINTERGRUND"));
    const Band* title = page.findBand(s("Titel"));
    ASSERT_TRUE(title);
    // Objects are picked by position here and below. Inserting or moving one in payment.rptx or
    // invoices.rptx shifts the indexes these checks rely on.
    const ReportObject& qr = title->objects[6];
    EXPECT_EQ(qr.kind, ObjectKind::Barcode);
    EXPECT_TRUE(qr.latin1);
    EXPECT_FALSE(title->objects[0].picture.isEmpty());
    EXPECT_EQ(title->objects[1].pictureSource, PictureSource::Stream);
    EXPECT_EQ(title->objects[1].description, s("LOADSTREAM"));

    // the dialog page is only modelled: controls with properties, items, events and children
    const Page& dialog = t.pages[1];
    EXPECT_EQ(dialog.kind, PageKind::Dialog);
    EXPECT_EQ(dialog.caption, s("Auswahl"));
    ASSERT_EQ(dialog.controls.size(), 2u);
    EXPECT_EQ(dialog.controls[0].properties.value(s("Description")), s("DataSource:=[SRObjekt];DataField:='NAME'"));
    EXPECT_EQ(dialog.controls[0].events.value(s("OnClick")), s("Edit1Click"));
    ASSERT_EQ(dialog.controls[1].children.size(), 1u);
    EXPECT_EQ(dialog.controls[1].children[0].items, (QStringList{s("Öl"), s("Gas")}));

    const ReportTemplate invoices = LoadFixture("invoices.rptx");
    EXPECT_EQ(invoices.pages[0].bands[0].objects[2].effectiveClassName(), s("TFRRoundRectView"));
    EXPECT_EQ(invoices.pages[0].bands[1].objects[0].effectiveClassName(), s("Memo"));
}

TEST(ReportTemplate, BrokenTemplatesAreRefusedWithAGermanMessage)
{
    // Each entry pairs a template with a fragment its error message must contain. Only the
    // fragment is fixed, so the rest of the wording may change. The zoom 501 lies just above 500,
    // which the next test accepts.
    const struct
    {
        const char* xml;
        const char* part;
    } cases[] = {
        {"<report/>", "Namensraum"},
        {"<other xmlns=\"urn:reportkit:1\"/>", "report"},
        {"<report xmlns=\"urn:reportkit:1\"><page name=\"P\"><band kind=\"sideways\" name=\"B\"/></page></report>",
         "Bandart"},
        {"<report xmlns=\"urn:reportkit:1\"><page name=\"P\"><band kind=\"child\" name=\"B\" height=\"x\"/></page></report>",
         "keine gültige Zahl"},
        {"<report xmlns=\"urn:reportkit:1\"><page name=\"P\"><table/></page></report>", "Unerwartetes Element"},
        {"<report xmlns=\"urn:reportkit:1\"><page name=\"P\" margins=\"1,2\"/></report>", "margins"},
        {"<report xmlns=\"urn:reportkit:1\"><page name=\"P\"><memo name=\"M\" font=\"Arial,0\"/></page></report>",
         "Schriftgröße"},
        {"<report xmlns=\"urn:reportkit:1\"><page name=\"P\"", "Zeile"},
        {"<report xmlns=\"urn:reportkit:1\" previewZoom=\"breit\"/>", "Zoom der Voransicht"},
        {"<report xmlns=\"urn:reportkit:1\" previewZoom=\"501\"/>", "Zoom der Voransicht"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        try {
            ReportTemplate::fromXml(QByteArray(c.xml));
            // Reached only if fromXml throws nothing. ADD_FAILURE records that without leaving the
            // loop, so the remaining entries are still tried.
            ADD_FAILURE() << "accepted";
        } catch (const TemplateError& e) {
            // The fragments contain umlauts and must be decoded as UTF-8 to match the message.
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.part))) << e.message().toStdString();
        }
    }
    // A file that cannot be found is reported with the same exception type as bad content, so
    // callers need to catch only one.
    EXPECT_THROW(ReportTemplate::fromFile(s("/nicht/vorhanden.rptx")), TemplateError);
}

TEST(ReportTemplate, ThePreviewZoomIsKeptAndInherited)
{
    // Covers the three named zooms and two numbers, 10 and 500. The value is kept as text, so it
    // must come back exactly as written, also after another pass through toXml().
    for (const char* zoom : {"pageWidth", "wholePage", "twoPages", "10", "500"}) {
        SCOPED_TRACE(zoom);
        const ReportTemplate t = ReportTemplate::fromXml(
            QByteArray("<report xmlns=\"urn:reportkit:1\" name=\"R\" previewZoom=\"") + zoom + "\"/>");
        EXPECT_EQ(t.previewZoom, QString::fromLatin1(zoom));
        EXPECT_EQ(ReportTemplate::fromXml(t.toXml()).previewZoom, t.previewZoom);
    }
    // a template that names no zoom keeps its base's; one that names its own replaces it
    ReportTemplate base;
    base.previewZoom = s("pageWidth");
    ReportTemplate child;
    // The result is written into the first argument: base takes over what child sets. The child
    // has no zoom yet, so pageWidth stays; after it gets 75, the second call changes base to 75.
    InheritTemplate(base, child);
    EXPECT_EQ(base.previewZoom, s("pageWidth"));
    child.previewZoom = s("75");
    InheritTemplate(base, child);
    EXPECT_EQ(base.previewZoom, s("75"));
}

TEST(ReportTemplate, InvalidAndRepeatedNamesGetTheBaseNameAndTheLowestFreeNumber)
{
    std::vector<ReportObject> objects;
    // Traced through the repair: the first Memo1 stays. "Memo 1" is invalid and becomes Memo2. The
    // repeated Memo1 becomes Memo4, as Memo3 is already used by the last object, so names further
    // down count as taken too. "Betrag.Netto" keeps the part before the dot and becomes Betrag1.
    for (const char* name : {"Memo1", "Memo 1", "Memo1", "", "Betrag.Netto", "Memo3"})
        objects.push_back(Memo(QString::fromUtf8(name)));
    // An empty name has no base of its own, so the repair uses the kind: this object becomes
    // Picture1.
    objects[3].kind = ObjectKind::Picture;
    ReportTemplate t = OneBand(std::move(objects));

    // Works on a copy, so that the repair below still starts from the bad names.
    ReportTemplate checked = t;
    EXPECT_FALSE(checked.validateNames(true));
    EXPECT_EQ(checked.pages[0].bands[0].objects[1].name, s("Memo 1")); // check only: unchanged

    // Without the argument the names are changed in place, and true means that all of them could
    // be put right. The check at the end confirms that nothing is left to repair.
    EXPECT_TRUE(t.validateNames());
    QStringList names;
    for (const ReportObject& o : t.pages[0].bands[0].objects)
        names << o.name;
    EXPECT_EQ(names, (QStringList{s("Memo1"), s("Memo2"), s("Memo4"), s("Picture1"), s("Betrag1"), s("Memo3")}));
    EXPECT_TRUE(t.validateNames(true));
}

TEST(ReportTemplate, RepairFailsWhenAllTenThousandNumbersAreTaken)
{
    std::vector<ReportObject> objects;
    // Takes Memo1 to Memo10000, every number the repair may give out for this base.
    for (int i = 1; i <= 10000; ++i)
        objects.push_back(Memo(QStringLiteral("Memo%1").arg(i)));
    // The space makes this name invalid, so it needs a new number for the base Memo, and none is
    // left.
    objects.push_back(Memo(s("Memo 0")));
    ReportTemplate t = OneBand(std::move(objects));
    // An empty result is how uniqueName says that no number is free; validateNames passes that on
    // as false. The limit holds for each base separately, so Text still gets Text1.
    EXPECT_TRUE(t.uniqueName(s("Memo")).isEmpty());
    EXPECT_FALSE(t.validateNames());
    EXPECT_EQ(t.uniqueName(s("Text")), s("Text1"));
}

TEST(ReportTemplate, APasswordGuardsTheTemplateUnlessItSaysOtherwise)
{
    // A password alone guards the template; only protected="false" lifts that, and without a
    // password there is no guard. The attribute texts begin with a space because they are pasted
    // straight behind the namespace in the opening tag.
    struct Case
    {
        const char* attributes;
        const char* password;
        bool guarded;
    } cases[] = {
        {"", "", false},
        {R"( password="geheim")", "geheim", true}, // written before the flag existed
        {R"( password="geheim" protected="false")", "geheim", false},
        {R"( password="geheim" protected="true")", "geheim", true},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        const ReportTemplate t = ReportTemplate::fromXml(
            QByteArray(R"(<report xmlns="urn:reportkit:1")") + c.attributes + R"(><page name="P"/></report>)");
        EXPECT_EQ(t.password, s(c.password));
        EXPECT_EQ(t.passwordProtected, c.guarded);
        const QString file = dir.filePath(s("passwort.rptx"));
        ASSERT_TRUE(t.saveToFile(file));
        QString message;
        EXPECT_TRUE(ValidatesAgainstSchema(file, &message)) << message.toStdString();
        // Password and flag must both survive saving. The case with protected="false" depends on
        // it: if the flag were lost in the file, the password alone would turn the guard on again
        // when it is read.
        const ReportTemplate again = ReportTemplate::fromFile(file);
        EXPECT_EQ(again.password, t.password);
        EXPECT_EQ(again.passwordProtected, t.passwordProtected);
    }
}
