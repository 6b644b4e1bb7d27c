// The blocks that hold the objects of prepared pages: a long run shares a few of them, they go back
// with the pages, and the objects in them behave as in any vector.
#include "platform/reportkit/PreparedReport.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace reportkit;

namespace {

PreparedReport ManyPages(int pages, int objectsPerPage)
{
    PreparedReport report;
    for (int p = 0; p < pages; ++p) {
        PreparedPage page;
        page.objects.reserve(size_t(objectsPerPage));
        for (int o = 0; o < objectsPerPage; ++o) {
            PreparedObject& object = page.objects.emplace_back();
            object.name = QStringLiteral("Memo%1").arg(o);
            object.text = QStringLiteral("Seite %1, Zeile %2").arg(p + 1).arg(o + 1);
            object.rect = QRectF(10, 10 + 6 * o, 100, 5);
        }
        report.pages.push_back(std::move(page));
    }
    return report;
}

} // namespace

TEST(PageMemory, TheObjectsOfAThousandPagesShareAFewBlocksThatGoBackWithThePages)
{
    const std::size_t before = pagememory::BlocksHeld();
    {
        const PreparedReport report = ManyPages(1000, 40);
        // 1000 arrays of 40 objects in blocks of 2 MiB
        const std::size_t bytes = 1000 * 40 * sizeof(PreparedObject);
        EXPECT_GE(pagememory::BlocksHeld(), before + bytes / (2 * 1024 * 1024));
        EXPECT_LE(pagememory::BlocksHeld(), before + bytes / (2 * 1024 * 1024) + 2);

        // the objects are intact, copies compare equal and are independent
        EXPECT_EQ(report.pages[999].objects[39].text, QStringLiteral("Seite 1000, Zeile 40"));
        PreparedReport copy = report;
        EXPECT_EQ(copy, report);
        copy.pages[5].objects[3].text = QStringLiteral("geändert");
        EXPECT_EQ(report.pages[5].objects[3].text, QStringLiteral("Seite 6, Zeile 4"));
        EXPECT_TRUE(copy.pages[5].removeByDescription(QString()));
        EXPECT_TRUE(copy.pages[5].objects.empty());
    }
    // the newest block stays for the next run, the others are given back
    EXPECT_LE(pagememory::BlocksHeld(), std::max<std::size_t>(before, 1));
}

TEST(PageMemory, ArraysOfAFewObjectsAndVeryLargeOnesStayOnTheHeap)
{
    const std::size_t before = pagememory::BlocksHeld();
    const PreparedReport small = ManyPages(50, 3);
    const PreparedReport large = ManyPages(2, 2000);
    EXPECT_LE(pagememory::BlocksHeld(), std::max<std::size_t>(before, 1));
    EXPECT_EQ(large.pages[1].objects[1999].text, QStringLiteral("Seite 2, Zeile 2000"));
    EXPECT_EQ(small.pages[49].objects[2].text, QStringLiteral("Seite 50, Zeile 3"));
}

TEST(PageMemory, AGrowingBufferKeepsItsBytesAcrossBlocks)
{
    std::size_t capacity = 0;
    char* buffer = nullptr;
    QByteArray expected;
    // pieces as the PDF writer appends them, past three blocks of 2 MiB
    for (int i = 0; expected.size() < 7 * 1024 * 1024; ++i) {
        const QByteArray piece = QByteArray::number(i) + " 0 obj\n<< /Length 42 >>\nendobj\n";
        const std::size_t end = std::size_t(expected.size() + piece.size());
        if (end > capacity) {
            const std::size_t larger = pagememory::BufferCapacity(std::max(end, 2 * capacity));
            EXPECT_GE(larger, end);
            void* grown = pagememory::GrowBuffer(buffer, capacity, larger);
            ASSERT_NE(grown, nullptr);
            buffer = static_cast<char*>(grown);
            capacity = larger;
        }
        std::memcpy(buffer + expected.size(), piece.constData(), size_t(piece.size()));
        expected += piece;
    }
    EXPECT_EQ(QByteArray::fromRawData(buffer, expected.size()), expected);
    pagememory::FreeBuffer(buffer, capacity);
}
