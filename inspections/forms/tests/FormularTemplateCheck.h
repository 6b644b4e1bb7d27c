#pragma once
// The page template of a form checked from outside: it passes the report schema, and its printed page,
// written as a PDF, reads back with the texts the blank form prints.
#include "inspections/forms/FrameFormularBasis.h"
#include "platform/core/BuildPaths.h"
#include "platform/reportkit/Report.h"
#include "platform/reportkit/ReportTemplate.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScrollArea>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

inline void ExpectValidPageTemplate(const QString& Resource, const QStringList& PrintedTexts)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QFileInfo(Resource).fileName());
    ASSERT_TRUE(QFile::copy(Resource, copy));
    QProcess xmllint;
    xmllint.start(
        QStringLiteral("xmllint"),
        {QStringLiteral("--noout"), QStringLiteral("--relaxng"),
         QDir(ruvexa::BuildSourceDir()).filePath(QStringLiteral("platform/reportkit/schema/report.rng")),
         copy});
    ASSERT_TRUE(xmllint.waitForFinished());
    EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().toStdString();

    reportkit::Report report;
    reportkit::ReportTemplate blank = reportkit::ReportTemplate::fromFile(Resource);
    std::erase_if(blank.pages,
                  [](const reportkit::Page& p) { return p.kind == reportkit::PageKind::Dialog; });
    report.setTemplate(std::move(blank));
    ASSERT_TRUE(report.prepare()) << report.lastError().toStdString();
    const QString pdf = dir.filePath(QStringLiteral("Formular.pdf"));
    ASSERT_TRUE(report.exportPdf(pdf));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished());
    // The PDF sets "fl" as one ligature glyph; compatibility normalisation reads it as two letters again.
    const QString read =
        QString::fromUtf8(text.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    for (const QString& printed : PrintedTexts)
        EXPECT_TRUE(read.contains(printed)) << printed.toStdString() << " in " << read.toStdString();
}

// Pictures of a shown form at the office's screen size: the page scrolled to its head ("Name"), then to
// its foot ("Name-Fuss"), so that a clerk's view of both ends of a long form can be looked at.
inline void SaveHeadAndFootScreenshots(QWidget* Form, TFRFormularBasis* Page, const QString& Name)
{
    Form->resize(1366, 768);
    Form->show();
    Page->ScrollBox->ensureWidgetVisible(Page->findChild<QWidget*>(QStringLiteral("EDObjektNr")), 50, 50);
    layouttest::Settle();
    EXPECT_TRUE(layouttest::SaveScreenshot(Form, Name));
    Page->ScrollBox->ensureWidgetVisible(Page->findChild<QWidget*>(QStringLiteral("EDBlattNr")), 50, 50);
    layouttest::Settle();
    EXPECT_TRUE(layouttest::SaveScreenshot(Form, Name + QStringLiteral("-Fuss")));
}
